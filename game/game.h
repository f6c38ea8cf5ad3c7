// The whole game behind the window: board, mark store, random sequence, game
// state and the model of the window's controls, with every handler of the
// game flow. The window forwards clicks and countdown ticks here and mirrors
// controls() afterwards. A click on a control that the model holds hidden or
// disabled, or a countdown tick while Tmr2 is disabled, does nothing, exactly
// as the real window would ignore it; the handlers themselves test nothing.
#pragma once

#include "board/board.h"
#include "game/controls.h"
#include "game/state.h"
#include "setup/marks.h"
#include "setup/random.h"
#include "setup/stirring.h"

#include <chrono>
#include <functional>
#include <string>

namespace velmora {

// A monotonic clock: the time since any fixed point, never going back.
using MonotonicClock = std::function<std::chrono::nanoseconds()>;

MonotonicClock steadyClock();

// Reaches what only tests may do; defined in tests/common/gametestaccess.h.
struct GameTestAccess;

class Game {
public:
    // The window is created: design state, every field 0, the stirring timer
    // running from the clock's present reading.
    explicit Game(MonotonicClock clock = steadyClock());

    // ---- events; each first catches up the stirring ticks that fell due
    void click(ControlId id);  // ignored unless a shown, enabled button
    void tickCountdown();      // a tick of Tmr2; ignored while it is disabled
    void catchUpStirring();    // delivers due stirring ticks; idempotent

    // ---- what the window shows
    const Controls& controls() const { return m_controls; }
    // Caption of any control; side labels show their side text.
    const std::string& caption(ControlId id) const;

    const Board& board() const { return m_board; }
    const GameState& state() const { return m_state; }
    const MarkStore& marks() const { return m_marks; }
    const RandomSequence& random() const { return m_random; }
    const StirringTimer& stirring() const { return m_stirring; }
    // Attempts the last scramble took (1 unless its first seam came out matched).
    int lastScrambleAttempts() const { return m_lastAttempts; }

private:
    friend struct GameTestAccess;
    // One extra tick of Tmr1, delivered by hand: tests only, through
    // GameTestAccess, so the program cannot step the marks off their clock.
    void tickStirring();

    // Buttons
    void cmdstartClick();
    void cmdnewClick();
    void cmdnextClick();
    void cmdquitClick();
    void cmdtryagainClick();
    void cmdmClick(int c);
    void cmdvClick(int c);
    void cmdsClick(int c);
    // Timer
    void tmr2Tick();
    // Routines
    void sekoita();
    void sekoita2();
    void tarkista();
    void seuraavataso();
    void pelilapi();
    void aikaloppu();
    void peliloppu();
    void stopCountdownAndPick();  // countdown stopped, pick dropped
    void putAwayCombButtons();    // every comb button disabled and hidden, every Lblchange hidden
    void loseLife();
    void highScoreStep();
    void lookUpLevel();
    void showCombs(int lastComb);
    void hideCombButtons();
    void setValue(Control label, std::int16_t value);

    MonotonicClock m_clock;
    Board m_board;
    MarkStore m_marks;
    RandomSequence m_random;
    StirringTimer m_stirring;
    GameState m_state;
    Controls m_controls;
    int m_lastAttempts = 0;
};

} // namespace velmora
