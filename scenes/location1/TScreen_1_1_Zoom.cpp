// The camp's close-up views: the view family shared by the zooms and the puzzles, the barrel and
// the beehive.
#include <string>

#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneView.h"
#include "scenes/location1/TScreen_1_1.h"
#include "scenes/location1/TScreen_1_1_Views.h"

namespace {

// What each view opens (in the order of the scene's view numbers).
const SceneView kViews[] = {
    {.frame = TZoomFrameKind::Mini, .layout = kCampZoom1Layout, .blur = "zoom_1_blur_1_1",
     .x = 1119.0f, .y = 389.0f, .layer = 3, .closeCallback = "S11_ZOOM1_CLOSE"},
    {.frame = TZoomFrameKind::Mini, .layout = kCampZoom2Layout, .blur = "zoom_2_blur_1_1",
     .x = 300.0f, .y = 84.0f, .layer = 1, .closeCallback = "S11_ZOOM2_CLOSE"},
    {.frame = TZoomFrameKind::Zoom, .layout = kCampPuzzleALayout, .blur = "puzzle_a_blur_1_1",
     .x = 300.0f, .y = 84.0f, .layer = 1, .closeCallback = "S11_PUZZLEA_CLOSE"},
    {.frame = TZoomFrameKind::Zoom, .layout = "screen\\Puzzle_1_1b\\layout.xml", .blur = "Puzzle11b_back_blur",
     .x = 1746.0f, .y = 447.0f, .layer = 1, .closeCallback = "S11_PUZZLEB_CLOSE"},
    {.frame = TZoomFrameKind::Zoom, .layout = "screen\\Puzzle_1_1c\\layout.xml", .blur = "puzzlec_back_blur",
     .x = 1254.0f, .y = 369.0f, .layer = 1, .closeCallback = "S11_PUZZLEC_CLOSE"},
};

// The next two loops belong to the open beehive: ViewOpeningSteps starts them and ViewClosingSteps
// stops them.
const char* const kLianAnim = "screen\\Screen_1_1\\Zoom_2\\lian.xml";
const char* const kFogAnim = "screen\\Screen_1_1\\Zoom_2\\fog.xml";
// This loop and the fire loop are started by RestoreZoomVisuals, which picks one of them by
// m_bFireInstalled.
const char* const kZoom2BeeAnim = "Screen\\Screen_1_1\\Zoom_2\\bee.xml";
const char* const kFireLoopAnim = "Screen\\Screen_1_1\\Zoom_2\\fire_loop.xml";
const char* const kBeeFlyAwayAnim = "Screen\\Screen_1_1\\Zoom_2\\bee_fly_away.xml";

// A step that a frame runs once an opening or closing has ended, maybe long after (a later scene's
// entry hides the frames and runs what is pending): it goes to the camp only while the camp is played.
class CampFrameStep : public ThxFunctorBase {
public:
    using Step = void (TScreen_1_1::*)(void*);
    explicit CampFrameStep(Step step) : m_step(step) {}
    void Invoke(void* info) override
    {
        // The step may run long after it was made, so the game state is tested first, then that
        // the beehive layout still has its widgets. If either fails, the step is dropped without a
        // trace.
        if (!gGameApp || gGameApp->m_iState != STATE_SCREEN_1_1 || !gLayoutManager ||
            !gLayoutManager->GetLayoutWidgets(kCampZoom2Layout))
            return;
        // The camp is looked up now instead of being stored with the step, so no pointer to a
        // screen that has since gone can be followed. Another screen, or none, gives null and
        // nothing runs.
        if (auto* camp = dynamic_cast<TScreen_1_1*>(gGameApp->m_pCurScreen))
            (camp->*m_step)(info);
    }

private:
    Step m_step;
};

} // namespace

// ---- helpers shared with puzzle 1_1a ----

std::unique_ptr<ThxFunctorBase> CampFrameStepOf(void (TScreen_1_1::*step)(void*))
{
    // Makes a new object for every call; the caller owns it.
    return std::make_unique<CampFrameStep>(step);
}

void CampSetProperty(const std::string& widget, const std::string& property, const std::string& value)
{
    if (!gLayoutManager)
        return;
    if (hxWidget* w = gLayoutManager->FindWidget(widget))
        w->SetValueByName(property, value, 0);
}

