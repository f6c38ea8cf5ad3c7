// The words the front ends give players and screen readers: comb numbers in
// reading order, access keys, names, tooltips, the descriptions of a comb's
// sides and of the level's progress, Tab order and where focus goes.
#include "common/clock.h"
#include "common/solver.h"
#include "game/access.h"
#include "game/game.h"
#include "layout/layout.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace velmora;
using namespace velmora::testsupport;

Q_DECLARE_METATYPE(velmora::Control)

namespace {

struct Session {
    ManualClock clock;
    Game game{clock.clock()};
};

QString qs(const std::string& text) { return QString::fromStdString(text); }

// From level 1 in play to the last level in play, each level solved and
// Next level pressed; false if a board cannot be solved.
bool playToLastLevel(Game& game)
{
    for (int level = 1; level < kLevels; ++level) {
        if (!solve(game))
            return false;
        game.click({Control::Cmdnext});
    }
    return true;
}

} // namespace

class AccessTest : public QObject {
    Q_OBJECT

private slots:
    void readingOrderFollowsTheScreen();
    void accessKeys_data();
    void accessKeys();
    void names_data();
    void names();
    void sidesAtTheFirstLevel();
    void sidesAgreeWithTheSeamCount();
    void pickIsAnnounced();
    void focusGoesToTheOfferedButton();
    void descriptionsAreShortAtTheFirstLevel();
    void announcementsOfAGame();
    void arrowsFollowTheBoard();
    void arrowRoundTripsComeBack();
    void eventsSaidOnce();
    void focusMovesAreShort();
    void readingOrderCoversEveryControl();
};

void AccessTest::readingOrderFollowsTheScreen()
{
    // Rows top to bottom, left to right within a row, read off the anchors.
    std::array<int, kCombs> expected{};
    std::iota(expected.begin(), expected.end(), 0);
    std::sort(expected.begin(), expected.end(), [](int a, int b) {
        const auto& pa = layout::kAnchors[a];
        const auto& pb = layout::kAnchors[b];
        return std::pair(pa.y, pa.x) < std::pair(pb.y, pb.x);
    });
    for (int place = 0; place < kCombs; ++place) {
        QCOMPARE(int(kReadingOrder[place]), expected[place]);
        QCOMPARE(combNumber(expected[place]), place + 1);
    }

    // Tab: the 60 comb buttons as they stand on the screen, read off their
    // rectangles (rows from the top, each from the left, so a comb's red,
    // yellow, green in turn), then the game flow.
    const std::vector<ControlId>& order = tabOrder();
    QCOMPARE(order.size(), std::size_t(3 * kCombs + 5));
    std::vector<ControlId> onScreen;
    for (Control button : {Control::Cmdv, Control::Cmds, Control::Cmdm})
        for (int c = 0; c < kCombs; ++c)
            onScreen.push_back({button, c});
    std::sort(onScreen.begin(), onScreen.end(), [](ControlId a, ControlId b) {
        const layout::ControlLayout la = layout::controlLayout(a), lb = layout::controlLayout(b);
        return std::pair(la.top, la.left) < std::pair(lb.top, lb.left);
    });
    for (std::size_t i = 0; i < onScreen.size(); ++i)
        QVERIFY2(order[i] == onScreen[i], qPrintable(QStringLiteral("Tab stop %1 is %2, not %3")
                                                         .arg(i).arg(qs(velmora::objectName(order[i])), qs(velmora::objectName(onScreen[i])))));
    const std::array flow = {Control::Cmdstart, Control::Cmdtryagain, Control::Cmdnext, Control::Cmdquit,
                             Control::Cmdnew};
    for (std::size_t i = 0; i < flow.size(); ++i)
        QCOMPARE(order[3 * kCombs + i], ControlId{flow[i]});
}

