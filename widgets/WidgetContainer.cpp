/*
 * Holds the widget tree: each node keeps its children sorted by z order, drawn from the start of
 * the list and hit-tested from its end. Updating and drawing walk down the tree with a shared
 * flags state that each node masks and then restores, while dirty marks travel up through the
 * parents to the root, which works out which overlapping siblings must be redrawn too. Adding and
 * removing children hand the manager pointer to whole subtrees or clear it. Children may leave
 * during an update walk, because EraseChild and the walks share one iterator and a flag.
 */
#include "widgets/WidgetContainer.h"

#include <iterator>

#include "render/Graphics.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Vyrn {

namespace {

// Puts the state's flags back however the walk leaves the node.
class FlagsRestorer {
public:
    // Must be constructed before ApplyMasks changes the state. m_isAbove is not saved: once a walk
    // has reached the base modal widget, it stays set for everything visited later.
    explicit FlagsRestorer(WidgetFlagsState& state)
        : m_state(state), m_above(state.m_aboveFlags), m_below(state.m_belowFlags)
    {
    }
    ~FlagsRestorer()
    {
        m_state.m_aboveFlags = m_above;
        m_state.m_belowFlags = m_below;
    }
    FlagsRestorer(const FlagsRestorer&) = delete;
    FlagsRestorer& operator=(const FlagsRestorer&) = delete;

private:
    WidgetFlagsState& m_state;
    int32_t m_above;
    int32_t m_below;
};

// Both sets are masked because the walk may switch m_isAbove further down, and the other set must
// then be up to date.
void ApplyMasks(WidgetFlagsState& state, const WidgetFlagsMod& mod)
{
    state.m_aboveFlags = mod.Apply(state.m_aboveFlags);
    state.m_belowFlags = mod.Apply(state.m_belowFlags);
}

// Subtracts in float and truncates last: point 10 at position 2.5 gives 7, where truncating the
// position first would give 8.
int32_t TruncatedDiff(int32_t point, float position)
{
    return static_cast<int32_t>(static_cast<float>(point) - position);
}

} // namespace

WidgetContainer::WidgetContainer() : m_itUpdate(m_lstChildren.end()) {}

// Children are not deleted here, only unlinked, so one that lives on does not point at a dead
// parent.
WidgetContainer::~WidgetContainer()
{
    for (Widget* child : m_lstChildren)
        child->m_pParent = nullptr;
}

Rect WidgetContainer::GetBounds()
{
    return Rect(static_cast<int32_t>(m_fX), static_cast<int32_t>(m_fY), m_iWidth, m_iHeight);
}

// The sums are made in 64 bits so that position plus size cannot overflow. Rectangles that only
// touch do not overlap: 0 to 10 and 10 to 20 fail on 10 < 10.
bool WidgetContainer::OverlapsWidget(WidgetContainer* other)
{
    const Rect a = GetBounds();
    const Rect b = other->GetBounds();
    return int64_t{a.m_x} < int64_t{b.m_x} + b.m_width && int64_t{b.m_x} < int64_t{a.m_x} + a.m_width &&
           int64_t{a.m_y} < int64_t{b.m_y} + b.m_height && int64_t{b.m_y} < int64_t{a.m_y} + a.m_height;
}

WidgetContainer::ChildList::iterator WidgetContainer::FindChild(Widget* widget)
{
    for (auto it = m_lstChildren.begin(); it != m_lstChildren.end(); ++it)
        if (*it == widget)
            return it;
    return m_lstChildren.end();
}

// Keeps the list in ascending z order; the hint only decides the place among equals. With z orders
// 0, 1, 1, 2, a new 1 goes after both others when the hint is the end, and before both when it is
// the beginning.
void WidgetContainer::InsertChild(Widget* widget, ChildList::iterator hint)
{
    const int32_t z = widget->m_iZOrder;
    auto it = hint;
    while (it != m_lstChildren.end() && (*it)->m_iZOrder < z)
        ++it;
    while (it != m_lstChildren.begin() && (*std::prev(it))->m_iZOrder > z)
        --it;
    m_lstChildren.insert(it, widget);
}

void WidgetContainer::EraseChild(ChildList::iterator it)
{
    // If the walk stands on the erased entry, it is moved on and told not to step again. When B of
    // A, B, C removes itself, the walk goes on with C instead of skipping it or using an invalid
    // iterator.
    if (it == m_itUpdate) {
        m_itUpdate = std::next(it);
        m_bUpdateIteratorModified = true;
    }
    m_lstChildren.erase(it);
}

