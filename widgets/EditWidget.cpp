/*
 * Edits, draws and scrolls one line of text. Keys and characters pass the owner's Allow questions
 * and reach ProcessKey, which changes the text, cuts it to the limits, puts cursor and anchor back
 * in range, scrolls, and then asks the owner about the result before the edit stands. Mouse
 * presses and drags move the cursor and the anchor through GetCharIndexAt. Hit testing, scrolling
 * and drawing share the display text and the first visible character, so they agree on where a
 * character lies, masked or not. The font is made on first need, so code that measures either runs
 * after EnsureFont or copes with none.
 */
#include "widgets/EditWidget.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/Clipboard.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/SysFont.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetManager.h"
#include "widgets/WidgetMath.h"

namespace Vyrn {

namespace {

constexpr int kEditColors[6][3] = {
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255},
};

constexpr int kKeyBackspace = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
constexpr int kKeyDelete = 46;

// The clipboard is outside input: a one-line field never needs more of it than this, and scanning
// or measuring megabytes of it would stall the game.
constexpr size_t kMaxPasteChars = 4096;

} // namespace

// The owner is not deleted here and may be null; each use of it tests for that first.
EditWidget::EditWidget(EditListener* listener) : m_pEditOwner(listener)
{
    SetColorsRgb(kEditColors, 6);
}

EditWidget::~EditWidget()
{
    delete m_pTextFont;
    for (ExtraFont& extra : m_lstExtraFonts)
        delete extra.font;
}

// Draw starts by filling the field with colour 0. At alpha 255 that hides whatever lies behind, so
// the plain redraw is enough.
void EditWidget::SetDirty()
{
    if (GetColor(0).m_alpha == 255)
        Widget::SetDirty();
    else
        SetDirtyFull();
}

void EditWidget::EnsureFont()
{
    if (!m_pTextFont)
        m_pTextFont = new SysFont(nullptr, "Arial Unicode MS", 10, 0);
}

// The present text is not cut to the new fonts' widths here; that waits for the next ProcessKey. A
// null font leaves the field without one until EnsureFont makes the default.
void EditWidget::SetFont(Font* font, Font* extraFont)
{
    delete m_pTextFont;
    m_pTextFont = font ? font->Duplicate() : nullptr;
    for (ExtraFont& extra : m_lstExtraFonts)
        delete extra.font;
    m_lstExtraFonts.clear();
    if (extraFont)
        m_lstExtraFonts.push_back(ExtraFont{extraFont->Duplicate(), -1});
}

// Cursor at the end and anchor at 0 make the whole text the selection, so the next typed character
// replaces it. An empty text gives 0 and 0, which HasSelection counts as none. The character and
// width limits are not applied here, and the undo record stays as it was.
void EditWidget::SetText(const std::string& text, bool resetScroll)
{
    m_strText = text;
    m_iCursorPos = TextLength();
    m_iSelectionAnchor = 0;
    if (resetScroll)
        m_iFirstVisibleChar = 0;
    else
        ScrollCursorIntoView(true);
    SetDirty();
}

const std::string& EditWidget::GetDisplayText()
{
    if (m_cMaskChar == 0)
        return m_strText;
    // The masked text is one character repeated, so its length and first character are enough to
    // tell whether it is still current.
    if (m_strMaskedText.size() != m_strText.size() ||
        (!m_strMaskedText.empty() && m_strMaskedText[0] != m_cMaskChar))
        m_strMaskedText.assign(m_strText.size(), m_cMaskChar);
    return m_strMaskedText;
}

int EditWidget::PrefixWidth(int n)
{
    if (!m_pTextFont)
        return 0;
    const std::string& text = GetDisplayText();
    // Callers may pass an index outside the text, such as i + 1 or a first visible character left
    // over from a longer text.
    n = std::clamp(n, 0, static_cast<int>(text.size()));
    return m_pTextFont->StringWidth(text.substr(0, static_cast<size_t>(n)));
}

