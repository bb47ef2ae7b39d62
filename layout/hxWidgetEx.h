#pragma once
// hxWidgetEx<T> makes a framework widget class T (Vyrn::Widget, Checkbox, EditWidget, ListWidget,
// Slider) a layout widget: T's behaviour first, then what every layout widget adds. It draws the
// class's content (not in the editor while hidden there) with a short flash on selection and, in the
// editor, a magenta frame and the edited animation's path; in editor mode mouse presses, drags and
// releases go to the editor, in the game they run the class's callback hooks.
#include <string>
#include <utility>
#include <vector>

#include "core/VyrnUtil.h"
#include "layout/LayoutAppServices.h"
#include "layout/hxLayerHooks.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "platform/Clock.h"
#include "render/Graphics.h"
#include "widgets/Widget.h"

// How long the grey flash of a newly selected widget lasts.
inline constexpr uint32_t HX_SELECT_FLASH_MS = 150;
// Overlay priority of the editor's selection frame.
inline constexpr int HX_EDITOR_OVERLAY_PRIORITY = 255;

template <class T>
class hxWidgetEx : public T, public hxWidget {
public:
    // T is built from the remaining arguments (a control's listener).
    template <typename... Args>
    hxWidgetEx(const hxWidgetCreateInfo* info, const hxPropertyDesc* table, Args&&... frameworkArgs)
        : T(std::forward<Args>(frameworkArgs)...), hxWidget(info, table)
    {
        // A layout widget never hides what lies below it.
        T::m_bHasTransparencies = true;
    }

    // Leaves the container the framework widget is in (Vyrn::Widget does that through its own link,
    // which a deleted parent has already cleared).
    ~hxWidgetEx() override
    {
        if (T::m_pParent)
            T::m_pParent->RemoveChild(this);
    }

    Vyrn::Widget* GetWidget() override { return this; }
    std::string GetName() override { return m_szName; }

    void Draw(Vyrn::Graphics* g) override
    {
        T::Draw(g);
        const bool editorMode = hxIsEditorMode();
        if (!(editorMode && m_bHidden)) {
            DrawContent(g);
            if (g && plat::GetTickCount() - m_dwSelectTime < HX_SELECT_FLASH_MS) {
                g->m_color = Vyrn::Color(128, 128, 128, 128);
                g->FillRect(0, 0, T::m_iWidth, T::m_iHeight);
            }
        }
        if (editorMode && m_bSelected)
            this->QueueOverlay(HX_EDITOR_OVERLAY_PRIORITY);
    }

    void DrawOverlay(Vyrn::Graphics* g) override
    {
        if (!g)
            return;
        DrawEditorOverlay(g);
        if (m_bSelected) {
            g->m_color = Vyrn::Color(255, 0, 255, 255);
            g->DrawRect(0, 0, T::m_iWidth - 1, T::m_iHeight - 1);
        }
        if (gAnimationHooks && gAnimationHooks->ShowPath())
            DrawAnimationPath(g);
    }

    void OnMouseButtonDown(int x, int y, int button, int clickCount) override
    {
        DebugPrint("MouseDown: %s, %s (%d:%d)\n", GetClassName(), hxWidget::GetName(), x, y);
        T::OnMouseButtonDown(x, y, button, clickCount);
        if (hxIsEditorMode()) {
            SendMouseRecord(HXE_MOUSE_PRESS, x, y, button, clickCount);
            m_bDragging = true;
            m_iDragX = static_cast<int32_t>(T::m_fX + static_cast<float>(x));
            m_iDragY = static_cast<int32_t>(T::m_fY + static_cast<float>(y));
        } else {
            OnClickCallback(x, y, button, clickCount);
        }
    }

    void OnMouseButtonUp(int x, int y, int button, int clickCount) override
    {
        T::OnMouseButtonUp(x, y, button, clickCount);
        if (hxIsEditorMode()) {
            SendMouseRecord(HXE_MOUSE_RELEASE, x, y, button, clickCount);
            m_bDragging = false;
        } else {
            OnMouseUpCallback(x, y, button, clickCount);
        }
    }

