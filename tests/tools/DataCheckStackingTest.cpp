// How the game's layouts stack, read from every layout of the built data: a scene lies under the blur
// of its close-ups, the blur under the zoom frames' close field, a close-up's pictures on the frame and
// under what flies out of it, the frames' close buttons and the HUD over all of them; a close-up's own
// close lies hidden under the frame's; and the depths the scenes give their widgets at run time land
// where the layouts around them expect them.
#include <gtest/gtest.h>

#include "tools/CheckLines.h"

#include "core/VyrnUtil.h"
#include "files/DataTree.h"
#include "files/XmlDocument.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Depths the game gives widgets at run time.
constexpr int kHighestSceneDepth = 51; // the gong room's necklace target that fits the held stone
constexpr int kFlyOutDepth = 64;       // a found thing on its way out of the scene or a close-up
constexpr int kStripItemDepth = 103;   // an item in the HUD's strip
constexpr int kPlacedPieceDepth = 54;  // the instruction's pieces: in place,
constexpr int kLoosePieceDepth = 55;   // loose,
constexpr int kCarriedPieceDepth = 60; // and carried
constexpr int kBookRestDepth = 60;     // a switched book settled on the shelf
constexpr int kBookSwitchDepth = 90;   // a book on its way to another's place

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool Holds(const Box& o) const { return left <= o.left && top <= o.top && o.right <= right && o.bottom <= bottom; }
    bool operator==(const Box& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct Laid {
    std::string name;
    Box box;
    int z = 0;
    bool clicks = true;
    std::string callback;
    std::string picture; // the picture's name, folders left out
};

struct Layout {
    std::string name; // its path under screen/
    std::vector<Laid> widgets;
};

int ValueOf(XmlElementRef widget, const char* property, int otherwise)
{
    int value = otherwise;
    widget.FirstChildElement(property).ReadInt("value", &value);
    return value;
}

Layout Read(const fs::path& file, const fs::path& screens)
{
    Layout layout{fs::relative(file, screens).generic_string(), {}};
    XmlDocument doc;
    std::string error;
    EXPECT_TRUE(doc.LoadFile(file.string(), &error)) << error;
    for (XmlElementRef w = doc.FirstElement("WidgetLayout").FirstChildElement("Widget"); w;
         w = w.NextSiblingElement("Widget")) {
        Laid laid;
        laid.name = w.Attribute("name") ? w.Attribute("name") : "";
        laid.box.left = ValueOf(w, "Left", 0);
        laid.box.top = ValueOf(w, "Top", 0);
        laid.box.right = laid.box.left + ValueOf(w, "Width", 0);
        laid.box.bottom = laid.box.top + ValueOf(w, "Height", 0);
        laid.z = ValueOf(w, "zOrder", 0);
        laid.clicks = ValueOf(w, "IgnoreMouseClicks", 0) == 0;
        const char* callback = w.FirstChildElement("OnClickCallback").Attribute("value");
        laid.callback = callback ? callback : "";
        const char* image = w.FirstChildElement("Image").Attribute("value");
        const std::string path = image ? image : "";
        laid.picture = LowerAscii(path.substr(path.find_last_of("\\/") + 1));
        layout.widgets.push_back(laid);
    }
    return layout;
}

bool WholeScreen(const Laid& w) { return w.box.Holds(Box{0, 0, kScreenWidth, kScreenHeight}); }

const Laid* Find(const Layout& layout, const std::string& name)
{
    for (const Laid& w : layout.widgets)
        if (w.name == name)
            return &w;
    return nullptr;
}

std::string Folder(const Layout& layout)
{
    const size_t slash = layout.name.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : layout.name.substr(0, slash);
    const size_t up = folder.rfind('/');
    return LowerAscii(up == std::string::npos ? folder : folder.substr(up + 1));
}

// A zoom frame: its close field over the whole screen, its frame picture and its close button.
struct Frame {
    Laid field, frame, button;
};

struct Stack {
    std::vector<Layout> scenes;   // a place's own picture and what lies in it
    std::vector<Layout> closeUps; // what a zoom frame shows over a scene
    Frame big, mini;
    int hudLowest = INT_MAX;
    std::vector<std::string> faults;
};

Frame ReadFrame(const fs::path& screens, const char* folder, const char* field, const char* frame, const char* button,
                std::vector<std::string>& faults)
{
    const Layout layout = Read(screens / folder / "layout.xml", screens);
    Frame f;
    for (auto [name, into] : {std::pair{field, &f.field}, std::pair{frame, &f.frame}, std::pair{button, &f.button}}) {
        if (const Laid* w = Find(layout, name))
            *into = *w;
        else
            faults.push_back(layout.name + ": no " + name);
    }
    return f;
}

// A puzzle of its own screen is drawn from the ground up, from a whole-screen picture at the bottom; a
// close-up lies over the scene inside a frame.
bool OwnScreen(const Layout& layout)
{
    const auto lowest = std::min_element(layout.widgets.begin(), layout.widgets.end(),
                                         [](const Laid& a, const Laid& b) { return a.z < b.z; });
    return lowest != layout.widgets.end() && lowest->z <= 10 && WholeScreen(*lowest);
}

Stack ReadStack(const std::string& root)
{
    const fs::path screens = fs::path(root) / "screen";
    Stack s;
    s.big = ReadFrame(screens, "zoomframe", "global_zoom_frame_close_field", "global_zoom_frame",
                      "global_zoom_frame_close_button", s.faults);
    s.mini = ReadFrame(screens, "miniZoomFrame", "global_minizoom_close_field", "global_minizoom_frame",
                       "global_minizoom_close_button", s.faults);
    for (const Laid& w : Read(screens / "gamemenu" / "layout.xml", screens).widgets)
        s.hudLowest = std::min(s.hudLowest, w.z);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(screens))
        if (entry.is_regular_file() && LowerAscii(entry.path().filename().string()) == "layout.xml")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        Layout layout = Read(file, screens);
        const std::string folder = Folder(layout);
        const bool frame = folder == "zoomframe" || folder == "minizoomframe";
        if ((folder.rfind("zoom_", 0) == 0 || folder.rfind("puzzle_", 0) == 0) && !frame && !OwnScreen(layout))
            s.closeUps.push_back(std::move(layout));
        else if (folder.rfind("screen_", 0) == 0)
            s.scenes.push_back(std::move(layout));
    }
    return s;
}

