// Hint targets: the first object, pickable item, task object or usable item worth pointing at, and a
// point on a visibly opaque part of its widget.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "files/ImageLib.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"

using ImageLib::Image;
using ImageLib::LoadImageFile;

namespace {

// 176 of 255, so soft edges and faint shadows do not count as part of the object.
constexpr uint32_t kOpaqueAlpha = 0xB0;

hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

// Asked for pickable, task and usable items. Hidden objects go by the flags in their records
// instead.
bool Clickable(hxWidget* w) { return w && w->GetIntByName("Visible") != 0 && w->GetIntByName("IgnoreMouseClicks") == 0; }

// The caller owns the picture, which is loaded afresh on each call and freed with the pointer.
// Null means that the widget names no image or that loading gave none.
std::unique_ptr<Image> LoadPicture(hxWidget* w)
{
    std::string file;
    w->GetValueByName("Image", file);
    if (file.empty())
        return nullptr;
    return std::unique_ptr<Image>(LoadImageFile(file, true));
}

// Only pixels inside the picture count: a widget larger than its picture reads nothing past it.
bool Opaque(const Image& img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.m_width || y >= img.m_height)
        return false;
    // Pixels are stored row by row with alpha in the top byte: in a picture 64 wide, (3, 2) is
    // entry 2 * 64 + 3 = 131.
    return (img.mBits[static_cast<size_t>(y) * static_cast<size_t>(img.m_width) + static_cast<size_t>(x)] >> 24) >=
           kOpaqueAlpha;
}

// The nearest opaque pixel on square rings around the point: rows before columns, top before bottom.
void RingSearch(const Image& img, int w, int h, int& px, int& py)
{
    // A point that is already opaque stays where it is. The point also stays unchanged when the
    // search finds nothing.
    if (Opaque(img, px, py))
        return;
    // Starting inside the widget, rings up to the longer side less one are enough to reach its far
    // edge.
    const int m = std::max(w, h);
    auto inside = [&](int x, int y) { return x >= 0 && x < w && y >= 0 && y < h; };
    // The ring number is the larger of the two offsets, so a pixel 3 right and 3 down lies on the
    // same ring as one 3 right. px and py are the rings' centre and must change only right before
    // a return.
    for (int d = 1; d < m; ++d) {
        for (int x = px - d; x <= px + d; ++x) {
            if (!inside(x, py - d))
                continue;
            if (Opaque(img, x, py - d)) {
                px = x;
                py -= d;
                return;
            }
            if (inside(x, py + d) && Opaque(img, x, py + d)) {
                px = x;
                py += d;
                return;
            }
        }
        for (int y = py - d; y <= py + d; ++y) {
            if (!inside(px - d, y))
                continue;
            if (Opaque(img, px - d, y)) {
                px -= d;
                py = y;
                return;
            }
            if (inside(px + d, y) && Opaque(img, px + d, y)) {
                px += d;
                py = y;
                return;
            }
        }
    }
}

// Starts from the widget's centre in its own pixels, lets FindOpaqueHintPoint move it, and then
// adds the widget's position.
void PointOn(hxWidget* w, int& x, int& y)
{
    int px = w->GetWidth() / 2, py = w->GetHeight() / 2;
    THiddenObjectGame::FindOpaqueHintPoint(w, px, py);
    x = static_cast<int>(w->GetLeft() + static_cast<float>(px));
    y = static_cast<int>(w->GetTop() + static_cast<float>(py));
}

} // namespace

// Moves a point given in the widget's own pixels onto an opaque part of its picture. The caller
// passes in a fallback, usually the centre, which is kept when the widget is out of view or has no
// picture.
void THiddenObjectGame::FindOpaqueHintPoint(hxWidget* w, int& px, int& py)
{
    if (!w)
        return;
    const int width = w->GetWidth(), height = w->GetHeight();
    const float left = w->GetLeft(), top = w->GetTop();
    int l = static_cast<int>(left), t = static_cast<int>(top);
    int r = l + width, b = t + height;
    const int layer = w->GetIntByName("Layer");
    // A layer without a view rectangle clips nothing.
    if (gLayoutManager && layer >= 0 && layer < HX_LAYER_COUNT) {
        const Vyrn::Rect& v = gLayoutManager->m_rcLayers[static_cast<size_t>(layer)];
        // Cuts the widget's rectangle down to the layer's view. One entirely outside collapses to
        // zero width or height, which the test below catches.
        l = std::clamp(l, v.m_x, v.m_x + v.m_width);
        r = std::clamp(r, v.m_x, v.m_x + v.m_width);
        t = std::clamp(t, v.m_y, v.m_y + v.m_height);
        b = std::clamp(b, v.m_y, v.m_y + v.m_height);
    }
    // Nothing of the widget within the view (a rectangle of no width or height): keep the centre.
    if (l >= r || t >= b)
        return;
    const std::unique_ptr<Image> img = LoadPicture(w);
    if (!img || !img->mBits)
        return;
    // The centre of the visible part, turned back into widget pixels. With left -50, width 200 and
    // a view starting at 0, the visible part runs from 0 to 150 and px becomes 0 + 50 + 75 = 125.
    px = static_cast<int>(static_cast<float>(l) - left + static_cast<float>((r - l) / 2));
    py = static_cast<int>(static_cast<float>(t) - top + static_cast<float>((b - t) / 2));
    RingSearch(*img, width, height, px, py);
}

