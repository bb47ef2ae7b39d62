#include "tools/SamplePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using Vyrn::ImageRequest;
using Vyrn::PictureKind;

ImageRequest Request(const std::string& name, int width, int height)
{
    ImageRequest r;
    r.name = name;
    r.width = width;
    r.height = height;
    return r;
}

int Alpha(uint32_t c) { return static_cast<int>(c >> 24); }

// The texts a picture writes, as the painter tells them, joined by "|".
std::string Written(const ImageRequest& r, const Vyrn::WorkbookTexts& texts)
{
    std::vector<Vyrn::Caption> captions;
    Vyrn::PaintPicture(r, texts, &captions);
    std::string written;
    for (const Vyrn::Caption& c : captions)
        written += (written.empty() ? "" : "|") + c.text;
    return written;
}
int Luminance(uint32_t c) { return (((c >> 16) & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + (c & 0xFF) * 114) / 1000; }

TEST(SamplePicturesTest, APictureIsWhatItsNameAndItsWidgetSay)
{
    ImageRequest cursor = Request("screen\\cursor\\arrow", 48, 48);
    cursor.pointerX = cursor.pointerY = 2;
    ImageRequest button = Request("screen\\MainMenu\\button", 200, 60);
    button.button = true;
    ImageRequest found = Request("screen\\Screen_1_1\\s1_1_HO_axe", 60, 50);
    found.widget = "s1_1_HO_axe";
    struct Case {
        ImageRequest request;
        PictureKind kind;
    };
    const Case cases[] = {
        {Request("screen\\fadeinfadeout\\black", 1024, 768), PictureKind::Shade},
        {Request("screen\\Puzzle_1_1c\\shadow", 610, 490), PictureKind::Shade},
        {Request("screen\\Puzzle_1_1a\\magn_light", 330, 280), PictureKind::Shade},
        {Request("screen\\MainMenu\\fog", 1024, 200), PictureKind::Shade},
        {cursor, PictureKind::Cursor},
        {button, PictureKind::Button},
        // An unlabelled button whose name says a thing shows the thing.
        {[] {
             ImageRequest clock = Request("screen\\gamemenu3\\clock", 100, 100);
             clock.button = true;
             return clock;
         }(),
         PictureKind::Object},
        {Request("screen\\gamemenu\\cs_hud_panel", 660, 96), PictureKind::Panel},
        {Request("screen\\gamemenu\\cs_hud_panel_left", 60, 96), PictureKind::Panel},
        {Request("screen\\Screen_1_1\\Target_Tent", 220, 160), PictureKind::Zone},
        {Request("screen\\Screen_1_1\\ScrollLeft", 48, 200), PictureKind::Arrow},
        {Request("screen\\zoomframe\\frame", 800, 600), PictureKind::Frame},
        {Request("screen\\Screen_1_1\\back", 1950, 768), PictureKind::Background},
        {Request("screen\\parvolis\\logo", 1024, 768), PictureKind::Background},
        {Request("screen\\Screen_1_1\\back_2", 2700, 248), PictureKind::Band},
        {Request("screen\\Login\\back", 500, 300), PictureKind::Panel},
        {found, PictureKind::Object},
        {Request("screen\\Screen_1_1\\Scenario objects\\hat", 80, 70), PictureKind::Object},
        {Request("screen\\Screen_1_1\\b_1", 40, 40), PictureKind::Object},
        {Request("screen\\gamemenu\\digit_3", 30, 40), PictureKind::Plain},
        {Request("screen\\Puzzle_1_1a\\paper", 740, 520), PictureKind::Object},
        {Request("screen\\Puzzle_1_1a\\mural", 740, 520), PictureKind::Background},
        // A colour or a shade is a whole word of the name, not a part of one.
        {Request("screen\\school\\blackboard", 100, 80), PictureKind::Plain},
        {Request("screen\\camp\\backpack", 100, 80), PictureKind::Plain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vyrn::KindOfPicture(c.request), c.kind) << c.request.name;
}

TEST(SamplePicturesTest, ShadesAreTheirColour)
{
    const Vyrn::WorkbookTexts none;
    const Vyrn::Rgba black = Vyrn::PaintPicture(Request("screen\\fadeinfadeout\\black", 64, 48), none);
    EXPECT_TRUE(std::all_of(black.pixels.begin(), black.pixels.end(), [](uint32_t c) { return c == 0xFF000000; }));
    const Vyrn::Rgba white = Vyrn::PaintPicture(Request("screen\\x\\white", 16, 16), none);
    EXPECT_TRUE(std::all_of(white.pixels.begin(), white.pixels.end(), [](uint32_t c) { return c == 0xFFFFFFFF; }));
    // A shadow is black, soft at its edges; fog is a pale veil; a light glows from its middle out.
    const Vyrn::Rgba shadow = Vyrn::PaintPicture(Request("screen\\x\\shadow", 100, 80), none);
    EXPECT_EQ(shadow.Get(50, 40) & 0xFFFFFF, 0u);
    EXPECT_GT(Alpha(shadow.Get(50, 40)), 100);
    EXPECT_LT(Alpha(shadow.Get(0, 0)), 20);
    const Vyrn::Rgba fog = Vyrn::PaintPicture(Request("screen\\x\\fog_1", 300, 100), none);
    EXPECT_GT(Luminance(fog.Get(150, 50)), 220);
    EXPECT_LT(Alpha(fog.Get(150, 0)), 40);
    const Vyrn::Rgba light = Vyrn::PaintPicture(Request("screen\\x\\magn_light", 120, 100), none);
    EXPECT_GT(Alpha(light.Get(60, 50)), 230);
    EXPECT_GT(Luminance(light.Get(60, 50)), 230);
    EXPECT_EQ(Alpha(light.Get(0, 0)), 0);
}

TEST(SamplePicturesTest, CursorsPointWithTheirHotSpotInEveryFrame)
{
    struct Case {
        const char* name;
        int x, y;
        int awayX, awayY; // a pixel beyond the point, outside the shape
    };
    const Case cases[] = {
        {"screen\\cursor\\arrow", 2, 2, 0, 0},        {"screen\\cursor\\hand", 18, 6, 18, 1},
        {"screen\\cursor\\action", 16, 16, 16, 11},   {"screen\\cursor\\goleft", 4, 24, 0, 24},
        {"screen\\cursor\\goback", 24, 44, 24, 47},   {"screen\\cursor\\gofr", 42, 6, 46, 2},
        {"screen\\cursor\\zoom", 20, 20, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRequest r = Request(c.name, 48, 48);
        r.frames = 2;
        r.pointerX = c.x;
        r.pointerY = c.y;
        const Vyrn::Rgba picture = Vyrn::PaintPicture(r, {});
        ASSERT_EQ(picture.width, 96) << "two frames of the widget's size side by side";
        ASSERT_EQ(picture.height, 48);
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_GT(Alpha(picture.Get(frame * 48 + c.x, c.y)), 200) << "frame " << frame;
            EXPECT_LT(Alpha(picture.Get(frame * 48 + c.awayX, c.awayY)), 40) << "frame " << frame;
        }
        // The second frame is the first one lit: the same shape, another colour.
        int sameShape = 0, otherColour = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                sameShape += (Alpha(picture.Get(x, y)) > 128) == (Alpha(picture.Get(48 + x, y)) > 128);
                otherColour += picture.Get(x, y) != picture.Get(48 + x, y);
            }
        EXPECT_EQ(sameShape, 48 * 48);
        EXPECT_GT(otherColour, 30);
    }
}

TEST(SamplePicturesTest, AButtonCarriesItsActionsWordingUnlessALabelDoes)
{
    const Vyrn::WorkbookTexts texts = {{"ok", "OK"}, {"close", "Close"}, {"bell", "Bell"}};
    struct Case {
        const char* name;
        bool labelled;
        const char* text;
    };
    const Case cases[] = {
        {"screen\\Login\\ok", false, "OK"},
        {"screen\\Help\\close", false, "Close"},
        // No wording in the workbook: a bare face, never the file's name.
        {"screen\\Trailer0101A\\skip", false, ""},
        {"screen\\camp\\bell_2", false, "Bell"},
        {"screen\\MainMenu\\button", true, ""},
        {"screen\\gamemenu\\gamemenu_larrow", false, ""},
    };
    for (const Case& c : cases) {
        ImageRequest r = Request(c.name, 120, 48);
        r.button = true;
        r.labelled = c.labelled;
        EXPECT_EQ(Vyrn::ButtonText(r, texts), c.text) << c.name;
    }
    // The wording is written on the face; a labelled face stays bare for the label to read on.
    auto lightPixels = [&](bool labelled) {
        ImageRequest r = Request("screen\\Login\\ok", 120, 48);
        r.button = true;
        r.labelled = labelled;
        const Vyrn::Rgba face = Vyrn::PaintPicture(r, texts);
        int light = 0;
        for (int y = 12; y < 36; ++y)
            for (int x = 20; x < 100; ++x)
                light += Luminance(face.Get(x, y)) > 200;
        return light;
    };
    EXPECT_GT(lightPixels(false), 40);
    EXPECT_EQ(lightPixels(true), 0);
}

// A picture the painter has no art for by its name shows its role: the HUD's bar fill, the hint
// window's and the curtains' panels, a drawer's tab with its action, a thing of the scene, close-up,
// puzzle or cut-scene it lies in. A digit keeps its numeral; what else it writes is a word of the
// workbook or nothing, never its file's name.
TEST(SamplePicturesTest, APictureWithNoArtOfItsOwnShowsItsRoleNotItsName)
{
    const Vyrn::WorkbookTexts texts = {{"ok", "OK"}, {"close", "Close"}, {"skip", "Skip"}, {"poster", "Poster"}};
    auto button = [](ImageRequest r) {
        r.button = true;
        return r;
    };
    struct Case {
        ImageRequest request;
        PictureKind kind;
        const char* written; // what the picture writes ("" nothing)
        bool thing = false; // a button painted as the picture unclicked
    };
    const Case cases[] = {
        {Request("screen\\gamemenu\\hint_fill.png", 100, 64), PictureKind::Gauge, ""},
        {Request("screen\\HintWindow\\hint_center.png", 560, 50), PictureKind::Panel, ""},
        {Request("screen\\coulisse\\left.png", 168, 768), PictureKind::Panel, ""},
        {button(Request("screen\\gamemenu\\gamemenu_targetinvclose.png", 80, 20)), PictureKind::Button, "Close"},
        {Request("Screen\\Trailer0109A\\relic.png", 160, 160), PictureKind::Object, ""},
        {Request("screen\\Screen_1_3\\croc.png", 300, 150), PictureKind::Object, ""},
        {Request("screen\\Screen_1_5\\zoom_3\\well.png", 400, 350), PictureKind::Object, ""},
        {Request("screen\\Puzzle_2_4A\\mantra_1.png", 120, 200), PictureKind::Object, ""},
        {button(Request("screen\\Screen_3_5\\bat.png", 70, 50)), PictureKind::Button, "", true},
        // A pipe shows which way it runs.
        {button(Request("screen\\Puzzle_3_3a\\pipe_1.png", 46, 46)), PictureKind::Object, ""},
        {button(Request("screen\\Puzzle_3_3a\\w_bend.png", 50, 50)), PictureKind::Object, ""},
        {button(Request("screen\\Screen_4_2\\zoom_1\\b1.png", 60, 280)), PictureKind::Button, "", true},
        {button(Request("screen\\Screen_1_7\\back.png", 1700, 768)), PictureKind::Button, "", true},
        {button(Request("screen\\Trailer0101A\\skip.png", 120, 48)), PictureKind::Button, "Skip"},
        {Request("screen\\gamemenu\\digit_3.png", 30, 40), PictureKind::Plain, "3"},
        {Request("Screen\\Screen_4_2\\Zoom_2\\7.png", 30, 44), PictureKind::Plain, "7"},
        {Request("screen\\Screen_1_2\\number7.png", 60, 50), PictureKind::Plain, "7"},
        // Only a place's own folder makes a thing: "screen" alone, or a name like it, does not; such a
        // plate writes the workbook's word for it, or nothing.
        {Request("screen\\school\\blackboard", 100, 80), PictureKind::Plain, ""},
        {Request("screen\\screens\\poster", 100, 80), PictureKind::Plain, "Poster"},
        {button(Request("screen\\camp\\bell", 100, 80)), PictureKind::Button, ""},
        {Request("screen\\Screen_4_2\\zoom_2\\zoom2_phone_disk", 300, 300), PictureKind::Object, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vyrn::KindOfPicture(c.request), c.kind) << c.request.name;
        EXPECT_EQ(Written(c.request, texts), c.written) << c.request.name;
    }
    EXPECT_EQ(Vyrn::ButtonText(cases[3].request, texts), "Close");
    // A button of a place with no wording of its own is painted as the same picture unclicked: a thing,
    // or the scene's back.
    for (const Case& c : cases)
        if (c.thing) {
            ImageRequest unclicked = c.request;
            unclicked.button = false;
            EXPECT_EQ(Vyrn::PaintPicture(c.request, texts).pixels, Vyrn::PaintPicture(unclicked, texts).pixels) << c.request.name;
        }
    // A straight pipe looks the same turned half round and a bend does not, as the pipes' puzzle
    // takes them.
    const auto halfTurnSame = [&](const char* name) {
        const Vyrn::Rgba pipe = Vyrn::PaintPicture(Request(name, 50, 50), texts);
        for (int y = 0; y < pipe.height; ++y)
            for (int x = 0; x < pipe.width; ++x)
                if (Alpha(pipe.Get(x, y)) != Alpha(pipe.Get(pipe.width - 1 - x, pipe.height - 1 - y)))
                    return false;
        return true;
    };
    EXPECT_TRUE(halfTurnSame("screen\\Puzzle_3_3a\\l_straight.png"));
    EXPECT_FALSE(halfTurnSame("screen\\Puzzle_3_3a\\w_bend.png"));
    // The bar's fill is lit along its middle and has no plate's lettering: one colour down each column.
    const Vyrn::Rgba fill = Vyrn::PaintPicture(cases[0].request, texts);
    EXPECT_GT(Luminance(fill.Get(50, 10)), Luminance(fill.Get(5, 10)));
    for (int x = 0; x < fill.width; ++x)
        for (int y = 1; y < fill.height; ++y)
            ASSERT_EQ(fill.Get(x, y), fill.Get(x, 0)) << x << "," << y;
}

// A place to click is a bare field inside its dashed rim, and a scene's back a bare landscape: neither
// writes its file name; a dial's hole keeps its digit and a logo screen its title.
TEST(SamplePicturesTest, PlacesAndBacksWriteNoName)
{
    const Vyrn::WorkbookTexts none;
    const auto inkInside = [&](const char* name, int w, int h) {
        const Vyrn::Rgba zone = Vyrn::PaintPicture(Request(name, w, h), none);
        int ink = 0;
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x)
                ink += zone.Get(x, y) != 0x24FFFFFFu;
        return ink;
    };
    EXPECT_EQ(inkInside("screen\\Screen_1_1\\Target_Tent", 220, 160), 0);
    EXPECT_EQ(inkInside("screen\\screen_3_3\\zoom_1\\zoom_TargetAction", 90, 110), 0);
    EXPECT_GT(inkInside("screen\\Screen_4_2\\zoom_2\\zoom2_phone_target_7", 40, 40), 40);
    // The back's top-left corner is sky: one colour along each row.
    for (const char* name : {"screen\\Screen_1_1\\back", "screen\\Trailer0303A\\back"}) {
        const Vyrn::Rgba back = Vyrn::PaintPicture(Request(name, 1024, 768), none);
        for (int y = 0; y < 40; ++y)
            for (int x = 1; x < 300; ++x)
                ASSERT_EQ(back.Get(x, y), back.Get(0, y)) << name << " " << x << "," << y;
    }
}

