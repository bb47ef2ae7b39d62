#pragma once
// The pyramid door's figures as a player poses them: the zoom's back shows the pose as a carved
// shadow, each segment's in a darker shade of the segment's own colour; each segment is turned
// through every angle it takes and left where it covers its shadow best, from the limb's root outwards. Read off the data folder's picture of the back.
#include "files/ImageLib.h"
#include "layout/hxLayoutManager.h"
#include "tools/PuzzleClues12.h"
#include "tools/SampleData.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace figurereader {

using Vyrn::Rgba;

// The back of zoom 1 or 2 as the data folder holds it (a JPEG); an empty picture when it is missing.
inline Rgba Back(int zoom)
{
    const std::string name = "screen\\Screen_1_6b\\zoom_" + std::to_string(zoom) + "\\back.jpg";
    std::unique_ptr<ImageLib::Image> image(ImageLib::ReadJpegImage(name));
    if (!image)
        return Rgba(0, 0, 0);
    Rgba out(image->GetWidth(), image->GetHeight(), 0);
    std::copy(image->GetBits(), image->GetBits() + out.pixels.size(), out.pixels.begin());
    return out;
}

// Near the colour, under the JPEG's blur.
inline bool Near(uint32_t c, uint32_t ink)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((ink >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

// A segment as shown: its middle in the back's picture, its size and its turn.
struct Segment {
    double cx = 0, cy = 0, w = 0, h = 0, degrees = 0;
};

// The share of the segment, its edge left out, that lies on the shadow of its own shade (`shade`).
inline double OnShadow(const Rgba& back, const Segment& g, uint32_t shade)
{
    const double t = g.degrees * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
    int hits = 0, all = 0;
    for (double u = -g.w / 2 + 3; u <= g.w / 2 - 3; u += 2)
        for (double v = -g.h / 2 + 3; v <= g.h / 2 - 3; v += 2) {
            // The scene turns an offset (u, v) from the middle to (u c + v s, v c - u s).
            const int x = static_cast<int>(std::lround(g.cx + u * c + v * s));
            const int y = static_cast<int>(std::lround(g.cy + v * c - u * s));
            ++all;
            if (x >= 0 && y >= 0 && x < back.width && y < back.height && Near(back.Get(x, y), shade))
                ++hits;
        }
    return all ? static_cast<double>(hits) / all : 0.0;
}

// The segment widget as the zoom shows it now, in the picture of the back widget.
inline Segment Shown(const std::string& segment, const std::string& back)
{
    hxWidget* s = gLayoutManager ? gLayoutManager->FindWidget(segment) : nullptr;
    hxWidget* b = gLayoutManager ? gLayoutManager->FindWidget(back) : nullptr;
    if (!s || !b)
        return {};
    const double w = s->GetIntByName("Width"), h = s->GetIntByName("Height");
    return {s->GetIntByName("Left") - b->GetIntByName("Left") + static_cast<double>(s->GetIntByName("Width") / 2),
            s->GetIntByName("Top") - b->GetIntByName("Top") + static_cast<double>(s->GetIntByName("Height") / 2), w, h,
            static_cast<double>(s->GetIntByName("Rotate"))};
}

// Poses the figure of the open zoom by its back's shadow: every segment, limb by limb from the root
// out, clicked through its turns until it shows the first again, then on to the turn that covered
// its shadow best. Stops once `posed` says the figure is done. Returns the clicks made.
inline int PoseByShadow(int zoom, const Rgba& back, const std::function<void(const std::string&)>& click,
                        const std::function<bool()>& posed)
{
    const std::string prefix = "zoom_" + std::to_string(zoom) + "_";
    int clicks = 0;
    static const char* const kLimbs[] = {"hand_l", "hand_r", "leg_l", "leg_r"};
    for (int limb = 0; limb < 4; ++limb)
        for (int n = 1; n <= 3; ++n) {
            const std::string name = prefix + kLimbs[limb] + std::to_string(n);
            const uint32_t shade = Vyrn::PoseShadowColour(limb, n - 1);
            std::vector<double> shares;
            const double first = Shown(name, prefix + "back").degrees;
            do {
                if (posed())
                    return clicks;
                shares.push_back(OnShadow(back, Shown(name, prefix + "back"), shade));
                click(name);
                ++clicks;
            } while (Shown(name, prefix + "back").degrees != first && shares.size() < 8);
            size_t best = 0;
            for (size_t i = 1; i < shares.size(); ++i)
                if (shares[i] > shares[best])
                    best = i;
            for (size_t i = 0; i < best && !posed(); ++i, ++clicks)
                click(name);
        }
    return clicks;
}

} // namespace figurereader
