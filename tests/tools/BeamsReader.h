#pragma once
// Reads the cross-beams off what is drawn, as a player looks at the board: each piece where it
// stands, the way its arrows say it slides (none: it never moves), the bars whose arrow points out of
// the board. Then a player's plan: slide pieces as far as they go until every bar is pushed out past
// the board's left half.
#include "tools/PictureReading.h"
#include "tools/PuzzleClues12.h"
#include "tools/SamplePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace beamsreader {

using Vyrn::Rgba;

using pictureread::Rect;

enum class Slide { None, Along, UpDown };

struct Piece {
    std::string name;
    Rect at;
    Slide slide = Slide::None;
    bool bar = false;
};

inline bool Near(uint32_t c, uint32_t ink, int tolerance = 50)
{
    int d = 0;
    for (int shift : {16, 8, 0})
        d += std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((ink >> shift) & 0xFF));
    return d <= tolerance;
}

// What a piece's picture on the screen tells: its arrows' colour and the way they run.
inline void ReadMarks(const Rgba& picture, Piece& piece)
{
    int slide = 0, out = 0, x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    for (int y = std::max(0, piece.at.y); y < std::min(picture.height, piece.at.y + piece.at.h); ++y)
        for (int x = std::max(0, piece.at.x); x < std::min(picture.width, piece.at.x + piece.at.w); ++x) {
            const uint32_t c = picture.Get(x, y);
            if (Near(c, Vyrn::kWayOutMark))
                ++out;
            else if (Near(c, Vyrn::kSlideMark)) {
                ++slide;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    piece.bar = out >= 30;
    if (piece.bar)
        piece.slide = Slide::Along;
    else if (slide >= 30)
        piece.slide = x1 - x0 >= y1 - y0 ? Slide::Along : Slide::UpDown;
    else
        piece.slide = Slide::None;
}

// A move of the plan: the piece and how far it goes.
struct Move {
    std::string name;
    int dx = 0, dy = 0;
};

// The board the game plays on: pieces keep off the area's edges and never touch one another; one
// sliding along stays left of 600. A bar may leave the area; it is out once its right edge is at 400
// or less, and goes no further.
struct Board {
    Rect area;
    std::vector<Piece> pieces;
};

inline bool Overlap(int a0, int a1, int b0, int b1) { return a0 <= b1 && b0 <= a1; }

// How far a piece can slide one way (sign -1 or 1) before it touches another or leaves what it may.
inline int Reach(const Board& board, const std::vector<Rect>& at, size_t i, int sign)
{
    const Piece& p = board.pieces[i];
    const Rect r = at[i];
    const bool along = p.slide == Slide::Along;
    int limit = 0;
    if (along)
        limit = sign < 0 ? (p.bar ? 398 - r.w : board.area.x + 1) - r.x : (p.bar ? 598 : std::min(598, board.area.x + board.area.w - r.w - 2)) - r.x;
    else
        limit = sign < 0 ? board.area.y + 1 - r.y : board.area.y + board.area.h - r.h - 2 - r.y;
    for (size_t j = 0; j < at.size(); ++j) {
        if (j == i)
            continue;
        const Rect& o = at[j];
        if (along && Overlap(r.y, r.y + r.h, o.y, o.y + o.h)) {
            if (sign < 0 && o.x + o.w < r.x)
                limit = std::max(limit, o.x + o.w + 2 - r.x);
            if (sign > 0 && o.x > r.x + r.w)
                limit = std::min(limit, o.x - 2 - (r.x + r.w));
        }
        if (!along && Overlap(r.x, r.x + r.w, o.x, o.x + o.w)) {
            if (sign < 0 && o.y + o.h < r.y)
                limit = std::max(limit, o.y + o.h + 2 - r.y);
            if (sign > 0 && o.y > r.y + r.h)
                limit = std::min(limit, o.y - 2 - (r.y + r.h));
        }
    }
    return sign < 0 ? std::min(0, limit) : std::max(0, limit);
}

inline bool AllOut(const Board& board, const std::vector<Rect>& at)
{
    bool any = false;
    for (size_t i = 0; i < at.size(); ++i)
        if (board.pieces[i].bar) {
            any = true;
            if (at[i].x + at[i].w > 400)
                return false;
        }
    return any;
}

// The fewest slides, each as far as the piece goes, that push every bar out; empty when there is none.
inline std::vector<Move> Plan(const Board& board)
{
    std::vector<Rect> start;
    for (const Piece& p : board.pieces)
        start.push_back(p.at);
    const auto key = [](const std::vector<Rect>& at) {
        std::string k;
        for (const Rect& r : at)
            k += std::to_string(r.x) + "," + std::to_string(r.y) + ";";
        return k;
    };
    struct Node {
        std::vector<Rect> at;
        int parent;
        Move move;
    };
    std::vector<Node> nodes{{start, -1, {}}};
    std::set<std::string> seen{key(start)};
    for (size_t n = 0; n < nodes.size() && nodes.size() < 200000; ++n) {
        if (AllOut(board, nodes[n].at)) {
            std::vector<Move> moves;
            for (int i = static_cast<int>(n); nodes[static_cast<size_t>(i)].parent >= 0; i = nodes[static_cast<size_t>(i)].parent)
                moves.push_back(nodes[static_cast<size_t>(i)].move);
            std::reverse(moves.begin(), moves.end());
            return moves;
        }
        for (size_t i = 0; i < board.pieces.size(); ++i) {
            if (board.pieces[i].slide == Slide::None)
                continue;
            for (int sign : {-1, 1}) {
                const std::vector<Rect> at = nodes[n].at;
                const int d = Reach(board, at, i, sign);
                if (d == 0)
                    continue;
                std::vector<Rect> next = at;
                Move move{board.pieces[i].name, 0, 0};
                if (board.pieces[i].slide == Slide::Along)
                    next[i].x += d, move.dx = d;
                else
                    next[i].y += d, move.dy = d;
                if (seen.insert(key(next)).second)
                    nodes.push_back({next, static_cast<int>(n), move});
            }
        }
    }
    return {};
}

} // namespace beamsreader
