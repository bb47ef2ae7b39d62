/*
 * Supplies what widgets have in common: geometry, a colour table, visibility, default input
 * handlers, text helpers and the way out of the manager. A change of state is written to the
 * fields, marked dirty for redrawing and, where it can alter what lies under the mouse, passed on
 * to the manager. Many input handlers are empty defaults for derived classes; OnMouseDown and
 * OnMouseUp unpack the click count and forward to the button handlers. Resizing and detaching
 * depend on their order of steps, because the old area and the old links are needed until late.
 */
#include "widgets/Widget.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetManager.h"
#include "widgets/WidgetMath.h"

namespace Vyrn {

namespace {

// GetColor returns a reference, so its fallback must be an object that outlives the call.
const Color kMissingColor(0, 0, 0, 255);

} // namespace

// Decodes button and count from one number: 2 is button 0 clicked twice, -2 is button 1 clicked
// twice, and 3 is button 2 clicked once. A triple click of button 0 therefore cannot be expressed.
void SplitClickCount(int clickCount, int& button, int& count)
{
    if (clickCount == 3) {
        button = 2;
        count = 1;
    } else if (clickCount < 0) {
        button = 1;
        count = -clickCount;
    } else {
        button = 0;
        count = clickCount;
    }
}

Widget::Widget() = default;

Widget::~Widget()
{
    // The pointer is copied first because detaching clears m_pManager, and the check below still
    // needs it. Virtual calls made from this destructor reach Widget's own versions, since the
    // derived part is already gone.
    WidgetManager* manager = m_pManager;
    if (m_pParent)
        m_pParent->RemoveChild(this);
    if (manager && manager->m_pCtrlTabWidget == this)
        manager->m_pCtrlTabWidget = nullptr;
}

void Widget::OnStackingChanged() {}

void Widget::SetVisible(bool visible)
{
    if (visible == m_bVisible)
        return;
    m_bVisible = visible;
    if (visible) {
        // A hidden widget keeps its dirty flag through the draw passes; clear it so that the
        // propagation runs and the widget really shows.
        m_bDirty = false;
        SetDirty();
    } else {
        SetDirtyFull();
    }
    if (m_pManager)
        m_pManager->RefreshMouseOver();
}

void Widget::SetColorsRgba(const int table[][4], int count)
{
    m_vColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(table[i][0], table[i][1], table[i][2], table[i][3]));
    SetDirty();
}

void Widget::SetColorsRgb(const int table[][3], int count)
{
    // Clearing first drops entries beyond the new count. Each colour then goes through the virtual
    // SetColor, so overrides take part.
    m_vColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(table[i][0], table[i][1], table[i][2], 255));
    SetDirty();
}

void Widget::SetColor(int index, const Color& color)
{
    if (index < 0)
        return;
    // The table grows on demand: setting index 5 in an empty table also creates entries 0 to 4
    // with default colours.
    if (static_cast<size_t>(index) >= m_vColors.size())
        m_vColors.resize(static_cast<size_t>(index) + 1);
    m_vColors[static_cast<size_t>(index)] = color;
    SetDirty();
}

Color Widget::GetColorOr(int index, const Color& fallback)
{
    if (index >= 0 && static_cast<size_t>(index) < m_vColors.size())
        return m_vColors[static_cast<size_t>(index)];
    return fallback;
}

// The reference points into the colour table and becomes invalid when SetColor makes the table
// grow; copy the colour if it has to last.
const Color& Widget::GetColor(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_vColors.size())
        return m_vColors[static_cast<size_t>(index)];
    return kMissingColor;
}

void Widget::SetDisabled(bool disabled)
{
    if (disabled == m_bDisabled)
        return;
    m_bDisabled = disabled;
    if (disabled && m_pManager)
        m_pManager->ForgetWidget(this);
    SetDirty();
    // The manager's mouse position matches the parent's coordinates for top-level widgets.
    if (!disabled && m_pManager && Contains(m_pManager->m_iMouseX, m_pManager->m_iMouseY))
        m_pManager->TrackMouseOver(m_pManager->m_iMouseX, m_pManager->m_iMouseY);
}

void Widget::SetHoverCursor(bool on)
{
    (void)on;
    if (!m_pManager || !m_pManager->m_pApp)
        return;
    m_pManager->m_pApp->m_iCursorKind = WIDGET_HOVER_CURSOR_KIND;
    m_pManager->m_pApp->ApplyCursor();
}

void Widget::ResizeToRect(const Rect& rect)
{
    Resize(static_cast<float>(rect.m_x), static_cast<float>(rect.m_y), rect.m_width, rect.m_height);
}