bool CampPlayOnce(const std::string& file, bool loop, std::unique_ptr<ThxFunctorBase> endCallback)
{
    AnimationContainer* a = gAnimationManager ? gAnimationManager->GetAnimation(file) : nullptr;
    if (!a)
        return false;
    a->Play(a->m_iWorkingStart, a->m_iWorkingEnd, loop, std::move(endCallback));
    return true;
}

void CampStopAnimation(const std::string& file)
{
    if (!gAnimationManager)
        return;
    // Searches the map itself instead of calling GetAnimation, so a file that is not in the map is
    // simply left alone.
    auto it = gAnimationManager->m_mapAnimations.find(file);
    if (it != gAnimationManager->m_mapAnimations.end())
        it->second->Stop();
}

bool CampIsPlaying(const std::string& file)
{
    if (!gAnimationManager)
        return false;
    auto it = gAnimationManager->m_mapAnimations.find(file);
    // An entry in the map is not enough: a paused animation counts as not playing.
    return it != gAnimationManager->m_mapAnimations.end() && !it->second->m_bPaused;
}

// ---- the view family ----

void TScreen_1_1::ShowZoom1(Open open, Animated animated) { ShowView(0, open, animated); }
void TScreen_1_1::ShowZoom2(Open open, Animated animated) { ShowView(1, open, animated); }
void TScreen_1_1::ShowPuzzleA(Open open, Animated animated) { ShowView(2, open, animated); }
void TScreen_1_1::ShowPuzzleB(Open open, Animated animated) { ShowView(3, open, animated); }
void TScreen_1_1::ShowPuzzleC(Open open, Animated animated) { ShowView(4, open, animated); }

bool* TScreen_1_1::ViewFlag(int view)
{
    // The order must match kViews and the numbers the Show functions pass: 0 is the barrel, 1 the
    // beehive, 2 to 4 the puzzles 1_1a to 1_1c. The index is not checked. Pointers are returned so
    // that ShowView can write the flag.
    bool* flags[] = {&m_bZoom1, &m_bZoom2, &m_bPuzzleA, &m_bPuzzleB, &m_bPuzzleC};
    return flags[view];
}

void TScreen_1_1::ShowView(int view, bool open, bool animated)
{
    // Opens or closes one view: the flag is set first, then the frame is ordered, then the view's
    // own steps run, and the restore comes last. An order without animation passes the guard below
    // even while the frame moves.
    const SceneView& spec = kViews[view];
    // May be null; the content widgets are then shown or hidden directly.
    TZoomScreenFrame* frame = FrameOfView(spec);
    // A frame still growing or shrinking takes no new animated order; nothing changes at all.
    if (animated && frame && frame->m_pTweenAnimation && !frame->m_pTweenAnimation->m_bPaused)
        return;
    *ViewFlag(view) = open;
    const hxWidgetSet* content = gLayoutManager ? gLayoutManager->GetLayoutWidgets(spec.layout) : nullptr;
    // Dereferences the frame, so it may be called only where the frame has been checked. Views
    // share a frame kind (the barrel and the beehive both use Mini), so position, layer and
    // content are set again before each animated order, closing included.
    auto aim = [&] {
        frame->m_fTargetX = spec.x;
        frame->m_fTargetY = spec.y;
        frame->m_iTargetLayer = spec.layer;
        frame->SetContentLayout(spec.layout);
        frame->AddWidget(spec.blur);
    };
    if (!open) {
        // Runs before the frame is told to close, though the view's flag is already false by now.
        ViewFirstClosingStep(view);
        if (frame && animated) {
            aim();
            frame->Close();
        } else {
            SetWidgetsProperty(content, "Visible", "0");
            if (frame)
                frame->Hide();
        }
        // The frame may serve another view next, so this view's close callback is taken off; an
        // opening view sets its own.
        if (frame)
            frame->SetCloseCallback("");
        ViewClosingSteps(view);
    } else {
        if (frame && animated) {
            aim();
            frame->Open();
        } else {
            // Without animation nothing else reveals the widgets, so both the content and the
            // frame's own layout are made visible here.
            SetWidgetsProperty(content, "Visible", "1");
            if (frame && gLayoutManager)
                SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(frame->m_strFrameLayout), "Visible", "1");
        }
        if (frame)
            frame->SetCloseCallback(spec.closeCallback);
        ViewOpeningSteps(view);
    }
    // Must come after the flag is written: the restore compares m_bPuzzleB and m_bPuzzleC with
    // their Shown copies, and that difference is what runs PuzzleBOpened, PuzzleBClosed and
    // PuzzleCOpened.
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(1);
}