// Returns the first piece in record order that can still be clicked, and sets x and y only in that
// case. Pieces in flight are passed over because their accessible flag was cleared at the click.
hxWidget* THiddenObjectGame::FindHintableHiddenObject(int& x, int& y)
{
    for (HiddenObject& r : m_HiddenObjects) {
        // CheckAllObjectsFound does not need these objects, so no hint is spent on them.
        if (!r.displayName.empty() && r.displayName[0] == '*')
            continue;
        // The second bound keeps the index within the record's fixed number of slots.
        for (int i = 0; i < r.count && i < kMaxSubObjects; ++i) {
            hxWidget* w = r.Widget[i];
            if (r.bFound[i] || !r.bAccesible[i] || !r.bVisible[i] || !w || !CanHintObject(w))
                continue;
            PointOn(w, x, y);
            return w;
        }
    }
    return nullptr;
}

// Asks the record's flags and the scene's veto first, by name, and looks up the widget only for a
// record that passes.
hxWidget* THiddenObjectGame::FindHintablePickableObject(int& x, int& y)
{
    for (PickableObject& p : m_PickableObjects) {
        if (!p.bVisible || p.bHidden || !CanHintPickableObject(p.widgetName))
            continue;
        hxWidget* w = Find(p.widgetName);
        if (!Clickable(w))
            continue;
        PointOn(w, x, y);
        return w;
    }
    return nullptr;
}

hxWidget* THiddenObjectGame::FindHintableTaskObject(int& x, int& y)
{
    for (TaskObject& t : m_TaskObjects) {
        if (!t.bVisible || t.bHidden || !CanHintTaskObject(t.widgetName))
            continue;
        hxWidget* w = Find(t.widgetName);
        if (!Clickable(w))
            continue;
        const int width = w->GetWidth(), height = w->GetHeight();
        int px = width / 2, py = height / 2;
        // Searches from the centre of the whole widget without clipping to the layer's view,
        // unlike PointOn. The picture is freed at the end of this statement.
        if (const std::unique_ptr<Image> img = LoadPicture(w); img && img->mBits)
            RingSearch(*img, width, height, px, py);
        x = static_cast<int>(w->GetLeft() + static_cast<float>(px));
        y = static_cast<int>(w->GetTop() + static_cast<float>(py));
        return w;
    }
    return nullptr;
}

// Needs a pair: the item must be clickable, while the widget it is used on only has to exist. Both
// points are set together, or neither.
bool THiddenObjectGame::FindHintableUsableObject(int& x1, int& y1, int& x2, int& y2)
{
    for (UsableObject& u : m_UsableObjects) {
        if (!u.bVisible || u.bHidden)
            continue;
        hxWidget* item = Find(u.widgetName);
        hxWidget* target = Find(u.onWidgetName);
        if (!Clickable(item) || !target)
            continue;
        PointOn(item, x1, y1);
        PointOn(target, x2, y2);
        return true;
    }
    return false;
}

// Returns true once a target was found, even with no hint object to draw the effect, so the result
// tells whether there was something to point at.
bool THiddenObjectGame::HintHiddenObject()
{
    int x = 0, y = 0;
    hxWidget* w = FindHintableHiddenObject(x, y);
    if (!w)
        return false;
    if (m_pHint)
        m_pHint->ShowHintEffect(x, y, w->GetIntByName("Layer"));
    return true;
}

bool THiddenObjectGame::HintPickableObject()
{
    int x = 0, y = 0;
    hxWidget* w = FindHintablePickableObject(x, y);
    if (!w)
        return false;
    if (m_pHint)
        m_pHint->ShowHintEffect(x, y, w->GetIntByName("Layer"));
    return true;
}

bool THiddenObjectGame::HintTaskObject()
{
    int x = 0, y = 0;
    if (!FindHintableTaskObject(x, y))
        return false;
    // Shown on layer 0, whereas hidden and pickable objects pass on their widget's own layer.
    if (m_pHint)
        m_pHint->ShowHintEffect(x, y, 0);
    return true;
}

bool THiddenObjectGame::HintUsableObject()
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!FindHintableUsableObject(x1, y1, x2, y2))
        return false;
    // Two effects, one on the item and one on the place where it is used.
    if (m_pHint) {
        m_pHint->ShowHintEffect(x1, y1, 0);
        m_pHint->ShowHintEffect2(x2, y2, 0);
    }
    return true;
}
