// Words a screen reader speaks per focus move, at levels 1, 10 and 19: Tab
// through every button on view, and each arrow key from every comb button.
// Prints the median and the worst per kind of move. Run by hand:
// build-*/bench/velmora_speech_words
#include "common/clock.h"
#include "common/solver.h"
#include "game/access.h"
#include "game/game.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

using namespace velmora;

namespace {

int words(const std::string& text)
{
    std::istringstream in(text);
    int n = 0;
    for (std::string w; in >> w;)
        ++n;
    return n;
}

// What focus landing on `to` says, coming from `from`: name, the role a
// screen reader adds ("push button") and description.
int spokenWords(const Game& game, std::optional<ControlId> from, ControlId to)
{
    return words(accessibleName(game, to)) + 2 + words(focusDescription(game, from, to));
}

void report(const char* what, int level, std::vector<int> counts)
{
    std::sort(counts.begin(), counts.end());
    std::printf("level %2d  %-6s moves %3zu  median %2d  worst %2d\n", level, what, counts.size(),
                counts[counts.size() / 2], counts.back());
}

} // namespace

int main()
{
    testsupport::ManualClock clock;
    Game game(clock.clock());
    game.click({Control::Cmdstart});
    for (int level = 1; level <= kLevels; ++level) {
        if (level == 1 || level == 10 || level == 19) {
            std::vector<int> tab;
            std::optional<ControlId> previous;
            for (ControlId id : tabOrder()) {
                if (!game.controls().shown(id) || !game.controls().enabled(id))
                    continue;
                if (previous)
                    tab.push_back(spokenWords(game, previous, id));
                previous = id;
            }
            std::vector<int> arrows;
            for (ControlId id : tabOrder())
                for (Arrow a : {Arrow::Left, Arrow::Right, Arrow::Up, Arrow::Down})
                    if (const auto to = arrowTarget(game, id, a))
                        arrows.push_back(spokenWords(game, id, *to));
            report("Tab", level, tab);
            report("arrows", level, arrows);
        }
        if (level < kLevels) {
            if (!testsupport::solve(game))
                return 1;
            game.click({Control::Cmdnext});
        }
    }
    return 0;
}