TEST(SamplePicturesTest, TheWorkbookGivesTheWordings)
{
    const Vyrn::WorkbookTexts texts = Vyrn::ReadWorkbookTexts(std::string(VYRN_SOURCE_DIR) + "/data/loc.xml");
    EXPECT_EQ(texts.at("ok"), "OK");
    EXPECT_EQ(texts.at("play"), "Play");
    EXPECT_TRUE(Vyrn::ReadWorkbookTexts("/nonexistent/loc.xml").empty());
}

TEST(SamplePicturesTest, ThingsToFindAreShapesOfTheirOwnWithTheirNames)
{
    const Vyrn::WorkbookTexts texts = {{"axe", "Axe"}, {"bottle", "Bottle"}, {"boot", "Boot"},
                                       {"hat", "Hat"},  {"lamp", "Lamp"},     {"map", "Map"}};
    auto thing = [&](const std::string& word, int width, int height) {
        ImageRequest r = Request("screen\\Screen_1_1\\Scenario objects\\" + word, width, height);
        r.widget = "s1_1_SO_" + word;
        return Vyrn::PaintPicture(r, texts);
    };
    const std::string words[] = {"axe", "bottle", "boot", "hat", "lamp", "map"};
    std::vector<Vyrn::Rgba> pictures;
    for (const std::string& word : words)
        pictures.push_back(thing(word, 80, 70));
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(words[i]);
        const Vyrn::Rgba& p = pictures[i];
        // Open around the shape, so the scene shows through.
        EXPECT_EQ(Alpha(p.Get(0, 0)), 0);
        EXPECT_EQ(Alpha(p.Get(79, 0)), 0);
        int shape = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x)
                shape += Alpha(p.Get(x, y)) > 128;
        EXPECT_GT(shape, 500);
        // The name written white on a dark rim in the band under it.
        int white = 0, rim = 0;
        for (int y = 52; y < 70; ++y)
            for (int x = 0; x < 80; ++x) {
                white += Alpha(p.Get(x, y)) == 255 && Luminance(p.Get(x, y)) > 220;
                rim += Alpha(p.Get(x, y)) > 200 && Luminance(p.Get(x, y)) < 40;
            }
        EXPECT_GT(white, 15);
        EXPECT_GT(rim, 30);
        // Every shape differs from every other in a quarter of where either stands.
        for (size_t j = 0; j < i; ++j) {
            int differ = 0, either = 0;
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 80; ++x) {
                    const bool here = Alpha(p.Get(x, y)) > 128, there = Alpha(pictures[j].Get(x, y)) > 128;
                    differ += here != there;
                    either += here || there;
                }
            EXPECT_GT(differ * 4, either) << "against " << words[j];
        }
    }
    // Too small to read, a thing is its shape alone.
    const Vyrn::Rgba coin = thing("coin", 20, 20);
    EXPECT_GT(Alpha(coin.Get(10, 10)), 200);
    // A thing the workbook has no word for writes nothing under its shape.
    ImageRequest stone = Request("screen\\Screen_1_1\\Scenario objects\\stone", 80, 70);
    stone.widget = "s1_1_SO_stone";
    EXPECT_EQ(Written(stone, texts), "");
    stone.name = "screen\\Screen_1_1\\Scenario objects\\lamp";
    EXPECT_EQ(Written(stone, texts), "Lamp");
}

