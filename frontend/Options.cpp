/*
 * Ties the option widgets to the global sound state and the window mode in both directions. Show
 * loads the layout and sets sliders and boxes from the current globals; after that a change in one
 * control runs ApplyControls, which copies them all back. Group 0 of gSoundGroupVolume is effects
 * and group 1 is music, while muting sits in the low bits of gSoundGroupMuteMask. SaveSettings and
 * LoadSettings carry volumes to and from "game.ini" as whole percentages. Widgets are found by
 * name at each use, so the layout must still be loaded when saving.
 */
#include "frontend/Options.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "frontend/FrontEndUtil.h"
#include "frontend/ProfileFolder.h"
#include "hogame/GameApp.h"
#include "layout/hxCheckBox.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxSlider.h"
#include "platform/IniFile.h"
#include "sound/SoundEngine.h"

namespace {

constexpr const char* kLayout = "screen\\Options\\layout.xml";
// Paired by position with the handlers array in the constructor, so both must change together.
constexpr const char* kCallbackNames[4] = {"OptionsOK", "OptionsCredits", "GameOptions_MouseEnter",
                                           "GameOptions_MouseLeave"};

hxSlider* FindSlider(const char* name) { return dynamic_cast<hxSlider*>(Vyrn::FindFrontWidget(name)); }
hxCheckBox* FindCheckBox(const char* name) { return dynamic_cast<hxCheckBox*>(Vyrn::FindFrontWidget(name)); }
hxSlider* MusicSlider() { return FindSlider("options_music_slider"); }
hxSlider* EffectsSlider() { return FindSlider("options_sfx_slider"); }
hxCheckBox* MuteBox() { return FindCheckBox("options_checkbox_muteall"); }
hxCheckBox* FullScreenBox() { return FindCheckBox("options_checkbox_fullscreen"); }

// Touches only the low four bits, one per sound group, and keeps the rest: 0x0030 becomes 0x003F
// when muted and 0x0030 again afterwards.
void SetMuteAll(bool mute)
{
    const uint16_t mask = gSoundGroupMuteMask.load();
    gSoundGroupMuteMask = static_cast<uint16_t>(mute ? (mask | 0x000F) : (mask & 0xFFF0));
}

// The cast drops the fraction, so a volume of 0.756 is stored as 75.
int Percent(int group) { return static_cast<int>(gSoundGroupVolume[group].load() * 100.0f); }

void WriteSetting(const char* key, const std::string& value, const std::string& path)
{
    // Cleared first so that a stale error from an earlier call is not reported as the cause; if it
    // is still 0 after a failed write, the general text is used.
    errno = 0;
    if (!plat::WritePrivateProfileString("Game", key, value.c_str(), path) && gGameApp)
        gGameApp->ReportSaveFailure(path, errno != 0 ? std::strerror(errno) : "the file cannot be written");
}

// "%u" with the current volume as default; a negative number reads as a large one and ends at 1.0.
void ReadVolume(const char* key, int group, const std::string& path)
{
    const unsigned value = static_cast<unsigned>(plat::GetPrivateProfileInt("Game", key, Percent(group), path));
    // A stored 75 gives 0.75; 150 gives 1.5 and is cut to 1.0.
    gSoundGroupVolume[group] = std::clamp(static_cast<float>(value) * 0.01f, 0.0f, 1.0f);
}

} // namespace

TOptions::TOptions()
{
    using F = ThxFunctor<TOptions>;
    const F::MemberFn handlers[4] = {&TOptions::OnOk, &TOptions::OnCredits, &TOptions::OnOkEnter,
                                     &TOptions::OnOkLeave};
    m_callbacks = hxRegisterCallback::Register(this, kCallbackNames, handlers);
}

TOptions::~TOptions() = default;

