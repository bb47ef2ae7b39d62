// The clues a player must read off the generated pictures: drawn where the data shows them, and read
// back as a person reads them, they give the answers the scenes check.
#include "tools/SamplePicturesReader.h"

#include <gtest/gtest.h>

#include "core/VyrnUtil.h"
#include "scenes/location34/Puzzle_3_3b.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_4_2.h"
#include "tools/SampleData.h"
#include "DataRequests.h"

#include <map>
#include <set>

namespace {

using sampletest::Requests;
using sampletest::RequestOf;

using Vyrn::ImageRequest;
using Vyrn::PictureKind;
using Vyrn::Rgba;

Rgba Painted(const std::string& layout, const std::string& widget)
{
    const ImageRequest* r = RequestOf(layout, widget);
    return r ? Vyrn::PaintPicture(*r, {}) : Rgba(0, 0, 0);
}

std::string Code(const int* begin, const int* end)
{
    std::string code;
    for (const int* d = begin; d != end; ++d)
        code += static_cast<char>('0' + *d);
    return code;
}

// The reader tells every digit and a dash apart, from about the smallest plate's size up.
TEST(SampleCluesTest, TheReaderTellsEveryDigitAndTheDashes)
{
    for (int size : {18, 19, 20, 21, 22, 23, 24, 48}) {
        for (int d = 0; d <= 9; ++d) {
            Rgba plate(6 * size, 2 * size, 0xFF9AA0A8);
            const std::string text = std::string(1, static_cast<char>('0' + d)) + " _ " + std::to_string((d + 7) % 10);
            Vyrn::DrawText(plate, text, size, 4, size / 4, Vyrn::kClueInk, false);
            EXPECT_EQ(cluereader::ReadClue(plate), text.substr(0, 1) + "_" + text.substr(4)) << "size " << size;
        }
    }
    // Nothing in the ink: nothing read.
    EXPECT_EQ(cluereader::ReadClue(Rgba(40, 20, 0xFF9AA0A8)), "");
}

TEST(SampleCluesTest, TheSafesThreePlatesEachTellTheirWheelsDigit)
{
    struct Case {
        const char* layout;
        const char* widget;
        int wheel;
    };
    const Case cases[] = {
        {"screen\\Screen_3_1\\layout.xml", "Target_Numbers", 0},
        {"screen\\Screen_3_4\\layout.xml", "zoom_password", 1},
        {"screen\\Screen_3_4\\zoom_2\\layout.xml", "zoom_2_TargetNumbers", 2},
    };
    std::string combination = "___";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        const std::string clue = cluereader::ReadClue(Painted(c.layout, c.widget));
        ASSERT_EQ(clue.size(), 3u) << clue;
        for (int place = 0; place < 3; ++place) {
            if (place != c.wheel) {
                EXPECT_EQ(clue[static_cast<size_t>(place)], '_') << clue;
            }
        }
        combination[static_cast<size_t>(c.wheel)] = clue[static_cast<size_t>(c.wheel)];
    }
    EXPECT_EQ(combination, Code(std::begin(TScreen_3_3::kSafeCombination), std::end(TScreen_3_3::kSafeCombination)));
}

TEST(SampleCluesTest, TheGluedInstructionTellsTheButtonsInTheirOrder)
{
    const std::string code = Code(std::begin(TScreen_3_3::kConnectionCode), std::end(TScreen_3_3::kConnectionCode));
    // The instruction's own screen, and the small copy on the generator's board.
    for (const auto& [layout, widget] : {std::pair<const char*, const char*>{"screen\\Puzzle_3_3b\\layout.xml", "puzzle_3_3b_glued"},
                                         {"screen\\screen_3_3\\layout.xml", "map_complete"}})
        EXPECT_EQ(cluereader::ReadClue(Painted(layout, widget)), code) << widget;
}

