// Side texts and the bare moves. Texts are moved, not copied, so a move costs
// a few pointer swaps whatever the texts hold.
#include "board/board.h"

#include <utility>

namespace velmora {

Board::Board() { m_sides.fill(" 0"); }

void Board::laysolved(const std::array<std::string, kSides>& markText)
{
    for (int s = 0; s < kSides; ++s)
        m_sides[s] = markText[kSolvedLayout[s]];
}

void Board::turnforwards(int c)
{
    const int b = sideNumber(c, 0);
    std::string heldtext = std::move(m_sides[b + 0]);
    m_sides[b + 0] = std::move(m_sides[b + 5]);
    m_sides[b + 5] = std::move(m_sides[b + 4]);
    m_sides[b + 4] = std::move(m_sides[b + 3]);
    m_sides[b + 3] = std::move(m_sides[b + 2]);
    m_sides[b + 2] = std::move(m_sides[b + 1]);
    m_sides[b + 1] = std::move(heldtext);
}

void Board::turnbackwards(int c)
{
    const int b = sideNumber(c, 0);
    std::string heldtext = std::move(m_sides[b + 0]);
    m_sides[b + 0] = std::move(m_sides[b + 1]);
    m_sides[b + 1] = std::move(m_sides[b + 2]);
    m_sides[b + 2] = std::move(m_sides[b + 3]);
    m_sides[b + 3] = std::move(m_sides[b + 4]);
    m_sides[b + 4] = std::move(m_sides[b + 5]);
    m_sides[b + 5] = std::move(heldtext);
}

void Board::exchange(int a, int b)
{
    // Swapping side for side is the same as saving all twelve texts first and
    // writing them back crosswise; with a == b it must leave the comb alone.
    if (a == b)
        return;
    for (int k = 0; k < kSidesPerComb; ++k)
        std::swap(m_sides[sideNumber(a, k)], m_sides[sideNumber(b, k)]);
}

int Board::countMatches(int level) const
{
    int matches = 0;
    for (int i = 0; i < kSeams; ++i) {
        const Seam& seam = kSeamTable[i];
        // The first seam has no level condition, so it counts even outside 1..19.
        const bool counts = i == 0 || level > seam.fromLevel - 1;
        if (counts && m_sides[seam.first] == m_sides[seam.second])
            ++matches;
    }
    return matches;
}

} // namespace velmora
