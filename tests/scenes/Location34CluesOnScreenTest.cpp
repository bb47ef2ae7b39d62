// The clues of locations 3 and 4 as the game draws them: the relief's stones, the shelf's books, the
// globe's buttons, the safe's wheels, the steam's frame and the crane's block read off the drawn screen (the software device's draw surface),
// not off the pictures' files. With VYRN_SCREENS_DIR set, each screen read is also written there as a
// PNG, to look at.
#include "scenes/GameHarness.h"
#include "scenes/ScreenShot.h"
#include "scenes/PuzzleScreen34.h"
#include "scenes/GeneratorClues.h"
#include "scenes/SteamTilesByEye.h"
#include "scenes/WinchByEye.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/ImageLib.h"
#include "render/DDInterface.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_3_5.h"
#include "scenes/location34/TScreen_4_2.h"
#include "swraster/RowBands.h"
#include "widgets/WidgetManager.h"

using namespace gametest;

namespace {

class CluesOnScreenTest : public GameHarness {
protected:
    // The generator's plant opened from the played profile, its screws and panel taken off.
    void OpenThePlantWithItsPanelOff()
    {
        ASSERT_NO_FATAL_FAILURE(LoadDrawn("GeneratorPipes.xml", STATE_SCREEN_3_3));
        TScreen_3_3* plant = ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3);
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Generator"));
        ASSERT_TRUE(RunUntil([&] { return plant->m_bPuzzle && Visible("p303_button"); }, 3000));
        Run(1200);
        plant->m_bScrewRemoved1 = plant->m_bScrewRemoved2 = plant->m_bScrewRemoved3 = plant->m_bScrewRemoved4 = true;
        plant->m_bPuzzlePanelRemoved = true;
        plant->RefreshVisuals();
        Run(100);
    }

    // A fixture profile loaded into a game that draws: a window through the software 3D device.
    void LoadDrawn(const std::string& fixture, GameState expected)
    {
        ASSERT_NO_FATAL_FAILURE(LoadProfile(fixture, expected));
        ASSERT_NO_FATAL_FAILURE(GiveDisplay());
    }
    // A scene entered afresh in a game that draws.
    void EnterDrawn(GameState state)
    {
        StartSilent();
        ASSERT_NO_FATAL_FAILURE(GiveDisplay());
        app->SetState(state, false);
        Run(1500);
    }
    void GiveDisplay()
    {
        ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
        Run(500);
    }

    // The whole screen drawn afresh and read back; kept as a PNG when asked.
    Vyrn::Rgba Screen(const std::string& name)
    {
        for (Vyrn::Widget* child : app->m_pWidgetManager->m_lstChildren)
            child->m_bDirty = true;
        app->m_pWidgetManager->DrawScreen();
        Vyrn::DrawHeldRows();
        Vyrn::Rgba shot(0, 0, 0);
        plat::DirectDrawSurface* surface = app->m_pDDInterface->m_pDrawSurface;
        plat::DDSURFACEDESC desc;
        desc.dwSize = plat::kDDSurfaceDescSize;
        if (!surface || surface->Lock(nullptr, &desc, plat::DDLOCK_WAIT | plat::DDLOCK_READONLY, nullptr) != plat::DD_OK) {
            ADD_FAILURE() << "the draw surface cannot be read";
            return shot;
        }
        shot = Vyrn::Rgba(static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), 0);
        if (desc.ddpfPixelFormat.dwRGBBitCount == 32)
            for (int y = 0; y < shot.height; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) +
                                                                    static_cast<ptrdiff_t>(y) * desc.lPitch);
                for (int x = 0; x < shot.width; ++x)
                    shot.At(x, y) = row[x] | 0xFF000000u;
            }
        surface->Unlock(nullptr);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
        if (const char* dir = std::getenv("VYRN_SCREENS_DIR")) {
            ImageLib::Image image(shot.width, shot.height);
            std::memcpy(image.GetBits(), shot.pixels.data(), shot.pixels.size() * 4);
            EXPECT_TRUE(ImageLib::WritePngImage(std::string(dir) + "/" + name + ".png", &image));
        }
        return shot;
    }

    // The part of the screen a widget covers.
    static Vyrn::Rgba Cut(const Vyrn::Rgba& shot, const std::string& widget)
    {
        const int left = p34screen::Int(widget, "Left"), top = p34screen::Int(widget, "Top");
        Vyrn::Rgba part(p34screen::Int(widget, "Width"), p34screen::Int(widget, "Height"), 0);
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                if (left + x >= 0 && top + y >= 0 && left + x < shot.width && top + y < shot.height)
                    part.At(x, y) = shot.Get(left + x, top + y);
        return part;
    }
};

