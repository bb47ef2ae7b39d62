// The flight of a collected object to the HUD: it pulses twice where it lies, then flies along a
// curve to its place, shrinking into a 100-pixel box, with a particle tail behind it.
#include "hogame/THiddenObjectGame.h"

#include "core/ValueUtil.h"
#include "hogame/FinishedFlight.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Last frame of the pulse and first frame of the curved flight.
constexpr int kPulseFrames = 35;

enum class FlyKind { Hidden, Task, Hint };

// What one flight hands back for its record to keep until the finish handlers release it. The
// defaults, null and 0, mean that no flight was started.
struct Flight {
    AnimationContainer* animation = nullptr;
    AnimationContainer* particles = nullptr;
    int particleLayout = 0;
};

std::string Prop(hxWidget* w, const char* name)
{
    std::string out;
    w->GetValueByName(name, out);
    return out;
}

// The horizontal scroll offset of the widget's layer; none outside the twelve layers.
float LayerOffset(hxWidget* w)
{
    const int layer = std::atoi(Prop(w, "Layer").c_str());
    if (!gLayoutManager || layer < 0 || layer >= static_cast<int>(gLayoutManager->m_fLayerOffsetX.size()))
        return 0.0f;
    return gLayoutManager->m_fLayerOffsetX[static_cast<size_t>(layer)];
}

// The same colour at alpha 0, from a "0xAARRGGBB" text (C notation).
std::string Transparent(const std::string& color)
{
    // Base 0 lets strtoul read the 0x prefix, and the mask drops the alpha byte: "0xFF8040C0"
    // becomes "0x008040c0". That is ten characters and a terminator, well within the buffer.
    const unsigned long value = std::strtoul(color.c_str(), nullptr, 0);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value & 0xFFFFFFu));
    return text;
}

