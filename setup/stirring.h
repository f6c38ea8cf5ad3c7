// The stirring timer: every 2 ms one draw of 36 into stir, for the whole run.
// Nothing wakes up to do it; the ticks that a perfect 2 ms timer would have
// delivered are counted on a monotonic clock and caught up in one jump before
// any other event is handled. Nothing reads stir between ticks, so the jump
// leaves the random sequence exactly where the ticks would have.
#pragma once

#include "setup/marks.h"
#include "setup/random.h"

#include <chrono>
#include <cstdint>

namespace velmora {

class StirringTimer {
public:
    static constexpr std::chrono::milliseconds kInterval{2};

    // `start` is the clock's reading when the timer is enabled (window created).
    explicit StirringTimer(std::chrono::nanoseconds start) : m_start(start) {}

    // One tick: one draw of 36 into stir.
    static void tick(MarkStore& store, RandomSequence& random);

    // Delivers every tick that has fallen due by `now` and not been delivered;
    // returns how many. A clock reading earlier than the last one delivers none.
    std::uint64_t catchUp(std::chrono::nanoseconds now, MarkStore& store, RandomSequence& random);

    std::uint64_t delivered() const { return m_delivered; }

private:
    std::chrono::nanoseconds m_start;
    std::uint64_t m_delivered = 0;
};

} // namespace velmora
