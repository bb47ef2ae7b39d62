/*
 * Turns pictures of the running game into strokes, holes, pairs and a board that a test can act
 * on. The layout manager tells where a widget stands at this moment, and the readers from tools
 * examine the picture inside that rectangle. The picture therefore has to show the same layout
 * state as the one in force during the call. When a view's key widget is not loaded, the strokes
 * and the board come back empty.
 */
#include "scenes/CampReaders.h"

#include <cmath>
#include <map>

#include "hogame/HogameTestSupport.h"
#include "layout/hxLayoutManager.h"
#include "tools/LayoutReader.h"
#include "tools/MosaicReader.h"
#include "tools/PlannedWayReader.h"

namespace campreaders {

namespace {

hxWidget* Find(const std::string& widget) { return gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr; }

} // namespace

// Adds the layer's scroll offset to the widget's own place: left 100 on a layer shifted by -30
// gives 70. A missing widget gives a default rectangle, so callers test Find first.
pictureread::Rect Shown(const std::string& widget)
{
    hxWidget* w = Find(widget);
    if (!w)
        return {};
    return {static_cast<int>(w->GetLeft() + w->GetLayerOffsetX()), static_cast<int>(w->GetTop() + w->GetLayerOffsetY()),
            w->GetWidth(), w->GetHeight()};
}

Stroke WaySeen(const Vyrn::Rgba& screen)
{
    if (!Find("puzzle_a_paper"))
        return {};
    const pictureread::Rect paper = Shown("puzzle_a_paper");
    Stroke way = plannedway::Read(screen, paper);
    // Carries the way on by half its last step: ending (100,200), (120,210), it gains (130,215).
    if (way.size() >= 2) {
        const auto [x0, y0] = way[way.size() - 2];
        const auto [x1, y1] = way.back();
        way.emplace_back(x1 + (x1 - x0) / 2, y1 + (y1 - y0) / 2);
    }
    return way;
}

Stroke CutSeen(const std::function<Vyrn::Rgba()>& look)
{
    if (!Find("puzzleb_event_source"))
        return {};
    // Read once for all the shots, so the view must stand still while they are taken.
    const pictureread::Rect within = Shown("puzzleb_event_source");
    std::vector<std::vector<cutguide::Point>> shots;
    // The spark shows one place at a time, so look has to run the game on before each picture.
    for (int i = 0; i < 100; ++i)
        shots.push_back(cutguide::Sparks(look(), within));
    const auto cut = cutguide::Cut(shots);
    if (cut.size() < 2)
        return {};
    // A little way on from an end of the cut, away from the first place the spark stood elsewhere (it
    // stands at a place for more than one picture).
    const auto beyond = [](const auto& from, const auto& inward) {
        const cutguide::Point end = *from;
        // Here inward is an end iterator: it marks "nothing found" and must not be dereferenced.
        auto towards = inward;
        for (auto it = from; it != inward; ++it)
            if (std::hypot(it->first - end.first, it->second - end.second) >= 4) {
                towards = it;
                break;
            }
        if (towards == inward)
            return std::make_pair(static_cast<int>(std::lround(end.first)), static_cast<int>(std::lround(end.second)));
        const double length = std::hypot(end.first - towards->first, end.second - towards->second);
        // Puts the point 24 pixels past the end: from (100,100) with towards at (94,92) the length
        // is 10, giving (114,119).
        return std::make_pair(static_cast<int>(std::lround(end.first + (end.first - towards->first) / length * 24)),
                              static_cast<int>(std::lround(end.second + (end.second - towards->second) / length * 24)));
    };
    // A run shows the spark first a step or two past its start (the last of the run before stands at
    // the end meanwhile); the hand starts a little before the first place it is seen.
    Stroke stroke{beyond(cut.begin(), cut.end())};
    for (const auto& [x, y] : cut)
        stroke.emplace_back(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    // Reverse iterators make the same lambda extend the far end, so the stroke has two points more
    // than the cut.
    stroke.push_back(beyond(cut.rbegin(), cut.rend()));
    return stroke;
}

namespace {

// The lock's sixteen halves where the screen shows them, by name.
std::map<std::string, pictureread::Rect> HalvesShown()
{
    std::map<std::string, pictureread::Rect> halves;
    for (int row = 1; row <= 8; ++row)
        for (const char* side : {"a", "b"}) {
            const std::string name = "puzzlec_p" + std::to_string(row) + side;
            if (Find(name))
                halves[name] = Shown(name);
        }
    return halves;
}

} // namespace

std::vector<std::string> HolesSeen(const Vyrn::Rgba& screen)
{
    std::vector<std::string> holes;
    for (const auto& [name, place] : HalvesShown())
        if (mosaicreader::IsHole(screen, place))
            holes.push_back(name);
    return holes;
}

std::vector<std::pair<std::string, std::string>> PairsSeen(const Vyrn::Rgba& screen)
{
    std::map<std::string, mosaicreader::Half> halves;
    for (const auto& [name, place] : HalvesShown()) {
        const bool sideB = name.back() == 'b';
        halves[name] = {mosaicreader::SeamColour(screen, place, sideB), sideB};
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    // Entries keyed by a b half are dropped, so a pair is not listed again from its other side.
    for (const auto& [half, partner] : mosaicreader::Partners(halves))
        if (half.back() == 'a')
            pairs.emplace_back(half, partner);
    return pairs;
}

beamsreader::Board BoardSeen(const Vyrn::Rgba& screen)
{
    beamsreader::Board board;
    if (!Find("puzzlec_shadow"))
        return board;
    board.area = Shown("puzzlec_shadow");
    // The layout file gives the names only; places come from the live widgets, since pieces get
    // dragged.
    for (const auto& [name, placed] : layoutreader::WidgetsOf("screen\\Puzzle_1_1c\\layout.xml")) {
        if (!Find(name) || name == "puzzlec_shadow" || name.find("_stencil") != std::string::npos ||
            hotest::Prop(name, "Visible") == "0")
            continue;
        const std::string colour = hotest::Prop(name, "Color");
        // The top byte of the hex colour is its alpha: 00FFFFFF is skipped, 80FFFFFF stays. The
        // length test keeps an empty value from stoul, which would throw.
        if (colour.size() > 2 && (std::stoul(colour, nullptr, 16) >> 24) == 0)
            continue;
        const pictureread::Rect at = Shown(name);
        const beamsreader::Rect& a = board.area;
        // Only pieces wholly inside the board count; touching its edge is still inside.
        if (at.x < a.x || at.y < a.y || at.x + at.w > a.x + a.w || at.y + at.h > a.y + a.h)
            continue;
        beamsreader::Piece piece{name, at};
        beamsreader::ReadMarks(screen, piece);
        board.pieces.push_back(piece);
    }
    return board;
}

} // namespace campreaders
