// What a player clicks and reads in the built data: nothing he clicks lies under the HUD or off the
// screen, the object list's pictures stand in the list's strip, and a box that closes takes its text
// along. The HUD's rectangles come from its own layout.
#include <gtest/gtest.h>

#include "tools/CheckLines.h"

#include "core/VyrnUtil.h"
#include "files/DataTree.h"
#include "files/XmlDocument.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layouts' picture; a scene wider than that scrolls. Full screen on a 5:4 desktop (1280x1024) keeps
// the 1024-wide drawing (only a desktop near 16:10 or 16:9 widens it) and stretches it over the whole
// desktop, so all of it shows there.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom just past the box

    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool Holds(const Box& o) const { return left <= o.left && top <= o.top && o.right <= right && o.bottom <= bottom; }
    std::string Text() const
    {
        return "(" + std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(right - left) + "x" +
               std::to_string(bottom - top) + ")";
    }
};

struct LaidWidget {
    std::string name;
    bool text = false; // a text label, else a picture
    Box box;
    int z = 0;
    bool visible = true;
    bool ignoresClicks = false;
};

int ValueOf(XmlElementRef widget, const char* property, int otherwise)
{
    int value = otherwise;
    widget.FirstChildElement(property).ReadInt("value", &value);
    return value;
}

std::vector<LaidWidget> ReadLayout(const fs::path& file)
{
    XmlDocument doc;
    std::string error;
    EXPECT_TRUE(doc.LoadFile(file.string(), &error)) << error;
    std::vector<LaidWidget> widgets;
    for (XmlElementRef w = doc.FirstElement("WidgetLayout").FirstChildElement("Widget"); w;
         w = w.NextSiblingElement("Widget")) {
        LaidWidget laid;
        laid.name = w.Attribute("name") ? w.Attribute("name") : "";
        laid.text = w.Attribute("class") && std::string(w.Attribute("class")) == "TextLabel";
        laid.box.left = ValueOf(w, "Left", 0);
        laid.box.top = ValueOf(w, "Top", 0);
        laid.box.right = laid.box.left + ValueOf(w, "Width", 0);
        laid.box.bottom = laid.box.top + ValueOf(w, "Height", 0);
        laid.z = ValueOf(w, "zOrder", 0);
        laid.visible = ValueOf(w, "Visible", 1) != 0;
        laid.ignoresClicks = ValueOf(w, "IgnoreMouseClicks", 0) != 0;
        widgets.push_back(laid);
    }
    return widgets;
}

const LaidWidget* Find(const std::vector<LaidWidget>& widgets, const std::string& name)
{
    const auto it = std::find_if(widgets.begin(), widgets.end(), [&](const LaidWidget& w) { return w.name == name; });
    return it == widgets.end() ? nullptr : &*it;
}

std::string Relative(const fs::path& file, const std::string& root)
{
    return fs::relative(file, fs::path(root) / "screen").generic_string();
}

// Every layout.xml (or every animation) under screen/, in a steady order.
std::vector<fs::path> ScreenFiles(const std::string& root, bool layouts)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / "screen"))
        if (entry.is_regular_file() && LowerAscii(entry.path().extension().string()) == ".xml" &&
            (LowerAscii(entry.path().filename().string()) == "layout.xml") == layouts)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The HUD at rest: the pictures it shows over every scene (panel, its button rows, hint and clock).
std::vector<LaidWidget> HudPictures(const std::string& root)
{
    std::vector<LaidWidget> shown;
    for (const LaidWidget& w : ReadLayout(fs::path(root) / "screen" / "gamemenu" / "layout.xml"))
        if (!w.text && w.visible && w.box.right > w.box.left && w.box.bottom > w.box.top)
            shown.push_back(w);
    return shown;
}

bool StartsWith(const std::string& s, const std::string& start) { return s.rfind(start, 0) == 0; }

