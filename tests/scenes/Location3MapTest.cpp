// Location 3's map: a held piece drawn large under the pointer in every scene of the location, the
// small items made opaque again each step, and a piece laid only on its spot in its own scene.
#include "scenes/GameHarness.h"

#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "widgets/WidgetManager.h"

using namespace gametest;

namespace {

// Both colours share the white 0xffffff and differ in the leading byte alone, so a widget is shown
// or hidden through its "Color" while it stays in the layout. They are strings because Prop
// results are compared as text.
constexpr const char* kOpaque = "0xffffffff";
constexpr const char* kClear = "0x00ffffff";
// Large pieces, in the same order as their small counterparts in kItems; there is no map_3_2.
constexpr const char* kPieces[] = {"map_3_1", "map_3_3", "map_3_4"};
constexpr const char* kItems[] = {"inventory_map31", "inventory_map33", "inventory_map34"};

class Location3MapTest : public GameHarness {
protected:
    // The scene entered afresh with one piece in the strip and on the cursor.
    void EnterHolding(GameState state, const char* item)
    {
        // An animation started by the last laid piece must not still be playing when the next case
        // expects none. The detour through another scene then makes the later SetState a real
        // entry, even when two cases run in the same scene.
        StopAnimations();
        app->SetState(STATE_SCREEN_2_9, false);
        // What the last case left of the scene goes with its element.
        TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot());
        const std::string element = Scene(state)->Row().name + std::string("_State");
        if (TiXmlElement* saved = root->FirstChildElement(element.c_str()))
            root->RemoveChild(saved);
        // The scene object outlives a case, so removing the saved element is not enough: the flag
        // in memory has to be cleared as well, before the entry.
        Scene(state)->m_bMapUsed = false;
        app->SetState(state, false);
        Run(50);
        // Emptied after the entry, so that HasItem later answers for the piece given here and not
        // for one left in the strip.
        app->m_Inventory.ClearItems();
        Give(item);
        Hold(state, item);
    }
    int MouseY() { return app->GetWidgetManager()->m_iMouseY; }
};

