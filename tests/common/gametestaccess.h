// What tests may do to a Game that the program may not: deliver a stirring
// tick by hand, off the clock. Header only, plain C++.
#pragma once

#include "game/game.h"

namespace velmora {

struct GameTestAccess {
    static void tickStirring(Game& game) { game.tickStirring(); }
};

} // namespace velmora
