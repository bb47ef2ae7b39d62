// The chalk painting beside the statue: the five chalks laid on the palette from the strip, then one
// picked from the palette and clicked on the picture's areas; with every area its right colour the
// monk coin shows in the picture's eye. Once the palette is full the hint button offers the skip.
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/TLocation2Hint.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location2/TScreen_2_5.h"

// The position in this array is the ChalkColour itself. It must stay in step with ChalkItemNames,
// with the first five entries of ChalkColourValues and with m_bChalkPlaced: red is index 2 in all
// four.
const char* const TScreen_2_5::ChalkWidgetNames[kChalks] = {"puzzlea_chalk_white", "puzzlea_chalk_yellow",
                                                            "puzzlea_chalk_red", "puzzlea_chalk_blue",
                                                            "puzzlea_chalk_black"};
// The yellow chalk's item has the shorter colour word, and the black one is the coal.
const char* const TScreen_2_5::ChalkItemNames[kChalks] = {"inventory_chalk_white", "inventory_chalk_yell",
                                                          "inventory_chalk_red", "inventory_chalk_blue",
                                                          "inventory_coal"};
// One entry more than there are chalks: the last, at index kNoChalk, is the text for an area that
// carries no paint.
const char* const TScreen_2_5::ChalkColourValues[kChalks + 1] = {"0xdcffffff", "0x8bffd429", "0xabcc0000",
                                                                 "0xc61d1aa6", "0xcb000000", "0"};
// The row number is also the index into m_ckLine, so rows and stored colours move together. The
// solution is a chalk index and never kNoChalk, which is why an unpainted area can't count as
// right.
const TScreen_2_5::PaintingArea TScreen_2_5::PaintingAreaTable[kAreas] = {
    {"puzzlea_w0", 0},     {"puzzlea_w1", 0},     {"puzzlea_w2", 0},     {"puzzlea_w3", 0},
    {"puzzlea_w4", 0},     {"puzzlea_w5", 0},     {"puzzlea_w6", 0},     {"puzzlea_y0", 1},
    {"puzzlea_y1", 1},     {"puzzlea_r0", 2},     {"puzzlea_r1", 2},     {"puzzlea_r2", 2},
    {"puzzlea_r3", 2},     {"puzzlea_r4", 2},     {"puzzlea_b0", 3},     {"puzzlea_b1", 3},
    {"puzzlea_b2", 3},     {"puzzlea_b3", 3},     {"puzzlea_b4", 3},     {"puzzlea_black0", 4},
    {"puzzlea_black1", 4}, {"puzzlea_black2", 4}, {"puzzlea_black3", 4},
};

namespace {

constexpr const char* kPuzzleLayout = "screen\\Puzzle_2_5a\\layout.xml";
constexpr SceneView kPuzzleView = {.frame = TZoomFrameKind::Zoom, .layout = kPuzzleLayout, .blur = "puzzlea_blur2_5",
                                   .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S25_ZOOMP_CLOSE"};
constexpr const char* kSkipCallback = "sp_2_5_skip";
constexpr const char* kWholeTarget = "puzzlea_whole_target";
constexpr const char* kCoinWidget = "puzzlea_coin_monk";
constexpr const char* kCoin = "Screen\\Puzzle_2_5a\\coin_monk.xml";
constexpr int kActionCursor = 2;
constexpr int kHandCursor = 14;

// Null while there is no game object, so callers test the result before use.
THintManager* HintManager() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

void ShowNicely(const char* widget)
{
    if (THintManager* manager = HintManager())
        manager->ShowNicelyEffectOnNamedWidget(widget);
}

// N is deduced from the array, so one search serves both name tables. The match is exact and the
// position found is the colour: "inventory_coal" is the fifth item name and gives 4, black.
template <size_t N>
TScreen_2_5::ChalkColour IndexIn(const char* const (&names)[N], const std::string& name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == names[i])
            return static_cast<TScreen_2_5::ChalkColour>(i);
    return TScreen_2_5::kNoChalk;
}

} // namespace

TScreen_2_5::ChalkColour TScreen_2_5::ChalkIndexOfItem(const std::string& item) { return IndexIn(ChalkItemNames, item); }

TScreen_2_5::ChalkColour TScreen_2_5::ChalkIndexOfWidget(const std::string& widget)
{
    return IndexIn(ChalkWidgetNames, widget);
}

