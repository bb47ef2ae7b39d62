// The edit field: typing, selection, undo, the clipboard keys, limits, masking and word selection.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "render/Graphics.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetManager.h"

using namespace Vyrn;
using widgettest::FakeApp;
using widgettest::FixedFont;

namespace {

// Sends keys, characters and mouse events to an edit field and then reads its text, cursor,
// selection anchor and scroll position straight from its members. The fixture keeps one focused
// field of 200 x 20 pixels in a manager; its helpers turn strings and key codes into manager
// events, and a recording listener can refuse text. The tests after the fixture ones build bare
// fields without manager or listener and call the widget directly, to check drawing, scrolling and
// the cost of measuring at unusual sizes. The clipboard is shared state, so a test that pastes
// sets it first.
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kBackspace = 8;
constexpr int kReturn = 13;

class RecordingEditListener : public EditListener {
public:
    void OnEditText(int id, const std::string& text) override
    {
        // The id and the text are joined with spaces, so that Return on "hi" in field 1 becomes
        // "enter 1 hi".
        m_calls.push_back("enter " + std::to_string(id) + " " + text);
    }
    bool AllowEditKey(int id, int key) override
    {
        (void)id;
        // Keeps each key the field asks about, which lets a test see that some keys are not asked
        // about at all.
        m_keysAsked.push_back(key);
        return true;
    }
    bool AllowEditText(int id, const std::string& text) override
    {
        (void)id;
        // A negative limit accepts any text. Otherwise the text must be shorter than the limit:
        // with 11, ten characters pass and eleven are refused.
        return m_maxAllowed < 0 || static_cast<int>(text.size()) < m_maxAllowed;
    }
    std::vector<std::string> m_calls;
    std::vector<int> m_keysAsked;
    int m_maxAllowed = -1;
};

class EditWidgetTest : public ::testing::Test {
protected:
    // The font is a local that ends with this constructor, so the field has to keep its own copy
    // for later measuring and drawing. The focus is set last because the manager must know the
    // field before it can send keys to it.
    EditWidgetTest() : m_manager(&m_app), m_edit(&m_listener)
    {
        m_manager.m_iWidth = 400;
        m_manager.m_iHeight = 300;
        FixedFont font;
        m_edit.SetFont(&font, nullptr);
        m_edit.Resize(0, 0, 200, 20);
        m_manager.AddChild(&m_edit);
        m_manager.SetFocus(&m_edit);
    }
    // The field is declared after the manager and is therefore destroyed first; it has to leave
    // the manager while both still exist.
    ~EditWidgetTest() override { m_manager.RemoveChild(&m_edit); }

    void Type(const std::string& text)
    {
        // Control codes take the same way as letters: "\x1a" arrives as the character of Ctrl+Z,
        // with no key-down event before it.
        for (char c : text)
            m_manager.HandleKeyChar(c);
    }
    void Key(int key, bool shift = false, bool control = false)
    {
        // The modifiers go down before the key and come up after it, so the field sees them held
        // for the whole key press and none stays down for the next call.
        if (shift)
            m_manager.HandleKeyDown(WIDGET_KEY_SHIFT);
        if (control)
            m_manager.HandleKeyDown(WIDGET_KEY_CONTROL);
        m_manager.HandleKeyDown(key);
        m_manager.HandleKeyUp(key);
        if (control)
            m_manager.HandleKeyUp(WIDGET_KEY_CONTROL);
        if (shift)
            m_manager.HandleKeyUp(WIDGET_KEY_SHIFT);
    }
    // Centre of character i of a centred field: the text starts at (200 - width - 8) / 2.
    int CharX(int i) const { return (200 - static_cast<int>(m_edit.m_strText.size()) * 8 - 8) / 2 + 8 * i + 4; }

