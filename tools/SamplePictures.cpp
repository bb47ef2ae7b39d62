#include "tools/SamplePictures.h"
#include "tools/PaintColours.h"

#include "tools/MapSpots.h"
#include "tools/PuzzleClues34.h"

#include "core/VyrnUtil.h"
#include "files/LocWorkbook.h"
#include "scenes/location34/Puzzle_3_3b.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_4_2.h"
#include "tools/PuzzleClues12.h"
#include "tools/PuzzleClues2.h"
#include "tools/PuzzleClues28.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

namespace Vyrn {

namespace {

using paint::Argb;
using paint::Blend;
using paint::Channel;
using paint::InPolygon;
using paint::SegmentDistance;

constexpr double kPi = 3.14159265358979323846;

// The one installed face every label and font is cut from.
class Face {
public:
    Face()
    {
        if (FT_Init_FreeType(&m_library) != 0)
            return;
        const std::string file = FindFile();
        if (file.empty() || FT_New_Face(m_library, file.c_str(), 0, &m_face) != 0)
            m_face = nullptr;
    }
    ~Face()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    FT_Face Get() const { return m_face; }

private:
    static std::string FindFile()
    {
        std::string file;
        FcConfig* config = FcInitLoadConfigAndFonts();
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
        return file;
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// The last part of a data name without its extension ("screen\MainMenu\button.png" gives "button").
std::string BaseOf(const std::string& name)
{
    const size_t slash = name.find_last_of("\\/");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// The folder part of a data name ("screen\MainMenu" for "screen\MainMenu\button").
std::string FolderOf(const std::string& name)
{
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// The words of a picture's name: its runs of letters, lower-cased ("s1_1_HO_axe" gives s, ho, axe).
std::vector<std::string> WordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

bool HasWord(const std::vector<std::string>& words, std::initializer_list<const char*> any)
{
    for (const std::string& w : words)
        for (const char* a : any)
            if (w == a)
                return true;
    return false;
}

// ---- colours ----

uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    auto mix = [&](int shift) {
        return static_cast<int>(std::lround(Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * t));
    };
    return Argb(mix(24), mix(16), mix(8), mix(0));
}

uint32_t WithAlpha(uint32_t c, int alpha) { return (c & 0xFFFFFF) | static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24; }

// ---- drawing ----

// The part of the picture one frame takes.
struct Box {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Fills what `inside` holds within the bounds (clipped to the box), sixteen samples a pixel.
template <class Inside>
void FillShape(Rgba& image, const Box& clip, double x0, double y0, double x1, double y1,
               const std::function<uint32_t(double, double)>& colour, Inside inside)
{
    const int left = std::max(clip.x, static_cast<int>(std::floor(x0)));
    const int top = std::max(clip.y, static_cast<int>(std::floor(y0)));
    const int right = std::min(clip.x + clip.w, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(clip.y + clip.h, static_cast<int>(std::ceil(y1)));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (const double covered = paint::Coverage(x, y, inside); covered > 0)
                Blend(image.At(x, y), colour(x + 0.5, y + 0.5), covered);
        }
}

std::function<uint32_t(double, double)> Solid(uint32_t c)
{
    return [c](double, double) { return c; };
}

struct Point {
    double x;
    double y;
};

bool InRoundRect(double x, double y, double x0, double y0, double x1, double y1, double r)
{
    if (x < x0 || y < y0 || x > x1 || y > y1)
        return false;
    const double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return std::hypot(x - cx, y - cy) <= r;
}

// Draws in a unit square (or the unit box stretched over a long picture) placed on the picture.
class Pen {
public:
    Pen(Rgba& image, const Box& clip, double x, double y, double w, double h)
        : m_image(image), m_clip(clip), m_x(x), m_y(y), m_w(w), m_h(h)
    {
    }

    double X(double u) const { return m_x + u * m_w; }
    double Y(double v) const { return m_y + v * m_h; }
    double S(double d) const { return d * std::min(m_w, m_h); }

    void Poly(std::initializer_list<Point> unit, uint32_t c) const { Poly(std::vector<Point>(unit), c); }
    void Poly(const std::vector<Point>& unit, uint32_t c) const
    {
        std::vector<Point> p;
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Point& q : unit) {
            p.push_back({X(q.x), Y(q.y)});
            x0 = std::min(x0, p.back().x), x1 = std::max(x1, p.back().x);
            y0 = std::min(y0, p.back().y), y1 = std::max(y1, p.back().y);
        }
        FillShape(m_image, m_clip, x0, y0, x1, y1, Solid(c), [&](double x, double y) { return InPolygon(p, x, y); });
    }
    void Ellipse(double u, double v, double ru, double rv, uint32_t c) const
    {
        const double cx = X(u), cy = Y(v), rx = ru * m_w, ry = rv * m_h;
        FillShape(m_image, m_clip, cx - rx, cy - ry, cx + rx, cy + ry, Solid(c), [&](double x, double y) {
            const double a = (x - cx) / rx, b = (y - cy) / ry;
            return a * a + b * b <= 1.0;
        });
    }
    void Ring(double u, double v, double r0, double r1, uint32_t c) const
    {
        const double cx = X(u), cy = Y(v), inner = S(r0), outer = S(r1);
        FillShape(m_image, m_clip, cx - outer, cy - outer, cx + outer, cy + outer, Solid(c), [&](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            return d >= inner && d <= outer;
        });
    }
    void Line(double u0, double v0, double u1, double v1, double width, uint32_t c) const
    {
        const double x0 = X(u0), y0 = Y(v0), x1 = X(u1), y1 = Y(v1), r = std::max(0.6, S(width) / 2);
        FillShape(m_image, m_clip, std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r,
                  std::max(y0, y1) + r, Solid(c),
                  [&](double x, double y) { return SegmentDistance(x, y, x0, y0, x1, y1) <= r; });
    }
    void Rect(double u0, double v0, double u1, double v1, uint32_t c, double radius = 0) const
    {
        const double x0 = X(u0), y0 = Y(v0), x1 = X(u1), y1 = Y(v1), r = S(radius);
        FillShape(m_image, m_clip, x0, y0, x1, y1, Solid(c),
                  [&](double x, double y) { return InRoundRect(x, y, x0, y0, x1, y1, r); });
    }

private:
    Rgba& m_image;
    Box m_clip;
    double m_x, m_y, m_w, m_h;
};

// Draws a dark edge around what is drawn in the box: every pixel gets the outline colour under it,
// as opaque as the most opaque pixel within the radius.
void Outline(Rgba& image, const Box& box, uint32_t colour, int radius)
{
    std::vector<int> alpha(static_cast<size_t>(box.w) * box.h);
    for (int y = 0; y < box.h; ++y)
        for (int x = 0; x < box.w; ++x)
            alpha[static_cast<size_t>(y) * box.w + x] = Channel(image.Get(box.x + x, box.y + y), 24);
    for (int y = 0; y < box.h; ++y)
        for (int x = 0; x < box.w; ++x) {
            int most = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < box.w && ny < box.h && std::abs(dx) + std::abs(dy) <= radius + 1)
                        most = std::max(most, alpha[static_cast<size_t>(ny) * box.w + nx]);
                }
            if (most == 0)
                continue;
            uint32_t under = WithAlpha(colour, most);
            Blend(under, image.Get(box.x + x, box.y + y), 1.0);
            image.At(box.x + x, box.y + y) = under;
        }
}

// A name that is a number alone ("Zoom_2\\7"): a digit's picture.
bool IsNumeral(const std::string& base)
{
    return !base.empty() && std::all_of(base.begin(), base.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The largest size (from `most` down to `least`) at which the text fits the width.
int FitText(Rgba& image, const std::string& text, int most, int least, int width)
{
    int size = std::max(most, least);
    while (size > least && DrawText(image, text, size, 0, 0, 0, true) > width)
        --size;
    return size;
}

// Text with a dark rim, centred on x, its top at y: readable over any picture.
void WriteLabel(Rgba& image, const std::string& text, int size, int centreX, int top, uint32_t ink, uint32_t rim)
{
    const int width = DrawText(image, text, size, 0, 0, 0, true);
    const int x = centreX - width / 2;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                DrawText(image, text, size, x + dx, top + dy, rim, false);
    DrawText(image, text, size, x, top, ink, false);
}

// ---- what a picture shows ----

const std::initializer_list<const char*> kDarkWords = {"black", "dark", "blocker", "blur", "field", "night", "burnt"};
const std::initializer_list<const char*> kLightWords = {"light", "glow", "spark", "particle", "shine", "flash"};
const std::initializer_list<const char*> kShadeWords = {"black", "white",    "dark",   "blocker",  "blur",  "field", "burnt",
                                                        "night", "shadow",   "fog",    "mist",     "smoke", "steam",
                                                        "light", "glow",     "spark",  "particle", "shine", "flash",
                                                        "select", "highlight", "red",  "green",    "blue",  "yellow",
                                                        "orange", "purple",  "grey",   "gray",     "brown"};

// The colour of the colour words.
uint32_t NamedColour(const std::string& word)
{
    static const std::map<std::string, uint32_t> kColours = {
        {"white", 0xFFFFFFFF}, {"red", 0xFFC03030},   {"green", 0xFF30A040}, {"blue", 0xFF3050C0},
        {"yellow", 0xFFE0C030}, {"orange", 0xFFE08020}, {"purple", 0xFF8040B0}, {"grey", 0xFF808080},
        {"gray", 0xFF808080},  {"brown", 0xFF7A5230}};
    const auto it = kColours.find(word);
    return it == kColours.end() ? 0xFF000000 : it->second;
}

// A direction named by an arrow's name: -1 left, 1 right, 0 none.
int ArrowDirection(const std::vector<std::string>& words)
{
    for (const std::string& w : words) {
        if (w == "larrow" || w == "scrollleft" || w == "goleft")
            return -1;
        if (w == "rarrow" || w == "scrollright" || w == "goright" || w == "arrow" || w == "continue" || w == "next")
            return 1;
    }
    return 0;
}

// ---- things to find: a shape for each word, in a unit square ----

using ShapePainter = void (*)(const Pen&);

const uint32_t kWood = 0xFF8B5A2B, kDarkWood = 0xFF5E3B1A, kSteel = 0xFFB8BEC8, kIron = 0xFF6E737C,
               kGold = 0xFFD9AE3A, kBrass = 0xFFB8860B, kCanvas = 0xFFD9C9A0, kRope = 0xFFC2A060;

void Axe(const Pen& p)
{
    p.Line(0.28, 0.92, 0.62, 0.14, 0.09, kWood);
    p.Poly({{0.48, 0.06}, {0.86, 0.02}, {0.94, 0.36}, {0.6, 0.34}}, kSteel);
}
void Bottle(const Pen& p)
{
    p.Rect(0.3, 0.38, 0.7, 0.96, 0xFF2E8B57, 0.1);
    p.Rect(0.43, 0.12, 0.57, 0.42, 0xFF2E8B57);
    p.Rect(0.41, 0.03, 0.59, 0.15, 0xFFC8A165, 0.03);
    p.Rect(0.35, 0.58, 0.65, 0.76, 0xFFF0E6C8);
}
void Boot(const Pen& p)
{
    p.Poly({{0.28, 0.08}, {0.6, 0.08}, {0.6, 0.6}, {0.92, 0.7}, {0.94, 0.9}, {0.26, 0.9}}, 0xFF6B4226);
    p.Rect(0.26, 0.86, 0.94, 0.95, 0xFF2E1D10);
}
void Hat(const Pen& p)
{
    p.Ellipse(0.5, 0.76, 0.46, 0.11, 0xFF3B3B4F);
    p.Rect(0.27, 0.24, 0.73, 0.78, 0xFF3B3B4F, 0.08);
    p.Rect(0.27, 0.6, 0.73, 0.69, 0xFFB03030);
}
void Lamp(const Pen& p)
{
    p.Ring(0.5, 0.14, 0.08, 0.12, kBrass);
    p.Poly({{0.18, 0.34}, {0.82, 0.34}, {0.62, 0.2}, {0.38, 0.2}}, kBrass);
    p.Ellipse(0.5, 0.58, 0.32, 0.26, 0xFFFFE08A);
    p.Ellipse(0.5, 0.6, 0.07, 0.12, 0xFFF08020);
    p.Rect(0.12, 0.82, 0.88, 0.94, kBrass, 0.03);
}
void Map(const Pen& p)
{
    p.Rect(0.08, 0.2, 0.92, 0.8, 0xFFE8D5A0);
    p.Ellipse(0.08, 0.5, 0.05, 0.32, 0xFFC9B27A);
    p.Ellipse(0.92, 0.5, 0.05, 0.32, 0xFFC9B27A);
    for (int i = 0; i < 5; ++i)
        p.Ellipse(0.2 + i * 0.1, 0.66 - i * 0.05, 0.02, 0.02, 0xFF8A6A3A);
    p.Line(0.64, 0.3, 0.78, 0.44, 0.05, 0xFFC02020);
    p.Line(0.78, 0.3, 0.64, 0.44, 0.05, 0xFFC02020);
}
void Key(const Pen& p)
{
    p.Ring(0.24, 0.5, 0.08, 0.17, kGold);
    p.Line(0.38, 0.5, 0.92, 0.5, 0.08, kGold);
    p.Rect(0.72, 0.5, 0.79, 0.68, kGold);
    p.Rect(0.84, 0.5, 0.91, 0.64, kGold);
}
void Knife(const Pen& p)
{
    p.Poly({{0.06, 0.48}, {0.6, 0.38}, {0.6, 0.58}, {0.16, 0.58}}, kSteel);
    p.Rect(0.58, 0.38, 0.94, 0.6, kWood, 0.05);
}
void Machete(const Pen& p)
{
    p.Poly({{0.03, 0.52}, {0.14, 0.34}, {0.68, 0.36}, {0.68, 0.62}, {0.1, 0.64}}, kSteel);
    p.Rect(0.66, 0.4, 0.97, 0.58, kDarkWood, 0.05);
}
void Rope(const Pen& p)
{
    p.Ring(0.46, 0.5, 0.26, 0.36, kRope);
    p.Ring(0.46, 0.5, 0.1, 0.18, kRope);
    p.Line(0.76, 0.56, 0.95, 0.9, 0.08, kRope);
}
void Hammer(const Pen& p)
{
    p.Line(0.5, 0.95, 0.5, 0.3, 0.1, kWood);
    p.Rect(0.18, 0.1, 0.82, 0.34, kIron, 0.04);
}
void Corkscrew(const Pen& p)
{
    p.Rect(0.18, 0.08, 0.82, 0.2, kWood, 0.05);
    double x = 0.5;
    for (double y = 0.2; y < 0.9; y += 0.12) {
        const double next = x < 0.5 ? 0.6 : 0.4;
        p.Line(x, y, next, y + 0.12, 0.05, kSteel);
        x = next;
    }
}
void Feather(const Pen& p)
{
    p.Poly({{0.5, 0.04}, {0.7, 0.3}, {0.64, 0.7}, {0.5, 0.84}, {0.36, 0.7}, {0.3, 0.3}}, 0xFFD8E2F0);
    p.Line(0.5, 0.08, 0.5, 0.97, 0.04, 0xFF8090A8);
}
void Coin(const Pen& p)
{
    p.Ellipse(0.5, 0.5, 0.4, 0.4, kGold);
    p.Ring(0.5, 0.5, 0.26, 0.31, 0xFFA98220);
}
void Stone(const Pen& p)
{
    p.Poly({{0.14, 0.58}, {0.28, 0.28}, {0.56, 0.18}, {0.84, 0.34}, {0.9, 0.66}, {0.62, 0.86}, {0.26, 0.82}},
           0xFF8A8F99);
    p.Ellipse(0.42, 0.42, 0.12, 0.07, 0xFFA9AEB8);
}
void Drum(const Pen& p)
{
    p.Rect(0.18, 0.34, 0.82, 0.8, 0xFFB03A2E);
    p.Ellipse(0.5, 0.8, 0.32, 0.1, 0xFF7A2A20);
    for (int i = 0; i < 4; ++i)
        p.Line(0.22 + i * 0.16, 0.36, 0.3 + i * 0.16, 0.78, 0.03, 0xFFF0E0C0);
    p.Ellipse(0.5, 0.34, 0.32, 0.1, 0xFFF0E0C0);
}
void Hook(const Pen& p)
{
    p.Line(0.58, 0.06, 0.58, 0.62, 0.09, kIron);
    // The bend: the lower half of a circle, up to the point.
    for (int i = 0; i < 12; ++i) {
        const double a0 = i * kPi / 12, a1 = (i + 1) * kPi / 12;
        p.Line(0.42 + 0.16 * std::cos(a0), 0.62 + 0.16 * std::sin(a0), 0.42 + 0.16 * std::cos(a1),
               0.62 + 0.16 * std::sin(a1), 0.09, kIron);
    }
    p.Line(0.26, 0.62, 0.26, 0.5, 0.09, kIron);
}
void Cross(const Pen& p)
{
    p.Rect(0.42, 0.06, 0.58, 0.94, kWood);
    p.Rect(0.16, 0.26, 0.84, 0.42, kWood);
}
void Sun(const Pen& p)
{
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        p.Line(0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a), 0.5 + 0.46 * std::cos(a), 0.5 + 0.46 * std::sin(a),
               0.07, kGold);
    }
    p.Ellipse(0.5, 0.5, 0.28, 0.28, 0xFFF0C030);
    p.Ring(0.5, 0.5, 0.14, 0.18, 0xFFB88A18);
}
void Sticks(const Pen& p)
{
    p.Line(0.15, 0.85, 0.6, 0.12, 0.08, kWood);
    p.Line(0.35, 0.9, 0.78, 0.18, 0.08, kDarkWood);
    p.Line(0.55, 0.92, 0.9, 0.3, 0.08, kWood);
}
void Paper(const Pen& p)
{
    p.Poly({{0.2, 0.08}, {0.7, 0.08}, {0.82, 0.2}, {0.82, 0.92}, {0.2, 0.92}}, 0xFFF4F0E4);
    for (int i = 0; i < 5; ++i)
        p.Rect(0.28, 0.28 + i * 0.12, 0.74, 0.31 + i * 0.12, 0xFFA0A0A0);
}
void Magnifier(const Pen& p)
{
    p.Line(0.6, 0.6, 0.92, 0.92, 0.12, kDarkWood);
    p.Ellipse(0.4, 0.4, 0.26, 0.26, 0xA0C8E8FF);
    p.Ring(0.4, 0.4, 0.24, 0.32, kIron);
}
void Tent(const Pen& p)
{
    p.Poly({{0.5, 0.08}, {0.96, 0.9}, {0.04, 0.9}}, kCanvas);
    p.Poly({{0.5, 0.42}, {0.64, 0.9}, {0.36, 0.9}}, 0xFF5A4A30);
}
void Cork(const Pen& p) { p.Poly({{0.28, 0.22}, {0.72, 0.22}, {0.66, 0.82}, {0.34, 0.82}}, 0xFFC8A165); }
void Bee(const Pen& p)
{
    p.Ellipse(0.38, 0.3, 0.16, 0.18, 0xC0E8F4FF);
    p.Ellipse(0.62, 0.3, 0.16, 0.18, 0xC0E8F4FF);
    p.Ellipse(0.5, 0.6, 0.3, 0.2, 0xFFF0C020);
    p.Rect(0.4, 0.42, 0.46, 0.78, 0xFF202020);
    p.Rect(0.56, 0.42, 0.62, 0.78, 0xFF202020);
}
void Leaf(const Pen& p)
{
    p.Poly({{0.1, 0.8}, {0.3, 0.3}, {0.7, 0.12}, {0.9, 0.2}, {0.72, 0.6}, {0.3, 0.82}}, 0xFF4A9A3A);
    p.Line(0.12, 0.86, 0.82, 0.22, 0.03, 0xFF2E6A24);
}
void Fire(const Pen& p)
{
    p.Poly({{0.5, 0.04}, {0.78, 0.5}, {0.82, 0.8}, {0.5, 0.96}, {0.18, 0.8}, {0.24, 0.46}, {0.38, 0.56}}, 0xFFF07020);
    p.Poly({{0.52, 0.4}, {0.66, 0.7}, {0.5, 0.9}, {0.34, 0.72}}, 0xFFFFD040);
}
void Snail(const Pen& p)
{
    p.Poly({{0.06, 0.86}, {0.2, 0.7}, {0.9, 0.74}, {0.96, 0.88}}, 0xFFB8A070);
    p.Ellipse(0.55, 0.5, 0.3, 0.3, 0xFFA0603A);
    p.Ring(0.55, 0.5, 0.1, 0.15, 0xFF6A3A20);
}
void Water(const Pen& p)
{
    p.Poly({{0.5, 0.06}, {0.74, 0.5}, {0.26, 0.5}}, 0xFF4A90D8);
    p.Ellipse(0.5, 0.62, 0.26, 0.28, 0xFF4A90D8);
}
void Flask(const Pen& p)
{
    p.Rect(0.42, 0.06, 0.58, 0.4, 0xC0D8ECF8);
    p.Poly({{0.42, 0.38}, {0.58, 0.38}, {0.86, 0.9}, {0.14, 0.9}}, 0xC0D8ECF8);
    p.Poly({{0.27, 0.64}, {0.73, 0.64}, {0.86, 0.9}, {0.14, 0.9}}, 0xFF4A90D8);
}
void Figure(const Pen& p)
{
    p.Ellipse(0.5, 0.16, 0.12, 0.12, 0xFFB07040);
    p.Line(0.5, 0.28, 0.5, 0.62, 0.1, 0xFFB07040);
    p.Line(0.5, 0.36, 0.2, 0.5, 0.07, 0xFFB07040);
    p.Line(0.5, 0.36, 0.8, 0.24, 0.07, 0xFFB07040);
    p.Line(0.5, 0.62, 0.3, 0.94, 0.08, 0xFFB07040);
    p.Line(0.5, 0.62, 0.72, 0.94, 0.08, 0xFFB07040);
}
void Lock(const Pen& p)
{
    p.Ring(0.5, 0.4, 0.16, 0.24, kIron);
    p.Rect(0.22, 0.4, 0.78, 0.92, kBrass, 0.06);
    p.Ellipse(0.5, 0.6, 0.06, 0.07, 0xFF302010);
    p.Rect(0.48, 0.62, 0.52, 0.78, 0xFF302010);
}
void Door(const Pen& p)
{
    p.Rect(0.2, 0.04, 0.8, 0.96, kDarkWood, 0.05);
    p.Rect(0.28, 0.12, 0.72, 0.46, kWood);
    p.Rect(0.28, 0.54, 0.72, 0.88, kWood);
    p.Ellipse(0.66, 0.52, 0.04, 0.03, kGold);
}
void Hive(const Pen& p)
{
    for (int i = 0; i < 4; ++i)
        p.Ellipse(0.5, 0.28 + i * 0.17, 0.22 + i * 0.06, 0.1, i % 2 ? 0xFFC89A40 : 0xFFD8AC50);
    p.Ellipse(0.5, 0.78, 0.07, 0.05, 0xFF302010);
}
void Barrel(const Pen& p)
{
    p.Ellipse(0.5, 0.5, 0.36, 0.46, kWood);
    p.Rect(0.14, 0.24, 0.86, 0.3, kIron);
    p.Rect(0.14, 0.7, 0.86, 0.76, kIron);
}
void Vine(const Pen& p)
{
    for (int i = 0; i < 3; ++i) {
        const double x = 0.25 + i * 0.25;
        p.Line(x, 0.02, x + 0.06, 0.98, 0.05, 0xFF3A7A2A);
        for (double y = 0.15; y < 0.95; y += 0.2)
            p.Ellipse(x + (i % 2 ? 0.08 : -0.04), y, 0.06, 0.04, 0xFF5AA03A);
    }
}
void Butterfly(const Pen& p)
{
    p.Ellipse(0.3, 0.38, 0.2, 0.22, 0xFFE07AB0);
    p.Ellipse(0.7, 0.38, 0.2, 0.22, 0xFFE07AB0);
    p.Ellipse(0.34, 0.7, 0.14, 0.14, 0xFFC05A90);
    p.Ellipse(0.66, 0.7, 0.14, 0.14, 0xFFC05A90);
    p.Line(0.5, 0.25, 0.5, 0.85, 0.06, 0xFF302020);
}
void Plank(const Pen& p)
{
    p.Rect(0.02, 0.15, 0.98, 0.85, kWood, 0.1);
    p.Line(0.08, 0.42, 0.92, 0.4, 0.03, kDarkWood);
    p.Line(0.1, 0.62, 0.9, 0.64, 0.03, kDarkWood);
}
void Pyramid(const Pen& p)
{
    p.Poly({{0.5, 0.06}, {0.96, 0.92}, {0.04, 0.92}}, 0xFFC8B078);
    p.Poly({{0.5, 0.06}, {0.96, 0.92}, {0.6, 0.92}}, 0xFFA08858);
    p.Rect(0.44, 0.7, 0.56, 0.92, 0xFF403020);
}
void Diamond(const Pen& p) { p.Poly({{0.5, 0.06}, {0.9, 0.4}, {0.5, 0.94}, {0.1, 0.4}}, 0xFF60C8E8); }
void Clock(const Pen& p)
{
    p.Ellipse(0.5, 0.5, 0.44, 0.44, 0xFFF4EEDC);
    p.Ring(0.5, 0.5, 0.38, 0.44, kBrass);
    p.Line(0.5, 0.5, 0.5, 0.2, 0.05, 0xFF302020);
    p.Line(0.5, 0.5, 0.72, 0.56, 0.05, 0xFF302020);
}
void Globe(const Pen& p)
{
    p.Ellipse(0.5, 0.5, 0.44, 0.44, 0xFF3A78C0);
    p.Poly({{0.3, 0.3}, {0.5, 0.2}, {0.55, 0.45}, {0.35, 0.6}}, 0xFF4AA048);
    p.Poly({{0.6, 0.6}, {0.8, 0.55}, {0.75, 0.8}}, 0xFF4AA048);
}
void Check(const Pen& p)
{
    p.Rect(0.1, 0.1, 0.9, 0.9, 0xFF2A3442, 0.12);
    p.Line(0.25, 0.52, 0.44, 0.72, 0.12, 0xFF7CE07C);
    p.Line(0.44, 0.72, 0.78, 0.28, 0.12, 0xFF7CE07C);
}
void Unchecked(const Pen& p) { p.Rect(0.1, 0.1, 0.9, 0.9, 0xFF2A3442, 0.12); }
void Groove(const Pen& p) { p.Rect(0.02, 0.3, 0.98, 0.7, 0xFF2A3442, 0.2); }
void Knob(const Pen& p) { p.Ellipse(0.5, 0.5, 0.3, 0.46, kGold); }
void Close(const Pen& p)
{
    p.Ellipse(0.5, 0.5, 0.44, 0.44, 0xFF8A2A22);
    p.Line(0.32, 0.32, 0.68, 0.68, 0.12, 0xFFF4E6C0);
    p.Line(0.68, 0.32, 0.32, 0.68, 0.12, 0xFFF4E6C0);
}
void Waterfall(const Pen& p)
{
    for (int i = 0; i < 6; ++i)
        p.Rect(0.2 + i * 0.1, 0.0, 0.27 + i * 0.1, 1.0, i % 2 ? 0xB0A8D0F0 : 0xC0E0F0FF);
    p.Ellipse(0.5, 0.96, 0.4, 0.05, 0xD0FFFFFF);
}

void Column(const Pen& p)
{
    p.Ellipse(0.5, 0.86, 0.4, 0.1, 0xFF6E6A60);
    p.Rect(0.26, 0.2, 0.74, 0.86, 0xFFB8B0A0);
    p.Rect(0.36, 0.2, 0.44, 0.86, 0xFFD0C8B8);
    p.Ellipse(0.5, 0.2, 0.3, 0.1, 0xFFE0D8C8);
}

// A wooden ruler lying across, its ticks along the top edge (a long one every fifth) and a brass
// hinge at its end, as a folding ruler's leg.
void Ruler(const Pen& p)
{
    p.Rect(0.02, 0.36, 0.98, 0.64, 0xFFD8B46A, 0.03);
    p.Rect(0.02, 0.56, 0.98, 0.64, 0xFFB08A48);
    for (int i = 0; i <= 16; ++i) {
        const double x = 0.1 + i * 0.05;
        p.Line(x, 0.37, x, i % 5 == 0 ? 0.52 : 0.44, 0.02, 0xFF2A1C10);
    }
    p.Ellipse(0.93, 0.5, 0.035, 0.07, kBrass);
}

// The cross-bow and its parts, each drawn where it sits on the whole bow.
const uint32_t kBowString = 0xFFE8DCC0;
void BowStock(const Pen& p)
{
    p.Poly({{0.1, 0.44}, {0.8, 0.4}, {0.92, 0.46}, {0.8, 0.6}, {0.1, 0.56}}, kWood);
    p.Line(0.16, 0.47, 0.78, 0.45, 0.03, kDarkWood);
}
void BowLimbs(const Pen& p)
{
    for (int i = 0; i < 16; ++i) {
        const double a0 = -kPi / 2.6 + i * kPi / 1.3 / 16, a1 = a0 + kPi / 1.3 / 16;
        p.Line(0.1 + 0.7 * std::cos(a0), 0.5 + 0.46 * std::sin(a0), 0.1 + 0.7 * std::cos(a1),
               0.5 + 0.46 * std::sin(a1), 0.1, kDarkWood);
    }
    p.Line(0.1 + 0.7 * std::cos(kPi / 2.6), 0.5 - 0.46 * std::sin(kPi / 2.6), 0.1 + 0.7 * std::cos(kPi / 2.6),
           0.5 + 0.46 * std::sin(kPi / 2.6), 0.02, kBowString);
}
void BowTrigger(const Pen& p)
{
    p.Rect(0.2, 0.3, 0.8, 0.5, kIron, 0.04);
    p.Line(0.46, 0.5, 0.38, 0.9, 0.09, kSteel);
    p.Ring(0.62, 0.4, 0.04, 0.09, kBrass);
}
void BowButt(const Pen& p)
{
    p.Poly({{0.06, 0.36}, {0.7, 0.42}, {0.94, 0.22}, {0.94, 0.84}, {0.7, 0.62}, {0.06, 0.6}}, kWood);
    p.Rect(0.88, 0.22, 0.96, 0.84, kDarkWood);
}
void BowStirrup(const Pen& p)
{
    p.Ring(0.5, 0.5, 0.28, 0.38, kIron);
    p.Rect(0.4, 0.06, 0.6, 0.2, kIron);
}
void BoltHead(const Pen& p)
{
    p.Line(0.04, 0.5, 0.74, 0.5, 0.07, kWood);
    p.Poly({{0.7, 0.36}, {0.98, 0.5}, {0.7, 0.64}}, kSteel);
}
void BoltTail(const Pen& p)
{
    p.Line(0.26, 0.5, 0.96, 0.5, 0.07, kWood);
    p.Poly({{0.02, 0.3}, {0.36, 0.46}, {0.36, 0.54}, {0.02, 0.7}, {0.12, 0.5}}, 0xFFE04040);
}
void Bolt(const Pen& p)
{
    p.Line(0.06, 0.5, 0.84, 0.5, 0.05, kWood);
    p.Poly({{0.82, 0.42}, {0.99, 0.5}, {0.82, 0.58}}, kSteel);
    p.Poly({{0.01, 0.4}, {0.2, 0.47}, {0.2, 0.53}, {0.01, 0.6}, {0.07, 0.5}}, 0xFFE04040);
}
void CrossBow(const Pen& p)
{
    p.Line(0.5, 0.96, 0.5, 0.12, 0.1, kWood);
    p.Rect(0.38, 0.76, 0.62, 0.96, kWood, 0.04);
    for (int i = 0; i < 12; ++i) {
        const double x0 = -0.44 + i * 0.88 / 12, x1 = x0 + 0.88 / 12;
        p.Line(0.5 + x0, 0.22 + 0.3 * x0 * x0, 0.5 + x1, 0.22 + 0.3 * x1 * x1, 0.06, kDarkWood);
    }
    p.Line(0.06, 0.28, 0.5, 0.5, 0.015, kBowString);
    p.Line(0.94, 0.28, 0.5, 0.5, 0.015, kBowString);
    p.Line(0.5, 0.52, 0.5, 0.04, 0.03, kSteel);
    p.Ring(0.5, 0.06, 0.02, 0.05, kIron);
}

// The generic shapes for names no word draws, picked by the name.
void Circle(const Pen& p) { p.Ellipse(0.5, 0.5, 0.42, 0.42, 0xFFFFFFFF); }
void Triangle(const Pen& p) { p.Poly({{0.5, 0.06}, {0.94, 0.9}, {0.06, 0.9}}, 0xFFFFFFFF); }
void Rhomb(const Pen& p) { p.Poly({{0.5, 0.04}, {0.94, 0.5}, {0.5, 0.96}, {0.06, 0.5}}, 0xFFFFFFFF); }
void Star(const Pen& p)
{
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 0.2 : 0.46;
        points.push_back({0.5 + r * std::cos(a), 0.52 + r * std::sin(a)});
    }
    p.Poly(points, 0xFFFFFFFF);
}
void Hexagon(const Pen& p)
{
    p.Poly({{0.28, 0.1}, {0.72, 0.1}, {0.94, 0.5}, {0.72, 0.9}, {0.28, 0.9}, {0.06, 0.5}}, 0xFFFFFFFF);
}

// A length of pipe with a flange at each end, across the middle; a bend turns from the left edge
// down to the bottom: a pipe shows which way it runs as it turns.
void PipeStraight(const Pen& p)
{
    p.Rect(0.0, 0.34, 1.0, 0.66, kIron);
    p.Rect(0.0, 0.40, 1.0, 0.46, kSteel);
    p.Rect(0.0, 0.26, 0.09, 0.74, 0xFF4A4E56);
    p.Rect(0.91, 0.26, 1.0, 0.74, 0xFF4A4E56);
}

void PipeBend(const Pen& p)
{
    p.Rect(0.0, 0.34, 0.66, 0.66, kIron);
    p.Rect(0.34, 0.34, 0.66, 1.0, kIron);
    p.Rect(0.0, 0.40, 0.60, 0.46, kSteel);
    p.Rect(0.0, 0.26, 0.09, 0.74, 0xFF4A4E56);
    p.Rect(0.26, 0.91, 0.74, 1.0, 0xFF4A4E56);
}

struct ShapeRow {
    const char* word;
    ShapePainter paint;
};
const ShapeRow kShapes[] = {
    {"pipe", PipeStraight}, {"straight", PipeStraight}, {"bend", PipeBend},
    {"axe", Axe},           {"bottle", Bottle},    {"boot", Boot},         {"hat", Hat},
    {"lamp", Lamp},         {"map", Map},          {"key", Key},           {"knife", Knife},
    {"machete", Machete},   {"rope", Rope},        {"hammer", Hammer},     {"corkscrew", Corkscrew},
    {"feather", Feather},   {"coin", Coin},        {"hintcoin", Coin},     {"stone", Stone},
    {"rock", Stone},        {"drum", Drum},        {"hook", Hook},         {"cross", Cross},
    {"sun", Sun},           {"disc", Sun},         {"sticks", Sticks},     {"stake", Sticks},
    {"paper", Paper},       {"magnifier", Magnifier}, {"lens", Magnifier}, {"magn", Magnifier},
    {"tent", Tent},         {"cork", Cork},        {"bee", Bee},           {"leaf", Leaf},
    {"fire", Fire},         {"snail", Snail},      {"water", Water},       {"retort", Flask},
    {"human", Figure},      {"guide", Figure},     {"hero", Figure},       {"narrator", Figure},
    {"keeper", Figure},     {"lock", Lock},        {"door", Door},         {"hive", Hive},
    {"barrel", Barrel},     {"lian", Vine},        {"liana", Vine},        {"butterflies", Butterfly},
    {"butterfly", Butterfly}, {"bar", Plank},      {"diamond", Diamond},   {"clock", Clock},
    {"earth", Globe},       {"checked", Check},    {"unchecked", Unchecked}, {"track", Groove},
    {"thumb", Knob},        {"close", Close},      {"waterfall", Waterfall}, {"pyr", Pyramid},
    {"pyramid", Pyramid},   {"column", Column},    {"ruler", Ruler},       {"ruller", Ruler},
};
const ShapePainter kGenericShapes[] = {Circle, Triangle, Rhomb, Star, Hexagon};

// The cross-bow's parts by their pictures' names in its scene; a loose part is the part.
ShapePainter CrossBowPart(const std::string& name)
{
    static const std::map<std::string, ShapePainter> kParts = {
        {"a_p1", BowStock},   {"a_p2", BowLimbs},    {"a_p3", BowTrigger}, {"a_p4", BowButt},
        {"a_p5", BowStirrup}, {"arrow_p1", BoltHead}, {"arrow_p2", BoltTail}, {"arrow_p3", Bolt},
        {"arrow", Bolt},      {"arrow_ready", Bolt}, {"arbalet_complete", CrossBow}};
    if (LowerAscii(BaseOf(FolderOf(name))) != "screen_2_7")
        return nullptr;
    std::string base = LowerAscii(BaseOf(name));
    if (base.size() > 6 && base.compare(base.size() - 6, 6, "_loose") == 0)
        base.resize(base.size() - 6);
    const auto it = kParts.find(base);
    return it == kParts.end() ? nullptr : it->second;
}

ShapePainter ShapeOf(const std::vector<std::string>& words)
{
    for (const std::string& w : words)
        for (const ShapeRow& row : kShapes)
            if (w == row.word)
                return row.paint;
    return nullptr;
}

// A search object, a list picture or an inventory item: what the layouts and the scene code call
// them ("_HO_", "_SO_", the inventory's and the object list's folders).
bool IsThingToFind(const ImageRequest& r)
{
    const std::string widget = LowerAscii(r.widget), name = LowerAscii(r.name);
    return widget.find("_ho_") != std::string::npos || widget.find("_so_") != std::string::npos ||
           name.find("\\inventory\\") != std::string::npos || name.find("scenario objects") != std::string::npos ||
           name.find("_ho_") != std::string::npos;
}

// A picture of a place a player walks: a scene, a close-up, a puzzle or a cut-scene (its folder or one
// above it says so). What such a picture shows is a thing of that place.
bool InPlace(const std::string& name)
{
    std::string folder = LowerAscii(FolderOf(name));
    std::replace(folder.begin(), folder.end(), '/', '\\');
    for (size_t start = 0; start <= folder.size();) {
        const size_t end = std::min(folder.find('\\', start), folder.size());
        const std::string part = folder.substr(start, end - start);
        for (const char* place : {"screen_", "puzzle_", "zoom", "trailer", "hotest"})
            if (part.rfind(place, 0) == 0)
                return true;
        start = end + 1;
    }
    return false;
}

// The name a thing carries under it: its own words without the scene and list prefixes.
std::string ThingName(const std::string& name)
{
    std::string out, part;
    static const std::initializer_list<const char*> kPrefixes = {"s1", "ho", "so", "inventory", "hotest", "pic"};
    auto take = [&]() {
        const std::string lower = LowerAscii(part);
        if (!part.empty() && !IsNumeral(part) && !HasWord({lower}, kPrefixes))
            out += (out.empty() ? "" : " ") + lower;
        part.clear();
    };
    for (char c : BaseOf(name)) {
        if (c == '_' || c == ' ')
            take();
        else
            part += c;
    }
    take();
    return out.empty() ? LowerAscii(BaseOf(name)) : out;
}

// ---- the painters ----

void PaintShade(Rgba& image, const Box& b, const std::vector<std::string>& words)
{
    std::string word;
    for (const std::string& w : words)
        if (HasWord({w}, kShadeWords)) {
            word = w;
            break;
        }
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const double u = (x + 0.5) / b.w, v = (y + 0.5) / b.h;
            // Distance from the nearest edge, 0 at the edge and 1 a fifth of the way in.
            const double edge = std::clamp(std::min({u, 1 - u, v, 1 - v}) * 5.0, 0.0, 1.0);
            uint32_t c;
            if (HasWord({word}, kDarkWords)) {
                c = word == "black" ? 0xFF000000 : word == "burnt" ? 0xFF2A1A10 : 0xFF101418;
            } else if (word == "shadow") {
                c = Argb(static_cast<int>(150 * edge), 0, 0, 0);
            } else if (word == "fog" || word == "mist" || word == "smoke" || word == "steam") {
                // A soft bank, thickest along its middle, thinning slowly along its length.
                const double wisp = 0.85 + 0.15 * std::sin(u * 2 * kPi * 1.5);
                c = Argb(static_cast<int>(190 * std::pow(std::sin(v * kPi), 1.5) * wisp * std::min(1.0, edge * 2)), 232, 236,
                         240);
            } else if (HasWord({word}, kLightWords)) {
                const double d = std::min(1.0, std::hypot(u - 0.5, v - 0.5) * 2.0);
                c = Argb(static_cast<int>(255 * (1 - d) * (1 - d)), 255, 244, 208);
            } else if (word == "select" || word == "highlight") {
                c = Argb(static_cast<int>(110 * std::min(1.0, edge * 3)), 255, 214, 110);
            } else {
                c = NamedColour(word);
            }
            image.At(b.x + x, b.y + y) = c;
        }
}

void PaintCursor(Rgba& image, const Box& b, const ImageRequest& r, int frame, const std::vector<std::string>& words)
{
    const double unit = std::min(b.w, b.h) / 48.0;
    const double hx = b.x + std::clamp(r.pointerX, 0, b.w - 1) + 0.5, hy = b.y + std::clamp(r.pointerY, 0, b.h - 1) + 0.5;
    // The second frame is the first, lit.
    auto lit = [&](uint32_t c) { return frame % 2 ? Mix(c, 0xFFFFE08A, 0.45) : c; };
    const Pen pen(image, b, 0, 0, 1, 1);
    if (HasWord(words, {"hand", "action", "use", "take"})) {
        // A hand pointing up: the tip of its first finger on the hot spot.
        const uint32_t skin = lit(0xFFF3D2B0);
        auto rect = [&](double x0, double y0, double x1, double y1, double radius) {
            pen.Rect(hx + x0 * unit, hy + y0 * unit, hx + x1 * unit, hy + y1 * unit, skin, radius * unit);
        };
        rect(-3, -1, 3, 18, 3);
        for (int i = 0; i < 3; ++i)
            rect(3 + i * 4.5, 9 - i, 7.5 + i * 4.5, 20, 2.2);
        rect(-3, 14, 16, 30, 4);
        pen.Line(hx - 2 * unit, hy + 24 * unit, hx - 8 * unit, hy + 15 * unit, 5 * unit, skin);
    } else if (HasWord(words, {"zoom", "magnifier", "lens", "look"})) {
        // A lens: the middle of its glass on the hot spot, the handle away from it.
        pen.Line(hx + 7 * unit, hy + 7 * unit, hx + 17 * unit, hy + 17 * unit, 5 * unit, lit(0xFF6B4A2A));
        pen.Ellipse(hx, hy, 8 * unit, 8 * unit, lit(0x90D8ECFF));
        pen.Ring(hx, hy, 8 * unit, 11 * unit, lit(0xFFE0E4EA));
    } else if (HasWord(words, {"arrow", "pointer", "default"})) {
        // The pointer: its tip on the hot spot, its tail toward the middle of the picture.
        const double sx = hx - b.x < b.w / 2.0 ? 1 : -1, sy = hy - b.y < b.h / 2.0 ? 1 : -1;
        const double s = 1.45 * unit;
        auto at = [&](double x, double y) { return Point{hx - sx * 0.8 + sx * x * s, hy - sy * 0.8 + sy * y * s}; };
        const std::vector<Point> shape = {at(0, 0), at(0, 17), at(4, 13), at(7, 20), at(10, 19), at(7, 12), at(12, 12)};
        FillShape(image, b, b.x, b.y, b.x + b.w, b.y + b.h, Solid(lit(0xFFFFFFFF)),
                  [&](double x, double y) { return InPolygon(shape, x, y); });
    } else {
        // A way to go: a broad arrow from the middle, its point on the hot spot.
        double dx = hx - (b.x + b.w / 2.0), dy = hy - (b.y + b.h / 2.0);
        const double length = std::hypot(dx, dy);
        if (length < 1) {
            dx = 0;
            dy = -1;
        } else {
            dx /= length;
            dy /= length;
        }
        const double nx = -dy, ny = dx;
        const Point tip{hx + dx * 0.9, hy + dy * 0.9};
        const double head = 14 * unit, shaft = std::max(head + 6 * unit, std::min(length + 12 * unit, 36 * unit));
        const Point base{tip.x - dx * head, tip.y - dy * head}, tail{tip.x - dx * shaft, tip.y - dy * shaft};
        const std::vector<Point> shape = {tip,
                                          {base.x + nx * 11 * unit, base.y + ny * 11 * unit},
                                          {base.x + nx * 5 * unit, base.y + ny * 5 * unit},
                                          {tail.x + nx * 5 * unit, tail.y + ny * 5 * unit},
                                          {tail.x - nx * 5 * unit, tail.y - ny * 5 * unit},
                                          {base.x - nx * 5 * unit, base.y - ny * 5 * unit},
                                          {base.x - nx * 11 * unit, base.y - ny * 11 * unit}};
        FillShape(image, b, b.x, b.y, b.x + b.w, b.y + b.h, Solid(lit(0xFFF2C14E)),
                  [&](double x, double y) { return InPolygon(shape, x, y); });
    }
    Outline(image, b, 0xFF1A1208, 1);
}

// A rounded plate with a rim, shaded from top to bottom.
void PaintPlate(Rgba& image, const Box& b, double radius, double rimWidth, uint32_t rim, uint32_t top, uint32_t bottom)
{
    FillShape(image, b, b.x, b.y, b.x + b.w, b.y + b.h, Solid(rim), [&](double x, double y) {
        return InRoundRect(x, y, b.x + 0.5, b.y + 0.5, b.x + b.w - 0.5, b.y + b.h - 0.5, radius);
    });
    const double in = rimWidth + 0.5;
    FillShape(
        image, b, b.x, b.y, b.x + b.w, b.y + b.h,
        [&](double, double y) { return Mix(top, bottom, (y - b.y) / std::max(1, b.h)); },
        [&](double x, double y) {
            return InRoundRect(x, y, b.x + in, b.y + in, b.x + b.w - in, b.y + b.h - in, std::max(1.0, radius - rimWidth));
        });
}

// A wooden face with a gold rim; the text or the arrow on it.
void PaintButton(Rgba& image, const Box& b, const std::string& text, int arrow)
{
    const double radius = std::min(10.0, b.h / 4.0);
    PaintPlate(image, b, radius, 2, 0xFFD9B26A, 0xFF7A5532, 0xFF45301A);
    // The light on its upper edge.
    const Pen pen(image, b, 0, 0, 1, 1);
    pen.Rect(b.x + radius, b.y + 3.5, b.x + b.w - radius, b.y + 4.5, 0x50FFFFFF);
    if (arrow) {
        const double cx = b.x + b.w / 2.0, cy = b.y + b.h / 2.0, s = std::min(b.w, b.h) * 0.28;
        const std::vector<Point> shape = {{cx + arrow * s, cy}, {cx - arrow * s * 0.7, cy - s}, {cx - arrow * s * 0.7, cy + s}};
        FillShape(image, b, cx - s, cy - s, cx + s, cy + s, Solid(0xFFF4E6C0),
                  [&](double x, double y) { return InPolygon(shape, x, y); });
    } else if (!text.empty()) {
        const int size = FitText(image, text, std::min(28, b.h / 2), 8, b.w - 10);
        WriteLabel(image, text, size, b.x + b.w / 2, b.y + (b.h - size) / 2 - size / 8, 0xFFFFF6E0, 0xFF2A1A0A);
    }
}

void PaintArrow(Rgba& image, const Box& b, int direction)
{
    const double cx = b.x + b.w / 2.0, cy = b.y + b.h / 2.0;
    const double hw = b.w * 0.42, hh = std::min(b.h * 0.42, b.w * 0.6);
    const std::vector<Point> shape = {{cx + direction * hw, cy}, {cx - direction * hw, cy - hh}, {cx - direction * hw * 0.4, cy},
                                      {cx - direction * hw, cy + hh}};
    FillShape(image, b, b.x, b.y, b.x + b.w, b.y + b.h, Solid(0xC0FFF0C8),
              [&](double x, double y) { return InPolygon(shape, x, y); });
    Outline(image, b, 0x90201810, 1);
}

// The digit a dial's hole stands for: the last character of "phone" and "dial" places; 0 when none.
char DialDigit(const std::string& name, const std::vector<std::string>& words)
{
    const std::string base = BaseOf(name);
    if (!HasWord(words, {"phone", "dial"}) || base.empty() || !std::isdigit(static_cast<unsigned char>(base.back())))
        return 0;
    return base.back();
}

// A place to click or to put something: a faint field with a dashed rim; a dial's hole shows its
// digit.
void PaintZone(Rgba& image, const Box& b, const std::string& name, const std::vector<std::string>& words)
{
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const int edge = std::min({x, y, b.w - 1 - x, b.h - 1 - y});
            const int along = x + y;
            image.At(b.x + x, b.y + y) = edge < 2 ? ((along / 8) % 2 ? 0x00FFFFFF : 0xB0FFFFFF) : 0x24FFFFFF;
        }
    if (const char digit = DialDigit(name, words)) {
        const int size = std::max(8, std::min(b.w, b.h) * 2 / 3);
        WriteLabel(image, std::string(1, digit), size, b.x + b.w / 2, b.y + (b.h - size) / 2 - size / 8, 0xFFFFFFFF,
                   0xFF101010);
    }
}

