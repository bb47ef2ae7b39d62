// The puzzles of locations 3 and 4 carry their answers in their generated pictures: read as a person
// reads them (tests/tools/PuzzleClues34Reader.h), the relief's stones and buttons, the books' backs, the
// day pages, the safe's wheels and the generator's pipes give what the scenes check, and a scrambled
// relief, shelf or pipe does not look whole.
#include "tools/PuzzleClues34Reader.h"

#include <gtest/gtest.h>

#include "core/VyrnUtil.h"
#include "files/TinyXmlFile.h"
#include "scenes/location34/Puzzle_3_3a.h"
#include "scenes/location34/Puzzle_3_3b.h"
#include "scenes/location34/TScreen_3_3_Data.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_3_5.h"
#include "scenes/location34/TScreen_3_5_Shared.h"
#include "scenes/location34/TScreen_3_6.h"
#include "scenes/location34/TScreen_4_2.h"
#include "tools/SampleData.h"
#include "DataRequests.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

using sampletest::Requests;

using Vyrn::ImageRequest;
using Vyrn::Rgba;

// The pictures a layout's widgets show whose widget name starts with the prefix, by widget.
std::map<std::string, Rgba> PaintedWidgets(const std::string& layout, const std::string& prefix)
{
    std::map<std::string, Rgba> pictures;
    for (const ImageRequest& r : Requests().images)
        if (LowerAscii(r.layout) == LowerAscii(layout) && r.widget.rfind(prefix, 0) == 0)
            pictures.emplace(r.widget, Vyrn::PaintPicture(r, {}));
    return pictures;
}

// Every stone read off its own picture lands in the cell the relief checks it in (its name's digits),
// and no two stones look alike: a scrambled relief shows itself broken.
TEST(PuzzleClues34Test, EachReliefStoneShowsWhereItBelongs)
{
    const std::map<std::string, Rgba> stones = PaintedWidgets("screen\\Puzzle_3_5a\\layout.xml", "stone_s");
    ASSERT_EQ(stones.size(), static_cast<size_t>(TScreen_3_5::kColumns * TScreen_3_5::kRows));
    const auto homes = p34reader::ReliefHomes(stones, TScreen_3_5::kColumns);
    std::set<std::vector<uint32_t>> looks;
    for (const auto& [name, picture] : stones) {
        SCOPED_TRACE(name);
        const auto home = homes.at(name);
        EXPECT_EQ(home.first, name[7] - '1');
        EXPECT_EQ(home.second, name[8] - '1');
        EXPECT_TRUE(looks.insert(picture.pixels).second) << "looks like another stone";
    }
}

// The solver finds the relief's clicks from any arrangement a few turns away; from the scene's start
// arrangement (home turned at the blocks (1,1), (3,3) and (1,3)) it brings every stone home.
TEST(PuzzleClues34Test, TheReliefSolverBringsAScrambledGridHome)
{
    const std::array<int, 4> clockwise = {1, 2, 3, 0};
    p34reader::Grid grid{TScreen_3_5::kColumns, TScreen_3_5::kRows, {}};
    for (int i = 0; i < grid.columns * grid.rows; ++i)
        grid.cells.push_back(i);
    auto turn = [&](std::vector<int>& cells, int bx, int by) {
        const int cols = grid.columns;
        const int at[4] = {by * cols + bx, by * cols + bx + 1, (by + 1) * cols + bx + 1, (by + 1) * cols + bx};
        const int keep = cells[static_cast<size_t>(at[3])];
        for (int i = 3; i > 0; --i)
            cells[static_cast<size_t>(at[i])] = cells[static_cast<size_t>(at[i - 1])];
        cells[static_cast<size_t>(at[0])] = keep;
    };
    for (const auto& [bx, by] : {std::pair<int, int>{0, 0}, {2, 2}, {0, 2}})
        turn(grid.cells, bx, by);
    const auto clicks = p34reader::SolveRelief(grid, clockwise);
    ASSERT_TRUE(clicks.has_value());
    std::vector<int> cells = grid.cells;
    for (const auto& [bx, by] : *clicks)
        turn(cells, bx, by);
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i], static_cast<int>(i)) << "cell " << i;
    EXPECT_LE(clicks->size(), 9u);
}

