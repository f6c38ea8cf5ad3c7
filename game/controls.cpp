// The control model's design state and lookups.
#include "game/controls.h"

namespace velmora {

// Turns a flat slot back into a control id, builds names, and fills and edits the model. Shown and
// enabled flags are held per slot, one for each array element, while captions are held per
// Control, so the elements of an array share one text. Ids must be valid before they reach the
// flags, as no accessor checks them.
ControlId controlAt(int slot)
{
    if (slot < 0 || slot >= kControlCount)
        return {Control::Line7, design(Control::Line7).count}; // fails isValid
    std::size_t kind = 0;
    // Slot 45 stops at Cmds, whose first slot is 41, and gives index 4.
    while (detail::kFirstSlot[kind + 1] <= slot)
        ++kind;
    return {static_cast<Control>(kind), slot - detail::kFirstSlot[kind]};
}

std::string objectName(ControlId id)
{
    const ControlDesign& d = design(id.control);
    std::string name(d.name);
    if (d.count > 1)
        name += std::to_string(id.index);
    return name;
}

Controls::Controls()
{
    for (const ControlDesign& d : kControlDesign) {
        m_captions[static_cast<std::size_t>(d.control)] = std::string(d.caption);
        for (int i = 0; i < d.count; ++i) {
            const int slot = slotOf({d.control, i});
            m_shown[slot] = d.shownAtStart;
            m_enabled[slot] = true;
        }
    }
}

const std::string& Controls::caption(ControlId id) const
{
    return m_captions[static_cast<std::size_t>(id.control)];
}

void Controls::setCaption(Control control, std::string text)
{
    m_captions[static_cast<std::size_t>(control)] = std::move(text);
}

void Controls::showRange(Control control, int first, int last)
{
    // A range with first above last shows nothing.
    for (int i = first; i <= last; ++i)
        show({control, i});
}

void Controls::hideRange(Control control, int first, int last)
{
    for (int i = first; i <= last; ++i)
        hide({control, i});
}

} // namespace velmora