std::string At(const Layout& layout, const Laid& w)
{
    return layout.name + ": " + w.name + " at " + std::to_string(w.z);
}

// The blur: a close-up's whole-screen picture, under everything else it shows.
bool IsBlur(const Layout& closeUp, const Laid& w)
{
    return WholeScreen(w) && std::all_of(closeUp.widgets.begin(), closeUp.widgets.end(),
                                         [&](const Laid& o) { return o.z >= w.z; });
}

// A close-up of the mini frame keeps all it shows inside that frame's rectangle.
const Frame& FrameOf(const Stack& s, const Layout& closeUp)
{
    for (const Laid& w : closeUp.widgets)
        if (!IsBlur(closeUp, w) && !s.mini.frame.box.Holds(w.box))
            return s.big;
    return s.mini;
}

// Scenes, blurs, frames, close-ups and the HUD, each over the one before.
std::vector<std::string> OutOfTheirBand(const Stack& s)
{
    std::vector<std::string> faults = s.faults;
    int lowestBlur = INT_MAX;
    for (const Layout& c : s.closeUps)
        for (const Laid& w : c.widgets)
            if (IsBlur(c, w))
                lowestBlur = std::min(lowestBlur, w.z);
    if (kHighestSceneDepth >= lowestBlur)
        faults.push_back("a scene's run-time depth " + std::to_string(kHighestSceneDepth) + " over a blur at " +
                         std::to_string(lowestBlur));
    // A curtain over the whole screen that takes no clicks fades the scene in over everything.
    for (const Layout& scene : s.scenes)
        for (const Laid& w : scene.widgets)
            if (w.z >= lowestBlur && !(WholeScreen(w) && !w.clicks))
                faults.push_back(At(scene, w) + " over a close-up's blur at " + std::to_string(lowestBlur));
    for (const Frame* f : {&s.big, &s.mini}) {
        // The field and the frame come from one file, the frame after the field: it lies over it.
        if (f->frame.z < f->field.z)
            faults.push_back(f->frame.name + " under its close field");
        if (f->button.z <= f->frame.z)
            faults.push_back(f->button.name + " not over its frame");
        if (f->button.z >= s.hudLowest)
            faults.push_back(f->button.name + " over the HUD");
    }
    for (const Layout& c : s.closeUps) {
        const Frame& f = FrameOf(s, c);
        for (const Laid& w : c.widgets) {
            if (IsBlur(c, w)) {
                // A close-up loads after the frames: at the field's depth the blur would take its clicks.
                if (w.z >= f.field.z)
                    faults.push_back(At(c, w) + ", a blur, not under " + f.field.name);
                continue;
            }
            // At the frame's depth a close-up's picture lies over it: the close-ups load after the frames.
            if (w.z < f.frame.z)
                faults.push_back(At(c, w) + " under " + f.frame.name);
            if (w.z >= kFlyOutDepth)
                faults.push_back(At(c, w) + " over what flies out at " + std::to_string(kFlyOutDepth));
            if (w.z >= f.button.z || w.z >= s.hudLowest || w.z >= kStripItemDepth)
                faults.push_back(At(c, w) + " over the frame's close button or the HUD");
        }
    }
    return faults;
}