void AccessTest::accessKeys_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keyIndex");
    QTest::addColumn<char>("key");
    QTest::newRow("first letter") << "&Start" << "Start" << 0 << 'S';
    QTest::newRow("with brackets") << "&Quit (this life)" << "Quit (this life)" << 0 << 'Q';
    QTest::newRow("inside a word, lower case") << "Ne&xt" << "Next" << 2 << 'X';
    QTest::newRow("none") << "Score :" << "Score :" << -1 << '\0';
    QTest::newRow("doubled ampersand") << "A && B" << "A & B" << -1 << '\0';
    QTest::newRow("trailing ampersand") << "Tail&" << "Tail&" << -1 << '\0';
    QTest::newRow("only the first key") << "&A&B" << "AB" << 0 << 'A';
}

void AccessTest::accessKeys()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, keyIndex);
    QFETCH(char, key);
    const AccessKey split = splitAccessKey(caption.toStdString());
    QCOMPARE(qs(split.text), text);
    QCOMPARE(split.keyIndex, keyIndex);
    QCOMPARE(split.key, key);
}

void AccessTest::names_data()
{
    QTest::addColumn<Control>("control");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    // Comb 17 is first in the top row, comb 0 fourth, comb 18 last on the board.
    QTest::newRow("Cmdv17") << Control::Cmdv << 17 << "Turn comb 1 backwards, anticlockwise" << "Turn backwards";
    QTest::newRow("Cmds0") << Control::Cmds << 0 << "Change place of comb 4" << "Change place";
    QTest::newRow("Cmdm15") << Control::Cmdm << 15 << "Turn comb 8 forwards, clockwise" << "Turn forwards";
    QTest::newRow("Cmdm18") << Control::Cmdm << 18 << "Turn comb 20 forwards, clockwise" << "Turn forwards";
    QTest::newRow("Cmdtryagain") << Control::Cmdtryagain << 0 << "Try again" << "";
    QTest::newRow("Cmdquit") << Control::Cmdquit << 0 << "Quit (this life)" << "";
    QTest::newRow("Lblscore1") << Control::Lblscore1 << 0 << "Score :" << "";
    QTest::newRow("Line1") << Control::Line1 << 3 << "" << "";
}

void AccessTest::names()
{
    QFETCH(Control, control);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, tip);
    Session s;
    QCOMPARE(qs(accessibleName(s.game, {control, index})), name);
    QCOMPARE(qs(tooltip({control, index})), tip);
}

void AccessTest::sidesAtTheFirstLevel()
{
    Session s;
    QCOMPARE(qs(windowDescription(s.game)), QString());
    s.game.click({Control::Cmdstart});
    const Board& board = s.game.board();

    // Level 1: comb 0's right side faces comb 1's left side; nothing else is in play.
    const QString right = qs(board.side(sideNumber(0, 2))).trimmed();
    const QString left = qs(board.side(sideNumber(1, 5))).trimmed();
    QCOMPARE(qs(accessibleName(s.game, {Control::Lblnumb, sideNumber(0, 2)})), right + ", comb 4, right side");
    const QString comb0 = qs(accessibleDescription(s.game, {Control::Cmdm, 0}));
    QCOMPARE(comb0, QStringLiteral("0 of 1 facing side matches. Right %1, comb 5 has %2.").arg(right, left));
    QCOMPARE(qs(accessibleDescription(s.game, {Control::Cmds, 1})),
             QStringLiteral("0 of 1 facing side matches. Left %1, comb 4 has %2.").arg(left, right));
    // The three buttons of a comb describe the same comb.
    QCOMPARE(qs(accessibleDescription(s.game, {Control::Cmdv, 0})), comb0);
    QCOMPARE(qs(accessibleDescription(s.game, {Control::Cmds, 0})), comb0);
    QCOMPARE(qs(accessibleDescription(s.game, {Control::Lblscore1})), QString());
    QCOMPARE(qs(windowDescription(s.game)), QStringLiteral("0 of 1 seams match"));

    QVERIFY(solve(s.game));
    QCOMPARE(qs(windowDescription(s.game)), QStringLiteral("1 of 1 seams match"));
    QVERIFY(qs(accessibleDescription(s.game, {Control::Cmds, 1})).startsWith("1 of 1 facing side matches."));
}

