/*
 * Drives the sliding-box puzzle TBoxBoxGame<6> and checks where its boxes end up and when the
 * board counts as solved. The first fixture builds each box from a body and a picture widget, then
 * imitates the mouse by running the callbacks whose names the game wrote into the picture's
 * properties. Order matters: the game exists before boxes are added, and boxes before goals,
 * because AddGoal looks a box up by name. The last test instead loads a layout and feeds raw mouse
 * events through the running game's input queue. SolveProbe counts the solve notifications for
 * both fixtures.
 */
#include "hogame/TBoxBoxGame.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "HogameTestSupport.h"
#include "files/XmlTestAccess.h"
#include "layout/LayoutTestSupport.h"

using namespace hotest;

namespace {

// A puzzle widget with the box game's mouse callbacks kept as plain properties.
class BoxWidget : public TextPropertyWidget {
public:
    explicit BoxWidget(const hxWidgetCreateInfo* info) : TextPropertyWidget(info, Table()) {}
    static const hxPropertyDesc* Table()
    {
        // Static, because the returned pointer outlives the call; the {nullptr, 0} entry ends the
        // table. The callback names are text properties, so a test can read back what the game
        // bound or cleared.
        static const hxPropertyDesc table[] = {
            {"Top", HX_PROPERTY_FLOAT},
            {"Left", HX_PROPERTY_FLOAT},
            {"Width", HX_PROPERTY_INT},
            {"Height", HX_PROPERTY_INT},
            {"zOrder", HX_PROPERTY_INT},
            {"Visible", HX_PROPERTY_INT},
            {"Layer", HX_PROPERTY_INT},
            {"OnClickCallback", HX_PROPERTY_TEXT},
            {"OnMouseDragCallback", HX_PROPERTY_TEXT},
            {"OnMouseUpCallback", HX_PROPERTY_TEXT},
            {"OnMouseEnterCallback", HX_PROPERTY_TEXT},
            {"OnMouseLeaveCallback", HX_PROPERTY_TEXT},
            {nullptr, 0},
        };
        return table;
    }
};

hxWidget* CreateBoxWidget(const hxWidgetCreateInfo* info) { return new BoxWidget(info); }

using Game = TBoxBoxGame<6>;

class BoxBoxGameTest : public layouttest::LayoutFixture {
protected:
    void SetUp() override
    {
        // The counter supplies the number at the end of the callback names, so it is zeroed before
        // the game is constructed. The first game then registers cbOnBoxBoxGameMouseDown1, and a
        // second one cbOnBoxBoxGameMouseDown2.
        Game::gInstanceCounter = 0;
        LayoutFixture::SetUp();
        gWidgetClassRegistry.Register("BoxWidget", &CreateBoxWidget);
        game = std::make_unique<Game>();
        game->m_pCursor = &cursor;
        game->m_areaX = 0;
        game->m_areaY = 0;
        game->m_areaWidth = 1000;
        game->m_areaHeight = 600;
    }
    void TearDown() override
    {
        // The game goes before the layout is torn down, because its boxes hold pointers to widgets
        // of that layout.
        game.reset();
        Game::gInstanceCounter = 0;
        LayoutFixture::TearDown();
    }

    // A box: body "<name>_pos" and picture "<name>", both at the same place.
    void Box(const std::string& name, float left, float top, int w, int h, int axis, bool movable = true)
    {
        // Both widgets have to exist before AddBox runs, since it ignores the pair when either
        // name is not found.
        for (const std::string& n : {name + "_pos", name}) {
            hxWidget* widget = gLayoutManager->CreateWidget("BoxWidget", n, m_screen);
            widget->SetFloatByName("Left", left, 0);
            widget->SetFloatByName("Top", top, 0);
            widget->SetIntByName("Width", w, 0);
            widget->SetIntByName("Height", h, 0);
        }
        game->AddBox(name + "_pos", name, axis, movable);
    }

    hxCallbackInfo At(const std::string& name, int x, int y)
    {
        hxCallbackInfo info;
        // The game finds the box by the sender of the event, so a widget that belongs to no box
        // has no effect.
        info.sender = gLayoutManager->FindWidget(name);
        info.x = x;
        info.y = y;
        return info;
    }

