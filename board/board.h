// The board: the 120 side texts of the honeycomb and the bare moves on them.
// The side texts are the whole board state; the window's side labels show
// them. The moves never check seams; the player's moves in game/ do that after.
#pragma once

#include "board/tables.h"

#include <array>
#include <string>

namespace velmora {

using SideTexts = std::array<std::string, kSides>;

class Board {
public:
    // Every side starts as " 0", the side labels' design caption.
    Board();

    // s in 0..119.
    const std::string& side(int s) const { return m_sides[s]; }
    void setSide(int s, std::string text) { m_sides[s] = std::move(text); }
    const SideTexts& sides() const { return m_sides; }

    // Writes all 120 sides from the mark texts through the solved layout,
    // whatever the level. markText holds at least the 79 mark indices.
    void laysolved(const std::array<std::string, kSides>& markText);

    // Comb c in 0..19. The new text of side (k + 1) mod 6 is the old text of side k.
    void turnforwards(int c);
    // The new text of side k is the old text of side (k + 1) mod 6.
    void turnbackwards(int c);
    // Side k of comb a and side k of comb b change places, k = 0..5; a == b is a no-op.
    void exchange(int a, int b);

    // Seams whose two sides show equal texts and that count at `level`:
    // seam 1 always, every other seam from its fromLevel on. 0..41.
    int countMatches(int level) const;

private:
    SideTexts m_sides;
};

} // namespace velmora
