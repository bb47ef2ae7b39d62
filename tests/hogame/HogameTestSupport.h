#pragma once
// What the game-side tests share: a layout widget with the properties scenes set (visibility, text
// and the three mouse callbacks), recording stand-ins for the HUD parts, a test scene that follows
// the scene pattern, a main menu that saves to a test profile, and a game application that records
// the music it asks for.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "hogame/GameApp.h"
#include "hogame/NullGameParts.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/TGameScreen.h"
#include "layout/LayoutTestSupport.h"
#include "layout/hxWidgetClassRegistry.h"
#include "platform/PlatformTestSupport.h"

namespace hotest {

// A test widget of the given property table whose own properties (besides the shared ones) are kept
// as texts by index.
class TextPropertyWidget : public hxWidgetEx<Vyrn::Widget> {
public:
    TextPropertyWidget(const hxWidgetCreateInfo* info, const hxPropertyDesc* table)
        : hxWidgetEx<Vyrn::Widget>(info, table)
    {
    }
    void GetValue(int index, std::string& out) override
    {
        // Shared properties are tried first, and only an index they don't handle reaches the map.
        // Reading an index that was never set gives an empty text and also adds an empty entry to
        // m_texts.
        if (!GetSharedValue(index, out))
            out = m_texts[index];
    }
    void SetValue(int index, const std::string& text, int flags) override
    {
        if (!SetSharedValue(index, text, flags))
            m_texts[index] = text;
    }
    std::map<int, std::string> m_texts;
};

// A widget as the scenes see one: its properties are kept by name.
class SceneWidget : public TextPropertyWidget {
public:
    // These are row numbers in Table(), where "Top" is 0 and "Text" is 7, with the three callbacks
    // following as 8, 9 and 10. Adding or moving a row means changing the enum too, or a test
    // would look in the wrong entry of m_texts.
    enum { kText = 7, kOnClick, kOnEnter, kOnLeave };

    explicit SceneWidget(const hxWidgetCreateInfo* info) : TextPropertyWidget(info, Table()) {}