// Every button of the relief shows a curved arrow the way its block turns: clockwise on the screen, as
// a click moves the stones (top-left to top-right, on round the block). The reader tells that arrow
// from its mirror image, and a plain face or a closed ring shows no turn at all.
TEST(PuzzleClues34Test, EachReliefButtonShowsItsBlocksTurnClockwise)
{
    const std::map<std::string, Rgba> buttons = PaintedWidgets("screen\\Puzzle_3_5a\\layout.xml", "Button_");
    ASSERT_EQ(buttons.size(), static_cast<size_t>((TScreen_3_5::kColumns - 1) * (TScreen_3_5::kRows - 1)));
    for (const auto& [name, picture] : buttons)
        EXPECT_EQ(p34reader::ArrowTurn(picture), 1) << name;

    const Rgba& arrow = buttons.begin()->second;
    Rgba mirrored = arrow, plain = arrow, ring(arrow.width, arrow.height, 0x00FFFFFF);
    const double cx = arrow.width / 2.0, cy = arrow.height / 2.0, r = std::min(cx, cy);
    for (int y = 0; y < arrow.height; ++y)
        for (int x = 0; x < arrow.width; ++x) {
            mirrored.At(x, y) = arrow.Get(arrow.width - 1 - x, y);
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            plain.At(x, y) = d <= r ? 0xFF7A5C3C : 0x00FFFFFF;
            if (d <= r)
                ring.At(x, y) = std::fabs(d - r * 0.5) < 2 ? 0xFFF6E2A4 : 0xFF7A5C3C;
        }
    EXPECT_EQ(p34reader::ArrowTurn(mirrored), -1);
    EXPECT_EQ(p34reader::ArrowTurn(plain), 0);
    EXPECT_EQ(p34reader::ArrowTurn(ring), 0);
    // Drawn larger, the arrow reads the same.
    ImageRequest big;
    big.name = "screen\\Puzzle_3_5a\\button";
    big.width = big.height = 120;
    EXPECT_EQ(p34reader::ArrowTurn(Vyrn::PaintPicture(big, {})), 1);
}

// The gold line across the books' backs runs on unbroken only in the order the shelf checks; the
// books as they first stand (b1 ... b7) break it.
TEST(PuzzleClues34Test, TheBooksLineRunsOnInTheShelfsOrder)
{
    std::map<std::string, Rgba> books;
    for (auto& [widget, picture] : PaintedWidgets("screen\\Screen_4_2\\zoom_1\\layout.xml", "b"))
        if (widget.size() == 2)
            books.emplace(widget, std::move(picture));
    ASSERT_EQ(books.size(), static_cast<size_t>(TScreen_4_2::kShelfPlaces));
    const std::vector<std::string> order = p34reader::ShelfOrderByLine(books);
    EXPECT_EQ(order, std::vector<std::string>(std::begin(TScreen_4_2::kShelfGoal), std::end(TScreen_4_2::kShelfGoal)));
    int breaks = 0;
    for (int i = 1; i < TScreen_4_2::kShelfPlaces; ++i) {
        const double right = p34reader::LineEnds(books.at("b" + std::to_string(i))).second;
        const double left = p34reader::LineEnds(books.at("b" + std::to_string(i + 1))).first;
        breaks += std::fabs(right - left) > 10;
    }
    EXPECT_GE(breaks, 4) << "the books in their first order look nearly in order";
}

// Each diamond in the strip shows the colour of its own setting on the relief, nearer than any other
// setting's, and so does the stone set in it: a player puts the diamonds by their colour.
TEST(PuzzleClues34Test, EachDiamondShowsTheColourOfItsSetting)
{
    const std::map<std::string, Rgba> strip = PaintedWidgets("screen\\inventory\\layout.xml", "inventory_d35");
    const std::map<std::string, Rgba> relief = PaintedWidgets("screen\\Puzzle_3_5a\\layout.xml", "");
    std::map<std::string, Rgba> settings;
    for (const mine::Diamond& diamond : mine::kDiamonds)
        if (relief.count(diamond.stencil))
            settings.emplace(diamond.stencil, relief.at(diamond.stencil));
    ASSERT_EQ(settings.size(), std::size(mine::kDiamonds));
    for (const mine::Diamond& diamond : mine::kDiamonds) {
        SCOPED_TRACE(diamond.item);
        ASSERT_TRUE(strip.count(diamond.item));
        EXPECT_EQ(p34reader::NearestInColour(strip.at(diamond.item), settings), diamond.stencil);
        ASSERT_TRUE(relief.count(diamond.relief));
        EXPECT_EQ(p34reader::NearestInColour(relief.at(diamond.relief), settings), diamond.stencil);
    }
}

