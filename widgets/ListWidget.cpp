/*
 * Stores, draws and hit-tests the rows of a text list that can be one column of several. Columns
 * share rows by index: adding, removing, sorting, selecting and hovering walk GetColumns() and
 * apply the same index to each list. The wheel moves the scroll bar, which clamps the value and
 * reports it to its listener; OnScrollPosition then stores the position with which Draw turns rows
 * into pixels and OnMouseMove turns pixels back into rows. A button press acts on the row that the
 * last mouse move left in m_iHoverLine.
 */
#include "widgets/ListWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/Font.h"
#include "render/Graphics.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/WidgetManager.h"
#include "widgets/WidgetMath.h"

namespace Vyrn {

namespace {

// Draw uses colour 5 for a selected line only if the table holds at least six entries, so a
// shorter table changes how selection looks.
constexpr int kListColors[6][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {0, 192, 0}, {0, 0, 128}, {255, 255, 255},
};

// Draw and OnMouseMove must agree on this margin. The literal 8 in Draw, Resize and
// GetOptimalHeight is twice its value and has to change with it.
constexpr int kListMargin = 4;
constexpr int kWheelLines = 5;

bool ValidIndex(const std::vector<std::string>& lines, int index)
{
    return index >= 0 && static_cast<size_t>(index) < lines.size();
}

} // namespace

// During construction the virtual SetColor resolves to this class's version, so an override in a
// derived class does not see these defaults.
ListWidget::ListWidget() { SetColorsRgb(kListColors, 6); }

ListWidget::~ListWidget() = default;

// Also ends on a ring that leads back to this list. With A, B, C linked in a ring, a call on A
// walks back over C to B and stops there, because B's previous column is A; GetColumns then yields
// B, C, A.
ListWidget* ListWidget::GetChainHead()
{
    ListWidget* head = this;
    while (head->m_pPrevColumn && head->m_pPrevColumn != this)
        head = head->m_pPrevColumn;
    return head;
}

std::vector<ListWidget*> ListWidget::GetColumns()
{
    std::vector<ListWidget*> columns;
    for (ListWidget* list = GetChainHead(); list; list = list->m_pNextColumn) {
        if (std::find(columns.begin(), columns.end(), list) != columns.end())
            break;
        columns.push_back(list);
    }
    return columns;
}

int ListWidget::LineHeight()
{
    int height = m_iLineHeight;
    if (height == -1)
        height = m_pLineFont ? m_pLineFont->GetHeight() : 10;
    // Resize and OnMouseMove divide by this height, so it must not reach zero.
    return std::max(1, height);
}

void ListWidget::UpdateScrollMax()
{
    // The maximum counts lines, not pixels. Setting it clamps the value again, so removing lines
    // can pull the scroll position back.
    if (m_pScrollBar)
        m_pScrollBar->SetMaxValue(static_cast<double>(m_vLines.size()));
}

void ListWidget::SetColor(int index, const Color& color) { Widget::SetColor(index, color); }

std::string ListWidget::GetLine(int index)
{
    return ValidIndex(m_vLines, index) ? m_vLines[static_cast<size_t>(index)] : std::string();
}

int ListWidget::GetLineCount() { return static_cast<int>(m_vLines.size()); }

int ListWidget::GetLineIndex(const std::string& text)
{
    auto it = std::find(m_vLines.begin(), m_vLines.end(), text);
    return it == m_vLines.end() ? -1 : static_cast<int>(it - m_vLines.begin());
}

// The insertion index is found in this list's texts alone. A sorted insert expects them to be in
// ascending order already and goes behind equal texts: "b" added to a, b, c lands at index 2.
int ListWidget::AddLine(const std::string& text, bool sorted)
{
    size_t index = m_vLines.size();
    if (sorted) {
        auto it = std::find_if(m_vLines.begin(), m_vLines.end(), [&](const std::string& s) { return s > text; });
        index = static_cast<size_t>(it - m_vLines.begin());
    }
    // The colour is stored per line, so a later change of colour 2 leaves existing lines as they
    // are.
    const Color color = GetColor(2);
    for (ListWidget* list : GetColumns())
    {
        // A column linked after lines were added may be shorter; it gets the line at its end.
        const size_t at = std::min(index, list->m_vLines.size());
        // The other columns get an empty cell, to be filled through their own SetLine.
        list->m_vLines.insert(list->m_vLines.begin() + static_cast<std::ptrdiff_t>(at),
                              list == this ? text : std::string());
        const size_t colorAt = std::min(at, list->m_vLineColors.size());
        list->m_vLineColors.insert(list->m_vLineColors.begin() + static_cast<std::ptrdiff_t>(colorAt), color);
        list->SetDirty();
    }
    UpdateScrollMax();
    return static_cast<int>(index);
}

void ListWidget::SetLine(int index, const std::string& text)
{
    if (!ValidIndex(m_vLines, index))
        return;
    m_vLines[static_cast<size_t>(index)] = text;
    SetDirty();
}

void ListWidget::SetLineColor(int index, const Color& color)
{
    if (index < 0)
        return;
    for (ListWidget* list : GetColumns())
    {
        if (static_cast<size_t>(index) < list->m_vLineColors.size()) {
            list->m_vLineColors[static_cast<size_t>(index)] = color;
            list->SetDirty();
        }
    }
}

// With duplicate texts the first row is coloured; a text that is not found gives -1, which
// SetLineColor ignores.
void ListWidget::SetLineColorByText(const std::string& text, const Color& color)
{
    SetLineColor(GetLineIndex(text), color);
}

void ListWidget::RemoveLine(int index)
{
    if (index < 0)
        return;
    for (ListWidget* list : GetColumns())
    {
        const size_t at = static_cast<size_t>(index);
        // Texts and colours are checked separately because either vector may be shorter than the
        // row index.
        if (at < list->m_vLines.size())
            list->m_vLines.erase(list->m_vLines.begin() + static_cast<std::ptrdiff_t>(at));
        if (at < list->m_vLineColors.size())
            list->m_vLineColors.erase(list->m_vLineColors.begin() + static_cast<std::ptrdiff_t>(at));
        list->SetDirty();
    }
    UpdateScrollMax();
}

void ListWidget::RemoveAll()
{
    for (ListWidget* list : GetColumns())
    {
        list->m_vLines.clear();
        list->m_vLineColors.clear();
        list->m_iHoverLine = -1;
        list->m_iSelectedLine = -1;
        list->SetDirty();
    }
    UpdateScrollMax();
}

// The index is not checked. One that matches no row, such as -1, simply leaves nothing
// highlighted.
void ListWidget::SetSelect(int index)
{
    for (ListWidget* list : GetColumns())
    {
        list->m_iSelectedLine = index;
        list->SetDirty();
    }
}

int ListWidget::GetOptimalWidth()
{
    int widest = 0;
    if (m_pLineFont)
        for (const std::string& line : m_vLines)
            widest = std::max(widest, m_pLineFont->StringWidth(line));
    return widest + 16;
}

// The 8 covers the top and bottom margins: ten rows of 12 pixels give 128.
int ListWidget::GetOptimalHeight() { return ClampToInt(int64_t{LineHeight()} * GetLineCount() + 8); }

// Joins this column's text with the keys of the columns after it; columns before it have no part.
// Each column applies its own pad width: with 5, "42" becomes "00042" and sorts before "00100",
// whereas plain "100" would sort before "42".
std::string ListWidget::GetSortKey(int index)
{
    std::string key = GetLine(index);
    if (m_iSortPadWidth > 0 && key.size() < static_cast<size_t>(m_iSortPadWidth))
        key.insert(0, static_cast<size_t>(m_iSortPadWidth) - key.size(), '0');
    ListWidget* next = m_pNextColumn;
    if (!next)
        return key;
    return m_bSortNextColumnFirst ? next->GetSortKey(index) + key : key + next->GetSortKey(index);
}

// Sorts row numbers instead of texts, so that one permutation can be applied to all columns. An
// order of 2, 0, 1 puts old row 2 on top in each of them. Keys are built once beforehand rather
// than in each comparison.
void ListWidget::SortLines(bool ascending)
{
    const size_t count = m_vLines.size();
    std::vector<std::string> keys(count);
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) {
        keys[i] = GetSortKey(static_cast<int>(i));
        order[i] = i;
    }
    // Equal keys keep their order either way.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return ascending ? keys[a] < keys[b] : keys[a] > keys[b];
    });
    for (ListWidget* list : GetColumns())
    {
        std::vector<std::string> lines;
        std::vector<Color> colors;
        for (size_t from : order) {
            if (from < list->m_vLines.size())
                lines.push_back(list->m_vLines[from]);
            if (from < list->m_vLineColors.size())
                colors.push_back(list->m_vLineColors[from]);
        }
        list->m_vLines.swap(lines);
        list->m_vLineColors.swap(colors);
        list->SetDirty();
    }
}

