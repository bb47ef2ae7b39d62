/*
 * Shows one tutorial step at a time: Show loads a fresh layout, fills in the text, plays the
 * opening animation and lets PlaceAt arrange the widgets around the target. Close plays the ending
 * animation, and OnEndFinished then unloads the layout and tells the scene. OnSkip goes the same
 * way but first sets m_bDisabled, after which Show only runs its callback. Save and Load keep the
 * two flags with the profile.
 */
#include "hogame/TTutorialWindow.h"

#include "core/VyrnUtil.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"

namespace {

const char* const kLayout = "screen\\Tutorial\\layout.xml";
const char* const kBegin = "screen\\Tutorial\\begin.xml";
const char* const kEnd = "screen\\Tutorial\\end.xml";
const char* const kSkipName = "TUT_SKIP";
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// |cos| and |sin| of the arrow's angle times its reach.
constexpr double kReachX = 0.8660254 * 200;
// The reach comes to about 173.2 pixels across and 75 down.
constexpr double kReachY = 0.5 * 150;

hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

AnimationContainer* Animation(const char* name)
{
    return gAnimationManager ? gAnimationManager->GetAnimation(name) : nullptr;
}

// Moves relative to the present place, so a second call on the same loaded layout would add up.
void MoveBy(const char* name, int dx, int dy)
{
    if (hxWidget* w = Find(name)) {
        w->SetIntByName("Left", w->GetIntByName("Left") + dx, 0);
        w->SetIntByName("Top", w->GetIntByName("Top") + dy, 0);
    }
}

} // namespace

TTutorialWindow::TTutorialWindow()
    : m_skipCallback(hxRegisterCallback::Register(kSkipName, this, &TTutorialWindow::OnSkip))
{
}

TTutorialWindow::~TTutorialWindow()
{
    // A fade-out still running must not call back into a window that is gone.
    if (gAnimationManager) {
        // Searches the cached animations directly, so nothing is requested from the manager during
        // destruction.
        auto found = gAnimationManager->m_mapAnimations.find(kEnd);
        if (found != gAnimationManager->m_mapAnimations.end() && found->second)
            found->second->Stop();
    }
}

void TTutorialWindow::Show(ThxFunctorBase* onClosed, const std::string& text, const std::string& targetWidget)
{
    // A scene waiting for the step to close still gets its callback, at once, and can go on
    // without a window.
    if (m_bDisabled) {
        if (onClosed)
            onClosed->Invoke(nullptr);
        return;
    }
    m_pOnClosed = onClosed;
    m_bOpened = true;
    if (gLayoutManager) {
        // A fresh copy each step, so the moves below start from the layout's own places.
        gLayoutManager->UnloadLayout(kLayout);
        gLayoutManager->LoadLayout(kLayout, true);
    }
    if (hxWidget* label = Find("tut_text"))
        label->SetValueByName("Text", text, 0);
    if (gLayoutManager)
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kLayout), "Color", "0");
    // A closing still running from the step before would end in OnEndFinished and unload the
    // layout just loaded, so it is stopped before the new opening plays.
    if (AnimationContainer* end = Animation(kEnd))
        end->Stop();
    if (AnimationContainer* begin = Animation(kBegin))
        begin->Play(begin->m_iWorkingStart, begin->m_iWorkingEnd, false, nullptr);
    // Without a target the step still shows, with its widgets at the layout's own places.
    if (hxWidget* target = Find(targetWidget))
        PlaceAt(target);
    else
        DebugPrint("TTutorialWindow: no target \"%s\"\n", targetWidget.c_str());
}