// The offsets are whole halves of 411 and 287: 205 and 143. A pointer at 503, 401 therefore puts
// Left at 298 and Top at 258. The expectations read the pointer back instead of repeating the
// MoveTo numbers.
TEST_F(Location3MapTest, AHeldPieceFollowsThePointerCentredByHalfTheGeneratorPiecesSize)
{
    StartSilent();
    // "map_3_3" is 411 x 287: every piece is moved by 205 and 143, whatever its own size.
    struct Case {
        GameState scene;
        const char* item;
        const char* piece;
    };
    const Case cases[] = {
        {STATE_SCREEN_3_1, "inventory_map31", "map_3_1"},
        {STATE_SCREEN_3_1, "inventory_map33", "map_3_3"},
        {STATE_SCREEN_3_2, "inventory_map31", "map_3_1"},
        {STATE_SCREEN_3_6, "inventory_map34", "map_3_4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " in " + std::to_string(c.scene));
        // A fatal failure inside the helper only returns from the helper; the wrapper ends the
        // test too, so no checks run on a half-prepared scene.
        ASSERT_NO_FATAL_FAILURE(EnterHolding(c.scene, c.item));
        MoveTo(503, 401);
        Run(50);
        EXPECT_EQ(IntProp(c.piece, "Left"), GetMouseX() - 205);
        EXPECT_EQ(IntProp(c.piece, "Top"), MouseY() - 143);
        EXPECT_EQ(Prop(c.piece, "Color"), kOpaque);
        EXPECT_EQ(Prop(c.item, "Color"), kClear);
        // The names are compared as std::string, since comparing two const char* would compare
        // addresses.
        for (const char* other : kPieces)
            if (std::string(other) != c.piece) {
                EXPECT_EQ(Prop(other, "Color"), kClear) << other;
            }
        for (const char* other : kItems)
            if (std::string(other) != c.item) {
                EXPECT_EQ(Prop(other, "Color"), kOpaque) << other;
            }
        // Let go, the next step shows the small item again and the large piece no more.
        app->m_pCursor->DetachWidget();
        Run(50);
        EXPECT_EQ(Prop(c.item, "Color"), kOpaque);
        EXPECT_EQ(Prop(c.piece, "Color"), kClear);
    }
}

// The reach is tested per axis and ends before 50. Around 170, 78, a piece at 219, 127 is off by
// 49 on both axes and is laid, although that is about 69 away diagonally; 220, 127 is off by 50 on
// one axis and is refused. The negative side mirrors this with 121, 29 against 120, 29 and 121,
// 28.
TEST_F(Location3MapTest, AnOwnPieceIsLaidWithinFortyNineOfItsSpot)
{
    StartSilent();
    struct Case {
        int left, top;
        bool laid;
    };
    // The shore's spot is 170, 78.
    const Case cases[] = {
        {219, 127, true},  {220, 127, false}, {170, 127, true}, {170, 128, false},
        {121, 29, true},   {120, 29, false},  {121, 28, false}, {170, 78, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top);
        ASSERT_NO_FATAL_FAILURE(EnterHolding(STATE_SCREEN_3_1, "inventory_map31"));
        // No step may run between placing the piece and the click, because a step would move the
        // held piece back to the pointer. The click at 5, 5 is far from the spot, so the result
        // depends on where the widget lies.
        SetIntProp("map_3_1", "Left", c.left);
        SetIntProp("map_3_1", "Top", c.top);
        app->OnMouseDownHook(5, 5, 1, 1);
        EXPECT_EQ(Scene(STATE_SCREEN_3_1)->m_bMapUsed, c.laid);
        EXPECT_EQ(HasItem("inventory_map31"), !c.laid);
        EXPECT_EQ(HasTargetRecord(STATE_SCREEN_3_1, "Target_Shovel"), c.laid);
        EXPECT_EQ(Playing("screen\\Screen_3_1\\map_3_1.xml"), c.laid);
    }
}

TEST_F(Location3MapTest, APieceIsLaidOnlyInTheSceneThatOwnsIt)
{
    StartSilent();
    struct Case {
        GameState scene;
        const char* item;
        const char* piece;
        int left, top;
        const char* target; // null: never laid here
        const char* animation;
    };
    // The last four rows put a piece exactly on its spot in a scene that doesn't own it, so
    // distance can't be the cause of the refusal. Two of those scenes own a different piece.
    const Case cases[] = {
        {STATE_SCREEN_3_1, "inventory_map31", "map_3_1", 170, 78, "Target_Shovel", "screen\\Screen_3_1\\map_3_1.xml"},
        {STATE_SCREEN_3_3, "inventory_map33", "map_3_3", 0, 26, "Target_Shovel", "screen\\Screen_3_3\\map_3_3.xml"},
        {STATE_SCREEN_3_4, "inventory_map34", "map_3_4", 306, 146, "Target_Hole2", "screen\\Screen_3_4\\map_3_4.xml"},
        {STATE_SCREEN_3_1, "inventory_map33", "map_3_3", 0, 26, nullptr, nullptr},
        {STATE_SCREEN_3_3, "inventory_map34", "map_3_4", 306, 146, nullptr, nullptr},
        {STATE_SCREEN_3_2, "inventory_map31", "map_3_1", 170, 78, nullptr, nullptr},
        {STATE_SCREEN_3_6, "inventory_map34", "map_3_4", 306, 146, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " in " + std::to_string(c.scene));
        ASSERT_NO_FATAL_FAILURE(EnterHolding(c.scene, c.item));
        SetIntProp(c.piece, "Left", c.left);
        SetIntProp(c.piece, "Top", c.top);
        app->OnMouseDownHook(5, 5, 1, 1);
        EXPECT_EQ(Scene(c.scene)->m_bMapUsed, c.target != nullptr);
        EXPECT_EQ(HasItem(c.item), c.target == nullptr);
        // The animation is null along with the target, so both are read only for a piece that is
        // laid.
        if (c.target) {
            EXPECT_TRUE(HasTargetRecord(c.scene, c.target));
            EXPECT_TRUE(Playing(c.animation));
        }
    }
}

TEST_F(Location3MapTest, ALaidPieceShowsInItsOwnSceneAndInNoOther)
{
    StartSilent();
    ASSERT_NO_FATAL_FAILURE(EnterHolding(STATE_SCREEN_3_1, "inventory_map31"));
    SetIntProp("map_3_1", "Left", 170);
    SetIntProp("map_3_1", "Top", 78);
    app->OnMouseDownHook(5, 5, 1, 1);
    ASSERT_TRUE(Scene(STATE_SCREEN_3_1)->m_bMapUsed);
    // The laying animation has to end first, so that the colour and position below are those of
    // the piece at rest.
    ASSERT_TRUE(RunUntil([] { return !Playing("screen\\Screen_3_1\\map_3_1.xml"); }, 3000));
    Run(100);
    EXPECT_EQ(Prop("map_3_1", "Color"), kOpaque);
    EXPECT_EQ(IntProp("map_3_1", "Left"), 170);
    for (GameState other : {STATE_SCREEN_3_2, STATE_SCREEN_3_3, STATE_SCREEN_3_4, STATE_SCREEN_3_5, STATE_SCREEN_3_6}) {
        SCOPED_TRACE(other);
        StopAnimations();
        app->SetState(other, false);
        Run(50);
        // Even shown by hand, the shore's piece goes clear at the next step of another scene.
        if (hxWidget* piece = gLayoutManager->FindWidget("map_3_1"))
            piece->SetValueByName("Color", kOpaque, 0);
        // Setting the colour by hand before this run tells clearing at each step from clearing
        // once on entry, which would leave the piece opaque here.
        Run(50);
        EXPECT_EQ(Prop("map_3_1", "Color"), kClear);
    }
}

} // namespace