// The generator's wires: each loose end goes together by its colour with its own wire's other end
// and with no other; the close button goes with none.
TEST(PuzzleClues34Test, EachWiresEndsGoTogetherByTheirColour)
{
    const std::map<std::string, Rgba> view = PaintedWidgets("screen\\screen_3_3\\zoom_3\\layout.xml", "");
    std::map<std::string, Rgba> ends;
    std::vector<std::pair<std::string, std::string>> wires;
    for (const char* colour : s33::kWireColours) {
        const std::string wire = std::string("zoom_3_") + colour;
        for (const char* end : {"_1", "_2"}) {
            ASSERT_TRUE(view.count(wire + end)) << wire + end;
            ends.emplace(wire + end, view.at(wire + end));
        }
        wires.emplace_back(wire + "_1", wire + "_2");
    }
    ASSERT_TRUE(view.count("zoom3_close"));
    ends.emplace("zoom3_close", view.at("zoom3_close"));
    auto pairs = p34reader::PairsByColour(ends);
    std::sort(pairs.begin(), pairs.end());
    std::sort(wires.begin(), wires.end());
    EXPECT_EQ(pairs, wires);
}

// The shelf's empty places look like places to put a thing; no book, light or back does.
TEST(PuzzleClues34Test, OnlyTheShelfsPlacesLookLikePlaces)
{
    const std::map<std::string, Rgba> shelf = PaintedWidgets("screen\\Screen_4_2\\zoom_1\\layout.xml", "");
    ASSERT_GE(shelf.size(), static_cast<size_t>(TScreen_4_2::kShelfPlaces));
    int places = 0;
    for (const auto& [widget, picture] : shelf) {
        const bool place = widget.size() > 7 && widget.compare(widget.size() - 7, 7, "_target") == 0;
        places += place;
        EXPECT_EQ(p34reader::LooksLikeAPlace(picture), place) << widget;
    }
    EXPECT_GT(places, 0);
}

// Leafing through the day pages: each of the first six days shows the sign of one globe button, the
// buttons in the order the lock takes them; the other days show none. Each button shows its own sign
// whether pressed or not.
TEST(PuzzleClues34Test, TheDayPagesShowTheGlobeButtonsInTheLocksOrder)
{
    const char* const layout = "screen\\Screen_4_2\\zoom_2\\layout.xml";
    std::map<std::string, std::array<int, 3>> unpressed;
    for (const auto& [widget, picture] : PaintedWidgets(layout, "zoom2_butt_off_")) {
        const auto sign = p34reader::SignColour(picture);
        ASSERT_TRUE(sign.has_value()) << widget;
        unpressed[widget] = *sign;
    }
    ASSERT_EQ(unpressed.size(), 6u);
    for (const auto& [widget, picture] : PaintedWidgets(layout, "zoom2_butt_on_")) {
        const auto sign = p34reader::SignColour(picture);
        ASSERT_TRUE(sign.has_value()) << widget;
        EXPECT_EQ(p34reader::NearestSign(*sign, unpressed).first, "zoom2_butt_off_" + widget.substr(14)) << widget;
    }
    const std::map<std::string, Rgba> pages = PaintedWidgets(layout, "zoom2_d_");
    ASSERT_EQ(pages.size(), static_cast<size_t>(TScreen_4_2::kDays));
    std::vector<int> presses;
    for (int day = 1; day <= TScreen_4_2::kDays; ++day) {
        SCOPED_TRACE(day);
        const Rgba& page = pages.at("zoom2_d_" + std::to_string(day));
        const auto sign = p34reader::SignColour(page, page.height / 4 + 2);
        if (!sign)
            continue;
        const auto [button, distance] = p34reader::NearestSign(*sign, unpressed);
        EXPECT_LT(distance, 60);
        presses.push_back(std::atoi(button.substr(15).c_str()));
    }
    EXPECT_EQ(presses, std::vector<int>(std::begin(TScreen_4_2::kGlobeOrder), std::end(TScreen_4_2::kGlobeOrder)));
}

