/*
 * Checks the cursor handles: system cursors looked up by number, cursors built from AND and XOR
 * bit planes, and the rule for which one is on show. The current cursor and the show count are
 * shared by the whole process, so the fixture resets them on both sides of each test.
 */
#include "platform/Cursors.h"

#include <gtest/gtest.h>

namespace {

class CursorsTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ResetCursors(); }
    void TearDown() override { plat::ResetCursors(); }
};

TEST_F(CursorsTest, SystemCursorsByTheirNumbers)
{
    const uintptr_t ids[] = {plat::IDC_ARROW, plat::IDC_IBEAM, plat::IDC_WAIT, plat::IDC_NO, plat::IDC_SIZEALL,
                             plat::IDC_SIZENESW, plat::IDC_SIZENS, plat::IDC_SIZENWSE, plat::IDC_SIZEWE, plat::IDC_HAND};
    for (uintptr_t id : ids) {
        plat::HCURSOR c = plat::LoadCursor(nullptr, id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(plat::LoadCursor(nullptr, id), c) << id; // one handle per id
        plat::CursorInfo info;
        ASSERT_TRUE(plat::GetCursorInfo(c, &info));
        EXPECT_TRUE(info.system);
        EXPECT_EQ(info.systemId, id);
        EXPECT_FALSE(plat::DestroyCursor(c)); // system cursors stay
    }
    EXPECT_EQ(plat::LoadCursor(nullptr, 12345), nullptr);
    // System cursors are found only with a null instance; the same id with another instance gives
    // nothing.
    EXPECT_EQ(plat::LoadCursor(reinterpret_cast<void*>(1), plat::IDC_ARROW), nullptr);
}

TEST_F(CursorsTest, ArtMapsToWindowsPlanes)
{
    auto shape = plat::CursorFromArt(8, 2, 0, 0, {"X.~ ", ""});
    // Eight pixels fit one byte, so two rows make two bytes per plane.
    ASSERT_EQ(shape.andPlane.size(), 2u);
    EXPECT_EQ(shape.andPlane[0], 0x3F); // black and white clear AND
    EXPECT_EQ(shape.xorPlane[0], 0x60); // white and inverted set XOR
    // The second row of the art is an empty string, and what the art leaves out is transparent:
    // AND set, XOR clear.
    EXPECT_EQ(shape.andPlane[1], 0xFF);
    plat::HCURSOR h = plat::CreateCursor(nullptr, 0, 0, 8, 2, shape.andPlane.data(), shape.xorPlane.data());
    // CursorPixel gives 1 for black, 2 for white, 3 for inverted, 0 for transparent and -1 outside
    // the cursor.
    EXPECT_EQ(plat::CursorPixel(h, 0, 0), 1);
    EXPECT_EQ(plat::CursorPixel(h, 1, 0), 2);
    EXPECT_EQ(plat::CursorPixel(h, 2, 0), 3);
    EXPECT_EQ(plat::CursorPixel(h, 3, 0), 0);
    EXPECT_EQ(plat::CursorPixel(h, 8, 0), -1);
    // Sizes and hot spots that cannot be.
    EXPECT_EQ(plat::CreateCursor(nullptr, 0, 0, 7, 2, shape.andPlane.data(), shape.xorPlane.data()), nullptr);
    // The hot spot must lie inside the cursor: with a width of 8 its x runs from 0 to 7.
    EXPECT_EQ(plat::CreateCursor(nullptr, 8, 0, 8, 2, shape.andPlane.data(), shape.xorPlane.data()), nullptr);
    EXPECT_EQ(plat::CreateCursor(nullptr, 0, 0, 8, 2, nullptr, shape.xorPlane.data()), nullptr);
}

TEST_F(CursorsTest, ShownCursorFollowsSetCursorAndTheShowCount)
{
    EXPECT_FALSE(plat::IsCursorVisible());
    plat::HCURSOR arrow = plat::LoadCursor(nullptr, plat::IDC_ARROW);
    EXPECT_EQ(plat::SetCursor(arrow), nullptr);
    EXPECT_TRUE(plat::IsCursorVisible());
    // ShowCursor returns the new count, which starts at 0. The cursor shows while the count is not
    // negative and a cursor is set, so hiding gives -1 and showing again 0.
    EXPECT_EQ(plat::ShowCursor(false), -1);
    EXPECT_FALSE(plat::IsCursorVisible());
    EXPECT_EQ(plat::ShowCursor(true), 0);
    EXPECT_TRUE(plat::IsCursorVisible());
    EXPECT_EQ(plat::SetCursor(nullptr), arrow); // no cursor at all
    EXPECT_FALSE(plat::IsCursorVisible());
    // Destroying the cursor on show takes it off.
    auto shape = plat::CursorFromArt(32, 32, 11, 4, {"", "", "", "", "          XXX", "         X...X"});
    // The art gives six rows of 32; the planes still cover the full size, with the rest
    // transparent.
    plat::HCURSOR hand = plat::CreateCursor(nullptr, shape.hotX, shape.hotY, 32, 32, shape.andPlane.data(), shape.xorPlane.data());
    plat::SetCursor(hand);
    EXPECT_EQ(plat::GetCursor(), hand);
    EXPECT_TRUE(plat::DestroyCursor(hand));
    EXPECT_EQ(plat::GetCursor(), nullptr);
}

} // namespace
