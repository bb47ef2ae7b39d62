// Items flying into the strip: back from the cursor or the scene to their slot, and a picked-up
// object pulsing where it lay and then flying, shrinking, into the last slot as the new item.
#include "hogame/TInventory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/ValueUtil.h"
#include "hogame/FinishedFlight.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"

namespace {

// The first flight key falls on this frame, so the pulse keys set further down (0, 8, 17 and 26)
// must stay below it.
constexpr int kPulseFrames = 35;

std::string Prop(hxWidget* w, const char* name)
{
    std::string out;
    w->GetValueByName(name, out);
    return out;
}

struct Point {
    float x, y;
};

// The curve from p0 to p3 with its control points a third and two thirds along, kept within x 0..700
// and pushed sideways by half the length, always bowing upward.
struct FlightPath {
    Point p0, c1, c2, p3;
    FlightPath(Point from, Point to) : p0(from), p3(to)
    {
        // The clamp comes before the sideways push, so the finished control points may lie outside
        // 0..700. From (100, 100) to (400, 500) the direction is (0.6, 0.8) and the length 500:
        // the push is (200, -150), giving c1 = (399, 82) and c2 = (498, 214). The sign of nx picks
        // the side, so oy never comes out positive; a vertical flight has oy 0 and bows sideways.
        const float dx = to.x - from.x, dy = to.y - from.y;
        c1 = {std::clamp(from.x + 0.33f * dx, 0.0f, 700.0f), from.y + 0.33f * dy};
        c2 = {std::clamp(from.x + 0.66f * dx, 0.0f, 700.0f), from.y + 0.66f * dy};
        float nx = dx, ny = dy, nz = 0.0f;
        const float length = NormalizeVector3(nx, ny, nz);
        const float ox = 0.5f * length * (nx > 0 ? ny : -ny);
        const float oy = 0.5f * length * (nx > 0 ? -nx : nx);
        c1.x += ox;
        c1.y += oy;
        c2.x += ox;
        c2.y += oy;
    }
    Point At(float t) const
    {
        // Cubic Bezier weights, which add up to 1: t = 0 gives p0, t = 1 gives p3, and t = 0.5
        // weighs the points 1/8, 3/8, 3/8, 1/8.
        const float u = 1.0f - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
    }
};

// The measured length from the widget's corner to the end point less half its scaled size, at least 100.
float MeasuredLength(hxWidget* w, float endX, float endY)
{
    const int width = w->GetWidth();
    const int height = w->GetHeight();
    // Scales down to fit 100 by 100, never up: 200 by 150 gives 0.5, so the end corner lies 50
    // left of and 37 above the end point.
    const float s = std::min({1.0f, 100.0f / static_cast<float>(width), 100.0f / static_cast<float>(height)});
    const float tx = endX - std::floor(static_cast<float>(width) * s * 0.5f);
    const float ty = endY - std::floor(static_cast<float>(height) * s * 0.5f);
    // At 30 pixels a frame the minimum of 100 yields 3 frames, so the callers never divide by a
    // frame count of zero.
    return std::max(100.0f, std::hypot(tx - w->GetLeft(), ty - w->GetTop()));
}

float LayerOffset(hxWidget* w)
{
    const int layer = std::atoi(Prop(w, "Layer").c_str());
    if (!gLayoutManager || layer < 0 || layer >= static_cast<int>(gLayoutManager->m_fLayerOffsetX.size()))
        return 0.0f;
    return gLayoutManager->m_fLayerOffsetX[static_cast<size_t>(layer)];
}

// A flight started again under the same name reuses its container: one entry per container.
void AddFlight(std::vector<InventoryFlight>& list, AnimationContainer* a, hxWidget* w)
{
    for (InventoryFlight& flight : list)
        if (flight.animation == a) {
            flight.widget = w;
            return;
        }
    list.push_back({a, w});
}

void DropFlight(std::vector<InventoryFlight>& list, void* info)
{
    DropFinishedFlight(list, info, [](const InventoryFlight& flight) { return flight.animation; });
}

} // namespace