    static const hxPropertyDesc* Table()
    {
        // Static storage keeps the table alive after the call, so every widget can be given the
        // same pointer. The null name in the last row marks the end.
        static const hxPropertyDesc table[] = {
            {"Top", HX_PROPERTY_FLOAT},
            {"Left", HX_PROPERTY_FLOAT},
            {"Width", HX_PROPERTY_INT},
            {"Height", HX_PROPERTY_INT},
            {"zOrder", HX_PROPERTY_INT},
            {"Visible", HX_PROPERTY_INT},
            {"Layer", HX_PROPERTY_INT},
            {"Text", HX_PROPERTY_TEXT},
            {"OnClickCallback", HX_PROPERTY_TEXT},
            {"OnMouseEnterCallback", HX_PROPERTY_TEXT},
            {"OnMouseLeaveCallback", HX_PROPERTY_TEXT},
            {nullptr, 0},
        };
        return table;
    }
};

inline hxWidget* CreateSceneWidget(const hxWidgetCreateInfo* info) { return new SceneWidget(info); }

// Reads a property by widget name. A missing layout manager or widget gives "<no widget>", which a
// test can tell apart from a property that is merely empty.
inline std::string Prop(const std::string& widget, const std::string& property)
{
    hxWidget* w = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr;
    if (!w)
        return "<no widget>";
    std::string out;
    w->GetValueByName(property, out);
    return out;
}

class FakeCursor : public NullCursor {
public:
    void Init() override { log.push_back("Init"); }
    // The latest kind answers GetKind, while kinds keeps every call in order, repeats included.
    // SetKind(2) twice leaves kind at 2 and kinds as {2, 2}.
    void SetKind(int k) override { kind = k; kinds.push_back(k); }
    int GetKind() const override { return kind; }
    void ScheduleRelease() override { log.push_back("ScheduleRelease"); }
    void UpdateRelease() override {}
    void AddToWidgetManager() override { log.push_back("AddToWidgetManager"); }
    void Save(XmlElementRef root) override
    {
        // Removing the earlier element first keeps repeated saves into the same root from piling
        // up "Cursor" elements.
        if (XmlElementRef old = root.FirstChildElement("Cursor"))
            root.RemoveChild(old);
        root.AppendChild("Cursor");
    }
    void Load(XmlElementRef) override { log.push_back("Load"); }
    int kind = -1;
    std::vector<int> kinds;
    std::vector<std::string> log;
};

class FakeHintManager : public NullHintManager {
public:
    // The pointer is only stored, not owned, so a test can check which maker was set last.
    void SetHintMaker(THintMakerInterface* m) override { maker = m; }
    void RegisterCallbacks() override { log.push_back("RegisterCallbacks"); }
    void ShowText(const std::string& text) override { texts.push_back(text); }
    void ResetForNewGame() override { log.push_back("ResetForNewGame"); }
    void Save(XmlElementRef) override {}
    void Load(XmlElementRef) override {}
    void Update() override { ++updates; }
    THintMakerInterface* maker = nullptr;
    int updates = 0;
    std::vector<std::string> texts;
    std::vector<std::string> log;
};

class FakeObjectList : public NullObjectList {
public:
    void Clear() override { log.push_back("Clear"); }
    void SetBItemLayout(bool b) override { log.push_back(std::string("SetBItemLayout ") + (b ? "1" : "0")); }
    void SetNamesOnly(bool b) override { log.push_back(std::string("SetNamesOnly ") + (b ? "1" : "0")); }
    // Arguments are flattened into one line in call order: AddItem("key", 2, 1, true) logs
    // "AddItem key 2 1 1".
    void AddItem(const std::string& name, int sortOrder, int count, bool dependency) override
    {
        log.push_back("AddItem " + name + " " + std::to_string(sortOrder) + " " + std::to_string(count) + " " +
                      (dependency ? "1" : "0"));
    }
    void RefreshFoundState(THiddenObjectGame*) override { log.push_back("RefreshFoundState"); }
    void Update() override {}
    void Save(XmlElementRef) override {}
    void Load(XmlElementRef) override {}
    std::vector<std::string> log;
};

// Keeps its own element under the root, in the place of its last write, like every HUD part.
class FakePart : public NullProfilePart {
public:
    explicit FakePart(std::string name) : m_name(std::move(name)) {}
    void Save(XmlElementRef root) override
    {
        if (XmlElementRef old = root.FirstChildElement(m_name.c_str()))
            root.RemoveChild(old);
        XmlElementRef e = root.AppendChild(m_name.c_str());
        e.SetAttribute("value", value);
    }
    void Load(XmlElementRef root) override
    {
        // Three outcomes stay distinct: -2 means Load was never called, -1 means it ran but found
        // no element of this name, and otherwise the number read from "value" is kept.
        loaded = -1;
        if (XmlElementRef e = root.FirstChildElement(m_name.c_str()))
            e.ReadInt("value", &loaded);
    }
    std::string m_name;
    int value = 0;
    int loaded = -2;
};

// The test scene: one flag, one stage number, the scene pattern's element.
class TTestScene : public THiddenObjectGame, public TGameScreen, public TInGameMenuListener {
public:
    // The journal is borrowed and must outlive the scene. With the default null, the scene works
    // the same but records nothing.
    explicit TTestScene(std::string name = "TestScene", std::vector<std::string>* journal = nullptr)
        : m_name(std::move(name)), m_journal(journal)
    {
    }

    bool MakeHint() override { return false; }
    void OnHintReady() override {}
    void OnExitToMenu() override {}

    void Init() override { Note("Init"); }
    void Enter() override { Note("Enter"); }
    void Update() override { ++updates; }
    void Save() override { SaveState(); }
    void SaveState() override
    {
        // Without an element to write to, nothing is saved or noted, so a "SaveState" entry in the
        // journal means the state was really written.
        XmlElementRef e = BeginSceneState(m_name);
        if (!e)
            return;
        e.SetAttribute("m_bDoorOpen", m_bDoorOpen ? "1" : "0");
        e.SetAttribute("m_iCurState", m_iCurState);
        Note("SaveState");
    }
    void LoadState(bool flagsOnly) override
    {
        XmlElementRef e = FindSceneState(m_name);
        // Noted before the check, so a load that finds no state still shows up, as "TestScene
        // LoadState 0 none". The flagsOnly value is only recorded; both fields are restored either
        // way.
        Note(std::string("LoadState ") + (flagsOnly ? "1" : "0") + (e ? "" : " none"));
        if (!e)
            return;
        m_bDoorOpen = ReadStateInt(e, "m_bDoorOpen") != 0;
        m_iCurState = ReadStateInt(e, "m_iCurState");
    }
    void Leave() override
    {
        // The note comes before the base class does its own leaving, so anything that work adds to
        // the journal follows "Leave".
        Note("Leave");
        TGameScreen::Leave();
    }
    THiddenObjectGame* GetHiddenObjectGame() override { return this; }
    bool OnMouseDown(int x, int y, int, int) override
    {
        Note("OnMouseDown " + std::to_string(x) + " " + std::to_string(y));
        // The press is noted whichever answer is given; a test sets takesPresses to choose the
        // answer.
        return takesPresses;
    }

