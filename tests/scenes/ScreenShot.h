#pragma once
// The game's screen as a player sees it: the window given a display drawn through the software 3D
// device, and its whole picture read back after a full drawing pass. With VYRN_TEST_SHOTS set to a
// folder, a picture read is also written there as a PNG, to be looked at.
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
inline void GiveDisplay(GameApp& app)
{
    plat::SetDesktopSizeOverride(1280, 1024);
    app.m_bWindowed = true;
    app.m_bCurrentlyWindowed = true;
    app.m_bRun3DTest = true;
    app.m_pDDInterface = new Vyrn::DDInterface(&app);
    ASSERT_EQ(app.InitDisplay(), Vyrn::RESULT_OK) << app.m_pDDInterface->m_strLastError;
    app.RebuildImageData();
    app.AttachScreenImage();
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