// The page size is derived from the current row pitch, so set font and line height first. A height
// of 115 with a pitch of 10 gives (115 - 8) / 10 = 10 whole lines. This runs even when the
// rectangle is unchanged.
void ListWidget::Resize(float x, float y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const int h = LineHeight();
    m_dPageLines = height > int64_t{h} + 8 ? static_cast<double>((height - 8) / h) : 1.0;
    if (m_pScrollBar)
        m_pScrollBar->SetPageSize(m_dPageLines);
}

void ListWidget::Draw(Graphics* g)
{
    const int w = m_iWidth;
    const int height = m_iHeight;
    g->m_color = GetColor(0);
    g->FillRect(0, 0, w, height);

    // Two copies with separate clips: text stays inside the margin on all sides, while the
    // highlight bar spans the full width.
    Graphics text(*g);
    text.ClipRect(kListMargin, kListMargin, ClampToInt(int64_t{w} - 8), ClampToInt(int64_t{height} - 8));
    text.m_font = m_pLineFont;
    Graphics bar(*g);
    bar.ClipRect(0, kListMargin, w, ClampToInt(int64_t{height} - 8));

    const int count = GetLineCount();
    const int first = std::max(0, ClampToInt(m_dScrollPos));
    // The extra row covers partly visible rows at both ends: scroll position 2.5 with a page of 10
    // gives rows 2 to 13. An empty list gives last = -1 and draws no rows.
    const int last = static_cast<int>(std::min<int64_t>(int64_t{first} + ClampToInt(m_dPageLines) + 1, count - 1));
    const int h = LineHeight();
    const int64_t fontHeight = m_pLineFont ? m_pLineFont->GetHeight() : 0;
    // With a fixed line height the text is centred in its row: pitch 20 and font height 12 move it
    // down by 4.
    const int64_t offset = m_iLineHeight == -1 ? 0 : (h - fontHeight) / 2;
    const Color& barColor = GetColor(4);

    for (int i = first; i <= last; ++i) {
        // At pitch 10 and scroll position 2.5, row 3 starts at 5 + 4 = 9.
        const int y = ClampToInt(int64_t{ClampToInt((i - m_dScrollPos) * h)} + kListMargin);
        const bool hovered = i == m_iHoverLine;
        if ((i == m_iSelectedLine || (hovered && m_bHighlightHover)) && barColor.m_alpha != 0) {
            bar.m_color = barColor;
            bar.FillRect(0, y, w, h);
        }
        if (!m_pLineFont)
            continue;
        const std::string& line = m_vLines[static_cast<size_t>(i)];
        // Hover wins over selection, and selection over the line's own colour.
        if (hovered)
            text.m_color = GetColor(3);
        else if (i == m_iSelectedLine && m_vColors.size() >= 6)
            text.m_color = GetColor(5);
        else
            text.m_color = static_cast<size_t>(i) < m_vLineColors.size() ? m_vLineColors[static_cast<size_t>(i)]
                                                                         : GetColor(2);
        const int64_t textWidth = m_pLineFont->StringWidth(line);
        int64_t x = kListMargin;
        // For a width of 200 and a text of 60, centred text starts at 70 and right-aligned text at
        // 136.
        if (m_iLineAlign == 1)
            x = (w - textWidth) / 2;
        else if (m_iLineAlign != 0)
            x = w - textWidth - kListMargin;
        text.DrawString(line, ClampToInt(x), ClampToInt(y + offset + m_pLineFont->GetAscent()));
    }

    // A list without a pixel of width or height has no frame to draw.
    if (m_bDrawFrame && w > 0 && height > 0) {
        g->m_color = GetColor(1);
        g->DrawRect(0, 0, ClampToInt(int64_t{w} - 1), ClampToInt(int64_t{height} - 1));
    }
}