// Writes the whole flight as keys and then plays it: frames 0 to 35 hold the pulse, 35 to total
// the curve, and an inventory piece gets ten more to fade out. The body and the tail go into
// separate containers because the tail plays longer. Without a widget or an animation manager the
// empty Flight is returned.
Flight Fly(THiddenObjectGame* game, hxWidget* w, FlyKind kind, int targetX, int targetY, bool inventoryVariant)
{
    Flight flight;
    if (!w || !gAnimationManager)
        return flight;
    const std::string name = w->GetName();
    // Taking the callback away keeps the object from being clicked again while it flies.
    w->SetValueByName("OnClickCallback", "", 0);
    if (kind == FlyKind::Task) {
        w->SetValueByName("zOrder", "240", 0);
        w->SetValueByName("Layer", "0", 0);
    } else {
        w->SetValueByName("zOrder", kind == FlyKind::Hint ? "240" : (inventoryVariant ? "140" : "64"), 0);
        // Out of its scrolling layer without moving on screen.
        w->SetValueByName("Left", ValueToString(w->GetLeft() + LayerOffset(w)), 0);
        // Must follow the line above: LayerOffset reads the Layer property, and layer 0 would give
        // a different offset.
        w->SetValueByName("Layer", "0", 0);
    }

    flight.animation = CreateFlightAnimation(name);
    flight.particles = CreateFlightAnimation(name, "p_");
    AnimationContainer* a = flight.animation;
    AnimationContainer* p = flight.particles;

    const int W = w->GetWidth();
    const int H = w->GetHeight();
    // The factor fits the larger side into 100 pixels and never enlarges. A 200 by 100 widget
    // gives 0.5 and lands as 100 by 50; one of 80 by 60 keeps its size.
    const float s = std::min({1.0f, 100.0f / static_cast<float>(W), 100.0f / static_cast<float>(H)});
    const float sL = w->GetLeft();
    const float sT = w->GetTop();
    // The end position is a top left corner that puts the shrunken widget's centre on the target:
    // width 200, factor 0.5 and target 500 give 500 - 50 = 450.
    const float eL = static_cast<float>(targetX - static_cast<int>(static_cast<float>(W) * s * 0.5f));
    const float eT = static_cast<float>(targetY - static_cast<int>(static_cast<float>(H) * s * 0.5f));
    const float dx = eL - sL;
    const float dy = eT - sT;
    const float D = std::sqrt(dx * dx + dy * dy);
    const float perPixel = kind == FlyKind::Hidden ? 0.0666667f : 0.1f;
    // Flight time grows with distance on top of the 35 pulse frames: 600 pixels take 75 frames for
    // a hidden object and 95 for the others. Counting at least 100 pixels keeps total above 35,
    // which the division for step below relies on.
    const int total = static_cast<int>(std::max(D, 100.0f) * perPixel + 35.0f);
    // The frame at which the body's colour reaches white and the tail starts to show. A total of
    // 75 gives 59 for a hidden object; a task object with a total of 95 gets 62.
    const int F = kind == FlyKind::Task ? 30 + (total - 30) / 2
                                        : static_cast<int>(static_cast<float>(total - 35) * 0.6f + 35.0f);

    float L1, T1, L2, T2;
    if (kind == FlyKind::Hidden) {
        // The control points start a third and two thirds along the straight line, held to 0 to
        // 700 across. The bow is added after the clamp, so the final points may lie outside that
        // range.
        L1 = std::clamp(sL + 0.33f * dx, 0.0f, 700.0f);
        T1 = sT + 0.33f * dy;
        L2 = std::clamp(sL + 0.66f * dx, 0.0f, 700.0f);
        T2 = sT + 0.66f * dy;
        // Bow the curve sideways, never downward.
        if (D > 0.0f) {
            // A unit vector along the path and half its length; a flight of zero length is skipped
            // because it would divide by zero.
            const float nx = dx / D, ny = dy / D, h = D / 2;
            // The shift is at right angles to the path, with the sign chosen so that oy is not
            // positive. From (100, 600) to (400, 200) the length is 500 and the direction (0.6,
            // -0.8), so both points move by (-200, -150), up and to the left.
            const float ox = nx > 0 ? h * ny : -h * ny;
            const float oy = nx > 0 ? -h * nx : h * nx;
            L1 += ox;
            T1 += oy;
            L2 += ox;
            T2 += oy;
        }
    } else {
        // Up and away from the nearer screen edge first.
        const float k = sL < 512 ? 1.0f : -1.0f;
        // Both control points lie 100 pixels above the start, so the object rises before it drops
        // to its target. A start at 200 gives 300 and 500 across; a start at 800 gives 700 and
        // 500.
        L1 = sL + 100 * k;
        T1 = sT - 100;
        L2 = sL + 300 * k;
        T2 = sT - 100;
    }

    const std::string white = "0xFFFFFFFF";
    // Only inventory pieces keep their own colour; for the others all three colour keys are white.
    const std::string ownColor = inventoryVariant ? Prop(w, "Color") : white;
    a->SetKey(name, "Color", ownColor, 2, 0);
    a->SetKey(name, "Color", white, 2, F);
    a->SetKey(name, "Color", ownColor, 2, total);
    // The red, green and blue parts stay the same, so only the opacity falls in the ten frames
    // after landing. The end frame below is extended to match.
    if (inventoryVariant)
        a->SetKey(name, "Color", Transparent(ownColor), 2, total + 10);
    const struct {
        const char* size;
        const char* pos;
        int extent;
        float start;
    } axes[] = {{"Width", "Left", W, sL}, {"Height", "Top", H, sT}};
    for (const auto& axis : axes) {
        // The pulse grows each side to 130 percent and moves the position back by 15 percent,
        // which keeps the centre in place: 200 becomes 260 and the start moves by 30.
        const int grown = axis.extent * 130 / 100;
        const float moved = axis.start - static_cast<float>(axis.extent * 15 / 100);
        for (int f : {0, 17, 35})
            a->SetKey(name, axis.size, ValueToString(axis.extent), 1, f);
        for (int f : {8, 26})
            a->SetKey(name, axis.size, ValueToString(grown), 1, f);
        a->SetKey(name, axis.size, ValueToString(static_cast<int>(static_cast<float>(axis.extent) * s)), 1, total);
        // No key at frame 35 here: the first pass of the curve loop writes it, and at t = 0 the
        // curve gives exactly the start position.
        for (int f : {0, 17})
            a->SetKey(name, axis.pos, ValueToString(axis.start), 1, f);
        for (int f : {8, 26})
            a->SetKey(name, axis.pos, ValueToString(moved), 1, f);
    }
    const std::string scale = Prop(w, "Scale");
    a->SetKey(name, "Scale", scale, 3, 0);
    a->SetKey(name, "Scale", scale, 3, kPulseFrames);
    a->SetKey(name, "Scale", ValueToString(s), 3, total);

    if (gLayoutManager)
        flight.particleLayout = gLayoutManager->LoadParticleLayout();
    // Does nothing when no particle layout was loaded, so the code below can set tail keys without
    // testing for it.
    auto tailKey = [&](const char* property, const std::string& value, int type, int frame) {
        if (gLayoutManager && flight.particleLayout > 0)
            gLayoutManager->SetParticleLayoutKey(property, value, flight.particleLayout, p, type, frame);
    };
    tailKey("Opaque", "0.0", 3, 0);
    // A second zero at F holds the tail invisible until then, so that it fades in over the last
    // part of the flight.
    tailKey("Opaque", "0.0", 3, F);
    tailKey("Opaque", "1.0", 3, total);
    for (int f : {0, kPulseFrames}) {
        tailKey("SourceX", ValueToString(sL + static_cast<float>(W / 2)), 1, f);
        tailKey("SourceY", ValueToString(sT + static_cast<float>(H / 2)), 1, f);
    }

    // The share of the curve covered by five frames. With total 75 it is 5 / 40 = 0.125, so t
    // would reach 1 just at frame 75.
    const float step = 5.0f / static_cast<float>(total - kPulseFrames);
    float t = 0.0f;
    for (int f = kPulseFrames; f < total; f += 5, t += step) {
        const float u = 1.0f - t;
        // A cubic Bezier curve from the start to the end position, with the two control points
        // chosen above.
        const float left = u * u * u * sL + 3 * t * u * u * L1 + 3 * t * t * u * L2 + t * t * t * eL;
        const float top = u * u * u * sT + 3 * t * u * u * T1 + 3 * t * t * u * T2 + t * t * t * eT;
        // The size factor at this point of the curve, from 1 down to s. It keeps the particle
        // source on the centre of the shrinking widget.
        const float sigma = u + t * s;
        a->SetKey(name, "Left", ValueToString(left), 1, f);
        a->SetKey(name, "Top", ValueToString(top), 1, f);
        tailKey("SourceX", ValueToString(left + static_cast<float>(W) * sigma * 0.5f), 1, f);
        tailKey("SourceY", ValueToString(top + static_cast<float>(H) * sigma * 0.5f), 1, f);
    }
    // The loop stops short of total, and the remaining frames need not be a multiple of five, so
    // the exact end position is set here.
    a->SetKey(name, "Left", ValueToString(eL), 1, total);
    a->SetKey(name, "Top", ValueToString(eT), 1, total);
    tailKey("SourceX", ValueToString(eL + static_cast<float>(W) * s * 0.5f), 1, total);
    tailKey("SourceY", ValueToString(eT + static_cast<float>(H) * s * 0.5f), 1, total);

    const int end = inventoryVariant ? total + 10 : total;
    // The finish handlers find their record by these container pointers, which the callers store
    // only after Fly returns.
    a->Play(0, end, false, MakeCallback(game, &THiddenObjectGame::OnFlyOutFinished));
    // Thirty extra frames let the particles outlast the body.
    p->Play(0, end + 30, false,
            MakeCallback(game, &THiddenObjectGame::OnFlyOutParticlesFinished));
    return flight;
}

} // namespace