void AccessTest::sidesAgreeWithTheSeamCount()
{
    // At every level each seam that counts is named twice, once from each
    // comb, with the characters the board holds, and the counts add up to
    // the seam check's.
    Session s;
    s.game.click({Control::Cmdstart});
    const QRegularExpression count(QStringLiteral("^(\\d+) of (\\d+) facing sides? match(es)?\\."));
    for (int level = 1; level <= kLevels; ++level) {
        QCOMPARE(int(s.game.state().level), level);
        int facing = 0;
        int matching = 0;
        const Board& board = s.game.board();
        for (int c = 0; c <= level; ++c) {
            const QString text = qs(accessibleDescription(s.game, {Control::Cmds, c}));
            const QRegularExpressionMatch m = count.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            matching += m.captured(1).toInt();
            facing += m.captured(2).toInt();
            QString expected = m.captured(0);
            for (int k = 0; k < kSidesPerComb; ++k) {
                const int n = kFacing[sideNumber(c, k)];
                if (n == kFreeSide || n > level)
                    continue;
                static const char* const words[] = {"Upper left", "Upper right", "Right", "Lower right",
                                                    "Lower left", "Left"};
                expected += QStringLiteral(" %1 %2, comb %3 has %4.")
                                .arg(QLatin1String(words[k]), qs(board.side(sideNumber(c, k))).trimmed())
                                .arg(combNumber(n))
                                .arg(qs(board.side(sideNumber(n, (k + 3) % 6))).trimmed());
            }
            QCOMPARE(text, expected);
        }
        QCOMPARE(facing, 2 * kTargetCount[level]);
        QCOMPARE(matching, 2 * s.game.board().countMatches(level));
        QCOMPARE(qs(windowDescription(s.game)),
                 QStringLiteral("%1 of %2 seams match").arg(s.game.board().countMatches(level)).arg(kTargetCount[level]));
        if (level == kLevels)
            break;
        QVERIFY(solve(s.game));
        s.game.click({Control::Cmdnext});
    }
}

void AccessTest::pickIsAnnounced()
{
    Session s;
    s.game.click({Control::Cmdstart});
    s.game.click({Control::Cmds, 1});
    QVERIFY(qs(windowDescription(s.game)).endsWith(", comb 5 picked to change place"));
    QVERIFY(qs(accessibleDescription(s.game, {Control::Cmds, 1})).startsWith("Picked to change place. 0 of 1"));
    QVERIFY(qs(accessibleDescription(s.game, {Control::Cmdv, 1})).startsWith("Picked to change place. "));
    QVERIFY(qs(accessibleDescription(s.game, {Control::Cmds, 0})).startsWith("0 of 1"));
    s.game.click({Control::Cmds, 1}); // the same comb again cancels the pick
    QVERIFY(!qs(windowDescription(s.game)).contains("picked"));
    QVERIFY(qs(accessibleDescription(s.game, {Control::Cmds, 1})).startsWith("0 of 1"));
}

void AccessTest::focusGoesToTheOfferedButton()
{
    Session s;
    // Focus that stays on view stays where it is; with none, Start takes it.
    QCOMPARE(focusAfter(s.game.controls(), ControlId{Control::Cmdstart}), std::nullopt);
    QCOMPARE(focusAfter(s.game.controls(), std::nullopt), ControlId{Control::Cmdstart});

    // Start hides itself; the first comb button in reading order takes
    // focus, not Quit, so Space pressed twice costs no life.
    s.game.click({Control::Cmdstart});
    QCOMPARE(focusAfter(s.game.controls(), ControlId{Control::Cmdstart}), (ControlId{Control::Cmdv, 0}));
    QCOMPARE(focusAfter(s.game.controls(), ControlId{Control::Cmdm, 0}), std::nullopt);

    // The solving move hides the comb buttons and offers Next level.
    QVERIFY(solve(s.game));
    QCOMPARE(focusAfter(s.game.controls(), ControlId{Control::Cmdm, 0}), ControlId{Control::Cmdnext});

    // At level 2 comb 2 comes first in reading order.
    s.game.click({Control::Cmdnext});
    QCOMPARE(focusAfter(s.game.controls(), ControlId{Control::Cmdnext}), (ControlId{Control::Cmdv, 2}));

    // Quit offers Try again with lives left, and Try again the board.
    s.game.click({Control::Cmdquit});
    QCOMPARE(focusAfter(s.game.controls(), ControlId{Control::Cmdquit}), ControlId{Control::Cmdtryagain});
    s.game.click({Control::Cmdtryagain});
    QCOMPARE(focusAfter(s.game.controls(), ControlId{Control::Cmdtryagain}), (ControlId{Control::Cmdv, 2}));
}

