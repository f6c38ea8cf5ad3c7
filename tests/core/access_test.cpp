// The words the front ends give players and screen readers: comb numbers in
// reading order, access keys, names, tooltips, the descriptions of a comb's
// sides and of the level's progress, Tab order and where focus goes.
#include "common/clock.h"
#include "common/solver.h"
#include "game/access.h"
#include "game/game.h"
#include "layout/layout.h"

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

qsizetype occurrences(const QString& text, const QString& part) { return text.count(part); }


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
    QTest::newRow("Cmdv17") << Control::Cmdv << 17 << "Turn comb 1 backwards" << "Turn backwards";
    QTest::newRow("Cmds0") << Control::Cmds << 0 << "Change place of comb 4" << "Change place";
    QTest::newRow("Cmdm15") << Control::Cmdm << 15 << "Turn comb 8 forwards" << "Turn forwards";
    QTest::newRow("Cmdm18") << Control::Cmdm << 18 << "Turn comb 20 forwards" << "Turn forwards";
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
    const QString right = qs(board.side(sideNumber(0, 2)));
    const QString left = qs(board.side(sideNumber(1, 5)));
    QCOMPARE(qs(accessibleName(s.game, {Control::Lblnumb, sideNumber(0, 2)})),
             right.trimmed() + ", comb 4, right side");
    const QString comb0 = qs(accessibleDescription(s.game, {Control::Cmdm, 0}));
    QVERIFY2(comb0.contains("right " + right.trimmed() + ", facing " + left.trimmed() + " of comb 5, does not match"),
             qPrintable(comb0));
    QCOMPARE(occurrences(comb0, "no comb in play faces it"), 5);
    QVERIFY(comb0.startsWith("Sides clockwise from upper left: upper left "));
    // The three buttons of a comb describe the same comb.
    QCOMPARE(qs(accessibleDescription(s.game, {Control::Cmdv, 0})), comb0);
    QCOMPARE(qs(accessibleDescription(s.game, {Control::Lblscore1})), QString());
    QCOMPARE(qs(windowDescription(s.game)), QStringLiteral("0 of 1 seams match"));

    QVERIFY(solve(s.game));
    QCOMPARE(qs(windowDescription(s.game)), QStringLiteral("1 of 1 seams match"));
    QVERIFY(qs(accessibleDescription(s.game, {Control::Cmds, 1})).contains(", matches"));
}

void AccessTest::sidesAgreeWithTheSeamCount()
{
    // At every level the descriptions mention each seam that counts twice,
    // once from each comb, and say "matches" exactly for the matching ones.
    Session s;
    s.game.click({Control::Cmdstart});
    for (int level = 1; level <= kLevels; ++level) {
        QCOMPARE(int(s.game.state().level), level);
        int facing = 0;
        int matching = 0;
        for (int c = 0; c <= level; ++c) {
            const QString text = qs(accessibleDescription(s.game, {Control::Cmds, c}));
            facing += int(occurrences(text, ", facing "));
            matching += int(occurrences(text, ", matches"));
            QCOMPARE(int(occurrences(text, ", facing ") + occurrences(text, "no comb in play faces it")), 6);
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
    QVERIFY(qs(accessibleDescription(s.game, {Control::Cmds, 1})).startsWith("Picked to change place. Sides"));
    QVERIFY(qs(accessibleDescription(s.game, {Control::Cmds, 0})).startsWith("Sides"));
    s.game.click({Control::Cmds, 1}); // the same comb again cancels the pick
    QVERIFY(!qs(windowDescription(s.game)).contains("picked"));
    QVERIFY(qs(accessibleDescription(s.game, {Control::Cmds, 1})).startsWith("Sides"));
}

void AccessTest::focusGoesToTheOfferedButton()
{
    Session s;
    // Focus that stays on view stays where it is.
    QCOMPARE(focusAfter(s.game.controls(), {Control::Cmdstart}), std::nullopt);

    // Start hides itself and offers Quit.
    s.game.click({Control::Cmdstart});
    QCOMPARE(focusAfter(s.game.controls(), {Control::Cmdstart}), ControlId{Control::Cmdquit});
    QCOMPARE(focusAfter(s.game.controls(), {Control::Cmdm, 0}), std::nullopt);

    // The solving move hides the comb buttons and offers Next level.
    QVERIFY(solve(s.game));
    QCOMPARE(focusAfter(s.game.controls(), {Control::Cmdm, 0}), ControlId{Control::Cmdnext});

    // Quit offers Try again with lives left.
    s.game.click({Control::Cmdnext});
    s.game.click({Control::Cmdquit});
    QCOMPARE(focusAfter(s.game.controls(), {Control::Cmdquit}), ControlId{Control::Cmdtryagain});
}

QTEST_GUILESS_MAIN(AccessTest)
#include "access_test.moc"
