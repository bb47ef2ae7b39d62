// The display in 3D mode on the software device: the 3D test decides, Direct3D starts on the draw
// surface, the screen image's drawing goes through the device, and failures switch 3D off.
#include <gtest/gtest.h>

#include <vector>

#include "render/D3DInterface.h"
#include "render/D3DTest.h"
#include "render/DDInterface.h"
#include "render/DisplayTestSupport.h"
#include "render/Graphics.h"

namespace {

using Vyrn::Rect;

class Display3DTest : public VyrnTest::DisplayFixture {
protected:
    void SetUp() override
    {
        swdev::ResetSoftwareDeviceSettings();
        Vyrn::gDirect3DFailureText.clear();
        DisplayFixture::SetUp();
        mApp.mSettings.m_bRun3DTest = true;
    }
    void TearDown() override
    {
        DisplayFixture::TearDown();
        swdev::ResetSoftwareDeviceSettings();
        Vyrn::gDirect3DFailureText.clear();
        Vyrn::gD3DTextureLimits = Vyrn::D3DTextureLimits();
    }
    // The draw surface's pixel, 0x00RRGGBB.
    uint32_t DrawPixel(int32_t x, int32_t y)
    {
        plat::DDSURFACEDESC desc;
        desc.dwSize = plat::kDDSurfaceDescSize;
        EXPECT_EQ(mDisplay->m_pDrawSurface->Lock(nullptr, &desc, plat::DDLOCK_WAIT | plat::DDLOCK_READONLY, nullptr),
                  plat::DD_OK);
        const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch;
        const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        mDisplay->m_pDrawSurface->Unlock(nullptr);
        return p & 0xFFFFFF;
    }
};

TEST_F(Display3DTest, SoftwareDevicePassesTheTestAndTheScreenImageDrawsThroughIt)
{
    ASSERT_EQ(mDisplay->Init(mWindow, true), Vyrn::RESULT_OK) << mDisplay->m_strLastError;
    ASSERT_NE(mDisplay->m_pD3DTester, nullptr);
    EXPECT_EQ(mDisplay->m_pD3DTester->m_strFailureReason, "");
    EXPECT_EQ(mDisplay->m_pD3DTester->m_strWarning, "");
    EXPECT_GE(mDisplay->m_pD3DTester->m_nDriverYear, 2002);
    EXPECT_TRUE(mDisplay->m_bIs3D);
    EXPECT_NE(mDisplay->m_pD3DInterface->GetDevice(), nullptr);
    EXPECT_TRUE(mDisplay->m_pScreenImage->Is3DDrawSurface());

    Vyrn::MemoryImage picture;
    // Opaque pictures become 16-bit textures: a colour that 5-6-5 keeps exactly.
    VyrnTest::Fill(picture, 10, 6, 0xFFFF00FF);
    Vyrn::Graphics g(mDisplay->m_pScreenImage);
    g.DrawImage(&picture, 5, 4);
    const Vyrn::Point triangle[3] = {{40, 10}, {60, 10}, {40, 30}};
    ASSERT_TRUE(mDisplay->m_pScreenImage->TryFillPolygon3D(triangle, 3, nullptr, Vyrn::Color(255, 255, 0),
                                                           Vyrn::DRAWMODE_NORMAL, 0, 0, 0));
    EXPECT_TRUE(mDisplay->m_pD3DInterface->m_bInScene);
    ASSERT_TRUE(mDisplay->Redraw(nullptr));
    EXPECT_FALSE(mDisplay->m_pD3DInterface->m_bInScene);
    EXPECT_EQ(DrawPixel(5, 4), 0xFF00FFu);
    EXPECT_EQ(DrawPixel(14, 9), 0xFF00FFu);
    EXPECT_EQ(DrawPixel(15, 9), 0u);
    EXPECT_EQ(DrawPixel(42, 12), 0xFFFF00u);
    int32_t w = 0, h = 0;
    const std::vector<uint32_t> shown = Presented(w, h);
    ASSERT_EQ(w, 64);
    EXPECT_EQ(shown[static_cast<size_t>(4 * w + 5)] & 0xFFFFFF, 0xFF00FFu);
}

TEST_F(Display3DTest, ImagePurgedToItsTexturesReadsBackThroughTheDisplay)
{
    ASSERT_EQ(mDisplay->Init(mWindow, true), Vyrn::RESULT_OK);
    Vyrn::MemoryImage picture(&mApp);
    std::vector<uint32_t> bits(20 * 10);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = 0x80000000u | static_cast<uint32_t>(i);
    picture.SetBits(bits.data(), 20, 10);
    picture.mPurgeBits = true;
    Vyrn::Graphics g(mDisplay->m_pScreenImage);
    g.DrawImage(&picture, 0, 0);
    EXPECT_EQ(picture.mBits, nullptr);
    ASSERT_NE(picture.mD3DData, nullptr);
    const uint32_t* back = picture.GetBits();
    EXPECT_EQ(back[0], 0x80000000u);
    EXPECT_EQ(back[199], 0x80000000u | 199u);
}

TEST_F(Display3DTest, FailingTestKeepsTheDisplayIn2D)
{
    swdev::GetSoftwareDeviceSettings().ignoreBlend = true;
    ASSERT_EQ(mDisplay->Init(mWindow, true), Vyrn::RESULT_OK);
    EXPECT_EQ(mDisplay->m_pD3DTester->m_strFailureReason, "Alpha blend Not Supported");
    EXPECT_FALSE(mDisplay->m_bIs3D);
    EXPECT_EQ(mDisplay->m_pD3DInterface->GetDevice(), nullptr);
    // No 3D test asked for: none runs.
    RemakeDisplay();
    mApp.mSettings.m_bRun3DTest = false;
    ASSERT_EQ(mDisplay->Init(mWindow, true), Vyrn::RESULT_OK);
    EXPECT_EQ(mDisplay->m_pD3DTester, nullptr);
    EXPECT_FALSE(mDisplay->m_bIs3D);
}

TEST_F(Display3DTest, DeviceThatCannotStartGivesResult7)
{
    ASSERT_EQ(mDisplay->Init(mWindow, true), Vyrn::RESULT_OK);
    swdev::GetSoftwareDeviceSettings().failCreateDevice = true;
    EXPECT_EQ(mDisplay->Init(mWindow, true), Vyrn::RESULT_3D_FAIL);
    EXPECT_EQ(mDisplay->m_strLastError, "3D init error: CreateDevice IID_IDirect3DHALDevice: DSERR_GENERIC");
    EXPECT_FALSE(mDisplay->Redraw(nullptr));
}

TEST_F(Display3DTest, FailureDuringAFrameSwitches3DOffAtThePresent)
{
    ASSERT_EQ(mDisplay->Init(mWindow, true), Vyrn::RESULT_OK);
    swdev::GetSoftwareDeviceSettings().failDrawPrimitive = true;
    const Vyrn::Point triangle[3] = {{0, 0}, {20, 0}, {0, 20}};
    mDisplay->m_pScreenImage->TryFillPolygon3D(triangle, 3, nullptr, Vyrn::Color(255, 255, 0), Vyrn::DRAWMODE_NORMAL,
                                               0, 0, 0);
    EXPECT_EQ(Vyrn::gDirect3DFailureText, "DrawPrimitive (FillPoly): DSERR_GENERIC");
    EXPECT_FALSE(mDisplay->Redraw(nullptr));
    EXPECT_FALSE(mDisplay->m_bIs3D);
    // Made anew, the display draws in 2D (the 3D test does not run again).
    swdev::GetSoftwareDeviceSettings().failDrawPrimitive = false;
    ASSERT_EQ(mDisplay->Init(mWindow, true), Vyrn::RESULT_OK);
    EXPECT_FALSE(mDisplay->m_bIs3D);
    EXPECT_TRUE(mDisplay->Redraw(nullptr));
}

} // namespace
