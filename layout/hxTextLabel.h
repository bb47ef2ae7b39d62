#pragma once
// "TextLabel": text in an image font from the resource cache - captions, the hidden-object list, task
// texts, hints, dialog texts. The text is localised when a layout or the game sets it, may hold several
// lines ("\n" typed as backslash and n), wraps at spaces to the label's width, types itself out
// ("Teletype", with a short fade behind the last visible character), shrinks to the width ("FitBox"),
// is justified both ways, and may get a black shadow, a strike-out line, another colour under the mouse
// and a springy enlargement on mouse-over. A left click runs its click callback.
#include <cstdint>
#include <string>

#include "base/VyrnTypes.h"
#include "core/ValueUtil.h"
#include "layout/hxWidgetEx.h"
#include "widgets/Widget.h"

namespace Vyrn {
class ImageFont;
}

inline constexpr const char* HX_TEXT_LABEL_CLASS = "TextLabel";

class hxTextLabel : public hxWidgetEx<Vyrn::Widget> {
public:
    // Property indices, in the table's order.
    enum : int {
        kTop, kLeft, kWidth, kHeight, kZOrder, kColor, kFontName, kOnClickCallback, kIgnoreMouseClicks, kText,
        kFontScale, kJustification, kStrikeOut, kVisible, kTeletype, kScaleOnMouseOver, kWrapping, kLayer,
        kOffsetTop, kOffsetLeft, kBorder, kFitBox, kMouseOverColor, kVJustification, kPropertyCount
    };

    explicit hxTextLabel(const hxWidgetCreateInfo* info);
    ~hxTextLabel() override;

    // Shrinks the font scale so the whole text fits the width, and keeps the smaller text centred
    // vertically where the full-size text would stand. Nothing without a font.
    void FitTextToWidth();
    // Rows the text takes when wrapped to the width; 1 with wrapping off or without a font.
    int CountLines();

    void UpdateFraction(float fraction) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void DrawContent(Vyrn::Graphics* g) override;
    void OnClickCallback(int x, int y, int button, int clickCount) override;
    void GetValue(int index, std::string& out) override;
    void SetValue(int index, const std::string& text, int flags) override;

    // Draws (or only measures) one line from the baseline y, showing `charsLeft` characters of it;
    // returns the height it takes.
    int DrawTextLine(Vyrn::Graphics* g, Vyrn::ImageFont* font, const std::string& line, int y, int charsLeft,
                     bool measureOnly);
    // Writes one row with the typewriter's fading tail behind its last visible character.
    void DrawTextPart(Vyrn::Graphics* g, const std::string& row, int y, int charsLeft);

    int32_t m_iFitOffsetY = 0;
    DampedSpring m_Spring;
    bool m_bBorder = false;
    bool m_bFitBox = false;
    Vyrn::Color m_clrText{255, 255, 255, 255};
    Vyrn::Color m_clrMouseOver{255, 255, 255, 0};
    std::string m_strFontName;
    std::string m_strText;
    std::string m_strOnClickCallback;
    float m_fFontScale = 1.0f;
    int32_t m_iJustification = -1;
    int32_t m_iVJustification = -1;
    bool m_bStrikeOut = false;
    float m_fTeletype = 1.0f;
    // The label's own hover state; the shared one of hxWidget is left alone.
    bool m_bMouseOver = false;
    bool m_bScaleOnMouseOver = false;
    bool m_bWrapping = false;
    // Leading characters the strike-out covers; 0: the whole text. Written by the hidden-object list.
    int32_t m_iStrikeOutLength = 0;

private:
    Vyrn::ImageFont* Font() const;
    // Walks the line's rows by the breaking rule; calls row(text, charsLeft) per finished row and
    // returns false when the typewriter ran out inside the line.
    template <typename RowFn>
    bool WalkRows(Vyrn::ImageFont* font, const std::string& line, int& charsLeft, RowFn row);

    // Reused for every row and line, so drawing does not allocate per character.
    std::string m_strRow;
    std::string m_strRest;
    std::string m_strLine;
    std::string m_strTail;
};

hxWidget* CreateTextLabelWidget(const hxWidgetCreateInfo* info);
void RegisterTextLabelClass();
