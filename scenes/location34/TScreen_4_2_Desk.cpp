// The desk of zoom 2: the day pages leafed through, the globe's six buttons pressed in groups of six
// until the lock opens on the door handle, and the telephone dialled digit by digit.
#include <algorithm>

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintWindow.h"
#include "hogame/TZoomScreenFrame.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/TScreen_4_2.h"

namespace {

constexpr int kDigitCursor = 14;
constexpr int kDisplayPlaces = 6;
constexpr const char* kButtonCallback = "s42_lock_button_click";
constexpr const char* kDigitImages = "Screen\\Screen_4_2\\Zoom_2\\";
constexpr const char* kLit = "0xffffffff";
constexpr const char* kUnlit = "0x00ffffff";

std::string Button(int n) { return "zoom2_butt_on_" + std::to_string(n); }
std::string DigitTarget(int d) { return "zoom2_phone_target_" + std::to_string(d); }
std::string DisplayPlace(int place) { return "zoom2_n" + std::to_string(place) + "_0"; }

// The digit a widget's name ends with, -1 when it ends with none.
int LastDigitOf(const std::string& name)
{
    // Just the final character is read, so the numbered widgets must end in a single digit:
    // "zoom2_butt_on_3" gives 3, but a name ending in 12 would give 2.
    return !name.empty() && name.back() >= '0' && name.back() <= '9' ? name.back() - '0' : -1;
}

TZoomScreenFrame* ZoomFrame() { return gGameApp ? &gGameApp->m_zoomFrame : nullptr; }

} // namespace

void TScreen_4_2::RefreshDesk()
{
    for (int i = 0; i < kDays; ++i)
        SetSceneProperty("zoom2_d_" + std::to_string(i + 1), "Color", i == m_iDay ? kLit : kUnlit);
    SetGlobeButtonsEnabled(!m_bGlobeOpened);
    for (int n = 1; n <= 6; ++n)
        SetSceneProperty(Button(n), "Color", kUnlit);
    // The six presses stay in the list after the globe has opened, so the flag has to darken them
    // here; before that, a lit button is one already pressed in the running group.
    for (int n : m_GlobeButtons)
        SetSceneProperty(Button(n), "Color", m_bGlobeOpened ? kUnlit : kLit);
    SetPhoneTargetsEnabled(!m_bNumberCorrect && !IsSceneAnimationPlaying(kDialAnimation));
    for (int place = 1; place <= kDisplayPlaces; ++place)
        SetSceneProperty(DisplayPlace(place), "Image", std::string(kDigitImages) + "0");
    // The newest digit goes on place 6 and older ones step down from there: after 4, 1, 8 the
    // places 4, 5 and 6 show 4, 1 and 8, and places 1 to 3 keep the 0 set above.
    int place = kDisplayPlaces;
    for (auto digit = m_DialledDigits.rbegin(); digit != m_DialledDigits.rend() && place > 0; ++digit, --place)
        SetSceneProperty(DisplayPlace(place), "Image", kDigitImages + std::to_string(*digit));
}

void TScreen_4_2::SetGlobeButtonsEnabled(bool enable)
{
    for (int n = 1; n <= 6; ++n)
        SetSceneProperty(Button(n), "OnClickCallback", enable ? kButtonCallback : "");
}

void TScreen_4_2::OnGlobeButtonClick(void* info)
{
    hxWidget* sender = hxCallbackSender(info);
    const int n = sender ? LastDigitOf(sender->GetName()) : -1;
    if (n < 1 || n > 6)
        return;
    m_GlobeButtons.push_back(n);
    if (IsGlobeSequenceDone()) {
        SetGlobeButtonsEnabled(false);
        // The frame's close callback is taken off while the globe opens and OnGlobeOpened puts it
        // back, so the two calls belong together.
        if (TZoomScreenFrame* frame = ZoomFrame())
            frame->ClearCloseCallback();
        PlaySceneAnimation(kGlobeOpenAnimation, false, MakeCallback(this, &TScreen_4_2::OnGlobeOpened));
    } else if (m_GlobeButtons.size() >= 6) {
        // A wrong group is dropped whole at its sixth press, so the next try starts empty: 1, 1,
        // 2, 3, 4, 5 and then 6 leaves just the 6.
        m_GlobeButtons.clear();
    }
    RefreshVisuals();
}

bool TScreen_4_2::IsGlobeSequenceDone() const
{
    // The comparison below reads six entries back from the end without checking the length, so a
    // shorter list has to leave here.
    if (m_GlobeButtons.size() < 6)
        return false;
    return std::equal(std::rbegin(kGlobeOrder), std::rend(kGlobeOrder), m_GlobeButtons.rbegin());
}

void TScreen_4_2::OnGlobeOpened(void*)
{
    AddPickableObject("zoom2_door_handle", "inventory_s_4_1_handle", gLocTable.GetHOItem("Handle"), true, false);
    if (TZoomScreenFrame* frame = ZoomFrame())
        frame->RestoreCloseCallback();
    m_bGlobeOpened = true;
    RefreshVisuals();
}

void TScreen_4_2::SetPhoneTargetsEnabled(bool enable)
{
    for (int d = 0; d <= 9; ++d) {
        if (enable)
            AddTargetObject(DigitTarget(d), kDigitCursor);
        else
            RemoveTargetObject(DigitTarget(d));
    }
}

bool TScreen_4_2::AreDialledDigitsZero() const
{
    return std::all_of(m_DialledDigits.begin(), m_DialledDigits.end(), [](int d) { return d == 0; });
}

void TScreen_4_2::DialDigit(const std::string& name)
{
    const int d = LastDigitOf(name);
    if (d < 0)
        return;
    m_DialledDigits.push_back(d);
    PlaySceneAnimation(kDialAnimation, false, MakeCallback(this, &TScreen_4_2::OnDialTurned));
    // The match is tested before the length, because the right number is itself six digits long
    // and would be cleared by the other branch. On a match the digits stay, so the display keeps
    // the number.
    if (m_DialledDigits == m_PhoneNumber) {
        SetPhoneTargetsEnabled(false);
        ShowHintWindowText(gLocTable.Get(Row().textGroup, "Number correct"));
        // TScreen_4_3::Refresh reads this stage: from 1 on, the phone there is set off.
        m_iCurState = 1;
        m_bNumberCorrect = true;
        // With the handle not yet taken, the close-up stays open so that it can be picked up.
        if (m_bHandlePicked)
            if (TZoomScreenFrame* frame = ZoomFrame())
                frame->CloseSolved();
    } else if (m_DialledDigits.size() >= 6 || AreDialledDigitsZero()) {
        // Six wrong digits start over, and leading zeros do not count: 0 then 4 leaves just the 4,
        // while 4 then 0 keeps both.
        m_DialledDigits.clear();
    }
    RefreshVisuals();
}

void TScreen_4_2::OnDialTurned(void*) { RefreshVisuals(); }