    // The order of these members matters: the manager is built with the address of m_app and the
    // field with that of m_listener, and destruction runs the other way round.
    FakeApp m_app;
    WidgetManager m_manager;
    RecordingEditListener m_listener;
    EditWidget m_edit;
};

TEST_F(EditWidgetTest, UndoOfATypedRunEmptiesTheFieldAndASecondUndoRedoes)
{
    // Three characters typed in a row count as one undo step. The second Ctrl+Z takes back the
    // first one, so undo keeps a single state to swap with, and the cursor returns to 3 along with
    // the text.
    Type("abc");
    EXPECT_EQ(m_edit.m_strText, "abc");
    Type("\x1a");
    EXPECT_EQ(m_edit.m_strText, "");
    Type("\x1a");
    EXPECT_EQ(m_edit.m_strText, "abc");
    EXPECT_EQ(m_edit.m_iCursorPos, 3);
}

TEST_F(EditWidgetTest, MovingTheCursorStartsANewUndoStep)
{
    Type("ab");
    // Left moves the cursor from 2 to 1, so "c" lands between the letters. It also ends the typed
    // run: without that break the undo would remove all three letters instead of just the "c".
    Key(kLeft);
    Type("c");
    EXPECT_EQ(m_edit.m_strText, "acb");
    Type("\x1a");
    EXPECT_EQ(m_edit.m_strText, "ab");
}

TEST_F(EditWidgetTest, BackspacesAtAdjacentPositionsFormOneUndoStep)
{
    m_edit.SetText("hello", true);
    Key(kRight); // drop the selection SetText made
    // The two deletions happen at positions 5 and 4. Because they adjoin, one undo brings back
    // both letters.
    Key(kBackspace);
    Key(kBackspace);
    EXPECT_EQ(m_edit.m_strText, "hel");
    Type("\x1a");
    EXPECT_EQ(m_edit.m_strText, "hello");
}

TEST_F(EditWidgetTest, PasteTakesOnlyTheFirstLine)
{
    // The text is cut at the line break, and neither the carriage return nor the line feed may get
    // into the field. The cursor ends behind the five pasted characters.
    plat::SetClipboardText("first\r\nsecond");
    Type("\x16");
    EXPECT_EQ(m_edit.m_strText, "first");
    EXPECT_EQ(m_edit.m_iCursorPos, 5);
}

TEST_F(EditWidgetTest, PasteReplacesTheSelection)
{
    m_edit.SetText("old text", true); // all selected
    plat::SetClipboardText("new");
    Type("\x16");
    EXPECT_EQ(m_edit.m_strText, "new");
    // An anchor of -1 means that nothing is selected; any other value is the fixed end of the
    // selection, with the cursor as the moving end.
    EXPECT_EQ(m_edit.m_iSelectionAnchor, -1);
}

TEST_F(EditWidgetTest, EmptyOrUnusableClipboardChangesNothing)
{
    // A lone line break has an empty first line, and the two control characters leave nothing that
    // could be typed. The paste has to find this out before it deletes the selection, or "keep"
    // would be lost.
    for (const char* clip : {"", "\n", "\x01\x02"}) {
        m_edit.SetText("keep", true);
        plat::SetClipboardText(clip);
        Type("\x16");
        EXPECT_EQ(m_edit.m_strText, "keep");
        EXPECT_EQ(m_edit.m_iSelectionAnchor, 0) << "the selection stays";
    }
}

TEST_F(EditWidgetTest, HugeClipboardIsCutBeforeItIsMeasured)
{
    // The field has no limit set here, yet a paste stops at 4096 characters at most, so that a
    // huge clipboard does not lead to measuring all of it.
    plat::SetClipboardText(std::string(200000, 'a'));
    Type("\x16");
    EXPECT_LE(m_edit.m_strText.size(), 4096u);
    EXPECT_FALSE(m_edit.m_strText.empty());

    m_edit.SetText("xy", true);
    Key(kRight);
    // With the cursor at 0 the pasted letters push "xy" to the right, and the cut to five
    // characters is made at the end of the whole text. What was there before is therefore what
    // falls out, leaving "aaaaa".
    m_edit.m_iMaxChars = 5;
    Key(36); // Home
    Type("\x16");
    EXPECT_EQ(m_edit.m_strText, "aaaaa");
}

TEST_F(EditWidgetTest, CopyAndCutPutTheSelectionOnTheClipboard)
{
    m_edit.SetText("secret", true);
    Type("\x03");
    EXPECT_EQ(plat::GetClipboardText(), "secret");
    EXPECT_EQ(m_edit.m_strText, "secret");
    EXPECT_EQ(m_edit.m_iSelectionAnchor, 0) << "copy keeps the selection";

    // Cut removes the selected text as an undo step of its own, so a single Ctrl+Z restores it.
    Type("\x18");
    EXPECT_EQ(m_edit.m_strText, "");
    Type("\x1a");
    EXPECT_EQ(m_edit.m_strText, "secret");
}

TEST_F(EditWidgetTest, MaskedFieldShowsAndCopiesStars)
{
    // Copying goes by the displayed text: the clipboard receives one mask character for each real
    // one, not the text itself.
    m_edit.m_cMaskChar = '*';
    m_edit.SetText("abc", true);
    EXPECT_EQ(m_edit.GetDisplayText(), "***");
    Type("\x03");
    EXPECT_EQ(plat::GetClipboardText(), "***");
}

TEST_F(EditWidgetTest, CharacterLimitCutsTheTwelfthCharacter)
{
    // The field enforces this limit without the listener, whose own limit is off here. The limit
    // counts as allowed, so eleven characters fit.
    m_edit.m_iMaxChars = 11;
    Type("abcdefghijkl");
    EXPECT_EQ(m_edit.m_strText, "abcdefghijk");
}

TEST_F(EditWidgetTest, RefusedTextIsRestoredExactly)
{
    // The listener is asked about the text with the new character already in it. The eleventh
    // letter makes a text of 11, which is not below 11, so it is refused, and so is the twelfth.
    // Each refusal must put back the cursor and the anchor as well as the text.
    m_listener.m_maxAllowed = 11;
    Type("abcdefghijkl");
    EXPECT_EQ(m_edit.m_strText, "abcdefghij");
    EXPECT_EQ(m_edit.m_iCursorPos, 10);
    EXPECT_EQ(m_edit.m_iSelectionAnchor, -1);
}

TEST_F(EditWidgetTest, PixelLimitsOfTheFieldAndOfAnExtraFont)
{
    // A text may fill the limit exactly: five characters take 40 pixels, and the sixth would need
    // 48.
    m_edit.m_iMaxPixelWidth = 40; // five characters of 8 pixels
    Type("abcdefg");
    EXPECT_EQ(m_edit.m_strText, "abcde");

    // An extra font without a limit of its own, on a field without one, limits nothing.
    FixedFont font;
    m_edit.SetFont(&font, &font);
    m_edit.m_iMaxPixelWidth = -1;
    Type("fg");
    EXPECT_EQ(m_edit.m_strText, "abcdefg");
}

TEST_F(EditWidgetTest, WordMovesWithControl)
{
    // Right goes to the start of the next word, or to the end of the text if there is none, as
    // from 4 to 7. Left goes back to the start of a word. In "a  b" the move from 1 passes both
    // spaces and lands on 3.
    struct Case {
        const char* text;
        int from;
        int key;
        int to;
    } cases[] = {
        {"abc def", 0, kRight, 4}, {"abc def", 4, kRight, 7}, {"abc def", 7, kLeft, 4},
        {"abc def", 4, kLeft, 0},  {"a  b", 1, kRight, 3},
    };
    for (const Case& c : cases) {
        m_edit.SetText(c.text, true);
        // SetText has selected everything, and a move could then collapse the selection instead of
        // walking a word. Clearing the anchor and placing the cursor by hand gives each case a
        // known start.
        m_edit.m_iSelectionAnchor = -1;
        m_edit.m_iCursorPos = c.from;
        Key(c.key, false, true);
        EXPECT_EQ(m_edit.m_iCursorPos, c.to) << c.text << " from " << c.from << " key " << c.key;
    }
}

TEST_F(EditWidgetTest, ShiftSelectsAndAPlainMoveCollapsesToTheSelectionEnd)
{
    m_edit.SetText("abcdef", true);
    m_edit.m_iSelectionAnchor = -1;
    m_edit.m_iCursorPos = 0;
    // The first shifted move sets the anchor at 0 and the second leaves it there. The plain Right
    // that follows stays at 2, the right end of the selection, rather than going on to 3.
    Key(kRight, true);
    Key(kRight, true);
    EXPECT_EQ(m_edit.m_iSelectionAnchor, 0);
    EXPECT_EQ(m_edit.m_iCursorPos, 2);
    Key(kRight);
    EXPECT_EQ(m_edit.m_iCursorPos, 2);
    EXPECT_EQ(m_edit.m_iSelectionAnchor, -1);

    // Now the selection runs from 2 to 3, so Left ends at 2.
    Key(kRight, true);
    Key(kLeft);
    EXPECT_EQ(m_edit.m_iCursorPos, 2) << "Left collapses to the left end";
}

TEST_F(EditWidgetTest, TypedCharacterReplacesTheSelection)
{
    m_edit.SetText("abc", true);
    // Deleting the selection and inserting the "x" form one undo step; as two steps, the undo
    // would leave an empty field.
    Type("x");
    EXPECT_EQ(m_edit.m_strText, "x");
    Type("\x1a");
    EXPECT_EQ(m_edit.m_strText, "abc");
}

TEST_F(EditWidgetTest, ControlCharactersAreNotTyped)
{
    // The tab and the escape character are dropped, while the letters around them are kept.
    Type("a\tb\x1b");
    EXPECT_EQ(m_edit.m_strText, "ab");
}

TEST_F(EditWidgetTest, HighCharactersFollowTheApplicationSwitch)
{
    Type("\xe9");
    EXPECT_EQ(m_edit.m_strText, "\xe9");

    FakeApp app;
    app.m_bAllowHighCharacters = false;
    // The switch is read through this global pointer. It is reset before the local app goes out of
    // scope, since it would otherwise point to a destroyed object in later tests.
    gWidgetApp = &app;
    Type("\xe8");
    gWidgetApp = nullptr;
    EXPECT_EQ(m_edit.m_strText, "\xe9");
}

TEST_F(EditWidgetTest, ReturnReportsTheTextAndLettersAreLeftToTheirCharacters)
{
    Type("hi");
    Key(kReturn);
    // A key press without its character types nothing, and the listener is not asked about it.
    // Return is both asked about and reported.
    Key('A');
    EXPECT_EQ(m_listener.m_calls, (std::vector<std::string>{"enter 1 hi"}));
    EXPECT_EQ(m_listener.m_keysAsked, (std::vector<int>{kReturn}));
}

TEST_F(EditWidgetTest, DoubleClickSelectsTheWordAndTheReleaseKeepsIt)
{
    m_edit.SetText("hello world", true);
    // The text is 88 pixels wide and starts at (200 - 88 - 8) / 2 = 52, so x is 52 + 8 + 4 = 64,
    // the middle of the "e".
    const int x = CharX(1);
    m_manager.HandleMouseMove(x, 10);
    m_manager.HandleMouseDown(x, 10, 1);
    // The single click drops the selection made by SetText. The double click then selects "hello",
    // from 0 to 5, and its release must not be taken for the end of a drag, which would move the
    // cursor back to the mouse.
    m_manager.HandleMouseUp(x, 10, 1);
    EXPECT_EQ(m_edit.m_iSelectionAnchor, -1);
    m_manager.HandleMouseDown(x, 10, 2);
    EXPECT_EQ(m_edit.m_iSelectionAnchor, 0);
    EXPECT_EQ(m_edit.m_iCursorPos, 5);
    m_manager.HandleMouseUp(x, 10, 2);
    EXPECT_EQ(m_edit.m_iSelectionAnchor, 0);
    EXPECT_EQ(m_edit.m_iCursorPos, 5);
}

TEST_F(EditWidgetTest, DraggingSelectsFromThePressPoint)
{
    m_edit.SetText("hello world", true);
    // The press at 56 puts the anchor at 0. The drag ends at 80, which is 28 pixels or three and a
    // half characters into the text, and gives 3.
    m_manager.HandleMouseMove(CharX(0), 10);
    m_manager.HandleMouseDown(CharX(0), 10, 1);
    m_manager.HandleMouseMove(CharX(3), 10);
    m_manager.HandleMouseUp(CharX(3), 10, 1);
    EXPECT_EQ(m_edit.m_iSelectionAnchor, 0);
    EXPECT_EQ(m_edit.m_iCursorPos, 3) << "the middle of a character still counts for the gap before it";
    EXPECT_EQ(m_app.m_appliedKinds.front(), WIDGET_HOVER_CURSOR_KIND);
}

TEST_F(EditWidgetTest, HalfTransparentBackgroundRedrawsWhatLiesBehindOnEachBlink)
{
    widgettest::Log log;
    // Same rectangle as the field and moved behind it, so whatever shows through the field comes
    // from this widget.
    widgettest::LogWidget below("below", &log, 0, 0, 200, 20, -1);
    m_manager.AddChild(&below);
    m_manager.MoveChildToBack(&below);
    for (int alpha : {255, 128}) {
        m_edit.SetColor(0, Color(255, 255, 255, alpha));
        m_edit.m_iBlinkCounter = 0;
        // Brings the counter right up to the blink. Clearing both dirty flags afterwards makes
        // sure that what they show comes from the one update that follows.
        for (int i = 0; i < m_edit.m_iBlinkPeriod; ++i)
            m_edit.Update();
        below.m_bDirty = false;
        m_edit.m_bDirty = false;
        m_edit.Update(); // the blink
        EXPECT_TRUE(m_edit.m_bDirty);
        // An opaque background covers the old cursor by itself. A half-transparent one would be
        // blended over the previous picture, so the widget behind has to be drawn again first.
        EXPECT_EQ(below.m_bDirty, alpha != 255) << "alpha " << alpha;
    }
    // The widget is a local and must leave the manager before it is destroyed.
    m_manager.RemoveChild(&below);
}

TEST_F(EditWidgetTest, DrawsCentredTextAndTheSelectionInItsColours)
{
    m_edit.SetText("abc", true);
    widgettest::ShapeRecorder target(400, 100);
    Graphics g(&target);
    m_edit.Draw(&g);
    // The drawn texts are recorded in the field's own copy of the font, not in the one passed to
    // SetFont.
    auto* font = static_cast<FixedFont*>(m_edit.m_pTextFont);
    // Origin (200 - 24 - 8) / 2 = 84, baseline (20 - 14) / 2 + 10 = 13; once plain, once selected.
    EXPECT_EQ(font->m_drawn, (std::vector<std::string>{"abc @84,13 r0", "abc @84,13 r255"}));
    bool highlight = false;
    // The fill starts at the text's origin, 84 and (20 - 14) / 2 = 3, and is three characters of 8
    // pixels wide.
    for (const auto& s : target.m_shapes)
        highlight |= s.kind == "fill" && s.rect == Rect(84, 3, 24, 14);
    EXPECT_TRUE(highlight);
}

// What a field of that size draws into a 400 x 100 target: texts placed, and the fills.
struct EditPicture {
    std::vector<std::string> texts;
    std::vector<widgettest::ShapeRecorder::Shape> shapes;
};

// Builds a field for a single drawing and returns copies of what was recorded, as the field, its
// font and the target all end with the call.
EditPicture DrawField(int width, int height, bool centred, bool focusLook)
{
    EditWidget edit(nullptr);
    FixedFont font;
    edit.SetFont(&font, nullptr);
    edit.m_bCentered = centred;
    edit.m_bFocusLookAlways = focusLook;
    edit.Resize(0, 0, width, height);
    edit.SetText("abc", true); // all selected
    widgettest::ShapeRecorder target(400, 100);
    Graphics g(&target);
    edit.Draw(&g);
    return {static_cast<FixedFont*>(edit.m_pTextFont)->m_drawn, target.m_shapes};
}

TEST(EditWidgetDrawing, ExtremeSizesFillOnlyTheTarget)
{
    // Pairs each width with each height, in both alignments. However large the field is, its fills
    // have to be clipped to the target.
    for (int width : widgettest::kExtremeSizes)
        for (int height : widgettest::kExtremeSizes)
            for (bool centred : {true, false}) {
                const EditPicture p = DrawField(width, height, centred, true);
                for (const auto& s : p.shapes)
                    EXPECT_TRUE(widgettest::InsideTarget(s.rect, Rect(0, 0, 400, 100))) << width << "x" << height;
            }
}

TEST(EditWidgetDrawing, LeftAlignedTextAndSelectionDoNotDependOnTheWidth)
{
    const EditPicture narrow = DrawField(200, 20, false, true);
    // The later comparisons rest on this picture, so the test stops here if it is wrong.
    ASSERT_EQ(narrow.texts, (std::vector<std::string>{"abc @4,13 r0", "abc @4,13 r255"}));
    // Adding a margin of two pixels or more to either width overflows 32 bits, which would show up
    // as moved text or a lost highlight.
    for (int width : {INT32_MAX - 1, INT32_MAX}) {
        const EditPicture wide = DrawField(width, 20, false, true);
        EXPECT_EQ(wide.texts, narrow.texts) << width;
        // The selection's highlight is the fill of the text's height, two pixels past the text
        // while the cursor is hidden.
        auto highlight = [](const EditPicture& p) {
            // The field is 20 pixels high, so a fill of its full height is not mistaken for the
            // highlight. If none matches, the empty result fails the comparison with the expected
            // rectangle.
            for (const auto& s : p.shapes)
                if (s.rect.m_height == 14)
                    return s.rect;
            return Rect();
        };
        EXPECT_EQ(highlight(wide), Rect(4, 3, 26, 14)) << width;
        EXPECT_EQ(highlight(wide), highlight(narrow)) << width;
    }
}

TEST(EditWidgetScrolling, ExtremeWidthsKeepTheCursorInTheText)
{
    for (int width : widgettest::kExtremeSizes) {
        EditWidget edit(nullptr);
        FixedFont font;
        edit.SetFont(&font, nullptr);
        edit.Resize(0, 0, width, 20);
        // The cursor is left at the end of the text, which makes the field work out its scroll
        // position at once, even where the width has no room for text.
        edit.SetText("abcdefghij", false);
        EXPECT_GE(edit.m_iFirstVisibleChar, 0) << width;
        EXPECT_LE(edit.m_iFirstVisibleChar, 10) << width;
        // A position is a gap between characters, so ten characters have eleven of them, 0 to 10.
        // Points far outside must be brought into that range without overflowing.
        for (int x : {INT32_MIN, 0, INT32_MAX}) {
            const int at = edit.GetCharIndexAt(x, 10);
            EXPECT_GE(at, 0) << width;
            EXPECT_LE(at, 10) << width;
        }
    }
}

TEST(EditWidgetScrolling, CursorPastTheRightEdgeScrollsAndAHugeCharacterDoesNotHang)
{
    EditWidget edit(nullptr);
    FixedFont font;
    edit.SetFont(&font, nullptr);
    edit.Resize(0, 0, 40, 20); // 32 pixels of text: four characters
    edit.SetText("abcdefghij", false);
    EXPECT_GT(edit.m_iFirstVisibleChar, 0);
    // The cursor is at 10 and must stand less than 32 pixels from the left edge, so at least seven
    // characters are scrolled out.
    EXPECT_LT((edit.m_iCursorPos - edit.m_iFirstVisibleChar) * 8, 32);

    edit.Resize(0, 0, 9, 20); // narrower than one character
    edit.SetText("abc", false);
    // One pixel of room never holds a character, so scrolling until the cursor fits would not end.
    // It stops with the last character, index 2, as the first visible one.
    EXPECT_EQ(edit.m_iFirstVisibleChar, 2);
}

// FixedFont that counts the characters it is asked to measure.
class CountingFont : public FixedFont {
public:
    int32_t StringWidth(const std::string& text) override
    {
        *m_measured += static_cast<int64_t>(text.size());
        return FixedFont::StringWidth(text);
    }
    // The field measures with a duplicate of the font it is given. The duplicate has to be of this
    // class to count at all, and since it copies the shared pointer, all copies add to one total.
    Vyrn::Font* Duplicate() const override { return new CountingFont(*this); }
    std::shared_ptr<int64_t> m_measured = std::make_shared<int64_t>(0);
};

TEST(EditWidgetScrolling, TheCursorStaysInViewInFieldsNarrowerThanAScrollStep)
{
    for (int room : {1, 3, 5, 9, 12}) {
        EditWidget edit(nullptr);
        FixedFont font;
        edit.SetFont(&font, nullptr);
        edit.Resize(0, 0, 8 + room * 8, 20); // room characters
        edit.SetText(std::string(40, 'x'), false);
        edit.ProcessKey(36, 0); // Home
        // Walk right to the end and back, checking after every key. The cursor may stand on the
        // field's right edge (behind the last character, which cannot be scrolled past).
        for (int key : {39, 37}) {
            // 45 steps for 40 characters: the last five press against the end of the text, where
            // cursor and scroll position must hold still.
            for (int i = 0; i < 45; ++i) {
                edit.ProcessKey(key, 0);
                const int shown = edit.m_iCursorPos - edit.m_iFirstVisibleChar;
                EXPECT_GE(shown, 0) << room << " characters, cursor " << edit.m_iCursorPos;
                EXPECT_LE(shown * 8, room * 8) << room << " characters, cursor " << edit.m_iCursorPos;
            }
        }
        // Set, the cursor at the end is in view too.
        edit.SetText(std::string(33, 'y'), false);
        EXPECT_GE(edit.m_iCursorPos - edit.m_iFirstVisibleChar, 0) << room;
        EXPECT_LE((edit.m_iCursorPos - edit.m_iFirstVisibleChar) * 8, room * 8) << room;
    }
}

TEST(EditWidgetScrolling, LongTextsCostMeasurementsInProportionToTheirLength)
{
    EditWidget edit(nullptr);
    CountingFont font;
    edit.SetFont(&font, nullptr);
    // Taken from the field's own font. The counter is reset before each action so that its budget
    // covers that action alone.
    auto* measured = static_cast<CountingFont*>(edit.m_pTextFont)->m_measured.get();
    edit.Resize(0, 0, 208, 20); // 25 characters
    const std::string text(64000, 'w');
    // Linear with a small factor: a few dozen passes over the text at most, where measuring every
    // prefix anew would be thousands.
    const int64_t budget = 64 * static_cast<int64_t>(text.size());

    *measured = 0;
    edit.SetText(text, false);
    EXPECT_EQ(edit.m_iCursorPos, 64000);
    EXPECT_GE(edit.m_iFirstVisibleChar, 64000 - 25);
    EXPECT_LE(*measured, budget) << "setting the text";

    *measured = 0;
    // Finding the character under the mouse must not measure its way through each prefix of the
    // long text either.
    edit.OnMouseButtonDown(8 + 100, 10, 0, 1);
    EXPECT_LE(*measured, budget) << "a click";
    const int clicked = edit.m_iCursorPos;
    EXPECT_GT(clicked, edit.m_iFirstVisibleChar);
    EXPECT_LE(clicked, 64000);

    *measured = 0;
    // Two jumps across the whole text, hence twice the budget.
    edit.ProcessKey(36, 0); // Home scrolls all the way back
    EXPECT_EQ(edit.m_iFirstVisibleChar, 0);
    edit.ProcessKey(35, 0); // End
    EXPECT_LE(*measured, 2 * budget) << "home and end";
    EXPECT_GE(edit.m_iFirstVisibleChar, 64000 - 25);
}

} // namespace
