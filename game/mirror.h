// What a front end must change in its controls after an event: the model as
// the front end last showed it, compared with the game now. The window and
// the page both copy only what differs, so they ask this one tracker which
// controls changed and how.
#pragma once

#include "game/game.h"

#include <cstdint>
#include <vector>

namespace velmora {

// Bits of ModelMirror::Change::what.
inline constexpr std::uint8_t kShownChanged = 1;
inline constexpr std::uint8_t kEnabledChanged = 2;
inline constexpr std::uint8_t kCaptionChanged = 4;

class ModelMirror {
public:
    struct Change {
        int slot;          // slotOf() of the control
        std::uint8_t what; // kShownChanged | kEnabledChanged | kCaptionChanged
    };

    // The front end's controls were made from the game as it is now.
    explicit ModelMirror(const Game& game);

    // Compares the game with what was mirrored last, takes the game's state as
    // mirrored, and returns the controls that differ, in slot order. Captions
    // count for single controls, Lblchange and the side labels (their side
    // texts); enabled only for buttons; lines only change shown.
    const std::vector<Change>& update(const Game& game);

    // The control model as mirrored by the last update(), or as first made.
    const Controls& controls() const { return m_controls; }

    // Whether the last update() flipped the countdown flag.
    bool countdownFlipped() const { return m_countdownFlipped; }

private:
    Controls m_controls;
    SideTexts m_sides;
    std::vector<Change> m_changes;
    bool m_countdownFlipped = false;
};

} // namespace velmora