void AccessTest::descriptionsAreShortAtTheFirstLevel()
{
    // At 180 words a minute a description costs seconds of the countdown;
    // the median over the buttons of level 1 stays at 25 words or fewer.
    Session s;
    s.game.click({Control::Cmdstart});
    std::vector<qsizetype> words;
    for (int c = 0; c <= 1; ++c)
        for (Control b : {Control::Cmdv, Control::Cmds, Control::Cmdm})
            words.push_back(qs(accessibleDescription(s.game, {b, c})).split(' ', Qt::SkipEmptyParts).size());
    std::sort(words.begin(), words.end());
    QVERIFY2(words[words.size() / 2] <= 25, qPrintable(QString::number(words[words.size() / 2])));
}

void AccessTest::announcementsOfAGame()
{
    // A whole short game, each event with the sentence it is told by.
    Session s;
    auto event = [&s](auto&& act) {
        const Moment before = momentOf(s.game);
        act();
        return qs(announcement(before, s.game));
    };
    auto click = [&](Control c, int i = 0) { return event([&] { s.game.click({c, i}); }); };
    auto tick = [&] { return event([&] { s.game.tickCountdown(); }); };

    QCOMPARE(click(Control::Cmdstart), QStringLiteral("Level 1, 2 combs in play, 200 seconds."));
    QCOMPARE(click(Control::Cmdm, 0), QString()); // a turn: the descriptions tell it
    QCOMPARE(tick(), QString());
    for (int i = 0; i < 7; ++i)
        tick();
    const int left = s.game.state().timeleft;
    const QString solved = event([&] { QVERIFY(solve(s.game)); });
    QCOMPARE(solved, QStringLiteral("Level solved, %1 seconds added, score %1.").arg(left));
    QCOMPARE(click(Control::Cmdnext), QStringLiteral("Level 2, 3 combs in play, 200 seconds."));
    QCOMPARE(click(Control::Cmdquit), QStringLiteral("Life lost, 2 lives left."));
    QCOMPARE(click(Control::Cmdtryagain), QStringLiteral("Level 2, 3 combs in play, 150 seconds."));
    QString last;
    for (int i = 0; i < 150; ++i)
        last = tick();
    QCOMPARE(last, QStringLiteral("Time is up. Life lost, 1 life left."));
    QCOMPARE(click(Control::Cmdtryagain), QStringLiteral("Level 2, 3 combs in play, 100 seconds."));
    QCOMPARE(click(Control::Cmdquit),
             QStringLiteral("Last life lost. Game over, score %1, high score %1.").arg(left));
    QCOMPARE(click(Control::Cmdnew), QString());

    // A game lost by the clock says so; the high score stays the best.
    click(Control::Cmdstart);
    for (int life = 0; life < 3; ++life) {
        // 200, 150 and 100 seconds: only the last tick of each is told.
        for (int i = 0; i < 200 - 50 * life; ++i)
            last = tick();
        if (life < 2)
            click(Control::Cmdtryagain);
    }
    QCOMPARE(last, QStringLiteral("Time is up. Last life lost. Game over, score 0, high score %1.").arg(left));

    // The last level solved completes the game.
    click(Control::Cmdnew);
    click(Control::Cmdstart);
    for (int level = 1; level < kLevels; ++level) {
        QVERIFY(solve(s.game));
        click(Control::Cmdnext);
    }
    const int before = s.game.state().score;
    const QString done = event([&] { QVERIFY(solve(s.game)); });
    QCOMPARE(done, QStringLiteral("Game completed! %1 seconds added, score %2, high score %2.")
                       .arg(s.game.state().score - before)
                       .arg(s.game.state().score));
}