// The only name a picture writes is the workbook's word for its thing, found whatever the case, blanks
// and underscores of the file or widget: an item's name, a scene's object name, or nothing at all.
TEST(SamplePicturesTest, APictureWritesTheWorkbooksWordForItsThingOrNothing)
{
    const Vyrn::WorkbookTexts texts = {{"can with gas", "Can with Gas"}, {"inventory_corkscrew", "Corkscrew"},
                                       {"insulating ribbon", "Insulating Ribbon"}, {"egg", "Egg"},
                                       {"dyamant", "Diamond"}, {"button", "Button"},
                                       {"instruction part", "Instruction Part"},
                                       {"plate", "Plate"}, {"paper", "Paper"}, {"stone axe", "Stone axe"},
                                       {"bottle", "Bottle"}, {"stone", "Stone"},
                                       {"box", "Box"}, {"stake", "Stake"}, {"stone yellow", "Stone Yellow"},
                                       {"autogenous welder", "Autogenous Welder"}, {"necklance", "Necklance"},
                                       {"ruller", "Ruller"}, {"braselet", "Braselet"},
                                       {"card", "Card"}, {"watch", "Watch"}, {"tassel", "Tassel"},
                                       {"dart game", "Dart Game"}, {"busk", "Busk"}, {"disk", "Disk"},
                                       {"extinguisher", "Extinguisher"}, {"casket", "Casket"},
                                       {"archeologists name", "Archeologists name"}};
    struct Case {
        const char* name;
        const char* widget;
        const char* word;
    };
    const Case cases[] = {
        {"screen\\inventory\\canwithgas", "inventory_canwithgas", "Can with Gas"},
        {"screen\\inventory\\corkscrew", "inventory_corkscrew", "Corkscrew"},
        {"screen\\Screen_4_3\\egg", "egg", "Egg"},
        {"screen\\Screen_4_3\\s4_3_HO_egg_2", "s4_3_HO_egg_2", "Egg"},
        {"screen\\inventory\\diamond", "inventory_diamond", "Diamond"}, // the wording, not the key
        // The hut's button is an item; a machine's buttons are not.
        {"screen\\Screen_3_2\\item_button", "item_button", "Button"},
        {"screen\\inventory\\button", "inventory_button", "Button"},
        {"screen\\Puzzle_3_5a\\button", "Button_11", ""},
        {"screen\\Puzzle_3_3a\\button", "p303_button", ""},
        {"screen\\inventory\\scotch", "inventory_scotch", "Insulating Ribbon"}, // the data's tape, the workbook's ribbon
        {"screen\\Screen_3_2\\scotch", "scotch", "Insulating Ribbon"},
        // Names the workbook has no word for.
        {"screen\\inventory\\d35b", "inventory_d35b", ""},
        {"screen\\inventory\\map33", "inventory_map33", ""},
        {"screen\\Screen_4_2\\zoom_1\\b1", "b1", ""},
        {"screen\\Screen_4_2\\zoom_2\\zoom2_globe", "zoom2_globe", ""},
        {"screen\\Tutorial\\tutorialgoback", "tut_goback", ""},
        {"screen\\Screen_4_2\\e", "e", ""}, // one letter is no word
    };
    for (const Case& c : cases) {
        ImageRequest r = Request(c.name, 120, 100);
        r.widget = c.widget;
        EXPECT_EQ(Vyrn::DisplayWord(r, texts), c.word) << c.name;
        EXPECT_EQ(Written(r, texts), c.word) << c.name;
    }
    // The generator's board button has no word either; it shows its number, which is no word.
    ImageRequest board = Request("screen\\screen_3_3\\zoom_4\\button_2", 120, 100);
    board.widget = "zoom_4_button_2";
    EXPECT_EQ(Vyrn::DisplayWord(board, texts), "");
    EXPECT_EQ(Written(board, texts), "2");
    // Things the scenes list by another word than the data's name for them, in their folders only:
    // the word a player reads in the list is the thing's.
    const Case listed[] = {
        {"screen\\screen_3_3\\m_p", "m_p2", "Instruction Part"},
        {"screen\\Screen_3_5\\stone_3", "stone_3", "Plate"},
        {"screen\\Screen_3_4\\stone_3", "stone_3", "Stone"},
        {"screen\\Screen_1_4\\item_map_2", "item_map_2", "Paper"},
        {"screen\\Screen_2_5\\zoom_1\\box2", "zoom1_i_box2", "Box"},
        {"screen\\Screen_3_5\\zoom_1\\zoom_1_item_pale", "zoom_1_item_pale", "Stake"},
        {"screen\\Screen_3_5\\zoom_1\\i_lever", "i_lever", "Ruller"},
        {"screen\\Screen_3_5\\zoom_1\\zoom_1_item_ruller", "zoom_1_item_ruller", "Ruller"},
        {"screen\\Screen_2_6\\i_autogen", "i_autogen", "Autogenous Welder"},
        {"screen\\Screen_2_6\\neck_2", "neck", "Necklance"},
        {"screen\\Screen_3_5\\zoom_1\\zoom_1_item_stone_yell", "zoom_1_item_stone_yell", "Stone Yellow"},
        {"screen\\Screen_1_4\\h_o_stone_ax", "H_O_stone_ax", "Stone axe"},
        {"screen\\Screen_1_8\\H_O_botle", "H_O_botle", "Bottle"},
        {"screen\\Screen_1_4\\H_O_braslet", "H_O_braslet", "Braselet"},
        {"screen\\Screen_1_2\\zoom_1\\i_cards", "zoom1_i_cards", "Card"},
        {"screen\\Screen_1_2\\zoom_1\\i_clocks", "zoom1_i_clocks", "Watch"},
        {"screen\\Screen_3_2\\item_brush", "item_brush", "Tassel"},
        {"screen\\Screen_3_2\\darts", "darts", "Dart Game"},
        {"screen\\Screen_1_9\\item_bust", "item_bust", "Busk"},
        {"screen\\Screen_1_9\\item_3", "item_3", "Disk"},
        {"screen\\Screen_2_3\\i_fireextinguisher", "i_fireextinguisher", "Extinguisher"},
        {"screen\\Screen_2_5\\zoom_1\\praying_wheel", "zoom1_i_praying_wheel", "Casket"},
        // The hall lists its badge by whose it is; a badge elsewhere is no name.
        {"screen\\Screen_1_9\\zoom_1\\badge", "zoom1_badge", "Archeologists name"},
        {"screen\\Screen_1_9\\badge", "badge", ""},
    };
    for (const Case& c : listed) {
        ImageRequest r = Request(c.name, 120, 100);
        r.widget = c.widget;
        EXPECT_EQ(Vyrn::DisplayWord(r, texts), c.word) << c.name;
    }
}

