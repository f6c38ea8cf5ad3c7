// Value texts.
#include "game/state.h"

#include <cstdlib>

namespace velmora {

// Formats a number behind one sign place, so -5 gives "-5".
std::string valueText(std::int16_t value)
{
    const int v = value;
    std::string text(1, v < 0 ? '-' : ' ');
    text += std::to_string(std::abs(v));
    return text;
}

} // namespace velmora
