// The text list: rows shared by linked columns, hover and selection, sorting and drawing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "render/Graphics.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/WidgetManager.h"

using namespace Vyrn;
using widgettest::FakeApp;
using widgettest::FixedFont;

namespace {

// Adds, removes, sorts, hovers and draws the rows of text lists and compares lines, colours and
// recorded drawing with positions worked out by hand. The fixture links two lists as neighbouring
// columns, so a test can act on one and look for the shared rows, hover line, selection and scroll
// position in the other. Events go through the manager or straight to the list's handlers, and a
// listener keeps its callbacks as strings, in order. The tests after the fixture ones use a single
// list without a manager to try extreme sizes and row heights.
class RecordingListListener : public ListListener {
public:
    void OnListClicked(int id, int line, int count) override
    {
        // Id, line and click count, so a double click on the first row of list 1 reads "click 1 0
        // n2".
        m_calls.push_back("click " + std::to_string(id) + " " + std::to_string(line) + " n" + std::to_string(count));
    }
    void OnListClosed(int id) override { m_calls.push_back("closed " + std::to_string(id)); }
    void OnListHoverChanged(int id, int oldLine, int newLine) override
    {
        m_calls.push_back("hover " + std::to_string(id) + " " + std::to_string(oldLine) + ">" +
                         std::to_string(newLine));
    }
    std::vector<std::string> m_calls;
};

// Copies the rows of one column, so that whole columns can be compared at once.
std::vector<std::string> Lines(ListWidget& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetLineCount(); ++i)
        out.push_back(list.GetLine(i));
    return out;
}

// Two linked columns in a manager, 14-pixel rows.
class ListWidgetTest : public ::testing::Test {
protected:
    ListWidgetTest() : m_manager(&m_app)
    {
        m_manager.m_iWidth = 400;
        m_manager.m_iHeight = 300;
        // The lists use this very font object, not a copy, so their drawing can be read from
        // m_font.m_drawn.
        m_list.m_pLineFont = &m_font;
        m_column.m_pLineFont = &m_font;
        // The chain is linked in both directions because changes must reach the other column from
        // whichever list they start in.
        m_list.m_pNextColumn = &m_column;
        m_column.m_pPrevColumn = &m_list;
        m_list.m_iListId = 1;
        m_column.m_iListId = 2;
        m_list.Resize(0, 0, 100, 100);
        m_column.Resize(100, 0, 100, 100);
        m_manager.AddChild(&m_list);
        m_manager.AddChild(&m_column);
    }
    ~ListWidgetTest() override
    {
        // Both lists are destroyed before the manager, so they leave it here. One test has already
        // removed m_list by then, and RemoveChild has to put up with that.
        m_manager.RemoveChild(&m_list);
        m_manager.RemoveChild(&m_column);
    }

    FakeApp m_app;
    WidgetManager m_manager;
    // Declared before the lists, so it outlives the pointers they hold to it.
    FixedFont m_font;
    ListWidget m_list;
    ListWidget m_column;
};

