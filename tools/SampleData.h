#pragma once
// The sample-data generator: builds the game's data folder from the hand-authored files under data/
// and placeholder media made here. Pictures for every image a layout names (sized from the widget,
// drawn to read as what they are: tools/SamplePictures.h), image fonts cut from an installed face,
// tones and tunes as WAVE and Ogg Vorbis sounds, a short Ogg Theora clip and the window icon.
#include <cstdint>
#include <map>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Vyrn {

// What one run produced (data names, "\" separated, as the game asks for them).
struct SampleDataReport {
    std::vector<std::string> copied;
    std::vector<std::string> pictures;
    std::vector<std::string> fonts;
    std::vector<std::string> sounds;
    std::vector<std::string> videos;
    std::vector<std::string> errors;
};

// The generator's record of every text its pictures write, in the data folder: one line each,
// "picture<TAB>frame width<TAB>height<TAB>x<TAB>y<TAB>width<TAB>height<TAB>text", the rectangle the
// letters cover in the picture's pixels.
constexpr const char* kCaptionsFile = "captions.txt";

// An image a layout names, with what the widgets showing it tell about it.
struct ImageRequest {
    std::string name;
    // The widget's size (0 when the layout gives none).
    int width = 0;
    int height = 0;
    // Frames side by side in the picture ("TileAnimFramesCount" above 1).
    int frames = 1;
    // A cursor's hot spot in the widget ("PointerX", "PointerY"); -1 when the widget has none.
    int pointerX = -1;
    int pointerY = -1;
    // Shown by a widget the player clicks ("OnClickCallback").
    bool button = false;
    // Every such widget has a text label lying over it, which carries the button's text.
    bool labelled = false;
    // The widget showing it and the data file naming it.
    std::string widget;
    std::string layout;
    // That data file where the generator read it: a puzzle's picture draws the paths its folder's
    // animations move a guide along.
    std::string source;
    // The hand-authored data folder the layout lies in: a puzzle's picture reads the scene's data there.
    std::string dataDir;
    // Where the columns of its layout stand (the widgets showing a "column" picture): a scene's back
    // shows them, so a player sees them before they light up.
    struct Place {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        // Its "PointerX", "PointerY" (-1 when it has none): a jointed figure's next joint.
        int pointerX = -1;
        int pointerY = -1;
    };
    std::vector<Place> columns;
    // The widget's own place, and that of the whole sheet its layout glues together from torn pieces
    // (the widget showing a "glued" picture; w 0 when the layout has none): a piece shows its part of
    // the sheet.
    Place at;
    Place sheet;
    // Every widget of its layout by name, where it stands: a puzzle's picture shows the places the
    // scene reads off the layout.
    std::vector<std::pair<std::string, Place>> layoutWidgets;
};

// The images, fonts and sounds the XML files under `sourceDir` name.
struct DataRequests {
    std::vector<ImageRequest> images;
    std::vector<std::string> fonts;
    std::vector<std::string> sounds;
    // The first data file naming each font and sound, by lower-cased name.
    std::map<std::string, std::string> askedBy;
};
DataRequests ScanDataFolder(const std::string& sourceDir);

// One picture per image name (by its lower-cased file name): the largest widget showing it sets its
// size, the first one its hot spot, and it is a button when any widget showing it is clicked.
std::map<std::string, ImageRequest> PicturesToPaint(const std::vector<ImageRequest>& requests);

// Copies `sourceDir` into `outDir` and generates everything it names, plus the fixed sets every run
// needs (the sound-effect table, the music tracks, the intro clip, the icon, the default font).
// Files already present with the same bytes are left alone.
SampleDataReport GenerateSampleData(const std::string& sourceDir, const std::string& outDir);

// The pieces, for tests and for the generator itself.
// A stable number from a name (any case, either separator).
uint32_t NameHash(const std::string& name);
uint32_t ColourFromName(const std::string& name);
// The data name the generator writes for an image name (".png" added when it has no extension).
std::string ImageFileName(const std::string& name);
// RIFF/WAVE with 16-bit PCM, or (ogg) the game's ".ogg" form: the 44-byte WAVE header of the decoded
// PCM followed by an Ogg Vorbis stream.
std::vector<uint8_t> MakeTone(double seconds, double frequency, bool ogg, bool tune);
// An Ogg Theora clip of `frames` frames at 12 per second.
std::vector<uint8_t> MakeTheoraClip(int width, int height, int frames);

// The generator's button panel's hint: the buttons light up one after the other in the order that
// connects the generator (an animation file's text).
std::string ButtonsHintAnimation();

// A picture's data name in lower case, "\\" separated, without its extension.
std::string DataName(const std::string& name);
// A data name's file under the folder, its parts matched in any case as the game finds them; empty
// when there is none.
std::filesystem::path FindFile(const std::string& folder, const std::string& dataName);

// Outside "\" names become "/" paths under a folder.
std::string DataPath(const std::string& folder, const std::string& dataName);

} // namespace Vyrn
