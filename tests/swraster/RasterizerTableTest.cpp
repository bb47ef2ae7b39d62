#include "swraster/SpanRasterizer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Vyrn;

class RasterizerTableContents : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitRasterizerTable(); }
};

TEST_F(RasterizerTableContents, NamedEntries)
{
    struct Case {
        int index;
        SpanRasterizer routine;
    } cases[] = {
        {0, &SpanRasterizerNoDraw},  {3, &SpanRasterizerNoDraw},  {8, &SpanRasterizerNoDraw},
        {11, &SpanRasterizerNoDraw}, {99, &SpanRasterizerNoDraw}, {4, SpanRasterizer4},
        {13, SpanRasterizer4},       {15, SpanRasterizer6},       {69, SpanRasterizer68},
        {79, SpanRasterizer70},      {110, SpanRasterizer102},    {16, SpanRasterizer16},
        {48, SpanRasterizer16},      {49, SpanRasterizer17},      {50, SpanRasterizer50},
        {81, SpanRasterizer81},      {127, SpanRasterizer127},    {47, SpanRasterizer38},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RasterizerTable[c.index], c.routine) << "index " << c.index;
}

TEST_F(RasterizerTableContents, HoldsSeventyOneRoutinesInEveryEntry)
{
    std::set<SpanRasterizer> routines;
    for (int i = 0; i < RASTER_TABLE_SIZE; ++i) {
        ASSERT_NE(RasterizerTable[i], nullptr) << i;
        routines.insert(RasterizerTable[i]);
    }
    EXPECT_EQ(routines.size(), 71u);
    int noDraw = 0;
    for (int i = 0; i < RASTER_TABLE_SIZE; ++i)
        noDraw += RasterizerTable[i] == &SpanRasterizerNoDraw;
    EXPECT_EQ(noDraw, 32);
    // Every textured entry has a routine of its own, but 0x888 shares 16 and 17 with 0x8888.
    auto shared = [](int i, int j) { return (i & 31) <= 17 && (i & 31) == (j & 31) && (i >> 5) <= 1 && (j >> 5) <= 1; };
    for (int i = 0; i < RASTER_TABLE_SIZE; ++i) {
        if (!(i & RASTER_TEXTURED))
            continue;
        for (int j = 0; j < RASTER_TABLE_SIZE; ++j)
            if (j != i && !shared(i, j) && RasterizerTable[j] == RasterizerTable[i])
                ADD_FAILURE() << "entries " << i << " and " << j << " share a routine";
    }
}

TEST_F(RasterizerTableContents, FormatGroups)
{
    EXPECT_EQ(RasterFormatGroup(RasterFormat::ARGB8888), 0);
    EXPECT_EQ(RasterFormatGroup(RasterFormat::RGB888), 1);
    EXPECT_EQ(RasterFormatGroup(RasterFormat::RGB565), 2);
    EXPECT_EQ(RasterFormatGroup(RasterFormat::RGB555), 3);
    EXPECT_EQ(RasterFormatGroup(static_cast<RasterFormat>(0)), 0);
    EXPECT_EQ(RasterFormatGroup(static_cast<RasterFormat>(0x1234)), 0);
}

} // namespace