// A hint coin ("hint_<n>"): the player picks it up wherever it lies.
bool IsCoin(const LaidWidget& w)
{
    return StartsWith(w.name, "hint_") && w.name.size() > 5 &&
           std::all_of(w.name.begin() + 5, w.name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Coins, targets, ways back, items and hidden objects: what a scene answers a click on.
bool PlayerClicks(const LaidWidget& w)
{
    if (w.text || w.ignoresClicks)
        return false;
    return IsCoin(w) || StartsWith(w.name, "Target_") || w.name.find("goto_back") != std::string::npos ||
           StartsWith(w.name, "item_") || w.name.find("HO_") != std::string::npos;
}

// A widget shown from the start that takes the click at the middle of another: drawn over it (deeper,
// or as deep and later in the layout, as the game draws equal depths).
bool TakesTheClickOver(const LaidWidget& over, bool later, const LaidWidget& under)
{
    const int x = (under.box.left + under.box.right) / 2, y = (under.box.top + under.box.bottom) / 2;
    const bool drawnOver = over.z > under.z || (over.z == under.z && later);
    return !over.text && over.visible && !over.ignoresClicks && drawnOver &&
           Box{x, y, x + 1, y + 1}.Overlaps(over.box);
}

// Everything a player clicks in the scenes and close-ups, checked against the HUD and the screen; a
// coin also against the scene's own targets, which would take its click.
std::vector<std::string> ClickablesHiddenOrOffScreen(const std::string& root)
{
    const std::vector<LaidWidget> hud = HudPictures(root);
    std::vector<std::string> faults;
    for (const fs::path& file : ScreenFiles(root, true)) {
        const std::string name = Relative(file, root);
        if (!StartsWith(LowerAscii(name), "screen_"))
            continue;
        const std::vector<LaidWidget> widgets = ReadLayout(file);
        // A panorama's picture starts at the left edge and is wider than the screen; it scrolls by up to
        // the difference, and the HUD stays put.
        int width = kScreenWidth;
        for (const LaidWidget& w : widgets)
            if (!w.text && w.box.left == 0)
                width = std::max(width, w.box.right);
        const int scroll = width - kScreenWidth;
        for (size_t i = 0; i < widgets.size(); ++i) {
            const LaidWidget& w = widgets[i];
            if (!PlayerClicks(w))
                continue;
            if (IsCoin(w))
                for (size_t j = 0; j < widgets.size(); ++j)
                    if (j != i && TakesTheClickOver(widgets[j], j > i, w))
                        faults.push_back(name + ": " + w.name + " " + w.box.Text() + " under " + widgets[j].name + " " +
                                         widgets[j].box.Text());
            if (!Box{0, 0, width, kScreenHeight}.Holds(w.box))
                faults.push_back(name + ": " + w.name + " " + w.box.Text() + " off the screen");
            for (const LaidWidget& part : hud) {
                // Some scroll s in [0, scroll] puts the widget over the part.
                const int from = std::max(0, w.box.left - part.box.right + 1);
                const int to = std::min(scroll, w.box.right - part.box.left - 1);
                if (from <= to && w.box.top < part.box.bottom && part.box.top < w.box.bottom)
                    faults.push_back(name + ": " + w.name + " " + w.box.Text() + " under " + part.name + " " +
                                     part.box.Text());
            }
        }
    }
    return faults;
}

// The object list's pictures stand inside the HUD's list strip, drawn over the HUD's panel.
std::vector<std::string> ListPicturesOutsideTheStrip(const std::string& root)
{
    const std::vector<LaidWidget> hudLayout = ReadLayout(fs::path(root) / "screen" / "gamemenu" / "layout.xml");
    const LaidWidget* strip = Find(hudLayout, "GAMEMENU_ListTarget");
    if (!strip)
        return {"gamemenu/layout.xml: no GAMEMENU_ListTarget"};
    const std::vector<LaidWidget> hud = HudPictures(root);
    std::vector<std::string> faults;
    for (const fs::path& file : ScreenFiles(root, true)) {
        if (LowerAscii(file.parent_path().filename().string()) != "scenario objects")
            continue;
        for (const LaidWidget& w : ReadLayout(file)) {
            const std::string at = Relative(file, root) + ": " + w.name + " " + w.box.Text();
            if (!strip->box.Holds(w.box))
                faults.push_back(at + " outside the strip " + strip->box.Text());
            for (const LaidWidget& part : hud)
                if (part.box.Overlaps(w.box) && part.z >= w.z)
                    faults.push_back(at + " drawn under " + part.name);
        }
    }
    return faults;
}

// The HUD's captions, in each of its layouts: no picture of the HUD is drawn over one.
std::vector<std::string> HudCaptionsCovered(const std::string& root)
{
    std::vector<std::string> faults;
    for (const fs::path& file : ScreenFiles(root, true)) {
        if (!StartsWith(LowerAscii(Relative(file, root)), "gamemenu"))
            continue;
        const std::vector<LaidWidget> hud = ReadLayout(file);
        for (const LaidWidget& caption : hud)
            for (const LaidWidget& picture : hud)
                if (caption.text && !picture.text && picture.z > caption.z && picture.box.Overlaps(caption.box))
                    faults.push_back(Relative(file, root) + ": " + picture.name + " " + picture.box.Text() + " over " +
                                     caption.name + " " + caption.box.Text());
    }
    return faults;
}

// What an animation leaves of its widgets at its last key.
struct Ending {
    std::map<std::string, std::map<std::string, std::string>> last; // widget -> property -> value

    const std::string* Value(const std::string& widget, const std::string& property) const
    {
        const auto w = last.find(widget);
        if (w == last.end())
            return nullptr;
        const auto p = w->second.find(property);
        return p == w->second.end() ? nullptr : &p->second;
    }
    bool Hides(const LaidWidget& w) const
    {
        if (const std::string* v = Value(w.name, "Visible"); v && std::atoi(v->c_str()) == 0)
            return true;
        if (const std::string* v = Value(w.name, "Color"); v && (std::strtoul(v->c_str(), nullptr, 0) >> 24) == 0)
            return true;
        Box at = w.box;
        if (const std::string* v = Value(w.name, "Left"))
            at = {static_cast<int>(std::atof(v->c_str())), at.top, static_cast<int>(std::atof(v->c_str())) + at.right - at.left,
                  at.bottom};
        if (const std::string* v = Value(w.name, "Top"))
            at = {at.left, static_cast<int>(std::atof(v->c_str())), at.right,
                  static_cast<int>(std::atof(v->c_str())) + at.bottom - at.top};
        return !at.Overlaps(Box{0, 0, kScreenWidth, kScreenHeight});
    }
};

Ending ReadEnding(const fs::path& file, bool* isAnimation)
{
    XmlDocument doc;
    Ending ending;
    *isAnimation = doc.LoadFile(file.string()) && doc.FirstElement("AnimationContainer");
    for (XmlElementRef t = doc.FirstElement("AnimationContainer").FirstChildElement("Track"); t;
         t = t.NextSiblingElement("Track")) {
        const std::string track = t.Attribute("name") ? t.Attribute("name") : "";
        const size_t bar = track.find('|');
        XmlElementRef key = t.FirstChildElement("Key");
        for (XmlElementRef next = key; next; next = next.NextSiblingElement("Key"))
            key = next;
        if (bar != std::string::npos && key && key.Attribute("value"))
            ending.last[track.substr(0, bar)][track.substr(bar + 1)] = key.Attribute("value");
    }
    return ending;
}

// A box (a picture smaller than the screen) that an animation hides must not leave a text of its own
// standing on nothing: the text goes too, or another picture still holds it.
std::vector<std::string> TextsLeftByClosingBoxes(const std::string& root)
{
    std::map<fs::path, std::vector<LaidWidget>> layouts;
    for (const fs::path& file : ScreenFiles(root, true))
        layouts[file.parent_path()] = ReadLayout(file);
    std::vector<std::string> faults;
    for (const fs::path& file : ScreenFiles(root, false)) {
        bool isAnimation = false;
        const Ending ending = ReadEnding(file, &isAnimation);
        if (!isAnimation)
            continue;
        // The animation's layout: the nearest one up its folders.
        const fs::path screens = fs::path(root) / "screen";
        const std::vector<LaidWidget>* widgets = nullptr;
        for (fs::path folder = file.parent_path(); !widgets; folder = folder.parent_path()) {
            if (const auto it = layouts.find(folder); it != layouts.end())
                widgets = &it->second;
            if (folder == screens || folder == folder.parent_path())
                break;
        }
        if (!widgets)
            continue;
        for (const LaidWidget& box : *widgets) {
            const bool wholeScreen = box.box.Holds(Box{0, 0, kScreenWidth, kScreenHeight});
            if (box.text || wholeScreen || !ending.last.count(box.name) || !ending.Hides(box))
                continue;
            for (const LaidWidget& text : *widgets) {
                if (!text.text || text.z < box.z || !box.box.Holds(text.box) || ending.Hides(text))
                    continue;
                const bool heldElsewhere = std::any_of(widgets->begin(), widgets->end(), [&](const LaidWidget& other) {
                    return !other.text && other.visible && other.z <= text.z && other.box.Holds(text.box) &&
                           !ending.Hides(other);
                });
                if (!heldElsewhere)
                    faults.push_back(Relative(file, root) + " hides " + box.name + " but leaves its text " + text.name);
            }
        }
    }
    return faults;
}

// One case of a fixture's check: what it shows, the file written, whether the check names a fault.
struct FaultCase {
    const char* what;
    std::string file;
    bool fault;
};

// A HUD of a panel and a button, a scene and a list, laid out to the pixel around the HUD's edges.
class LayoutCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.Write("screen/gamemenu/layout.xml", Layout(Picture("cs_hud_panel", 120, 672, 780, 96) +
                                                         Picture("GAMEMENU_menu_target", 10, 604, 100, 40) +
                                                         Picture("GAMEMENU_ListTarget", 190, 680, 640, 85, "<Visible value=\"0\" />")));
    }

    static std::string Picture(const std::string& name, int left, int top, int width, int height,
                               const std::string& more = "")
    {
        return "  <Widget class=\"Bitmap\" name=\"" + name + "\"><Left value=\"" + std::to_string(left) +
               "\" /><Top value=\"" + std::to_string(top) + "\" /><Width value=\"" + std::to_string(width) +
               "\" /><Height value=\"" + std::to_string(height) + "\" />" +
               (more.find("zOrder") == std::string::npos ? "<zOrder value=\"10\" />" : "") + more + "</Widget>\n";
    }
    static std::string Text(const std::string& name, int left, int top, int width, int height)
    {
        return "  <Widget class=\"TextLabel\" name=\"" + name + "\"><Left value=\"" + std::to_string(left) +
               "\" /><Top value=\"" + std::to_string(top) + "\" /><Width value=\"" + std::to_string(width) +
               "\" /><Height value=\"" + std::to_string(height) + "\" /><zOrder value=\"20\" /></Widget>\n";
    }
    static std::string Layout(const std::string& widgets)
    {
        return "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n" + widgets + "</WidgetLayout>\n";
    }
    static std::string Animation(const std::string& tracks)
    {
        return "<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n" + tracks +
               "  <WorkingRange start=\"0\" end=\"10\" />\n</AnimationContainer>\n";
    }
    static std::string Track(const std::string& name, const std::string& from, const std::string& to)
    {
        return "  <Track name=\"" + name + "\" propertytype=\"2\" controllertype=\"1\"><Key frame=\"0\" value=\"" + from +
               "\" flags=\"0\" /><Key frame=\"10\" value=\"" + to + "\" flags=\"0\" /></Track>\n";
    }

    DataTree data;
};