// The torn instruction put together as the game shows it (each piece over the sheet at its place, the
// first where it is glued) covers none of the sheet's steps and code: every piece shows the part of
// the sheet under it, and the whole still tells the buttons' order.
TEST(SampleCluesTest, TheInstructionsPiecesInPlaceShowTheSheetUnderThem)
{
    const char* const layout = "screen\\Puzzle_3_3b\\layout.xml";
    const ImageRequest* glued = RequestOf(layout, "puzzle_3_3b_glued");
    ASSERT_NE(glued, nullptr);
    const Rgba sheet = Vyrn::PaintPicture(*glued, {});
    Rgba shown = sheet;
    for (int piece = 1; piece <= Puzzle_3_3b::kLastPiece; ++piece) {
        SCOPED_TRACE(piece);
        const ImageRequest* r = RequestOf(layout, "puzzle_3_3b_part_" + std::to_string(piece));
        ASSERT_NE(r, nullptr);
        const Puzzle_3_3b::Place place =
            piece == 1 ? Puzzle_3_3b::Place{r->at.x, r->at.y} : Puzzle_3_3b::kPlaces[piece - Puzzle_3_3b::kFirstPiece];
        const Rgba picture = Vyrn::PaintPicture(*r, {});
        int opaque = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const int sx = place.left + x - glued->at.x, sy = place.top + y - glued->at.y;
                if ((picture.Get(x, y) >> 24) == 0 || sx < 0 || sy < 0 || sx >= sheet.width || sy >= sheet.height)
                    continue;
                ++opaque;
                shown.At(sx, sy) = picture.Get(x, y);
            }
        EXPECT_GT(opaque, 0) << "the piece lies off the sheet";
    }
    int covered = 0;
    for (size_t i = 0; i < sheet.pixels.size(); ++i)
        covered += shown.pixels[i] != sheet.pixels[i];
    EXPECT_EQ(covered, 0) << "pixels of the sheet the pieces show otherwise";
    EXPECT_EQ(cluereader::ReadClue(shown),
              Code(std::begin(TScreen_3_3::kConnectionCode), std::end(TScreen_3_3::kConnectionCode)));
}

// The street's telephone shows the number the library's dial takes, in its pairs as the street says it.
TEST(SampleCluesTest, TheStreetsTelephoneTellsTheNumberTheDialTakes)
{
    const std::string number = Code(std::begin(TScreen_4_2::kPhoneNumber), std::end(TScreen_4_2::kPhoneNumber));
    EXPECT_EQ(Vyrn::ClueOf("Screen\\Screen_4_3\\phone_number"), "41 - 86 - 93");
    EXPECT_EQ(cluereader::ReadClue(Painted("screen\\Screen_4_3\\layout.xml", "phone_number")),
              number.substr(0, 2) + "_" + number.substr(2, 2) + "_" + number.substr(4));
}

TEST(SampleCluesTest, TheButtonHintLightsEachButtonOnceInTheCodesOrder)
{
    TiXmlDocument doc;
    doc.Parse(Vyrn::ButtonsHintAnimation().c_str());
    ASSERT_TRUE(doc.RootElement());
    // The frame at which each button turns red, by button.
    std::map<int, int> lit;
    for (const TiXmlElement* track = doc.RootElement()->FirstChildElement("Track"); track;
         track = track->NextSiblingElement("Track")) {
        const std::string name = track->Attribute("name");
        ASSERT_EQ(name.rfind("zoom_4_button_", 0), 0u) << name;
        const int button = std::atoi(name.c_str() + 14);
        for (const TiXmlElement* key = track->FirstChildElement("Key"); key; key = key->NextSiblingElement("Key"))
            if (std::string(key->Attribute("value")) != "0xffffffff") {
                EXPECT_FALSE(lit.count(button)) << "button " << button << " lights twice";
                lit[button] = std::atoi(key->Attribute("frame"));
            }
    }
    std::vector<std::pair<int, int>> order;
    for (const auto& [button, frame] : lit)
        order.emplace_back(frame, button);
    std::sort(order.begin(), order.end());
    std::string seen;
    for (size_t i = 0; i < order.size(); ++i) {
        seen += static_cast<char>('0' + order[i].second);
        // One at a time: a button lights only once the one before it has faded.
        if (i > 0) {
            EXPECT_GE(order[i].first - order[i - 1].first, 20);
        }
    }
    EXPECT_EQ(seen, Code(std::begin(TScreen_3_3::kConnectionCode), std::end(TScreen_3_3::kConnectionCode)));
}

