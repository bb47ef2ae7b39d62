/*
 * Draws a text label with optional wrapping, typewriter reveal, hover growth, one-pixel shadow and
 * strike-out. DrawContent scales the shared font, splits the text into lines at each backslash-n
 * and runs them through DrawTextLine twice or more: once to measure the total height, then to
 * draw. DrawTextLine wraps through WalkRows and hands each row to DrawTextPart, which cuts it at
 * the typewriter's position. The font's scale must be set before any width is measured, and the
 * row, line and tail strings are members reused as scratch buffers, so these walks must not be
 * nested.
 */
#include "layout/hxTextLabel.h"

#include <cmath>
#include <new>

#include "core/VyrnUtil.h"
#include "files/LocTable.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxResourceCache.h"
#include "layout/hxWholeNumbers.h"
#include "render/Graphics.h"
#include "render/ImageFont.h"

namespace {

const hxPropertyDesc kTextLabelProperties[] = {
    {"Top", HX_PROPERTY_FLOAT},
    {"Left", HX_PROPERTY_FLOAT},
    {"Width", HX_PROPERTY_INT},
    {"Height", HX_PROPERTY_INT},
    {"zOrder", HX_PROPERTY_INT},
    {"Color", HX_PROPERTY_COLOR},
    {"FontName", HX_PROPERTY_TEXT},
    {"OnClickCallback", HX_PROPERTY_TEXT},
    {"IgnoreMouseClicks", HX_PROPERTY_INT},
    {"Text", HX_PROPERTY_TEXT},
    {"FontScale", HX_PROPERTY_FLOAT},
    {"Justification", HX_PROPERTY_INT},
    {"StrikeOut", HX_PROPERTY_INT},
    {"Visible", HX_PROPERTY_INT},
    {"Teletype", HX_PROPERTY_FLOAT},
    {"ScaleOnMouseOver", HX_PROPERTY_INT},
    {"Wrapping", HX_PROPERTY_INT},
    {"Layer", HX_PROPERTY_INT},
    {"OffsetTop", HX_PROPERTY_FLOAT},
    {"OffsetLeft", HX_PROPERTY_FLOAT},
    {"Border", HX_PROPERTY_INT},
    {"FitBox", HX_PROPERTY_INT},
    {"MouseOverColor", HX_PROPERTY_COLOR},
    {"VJustification", HX_PROPERTY_INT},
    {nullptr, 0},
};

// The hover spring: critically damped toward 1.1 times the size.
constexpr float kSpringStiffness = 10.0f;
constexpr float kHoverScale = 1.1f;
// The typewriter's fading tail: this many characters behind the last visible one.
constexpr int kTailLength = 4;
// Characters the typewriter counts before the text begins, so 0.0 shows nothing.
constexpr int kTeletypeLead = 5;

const Vyrn::Color kWhite(255, 255, 255, 255);
// The mouse-over colour that means "keep the colour".
const Vyrn::Color kNoMouseOverColor(255, 255, 255, 0);

// The backslash-n that ends the line starting at `from`; npos on the last line.
size_t FindLineEnd(const std::string& text, size_t from) { return text.find("\\n", from); }

} // namespace