void WidgetContainer::AddChild(Widget* widget)
{
    if (!widget || FindChild(widget) != m_lstChildren.end())
        return;
    // A widget lives in one list only; leaving it in its old parent's list would leave a stale entry
    // there once it moves on.
    if (widget->m_pParent)
        widget->m_pParent->RemoveChild(widget);

    InsertChild(widget, m_lstChildren.end());
    // Manager and parent are set before OnAddedToManager, whose SetDirty climbs through the
    // parent.
    widget->m_pManager = m_pManager;
    widget->m_pParent = this;
    if (m_pManager) {
        WidgetManager* manager = m_pManager;
        widget->OnAddedToManager(manager);
        widget->SetDirtyFull();
        manager->RefreshMouseOver();
    }
    SetDirty();
}

// Does not delete the widget; that stays with the caller. Null is never in the list, so it returns
// at once.
void WidgetContainer::RemoveChild(Widget* widget)
{
    if (FindChild(widget) == m_lstChildren.end())
        return;
    widget->DetachFromManager();
    widget->m_pParent = nullptr;
    // Callbacks of the detaching may have changed the list: look the entry up again.
    auto it = FindChild(widget);
    if (it != m_lstChildren.end())
        EraseChild(it);
}

bool WidgetContainer::HasChild(Widget* widget) { return FindChild(widget) != m_lstChildren.end(); }

void WidgetContainer::ForgetWidget(Widget* widget) { (void)widget; }

void WidgetContainer::RemoveAllChildren(bool deleteChildren, bool recursive)
{
    // Takes the first child afresh each time, since callbacks of the removal may change the list.
    while (!m_lstChildren.empty()) {
        Widget* child = m_lstChildren.front();
        RemoveChild(child);
        if (recursive)
            child->RemoveAllChildren(deleteChildren, recursive);
        if (deleteChildren)
            delete child;
    }
}

void WidgetContainer::SetFocus(Widget* widget) { (void)widget; }

// Visits a node before its children, the order DrawTree uses, and the first of the two widgets met
// decides: 1 for a, 2 for b, 0 for neither.
int WidgetContainer::IsDrawnBeforeWalk(WidgetContainer* node, Widget* a, Widget* b)
{
    if (a && node == a)
        return 1;
    if (b && node == b)
        return 2;
    for (Widget* child : node->m_lstChildren) {
        const int result = IsDrawnBeforeWalk(child, a, b);
        if (result != 0)
            return result;
    }
    return 0;
}

// Also true when only a is in this tree, or when both are the same widget found here.
bool WidgetContainer::IsDrawnBefore(Widget* a, Widget* b) { return IsDrawnBeforeWalk(this, a, b) == 1; }

void WidgetContainer::SetTreeDirty()
{
    SetDirty();
    for (Widget* child : m_lstChildren) {
        // Marked before the recursion, so the child's own SetDirty returns early in SetChildDirty
        // and starts no overlap search.
        child->m_bDirty = true;
        child->SetTreeDirty();
    }
}

// Front means the front of the child's own z order: a child with z 0 never passes one with z 1.
void WidgetContainer::MoveChildToFront(Widget* child)
{
    auto it = FindChild(child);
    if (it == m_lstChildren.end())
        return;
    EraseChild(it);
    InsertChild(child, m_lstChildren.end());
    child->OnStackingChanged();
}

void WidgetContainer::MoveChildToBack(Widget* child)
{
    auto it = FindChild(child);
    if (it == m_lstChildren.end())
        return;
    EraseChild(it);
    InsertChild(child, m_lstChildren.begin());
    child->OnStackingChanged();
}

void WidgetContainer::MoveChildBehind(Widget* child, Widget* reference)
{
    auto it = FindChild(child);
    if (it == m_lstChildren.end())
        return;
    EraseChild(it);
    // A reference that is not a child gives the end of the list as hint, which puts the child last
    // among its equals. Z order also wins over the reference.
    InsertChild(child, FindChild(reference));
    child->OnStackingChanged();
}

void WidgetContainer::MoveChildInFrontOf(Widget* child, Widget* reference)
{
    auto it = FindChild(child);
    if (it == m_lstChildren.end())
        return;
    EraseChild(it);
    auto hint = FindChild(reference);
    if (hint != m_lstChildren.end())
        ++hint;
    InsertChild(child, hint);
    child->OnStackingChanged();
}

// Each level is truncated before adding: 1.6 inside 1.6 gives 2, not 3. Draw offsets are left out.
Point WidgetContainer::GetAbsolutePosition()
{
    Point p(static_cast<int32_t>(m_fX), static_cast<int32_t>(m_fY));
    if (m_pParent) {
        const Point parent = m_pParent->GetAbsolutePosition();
        p.m_x += parent.m_x;
        p.m_y += parent.m_y;
    }
    return p;
}

