/*
 * Drives the comment box, the task window and the earth/clock button from a few fields. ShowText
 * fills the box's fields, starts the opening animation and lets Restore copy the fields to the
 * widgets. Update and CloseOnClick compare the game time with HintBoxTime, the moment of opening,
 * and call Close; a value of 0 means there is nothing to close. Close plays an animation that ends
 * in OnCloseDone. Button presses arrive through the named callbacks registered in the constructor,
 * while other code can show text through ShowHintWindowText.
 */
#include "hogame/THintWindow.h"

#include <algorithm>
#include <string>

#include "core/GameClock.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxTextLabel.h"
#include "layout/hxWidget.h"

namespace {

constexpr float kBoxOpenSeconds = 10.0f;
constexpr float kBoxClickSeconds = 2.0f;
constexpr int kTaskLines = 5;
constexpr int kTaskTop = 232;
constexpr int kTaskLineHeight = 30;

const char* const kClockInEarth = "screen\\gamemenu3\\animations\\clock_in_earth.xml";
const char* const kEarthLoop = "screen\\gamemenu3\\animations\\earth_loop.xml";
const char* const kEarthInClock = "screen\\gamemenu3\\animations\\earth_in_clock.xml";

hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

void Set(const std::string& widget, const std::string& property, const std::string& value)
{
    if (hxWidget* w = Find(widget))
        w->SetValueByName(property, value, 0);
}

AnimationContainer* Anim(const char* name) { return gAnimationManager ? gAnimationManager->GetAnimation(name) : nullptr; }

// Plays the working range once or looped; the container takes the callback. Without the animation
// the step it waits for is done at once, so the box still closes.
void PlayWorking(const char* name, bool loop, std::unique_ptr<ThxFunctorBase> endCallback)
{
    if (AnimationContainer* a = Anim(name)) {
        a->Play(a->m_iWorkingStart, a->m_iWorkingEnd, loop, std::move(endCallback));
        return;
    }
    if (endCallback)
        endCallback->Invoke(nullptr);
}

} // namespace

THintWindow::THintWindow()
{
    // The callbacks point at this object, so their handles are held in m_registered for as long as
    // the window lives.
    m_registered.push_back(hxRegisterCallback::Register("TutorialBackCallback", this, &THintWindow::OnTutorialBack));
    m_registered.push_back(hxRegisterCallback::Register("OnHintMapClick", this, &THintWindow::OnHintMapClick));
    m_registered.push_back(hxRegisterCallback::Register("OnTaskCloseClick", this, &THintWindow::OnTaskCloseClick));
}

THintWindow::~THintWindow() = default;

void THintWindow::ShowText(const char* text)
{
    bHintBoxVisible = true;
    HintBoxText = text ? text : "";
    // A new text restarts the open time, even when the box is already showing another.
    HintBoxTime = static_cast<float>(GetGameTime());
    // A closing animation left running would end in OnCloseDone and mark the box as hidden under
    // the new text.
    if (AnimationContainer* closing = Anim(kHintTopBAnim))
        closing->Stop();
    PlayWorking(kHintTopAnim, false, nullptr);
    Restore();
}

void THintWindow::Restore()
{
    Set("hint_text", "Visible", bHintBoxVisible ? "1" : "0");
    Set("hint_text", "Text", HintBoxText);
    Set("hint_top", "Visible", bHintBoxVisible ? "1" : "0");
}

// Changes fields alone; the widgets keep their look until Restore runs.
void THintWindow::Clear()
{
    bHintBoxVisible = false;
    m_bMap = false;
    HintBoxText.clear();
    HintBoxTime = 0.0f;
    m_bTaskShown = false;
}

void THintWindow::Update()
{
    if (gLayoutManager && gLayoutManager->m_bEditorMode)
        return;
    // A box opened at 50 s closes at the first update after 60 s. The test for 0 keeps a closed
    // box from being closed again.
    if (HintBoxTime != 0.0f && GetGameTime() > HintBoxTime + kBoxOpenSeconds)
        Close();
}

// The two seconds keep an early press from closing the box at once: opened at 50 s, it ignores a
// press at 51 s and closes on one at 53 s.
void THintWindow::CloseOnClick()
{
    if (HintBoxTime != 0.0f && GetGameTime() > HintBoxTime + kBoxClickSeconds)
        Close();
}

void THintWindow::Close()
{
    PlayWorking(kHintTopBAnim, false, MakeCallback(this, &THintWindow::OnCloseDone));
    // Stops Update from starting the closing animation again on each frame while it plays.
    HintBoxTime = 0.0f;
}