void TScreen_1_1::ViewFirstClosingStep(int view)
{
    // The magnifier is put down before puzzle 1_1a closes.
    if (view == 2 && m_bMagnifierActive) {
        // Cleared before the refresh, so that the restore already finds the magnifier put down.
        m_bMagnifierActive = false;
        RefreshVisuals();
    }
}

void TScreen_1_1::ViewClosingSteps(int view)
{
    // Puzzle 1_1b (view 3) has no case because PuzzleBClosed ends its skip mode from the restore.
    switch (view) {
    case 1:
        CampStopAnimation(kLianAnim);
        CampStopAnimation(kFogAnim);
        break;
    case 2:
    case 4:
        // Shared by puzzles 1_1a and 1_1c: a skip offered in the view must not stay on over the
        // camp.
        if (gGameApp && gGameApp->m_HintManager)
            gGameApp->m_HintManager->EndSkipMode();
        break;
    default:
        break;
    }
}

void TScreen_1_1::ViewOpeningSteps(int view)
{
    switch (view) {
    case 0:
        // The water loop follows the barrel's state, so a barrel reopened after the cork is out
        // shows the low water at once.
        CampPlayOnce(m_bCorkOut ? kCampWaterDownAnim : kCampWaterUpAnim, true, nullptr);
        break;
    case 1:
        CampPlayOnce(kLianAnim, true, nullptr);
        CampPlayOnce(kFogAnim, true, nullptr);
        // With the path burnt the fire starts once the beehive is open, however it was opened (a game
        // saved between the puzzle's closing and this opening has lost the puzzle's own step).
        if (m_bPuzzleASolved && !m_bFireInstalled && !CampIsPlaying(kCampFireStartAnim) && gGameApp)
            gGameApp->m_miniZoomFrame.WhenOpened(m_fireZoomOpened);
        break;
    case 2:
        OpenPuzzleA();
        break;
    default:
        break;
    }
}

void TScreen_1_1::OnZoom1Close(void*) { ShowZoom1(kClose, kAnimated); }
void TScreen_1_1::OnZoom2Close(void*) { ShowZoom2(kClose, kAnimated); }

// An item used up on the view leaves the cursor too, so that it does not fly back to the strip.
void TScreen_1_1::DropHeldItem()
{
    if (m_pCursor)
        m_pCursor->AttachWidget(nullptr, 0, true);
}

// ---- zoom 1: the barrel ----

void TScreen_1_1::OnCorkStencilClick()
{
    // An empty hand gets a comment, a wrong item is ignored without one, and only the corkscrew
    // goes on.
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    if (!held) {
        ShowComment("This cork is set strong, I cannot remove it with hands.");
        return;
    }
    if (std::string(held->GetName()) != "inventory_corkscrew")
        return;
    RemoveTargetObject("zoom_1_cork_stencil");
    if (m_pInventory)
        m_pInventory->RemoveItem("inventory_corkscrew");
    DropHeldItem();
    if (gAnimationManager)
        if (AnimationContainer* water = gAnimationManager->GetAnimation(kCampWaterUpAnim))
            water->Stop();
    // m_bCorkOut is set by the end callback, not here, so a click on the hammer while the cork is
    // still coming out is answered as if the water were up.
    CampPlayOnce(kCampCorkOutAnim, false, MakeFunctor(&TScreen_1_1::OnCorkOut));
    // The barrel stays open until the cork is out.
    if (gGameApp)
        gGameApp->m_miniZoomFrame.ClearCloseCallback();
}

void TScreen_1_1::OnCorkOut(void*)
{
    // Set before the refresh below, because RestoreZoomVisuals reads it to swap the water pictures
    // and hide the cork.
    m_bCorkOut = true;
    CampPlayOnce(kCampWaterDownAnim, true, nullptr);
    // Gives back the close callback that OnCorkStencilClick took away for the length of the
    // animation.
    if (gGameApp)
        gGameApp->m_miniZoomFrame.RestoreCloseCallback();
    RefreshVisuals();
}