void PaintFrame(Rgba& image, const Box& b)
{
    const int t = std::max(8, std::min(b.w, b.h) / 14);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const int edge = std::min({x, y, b.w - 1 - x, b.h - 1 - y});
            if (edge >= t)
                continue;
            const uint32_t wood = Mix(0xFF6B4A2A, 0xFF3A2716, static_cast<double>(edge) / t);
            image.At(b.x + x, b.y + y) = edge == 0 || edge == t - 1 ? 0xFFD9B26A : wood;
        }
}

// A calm landscape: sky, far hills and ground in the muted colours of the screen's folder.
void PaintBackground(Rgba& image, const Box& b, const std::string& name, const std::vector<std::string>& words,
                     const std::vector<ImageRequest::Place>& columns, const std::string& title)
{
    // Each screen its own sky (teal to blue) and ground (olive to green), from its folder's name.
    const uint32_t h = NameHash(FolderOf(name));
    const double sky = 170 + h % 60, ground = 60 + (h >> 8) % 60;
    const double p1 = (h >> 9) % 628 / 100.0, p2 = (h >> 17) % 628 / 100.0;
    const uint32_t skyTop = Hsv(sky, 0.24, 0.72), skyLow = Hsv(sky + 10, 0.12, 0.88);
    const uint32_t hills = Hsv((sky + ground) / 2, 0.16, 0.6), groundTop = Hsv(ground, 0.26, 0.5),
                   groundLow = Hsv(ground, 0.28, 0.33);
    const double horizon = b.h * 0.6;
    for (int x = 0; x < b.w; ++x) {
        const double hill = horizon - b.h * (0.07 + 0.04 * std::sin(x * 2 * kPi / 700.0 + p1) +
                                             0.02 * std::sin(x * 2 * kPi / 230.0 + p2));
        for (int y = 0; y < b.h; ++y) {
            uint32_t c;
            if (y < horizon) {
                c = Mix(skyTop, skyLow, y / horizon);
                // The hills' edge blends over one pixel.
                const double cover = std::clamp(y + 1 - hill, 0.0, 1.0);
                if (cover > 0)
                    c = Mix(c, hills, cover);
            } else {
                c = Mix(groundTop, groundLow, (y - horizon) / (b.h - horizon));
                // The hills run into the ground over a few rows.
                if (y - horizon < 8)
                    c = Mix(hills, c, (y - horizon) / 8);
            }
            image.At(b.x + x, b.y + y) = c;
        }
    }
    // The scene's columns where they stand, muted: the lit ones show over them.
    for (const ImageRequest::Place& c : columns) {
        Rgba column(c.w, c.h, 0x00FFFFFF);
        Column(Pen(column, Box{0, 0, c.w, c.h}, 0, 0, c.w, c.h));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int px = b.x + c.x + x, py = b.y + c.y + y;
                if (px >= b.x && py >= b.y && px < b.x + b.w && py < b.y + b.h)
                    Blend(image.At(px, py), Mix(column.Get(x, y), WithAlpha(0xFF404040, Channel(column.Get(x, y), 24)), 0.35),
                          0.8);
            }
    }
    if (HasWord(words, {"logo"}) && !title.empty()) {
        // A logo screen shows its title, when the workbook has one.
        const int size = FitText(image, title, std::min(72, b.h / 8), 12, b.w - 40);
        WriteLabel(image, title, size, b.x + b.w / 2, b.y + b.h / 2 - size, 0xFFFFFFFF, 0xFF302418);
    }
}