// What closes a close-up: a button showing the close picture, a way back, or the callback its click
// runs. A door's target named "..._close" shows no close picture and is none of them.
bool Closes(const Laid& w)
{
    const bool wayBack = LowerAscii(w.name).find("return") != std::string::npos;
    return w.clicks && (w.picture == "close" || wayBack || w.callback.find("_CLOSE") != std::string::npos);
}

// A close-up's own close lies exactly under the frame's, wherever it was drawn: one close button shows.
std::vector<std::string> SecondCloseButtons(const Stack& s)
{
    std::vector<std::string> faults;
    for (const Layout& c : s.closeUps) {
        const Laid& button = FrameOf(s, c).button;
        for (const Laid& w : c.widgets)
            if (Closes(w) && !(w.box == button.box && w.z < button.z))
                faults.push_back(At(c, w) + " beside " + button.name);
    }
    return faults;
}

const Layout* FindLayout(const std::vector<Layout>& layouts, const std::string& name)
{
    for (const Layout& l : layouts)
        if (LowerAscii(l.name) == LowerAscii(name))
            return &l;
    return nullptr;
}

bool StartsWith(const std::string& s, const std::string& start) { return s.rfind(start, 0) == 0; }

// The instruction's pieces and the shelf's books at the depths their scenes give them.
std::vector<std::string> RunTimeDepthsMisplaced(const Stack& s)
{
    std::vector<std::string> faults;
    if (const Layout* board = FindLayout(s.closeUps, "Puzzle_3_3b/layout.xml")) {
        for (const Laid& w : board->widgets) {
            const bool piece = StartsWith(w.name, "puzzle_3_3b_part_") && w.clicks;
            if (piece && w.z != kLoosePieceDepth)
                faults.push_back(At(*board, w) + ", a loose piece, not at " + std::to_string(kLoosePieceDepth));
            // A piece in place lies over what the board shows; the carried one passes over the rest.
            else if (!piece && !w.clicks && w.z >= kPlacedPieceDepth)
                faults.push_back(At(*board, w) + " over a piece in place");
            else if (!piece && w.z >= kCarriedPieceDepth)
                faults.push_back(At(*board, w) + " over the carried piece");
        }
    } else {
        faults.push_back("no Puzzle_3_3b/layout.xml");
    }
    // The safe's open door stays a target while the door is open, its close-up shut or not: the
    // instruction's loose pieces lie over it.
    if (const Layout* safe = FindLayout(s.closeUps, "screen_3_3/zoom_2/layout.xml")) {
        if (const Laid* door = Find(*safe, "zoom_2_TargetDoor_close"); !door || door->z >= kLoosePieceDepth)
            faults.push_back("screen_3_3/zoom_2: zoom_2_TargetDoor_close missing or over the loose pieces");
    } else {
        faults.push_back("no screen_3_3/zoom_2/layout.xml");
    }
    if (const Layout* shelf = FindLayout(s.closeUps, "Screen_4_2/zoom_1/layout.xml")) {
        std::vector<const Laid*> books;
        for (const Laid& w : shelf->widgets)
            if (w.name.size() == 2 && w.name[0] == 'b' && w.clicks)
                books.push_back(&w);
        if (books.size() != 7)
            faults.push_back("Screen_4_2/zoom_1: not seven books");
        for (const Laid* book : books) {
            if (book->z != kBookRestDepth)
                faults.push_back(At(*shelf, *book) + ", a book, not at " + std::to_string(kBookRestDepth));
            for (const Laid& w : shelf->widgets) {
                if (IsBlur(*shelf, w) || &w == book || !w.box.Overlaps(book->box))
                    continue;
                // What takes the books' clicks lies over them, what they stand on under them; a book
                // on its way passes over both.
                if (w.clicks ? w.z <= kBookRestDepth : w.z >= kBookRestDepth)
                    faults.push_back(At(*shelf, w) + (w.clicks ? " under " : " over ") + book->name);
                if (w.z >= kBookSwitchDepth)
                    faults.push_back(At(*shelf, w) + " over a book on its way");
            }
        }
    } else {
        faults.push_back("no Screen_4_2/zoom_1/layout.xml");
    }
    return faults;
}