bool EditWidget::IsWordChar(char c)
{
    // Bytes above 127 are letters of whatever code page the text is in; word moves stop at them.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

int EditWidget::GetCharIndexAt(int x, int y)
{
    (void)y;
    EnsureFont();
    const std::string& text = GetDisplayText();
    const int length = static_cast<int>(text.size());
    const int first = std::clamp(m_iFirstVisibleChar, 0, length);
    const int firstWidth = PrefixWidth(first);
    const int shownWidth = m_pTextFont->StringWidth(text.substr(static_cast<size_t>(first)));
    // The gap after character i is hit from the middle of that character on. The middles only grow
    // with i, so the last one at or left of x is found by halving: a long text costs a few
    // measurements instead of two per character.
    auto reached = [&](int i) {
        const int64_t middle = (int64_t{PrefixWidth(i)} - firstWidth + PrefixWidth(i + 1) - firstWidth) / 2;
        // Both forms are the left edge Draw gives the text (its x0) plus the middle plus one, so a
        // change to x0 must be made here too. Left aligned with characters 10 wide, the boundaries
        // are 10, 20 and 30: x = 22 reaches two of them and gives index 2.
        const int64_t boundary = m_bCentered ? (int64_t{m_iWidth} - shownWidth - 8) / 2 + middle + 1 : middle + 5;
        return x >= boundary;
    };
    int low = first; // characters before low are reached
    int high = length;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (reached(mid))
            low = mid + 1;
        else
            high = mid;
    }
    // With no middle reached the answer is the start of the text, not the first visible character;
    // the mouse handlers then scroll back to it.
    return low > first ? low : 0;
}

void EditWidget::ScrollCursorIntoView(bool bigSteps)
{
    const int step = bigSteps ? 10 : 1;
    // With the view at 25, the cursor at 12 and steps of 10, two steps are needed and the view
    // goes to 5.
    if (m_iCursorPos < m_iFirstVisibleChar) {
        // Back in whole steps until the cursor is in view.
        const int steps = (m_iFirstVisibleChar - m_iCursorPos + step - 1) / step;
        m_iFirstVisibleChar = std::max(0, m_iFirstVisibleChar - steps * step);
        SetDirty();
    }
    if (!m_pTextFont || m_iWidth <= 8)
        return;
    const int64_t room = int64_t{m_iWidth} - 8;
    const int cursorWidth = PrefixWidth(m_iCursorPos);
    // The cursor must lie strictly inside the room, which is the width less the 4 pixels Draw
    // leaves on each side.
    auto fits = [&](int first) { return cursorWidth - PrefixWidth(first) < room; };
    if (fits(m_iFirstVisibleChar))
        return;
    // Forward in steps until the cursor fits, never past the cursor itself (a big step in a narrow
    // field would scroll it out of view on the left), nor past the last character (one character
    // wider than the field cannot be scrolled past). Widths only grow along the text, so the
    // fewest steps that fit are found by halving.
    const int start = m_iFirstVisibleChar;
    const int limit = std::max(start, std::min(m_iCursorPos, std::max(0, TextLength() - 1)));
    auto at = [&](int steps) { return static_cast<int>(std::min<int64_t>(start + int64_t{steps} * step, limit)); };
    // For example, with characters 10 wide, room 100, view at 0, cursor at 25 in a text of 30 and
    // steps of 10, one step leaves the cursor at 150 and two leave it at 50, so the view goes to
    // 20. If no step count fits, the search ends on the limit.
    int low = 1;
    int high = (limit - start + step - 1) / step;
    if (high < 1)
        return;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (fits(at(mid)))
            high = mid;
        else
            low = mid + 1;
    }
    m_iFirstVisibleChar = at(low);
    SetDirty();
}

void EditWidget::Resize(float x, float y, int width, int height)
{
    // The new width must be in place first, since the scrolling reads it.
    Widget::Resize(x, y, width, height);
    ScrollCursorIntoView(false);
}

bool EditWidget::TakesFocusOnClick() { return true; }