    // Grabs the picture at (10, 10) and drags it by (dx, dy), then lets go.
    void Drag(const std::string& name, int dx, int dy)
    {
        hxCallbackInfo down = At(name, 10, 10);
        // The callback name is read from the widget before each event, so a box whose callbacks
        // were cleared gets no call to the game. The whole distance is covered by one move event,
        // which makes the game check the way in between and not just the end point.
        hxRegisterCallback::Run(Prop(name, "OnClickCallback"), &down);
        hxCallbackInfo move = At(name, 10 + dx, 10 + dy);
        hxRegisterCallback::Run(Prop(name, "OnMouseDragCallback"), &move);
        hxRegisterCallback::Run(Prop(name, "OnMouseUpCallback"), &move);
    }

    // A goal bar far to the right, so that the board is not solved by the moves under test.
    void Unsolved()
    {
        // The right edge is 900 + 100 = 1000, far above the 400 that counts as home. Without a
        // goal the first move would solve the board and unbind the boxes, so later drags in the
        // same test would do nothing.
        Box("home", 900, 580, 100, 10, 1, false);
        game->AddGoal("home");
    }

    float Left(const std::string& name) { return gLayoutManager->FindWidget(name)->GetLeft(); }
    float Top(const std::string& name) { return gLayoutManager->FindWidget(name)->GetTop(); }

    FakeCursor cursor;
    std::unique_ptr<Game> game;
};

TEST_F(BoxBoxGameTest, EachGameRegistersItsFiveNumberedCallbacksAndTakesThemBack)
{
    auto second = std::make_unique<Game>();
    for (const char* base : {"cbOnBoxBoxGameMouseDown", "cbOnBoxBoxGameMouseMove", "cbOnBoxBoxGameMouseUp",
                             "cbOnBoxBoxGameMouseEnter", "cbOnBoxBoxGameMouseLeave"}) {
        EXPECT_TRUE(hxRegisterCallback::IsRegistered(std::string(base) + "1")) << base;
        EXPECT_TRUE(hxRegisterCallback::IsRegistered(std::string(base) + "2")) << base;
    }
    // Destroying the second game must take back its own names and leave those of the first, which
    // is still alive.
    second.reset();
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("cbOnBoxBoxGameMouseDown2"));
    EXPECT_TRUE(hxRegisterCallback::IsRegistered("cbOnBoxBoxGameMouseDown1"));
}

TEST_F(BoxBoxGameTest, AddBoxBindsMovableBoxesOnlyAndIgnoresMissingOrRepeatedNames)
{
    Box("a", 100, 100, 50, 50, 1);
    Box("rock", 300, 100, 50, 50, 1, false);
    // Three calls that must add nothing: a pair already on the board, a missing body and a missing
    // picture. The first asks for axis 0, so finding axis 1 below shows that the existing box was
    // not overwritten.
    game->AddBox("a_pos", "a", 0, true);
    game->AddBox("nothing_pos", "a", 1, true);
    game->AddBox("a_pos", "nothing", 1, true);
    ASSERT_EQ(game->m_boxes.size(), 2u);
    EXPECT_EQ(game->m_boxes[0].axis, 1);
    EXPECT_EQ(Prop("a", "OnClickCallback"), "cbOnBoxBoxGameMouseDown1");
    EXPECT_EQ(Prop("a", "OnMouseDragCallback"), "cbOnBoxBoxGameMouseMove1");
    EXPECT_EQ(Prop("a", "OnMouseUpCallback"), "cbOnBoxBoxGameMouseUp1");
    EXPECT_EQ(Prop("a", "OnMouseEnterCallback"), "cbOnBoxBoxGameMouseEnter1");
    EXPECT_EQ(Prop("a", "OnMouseLeaveCallback"), "cbOnBoxBoxGameMouseLeave1");
    // The fixed box is on the board as an obstacle, but with no callback bound a press cannot
    // start a drag.
    EXPECT_EQ(Prop("rock", "OnClickCallback"), "");

    hxCallbackInfo info = At("a", 0, 0);
    hxRegisterCallback::Run("cbOnBoxBoxGameMouseEnter1", &info);
    EXPECT_EQ(cursor.kind, 14);
    hxRegisterCallback::Run("cbOnBoxBoxGameMouseLeave1", &info);
    EXPECT_EQ(cursor.kind, 1);
}