    void OnMouseDrag(int x, int y) override
    {
        T::OnMouseDrag(x, y);
        if (hxIsEditorMode()) {
            if (!m_bDragging)
                return;
            const float fx = T::m_fX + static_cast<float>(x);
            const float fy = T::m_fY + static_cast<float>(y);
            const int32_t dx = static_cast<int32_t>(fx - static_cast<float>(m_iDragX));
            const int32_t dy = static_cast<int32_t>(fy - static_cast<float>(m_iDragY));
            m_iDragX = static_cast<int32_t>(fx);
            m_iDragY = static_cast<int32_t>(fy);
            unsigned char record[HX_DRAG_RECORD_SIZE] = {};
            hxWriteField<int32_t>(record, 0, HXE_MOUSE_DRAG);
            hxWriteField<int32_t>(record, HXO_DRAG_DX, dx);
            hxWriteField<int32_t>(record, HXO_DRAG_DY, dy);
            hxWriteField<int32_t>(record, HXO_DRAG_X, m_iDragX);
            hxWriteField<int32_t>(record, HXO_DRAG_Y, m_iDragY);
            hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(record), HX_SEND_EVERYONE, nullptr);
        } else {
            OnMouseDragCallback(x, y);
        }
    }

    void OnMouseEnter() override
    {
        T::OnMouseEnter();
        m_bMouseOver = true;
        OnMouseEnterCallback();
    }

    void OnMouseLeave() override
    {
        T::OnMouseLeave();
        m_bMouseOver = false;
        OnMouseLeaveCallback();
    }

    void OnMouseMove(int x, int y) override
    {
        T::OnMouseMove(x, y);
        OnMouseMoveCallback(x, y);
    }

private:
    void SendMouseRecord(int32_t code, int x, int y, int button, int clickCount)
    {
        unsigned char record[HX_MOUSE_RECORD_SIZE] = {};
        hxWriteField<int32_t>(record, 0, code);
        hxWriteField<int32_t>(record, HXO_MOUSE_X, static_cast<int32_t>(T::m_fX + static_cast<float>(x)));
        hxWriteField<int32_t>(record, HXO_MOUSE_Y, static_cast<int32_t>(T::m_fY + static_cast<float>(y)));
        hxWriteField<int32_t>(record, HXO_MOUSE_BUTTON, button);
        hxWriteField<int32_t>(record, HXO_MOUSE_CLICKS, clickCount);
        hxWriteField<uint8_t>(record, HXO_MOUSE_CONTROL, hxControlKeyDown(T::m_pManager) ? 1 : 0);
        hxWriteField<int32_t>(record, HXO_MOUSE_LAYOUT_X, static_cast<int32_t>(GetLeft() + static_cast<float>(x) + 0.5f));
        hxWriteField<int32_t>(record, HXO_MOUSE_LAYOUT_Y, static_cast<int32_t>(GetTop() + static_cast<float>(y) + 0.5f));
        hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(record), HX_SEND_EVERYONE, nullptr);
    }

    // The edited animation's path of this widget, in the parent's coordinates, over the whole screen.
    void DrawAnimationPath(Vyrn::Graphics* g)
    {
        std::vector<AnimationPathPoint> path;
        gAnimationHooks->GetEditWidgetPath(m_szName, path);
        g->PushState();
        g->m_clipRect = Vyrn::Rect(0, 0, g->m_destImage->m_width, g->m_destImage->m_height);
        g->m_transX -= T::m_fX;
        g->m_transY -= T::m_fY;
        g->m_color = Vyrn::Color(255, 255, 255, 255);
        for (size_t i = 1; i < path.size(); ++i)
            g->DrawLine(path[i - 1].x, path[i - 1].y, path[i].x, path[i].y);
        for (const AnimationPathPoint& p : path) {
            g->m_color = p.keyOnFrame ? Vyrn::Color(0, 255, 0, 255) : Vyrn::Color(255, 255, 255, 255);
            g->DrawRect(p.x - 1, p.y - 1, 3, 3);
            if (p.keyOnFrame && p.step)
                g->DrawRect(p.x - 2, p.y - 2, 5, 5);
        }
        g->PopState();
    }
};