void ListWidget::OnMouseMove(int x, int y)
{
    (void)x;
    // The inverse of the row position in Draw: y = 9 at pitch 10 and scroll position 2.5 gives 0.5
    // + 2.5, row 3.
    const double position = (static_cast<double>(y) - kListMargin) / LineHeight() + m_dScrollPos;
    int line = ClampToInt(position);
    // The top margin shows no line, scrolled or not (lines are clipped below it); truncation toward
    // zero would make it line 0, or the line scrolled away above.
    if (y < kListMargin || position < 0.0 || line >= GetLineCount())
        line = -1;
    if (line == m_iHoverLine)
        return;
    for (ListWidget* list : GetColumns())
    {
        const int old = list->m_iHoverLine;
        list->m_iHoverLine = line;
        // The new line is stored before the call, so a listener that reads the list sees the
        // current state. Each column reports to its own owner under its own id.
        if (old != line && list->m_pListOwner)
            list->m_pListOwner->OnListHoverChanged(list->m_iListId, old, line);
        list->SetDirty();
    }
    SetHoverCursor(true);
}

void ListWidget::OnMouseLeave()
{
    for (ListWidget* list : GetColumns())
    {
        const int old = list->m_iHoverLine;
        list->m_iHoverLine = -1;
        if (old != -1 && list->m_pListOwner)
            list->m_pListOwner->OnListHoverChanged(list->m_iListId, old, -1);
        list->SetDirty();
    }
    SetHoverCursor(false);
}

