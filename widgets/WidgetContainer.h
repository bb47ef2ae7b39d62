#pragma once
// The node of the widget tree. Every widget and the widget manager (the root) derive from it. A node
// keeps its children sorted by z-order (first drawn lowest, last drawn on top and hit first), knows its
// parent and manager, and runs the recursive walks the manager starts: update, fractional update,
// draw, hit test and dirty propagation. A container never owns its children.
#include <cstdint>
#include <list>

#include "base/VyrnTypes.h"

namespace Vyrn {

class Graphics;
class Widget;
class WidgetManager;

// The per-walk switches. The manager's default set is 61 (everything but MARK_DIRTY).
enum WidgetFlags : int32_t {
    WIDGETFLAGS_UPDATE = 1,       // run Update / UpdateFraction
    WIDGETFLAGS_MARK_DIRTY = 2,   // set the node dirty on every update
    WIDGETFLAGS_DRAW = 4,         // run Draw
    WIDGETFLAGS_CLIP = 8,         // clip the node's drawing to its own size
    WIDGETFLAGS_ALLOW_MOUSE = 16, // the node takes part in mouse hit tests
    WIDGETFLAGS_ALLOW_FOCUS = 32, // the node may keep the keyboard focus
};

// Two masks applied to a flag set as (flags | add) & ~remove.
struct WidgetFlagsMod {
    int32_t m_addFlags = 0;
    int32_t m_removeFlags = 0;

    constexpr WidgetFlagsMod() = default;
    constexpr WidgetFlagsMod(int32_t add, int32_t remove) : m_addFlags(add), m_removeFlags(remove) {}
    constexpr int32_t Apply(int32_t flags) const { return (flags | m_addFlags) & ~m_removeFlags; }
    constexpr bool operator==(const WidgetFlagsMod&) const = default;
};

// What the update and draw walks carry down: the flags of the widgets above the modal layer, those of
// the widgets below it, and which of the two is in force (the walk switches at the base modal widget).
struct WidgetFlagsState {
    int32_t m_aboveFlags = 0;
    int32_t m_belowFlags = 0;
    bool m_isAbove = true;

    int32_t Flags() const { return m_isAbove ? m_aboveFlags : m_belowFlags; }
};

class WidgetContainer {
public:
    using ChildList = std::list<Widget*>;

    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    // Frees the child list, not the children (whose parent link is cleared).
    virtual ~WidgetContainer();

    // (int x, int y, width, height), the position truncated toward zero.
    virtual Rect GetBounds();
    // The bounds overlap; touching edges do not count.
    virtual bool OverlapsWidget(WidgetContainer* other);
    // Inserts after the last child of equal or lower z-order and attaches the widget to this node's
    // manager. A widget that already is a child stays where it is.
    virtual void AddChild(Widget* widget);
    // Detaches the widget from the manager and takes it out of the list; never deletes it.
    virtual void RemoveChild(Widget* widget);
    virtual bool HasChild(Widget* widget);
    virtual void ForgetWidget(Widget* widget);
    virtual void RemoveAllChildren(bool deleteChildren, bool recursive);
    virtual void SetFocus(Widget* widget);
    // Depth first in drawing order from this node: true when `a` comes first, false when `b` does or
    // when neither is met.
    virtual bool IsDrawnBefore(Widget* a, Widget* b);
    virtual void SetTreeDirty();
    virtual void MoveChildToFront(Widget* child);
    virtual void MoveChildToBack(Widget* child);
    virtual void MoveChildBehind(Widget* child, Widget* reference);
    virtual void MoveChildInFrontOf(Widget* child, Widget* reference);
    virtual Point GetAbsolutePosition();
    virtual void SetChildDirty(Widget* child);
    virtual void SetDirty();
    virtual void SetChildDirtyFull(Widget* child);
    // Dirty, and whatever the node covers or lies under must be redrawn as well.
    virtual void SetDirtyFull();
    virtual void OnAddedToManager(WidgetManager* manager);
    virtual void OnRemovedFromManager(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateTree(WidgetFlagsState& state);
    virtual void UpdateFraction(float fraction);
    virtual void UpdateFractionTree(WidgetFlagsState& state, float fraction);
    // Draws the node in its own coordinates (the Graphics is translated to its position).
    virtual void Draw(Graphics* g);
    virtual void DrawTree(WidgetFlagsState& state, Graphics* g);
    virtual void VisitTree();
    virtual void OnTreeVisit();

    // The topmost widget under (x, y), in this node's coordinates, that takes the mouse: a child's own
    // children are searched before the child itself. Disabled widgets are found too. localX/localY
    // (may be null) receive the point in the found widget's coordinates.
    Widget* FindWidgetAt(int32_t x, int32_t y, int32_t flags, bool& found, int32_t* localX = nullptr,
                         int32_t* localY = nullptr);

    ChildList m_lstChildren;
    WidgetManager* m_pManager = nullptr;
    WidgetContainer* m_pParent = nullptr;
    // Position of the update walk in progress; the flag says a removal already moved it on.
    bool m_bUpdateIteratorModified = false;
    ChildList::iterator m_itUpdate;
    int32_t m_iLastManagerUpdate = -1;
    int32_t m_iUpdateCount = 0;
    bool m_bDirty = false;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fDrawOffsetX = 0.0f;
    float m_fDrawOffsetY = 0.0f;
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    // See-through in places: redrawing it redraws what lies below it too.
    bool m_bHasTransparencies = false;
    bool m_bClip = true;
    WidgetFlagsMod m_FlagsMod;
    // Overlays queued below this priority are drawn before this node (dialogs use 1).
    int32_t m_iPriority = 0;
    int32_t m_iZOrder = 0;

protected:
    // Inserts at the place nearest to the hint that keeps the list sorted by z-order.
    void InsertChild(Widget* widget, ChildList::iterator hint);
    // Erases the entry, moving the update walk on when it stood there.
    void EraseChild(ChildList::iterator it);
    ChildList::iterator FindChild(Widget* widget);

private:
    int IsDrawnBeforeWalk(WidgetContainer* node, Widget* a, Widget* b);
};

} // namespace Vyrn