// A thing the data names otherwise than the word a player reads for it is drawn as that word's thing:
// the pit's two pieces of its ruler (one of them "i_lever") are rulers, the landing's "botle" a bottle.
TEST(SamplePicturesTest, AThingNamedOtherwiseIsDrawnAsTheWordAPlayerReads)
{
    const Vyrn::WorkbookTexts texts = {{"ruller", "Ruller"}, {"bottle", "Bottle"}, {"stake", "Stake"}};
    struct Case {
        const char* name;
        const char* widget;
        const char* drawnAs; // a picture named by the word alone, in the same place
    };
    const Case cases[] = {
        {"screen\\Screen_3_5\\zoom_1\\i_lever", "i_lever", "screen\\Screen_3_5\\zoom_1\\ruler"},
        {"screen\\Screen_3_5\\zoom_1\\zoom_1_item_ruller", "zoom_1_item_ruller", "screen\\Screen_3_5\\zoom_1\\ruler"},
        {"screen\\Screen_3_5\\zoom_1\\zoom_1_item_pale", "zoom_1_item_pale", "screen\\Screen_3_5\\zoom_1\\stake"},
        {"screen\\Screen_1_8\\H_O_botle", "H_O_botle", "screen\\Screen_1_8\\bottle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageRequest r = Request(c.name, 64, 64);
        r.widget = c.widget;
        const Vyrn::Rgba drawn = Vyrn::PaintPicture(r, texts), thing = Vyrn::PaintPicture(Request(c.drawnAs, 64, 64), texts);
        int opaque = 0;
        for (const uint32_t px : thing.pixels)
            opaque += Alpha(px) > 128;
        EXPECT_GT(opaque, 400);
        EXPECT_EQ(drawn.pixels, thing.pixels);
    }
    // The workbook's word drawing no thing of its own leaves the picture to its name.
    ImageRequest tool = Request("screen\\Screen_3_5\\zoom_1\\i_lever", 64, 64);
    tool.widget = "i_lever";
    EXPECT_NE(Vyrn::PaintPicture(tool, {{"ruller", "Measure"}}).pixels,
              Vyrn::PaintPicture(Request("screen\\Screen_3_5\\zoom_1\\ruler", 64, 64), texts).pixels);
}

TEST(SamplePicturesTest, BackgroundsAreCalm)
{
    const Vyrn::Rgba back = Vyrn::PaintPicture(Request("screen\\Screen_1_1\\back", 1950, 768), {});
    int steps = 0, opaque = 0;
    for (int y = 40; y + 1 < back.height; ++y)
        for (int x = 0; x + 1 < back.width; ++x) {
            const int here = Luminance(back.Get(x, y));
            steps += std::abs(here - Luminance(back.Get(x + 1, y))) > 12 || std::abs(here - Luminance(back.Get(x, y + 1))) > 12;
            opaque += Alpha(back.Get(x, y)) == 255;
        }
    const int area = (back.height - 41) * (back.width - 1);
    EXPECT_EQ(opaque, area);
    // Away from its name in the corner, the only edge is the line of the far hills.
    EXPECT_LT(steps, back.width * 2) << "of " << area;
    // Muted: no channel far from the others anywhere.
    for (int y = 40; y < back.height; y += 37)
        for (int x = 0; x < back.width; x += 41) {
            const uint32_t c = back.Get(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            EXPECT_LT(std::max({r, g, b}) - std::min({r, g, b}), 70) << x << "," << y;
        }
}

} // namespace