// The relief on the screen shows each stone's part of the carved picture where the stone lies: read
// off the screen, every stone tells the cell its picture tells and every button's arrow the way it
// turns its block; put in order, the screen shows every stone home.
TEST_F(CluesOnScreenTest, TheReliefsStonesShowWhereTheyBelong)
{
    // A first visit: the stones lie as the entry turns them; the plates set, the relief opened.
    ASSERT_NO_FATAL_FAILURE(EnterDrawn(STATE_SCREEN_3_5));
    TScreen_3_5* mine = ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5);
    mine->m_bPlatesInstalled = true;
    mine->ShowZoom2(kOpen, kAnimated);
    ASSERT_TRUE(RunUntil([&] { return mine->m_bZoom2; }, 3000));
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(mine->m_bZoom2Done1);
    const char* const layout = "screen\\Puzzle_3_5a\\layout.xml";
    const p34screen::ReliefView view = p34screen::LookAtRelief(layout, "screen\\Puzzle_3_5a");
    ASSERT_EQ(view.stones.size(), 20u);
    auto readOffScreen = [&](const Vyrn::Rgba& shot) {
        std::map<std::string, Vyrn::Rgba> seen;
        for (const std::string& stone : view.stones)
            seen.emplace(stone, Cut(shot, stone));
        return p34reader::ReliefHomes(seen, static_cast<int>(view.lefts.size()));
    };
    const Vyrn::Rgba scrambledShot = Screen("relief_scrambled");
    const auto scrambled = readOffScreen(scrambledShot);
    // Every button shows on the screen the way its block turns.
    ASSERT_EQ(view.buttons.size(), 12u);
    for (const auto& shown : view.buttons)
        EXPECT_EQ(p34reader::ArrowTurn(Cut(scrambledShot, shown.second)), 1) << shown.second;
    int away = 0;
    for (const std::string& stone : view.stones) {
        const int x = p34screen::Nearest(view.lefts, p34screen::Int(stone, "Left"));
        const int y = p34screen::Nearest(view.tops, p34screen::Int(stone, "Top"));
        away += scrambled.at(stone) != std::make_pair(x, y);
    }
    EXPECT_GT(away, 0) << "the scrambled relief looks whole";
    for (const auto& [stone, home] : scrambled)
        EXPECT_EQ(home.second * static_cast<int>(view.lefts.size()) + home.first, view.homeOf.at(stone)) << stone;
    ASSERT_TRUE(p34screen::SolveReliefOnScreen(layout, "screen\\Puzzle_3_5a", [&](const std::string& button) {
        EXPECT_TRUE(ClickShown(button)) << button;
        Run(400);
    }));
    EXPECT_TRUE(mine->m_bZoom2Done1);
    const auto solved = readOffScreen(Screen("relief_solved"));
    for (const std::string& stone : view.stones) {
        const int x = p34screen::Nearest(view.lefts, p34screen::Int(stone, "Left"));
        const int y = p34screen::Nearest(view.tops, p34screen::Int(stone, "Top"));
        EXPECT_EQ(solved.at(stone), std::make_pair(x, y)) << stone;
    }
}

