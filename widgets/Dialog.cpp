/*
 * Lays out and draws a message box with a title, wrapped body text and up to two buttons, lets the
 * mouse drag it, and reports the button used. The dialog owns the buttons but adds them to its own
 * manager beside itself, so layout, stacking, dragging and removal each have to carry them along.
 * A button's release comes back through OnButtonRelease, which stores m_iResultId; WaitForResult
 * runs the application until that changes. GetPreferredHeight and Draw each make missing fonts
 * first, and both wrap the body to the same width.
 */
#include "widgets/Dialog.h"

#include <algorithm>
#include <cstdint>

#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/SysFont.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetManager.h"
#include "widgets/WidgetMath.h"

namespace Vyrn {

// Read in pairs: the constructor starts at 0 for yes and no or at 2 for OK and cancel, and gives
// the next entry to the second button, so the order matters.
const std::string DialogButtonLabels[4] = {"YES", "NO", "OK", "CANCEL"};

namespace {

// In order: title, body, bottom text, button label, hovered button label, panel face, panel
// outline.
constexpr int kDialogColors[7][3] = {
    {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {80, 80, 80}, {255, 255, 255},
};

// How far a dragged dialog may leave the screen, and how far inside it the grab point stays.
constexpr int kDragOverhang = 8;

// Text is laid out with 32-bit positions that add the wrap width to the line's start: a body
// narrower or wider than a billion pixels wraps and shows alike on any screen, so it is held there.
constexpr int64_t kMaxWrapWidth = int64_t{1} << 30;

int WrapWidth(int64_t width) { return static_cast<int>(std::clamp(width, -kMaxWrapWidth, kMaxWrapWidth)); }

// Clamp that lets the lower bound win when the range is empty (a dialog larger than the screen).
int ClampLowWins(int value, int low, int high) { return std::max(low, std::min(value, high)); }

} // namespace

// The application pointer is copied once, here; a later change of gWidgetApp does not alter who
// hears of the buttons. A button set other than the three tested below leaves both button pointers
// null.
Dialog::Dialog(int id, bool modal, const std::string& title, const std::string& body, const std::string& bottomText,
               int buttonSet)
    : m_pNotify(gWidgetApp), m_strTitle(title), m_strBottomText(bottomText), m_strBody(body),
      m_iButtonSet(buttonSet), m_iDialogId(id), m_bModal(modal)
{
    if (buttonSet == DIALOG_BUTTONS_YES_NO || buttonSet == DIALOG_BUTTONS_OK_CANCEL) {
        const int first = buttonSet == DIALOG_BUTTONS_YES_NO ? 0 : 2;
        m_pFirstButton = new DialogButton(DIALOG_FIRST_BUTTON_ID, this);
        m_pFirstButton->m_strCaption = DialogButtonLabels[first];
        m_pSecondButton = new DialogButton(DIALOG_SECOND_BUTTON_ID, this);
        m_pSecondButton->m_strCaption = DialogButtonLabels[first + 1];
    } else if (buttonSet == DIALOG_BUTTONS_FOOTER) {
        m_pFirstButton = new DialogButton(DIALOG_FIRST_BUTTON_ID, this);
        m_pFirstButton->m_strCaption = bottomText;
    }
    m_bSeeThrough = true;
    m_bHasTransparencies = true;
    m_iPriority = 1;
    // Has to come after the buttons are made, because SetColor hands entries 3 and 4 on to them.
    for (int i = 0; i < 7; ++i)
        SetColor(i, Color(kDialogColors[i][0], kDialogColors[i][1], kDialogColors[i][2], 255));
}

// The fonts are the dialog's own duplicates and go with it; the frame image is not deleted here.
Dialog::~Dialog()
{
    delete m_pFirstButton;
    m_pFirstButton = nullptr;
    delete m_pSecondButton;
    m_pSecondButton = nullptr;
    delete m_pTitleFont;
    delete m_pBodyFont;
}

void Dialog::SetColor(int index, const Color& color)
{
    Widget::SetColor(index, color);
    // Entries 3 and 4 become the buttons' colours 0 and 1, the plain and the hovered label.
    if (index == 3 || index == 4) {
        if (m_pFirstButton)
            m_pFirstButton->SetColor(index - 3, color);
        if (m_pSecondButton)
            m_pSecondButton->SetColor(index - 3, color);
    }
}

// Each button keeps its own duplicate. Null sends both back to the default font that they make
// when drawn.
void Dialog::SetButtonFont(Font* font)
{
    if (m_pFirstButton)
        m_pFirstButton->SetFont(font);
    if (m_pSecondButton)
        m_pSecondButton->SetFont(font);
}

void Dialog::SetTitleFont(Font* font)
{
    delete m_pTitleFont;
    m_pTitleFont = font ? font->Duplicate() : nullptr;
}

void Dialog::SetBodyFont(Font* font)
{
    delete m_pBodyFont;
    m_pBodyFont = font ? font->Duplicate() : nullptr;
}

// Runs before any measuring or drawing, so a font that was never set, or was reset with null, is
// replaced by a default.
void Dialog::EnsureFonts()
{
    if (!m_pTitleFont)
        m_pTitleFont = new SysFont(nullptr, "Arial Unicode MS", 14, 0);
    if (!m_pBodyFont)
        m_pBodyFont = new SysFont(nullptr, "Arial Unicode MS", 12, 0);
}

// Adds up the margins and the height of each section that is present, wrapping the body at the
// given width. The 8 pixels before the bottom text and the buttons are added only if something
// stands above them.
int Dialog::GetPreferredHeight(int width)
{
    EnsureFonts();
    const Insets& o = m_OuterMargins;
    const Insets& in = m_InnerMargins;
    int height = o.m_top + o.m_bottom + in.m_top + in.m_bottom;
    bool anything = false;
    if (!m_strTitle.empty()) {
        height += m_pTitleFont->GetHeight() - m_pTitleFont->GetAscentPadding();
        anything = true;
    }
    if (!m_strBody.empty()) {
        if (!m_strTitle.empty())
            height += m_iTitleGap;
        // Used for measuring only, so it has no image to draw on.
        Graphics measure(nullptr);
        measure.m_font = m_pBodyFont;
        // Must match the width of bodyArea in Draw, or the text could wrap into a different number
        // of lines than were measured. With 10 of outer and 20 of inner margin on each side, 300
        // gives 300 - 20 - 40 - 4 = 236.
        const int textWidth = WrapWidth(int64_t{width} - o.m_left - o.m_right - in.m_left - in.m_right - 4);
        height += Graphics::GetWrappedStringHeight(&measure, textWidth, m_strBody,
                                                   m_pBodyFont->GetLineSpacing() + m_iBodyLineGap);
        anything = true;
    }
    // For the footer set this text is the button's caption, so it takes no line of its own.
    if (!m_strBottomText.empty() && m_iButtonSet != DIALOG_BUTTONS_FOOTER) {
        if (anything)
            height += 8;
        height += m_pTitleFont->GetLineSpacing();
        anything = true;
    }
    if (m_pFirstButton || m_pSecondButton) {
        if (anything)
            height += 8;
        // A row 40 high below some text adds 8 + 40 + 8 = 56.
        height += m_iButtonRowHeight + 8;
    }
    return height;
}

// The buttons are placed in the same coordinates as the dialog, hence the x and y in their
// positions. Call it again after a change of margins, gaps or row height, since the buttons keep
// their old bounds until then.
void Dialog::SetBoundsAndLayout(int x, int y, int width, int height)
{
    Resize(static_cast<float>(x), static_cast<float>(y), width, height);
    const Insets& o = m_OuterMargins;
    const Insets& in = m_InnerMargins;
    const int buttonY = y + height - in.m_bottom - o.m_bottom - m_iButtonRowHeight;
    const int inner = width - o.m_left - o.m_right - in.m_left - in.m_right;
    if (m_pFirstButton && m_pSecondButton) {
        // An inner width of 300 with an inset of 5 and a gap of 10 gives two buttons of (300 - 10
        // - 10) / 2 = 140. An odd pixel stays free on the right.
        const int buttonWidth = (inner - 2 * m_iButtonInset - m_iButtonGap) / 2;
        const int firstX = x + o.m_left + in.m_left + m_iButtonInset;
        m_pFirstButton->Resize(static_cast<float>(firstX), static_cast<float>(buttonY), buttonWidth,
                               m_iButtonRowHeight);
        m_pSecondButton->Resize(static_cast<float>(firstX + buttonWidth + m_iButtonGap), static_cast<float>(buttonY),
                                buttonWidth, m_iButtonRowHeight);
    } else if (m_pFirstButton) {
        m_pFirstButton->Resize(static_cast<float>(x + o.m_left + in.m_left), static_cast<float>(buttonY), inner,
                               m_iButtonRowHeight);
    }
}

bool Dialog::IsModal() { return m_bModal; }

void Dialog::Draw(Graphics* g)
{
    EnsureFonts();
    const Insets& o = m_OuterMargins;
    const Insets& in = m_InnerMargins;
    const int64_t w = m_iWidth;
    const int64_t h = m_iHeight;

    if (m_pFrameImage) {
        const Rect frame(o.m_left, o.m_top, ClampToInt(w - o.m_left - o.m_right), ClampToInt(h - o.m_top - o.m_bottom));
        const Rect whole(0, 0, m_pFrameImage->m_width, m_pFrameImage->m_height);
        g->DrawImageNineGrid(NineGridInClip(*g, frame, whole), m_pFrameImage);
    } else {
        // A panel too small for its outline draws none rather than one turned inside out.
        if (w >= 25 && h >= 25) {
            g->m_color = GetColor(6);
            g->DrawRect(12, 12, ClampToInt(w - 25), ClampToInt(h - 25));
        }
        g->m_color = GetColor(5);
        g->FillRect(13, 13, ClampToInt(w - 26), ClampToInt(h - 26));
        // Two half-transparent strips form the drop shadow. The right one ends where the bottom
        // one begins, so the corner is not darkened twice: at a height of 100 it covers rows 24 to
        // 87 and the bottom strip starts at 88.
        g->m_color = Color(0, 0, 0, 128);
        g->FillRect(ClampToInt(w - 12), 24, 12, ClampToInt(h - 36));
        g->FillRect(24, ClampToInt(h - 12), ClampToInt(w - 24), 12);
    }

    int64_t y = int64_t{o.m_top} + in.m_top;
    g->m_font = m_pTitleFont;
    const int ascent = m_pTitleFont->GetAscent();
    // Turns y from the top of the line into the baseline, leaving out the blank space above the
    // letters. From 40, with a padding of 4 and an ascent of 20, the baseline is 56.
    y = y - m_pTitleFont->GetAscentPadding() + ascent;
    g->m_color = GetColor(0);
    WriteCenteredLine(g, ClampToInt(y), m_strTitle);
    // Steps back from the baseline and down past the title: 56 - 20 + 26 + 5 = 67 for a height of
    // 26 and a gap of 5.
    y = y - ascent + m_pTitleFont->GetHeight() + m_iTitleGap;

    g->m_font = m_pBodyFont;
    g->m_color = GetColor(1);
    const Rect bodyArea(ClampToInt(int64_t{o.m_left} + in.m_left + 2), ClampToInt(y),
                        WrapWidth(w - in.m_right - o.m_left - in.m_left - o.m_right - 4), 0);
    // The wrapped height moves y down, so the bottom text follows however many lines the body
    // took.
    y += WriteStringWrapped(g, bodyArea, m_strBody, ClampToInt(int64_t{m_pBodyFont->GetLineSpacing()} + m_iBodyLineGap),
                            m_iBodyAlign);

    if (!m_strBottomText.empty() && m_iButtonSet != DIALOG_BUTTONS_FOOTER) {
        y += m_pTitleFont->GetLineSpacing() + 8;
        g->m_font = m_pTitleFont;
        g->m_color = GetColor(2);
        WriteCenteredLine(g, ClampToInt(y), m_strBottomText);
    }
}

void Dialog::OnAddedToManager(WidgetManager* manager)
{
    Widget::OnAddedToManager(manager);
    if (m_pFirstButton)
        manager->AddChild(m_pFirstButton);
    if (m_pSecondButton)
        manager->AddChild(m_pSecondButton);
}

// The button pointers are kept, so the dialog can be added to a manager again and the destructor
// still finds them.
void Dialog::OnRemovedFromManager(WidgetManager* manager)
{
    Widget::OnRemovedFromManager(manager);
    if (m_pFirstButton)
        manager->RemoveChild(m_pFirstButton);
    if (m_pSecondButton)
        manager->RemoveChild(m_pSecondButton);
}

// Raises the buttons along with the dialog; otherwise its panel could cover them. Before the
// dialog joins a manager there is nothing to reorder.
void Dialog::OnStackingChanged()
{
    if (!m_pManager)
        return;
    if (m_pFirstButton)
        m_pManager->MoveChildInFrontOf(m_pFirstButton, this);
    if (m_pSecondButton)
        m_pManager->MoveChildInFrontOf(m_pSecondButton, this);
}

void Dialog::ApplyMoveCursor() { SetHoverCursor(true); }

void Dialog::OnMouseButtonDown(int x, int y, int button, int clickCount)
{
    (void)button;
    // The second press of a double click does not start a drag.
    if (clickCount != 1)
        return;
    ApplyMoveCursor();
    m_bMoving = true;
    m_iGrabX = x;
    m_iGrabY = y;
}

void Dialog::OnMouseButtonUp(int x, int y, int button, int clickCount)
{
    (void)x;
    (void)y;
    (void)button;
    (void)clickCount;
    if (!m_bMoving)
        return;
    ApplyMoveCursor();
    m_bMoving = false;
}

// The mouse position is relative to the dialog, so adding the dialog's own position gives it in
// the manager's coordinates; taking off the grab point gives the new corner.
void Dialog::OnMouseDrag(int x, int y)
{
    if (!m_bMoving)
        return;
    const float px = m_fX + static_cast<float>(x);
    const float py = m_fY + static_cast<float>(y);
    int nx = static_cast<int>(px - static_cast<float>(m_iGrabX));
    int ny = static_cast<int>(py - static_cast<float>(m_iGrabY));
    if (m_pManager) {
        // A dialog 300 wide on a screen of 800 may stand from -8 to 508.
        nx = ClampLowWins(nx, -kDragOverhang, m_pManager->m_iWidth - m_iWidth + kDragOverhang);
        ny = ClampLowWins(ny, -kDragOverhang, m_pManager->m_iHeight - m_iHeight + kDragOverhang);
    }
    // The grab point is taken anew from the clamped position, so the dialog follows as soon as the
    // mouse turns back. Grabbed at 50 with the mouse at 30, the corner wants -20 but is held at
    // -8, and the grab point becomes 38; at 40 the dialog already moves to 2.
    m_iGrabX = ClampLowWins(static_cast<int>(px - static_cast<float>(nx)), kDragOverhang, m_iWidth - kDragOverhang - 1);
    m_iGrabY = ClampLowWins(static_cast<int>(py - static_cast<float>(ny)), kDragOverhang, m_iHeight - kDragOverhang - 1);

    // The buttons are siblings, not children: they have to be carried along.
    const float dx = static_cast<float>(nx) - m_fX;
    const float dy = static_cast<float>(ny) - m_fY;
    // Comes after dx and dy, which are measured from the position that this replaces.
    Move(static_cast<float>(nx), static_cast<float>(ny));
    for (DialogButton* b : {m_pFirstButton, m_pSecondButton})
        if (b && (dx != 0.0f || dy != 0.0f))
            b->Move(b->m_fX + dx, b->m_fY + dy);
}

void Dialog::OnButtonPress(int id)
{
    if (id != DIALOG_FIRST_BUTTON_ID && id != DIALOG_SECOND_BUTTON_ID)
        return;
    if (m_pNotify)
        m_pNotify->OnDialogButtonPress(m_iDialogId, id);
}

void Dialog::OnButtonRelease(int id)
{
    if (id != DIALOG_FIRST_BUTTON_ID && id != DIALOG_SECOND_BUTTON_ID)
        return;
    // Stored before the application is told, so the result is already in place during the
    // callback. A press alone sets no result; that takes the release over the button.
    m_iResultId = id;
    if (m_pNotify)
        m_pNotify->OnDialogButtonRelease(m_iDialogId, id);
}

// Blocks by stepping the application until a button is released, the dialog leaves its manager or
// PumpAndStep returns false. In the last two cases the return value can be DIALOG_NO_RESULT.
// Without an application it returns at once.
int Dialog::WaitForResult(bool kill)
{
    WidgetAppServices* app = gWidgetApp;
    if (app) {
        // PumpAndStep comes first in the test, so one step runs even if a result is already there;
        // an earlier result is not cleared and would be returned again.
        while (app->PumpAndStep(nullptr) && m_pManager && m_iResultId == DIALOG_NO_RESULT) {
        }
    }
    // Copied before KillDialog, after which the dialog's members are no longer read.
    const int result = m_iResultId;
    if (kill && app)
        app->KillDialog(m_iDialogId);
    return result;
}

} // namespace Vyrn
