#pragma once
// "Bitmap": the layout widget that shows a picture, and the one scenes use most (backgrounds, hidden
// objects, inventory items, buttons). It draws its image from the resource cache stretched to its own
// size, tinted, optionally additive, turned and scaled about its centre; swaps to a hover image under
// the mouse and plays a hover animation; steps through frames laid side by side in one image with
// cross-fades between neighbours; and can pull its corners inward to draw the picture as a distorted
// quadrilateral. A mask image decides pixel by pixel where it can be clicked, and six named callbacks
// report clicks, releases, drags, moves, entering and leaving. An ".ogg" image shows the video frame
// its "TileAnimFrameIndex" names.
#include <cstdint>
#include <string>
#include <vector>

#include "base/VyrnTypes.h"
#include "layout/hxWidgetEx.h"
#include "widgets/Widget.h"

class HitMask;
struct hxCallbackInfo;

namespace Vyrn {
class Image;
}

inline constexpr const char* HX_BITMAP_CLASS = "Bitmap";

// A corner of the distorted picture, in widget coordinates.
struct hxFloatPoint {
    float x = 0.0f;
    float y = 0.0f;
};
// Editor message that drags the distortion corner nearest to a point (x at 4, y at 8, int32, in the
// parent's coordinates).
inline constexpr int32_t HXE_DISTORTION_CORNER = 50;
inline constexpr size_t HXO_CORNER_X = 4, HXO_CORNER_Y = 8, HX_CORNER_RECORD_SIZE = 12;
// Flags bit of a setter that fits the widget to its new image (the editor sends it).
inline constexpr int32_t HX_FLAG_FIT_TO_IMAGE = 8;

class hxBitmapWidget : public hxWidgetEx<Vyrn::Widget> {
public:
    // Property indices, in the table's order.
    enum : int {
        kTop, kLeft, kWidth, kHeight, kZOrder, kColor, kImage, kHoverImage, kMaskImage, kOnClickCallback,
        kIgnoreMouseClicks, kAdditiveBlending, kVisible, kOnMouseEnterCallback, kOnMouseLeaveCallback, kRotate, kScale,
        kTileAnimFramesCount, kTileAnimFrameIndex, kTileAnimFramesList, kHoverAnimation, kHoverAnimationStartFrame,
        kHoverAnimationEndFrame, kGenerateTileFrames, kLangDependent, kLayer, kOnMouseDragCallback,
        kOnMouseMoveCallback, kOnMouseUpCallback, kOffsetTop, kOffsetLeft, kPointerX, kPointerY, kAnimScale,
        kAnimColor, kNoClipping, kDistortion1x, kDistortion4y = kDistortion1x + 7, kPropertyCount
    };

    explicit hxBitmapWidget(const hxWidgetCreateInfo* info);
    ~hxBitmapWidget() override;

    // The tightest columns and rows (widget coordinates) holding a point the mouse test accepts; -1
    // when there is none. Scanned once and kept until "MaskImage" is set again.
    int GetOpaqueLeft();
    int GetOpaqueRight();
    int GetOpaqueTop();
    int GetOpaqueBottom();

    bool AcceptsMouseAt(int x, int y) override;
    void DrawContent(Vyrn::Graphics* g) override;
    void OnClickCallback(int x, int y, int button, int clickCount) override;
    void OnMouseUpCallback(int x, int y, int button, int clickCount) override;
    void OnMouseEnterCallback() override;
    void OnMouseLeaveCallback() override;
    void OnMouseDragCallback(int x, int y) override;
    void OnMouseMoveCallback(int x, int y) override;
    void GetValue(int index, std::string& out) override;
    void SetValue(int index, const std::string& text, int flags) override;
    int HandleEditorMessage(hxEditorMessage* message, int sendFlags, const char* target) override;

    // The names the cache is asked for: with "LangDependent" in a language other than 0, the name
    // followed by "_L" and the language number.
    std::string GetImageName() const;
    std::string GetHoverImageName() const;
    // Any of the eight distortion values not 0.
    bool HasDistortion() const;
    // Corners 1 to 4 (top-left, top-right, bottom-right, bottom-left) pulled in by the distortion,
    // then turned and scaled about the centre as the picture is.
    void GetDistortedCorners(hxFloatPoint corners[4]) const;
    // The mask point under a widget point of the distorted picture; false when the point lies outside
    // the quadrilateral.
    bool MapPointThroughDistortion(int x, int y, int width, int height, int& maskX, int& maskY) const;
    // Sets the corner (0 to 3) to the point, in widget coordinates.
    void SetDistortionCorner(int corner, const hxFloatPoint& point);

    std::vector<int32_t> m_vFrameList;
    int32_t m_iOpaqueTop = -1;
    int32_t m_iOpaqueBottom = -1;
    int32_t m_iOpaqueLeft = -1;
    int32_t m_iOpaqueRight = -1;
    bool m_bNoClipping = false;
    // The tint is hxWidget::m_clrColor ("Color"), white from construction.
    Vyrn::Color m_clrAnimColor{255, 255, 255, 255};
    std::string m_szImage;
    std::string m_szHoverImage;
    std::string m_szMaskImage;
    bool m_bAdditive = false;
    float m_fScale = 1.0f;
    float m_fRotation = 0.0f;
    float m_fAnimScale = 1.0f;
    int32_t m_iTileFrameCount = 1;
    float m_fTileFrameIndex = 0.0f;
    std::string m_szTileFramesList;
    std::string m_szHoverAnimation;
    int32_t m_iHoverAnimationStart = 0;
    int32_t m_iHoverAnimationEnd = 0;
    int32_t m_iFrameBlendMode = 0;
    bool m_bLangDependent = false;
    float m_fDistortion[8] = {};
    std::string m_szOnClickCallback;
    std::string m_szOnMouseUpCallback;
    std::string m_szOnMouseEnterCallback;
    std::string m_szOnMouseLeaveCallback;
    std::string m_szOnMouseDragCallback;
    std::string m_szOnMouseMoveCallback;

private:
    void FitSizeToImage(int flags);
    void ParseTileFramesList();
    void PickDistortionCorner(const hxEditorMessage* message);
    // The mouse test against a mask already looked up (null: everything accepts).
    bool AcceptsMouseWithMask(const HitMask* mask, int x, int y) const;
    HitMask* LookupMask() const;
    void DrawDistortedImage(Vyrn::Graphics* g, const hxFloatPoint corners[4], const Vyrn::Rect& source,
                            Vyrn::Image* image);
    // True when the triangle lies wholly outside the context's clip rectangle (beyond one edge); the
    // textured-triangle drawing clips the rest itself, so no vertex is moved.
    bool ClampTriangleToClip(const Vyrn::Graphics* g, const Vyrn::TexturedVertex triangle[3]) const;
    void DrawDistortionOutline(Vyrn::Graphics* g, const hxFloatPoint corners[4]);
    void RunCallback(const std::string& name, hxCallbackInfo& info);
};

hxWidget* CreateBitmapWidget(const hxWidgetCreateInfo* info);
// Registers "Bitmap" with the class registry, and its editor code with the widgets' codes.
void RegisterBitmapClass();
