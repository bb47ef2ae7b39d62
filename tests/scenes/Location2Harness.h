#pragma once
// Location 2's screens on the sample data: the game with its front end and both locations' scenes, a
// screen entered directly or from a fixture profile, and the screen's element of the profile (in
// memory and as saved) read back.
#include <filesystem>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "files/XmlTestAccess.h"
#include "hogame/HogameTestSupport.h"
#include "hogame/NullGameParts.h"
#include "hogame/THintManager.h"
#include "hogame/TLocation2Hint.h"
#include "scenes/CampViewsHarness.h"
#include "scenes/location2/Location2Scenes.h"
#include "scenes/location2/Location2Screen.h"
#include "sound/SoundEngine.h"

namespace loc2test {

// Where a hint effect glows: a point and its layer.
struct EffectAt {
    int x, y, layer;
    bool operator==(const EffectAt& o) const { return x == o.x && y == o.y && layer == o.layer; }
};
// The hint effects a screen shows, by where they glow.
struct RecordingHints : hotest::NullHintManager {
    void ShowHintEffect(int x, int y, int layer) override { effects.push_back({x, y, layer}); }
    std::vector<EffectAt> effects;
};

inline constexpr const char* kFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";
inline constexpr const char* kFadeIn = "screen\\fadeinfadeout\\fadein_animation.xml";

// The strip, counting the presses passed on to it.
struct CountingStrip : hotest::NullInventory {
    bool OnMouseDown(int, int, int, int) override
    {
        ++presses;
        return false;
    }
    int presses = 0;
};

class Location2Harness : public campviews::CampViewsHarness {
protected:
    void SetUp() override
    {
        CampViewsHarness::SetUp();
        RegisterLocation2Scenes();
    }

    // Every animation stopped, as leaving a screen stops them; the list's pictures let go of theirs, as
    // they do when a screen is left.
    void StopAnimations()
    {
        gAnimationManager->StopAll();
        app->m_HOListPic.DropAnimations();
    }

    // The game started and the screen entered at once, its fade-in over.
    void EnterScreen(GameState state)
    {
        StartGame();
        GiveMusicTracks();
        app->m_SoundEffects.LoadTable();
        gAnimationManager->StopAll();
        app->SetState(state, false);
        Run(1200);
    }
    // Through the menu onto the fixture profile as Play loads it.
    void LoadProfile(const std::string& fixture, GameState expected)
    {
        StartToMenu();
        std::filesystem::copy_file(std::string(VYRN_FIXTURES_DIR) + "/scenes/" + fixture, profile,
                                   std::filesystem::copy_options::overwrite_existing);
        GiveMusicTracks();
        app->m_SoundEffects.LoadTable();
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, expected);
        Run(1500);
    }

