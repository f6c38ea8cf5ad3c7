// Words the page shows beside the board rather than on a control: kept in
// the core with every other text, so no front end writes one of its own.
#pragma once

#include <string_view>

namespace velmora {

// Shown on an upright phone, where the board is drawn small.
inline constexpr std::string_view kTurnHint = "Turn your phone sideways for a larger board";

} // namespace velmora