// The globe's buttons do not stand in the lock's order: walked along their row (from either end, from
// any button on, round again) or taken as the layout lists them, they never give it; only the day
// pages do.
TEST(PuzzleClues34Test, TheGlobesButtonsStandOutOfTheLocksOrder)
{
    TiXmlDocument doc;
    ASSERT_TRUE(LoadTinyXmlFile(doc, std::string(VYRN_SOURCE_DIR) + "/data/screen/Screen_4_2/zoom_2/layout.xml"));
    std::vector<std::pair<int, int>> row; // left, button
    std::vector<int> listed;
    for (const TiXmlElement* w = doc.RootElement()->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
        const std::string name = w->Attribute("name") ? w->Attribute("name") : "";
        if (name.rfind("zoom2_butt_off_", 0) != 0)
            continue;
        int left = 0;
        ASSERT_TRUE(w->FirstChildElement("Left") && w->FirstChildElement("Left")->QueryIntAttribute("value", &left) == TIXML_SUCCESS) << name;
        row.emplace_back(left, std::atoi(name.substr(15).c_str()));
        listed.push_back(row.back().second);
    }
    ASSERT_EQ(row.size(), std::size(TScreen_4_2::kGlobeOrder));
    std::sort(row.begin(), row.end());
    std::vector<int> walk;
    for (const auto& place : row)
        walk.push_back(place.second);
    const std::vector<int> lock(std::begin(TScreen_4_2::kGlobeOrder), std::end(TScreen_4_2::kGlobeOrder));
    EXPECT_NE(listed, lock) << "the layout lists the buttons in the lock's order";
    for (int from = 0; from < static_cast<int>(walk.size()); ++from) {
        std::vector<int> rightward(walk.begin() + from, walk.end());
        rightward.insert(rightward.end(), walk.begin(), walk.begin() + from);
        const std::vector<int> leftward(rightward.rbegin(), rightward.rend());
        EXPECT_NE(rightward, lock) << "walked rightward from place " << from;
        EXPECT_NE(leftward, lock) << "walked leftward to place " << from;
    }
}

// Each safe wheel shows at the frame the scene gives a digit (four frames a digit) that digit, for
// every digit of every wheel.
TEST(PuzzleClues34Test, EverySafeWheelShowsItsDigitAtItsFrame)
{
    const char* const layout = "screen\\screen_3_3\\zoom_2\\layout.xml";
    for (const char* wheel : {"zoom_2_n1", "zoom_2_n2", "zoom_2_n3"}) {
        const auto pictures = PaintedWidgets(layout, wheel);
        ASSERT_EQ(pictures.size(), 1u) << wheel;
        const Rgba& strip = pictures.begin()->second;
        const int frameWidth = strip.width / 40;
        for (int digit = 0; digit <= 9; ++digit)
            EXPECT_EQ(p34reader::WheelDigit(strip, frameWidth, 4 * digit), digit) << wheel;
    }
}

// The generator's button board: each button the code presses shows its own number, as the instruction's
// row writes it, and no other picture of the board shows one; the red button that ends the code is red
// all over and shows no number.
TEST(PuzzleClues34Test, EachBoardButtonShowsItsNumber)
{
    const char* const layout = "screen\\screen_3_3\\zoom_4\\layout.xml";
    const auto pictures = PaintedWidgets(layout, "zoom_4_");
    std::set<int> numbers;
    for (int button : TScreen_3_3::kConnectionCode) {
        const std::string widget = "zoom_4_button_" + std::to_string(button);
        ASSERT_TRUE(pictures.count(widget)) << widget;
        EXPECT_EQ(p34reader::NumberOnButton(pictures.at(widget)), button) << widget;
        numbers.insert(button);
    }
    EXPECT_EQ(numbers.size(), std::size(TScreen_3_3::kConnectionCode)) << "the code presses a button twice";
    ASSERT_TRUE(pictures.count("zoom_4_button_red"));
    EXPECT_TRUE(p34reader::MostlyRed(pictures.at("zoom_4_button_red")));
    for (const auto& [widget, picture] : pictures) {
        const bool button = widget.size() == std::string("zoom_4_button_1").size() && widget.rfind("zoom_4_button_", 0) == 0;
        if (!button) {
            EXPECT_EQ(p34reader::NumberOnButton(picture), -1) << widget << " shows a number";
        }
        if (widget != "zoom_4_button_red") {
            EXPECT_FALSE(p34reader::MostlyRed(picture)) << widget << " looks like the red button";
        }
    }
}