// A wide strip of ground (or a canopy), its upper edge wavy, open above.
void PaintBand(Rgba& image, const Box& b, const std::string& name)
{
    const double ground = 60 + (NameHash(FolderOf(name)) >> 8) % 60;
    const uint32_t top = Hsv(ground, 0.3, 0.42), low = Hsv(ground, 0.32, 0.26);
    for (int x = 0; x < b.w; ++x) {
        const double edge = b.h * (0.3 + 0.14 * std::sin(x * 2 * kPi / 300.0) + 0.06 * std::sin(x * 2 * kPi / 77.0));
        for (int y = 0; y < b.h; ++y) {
            const double cover = std::clamp(y + 1 - edge, 0.0, 1.0);
            image.At(b.x + x, b.y + y) = WithAlpha(Mix(top, low, static_cast<double>(y) / b.h), static_cast<int>(255 * cover));
        }
    }
}

// The fill of a bar that grows (the hint's charge): a glowing amber rod, lit along its middle, that
// reads the same at any height it is shown.
void PaintGauge(Rgba& image, const Box& b)
{
    for (int x = 0; x < b.w; ++x) {
        const double across = std::fabs((x + 0.5) / b.w * 2 - 1);
        const uint32_t c = Mix(0xFFFFE9A0, 0xFFC07010, across * across);
        for (int y = 0; y < b.h; ++y)
            image.At(b.x + x, b.y + y) = x == 0 || x == b.w - 1 ? 0xFF6A3A08 : c;
    }
}

