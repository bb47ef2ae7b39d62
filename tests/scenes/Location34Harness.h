#pragma once
// Locations 3 and 4's scenes on the sample data: the location-2 harness with the ten scenes of
// locations 3 and 4 made too, a scene found by its state, items given and held, its targets answered
// and the location-3 map's widgets read back.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "hogame/THintWindow.h"
#include "scenes/common/SceneView.h"
#include "scenes/Location2Harness.h"
#include "scenes/location34/Location34Scenes.h"
#include "scenes/location34/Location34Screen.h"
#include "scenes/location34/Puzzle_3_3a.h"
#include "scenes/location34/TScreen_3_3.h"

namespace loc34test {

// The widget of the instruction's loose piece 2 to 6.
inline std::string InstructionPiece(int n) { return "puzzle_3_3b_part_" + std::to_string(n); }

class Location34Harness : public loc2test::Location2Harness {
protected:
    void SetUp() override
    {
        Location2Harness::SetUp();
        RegisterLocation34Scenes();
    }

    // The game up with its sound table and music, every animation stopped, no scene entered.
    void StartSilent()
    {
        StartGame();
        GiveMusicTracks();
        app->m_SoundEffects.LoadTable();
        StopAnimations();
    }

    TLocation34Screen* Scene(GameState state) { return ScreenOf<TLocation34Screen>(state); }