// The books on the screen carry the gold line: the order read off the screen is the one read off the
// books' pictures, and once the books stand so the line runs on across the screen.
TEST_F(CluesOnScreenTest, TheBooksLineIsDrawnAcrossTheShelf)
{
    ASSERT_NO_FATAL_FAILURE(LoadDrawn("LibraryBookTwo.xml", STATE_SCREEN_4_2));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_zoom1"));
    ASSERT_TRUE(Settle());
    Hold(STATE_SCREEN_4_2, "inventory_book2");
    ASSERT_TRUE(ClickShown("zoom1_b2_target"));
    Run(300);
    const std::vector<std::string> books = p34screen::WidgetsNamed("screen\\Screen_4_2\\zoom_1\\layout.xml", "b");
    ASSERT_EQ(p34screen::BooksShown(books).size(), 7u);
    const std::vector<std::string> wanted = p34screen::BookOrderSeen(books);
    auto orderOnScreen = [&](const Vyrn::Rgba& shot) {
        std::map<std::string, Vyrn::Rgba> seen;
        for (const std::string& b : books)
            seen.emplace(b, Cut(shot, b));
        return p34reader::ShelfOrderByLine(seen);
    };
    EXPECT_EQ(orderOnScreen(Screen("shelf_mixed")), wanted);
    for (const auto& [here, book] : p34screen::SwitchesTo(p34screen::BooksShown(books), wanted)) {
        ASSERT_TRUE(ClickShown(here));
        Run(50);
        ASSERT_TRUE(ClickShown(book));
        Run(50);
        ASSERT_TRUE(RunOut(TScreen_4_2::kSwitchAnimation));
    }
    ASSERT_TRUE(RunUntil([&] { return !ScreenOf<TScreen_4_2>(STATE_SCREEN_4_2)->m_bZoom1; }, 5000));
    EXPECT_TRUE(ScreenOf<TScreen_4_2>(STATE_SCREEN_4_2)->m_bZoom1Completed);
}

// The globe's buttons show their signs on the screen before any is pressed, and the open day page its
// sign; the signs on the screen match as on the pictures.
TEST_F(CluesOnScreenTest, TheGlobesButtonsAndTheDayPageShowTheirSigns)
{
    ASSERT_NO_FATAL_FAILURE(LoadDrawn("LibraryArrival.xml", STATE_SCREEN_4_2));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_zoom2"));
    ASSERT_TRUE(Settle());
    const char* const desk = "screen\\Screen_4_2\\zoom_2\\layout.xml";
    const Vyrn::Rgba shot = Screen("globe");
    std::map<std::string, std::array<int, 3>> signs;
    for (const std::string& button : p34screen::WidgetsNamed(desk, "zoom2_butt_on_")) {
        const auto sign = p34reader::SignColour(Cut(shot, button));
        ASSERT_TRUE(sign.has_value()) << button << " shows no sign before it is pressed";
        signs[button] = *sign;
    }
    ASSERT_EQ(signs.size(), 6u);
    const std::string page = p34screen::OpaqueOf(p34screen::WidgetsNamed(desk, "zoom2_d_"));
    ASSERT_FALSE(page.empty());
    const Vyrn::Rgba shown = Cut(shot, page);
    const auto daySign = p34reader::SignColour(shown, shown.height / 4 + 2);
    ASSERT_TRUE(daySign.has_value()) << page << " shows no sign";
    EXPECT_LT(p34reader::NearestSign(*daySign, signs).second, 60);
}

// The safe's wheels show their digits on the screen: a safe opened with the plates' numbers shows,
// wheel by wheel, the digit each plate tells.
TEST_F(CluesOnScreenTest, TheSafesWheelsShowTheirDigits)
{
    ASSERT_NO_FATAL_FAILURE(LoadDrawn("GeneratorInstructionOnBoard.xml", STATE_SCREEN_3_3));
    // Emptied, the safe is no target any more: its view opened as its target did.
    ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3)->ShowZoom2(kOpen, kAnimated);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3)->m_bZoom2);
    const Vyrn::Rgba shot = Screen("safe");
    const std::vector<int> plates = gentest::SafeCombinationSeen();
    ASSERT_EQ(plates.size(), 3u);
    for (int wheel = 0; wheel < 3; ++wheel) {
        const std::string name = "zoom_2_n" + std::to_string(wheel + 1);
        EXPECT_EQ(cluereader::Digits(cluereader::ReadClue(Cut(shot, name))), std::vector<int>{plates[static_cast<size_t>(wheel)]})
            << name;
    }
}