// A dialog's back: a dark slate with a brass rim, for the labels on it to read on.
void PaintPanel(Rgba& image, const Box& b)
{
    PaintPlate(image, b, std::min(14.0, std::min(b.w, b.h) / 6.0), 2.5, 0xFFB8A070, 0xF2343E4C, 0xF2222A34);
}

// What picks a generic shape and its colour: a thing in its scene ("screen\Screen_2_2\ho_bow_1") and
// its picture in the scene's object list ("...\scenario objects\so_bow_1") look alike, so a player
// matches the list to the scene by sight.
std::string LookKey(const ImageRequest& r)
{
    const std::string base = LowerAscii(BaseOf(r.name));
    if (base.rfind("ho_", 0) != 0 && base.rfind("so_", 0) != 0)
        return r.name;
    const std::string lower = LowerAscii(r.name);
    const size_t first = lower.find_first_of("\\/");
    const size_t second = first == std::string::npos ? first : lower.find_first_of("\\/", first + 1);
    return (second == std::string::npos ? FolderOf(lower) : lower.substr(0, second)) + "\\" + base.substr(3);
}

void PaintObject(Rgba& image, const Box& b, const ImageRequest& r, const std::vector<std::string>& words,
                 const std::string& caption)
{
    ShapePainter paint = CrossBowPart(r.name);
    if (!paint)
        paint = ShapeOf(words);
    // A thing the data names otherwise than the workbook (the pit's "i_lever" is its ruler) is drawn
    // as the word a player reads for it.
    if (!paint && !caption.empty()) {
        std::string word;
        for (const std::string& part : WordsOf(caption))
            word += part;
        paint = ShapeOf({word});
    }
    const std::string look = LookKey(r);
    const uint32_t tint = paint ? 0 : ColourFromName(look);
    if (!paint)
        paint = kGenericShapes[NameHash(look) % std::size(kGenericShapes)];
    // A thing to find carries its name under its shape, and so does a shape that does not tell what it
    // is, when the picture is big enough to read it and the workbook has a word for it.
    const bool named = b.h >= 40 && b.w >= 40 && (IsThingToFind(r) || tint) && !caption.empty();
    const int textSize = named ? std::clamp(b.h / 5, 10, 14) : 0;
    const double areaH = named ? b.h - textSize - 6 : b.h - 2;
    const double areaW = b.w - 4;
    const double aspect = areaW / std::max(1.0, areaH);
    double w = areaW, h = areaH;
    // Long pictures (a bar, a rope, a rail) stretch their shape; the others keep it square.
    if (aspect < 1.8 && aspect > 1 / 1.8)
        w = h = std::min(areaW, areaH);
    const Pen pen(image, b, b.x + (b.w - w) / 2, b.y + (named ? 2 : (b.h - h) / 2), w, h);
    paint(pen);
    if (tint) {
        // A generic shape takes the name's colour, lighter toward the top.
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) {
                uint32_t& px = image.At(b.x + x, b.y + y);
                if (px >> 24)
                    px = WithAlpha(Mix(tint, 0xFFFFFFFF, 0.3 * (1 - static_cast<double>(y) / b.h)), Channel(px, 24));
            }
    }
    Outline(image, b, 0xFF201810, std::max(1, std::min(b.w, b.h) / 60));
    if (named) {
        const std::string& text = caption;
        const int size = FitText(image, text, textSize, 8, b.w - 2);
        WriteLabel(image, text, size, b.x + b.w / 2, b.y + b.h - size - 4, 0xFFFFFFFF, 0xFF101010);
    }
}

