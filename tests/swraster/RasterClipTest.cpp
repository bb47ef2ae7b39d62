#include "swraster/RasterClip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Vyrn::ClipPolygonToRect;
using Vyrn::gClipVertexCount;
using Vyrn::TexturedVertex;

struct Clipped {
    int count = 0;
    std::vector<const TexturedVertex*> list;
};

Clipped Clip(const TexturedVertex& a, const TexturedVertex& b, const TexturedVertex& c, float left, float right,
             float top, float bottom)
{
    const TexturedVertex* tri[3] = {&a, &b, &c};
    const TexturedVertex* out[Vyrn::CLIP_LIST_SIZE];
    Clipped r;
    r.count = ClipPolygonToRect(tri, out, left, right, top, bottom);
    for (int i = 0; i < r.count; ++i)
        r.list.push_back(out[i]);
    if (r.count > 0) {
        EXPECT_EQ(out[r.count], nullptr) << "the list ends with a null pointer";
    }
    return r;
}

TEST(RasterClip, TriangleInsideComesOutUnchangedWithoutNewVertices)
{
    const TexturedVertex a{1, 1, 0, 0, 1}, b{8, 2, 1, 0, 2}, c{3, 9, 0, 1, 3};
    const Clipped r = Clip(a, b, c, 0, 9, 0, 9);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.list, (std::vector<const TexturedVertex*>{&a, &b, &c}));
    EXPECT_EQ(gClipVertexCount, 0);
}

TEST(RasterClip, VerticesOnTheSidesCountAsInside)
{
    const TexturedVertex a{0, 0, 0, 0, 0}, b{9, 0, 0, 0, 0}, c{9, 9, 0, 0, 0}, d{0, 9, 0, 0, 0};
    EXPECT_EQ(Clip(a, b, c, 0, 9, 0, 9).count, 3);
    EXPECT_EQ(Clip(a, c, d, 0, 9, 0, 9).count, 3);
    EXPECT_EQ(gClipVertexCount, 0);
}

TEST(RasterClip, TriangleBeyondAnySideGivesNothing)
{
    struct Case {
        const char* side;
        TexturedVertex a, b, c;
    } cases[] = {
        {"left", {-5, 1, 0, 0, 0}, {-1, 2, 0, 0, 0}, {-3, 8, 0, 0, 0}},
        {"right", {10, 1, 0, 0, 0}, {15, 2, 0, 0, 0}, {12, 8, 0, 0, 0}},
        {"top", {1, -5, 0, 0, 0}, {8, -1, 0, 0, 0}, {3, -0.5f, 0, 0, 0}},
        {"bottom", {1, 9.5f, 0, 0, 0}, {8, 12, 0, 0, 0}, {3, 20, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Clip(c.a, c.b, c.c, 0, 9, 0, 9).count, 0) << c.side;
}

TEST(RasterClip, NarrowRectangles)
{
    const TexturedVertex a{-4, 0, 0, 0, 0}, b{8, 1, 0, 0, 0}, c{2, 8, 0, 0, 0};
    const Clipped one = Clip(a, b, c, 3, 3, 0, 9); // a width of 1
    ASSERT_GE(one.count, 3);
    for (const TexturedVertex* v : one.list)
        EXPECT_NEAR(v->x, 3.0f, 1e-4f);
    EXPECT_EQ(Clip(a, b, c, 3, 2, 0, 9).count, 0); // a width of 0
}

TEST(RasterClip, OneVertexBeyondTheLeftGivesFourVerticesInOrder)
{
    const TexturedVertex out{-10, 5, 0, 0, 0}, in1{10, 0, 1, 0, 0}, in2{10, 10, 0, 1, 0};
    const Clipped r = Clip(out, in1, in2, 0, 20, -20, 20);
    ASSERT_EQ(r.count, 4);
    EXPECT_EQ(r.list[0]->x, 0.0f);
    EXPECT_EQ(r.list[0]->y, 2.5f); // on the edge to the next vertex
    EXPECT_EQ(r.list[1], &in1);
    EXPECT_EQ(r.list[2], &in2);
    EXPECT_EQ(r.list[3]->x, 0.0f);
    EXPECT_EQ(r.list[3]->y, 7.5f); // on the edge back to the outside vertex
    EXPECT_EQ(gClipVertexCount, 2);
}

TEST(RasterClip, LargeTriangleOverAllSidesGivesAtMostSeven)
{
    const TexturedVertex a{-50, 4, 0, 0, 0}, b{30, -40, 0, 0, 0}, c{25, 60, 0, 0, 0};
    const Clipped r = Clip(a, b, c, 0, 19, 0, 19);
    EXPECT_GE(r.count, 3);
    EXPECT_LE(r.count, 7);
    for (const TexturedVertex* v : r.list) {
        EXPECT_GE(v->x, -1e-3f);
        EXPECT_LE(v->x, 19.001f);
        EXPECT_GE(v->y, -1e-3f);
        EXPECT_LE(v->y, 19.001f);
    }
    EXPECT_LE(gClipVertexCount, 8);
}

TEST(RasterClip, CutEdgeInterpolatesEveryFieldFromTheOutsideVertex)
{
    const TexturedVertex outside{0, 0, 0, 0, 0x00000000}, inside{20, 4, 1, 0.5f, 0xFFFFFFFF};
    TexturedVertex made{};
    Vyrn::IntersectEdgeAtX(outside, inside, 10, made);
    EXPECT_EQ(made.x, 10.0f);
    EXPECT_EQ(made.y, 2.0f);
    EXPECT_EQ(made.u, 0.5f);
    EXPECT_EQ(made.v, 0.25f);
    EXPECT_EQ(made.color, 0x7F7F7F7Fu); // 127.5 truncated

    // Cut with the inside vertex first in the polygon: the same new vertex.
    const TexturedVertex third{20, -4, 0, 0, 0xFFFFFFFF};
    const Clipped forward = Clip(outside, inside, third, 10, 30, -10, 10);
    const Clipped backward = Clip(inside, outside, third, 10, 30, -10, 10);
    ASSERT_EQ(forward.count, 4);
    ASSERT_EQ(backward.count, 4);
    const TexturedVertex* madeForward = forward.list[0];
    EXPECT_EQ(madeForward->color, 0x7F7F7F7Fu);
    bool found = false;
    for (const TexturedVertex* v : backward.list)
        if (v->x == madeForward->x && v->y == madeForward->y && v->color == madeForward->color)
            found = true;
    EXPECT_TRUE(found);
}

TEST(RasterClip, CutAlongYUsesTheVerticalLine)
{
    const TexturedVertex outside{2, -10, 0, 0, 0x000000FF}, inside{6, 10, 0, 1, 0x00000001};
    TexturedVertex made{};
    Vyrn::IntersectEdgeAtY(outside, inside, 0, made);
    EXPECT_EQ(made.x, 4.0f);
    EXPECT_EQ(made.y, 0.0f);
    EXPECT_EQ(made.v, 0.5f);
    EXPECT_EQ(made.color, 0x00000080u); // 255 + (1 - 255) / 2 = 128
}

} // namespace