    // A fixture profile loaded as Play loads it, into the game already running (or started first).
    void LoadPlayer(const std::string& fixture, GameState expected)
    {
        if (!app) {
            ASSERT_NO_FATAL_FAILURE(LoadProfile(fixture, expected));
            return;
        }
        std::filesystem::copy_file(std::string(VYRN_FIXTURES_DIR) + "/scenes/" + fixture, profile,
                                   std::filesystem::copy_options::overwrite_existing);
        StopAnimations();
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, expected);
        Run(1500);
    }
    // A new player "Tester" named in the menu of a game started with "-screen <code>"; the screen
    // entered and its fade-in over.
    void StartAsNewPlayerIn(int code, GameState state)
    {
        ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen " + std::to_string(code), state));
        menuPlayer = true;
        app->m_SoundEffects.LoadTable();
        Run(1200);
    }
    // The file the game saves the current player's profile to (the fixture's when no player was
    // named in the menu).
    std::string ProfileFile()
    {
        const std::string file = menuPlayer && app->m_pMenu ? app->m_pMenu->GetProfileFileName() : std::string();
        return file.empty() ? profile : file;
    }
    // The strip lowered, then a player's click on the widget where it is shown.
    void ClickInScene(const std::string& name)
    {
        MoveTo(512, 300);
        Run(300);
        ASSERT_TRUE(Visible(name)) << name;
        ASSERT_TRUE(ClickShown(name)) << name;
        Run(50);
    }
    // The screen's answer to a click on one of its targets (what the target's widget runs).
    void ClickTargetOf(THiddenObjectGame& screen, const std::string& name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        screen.OnTargetClick(w);
    }
    // The strip gets the item and the cursor takes it, as a click on it in the strip does.
    void HoldItemOn(THiddenObjectGame& screen, const char* item)
    {
        app->m_pInventory->AddItem(item, item, 0, true, true);
        hxWidget* w = gLayoutManager->FindWidget(item);
        ASSERT_NE(w, nullptr) << item;
        screen.OnItemClick(w);
        ASSERT_NE(app->m_Cursor.GetAttachedWidget(), nullptr) << item;
    }
    // The screen's answer to a click on one of its pickable objects.
    void PickOn(THiddenObjectGame& screen, const std::string& widget)
    {
        for (PickableObject& p : screen.m_PickableObjects)
            if (p.widgetName == widget) {
                screen.OnPickableObjectClick(gLayoutManager->FindWidget(widget), &p);
                Run(50);
                return;
            }
        FAIL() << "no pickable " << widget;
    }
    // The cursor kind of the screen's target on the widget, 0 when it is no target.
    static int TargetCursorOf(const THiddenObjectGame& screen, const std::string& widget)
    {
        for (const TargetObject& t : screen.m_TargetObjects)
            if (t.Widget == widget)
                return t.Cursor;
        return 0;
    }
    // One push on each of the windmill's five barrels, as fast as a player clicks.
    void PushAllBarrels()
    {
        for (int i = 1; i <= 5; ++i) {
            int x = 0;
            int y = 0;
            ASSERT_TRUE(ScreenCentre("puzzlea_mantra_" + std::to_string(i), x, y));
            ClickAt(x, y);
            Run(20);
        }
    }
    // The effect's voice has been started since Quiet() rewound it.
    bool Started(int effect)
    {
        const auto found = app->m_SoundEffects.m_effects.find(effect);
        if (found == app->m_SoundEffects.m_effects.end())
            return false;
        const SoundVoice* v = SoundGetVoice(found->second.m_uVoice);
        return v && (v->m_uFlags.load() & SOUND_VOICE_STARTED);
    }
    // Every effect that does not loop rewound.
    void Quiet()
    {
        for (auto& [id, entry] : app->m_SoundEffects.m_effects)
            if (!entry.m_bLooping)
                SoundRewind(entry.m_uVoice);
    }
    // The game saves the profile, as it does when the player leaves for the menu.
    void SaveNow() { app->SaveGame(ProfileFile()); }
    // Saved and loaded again as Play loads it, back in the same screen.
    void ReloadIn(GameState state, int settleMs = 300)
    {
        SaveNow();
        ASSERT_TRUE(app->LoadGame(ProfileFile()));
        ASSERT_EQ(app->m_iState, state);
        Run(settleMs);
    }
    bool menuPlayer = false;

    template <class Screen>
    Screen* ScreenOf(GameState state)
    {
        return dynamic_cast<Screen*>(app->GetScene(state));
    }
    TLocation2Screen* Location2(GameState state) { return ScreenOf<TLocation2Screen>(state); }
    TLocation2Hint* Hints() { return GameLocation2Hint(); }

    // The fade-out run to its end (the way on taken).
    bool RunOutFadeOut(int maxMs = 5000)
    {
        const bool ended = RunUntil([] { return !Playing(kFadeOut); }, maxMs);
        Run(100);
        return ended;
    }

    // The element "<name>" of "<name>_State" in the document in memory.
    TiXmlElement* StateElement(const std::string& name)
    {
        TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot());
        return root ? root->FirstChildElement((name + "_State").c_str()) : nullptr;
    }
    TiXmlElement* ClassElement(const std::string& name)
    {
        TiXmlElement* state = StateElement(name);
        return state ? state->FirstChildElement(name.c_str()) : nullptr;
    }
    static std::vector<std::string> Children(TiXmlElement* e)
    {
        std::vector<std::string> names;
        for (TiXmlElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
            names.push_back(c->Value());
        return names;
    }
    static std::vector<std::string> Attributes(TiXmlElement* e)
    {
        std::vector<std::string> names;
        for (TiXmlAttribute* a = e ? e->FirstAttribute() : nullptr; a; a = a->Next())
            names.push_back(a->Name());
        return names;
    }
    // An attribute of the class element as saved in the profile file ("" when missing).
    std::string Saved(const std::string& name, const char* attribute)
    {
        TiXmlDocument doc;
        if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
            return "";
        TiXmlElement* e = doc.RootElement()->FirstChildElement((name + "_State").c_str());
        e = e ? e->FirstChildElement(name.c_str()) : nullptr;
        const char* v = e ? e->Attribute(attribute) : nullptr;
        return v ? v : "";
    }
    // An attribute of the class element as the game saves it now.
    std::string SavedNow(const std::string& name, const char* attribute)
    {
        SaveNow();
        return Saved(name, attribute);
    }
    // The stage of a scene's object game ("m_iCurState" of its "HiddenObjectGame") as saved now.
    std::string SavedStage(const std::string& name)
    {
        SaveNow();
        TiXmlDocument doc;
        if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
            return "";
        TiXmlElement* e = doc.RootElement()->FirstChildElement((name + "_State").c_str());
        e = e ? e->FirstChildElement(name.c_str()) : nullptr;
        e = e ? e->FirstChildElement("HiddenObjectGame") : nullptr;
        const char* v = e ? e->Attribute("m_iCurState") : nullptr;
        return v ? v : "";
    }
    bool SavedState(const std::string& name)
    {
        TiXmlDocument doc;
        if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
            return false;
        TiXmlElement* e = doc.RootElement()->FirstChildElement((name + "_State").c_str());
        return e && e->FirstChildElement(name.c_str());
    }
    // A cut-scene over the scene is up while its layout is loaded.
    static bool TrailerRunning(const std::string& folder)
    {
        return gLayoutManager->GetLayoutWidgets("screen\\" + folder + "\\layout.xml") != nullptr;
    }
    // The cut-scene clicked through phrase by phrase.
    void ClickThrough(const std::string& folder)
    {
        for (int i = 0; i < 8 && TrailerRunning(folder); ++i) {
            Run(1000);
            if (TrailerRunning(folder)) {
                ASSERT_TRUE(Click(folder + "_Back"));
            }
        }
        Run(1000);
        ASSERT_FALSE(TrailerRunning(folder));
    }
    // The scene's object record whose first place is the widget (null: none), and whether it is found.
    static const HiddenObject* ObjectOn(const THiddenObjectGame& game, const std::string& widget)
    {
        for (const HiddenObject& o : game.m_HiddenObjects)
            if (o.Widget[0] && o.Widget[0]->GetName() == widget)
                return &o;
        return nullptr;
    }
    static bool FoundOn(const THiddenObjectGame& game, const std::string& widget)
    {
        const HiddenObject* o = ObjectOn(game, widget);
        return o && o->bFound[0];
    }
    int SavedProfileState()
    {
        TiXmlDocument doc;
        int state = -1;
        if (doc.LoadFile(ProfileFile().c_str()) && doc.RootElement())
            doc.RootElement()->QueryIntAttribute("state", &state);
        return state;
    }
};

} // namespace loc2test
