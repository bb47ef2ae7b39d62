/*
 * Trims a triangle against four axis-aligned sides, one side at a time, each pass reading a
 * null-ended list of vertex pointers and writing another. The four side functions hand a test and
 * a cut to one shared walk over the edges, and the rectangle function chains them. Vertices made
 * at a cut come from a global pool whose counter only the rectangle function resets, so a side
 * function called by itself adds after whatever the pool already holds.
 */
#include "swraster/RasterClip.h"

#include <cstdint>

namespace Vyrn {

TexturedVertex gClipVertexPool[CLIP_LIST_SIZE];
int gClipVertexCount = 0;

namespace {

// One channel of a cut edge, truncated toward zero like the rest of the conversion.
uint32_t LerpChannel(uint32_t outside, uint32_t inside, int shift, float t)
{
    // Signed, since a channel may fall from outside to inside: 200 to 100 at t = 0.25 gives 175,
    // and 0 to 255 at t = 0.5 gives 127.5, kept as 127.
    const int32_t o = static_cast<int32_t>((outside >> shift) & 0xFF);
    const int32_t i = static_cast<int32_t>((inside >> shift) & 0xFF);
    const float value = static_cast<float>(i - o) * t + static_cast<float>(o);
    return (static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFF) << shift;
}

void Intersect(const TexturedVertex& o, const TexturedVertex& i, float t, TexturedVertex& made)
{
    made.x = (i.x - o.x) * t + o.x;
    made.y = (i.y - o.y) * t + o.y;
    made.u = (i.u - o.u) * t + o.u;
    made.v = (i.v - o.v) * t + o.v;
    made.color = LerpChannel(o.color, i.color, 24, t) | LerpChannel(o.color, i.color, 16, t) |
                 LerpChannel(o.color, i.color, 8, t) | LerpChannel(o.color, i.color, 0, t);
}

// Outside(v) says whether v lies beyond the side; a NaN coordinate compares as inside.
template <typename Outside, typename Cut>
int ClipPass(const TexturedVertex* const* in, const TexturedVertex** out, Outside outside, Cut cut)
{
    // The two lists must be different arrays: an inside vertex followed by a crossing writes two
    // entries for one read, so out runs ahead of in.
    int n = 0;
    if (in[0] == nullptr) {
        out[0] = nullptr;
        return 0;
    }
    for (int k = 0; in[k] != nullptr; ++k) {
        const TexturedVertex* cur = in[k];
        // The last vertex pairs with the first, which closes the polygon.
        const TexturedVertex* next = in[k + 1] != nullptr ? in[k + 1] : in[0];
        const bool curOut = outside(*cur);
        const bool nextOut = outside(*next);
        if (!curOut)
            out[n++] = cur;
        if (curOut != nextOut) {
            // A side cuts at most two edges of a convex polygon, so four passes after a reset take
            // at most 8 of the 64 entries.
            TexturedVertex& made = gClipVertexPool[gClipVertexCount++];
            if (curOut)
                cut(*cur, *next, made);
            else
                cut(*next, *cur, made);
            out[n++] = &made;
        }
    }
    out[n] = nullptr;
    return n;
}

} // namespace

void IntersectEdgeAtX(const TexturedVertex& outside, const TexturedVertex& inside, float c, TexturedVertex& made)
{
    // The ends lie on different sides of c, so with finite coordinates the divisor is not zero:
    // from x = -2 to x = 6 with c = 0, t is 2 / 8 = 0.25.
    Intersect(outside, inside, (c - outside.x) / (inside.x - outside.x), made);
}

void IntersectEdgeAtY(const TexturedVertex& outside, const TexturedVertex& inside, float c, TexturedVertex& made)
{
    Intersect(outside, inside, (c - outside.y) / (inside.y - outside.y), made);
}

int ClipPolygonToLeft(const TexturedVertex* const* in, const TexturedVertex** out, float left)
{
    return ClipPass(in, out, [left](const TexturedVertex& v) { return left > v.x; },
                    [left](const TexturedVertex& o, const TexturedVertex& i, TexturedVertex& m) {
                        IntersectEdgeAtX(o, i, left, m);
                    });
}

int ClipPolygonToRight(const TexturedVertex* const* in, const TexturedVertex** out, float right)
{
    return ClipPass(in, out, [right](const TexturedVertex& v) { return v.x > right; },
                    [right](const TexturedVertex& o, const TexturedVertex& i, TexturedVertex& m) {
                        IntersectEdgeAtX(o, i, right, m);
                    });
}

int ClipPolygonToTop(const TexturedVertex* const* in, const TexturedVertex** out, float top)
{
    return ClipPass(in, out, [top](const TexturedVertex& v) { return top > v.y; },
                    [top](const TexturedVertex& o, const TexturedVertex& i, TexturedVertex& m) {
                        IntersectEdgeAtY(o, i, top, m);
                    });
}

int ClipPolygonToBottom(const TexturedVertex* const* in, const TexturedVertex** out, float bottom)
{
    return ClipPass(in, out, [bottom](const TexturedVertex& v) { return v.y > bottom; },
                    [bottom](const TexturedVertex& o, const TexturedVertex& i, TexturedVertex& m) {
                        IntersectEdgeAtY(o, i, bottom, m);
                    });
}

int ClipPolygonToRect(const TexturedVertex* const triangle[3], const TexturedVertex** out, float left,
                      float right, float top, float bottom)
{
    gClipVertexCount = 0;
    const TexturedVertex* first[4] = {triangle[0], triangle[1], triangle[2], nullptr};
    const TexturedVertex* work[CLIP_LIST_SIZE];

    // The passes alternate between work and out so that the fourth one ends in the caller's list.
    // Fewer than 3 means none left: a polygon with vertices on both sides keeps at least one and
    // gains two.
    if (ClipPolygonToLeft(first, work, left) < 3)
        return 0;
    if (ClipPolygonToRight(work, out, right) < 3)
        return 0;
    if (ClipPolygonToTop(out, work, top) < 3)
        return 0;
    // Each side adds at most one vertex to the total, hence 3 + 4 = 7 at most.
    const int n = ClipPolygonToBottom(work, out, bottom);
    if (n < 3) {
        out[0] = nullptr;
        return 0;
    }
    return n;
}

} // namespace Vyrn