void EditWidget::Draw(Graphics* g)
{
    EnsureFont();
    Font* font = m_pTextFont;
    const int64_t w = m_iWidth;
    const int64_t h = m_iHeight;
    g->m_color = GetColor(0);
    g->FillRect(0, 0, m_iWidth, m_iHeight);

    const std::string& text = GetDisplayText();
    const int first = std::clamp(m_iFirstVisibleChar, 0, static_cast<int>(text.size()));
    const std::string shown = text.substr(static_cast<size_t>(first));
    const int64_t x0 = m_bCentered ? (w - font->StringWidth(shown) - 8) / 2 : 4;
    const int64_t top = (h - font->GetHeight()) / 2;
    const int baseline = ClampToInt(top + font->GetAscent());

    // The text is drawn twice: once whole in the text colour, then again clipped to the marked
    // stretch in the selection's colours. The clips are set on passes made from g, as g itself
    // still has to draw the outline around the full field.
    Graphics textPass(*g);
    textPass.m_font = font;
    textPass.ClipRect(4, 0, ClampToInt(w - 8), m_iHeight);
    textPass.m_color = GetColor(2);
    textPass.DrawString(shown, ClampToInt(x0), baseline);

    const int64_t firstWidth = PrefixWidth(first);
    int64_t c = PrefixWidth(m_iCursorPos) - firstWidth;
    // Positions are pixels from the left edge of the shown text. Without a selection the other end
    // is put two pixels on, so a cursor at 30 marks 30 to 32. In the hidden half of the blink c
    // moves to 32 as well, the mark has no width and the cursor vanishes.
    int64_t a = m_iSelectionAnchor >= 0 ? PrefixWidth(m_iSelectionAnchor) - firstWidth : c + 2;
    if (!m_bCursorShown)
        c += 2;
    const int64_t limit = std::max<int64_t>(0, w - 8);
    c = std::clamp(c, int64_t{0}, limit);
    a = std::clamp(a, int64_t{0}, limit);

    Graphics markPass(*g);
    markPass.m_font = font;
    const Rect mark(ClampToInt(x0 + std::min(c, a)), ClampToInt(top), ClampToInt(a > c ? a - c : c - a),
                    font->GetHeight());
    markPass.ClipRect(mark.m_x, mark.m_y, mark.m_width, mark.m_height);
    // Without the focus look, the marked stretch is redrawn in the ordinary text colour, so a kept
    // selection does not show.
    if (m_bHasFocus || m_bFocusLookAlways) {
        if (GetColor(3).m_alpha != 0) {
            markPass.m_color = GetColor(3);
            markPass.FillRect(mark);
        }
        markPass.m_color = GetColor(4);
    } else {
        markPass.m_color = GetColor(2);
    }
    markPass.DrawString(shown, ClampToInt(x0), baseline);

    // A field without a pixel of width or height has no outline to draw.
    if (w > 0 && h > 0) {
        g->m_color = GetColor(1);
        g->DrawRect(0, 0, ClampToInt(w - 1), ClampToInt(h - 1));
    }
}

void EditWidget::Update()
{
    Widget::Update();
    if (!m_bHasFocus)
        return;
    // The test is for more than the period, so a period of 40 flips the cursor on each 41st
    // update.
    if (++m_iBlinkCounter > m_iBlinkPeriod) {
        SetDirty();
        m_iBlinkCounter = 0;
        m_bCursorShown = !m_bCursorShown;
    }
}

void EditWidget::OnFocusGained()
{
    // The pen computers' system caret has no counterpart here: m_bTabletPc stays false.
    Widget::OnFocusGained();
    m_bCursorShown = true;
    m_iBlinkCounter = 0;
    SetDirty();
}

void EditWidget::OnFocusLost()
{
    Widget::OnFocusLost();
    m_bCursorShown = false;
    SetDirty();
}

void EditWidget::OnMouseEnter() { SetHoverCursor(true); }

void EditWidget::OnMouseLeave() { SetHoverCursor(false); }