// ---- the checks on small data folders ----

std::string Picture(const std::string& name, int left, int top, int width, int height, int z, bool clicks = true,
                    const std::string& image = "")
{
    return "  <Widget class=\"Bitmap\" name=\"" + name + "\"><Left value=\"" + std::to_string(left) +
           "\" /><Top value=\"" + std::to_string(top) + "\" /><Width value=\"" + std::to_string(width) +
           "\" /><Height value=\"" + std::to_string(height) + "\" /><zOrder value=\"" + std::to_string(z) + "\" />" +
           (clicks ? "" : "<IgnoreMouseClicks value=\"1\" />") +
           (image.empty() ? "" : "<Image value=\"" + image + "\" />") + "</Widget>\n";
}

std::string LayoutOf(const std::string& widgets)
{
    return "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n" + widgets + "</WidgetLayout>\n";
}

// The game's frames and HUD as the data lays them, a scene, its close-up in the big frame, the
// instruction's board, the safe and the shelf; each case writes one file over it.
class StackingCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.Write("screen/zoomframe/layout.xml",
                   LayoutOf(Picture("global_zoom_frame_close_field", 0, 0, 1024, 768, 53) +
                            Picture("global_zoom_frame", 112, 42, 800, 600, 53) +
                            Picture("global_zoom_frame_close_button", 856, 48, 50, 50, 95)));
        data.Write("screen/miniZoomFrame/layout.xml",
                   LayoutOf(Picture("global_minizoom_close_field", 0, 0, 1024, 768, 53) +
                            Picture("global_minizoom_frame", 271, 84, 500, 500, 53) +
                            Picture("global_minizoom_close_button", 715, 90, 50, 50, 95)));
        data.Write("screen/gamemenu/layout.xml", LayoutOf(Picture("cs_hud_panel", 120, 672, 780, 96, 99)));
        data.Write("screen/Screen_9_9/layout.xml", Scene(51));
        data.Write("screen/Screen_9_9/zoom_1/layout.xml", CloseUp(52, 54, 63));
        data.Write("screen/Puzzle_3_3b/layout.xml", Board(53, 55, 56));
        data.Write("screen/screen_3_3/zoom_2/layout.xml", Safe(54));
        data.Write("screen/Screen_4_2/zoom_1/layout.xml", Shelf(59, 60, 61));
    }
    static std::string Scene(int target)
    {
        return LayoutOf(Picture("back", 0, 0, 1024, 768, 1) + Picture("Target_Zoom1", 400, 300, 80, 80, target) +
                        Picture("fadeinfadeout_black", 0, 0, 1024, 768, 5000, false));
    }
    static std::string CloseUp(int blur, int back, int item)
    {
        return LayoutOf(Picture("zoom_1_blur", 0, 0, 1024, 768, blur, false) +
                        Picture("zoom_1_back", 112, 42, 800, 600, back, false) + Picture("item_cup", 400, 300, 60, 60, item));
    }
    static std::string Board(int back, int pieces, int close, const std::string& closeBox = "856,48")
    {
        const int left = std::stoi(closeBox.substr(0, closeBox.find(',')));
        const int top = std::stoi(closeBox.substr(closeBox.find(',') + 1));
        std::string widgets = Picture("puzzle_3_3b_blur", 0, 0, 1024, 768, 52, false) +
                              Picture("puzzle_3_3b_back", 112, 42, 800, 600, back, false) +
                              Picture("puzzle_3_3b_close", left, top, 50, 50, close, true, "screen\\Puzzle_3_3b\\close");
        for (int n = 2; n <= 6; ++n)
            widgets += Picture("puzzle_3_3b_part_" + std::to_string(n), 130 + 100 * n, 330, 220, 220, pieces);
        return LayoutOf(widgets);
    }
    static std::string Safe(int openDoor)
    {
        return LayoutOf(Picture("zoom_2_blur", 0, 0, 1024, 768, 52, false) +
                        Picture("zoom_2_back", 112, 42, 800, 600, 53, false) +
                        Picture("zoom_2_TargetDoor_close", 200, 150, 100, 380, openDoor, true,
                                "screen\\screen_3_3\\zoom_2\\target"));
    }
    static std::string Shelf(int lights, int books, int targets)
    {
        std::string widgets = Picture("zoom1_blur_4_2", 0, 0, 1024, 768, 52, false) +
                              Picture("zoom1_back", 112, 42, 800, 600, 54, false);
        for (int i = 1; i <= 7; ++i) {
            const std::string d = std::to_string(i);
            widgets += Picture("l" + d, 266 + 80 * i, 216, 68, 288, lights, false) +
                       Picture("b" + d, 270 + 80 * i, 220, 60, 280, books) +
                       Picture("zoom1_b" + d + "_target", 260 + 80 * i, 220, 80, 280, targets);
        }
        return LayoutOf(widgets);
    }
    std::vector<std::string> Faults()
    {
        const Stack s = ReadStack(data.Root());
        std::vector<std::string> all = OutOfTheirBand(s);
        for (const auto& more : {SecondCloseButtons(s), RunTimeDepthsMisplaced(s)})
            all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    DataTree data;
};

