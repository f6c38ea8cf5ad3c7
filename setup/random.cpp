// PCG32 output on a 64-bit LCG; the jump composes the LCG step with itself by
// repeated squaring (Brown, "Random number generation with arbitrary strides").
#include "setup/random.h"

namespace velmora {

double RandomSequence::next()
{
    const std::uint64_t old = m_state;
    m_state = old * kMultiplier + kIncrement;
    ++m_position;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<std::uint32_t>(old >> 59U);
    const std::uint32_t out = (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
    // 32 bits scaled by 2^-32: exact in a double and always below 1.
    return out * (1.0 / 4294967296.0);
}

void RandomSequence::jump(std::uint64_t count)
{
    m_position += count;
    std::uint64_t accMult = 1;
    std::uint64_t accPlus = 0;
    std::uint64_t curMult = kMultiplier;
    std::uint64_t curPlus = kIncrement;
    for (std::uint64_t n = count; n > 0; n >>= 1U) {
        if (n & 1U) {
            accMult *= curMult;
            accPlus = accPlus * curMult + curPlus;
        }
        curPlus = (curMult + 1) * curPlus;
        curMult *= curMult;
    }
    m_state = accMult * m_state + accPlus;
}

} // namespace velmora