void EditWidget::OnMouseButtonDown(int x, int y, int button, int clickCount)
{
    (void)button;
    // Any earlier selection ends with the press; a drag that follows plants the anchor where this
    // press put the cursor.
    m_iSelectionAnchor = -1;
    m_iCursorPos = GetCharIndexAt(x, y);
    // The word is selected at once for display and again on release, because the drag handling in
    // between may have moved the cursor.
    if (clickCount >= 2) {
        m_bWordSelectPending = true;
        SelectWordAtCursor();
    }
    KeepPlaceholderSelected();
    SetDirty();
    ScrollCursorIntoView(false);
}

void EditWidget::OnMouseDrag(int x, int y)
{
    if (m_iSelectionAnchor < 0)
        m_iSelectionAnchor = m_iCursorPos;
    m_iCursorPos = GetCharIndexAt(x, y);
    KeepPlaceholderSelected();
    SetDirty();
    ScrollCursorIntoView(false);
}

void EditWidget::OnMouseButtonUp(int x, int y, int button, int clickCount)
{
    (void)button;
    (void)clickCount;
    // A drag that came back to its start has selected nothing.
    if (m_iSelectionAnchor == m_iCursorPos)
        m_iSelectionAnchor = -1;
    if (m_bWordSelectPending) {
        m_iSelectionAnchor = -1;
        m_iCursorPos = GetCharIndexAt(x, y);
        m_bWordSelectPending = false;
        SelectWordAtCursor();
    }
    KeepPlaceholderSelected();
    SetDirty();
}

// Called last among the selection steps of the mouse handlers, so it overrides them. Clearing the
// pending word selection on the press keeps the release from shrinking the selection to one word.
void EditWidget::KeepPlaceholderSelected()
{
    if (m_strPlaceholder.empty() || m_strText != m_strPlaceholder)
        return;
    m_bWordSelectPending = false;
    m_iSelectionAnchor = 0;
    m_iCursorPos = TextLength();
}

// The anchor goes back to the word's start and the cursor to just past its last character: in "foo
// bar" a cursor at 5 gives anchor 4 and cursor 7. The display text is searched, so in a field
// masked with '*' just one character is selected and word ends are not shown. A cursor at the end
// of the text selects nothing.
void EditWidget::SelectWordAtCursor()
{
    const std::string& text = GetDisplayText();
    const int length = static_cast<int>(text.size());
    if (m_iCursorPos < 0 || m_iCursorPos >= length)
        return;
    m_iSelectionAnchor = m_iCursorPos;
    while (m_iSelectionAnchor > 0 && IsWordChar(text[static_cast<size_t>(m_iSelectionAnchor - 1)]))
        --m_iSelectionAnchor;
    while (m_iCursorPos < length - 1 && IsWordChar(text[static_cast<size_t>(m_iCursorPos + 1)]))
        ++m_iCursorPos;
    if (m_iCursorPos < length)
        ++m_iCursorPos;
}

void EditWidget::OnKeyDown(int keyCode)
{
    // Letters come again as characters.
    const bool letter = keyCode >= 'A' && keyCode <= 'Z';
    // Keys that edit nothing, such as digits, also go in with c 0. They end in ProcessKey's last
    // branch, which inserts nothing and keeps the selection; their characters come through
    // OnKeyChar.
    if (!letter && (!m_pEditOwner || m_pEditOwner->AllowEditKey(m_iEditId, keyCode)))
        ProcessKey(keyCode, 0);
    Widget::OnKeyDown(keyCode);
}

// The control characters for copy, cut, paste and undo pass this question too, so an owner that
// filters characters must let them through to keep those commands working. A printable character
// is asked about again in ProcessKey.
void EditWidget::OnKeyChar(char c)
{
    if (!m_pEditOwner || m_pEditOwner->AllowEditChar(m_iEditId, c))
        ProcessKey(0, c);
}