// The characters of a code apart, to read one by one ("7__" gives "7 _ _").
std::string Spaced(const std::string& code)
{
    std::string spaced;
    for (char c : code)
        spaced += (spaced.empty() ? "" : " ") + std::string(1, c);
    return spaced;
}

// A lock's code in the clue ink, one digit on each of a row of round buttons centred on the row at y.
void WriteCodeRow(Rgba& image, const Box& b, const std::string& code, double y, double cell)
{
    const Pen pen(image, b, 0, 0, 1, 1);
    const double left = b.x + (b.w - cell * static_cast<double>(code.size())) / 2;
    const int size = std::max(8, static_cast<int>(cell * 0.62));
    for (size_t i = 0; i < code.size(); ++i) {
        const double cx = left + cell * (static_cast<double>(i) + 0.5);
        pen.Ellipse(cx, y, cell * 0.44, cell * 0.44, 0xFF505862);
        pen.Ellipse(cx, y, cell * 0.38, cell * 0.38, 0xFFE4E6EA);
        if (code[i] != ' ')
            WriteLabel(image, std::string(1, code[i]), size, static_cast<int>(cx), static_cast<int>(y - size * 0.62),
                       kClueInk, 0xFFF8F0E0);
    }
}

// A number seen in a scene: a riveted steel plate with its digits in the clue ink, a dash under each
// place another plate tells.
void PaintNumberPlate(Rgba& image, const Box& b, const std::string& clue)
{
    PaintPlate(image, b, std::min(8.0, b.h / 5.0), 2, 0xFF4A5058, 0xFFB4BAC2, 0xFF8C939C);
    const Pen pen(image, b, 0, 0, 1, 1);
    for (const double u : {0.08, 0.92})
        for (const double v : {0.18, 0.82})
            pen.Ellipse(b.x + u * b.w, b.y + v * b.h, 1.8, 1.8, 0xFF4A5058);
    // Every character its own, as the spoken number's pairs are written on a telephone.
    std::string characters = clue;
    characters.erase(std::remove(characters.begin(), characters.end(), ' '), characters.end());
    const std::string text = Spaced(characters);
    // The dashes hang below the line: the line and its dashes stand in the middle.
    const int size = FitText(image, text, b.h * 9 / 16, 8, b.w - 16);
    const int top = b.y + (b.h - size * 5 / 4) / 2;
    if (characters.find('-') == std::string::npos) {
        WriteLabel(image, text, size, b.x + b.w / 2, top, kClueInk, 0xFFF8F0E0);
        return;
    }
    // A telephone's number card: the digits straight on the plate, no rim crowding their strokes.
    DrawText(image, text, size, b.x + (b.w - DrawText(image, text, size, 0, 0, 0, true)) / 2, top, kClueInk, false);
}