// The cave's stones: those of the path stand sound, the others glow with the lava through cracks;
// the sound ones, taken from the near bank out, are the path in its order.
TEST(PuzzleClues34Test, TheSoundStonesOfTheCaveAreItsPathInOrder)
{
    std::vector<std::pair<int, std::string>> sound;
    int cracked = 0;
    for (const ImageRequest& r : Requests().images) {
        if (LowerAscii(r.layout) != "screen\\screen_3_6\\layout.xml" || r.widget.rfind("r_", 0) != 0 ||
            r.widget.find("coulisse") != std::string::npos)
            continue;
        if (p34reader::GlowsWithLava(Vyrn::PaintPicture(r, {})))
            ++cracked;
        else
            sound.emplace_back(r.at.x, r.widget);
    }
    EXPECT_EQ(cracked + static_cast<int>(sound.size()), TScreen_3_6::kStones);
    std::sort(sound.begin(), sound.end());
    std::vector<std::string> path;
    for (const auto& [left, stone] : sound)
        path.push_back(stone);
    EXPECT_EQ(path, std::vector<std::string>(std::begin(TScreen_3_6::kPathStones), std::end(TScreen_3_6::kPathStones)));
}

} // namespace

// The generator's water and lava runs as their pictures draw them where the layout lays them: each
// pipe's arms read off its picture are straight or bent as the scene counts it, every opening meets
// the next pipe's or the run's source or boiler, one run leads from the source through every pipe to
// the boiler, and any turn the scene does not take as fitting leaves an opening facing nothing.
TEST(PuzzleClues34Test, EachPipeMeetsItsNeighboursOnlyWhenItFits)
{
    const std::string layout = "screen\\Puzzle_3_3a\\layout.xml";
    TiXmlDocument doc;
    ASSERT_TRUE(LoadTinyXmlFile(doc, std::string(VYRN_SOURCE_DIR) + "/data/screen/Puzzle_3_3a/layout.xml"));
    std::map<std::string, p34reader::Box> boxes;
    for (const TiXmlElement* w = doc.RootElement()->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
        auto value = [&](const char* property) {
            const TiXmlElement* e = w->FirstChildElement(property);
            return e && e->Attribute("value") ? std::atof(e->Attribute("value")) : 0.0;
        };
        boxes[w->Attribute("name")] = {value("Left"), value("Top"), value("Left") + value("Width"), value("Top") + value("Height")};
    }
    struct Run {
        const char* prefix;
        int count;
        std::vector<int> straights;
        const char* source;
    };
    const Run runs[] = {
        {"w_", TScreen_3_3::kWaterPipes, {std::begin(s33::kStraightWaterPipes), std::end(s33::kStraightWaterPipes)}, "p303_button"},
        {"l_", TScreen_3_3::kLavaPipes, {std::begin(s33::kStraightLavaPipes), std::end(s33::kStraightLavaPipes)}, "lava_source"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.prefix);
        const std::map<std::string, Rgba> pictures = PaintedWidgets(layout, run.prefix);
        ASSERT_EQ(pictures.size(), static_cast<size_t>(run.count));
        std::vector<p34reader::PipeSeen> pipes;
        for (int n = 1; n <= run.count; ++n) {
            const std::string name = run.prefix + std::to_string(n);
            ASSERT_TRUE(pictures.count(name) && boxes.count(name)) << name;
            const p34reader::Box& b = boxes.at(name);
            pipes.push_back({name, (b.left + b.right) / 2, (b.top + b.bottom) / 2, (b.right - b.left) / 2,
                             p34reader::PipeOpenings(pictures.at(name))});
            const std::vector<int>& o = pipes.back().openings;
            ASSERT_EQ(o.size(), 2u) << name;
            const bool straight = std::count(run.straights.begin(), run.straights.end(), n) > 0;
            EXPECT_EQ((o[1] - o[0]) % 6 == 3, straight) << name;
        }
        const std::vector<p34reader::Box> ends = {boxes.at(run.source), boxes.at("boiler")};
        for (const p34reader::PipeSeen& pipe : pipes)
            EXPECT_TRUE(p34reader::AllOpeningsMeet(pipe, pipes, ends, true)) << pipe.name;

        // From the source, pipe after pipe, to the boiler.
        const auto meetsBox = [&](const p34reader::PipeSeen& pipe, int k, const p34reader::Box& box) {
            return p34reader::OpeningMeets(pipe, k, {}, {box}, false);
        };
        size_t at = pipes.size();
        int in = -1;
        for (size_t i = 0; i < pipes.size(); ++i)
            for (const int k : pipes[i].openings)
                if (meetsBox(pipes[i], k, boxes.at(run.source))) {
                    EXPECT_EQ(at, pipes.size()) << "two pipes at the source";
                    at = i;
                    in = k;
                }
        ASSERT_EQ(at, 0u) << "the run starts at its first pipe";
        for (int step = 1; step < run.count; ++step) {
            const p34reader::PipeSeen& pipe = pipes[at];
            const int out = pipe.openings[0] == in ? pipe.openings[1] : pipe.openings[0];
            const auto toward = p34reader::Toward(out, 2 * pipe.reach);
            const auto next = std::find_if(pipes.begin(), pipes.end(), [&](const p34reader::PipeSeen& p) {
                return std::hypot(p.cx - pipe.cx - toward.first, p.cy - pipe.cy - toward.second) < 4;
            });
            ASSERT_NE(next, pipes.end()) << pipe.name << " leads nowhere";
            ASSERT_EQ(next - pipes.begin(), static_cast<long>(at) + 1) << pipe.name << " leads to " << next->name;
            at = static_cast<size_t>(next - pipes.begin());
            in = (out + 3) % 6;
        }
        const p34reader::PipeSeen& last = pipes.back();
        EXPECT_TRUE(meetsBox(last, last.openings[0] == in ? last.openings[1] : last.openings[0], boxes.at("boiler")));

        // Every turn that does not fit shows itself: some opening faces nothing. A pipe fits unturned, a
        // straight one half round too.
        for (size_t i = 0; i < pipes.size(); ++i)
            for (int turn = 60; turn < 360; turn += 60) {
                const bool straight = std::count(run.straights.begin(), run.straights.end(), static_cast<int>(i) + 1) > 0;
                std::vector<p34reader::PipeSeen> turned = pipes;
                for (int& k : turned[i].openings)
                    k = p34reader::Turned(k, turn);
                EXPECT_EQ(p34reader::AllOpeningsMeet(turned[i], turned, ends, false), straight && turn == 180)
                    << pipes[i].name << " turned " << turn;
            }
    }
}