void WidgetContainer::SetChildDirty(Widget* child)
{
    // This test ends the recursion among overlapping siblings, so the flag must be set before the
    // search below. DrawTree clears it once the child is drawn.
    if (child->m_bDirty)
        return;
    SetDirty();
    child->m_bDirty = true;
    if (m_pParent)
        return;

    // Top level: whatever is drawn over the child must be drawn again after it.
    if (child->m_bHasTransparencies) {
        SetChildDirtyFull(child);
        return;
    }
    auto it = FindChild(child);
    if (it == m_lstChildren.end())
        return;
    for (++it; it != m_lstChildren.end(); ++it) {
        Widget* above = *it;
        if (above->m_bVisible && above->OverlapsWidget(child))
            SetChildDirty(above);
    }
}

void WidgetContainer::SetDirty()
{
    if (m_pParent)
        m_pParent->SetChildDirty(static_cast<Widget*>(this));
    else
        m_bDirty = true;
}

// Unlike SetChildDirty it does not stop at a child already marked, because what lies below that
// child may still need its mark.
void WidgetContainer::SetChildDirtyFull(Widget* child)
{
    SetDirtyFull();
    child->m_bDirty = true;
    if (m_pParent)
        return;

    auto self = FindChild(child);
    if (self == m_lstChildren.end())
        return;

    const Rect area = Rect::Intersection(child->GetBounds(), Rect(0, 0, m_iWidth, m_iHeight));
    // Last pixel inside, not one past it: x 10 and width 20 give 29. With 30, a widget covering
    // exactly the same area would fail the Contains test.
    const int32_t right = area.m_x + area.m_width - 1;
    const int32_t bottom = area.m_y + area.m_height - 1;

    // Below the child, down to the first opaque widget that hides everything under the area.
    for (auto it = self; it != m_lstChildren.begin();) {
        --it;
        Widget* below = *it;
        if (!below->m_bVisible)
            continue;
        if (!below->m_bSeeThrough && !below->m_bHasTransparencies && below->Contains(area.m_x, area.m_y) &&
            below->Contains(right, bottom)) {
            below->SetDirty();
            break;
        }
        if (below->OverlapsWidget(child))
            SetChildDirty(below);
    }
    // The child itself and everything drawn over it.
    for (auto it = self; it != m_lstChildren.end(); ++it) {
        Widget* above = *it;
        if (above->m_bVisible && above->OverlapsWidget(child))
            SetChildDirty(above);
    }
}

void WidgetContainer::SetDirtyFull()
{
    if (m_pParent)
        m_pParent->SetChildDirtyFull(static_cast<Widget*>(this));
    else
        m_bDirty = true;
}

void WidgetContainer::OnAddedToManager(WidgetManager* manager)
{
    for (Widget* child : m_lstChildren) {
        child->m_pManager = manager;
        child->OnAddedToManager(manager);
    }
    SetDirty();
}

void WidgetContainer::OnRemovedFromManager(WidgetManager* manager)
{
    for (Widget* child : m_lstChildren) {
        // The manager lets go of the child while the child's m_pManager is still set; the pointer
        // is cleared last, so callbacks can still use it.
        manager->ForgetWidget(child);
        child->OnRemovedFromManager(manager);
        child->m_pManager = nullptr;
    }
    if (manager->m_pPopupWidget == this)
        manager->m_pPopupWidget = nullptr;
}

void WidgetContainer::Update() { ++m_iUpdateCount; }

void WidgetContainer::UpdateTree(WidgetFlagsState& state)
{
    FlagsRestorer restore(state);
    ApplyMasks(state, m_FlagsMod);
    const int32_t flags = state.Flags();

    if (flags & WIDGETFLAGS_MARK_DIRTY)
        SetDirty();
    if (!m_pManager)
        return;

    // Allows one Update per manager update, even if the node is met again because it was moved
    // within its parent's list during the walk.
    if ((flags & WIDGETFLAGS_UPDATE) && m_iLastManagerUpdate != m_pManager->m_iUpdateCount) {
        m_iLastManagerUpdate = m_pManager->m_iUpdateCount;
        Update();
        if (!m_pManager)
            return; // taken out of the tree by its own update
    }

    // Kept in a local because a child's update may take this node out of the tree and clear
    // m_pManager while the loop still needs it.
    WidgetManager* manager = m_pManager;
    m_itUpdate = m_lstChildren.begin();
    while (m_itUpdate != m_lstChildren.end()) {
        m_bUpdateIteratorModified = false;
        Widget* child = *m_itUpdate;
        // The base modal child and the siblings after it, which are drawn over it, count as above.
        if (child == manager->m_pBaseModalWidget)
            state.m_isAbove = true;
        child->UpdateTree(state);
        if (!m_bUpdateIteratorModified)
            ++m_itUpdate;
    }
    // Ends an enclosing walk of this node that a nested one interrupted.
    m_bUpdateIteratorModified = true;
}

void WidgetContainer::UpdateFraction(float fraction) { (void)fraction; }