// Needs a selection: with the anchor at -1 the erase position would lie outside the string and
// erase would throw.
void EditWidget::EraseSelection()
{
    const int low = std::min(m_iSelectionAnchor, m_iCursorPos);
    const int high = std::max(m_iSelectionAnchor, m_iCursorPos);
    m_strText.erase(static_cast<size_t>(low), static_cast<size_t>(high - low));
    m_iCursorPos = low;
    m_iSelectionAnchor = -1;
}

// The text font must exist, which ProcessKey sees to before calling. Refused characters are
// skipped without counting towards the limit: "ab", a tab, "c", a line break and "xyz" give "abc"
// if font and owner take the letters. A clipboard that starts with a line break gives nothing.
std::string EditWidget::TakeClipboardLine()
{
    const std::string clip = gWidgetApp ? gWidgetApp->GetClipboardText() : plat::GetClipboardText();
    // More than the field could ever keep makes no difference to the result: the character limit
    // cuts at least as much again.
    size_t keep = kMaxPasteChars;
    if (m_iMaxChars >= 0)
        keep = std::min(keep, static_cast<size_t>(m_iMaxChars));
    std::string taken;
    for (char ch : clip) {
        if (ch == '\r' || ch == '\n' || taken.size() >= keep)
            break;
        // Control characters are never typed into a field; they do not come in this way either.
        if (static_cast<unsigned char>(ch) < 32)
            continue;
        if (m_pTextFont->CharWidth(ch) == 0)
            continue;
        if (m_pEditOwner && !m_pEditOwner->AllowEditChar(m_iEditId, ch))
            continue;
        taken.push_back(ch);
    }
    return taken;
}

void EditWidget::ApplyWidthLimits()
{
    // A limit below 0 is no limit; measuring against it would empty the field.
    auto fit = [this](Font* font, int limit) {
        if (!font || limit < 0)
            return;
        while (!m_strText.empty() && font->StringWidth(m_strText) > limit)
            m_strText.pop_back();
    };
    if (m_iMaxPixelWidth < 0 && m_lstExtraFonts.empty())
        return;
    // The text shrinks from its end until it fits each font in turn. An extra font with a limit
    // below 1 uses the widget's own limit.
    for (ExtraFont& extra : m_lstExtraFonts)
        fit(extra.font, extra.widthLimit >= 1 ? extra.widthLimit : m_iMaxPixelWidth);
    fit(m_pTextFont, m_iMaxPixelWidth);
}