// The flag falls at the end of the animation, so a Save made during the closing still records the
// box as visible.
void THintWindow::OnCloseDone(void*) { bHintBoxVisible = false; }

void THintWindow::OnTutorialBack(void*) {}

// Each press flips the state. Towards the earth, a transition plays and its end starts the loop,
// while the map callback runs at once without waiting for it. Back to the clock, the loop is
// stopped before the return transition plays.
void THintWindow::OnHintMapClick(void*)
{
    m_bMap = !m_bMap;
    if (m_bMap) {
        PlayWorking(kClockInEarth, false, MakeCallback(this, &THintWindow::OnClockInEarthDone));
        if (m_pMapCallback)
            m_pMapCallback->Invoke(nullptr);
    } else {
        if (AnimationContainer* loop = Anim(kEarthLoop))
            loop->Stop();
        PlayWorking(kEarthInClock, false, nullptr);
    }
}

void THintWindow::OnClockInEarthDone(void*) { PlayWorking(kEarthLoop, true, nullptr); }

void THintWindow::ShowTaskWindow(const std::vector<std::string>& lines, bool numbered)
{
    // Loaded first, because the widgets filled below belong to this layout.
    if (gLayoutManager)
        gLayoutManager->LoadLayout(kTaskLayout, false);
    m_bTaskShown = true;
    int top = kTaskTop;
    // Lines beyond the fifth are not shown, as there are five pairs of widgets.
    const int shown = std::min<int>(kTaskLines, static_cast<int>(lines.size()));
    for (int n = 1; n <= shown; ++n) {
        const std::string text = "TaskMenu_text" + std::to_string(n);
        const std::string number = "TaskMenu_N" + std::to_string(n);
        Set(text, "Text", lines[static_cast<size_t>(n - 1)]);
        Set(text, "Visible", "1");
        if (auto* label = dynamic_cast<hxTextLabel*>(Find(text))) {
            // The text has to be set before the rows are counted. If the first line wraps to 2
            // rows, it stands at 232 with height 60 and the next line starts at 292.
            const int rows = label->CountLines();
            Set(number, "Top", std::to_string(top));
            Set(text, "Top", std::to_string(top));
            // The label is as tall as the rows the window gives it: a label keeps its drawing inside
            // its own height, and the layout's is one row's, which showed only the top of a wrapped
            // line's second row.
            Set(text, "Height", std::to_string(kTaskLineHeight * rows));
            top += kTaskLineHeight * rows;
        }
        Set(number, "Visible", numbered ? "1" : "0");
    }
    // Hides the unused pairs, so 2 lines leave 3 to 5 out of view instead of showing the layout's
    // own contents.
    for (int n = shown + 1; n <= kTaskLines; ++n) {
        Set("TaskMenu_N" + std::to_string(n), "Visible", "0");
        Set("TaskMenu_text" + std::to_string(n), "Visible", "0");
    }
}

void THintWindow::OnTaskCloseClick(void*)
{
    if (gLayoutManager)
        gLayoutManager->UnloadLayout(kTaskLayout);
    m_bTaskShown = false;
}

void THintWindow::Save(XmlElementRef parent)
{
    if (!parent)
        return;
    XmlElementRef e = parent.AppendChild("HintWindow");
    e.SetAttribute("version", 1);
    e.SetAttribute("bHintBoxVisible", bHintBoxVisible ? "1" : "0");
    e.SetAttribute("HintBoxText", HintBoxText);
    // Stored relative to the current game time, so a box opened 4 s ago gives -4 and one with
    // nothing to close gives 0.
    e.SetDoubleAttribute("HintBoxTime", HintBoxTime != 0.0f ? HintBoxTime - GetGameTime() : 0.0);
    if (AnimationContainer* a = Anim(kHintCenterAnim))
        a->SaveState("HintBoxAnim", e);
    if (AnimationContainer* a = Anim(kHintTopAnim))
        a->SaveState("HintBoxTopAnim", e);
    if (AnimationContainer* a = Anim(kHintTopBAnim))
        a->SaveState("HintBoxTopBAnim", e);
}

void THintWindow::Load(XmlElementRef parent)
{
    // A loaded scene starts with the box closed, whatever was saved.
    Clear();
    // Copies the cleared fields to the widgets, which hides the box and empties its text.
    Restore();
    (void)parent;
}

THintWindow* GameHintWindow()
{
    // The cast also gives null when the application's hint window is of another class.
    return gGameApp ? dynamic_cast<THintWindow*>(gGameApp->m_pHintWindow) : nullptr;
}

void ShowHintWindowText(const char* text)
{
    if (THintWindow* w = GameHintWindow())
        w->ShowText(text);
}