    void Note(const std::string& what)
    {
        if (m_journal)
            m_journal->push_back(m_name + " " + what);
    }

    std::string m_name;
    std::vector<std::string>* m_journal;
    bool m_bDoorOpen = false;
    bool takesPresses = false;
    int updates = 0;
};

class FakeMenu : public TMenuInterface {
public:
    FakeMenu(std::string path, std::vector<std::string>* journal) : m_path(std::move(path)), m_journal(journal) {}
    void Init() override {}
    void Enter() override { m_journal->push_back("Menu Enter"); }
    void Update() override {}
    void Save() override {}
    void SaveState() override {}
    void Leave() override { m_journal->push_back("Menu Leave"); }
    // Notes the application's state number before saving, so "save in N" comes ahead of any
    // scene's "SaveState" entry and shows which state the save was asked for in. Needs gGameApp
    // and the journal to be set.
    void SaveCurrentProfile() override
    {
        m_journal->push_back("save in " + std::to_string(gGameApp->m_iState));
        gGameApp->SaveGame(m_path);
    }
    std::string GetProfileFileName() override { return m_path; }
    bool IsOptionsOpen() const override { return optionsOpen; }
    bool optionsOpen = false;
    std::string m_path;
    std::vector<std::string>* m_journal;
};

class FakeInGameMenu : public NullInGameMenu {
public:
    void OpenFastMenu() override { ++opened; }
    bool IsHelpShown() const override { return helpShown; }
    void Update() override {}
    int opened = 0;
    bool helpShown = false;
};

class TestGameApp : public GameApp {
public:
    // Nothing is played. Zero and negative tracks are dropped, so calls with 3, 0 and 3 leave {3,
    // 3}.
    void PlayMusic(int track) override
    {
        if (track > 0)
            tracks.push_back(track);
    }
    std::vector<int> tracks;
};

// A game application over a started layout layer, with a private home and a test scene in every
// scene state the test asks for.
class GameFixture : public layouttest::LayoutFixture {
protected:
    // Set in the constructor, so the flag is already in place when LayoutFixture::SetUp runs.
    GameFixture() { m_realAnimations = true; }

    void SetUp() override
    {
        // The counter, the random seed and the scene factories are shared by the whole process, so
        // they are reset before each test to keep results independent of which tests ran earlier.
        THiddenObjectGame::gInstanceCounter = 0;
        Vyrn::SeedRand(1);
        GameApp::ClearSceneFactories();
        LayoutFixture::SetUp();
        gWidgetClassRegistry.Register("SceneWidget", &CreateSceneWidget);
        app = std::make_unique<TestGameApp>();
        // The path must be filled in before the menu is built, because FakeMenu takes its own
        // copy.
        profile = home.Path("profile.xml");
        app->m_pMenu = std::make_unique<FakeMenu>(profile, &journal);
        app->m_pCursor = &cursor;
    }
    void TearDown() override
    {
        // The application goes first, while the layout layer is still up. It also has to go before
        // the fixture's members are destroyed: cursor and journal are declared after app, so they
        // would die before it while the menu and scenes still point to them.
        app.reset();
        GameApp::ClearSceneFactories();
        LayoutFixture::TearDown();
        THiddenObjectGame::gInstanceCounter = 0;
    }

    // The returned pointer doesn't own the scene, which is handed to the application; use it only
    // while the application keeps that scene. It is taken before the move because the unique_ptr
    // is empty afterwards.
    TTestScene* AddScene(GameState state, const std::string& name)
    {
        auto scene = std::make_unique<TTestScene>(name, &journal);
        TTestScene* raw = scene.get();
        app->SetScene(state, std::move(scene));
        return raw;
    }

    hxWidget* MakeSceneWidget(const std::string& name)
    {
        return gLayoutManager->CreateWidget("SceneWidget", name, nullptr);
    }

    std::string ReadProfile()
    {
        std::string text;
        plat::ReadWholeFile(profile, &text);
        return text;
    }

    plattest::ScopedTempHome home;
    std::unique_ptr<TestGameApp> app;
    std::string profile;
    std::vector<std::string> journal;
    FakeCursor cursor;
};

} // namespace hotest