// A picture with a hot spot is a cursor only in the cursor's and the tutorial's layouts; elsewhere the
// hot spot is where a carried part is held, and the part shows as itself.
TEST(SampleCluesTest, CarriedPartsShowAsThemselvesNotAsCursors)
{
    int carried = 0, cursors = 0;
    for (const ImageRequest& r : Requests().images) {
        if (r.pointerX < 0)
            continue;
        const std::string layout = LowerAscii(r.layout);
        const bool cursorLayout = layout.rfind("screen\\cursor\\", 0) == 0 || layout.rfind("screen\\tutorial\\", 0) == 0;
        (cursorLayout ? cursors : carried) += 1;
        EXPECT_EQ(Vyrn::KindOfPicture(r) == PictureKind::Cursor, cursorLayout) << r.layout << " " << r.widget;
    }
    EXPECT_GT(cursors, 0);
    EXPECT_GT(carried, 0);
    // The cross-bow's parts and the bow itself are things, and each part its own shape.
    std::set<std::vector<uint32_t>> shapes;
    for (const char* part : {"a_p1", "a_p2", "a_p3", "a_p4", "a_p5", "arrow_p1", "arrow_p2", "arbalet_complete"}) {
        const ImageRequest* r = RequestOf("screen\\Screen_2_7\\layout.xml", part);
        ASSERT_NE(r, nullptr) << part;
        EXPECT_EQ(Vyrn::KindOfPicture(*r), PictureKind::Object) << part;
        Rgba square = Vyrn::PaintPicture(*r, {});
        EXPECT_TRUE(shapes.insert(square.pixels).second) << part << " looks like another part";
    }
}

TEST(SampleCluesTest, TheStelasBackShowsEveryColumnWhereItStands)
{
    const ImageRequest* back = RequestOf("screen\\Screen_1_10\\layout.xml", "back");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->columns.size(), 12u);
    ImageRequest bare = *back;
    bare.columns.clear();
    const Rgba with = Vyrn::PaintPicture(*back, {}), without = Vyrn::PaintPicture(bare, {});
    for (const ImageRequest::Place& c : back->columns) {
        // The column's shaft, in its middle, stands out of the landscape behind it.
        const uint32_t shaft = with.Get(c.x + c.w * 6 / 10, c.y + c.h / 2), land = without.Get(c.x + c.w * 6 / 10, c.y + c.h / 2);
        int difference = 0;
        for (int shift : {16, 8, 0})
            difference += std::abs(static_cast<int>((shaft >> shift) & 0xFF) - static_cast<int>((land >> shift) & 0xFF));
        EXPECT_GT(difference, 30) << c.x << "," << c.y;
        // Just outside it on its left at half its height, where no path runs, the landscape as it was.
        EXPECT_EQ(with.Get(c.x - 2, c.y + c.h / 2), without.Get(c.x - 2, c.y + c.h / 2)) << c.x << "," << c.y;
    }
}