void AccessTest::arrowsFollowTheBoard()
{
    // From every comb at level 19, against the anchors: Left and Right the
    // neighbour in the same row; Down from the top row the comb half a comb
    // to the right in the middle row, from the middle row the one half a
    // comb to the left, so two Downs land straight below; the top row's last
    // comb, with no middle comb free beside it, straight down two rows. Up
    // the other way round.
    Session s;
    s.game.click({Control::Cmdstart});
    QVERIFY(playToLastLevel(s.game));
    const auto& a = layout::kAnchors;
    const int topY = a[kReadingOrder[0]].y;
    const int lastX = a[kReadingOrder[6]].x;
    auto down = [&](int c, int d) {
        const int dx = a[d].x - a[c].x, dy = a[d].y - a[c].y;
        if (a[c].y == topY && a[c].x == lastX)
            return dx == 0 && dy == 2880;
        return dy == 1440 && dx == (a[c].y == topY ? 840 : -840);
    };
    for (int c = 0; c < kCombs; ++c) {
        for (Arrow arrow : {Arrow::Left, Arrow::Right, Arrow::Up, Arrow::Down}) {
            std::optional<int> expected;
            for (int d = 0; d < kCombs; ++d) {
                const int dx = a[d].x - a[c].x;
                const int dy = a[d].y - a[c].y;
                bool fits = false;
                switch (arrow) {
                case Arrow::Left: fits = dy == 0 && dx == -1680; break;
                case Arrow::Right: fits = dy == 0 && dx == 1680; break;
                case Arrow::Up: fits = down(d, c); break;
                case Arrow::Down: fits = down(c, d); break;
                }
                if (fits)
                    expected = d;
            }
            for (Control b : {Control::Cmdv, Control::Cmds, Control::Cmdm}) {
                const auto target = arrowTarget(s.game, {b, c}, arrow);
                QCOMPARE(target ? std::optional<int>(target->index) : std::nullopt, expected);
                if (target)
                    QCOMPARE(target->control, b);
            }
        }
    }
    QCOMPARE(arrowTarget(s.game, {Control::Cmdquit}, Arrow::Left), std::nullopt);

    // At level 1 only combs 0 and 1 are in play: Up and Down lead nowhere,
    // and from a comb whose neighbour is out of play Left skips nothing.
    Session first;
    first.game.click({Control::Cmdstart});
    QCOMPARE(arrowTarget(first.game, {Control::Cmds, 0}, Arrow::Right), (ControlId{Control::Cmds, 1}));
    QCOMPARE(arrowTarget(first.game, {Control::Cmds, 1}, Arrow::Left), (ControlId{Control::Cmds, 0}));
    QCOMPARE(arrowTarget(first.game, {Control::Cmds, 0}, Arrow::Left), std::nullopt);
    QCOMPARE(arrowTarget(first.game, {Control::Cmds, 0}, Arrow::Down), std::nullopt);
    QCOMPARE(arrowTarget(first.game, {Control::Cmds, 5}, Arrow::Up), std::nullopt); // not on view
}

