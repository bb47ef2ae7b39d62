/*
 * Checks the polygon clipper against one plane at a time, the vertex blend used for cut edges, the
 * copying of locked 16-bit and 32-bit surfaces into 8-bit channels, and the adapter probe's
 * failure path. The clip tests go from whole polygons down to a single edge and then to a single
 * blended vertex, so a failure in a later test helps to explain one in an earlier test.
 */
#include "render/D3DClip.h"

#include <gtest/gtest.h>

#include "render/D3DProbe.h"

namespace {

using Vyrn::D3DTLVertex;

// Depth, rhw and specular get fixed non-zero values, so a vertex that loses its carried fields in
// a cut shows up when it is compared.
D3DTLVertex V(float x, float y, float u = 0, float v = 0, uint32_t color = 0xFF000000)
{
    D3DTLVertex out;
    out.sx = x;
    out.sy = y;
    out.sz = 0.5f;
    out.rhw = 2;
    out.tu = u;
    out.tv = v;
    out.color = color;
    out.specular = 0x12345678;
    return out;
}

TEST(D3DClipTest, FewerThanTwoVerticesGiveNothing)
{
    const D3DTLVertex one = V(0, 0);
    Vyrn::D3DClipVertexList out;
    Vyrn::ClipPolygonBoundaryMin(&one, 1, Vyrn::ClipField_X, -10, out);
    Vyrn::ClipPolygonBoundaryMax(&one, 1, Vyrn::ClipField_X, 10, out);
    // A null array is allowed with a count of zero, so the count has to be tested before a vertex
    // is read.
    Vyrn::ClipPolygonBoundaryMin(nullptr, 0, Vyrn::ClipField_X, 0, out);
    EXPECT_TRUE(out.empty());
}

TEST(D3DClipTest, APolygonOnTheKeptSideComesOutUnchangedAndInOrder)
{
    const D3DTLVertex tri[] = {V(1, 1), V(5, 1), V(3, 4)};
    Vyrn::D3DClipVertexList out;
    Vyrn::ClipPolygonBoundaryMin(tri, 3, Vyrn::ClipField_X, 0, out);
    ASSERT_EQ(out.size(), 3u);
    // Comparing index by index also pins the starting vertex: the same triangle rotated to begin
    // at (5, 1) would fail.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].sx, tri[i].sx);
        EXPECT_EQ(out[i].sy, tri[i].sy);
    }
}

TEST(D3DClipTest, EachPlaneKeepsItsSideOfASquare)
{
    // A square from (0, 0) to (10, 10), u and v running 0..1 with it.
    const D3DTLVertex square[] = {V(0, 0, 0, 0), V(10, 0, 1, 0), V(10, 10, 1, 1), V(0, 10, 0, 1)};
    struct Case {
        int32_t field;
        bool min;
        float limit;
    };
    // Each limit crosses two opposite sides of the square, so two corners go and two cut vertices
    // come in. X min 4 leaves (4, 0), (10, 0), (10, 10) and (4, 10), with u = 0.4 at the cuts.
    const Case cases[] = {
        {Vyrn::ClipField_X, true, 4},   {Vyrn::ClipField_X, false, 4},   {Vyrn::ClipField_Y, true, 7},
        {Vyrn::ClipField_Y, false, 7},  {Vyrn::ClipField_U, true, 0.25f}, {Vyrn::ClipField_V, false, 0.5f},
    };
    for (const Case& c : cases) {
        Vyrn::D3DClipVertexList out;
        if (c.min)
            Vyrn::ClipPolygonBoundaryMin(square, 4, c.field, c.limit, out);
        else
            Vyrn::ClipPolygonBoundaryMax(square, 4, c.field, c.limit, out);
        ASSERT_EQ(out.size(), 4u) << c.field << " " << c.min;
        int onLimit = 0;
        for (const D3DTLVertex& v : out) {
            const float f = Vyrn::ClipFieldValue(v, c.field);
            if (c.min)
                EXPECT_GE(f, c.limit);
            else
                EXPECT_LE(f, c.limit);
            // The comparison is exact on purpose: a cut vertex must land on the limit itself, not
            // merely near it.
            onLimit += f == c.limit;
            // Position and texture stay in step.
            EXPECT_FLOAT_EQ(v.tu * 10, v.sx);
            EXPECT_FLOAT_EQ(v.tv * 10, v.sy);
            EXPECT_EQ(v.specular, 0x12345678u);
        }
        EXPECT_EQ(onLimit, 2);
    }
    // z is field 2 and unknown fields read 0.
    Vyrn::D3DClipVertexList out;
    Vyrn::ClipPolygonBoundaryMin(square, 4, Vyrn::ClipField_Z, 0.6f, out);
    EXPECT_TRUE(out.empty());
    // With the field read as 0 and a limit of 0, the vertices sit exactly on the limit. Max counts
    // that as outside and drops the square, while min counts it as inside and keeps all four
    // corners.
    Vyrn::ClipPolygonBoundaryMax(square, 4, 9, 0.0f, out);
    EXPECT_TRUE(out.empty());
    Vyrn::ClipPolygonBoundaryMin(square, 4, 9, 0.0f, out);
    EXPECT_EQ(out.size(), 4u);
}

