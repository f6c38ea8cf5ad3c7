// The mark store and asetamerkit, which draws a level's marks. A mark is a
// number 0..35 shown as one character, "0".."9" then "A".."Z". The store is
// never cleared: entries above the last marktop keep older marks, or stay
// empty until a draw reaches them.
#pragma once

#include "board/tables.h"
#include "setup/random.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

inline constexpr int kMarkNumbers = 36;

struct MarkStore {
    float stir = 0;                             // the last draw of the stirring timer or of asetamerkit
    std::array<std::int16_t, kSides> marknum{}; // mark number 0..35 of mark index 0..119
    std::array<std::string, kSides> marktext{}; // one character each once drawn, empty before
};

// The text of mark number m, 0..35.
std::string markText(int m);

// For i = 0..marktop (at most 119): one draw of 36 into stir, then marknum[i]
// and marktext[i] from it. Makes marktop + 1 draws.
void asetamerkit(MarkStore& store, RandomSequence& random, int marktop);

} // namespace velmora
