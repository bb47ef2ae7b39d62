/*
 * Breadth-first search over layouts of the plant's sliding tiles. The constructor numbers the
 * frame's open cells, lists which of them touch, keeps the walls aside and packs the layout into
 * one 64-bit number. Solve spreads from that number one move at a time, asks the plant's own rule
 * whether a layout is complete, and walks back through the recorded predecessors to give the
 * moves. The search changes no member, so it can be repeated with a larger bound.
 */
#pragma once
// The plant's tiles slid along the fewest one-cell moves that complete the steam's path, from whatever
// shuffle the game made.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scenes/location34/Puzzle_3_3a.h"

namespace steamtiles {

using Puzzle_3_3a::kColumns;
using Puzzle_3_3a::kRows;
using TileMap = int[kColumns][kRows];

struct Cell {
    int column;
    int row;
};
// The target cell may be empty only once the earlier moves are made, so a list must be played in
// order.
struct TileMove {
    Cell from;
    Cell to;
};

// The plant's tiles as the steam sees them: tiles with the same openings are one, so a state keeps the
// first tile of each kind, four bits for each open cell of the frame.
class SteamTiles {
public:
    // Four bits a cell in 64 bits allow at most 16 open cells, and kinds up to 15.
    explicit SteamTiles(const TileMap& map)
    {
        for (int column = 0; column < kColumns; ++column)
            for (int row = 0; row < kRows; ++row)
                if (map[column][row] != Puzzle_3_3a::kWall)
                    m_cells.push_back({column, row});
        for (size_t a = 0; a < m_cells.size(); ++a)
            for (size_t b = a + 1; b < m_cells.size(); ++b)
                if (std::abs(m_cells[a].column - m_cells[b].column) + std::abs(m_cells[a].row - m_cells[b].row) == 1)
                    m_neighbours.push_back({static_cast<int>(a), static_cast<int>(b)});
        std::memcpy(m_walls, map, sizeof(m_walls));
        for (size_t i = 0; i < m_cells.size(); ++i)
            m_walls[m_cells[i].column][m_cells[i].row] = 0;
        m_start = Encode(map);
    }

    // The fewest one-cell moves to a complete path; empty when none is found within the bound.
    std::vector<TileMove> Solve(size_t maxStates) const
    {
        std::unordered_map<uint64_t, std::pair<uint64_t, int>> cameFrom{{m_start, {m_start, -1}}};
        std::deque<uint64_t> queue{m_start};
        // The bound counts layouts discovered, queued ones included. An empty list also comes back
        // when the start is already complete.
        while (!queue.empty() && cameFrom.size() < maxStates) {
            const uint64_t state = queue.front();
            queue.pop_front();
            if (Complete(state))
                return MovesTo(state, cameFrom);
            for (size_t n = 0; n < m_neighbours.size(); ++n)
                for (int side = 0; side < 2; ++side) {
                    const int from = side ? m_neighbours[n].second : m_neighbours[n].first;
                    const int to = side ? m_neighbours[n].first : m_neighbours[n].second;
                    if (At(state, from) == 0 || At(state, to) != 0)
                        continue;
                    const uint64_t next = With(With(state, to, At(state, from)), from, 0);
                    // The move is packed as from * 64 + to: cell 2 to cell 5 is 133, and 133 / 64
                    // and 133 % 64 give back 2 and 5. A layout seen before is not queued again, so
                    // its first, shortest way stays.
                    if (cameFrom.emplace(next, std::make_pair(state, from * 64 + to)).second)
                        queue.push_back(next);
                }
        }
        return {};
    }

private:
    static int Kind(int tile)
    {
        // An empty cell's 0 skips the loop and stays 0.
        for (int first = 1; first < tile; ++first)
            if (Puzzle_3_3a::TileCode(first) == Puzzle_3_3a::TileCode(tile))
                return first;
        return tile;
    }
    static int At(uint64_t state, int cell) { return static_cast<int>((state >> (4 * cell)) & 0xf); }
    static uint64_t With(uint64_t state, int cell, int kind)
    {
        // The old bits are cleared first: kind 3 put in cell 2 of 0x500 gives 0x300.
        return (state & ~(uint64_t{0xf} << (4 * cell))) | (static_cast<uint64_t>(kind) << (4 * cell));
    }
    uint64_t Encode(const TileMap& map) const
    {
        uint64_t state = 0;
        for (size_t i = 0; i < m_cells.size(); ++i)
            state = With(state, static_cast<int>(i), Kind(map[m_cells[i].column][m_cells[i].row]));
        return state;
    }
    bool Complete(uint64_t state) const
    {
        TileMap map;
        std::memcpy(map, m_walls, sizeof(map));
        for (size_t i = 0; i < m_cells.size(); ++i)
            map[m_cells[i].column][m_cells[i].row] = At(state, static_cast<int>(i));
        return Puzzle_3_3a::IsSteamPathComplete(map);
    }
    std::vector<TileMove> MovesTo(uint64_t state,
                                  const std::unordered_map<uint64_t, std::pair<uint64_t, int>>& cameFrom) const
    {
        std::vector<TileMove> moves;
        // The start's own entry holds -1, which ends the walk; inserting at the front turns the
        // backward walk into playing order.
        for (auto at = cameFrom.find(state); at->second.second >= 0; at = cameFrom.find(at->second.first))
            moves.insert(moves.begin(), {m_cells[static_cast<size_t>(at->second.second / 64)],
                                         m_cells[static_cast<size_t>(at->second.second % 64)]});
        return moves;
    }

    std::vector<Cell> m_cells;
    std::vector<std::pair<int, int>> m_neighbours;
    TileMap m_walls = {};
    uint64_t m_start = 0;
};

} // namespace steamtiles
