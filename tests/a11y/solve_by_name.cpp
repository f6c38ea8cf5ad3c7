// The test solver for a player who reads the board through a screen reader:
// the side texts as the side labels' names give them, by comb number, the
// clicks back as the buttons' accessible names. One board a line on stdin:
//   LEVEL|comb 1's six sides clockwise from the upper left|comb 2's...|comb 20's
// (a comb out of play has empty texts); one line on stdout: the names of
// the solving clicks joined by "|", or "none".
#include "common/clock.h"
#include "common/solver.h"
#include "game/access.h"
#include "game/game.h"

#include <iostream>
#include <sstream>
#include <string>

using namespace velmora;

int main()
{
    testsupport::ManualClock clock;
    const Game names(clock.clock()); // comb buttons' names need no game in play
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string field;
        std::getline(in, field, '|');
        const int level = std::stoi(field);
        SideTexts sides;
        for (int number = 1; number <= kCombs; ++number)
            for (int k = 0; k < kSidesPerComb; ++k) {
                std::getline(in, field, '|');
                // The value labels' leading blank, as the board holds them.
                sides[sideNumber(kReadingOrder[number - 1], k)] = ' ' + field;
            }
        const auto clicks = level >= 1 && level <= kLevels ? testsupport::solvingClicks(sides, level) : std::nullopt;
        std::string out;
        for (ControlId id : clicks ? *clicks : std::vector<ControlId>{}) {
            if (!out.empty())
                out += '|';
            out += accessibleName(names, id);
        }
        std::cout << (clicks ? out : "none") << std::endl;
    }
}