// One drag from the common start position; left and top are expected of the body and the picture
// alike.
struct DragCase {
    const char* what;
    int axis;
    int dx, dy;
    float left, top; // where the box ends
};

// The box starts at 100, 100 (50 x 50) in an area of 1000 x 600; a fixed box stands at 300, 100 and
// a thin post at 130, 300.
TEST_F(BoxBoxGameTest, DragsMoveAlongTheAxisOnlyWhileTheWholeWayIsFree)
{
    // The box covers 100..150 both ways. Moved by 150 its right edge reaches 300, the fixed box's
    // left edge, and touching is a hit; 149 stops at 299. Moved by 300 it would end at 400, clear
    // of the fixed box (300..350), but the way there crosses it. Moved by -101 it would end at -1,
    // outside the area. Moved down by 240 it would end at 340, below the post (300..305), which
    // stands within its columns.
    const DragCase cases[] = {
        {"free move right", 1, 80, 0, 180, 100},
        {"vertical part of a horizontal drag is dropped", 1, 80, 40, 180, 100},
        {"touching edge of the fixed box hits", 1, 150, 0, 100, 100},
        {"one short of touching is free", 1, 149, 0, 249, 100},
        {"passing the fixed box is refused though the end is free", 1, 300, 0, 100, 100},
        {"leaving the area on the left is refused", 1, -101, 0, 100, 100},
        {"vertical move", 0, 0, 100, 100, 200},
        {"crossing the post is refused", 0, 0, 240, 100, 100},
        {"axis 2 never moves", 2, 50, 50, 100, 100},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh board for each case: the old game is dropped before the layout starts over, and
        // BoxWidget is registered again before Box creates widgets of that class.
        Game::gInstanceCounter = 0;
        game.reset();
        Start(false);
        gWidgetClassRegistry.Register("BoxWidget", &CreateBoxWidget);
        game = std::make_unique<Game>();
        game->m_areaWidth = 1000;
        game->m_areaHeight = 600;
        Box("a", 100, 100, 50, 50, c.axis);
        Box("fixed", 300, 100, 50, 50, 1, false);
        Box("post", 130, 300, 5, 5, 1, false);
        Unsolved();
        Drag("a", c.dx, c.dy);
        // A refused drag leaves the box where it was, not at the nearest free spot, and the
        // release ends the drag in either case.
        EXPECT_EQ(Left("a_pos"), c.left);
        EXPECT_EQ(Top("a_pos"), c.top);
        EXPECT_EQ(Left("a"), c.left);
        EXPECT_EQ(Top("a"), c.top);
        EXPECT_FALSE(game->m_boxes[0].dragging);
    }
}

TEST_F(BoxBoxGameTest, HorizontalBoxesStayWithinMinus466And600)
{
    // The area now spans -2000..2000, so it cannot be what refuses these drags; the box's own
    // limits are.
    game->m_areaX = -2000;
    game->m_areaWidth = 4000;
    Box("a", 100, 100, 50, 50, 1);
    Unsolved();
    // Both limits are inclusive, and a move past one is dropped whole: 100 + 501 = 601 stays at
    // 100, while 100 + 500 = 600 is taken. The same holds on the left, where 600 - 1067 = -467 is
    // refused and 600 - 1066 = -466 is accepted.
    Drag("a", 501, 0); // to 601
    EXPECT_EQ(Left("a_pos"), 100);
    Drag("a", 500, 0);
    EXPECT_EQ(Left("a_pos"), 600);
    Drag("a", -1067, 0); // to -467
    EXPECT_EQ(Left("a_pos"), 600);
    Drag("a", -1066, 0);
    EXPECT_EQ(Left("a_pos"), -466);
}