// Every tile of the steam's frame shows arms toward exactly the two sides the scene's walk lets the
// steam through (1 left, 2 up, 3 right, 4 down), so the path can be laid by looking.
TEST(PuzzleClues34Test, EachSteamTileShowsTheSidesItOpens)
{
    const std::map<std::string, Rgba> tiles = PaintedWidgets("screen\\Puzzle_3_3a\\layout.xml", "pipe_");
    ASSERT_EQ(tiles.size(), static_cast<size_t>(Puzzle_3_3a::kTiles));
    const int sides[][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (int tile = 1; tile <= Puzzle_3_3a::kTiles; ++tile) {
        const std::string name = "pipe_" + std::to_string(tile);
        ASSERT_TRUE(tiles.count(name)) << name;
        const Rgba& picture = tiles.at(name);
        const int code = Puzzle_3_3a::kTileCodes[tile];
        for (int side = 1; side <= 4; ++side) {
            const double r = picture.width * 0.4;
            const int x = static_cast<int>(picture.width / 2.0 + sides[side - 1][0] * r);
            const int y = static_cast<int>(picture.height / 2.0 + sides[side - 1][1] * r);
            const bool arm = p34reader::Ch(picture.Get(x, y), 24) > 128;
            EXPECT_EQ(arm, (code & 0x0f) == side || (code >> 4) == side) << name << " side " << side;
        }
    }
}

// The instruction's board marks where each loose piece belongs: read off the board's picture, each
// piece's paper lies on the chalk-lined place whose faded print it carries, which is the place the
// scene snaps it to; and no other piece's place matches it.
TEST(PuzzleClues34Test, EachInstructionPieceMatchesThePrintOfItsPlace)
{
    const std::string layout = "screen\\Puzzle_3_3b\\layout.xml";
    const ImageRequest* back = sampletest::RequestOf(layout, "puzzle_3_3b_back");
    ASSERT_NE(back, nullptr);
    const Rgba board = Vyrn::PaintPicture(*back, {});
    const std::map<std::string, Rgba> pieces = PaintedWidgets(layout, "puzzle_3_3b_part_");
    for (int piece = Puzzle_3_3b::kFirstPiece; piece <= Puzzle_3_3b::kLastPiece; ++piece) {
        const std::string name = "puzzle_3_3b_part_" + std::to_string(piece);
        SCOPED_TRACE(name);
        ASSERT_TRUE(pieces.count(name));
        const auto at = p34reader::PiecePlaceOnBoard(board, pieces.at(name));
        ASSERT_TRUE(at.has_value());
        const Puzzle_3_3b::Place place = Puzzle_3_3b::kPlaces[piece - Puzzle_3_3b::kFirstPiece];
        EXPECT_EQ(at->first + back->at.x, place.left);
        EXPECT_EQ(at->second + back->at.y, place.top);
        for (int other = Puzzle_3_3b::kFirstPiece; other <= Puzzle_3_3b::kLastPiece; ++other) {
            const Puzzle_3_3b::Place there = Puzzle_3_3b::kPlaces[other - Puzzle_3_3b::kFirstPiece];
            if (other != piece) {
                EXPECT_LT(p34reader::PrintMatch(board, pieces.at(name), there.left - back->at.x, there.top - back->at.y), 0.8)
                    << "matches the place of piece " << other;
            }
        }
    }
}

// The cliff's crane shows where it stands over the wagon: the block on its rope, read off the crane's
// picture, hangs over the wagon's middle only where the crane's animations leave it turned over the
// cliff and its arm pushed forward, the one pose from which lowering the hook lifts the wagon; at
// rest, only turned, or only pushed forward it hangs beside the middle.
TEST(PuzzleClues34Test, TheCranesBlockHangsOverTheWagonOnlyTurnedAndPushedForward)
{
    const std::string layout = "screen\\Screen_3_4\\zoom_1\\layout.xml";
    const ImageRequest* crane = sampletest::RequestOf(layout, "zoom_winch");
    const ImageRequest* wagon = sampletest::RequestOf(layout, "zoom_wagon");
    ASSERT_TRUE(crane && wagon);
    const auto block = p34reader::CraneBlock(Vyrn::PaintPicture(*crane, {}));
    ASSERT_TRUE(block.has_value());
    // The last key of an animation's track, from the data.
    const auto lastKey = [](const std::string& file, const std::string& track) {
        TiXmlDocument doc;
        double value = 0;
        if (!LoadTinyXmlFile(doc, std::string(VYRN_SOURCE_DIR) + "/data/screen/Screen_3_4/zoom_1/" + file) || !doc.RootElement())
            return value;
        for (const TiXmlElement* t = doc.RootElement()->FirstChildElement("Track"); t; t = t->NextSiblingElement("Track"))
            if (t->Attribute("name") && track == t->Attribute("name"))
                for (const TiXmlElement* k = t->FirstChildElement("Key"); k; k = k->NextSiblingElement("Key"))
                    value = std::atof(k->Attribute("value"));
        return value;
    };
    const double turned = lastKey("r1_r2.xml", "zoom_winch|Left"), rest = lastKey("r2_r1.xml", "zoom_winch|Left");
    const double forward1 = lastKey("r1_forw.xml", "zoom_winch|OffsetLeft"), forward2 = lastKey("r2_forw.xml", "zoom_winch|OffsetLeft");
    ASSERT_EQ(rest, crane->at.x);
    ASSERT_GT(turned, rest);
    const double middle = wagon->at.x + wagon->at.w / 2.0;
    struct Pose {
        const char* what;
        double left;
        bool over;
    };
    const Pose poses[] = {{"at rest", rest, false}, {"pushed forward", rest + forward1, false}, {"turned", turned, false},
                          {"turned and pushed forward", turned + forward2, true}};
    for (const Pose& pose : poses)
        EXPECT_EQ(std::fabs(pose.left + block->first - middle) < 6, pose.over) << pose.what;
    EXPECT_LT(crane->at.y + block->second + 13, wagon->at.y) << "the block hangs above the wagon";
}