// The generator's pipes on the screen: each pipe's arms read off the screen run the ways its picture's
// arms run, turned as the game turns it; turned by eye, every opening on the screen meets the next
// pipe's, the source's or the boiler's.
TEST_F(CluesOnScreenTest, ThePipesShowWhereTheyRunAndMeetWhenTurnedRight)
{
    ASSERT_NO_FATAL_FAILURE(OpenThePlantWithItsPanelOff());
    TScreen_3_3* plant = ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3);
    const char* const layout = "screen\\Puzzle_3_3a\\layout.xml";
    struct PipeRun {
        const char* prefix;
        std::vector<std::string> ends;
    };
    const PipeRun runs[] = {{"w_", {"p303_button", "boiler"}}, {"l_", {"lava_source", "boiler"}}};
    // What is drawn over the pipes' arms where they reach the frame's foot or their ends: the HUD's
    // buttons and the runs' sources and boiler, put aside while the arms are read.
    std::vector<std::string> over = p34screen::WidgetsNamed("screen\\gamemenu\\layout.xml", "");
    for (const char* end : {"p303_button", "boiler", "lava_source"})
        over.push_back(end);
    // A pipe's arms on the screen: where the screen changes when the pipes are hidden.
    const auto seenOnScreen = [&](const std::string& name) {
        std::vector<std::pair<std::string, int>> shown;
        for (const std::string& widget : over)
            if (gLayoutManager->FindWidget(widget)) {
                shown.emplace_back(widget, p34screen::Int(widget, "Visible"));
                SetIntProp(widget, "Visible", 0);
            }
        for (const PipeRun& run : runs)
            for (const std::string& pipe : p34screen::WidgetsNamed(layout, run.prefix))
                SetIntProp(pipe, "Visible", 1);
        const Vyrn::Rgba with = Screen(name);
        for (const PipeRun& run : runs)
            for (const std::string& pipe : p34screen::WidgetsNamed(layout, run.prefix))
                SetIntProp(pipe, "Visible", 0);
        const Vyrn::Rgba without = Screen(name + "_bare");
        for (const PipeRun& run : runs)
            for (const std::string& pipe : p34screen::WidgetsNamed(layout, run.prefix))
                SetIntProp(pipe, "Visible", 1);
        for (const auto& widget : shown)
            SetIntProp(widget.first, "Visible", widget.second);
        return [with, without](int x, int y) {
            const uint32_t a = with.Get(x, y), b = without.Get(x, y);
            int d = 0;
            for (const int shift : {16, 8, 0})
                d += std::abs(p34reader::Ch(a, shift) - p34reader::Ch(b, shift));
            return d > 60;
        };
    };
    const auto scrambled = seenOnScreen("pipes");
    for (const PipeRun& run : runs)
        for (const p34reader::PipeSeen& pipe : p34screen::PipesSeen(layout, run.prefix)) {
            std::vector<int> drawn = p34reader::PipeOpenings(scrambled, pipe.cx, pipe.cy, pipe.reach);
            std::vector<int> turned = pipe.openings;
            std::sort(turned.begin(), turned.end());
            EXPECT_EQ(drawn, turned) << pipe.name << " turned " << p34screen::Int(pipe.name, "Rotate") << " at " << pipe.cx << "," << pipe.cy << " r " << pipe.reach;
        }

    const auto turnPipe = [&](const std::string& pipe) {
        const bool shown = ClickShown(pipe);
        Run(30);
        return shown;
    };
    for (const PipeRun& run : runs)
        ASSERT_TRUE(p34screen::TurnPipesByEye(layout, run.prefix, run.ends, turnPipe)) << run.prefix;
    EXPECT_TRUE(plant->IsLavaConnected());
    const auto fitted = seenOnScreen("pipes_fitted");
    for (const PipeRun& run : runs) {
        std::vector<p34reader::PipeSeen> pipes = p34screen::PipesSeen(layout, run.prefix);
        for (p34reader::PipeSeen& pipe : pipes)
            pipe.openings = p34reader::PipeOpenings(fitted, pipe.cx, pipe.cy, pipe.reach);
        std::vector<p34reader::Box> ends;
        for (const std::string& end : run.ends)
            ends.push_back(p34screen::BoxOf(end));
        for (const p34reader::PipeSeen& pipe : pipes)
            EXPECT_TRUE(p34reader::AllOpeningsMeet(pipe, pipes, ends, true)) << pipe.name;
    }
}