TEST_F(LayoutCheckTest, AClickedWidgetTouchingTheHudOrTheScreensEdgeByOnePixelIsNamed)
{
    const FaultCase cases[] = {
        {"a coin just above the panel", Picture("hint_1", 500, 636, 36, 36), false},
        {"a coin one pixel into the panel", Picture("hint_1", 500, 637, 36, 36), true},
        {"a target just right of the menu button", Picture("Target_Door", 110, 560, 80, 80), false},
        {"a target one pixel under the menu button", Picture("Target_Door", 109, 560, 80, 80), true},
        {"a way back at the screen's left edge", Picture("goto_back", 0, 200, 50, 300), false},
        {"a way back one pixel off it", Picture("goto_back", -1, 200, 50, 300), true},
        {"an item at the screen's right edge", Picture("item_key", 964, 100, 60, 50), false},
        {"an item one pixel past it", Picture("item_key", 965, 100, 60, 50), true},
        {"a coin at the screen's bottom edge, clear of the HUD", Picture("hint_2", 960, 728, 40, 40), false},
        {"a coin one pixel below it", Picture("hint_2", 960, 729, 40, 40), true},
        {"a hidden object under the panel, hidden at the start", Picture("HO_cup", 300, 700, 40, 40, "<Visible value=\"0\" />"), true},
        {"a picture the player cannot click", Picture("grass", 0, 640, 300, 128, "<IgnoreMouseClicks value=\"1\" />"), false},
        {"a coin whose middle a target drawn over it takes", Picture("hint_3", 100, 300, 40, 40) + Picture("Target_Back", 0, 320, 121, 100, "<zOrder value=\"24\" />"), true},
        {"a coin whose middle lies one pixel past that target", Picture("hint_3", 100, 300, 40, 40) + Picture("Target_Back", 0, 320, 120, 100, "<zOrder value=\"24\" />"), false},
        {"a coin as deep as the target, listed before it", Picture("hint_3", 100, 300, 40, 40) + Picture("Target_Back", 0, 300, 200, 100), true},
        {"a coin as deep as the target, listed after it", Picture("Target_Back", 0, 300, 200, 100) + Picture("hint_3", 100, 300, 40, 40), false},
        {"a coin over a target drawn under it", Picture("hint_3", 100, 300, 40, 40, "<zOrder value=\"24\" />") + Picture("Target_Back", 0, 300, 200, 100), false},
        {"a coin under a picture the player cannot click", Picture("hint_3", 100, 300, 40, 40) + Picture("mist", 0, 300, 200, 100, "<zOrder value=\"24\" /><IgnoreMouseClicks value=\"1\" />"), false},
        {"a coin under a target hidden at the start", Picture("hint_3", 100, 300, 40, 40) + Picture("Target_Door", 0, 300, 200, 100, "<zOrder value=\"24\" /><Visible value=\"0\" />"), false},
        // The panorama scrolls by up to 476: the panel's right edge (900) reaches x 1376 of it.
        {"a panorama's object past the screen the scroll keeps clear of the panel",
         Picture("back", 0, 0, 1500, 768) + Picture("HO_cup", 1376, 650, 40, 40), false},
        {"a panorama's object the scroll brings one pixel under the panel",
         Picture("back", 0, 0, 1500, 768) + Picture("HO_cup", 1375, 650, 40, 40), true},
    };
    for (const FaultCase& c : cases) {
        data.Write("screen/Screen_9_9/layout.xml", Layout(c.file));
        const std::vector<std::string> faults = ClickablesHiddenOrOffScreen(data.Root());
        EXPECT_EQ(!faults.empty(), c.fault) << c.what << "\n" << JoinLines(faults);
    }
}