TEST_F(BoxBoxGameTest, AGoalBarMayLeaveTheAreaOtherBoxesMayNot)
{
    Box("bar", 500, 100, 100, 20, 1);
    Box("a", 100, 300, 50, 50, 1);
    game->AddGoal("bar");
    // The ordinary box is tried first, because bringing the bar home solves the board and unbinds
    // the callbacks of both. It would end at 100 - 150 = -50 and is refused, while the bar may go
    // to 500 - 560 = -60.
    Drag("a", -150, 0);
    EXPECT_EQ(Left("a_pos"), 100);
    Drag("bar", -560, 0);
    EXPECT_EQ(Left("bar_pos"), -60);
    EXPECT_EQ(Left("bar"), -60);
}

TEST_F(BoxBoxGameTest, AVerticalGoalBoxHasNoLimits)
{
    Box("v", 100, 100, 50, 50, 0);
    game->AddGoal("v");
    // The box ends at 100 + 2000 = 2100, far below the area's bottom edge at 600.
    Drag("v", 0, 2000);
    EXPECT_EQ(Top("v_pos"), 2100);
}

TEST_F(BoxBoxGameTest, AddGoalCopiesTheBoxWithItsRangeOnceAndIgnoresUnknownNames)
{
    Box("bar", 500, 100, 50, 50, 1);
    game->AddGoal("bar");
    game->AddGoal("bar");
    game->AddGoal("nobox");
    ASSERT_EQ(game->m_goals.size(), 1u);
    // The box on the board only gets its goal flag. The range is set in the separate copy in
    // m_goals, so the box's own rangeEnd stays 0.
    EXPECT_TRUE(game->m_boxes[0].goal);
    EXPECT_EQ(game->m_goals[0].rangeStart, -2048.0f);
    EXPECT_EQ(game->m_goals[0].rangeEnd, 400.0f);
    EXPECT_EQ(game->m_boxes[0].rangeEnd, 0.0f);
}

// Solved once the goal bar's right edge is at 400 or less; the callback runs once and the boxes
// lose their mouse callbacks.
class SolveProbe {
public:
    // The signature suits both ways of being told, a callback registered by name and a functor;
    // the argument is not used.
    void OnSolved(void*) { ++count; }
    int count = 0;
};

TEST_F(BoxBoxGameTest, PushingTheGoalBarHomeSolvesOnceByNameThenTheBoardIsInert)
{
    SolveProbe probe;
    const hxCallbackRegistration byName =
        hxRegisterCallback::Register("OnCrossBeamsSolved", &probe, &SolveProbe::OnSolved);
    SolveProbe functorProbe;
    ThxFunctor<SolveProbe> functor(&functorProbe, &SolveProbe::OnSolved);

    Box("bar", 500, 100, 100, 20, 1);
    Box("other", 800, 400, 50, 50, 1);
    game->AddGoal("bar");
    game->m_szSolvedCallback = "OnCrossBeamsSolved";
    game->m_pSolvedCallback = &functor;

    // The right edge is 500 - 199 + 100 = 401, one too many; the next drag by -1 brings it to 400,
    // which counts as home.
    Drag("bar", -199, 0); // right edge 401
    EXPECT_EQ(probe.count, 0);
    Drag("bar", -1, 0); // right edge 400
    EXPECT_EQ(probe.count, 1);
    EXPECT_EQ(functorProbe.count, 0); // the name wins
    // The name is cleared when it has been used, so a later solve cannot call it again.
    EXPECT_TRUE(game->m_szSolvedCallback.empty());
    for (const char* name : {"bar", "other"})
        EXPECT_EQ(Prop(name, "OnMouseDragCallback"), "") << name;

    // A drag that reaches the game anyway runs the solved step with the name gone: the functor.
    hxCallbackInfo down = At("bar", 10, 10);
    // The properties are empty by now, so the handlers are called directly. The first move takes
    // the bar from 300 to 290, still home, and runs the functor; the pointer is then cleared, so
    // the second move finds nothing left to call.
    game->OnMouseDown(&down);
    hxCallbackInfo move = At("bar", 0, 10);
    game->OnMouseMove(&move);
    game->OnMouseMove(&move);
    EXPECT_EQ(probe.count, 1);
    EXPECT_EQ(functorProbe.count, 1);
    EXPECT_EQ(game->m_pSolvedCallback, nullptr);
}

