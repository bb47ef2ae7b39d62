/*
 * Runs the root's passes over the widget tree: the frame update, the fractional update, and the
 * draw of dirty top-level widgets followed by the queued overlays. Each pass starts from a newly
 * built WidgetFlagsState, so a switch at the modal base during one walk does not carry over to the
 * next. The draw pass shares the current Graphics and the overlay queue with the widgets it calls.
 * The queue is emptied before the children draw and drained after them, while the display surface
 * is still locked.
 */
#include "widgets/WidgetManager.h"

#include <algorithm>

#include "render/Graphics.h"
#include "render/ImageServices.h"
#include "render/SurfaceAccess.h"
#include "widgets/Widget.h"

namespace Vyrn {

namespace {

bool DisplayDrawsThrough3D()
{
    if (!gImageApp)
        return false;
    const ImageDisplayServices* display = gImageApp->GetImageDisplay();
    return display && display->m_bIs3D;
}

// m_pCurrentGraphics is only valid while the draw pass runs.
class CurrentGraphicsScope {
public:
    CurrentGraphicsScope(Graphics*& slot, Graphics* g) : m_slot(slot) { m_slot = g; }
    ~CurrentGraphicsScope() { m_slot = nullptr; }
    CurrentGraphicsScope(const CurrentGraphicsScope&) = delete;
    CurrentGraphicsScope& operator=(const CurrentGraphicsScope&) = delete;

private:
    Graphics*& m_slot;
};

} // namespace

// Being its own manager lets children added directly to the root be attached in the same way as
// those added to deeper nodes.
WidgetManager::WidgetManager(WidgetAppServices* app) : m_pApp(app) { m_pManager = this; }

WidgetManager::~WidgetManager()
{
    // Takes the front anew each time, because every removal erases the list entry an iterator
    // would stand on.
    while (!m_lstChildren.empty())
        RemoveChild(m_lstChildren.front());
    m_lstModalLayers.clear();
    m_vOverlayQueue.clear();
}

int32_t WidgetManager::HitTestFlags() const
{
    int32_t flags = m_iDefaultFlags;
    if (!m_bWindowHasFocus)
        flags = m_NoFocusMasks.Apply(flags);
    return flags;
}

WidgetFlagsState WidgetManager::BuildFlagsState() const
{
    WidgetFlagsState state;
    // Without a modal base the whole tree counts as above. With one, the walk starts below it:
    // default flags 61 under the dialog masks, which remove 16 and 32, leave 13 (update, draw and
    // clip).
    state.m_isAbove = m_pBaseModalWidget == nullptr;
    state.m_aboveFlags = HitTestFlags();
    state.m_belowFlags = m_BelowModalMasks.Apply(state.m_aboveFlags);
    return state;
}

bool WidgetManager::UpdateFrame()
{
    WidgetFlagsState state = BuildFlagsState();
    ++m_iUpdateCount;
    // The manager's own Update never runs: its count is the frame number.
    m_iLastManagerUpdate = m_iUpdateCount;
    UpdateTree(state);
    return m_bDirty;
}

bool WidgetManager::UpdateFrameFraction(float fraction)
{
    WidgetFlagsState state = BuildFlagsState();
    UpdateFractionTree(state, fraction);
    return m_bDirty;
}

bool WidgetManager::DrawScreen()
{
    WidgetFlagsState state = BuildFlagsState();
    const auto dirtyCount =
        std::count_if(m_lstChildren.begin(), m_lstChildren.end(), [](const Widget* w) { return w->m_bDirty; });

    // Overlays queued outside a draw pass are dropped.
    m_vOverlayQueue.clear();
    m_iLowestOverlayPriority = WIDGET_NO_OVERLAY_PRIORITY;

    Graphics g(m_pImage);
    CurrentGraphicsScope current(m_pCurrentGraphics, &g);

    // One lock of the display surface for the whole pass instead of one per primitive.
    SurfaceAccess* surface = dynamic_cast<SurfaceAccess*>(m_pImage);
    bool locked = false;
    if (surface && surface->HasSurface() && !surface->IsLocked()) {
        surface->LockSurface();
        // Remembers only a lock taken here, so a surface that was already locked stays locked
        // after the pass.
        locked = surface->IsLocked();
    }

    bool drawn = false;
    if (dirtyCount > 0) {
        Graphics screen(g);
        screen.m_transX -= static_cast<float>(m_rcInputDest.m_x);
        screen.m_transY -= static_cast<float>(m_rcInputDest.m_y);
        const bool is3D = DisplayDrawsThrough3D();
        for (Widget* child : m_lstChildren) {
            // Tested before the dirty check, so the flags switch at the modal base even when the
            // base itself needs no redraw.
            if (child == m_pBaseModalWidget)
                state.m_isAbove = true;
            if (!child->m_bDirty || !child->m_bVisible)
                continue;
            Graphics childGraphics(screen);
            childGraphics.m_transX += child->m_fX;
            childGraphics.m_transY += child->m_fY;
            if (is3D)
                childGraphics.m_bilinear = true;
            else
                childGraphics.m_fastStretch = true;
            child->DrawTree(state, &childGraphics);
            child->m_bDirty = false;
            drawn = true;
        }
    }

    DrawQueuedOverlays(WIDGET_NO_OVERLAY_PRIORITY);

    if (locked)
        surface->UnlockSurface();
    return drawn;
}

void WidgetManager::DrawQueuedOverlays(int32_t bound)
{
    // Each sweep draws one priority and finds the next. With 1 and 3 queued and the member at
    // INT32_MAX, the first sweep only finds 1, the second draws 1 and finds 3, the third draws 3
    // and clears the queue. A bound of 3 returns after the second sweep and leaves 3 queued for a
    // later call.
    for (;;) {
        int32_t newLowest = WIDGET_NO_OVERLAY_PRIORITY;
        // By index: overlays may queue more entries while they draw, and those are seen too.
        for (size_t i = 0; i < m_vOverlayQueue.size(); ++i) {
            // A copy, not a reference, since an overlay queued during the draw call may reallocate
            // the vector.
            const OverlayQueueEntry entry = m_vOverlayQueue[i];
            if (!entry.m_widget)
                continue;
            if (entry.m_priority == m_iLowestOverlayPriority) {
                m_vOverlayQueue[i].m_widget = nullptr; // drawn at most once per pass
                Graphics g(m_pImage);
                g.m_transX = entry.m_widget->m_fX - static_cast<float>(m_rcInputDest.m_x);
                g.m_transY = entry.m_widget->m_fY - static_cast<float>(m_rcInputDest.m_y);
                entry.m_widget->DrawOverlayAtPriority(&g, entry.m_priority);
            } else {
                newLowest = std::min(newLowest, entry.m_priority);
            }
        }
        m_iLowestOverlayPriority = newLowest;
        if (newLowest == WIDGET_NO_OVERLAY_PRIORITY) {
            m_vOverlayQueue.clear();
            return;
        }
        if (newLowest >= bound)
            return;
    }
}

} // namespace Vyrn