void AccessTest::arrowRoundTripsComeBack()
{
    // At every level, from every comb in play: each move the arrows make
    // comes back by the opposite key, leads to a comb in play in the right
    // direction, and Up or Down goes no more than a comb aside.
    const std::array<std::pair<Arrow, Arrow>, 4> trips = {
        {{Arrow::Down, Arrow::Up}, {Arrow::Up, Arrow::Down}, {Arrow::Left, Arrow::Right}, {Arrow::Right, Arrow::Left}}};
    const auto& a = layout::kAnchors;
    Session s;
    s.game.click({Control::Cmdstart});
    int moves = 0;
    for (int level = 1; level <= kLevels; ++level) {
        for (int c = 0; c <= level; ++c) {
            for (auto [there, back] : trips) {
                for (Control b : {Control::Cmdv, Control::Cmds, Control::Cmdm}) {
                    const auto to = arrowTarget(s.game, {b, c}, there);
                    if (!to)
                        continue;
                    ++moves;
                    const QString what = QStringLiteral("level %1, comb %2, arrow %3")
                                             .arg(level).arg(combNumber(c)).arg(int(there));
                    QVERIFY2(to->control == b && to->index <= level, qPrintable(what));
                    QVERIFY2(arrowTarget(s.game, *to, back) == (ControlId{b, c}), qPrintable(what));
                    const int dx = a[to->index].x - a[c].x, dy = a[to->index].y - a[c].y;
                    switch (there) {
                    case Arrow::Left: QVERIFY2(dy == 0 && dx < 0, qPrintable(what)); break;
                    case Arrow::Right: QVERIFY2(dy == 0 && dx > 0, qPrintable(what)); break;
                    case Arrow::Up: QVERIFY2(dy < 0 && std::abs(dx) <= 1680, qPrintable(what)); break;
                    case Arrow::Down: QVERIFY2(dy > 0 && std::abs(dx) <= 1680, qPrintable(what)); break;
                    }
                }
            }
        }
        if (level < kLevels) {
            QVERIFY(solve(s.game));
            s.game.click({Control::Cmdnext});
        }
    }
    // Not a rule that never moves: most combs have somewhere to go.
    QVERIFY2(moves > 3 * 400, qPrintable(QString::number(moves)));
}

void AccessTest::eventsSaidOnce()
{
    Session s;
    Narrator narrator;
    auto event = [&](std::optional<ControlId> clicked) {
        const Moment before = momentOf(s.game);
        if (clicked)
            s.game.click(*clicked);
        else
            s.game.tickCountdown();
        return qs(narrator.told(before, s.game, clicked));
    };
    const ControlId pick0{Control::Cmds, 0}, pick1{Control::Cmds, 1};
    QCOMPARE(event(ControlId{Control::Cmdstart}), QStringLiteral("Level 1, 2 combs in play, 200 seconds."));
    QCOMPARE(qs(statusSentence(s.game)).left(44), QStringLiteral("Level 1, 200 seconds left, 3 lives, score 0,"));
    // Each move says what it did, a turn with the sides after it.
    const QString turned = event(ControlId{Control::Cmdm, 1});
    QCOMPARE(turned, "Turned forwards. " + qs(focusDescription(s.game, std::nullopt, {Control::Cmdm, 1})));
    QCOMPARE(event(pick0), QStringLiteral("Comb 4 picked to change place."));
    QVERIFY(statusSentence(s.game).ends_with(" seams match, comb 4 picked."));
    QCOMPARE(event(ControlId{Control::Cmdm, 1}), QString()); // turns are off during a pick
    QCOMPARE(event(pick0), QStringLiteral("Comb 4 no longer picked."));
    event(pick0);
    const QString exchanged = event(pick1);
    QCOMPARE(exchanged, "Comb 4 and comb 5 changed places. " + qs(focusDescription(s.game, std::nullopt, pick1)));
    // Clicks that do nothing say nothing.
    QCOMPARE(event(ControlId{Control::Cmdnext}), QString());
    // Ticks: the time left once at each mark, nothing else, and a mark
    // passed while the last words are still heard waits for them.
    QStringList ticks;
    while (s.game.state().timeleft > 32)
        if (const QString t = event(std::nullopt); !t.isEmpty())
            ticks << t;
    QCOMPARE(ticks, QStringList{"60 seconds left."});
    narrator.spoke(statusSentence(s.game)); // 13 words: 5 seconds
    QStringList held;
    while (s.game.state().timeleft > 1)
        if (const QString t = event(std::nullopt); !t.isEmpty())
            held << QStringLiteral("%1 at %2").arg(t).arg(s.game.state().timeleft);
    QCOMPARE(held.size(), 2);
    QVERIFY2(held[0].startsWith(held[0].section(' ', -1) + " seconds left.") && held[0].section(' ', -1).toInt() < 30,
             qPrintable(held.join('|')));
    QCOMPARE(held[1], QStringLiteral("10 seconds left. at 10"));
    QCOMPARE(event(std::nullopt), QStringLiteral("Time is up. Life lost, 2 lives left."));
    QCOMPARE(qs(statusSentence(s.game)), QStringLiteral("Level 1, 2 lives left, score 0."));
    // Every attempt has its own three marks.
    event(ControlId{Control::Cmdtryagain});
    ticks.clear();
    while (s.game.controls().shown({Control::Cmdquit}))
        if (const QString t = event(std::nullopt); !t.isEmpty())
            ticks << t;
    QCOMPARE(ticks, (QStringList{"60 seconds left.", "30 seconds left.", "10 seconds left.",
                                 "Time is up. Life lost, 1 life left."}));
}