struct FaultCase {
    const char* what;
    const char* file;
    std::string text;
    bool fault;
};

TEST_F(StackingCheckTest, EachLayerOnePlaceOutOfItsBandIsNamed)
{
    const FaultCase cases[] = {
        {"the game's stack as laid out", "screen/Screen_9_9/layout.xml", Scene(51), false},
        {"a scene's target at the blur", "screen/Screen_9_9/layout.xml", Scene(52), true},
        {"a blur at the close field", "screen/Screen_9_9/zoom_1/layout.xml", CloseUp(53, 54, 63), true},
        {"a blur at the scene's highest run-time depth", "screen/Screen_9_9/zoom_1/layout.xml", CloseUp(51, 54, 63), true},
        {"a close-up's back at the frame", "screen/Screen_9_9/zoom_1/layout.xml", CloseUp(52, 53, 63), false},
        {"a close-up's back under the frame", "screen/Screen_9_9/zoom_1/layout.xml", CloseUp(52, 52, 63), true},
        {"a close-up's item where found things fly", "screen/Screen_9_9/zoom_1/layout.xml", CloseUp(52, 54, 64), true},
        {"a frame under its field", "screen/zoomframe/layout.xml",
         LayoutOf(Picture("global_zoom_frame_close_field", 0, 0, 1024, 768, 53) +
                  Picture("global_zoom_frame", 112, 42, 800, 600, 52) +
                  Picture("global_zoom_frame_close_button", 856, 48, 50, 50, 95)),
         true},
        {"a frame's close button at the HUD", "screen/zoomframe/layout.xml",
         LayoutOf(Picture("global_zoom_frame_close_field", 0, 0, 1024, 768, 53) +
                  Picture("global_zoom_frame", 112, 42, 800, 600, 53) +
                  Picture("global_zoom_frame_close_button", 856, 48, 50, 50, 99)),
         true},
        {"the board's back at a piece in place", "screen/Puzzle_3_3b/layout.xml", Board(54, 55, 56), true},
        {"the board's pieces laid out in place", "screen/Puzzle_3_3b/layout.xml", Board(53, 54, 56), true},
        {"the board's close at the carried piece", "screen/Puzzle_3_3b/layout.xml", Board(53, 55, 60), true},
        {"the board's close one pixel beside the frame's", "screen/Puzzle_3_3b/layout.xml", Board(53, 55, 56, "855,48"), true},
        {"the board's close inside the board, apart from the frame's", "screen/Puzzle_3_3b/layout.xml", Board(53, 55, 56, "600,300"), true},
        {"the safe's open door at the loose pieces", "screen/screen_3_3/zoom_2/layout.xml", Safe(55), true},
        {"the safe's open door, a target named for closing, apart from the frame's close", "screen/screen_3_3/zoom_2/layout.xml", Safe(54), false},
        {"the shelf's lights at the books", "screen/Screen_4_2/zoom_1/layout.xml", Shelf(60, 60, 61), true},
        {"the shelf's books off the rest depth", "screen/Screen_4_2/zoom_1/layout.xml", Shelf(58, 59, 61), true},
        {"the shelf's targets at the books", "screen/Screen_4_2/zoom_1/layout.xml", Shelf(59, 60, 60), true},
    };
    for (const FaultCase& c : cases) {
        SetUp();
        data.Write(c.file, c.text);
        const std::vector<std::string> faults = Faults();
        EXPECT_EQ(!faults.empty(), c.fault) << c.what << "\n" << JoinLines(faults);
    }
}

// ---- the built game ----

TEST(BuiltStackingCheckTest, ScenesCloseUpsFramesAndHudStackInTheirBands)
{
    ASSERT_TRUE(fs::is_directory(VYRN_GAME_DATA_DIR)) << "build the sample_data target first";
    const Stack s = ReadStack(VYRN_GAME_DATA_DIR);
    EXPECT_GT(s.scenes.size(), 25u);
    EXPECT_GT(s.closeUps.size(), 50u);
    const std::vector<std::string> faults = OutOfTheirBand(s);
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
}

TEST(BuiltStackingCheckTest, EveryCloseUpShowsOneCloseButton)
{
    const std::vector<std::string> faults = SecondCloseButtons(ReadStack(VYRN_GAME_DATA_DIR));
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
}

TEST(BuiltStackingCheckTest, TheInstructionsPiecesAndTheShelfsBooksStandWhereTheirScenesPutThem)
{
    const std::vector<std::string> faults = RunTimeDepthsMisplaced(ReadStack(VYRN_GAME_DATA_DIR));
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
}

} // namespace
