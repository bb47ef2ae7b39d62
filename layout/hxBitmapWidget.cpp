/*
 * Implements the picture widget: it draws an image, or one frame of a horizontal strip, with tint,
 * scale, rotation or a four-corner distortion, and tests the mouse against an optional mask. Its
 * settings arrive as text through SetValue and are written back by GetValue, both by position in
 * kBitmapProperties. DrawContent, the mouse test and the editor's corner picking share the
 * geometry of GetDistortedCorners. Mouse events run callbacks registered by name, and entering or
 * leaving also plays or rewinds the hover animation.
 */
#include "layout/hxBitmapWidget.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

#include "core/Matrix.h"
#include "core/VyrnUtil.h"
#include "files/HitMask.h"
#include "files/LocTable.h"
#include "layout/LayerMath.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxResourceCache.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/ImageFont.h"

namespace {

// The order is part of the contract: GetValue and SetValue get a position in this table as their
// index. The eight distortion rows must stay together and in this order, because both methods find
// the array slot by subtracting kDistortion1x. The null name ends the table.
const hxPropertyDesc kBitmapProperties[] = {
    {"Top", HX_PROPERTY_FLOAT},
    {"Left", HX_PROPERTY_FLOAT},
    {"Width", HX_PROPERTY_INT},
    {"Height", HX_PROPERTY_INT},
    {"zOrder", HX_PROPERTY_INT},
    {"Color", HX_PROPERTY_COLOR},
    {"Image", HX_PROPERTY_TEXT},
    {"HoverImage", HX_PROPERTY_TEXT},
    {"MaskImage", HX_PROPERTY_TEXT},
    {"OnClickCallback", HX_PROPERTY_TEXT},
    {"IgnoreMouseClicks", HX_PROPERTY_INT},
    {"AdditiveBlending", HX_PROPERTY_INT},
    {"Visible", HX_PROPERTY_INT},
    {"OnMouseEnterCallback", HX_PROPERTY_TEXT},
    {"OnMouseLeaveCallback", HX_PROPERTY_TEXT},
    {"Rotate", HX_PROPERTY_FLOAT},
    {"Scale", HX_PROPERTY_FLOAT},
    {"TileAnimFramesCount", HX_PROPERTY_INT},
    {"TileAnimFrameIndex", HX_PROPERTY_FLOAT},
    {"TileAnimFramesList", HX_PROPERTY_TEXT},
    {"HoverAnimation", HX_PROPERTY_TEXT},
    {"HoverAnimationStartFrame", HX_PROPERTY_INT},
    {"HoverAnimationEndFrame", HX_PROPERTY_INT},
    {"GenerateTileFrames", HX_PROPERTY_INT},
    {"LangDependent", HX_PROPERTY_INT},
    {"Layer", HX_PROPERTY_INT},
    {"OnMouseDragCallback", HX_PROPERTY_TEXT},
    {"OnMouseMoveCallback", HX_PROPERTY_TEXT},
    {"OnMouseUpCallback", HX_PROPERTY_TEXT},
    {"OffsetTop", HX_PROPERTY_FLOAT},
    {"OffsetLeft", HX_PROPERTY_FLOAT},
    {"PointerX", HX_PROPERTY_FLOAT},
    {"PointerY", HX_PROPERTY_FLOAT},
    {"AnimScale", HX_PROPERTY_FLOAT},
    {"AnimColor", HX_PROPERTY_COLOR},
    {"NoClipping", HX_PROPERTY_INT},
    // Distortion values are text in the table but parsed and announced as floats.
    {"Distortion1x", HX_PROPERTY_TEXT},
    {"Distortion1y", HX_PROPERTY_TEXT},
    {"Distortion2x", HX_PROPERTY_TEXT},
    {"Distortion2y", HX_PROPERTY_TEXT},
    {"Distortion3x", HX_PROPERTY_TEXT},
    {"Distortion3y", HX_PROPERTY_TEXT},
    {"Distortion4x", HX_PROPERTY_TEXT},
    {"Distortion4y", HX_PROPERTY_TEXT},
    {nullptr, 0},
};

constexpr float kPi = 3.1415927f;
// A list range adds at most this many frames.
constexpr int kMaxRangeFrames = 200;
// Sets the batch in DrawDistortedImage to at most 300 vertices.
constexpr int kTrianglesPerBatch = 100;
// Applies to each axis, so a distorted picture costs at most 50 * 50 * 2 = 5000 triangles.
constexpr int kMaxDistortionCells = 50;
// An edge 200 long gives 1 + 200 / 64 = 4 cells.
constexpr float kDistortionCellSize = 64.0f;
// A corner of the distortion is picked within 30 pixels.
constexpr float kCornerPickDistanceSquared = 900.0f;
// Divisors no larger than this count as zero when a point is mapped back through the distortion.
constexpr float kNearZero = 0.000001f;
const char* const kEditorFont = "fonts\\console.txt";

int ClampChannel(int value) { return std::clamp(value, 0, 255); }

// The curve that blends a frame into the next, by blend mode ("GenerateTileFrames").
float FrameEase(int mode, float t)
{
    // Each curve gives 0 at t = 0, 0.5 in the middle and 1 at t = 1, so a blend ends exactly where
    // the next frame takes over. Modes 3 to 8 come in pairs with one curve; the odd mode of a pair
    // also fades the current frame out. Other modes blend linearly.
    switch (mode) {
    case 3:
    case 4:
        // Rises sooner than the curve of modes 7 and 8: t = 0.25 gives about 0.183 here and 0.104
        // there.
        return -3.0f * t * t * t * t * t + 7.5f * t * t * t * t - 8.0f * t * t * t + 4.5f * t * t;
    case 5:
    case 6:
        return SineEase(t);
    case 7:
    case 8:
        return 6.0f * t * t * t * t * t - 15.0f * t * t * t * t + 10.0f * t * t * t;
    default:
        return t;
    }
}

// Modes that fade the current frame out while the next fades in.
bool FadesCurrentFrame(int mode) { return mode == 1 || mode == 3 || mode == 5 || mode == 7; }

hxFloatPoint Lerp(const hxFloatPoint& a, const hxFloatPoint& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

float Distance(const hxFloatPoint& a, const hxFloatPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

} // namespace

hxBitmapWidget::hxBitmapWidget(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::Widget>(info, kBitmapProperties)
{
    m_fX = 0.0f;
    m_fY = 0.0f;
    m_iWidth = 100;
    m_iHeight = 100;
    m_iZOrder = 1;
    // White is the neutral tint: multiplied with the animation colour in DrawContent, it leaves
    // that colour as it is.
    m_clrColor = Vyrn::Color(255, 255, 255, 255);
    // The pointer point ("PointerX", "PointerY").
    m_fLayoutReserved1 = 0.0f;
    m_fLayoutReserved2 = 0.0f;
}

hxBitmapWidget::~hxBitmapWidget() = default;

// --- Names ---

std::string hxBitmapWidget::GetImageName() const
{
    // In language 2 the image "menu" becomes "menu_L2"; language 0 uses the plain name. The suffix
    // is added only for the lookup, so the property text stays free of it.
    if (m_bLangDependent && gLocTable.m_iLanguage != 0)
        return m_szImage + "_L" + std::to_string(gLocTable.m_iLanguage);
    return m_szImage;
}

std::string hxBitmapWidget::GetHoverImageName() const
{
    // The same rule as for the normal picture, so both switch language together.
    if (m_bLangDependent && gLocTable.m_iLanguage != 0)
        return m_szHoverImage + "_L" + std::to_string(gLocTable.m_iLanguage);
    return m_szHoverImage;
}

// --- Properties ---

void hxBitmapWidget::GetValue(int index, std::string& out)
{
    // Properties shared between widget classes, such as position and size, are answered by the
    // base class; the code below handles only this class's own.
    if (GetSharedValue(index, out))
        return;
    // Distortion2y, for instance, lies three places after Distortion1x and so reads slot 3.
    if (index >= kDistortion1x && index <= kDistortion4y) {
        out = FormatFloat(m_fDistortion[index - kDistortion1x]);
        return;
    }
    switch (index) {
    case kColor: out = FormatColor(m_clrColor); break;
    case kImage: out = m_szImage; break;
    case kHoverImage: out = m_szHoverImage; break;
    case kMaskImage: out = m_szMaskImage; break;
    case kOnClickCallback: out = m_szOnClickCallback; break;
    // The property and the field have opposite senses: "ignore clicks" is 1 when m_bMouseVisible
    // is false. SetValue inverts it the same way.
    case kIgnoreMouseClicks: out = FormatInt(m_bMouseVisible ? 0 : 1); break;
    case kAdditiveBlending: out = FormatInt(m_bAdditive ? 1 : 0); break;
    case kOnMouseEnterCallback: out = m_szOnMouseEnterCallback; break;
    case kOnMouseLeaveCallback: out = m_szOnMouseLeaveCallback; break;
    case kRotate: out = FormatFloat5(m_fRotation); break;
    case kScale: out = FormatFloat5(m_fScale); break;
    case kTileAnimFramesCount: out = FormatInt(m_iTileFrameCount); break;
    case kTileAnimFrameIndex: out = FormatFloat5(m_fTileFrameIndex); break;
    case kTileAnimFramesList: out = m_szTileFramesList; break;
    case kHoverAnimation: out = m_szHoverAnimation; break;
    case kHoverAnimationStartFrame: out = FormatInt(m_iHoverAnimationStart); break;
    case kHoverAnimationEndFrame: out = FormatInt(m_iHoverAnimationEnd); break;
    case kGenerateTileFrames: out = FormatInt(m_iFrameBlendMode); break;
    case kLangDependent: out = FormatInt(m_bLangDependent ? 1 : 0); break;
    case kOnMouseDragCallback: out = m_szOnMouseDragCallback; break;
    case kOnMouseMoveCallback: out = m_szOnMouseMoveCallback; break;
    case kOnMouseUpCallback: out = m_szOnMouseUpCallback; break;
    case kOffsetTop: out = FormatFloat(m_fDrawOffsetY); break;
    case kOffsetLeft: out = FormatFloat(m_fDrawOffsetX); break;
    case kPointerX: out = FormatFloat(m_fLayoutReserved1); break;
    case kPointerY: out = FormatFloat(m_fLayoutReserved2); break;
    case kAnimScale: out = FormatFloat(m_fAnimScale); break;
    case kAnimColor: out = FormatColor(m_clrAnimColor); break;
    case kNoClipping: out = FormatInt(m_bNoClipping ? 1 : 0); break;
    default: break;
    }
}

void hxBitmapWidget::SetValue(int index, const std::string& text, int flags)
{
    if (SetSharedValue(index, text, flags))
        return;
    if (index >= kDistortion1x && index <= kDistortion4y) {
        float& value = m_fDistortion[index - kDistortion1x];
        value = ParseFloatProperty(text, index, value, flags);
        return;
    }
    // Reads an on/off property as a number: anything but 0 turns it on.
    auto flag = [&](bool current) { return ParseIntProperty(text, index, current ? 1 : 0, flags) != 0; };
    switch (index) {
    case kColor: m_clrColor = ParseColorProperty(text, index, m_clrColor, flags); break;
    case kImage:
        // The new name must be stored before FitSizeToImage runs, as that looks the picture up by
        // m_szImage.
        m_szImage = NotifyStringChange(text, index, m_szImage, flags);
        FitSizeToImage(flags);
        break;
    case kHoverImage: m_szHoverImage = NotifyStringChange(text, index, m_szHoverImage, flags); break;
    case kMaskImage:
        m_szMaskImage = NotifyStringChange(text, index, m_szMaskImage, flags);
        // The opaque edges were measured on the old mask. -1 makes the GetOpaque methods measure
        // again when next asked.
        m_iOpaqueTop = m_iOpaqueBottom = m_iOpaqueLeft = m_iOpaqueRight = -1;
        break;
    case kOnClickCallback: m_szOnClickCallback = NotifyStringChange(text, index, m_szOnClickCallback, flags); break;
    case kIgnoreMouseClicks: m_bMouseVisible = ParseIntProperty(text, index, m_bMouseVisible ? 0 : 1, flags) == 0; break;
    case kAdditiveBlending: m_bAdditive = flag(m_bAdditive); break;
    case kOnMouseEnterCallback:
        m_szOnMouseEnterCallback = NotifyStringChange(text, index, m_szOnMouseEnterCallback, flags);
        break;
    case kOnMouseLeaveCallback:
        m_szOnMouseLeaveCallback = NotifyStringChange(text, index, m_szOnMouseLeaveCallback, flags);
        break;
    case kRotate: m_fRotation = ParseFloatProperty(text, index, m_fRotation, flags); break;
    case kScale: m_fScale = ParseFloatProperty(text, index, m_fScale, flags); break;
    case kTileAnimFramesCount:
        // Stored before the fit, because the frame count decides how the picture's width is
        // divided.
        m_iTileFrameCount = ParseIntProperty(text, index, m_iTileFrameCount, flags);
        FitSizeToImage(flags);
        break;
    case kTileAnimFrameIndex: m_fTileFrameIndex = ParseFloatProperty(text, index, m_fTileFrameIndex, flags); break;
    case kTileAnimFramesList:
        m_szTileFramesList = NotifyStringChange(text, index, m_szTileFramesList, flags);
        // DrawContent reads only the parsed numbers, so they are rebuilt along with the text.
        ParseTileFramesList();
        break;
    case kHoverAnimation:
        m_szHoverAnimation = NotifyStringChange(text, index, m_szHoverAnimation, flags);
        // The editor changed it: the next hover loads the file afresh.
        if ((flags & HX_FLAG_FIT_TO_IMAGE) && gAnimationManager)
            gAnimationManager->ReleaseAnimationByName(m_szHoverAnimation);
        break;
    case kHoverAnimationStartFrame:
        m_iHoverAnimationStart = ParseIntProperty(text, index, m_iHoverAnimationStart, flags);
        break;
    case kHoverAnimationEndFrame: m_iHoverAnimationEnd = ParseIntProperty(text, index, m_iHoverAnimationEnd, flags); break;
    case kGenerateTileFrames: m_iFrameBlendMode = ParseIntProperty(text, index, m_iFrameBlendMode, flags); break;
    case kLangDependent: m_bLangDependent = flag(m_bLangDependent); break;
    case kOnMouseDragCallback:
        m_szOnMouseDragCallback = NotifyStringChange(text, index, m_szOnMouseDragCallback, flags);
        break;
    case kOnMouseMoveCallback:
        m_szOnMouseMoveCallback = NotifyStringChange(text, index, m_szOnMouseMoveCallback, flags);
        break;
    case kOnMouseUpCallback: m_szOnMouseUpCallback = NotifyStringChange(text, index, m_szOnMouseUpCallback, flags); break;
    // Animations move and scale pictures through these many times a second: no announcement.
    case kOffsetTop: m_fDrawOffsetY = ParseFloatText(text); break;
    case kOffsetLeft: m_fDrawOffsetX = ParseFloatText(text); break;
    case kPointerX: m_fLayoutReserved1 = ParseFloatText(text); break;
    case kPointerY: m_fLayoutReserved2 = ParseFloatText(text); break;
    case kAnimScale: m_fAnimScale = ParseFloatText(text); break;
    case kAnimColor: m_clrAnimColor = ParseColorProperty(text, index, m_clrAnimColor, flags); break;
    case kNoClipping: m_bNoClipping = flag(m_bNoClipping); break;
    default: break;
    }
}

void hxBitmapWidget::FitSizeToImage(int flags)
{
    // Without the flag the size set by the layout stands, whatever the picture measures.
    if (!(flags & HX_FLAG_FIT_TO_IMAGE) || !gResourceCache)
        return;
    Vyrn::Image* image = gResourceCache->GetImage(GetImageName(), 0);
    if (!image)
        return;
    const int n = m_iTileFrameCount;
    const int imageWidth = image->GetWidth();
    const int imageHeight = image->GetHeight();
    int width = 0;
    int height = 0;
    // A positive count means frames side by side: a picture of 400 by 50 with 4 frames gives a
    // widget of 100 by 50. With -4 the same strip gives 50 by 100.
    if (n > 0) {
        width = imageWidth / n;
        height = imageHeight;
    } else {
        // Frames shown a quarter turned.
        width = imageHeight;
        // Widened to 64 bits before the sign changes, since the smallest int has no positive
        // counterpart.
        height = static_cast<int>(imageWidth / std::max<int64_t>(-static_cast<int64_t>(n), 1));
    }
    // Read before the setters overwrite them, because the notices carry the old size.
    const int oldWidth = m_iWidth;
    const int oldHeight = m_iHeight;
    SetWidth(width);
    SetHeight(height);
    NotifyIntChange(kWidth, oldWidth, imageWidth, flags);
    NotifyIntChange(kHeight, oldHeight, imageHeight, flags);
}

void hxBitmapWidget::ParseTileFramesList()
{
    // Turns "1,3-5,8" into 1, 3, 4, 5, 8. A comma starts a new number; a dash makes the following
    // number the end of a range that starts at the one before it.
    m_vFrameList.clear();
    const char* at = m_szTileFramesList.c_str();
    bool range = false;
    while (*at) {
        const long parsed = std::strtol(at, nullptr, 10);
        // Long can be wider than int, so an oversized number is held at the int limits instead of
        // wrapping.
        const int number = static_cast<int>(std::clamp<long>(parsed, INT_MIN, INT_MAX));
        if (range && !m_vFrameList.empty()) {
            // The start of the range was already added as a plain number. It is taken off here and
            // put back as the loop's first value, so it does not appear twice.
            const int from = m_vFrameList.back();
            m_vFrameList.pop_back();
            // Ranges may run backwards: "7-5" gives 7, 6, 5.
            const int step = number >= from ? 1 : -1;
            int64_t value = from;
            // Both ends are included, and a long range is cut: "0-1000" keeps 0 to 199.
            for (int added = 0; added < kMaxRangeFrames; ++added, value += step) {
                m_vFrameList.push_back(static_cast<int32_t>(value));
                if (value == number)
                    break;
            }
        } else {
            m_vFrameList.push_back(number);
        }
        // Skips the digits just read and whatever else stands before the next separator. The step
        // past the separator afterwards guarantees that the loop ends.
        while (*at && *at != ',' && *at != '-')
            ++at;
        range = *at == '-';
        if (*at)
            ++at;
    }
}

// --- Distortion ---

bool hxBitmapWidget::HasDistortion() const
{
    // One value other than exactly 0 is enough to switch drawing and the mouse test to the
    // four-corner path.
    return std::any_of(std::begin(m_fDistortion), std::end(m_fDistortion), [](float d) { return d != 0.0f; });
}

// Gives the corners in widget coordinates, in the order top left, top right, bottom right, bottom
// left. Each distortion value is the share of the width or height by which its corner moves
// inwards: on a widget 200 wide, Distortion2x = 0.25 puts the second corner at 200 - 50 = 150. The
// result is then scaled and turned about the widget's centre.
void hxBitmapWidget::GetDistortedCorners(hxFloatPoint corners[4]) const
{
    const float w = static_cast<float>(m_iWidth);
    const float h = static_cast<float>(m_iHeight);
    const float* d = m_fDistortion;
    corners[0] = {d[0] * w, d[1] * h};
    corners[1] = {w - d[2] * w, d[3] * h};
    corners[2] = {w - d[4] * w, h - d[5] * h};
    corners[3] = {d[6] * w, h - d[7] * h};
    // The sign makes a rotation of 90 carry a point from the right of the centre to above it.
    // AcceptsMouseWithMask turns points back with the opposite sign, so the two must change
    // together.
    const float a = -m_fRotation * kPi / 180.0f;
    const float k = m_fScale * m_fAnimScale;
    const float cx = w * 0.5f;
    const float cy = h * 0.5f;
    for (int i = 0; i < 4; ++i) {
        const float dx = corners[i].x - cx;
        const float dy = corners[i].y - cy;
        corners[i] = {dx * k * std::cos(a) - dy * k * std::sin(a) + cx, dx * k * std::sin(a) + dy * k * std::cos(a) + cy};
    }
}

// Finds u and v between 0 and 1 with q = u * e + v * f + u * v * (g - f), which undoes the
// bilinear mapping that DrawDistortedImage uses, and scales them to mask pixels. Eliminating u
// leaves A * v * v + B * v + C = 0. False means the point lies outside the quad or the quad is too
// flat to solve; maskX and maskY are then untouched.
bool hxBitmapWidget::MapPointThroughDistortion(int x, int y, int width, int height, int& maskX, int& maskY) const
{
    hxFloatPoint p[4];
    GetDistortedCorners(p);
    const hxFloatPoint e{p[1].x - p[0].x, p[1].y - p[0].y};
    const hxFloatPoint f{p[3].x - p[0].x, p[3].y - p[0].y};
    const hxFloatPoint g{p[2].x - p[1].x, p[2].y - p[1].y};
    const hxFloatPoint q{static_cast<float>(x) - p[0].x, static_cast<float>(y) - p[0].y};
    const float A = g.y * f.x - g.x * f.y;
    const float B = e.y * f.x - e.x * f.y + q.x * f.y - q.y * f.x - q.x * g.y + q.y * g.x;
    const float C = q.y * e.x - q.x * e.y;

    float v = 0.0f;
    float root1 = 0.0f;
    float root2 = 0.0f;
    // A refusal has two causes, no real root or an A close to zero. The branch after this one
    // separates them, since only the second leaves a linear equation to solve.
    if (SolveQuadratic(A, B, C, root1, root2)) {
        // Only a v from 0 to 1 lies within the quad. If both roots do, root1 is taken.
        if (root1 >= 0.0f && root1 <= 1.0f)
            v = root1;
        else if (root2 >= 0.0f && root2 <= 1.0f)
            v = root2;
        else
            return false;
    } else if (std::fabs(2.0f * A) <= kNearZero && std::fabs(B) > kNearZero) {
        // Opposite edges parallel (a parallelogram): the equation is linear.
        v = -C / B;
        // Written as a negated range test so that NaN is refused as well.
        if (!(v >= 0.0f && v <= 1.0f))
            return false;
    } else {
        return false;
    }

    // With v known, u times (dX, dY) must equal q - v * f. Dividing by the larger component loses
    // less precision; if neither is usable, the line across the quad has shrunk to a point.
    const float dX = e.x + v * (g.x - f.x);
    const float dY = e.y + v * (g.y - f.y);
    float u = 0.0f;
    if (std::fabs(dX) > std::fabs(dY) && std::fabs(dX) > kNearZero)
        u = (q.x - v * f.x) / dX;
    else if (std::fabs(dY) > kNearZero)
        u = (q.y - v * f.y) / dY;
    else
        return false;
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    // Rounded to the nearest pixel: u = 0.25 on a mask 102 wide gives 25.5 + 0.5 = 26.
    maskX = static_cast<int>(static_cast<float>(width) * u + 0.5f);
    maskY = static_cast<int>(static_cast<float>(height) * v + 0.5f);
    return true;
}

void hxBitmapWidget::SetDistortionCorner(int corner, const hxFloatPoint& point)
{
    // At least 1, so that a widget without width or height does not cause a division by zero.
    const float w = static_cast<float>(std::max(m_iWidth, 1));
    const float h = static_cast<float>(std::max(m_iHeight, 1));
    // Limiting the value to 0 to 1 keeps a dragged corner within the widget's own box, before
    // scale and rotation.
    auto set = [&](const char* name, float value) { SetFloatByName(name, std::clamp(value, 0.0f, 1.0f), 0); };
    switch (corner) {
    case 0:
        set("Distortion1x", point.x / w);
        set("Distortion1y", point.y / h);
        break;
    // Corners on the right or bottom measure inwards from that side: on a widget 200 wide, point.x
    // = 150 gives 50 / 200 = 0.25, the reverse of the example at GetDistortedCorners.
    case 1:
        set("Distortion2x", (w - point.x) / w);
        set("Distortion2y", point.y / h);
        break;
    case 2:
        set("Distortion3x", (w - point.x) / w);
        set("Distortion3y", (h - point.y) / h);
        break;
    case 3:
        set("Distortion4x", point.x / w);
        set("Distortion4y", (h - point.y) / h);
        break;
    default: break;
    }
}

void hxBitmapWidget::PickDistortionCorner(const hxEditorMessage* message)
{
    // Subtracting the widget's position brings the message's point into the coordinates
    // GetDistortedCorners uses.
    const hxFloatPoint point{static_cast<float>(hxReadField<int32_t>(message, HXO_CORNER_X)) - m_fX,
                             static_cast<float>(hxReadField<int32_t>(message, HXO_CORNER_Y)) - m_fY};
    hxFloatPoint corners[4];
    GetDistortedCorners(corners);
    int best = -1;
    float bestDistance = 1e10f;
    for (int i = 0; i < 4; ++i) {
        const float dx = corners[i].x - point.x;
        const float dy = corners[i].y - point.y;
        const float distance = dx * dx + dy * dy;
        // On a tie the earlier corner wins. A NaN distance fails the comparison, so such a corner
        // is passed over.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // Both sides are squared distances, which saves the root. A corner exactly 30 pixels away is
    // not picked.
    if (best >= 0 && bestDistance < kCornerPickDistanceSquared)
        SetDistortionCorner(best, point);
}

int hxBitmapWidget::HandleEditorMessage(hxEditorMessage* message, int sendFlags, const char* target)
{
    if (hxMessageCode(message) == HXE_DISTORTION_CORNER)
        PickDistortionCorner(message);
    // The base class sees the message too, after the corner has moved, and its answer is the one
    // returned.
    return hxWidgetEx<Vyrn::Widget>::HandleEditorMessage(message, sendFlags, target);
}

// --- Mouse test ---

HitMask* hxBitmapWidget::LookupMask() const
{
    // A null result makes AcceptsMouseWithMask accept every point, so a widget without a mask name
    // is solid all over.
    if (!gResourceCache || m_szMaskImage.empty())
        return nullptr;
    return gResourceCache->GetHitMask(m_szMaskImage);
}

bool hxBitmapWidget::AcceptsMouseWithMask(const HitMask* mask, int x, int y) const
{
    if (!mask)
        return true;
    // Points beyond the mask's own size are refused before distortion or rotation is considered.
    if (x < 0 || y < 0 || x >= mask->width || y >= mask->height)
        return false;
    if (HasDistortion()) {
        int maskX = 0;
        int maskY = 0;
        return MapPointThroughDistortion(x, y, mask->width, mask->height, maskX, maskY) && mask->Test(maskX, maskY);
    }
    // Turned back about the mask's centre; scales, frames and draw offsets play no part.
    const int cx = mask->width / 2;
    const int cy = mask->height / 2;
    // Undoes the picture's rotation: at 90 degrees, a point 10 above the centre is looked up 10 to
    // the right of it.
    const float a = m_fRotation * kPi / 180.0f;
    const float dx = static_cast<float>(x - cx);
    const float dy = static_cast<float>(y - cy);
    const int u = static_cast<int>(dx * std::cos(a) - dy * std::sin(a) + static_cast<float>(cx) + 0.5f);
    const int v = static_cast<int>(dx * std::sin(a) + dy * std::cos(a) + static_cast<float>(cy) + 0.5f);
    // Turning can carry a point near a corner off the mask, so the bounds are tested a second
    // time.
    if (u < 0 || v < 0 || u >= mask->width || v >= mask->height)
        return false;
    return mask->Test(u, v);
}

bool hxBitmapWidget::AcceptsMouseAt(int x, int y) { return AcceptsMouseWithMask(LookupMask(), x, y); }

// Finds the first column from the left that holds an accepted point and remembers it. -1 stands
// for "not measured", so a widget without an accepted point is scanned again on each call.
int hxBitmapWidget::GetOpaqueLeft()
{
    if (m_iOpaqueLeft == -1) {
        // Fetched once for the whole scan; AcceptsMouseAt would look it up again for each point.
        const HitMask* mask = LookupMask();
        // The break below leaves only the inner loop; the test of m_iOpaqueLeft here is what ends
        // the scan.
        for (int x = 0; x < m_iWidth && m_iOpaqueLeft == -1; ++x)
            for (int y = 0; y < m_iHeight; ++y)
                if (AcceptsMouseWithMask(mask, x, y)) {
                    m_iOpaqueLeft = x;
                    break;
                }
    }
    return m_iOpaqueLeft;
}

int hxBitmapWidget::GetOpaqueRight()
{
    if (m_iOpaqueRight == -1) {
        const HitMask* mask = LookupMask();
        // Runs from the last column down, so the first hit is the rightmost solid column, itself
        // included: a mask solid from column 10 to 40 gives left 10 and right 40.
        for (int x = m_iWidth - 1; x >= 0 && m_iOpaqueRight == -1; --x)
            for (int y = 0; y < m_iHeight; ++y)
                if (AcceptsMouseWithMask(mask, x, y)) {
                    m_iOpaqueRight = x;
                    break;
                }
    }
    return m_iOpaqueRight;
}

int hxBitmapWidget::GetOpaqueTop()
{
    if (m_iOpaqueTop == -1) {
        const HitMask* mask = LookupMask();
        // Rows are the outer loop here: going column by column, the first hit would belong to the
        // leftmost solid column and not to the highest row.
        for (int y = 0; y < m_iHeight && m_iOpaqueTop == -1; ++y)
            for (int x = 0; x < m_iWidth; ++x)
                if (AcceptsMouseWithMask(mask, x, y)) {
                    m_iOpaqueTop = y;
                    break;
                }
    }
    return m_iOpaqueTop;
}

int hxBitmapWidget::GetOpaqueBottom()
{
    if (m_iOpaqueBottom == -1) {
        const HitMask* mask = LookupMask();
        // The row found is solid itself, so the solid height is bottom - top + 1.
        for (int y = m_iHeight - 1; y >= 0 && m_iOpaqueBottom == -1; --y)
            for (int x = 0; x < m_iWidth; ++x)
                if (AcceptsMouseWithMask(mask, x, y)) {
                    m_iOpaqueBottom = y;
                    break;
                }
    }
    return m_iOpaqueBottom;
}

// --- Drawing ---

void hxBitmapWidget::DrawContent(Vyrn::Graphics* g)
{
    if (!g)
        return;
    // Needs a PopState on each way out from here on, including the early return for a missing
    // picture.
    g->PushState();
    const Vyrn::Color& c = m_clrColor;
    const Vyrn::Color& a = m_clrAnimColor;
    // The two colours multiply per channel, with 255 as neutral: 128 and 128 give 128 * 128 / 255
    // = 64.
    const Vyrn::Color tint(c.m_red * a.m_red / 255, c.m_green * a.m_green / 255, c.m_blue * a.m_blue / 255,
                           c.m_alpha * a.m_alpha / 255);
    g->m_color = tint;
    // Blending sets the frames' strength through the colour's alpha, so colouring has to be on for
    // it even when the tint is white.
    g->m_colorizeImages = !(tint == Vyrn::gColorWhite) || m_iFrameBlendMode != 0;
    // Comes before ClipToLayer, whose clipping the assignment would otherwise overwrite.
    if (m_bNoClipping)
        g->m_clipRect = Vyrn::Rect(-10000, -10000, 20000, 20000);
    ClipToLayer(g);

    const int frame = static_cast<int>(m_fTileFrameIndex);
    // Without a hover picture the normal one stays while the mouse is over the widget.
    const bool hover = m_bMouseOver && !m_szHoverImage.empty();
    Vyrn::Image* image =
        gResourceCache ? gResourceCache->GetImage(hover ? GetHoverImageName() : GetImageName(), frame) : nullptr;
    g->m_drawMode = m_bAdditive ? Vyrn::DRAWMODE_ADDITIVE : Vyrn::DRAWMODE_NORMAL;
    // A box in the tint colour stands in for a picture that is missing or empty. Leaving here also
    // keeps the divisions by the picture's size below away from zero.
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
        g->FillRect(0, 0, m_iWidth, m_iHeight);
        g->PopState();
        return;
    }

    hxFloatPoint corners[4];
    GetDistortedCorners(corners);
    const bool distorted = HasDistortion();
    const float width = static_cast<float>(m_iWidth);
    const float height = static_cast<float>(m_iHeight);
    const int imageWidth = image->GetWidth();
    const int imageHeight = image->GetHeight();
    // Stays -1 unless a frame list chooses the frame, and then the editor shows no frame number.
    int shownFrame = -1;

    // Draws one frame for all the cases below. The distorted path leaves out the scales and the
    // angle, because the corners already contain the widget's size, scale and rotation.
    auto draw = [&](const Vyrn::Rect& source, float sx, float sy, float degrees) {
        if (distorted) {
            DrawDistortedImage(g, corners, source, image);
            return;
        }
        // A scale by 1 or a turn by 0 changes nothing; left out, the picture takes the plain blit,
        // which keeps its tint (a software stretch draws untinted).
        Vyrn::Transform2D transform;
        if (sx != 1.0f || sy != 1.0f)
            transform.Scale(sx, sy);
        if (degrees != 0.0f)
            transform.RotateDegrees(degrees);
        // Applied last, so scale and turn do not shift the picture's centre, which ends up in the
        // middle of the widget.
        transform.Translate(width * 0.5f, height * 0.5f);
        g->DrawImageWithTransform(image, transform, source);
    };

    // Taken in 64 bits, as the absolute value of the smallest int does not fit an int.
    const int64_t frameCount = std::llabs(static_cast<long long>(m_iTileFrameCount));
    // A single frame without scale or turn is stretched over the widget as a whole; the blend mode
    // and the frame list play no part in it.
    if (m_fScale == 1.0f && m_fAnimScale == 1.0f && m_fRotation == 0.0f && frameCount <= 1) {
        draw(Vyrn::Rect(0, 0, imageWidth, imageHeight), width / static_cast<float>(imageWidth),
             height / static_cast<float>(imageHeight), m_fRotation);
    } else {
        // At least 1, so the remainders and the division by n below are defined.
        const int n = static_cast<int>(std::clamp<int64_t>(frameCount, 1, INT_MAX));
        // The whole part chooses the frame and the fraction drives the blend. With 4 frames, 2.75
        // shows frame 2 going into 3 at 0.75, and 3.75 shows frame 3 going back into 0.
        int i = static_cast<int>(m_fTileFrameIndex);
        if (i < 0)
            i = 0;
        const float fraction = m_fTileFrameIndex - std::trunc(m_fTileFrameIndex);
        int current = 0;
        int next = 0;
        if (m_vFrameList.empty()) {
            current = i % n;
            // Widened before adding 1, since i may already be the largest int.
            next = static_cast<int>((static_cast<int64_t>(i) + 1) % n);
        } else {
            const auto count = static_cast<int64_t>(m_vFrameList.size());
            // The index counts list entries, and the entries are frame numbers: with the list 5,
            // 6, 9 and index 4, entry 4 % 3 = 1 shows frame 6. Numbers outside the strip are held
            // at its first or last frame.
            current = std::clamp(m_vFrameList[static_cast<size_t>(i % count)], 0, n - 1);
            next = std::clamp(m_vFrameList[static_cast<size_t>((static_cast<int64_t>(i) + 1) % count)], 0, n - 1);
            shownFrame = current;
        }
        const int frameWidth = imageWidth / n;
        auto frameRect = [&](int k) {
            // Multiplying before dividing spreads leftover pixels over the strip: 103 pixels in 4
            // frames start at 0, 25, 51 and 77, each 25 wide. The product is taken in 64 bits so
            // that it cannot overflow.
            return Vyrn::Rect(static_cast<int32_t>(static_cast<int64_t>(imageWidth) * k / n), 0, frameWidth, imageHeight);
        };
        // A strip with more frames than pixels gives a width of 0, and nothing is drawn.
        if (frameWidth > 0) {
            const float ease = FrameEase(m_iFrameBlendMode, fraction);
            // The odd modes fade across: in mode 1 with a fraction of 0.25 and a tint alpha of
            // 200, the current frame is drawn at 150 and the next at 50. The even modes leave the
            // current frame at full strength underneath.
            if (FadesCurrentFrame(m_iFrameBlendMode))
                g->m_color.m_alpha = ClampChannel(static_cast<int>((1.0f - ease) * static_cast<float>(tint.m_alpha)));
            float sx = width / static_cast<float>(imageWidth);
            float sy = height / static_cast<float>(imageHeight);
            // The scale must fit one frame to the widget, not the whole strip: 400 pixels in 4
            // frames on a widget 100 wide give 100 / 100 = 1.
            if (m_iTileFrameCount > 1) {
                sx = width / static_cast<float>(frameWidth);
            } else if (m_iTileFrameCount < -1) {
                sx = width / static_cast<float>(imageHeight);
                sy = height / static_cast<float>(frameWidth);
            }
            const float k = m_fScale * m_fAnimScale;
            // The extra quarter turn goes with the swapped sides that FitSizeToImage gives a strip
            // with a negative count.
            const float degrees = m_fRotation - (m_iTileFrameCount < -1 ? 90.0f : 0.0f);
            draw(frameRect(current), k * sx, k * sy, degrees);
            // Drawn second so that it lies over the current frame. Mode 0 skips it, and the
            // picture then steps from frame to frame.
            if (m_iFrameBlendMode != 0) {
                // Built from the tint and not from g->m_color, whose alpha may already be lowered
                // for the current frame.
                g->m_color = Vyrn::Color(tint.m_red, tint.m_green, tint.m_blue,
                                        ClampChannel(static_cast<int>(static_cast<float>(tint.m_alpha) * ease)));
                draw(frameRect(next), k * sx, k * sy, degrees);
            }
        }
    }
    // The editor's marks below are drawn normally even if the picture was additive.
    g->m_drawMode = Vyrn::DRAWMODE_NORMAL;

    if (hxIsEditorMode()) {
        if (shownFrame >= 0 && gResourceCache) {
            g->m_font = gResourceCache->GetFont(kEditorFont);
            g->m_color = Vyrn::Color(255, 255, 255, 255);
            WriteColoredString(g, std::to_string(shownFrame), 3, 12, 100, -1);
        }
        // The default point of 0, 0 counts as not set and gets no cross.
        if (m_fLayoutReserved1 > 0.0f || m_fLayoutReserved2 > 0.0f) {
            const int px = static_cast<int>(m_fLayoutReserved1);
            const int py = static_cast<int>(m_fLayoutReserved2);
            g->m_color = Vyrn::Color(0, 255, 0, 255);
            g->DrawLine(px - 5, py + 5, px + 5, py - 5);
            g->DrawLine(px - 5, py - 5, px + 5, py + 5);
        }
        if (distorted && m_bSelected)
            DrawDistortionOutline(g, corners);
    }
    g->PopState();
}

// Changes nothing despite its name: true means the triangle lies wholly beyond one edge of the
// clip rectangle and can be left out. The clip is brought into the vertices' coordinates by
// subtracting the translation: a clip at x = 100, 50 wide, with m_transX = 80, covers 20 to 70.
bool hxBitmapWidget::ClampTriangleToClip(const Vyrn::Graphics* g, const Vyrn::TexturedVertex triangle[3]) const
{
    const Vyrn::Rect& clip = g->m_clipRect;
    const float left = static_cast<float>(clip.m_x) - g->m_transX;
    const float top = static_cast<float>(clip.m_y) - g->m_transY;
    const float right = left + static_cast<float>(clip.m_width);
    const float bottom = top + static_cast<float>(clip.m_height);
    // All three vertices must be beyond the same edge. With vertices beyond different edges the
    // triangle may still cross the clip, so it is kept and left to the clipping in the draw call.
    auto all = [&](auto outside) {
        return outside(triangle[0]) && outside(triangle[1]) && outside(triangle[2]);
    };
    return all([&](const Vyrn::TexturedVertex& v) { return v.x < left; }) ||
           all([&](const Vyrn::TexturedVertex& v) { return v.y < top; }) ||
           all([&](const Vyrn::TexturedVertex& v) { return v.x >= right; }) ||
           all([&](const Vyrn::TexturedVertex& v) { return v.y >= bottom; });
}

// Covers the quad with a grid of cells, two triangles each. Over a whole uneven quad, just two
// triangles would bend the picture visibly along their shared diagonal; small cells follow the
// bilinear shape closely.
void hxBitmapWidget::DrawDistortedImage(Vyrn::Graphics* g, const hxFloatPoint corners[4], const Vyrn::Rect& source,
                                        Vyrn::Image* image)
{
    const float iw = static_cast<float>(image->GetWidth());
    const float ih = static_cast<float>(image->GetHeight());
    // Texture coordinates are shares of the whole image: a frame at x = 100, 50 wide, in an image
    // 400 wide runs from 0.25 to 0.375.
    const float left = static_cast<float>(source.m_x) / iw;
    const float right = static_cast<float>(source.m_x + source.m_width) / iw;
    const float top = static_cast<float>(source.m_y) / ih;
    const float bottom = static_cast<float>(source.m_y + source.m_height) / ih;
    const hxFloatPoint uv[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};

    // The longer of two opposite edges sets the count, so cells stay small on the wide side of a
    // tapered quad.
    const float across = std::max(Distance(corners[0], corners[1]), Distance(corners[3], corners[2]));
    const float down = std::max(Distance(corners[1], corners[2]), Distance(corners[0], corners[3]));
    // Corner values come from layouts: a NaN or huge value gives no cells rather than a wild count.
    const int columns = std::isfinite(across) ? std::min(1 + static_cast<int>(std::min(across / kDistortionCellSize, 1e6f)),
                                                         kMaxDistortionCells)
                                              : 1;
    // Cut to 1e6 before the cast, as converting a float too large for int is undefined; the cell
    // limit applies afterwards.
    const int rows = std::isfinite(down) ? std::min(1 + static_cast<int>(std::min(down / kDistortionCellSize, 1e6f)),
                                                    kMaxDistortionCells)
                                         : 1;

    auto vertex = [&](float s, float t) {
        // Goes down the left and right edges by t, then across by s. MapPointThroughDistortion
        // inverts this same mapping, so a change here has to be made there too.
        const hxFloatPoint point = Lerp(Lerp(corners[0], corners[3], t), Lerp(corners[1], corners[2], t), s);
        const hxFloatPoint texture = Lerp(Lerp(uv[0], uv[3], t), Lerp(uv[1], uv[2], t), s);
        Vyrn::TexturedVertex v;
        v.x = point.x;
        v.y = point.y;
        v.u = texture.x;
        v.v = texture.y;
        v.color = 0;
        return v;
    };

    const Vyrn::Color color = g->m_colorizeImages ? g->m_color : Vyrn::gColorWhite;
    std::vector<Vyrn::TexturedVertex> batch;
    batch.reserve(3 * kTrianglesPerBatch);
    // The triangles go straight to the destination image, so clip, colour, draw mode, translation
    // and filtering have to be passed along by hand.
    auto flush = [&] {
        if (!batch.empty())
            g->m_destImage->DrawTexturedTriangles(image, batch.data(), static_cast<int32_t>(batch.size() / 3),
                                                 g->m_clipRect, color, g->m_drawMode, g->m_transX, g->m_transY,
                                                 g->m_bilinear);
        batch.clear();
    };
    auto queue = [&](const Vyrn::TexturedVertex& a, const Vyrn::TexturedVertex& b, const Vyrn::TexturedVertex& c) {
        const Vyrn::TexturedVertex triangle[3] = {a, b, c};
        if (ClampTriangleToClip(g, triangle))
            return;
        batch.insert(batch.end(), triangle, triangle + 3);
        // The batch grows by whole triangles, so it meets the limit of 300 vertices exactly.
        if (batch.size() == 3u * kTrianglesPerBatch)
            flush();
    };
    for (int r = 0; r < rows; ++r) {
        const float t0 = static_cast<float>(r) / static_cast<float>(rows);
        const float t1 = static_cast<float>(r + 1) / static_cast<float>(rows);
        for (int c = 0; c < columns; ++c) {
            const float s0 = static_cast<float>(c) / static_cast<float>(columns);
            // The same expression gives the next cell its left side, so neighbouring cells meet
            // without a gap.
            const float s1 = static_cast<float>(c + 1) / static_cast<float>(columns);
            // Both triangles share the diagonal from (s0, t0) to (s1, t1), and together they fill
            // the cell.
            queue(vertex(s0, t0), vertex(s1, t0), vertex(s1, t1));
            queue(vertex(s1, t1), vertex(s0, t0), vertex(s0, t1));
        }
    }
    // Sends the last, partly filled batch; without it a picture of fewer than 100 triangles would
    // not appear.
    flush();
}

void hxBitmapWidget::DrawDistortionOutline(Vyrn::Graphics* g, const hxFloatPoint corners[4])
{
    g->m_color = Vyrn::Color(0, 255, 0, 255);
    for (int i = 0; i < 4; ++i) {
        const hxFloatPoint& a = corners[i];
        // The remainder joins the last corner to the first and closes the outline.
        const hxFloatPoint& b = corners[(i + 1) % 4];
        g->DrawLine(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y));
    }
}

// --- Callbacks ---

void hxBitmapWidget::RunCallback(const std::string& name, hxCallbackInfo& info)
{
    if (name.empty())
        return;
    // The sender is filled in here for all events, so the callers set only the details of their
    // own event.
    info.sender = static_cast<hxWidget*>(this);
    hxRegisterCallback::Run(name, &info);
}

void hxBitmapWidget::OnClickCallback(int x, int y, int button, int clickCount)
{
    (void)clickCount;
    // Only button 0 counts as a click here, whereas OnMouseUpCallback passes on whichever button
    // it was given.
    if (m_szOnClickCallback.empty() || button != 0)
        return;
    DebugPrint("hxRegisterCallback::Run( %s )\n", m_szOnClickCallback.c_str());
    hxCallbackInfo info;
    info.x = x;
    info.y = y;
    info.button = 0;
    RunCallback(m_szOnClickCallback, info);
}

void hxBitmapWidget::OnMouseUpCallback(int x, int y, int button, int clickCount)
{
    hxCallbackInfo info;
    info.x = x;
    info.y = y;
    info.button = button;
    info.clickCount = clickCount;
    RunCallback(m_szOnMouseUpCallback, info);
}

void hxBitmapWidget::OnMouseDragCallback(int x, int y)
{
    hxCallbackInfo info;
    info.x = x;
    info.y = y;
    RunCallback(m_szOnMouseDragCallback, info);
}

void hxBitmapWidget::OnMouseMoveCallback(int x, int y)
{
    hxCallbackInfo info;
    info.x = x;
    info.y = y;
    RunCallback(m_szOnMouseMoveCallback, info);
}

void hxBitmapWidget::OnMouseEnterCallback()
{
    hxCallbackInfo info;
    RunCallback(m_szOnMouseEnterCallback, info);
    // Read after the callback has run, so a handler that changes the hover animation affects this
    // very hover.
    if (m_szHoverAnimation.empty() || !gAnimationManager)
        return;
    // The first hover loads the file. If it cannot be read, the widget simply has no hover
    // animation.
    if (AnimationContainer* animation = gAnimationManager->GetAnimation(m_szHoverAnimation))
        animation->Play(m_iHoverAnimationStart, m_iHoverAnimationEnd, true, nullptr);
}

void hxBitmapWidget::OnMouseLeaveCallback()
{
    hxCallbackInfo info;
    RunCallback(m_szOnMouseLeaveCallback, info);
    if (m_szHoverAnimation.empty() || !gAnimationManager)
        return;
    if (AnimationContainer* animation = gAnimationManager->GetAnimation(m_szHoverAnimation)) {
        // Stopped first, then set back to the start frame, so the animation does not stay halfway
        // when the mouse leaves.
        animation->Stop();
        animation->SetFrame(m_iHoverAnimationStart, 0, true);
    }
}

// --- Class ---

hxWidget* CreateBitmapWidget(const hxWidgetCreateInfo* info) { return new (std::nothrow) hxBitmapWidget(info); }

// The creator registered here uses the non-throwing new, so it gives null when there is no memory
// for the widget.
void RegisterBitmapClass()
{
    gWidgetClassRegistry.Register(HX_BITMAP_CLASS, &CreateBitmapWidget);
    hxAddWidgetMessageCode(HXE_DISTORTION_CORNER);
}