const char* TScreen_2_5::AreaColourValue(int colour)
{
    // The range check keeps a bad number from indexing past the table: -1 and 6 both read entry 5.
    return ChalkColourValues[colour >= 0 && colour <= kNoChalk ? colour : kNoChalk];
}

bool TScreen_2_5::AllChalksPlaced() const
{
    for (bool placed : m_bChalkPlaced)
        if (!placed)
            return false;
    return true;
}

bool TScreen_2_5::IsPaintingCorrect() const
{
    // Position by position, so a single area with a wrong or missing colour is enough to fail.
    for (int i = 0; i < kAreas; ++i)
        if (m_ckLine[i] != PaintingAreaTable[i].solution)
            return false;
    return true;
}

// The skip is offered while the palette is full and the picture not yet right: once it is, the coin
// is on its way and there is nothing left to skip.
void TScreen_2_5::SetPuzzleZoom(Open open, Animated animate)
{
    // Nothing below runs when the view call returns false, so skip mode and the hint flag are left
    // as they were.
    if (!ShowSceneView(ViewFrom(kPuzzleView, ViewOriginAtCentre("Target_Puzzle_2_5a")), m_bZoomPuzzle, open, animate))
        return;
    if (THintManager* manager = HintManager()) {
        // Closing ends the skip offer. Opening the painting again brings it back, since PlaceChalk
        // starts it only at the moment the palette becomes full.
        if (!open)
            manager->EndSkipMode();
        else if (AllChalksPlaced() && !IsPaintingCorrect())
            manager->StartSkipMode(kSkipCallback);
    }
    if (open)
        if (TLocation2Hint* hint = GameLocation2Hint())
            hint->m_bToFindChalks = true;
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_2_5::OnPuzzleZoomClose(void*) { SetPuzzleZoom(kClose, kAnimated); }

bool TScreen_2_5::OnPaintingTarget(const std::string& name)
{
    std::string held;
    // No item is named as the right one, so only None matters in this result. The name in held
    // does the sorting: an inventory name for a chalk from the strip, a palette widget's name for
    // a chalk picked up here.
    const ItemOnTarget holding = HeldItemFor(*this, {}, &held);
    // Before the palette is full the whole picture accepts any strip chalk. Another item held gets
    // no comment, but the click still counts as handled.
    if (name == kWholeTarget) {
        if (holding == ItemOnTarget::None)
            ShowComment("Need something to paint with.");
        else if (ChalkIndexOfItem(held) != kNoChalk)
            PlaceChalk();
        return true;
    }
    const ChalkColour chalk = ChalkIndexOfWidget(name);
    if (chalk != kNoChalk) {
        // A palette chalk has two uses. Until all five are laid, clicking it with a strip chalk
        // lays that one too; afterwards the click puts the palette chalk on the cursor as a brush.
        if (!AllChalksPlaced()) {
            if (ChalkIndexOfItem(held) != kNoChalk)
                PlaceChalk();
            else
                ShowComment("Have to collect all chalks before painting");
        } else if (hxWidget* widget = gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; widget && m_pCursor) {
            m_pCursor->AttachWidget(widget, 0, false);
        }
        return true;
    }
    for (int i = 0; i < kAreas; ++i) {
        if (name != PaintingAreaTable[i].widget)
            continue;
        if (holding == ItemOnTarget::None) {
            ShowComment("Select some chalk to paint");
            return true;
        }
        // The chalk stays on the cursor for the next area.
        if (m_pCursor)
            m_pCursor->CancelRelease();
        // Looked up among the palette widgets, not the items, so only a chalk picked from the
        // palette paints. Holding "inventory_chalk_red" gives kNoChalk here, while
        // "puzzlea_chalk_red" gives 2.
        const ChalkColour colour = ChalkIndexOfWidget(held);
        if (colour == kNoChalk) {
            ShowComment("Select some chalk to paint");
            return true;
        }
        // An area can be painted over as often as wanted, because the new colour just replaces the
        // old. Red on "puzzlea_r0", row 9, stores 2 in m_ckLine[9], which equals its solution.
        m_ckLine[i] = colour;
        RefreshVisuals();
        // Tested after each stroke, so the stroke that puts the last area right solves the picture
        // without a further click.
        if (IsPaintingCorrect())
            OnPaintingSolved();
        return true;
    }
    return false;
}

// Lays the held strip chalk in the slot of its own colour, wherever the click fell; with no chalk
// in hand it does nothing. The name has to be read before UseUpHeldItem takes the item.
void TScreen_2_5::PlaceChalk()
{
    std::string held;
    HeldItemFor(*this, {}, &held);
    const ChalkColour chalk = ChalkIndexOfItem(held);
    if (chalk == kNoChalk)
        return;
    // Set before the AllChalksPlaced test below, or the fifth chalk would be reported as one still
    // to be followed by others.
    m_bChalkPlaced[chalk] = true;
    AddTargetObject(ChalkWidgetNames[chalk], kHandCursor);
    ShowNicely(ChalkWidgetNames[chalk]);
    UseUpHeldItem(*this);
    if (AllChalksPlaced()) {
        // Painting starts here: the whole-picture target gives way to the 23 areas, which become
        // targets only now, so no area can be painted with a partly filled palette.
        RemoveTargetObject(kWholeTarget);
        if (THintManager* manager = HintManager())
            manager->StartSkipMode(kSkipCallback);
        for (const PaintingArea& area : PaintingAreaTable)
            AddTargetObject(area.widget, kActionCursor);
        ShowComment("Now image can be painted");
        HintAtSceneWidget(*this, kWholeTarget);
    } else {
        ShowComment("Ok. Have to collect more chalks");
    }
    RefreshVisuals();
}

// Shared by the last correct stroke and by the skip. The brush is dropped and the area and chalk
// targets go at once, so the finished picture can't be painted over while the coin animation
// plays.
void TScreen_2_5::OnPaintingSolved()
{
    if (m_pCursor)
        m_pCursor->DetachWidget();
    for (const PaintingArea& area : PaintingAreaTable)
        RemoveTargetObject(area.widget);
    for (const char* chalk : ChalkWidgetNames)
        RemoveTargetObject(chalk);
    if (TLocation2Hint* hint = GameLocation2Hint())
        hint->m_bPicturePainted = true;
    ShowNicely(kWholeTarget);
    // The coin can't be picked up yet: OnCoinRevealed adds it, and sets m_bPuzzleSolved, when this
    // animation ends.
    PlaySceneAnimation(kCoin, false, MakeCallback(this, &TScreen_2_5::OnCoinRevealed));
}

void TScreen_2_5::OnCoinRevealed(void*)
{
    ShowNicely("puzzlea_eye");
    AddPickableObject(kCoinWidget, "inventory_coin_monk", gLocTable.GetHOItem("Monk coin"), true, false);
    m_bPuzzleSolved = true;
    RefreshVisuals();
}

void TScreen_2_5::OnPuzzleSkip(void*)
{
    if (THintManager* manager = HintManager())
        manager->EndSkipMode();
    // The stored colours are filled in from the table before the common ending runs, so a skipped
    // picture looks the same as a painted one and passes IsPaintingCorrect from then on.
    for (int i = 0; i < kAreas; ++i)
        m_ckLine[i] = PaintingAreaTable[i].solution;
    RefreshVisuals();
    OnPaintingSolved();
}

// Derives the picture wholly from the stored colours and flags, so it can be run at any time and
// as often as needed.
void TScreen_2_5::RefreshPainting()
{
    for (int i = 0; i < kAreas; ++i)
        SetSceneProperty(PaintingAreaTable[i].widget, "Color", AreaColourValue(m_ckLine[i]));
    for (int i = 0; i < kChalks; ++i) {
        // A chalk and its "_place" widget are opposites: with red laid, "puzzlea_chalk_red" shows
        // and "puzzlea_chalk_red_place" is hidden.
        SetSceneVisible(ChalkWidgetNames[i], m_bChalkPlaced[i]);
        SetSceneVisible(std::string(ChalkWidgetNames[i]) + "_place", !m_bChalkPlaced[i]);
    }
    SetSceneVisible(kWholeTarget, !AllChalksPlaced());
    SetSceneVisible("puzzle2_5a_painting", m_bPaintingFound);
}

// Goes by the stage reached: fill the palette, paint, take the coin. Each stage gives a comment,
// so the result is always true.
bool TScreen_2_5::PaintingHint()
{
    if (!AllChalksPlaced()) {
        ShowComment("Have to find all chalks and place them to palette.");
    } else if (!IsPaintingCorrect()) {
        ShowComment("Have to paint picture correctly.");
    } else {
        HintAtSceneWidget(*this, kCoinWidget);
        ShowComment("Take the coin.");
    }
    return true;
}
