#pragma once
// The paths between the stela's twelve columns: the scene moves the monkey along them, and its
// picture draws them, so what a player sees is the graph the scene plays.
#include <vector>

namespace stela {

// A path from one column to another; light is the number of its lamp (a skull lies on it), 0 for a
// plain path (an orange button lies on it).
struct PathEnd {
    int to;
    int light;
};
// Each column's paths in the order the monkey is offered them; the paths of a column are stored in
// the order its edges are built, which is not always the order of the offer.
struct ColumnPaths {
    std::vector<int> offer;
    std::vector<PathEnd> edges;
};
inline const ColumnPaths kColumnPaths[12] = {
    {{1, 2}, {{1, 0}, {2, 0}}},
    {{3, 4}, {{3, 0}, {4, 1}}},
    {{4, 5}, {{4, 0}, {5, 0}}},
    {{1, 6}, {{1, 0}, {6, 2}}},
    {{1, 2, 6, 7}, {{1, 1}, {2, 0}, {6, 0}, {7, 0}}},
    {{2, 7, 9}, {{7, 3}, {2, 0}, {9, 0}}},
    {{3, 4}, {{3, 2}, {4, 0}}},
    {{4, 5, 8}, {{4, 0}, {8, 0}, {5, 3}}},
    {{7, 9, 10, 11}, {{10, 4}, {7, 0}, {11, 0}, {9, 5}}},
    {{5, 8}, {{8, 5}, {5, 0}}},
    {{8}, {{8, 4}}},
    {{8}, {{8, 0}}},
};

} // namespace stela