void ListWidget::OnMouseButtonDown(int x, int y, int button, int clickCount)
{
    (void)x;
    (void)y;
    (void)button;
    if (m_iHoverLine == -1)
        return;
    // With an owner set the list does not select by itself; the owner decides whether to call
    // SetSelect.
    if (m_pListOwner)
        m_pListOwner->OnListClicked(m_iListId, m_iHoverLine, clickCount);
    else
        SetSelect(m_iHoverLine);
}

void ListWidget::OnMouseWheel(int delta)
{
    if (!m_pScrollBar || delta == 0)
        return;
    // The step ignores the size of delta, and a positive delta moves towards the first line. Going
    // through the bar keeps the position in range.
    m_pScrollBar->SetValue(m_pScrollBar->GetValue() + (delta > 0 ? -kWheelLines : kWheelLines));
}

void ListWidget::OnScrollPosition(int id, double position)
{
    // The position travels forward along the chain only, so a bar that is to scroll all columns
    // must report to the head.
    if (m_pNextColumn)
        m_pNextColumn->OnScrollPosition(id, position);
    m_dScrollPos = position;
    SetDirty();
}

void ListWidget::OnRemovedFromManager(WidgetManager* manager)
{
    Widget::OnRemovedFromManager(manager);
    if (m_pListOwner)
        m_pListOwner->OnListClosed(m_iListId);
}

void ListWidget::OnStackingChanged()
{
    if (!m_pManager)
        return;
    if (m_pNextColumn)
        m_pManager->MoveChildInFrontOf(m_pNextColumn, this);
    if (m_pScrollBar)
        m_pManager->MoveChildInFrontOf(m_pScrollBar, this);
}

} // namespace Vyrn
