// The program's one random sequence: a PCG32 generator (64-bit LCG state with
// a permuted 32-bit output) from a fixed starting state, never seeded. Every
// random decision draws from it in turn. It can jump ahead n draws in
// O(log n) steps, which is how idle stirring ticks are caught up at once.
#pragma once

#include <cstdint>

namespace velmora {

class RandomSequence {
public:
    RandomSequence() = default;

    // The next number r, 0 <= r < 1; advances the sequence by one.
    double next();
    // A draw of n (n >= 1): the integer part of r * n, 0..n - 1.
    int draw(int n) { return static_cast<int>(next() * n); }
    // Skips `count` draws, exactly as if next() had been called that often.
    void jump(std::uint64_t count);

    // Draws made since the fixed starting state, jumps included.
    std::uint64_t position() const { return m_position; }

    friend bool operator==(const RandomSequence&, const RandomSequence&) = default;

private:
    static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

    std::uint64_t m_state = 0x853c49e6748fea9bULL;
    std::uint64_t m_position = 0;
};

} // namespace velmora