    // An item put into the strip; an item of the strip taken on the cursor through the scene's strip
    // listener, as a click on it does.
    void Give(const char* item) { app->m_Inventory.AddItem(item, item, 0, false, false); }
    void Hold(GameState state, const std::string& item)
    {
        hxWidget* widget = gLayoutManager->FindWidget(item);
        ASSERT_NE(widget, nullptr) << item;
        Scene(state)->OnItemClick(widget);
        Run(30);
    }
    // The scene's answer to a click on one of its targets.
    void Target(GameState state, const std::string& name)
    {
        hxWidget* widget = gLayoutManager->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        Scene(state)->OnTargetClick(widget);
    }
    bool HasTargetRecord(GameState state, const std::string& name)
    {
        for (const TargetObject& t : Scene(state)->m_TargetObjects)
            if (t.Widget == name)
                return true;
        return false;
    }
    // The cursor kind of a target record, -1 without one.
    int TargetCursor(GameState state, const std::string& name)
    {
        for (const TargetObject& t : Scene(state)->m_TargetObjects)
            if (t.Widget == name)
                return t.Cursor;
        return -1;
    }
    bool HasPickable(GameState state, const std::string& widget)
    {
        for (const PickableObject& p : Scene(state)->m_PickableObjects)
            if (p.widgetName == widget)
                return true;
        return false;
    }
    // A click on one of the scene's pickable objects.
    void Pick(GameState state, const std::string& widget)
    {
        for (PickableObject& p : Scene(state)->m_PickableObjects)
            if (p.widgetName == widget) {
                Scene(state)->OnPickableObjectClick(gLayoutManager->FindWidget(widget), &p);
                Run(30);
                return;
            }
        ADD_FAILURE() << "no pickable " << widget;
    }
    // A click on the widget beside its centre, where the tutorial window's blocker lies while the
    // window points at it.
    void ClickBeside(const std::string& name, int mouseY = 300)
    {
        MoveTo(512, mouseY);
        Run(mouseY == 300 ? 300 : 800);
        ASSERT_TRUE(Visible(name)) << name;
        hxWidget* widget = gLayoutManager->FindWidget(name);
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre(name, x, y)) << name;
        ClickAt(x - widget->GetWidth() / 2 + 2, y - widget->GetHeight() / 2 + 2);
        Run(50);
    }
    // A location-3 map piece taken from the strip and laid by a click on its spot (the spot's top left
    // given): the held piece hangs centred on the pointer by half the size of the generator's piece.
    void LayMapPiece(const std::string& item, int spotLeft, int spotTop)
    {
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip(item));
        const int x = spotLeft + IntProp("map_3_3", "Width") / 2;
        const int y = spotTop + IntProp("map_3_3", "Height") / 2;
        MoveTo(x, y);
        Run(100);
        ClickAt(x, y);
        Run(500);
    }
    // What the hint window last said, and that emptied.
    std::string Said() const { return app->m_HintWindow ? app->m_HintWindow->HintBoxText : std::string(); }
    void ClearSaid()
    {
        if (app->m_HintWindow)
            app->m_HintWindow->HintBoxText.clear();
    }
    // The hint's glow a scene shows on the widget's centre, or none for no widget.
    static std::vector<loc2test::EffectAt> GlowOn(const char* widget)
    {
        if (!widget)
            return {};
        const SceneViewOrigin at = ViewOriginAtCentre(widget);
        return {{static_cast<int>(at.x), static_cast<int>(at.y), at.layer}};
    }
    // Runs until the animation has ended.
    bool RunOut(const std::string& animation, int maxMs = 5000)
    {
        const bool ended = RunUntil([&] { return !Playing(animation); }, maxMs);
        Run(30);
        return ended;
    }
    static int IntProp(const std::string& widget, const char* property)
    {
        hxWidget* found = gLayoutManager->FindWidget(widget);
        return found ? found->GetIntByName(property) : -1;
    }
    static void SetIntProp(const std::string& widget, const char* property, int value)
    {
        hxWidget* found = gLayoutManager->FindWidget(widget);
        ASSERT_NE(found, nullptr) << widget;
        found->SetIntByName(property, value, 0);
    }

    // ---- the generator's two puzzles played by mouse ----

    TScreen_3_3* Plant() { return ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3); }
    // The steam plant opened from the scene, its view grown.
    void OpenSteamPlant()
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Generator"));
        ASSERT_TRUE(RunUntil([&] { return Plant()->m_bPuzzle && Visible("p303_button"); }, 3000));
        Run(1200);
    }
    // Each pipe clicked round until it fits: a click turns it back by 60 degrees.
    void TurnPipesIntoPlace(const char* prefix, int count, const bool* straight)
    {
        for (int n = 1; n <= count; ++n) {
            const std::string pipe = prefix + std::to_string(n);
            for (int i = 0; i < 6 && !Puzzle_3_3a::PipeFits(IntProp(pipe, "Rotate"), straight[n - 1]); ++i) {
                ASSERT_TRUE(Visible(pipe)) << pipe;
                ASSERT_TRUE(ClickShown(pipe)) << pipe;
                Run(30);
            }
            ASSERT_TRUE(Puzzle_3_3a::PipeFits(IntProp(pipe, "Rotate"), straight[n - 1])) << pipe;
        }
    }
    static void TileCellCentre(int column, int row, int& x, int& y)
    {
        x = Puzzle_3_3a::CellLeft(column) + 23;
        y = Puzzle_3_3a::CellTop(row) + 23;
    }
    // A tile pressed in its cell and carried cell by cell along the way.
    void SlideTile(int fromColumn, int fromRow, std::initializer_list<std::pair<int, int>> way)
    {
        int x = 0;
        int y = 0;
        TileCellCentre(fromColumn, fromRow, x, y);
        Press(x, y);
        ASSERT_NE(Plant()->m_iDragAndDropID, 0) << "no tile at " << fromColumn << "," << fromRow;
        for (const auto& [column, row] : way) {
            TileCellCentre(column, row, x, y);
            DragTo(x, y);
            Run(30);
        }
        Release(x, y);
        Run(50);
        EXPECT_EQ(Plant()->m_iDragAndDropID, 0);
    }

    // The board with the instruction's parts opened from the scene, its view grown.
    void OpenInstructionBoard()
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_GeneratorInfo"));
        ASSERT_TRUE(RunUntil([&] { return Plant()->m_bPuzzle2 && !Plant()->m_bZoom1; }, 3000));
        Run(1200);
    }
    // The piece picked up where it lies, as a player clicks it.
    void PickUpPiece(int n)
    {
        ASSERT_TRUE(Visible(InstructionPiece(n))) << n;
        ASSERT_TRUE(ClickShown(InstructionPiece(n))) << n;
        Run(50);
        ASSERT_EQ(Plant()->m_iDraggedPart, n);
    }
    // The pointer carries the carried piece so that its corner lands at (left, top).
    void CarryPieceTo(int n, int left, int top)
    {
        const int x = left + IntProp(InstructionPiece(n), "PointerX");
        const int y = top + IntProp(InstructionPiece(n), "PointerY");
        MoveTo(x, y);
        Run(50);
        ASSERT_EQ(IntProp(InstructionPiece(n), "Left"), left);
        ASSERT_EQ(IntProp(InstructionPiece(n), "Top"), top);
    }
    // A press and release of the button where the pointer is.
    void PressHere(int button)
    {
        const int x = GetMouseX();
        const int y = app->m_pWidgetManager->m_iMouseY;
        Feed(plat::InputEvent::Type::ButtonDown, x, y, button);
        Feed(plat::InputEvent::Type::ButtonUp, x, y, button);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
        Run(50);
    }
    void TurnPieceUpright(int n)
    {
        for (int i = 0; i < 8 && IntProp(InstructionPiece(n), "Rotate") != 0; ++i)
            PressHere(kRightButton);
        ASSERT_EQ(IntProp(InstructionPiece(n), "Rotate"), 0);
    }
    // Picked up, turned upright, carried with its corner to (left, top) and dropped.
    void PlacePiece(int n, int left, int top)
    {
        ASSERT_NO_FATAL_FAILURE(PickUpPiece(n));
        ASSERT_NO_FATAL_FAILURE(TurnPieceUpright(n));
        ASSERT_NO_FATAL_FAILURE(CarryPieceTo(n, left, top));
        PressHere(kLeftButton);
        ASSERT_EQ(Plant()->m_iDraggedPart, 0);
    }
    static constexpr int kLeftButton = 1;
    static constexpr int kRightButton = 3;
};

} // namespace loc34test