void TInventory::PlayItemFlyout(hxWidget* widget)
{
    if (!widget || !gAnimationManager)
        return;
    const size_t index = IndexOfWidget(widget);
    // A widget not found in the list aims for slot 0. Otherwise slots count from the scroll index:
    // index 7 with scroll index 4 gives slot 3, and an item scrolled off to the left gets a
    // negative slot.
    const int slot = index < m_vItems.size() ? static_cast<int>(index) - m_iScrollIndex : 0;
    const float targetX = static_cast<float>(kInventorySlotLeft + kInventorySlotStep * slot);
    const float targetY = static_cast<float>(kInventoryItemTop);
    widget->SetValueByName("OnClickCallback", "", 0);
    widget->SetValueByName("zOrder", "160", 0);

    const std::string name = widget->GetName();
    AnimationContainer* a = CreateFlightAnimation(name);
    if (!a)
        return;
    AddFlight(m_vReturnFlights, a, widget);

    const int frames = static_cast<int>(MeasuredLength(widget, targetX, targetY) / 30.0f);
    const FlightPath path({widget->GetLeft(), widget->GetTop()}, {targetX, targetY});
    float t = 0.0f;
    // t keeps pace with f: 20 frames give keys at 0, 5, 10 and 15 with t = 0, 0.25, 0.5 and 0.75.
    // The end key is set apart, which puts the widget exactly on its slot whatever the frame
    // count.
    for (int f = 0; f < frames; f += 5, t += 5.0f / static_cast<float>(frames)) {
        const Point p = path.At(t);
        a->SetKey(name, "Left", ValueToString(p.x), 1, f);
        a->SetKey(name, "Top", ValueToString(p.y), 1, f);
    }
    a->SetKey(name, "Left", ValueToString(targetX), 1, frames);
    a->SetKey(name, "Top", ValueToString(kInventoryItemTop), 1, frames);
    a->Play(0, frames, false, MakeCallback(this, &TInventory::OnReturnFlightDone));
}

void TInventory::PlayPickupFlyout(hxWidget* object, const std::string& inventoryWidgetName)
{
    PlayPickupFlyout(object, gLayoutManager ? gLayoutManager->FindWidget(inventoryWidgetName) : nullptr);
}