// Shares m_itUpdate with UpdateTree but has no once-per-update guard, and it also runs without a
// manager.
void WidgetContainer::UpdateFractionTree(WidgetFlagsState& state, float fraction)
{
    FlagsRestorer restore(state);
    ApplyMasks(state, m_FlagsMod);
    if (state.Flags() & WIDGETFLAGS_UPDATE)
        UpdateFraction(fraction);

    m_itUpdate = m_lstChildren.begin();
    while (m_itUpdate != m_lstChildren.end()) {
        m_bUpdateIteratorModified = false;
        Widget* child = *m_itUpdate;
        if (m_pManager && child == m_pManager->m_pBaseModalWidget)
            state.m_isAbove = true;
        child->UpdateFractionTree(state, fraction);
        if (!m_bUpdateIteratorModified)
            ++m_itUpdate;
    }
    m_bUpdateIteratorModified = true;
}

void WidgetContainer::Draw(Graphics* g) { (void)g; }

void WidgetContainer::DrawTree(WidgetFlagsState& state, Graphics* g)
{
    if (m_pManager && m_iPriority > m_pManager->m_iLowestOverlayPriority)
        m_pManager->DrawQueuedOverlays(m_iPriority);

    FlagsRestorer restore(state);
    ApplyMasks(state, m_FlagsMod);
    const int32_t flags = state.Flags();

    // The origin is already this node's corner, as the parent moved it. Set outside the push and
    // pop below, the clip also holds for the children.
    if (m_bClip && (flags & WIDGETFLAGS_CLIP))
        g->ClipRect(0, 0, m_iWidth, m_iHeight);

    if (m_lstChildren.empty()) {
        if (flags & WIDGETFLAGS_DRAW)
            Draw(g);
        return;
    }

    if (flags & WIDGETFLAGS_DRAW) {
        // Colour, font and clip set by Draw must not reach the children.
        g->PushState();
        Draw(g);
        g->PopState();
    }

    for (Widget* child : m_lstChildren) {
        if (!child->m_bVisible)
            continue;
        if (m_pManager && child == m_pManager->m_pBaseModalWidget)
            state.m_isAbove = true;
        // Each child gets its own copy, so offsets do not add up between siblings. With a
        // translation of 100, a child at 10 with draw offset 2 draws at 112.
        Graphics childGraphics(*g);
        childGraphics.m_transX += child->m_fX + child->m_fDrawOffsetX;
        childGraphics.m_transY += child->m_fY + child->m_fDrawOffsetY;
        child->DrawTree(state, &childGraphics);
        // Hidden children are skipped above and keep their mark.
        child->m_bDirty = false;
    }
}

void WidgetContainer::VisitTree()
{
    OnTreeVisit();
    for (Widget* child : m_lstChildren)
        child->VisitTree();
}

void WidgetContainer::OnTreeVisit() {}

// Takes x and y in this node's coordinates and returns the topmost hit, going through the list
// backwards. A child's descendants are asked before the child and without testing its bounds, so a
// grandchild reaching outside its parent can still be hit. For x 50, a child at 30 is searched
// with 20, and its own child at 5 with 15.
Widget* WidgetContainer::FindWidgetAt(int32_t x, int32_t y, int32_t flags, bool& found, int32_t* localX,
                                      int32_t* localY)
{
    flags = m_FlagsMod.Apply(flags);
    bool below = false;
    Widget* baseModal = m_pManager ? m_pManager->m_pBaseModalWidget : nullptr;

    for (auto it = m_lstChildren.rbegin(); it != m_lstChildren.rend(); ++it) {
        Widget* child = *it;
        int32_t childFlags = child->m_FlagsMod.Apply(flags);
        if (below && m_pManager)
            childFlags = m_pManager->m_BelowModalMasks.Apply(childFlags);

        if ((childFlags & WIDGETFLAGS_ALLOW_MOUSE) && child->m_bVisible) {
            const int32_t childX = TruncatedDiff(x, child->m_fX);
            const int32_t childY = TruncatedDiff(y, child->m_fY);
            if (Widget* inner = child->FindWidgetAt(childX, childY, childFlags, found, localX, localY))
                return inner;
            // The inset bounds are in this node's coordinates and so take x and y, while
            // AcceptsMouseAt gets the child's own.
            if (child->m_bMouseVisible && child->GetInsetBounds().Contains(x, y) &&
                child->AcceptsMouseAt(childX, childY)) {
                found = true;
                if (localX)
                    *localX = childX;
                if (localY)
                    *localY = childY;
                return child;
            }
        }
        // Set after the modal child has been tested, so the below-modal masks apply only to
        // siblings behind it.
        if (child == baseModal)
            below = true;
    }
    found = false;
    return nullptr;
}

} // namespace Vyrn
