// A monotonic clock that tests move by hand, for Game and StirringTimer.
// Copies of clock() share one reading, so the clock can be handed to a Game
// and still be moved by the test that holds it.
#pragma once

#include "game/game.h"

#include <chrono>
#include <memory>

namespace velmora::testsupport {

class ManualClock {
public:
    // Starts well away from zero so that nothing depends on a zero origin.
    explicit ManualClock(std::chrono::nanoseconds start = std::chrono::hours(1))
        : m_now(std::make_shared<std::chrono::nanoseconds>(start))
    {
    }

    MonotonicClock clock() const
    {
        return [now = m_now] { return *now; };
    }
    std::chrono::nanoseconds now() const { return *m_now; }
    void advance(std::chrono::nanoseconds by) { *m_now += by; }
    void set(std::chrono::nanoseconds to) { *m_now = to; }

private:
    std::shared_ptr<std::chrono::nanoseconds> m_now;
};

} // namespace velmora::testsupport
