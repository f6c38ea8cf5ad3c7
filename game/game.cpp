// The handlers of the game flow and the player's moves, step by step in the
// order the game defines them. None tests a condition before it acts: the
// guard in click() stands in for the window, which only lets a shown and
// enabled button be clicked.
#include "game/game.h"

#include "setup/scramble.h"

#include <array>
#include <utility>

namespace velmora {
namespace {

// Runs a game from Start to New game by changing the board, the state record and the control model
// together. A click or countdown tick first catches up the stirring marks, then passes a guard and
// reaches one handler. Each comb move ends in tarkista, which either leaves play going or stops
// the countdown and moves to the next level or the end. Running out of time or quitting costs a
// life and leads to Try again or New game. Which handler can run next is decided by the buttons
// that the last one left shown and enabled.
constexpr int kLastLine = 78;        // Line1(0..78)
constexpr int kLastSharedLabel = 78; // side labels that every level hides before it is shown

// The score, level, time and lives labels, on view from Start to New game.
constexpr std::array kStatusLabels = {
    Control::Lblscore1, Control::Lblscore2, Control::Lbllevel1, Control::Lbllevel2,
    Control::Lbltime1,  Control::Lbltime2,  Control::Lbllives1, Control::Lbllives2,
};

} // namespace

MonotonicClock steadyClock()
{
    return [] { return std::chrono::steady_clock::now().time_since_epoch(); };
}

// The stirring timer takes its start time from m_clock, not from the parameter, which has been
// moved from by then. This relies on m_clock being declared before m_stirring.
Game::Game(MonotonicClock clock)
    : m_clock(std::move(clock)), m_stirring(m_clock())
{
}

// ---------------------------------------------------------------- events

void Game::catchUpStirring()
{
    m_stirring.catchUp(m_clock(), m_marks, m_random);
}

void Game::tickStirring()
{
    catchUpStirring();
    StirringTimer::tick(m_marks, m_random);
}

void Game::tickCountdown()
{
    // Runs before the flag is tested, so the marks keep up even when the tick itself is ignored.
    catchUpStirring();
    if (m_controls.countdownEnabled())
        tmr2Tick();
}

void Game::click(ControlId id)
{
    catchUpStirring();
    // Validity has to come first: shown() and enabled() index their arrays by slot without a range
    // check.
    if (!isValid(id) || design(id.control).kind != ControlKind::Button)
        return;
    if (!m_controls.shown(id) || !m_controls.enabled(id))
        return;
    switch (id.control) {
    case Control::Cmdstart: cmdstartClick(); break;
    case Control::Cmdnew: cmdnewClick(); break;
    case Control::Cmdnext: cmdnextClick(); break;
    case Control::Cmdquit: cmdquitClick(); break;
    case Control::Cmdtryagain: cmdtryagainClick(); break;
    case Control::Cmdm: cmdmClick(id.index); break;
    case Control::Cmdv: cmdvClick(id.index); break;
    case Control::Cmds: cmdsClick(id.index); break;
    default: break;
    }
}

const std::string& Game::caption(ControlId id) const
{
    // Side texts live in the board, one for each label, so they bypass the caption that the model
    // keeps per Control.
    if (id.control == Control::Lblnumb)
        return m_board.side(id.index);
    return m_controls.caption(id);
}

// ---------------------------------------------------------------- helpers

void Game::setValue(Control label, std::int16_t value)
{
    m_controls.setCaption(label, valueText(value));
}

void Game::lookUpLevel()
{
    // Outside 1..kLevels the table is not read, and linetop and marktop keep their previous
    // values.
    if (m_state.level < 1 || m_state.level > kLevels)
        return;
    m_state.linetop = kLevelTable[m_state.level].linetop;
    m_state.marktop = kLevelTable[m_state.level].marktop;
}

// Shows combs 0..lastComb with their six side labels each; lastComb 1 gives labels 0..11 and six
// buttons. It hides nothing, so callers clear away what should not stay.
void Game::showCombs(int lastComb)
{
    m_controls.showRange(Control::Lblnumb, 0, sideNumber(lastComb, 5));
    for (int c = 0; c <= lastComb; ++c) {
        m_controls.show({Control::Cmdv, c});
        m_controls.show({Control::Cmds, c});
        m_controls.show({Control::Cmdm, c});
    }
}

// Only hides; the enabled flags stay as they are, so showCombs alone can bring the buttons back
// into play.
void Game::hideCombButtons()
{
    for (int c = 0; c < kCombs; ++c) {
        m_controls.hide({Control::Cmdv, c});
        m_controls.hide({Control::Cmds, c});
        m_controls.hide({Control::Cmdm, c});
    }
}

// ---------------------------------------------------------------- start and new game

void Game::cmdstartClick()
{
    m_controls.hide({Control::Cmdstart});
    m_state.level = 1;
    m_state.timeleft = kFullTime;
    m_state.marktop = 10;
    m_state.lives = kFullLives;
    m_state.score = 0;
    m_state.changemode = 0;
    m_state.changefrom = 0;
    m_state.changeto = 0;
    setValue(Control::Lbltime2, m_state.timeleft);
    setValue(Control::Lbllives2, m_state.lives);
    setValue(Control::Lblscore2, m_state.score);
    setValue(Control::Lbllevel2, m_state.level);
    asetamerkit(m_marks, m_random, m_state.marktop);
    // Segments 0..10 outline combs 0 and 1, the two combs of level 1, and stay on view from the
    // title screen.
    m_controls.hideRange(Control::Line1, 11, kLastLine);
    sekoita();
    for (Control c : kStatusLabels)
        m_controls.show({c});
    m_controls.show({Control::Cmdquit});
    m_controls.setCountdownEnabled(true);
    // A game that ended by losing the last life left these buttons disabled, and showCombs does
    // not enable them.
    for (int c = 0; c < kCombs; ++c) {
        m_controls.enable({Control::Cmdm, c});
        m_controls.enable({Control::Cmds, c});
        m_controls.enable({Control::Cmdv, c});
        m_controls.hide({Control::Lblchange, c});
    }
}

// Returns to the title screen without touching the state record, which Start resets. The high
// score and its labels stay.
void Game::cmdnewClick()
{
    m_controls.hide({Control::Cmdnew});
    hideCombButtons();
    m_controls.show({Control::Cmdstart});
    m_controls.showRange(Control::Line1, 0, kLastLine);
    // Goes through the last side label, since a game may end at a level that uses labels beyond
    // kLastSharedLabel.
    m_controls.hideRange(Control::Lblnumb, 0, kSides - 1);
    for (Control c : kStatusLabels)
        m_controls.hide({c});
}

void Game::highScoreStep()
{
    if (m_state.score > m_state.hiscore)
        m_state.hiscore = m_state.score;
    setValue(Control::Lblhiscore2, m_state.hiscore);
    // Until a score above 0 has been made, the high score labels stay hidden.
    if (m_state.hiscore > 0) {
        m_controls.show({Control::Lblhiscore1});
        m_controls.show({Control::Lblhiscore2});
    }
}

// ---------------------------------------------------------------- scrambling

void Game::sekoita()
{
    // The qualifier is needed because the member of the same name hides the free function.
    m_lastAttempts = velmora::sekoita(m_board, m_marks, m_random, m_state.marktop);
    showCombs(1);
}

void Game::sekoita2()
{
    m_lastAttempts = velmora::sekoita2(m_board, m_marks, m_random, m_state.level, m_state.marktop);
    showCombs(m_state.level);
}

// ---------------------------------------------------------------- moves

void Game::cmdmClick(int c)
{
    m_board.turnforwards(c);
    tarkista();
}

void Game::cmdvClick(int c)
{
    m_board.turnbackwards(c);
    tarkista();
}

// The first click picks comb c, a second click on c drops the pick, and a click on another comb
// exchanges the two. Picking 3 and then 5 calls exchange(3, 5) and returns to idle.
void Game::cmdsClick(int c)
{
    bool handled = false;
    if (m_state.changemode == 1 && m_state.changefrom == c) {
        m_state.changemode = 0;
        // Must come before changefrom is cleared below, or the label of comb 0 would be hidden
        // instead.
        m_controls.hide({Control::Lblchange, m_state.changefrom});
        for (int i = 0; i < kCombs; ++i) {
            m_controls.enable({Control::Cmdm, i});
            m_controls.enable({Control::Cmdv, i});
        }
        m_state.changefrom = 0;
        handled = true;
    }
    // The flag keeps one click to one branch. Without it, dropping a pick sets changemode to 0 and
    // this branch would pick the same comb again at once.
    if (!handled && m_state.changemode == 0) {
        m_controls.show({Control::Lblchange, c});
        m_state.changemode = 1;
        m_state.changefrom = static_cast<std::int16_t>(c);
        // While a pick is open click() ignores the turn buttons; Cmds stays enabled so that the
        // second comb can be chosen.
        for (int i = 0; i < kCombs; ++i) {
            m_controls.disable({Control::Cmdm, i});
            m_controls.disable({Control::Cmdv, i});
        }
        handled = true;
    }
    if (!handled && m_state.changemode == 1) {
        m_state.changeto = static_cast<std::int16_t>(c);
        m_board.exchange(m_state.changefrom, m_state.changeto);
        for (int i = 0; i < kCombs; ++i) {
            m_controls.hide({Control::Lblchange, i});
            m_controls.enable({Control::Cmdm, i});
            m_controls.enable({Control::Cmdv, i});
        }
        m_state.changemode = 0;
        m_state.changefrom = 0;
        m_state.changeto = 0;
    }
    tarkista();
}

// Counts the matching seams for the level and acts only when the count equals that level's target.
// The range test guards the read of kTargetCount.
void Game::tarkista()
{
    m_state.matchcount = static_cast<std::int16_t>(m_board.countMatches(m_state.level));
    if (m_state.level < 1 || m_state.level > kLevels)
        return;
    if (m_state.matchcount != kTargetCount[m_state.level])
        return;
    // Stopped first, so the time left that is about to be added to the score can no longer run
    // down.
    m_controls.setCountdownEnabled(false);
    if (m_state.level < kLevels)
        seuraavataso();
    else
        pelilapi();
}

// ---------------------------------------------------------------- level progression

void Game::seuraavataso()
{
    m_controls.hide({Control::Cmdquit});
    hideCombButtons();
    // The seconds left are the level's points: a score of 350 with 120 seconds left becomes 470.
    m_state.score = static_cast<std::int16_t>(m_state.score + m_state.timeleft);
    setValue(Control::Lblscore2, m_state.score);
    m_controls.show({Control::Cmdnext});
}

void Game::cmdnextClick()
{
    m_controls.hide({Control::Cmdnext});
    m_controls.hideRange(Control::Lblnumb, 0, kLastSharedLabel);
    // Stays within the table, because tarkista offers Next level only below kLevels. The new level
    // must be set before lookUpLevel and sekoita2 use it.
    m_state.level = static_cast<std::int16_t>(m_state.level + 1);
    setValue(Control::Lbllevel2, m_state.level);
    lookUpLevel();
    // Earlier segments are already on view, so this adds the new combs' edges; level 2 extends the
    // outline from segment 10 to 15.
    m_controls.showRange(Control::Line1, 0, m_state.linetop);
    asetamerkit(m_marks, m_random, m_state.marktop);
    sekoita2();
    m_state.timeleft = kFullTime;
    m_state.lives = kFullLives;
    setValue(Control::Lbllives2, m_state.lives);
    setValue(Control::Lbltime2, m_state.timeleft);
    m_controls.show({Control::Cmdquit});
    m_controls.setCountdownEnabled(true);
}

void Game::pelilapi()
{
    m_controls.hide({Control::Cmdquit});
    hideCombButtons();
    m_state.score = static_cast<std::int16_t>(m_state.score + m_state.timeleft);
    setValue(Control::Lblscore2, m_state.score);
    // Has to follow the addition above, or the last level's points would be missing from the high
    // score.
    highScoreStep();
    m_controls.show({Control::Cmdnew});
}

// ---------------------------------------------------------------- countdown and lives

void Game::tmr2Tick()
{
    m_state.timeleft = static_cast<std::int16_t>(m_state.timeleft - 1);
    setValue(Control::Lbltime2, m_state.timeleft);
    // Reached once per attempt, since aikaloppu disables the countdown and later ticks are
    // ignored.
    if (m_state.timeleft == 0)
        aikaloppu();
}

void Game::stopCountdownAndPick()
{
    m_controls.setCountdownEnabled(false);
    m_state.changemode = 0;
    m_state.changefrom = 0;
    m_state.changeto = 0;
}

// Disables as well as hides, unlike hideCombButtons, so whoever starts the next attempt must
// enable the buttons again. All Lblchange labels are hidden because the callers have already
// cleared changefrom.
void Game::putAwayCombButtons()
{
    for (int c = 0; c < kCombs; ++c) {
        for (Control button : {Control::Cmdm, Control::Cmds, Control::Cmdv}) {
            m_controls.disable({button, c});
            m_controls.hide({button, c});
        }
        m_controls.hide({Control::Lblchange, c});
    }
}

void Game::loseLife()
{
    m_state.lives = static_cast<std::int16_t>(m_state.lives - 1);
    setValue(Control::Lbllives2, m_state.lives);
}

void Game::aikaloppu()
{
    stopCountdownAndPick();
    putAwayCombButtons();
    loseLife();
    // With 3 lives a time-out leaves 2 and offers another try; with 1 it leaves 0 and ends the
    // game.
    if (m_state.lives != 0) {
        m_controls.hide({Control::Cmdquit});
        m_controls.show({Control::Cmdtryagain});
    } else {
        peliloppu();
    }
}

void Game::cmdquitClick()
{
    // The same as a time-out but for the time labels, which stay hidden until
    // the next attempt, and for ending the game by its own steps.
    stopCountdownAndPick();
    m_controls.hide({Control::Lbltime1});
    m_controls.hide({Control::Lbltime2});
    m_controls.hide({Control::Cmdquit});
    putAwayCombButtons();
    loseLife();
    if (m_state.lives == 0) {
        m_controls.show({Control::Cmdnew});
        highScoreStep();
    }
    if (m_state.lives > 0)
        m_controls.show({Control::Cmdtryagain});
}

// Replays the same level with freshly set marks and a new scramble. Score and lives are kept.
void Game::cmdtryagainClick()
{
    m_controls.hide({Control::Cmdtryagain});
    m_controls.hideRange(Control::Lblnumb, 0, kLastSharedLabel);
    setValue(Control::Lbllevel2, m_state.level);
    lookUpLevel();
    m_controls.showRange(Control::Line1, 0, m_state.linetop);
    asetamerkit(m_marks, m_random, m_state.marktop);
    sekoita2();
    // A life has been lost before this button appears, so lives is 2 or 1 here and the attempt
    // gets 150 or 100 seconds.
    if (m_state.lives == 2)
        m_state.timeleft = 150;
    if (m_state.lives == 1)
        m_state.timeleft = 100;
    setValue(Control::Lbltime2, m_state.timeleft);
    // Quitting hid the time labels; after a time-out they are still on view and this changes
    // nothing.
    m_controls.show({Control::Lbltime1});
    m_controls.show({Control::Lbltime2});
    for (int c = 0; c < kCombs; ++c) {
        m_controls.enable({Control::Cmdm, c});
        m_controls.enable({Control::Cmds, c});
        m_controls.enable({Control::Cmdv, c});
    }
    m_controls.show({Control::Cmdquit});
    m_controls.setCountdownEnabled(true);
}

// Ends the game after a time-out on the last life. The score gains nothing for the unfinished
// level.
void Game::peliloppu()
{
    m_controls.hide({Control::Cmdquit});
    highScoreStep();
    m_controls.show({Control::Cmdnew});
}

} // namespace velmora
