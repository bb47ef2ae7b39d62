// A scene's first drawings that come again unchanged are put back as they came out last frame instead
// of drawn again. Whatever a player does, the picture must be the one drawn afresh: in the menu and in
// every scene, frame after frame, while the panorama is dragged away and back, each frame the game drew
// is compared with the same frame drawn again with nothing put back.
#include "scenes/AllScenes.h"
#include "scenes/GameHarness.h"
#include "scenes/ScreenShot.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "render/DDInterface.h"
#include "swraster/RowBands.h"
#include "widgets/WidgetManager.h"

namespace {

// The frames looked at in each scene, and those on which the panorama is dragged away and back.
constexpr int kFrames = 36;
constexpr int kDragAwayAt = 8;
constexpr int kDragBackAt = 22;

// The draw surface's pixels, row by row.
struct Picture {
    int width = 0, height = 0, bytes = 0;
    std::vector<uint8_t> pixels;
};

class KeptDrawingsTest : public gametest::GameHarness {
protected:
    void TearDown() override
    {
        Vyrn::KeepUnchangedDrawings(true);
        GameHarness::TearDown();
    }

    // The game's window given the display the program makes for it: a window on the desktop, drawn
    // through the software 3D device (the harness's game draws nowhere).
    void GiveDisplay()
    {
        ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
        ASSERT_TRUE(app->m_pDDInterface->m_bIs3D) << "the game does not draw through the software device";
    }

    // The scene entered in the running game (started first), its fade-in over.
    void EnterScene(GameState state)
    {
        // The logos' animations are stopped once, after the start. Later, the scene left stops its own as
        // it leaves, once it has saved its fly-outs: stopped first, they would be freed under it.
        if (!app) {
            StartSilent();
            ASSERT_NO_FATAL_FAILURE(GiveDisplay());
            StopAnimations();
        }
        app->SetState(state, false);
        Run(1200);
        MoveTo(512, 300);
    }

    Picture Read()
    {
        Picture p;
        plat::DirectDrawSurface* surface = app->m_pDDInterface->m_pDrawSurface;
        plat::DDSURFACEDESC desc;
        desc.dwSize = plat::kDDSurfaceDescSize;
        if (!surface || surface->Lock(nullptr, &desc, plat::DDLOCK_WAIT | plat::DDLOCK_READONLY, nullptr) != plat::DD_OK) {
            ADD_FAILURE() << "the draw surface cannot be read";
            return p;
        }
        p.width = static_cast<int>(desc.dwWidth);
        p.height = static_cast<int>(desc.dwHeight);
        p.bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
        const size_t row = static_cast<size_t>(p.width) * static_cast<size_t>(p.bytes);
        p.pixels.resize(row * static_cast<size_t>(p.height));
        for (int y = 0; y < p.height; ++y)
            std::memcpy(p.pixels.data() + row * static_cast<size_t>(y),
                        static_cast<const uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch, row);
        surface->Unlock(nullptr);
        return p;
    }

    // The whole screen drawn, every top-level widget redrawn (a frame of changed widgets alone leans on
    // the last frame's pixels, which differ on their own from a picture drawn afresh).
    Picture DrawnWhole(bool keeping)
    {
        Vyrn::KeepUnchangedDrawings(keeping);
        for (Vyrn::Widget* child : app->m_pWidgetManager->m_lstChildren)
            child->m_bDirty = true;
        app->m_pWidgetManager->DrawScreen();
        Vyrn::DrawHeldRows();
        Picture picture = Read();
        Vyrn::KeepUnchangedDrawings(true);
        return picture;
    }

    // Where the two pictures first differ, and how many pixels do ("" when they are the same).
    static std::string Difference(const Picture& kept, const Picture& fresh)
    {
        if (kept.width != fresh.width || kept.height != fresh.height || kept.bytes != fresh.bytes)
            return "the pictures differ in size";
        if (kept.pixels == fresh.pixels)
            return "";
        int firstX = -1, firstY = -1, count = 0;
        uint32_t was = 0, afresh = 0;
        for (int y = 0; y < kept.height; ++y)
            for (int x = 0; x < kept.width; ++x) {
                const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(kept.width) + static_cast<size_t>(x)) *
                                  static_cast<size_t>(kept.bytes);
                if (std::memcmp(&kept.pixels[at], &fresh.pixels[at], static_cast<size_t>(kept.bytes)) == 0)
                    continue;
                if (count++ == 0) {
                    firstX = x;
                    firstY = y;
                    std::memcpy(&was, &kept.pixels[at], static_cast<size_t>(kept.bytes));
                    std::memcpy(&afresh, &fresh.pixels[at], static_cast<size_t>(kept.bytes));
                }
            }
        std::ostringstream text;
        text << count << " pixels differ, the first at (" << firstX << ", " << firstY << "): 0x" << std::hex << was
             << " drawn, 0x" << afresh << " afresh";
        return text.str();
    }

    // The game's frames, each compared with itself drawn afresh; the panorama dragged away and back
    // when `drag`. The number of frames whose picture matched (the first mismatch ends the run).
    int CompareFrames(const std::string& where, bool drag)
    {
        for (int frame = 0; frame < kFrames; ++frame) {
            if (drag && (frame == kDragAwayAt || frame == kDragBackAt)) {
                const int dx = frame == kDragAwayAt ? -300 : 300;
                const int x = dx > 0 ? 300 : 700;
                Feed(plat::InputEvent::Type::MouseMove, x, 440, 0);
                Feed(plat::InputEvent::Type::ButtonDown, x, 440, 1);
                for (int step = 1; step <= 4; ++step)
                    Feed(plat::InputEvent::Type::MouseMove, x + dx * step / 4, 440, 0);
                Feed(plat::InputEvent::Type::ButtonUp, x + dx, 440, 1);
            }
            // The game's updates and drawing pass, then the whole screen drawn as the game draws it (kept
            // rows put back) and afresh (nothing put back).
            RunMs(10);
            const Picture drawn = DrawnWhole(true);
            const std::string difference = Difference(drawn, DrawnWhole(false));
            if (!difference.empty()) {
                ADD_FAILURE() << where << ", frame " << frame << ": " << difference;
                return frame;
            }
        }
        return kFrames;
    }
};

// The menu's still background is what keeping is for: its frames stay the picture drawn afresh.
TEST_F(KeptDrawingsTest, TheMenusFramesAreThePictureDrawnAfresh)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(GiveDisplay());
    ASSERT_NO_FATAL_FAILURE(WaitForTheMenu());
    ASSERT_TRUE(Vyrn::KeepsUnchangedDrawings());
    EXPECT_EQ(CompareFrames("the menu", false), kFrames);
}

// Every scene the game enters, its panorama dragged away and back.
TEST_F(KeptDrawingsTest, EverySceneFramesAreThePictureDrawnAfresh)
{
    for (const gametest::SceneCase& scene : gametest::AllScenes()) {
        ASSERT_NO_FATAL_FAILURE(EnterScene(scene.state));
        CompareFrames(std::string("scene ") + scene.name, true);
    }
}

} // namespace