void TOptions::Show()
{
    Vyrn::LoadFrontLayout(kLayout, false);
    if (hxSlider* slider = MusicSlider()) {
        slider->m_pOwner = this;
        // The qualified call runs the base slider's SetValue even if hxSlider overrides it.
        slider->Vyrn::Slider::SetValue(gSoundGroupVolume[1].load());
    }
    if (hxSlider* slider = EffectsSlider()) {
        slider->m_pOwner = this;
        slider->Vyrn::Slider::SetValue(gSoundGroupVolume[0].load());
    }
    if (hxCheckBox* box = MuteBox()) {
        box->m_pOwner = this;
        // Bit 0 can stand for the whole setting because SetMuteAll switches all four bits
        // together.
        box->SetChecked((gSoundGroupMuteMask.load() & 1) != 0, false);
    }
    if (hxCheckBox* box = FullScreenBox()) {
        box->m_pOwner = this;
        box->SetChecked(gGameApp && !gGameApp->m_bWindowed, false);
    }
    m_bShown = true;
    Vyrn::PlayAnimationWorkingRange("screen\\Options\\begin.xml", false, nullptr);
}

void TOptions::OnSliderValue(int, double) { ApplyControls(); }
void TOptions::OnCheckboxChanged(int, bool) { ApplyControls(); }

// Reads every control whichever one changed. A widget that is not found leaves its setting as it
// was.
void TOptions::ApplyControls()
{
    if (hxSlider* slider = MusicSlider())
        gSoundGroupVolume[1] = static_cast<float>(std::clamp(slider->m_dValue, 0.0, 1.0));
    if (hxSlider* slider = EffectsSlider())
        gSoundGroupVolume[0] = static_cast<float>(std::clamp(slider->m_dValue, 0.0, 1.0));
    if (hxCheckBox* box = MuteBox()) {
        m_bMuteAll = box->IsChecked();
        SetMuteAll(m_bMuteAll);
    }
    if (hxCheckBox* box = FullScreenBox(); box && gGameApp) {
        const bool windowed = !box->IsChecked();
        // Called only on a real difference, since this also runs for each slider movement and must
        // not switch the window mode every time.
        if (windowed != gGameApp->m_bWindowed)
            gGameApp->SetWindowed(windowed);
    }
}

void TOptions::OnOk(void*)
{
    Vyrn::PlayInterfaceClick();
    // Must come before the layout is unloaded: saving reads the sliders and boxes, and the two box
    // settings are written only while their widgets exist.
    SaveSettings();
    Vyrn::UnloadFrontLayout(kLayout);
    m_bShown = false;
}

void TOptions::SaveSettings()
{
    char folder[260];
    Vyrn::GetProfileFolderPath(folder, sizeof folder);
    const std::string path = std::string(folder) + "game.ini";
    // Brings the globals up to date first, because the volumes below are written from them and not
    // from the sliders.
    ApplyControls();
    WriteSetting("Sound Volume", std::to_string(Percent(0)), path);
    WriteSetting("Music Volume", std::to_string(Percent(1)), path);
    WriteSetting("Ambient Volume", std::to_string(Percent(3)), path);
    if (hxCheckBox* box = MuteBox())
        WriteSetting("MuteAll", box->IsChecked() ? "1" : "0", path);
    if (hxCheckBox* box = FullScreenBox())
        WriteSetting("FullScreen", box->IsChecked() ? "1" : "0", path);
}

void TOptions::LoadSettings()
{
    char folder[260];
    Vyrn::GetProfileFolderPath(folder, sizeof folder);
    const std::string path = std::string(folder) + "game.ini";
    ReadVolume("Sound Volume", 0, path);
    ReadVolume("Music Volume", 1, path);
    m_bMuteAll = plat::GetPrivateProfileInt("Game", "Muteall", 0, path) != 0;
    SetMuteAll(m_bMuteAll);
}

void TOptions::OnOkEnter(void*) { Vyrn::SetLabelMouseOver("options_ok_text", true); }
void TOptions::OnOkLeave(void*) { Vyrn::SetLabelMouseOver("options_ok_text", false); }
