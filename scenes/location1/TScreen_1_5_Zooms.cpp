// Scene 1_5's views and what is done in them: the bark cut away in four machete hits and the bird's
// flight, the wheel on the well and the blue stone, zoom 4's text and its cut-scene, and the statue
// rebuilt piece by piece until the water runs.
#include "files/LocTable.h"
#include "frontend/TTrailer.h"
#include "hogame/GameApp.h"
#include "hogame/TLocation1Hint.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location1/TScreen_1_5.h"
#include "scenes/location1/TScreen_1_5_Views.h"

namespace {

// Zoom 4 grows from the centre of its target, on the target's layer.
SceneView Zoom4View()
{
    // Works on a copy of the constant; if the target cannot be found, position and layer stay 0.
    SceneView view = s15::kZoom4View;
    if (hxWidget* target = gLayoutManager ? gLayoutManager->FindWidget("Target_Zoom4") : nullptr) {
        view.layer = target->GetIntByName("Layer");
        // The halving is done in whole numbers: a target at Left 100 with Width 51 gives 100 + 25
        // = 125.
        view.x = static_cast<float>(target->GetIntByName("Left") + target->GetIntByName("Width") / 2);
        view.y = static_cast<float>(target->GetIntByName("Top") + target->GetIntByName("Height") / 2);
    }
    return view;
}

bool FrameMoving(const SceneView& view)
{
    // A tween that exists and is not paused counts as movement; with no frame or no tween the
    // answer is false.
    const TZoomScreenFrame* frame = FrameOfView(view);
    return frame && frame->m_pTweenAnimation && !frame->m_pTweenAnimation->m_bPaused;
}

} // namespace

// ---- the views ----