hxTextLabel::hxTextLabel(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::Widget>(info, kTextLabelProperties)
{
    m_Spring.m_stiffness = kSpringStiffness;
    // For a unit mass, critical damping is twice the root of the stiffness, here about 6.32.
    // Changing the stiffness alone would make the hover overshoot or drag. Position and target
    // both start at 1, so a new label is at rest at its normal size.
    m_Spring.m_damping = 2.0f * std::sqrt(kSpringStiffness);
    m_Spring.m_position = 1.0f;
    m_Spring.m_target = 1.0f;
    m_Spring.m_velocity = 0.0f;
    m_Spring.m_restDistance = 0.001f;
    m_Spring.m_restSpeed = 10000000000.0f;
    m_Spring.m_stopAtCrossing = true;
    m_fX = 0.0f;
    m_fY = 0.0f;
    m_iWidth = 100;
    m_iHeight = 100;
    m_iZOrder = 1;
    m_fDrawOffsetX = 0.0f;
    m_fDrawOffsetY = 0.0f;
}

hxTextLabel::~hxTextLabel() = default;

Vyrn::ImageFont* hxTextLabel::Font() const
{
    // The font is looked up by name on each call, so a new FontName takes effect at the next use.
    // Callers have to handle null, which is what an empty name or a missing cache gives.
    if (!gResourceCache || m_strFontName.empty())
        return nullptr;
    return gResourceCache->GetFont(m_strFontName);
}

// --- Properties ---

void hxTextLabel::GetValue(int index, std::string& out)
{
    if (GetSharedValue(index, out))
        return;
    switch (index) {
    case kColor: out = FormatColor(m_clrText); break;
    case kFontName: out = m_strFontName; break;
    case kOnClickCallback: out = m_strOnClickCallback; break;
    // Stored the other way round from the property: ignoring clicks means m_bMouseVisible is
    // false. SetValue makes the same inversion, both for the current value it passes in and for
    // the result.
    case kIgnoreMouseClicks: out = FormatInt(m_bMouseVisible ? 0 : 1); break;
    // Reads back the text as shown, which for text set by a layout is the result of the table
    // lookup and not the wording that was given.
    case kText: out = m_strText; break;
    case kFontScale: out = FormatFloat5(m_fFontScale); break;
    case kJustification: out = FormatInt(m_iJustification); break;
    case kStrikeOut: out = FormatInt(m_bStrikeOut ? 1 : 0); break;
    case kTeletype: out = FormatFloat5(m_fTeletype); break;
    case kScaleOnMouseOver: out = FormatInt(m_bScaleOnMouseOver ? 1 : 0); break;
    case kWrapping: out = FormatInt(m_bWrapping ? 1 : 0); break;
    case kOffsetTop: out = FormatFloat(m_fDrawOffsetY); break;
    case kOffsetLeft: out = FormatFloat(m_fDrawOffsetX); break;
    case kBorder: out = FormatInt(m_bBorder ? 1 : 0); break;
    case kFitBox: out = FormatInt(m_bFitBox ? 1 : 0); break;
    case kMouseOverColor: out = FormatColor(m_clrMouseOver); break;
    case kVJustification: out = FormatInt(m_iVJustification); break;
    default: break;
    }
}

void hxTextLabel::SetValue(int index, const std::string& text, int flags)
{
    if (SetSharedValue(index, text, flags))
        return;
    // Parses an on/off property as an integer, with the current state passed in as 0 or 1; a
    // result other than 0 counts as on.
    auto flag = [&](bool current) { return ParseIntProperty(text, index, current ? 1 : 0, flags) != 0; };
    switch (index) {
    case kColor: m_clrText = ParseColorProperty(text, index, m_clrText, flags); break;
    case kFontName: m_strFontName = NotifyStringChange(text, index, m_strFontName, flags); break;
    case kOnClickCallback: m_strOnClickCallback = NotifyStringChange(text, index, m_strOnClickCallback, flags); break;
    case kIgnoreMouseClicks: m_bMouseVisible = ParseIntProperty(text, index, m_bMouseVisible ? 0 : 1, flags) == 0; break;
    case kText: {
        // Layouts and game code give the English wording; the editor and animations give the text itself.
        const std::string shown = flags == 0 ? std::string(gLocTable.GetCommonCStr(text.c_str())) : text;
        m_strText = NotifyStringChange(shown, index, m_strText, flags);
        // The fit depends on the width of the text, so it has to follow the assignment of
        // m_strText.
        if (m_bFitBox)
            FitTextToWidth();
        break;
    }
    case kFontScale:
        m_fFontScale = ParseFloatProperty(text, index, m_fFontScale, flags);
        // While FitBox is on, a successful fit replaces the scale just parsed, so a FontScale set
        // by hand lasts only when there is no font or the text has no width.
        if (m_bFitBox)
            FitTextToWidth();
        break;
    case kJustification: m_iJustification = ParseIntProperty(text, index, m_iJustification, flags); break;
    case kStrikeOut: m_bStrikeOut = flag(m_bStrikeOut); break;
    case kTeletype: m_fTeletype = ParseFloatProperty(text, index, m_fTeletype, flags); break;
    case kScaleOnMouseOver: m_bScaleOnMouseOver = flag(m_bScaleOnMouseOver); break;
    case kWrapping: m_bWrapping = flag(m_bWrapping); break;
    // Offsets are whole pixels on their way in, and announced as such.
    case kOffsetTop:
        m_fDrawOffsetY = static_cast<float>(ParseIntProperty(text, index, hxTruncToInt(m_fDrawOffsetY), flags));
        break;
    case kOffsetLeft:
        m_fDrawOffsetX = static_cast<float>(ParseIntProperty(text, index, hxTruncToInt(m_fDrawOffsetX), flags));
        break;
    case kBorder: m_bBorder = flag(m_bBorder); break;
    case kFitBox:
        m_bFitBox = flag(m_bFitBox);
        if (m_bFitBox)
            FitTextToWidth();
        break;
    case kMouseOverColor: m_clrMouseOver = ParseColorProperty(text, index, m_clrMouseOver, flags); break;
    case kVJustification: m_iVJustification = ParseIntProperty(text, index, m_iVJustification, flags); break;
    default: break;
    }
}

// --- Fitting and counting ---

void hxTextLabel::FitTextToWidth()
{
    // Shrinks the font scale until the whole text, measured as one line, fits the label's width;
    // it never enlarges. The vertical offset recentres the smaller text. For a 100 by 40 label and
    // text 200 wide, the scale is 0.5 and the offset (1 - 0.5) * 40 * 0.5 = 10.
    Vyrn::ImageFont* font = Font();
    if (!font)
        return;
    // The font is shared and keeps the scale of its last use, so it is measured at exactly 1;
    // otherwise the result would depend on what was drawn before.
    font->SetScale(1.0);
    font->Prepare();
    const int w = font->StringWidth(m_strText);
    // Empty text would divide by zero; the earlier scale and offset stay in force.
    if (w == 0)
        return;
    float scale = static_cast<float>(m_iWidth) / static_cast<float>(w);
    if (scale > 1.0f)
        scale = 1.0f;
    m_iFitOffsetY = hxTruncToInt((1.0f - scale) * static_cast<float>(m_iHeight) * 0.5f);
    m_fFontScale = scale;
}

// Splits a line into rows narrower than the label and calls row for each one except the last,
// which is left in m_strRow for the caller when the result is true. charsLeft drops by the length
// of each finished row, and the walk returns false once it falls below zero. The callback receives
// m_strRow itself, so it must not start another walk, and line must not be m_strRow, which is
// cleared at the start.
template <typename RowFn>
bool hxTextLabel::WalkRows(Vyrn::ImageFont* font, const std::string& line, int& charsLeft, RowFn row)
{
    m_strRow.clear();
    for (char c : line) {
        m_strRow += c;
        if (font->StringWidth(m_strRow) < m_iWidth)
            continue;
        // Breaks at the last space, which belongs to neither row. With characters 10 wide and a
        // label 100 wide, "hello worl" reaches the limit, so "hello" is finished and "worl" begins
        // the next row.
        const size_t space = m_strRow.rfind(' ');
        if (space != std::string::npos) {
            m_strRest.assign(m_strRow, space + 1, std::string::npos);
            m_strRow.resize(space);
        } else if (m_strRow.size() > 1) {
            // A word wider than the label: the character that made it too wide starts the next row.
            m_strRest.assign(1, c);
            m_strRow.pop_back();
        } else {
            // One character alone wider than the label stays on its row.
            continue;
        }
        row(m_strRow, charsLeft);
        charsLeft -= static_cast<int>(m_strRow.size());
        m_strRow.swap(m_strRest);
        // Exactly 0 goes on, because the next row can still show the fading tail; below 0 the
        // typewriter has ended inside the row just passed on.
        if (charsLeft < 0)
            return false;
    }
    return true;
}

int hxTextLabel::CountLines()
{
    if (!m_bWrapping)
        return 1;
    Vyrn::ImageFont* font = Font();
    if (!font)
        return 1;
    // Starts at 1 for the last row, which WalkRows leaves to its caller.
    int rows = 1;
    // The finished rows together are never longer than the text, so one more than its length keeps
    // the count above zero and the walk runs to the end.
    int unlimited = static_cast<int>(m_strText.size()) + 1;
    WalkRows(font, m_strText, unlimited, [&](const std::string&, int) { ++rows; });
    return rows;
}

// --- Drawing ---

void hxTextLabel::DrawTextPart(Vyrn::Graphics* g, const std::string& row, int y, int charsLeft)
{
    // Draws one row as far as the typewriter has reached. A row that is wholly visible is written
    // in one go; otherwise the first charsLeft characters are written solid and up to four more
    // follow, each fainter than the one before.
    const int x = hxTruncToInt(m_fDrawOffsetX);
    const int baseline = hxTruncToInt(static_cast<float>(y) + m_fDrawOffsetY);
    if (charsLeft >= static_cast<int>(row.size())) {
        WriteColoredString(g, row, x, baseline, m_iWidth, m_iJustification);
        return;
    }
    WriteColoredString(g, row, x, baseline, m_iWidth, m_iJustification, true, 0, charsLeft);
    for (int i = 0; i < kTailLength; ++i) {
        const int at = charsLeft + i;
        if (at < 0 || at >= static_cast<int>(row.size()))
            break;
        // The tail's alpha falls in fifths: a text alpha of 255 gives 204, 153, 102 and 51.
        g->m_color = Vyrn::Color(m_clrText.m_red, m_clrText.m_green, m_clrText.m_blue,
                                m_clrText.m_alpha * (kTailLength - i) / (kTailLength + 1));
        // Each tail character is placed by the width of all the characters before it in the row.
        m_strTail.assign(row, 0, static_cast<size_t>(at));
        const int tailX = hxClampedSum(hxTruncToInt(m_fDrawOffsetX), g->m_font ? g->m_font->StringWidth(m_strTail) : 0);
        WriteColoredString(g, row, tailX, baseline, m_iWidth, m_iJustification, true, at, 1);
    }
}

// Returns the height the line takes, whether or not it draws, so the measuring and drawing passes
// agree as long as both get the same charsLeft. The fit offset moves only this line's own y and is
// not part of the height, so it does not add up from line to line.
int hxTextLabel::DrawTextLine(Vyrn::Graphics* g, Vyrn::ImageFont* font, const std::string& line, int y, int charsLeft,
                              bool measureOnly)
{
    y = hxClampedSum(y, m_iFitOffsetY);
    // Lines the typewriter has not reached take no height, so they do not count in the vertical
    // justification either.
    if (charsLeft <= 0)
        return 0;
    const int rowHeight = font->GetHeight();
    if (!m_bWrapping) {
        if (!measureOnly)
            DrawTextPart(g, line, y, charsLeft);
        return rowHeight;
    }
    int height = 0;
    const bool complete = WalkRows(font, line, charsLeft, [&](const std::string& row, int left) {
        if (!measureOnly)
            DrawTextPart(g, row, hxClampedSum(y, height), left);
        height = hxClampedSum(height, rowHeight);
    });
    if (!complete)
        return height;
    // WalkRows has left the last row in m_strRow and has already taken the earlier rows off
    // charsLeft.
    if (!measureOnly)
        DrawTextPart(g, m_strRow, hxClampedSum(y, height), charsLeft);
    return hxClampedSum(height, rowHeight);
}

void hxTextLabel::DrawContent(Vyrn::Graphics* g)
{
    Vyrn::ImageFont* font = Font();
    if (!g || !font)
        return;
    // Only the target is set here; UpdateFraction moves the spring towards it, so the size changes
    // gradually over the following updates.
    m_Spring.m_target = m_bMouseOver && m_bScaleOnMouseOver ? kHoverScale : 1.0f;
    font->SetScale(static_cast<double>(m_Spring.m_position * m_fFontScale));
    g->m_font = font;
    font->Prepare();

    // Teletype is the revealed share of the text plus the lead. With 15 characters, 0.5 gives
    // trunc(20 * 0.5) - 5 = 5 visible, 1.0 gives all 15 and 0.0 gives -5.
    const int textLength = static_cast<int>(m_strText.size());
    const int visible = hxTruncToInt(
        std::trunc(static_cast<double>(static_cast<float>(textLength + kTeletypeLead) * m_fTeletype)) - kTeletypeLead);

    // Runs fn(line, charsLeft) for every line; a backslash-n ends a line, which keeps a space at its end.
    auto forEachLine = [&](auto fn) {
        size_t start = 0;
        for (;;) {
            const size_t end = FindLineEnd(m_strText, start);
            m_strLine.assign(m_strText, start, end == std::string::npos ? std::string::npos : end - start);
            if (end != std::string::npos)
                m_strLine += ' ';
            // start counts the two characters of each backslash-n, as textLength does, so the
            // allowance stays in step. In a six-character text with the break after two, the
            // second line starts at 4 and gets 2 of 6 visible characters.
            fn(m_strLine, hxClampedSum(visible, -static_cast<int64_t>(start)));
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
    };

    int total = 0;
    // The height has to be known before the first baseline can be placed, hence a pass that draws
    // nothing.
    forEachLine([&](const std::string& line, int left) { total = hxClampedSum(total, DrawTextLine(g, font, line, total, left, true)); });

    // 0 centres the block, 1 puts it at the bottom and other values leave it at the top. A block
    // 40 high in a label of 100 starts at 30, 60 or 0.
    float offset = 0.0f;
    if (m_iVJustification == 0)
        offset = (static_cast<float>(m_iHeight) - static_cast<float>(total)) * 0.5f;
    else if (m_iVJustification == 1)
        offset = static_cast<float>(m_iHeight) - static_cast<float>(total);
    const float ascent = static_cast<float>(font->GetAscent());

    auto drawLines = [&](int baseline) {
        forEachLine([&](const std::string& line, int left) {
            baseline = hxClampedSum(baseline, DrawTextLine(g, font, line, baseline, left, false));
        });
    };

    // The border is a black copy one pixel right and down, drawn first so the text covers it. The
    // horizontal shift goes through the OffsetLeft field, so it must be undone before the text is
    // drawn.
    if (m_bBorder) {
        g->m_color = Vyrn::Color(0, 0, 0, 255);
        g->m_colorizeImages = true;
        m_fDrawOffsetX += 1.0f;
        drawLines(hxTruncToInt(ascent + offset + 1.0f));
        m_fDrawOffsetX -= 1.0f;
    }

    const Vyrn::Color color =
        m_bMouseOver && m_clrMouseOver != kNoMouseOverColor ? m_clrMouseOver : m_clrText;
    g->m_color = color;
    // Multiplying by opaque white changes nothing, so colouring is switched off for it; white with
    // a lower alpha still needs it.
    g->m_colorizeImages = color != kWhite;
    drawLines(hxTruncToInt(ascent + offset));

    if (m_bStrikeOut) {
        // A length of 0 or less strikes out the whole text, and substr cuts a length beyond the
        // end of the text.
        const int w = m_iStrikeOutLength > 0 ? font->StringWidth(m_strText.substr(0, static_cast<size_t>(m_iStrikeOutLength)))
                                             : font->StringWidth(m_strText);
        const int y = hxClampedSum(hxTruncToInt(ascent * (1.0f - m_fFontScale * 0.3f)), m_iFitOffsetY);
        const int x = m_iJustification == 0 ? hxTruncToInt((static_cast<double>(m_iWidth) - w) / 2) : 0;
        if (g->m_color.m_alpha != 0)
            g->FillRect(x, y, w, 2);
    }
}

// --- Mouse ---

void hxTextLabel::OnMouseEnter() { m_bMouseOver = true; }
// The flag is read at the next draw, which sets the spring's target back to 1 and returns to the
// text colour.
void hxTextLabel::OnMouseLeave() { m_bMouseOver = false; }

void hxTextLabel::UpdateFraction(float fraction) { StepDampedSpring(m_Spring, fraction); }

void hxTextLabel::OnClickCallback(int x, int y, int button, int clickCount)
{
    (void)clickCount;
    RunLeftClickCallback(m_strOnClickCallback, x, y, button);
}

hxWidget* CreateTextLabelWidget(const hxWidgetCreateInfo* info) { return new (std::nothrow) hxTextLabel(info); }

void RegisterTextLabelClass() { gWidgetClassRegistry.Register(HX_TEXT_LABEL_CLASS, &CreateTextLabelWidget); }