TEST_F(ListWidgetTest, SortedAddInsertsInOrderAndAnEmptyCellInEveryColumn)
{
    m_list.AddLine("B", false);
    m_list.AddLine("D", false);
    // A sorted add returns the index where the line went: "C" goes between "B" and "D", at 1. The
    // other column gets an empty cell and a colour for each new row, which keeps the row numbers
    // of both in step.
    EXPECT_EQ(m_list.AddLine("C", true), 1);
    EXPECT_EQ(Lines(m_list), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(Lines(m_column), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(m_column.m_vLineColors.size(), 3u);
    EXPECT_EQ(m_list.AddLine("E", true), 3);
}

TEST_F(ListWidgetTest, RemovingGoesThroughTheChain)
{
    for (const char* s : {"a", "b", "c"})
        m_list.AddLine(s, false);
    m_column.SetLine(1, "B2");
    // Removing from the second column takes the row out of both, so "B2" still stands beside "b".
    m_column.RemoveLine(0);
    EXPECT_EQ(Lines(m_list), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Lines(m_column), (std::vector<std::string>{"B2", ""}));
    // An index of -1, as a failed search returns it, removes nothing.
    m_list.RemoveLine(-1);
    EXPECT_EQ(m_list.GetLineCount(), 2);
    m_list.SetSelect(1);
    // Emptying one column empties the chain and clears the selection, which would otherwise point
    // to a row that is gone.
    m_column.RemoveAll();
    EXPECT_EQ(m_list.GetLineCount(), 0);
    EXPECT_EQ(m_list.m_iSelectedLine, -1);
}

TEST_F(ListWidgetTest, TheTopMarginHoversNoLineScrolledOrNot)
{
    for (int i = 0; i < 20; ++i)
        m_list.AddLine("line " + std::to_string(i), false);
    // Rows start at 4 and are 14 high: y 17 is still row 0 and y 18 is row 1. Scrolled by 2.5, y
    // 11 gives 2.5 + 7 / 14 = 3. In the margin, y 3 would come out as row 0 or 2 if the fraction
    // were merely cut off, so the margin needs a check of its own.
    struct Case {
        double scroll;
        int y;
        int line;
    } const cases[] = {
        {0.0, 0, -1}, {0.0, 3, -1}, {0.0, 4, 0}, {0.0, 17, 0}, {0.0, 18, 1},
        {2.5, 0, -1}, {2.5, 3, -1}, {2.5, 4, 2}, {2.5, 11, 3},
    };
    for (const Case& c : cases) {
        m_list.m_dScrollPos = c.scroll;
        // None of the cases expects -2, so a move that left the hover line untouched could not
        // pass.
        m_list.m_iHoverLine = -2;
        m_list.OnMouseMove(10, c.y);
        EXPECT_EQ(m_list.m_iHoverLine, c.line) << "scroll " << c.scroll << ", y " << c.y;
    }
}

TEST_F(ListWidgetTest, HoverFollowsTheRowsAndClearsOnceBelowTheLast)
{
    RecordingListListener listener;
    m_list.m_pListOwner = &listener;
    for (const char* s : {"a", "b", "c"})
        m_list.AddLine(s, false);
    // y is 20, and (20 - 4) / 14 lies between 1 and 2, hence row 1.
    m_manager.HandleMouseMove(10, 4 + 14 + 2);
    EXPECT_EQ(m_list.m_iHoverLine, 1);
    EXPECT_EQ(m_column.m_iHoverLine, 1);
    m_manager.HandleMouseMove(10, 90);
    // The second move below the last row changes nothing, so it must not be reported again.
    m_manager.HandleMouseMove(10, 95);
    EXPECT_EQ(m_list.m_iHoverLine, -1);
    EXPECT_EQ(listener.m_calls, (std::vector<std::string>{"hover 1 -1>1", "hover 1 1>-1"}));
    EXPECT_EQ(m_app.m_appliedKinds.back(), WIDGET_HOVER_CURSOR_KIND);
    // The listener ends with this test, but the fixture still removes the list from the manager
    // afterwards, and that calls the listener.
    m_list.m_pListOwner = nullptr;
}

TEST_F(ListWidgetTest, ClickSelectsWithoutListenerAndOnlyReportsWithOne)
{
    for (const char* s : {"a", "b", "c"})
        m_list.AddLine(s, false);
    m_manager.HandleMouseMove(10, 4 + 28 + 2);
    m_manager.HandleMouseDown(10, 4 + 28 + 2, 1);
    m_manager.HandleMouseUp(10, 4 + 28 + 2, 1);
    // Without a listener the list selects the clicked row itself, in both columns.
    EXPECT_EQ(m_list.m_iSelectedLine, 2);
    EXPECT_EQ(m_column.m_iSelectedLine, 2);

    RecordingListListener listener;
    m_list.m_pListOwner = &listener;
    m_manager.HandleMouseMove(10, 4 + 2);
    m_manager.HandleMouseDown(10, 4 + 2, 2);
    // With a listener the click on row 0 is just reported, and the selection stays at 2 until
    // someone sets it.
    EXPECT_EQ(m_list.m_iSelectedLine, 2);
    EXPECT_EQ(listener.m_calls.back(), "click 1 0 n2");
    m_manager.HandleMouseUp(10, 4 + 2, 2);
    m_list.m_pListOwner = nullptr;
}

TEST_F(ListWidgetTest, UnknownTextHasNoIndexAndItsColourChangesNothing)
{
    m_list.AddLine("a", false);
    EXPECT_EQ(m_list.GetLineIndex("zz"), -1);
    // The search gives -1 here, which must not be used as an index into the colours.
    m_list.SetLineColorByText("zz", Color(1, 2, 3));
    EXPECT_EQ(m_list.m_vLineColors[0], Color(0, 0, 0));
    m_list.SetLineColorByText("a", Color(1, 2, 3));
    // A colour belongs to the whole row, so setting it through one column changes the other too.
    EXPECT_EQ(m_column.m_vLineColors[0], Color(1, 2, 3));
}

TEST_F(ListWidgetTest, SortsNumbersPaddedAndCarriesTheOtherColumns)
{
    // As plain text the order would be "100", "12", "7". Padded to three characters, the shorter
    // numbers come first. The padding counts for comparing alone; the lines keep their text.
    m_list.m_iSortPadWidth = 3;
    for (const char* s : {"12", "7", "100"})
        m_list.AddLine(s, false);
    for (int i = 0; i < 3; ++i)
        m_column.SetLine(i, "row" + std::to_string(i));
    m_list.SortLines(true);
    EXPECT_EQ(Lines(m_list), (std::vector<std::string>{"7", "12", "100"}));
    // Whole rows move: "7" was added second, so its "row1" is now on top.
    EXPECT_EQ(Lines(m_column), (std::vector<std::string>{"row1", "row0", "row2"}));
    m_list.SortLines(false);
    EXPECT_EQ(Lines(m_list), (std::vector<std::string>{"100", "12", "7"}));
}

TEST_F(ListWidgetTest, SortKeysJoinTheColumnsAndEqualKeysKeepTheirOrder)
{
    for (const char* s : {"x", "x", "a"})
        m_list.AddLine(s, false);
    m_column.SetLine(0, "2");
    m_column.SetLine(1, "1");
    m_column.SetLine(2, "9");
    EXPECT_EQ(m_list.GetSortKey(0), "x2");
    // The keys become "2x", "1x" and "9a", so the second column decides the order.
    m_list.m_bSortNextColumnFirst = true;
    EXPECT_EQ(m_list.GetSortKey(0), "2x");
    m_list.SortLines(true);
    EXPECT_EQ(Lines(m_column), (std::vector<std::string>{"1", "2", "9"}));

    m_list.m_bSortNextColumnFirst = false;
    // After the sort above, the first two rows are the ones with "x". With their second cells
    // empty both have the key "x", against "a9" for the last row.
    m_column.SetLine(0, "");
    m_column.SetLine(1, "");
    m_list.SortLines(true); // "a", then the two "x" in their current order
    EXPECT_EQ(Lines(m_list), (std::vector<std::string>{"a", "x", "x"}));
}

TEST_F(ListWidgetTest, FixedLineHeightCentresTheTextInItsRow)
{
    m_list.m_iLineHeight = 20;
    for (const char* s : {"a", "b"})
        m_list.AddLine(s, false);
    widgettest::ShapeRecorder target(400, 300);
    Graphics g(&target);
    m_font.m_drawn.clear();
    m_list.Draw(&g);
    // Rows at 4 and 24, text (20 - 14) / 2 = 3 lower, baseline at ascent 10.
    EXPECT_EQ(m_font.m_drawn, (std::vector<std::string>{"a @4,17 r0", "b @4,37 r0"}));
}

TEST_F(ListWidgetTest, DrawsTheSelectedAndHoveredLinesInTheirColours)
{
    for (const char* s : {"a", "b", "c"})
        m_list.AddLine(s, false);
    // Aligned to the right, one character starts at 100 - 4 - 8 = 88. The baselines are 4 + 10 =
    // 14 and then 14 more for each row.
    m_list.m_iLineAlign = 2;
    m_list.m_iSelectedLine = 0;
    m_list.m_iHoverLine = 1;
    widgettest::ShapeRecorder target(400, 300);
    Graphics g(&target);
    m_font.m_drawn.clear();
    m_list.Draw(&g);
    EXPECT_EQ(m_font.m_drawn, (std::vector<std::string>{"a @88,14 r255", "b @88,28 r0", "c @88,42 r0"}));
    bool bar = false;
    // The bar behind the selected line spans the full width of the list, not just the text, and
    // begins below the top margin.
    for (const auto& s : target.m_shapes)
        bar |= s.rect == Rect(0, 4, 100, 14) && s.color == Color(0, 0, 128);
    EXPECT_TRUE(bar);
}

TEST_F(ListWidgetTest, WheelMovesTheScrollBarFiveLinesAndEveryColumnFollows)
{
    ScrollbarWidget bar(9, &m_list);
    m_list.m_pScrollBar = &bar;
    for (int i = 0; i < 30; ++i)
        m_list.AddLine("line", false);
    // Sized again now that the bar and the rows are in place, so that the page length is worked
    // out with them.
    m_list.Resize(0, 0, 100, 100); // (100 - 8) / 14 = 6 lines a page
    EXPECT_EQ(m_list.m_dPageLines, 6.0);
    // One notch down is five lines. The wheel moves the bar, and the list and its other column
    // take their position from it.
    m_list.OnMouseWheel(-1);
    EXPECT_EQ(bar.GetValue(), 5.0);
    EXPECT_EQ(m_list.m_dScrollPos, 5.0);
    EXPECT_EQ(m_column.m_dScrollPos, 5.0);
    // Two notches up would be ten lines from 5, so the position stops at 0.
    m_list.OnMouseWheel(2);
    EXPECT_EQ(m_list.m_dScrollPos, 0.0);
}

TEST_F(ListWidgetTest, RemovalFromTheScreenTellsTheListener)
{
    RecordingListListener listener;
    m_list.m_pListOwner = &listener;
    // Leaving the manager is what makes the list report that it was closed.
    m_manager.RemoveChild(&m_list);
    EXPECT_EQ(listener.m_calls, (std::vector<std::string>{"closed 1"}));
    m_list.m_pListOwner = nullptr;
}

// Where a list of that size places its three lines in a 300 x 300 target, and the fills it makes.
struct ListPicture {
    std::vector<std::string> texts;
    std::vector<widgettest::ShapeRecorder::Shape> shapes;
};

// Draws a list of its own, with the first line selected and the second hovered, and returns copies
// of the records because font and target end with the call.
ListPicture DrawList(int width, int height, int lineHeight, int align, double scroll = 0.0)
{
    ListWidget list;
    FixedFont font;
    list.m_pLineFont = &font;
    list.m_iLineHeight = lineHeight;
    list.m_iLineAlign = align;
    list.m_bDrawFrame = true;
    for (const char* s : {"a", "bb", "ccc"})
        list.AddLine(s, false);
    list.m_iSelectedLine = 0;
    list.m_iHoverLine = 1;
    list.Resize(0, 0, width, height);
    // Set after the rows and the size, so that neither step can change it.
    list.m_dScrollPos = scroll;
    widgettest::ShapeRecorder target(300, 300);
    Graphics g(&target);
    list.Draw(&g);
    return {font.m_drawn, target.m_shapes};
}

TEST(ListWidgetDrawing, ExtremeSizesAndLineHeightsFillOnlyTheTarget)
{
    // The row heights include 0, which must not be divided by, and values near INT32_MAX, where
    // adding a second row overflows 32 bits.
    for (int width : widgettest::kExtremeSizes)
        for (int height : widgettest::kExtremeSizes)
            for (int lineHeight : {-1, 0, 20, INT32_MAX - 1, INT32_MAX})
                for (int align : {0, 1, 2})
                    for (double scroll : {0.0, 1.5}) {
                        const ListPicture p = DrawList(width, height, lineHeight, align, scroll);
                        // No line may be drawn twice, however small the rows are.
                        EXPECT_LE(p.texts.size(), 3u);
                        for (const auto& s : p.shapes)
                            EXPECT_TRUE(widgettest::InsideTarget(s.rect, Rect(0, 0, 300, 300)))
                                << width << "x" << height << " line " << lineHeight;
                    }
}

TEST(ListWidgetDrawing, LinesStayInPlaceWhateverTheListsSize)
{
    const ListPicture small = DrawList(100, 100, 20, 0);
    ASSERT_EQ(small.texts, (std::vector<std::string>{"a @4,17 r255", "bb @4,37 r0", "ccc @4,57 r0"}));
    // Left-aligned lines are placed from the top left corner, so a right or bottom edge near the
    // end of the integer range must not shift or drop them.
    for (int width : {100, INT32_MAX - 1, INT32_MAX})
        for (int height : {100, INT32_MAX - 1, INT32_MAX})
            EXPECT_EQ(DrawList(width, height, 20, 0).texts, small.texts) << width << "x" << height;
}

TEST(ListWidgetAlone, HugeLineHeightsKeepThePageAndTheOptimalHeightInRange)
{
    for (int lineHeight : {INT32_MAX - 1, INT32_MAX}) {
        ListWidget list;
        list.m_iLineHeight = lineHeight;
        list.AddLine("a", false);
        list.AddLine("b", false);
        list.Resize(0, 0, 100, INT32_MAX);
        // Less than one row fits into the height, but a page still counts as one line.
        EXPECT_EQ(list.m_dPageLines, 1.0) << lineHeight;
        // Two such rows plus the margins exceed 32 bits, so the result is held at the largest
        // value.
        EXPECT_EQ(list.GetOptimalHeight(), INT32_MAX) << lineHeight;
        // Taking the top margin off this y would wrap round to a large positive number and hit a
        // row.
        list.OnMouseMove(5, INT32_MIN);
        EXPECT_EQ(list.m_iHoverLine, -1) << lineHeight;
        list.OnMouseMove(5, 10);
        EXPECT_EQ(list.m_iHoverLine, 0) << lineHeight;
    }
}

TEST(ListWidgetAlone, ZeroLineHeightDoesNotDivideByZero)
{
    ListWidget list;
    list.m_iLineHeight = 0;
    list.AddLine("a", false);
    list.Resize(0, 0, 100, 100);
    list.OnMouseMove(5, 50);
    // Rows without height cannot be hit, so the mouse is over no line even inside the list.
    EXPECT_EQ(list.m_iHoverLine, -1);
    EXPECT_EQ(list.GetOptimalHeight(), 1 + 8);
}

TEST(ListWidgetAlone, OptimalSizeFromTheWidestLine)
{
    ListWidget list;
    FixedFont font;
    list.m_pLineFont = &font;
    list.AddLine("ab", false);
    list.AddLine("abcd", false);
    // The longest line has four characters of 8 pixels, to which the list adds 16. The height adds
    // 4 pixels above and 4 below the two rows.
    EXPECT_EQ(list.GetOptimalWidth(), 32 + 16);
    EXPECT_EQ(list.GetOptimalHeight(), 2 * 14 + 8);
}

} // namespace
