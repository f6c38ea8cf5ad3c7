// Catching up the stirring timer.
#include "setup/stirring.h"

namespace velmora {

void StirringTimer::tick(MarkStore& store, RandomSequence& random)
{
    store.stir = static_cast<float>(random.draw(kMarkNumbers));
}

std::uint64_t StirringTimer::catchUp(std::chrono::nanoseconds now, MarkStore& store, RandomSequence& random)
{
    if (now <= m_start)
        return 0;
    const auto due = static_cast<std::uint64_t>((now - m_start) / kInterval);
    if (due <= m_delivered)
        return 0;
    const std::uint64_t count = due - m_delivered;
    // All but the last tick only advance the sequence; the last leaves its draw in stir.
    random.jump(count - 1);
    tick(store, random);
    m_delivered = due;
    return count;
}

} // namespace velmora
