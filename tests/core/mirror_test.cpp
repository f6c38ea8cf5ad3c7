// The change tracker that both front ends mirror the model through: a front
// end that copies only what it reports must end up showing the model, and it
// must report nothing that did not change.
#include "common/clock.h"
#include "game/game.h"
#include "game/mirror.h"

#include <QTest>

#include <QStringList>

#include <string>
#include <vector>

using namespace velmora;
using namespace velmora::testsupport;

namespace {

// A front end in miniature: it copies into its own model only what the
// tracker reports, as the window and the page do.
struct Shadow {
    std::vector<bool> shown, enabled;
    std::vector<std::string> captions;

    explicit Shadow(const Game& game)
    {
        for (int slot = 0; slot < kControlCount; ++slot) {
            const ControlId id = controlAt(slot);
            shown.push_back(game.controls().shown(id));
            enabled.push_back(game.controls().enabled(id));
            captions.push_back(game.caption(id));
        }
    }

    // Applies the changes; false if one reports something that did not change.
    bool apply(const std::vector<ModelMirror::Change>& changes, const Game& game)
    {
        for (const ModelMirror::Change& c : changes) {
            const ControlId id = controlAt(c.slot);
            bool real = false;
            if (c.what & kShownChanged) {
                real |= shown[c.slot] != game.controls().shown(id);
                shown[c.slot] = game.controls().shown(id);
            }
            if (c.what & kEnabledChanged) {
                real |= enabled[c.slot] != game.controls().enabled(id);
                enabled[c.slot] = game.controls().enabled(id);
            }
            if (c.what & kCaptionChanged) {
                real |= captions[c.slot] != game.caption(id);
                captions[c.slot] = game.caption(id);
            }
            if (!real)
                return false;
        }
        return true;
    }

    // The controls whose shown, enabled or caption differ from the game's.
    QStringList differences(const Game& game) const
    {
        QStringList out;
        for (int slot = 0; slot < kControlCount; ++slot) {
            const ControlId id = controlAt(slot);
            const bool button = design(id.control).kind == ControlKind::Button;
            if (shown[slot] != game.controls().shown(id) || (button && enabled[slot] != game.controls().enabled(id))
                || captions[slot] != game.caption(id))
                out << QString::fromStdString(objectName(id));
        }
        return out;
    }
};

} // namespace

class MirrorTest : public QObject {
    Q_OBJECT

private slots:
    void reportsExactlyWhatDiffers();
};

void MirrorTest::reportsExactlyWhatDiffers()
{
    ManualClock clock;
    Game game(clock.clock());
    ModelMirror mirror(game);
    Shadow shadow(game);
    QVERIFY(mirror.update(game).empty());

    // A game's worth of events, each compared against a fresh reading.
    const std::vector<ControlId> events = {
        {Control::Cmdquit},    // hidden: nothing changes
        {Control::Cmdstart},   // level 1 comes up, countdown on
        {Control::Cmdm, 0},    // a turn
        {Control::Cmds, 1},    // a pick disables the turn buttons
        {Control::Cmdm, 0},    // disabled: nothing changes
        {Control::Cmds, 0},    // the exchange
        {Control::Cmdquit},    // a life lost, countdown off
        {Control::Cmdtryagain},
    };
    bool countdown = game.controls().countdownEnabled();
    for (const ControlId& event : events) {
        game.click(event);
        QVERIFY2(shadow.apply(mirror.update(game), game), "a change reported that did not happen");
        QCOMPARE(shadow.differences(game), QStringList());
        QCOMPARE(mirror.countdownFlipped(), countdown != game.controls().countdownEnabled());
        QVERIFY(mirror.controls() == game.controls());
        countdown = game.controls().countdownEnabled();
        QVERIFY(mirror.update(game).empty());
    }
}

QTEST_GUILESS_MAIN(MirrorTest)
#include "mirror_test.moc"
