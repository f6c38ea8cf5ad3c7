// Expected screens, built from the rules of the game-state table.
#include "common/screen.h"

#include "board/tables.h"
#include "game/state.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace velmora::testsupport {
namespace {

// Only appends; expectedControls() sorts and removes repeats once at the end.
void add(ControlNames& to, const ControlNames& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

void add(ControlNames& to, std::initializer_list<Control> singles)
{
    for (Control c : singles)
        to.push_back(objectName({c}));
}

} // namespace

// Both ends are included, and a last below first gives an empty list. The order is that of text,
// so Lblnumb10 comes before Lblnumb2.
ControlNames names(Control control, int first, int last)
{
    ControlNames out;
    for (int i = first; i <= last; ++i)
        out.push_back(objectName({control, i}));
    std::sort(out.begin(), out.end());
    return out;
}

ControlNames shownControls(const Controls& controls)
{
    ControlNames out;
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        if (controls.shown(id))
            out.push_back(objectName(id));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Built from the rules alone and never from the model, so that comparing it with shownControls()
// is a real check.
ControlNames expectedControls(const ScreenSpec& view)
{
    ControlNames out;
    // Logo, subtitle, instructions and legend never leave the screen.
    add(out, {Control::Lblots2, Control::Lblohje1, Control::Lblohje2, Control::Lblohje3, Control::Lblohje4,
              Control::Lblohje5});
    add(out, names(Control::Line7, 0, design(Control::Line7).count - 1));
    if (view.hiscore)
        add(out, {Control::Lblhiscore1, Control::Lblhiscore2});

    if (view.screen == Screen::Title) {
        add(out, {Control::Cmdstart});
        // The title shows the whole Line1 array, whatever the level.
        add(out, names(Control::Line1, 0, design(Control::Line1).count - 1));
    } else {
        // Used as an index into kLevelTable, so it must be 1..19 on every screen but the title.
        const int level = view.level;
        // linetop is the last index shown, so linetop + 1 lines are on view.
        add(out, names(Control::Line1, 0, kLevelTable[level].linetop));
        // Combs 0..level are in play, one more than the level's number, and each shows all its
        // sides.
        add(out, names(Control::Lblnumb, 0, sideNumber(level, kSidesPerComb - 1)));
        add(out, {Control::Lblscore1, Control::Lblscore2, Control::Lbllevel1, Control::Lbllevel2,
                  Control::Lbllives1, Control::Lbllives2});
        if (view.timeLabels)
            add(out, {Control::Lbltime1, Control::Lbltime2});
        switch (view.screen) {
        case Screen::Playing:
            add(out, names(Control::Cmdv, 0, level));
            add(out, names(Control::Cmds, 0, level));
            add(out, names(Control::Cmdm, 0, level));
            add(out, {Control::Cmdquit});
            // Only the picked comb carries its mark; -1 means none is picked.
            if (view.picked >= 0)
                out.push_back(objectName({Control::Lblchange, view.picked}));
            break;
        case Screen::LevelSolved: add(out, {Control::Cmdnext}); break;
        case Screen::LifeLost: add(out, {Control::Cmdtryagain}); break;
        case Screen::GameOver: add(out, {Control::Cmdnew}); break;
        case Screen::Title: break;
        }
    }
    std::sort(out.begin(), out.end());
    // unique() drops only neighbouring repeats, so the sort must come first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Both lists must be sorted, as set_difference requires. With Cmdstart expected and Cmdnew shown
// the result is "missing: Cmdstart; not expected: Cmdnew".
std::string screenDifference(const ControlNames& shown, const ControlNames& expected)
{
    ControlNames missing;
    ControlNames extra;
    std::set_difference(expected.begin(), expected.end(), shown.begin(), shown.end(), std::back_inserter(missing));
    std::set_difference(shown.begin(), shown.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    std::string text;
    auto list = [&text](const char* what, const ControlNames& items) {
        if (items.empty())
            return;
        // The separator is added only when the missing part has already been written.
        text += text.empty() ? "" : "; ";
        text += what;
        for (const std::string& name : items)
            text += " " + name;
    };
    list("missing:", missing);
    list("not expected:", extra);
    return text;
}

} // namespace velmora::testsupport