TEST(D3DClipTest, AVertexExactlyOnTheLimitIsInsideForMinAndOutsideForMax)
{
    const D3DTLVertex p = V(5, 0), c = V(8, 0);
    Vyrn::D3DClipVertexList minOut, maxOut;
    // An edge that stays inside adds its end point alone; its start, x = 5, is not repeated here.
    Vyrn::ClipEdgeMin(p, c, 5, Vyrn::ClipField_X, minOut);
    ASSERT_EQ(minOut.size(), 1u);
    EXPECT_EQ(minOut[0].sx, 8);
    // Max: the edge runs from outside to outside.
    Vyrn::ClipEdgeMax(p, c, 5, Vyrn::ClipField_X, maxOut);
    EXPECT_TRUE(maxOut.empty());
    // Going from outside to inside adds the cut at 5 first and then the end point 2, which keeps
    // the polygon's order.
    Vyrn::ClipEdgeMax(c, V(2, 0), 5, Vyrn::ClipField_X, maxOut);
    ASSERT_EQ(maxOut.size(), 2u);
    EXPECT_EQ(maxOut[0].sx, 5);
    EXPECT_EQ(maxOut[1].sx, 2);
}

TEST(D3DClipTest, CrossingVerticesBlendColoursOnlyWhenTheyDiffer)
{
    // At a quarter of the way alpha is 255 - 63.75 = 191.25, giving 191, and red is 63.75, giving
    // 64. Channels are therefore rounded to nearest; truncation would give 63 for red.
    const D3DTLVertex a = V(0, 0, 0, 0, 0xFF000000), b = V(4, 8, 1, 1, 0x00FF8001);
    const D3DTLVertex mid = Vyrn::InterpolateVertex(a, b, 0.25f);
    EXPECT_FLOAT_EQ(mid.sx, 1);
    EXPECT_FLOAT_EQ(mid.sy, 2);
    EXPECT_FLOAT_EQ(mid.tu, 0.25f);
    EXPECT_EQ(mid.color, 0xBF402000u); // 191, 64, 32, 0 (0.25 rounds to 0)
    EXPECT_EQ(mid.sz, a.sz);
    EXPECT_EQ(mid.rhw, a.rhw);
    const D3DTLVertex same = Vyrn::InterpolateVertex(V(0, 0, 0, 0, 0x80808080), V(1, 1, 0, 0, 0x80808080), 0.3f);
    EXPECT_EQ(same.color, 0x80808080u);
}

TEST(D3DClipTest, LockedSurfacesCopyTheirTopBitsIntoEightBitChannels)
{
    // 16-bit 565 with all bits set, and a row pitch wider than the picture.
    const uint16_t pixels16[] = {0xFFFF, 0xF800, 0x1234, 0x07E0, 0x001F, 0x0000};
    uint32_t out[4] = {};
    Vyrn::D3DTestBuffer buffer{out, 2, 2};
    Vyrn::LockedSurfaceDesc desc;
    // Six bytes hold three 16-bit pixels but the picture is two wide, so 0x1234 is padding and the
    // second row starts at 0x07E0.
    desc.lPitch = 6;
    desc.lpSurface = pixels16;
    desc.dwRBitMask = 0xF800;
    desc.dwGBitMask = 0x07E0;
    desc.dwBBitMask = 0x001F;
    Vyrn::CopyLockedSurface16(buffer, desc);
    // Five bits of ones become 0xF8 and six become 0xFC: the low bits stay zero instead of being
    // filled by repeating the high ones. Alpha is set to 0xFF.
    EXPECT_EQ(out[0], 0xFFF8FCF8u);
    EXPECT_EQ(out[1], 0xFFF80000u);
    EXPECT_EQ(out[2], 0xFF00FC00u);
    EXPECT_EQ(out[3], 0xFF0000F8u);

    const uint32_t pixels32[] = {0x00123456, 0xAB000000, 0x00FFFFFF};
    uint32_t out32[3] = {};
    Vyrn::D3DTestBuffer b32{out32, 3, 1};
    Vyrn::LockedSurfaceDesc d32;
    d32.lPitch = 12;
    d32.lpSurface = pixels32;
    d32.dwRBitMask = 0x00FF0000;
    d32.dwGBitMask = 0x0000FF00;
    d32.dwBBitMask = 0x000000FF;
    Vyrn::CopyLockedSurface32(b32, d32);
    EXPECT_EQ(out32[0], 0xFF123456u);
    // The source's top byte, 0xAB, lies outside the three masks and is replaced by 0xFF.
    EXPECT_EQ(out32[1], 0xFF000000u);
    EXPECT_EQ(out32[2], 0xFFFFFFFFu);

    // A 10-bit channel keeps its top 8 bits and does not spill into its neighbour.
    const uint32_t wide[] = {0x3FF00000};
    uint32_t outWide[1] = {};
    Vyrn::D3DTestBuffer bw{outWide, 1, 1};
    Vyrn::LockedSurfaceDesc dw;
    dw.lPitch = 4;
    dw.lpSurface = wide;
    dw.dwRBitMask = 0x3FF00000;
    dw.dwGBitMask = 0x000FFC00;
    dw.dwBBitMask = 0x000003FF;
    Vyrn::CopyLockedSurface32(bw, dw);
    EXPECT_EQ(outWide[0], 0xFFFF0000u);
}

TEST(D3DClipTest, WithoutTheDirect3D8LibraryTheProbeFailsAndLeavesTheOutputs)
{
    Vyrn::AdapterGuid guid;
    // The 7 and the two strings are markers: a probe that clears its outputs before failing would
    // be caught.
    guid.m_bytes[0] = 7;
    std::string driver = "before", description = "unchanged";
    EXPECT_FALSE(Vyrn::ProbeD3D8Adapter(guid, driver, description));
    EXPECT_EQ(guid.m_bytes[0], 7);
    EXPECT_EQ(driver, "before");
    EXPECT_EQ(description, "unchanged");
}

} // namespace