void EditWidget::ProcessKey(int keyCode, char c)
{
    // Pressing a modifier by itself must not end the selection, as the rest of the method would.
    if ((keyCode == WIDGET_KEY_SHIFT || keyCode == WIDGET_KEY_CONTROL) && c == 0)
        return;
    EnsureFont();
    const bool shift = m_pManager && m_pManager->m_bKeyDown[WIDGET_KEY_SHIFT];
    const bool control = m_pManager && m_pManager->m_bKeyDown[WIDGET_KEY_CONTROL];
    const bool keepSelection = shift;
    bool changed = false;
    // Copy, undo and characters that are not taken leave the selection as it is.
    bool selectionStays = false;
    // With shift down the anchor is planted before the cursor moves, so the move stretches a
    // selection from here. If nothing moves, anchor and cursor are equal and the end of the method
    // clears the anchor.
    if (shift && m_iSelectionAnchor < 0)
        m_iSelectionAnchor = m_iCursorPos;
    // This state serves twice: it is put back when the owner refuses the result, and it becomes
    // the undo record when a new edit step begins.
    const std::string oldText = m_strText;
    const int oldCursor = m_iCursorPos;
    const int oldAnchor = m_iSelectionAnchor;

    const int length = TextLength();
    if ((c == EDIT_CHAR_COPY || c == EDIT_CHAR_CUT) && keyCode == 0 && HasSelection()) {
        const int low = std::min(m_iSelectionAnchor, m_iCursorPos);
        const int high = std::max(m_iSelectionAnchor, m_iCursorPos);
        // Taken from the display text, so a masked field puts mask characters on the clipboard,
        // not its contents.
        const std::string part = GetDisplayText().substr(static_cast<size_t>(low), static_cast<size_t>(high - low));
        if (gWidgetApp)
            gWidgetApp->SetClipboardText(part);
        else
            plat::SetClipboardText(part);
        if (c == EDIT_CHAR_CUT) {
            EraseSelection();
            changed = true;
        } else {
            selectionStays = true;
        }
    } else if (c == EDIT_CHAR_PASTE && keyCode == 0) {
        // Read before the selection is erased, so that an empty or wholly refused paste leaves
        // text and selection alone.
        const std::string taken = TakeClipboardLine();
        if (taken.empty()) {
            selectionStays = true;
        } else {
            if (HasSelection())
                EraseSelection();
            m_iSelectionAnchor = -1;
            m_strText.insert(static_cast<size_t>(m_iCursorPos), taken);
            m_iCursorPos += static_cast<int>(taken.size());
            changed = true;
        }
    } else if (c == EDIT_CHAR_UNDO && keyCode == 0) {
        // The present state takes the place of the record, so a second undo brings it back.
        // changed stays false, or the record would be overwritten below.
        std::swap(m_strText, m_strUndoText);
        std::swap(m_iCursorPos, m_iUndoCursor);
        std::swap(m_iSelectionAnchor, m_iUndoAnchor);
        m_iLastEditPos = -1;
        selectionStays = true;
    } else if (keyCode == kKeyLeft) {
        const std::string& text = GetDisplayText();
        if (control) {
            // Back over the gap, then over the word: in "foo bar" the cursor goes from 7 to 4 and
            // then to 0.
            while (m_iCursorPos > 0 && !IsWordChar(text[static_cast<size_t>(m_iCursorPos - 1)]))
                --m_iCursorPos;
            while (m_iCursorPos > 0 && IsWordChar(text[static_cast<size_t>(m_iCursorPos - 1)]))
                --m_iCursorPos;
        } else if (!shift && HasSelection()) {
            m_iCursorPos = std::min(m_iCursorPos, m_iSelectionAnchor);
        } else {
            // This may give -1, as moving right may pass the length; the clamp after the limits
            // corrects both.
            --m_iCursorPos;
        }
    } else if (keyCode == kKeyRight) {
        const std::string& text = GetDisplayText();
        if (control) {
            // These loops look one character ahead and stop just short of the target; the
            // increment below finishes the move. In "foo bar" from 0 with no selection they reach
            // 3, and the increment gives 4, the start of "bar".
            while (m_iCursorPos >= 0 && m_iCursorPos < length - 1 &&
                   IsWordChar(text[static_cast<size_t>(m_iCursorPos + 1)]))
                ++m_iCursorPos;
            while (m_iCursorPos >= 0 && m_iCursorPos < length - 1 &&
                   !IsWordChar(text[static_cast<size_t>(m_iCursorPos + 1)]))
                ++m_iCursorPos;
        }
        if (!shift && HasSelection())
            m_iCursorPos = std::max(m_iCursorPos, m_iSelectionAnchor);
        else
            ++m_iCursorPos;
    } else if (keyCode == kKeyBackspace) {
        if (length > 0) {
            if (HasSelection()) {
                EraseSelection();
                changed = true;
            } else {
                if (m_iCursorPos > 0 && m_iCursorPos <= length)
                    m_strText.erase(static_cast<size_t>(m_iCursorPos - 1), 1);
                --m_iCursorPos;
                m_iSelectionAnchor = -1;
                // A run of backspaces forms one undo step. A first one that moves the cursor from
                // 5 to 4 stores 3; the next arrives at 3, matches, and leaves the undo record from
                // before the run.
                changed = m_iCursorPos != m_iLastEditPos;
                m_iLastEditPos = m_iCursorPos - 1;
            }
        }
    } else if (keyCode == kKeyDelete) {
        if (length > 0) {
            if (HasSelection()) {
                EraseSelection();
                changed = true;
            } else {
                if (m_iCursorPos >= 0 && m_iCursorPos < length)
                    m_strText.erase(static_cast<size_t>(m_iCursorPos), 1);
                // The cursor stays put while deleting forwards, so repeats at the same place join
                // one undo step.
                changed = m_iCursorPos != m_iLastEditPos;
                m_iLastEditPos = m_iCursorPos;
            }
        }
    } else if (keyCode == kKeyHome) {
        m_iCursorPos = 0;
    } else if (keyCode == kKeyEnd) {
        m_iCursorPos = length;
    } else if (keyCode == kKeyReturn) {
        if (m_pEditOwner)
            m_pEditOwner->OnEditText(m_iEditId, m_strText);
    } else {
        // Through unsigned char, because a plain char may be negative for bytes above 127 and
        // would fail the test against 32.
        const int code = static_cast<unsigned char>(c);
        const bool allowHigh = gWidgetApp ? gWidgetApp->m_bAllowHighCharacters : true;
        const bool taken = c != 0 && code >= 32 && (code <= 127 || allowHigh) && m_pTextFont->CharWidth(c) >= 1 &&
                           (!m_pEditOwner || m_pEditOwner->AllowEditChar(m_iEditId, c));
        if (taken) {
            if (HasSelection()) {
                EraseSelection();
                changed = true;
            } else {
                // Typing onwards joins one undo step. In a new, empty field "abc" starts at cursor
                // 0, which differs from 0 + 1, so the empty text is recorded; cursors 1 and 2 then
                // continue the run, and one undo removes all three letters.
                changed = m_iCursorPos != m_iLastEditPos + 1;
                m_iLastEditPos = m_iCursorPos;
            }
            // insert throws for a position past the end of the string.
            m_iCursorPos = std::clamp(m_iCursorPos, 0, TextLength());
            m_strText.insert(static_cast<size_t>(m_iCursorPos), 1, c);
            ++m_iCursorPos;
            m_iSelectionAnchor = -1;
            // Scrolling by single characters here usually leaves the ten-character scroll below
            // with nothing to do, so the view follows typing smoothly.
            ScrollCursorIntoView(false);
        } else {
            selectionStays = true;
        }
    }

    // The cut is at the end of the text, not at the cursor: with a limit of 5, an x typed at 2 in
    // "abcde" gives "abxcd".
    if (m_iMaxChars >= 0 && TextLength() > m_iMaxChars)
        m_strText.resize(static_cast<size_t>(m_iMaxChars));
    ApplyWidthLimits();

    // Runs after the limits, since they may have shortened the text below the cursor, and before
    // the scrolling, which measures up to it.
    m_iCursorPos = std::clamp(m_iCursorPos, 0, TextLength());
    // The limits may have cut the text under the anchor too.
    if (m_iSelectionAnchor > TextLength())
        m_iSelectionAnchor = TextLength();
    // A cursor that has moved is shown at once and for a full blink period, so it stays visible
    // while it travels.
    if (m_iCursorPos != oldCursor) {
        m_iBlinkCounter = 0;
        m_bCursorShown = true;
    }
    ScrollCursorIntoView(true);
    // Moves without shift and edits end the selection here, which is why the branches above could
    // still read the old anchor.
    if ((!keepSelection && !selectionStays) || m_iSelectionAnchor == m_iCursorPos)
        m_iSelectionAnchor = -1;

    // The owner judges the finished text, after the limits, and is asked even when just the cursor
    // moved. A refusal takes back text, cursor and anchor together, as the old positions fit the
    // old text.
    if (m_pEditOwner && !m_pEditOwner->AllowEditText(m_iEditId, m_strText)) {
        m_strText = oldText;
        m_iCursorPos = oldCursor;
        m_iSelectionAnchor = oldAnchor;
    } else if (changed) {
        m_strUndoText = oldText;
        m_iUndoCursor = oldCursor;
        m_iUndoAnchor = oldAnchor;
    }
    SetDirty();
}

} // namespace Vyrn