// The generator's instruction, glued: the steps to start it, and the buttons to press in their order.
void PaintInstruction(Rgba& image, const Box& b, const std::string& code)
{
    PaintPlate(image, b, std::min(16.0, b.h / 10.0), 3, 0xFF8A6A40, 0xFFF4ECD8, 0xFFE6D8B8);
    const uint32_t ink = 0xFF3A2A1A;
    const Pen pen(image, b, 0, 0, 1, 1);
    if (b.h < 200) {
        const double row = b.h * 0.78;
        // Too small to read the steps: their lines, and the code.
        for (int i = 0; i < 4; ++i)
            pen.Rect(b.x + b.w * 0.14, b.y + b.h * (0.14 + i * 0.12), b.x + b.w * (i % 2 ? 0.7 : 0.86),
                     b.y + b.h * (0.18 + i * 0.12), 0xFF9A8A70);
        const std::string spaced = Spaced(code);
        const int size = FitText(image, spaced, b.h * 3 / 10, 8, b.w - 8);
        WriteLabel(image, spaced, size, b.x + b.w / 2, static_cast<int>(b.y + row - size * 0.6), kClueInk, 0xFFF4ECD8);
        return;
    }
    static const char* const kSteps[] = {"1. Fill the tank with fuel.", "2. Put the cut-out in its place.",
                                         "3. Set the lever and pull it.", "4. Mend the turbine.",
                                         "5. Press the buttons in this order,", "    then the red one:"};
    // The instruction's screen shows the sheet from a sixth of the way down, and the first piece lies
    // over its upper middle: the text starts below it, the buttons stand along the foot, clear of the
    // pieces glued in place.
    const double row = b.h * 0.915, cell = std::min(b.w * 0.8 / (code.size() + 1.0), b.h * 0.1);
    const int title = std::clamp(b.h / 18, 12, 48), size = std::clamp(b.h / 26, 10, 30);
    WriteLabel(image, "INSTRUCTION", title, b.x + b.w / 2, b.y + b.h * 41 / 100, ink, 0xFFF4ECD8);
    int y = b.y + b.h * 41 / 100 + title * 3 / 2;
    for (const char* step : kSteps) {
        DrawText(image, step, FitText(image, step, size, 8, b.w * 7 / 8), b.x + b.w / 12, y, ink, false);
        y += size * 3 / 2;
    }
    WriteCodeRow(image, b, code + " ", b.y + row, cell);
    // The red button that ends the code.
    const double n = static_cast<double>(code.size());
    const double last = b.x + (b.w - cell * (n + 1)) / 2 + cell * (n + 0.5);
    pen.Ellipse(last, b.y + row, cell * 0.44, cell * 0.44, 0xFF505862);
    pen.Ellipse(last, b.y + row, cell * 0.38, cell * 0.38, 0xFFE8502A);
}

