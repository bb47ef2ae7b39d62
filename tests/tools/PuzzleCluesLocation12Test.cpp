// The first two locations' puzzles as their generated pictures show them: read as a player reads
// them, they tell what the scenes check, and a picture without its clue reads as nothing.
#include "tools/CrossBowReader.h"
#include "tools/FlowerReader.h"
#include "tools/BeamsReader.h"
#include "tools/CutGuideReader.h"
#include "tools/MosaicReader.h"
#include "tools/PaintingReader.h"
#include "tools/PierReader.h"
#include "tools/PlannedWayReader.h"
#include "tools/StatueReader.h"
#include "tools/StelaReader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/VyrnUtil.h"
#include "scenes/location1/TScreen_1_10_Paths.h"
#include "tools/PuzzleClues12.h"
#include "tools/SampleData.h"
#include "DataRequests.h"

namespace {

using sampletest::Requests;
using sampletest::RequestOf;

using Vyrn::ImageRequest;
using Vyrn::Rgba;

// ---- the stela ----

// The columns where the layout puts them, "l-0" first.
std::vector<stelareader::Placed> StelaColumns()
{
    std::vector<stelareader::Placed> columns;
    for (int i = 0; const ImageRequest* r = RequestOf(stelareader::kLayout, "l-" + std::to_string(i)); ++i)
        columns.push_back({r->at.x, r->at.y, r->at.w, r->at.h, r->name});
    return columns;
}

// The scene's back as painted from its request (`bare`: a back without the columns it stands
// behind), with the five skulls laid where the layout puts them.
Rgba StelaScene(bool bare, bool skulls)
{
    const ImageRequest* back = RequestOf(stelareader::kLayout, "back");
    if (!back)
        return Rgba(0, 0, 0);
    ImageRequest request = *back;
    if (bare)
        request.columns.clear();
    Rgba screen = Vyrn::PaintPicture(request, {});
    for (int n = 1; skulls && n <= 5; ++n) {
        const ImageRequest* r = RequestOf(stelareader::kLayout, "f" + std::to_string(n) + "button");
        if (!r)
            continue;
        const Rgba skull = Vyrn::PaintPicture(*r, {});
        for (int y = 0; y < skull.height; ++y)
            for (int x = 0; x < skull.width; ++x)
                if ((skull.Get(x, y) >> 24) >= 128)
                    screen.At(r->at.x + x, r->at.y + y) = skull.Get(x, y);
    }
    return screen;
}

// The paths the scene plays by, each once: a lit path shows a skull, a plain one a button.
stelareader::Paths ScenePaths()
{
    stelareader::Paths paths;
    for (int v = 0; v < static_cast<int>(std::size(stela::kColumnPaths)); ++v)
        for (const stela::PathEnd& end : stela::kColumnPaths[v].edges)
            paths[{std::min(v, end.to), std::max(v, end.to)}] = end.light ? stelareader::Mark::Skull : stelareader::Mark::Button;
    return paths;
}

std::string Describe(const stelareader::Paths& paths)
{
    std::string text;
    for (const auto& [pair, mark] : paths)
        text += std::to_string(pair.first) + "-" + std::to_string(pair.second) +
                (mark == stelareader::Mark::Button ? "b " : mark == stelareader::Mark::Skull ? "s " : "? ");
    return text;
}

TEST(PuzzleCluesLocation12Test, TheStelasPictureShowsThePathsTheSceneMovesTheMonkeyAlong)
{
    const auto columns = StelaColumns();
    ASSERT_EQ(columns.size(), std::size(stela::kColumnPaths));
    struct Case {
        const char* what;
        bool bare, skulls;
        stelareader::Paths seen;
    };
    // Without the skulls, the lit paths show nothing in their middle.
    stelareader::Paths withoutSkulls = ScenePaths();
    for (auto& [pair, mark] : withoutSkulls)
        if (mark == stelareader::Mark::Skull)
            mark = stelareader::Mark::None;
    const Case cases[] = {
        {"the scene", false, true, ScenePaths()},
        {"the back alone", false, false, withoutSkulls},
        {"a landscape without columns", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const stelareader::Paths seen = stelareader::ReadPaths(StelaScene(c.bare, c.skulls), columns);
        EXPECT_EQ(Describe(seen), Describe(c.seen));
    }
}

// Five bananas, five steps down: the picture leaves one way of five paths with buttons from the
// monkey's column, and a picture that draws no paths leaves none.
TEST(PuzzleCluesLocation12Test, TheStelasPictureLeavesOneWayOfFiveButtons)
{
    const auto columns = StelaColumns();
    const auto ways = stelareader::Ways(stelareader::ReadPaths(StelaScene(false, true), columns), 0);
    ASSERT_EQ(ways.size(), 1u);
    EXPECT_EQ(ways.front(), (std::vector<int>{2, 4, 7, 8, 11}));
    EXPECT_TRUE(stelareader::Ways(stelareader::ReadPaths(StelaScene(true, true), columns), 0).empty());
}

// Each skull is a red skull, the same for all five and unlike a button.
TEST(PuzzleCluesLocation12Test, TheSkullsAreRed)
{
    for (int n = 1; n <= 5; ++n) {
        const ImageRequest* r = RequestOf(stelareader::kLayout, "f" + std::to_string(n) + "button");
        ASSERT_NE(r, nullptr) << n;
        EXPECT_GE(r->width, 24) << n;
        const Rgba skull = Vyrn::PaintPicture(*r, {});
        int red = 0, orange = 0;
        for (uint32_t c : skull.pixels)
            if ((c >> 24) >= 250)
                red += stelareader::Red(c), orange += stelareader::Orange(c);
        EXPECT_GT(red, skull.width * skull.height / 4) << n;
        EXPECT_EQ(orange, 0) << n;
    }
}

// ---- the lianas and flowers ----

// The rings and petals the painted pictures show, each flower standing on its own place.
flowerreader::Seen FlowersPainted(bool rings)
{
    const char* const layout = "screen\\Puzzle_1_8a\\layout.xml";
    flowerreader::Seen seen;
    const ImageRequest* lianas = RequestOf(layout, "puzzle_18a_lianas");
    if (!lianas)
        return seen;
    ImageRequest request = *lianas;
    if (!rings)
        request.layoutWidgets.clear();
    const Rgba picture = Vyrn::PaintPicture(request, {});
    for (int i = 1; const ImageRequest* flower = RequestOf(layout, "puzzle_18a_f" + std::to_string(i)); ++i) {
        const ImageRequest::Place& at = flower->at;
        seen.rings.push_back(flowerreader::RingAround(picture, {at.x - lianas->at.x, at.y - lianas->at.y, at.w, at.h}));
        seen.petals[flower->widget] = flowerreader::PetalsOf(Vyrn::PaintPicture(*flower, {}), {0, 0, at.w, at.h});
        seen.placeOf[flower->widget] = i - 1;
    }
    return seen;
}

// The scene takes the places the layout gives the flowers for their own: the ring around each place
// shows the colour of the flower the layout puts there, and no two flowers look alike. Lianas drawn
// without their rings tell no flower its place.
TEST(PuzzleCluesLocation12Test, EachPlaceIsRingedInTheColourOfItsFlower)
{
    const flowerreader::Seen seen = FlowersPainted(true);
    ASSERT_EQ(seen.rings.size(), 8u);
    for (int place = 0; place < 8; ++place)
        EXPECT_EQ(flowerreader::BelongsOn(seen, place), "puzzle_18a_f" + std::to_string(place + 1)) << place;
    for (const auto& [a, petalsA] : seen.petals)
        for (const auto& [b, petalsB] : seen.petals)
            if (a < b) {
                EXPECT_GT(flowerreader::Distance(petalsA, petalsB), 90) << a << " and " << b << " look alike";
            }
    EXPECT_EQ(flowerreader::FlowersHome(seen), 8);
    EXPECT_LT(flowerreader::FlowersHome(FlowersPainted(false)), 8);
}

// ---- the cross-bow ----

// The scene's back with the stock in place on it, as the scene first shows it (`shadows` false: a
// back painted without the parts' shadows).
Rgba CrossBowScene(bool shadows)
{
    const char* const layout = "screen\\Screen_2_7\\layout.xml";
    const ImageRequest* back = RequestOf(layout, "back");
    const ImageRequest* stock = RequestOf(layout, "a_p1");
    if (!back || !stock)
        return Rgba(0, 0, 0);
    ImageRequest request = *back;
    if (!shadows)
        request.layoutWidgets.clear();
    Rgba screen = Vyrn::PaintPicture(request, {});
    const Rgba picture = Vyrn::PaintPicture(*stock, {});
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if ((picture.Get(x, y) >> 24) >= 128)
                screen.At(stock->at.x + x, stock->at.y + y) = picture.Get(x, y);
    return screen;
}

// Each loose part, as it lies in the scene, finds the shadow of its shape where the scene sets it (its
// widget in the layout, the place the scene snaps it to); a back without the shadows shows no place.
TEST(PuzzleCluesLocation12Test, EachLoosePartsShadowLiesWhereThePartIsSet)
{
    const char* const layout = "screen\\Screen_2_7\\layout.xml";
    const Rgba scene = CrossBowScene(true), bare = CrossBowScene(false);
    for (const char* part : Vyrn::kCrossBowParts) {
        SCOPED_TRACE(part);
        const ImageRequest* loose = RequestOf(layout, std::string("!") + part);
        const ImageRequest* set = RequestOf(layout, part);
        ASSERT_NE(loose, nullptr);
        ASSERT_NE(set, nullptr);
        const Rgba picture = Vyrn::PaintPicture(*loose, {});
        EXPECT_EQ(crossbowreader::PlaceOf(scene, picture), std::make_pair(set->at.x, set->at.y));
        EXPECT_EQ(crossbowreader::PlaceOf(bare, picture), std::make_pair(-1, -1));
    }
}

// ---- the chalk painting ----

// The small finished painting shows every area of the outline in the colour its name gives it, one of
// the palette's; without the outline to scale it by, it shows none.
TEST(PuzzleCluesLocation12Test, TheFinishedPaintingShowsEachAreaInItsChalksColour)
{
    const char* const layout = "screen\\Puzzle_2_5a\\layout.xml";
    const ImageRequest* painting = RequestOf(layout, "puzzle2_5a_painting");
    ASSERT_NE(painting, nullptr);
    for (const bool withOutline : {true, false}) {
        SCOPED_TRACE(withOutline);
        ImageRequest request = *painting;
        if (!withOutline)
            std::erase_if(request.layoutWidgets, [](const auto& w) { return w.first == "puzzle2_5a_outline"; });
        const Rgba picture = Vyrn::PaintPicture(request, {});
        const ImageRequest* outline = RequestOf(layout, "puzzle2_5a_outline");
        ASSERT_NE(outline, nullptr);
        const int f = Vyrn::kPaintingFrame;
        const double sx = static_cast<double>(picture.width - 2 * f) / outline->at.w, sy = static_cast<double>(picture.height - 2 * f) / outline->at.h;
        int areas = 0, matched = 0;
        for (const auto& [widget, place] : painting->layoutWidgets) {
            const std::string prefix = "puzzlea_";
            if (widget.rfind(prefix, 0) != 0 || !RequestOf(layout, widget) ||
                RequestOf(layout, widget)->name.find("area_white_") == std::string::npos)
                continue;
            ++areas;
            std::string word = widget.substr(prefix.size());
            while (!word.empty() && std::isdigit(static_cast<unsigned char>(word.back())))
                word.pop_back();
            // The chalk the name gives, painted as the palette shows it.
            const ImageRequest* chalk = RequestOf(layout, "puzzlea_chalk_" + std::string(word == "w" ? "white" : word == "y" ? "yellow" : word == "r" ? "red" : word == "b" ? "blue" : "black"));
            ASSERT_NE(chalk, nullptr) << widget;
            const Rgba stick = Vyrn::PaintPicture(*chalk, {});
            const uint32_t shown = picture.Get(static_cast<int>(f + (place.x + place.w / 2.0 - outline->at.x) * sx),
                                               static_cast<int>(f + (place.y + place.h / 2.0 - outline->at.y) * sy));
            const bool right = paintingreader::Distance(shown, stick.Get(stick.width / 2, stick.height / 2)) < 150;
            matched += right ? 1 : 0;
            if (withOutline) {
                EXPECT_TRUE(right) << widget;
            }
        }
        EXPECT_EQ(areas, 23);
        if (!withOutline) {
            EXPECT_LT(matched, areas);
        }
    }
}

// ---- the figures ----

// Each zoom's back carries its figure's pose as a rimmed shadow of the figure's limbs; painted
// without the layout's segments it shows none, so the shadow comes from the segments' places.
TEST(PuzzleCluesLocation12Test, EachFiguresBackShowsItsPoseAsAShadow)
{
    for (int zoom = 1; zoom <= 2; ++zoom) {
        SCOPED_TRACE(zoom);
        const std::string z = "zoom_" + std::to_string(zoom);
        const ImageRequest* back = RequestOf("screen\\Screen_1_6b\\" + z + "\\layout.xml", z + "_back");
        ASSERT_NE(back, nullptr);
        const auto shadowPixels = [](const ImageRequest& request) {
            const Rgba picture = Vyrn::PaintPicture(request, {});
            return std::count_if(picture.pixels.begin(), picture.pixels.end(),
                                 [](uint32_t c) { return c == Vyrn::kPoseShadowRim; });
        };
        ImageRequest bare = *back;
        bare.layoutWidgets.clear();
        EXPECT_EQ(shadowPixels(bare), 0);
        // The rims of twelve segments, the smallest 20 x 40, where no other covers them.
        EXPECT_GT(shadowPixels(*back), 12 * 2 * (20 + 40));
    }
}

// ---- the magnifier path ----

// The paper shows the planned way from its red start along the guide's centre at every key of the 32
// path animations in turn, closer than the trace allows the light to stray (30); a paper whose layout
// reads no animations beside it shows no way.
TEST(PuzzleCluesLocation12Test, ThePapersWayRunsWhereThePathAnimationsMoveTheGuide)
{
    const ImageRequest* paper = RequestOf("screen\\Puzzle_1_1a\\layout.xml", "puzzle_a_paper");
    const ImageRequest* guide = RequestOf("screen\\Puzzle_1_1a\\layout.xml", "puzzle_a_point");
    ASSERT_NE(paper, nullptr);
    ASSERT_NE(guide, nullptr);
    const Rgba picture = Vyrn::PaintPicture(*paper, {});
    const auto way = plannedway::Read(picture, {0, 0, picture.width, picture.height});
    ASSERT_GT(way.size(), 10u);
    const std::string folder = paper->source.substr(0, paper->source.find_last_of("/\\") + 1);
    int keys = 0;
    double along = 0;
    std::vector<std::pair<double, double>> centres;
    for (int i = 1; i <= 32; ++i) {
        const auto path = Vyrn::GuideKeys(folder + "loop_" + std::to_string(i) + ".xml", "puzzle_a_point");
        ASSERT_FALSE(path.empty()) << i;
        for (const auto& [x, y] : path)
            centres.emplace_back(x + guide->at.w / 2 - paper->at.x, y + guide->at.h / 2 - paper->at.y);
    }
    for (const auto& [x, y] : centres) {
        EXPECT_LT(plannedway::DistanceTo(way, x, y), 6) << x << "," << y;
        ++keys;
    }
    for (size_t i = 1; i < centres.size(); ++i)
        along += std::hypot(centres[i].first - centres[i - 1].first, centres[i].second - centres[i - 1].second);
    // The way read starts at the first key, ends near the last and is as long as the path, so it
    // runs through the keys in their order (cutting each corner a little).
    EXPECT_LT(std::hypot(way.front().first - centres.front().first, way.front().second - centres.front().second), 3);
    EXPECT_LT(std::hypot(way.back().first - centres.back().first, way.back().second - centres.back().second), 14);
    EXPECT_NEAR((way.size() - 1) * 12.0, along, along * 0.03) << "the way read cuts its corners, and goes on nowhere else";
    EXPECT_GT(keys, 32);

    ImageRequest bare = *paper;
    bare.source.clear();
    const Rgba plain = Vyrn::PaintPicture(bare, {});
    EXPECT_TRUE(plannedway::Read(plain, {0, 0, plain.width, plain.height}).empty());
}

// ---- the camp's lock and beams, the pier, the statue: their screens as the layouts lay them out ----

// A screen of the layout's widgets in the order given, each its painted picture (the frame given) laid
// over the others where the layout puts it.
Rgba Compose(const std::string& layout, const std::vector<std::string>& widgets, int frame = 0, bool bare = false)
{
    Rgba screen(1024, 768, 0xFF000000);
    for (const std::string& widget : widgets) {
        const ImageRequest* r = RequestOf(layout, widget);
        if (!r)
            continue;
        ImageRequest request = *r;
        if (bare) {
            request.layoutWidgets.clear();
            request.source.clear();
        }
        const Rgba picture = Vyrn::PaintPicture(request, {});
        const int w = picture.width / std::max(1, request.frames), f = std::min(frame, request.frames - 1);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = picture.Get(f * w + x, y);
                const int sx = r->at.x + x, sy = r->at.y + y;
                if ((c >> 24) >= 128 && sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height)
                    screen.At(sx, sy) = c | 0xFF000000u;
            }
    }
    return screen;
}

const char* const kLockLayout = "screen\\Puzzle_1_1c\\layout.xml";

std::vector<std::string> Halves()
{
    std::vector<std::string> halves;
    for (int row = 1; row <= 8; ++row)
        for (const char* side : {"a", "b"})
            halves.push_back("puzzlec_p" + std::to_string(row) + side);
    return halves;
}

// Closed, the two halves of a tile carry one emblem, each half another tile's colour: the halves pair
// by rows, as the scene opens them. Without the halves every place is a hole for a stone; halves that
// carry no emblem tell no pairs.
TEST(PuzzleCluesLocation12Test, TheMosaicsHalvesPairByTheirTilesEmblems)
{
    std::vector<std::string> widgets{"puzzlec_back"};
    const Rgba empty = Compose(kLockLayout, widgets);
    for (const std::string& h : Halves())
        widgets.push_back(h);
    const auto read = [&](const Rgba& screen) {
        std::map<std::string, mosaicreader::Half> halves;
        int holes = 0;
        for (const std::string& name : Halves()) {
            const ImageRequest* r = RequestOf(kLockLayout, name);
            if (!r)
                continue;
            const mosaicreader::Rect place{r->at.x, r->at.y, r->at.w, r->at.h};
            holes += mosaicreader::IsHole(screen, place) ? 1 : 0;
            halves[name] = {mosaicreader::SeamColour(screen, place, name.back() == 'b'), name.back() == 'b'};
        }
        return std::make_pair(holes, mosaicreader::Partners(halves));
    };
    EXPECT_EQ(read(empty).first, 16);
    for (int frame : {Vyrn::kMosaicClosedFrame, Vyrn::kMosaicOpenFrame}) {
        SCOPED_TRACE(frame);
        const auto [holes, partners] = read(Compose(kLockLayout, widgets, frame));
        EXPECT_EQ(holes, 0);
        ASSERT_EQ(partners.size(), 16u);
        for (const auto& [half, partner] : partners)
            EXPECT_EQ(partner, half.substr(0, half.size() - 1) + (half.back() == 'a' ? "b" : "a"));
    }
    ImageRequest plain = *RequestOf(kLockLayout, "puzzlec_p1a");
    plain.name = "screen\\Puzzle_1_1c\\plain";
    const Rgba one = Vyrn::PaintPicture(plain, {});
    std::map<std::string, mosaicreader::Half> alike;
    for (const std::string& h : Halves())
        alike[h] = {mosaicreader::SeamColour(one, {0, 0, plain.width, plain.height}, h.back() == 'b'), h.back() == 'b'};
    EXPECT_TRUE(mosaicreader::Partners(alike).empty());
}

// Each beam's arrows tell the way the scene's board lets it slide, a bar's the way out; the stones
// carry none. The board read off the painted screen has a way out once the rock is gone, and none
// while it stands.
TEST(PuzzleCluesLocation12Test, TheBeamsArrowsTellTheirWaysAndTheBoardReadIsSolved)
{
    const auto board = [&](bool rock) {
        beamsreader::Board b;
        const ImageRequest* shadow = RequestOf(kLockLayout, "puzzlec_shadow");
        if (!shadow)
            return b;
        b.area = {shadow->at.x, shadow->at.y, shadow->at.w, shadow->at.h};
        std::vector<std::string> names;
        for (const Vyrn::SlidingBeam& beam : Vyrn::kSlidingBeams)
            names.push_back(beam.picture);
        for (int i = 1; i <= 5; ++i)
            names.push_back("rrr" + std::to_string(i));
        if (rock)
            names.push_back("puzzlec_rock_break");
        std::vector<std::string> drawn{"puzzlec_back", "puzzlec_shadow"};
        drawn.insert(drawn.end(), names.begin(), names.end());
        const Rgba screen = Compose(kLockLayout, drawn);
        for (const std::string& name : names) {
            const ImageRequest* r = RequestOf(kLockLayout, name);
            if (!r)
                continue;
            beamsreader::Piece piece{name, {r->at.x, r->at.y, r->at.w, r->at.h}};
            beamsreader::ReadMarks(screen, piece);
            b.pieces.push_back(piece);
        }
        return b;
    };
    const beamsreader::Board open = board(false);
    ASSERT_EQ(open.pieces.size(), std::size(Vyrn::kSlidingBeams) + 5);
    for (const beamsreader::Piece& piece : open.pieces) {
        SCOPED_TRACE(piece.name);
        const auto beam = std::find_if(std::begin(Vyrn::kSlidingBeams), std::end(Vyrn::kSlidingBeams),
                                       [&](const Vyrn::SlidingBeam& b) { return piece.name == b.picture; });
        if (beam == std::end(Vyrn::kSlidingBeams)) {
            EXPECT_EQ(piece.slide, beamsreader::Slide::None);
            continue;
        }
        EXPECT_EQ(piece.slide, beam->axis == 1 ? beamsreader::Slide::Along : beamsreader::Slide::UpDown);
        EXPECT_EQ(piece.bar, beam->bar);
    }
    EXPECT_FALSE(beamsreader::Plan(open).empty());
    EXPECT_TRUE(beamsreader::Plan(board(true)).empty());
}

// The pier's back shows a gap at each board's place and every nail's place a hole; a back painted
// without its layout shows no gap.
TEST(PuzzleCluesLocation12Test, ThePiersGapsAndHolesAreTheBoardsAndNailsPlaces)
{
    const std::string layout = "screen\\Puzzle_1_3a\\layout.xml";
    std::vector<std::string> widgets{"zoom_puzzle_1_3_back"};
    for (int n = 1; n <= 12; ++n)
        widgets.push_back("zoom_puzzle_1_3_nail_" + std::to_string(n) + "_a");
    const ImageRequest* back = RequestOf(layout, "zoom_puzzle_1_3_back");
    ASSERT_NE(back, nullptr);
    const pierreader::Rect view{back->at.x, back->at.y, back->at.w, back->at.h};
    const Rgba screen = Compose(layout, widgets);
    const auto gaps = pierreader::GapsAlong(screen, view, view.x + view.w / 2);
    ASSERT_EQ(gaps.size(), 6u);
    for (int k = 1; k <= 6; ++k) {
        const ImageRequest* board = RequestOf(layout, "zoom_puzzle_1_3_w" + std::to_string(k));
        ASSERT_NE(board, nullptr);
        EXPECT_NEAR(gaps[static_cast<size_t>(k - 1)].second, board->at.y + board->at.h / 2, 2) << k;
    }
    const auto holes = pierreader::Holes(screen, view);
    ASSERT_EQ(holes.size(), 12u);
    for (int n = 1; n <= 12; ++n) {
        const ImageRequest* area = RequestOf(layout, "zoom_puzzle_1_3_nail_" + std::to_string(n) + "_a");
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(std::any_of(holes.begin(), holes.end(), [&](const pierreader::Point& h) {
            return std::abs(h.first - (area->at.x + area->at.w / 2)) <= 2 && std::abs(h.second - (area->at.y + area->at.h / 2)) <= 2;
        })) << n;
    }
    EXPECT_TRUE(pierreader::GapsAlong(Compose(layout, {"zoom_puzzle_1_3_back"}, 0, true), view, view.x + view.w / 2).empty());
}

// Each spot is ringed in its own piece's hue, and the bands on the back build the statue from the
// plinth so that every piece comes after the one it rests on; a back painted without its layout has
// no bands.
TEST(PuzzleCluesLocation12Test, TheStatuesSpotsAndBandsTellWhereAndWhenEachPieceGoes)
{
    const std::string layout = "screen\\Puzzle_1_5A\\layout.xml";
    const auto read = [&](bool bare) {
        std::vector<std::string> widgets{"puzzlea_back"};
        for (int n = 1; n <= 10; ++n)
            widgets.push_back("usable_target_part_" + std::to_string(n));
        for (int n = 1; n <= 10; ++n)
            widgets.push_back("puzzlea_part_" + std::to_string(n));
        const Rgba full = Compose(layout, widgets, 0, bare);
        std::map<std::string, statuereader::Rect> spots;
        for (int n = 1; n <= 10; ++n) {
            const ImageRequest* r = RequestOf(layout, "usable_target_part_" + std::to_string(n));
            if (r)
                spots[std::to_string(n)] = {r->at.x, r->at.y, r->at.w, r->at.h};
        }
        return std::make_pair(full, spots);
    };
    const auto drawn = read(false);
    const Rgba& screen = drawn.first;
    const auto& spots = drawn.second;
    ASSERT_EQ(spots.size(), 10u);
    std::map<std::string, uint32_t> rings;
    for (const auto& [n, spot] : spots)
        rings[n] = statuereader::RingColour(screen, spot);
    for (int n = 1; n <= 10; ++n) {
        const ImageRequest* piece = RequestOf(layout, "puzzlea_part_" + std::to_string(n));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(statuereader::SpotOf(statuereader::PieceColour(screen, {piece->at.x, piece->at.y, piece->at.w, piece->at.h}), rings),
                  std::to_string(n));
    }
    const auto order = statuereader::BuildOrder(screen, spots);
    ASSERT_EQ(order.size(), 10u);
    for (size_t i = 0; i < order.size(); ++i) {
        const int under = Vyrn::kStatueRestsOn[std::stoi(order[i]) - 1];
        EXPECT_TRUE(under == 0 ? i == 0 : std::find(order.begin(), order.begin() + static_cast<long>(i), std::to_string(under)) !=
                                              order.begin() + static_cast<long>(i))
            << order[i];
    }
    EXPECT_LE(statuereader::BuildOrder(read(true).first, spots).size(), 1u);
}

// The spark of a cut is one patch of its colour, found where it stands.
TEST(PuzzleCluesLocation12Test, TheSparkOfACutIsFoundWhereItStands)
{
    const std::string layout = "screen\\Puzzle_1_1b\\layout.xml";
    const Rgba screen = Compose(layout, {"Puzzle11b_back", "puzzle11b_l2_1", "Puzzle11b_m1", "Puzzle11b_m4"});
    const auto sparks = cutguide::Sparks(screen, {0, 0, screen.width, screen.height});
    ASSERT_EQ(sparks.size(), 2u);
    for (const char* guide : {"Puzzle11b_m1", "Puzzle11b_m4"}) {
        const ImageRequest* r = RequestOf(layout, guide);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(std::any_of(sparks.begin(), sparks.end(), [&](const cutguide::Point& p) {
            return std::abs(p.first - (r->at.x + r->at.w / 2.0)) < 1.5 && std::abs(p.second - (r->at.y + r->at.h / 2.0)) < 1.5;
        })) << guide;
    }
}

} // namespace