void AccessTest::focusMovesAreShort()
{
    // At level 19, every focus move by Tab or an arrow: within a comb only
    // the name, to another comb its sides; with the role a reader adds, no
    // move says more than 30 words.
    Session s;
    s.game.click({Control::Cmdstart});
    QVERIFY(playToLastLevel(s.game));
    auto words = [](const std::string& text) { return qs(text).split(' ', Qt::SkipEmptyParts).size(); };
    for (ControlId from : tabOrder()) {
        if (!isCombButton(from.control))
            continue;
        for (ControlId to : tabOrder()) {
            if (!isCombButton(to.control) || to == from)
                continue;
            const std::string said = focusDescription(s.game, from, to);
            QCOMPARE(said.empty(), from.index == to.index);
            QVERIFY2(words(accessibleName(s.game, to)) + 2 + words(said) <= 30, said.c_str());
        }
    }
    // The short sides agree with the full description's count.
    for (int c = 0; c < kCombs; ++c) {
        const QString full = qs(accessibleDescription(s.game, {Control::Cmds, c}));
        const QString brief = qs(focusDescription(s.game, std::nullopt, {Control::Cmds, c}));
        const int facing = full.section(' ', 2, 2).toInt();
        const int matching = full.section(' ', 0, 0).toInt();
        const int unmatched = brief.contains(':') ? int(brief.section(':', 1).split(',').size()) : 0;
        QCOMPARE(unmatched, facing - matching);
    }
}

void AccessTest::readingOrderCoversEveryControl()
{
    const std::vector<ControlId>& order = readingOrder();
    // Every button and label once, lines never.
    std::vector<int> seen;
    for (ControlId id : order)
        seen.push_back(slotOf(id));
    std::sort(seen.begin(), seen.end());
    QVERIFY(std::adjacent_find(seen.begin(), seen.end()) == seen.end());
    int expected = 0;
    for (int slot = 0; slot < kControlCount; ++slot)
        expected += design(controlAt(slot).control).kind != ControlKind::Line;
    QCOMPARE(int(order.size()), expected);

    // The Tab order is the buttons' part of it, but for New game, which
    // stands in the row above Quit.
    auto at = [&order](ControlId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    const std::vector<ControlId>& tab = tabOrder();
    for (std::size_t i = 1; i + 1 < tab.size(); ++i)
        QVERIFY(at(tab[i - 1]) < at(tab[i]));
    // Captions before their values, rows top to bottom.
    QVERIFY(at({Control::Lblohje1}) < at({Control::Lblohje2}));
    for (auto [caption, value] : {std::pair{Control::Lblscore1, Control::Lblscore2},
                                  {Control::Lbltime1, Control::Lbltime2},
                                  {Control::Lbllives1, Control::Lbllives2},
                                  {Control::Lbllevel1, Control::Lbllevel2},
                                  {Control::Lblhiscore1, Control::Lblhiscore2}})
        QCOMPARE(at({value}), at({caption}) + 1);
    QVERIFY(at({Control::Lbllives2}) < at({Control::Lbllevel1}));
    QVERIFY(at({Control::Cmdnew}) < at({Control::Cmdquit}));
}

QTEST_GUILESS_MAIN(AccessTest)
#include "access_test.moc"