// The numeral a digit's picture shows ("digit_3", "number7", "Zoom_2\\7"); 0 for any other picture.
char NumeralOf(const std::string& name)
{
    const std::string base = BaseOf(name);
    const bool digit = HasWord(WordsOf(base), {"digit", "number"}) || IsNumeral(base);
    return digit && !base.empty() && std::isdigit(static_cast<unsigned char>(base.back())) ? base.back() : 0;
}

// Anything else: a quiet plate in the name's colour, framed, the workbook's word for it across it.
void PaintPlain(Rgba& image, const Box& b, const std::string& name, const std::string& caption)
{
    const uint32_t colour = ColourFromName(name);
    const uint32_t frame = 0xFF000000 | ((colour >> 1) & 0x7F7F7F);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            image.At(b.x + x, b.y + y) = x == 0 || y == 0 || x == b.w - 1 || y == b.h - 1 ? frame : colour;
    const int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, bl = colour & 0xFF;
    const uint32_t ink = (r * 299 + g * 587 + bl * 114) / 1000 > 128 ? 0xFF000000 : 0xFFFFFFFF;
    // A digit's picture is its numeral.
    if (const char digit = NumeralOf(name)) {
        const std::string numeral(1, digit);
        const int size = std::max(8, b.h * 3 / 4);
        DrawText(image, numeral, size, b.x + (b.w - DrawText(image, numeral, size, 0, 0, ink, true)) / 2,
                 b.y + (b.h - size) / 2 - size / 8, ink, false);
        return;
    }
    const std::string& label = caption;
    if (label.empty())
        return;
    int size = std::clamp(b.h / 4, 8, 28);
    size = FitText(image, label, size, 6, b.w - 4);
    const int width = DrawText(image, label, size, 0, 0, ink, true);
    DrawText(image, label, size, b.x + (b.w - width) / 2, b.y + (b.h - size) / 2, ink, false);
}

} // namespace

uint32_t Hsv(double hue, double saturation, double value, int alpha)
{
    hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    const double c = value * saturation, x = c * (1 - std::fabs(std::fmod(hue, 2.0) - 1)), m = value - c;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    auto byte = [&](double f) { return static_cast<int>(std::lround((f + m) * 255)); };
    return Argb(alpha, byte(r), byte(g), byte(b));
}

FT_FaceRec_* SampleFace()
{
    static Face face;
    return face.Get();
}

namespace {

// Where the texts written on the picture being painted are told (null: nowhere).
thread_local std::vector<Caption>* gCaptions = nullptr;

// A text written over the same text a pixel or two beside it (a label's rim) is one caption.
void TellCaption(const std::string& text, int left, int top, int right, int bottom)
{
    if (!gCaptions || right <= left || bottom <= top)
        return;
    for (Caption& c : *gCaptions)
        if (c.text == text && std::abs(c.x - left) <= 2 && std::abs(c.y - top) <= 2) {
            const int r = std::max(c.x + c.width, right), b = std::max(c.y + c.height, bottom);
            c.x = std::min(c.x, left);
            c.y = std::min(c.y, top);
            c.width = r - c.x;
            c.height = b - c.y;
            return;
        }
    gCaptions->push_back({text, left, top, right - left, bottom - top});
}

// Tells the texts written while it lives into the list (nested: the inner list takes them).
class CaptionsTold {
public:
    explicit CaptionsTold(std::vector<Caption>* captions) : m_outer(gCaptions) { gCaptions = captions; }
    ~CaptionsTold() { gCaptions = m_outer; }
    CaptionsTold(const CaptionsTold&) = delete;
    CaptionsTold& operator=(const CaptionsTold&) = delete;

private:
    std::vector<Caption>* m_outer;
};

} // namespace

int DrawText(Rgba& image, const std::string& text, int pixelSize, int x, int y, uint32_t colour, bool measureOnly)
{
    FT_Face face = SampleFace();
    if (!face)
        return 0;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    // The letters' ink, clipped to the picture.
    int inkLeft = image.width, inkTop = image.height, inkRight = 0, inkBottom = 0;
    int penX = x;
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        if (!measureOnly) {
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    const int px = penX + g->bitmap_left + static_cast<int>(col);
                    const int py = y + ascent - g->bitmap_top + static_cast<int>(row);
                    const unsigned char coverage = g->bitmap.buffer[row * g->bitmap.pitch + col];
                    if (px < 0 || py < 0 || px >= image.width || py >= image.height || coverage == 0)
                        continue;
                    Blend(image.At(px, py), colour, coverage / 255.0);
                    inkLeft = std::min(inkLeft, px);
                    inkTop = std::min(inkTop, py);
                    inkRight = std::max(inkRight, px + 1);
                    inkBottom = std::max(inkBottom, py + 1);
                }
        }
        penX += static_cast<int>(g->advance.x >> 6);
    }
    if (!measureOnly)
        TellCaption(text, inkLeft, inkTop, inkRight, inkBottom);
    return penX - x;
}

std::string ClueOf(const std::string& pictureName)
{
    // The safe's wheels, one a plate, in the scenes where the player notes them; the instruction glued
    // (on its own screen and on the generator's board) tells the buttons' order; the street's telephone
    // the number the library's dial takes.
    constexpr int kButtons = -1, kTelephone = -2;
    static const struct {
        const char* name;
        int wheel;
    } kPictures[] = {{"screen\\screen_3_1\\target_numbers", 0},
                     {"screen\\screen_3_4\\zoom_password", 1},
                     {"screen\\screen_3_4\\zoom_2\\zoom_2_targetnumbers", 2},
                     {"screen\\puzzle_3_3b\\glued", kButtons},
                     {"screen\\screen_3_3\\map_complete", kButtons},
                     {"screen\\screen_4_3\\phone_number", kTelephone}};
    std::string name = LowerAscii(pictureName);
    std::replace(name.begin(), name.end(), '/', '\\');
    name = FolderOf(name) + "\\" + BaseOf(name);
    for (const auto& picture : kPictures) {
        if (name != picture.name)
            continue;
        std::string clue;
        if (picture.wheel == kTelephone) {
            for (size_t i = 0; i < std::size(TScreen_4_2::kPhoneNumber); ++i)
                clue += (i > 0 && i % 2 == 0 ? " - " : "") + std::string(1, static_cast<char>('0' + TScreen_4_2::kPhoneNumber[i]));
            return clue;
        }
        if (picture.wheel < 0) {
            for (int button : TScreen_3_3::kConnectionCode)
                clue += static_cast<char>('0' + button);
            return clue;
        }
        for (int wheel = 0; wheel < static_cast<int>(std::size(TScreen_3_3::kSafeCombination)); ++wheel)
            clue += wheel == picture.wheel ? static_cast<char>('0' + TScreen_3_3::kSafeCombination[wheel]) : '_';
        return clue;
    }
    return {};
}

PictureKind KindOfPicture(const ImageRequest& r)
{
    const std::vector<std::string> words = WordsOf(BaseOf(r.name));
    const int w = r.width > 0 ? r.width : 64, h = r.height > 0 ? r.height : 64;
    if (!ClueOf(r.name).empty())
        return PictureKind::Clue;
    // A hot spot makes a cursor in the cursor's and the tutorial's layouts; elsewhere it is where the
    // player holds a carried part.
    const std::string folder = LowerAscii(BaseOf(FolderOf(r.name)));
    if (r.pointerX >= 0 && (folder == "cursor" || folder == "tutorial"))
        return PictureKind::Cursor;
    if (HasWord(words, kShadeWords))
        return PictureKind::Shade;
    if (CrossBowPart(r.name))
        return PictureKind::Object;
    // A button shows the thing its name says (a clock, a cross to close), else its wording.
    if (r.button && (r.labelled || !ShapeOf(words)))
        return PictureKind::Button;
    // "TargetValve" is a target too.
    const bool target = std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.rfind("target", 0) == 0; });
    if (target || HasWord(words, {"stencil", "place", "event", "hotspot"}))
        return PictureKind::Zone;
    if (ArrowDirection(words))
        return PictureKind::Arrow;
    if (HasWord(words, {"frame", "border"}))
        return PictureKind::Frame;
    if (HasWord(words, {"fill"}))
        return PictureKind::Gauge;
    // The HUD's strips are panels, and so are the pieces of the hint's window and the curtains at the
    // sides; a scene's wide strip is ground.
    const bool hud = HasWord(words, {"panel", "hud", "curtain", "coulisse", "window"}) ||
                     folder == "coulisse" || folder == "hintwindow";
    if (h < 300 && w >= 3 * h && w >= 600 && !hud)
        return PictureKind::Band;
    // A word that names a thing draws the thing, however big; a big picture is else a back.
    const bool big = static_cast<int64_t>(w) * h >= 1024 * 768 * 45 / 100;
    if (HasWord(words, {"logo"}) || (big && !ShapeOf(words) && !IsThingToFind(r)))
        return PictureKind::Background;
    if (hud || HasWord(words, {"back", "background"}))
        return PictureKind::Panel;
    // Small pictures are things in a scene: shapes; a digit stays its numeral.
    if (ShapeOf(words) || IsThingToFind(r) ||
        (w <= 64 && h <= 64 && !HasWord(words, {"digit", "number"}) && !IsNumeral(BaseOf(r.name))))
        return PictureKind::Object;
    // Whatever else a place shows is a thing of it, however big; a digit stays its numeral.
    if (InPlace(r.name) && !HasWord(words, {"digit", "number"}) && !IsNumeral(BaseOf(r.name)))
        return PictureKind::Object;
    return PictureKind::Plain;
}

WorkbookTexts ReadWorkbookTexts(const std::string& workbookPath)
{
    WorkbookTexts texts;
    std::vector<LocWorkbookRow> rows;
    std::string error;
    if (!ParseLocWorkbook(workbookPath, rows, error))
        return texts;
    for (const LocWorkbookRow& row : rows) {
        const std::string key = row.row.texts[0], english = row.row.texts[1];
        if (!key.empty() && !english.empty())
            texts.emplace(LowerAscii(key), english);
    }
    return texts;
}

