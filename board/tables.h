// Fixed tables of the honeycomb: which side faces which comb, the 41 seams in
// the order the seam check walks them, the solved layout and the highest mark
// in play per level. Each table has a rule that checks it; tests/core derives
// every table again from its rule, so a typo here fails a test.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

inline constexpr int kCombs = 20;
inline constexpr int kSidesPerComb = 6;
inline constexpr int kSides = kCombs * kSidesPerComb; // side number 6 * comb + side
inline constexpr int kSeams = 41;
inline constexpr int kMarkIndices = 79;               // mark indices 0..78 of the solved layout
inline constexpr int kLevels = 19;
inline constexpr int kFreeSide = -1;

constexpr int sideNumber(int comb, int side) { return kSidesPerComb * comb + side; }
constexpr int combOf(int sideNumber) { return sideNumber / kSidesPerComb; }
constexpr int sideOf(int sideNumber) { return sideNumber % kSidesPerComb; }

// The comb that each side faces (kFreeSide for none), by side number.
// Rule: side k of a comb faces side (k + 3) mod 6 of that neighbour, and the
// neighbours follow from the three rows 17 11 2 0 1 10 16 / 15 9 4 3 8 14 /
// 19 13 7 5 6 12 18, the middle row shifted half a comb to the right.
inline constexpr std::array<std::int8_t, kSides> kFacing = {
    -1, -1, 1,  3,  4,  2,  // comb 0
    -1, -1, 10, 8,  3,  0,  // comb 1
    -1, -1, 0,  4,  9,  11, // comb 2
    0,  1,  8,  6,  5,  4,  // comb 3
    2,  0,  3,  5,  7,  9,  // comb 4
    4,  3,  6,  -1, -1, 7,  // comb 5
    3,  8,  12, -1, -1, 5,  // comb 6
    9,  4,  5,  -1, -1, 13, // comb 7
    1,  10, 14, 12, 6,  3,  // comb 8
    11, 2,  4,  7,  13, 15, // comb 9
    -1, -1, 16, 14, 8,  1,  // comb 10
    -1, -1, 2,  9,  15, 17, // comb 11
    8,  14, 18, -1, -1, 6,  // comb 12
    15, 9,  7,  -1, -1, 19, // comb 13
    10, 16, -1, 18, 12, 8,  // comb 14
    17, 11, 9,  13, 19, -1, // comb 15
    -1, -1, -1, -1, 14, 10, // comb 16
    -1, -1, 11, 15, -1, -1, // comb 17
    14, -1, -1, -1, -1, 12, // comb 18
    -1, 15, 13, -1, -1, -1, // comb 19
};

struct Seam {
    std::int8_t first;     // side number of the first side
    std::int8_t second;    // side number of the facing side
    std::int8_t fromLevel; // the higher comb index of the two, at least 1
    std::int8_t mark;      // mark index both sides show when solved
};

// The seams in the order the seam check tests them, grouped by the level from
// which they count. Rule: every pair of facing sides appears once, with the
// side of the lower comb first, ordered by the higher comb.
inline constexpr std::array<Seam, kSeams> kSeamTable = {{
    {2, 11, 1, 2},    {5, 14, 2, 5},    {3, 18, 3, 3},    {10, 19, 3, 10},
    {4, 25, 4, 4},    {15, 24, 4, 11},  {23, 26, 4, 19},  {22, 31, 5, 18},
    {27, 30, 5, 20},  {21, 36, 6, 17},  {32, 41, 6, 23},  {28, 43, 7, 21},
    {35, 44, 7, 26},  {9, 48, 8, 9},    {20, 53, 8, 16},  {37, 52, 8, 27},
    {16, 55, 9, 12},  {29, 56, 9, 22},  {42, 57, 9, 34},  {8, 65, 10, 8},
    {49, 64, 10, 35}, {17, 68, 11, 13}, {54, 69, 11, 40}, {38, 77, 12, 28},
    {51, 72, 12, 37}, {47, 80, 13, 33}, {58, 79, 13, 38}, {50, 89, 14, 36},
    {63, 84, 14, 44}, {73, 88, 14, 49}, {59, 92, 15, 39}, {70, 91, 15, 45},
    {78, 93, 15, 56}, {62, 101, 16, 43}, {85, 100, 16, 57}, {71, 104, 17, 46},
    {90, 105, 17, 62}, {74, 113, 18, 50}, {87, 108, 18, 59}, {83, 116, 19, 55},
    {94, 115, 19, 60},
}};

// Mark index of every side number on the solved board. Rule: combs in index
// order; a side facing a lower comb takes the mark of the side it faces, the
// others take the next unused indices clockwise, starting after the comb's run
// of sides that face lower combs (side 0 for comb 0).
inline constexpr std::array<std::int8_t, kSides> kSolvedLayout = {
    0,  1,  2,  3,  4,  5,  // comb 0
    6,  7,  8,  9,  10, 2,  // comb 1
    14, 15, 5,  11, 12, 13, // comb 2
    3,  10, 16, 17, 18, 19, // comb 3
    11, 4,  19, 20, 21, 22, // comb 4
    20, 18, 23, 24, 25, 26, // comb 5
    17, 27, 28, 29, 30, 23, // comb 6
    34, 21, 26, 31, 32, 33, // comb 7
    9,  35, 36, 37, 27, 16, // comb 8
    40, 12, 22, 34, 38, 39, // comb 9
    41, 42, 43, 44, 35, 8,  // comb 10
    47, 48, 13, 40, 45, 46, // comb 11
    37, 49, 50, 51, 52, 28, // comb 12
    56, 38, 33, 53, 54, 55, // comb 13
    44, 57, 58, 59, 49, 36, // comb 14
    62, 45, 39, 56, 60, 61, // comb 15
    63, 64, 65, 66, 57, 43, // comb 16
    69, 70, 46, 62, 67, 68, // comb 17
    59, 71, 72, 73, 74, 50, // comb 18
    78, 60, 55, 75, 76, 77, // comb 19
};

// Per level 1..19 (index 0 unused): the number of seams that count, which is
// the seam check's target. Rule: the seams whose fromLevel is at most L.
inline constexpr std::array<std::int8_t, kLevels + 1> kTargetCount = {
    0, 1, 2, 4, 7, 9, 11, 13, 16, 19, 21, 23, 25, 27, 30, 33, 35, 37, 39, 41,
};

// Per level 1..19 (index 0 unused): the highest mark index in play, T(L).
// Rule: T(L) = 6L + 5 minus the seams counted at level L.
inline constexpr std::array<std::int8_t, kLevels + 1> kHighestMark = {
    0, 10, 15, 19, 22, 26, 30, 34, 37, 40, 44, 48, 52, 56, 59, 62, 66, 70, 74, 78,
};

} // namespace velmora