void TScreen_1_5::SetZoom1(Open open, Animated animated)
{
    // When nothing was changed there is nothing to repaint. Otherwise the refresh must follow the
    // change, since RefreshVisuals paints the bark only while m_bZoom1 is set.
    if (!ShowSceneView(s15::kZoom1View, m_bZoom1, open, animated))
        return;
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_1_5::SetZoom3(Open open, Animated animated)
{
    if (!ShowSceneView(s15::kZoom3View, m_bZoom3, open, animated))
        return;
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_1_5::SetZoom4(Open open, Animated animated)
{
    // An animated request made during a running tween is dropped, so neither the text's fade nor
    // the cut-scene is armed in mid-movement. Immediate requests from the scene's entry still go
    // through.
    if (animated && FrameMoving(s15::kZoom4View))
        return;
    TZoomScreenFrame* frame = FrameOfView(s15::kZoom4View);
    if (animated && open && m_pZoom4Text) {
        m_pZoom4Text->FadeInOnOpened();
    } else if (animated && frame && !m_bTrailer105Shown) {
        // The first closing with the tween plays the cut-scene once the view has gone.
        frame->WhenClosed(m_startTrailer105);
        // Set as the cut-scene is armed, so a later closing does not arm it again. The flag is
        // saved with the game.
        m_bTrailer105Shown = true;
    }
    // Comes after the steps above, so the text and the cut-scene are already waiting when the
    // tween starts.
    ShowSceneView(Zoom4View(), m_bZoom4, open, animated);
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_1_5::SetPuzzleZoom(Open open, Animated animated)
{
    if (!ShowSceneView(s15::kPuzzleView, m_bZoomPuzzle, open, animated))
        return;
    // The pieces are usable objects of the scene, so they are hidden and shown along with the
    // view; otherwise they would stay available while the puzzle is shut.
    for (int i = 1; i <= kParts; ++i) {
        if (open)
            UnhideUsableObject(s15::PartName(i));
        else
            HideUsableObject(s15::PartName(i));
    }
    RefreshVisuals();
    SetCursorKind(1);
}

// Whatever closed zoom 1 after the last hit (the solved closing, or the player after a game saved
// during it), the bird flies once the view has gone.
void TScreen_1_5::OnZoom1Close(void*)
{
    // The flight has to be armed before SetZoom1 starts the closing it waits for. With fewer than
    // four hits the view just closes.
    if (BirdShouldFly())
        if (TZoomScreenFrame* frame = FrameOfView(s15::kZoom1View))
            frame->WhenClosed(m_startBirdFlyAway);
    SetZoom1(kClose, kAnimated);
}

void TScreen_1_5::OnZoom3Close(void*) { SetZoom3(kClose, kAnimated); }

void TScreen_1_5::OnPuzzleZoomClose(void*) { SetPuzzleZoom(kClose, kAnimated); }

void TScreen_1_5::OnZoom4Close(void*)
{
    // The text fades out first and the view closes from the callback, so SetZoom4 is not called
    // until the fade is over.
    if (m_pZoom4Text)
        m_pZoom4Text->FadeOutThenClose([this] { SetZoom4(kClose, kAnimated); });
}

void TScreen_1_5::StartTrailer105(void*)
{
    m_startTrailer105.Withdraw();
    if (m_pTrailer105)
        m_pTrailer105->Start(nullptr);
}

// ---- the bark and the bird ----

void TScreen_1_5::OnMacheteTarget()
{
    const ItemOnTarget held = HeldItemFor(*this, {s15::kMachete});
    if (held == ItemOnTarget::None) {
        ShowComment("Usually there are some termits under the bark.");
        return;
    }
    if (held != ItemOnTarget::Right)
        return;
    // The count still excludes the hit now starting, so 3 here means that this is the fourth and
    // last one and the target is no longer needed.
    if (m_iMacheteHits == kMacheteHits - 1)
        RemoveTargetObject("zoom1_machete_target");
    // Clicks are shut off until OnMacheteHitDone, so a second hit cannot start while this one
    // plays and use the same layer number.
    SetSceneProperty("zoom1_machete_target", "IgnoreMouseClicks", "1");
    // The layer is the hit count plus one: the first hit, with the count at 0, plays layer1.xml.
    PlaySceneAnimation("screen\\screen_1_5\\Zoom_1\\layer" + std::to_string(m_iMacheteHits + 1) + ".xml", false,
                       MakeFunctor(&TScreen_1_5::OnMacheteHitDone));
    PlaySceneAnimation("screen\\screen_1_5\\zoom_1\\machete.xml", false);
    // Takes the view's close callback away during the stroke; OnMacheteHitDone puts it back.
    if (gGameApp)
        gGameApp->m_zoomFrame.ClearCloseCallback();
    BeginItemStroke(*this, s15::kMachete);
    RefreshVisuals();
}

void TScreen_1_5::OnMacheteHitDone(void*)
{
    // The cap keeps the count within the four bark layers even if this end runs once too often.
    m_iMacheteHits = std::min(m_iMacheteHits + 1, kMacheteHits);
    SetSceneProperty("zoom1_machete_target", "IgnoreMouseClicks", "0");
    if (m_pInventory && !m_pInventory->HasItem(s15::kMachete))
        m_pInventory->AddItem(gLocTable.GetHOItem("Machete"), s15::kMachete, 0, false, false);
    SetSceneProperty(s15::kMachete, "Left", "390");
    SetSceneProperty(s15::kMachete, "Top", "170");
    if (gGameApp)
        gGameApp->m_zoomFrame.RestoreCloseCallback();
    // The first three hits pass true to EndItemStroke and leave here; the fourth passes false and
    // goes on to close the view.
    const bool done = m_iMacheteHits == kMacheteHits;
    EndItemStroke(*this, s15::kMachete, !done);
    if (!done)
        return;
    if (TLocation1Hint* location = Location1Hint())
        location->m_bMachetteUsedOnWood = true;
    // Armed before CloseZoomSolved, so that the flight is already waiting when the view goes.
    if (TZoomScreenFrame* frame = FrameOfView(s15::kZoom1View))
        frame->WhenClosed(m_startBirdFlyAway);
    CloseZoomSolved();
    RefreshVisuals();
}

bool TScreen_1_5::BirdShouldFly() const
{
    // m_bBirdAway is set only when the flight ends, so the last test covers the time in between
    // and keeps a second flight from starting.
    return m_iMacheteHits >= kMacheteHits && !m_bBirdAway && !IsSceneAnimationPlaying(s15::kBirdFlyAway);
}

void TScreen_1_5::StartBirdFlyAway(void*)
{
    m_startBirdFlyAway.Withdraw();
    // Tested again because this also runs straight from AfterRestore, and because the bird may
    // have left or taken off since the callback was armed.
    if (!BirdShouldFly())
        return;
    PlaySceneAnimation(s15::kBirdFlyAway, false, MakeFunctor(&TScreen_1_5::OnBirdFlyAwayDone));
}

void TScreen_1_5::OnBirdFlyAwayDone(void*)
{
    // From here on the wheel can be taken from the nest, and the refresh swaps the sitting bird
    // for the flying one.
    m_bBirdAway = true;
    PlaySceneAnimation(s15::kBirdLoop, true);
    RefreshVisuals();
}

// ---- the well ----

void TScreen_1_5::OnWheelStencil()
{
    const ItemOnTarget held = HeldItemFor(*this, {s15::kWheel});
    if (held == ItemOnTarget::None) {
        ShowComment("This well requires the wheel.");
        return;
    }
    if (held != ItemOnTarget::Right)
        return;
    RemoveTargetObject("zoom_3_wheel_stencil");
    UseUpHeldItem(*this);
    // Set at once, while m_bBucketUp waits for the end of the turning. A game saved in between
    // gets OnWheelTurned back with the restored animation, and so still gets its stone.
    m_bWheelInstalled = true;
    PlaySceneAnimation(s15::kWheelTurn, false, MakeFunctor(&TScreen_1_5::OnWheelTurned));
    RefreshVisuals();
}

void TScreen_1_5::OnWheelTurned(void*)
{
    m_bBucketUp = true;
    AddPickableObject("zoom_3_stone_1", "inventory_stone1", gLocTable.GetHOItem("Blue stone"), true, false);
    RefreshVisuals();
}

// ---- the statue ----

bool TScreen_1_5::AllPartsPlaced() const
{
    for (bool placed : m_bPuzzlePart)
        if (!placed)
            return false;
    return true;
}

void TScreen_1_5::OnUsableObjectUsed(UsableObject* record)
{
    if (record && record->widgetName.find("puzzlea_part_") != std::string::npos) {
        // A number outside 1 to 10 comes back as 0 and is ignored, which keeps the array index
        // below in range.
        const int n = NumberFromName(record->widgetName, "puzzlea_part_", 1, kParts);
        if (n == 0)
            return;
        // A piece whose support is missing is refused before the base class hears of it. For piece
        // 6, m_iPartPrerequisite[4] is 2, so piece 3 must be in place and m_bPuzzlePart[2] is
        // tested; piece 10 needs piece 5 in the same way.
        if (const int below = PartPrerequisite(n); below > 0 && !m_bPuzzlePart[below - 1])
            return;
        m_bPuzzlePart[n - 1] = true;
        RefreshVisuals();
    }
    THiddenObjectGame::OnUsableObjectUsed(record);
}

void TScreen_1_5::OnPartSpot()
{
    // The remark is made only while no piece is in place; after the first one a click on a spot
    // says nothing.
    for (bool placed : m_bPuzzlePart)
        if (placed)
            return;
    ShowComment("Looks like something is lying in pieces here...");
}

void TScreen_1_5::OnWaterBeginDone(void*)
{
    PlaySceneAnimation("screen\\Puzzle_1_5A\\water_loop.xml", true);
    PlaySceneAnimation("screen\\Puzzle_1_5A\\human_apear.xml", false);
    PlaySceneAnimation("screen\\screen_1_5\\water_loop.xml", true);
    // The picture can be picked only once the water runs; OnPickableObjectClick knows it by this
    // widget name and then closes the puzzle.
    AddPickableObject("puzzlea_human_2", "inventory_human_2", gLocTable.GetHOItem("Human Picture"), true, false);
    RefreshVisuals();
}