TEST_F(LayoutCheckTest, AListPictureOnePixelOutOfTheStripOrUnderThePanelIsNamed)
{
    struct Case {
        int left, top, z;
        bool fault;
    };
    // The panel is drawn at 10.
    const Case cases[] = {{190, 680, 11, false}, {189, 680, 11, true}, {770, 715, 11, false}, {771, 715, 11, true},
                          {0, 0, 11, true},      {190, 680, 10, true}};
    for (const Case& c : cases) {
        data.Write("screen/Screen_9_9/Scenario objects/layout.xml",
                   Layout(Picture("S_9_9_SO_cup", c.left, c.top, 60, 50, "<zOrder value=\"" + std::to_string(c.z) + "\" />")));
        const std::vector<std::string> faults = ListPicturesOutsideTheStrip(data.Root());
        EXPECT_EQ(!faults.empty(), c.fault) << c.left << "," << c.top << "\n" << JoinLines(faults);
    }
}

TEST_F(LayoutCheckTest, ABoxClosedOverItsStandingTextIsNamed)
{
    const FaultCase cases[] = {
        {"the box slides off, the text stays", Track("box|Top", "0", "-70"), true},
        {"the box slides off but one pixel shows", Track("box|Top", "0", "-69"), false},
        {"the box fades out, the text stays", Track("box|Color", "0xffffffff", "0x00ffffff"), true},
        {"the box fades nearly out", Track("box|Color", "0xffffffff", "0x01ffffff"), false},
        {"box and text fade out", Track("box|Color", "0xffffffff", "0x00ffffff") + Track("box_text|Color", "0xffffffff", "0x00ffffff"), false},
        {"the text is hidden with the box", Track("box|Top", "0", "-70") + Track("box_text|Visible", "1", "0"), false},
        {"the box goes but the frame still holds the text", Track("box|Top", "0", "-70"), false},
    };
    for (const FaultCase& c : cases) {
        const bool framed = std::string(c.what).find("frame") != std::string::npos;
        data.Write("screen/Box/layout.xml",
                   Layout(Picture("box", 200, 0, 600, 70) + Text("box_text", 220, 10, 560, 50) +
                          (framed ? Picture("frame", 210, 5, 580, 60) : "")));
        data.Write("screen/Box/close.xml", Animation(c.file));
        const std::vector<std::string> faults = TextsLeftByClosingBoxes(data.Root());
        EXPECT_EQ(!faults.empty(), c.fault) << c.what << "\n" << JoinLines(faults);
    }
}

// The built game: every scene and close-up, the object lists and every closing box.
TEST(BuiltLayoutCheckTest, NothingAPlayerClicksLiesUnderTheHudOrOffTheScreen)
{
    ASSERT_TRUE(fs::is_directory(VYRN_GAME_DATA_DIR)) << "build the sample_data target first";
    const std::vector<std::string> faults = ClickablesHiddenOrOffScreen(VYRN_GAME_DATA_DIR);
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
}

TEST(BuiltLayoutCheckTest, EveryListPictureStandsInTheListStrip)
{
    const std::vector<std::string> faults = ListPicturesOutsideTheStrip(VYRN_GAME_DATA_DIR);
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
}

TEST(BuiltLayoutCheckTest, NoPictureOfTheHudCoversItsCaptions)
{
    const std::vector<std::string> faults = HudCaptionsCovered(VYRN_GAME_DATA_DIR);
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
}

TEST(BuiltLayoutCheckTest, EveryClosingBoxTakesItsTextAlong)
{
    const std::vector<std::string> faults = TextsLeftByClosingBoxes(VYRN_GAME_DATA_DIR);
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
}

} // namespace