void TScreen_1_1::OnHammerClick(hxWidget* widget, PickableObject* record)
{
    if (!m_bCorkOut) {
        ShowComment("There is something in this barrel, but I cannot see it through the water.");
        return;
    }
    // The hammer is the barrel's last task: the view is marked solved and closed before the base
    // class handles the pick itself.
    m_bZoom1Solved = true;
    RemoveTargetObject("Target_Zoom1");
    if (gGameApp)
        gGameApp->m_miniZoomFrame.CloseSolved();
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

// ---- zoom 2: the beehive ----

void TScreen_1_1::OnPaperStencilClick()
{
    if (!m_bZoom2)
        return;
    // With the paper laid but no magnifier yet, any click gives this remark, whatever is held.
    if (m_bPaperInstalled && !m_bLensInstalled) {
        ShowComment("I have to fire it");
        return;
    }
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    if (!held) {
        ShowComment("It is a nice place for fire.");
        return;
    }
    if (std::string(held->GetName()) != "inventory_s1_1_paper")
        return;
    if (m_pInventory)
        m_pInventory->RemoveItem("inventory_s1_1_paper");
    DropHeldItem();
    m_bPaperInstalled = true;
    // Paper and magnifier may come in either order; whichever is laid second starts the sequence.
    // Paper first: m_bLensInstalled is false, so only the picture is refreshed, and
    // OnLensStencilClick later finds m_bPaperInstalled true.
    if (m_bLensInstalled)
        StartFireSequence();
    else
        RefreshVisuals();
}

void TScreen_1_1::OnLensStencilClick()
{
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    if (!held) {
        ShowComment("It is a nice place for fire.");
        return;
    }
    if (std::string(held->GetName()) != "inventory_s1_1_magnifier")
        return;
    // The lens target goes as soon as the lens is laid, while the paper's target stays until
    // OnFireStarted.
    RemoveTargetObject("zoom_2_lens_stencil");
    if (m_pInventory)
        m_pInventory->RemoveItem("inventory_s1_1_magnifier");
    DropHeldItem();
    m_bLensInstalled = true;
    if (m_bPaperInstalled)
        StartFireSequence();
    else
        RefreshVisuals();
}

// Paper and magnifier lie ready: the beehive closes and the magnifier path opens.
void TScreen_1_1::StartFireSequence()
{
    // Registered before the closing is ordered, so that the step is in place when the frame has
    // shut.
    if (gGameApp)
        gGameApp->m_miniZoomFrame.WhenClosed(m_zoom2ClosedForPuzzleA);
    ShowZoom2(kClose, kAnimated);
    // ShowView returns without a refresh when the frame is still moving; this call shows the newly
    // laid item in that case too.
    RefreshVisuals();
}

void TScreen_1_1::OnZoom2ClosedForPuzzleA(void*)
{
    // Puzzle 1_1a uses the other frame kind, so it opens only after the beehive's frame has shut.
    ShowPuzzleA(kOpen, kAnimated);
}

void TScreen_1_1::OnPuzzleAClosed(void*)
{
    // A puzzle closed unsolved leads nowhere, and a beehive that is already open needs no second
    // opening.
    if (!m_bPuzzleASolved || m_bZoom2)
        return;
    // ViewOpeningSteps asks for the same step during the opening below; the checks in
    // OnFireZoomOpened keep a second run from restarting the fire.
    if (gGameApp)
        gGameApp->m_miniZoomFrame.WhenOpened(m_fireZoomOpened);
    ShowZoom2(kOpen, kAnimated);
}

void TScreen_1_1::OnFireZoomOpened(void*)
{
    // Only once per fire, and only while the beehive is the open view.
    if (!m_bZoom2 || m_bFireInstalled || CampIsPlaying(kCampFireStartAnim))
        return;
    // The first link of a chain in which each animation's end starts the next: fire_start ends in
    // OnFireStarted, which plays bee_fly_away, which ends in OnBeesGone.
    CampPlayOnce(kCampFireStartAnim, false, MakeFunctor(&TScreen_1_1::OnFireStarted));
}

void TScreen_1_1::OnFireStarted(void*)
{
    // Must precede the refresh: with this flag the restore starts the fire loop and stops the bee
    // loop.
    m_bFireInstalled = true;
    RemoveTargetObject("zoom_2_paper_stencil");
    CampPlayOnce(kBeeFlyAwayAnim, false, MakeFunctor(&TScreen_1_1::OnBeesGone));
    RefreshVisuals();
}

void TScreen_1_1::OnBeesGone(void*)
{
    // This flag, not the fire, is what lets OnCorkscrewClick take the corkscrew, so the bees must
    // have finished flying away.
    m_bBeeOut = true;
    RemoveTargetObject("zoom_2_bee_stencil");
}

void TScreen_1_1::OnCorkscrewClick(hxWidget* widget, PickableObject* record)
{
    if (!m_bBeeOut) {
        ShowComment("Hey, these bees are dangerous, it is better not to disturb them. ");
        return;
    }
    m_bZoom2Solved = true;
    if (gGameApp) {
        // The step that opens puzzle 1_1a after the beehive closes is withdrawn first, since this
        // closing ends the beehive and must not lead back to the puzzle.
        m_zoom2ClosedForPuzzleA.Withdraw();
        gGameApp->m_miniZoomFrame.CloseSolved();
    }
    RefreshVisuals();
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

// ---- the restore's rules of the zooms ----

void TScreen_1_1::RestoreZoomVisuals()
{
    // Runs on each refresh and so must give the same picture when repeated. In these colours the
    // first two hex digits act as opacity: 00 hides a picture and ff shows it fully.
    if (m_bZoom1 && m_bCorkOut) {
        CampSetProperty("zoom_1_barrel", "Color", "0x00cdffc8");
        CampSetProperty("zoom_1_cork_coulisse_2", "Color", "0x00ffffff");
        CampSetProperty("zoom_1_corkscrew", "Color", "0x00ffffff");
        CampSetProperty("zoom_1_cork", "Color", "0x00ffffff");
        // Partly see-through: aa is 170 of 255, about two thirds.
        CampSetProperty("zoom_1_water_down", "Color", "0xaaffffff");
        CampSetProperty("zoom_1_water_down_2", "Color", "0xaaffffff");
        CampSetProperty("zoom_1_water_up", "Visible", "0");
        CampSetProperty("zoom_1_water_up_2", "Visible", "0");
    }
    // The corkscrew in the barrel is seen only while cork_out plays; at other times it is hidden,
    // whether or not the cork is out.
    if (m_bZoom1 && !CampIsPlaying(kCampCorkOutAnim))
        CampSetProperty("zoom_1_corkscrew", "Color", "0x00ffffff");
    if (m_bZoom2 && m_bPaperInstalled) {
        CampSetProperty("zoom_2_paper", "Color", "0xffffffff");
        CampSetProperty("zoom_2_paper_stencil", "Visible", "0");
    }
    if (m_bZoom2 && m_bLensInstalled) {
        CampSetProperty("zoom_2_lens", "Color", "0xffffffff");
        CampSetProperty("zoom_2_lens_stencil", "Visible", "0");
    }
    // Must stay after the lens block above. With both flags true the lens is first set to ffffffff
    // and then to 00000000, so it ends hidden.
    if (m_bZoom2 && m_bPuzzleASolved) {
        CampSetProperty("zoom_2_lens", "Color", "0x00000000");
        CampSetProperty("zoom_2_lens_stencil", "Visible", "0");
    }
    if (m_bZoom2 && m_bFireInstalled) {
        CampPlayOnce(kFireLoopAnim, true, nullptr);
        CampStopAnimation(kZoom2BeeAnim);
        // Sets the burning state directly, so a beehive reopened later shows the fire without
        // playing fire_start again.
        CampSetProperty("zoom_2_fire_2", "Color", "0xd7ffffff");
        CampSetProperty("zoom_2_fire_2", "Scale", "0.40000");
        CampSetProperty("zoom_2_fire_2", "Top", "355.00000");
        CampSetProperty("zoom_2_steam", "ParticleBirthSpeed", "20");
    }
    // The counterpart of the fire block: the bees circle until the fire is lit, and the two
    // conditions cannot both hold.
    if (m_bZoom2 && !m_bFireInstalled)
        CampPlayOnce(kZoom2BeeAnim, true, nullptr);
    // Keeps the bees out of sight when the beehive is reopened after they have flown.
    if (m_bZoom2 && m_bBeeOut)
        CampSetProperty("zoom_2_bee_anim", "Color", "0x00000000");
}
