#pragma once
// The game's screen as a player sees it: the window given a display drawn through the software 3D
// device, and its whole picture read back after a full drawing pass. With VYRN_TEST_SHOTS set to a
// folder, a picture read is also written there as a PNG, to be looked at.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "files/ImageLib.h"
#include "hogame/GameApp.h"
#include "platform/Window.h"
#include "render/DDInterface.h"
#include "swraster/RowBands.h"
#include "tools/SamplePictures.h"
#include "widgets/WidgetManager.h"

namespace screenshot {

// The game's window on a desktop, drawn through the software 3D device (a test's game draws nowhere).
// A display taken away before may be given again: it is set up anew, as the game sets its display up
// again after a change of mode.
inline void GiveDisplay(GameApp& app, Vyrn::DDInterface* again = nullptr)
{
    plat::SetDesktopSizeOverride(1280, 1024);
    app.m_bWindowed = true;
    app.m_bCurrentlyWindowed = true;
    app.m_bRun3DTest = true;
    app.m_pDDInterface = again ? again : new Vyrn::DDInterface(&app);
    ASSERT_EQ(app.InitDisplay(), Vyrn::RESULT_OK) << app.m_pDDInterface->m_strLastError;
    app.RebuildImageData();
    app.AttachScreenImage();
}

// A display given to the game for a while: what it was given, and what the game had before.
struct LentDisplay {
    // Pictures made while the display was there name it: it is kept until the game is gone.
    std::unique_ptr<Vyrn::DDInterface> display;
    bool lent = false;
    bool windowed = false;
    bool currentlyWindowed = false;
    Vyrn::Rect inputDest, inputSource;
    int32_t width = 0, height = 0;
};

// The game given a display (the one lent before, when there is one), what it had noted to be put back.
inline void LendDisplay(GameApp& app, LentDisplay& lent)
{
    ASSERT_EQ(app.m_pDDInterface, nullptr) << "the game has a display already";
    lent.windowed = app.m_bWindowed;
    lent.currentlyWindowed = app.m_bCurrentlyWindowed;
    lent.inputDest = app.m_pWidgetManager->m_rcInputDest;
    lent.inputSource = app.m_pWidgetManager->m_rcInputSource;
    lent.width = app.m_pWidgetManager->m_iWidth;
    lent.height = app.m_pWidgetManager->m_iHeight;
    lent.lent = true;
    GiveDisplay(app, lent.display.release());
}

// The lent display taken back: every picture reads its surface back into its bits (as the game does
// before it sets a display up anew), the display lets its surfaces go, and the game draws nowhere
// again, with the window's modes and the pointer's mapping it had before.
inline void TakeDisplay(GameApp& app, LentDisplay& lent)
{
    if (!lent.lent)
        return;
    lent.lent = false;
    Vyrn::DrawHeldRows();
    app.PurgeImageData();
    app.m_pWidgetManager->m_pImage = nullptr;
    lent.display.reset(app.m_pDDInterface);
    app.m_pDDInterface = nullptr;
    if (lent.display)
        lent.display->ReleaseAll();
    app.m_bWindowed = lent.windowed;
    app.m_bCurrentlyWindowed = lent.currentlyWindowed;
    app.m_pWidgetManager->m_rcInputDest = lent.inputDest;
    app.m_pWidgetManager->m_rcInputSource = lent.inputSource;
    app.m_pWidgetManager->m_iWidth = lent.width;
    app.m_pWidgetManager->m_iHeight = lent.height;
    plat::SetDesktopSizeOverride(0, 0);
}

// The whole screen drawn afresh and read back, 0xFFRRGGBB pixels.
inline Vyrn::Rgba Shot(GameApp& app, const std::string& name = "shot")
{
    for (Vyrn::Widget* child : app.m_pWidgetManager->m_lstChildren)
        child->m_bDirty = true;
    app.m_pWidgetManager->DrawScreen();
    Vyrn::DrawHeldRows();
    plat::DirectDrawSurface* surface = app.m_pDDInterface ? app.m_pDDInterface->m_pDrawSurface : nullptr;
    plat::DDSURFACEDESC desc;
    desc.dwSize = plat::kDDSurfaceDescSize;
    if (!surface || surface->Lock(nullptr, &desc, plat::DDLOCK_WAIT | plat::DDLOCK_READONLY, nullptr) != plat::DD_OK) {
        ADD_FAILURE() << "the draw surface cannot be read";
        return Vyrn::Rgba(0, 0, 0);
    }
    Vyrn::Rgba picture(static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), 0);
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    EXPECT_EQ(bytes, 4) << "a screen of " << bytes * 8 << " bits";
    for (int y = 0; bytes == 4 && y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            uint32_t v = 0;
            std::memcpy(&v, static_cast<const uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch + x * 4, 4);
            picture.At(x, y) = 0xFF000000u | (v & 0xFFFFFF);
        }
    surface->Unlock(nullptr);
    if (const char* folder = std::getenv("VYRN_TEST_SHOTS")) {
        ImageLib::Image image(picture.width, picture.height);
        std::copy(picture.pixels.begin(), picture.pixels.end(), image.GetBits());
        ImageLib::WritePngImage(std::string(folder) + "/" + name + ".png", &image);
    }
    return picture;
}

} // namespace screenshot
