// The options: volumes and mute read back at start-up, every change at once, OK writing "game.ini".
#include "FrontEndHarness.h"

#include "layout/hxCheckBox.h"
#include "layout/hxSlider.h"

using namespace fetest;

namespace {

class OptionsTest : public FrontEndHarness {};

struct VolumeCase {
    const char* text;
    float volume;
};

TEST_F(OptionsTest, TheVolumesAndMuteAreReadBackAtStartUp)
{
    // A negative number is read as a large unsigned one: full volume.
    const VolumeCase cases[] = {{"50", 0.5f}, {"150", 1.0f}, {"-5", 1.0f}, {"0", 0.0f}};
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile("game.ini", std::string("[Game]\nSound Volume=") + c.text + "\nMusic Volume=" + c.text +
                                  "\nMuteAll=1\n");
        TOptions options;
        options.LoadSettings();
        EXPECT_FLOAT_EQ(gSoundGroupVolume[0].load(), c.volume);
        EXPECT_FLOAT_EQ(gSoundGroupVolume[1].load(), c.volume);
        // "MuteAll" as written is found under "Muteall": groups 0 to 3 go quiet.
        EXPECT_TRUE(options.m_bMuteAll);
        EXPECT_EQ(gSoundGroupMuteMask.load(), 0x000F);
        ResetSoundSettings();
    }
    // Without the file the volumes stay as they are and nothing is muted.
    gSoundGroupVolume[0] = 0.25f;
    gSoundGroupMuteMask = 0x00FF;
    plat::DeleteFile(Ini());
    TOptions options;
    options.LoadSettings();
    EXPECT_FLOAT_EQ(gSoundGroupVolume[0].load(), 0.25f);
    EXPECT_EQ(gSoundGroupMuteMask.load(), 0x00F0);
}

TEST_F(OptionsTest, ChangesCountAtOnceAndOkWritesThemWithTheAmbientVolume)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Tester\nSound Volume=50\n");
    StartToMenu();
    EXPECT_FLOAT_EQ(gSoundGroupVolume[0].load(), 0.5f);
    gSoundGroupVolume[3] = 0.3f;
    app->m_bWindowed = true;
    ASSERT_TRUE(Click("menu_options"));
    ASSERT_TRUE(Menu()->m_Options.m_bShown);
    auto* effects = dynamic_cast<hxSlider*>(gLayoutManager->FindWidget("options_sfx_slider"));
    auto* mute = dynamic_cast<hxCheckBox*>(gLayoutManager->FindWidget("options_checkbox_muteall"));
    auto* full = dynamic_cast<hxCheckBox*>(gLayoutManager->FindWidget("options_checkbox_fullscreen"));
    ASSERT_TRUE(effects && mute && full);
    EXPECT_DOUBLE_EQ(effects->m_dValue, 0.5);
    EXPECT_FALSE(mute->IsChecked());
    EXPECT_FALSE(full->IsChecked());

    // The thumb's picture is made at build time, not in the test's data: the slider is moved as its
    // drag moves it, telling its listener.
    effects->Vyrn::Slider::SetValue(0.2);
    effects->m_pOwner->OnSliderValue(effects->m_iSliderId, 0.2);
    EXPECT_FLOAT_EQ(gSoundGroupVolume[0].load(), 0.2f);
    EXPECT_FLOAT_EQ(gSoundGroupVolume[0].load(), static_cast<float>(effects->m_dValue));
    ASSERT_TRUE(Click("options_checkbox_muteall"));
    EXPECT_EQ(gSoundGroupMuteMask.load() & 0x000F, 0x000F);
    ASSERT_TRUE(Click("options_checkbox_fullscreen"));
    // The screen mode changes before OK.
    EXPECT_FALSE(app->m_bWindowed);
    EXPECT_EQ(IniValue("FullScreen"), "<none>");
    // Full screen is a window of its own, which the harness does not feed: OK is pressed through the
    // callback its button runs.

    const int percent = static_cast<int>(gSoundGroupVolume[0].load() * 100.0f);
    hxRegisterCallback::Run("OptionsOK", nullptr);
    EXPECT_FALSE(Menu()->m_Options.m_bShown);
    EXPECT_EQ(gLayoutManager->FindWidget("options_sfx_slider"), nullptr);
    EXPECT_EQ(IniValue("Sound Volume"), std::to_string(percent));
    EXPECT_EQ(IniValue("Music Volume"), "100");
    EXPECT_EQ(IniValue("Ambient Volume"), "30");
    EXPECT_EQ(IniValue("MuteAll"), "1");
    EXPECT_EQ(IniValue("FullScreen"), "1");
    EXPECT_EQ(IniValue("PlayerName"), "Tester");
}

} // namespace