TEST_F(BoxBoxGameTest, WithoutGoalsAnyMoveSolvesAndCallbacksFromOtherWidgetsDoNothing)
{
    SolveProbe probe;
    ThxFunctor<SolveProbe> functor(&probe, &SolveProbe::OnSolved);
    Box("a", 100, 100, 50, 50, 1);
    hxWidget* stranger = gLayoutManager->CreateWidget("BoxWidget", "stranger", m_screen);
    game->m_pSolvedCallback = &functor;
    hxCallbackInfo info;
    // The sender belongs to no box, so none of the three handlers may reach the solved check,
    // which would pass at once on a board without goals.
    info.sender = stranger;
    game->OnMouseDown(&info);
    game->OnMouseMove(&info);
    game->OnMouseUp(&info);
    EXPECT_EQ(probe.count, 0);
    Drag("a", 10, 0);
    EXPECT_EQ(probe.count, 1);
}

TEST_F(BoxBoxGameTest, RemoveRockBoxDropsTheRockUnlessItIsAGoal)
{
    Box("a", 100, 100, 50, 50, 1);
    Box("puzzlec_rock", 300, 100, 50, 50, 1);
    // The rock's body is named by the puzzle layout.
    game->m_boxes.clear();
    // Box paired the rock with the body puzzlec_rock_pos. The list was emptied so that the rock
    // can be added with this body instead, since AddBox ignores names it already holds.
    hxWidget* rock = gLayoutManager->CreateWidget("BoxWidget", "puzzlec_rock_anim", m_screen);
    rock->SetIntByName("Width", 10, 0);
    game->AddBox("a_pos", "a", 1, true);
    game->AddBox("puzzlec_rock_anim", "puzzlec_rock", 1, true);
    game->AddGoal("puzzlec_rock");
    game->RemoveRockBox();
    EXPECT_EQ(game->m_boxes.size(), 2u);
    // Only the goal list is emptied; the test does not touch the goal flag on the box. The removal
    // that follows therefore depends on m_goals.
    game->m_goals.clear();
    game->RemoveRockBox();
    ASSERT_EQ(game->m_boxes.size(), 1u);
    EXPECT_STREQ(game->m_boxes[0].positionWidget->GetName(), "a_pos");
}

TEST_F(BoxBoxGameTest, BoardSavesAndLoadsWithMoreOrFewerBoxesInTheProfile)
{
    Box("a", 100, 100, 50, 50, 1);
    Box("b", 200, 300, 50, 50, 0);
    // Only the picture of b moves, so its saved place differs from its body's. The fraction is cut
    // off, not rounded: 207.6 is saved as 207.
    gLayoutManager->FindWidget("b")->SetFloatByName("Left", 207.6f, 0);
    TiXmlElement state("Screen_1_1_State");
    game->Save(xmltest::Ref(state));
    TiXmlElement* saved = state.FirstChildElement("TBoxBoxGame");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("Widget_Left0"), "100");
    EXPECT_STREQ(saved->Attribute("Widget_Top1"), "300");
    EXPECT_STREQ(saved->Attribute("faceWidget_Left1"), "207");
    EXPECT_STREQ(saved->Attribute("faceWidget_Top1"), "300");

    // More boxes in the file than on the board: the first ones load in order.
    TiXmlElement more("S");
    auto* board = new TiXmlElement("TBoxBoxGame");
    // Index i gets the value 10 * (i + 1) in all four attributes, so box 0 loads 10 and box 1
    // loads 20. Index 2 has no box and is passed over.
    for (int i = 0; i < 3; ++i)
        for (const char* word : {"Widget_Left", "Widget_Top", "faceWidget_Left", "faceWidget_Top"})
            board->SetAttribute(std::string(word) + std::to_string(i), 10 * (i + 1));
    // LinkEndChild takes ownership, so the board element is freed with its parent and must not be
    // deleted here.
    more.LinkEndChild(board);
    game->Load(xmltest::Ref(more));
    EXPECT_EQ(Left("a_pos"), 10);
    EXPECT_EQ(Top("b"), 20);

    // Fewer: the extra boxes go to 0, 0.
    TiXmlElement fewer("S");
    auto* one = new TiXmlElement("TBoxBoxGame");
    // The other attributes of box 0 are missing too, so its top is read as 0 rather than kept.
    one->SetAttribute("Widget_Left0", "55");
    fewer.LinkEndChild(one);
    game->Load(xmltest::Ref(fewer));
    EXPECT_EQ(Left("a_pos"), 55);
    EXPECT_EQ(Top("a_pos"), 0);
    EXPECT_EQ(Left("b_pos"), 0);
    EXPECT_EQ(Left("b"), 0);

    // No board element at all: the boxes stay.
    TiXmlElement none("S");
    game->Load(xmltest::Ref(none));
    EXPECT_EQ(Left("a_pos"), 55);
}

} // namespace