// The steam's frame on the screen, once the panel is off: read off the drawn screen with the tiles
// hidden, its hollows, walls and the pipes in and out are those read off the back's picture; each
// tile's arms on the screen run where its picture's do.
TEST_F(CluesOnScreenTest, TheSteamsFrameAndTilesShowTheWayThrough)
{
    ASSERT_NO_FATAL_FAILURE(OpenThePlantWithItsPanelOff());
    const char* const layout = "screen\\Puzzle_3_3a\\layout.xml";
    const p34screen::SteamView view = p34screen::LookAtSteamFrame(layout, "pipe_");
    ASSERT_TRUE(view.problem.empty()) << view.problem;
    const Vyrn::Rgba withTiles = Screen("steam_tiles");
    for (const std::string& tile : p34screen::WidgetsNamed(layout, "pipe_"))
        SetIntProp(tile, "Visible", 0);
    const Vyrn::Rgba bare = Screen("steam_frame");
    for (const std::string& tile : p34screen::WidgetsNamed(layout, "pipe_"))
        SetIntProp(tile, "Visible", 1);
    const int size = view.frame.size;
    const p34reader::SteamFrame drawn = p34reader::ReadSteamFrame(bare, view.left, view.top, size);
    EXPECT_EQ(drawn.columns, view.frame.columns);
    EXPECT_EQ(drawn.rows, view.frame.rows);
    EXPECT_EQ(drawn.open, view.frame.open);
    ASSERT_EQ(drawn.ends.size(), view.frame.ends.size());
    for (size_t i = 0; i < drawn.ends.size(); ++i) {
        EXPECT_EQ(drawn.ends[i].cell, view.frame.ends[i].cell);
        EXPECT_EQ(drawn.ends[i].side, view.frame.ends[i].side);
    }
    // A tile's arms: grey metal on the screen in its cell, where the hollow is black.
    for (const auto& [cell, tile] : view.tileAt) {
        int x = 0, y = 0;
        view.CellCentre(cell, x, y);
        Vyrn::Rgba shown(size, size, 0);
        for (int v = 0; v < size; ++v)
            for (int u = 0; u < size; ++u) {
                const uint32_t c = withTiles.Get(x - size / 2 + u, y - size / 2 + v);
                const int mx = std::max({p34reader::Ch(c, 16), p34reader::Ch(c, 8), p34reader::Ch(c, 0)});
                const int mn = std::min({p34reader::Ch(c, 16), p34reader::Ch(c, 8), p34reader::Ch(c, 0)});
                shown.At(u, v) = mx > 56 && mx - mn < 0.3 * mx ? 0xFFFFFFFF : 0;
            }
        EXPECT_EQ(p34reader::TileSides(shown), view.tiles[static_cast<size_t>(cell)]) << tile;
    }
}

// The crane's block on the screen in the winch's close-up: where the drawn screen shows it is where
// the crane's picture puts it as the crane stands.
TEST_F(CluesOnScreenTest, TheCranesBlockHangsWhereTheCraneStands)
{
    ASSERT_NO_FATAL_FAILURE(LoadDrawn("CliffWinchParts.xml", STATE_SCREEN_3_4));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    const auto block = p34screen::CraneBlockSeen("zoom_winch");
    ASSERT_TRUE(block.has_value());
    const Vyrn::Rgba screen = Screen("crane");
    const p34reader::Box box = p34screen::BoxOf("zoom_winch");
    Vyrn::Rgba crane(static_cast<int>(box.right - box.left), static_cast<int>(box.bottom - box.top), 0);
    for (int y = 0; y < crane.height; ++y)
        for (int x = 0; x < crane.width; ++x)
            crane.At(x, y) = screen.Get(static_cast<int>(box.left) + x, static_cast<int>(box.top) + y);
    const auto drawn = p34reader::CraneBlock(crane);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_NEAR(box.left + drawn->first, block->first, 2);
    EXPECT_NEAR(box.top + drawn->second, block->second, 2);
}

} // namespace