void TTutorialWindow::PlaceAt(hxWidget* target)
{
    const int w = target->GetWidth();
    const int h = target->GetHeight();
    const int cx = target->GetIntByName("Left") + w / 2;
    const int cy = target->GetIntByName("Top") + h / 2;
    DebugPrint(" %d %d \n", cx * 2, cy * 2);

    // Centred on the target whatever the two sizes are.
    if (hxWidget* blocker = Find("tut_anticlick")) {
        blocker->SetIntByName("Left", cx - blocker->GetWidth() / 2, 0);
        blocker->SetIntByName("Top", cy - blocker->GetHeight() / 2, 0);
    }
    hxWidget* frame = Find("tut_frame");
    // A missing frame counts as 0 by 0, so the text and skip button are still placed and kept by
    // the same sums.
    const int fw = frame ? frame->GetWidth() : 0;
    const int fh = frame ? frame->GetHeight() : 0;
    // The frame goes towards the middle of the screen: right of a target in the left half, below
    // one in the top half. The arrow's tip touches the target's corner on that side.
    const bool left = cx < kScreenWidth / 2;
    const bool top = cy < kScreenHeight / 2;
    const int rotate = left ? (top ? -210 : 210) : (top ? 30 : -30);
    const int tipX = left ? cx + w / 2 : cx - w / 2;
    const int tipY = top ? cy + h / 2 : cy - h / 2;
    // A 50 x 40 target at 100, 100 has its centre at 125, 120 and the tip at 150, 140, so the
    // frame goes to 323, 215. On the right or bottom side the frame's own size is subtracted too,
    // as x and y are its top left corner.
    int x = static_cast<int>(left ? tipX + kReachX : tipX - fw - kReachX);
    int y = static_cast<int>(top ? tipY + kReachY : tipY - fh - kReachY);
    DebugPrint(" Offset %d %d \n", x, y);

    if (hxWidget* arrow = Find("tut_arrow")) {
        arrow->SetIntByName("Rotate", rotate, 0);
        // PointerX and PointerY are taken off so that the arrow's pointing spot, not its corner,
        // lands on the tip.
        arrow->SetIntByName("Left", tipX - arrow->GetIntByName("PointerX"), 0);
        arrow->SetIntByName("Top", tipY - arrow->GetIntByName("PointerY"), 0);
    }
    // The far edges are checked before zero, so a frame larger than the screen ends at 0: a width
    // of 1100 gives -76 first, then 0.
    if (x > kScreenWidth - fw)
        x = kScreenWidth - fw;
    if (y > kScreenHeight - fh)
        y = kScreenHeight - fh;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    DebugPrint(" Validized Offset %d %d \n", x, y);

    if (frame) {
        frame->SetIntByName("OffsetLeft", x, 0);
        frame->SetIntByName("OffsetTop", y, 0);
    }
    // The same x and y as the frame's offset, after clamping, so the three stay together.
    MoveBy("tut_text", x, y);
    MoveBy("tut_skip", x, y);
}

void TTutorialWindow::Close()
{
    AnimationContainer* end = Animation(kEnd);
    // Without an ending animation the closing finishes within this call, and the scene's callback
    // runs before Close returns.
    if (!end) {
        OnEndFinished(nullptr);
        return;
    }
    end->Play(end->m_iWorkingStart, end->m_iWorkingEnd, false,
              MakeCallback(this, &TTutorialWindow::OnEndFinished));
}

void TTutorialWindow::OnEndFinished(void*)
{
    if (gLayoutManager)
        gLayoutManager->UnloadLayout(kLayout);
    // Taken out of its holder before it runs, so one closing runs it at most once.
    if (ThxFunctorBase* onClosed = m_pOnClosed.Take()) {
        onClosed->Invoke(nullptr);
    }
    if (m_pInventory)
        m_pInventory->OpenPanel();
    m_bOpened = false;
}

void TTutorialWindow::OnSkip(void*)
{
    // Set before Close, which may run the scene's callback at once; a next step asked for from
    // there must already find the tutorial off.
    m_bDisabled = true;
    Close();
    if (ThxFunctorBase* onSkip = m_pOnSkip.Take()) {
        onSkip->Invoke(nullptr);
    }
}

void TTutorialWindow::Save(XmlElementRef parent)
{
    if (!parent)
        return;
    // The old element is removed first, so saving again into the same parent does not leave two.
    if (XmlElementRef old = parent.FirstChildElement("TutorialWindow"))
        parent.RemoveChild(old);
    XmlElementRef element = parent.AppendChild("TutorialWindow");
    element.SetAttribute("version", "1");
    element.SetAttribute("m_bOpened", m_bOpened ? 1 : 0);
    element.SetAttribute("m_bDisabled", m_bDisabled ? 1 : 0);
}

void TTutorialWindow::Load(XmlElementRef parent)
{
    XmlElementRef element = parent.FirstChildElement("TutorialWindow");
    // A profile without the element leaves both flags as they are.
    if (!element)
        return;
    // An attribute that cannot be read counts as false; any nonzero number counts as true.
    auto flag = [element](const char* name) {
        int value = 0;
        if (!element.ReadInt(name, &value))
            value = 0;
        return value != 0;
    };
    m_bOpened = flag("m_bOpened");
    m_bDisabled = flag("m_bDisabled");
}