namespace {

// The workbook's wording of a button's name, or of the action a drawer's tab ends in
// ("gamemenu_targetinvclose" closes); empty when the workbook has none.
std::string Wording(const std::string& name, const WorkbookTexts& texts)
{
    std::string base = LowerAscii(BaseOf(name));
    std::replace(base.begin(), base.end(), '_', ' ');
    if (const auto it = texts.find(base); it != texts.end())
        return it->second;
    for (const std::string action : {"close", "open"})
        if (base.size() > action.size() && base.compare(base.size() - action.size(), action.size(), action) == 0) {
            const auto it = texts.find(action);
            return it != texts.end() ? it->second : std::string(1, static_cast<char>(std::toupper(action[0]))) + action.substr(1);
        }
    return {};
}

// A button that writes its own text: none lies over it and it is no arrow.
bool WritesItsText(const ImageRequest& r) { return !r.labelled && !ArrowDirection(WordsOf(BaseOf(r.name))); }

// What a picture is painted as: a button of a place with no wording of its own shows its thing.
PictureKind KindToPaint(const ImageRequest& r, const WorkbookTexts& texts)
{
    const PictureKind kind = KindOfPicture(r);
    if (kind != PictureKind::Button || !WritesItsText(r) || !InPlace(r.name) || !Wording(r.name, texts).empty())
        return kind;
    ImageRequest thing = r;
    thing.button = false;
    return KindOfPicture(thing);
}

// The workbook's "Button" is the hut's button, a thing to carry: a machine's button (the relief's, the
// steam plant's, the generator's board) is none, and only the item's own pictures carry the word.
bool ItemsWordElsewhere(const std::string& wording, const ImageRequest& r)
{
    return LowerAscii(wording) == "button" && LowerAscii(BaseOf(r.name)).rfind("item_", 0) != 0 && !IsThingToFind(r);
}

} // namespace

std::string ButtonText(const ImageRequest& r, const WorkbookTexts& texts)
{
    if (!WritesItsText(r))
        return {};
    if (std::string wording = Wording(r.name, texts); !wording.empty())
        return ItemsWordElsewhere(wording, r) ? std::string() : wording;
    return DisplayWord(r, texts);
}

std::string DisplayWord(const ImageRequest& r, const WorkbookTexts& texts)
{
    // Letters and digits alone, lower-cased: "Can with Gas", "can_with_gas" and "canwithgas" are one.
    const auto bare = [](const std::string& text) {
        std::string out;
        for (const char c : text)
            if (std::isalnum(static_cast<unsigned char>(c)))
                out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    std::vector<std::string> names = {bare(ThingName(r.name)), bare(BaseOf(r.name)), bare(r.widget)};
    // Things the data names otherwise than the workbook, as the scenes list them: the tape is the
    // ribbon, the mine's stones its plates, the clearing's map pieces paper, the hall's badge the
    // archaeologist's name, and misspellings. By the folder (any, when empty) and the start of the
    // picture's name.
    static const struct {
        const char* folder;
        const char* start;
        const char* workbook;
    } kOtherWords[] = {{"", "scotch", "insulatingribbon"},
                       {"screen\\screen_3_3", "m_p", "instructionpart"},
                       {"screen\\screen_3_5", "stone_", "plate"},
                       {"screen\\screen_1_4", "item_map_", "paper"},
                       {"screen\\screen_1_4", "h_o_stone_ax", "stoneaxe"},
                       {"screen\\screen_1_8", "h_o_botle", "bottle"},
                       {"screen\\screen_1_4", "h_o_braslet", "braselet"},
                       {"screen\\screen_1_2\\zoom_1", "i_cards", "card"},
                       {"screen\\screen_1_2\\zoom_1", "i_clocks", "watch"},
                       {"screen\\screen_3_2", "item_brush", "tassel"},
                       {"screen\\screen_3_2", "darts", "dartgame"},
                       {"screen\\screen_1_9", "item_bust", "busk"},
                       {"screen\\screen_1_9", "item_3", "disk"},
                       {"screen\\screen_1_9\\zoom_1", "badge", "archeologistsname"},
                       {"screen\\screen_2_3", "i_fireextinguisher", "extinguisher"},
                       {"screen\\screen_2_5\\zoom_1", "praying_wheel", "casket"},
                       {"screen\\screen_2_5\\zoom_1", "box", "box"},
                       {"screen\\screen_2_6", "i_autogen", "autogenouswelder"},
                       {"screen\\screen_2_6", "neck", "necklance"},
                       {"screen\\screen_3_5\\zoom_1", "i_lever", "ruller"},
                       {"screen\\screen_3_5\\zoom_1", "zoom_1_item_pale", "stake"},
                       {"screen\\screen_3_5\\zoom_1", "zoom_1_item_stone_yell", "stoneyellow"}};
    std::string folder = LowerAscii(FolderOf(r.name));
    std::replace(folder.begin(), folder.end(), '/', '\\');
    const std::string base = LowerAscii(BaseOf(r.name));
    for (const auto& other : kOtherWords)
        if ((!*other.folder || folder == other.folder) && base.rfind(other.start, 0) == 0)
            names.insert(names.begin(), other.workbook);
    // Then the thing's last words, longest first, past a scene's prefix and a copy's number
    // ("s4_3_HO_egg_2" is an egg).
    std::vector<std::string> words;
    std::string word;
    for (const char c : BaseOf(r.name) + "_") {
        if (c == '_' || c == ' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    while (!words.empty() && (words.back().size() < 2 || IsNumeral(words.back())))
        words.pop_back();
    for (size_t first = 1; first < words.size(); ++first) {
        std::string run;
        for (size_t i = first; i < words.size(); ++i)
            run += words[i];
        // Two letters are a state's mark ("yell_ok"), not a thing.
        if (bare(run).size() > 2)
            names.push_back(bare(run));
    }
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return n.size() < 2; }), names.end());
    if (names.empty())
        return {};
    for (const std::string& name : names)
        for (const auto& [key, english] : texts)
            if (bare(key) == name || bare(english) == name)
                return ItemsWordElsewhere(english, r) ? std::string() : english;
    return {};
}

// The number of a torn piece of the generator's instruction ("puzzle_3_3b\part_<n>"); 0 for any
// other picture.
int InstructionPiece(const std::string& pictureName)
{
    std::string name = LowerAscii(pictureName);
    std::replace(name.begin(), name.end(), '/', '\\');
    const std::string base = BaseOf(name);
    static const std::string kPart = "part_";
    if (LowerAscii(BaseOf(FolderOf(name))) != "puzzle_3_3b" || base.size() != kPart.size() + 1 ||
        base.compare(0, kPart.size(), kPart) != 0 || !std::isdigit(static_cast<unsigned char>(base.back())))
        return 0;
    return base.back() - '0';
}

Rgba PaintPicture(const ImageRequest& r, const WorkbookTexts& texts, std::vector<Caption>* captions)
{
    const CaptionsTold told(captions);
    // Locations 3 and 4 draw their puzzles' pictures from the scenes' own tables.
    if (Rgba drawn(0, 0, 0); PaintPuzzlePicture34(r, drawn) || PaintMapPiece(r, drawn))
        return drawn;
    // A torn piece of the instruction shows the part of the sheet it covers in place (the loose pieces
    // at their places, the first where it is glued): put together, the sheet reads as it does whole.
    if (const int piece = InstructionPiece(r.name); piece > 0 && r.sheet.w > 0 && r.sheet.h > 0) {
        ImageRequest whole;
        whole.name = FolderOf(r.name) + "\\glued";
        whole.width = r.sheet.w;
        whole.height = r.sheet.h;
        std::vector<Caption> onSheet;
        const Rgba sheet = PaintPicture(whole, texts, &onSheet);
        const bool loose = piece >= Puzzle_3_3b::kFirstPiece && piece <= Puzzle_3_3b::kLastPiece;
        const Puzzle_3_3b::Place place =
            loose ? Puzzle_3_3b::kPlaces[piece - Puzzle_3_3b::kFirstPiece] : Puzzle_3_3b::Place{r.at.x, r.at.y};
        const int w = r.width > 0 ? r.width : 64, h = r.height > 0 ? r.height : 64;
        // The sheet's texts the piece carries, cut to it.
        for (const Caption& c : onSheet) {
            const int left = std::max(0, c.x + r.sheet.x - place.left), top = std::max(0, c.y + r.sheet.y - place.top);
            const int right = std::min(w, c.x + c.width + r.sheet.x - place.left);
            const int bottom = std::min(h, c.y + c.height + r.sheet.y - place.top);
            TellCaption(c.text, left, top, right, bottom);
        }
        Rgba image(w, h, 0x00FFFFFF);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = place.left + x - r.sheet.x, sy = place.top + y - r.sheet.y;
                if (sx >= 0 && sy >= 0 && sx < sheet.width && sy < sheet.height)
                    image.At(x, y) = sheet.Get(sx, sy);
            }
        return image;
    }
    const int w = r.width > 0 ? r.width : 64, h = r.height > 0 ? r.height : 64;
    const int frames = std::max(1, r.frames);
    Rgba image(w * frames, h, 0x00FFFFFF);
    const std::vector<std::string> words = WordsOf(BaseOf(r.name));
    const PictureKind kind = KindToPaint(r, texts);
    const std::string text = kind == PictureKind::Button ? ButtonText(r, texts) : std::string();
    // What the picture writes: the workbook's word for its thing, and a logo screen's for its folder.
    ImageRequest logo;
    logo.name = FolderOf(r.name);
    const std::string caption = kind == PictureKind::Object || kind == PictureKind::Plain ? DisplayWord(r, texts)
                                : kind == PictureKind::Background && HasWord(words, {"logo"}) ? DisplayWord(logo, texts)
                                                                                              : std::string();
    for (int f = 0; f < frames; ++f) {
        const Box b{f * w, 0, w, h};
        switch (kind) {
        case PictureKind::Shade: PaintShade(image, b, words); break;
        case PictureKind::Cursor: PaintCursor(image, b, r, f, words); break;
        case PictureKind::Button: PaintButton(image, b, text, ArrowDirection(words)); break;
        case PictureKind::Arrow: PaintArrow(image, b, ArrowDirection(words)); break;
        case PictureKind::Zone: PaintZone(image, b, r.name, words); break;
        case PictureKind::Frame: PaintFrame(image, b); break;
        case PictureKind::Background: PaintBackground(image, b, r.name, words, r.columns, caption); break;
        case PictureKind::Band: PaintBand(image, b, r.name); break;
        case PictureKind::Panel: PaintPanel(image, b); break;
        case PictureKind::Object: PaintObject(image, b, r, words, caption); break;
        case PictureKind::Plain: PaintPlain(image, b, r.name, caption); break;
        case PictureKind::Gauge: PaintGauge(image, b); break;
        case PictureKind::Clue: {
            const std::string clue = ClueOf(r.name);
            if (clue.find_first_of("_-") == std::string::npos)
                PaintInstruction(image, b, clue);
            else
                PaintNumberPlate(image, b, clue);
            break;
        }
        }
        // The frames of a strip are numbered, to see the animation run.
        if (frames > 1 && kind != PictureKind::Cursor)
            WriteLabel(image, std::to_string(f), std::clamp(h / 5, 8, 14), b.x + 8, b.y + 2, 0xFFFFFFFF, 0xFF000000);
    }
    DrawPuzzleClues(image, r);
    DrawPuzzleClues2(image, r);
    DrawPuzzleClues28(image, r);
    DrawMapSpots(image, r);
    return image;
}

} // namespace Vyrn
