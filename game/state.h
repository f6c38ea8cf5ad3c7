// The game state record and the level table. All fields are 16-bit signed and
// 0 at program start; the first Start gives them their game values.
#pragma once

#include "board/tables.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

struct GameState {
    std::int16_t level = 0;      // 1..19 during a game
    std::int16_t changemode = 0; // 1 while a comb is picked for changing place
    std::int16_t changefrom = 0; // the picked comb, 0 while idle
    std::int16_t changeto = 0;   // the second comb, only during an exchange
    std::int16_t timeleft = 0;   // 0..200 seconds
    std::int16_t score = 0;      // 0..3800
    std::int16_t matchcount = 0; // the seam check's count, 0..41
    std::int16_t marktop = 0;    // highest mark index to draw, 10..119
    std::int16_t linetop = 0;    // highest outline segment of the level, 10..78
    std::int16_t lives = 0;      // 0..3
    std::int16_t hiscore = 0;    // best score of this run, 0..3800

    friend bool operator==(const GameState&, const GameState&) = default;
};

struct LevelRow {
    std::int16_t linetop; // segments 0..linetop outline combs 0..L
    std::int16_t marktop; // marks 0..marktop are drawn
};

// Per level 1..19 (index 0 unused). Rules: marktop = 6L + 5; linetop = 6L + 5
// minus the seams counted at L, which is the highest mark in play T(L).
inline constexpr std::array<LevelRow, kLevels + 1> kLevelTable = {{
    {0, 0},    {10, 11},  {15, 17},  {19, 23},  {22, 29},  {26, 35},  {30, 41},
    {34, 47},  {37, 53},  {40, 59},  {44, 65},  {48, 71},  {52, 77},  {56, 83},
    {59, 89},  {62, 95},  {66, 101}, {70, 107}, {74, 113}, {78, 119},
}};

inline constexpr std::int16_t kFullTime = 200;
inline constexpr std::int16_t kFullLives = 3;

// A number as a value label shows it: " 0", " 200"; a minus in place of the blank.
std::string valueText(std::int16_t value);

} // namespace velmora
