/*
 * Paints the two full-window fills of a screen and holds its box to the window. DrawContent fills
 * the background and, if the overlay colour has any alpha, queues a later pass, whose fill is made
 * in DrawEditorOverlay. The constructor and the size and position setters all lead back to the
 * same box at 0, 0, and a new layer width makes the layout manager set its layer offsets again.
 */
#include "layout/hxScreen.h"

#include <new>

#include "layout/LayoutAppServices.h"
#include "layout/hxLayoutManager.h"
#include "render/Graphics.h"

namespace {

// A property's index is its position in this table, so the order has to match the enum below.
const hxPropertyDesc kScreenProperties[] = {
    {"Color", HX_PROPERTY_COLOR},        {"OverlayColor", HX_PROPERTY_COLOR}, {"Layer0Width", HX_PROPERTY_FLOAT},
    {"Layer1Width", HX_PROPERTY_FLOAT},  {"Layer2Width", HX_PROPERTY_FLOAT},  {"Layer3Width", HX_PROPERTY_FLOAT},
    {"Layer4Width", HX_PROPERTY_FLOAT},  {"Layer5Width", HX_PROPERTY_FLOAT},  {"Layer6Width", HX_PROPERTY_FLOAT},
    {"Layer7Width", HX_PROPERTY_FLOAT},  {"Layer8Width", HX_PROPERTY_FLOAT},  {"Layer9Width", HX_PROPERTY_FLOAT},
    {nullptr, 0},
};

// Indexes 2 to 11 become entries 0 to 9 of m_iLayerWidth by subtracting kFirstLayerWidth: index 5
// is layer 3.
enum : int { kColor = 0, kOverlayColor = 1, kFirstLayerWidth = 2, kLastLayerWidth = 11 };

// Without an application both sizes are 0, and CoverWindow then asks for an empty box.
int32_t AppWidth() { return Vyrn::gLayoutApp ? Vyrn::gLayoutApp->GetAppWidth() : 0; }
int32_t AppHeight() { return Vyrn::gLayoutApp ? Vyrn::gLayoutApp->GetAppHeight() : 0; }

} // namespace

hxScreen::hxScreen(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::Widget>(info, kScreenProperties)
{
    // The resize is skipped when the box set up by the base already matches the window.
    if (m_fX != 0.0f || m_fY != 0.0f || m_iWidth != AppWidth() || m_iHeight != AppHeight())
        CoverWindow();
}

void hxScreen::CoverWindow() { Resize(0.0f, 0.0f, AppWidth(), AppHeight()); }

void hxScreen::Update()
{
    ++m_iUpdateCount;
    SetDirty();
}

int hxScreen::SelectInRect(const hxEditorMessage* message)
{
    (void)message;
    return 0;
}

void hxScreen::SetWidth(int width)
{
    (void)width;
    // Covering the window again, rather than just dropping the value, also picks up an application
    // size that has changed since.
    CoverWindow();
}

void hxScreen::SetHeight(int height)
{
    (void)height;
    CoverWindow();
}

void hxScreen::DrawContent(Vyrn::Graphics* g)
{
    if (!g)
        return;
    g->m_color = m_clrBackground;
    g->m_drawMode = Vyrn::DRAWMODE_NORMAL;
    g->FillRect(0, 0, m_iWidth, m_iHeight);
    // With an alpha of 0 nothing is queued, which saves a full-window fill that would not show.
    if (m_clrOverlay.m_alpha != 0)
        QueueOverlay(HX_SCREEN_OVERLAY_PRIORITY);
}

void hxScreen::DrawEditorOverlay(Vyrn::Graphics* g)
{
    if (!g)
        return;
    g->m_color = m_clrOverlay;
    g->m_drawMode = Vyrn::DRAWMODE_NORMAL;
    g->FillRect(0, 0, m_iWidth, m_iHeight);
}

void hxScreen::GetValue(int index, std::string& out)
{
    if (index == kColor)
        out = FormatColor(m_clrBackground);
    else if (index == kOverlayColor)
        out = FormatColor(m_clrOverlay);
    else if (index >= kFirstLayerWidth && index <= kLastLayerWidth)
        out = FormatInt(m_iLayerWidth[index - kFirstLayerWidth]);
}

void hxScreen::SetValue(int index, const std::string& text, int flags)
{
    if (index == kColor) {
        m_clrBackground = ParseColorProperty(text, index, m_clrBackground, flags);
    } else if (index == kOverlayColor) {
        m_clrOverlay = ParseColorProperty(text, index, m_clrOverlay, flags);
    } else if (index >= kFirstLayerWidth && index <= kLastLayerWidth) {
        // Kept as integers although the table calls them floats: "1536.5" gives 1536.
        int32_t& width = m_iLayerWidth[index - kFirstLayerWidth];
        width = ParseIntProperty(text, index, width, flags);
        if (gLayoutManager)
            gLayoutManager->SetLayerOffsets();
    }
}

float hxScreen::GetLayerOffsetX() { return 0.0f; }
float hxScreen::GetLayerOffsetY() { return 0.0f; }

void hxScreen::SetLeft(float value)
{
    (void)value;
    m_fLeft = 0.0f;
}

void hxScreen::SetTop(float value)
{
    (void)value;
    m_fTop = 0.0f;
}

void hxScreen::ApplyPosition() { Move(0.0f, 0.0f); }

hxWidget* CreateScreenWidget(const hxWidgetCreateInfo* info)
{
    auto* screen = new (std::nothrow) hxScreen(info);
    return screen;
}

void RegisterScreenClass() { gWidgetClassRegistry.Register(HX_SCREEN_CLASS, &CreateScreenWidget); }
