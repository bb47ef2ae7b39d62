#pragma once
// Locations 3 and 4's puzzles as a player sees them in the running game: which picture each widget
// shows where it stands now (the layout's widgets, their "Image", "Left", "Top" and "Color"), each
// picture read off the data folder with tests/tools/PuzzleClues34Reader.h. Include after
// scenes/GameHarness.h.
#include "tools/PuzzleClues34Reader.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/TinyXmlFile.h"
#include "tools/SampleData.h"
#include "widgets/WidgetManager.h"

namespace p34screen {

inline int Int(const std::string& widget, const char* property)
{
    hxWidget* found = gLayoutManager->FindWidget(widget);
    return found ? found->GetIntByName(property) : -1;
}

inline std::string Text(const std::string& widget, const char* property) { return hotest::Prop(widget, property); }

// The picture a widget shows now, as the data folder holds it.
inline Vyrn::Rgba Shown(const std::string& widget)
{
    return cluereader::LoadPicture(Vyrn::ImageFileName(Text(widget, "Image")));
}

// The names of a layout's widgets (in the data folder) whose picture lies in the folder given
// (compared without case).
inline std::vector<std::string> WidgetsShowing(const std::string& layout, const std::string& folder)
{
    std::vector<std::string> names;
    TiXmlDocument doc;
    if (!LoadTinyXmlFile(doc, layout) || !doc.RootElement())
        return names;
    for (const TiXmlElement* w = doc.RootElement()->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget"))
        if (const TiXmlElement* image = w->FirstChildElement("Image"))
            if (const char* value = image->Attribute("value"); value && w->Attribute("name")) {
                const std::string picture = LowerAscii(value);
                if (picture.rfind(LowerAscii(folder) + "\\", 0) == 0)
                    names.push_back(w->Attribute("name"));
            }
    return names;
}

// The index of the value nearest to v.
inline int Nearest(const std::vector<int>& values, double v)
{
    int best = 0;
    for (size_t i = 1; i < values.size(); ++i)
        if (std::fabs(values[i] - v) < std::fabs(values[static_cast<size_t>(best)] - v))
            best = static_cast<int>(i);
    return best;
}

// ---- the mine's relief ----

struct ReliefView {
    std::vector<std::string> stones;        // the stone widgets
    std::vector<int> lefts, tops;           // the cells' columns and rows, as the stones stand
    std::map<std::string, int> homeOf;      // each stone's home cell, read off its picture
    std::map<std::pair<int, int>, std::string> buttons; // the block each button sits on, by its top-left cell
};

// The relief as it stands: its stones, its cells, where each stone's picture says it belongs, and the
// button lying at the meeting of each block's four stones.
inline ReliefView LookAtRelief(const std::string& layout, const std::string& folder)
{
    ReliefView view;
    std::map<std::string, Vyrn::Rgba> pictures;
    std::vector<std::string> others;
    for (const std::string& name : WidgetsShowing(layout, folder)) {
        const Vyrn::Rgba picture = Shown(name);
        const int w = Int(name, "Width"), h = Int(name, "Height");
        // The stones are the square pieces of the carved picture, twenty alike in size.
        if (w >= 80 && w == h && Text(name, "OnClickCallback").empty() && picture.width == w) {
            view.stones.push_back(name);
            pictures.emplace(name, picture);
        } else if (!Text(name, "OnClickCallback").empty()) {
            others.push_back(name);
        }
    }
    for (const std::string& s : view.stones) {
        view.lefts.push_back(Int(s, "Left"));
        view.tops.push_back(Int(s, "Top"));
    }
    for (std::vector<int>* v : {&view.lefts, &view.tops}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    const int columns = static_cast<int>(view.lefts.size());
    for (const auto& [name, home] : p34reader::ReliefHomes(pictures, columns))
        view.homeOf[name] = home.second * columns + home.first;
    // A button's middle lies where four stones meet: between columns bx, bx + 1 and rows by, by + 1.
    if (view.lefts.size() >= 2 && view.tops.size() >= 2) {
        const int size = Int(view.stones.front(), "Width");
        std::vector<int> joinsX, joinsY;
        for (size_t i = 0; i + 1 < view.lefts.size(); ++i)
            joinsX.push_back((view.lefts[i] + size + view.lefts[i + 1]) / 2);
        for (size_t i = 0; i + 1 < view.tops.size(); ++i)
            joinsY.push_back((view.tops[i] + size + view.tops[i + 1]) / 2);
        for (const std::string& b : others) {
            const double cx = Int(b, "Left") + Int(b, "Width") / 2.0, cy = Int(b, "Top") + Int(b, "Height") / 2.0;
            const int bx = Nearest(joinsX, cx), by = Nearest(joinsY, cy);
            if (std::fabs(joinsX[static_cast<size_t>(bx)] - cx) < 12 && std::fabs(joinsY[static_cast<size_t>(by)] - cy) < 12)
                view.buttons[{bx, by}] = b;
        }
    }
    return view;
}

// The grid as it stands: in each cell, the home of the stone lying there.
inline p34reader::Grid GridNow(const ReliefView& view)
{
    p34reader::Grid grid{static_cast<int>(view.lefts.size()), static_cast<int>(view.tops.size()), {}};
    grid.cells.assign(static_cast<size_t>(grid.columns * grid.rows), -1);
    for (const std::string& s : view.stones) {
        const int x = Nearest(view.lefts, Int(s, "Left")), y = Nearest(view.tops, Int(s, "Top"));
        grid.cells[static_cast<size_t>(y * grid.columns + x)] = view.homeOf.at(s);
    }
    return grid;
}

// How one click moved the four stones of a block: from the grid before and after it.
inline std::array<int, 4> TurnSeen(const p34reader::Grid& before, const p34reader::Grid& after, int bx, int by)
{
    const int cols = before.columns;
    const int at[4] = {by * cols + bx, by * cols + bx + 1, (by + 1) * cols + bx + 1, (by + 1) * cols + bx};
    std::array<int, 4> turn{0, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (after.cells[static_cast<size_t>(at[j])] == before.cells[static_cast<size_t>(at[i])])
                turn[static_cast<size_t>(i)] = j;
    return turn;
}

// ---- the library ----

// The books on the shelf as they stand from left to right (the widgets showing a book, by "Left"),
// those not yet put on it left out (transparent).
inline std::vector<std::string> BooksShown(const std::vector<std::string>& books)
{
    std::vector<std::string> shown;
    for (const std::string& b : books)
        if (Text(b, "Color").empty() || (std::stoul(Text(b, "Color"), nullptr, 16) >> 24) != 0)
            shown.push_back(b);
    std::sort(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) { return Int(a, "Left") < Int(b, "Left"); });
    return shown;
}

// The order the gold line across the books' backs asks for, read off the books' pictures.
inline std::vector<std::string> BookOrderSeen(const std::vector<std::string>& books)
{
    std::map<std::string, Vyrn::Rgba> pictures;
    for (const std::string& b : books)
        pictures.emplace(b, Shown(b));
    return p34reader::ShelfOrderByLine(pictures);
}

// The opaque one of the widgets given (the day page lying open); empty when none is.
inline std::string OpaqueOf(const std::vector<std::string>& widgets)
{
    for (const std::string& w : widgets) {
        const std::string colour = Text(w, "Color");
        if (colour.empty() || (std::stoul(colour, nullptr, 16) >> 24) == 0xFF)
            return w;
    }
    return {};
}

// The turn a relief button shows by the arrow on its picture, as the four cells of its block (top-left,
// top-right, bottom-right, bottom-left) pass their stones on: turn[i] is where the stone of cell i goes;
// nothing when the picture shows no turn.
inline std::optional<std::array<int, 4>> TurnShown(const std::string& button)
{
    switch (p34reader::ArrowTurn(Shown(button))) {
    case 1: return std::array<int, 4>{1, 2, 3, 0};
    case -1: return std::array<int, 4>{3, 0, 1, 2};
    default: return std::nullopt;
    }
}

// Puts the relief in order as a player does: looks at it, reads off the buttons' arrows which way they
// turn their blocks, then clicks the buttons the turns found from what is shown. `click` clicks a
// widget where it is shown and lets the game run on.
template <class Click>
::testing::AssertionResult SolveReliefOnScreen(const std::string& layout, const std::string& folder, Click click)
{
    const ReliefView view = LookAtRelief(layout, folder);
    if (view.stones.size() < 4 || view.buttons.empty() ||
        view.homeOf.size() != view.stones.size() || view.stones.size() != view.lefts.size() * view.tops.size())
        return ::testing::AssertionFailure() << "the relief shows " << view.stones.size() << " stones and "
                                             << view.buttons.size() << " buttons";
    const std::string& first = view.buttons.begin()->second;
    const std::optional<std::array<int, 4>> turn = TurnShown(first);
    if (!turn)
        return ::testing::AssertionFailure() << first << " shows no way it turns";
    for (const auto& shown : view.buttons)
        if (TurnShown(shown.second) != turn)
            return ::testing::AssertionFailure() << shown.second << " shows another turn than " << first;
    const p34reader::Grid after = GridNow(view);
    const auto clicks = p34reader::SolveRelief(after, *turn);
    if (!clicks)
        return ::testing::AssertionFailure() << "no turns found that bring the picture together";
    for (const auto& c : *clicks) {
        const auto it = view.buttons.find(c);
        if (it == view.buttons.end())
            return ::testing::AssertionFailure() << "no button on the block " << c.first << "," << c.second;
        click(it->second);
    }
    const p34reader::Grid done = GridNow(view);
    for (size_t i = 0; i < done.cells.size(); ++i)
        if (done.cells[i] != static_cast<int>(i))
            return ::testing::AssertionFailure() << "cell " << i << " shows the stone of cell " << done.cells[i];
    return ::testing::AssertionSuccess();
}

// The widgets of a layout with a name starting so, in the layout's order.
inline std::vector<std::string> WidgetsNamed(const std::string& layout, const std::string& prefix)
{
    std::vector<std::string> names;
    TiXmlDocument doc;
    if (!LoadTinyXmlFile(doc, layout) || !doc.RootElement())
        return names;
    for (const TiXmlElement* w = doc.RootElement()->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget"))
        if (const char* name = w->Attribute("name"); name && std::string(name).rfind(prefix, 0) == 0)
            names.push_back(name);
    return names;
}

// The switches (one book clicked, then the other) that bring the shelf from `now` to `wanted`: each
// place from the left given its book by one switch with wherever that book stands.
inline std::vector<std::pair<std::string, std::string>> SwitchesTo(std::vector<std::string> now, const std::vector<std::string>& wanted)
{
    std::vector<std::pair<std::string, std::string>> switches;
    for (size_t i = 0; i < now.size() && i < wanted.size(); ++i) {
        if (now[i] == wanted[i])
            continue;
        const auto it = std::find(now.begin() + static_cast<std::ptrdiff_t>(i), now.end(), wanted[i]);
        if (it == now.end())
            return {};
        switches.emplace_back(now[i], wanted[i]);
        std::iter_swap(now.begin() + static_cast<std::ptrdiff_t>(i), it);
    }
    return switches;
}

// The globe's buttons (the widgets showing them unpressed) in the order the day pages show their
// signs: every page leafed through once (`turn` turns to the next), the open page's sign, under its
// head, matched by colour to the button showing it. A page with no sign adds nothing.
template <class Turn>
std::vector<std::string> GlobeButtonsByDay(const std::vector<std::string>& pages, const std::vector<std::string>& buttons, Turn turn)
{
    std::map<std::string, std::array<int, 3>> signs;
    for (const std::string& b : buttons)
        if (const auto sign = p34reader::SignColour(Shown(b)))
            signs[b] = *sign;
    std::vector<std::string> order;
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string page = OpaqueOf(pages);
        if (!page.empty()) {
            const Vyrn::Rgba picture = Shown(page);
            if (const auto sign = p34reader::SignColour(picture, picture.height / 4 + 2)) {
                const auto [button, distance] = p34reader::NearestSign(*sign, signs);
                if (distance < 60)
                    order.push_back(button);
            }
        }
        turn();
    }
    return order;
}

// ---- things put or joined by their colour ----

// Whether the widget is drawn now: shown and not made see-through.
inline bool Drawn(const std::string& widget)
{
    if (Text(widget, "Visible") == "0")
        return false;
    const std::string colour = Text(widget, "Color");
    return colour.empty() || (std::stoul(colour, nullptr, 16) >> 24) != 0;
}

// The widgets of a layout with a name ending so, drawn now.
inline std::vector<std::string> DrawnEndingIn(const std::string& layout, const std::string& suffix)
{
    std::vector<std::string> names;
    for (const std::string& w : WidgetsNamed(layout, ""))
        if (w.size() > suffix.size() && w.compare(w.size() - suffix.size(), suffix.size(), suffix) == 0 && Drawn(w))
            names.push_back(w);
    return names;
}

// Of the places given, the one drawn in the colour the item's picture shows; empty when none is.
inline std::string PlaceInTheColourOf(const std::string& item, const std::vector<std::string>& places)
{
    std::map<std::string, Vyrn::Rgba> pictures;
    for (const std::string& p : places)
        pictures.emplace(p, Shown(p));
    return p34reader::NearestInColour(Shown(item), pictures);
}

// The ends the layout shows a player to click, paired by their colour.
inline std::vector<std::pair<std::string, std::string>> EndsPairedByColour(const std::string& layout)
{
    std::map<std::string, Vyrn::Rgba> pictures;
    for (const std::string& w : WidgetsNamed(layout, ""))
        if (Drawn(w) && !Text(w, "OnClickCallback").empty())
            pictures.emplace(w, Shown(w));
    return p34reader::PairsByColour(pictures);
}

// The places waiting for a book: of the layout's widgets drawn now, those that look like a place to
// put something and stand in the row of the books shown, between them where no book stands.
inline std::vector<std::string> EmptyPlacesAmong(const std::string& layout, const std::vector<std::string>& books)
{
    const std::vector<std::string> shown = BooksShown(books);
    std::vector<std::string> places;
    for (const std::string& w : WidgetsNamed(layout, "")) {
        if (!Drawn(w) || !p34reader::LooksLikeAPlace(Shown(w)))
            continue;
        const int left = Int(w, "Left"), right = left + Int(w, "Width"), top = Int(w, "Top"), bottom = top + Int(w, "Height");
        const int middle = (left + right) / 2;
        bool inRow = false, onABook = false;
        for (const std::string& b : shown) {
            const int bl = Int(b, "Left"), br = bl + Int(b, "Width"), bt = Int(b, "Top"), bb = bt + Int(b, "Height");
            inRow = inRow || (top < bb && bt < bottom);
            onABook = onABook || (middle > bl && middle < br);
        }
        if (inRow && !onABook)
            places.push_back(w);
    }
    return places;
}

// ---- the lava cave ----

// The cave's stones (the widgets named so, their lava fronts left out) that stand sound, from the near
// bank on the left to the Quorvane on the right, and those that glow with the lava through cracks.
inline std::pair<std::vector<std::string>, std::vector<std::string>> LavaStonesSeen(const std::string& layout)
{
    std::vector<std::string> sound, cracked;
    for (const std::string& stone : WidgetsNamed(layout, "r_"))
        if (stone.find("coulisse") == std::string::npos)
            (p34reader::GlowsWithLava(Shown(stone)) ? cracked : sound).push_back(stone);
    std::sort(sound.begin(), sound.end(), [](const std::string& a, const std::string& b) { return Int(a, "Left") < Int(b, "Left"); });
    return {sound, cracked};
}

// The digit a safe wheel shows now: the frame of its strip it stands at, read; -1 when none is read.
inline int WheelShows(const std::string& wheel)
{
    return p34reader::WheelDigit(Shown(wheel), Int(wheel, "Width"), Int(wheel, "TileAnimFrameIndex"));
}

// ---- the generator's pipes ----

inline p34reader::Box BoxOf(const std::string& widget)
{
    const double left = Int(widget, "Left"), top = Int(widget, "Top");
    return {left, top, left + Int(widget, "Width"), top + Int(widget, "Height")};
}

// A run of pipes as it lies now: each pipe's openings read off its picture, turned as the game turns
// it ("Rotate").
inline std::vector<p34reader::PipeSeen> PipesSeen(const std::string& layout, const std::string& prefix)
{
    std::vector<p34reader::PipeSeen> pipes;
    for (const std::string& name : WidgetsNamed(layout, prefix)) {
        const p34reader::Box b = BoxOf(name);
        p34reader::PipeSeen pipe{name, (b.left + b.right) / 2, (b.top + b.bottom) / 2, (b.right - b.left) / 2,
                                 p34reader::PipeOpenings(Shown(name))};
        for (int& k : pipe.openings)
            k = p34reader::Turned(k, Int(name, "Rotate"));
        pipes.push_back(pipe);
    }
    return pipes;
}

// Each pipe of a run that has an opening facing nothing clicked round until every opening of it faces
// the next pipe, the run's source or the boiler; false when one never does in a full round.
inline bool TurnPipesByEye(const std::string& layout, const std::string& prefix, const std::vector<std::string>& ends,
                           const std::function<bool(const std::string&)>& click)
{
    std::vector<p34reader::Box> boxes;
    for (const std::string& end : ends)
        boxes.push_back(BoxOf(end));
    const std::vector<p34reader::PipeSeen> run = PipesSeen(layout, prefix);
    if (run.empty())
        return false;
    for (const p34reader::PipeSeen& first : run) {
        for (int i = 0;; ++i) {
            const std::vector<p34reader::PipeSeen> now = PipesSeen(layout, prefix);
            const auto pipe = std::find_if(now.begin(), now.end(), [&](const auto& p) { return p.name == first.name; });
            if (p34reader::AllOpeningsMeet(*pipe, now, boxes, false))
                break;
            if (i == 6 || !click(first.name))
                return false;
        }
    }
    return true;
}

// ---- the generator's button board ----

// The board's buttons to press for a code, as a player matches the instruction's row to the board:
// for each number of the code the button drawn now showing that number, then the red one. Empty when
// a number is shown on no button or on more than one, or no single red button is drawn.
inline std::vector<std::string> BoardPressesFor(const std::string& layout, const std::vector<int>& code)
{
    std::map<int, std::vector<std::string>> showing;
    std::vector<std::string> red;
    for (const std::string& w : WidgetsNamed(layout, "")) {
        if (!Drawn(w) || Text(w, "Image").empty())
            continue;
        const Vyrn::Rgba picture = Shown(w);
        if (p34reader::MostlyRed(picture))
            red.push_back(w);
        else if (const int number = p34reader::NumberOnButton(picture); number >= 0)
            showing[number].push_back(w);
    }
    std::vector<std::string> presses;
    for (int number : code) {
        if (showing[number].size() != 1)
            return {};
        presses.push_back(showing[number].front());
    }
    if (red.size() != 1)
        return {};
    presses.push_back(red.front());
    return presses;
}

} // namespace p34screen