void Widget::Resize(float x, float y, int width, int height)
{
    if (x == m_fX && y == m_fY && width == m_iWidth && height == m_iHeight)
        return;
    // Non-null only while the manager reports InMoves(). The hit area has to be read before the
    // new geometry overwrites the old.
    WidgetManager* moves = m_pManager && m_pManager->InMoves() ? m_pManager : nullptr;
    WidgetManager::HitArea before;
    if (moves)
        before = moves->GetHitArea(this);
    // Called while the fields still hold the old rectangle, so that the area being left is redrawn
    // too.
    SetDirtyFull();
    m_fX = x;
    m_fY = y;
    m_iWidth = width;
    m_iHeight = height;
    // The old area left the widget dirty; clear it so that the new area propagates as well.
    m_bDirty = false;
    SetDirty();
    // The recorded area is valid only if it was taken above, hence the comparison with the same
    // manager; otherwise the general refresh runs.
    if (m_pManager && m_pManager == moves)
        m_pManager->RefreshMouseOverAfterMove(this, before);
    else if (m_pManager)
        m_pManager->RefreshMouseOver();
}

void Widget::Move(float x, float y) { Resize(x, y, m_iWidth, m_iHeight); }

bool Widget::TakesFocusOnClick() { return m_bTakesFocusOnClick; }

// Drops the priority by default; a widget that queues itself at several priorities can override
// this to tell them apart.
void Widget::DrawOverlayAtPriority(Graphics* g, int priority)
{
    (void)priority;
    DrawOverlay(g);
}

void Widget::DrawOverlay(Graphics* g) { (void)g; }

void Widget::OnFocusGained() { m_bHasFocus = true; }

void Widget::OnFocusLost() { m_bHasFocus = false; }

void Widget::OnKeyChar(char c) { (void)c; }

void Widget::OnKeyDown(int keyCode)
{
    if (keyCode != WIDGET_KEY_TAB || !m_pManager)
        return;
    // Tab follows m_pTabNext, and Shift+Tab follows m_pTabPrev. Without a neighbour on that side
    // the focus stays where it is.
    Widget* target = m_pManager->m_bKeyDown[WIDGET_KEY_SHIFT] ? m_pTabPrev : m_pTabNext;
    if (target)
        m_pManager->SetFocus(target);
}

void Widget::OnKeyUp(int keyCode) { (void)keyCode; }

void Widget::OnMouseEnter() {}

void Widget::OnMouseLeave() {}

void Widget::OnMouseMove(int x, int y)
{
    (void)x;
    (void)y;
}

void Widget::OnMouseButtonDown(int x, int y, int button, int clickCount)
{
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
}

void Widget::OnMouseDown(int x, int y, int clickCount)
{
    int button = 0;
    int count = 0;
    SplitClickCount(clickCount, button, count);
    OnMouseButtonDown(x, y, button, count);
}

void Widget::OnMouseButtonUp(int x, int y, int button, int clickCount)
{
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
}

void Widget::OnMouseUp(int x, int y, int clickCount)
{
    // The handler that knows no button comes first, then the one that receives the decoded button
    // and count.
    OnMouseRelease(x, y);
    int button = 0;
    int count = 0;
    SplitClickCount(clickCount, button, count);
    OnMouseButtonUp(x, y, button, count);
}

void Widget::OnMouseRelease(int x, int y)
{
    (void)x;
    (void)y;
}

void Widget::OnMouseDrag(int x, int y)
{
    (void)x;
    (void)y;
}

void Widget::OnMouseWheel(int delta) { (void)delta; }

bool Widget::AcceptsMouseAt(int x, int y)
{
    (void)x;
    (void)y;
    return true;
}

// The shadow is drawn first so that the main text lies over it, and g keeps mainColor afterwards.
// y is the baseline. The returned box encloses both texts: a text 60 wide in a widget of 200
// starts at 70, and a shadow offset of -2 makes the box start at 68 with a width of 62.
Rect Widget::WriteCenteredLineWithShadow(Graphics* g, int y, const std::string& text, const Color& mainColor,
                                         const Color& shadowColor, const Point& offset)
{
    Font* font = g->m_font;
    const int width = font ? font->StringWidth(text) : 0;
    const int x = ClampToInt((int64_t{m_iWidth} - width) / 2);
    g->m_color = shadowColor;
    g->DrawString(text, ClampToInt(int64_t{x} + offset.m_x), ClampToInt(int64_t{y} + offset.m_y));
    g->m_color = mainColor;
    g->DrawString(text, x, y);
    const int ascent = font ? font->GetAscent() : 0;
    const int height = font ? font->GetHeight() : 0;
    return Rect(ClampToInt(int64_t{x} + std::min(offset.m_x, 0)),
                ClampToInt(int64_t{y} + std::min(offset.m_y, 0) - ascent),
                ClampToInt(width + std::abs(int64_t{offset.m_x})), ClampToInt(height + std::abs(int64_t{offset.m_y})));
}

