#pragma once
// The front end's harness with cut-scene folders written into the test's data, and a look at the sound
// effects the game starts (the data's own sounds).
#include <cstring>
#include <fstream>
#include <iterator>

#include "FrontEndHarness.h"
#include "frontend/TTrailer.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxResourceCache.h"
#include "sound/SoundEffects.h"
#include "sound/SoundTypes.h"

namespace fetest {

// A 16-bit mono WAVE of that many samples at 22050 a second.
inline std::string Wave(int samples)
{
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const uint32_t bytes = static_cast<uint32_t>(samples) * 2;
    return "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) + u32(44100) + u16(2) +
           u16(16) + "data" + u32(bytes) + std::string(bytes, '\0');
}

inline std::string Animation(const std::string& track, int end)
{
    return "<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n  <Track name=\"" + track +
           "|Color\" propertytype=\"2\" controllertype=\"1\">\n    <Key frame=\"0\" value=\"0x00ffffff\" flags=\"0\" />\n"
           "    <Key frame=\"" + std::to_string(end) + "\" value=\"0xffffffff\" flags=\"0\" />\n  </Track>\n"
           "  <WorkingRange start=\"0\" end=\"" + std::to_string(end) + "\" />\n  <TotalRange start=\"0\" end=\"" +
           std::to_string(end) + "\" />\n</AnimationContainer>\n";
}

inline std::string Bitmap(const std::string& name, int left, const std::string& extra = "")
{
    return "  <Widget class=\"Bitmap\" name=\"" + name + "\">\n    <Left value=\"" + std::to_string(left) +
           "\" />\n    <Top value=\"100\" />\n    <Width value=\"100\" />\n    <Height value=\"100\" />\n"
           "    <zOrder value=\"10\" />\n" + extra + "  </Widget>\n";
}
inline std::string Label(const std::string& name)
{
    return "  <Widget class=\"TextLabel\" name=\"" + name + "\">\n    <Left value=\"0\" />\n    <Top value=\"600\" />\n"
           "    <Width value=\"800\" />\n    <Height value=\"60\" />\n    <IgnoreMouseClicks value=\"1\" />\n  </Widget>\n";
}

// The effects the cut-scenes play.
inline constexpr int kClickEffect = 3;
inline constexpr int kFootstepsEffect = 40;

class CutSceneHarness : public FrontEndHarness {
protected:
    void SetUp() override
    {
        FrontEndHarness::SetUp();
        // A test's own cut-scene folder holds only the parts the test is about: the game may miss the others.
        AllowMissing("screen\\test\\");
    }
    // A cut-scene folder "screen\test\<name>": speakers "A" and "B" (with their "Phrase" labels), a
    // "PhraseWindow", a "TrailerContinue", a skip button of the given id and the phrase list given.
    void WriteFolder(const std::string& name, int id, const std::string& text, bool start, bool fadeOut = true)
    {
        const std::string folder = "screen/test/" + name + "/";
        data.Write(folder + "layout.xml",
                   "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n" + Bitmap("Back", 0) + Bitmap("A", 200) +
                       Bitmap("B", 400) + Label("APhrase") + Label("BPhrase") + Label("PhraseWindow") +
                       Bitmap("TrailerContinue", 600) +
                       Bitmap("Skip", 800, "    <OnClickCallback value=\"TrailerSkipBtn" + std::to_string(id) + "\" />\n") +
                       "</WidgetLayout>\n");
        if (!text.empty())
            data.Write(folder + "text", text);
        if (start)
            data.Write(folder + "start.xml", Animation("Back", 30));
        if (fadeOut)
            data.Write(folder + "fadeout.xml", Animation("Back", 15));
    }
    static std::string TestFolder(const std::string& name) { return "screen\\test\\" + name; }

    void TearDown() override
    {
        gGameSoundEffects = nullptr;
        // The cache outlives the game: no film of this test stays for the next.
        if (gResourceCache)
            gResourceCache->Unload("video\\intro.ogg");
        FrontEndHarness::TearDown();
    }
    void AfterStart()
    {
        app->m_SoundEffects.LoadTable();
        gGameSoundEffects = &app->m_SoundEffects;
        ResetEffects();
    }
    // Leaves the logos for a state without a screen of its own, nothing left playing.
    void Quiet()
    {
        app->SetState(STATE_PUZZLE_3_3A, true);
        gAnimationManager->StopAll();
        gLayoutManager->UnloadAllLayouts();
    }
    // Forgets that the effects have played.
    void ResetEffects()
    {
        for (int id : {kClickEffect, kFootstepsEffect})
            if (SoundVoice* v = EffectVoice(id))
                v->m_uFlags &= ~SOUND_VOICE_STARTED;
    }
    SoundVoice* EffectVoice(int id)
    {
        auto it = app->m_SoundEffects.m_effects.find(id);
        return it == app->m_SoundEffects.m_effects.end() ? nullptr : SoundGetVoice(it->second.m_uVoice);
    }
    bool EffectPlayed(int id)
    {
        SoundVoice* v = EffectVoice(id);
        EXPECT_NE(v, nullptr) << "effect " << id << " has no voice";
        return v && (v->m_uFlags & SOUND_VOICE_STARTED);
    }

    // Runs until the folder's opening animation has ended.
    bool RunPastStart(const std::string& folder)
    {
        return RunUntil([&] {
            AnimationContainer* a = gAnimationManager->GetAnimation(folder + "\\start.xml");
            return !a || a->m_bPaused;
        }, 5000);
    }
    bool Loaded(const std::string& layout) { return gLayoutManager->GetLayoutWidgets(layout) != nullptr; }
    std::string Prop(const std::string& widget, const char* property)
    {
        hxWidget* w = gLayoutManager->FindWidget(widget);
        std::string value;
        if (w)
            w->GetValueByName(property, value);
        return w ? value : "<none>";
    }
    // Clicks the widget through the named callback it has, as a click on it runs it.
    void ClickCallbackOf(const std::string& widget) { hxRegisterCallback::Run(Prop(widget, "OnClickCallback"), nullptr); }
};

} // namespace fetest