void THiddenObjectGame::CollectHiddenObject(HiddenObject& record, int index)
{
    int x = 0, y = 0;
    if (gGameApp) {
        gGameApp->m_HOList.GetItemCentre(record.displayName, x, y);
        // A centre of exactly (0, 0) is taken as no answer from the first list, and the picture
        // list is asked instead.
        if (x == 0 && y == 0)
            gGameApp->m_HOListPic.GetItemCentre(record.displayName, x, y);
    }
    flyOut_x = inventory_flyOut_x = x;
    flyOut_y = inventory_flyOut_y = y;
    // A piece with an inventory widget gets the variant that keeps its own colour and fades out on
    // arrival.
    const Flight f = Fly(this, record.Widget[index], FlyKind::Hidden, x, y, !record.InventoryWidget[index].empty());
    record.Animation[index] = f.animation;
    record.PAnimation[index] = f.particles;
    record.ParticleLayout[index] = f.particleLayout;
}

// Task objects fly to a fixed point at the lower left, (0, 700), whatever the lists show.
void THiddenObjectGame::CollectTaskObject(hxWidget* widget, TaskObject& record)
{
    flyOut_x = inventory_flyOut_x = 0;
    flyOut_y = inventory_flyOut_y = 700;
    const Flight f = Fly(this, widget, FlyKind::Task, 0, 700, false);
    record.Animation = f.animation;
    record.PAnimation = f.particles;
    record.ParticleLayout = f.particleLayout;
}

// Same as for task objects, but toward the lower right at (960, 700).
void THiddenObjectGame::CollectHintObject(hxWidget* widget, HintObject& record)
{
    flyOut_x = inventory_flyOut_x = 960;
    flyOut_y = inventory_flyOut_y = 700;
    const Flight f = Fly(this, widget, FlyKind::Hint, 960, 700, false);
    record.Animation = f.animation;
    record.PAnimation = f.particles;
    record.ParticleLayout = f.particleLayout;
}

// The records merely forget their flights: nothing is released, unloaded or booked as found,
// unlike in FinishFlyOuts. A finish callback that still arrives matches no record.
void THiddenObjectGame::DropFlyOutAnimations()
{
    for (HiddenObject& r : m_HiddenObjects)
        for (int i = 0; i < r.count; ++i) {
            r.Animation[i] = r.PAnimation[i] = nullptr;
            r.ParticleLayout[i] = 0;
        }
    for (TaskObject& t : m_TaskObjects) {
        t.Animation = t.PAnimation = nullptr;
        t.ParticleLayout = 0;
    }
    for (HintObject& h : m_HintObjects) {
        h.Animation = h.PAnimation = nullptr;
        h.ParticleLayout = 0;
    }
}