Rect Widget::WriteCenteredLine(Graphics* g, int y, const std::string& text)
{
    Font* font = g->m_font;
    const int width = font ? font->StringWidth(text) : 0;
    const int x = ClampToInt((int64_t{m_iWidth} - width) / 2);
    g->DrawString(text, x, y);
    const int ascent = font ? font->GetAscent() : 0;
    const int height = font ? font->GetHeight() : 0;
    return Rect(x, ClampToInt(int64_t{y} - ascent), width, height);
}

int Widget::WriteColoredString(Graphics* g, const std::string& text, int x, int y, int width, int justification,
                               bool draw, int offset, int length)
{
    // The caller's setting is put back after the call, because g goes on being used for other
    // text.
    const bool colorCodes = g->m_colorCodes;
    g->m_colorCodes = true;
    const int result = g->DrawColoredString(text, x, y, width, justification, draw, offset, length, -1);
    g->m_colorCodes = colorCodes;
    return result;
}

int Widget::WriteStringWrapped(Graphics* g, const Rect& area, const std::string& text, int lineSpacing,
                               int justification)
{
    const bool colorCodes = g->m_colorCodes;
    g->m_colorCodes = true;
    const int result = g->DrawStringWrapped(text, area, lineSpacing, justification);
    g->m_colorCodes = colorCodes;
    return result;
}

int Widget::GetWrappedStringHeight(Graphics* g, int width, const std::string& text, int lineSpacing)
{
    return Graphics::GetWrappedStringHeight(g, width, text, lineSpacing);
}

// Counts by dividing: 1234, 123, 12, 1 gives 4. Zero and negative values never enter the loop and
// give 1.
int Widget::CountDigits(int value)
{
    int digits = 1;
    for (int64_t v = value; v >= 10; v /= 10)
        ++digits;
    return digits;
}

// The strip holds ten cells of equal width, 0 to 9. For each digit the whole strip is shifted left
// until the wanted cell lies under a clip one cell wide: with cells of 8, the digit 4 draws the
// strip 32 pixels to the left.
void Widget::WriteNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing)
{
    if (!strip)
        return;
    const int cellWidth = strip->m_width / 10;
    // The strip has no sign: a negative number shows its digits.
    int64_t magnitude = number;
    if (magnitude < 0)
        magnitude = -magnitude;
    const std::string digits = std::to_string(magnitude);

    int offset = 0;
    for (char c : digits) {
        const int digit = c - '0';
        Graphics cell(*g);
        cell.ClipRect(x + offset, y, cellWidth, strip->m_height);
        cell.DrawImage(strip, x + offset - digit * cellWidth, y);
        offset += cellWidth + spacing;
    }
}

// Takes parent coordinates. The right and bottom edges are excluded, so a widget at 5 with width
// 10 holds 5 to 14, and one without width or height holds no point.
bool Widget::Contains(int x, int y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    return fx >= m_fX && fx < m_fX + static_cast<float>(m_iWidth) && fy >= m_fY &&
           fy < m_fY + static_cast<float>(m_iHeight);
}

Rect Widget::GetInsetBounds()
{
    // The parts are summed before the cast, so fractions count together: 10.5 plus an offset of
    // 0.5 gives 11. The draw offset moves the box without changing its size.
    return Rect(static_cast<int32_t>(m_fX + m_fDrawOffsetX + static_cast<float>(m_Insets.m_left)),
                static_cast<int32_t>(m_fY + m_fDrawOffsetY + static_cast<float>(m_Insets.m_top)),
                m_iWidth - m_Insets.m_right - m_Insets.m_left, m_iHeight - m_Insets.m_bottom - m_Insets.m_top);
}

std::string Widget::GetName() { return std::string(); }

void Widget::QueueOverlay(int priority)
{
    if (!m_pManager)
        return;
    m_pManager->m_vOverlayQueue.push_back(OverlayQueueEntry{this, priority});
    m_pManager->m_iLowestOverlayPriority = std::min(m_pManager->m_iLowestOverlayPriority, priority);
}

void Widget::DetachFromManager()
{
    if (!m_pManager)
        return;
    WidgetManager* manager = m_pManager;

    // Works on a copy of the child list, so the loop does not depend on the list staying unchanged
    // while children run their removal handlers. Children detach before their parent.
    const std::vector<Widget*> children(m_lstChildren.begin(), m_lstChildren.end());
    for (Widget* child : children)
        child->DetachFromManager();

    manager->ForgetWidget(this);
    for (ModalLayerRecord& record : manager->m_lstModalLayers) {
        // Modal records remember widgets to go back to; clearing those entries keeps them from
        // pointing at a widget that has left.
        if (record.m_prevBaseModalWidget == this)
            record.m_prevBaseModalWidget = nullptr;
        if (record.m_prevFocusWidget == this)
            record.m_prevFocusWidget = nullptr;
    }
    OnRemovedFromManager(manager);
    // Still in the parent's list here, so the area it covered is found and redrawn.
    SetDirtyFull();
    // Cleared last: the removal handler and the redraw above still run with the manager link in
    // place.
    m_pManager = nullptr;
}

} // namespace Vyrn