// The library's dial shows numerals: its display's digits and the holes of its disc.
TEST(SampleCluesTest, TheDialsDigitsAreNumerals)
{
    const ImageRequest* place = RequestOf("screen\\Screen_4_2\\zoom_2\\layout.xml", "zoom2_n1_0");
    ASSERT_NE(place, nullptr);
    ImageRequest digit = *place;
    for (int d = 0; d <= 9; ++d) {
        digit.name = "Screen\\Screen_4_2\\Zoom_2\\" + std::to_string(d);
        EXPECT_EQ(Vyrn::KindOfPicture(digit), PictureKind::Plain) << d;
        const ImageRequest* hole = RequestOf("screen\\Screen_4_2\\zoom_2\\layout.xml", "zoom2_phone_target_" + std::to_string(d));
        ASSERT_NE(hole, nullptr) << d;
        // The hole shows its digit large in its middle, not its name along its foot.
        const Rgba picture = Vyrn::PaintPicture(*hole, {});
        int bright = 0;
        for (int y = picture.height / 4; y < picture.height * 3 / 4; ++y)
            for (int x = picture.width / 4; x < picture.width * 3 / 4; ++x)
                bright += (picture.Get(x, y) >> 24) > 200 && (picture.Get(x, y) & 0xFF) > 200;
        EXPECT_GT(bright, picture.width * picture.height / 40) << d;
    }
}

// A scene's object list shows each thing as the scene shows it: the list picture ("so_bow_1") and the
// thing ("ho_bow_1") take one shape and one colour, so a player finds in the scene what the list pictures.
TEST(SampleCluesTest, AListPictureShowsItsThingAsTheSceneDoes)
{
    // The shape's coloured pixels (the white name and the dark rim left out), sampled on a grid over
    // where they stand, and their mean colour.
    struct Look {
        std::array<bool, 16 * 16> mask{};
        std::array<int, 3> colour{};
        double aspect = 0;
    };
    auto look = [](const Rgba& p) {
        auto coloured = [](uint32_t c) {
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            return (c >> 24) >= 250 && std::max({r, g, b}) - std::min({r, g, b}) >= 40;
        };
        int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
        long sum[3] = {0, 0, 0}, n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (const uint32_t c = p.Get(x, y); coloured(c)) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                    sum[0] += (c >> 16) & 0xFF, sum[1] += (c >> 8) & 0xFF, sum[2] += c & 0xFF, ++n;
                }
        Look l;
        if (n == 0)
            return l;
        for (int i = 0; i < 3; ++i)
            l.colour[i] = static_cast<int>(sum[i] / n);
        l.aspect = (x1 - x0 + 1.0) / (y1 - y0 + 1.0);
        for (int gy = 0; gy < 16; ++gy)
            for (int gx = 0; gx < 16; ++gx)
                l.mask[gy * 16 + gx] = coloured(p.Get(x0 + (x1 - x0) * (2 * gx + 1) / 32, y0 + (y1 - y0) * (2 * gy + 1) / 32));
        return l;
    };
    auto lower = [](const std::string& s) { return LowerAscii(s); };
    auto base = [&](const std::string& name) { return lower(name.substr(name.find_last_of("\\/") + 1)); };
    auto scene = [&](const std::string& name) {
        const std::string l = lower(name);
        return l.substr(0, l.find('\\', l.find('\\') + 1));
    };
    int pairs = 0;
    for (const ImageRequest& list : Requests().images) {
        if (lower(list.name).find("scenario objects") == std::string::npos || base(list.name).rfind("so_", 0) != 0)
            continue;
        for (const ImageRequest& thing : Requests().images) {
            if (base(thing.name) != "ho_" + base(list.name).substr(3) || scene(thing.name) != scene(list.name))
                continue;
            SCOPED_TRACE(list.name + " / " + thing.name);
            ++pairs;
            const Look a = look(Vyrn::PaintPicture(list, {})), b = look(Vyrn::PaintPicture(thing, {}));
            // A long thing (a rope) stretches to its picture; one kept square is the same shape.
            if (std::max(a.aspect, b.aspect) < 1.25 * std::min(a.aspect, b.aspect)) {
                int differ = 0;
                for (size_t i = 0; i < a.mask.size(); ++i)
                    differ += a.mask[i] != b.mask[i];
                EXPECT_LT(differ, 40) << "of 256 places";
            }
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(a.colour[i], b.colour[i], 30) << "channel " << i;
            break;
        }
    }
    // The plane's bows, arrows and ropes at the least.
    EXPECT_GE(pairs, 11);
}
} // namespace
