// The change tracker shared by the window and the page.
#include "game/mirror.h"

namespace velmora {

ModelMirror::ModelMirror(const Game& game) : m_controls(game.controls()), m_sides(game.board().sides())
{
    m_changes.reserve(kControlCount);
}

const std::vector<ModelMirror::Change>& ModelMirror::update(const Game& game)
{
    m_changes.clear();
    const Controls& now = game.controls();
    for (const ControlDesign& d : kControlDesign) {
        // A single control's caption, and the one caption that every
        // Lblchange shares, are kept per control kind.
        const bool captionChanged = d.kind != ControlKind::Line && d.control != Control::Lblnumb
            && now.caption({d.control}) != m_controls.caption({d.control});
        for (int i = 0; i < d.count; ++i) {
            const ControlId id{d.control, i};
            std::uint8_t what = 0;
            if (now.shown(id) != m_controls.shown(id))
                what |= kShownChanged;
            if (d.kind == ControlKind::Button && now.enabled(id) != m_controls.enabled(id))
                what |= kEnabledChanged;
            if (d.control == Control::Lblnumb) {
                if (game.board().side(i) != m_sides[i])
                    what |= kCaptionChanged;
            } else if (captionChanged) {
                what |= kCaptionChanged;
            }
            if (what)
                m_changes.push_back({slotOf(id), what});
        }
    }
    m_countdownFlipped = now.countdownEnabled() != m_controls.countdownEnabled();
    m_controls = now;
    m_sides = game.board().sides();
    return m_changes;
}

} // namespace velmora
