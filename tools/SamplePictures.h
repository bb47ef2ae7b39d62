#pragma once
// The generator's painter: stand-in pictures a person can read, drawn from a picture's name and from
// the widgets that show it. A picture whose name says a colour or a shade is that colour; a cursor is
// an arrow, a hand or a lens with its point on the widget's hot spot; a button is a face carrying its
// action's text (unless a label lies over it); a thing to find is a shape of its own with its name
// under it; backgrounds are calm landscapes and dialog backs plain panels. The same request always
// gives the same pixels.
#include "tools/SampleData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace Vyrn {

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, not premultiplied

    Rgba(int w, int h, uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t Get(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A colour from hue (degrees), saturation and value (0 to 1).
uint32_t Hsv(double hue, double saturation, double value, int alpha = 255);

// The installed face every label and font is cut from (DejaVu Sans through fontconfig); null when
// none is installed.
FT_FaceRec_* SampleFace();

// Writes text in one colour over the picture, its top-left corner at (x, y), clipped to the picture;
// returns its width (measureOnly: nothing is drawn).
int DrawText(Rgba& image, const std::string& text, int pixelSize, int x, int y, uint32_t colour, bool measureOnly);

// The ink of what a player must read off a picture to open a lock (the safe's numbers, the generator's
// button order): a red nothing else is drawn in, so the digits stand out.
constexpr uint32_t kClueInk = 0xFFC81E1E;

// What a clue picture shows in that ink, left to right: a digit for each place it tells and '_' for a
// place another picture tells, " - " between the pairs of a telephone number; empty for a picture that
// carries no clue.
std::string ClueOf(const std::string& pictureName);

enum class PictureKind {
    Shade,      // a colour or a shade: black, white, dark, shadow, fog, light, glow ...
    Cursor,     // a widget with a hot spot
    Button,     // a widget the player clicks
    Arrow,      // an arrow that is no button (scroll marks, tutorial pointers)
    Zone,       // a place to click or to put something (targets, stencils, event sources)
    Frame,      // a frame around a view, open in the middle
    Background, // a screen's or a scene's back, and the logo screens
    Band,       // a wide, low strip of a scene (ground in front, a canopy)
    Panel,      // a dialog's back and the HUD's panels
    Object,     // a thing to find or to carry
    Plain,      // a digit's numeral; anything else: its name on a quiet plate
    Gauge,      // the fill of a bar that grows
    Clue,       // a number plate or a written instruction carrying a lock's code
};
PictureKind KindOfPicture(const ImageRequest& request);

// The workbook's English wordings by their lower-cased key, from every sheet.
using WorkbookTexts = std::map<std::string, std::string>;
WorkbookTexts ReadWorkbookTexts(const std::string& workbookPath);

// The text a button picture carries: the workbook's wording of the picture's name ("ok" gives
// "OK") or of the thing it shows; empty when the workbook has none, when labels over every button
// showing it carry the text, and for arrow buttons.
std::string ButtonText(const ImageRequest& request, const WorkbookTexts& texts);

// The workbook's wording of what a picture shows, the only name a picture writes under its thing: its
// thing's name or its widget's, blanks, underscores and case aside ("inventory\canwithgas" reads
// "Can with Gas"); empty when the workbook has no such word, and then the picture writes none.
std::string DisplayWord(const ImageRequest& request, const WorkbookTexts& texts);

// A text the painter wrote on a picture: its words and the rectangle its letters cover, in the
// picture's pixels (a strip of frames writes one per frame).
struct Caption {
    std::string text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The picture for a request: `frames` frames of the widget's size side by side (64 x 64 when the
// widget has no size). With `captions`, every text written on it is told there.
Rgba PaintPicture(const ImageRequest& request, const WorkbookTexts& texts, std::vector<Caption>* captions = nullptr);

} // namespace Vyrn