#include "PlayHarness.h"

namespace {

// Plays the board in the running game, so presses reach the boxes through the input queue and the
// widgets instead of by callback name.
class BoxBoardPlayThrough : public PlayHarness {};

// The test scene's board: the goal bar (400..550, row 200..240) must go left past the post (300..340,
// rows 180..260), which stands in its row until pushed up out of the way.
TEST_F(BoxBoardPlayThrough, TheBarIsDraggedHomeWithTheMouseOnceThePostIsMovedAside)
{
    StartGame();
    ASSERT_TRUE(gLayoutManager->LoadLayout("screen\\hotest\\boxboard.xml", false));
    TBoxBoxGame<6> game;
    // The area spans 100..600 across and 100..400 down, so the post can rise to exactly 100.
    game.m_areaX = 100;
    game.m_areaY = 100;
    game.m_areaWidth = 500;
    game.m_areaHeight = 300;
    game.AddBox("board_bar_pos", "board_bar", 1, true);
    game.AddBox("board_post_pos", "board_post", 0, true);
    game.AddGoal("board_bar");
    SolveProbe solved;
    ThxFunctor<SolveProbe> onSolved(&solved, &SolveProbe::OnSolved);
    game.m_pSolvedCallback = &onSolved;

    auto drag = [&](int x0, int y0, int x1, int y1) {
        Feed(plat::InputEvent::Type::MouseMove, x0, y0, 0);
        Feed(plat::InputEvent::Type::ButtonDown, x0, y0, 1);
        // Four equal steps, the last landing exactly on the end point; then the game runs until it
        // has taken all queued input.
        for (int i = 1; i <= 4; ++i)
            Feed(plat::InputEvent::Type::MouseMove, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4, 1);
        Feed(plat::InputEvent::Type::ButtonUp, x1, y1, 1);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    };
    auto left = [](const char* n) { return static_cast<int>(gLayoutManager->FindWidget(n)->GetLeft()); };
    auto top = [](const char* n) { return static_cast<int>(gLayoutManager->FindWidget(n)->GetTop()); };

    // The steps are 50 each: the bar can go from 400 to 350, but at 300 it would cut into the
    // post, whose right edge is at 340.
    drag(450, 220, 250, 220); // blocked by the post
    EXPECT_GE(left("board_bar"), 340);
    EXPECT_EQ(solved.count, 0);
    // The post goes up by 80, from 180 to 100, so its bottom edge is at 180, above the bar's row
    // that starts at 200.
    drag(320, 220, 320, 140); // the post goes up out of the bar's row
    EXPECT_EQ(top("board_post"), 100);
    EXPECT_EQ(top("board_post"), top("board_post_pos"));
    // The grab point follows the bar, whose place depends on where it was stopped. From 350 the
    // grab is at 400 and the third step brings the bar to 238, with its right edge at 388, which
    // solves the board.
    drag(left("board_bar") + 50, 220, 250, 220);
    EXPECT_LE(left("board_bar_pos") + 150, 400);
    EXPECT_EQ(left("board_bar"), left("board_bar_pos"));
    EXPECT_EQ(solved.count, 1);
    EXPECT_EQ(Prop("board_bar", "OnMouseDragCallback"), "");
}

} // namespace