// The item widget does the flying, wearing the object's picture, position and size while the
// object is hidden. The item must already be counted in m_vItems, because the slot is worked out
// from the list's size.
void TInventory::PlayPickupFlyout(hxWidget* object, hxWidget* item)
{
    if (!object || !item || !gAnimationManager)
        return;
    const int n = static_cast<int>(m_vItems.size());
    int slot;
    // With 5 items and scroll index 2, a strip of more than three slots gives slot 2. When the
    // items exactly fill the strip the other branch runs, but leaves the scroll index as it was.
    if (n - m_iScrollIndex < kInventorySlots) {
        slot = n - m_iScrollIndex - 1;
    } else {
        // The window jumps so that the new last item shows in the last slot.
        slot = kInventorySlots - 1;
        m_iScrollIndex = n - kInventorySlots;
        m_ScrollSpring.m_target = static_cast<float>(n - kInventorySlots);
    }

    const std::string objectImage = Prop(object, "Image");
    object->SetValueByName("Visible", "0", 0);
    // The layer's offset must go into Left before the length, the pulse and the path read GetLeft
    // below.
    object->SetValueByName("Left", ValueToString(static_cast<int>(object->GetLeft() + LayerOffset(object))), 0);
    // Read before the next line overwrites it; a key on the last frame puts it back.
    const std::string ownImage = Prop(item, "Image");
    item->SetValueByName("Image", objectImage, 0);
    // targetX is meant for the picture's centre: the landing key takes off 37.5, half the landing
    // width of 75.
    const float targetX = static_cast<float>(232 + kInventorySlotStep * slot);
    const float targetY = 722.0f;
    item->SetValueByName("OnClickCallback", "", 0);
    item->SetValueByName("zOrder", "160", 0);

    AnimationContainer* a = CreateFlightAnimation(object->GetName());
    if (!a)
        return;
    AddFlight(m_vPickupFlights, a, item);

    // A length of 600 gives 20 + 35 = 55 frames; the least is 38, which leaves the flight itself
    // 3.
    const int frames = static_cast<int>(MeasuredLength(object, targetX, targetY) / 30.0f + kPulseFrames);
    const int W = object->GetWidth();
    const int H = object->GetHeight();
    const int left = static_cast<int>(object->GetLeft());
    const int top = static_cast<int>(object->GetTop());
    const std::string name = item->GetName();

    // Two pulses around the object's centre.
    for (int f : {0, 17}) {
        a->SetKey(name, "Width", ValueToString(W), 1, f);
        a->SetKey(name, "Height", ValueToString(H), 1, f);
        a->SetKey(name, "Left", ValueToString(left), 1, f);
        a->SetKey(name, "Top", ValueToString(top), 1, f);
    }
    // Growing by 30% while moving back by 15% keeps the centre still: a width of 80 becomes 104
    // with Left 12 less.
    for (int f : {8, 26}) {
        a->SetKey(name, "Width", ValueToString(W * 130 / 100), 1, f);
        a->SetKey(name, "Height", ValueToString(H * 130 / 100), 1, f);
        a->SetKey(name, "Left", ValueToString(left - W * 15 / 100), 1, f);
        a->SetKey(name, "Top", ValueToString(top - H * 15 / 100), 1, f);
    }

    const FlightPath path({static_cast<float>(left + W / 2), static_cast<float>(top + H / 2)}, {targetX, targetY});
    const int W0 = std::atoi(Prop(object, "Width").c_str());
    const int H0 = std::atoi(Prop(object, "Height").c_str());
    float t = 0.0f;
    for (int f = kPulseFrames; f < frames; f += 5, t += 5.0f / static_cast<float>(frames - kPulseFrames)) {
        // The size runs from W0 at frame 0, pulse included, to 75 at the last frame: with W0 = 185
        // and 55 frames the first flight key, at 35, has width 115.
        const int w = static_cast<int>(std::floor(static_cast<float>(f * (75 - W0)) / static_cast<float>(frames) + W0));
        const int h = static_cast<int>(std::floor(static_cast<float>(f * (70 - H0)) / static_cast<float>(frames) + H0));
        const Point p = path.At(t);
        a->SetKey(name, "Left", ValueToString(p.x - std::floor(w / 2.0f)), 1, f);
        a->SetKey(name, "Top", ValueToString(p.y - std::floor(h / 2.0f)), 1, f);
        a->SetKey(name, "Width", ValueToString(w), 1, f);
        a->SetKey(name, "Height", ValueToString(h), 1, f);
    }
    a->SetKey(name, "Left", ValueToString(targetX - 37.5f), 1, frames);
    a->SetKey(name, "Top", ValueToString(kInventoryItemTop), 1, frames);
    a->SetKey(name, "Width", "75", 1, frames);
    a->SetKey(name, "Height", "70", 1, frames);
    // The item's own picture at slot size in its slot.
    a->SetKey(name, "Image", ownImage, 1, frames + 1);
    a->SetKey(name, "Width", "70", 1, frames + 1);
    a->SetKey(name, "Height", "75", 1, frames + 1);
    a->SetKey(name, "Left", ValueToString(kInventorySlotLeft + kInventorySlotStep * slot), 1, frames + 1);
    a->SetKey(name, "Top", ValueToString(kInventoryItemTop), 1, frames + 1);
    a->Play(0, frames + 1, false, MakeCallback(this, &TInventory::OnPickupFlightDone));
}

void TInventory::OnReturnFlightDone(void* info) { DropFlight(m_vReturnFlights, info); }
void TInventory::OnPickupFlightDone(void* info) { DropFlight(m_vPickupFlights, info); }
