// The window's controls as the core sees them: which exist, and for each one
// whether it is shown, whether it is enabled and its caption, plus the enabled
// flags of the two timers. The core's handlers change this model; the window
// mirrors it into its widgets after every event. Side-label captions are not
// kept here: they are the board's side texts.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

enum class Control : std::uint8_t {
    Cmdstart, Cmdtryagain, Cmdnext, Cmdquit, Cmdnew,
    Lblots2, Lblohje1, Lblohje2, Lblohje3, Lblohje4, Lblohje5,
    Lblscore1, Lblscore2, Lbllevel1, Lbllevel2, Lbltime1, Lbltime2,
    Lbllives1, Lbllives2, Lblhiscore1, Lblhiscore2,
    Cmdv, Cmds, Cmdm, Lblchange, Lblnumb, Line1, Line7,
};

enum class ControlKind : std::uint8_t { Button, Label, Line };

struct ControlDesign {
    Control control;
    std::string_view name;    // design name, without the index of an array
    std::int16_t count;       // 1 for a single control, else the array's size
    ControlKind kind;
    bool shownAtStart;
    std::string_view caption; // design caption; side labels read the board instead
};

// The design state of the window, in declaration order of Control.
inline constexpr std::array<ControlDesign, 28> kControlDesign = {{
    {Control::Cmdstart, "Cmdstart", 1, ControlKind::Button, true, "&Start"},
    {Control::Cmdtryagain, "Cmdtryagain", 1, ControlKind::Button, false, "&Try again"},
    {Control::Cmdnext, "Cmdnext", 1, ControlKind::Button, false, "&Next level"},
    {Control::Cmdquit, "Cmdquit", 1, ControlKind::Button, false, "&Quit (this life)"},
    {Control::Cmdnew, "Cmdnew", 1, ControlKind::Button, false, "&New game"},
    {Control::Lblots2, "Lblots2", 1, ControlKind::Label, true, "(VELMORA)"},
    {Control::Lblohje1, "Lblohje1", 1, ControlKind::Label, true, "All numbers and letters must match between"},
    {Control::Lblohje2, "Lblohje2", 1, ControlKind::Label, true, "sides of the combs."},
    {Control::Lblohje3, "Lblohje3", 1, ControlKind::Label, true, "Turn backwards"},
    {Control::Lblohje4, "Lblohje4", 1, ControlKind::Label, true, "Change place"},
    {Control::Lblohje5, "Lblohje5", 1, ControlKind::Label, true, "Turn forwards"},
    {Control::Lblscore1, "Lblscore1", 1, ControlKind::Label, false, "Score :"},
    {Control::Lblscore2, "Lblscore2", 1, ControlKind::Label, false, " 0"},
    {Control::Lbllevel1, "Lbllevel1", 1, ControlKind::Label, false, "Level :"},
    {Control::Lbllevel2, "Lbllevel2", 1, ControlKind::Label, false, " 1"},
    {Control::Lbltime1, "Lbltime1", 1, ControlKind::Label, false, "Time :"},
    {Control::Lbltime2, "Lbltime2", 1, ControlKind::Label, false, " 200"},
    {Control::Lbllives1, "Lbllives1", 1, ControlKind::Label, false, "Lives:"},
    {Control::Lbllives2, "Lbllives2", 1, ControlKind::Label, false, " 3"},
    {Control::Lblhiscore1, "Lblhiscore1", 1, ControlKind::Label, false, "High-Score :"},
    {Control::Lblhiscore2, "Lblhiscore2", 1, ControlKind::Label, false, " 0"},
    {Control::Cmdv, "Cmdv", 20, ControlKind::Button, false, ""},
    {Control::Cmds, "Cmds", 20, ControlKind::Button, false, ""},
    {Control::Cmdm, "Cmdm", 20, ControlKind::Button, false, ""},
    {Control::Lblchange, "Lblchange", 20, ControlKind::Label, false, "Changing place"},
    {Control::Lblnumb, "Lblnumb", 120, ControlKind::Label, false, " 0"},
    {Control::Line1, "Line1", 79, ControlKind::Line, true, ""},
    {Control::Line7, "Line7", 36, ControlKind::Line, true, ""},
}};

constexpr const ControlDesign& design(Control control)
{
    return kControlDesign[static_cast<std::size_t>(control)];
}

// One control: a single control has index 0; an array element its index.
struct ControlId {
    Control control;
    int index = 0;
    friend constexpr bool operator==(ControlId, ControlId) = default;
};

namespace detail {
constexpr std::array<int, kControlDesign.size() + 1> firstSlots()
{
    std::array<int, kControlDesign.size() + 1> first{};
    for (std::size_t i = 0; i < kControlDesign.size(); ++i)
        first[i + 1] = first[i] + kControlDesign[i].count;
    return first;
}
inline constexpr auto kFirstSlot = firstSlots();
} // namespace detail

// Every control of the window, arrays counted element by element: 336.
inline constexpr int kControlCount = detail::kFirstSlot.back();

// Position of a control in 0..kControlCount-1, and back; a slot out of range
// gives an id that isValid() refuses.
constexpr int slotOf(ControlId id)
{
    return detail::kFirstSlot[static_cast<std::size_t>(id.control)] + id.index;
}
ControlId controlAt(int slot);

// True when the id names a control that exists (index within its array).
constexpr bool isValid(ControlId id)
{
    return static_cast<std::size_t>(id.control) < kControlDesign.size() && id.index >= 0
        && id.index < design(id.control).count;
}

// "Cmdstart", "Lblnumb37", "Cmdm5".
std::string objectName(ControlId id);

// Tmr2's interval: while enabled, the countdown ticks once a second.
inline constexpr std::chrono::milliseconds kCountdownInterval{1000};

class Controls {
public:
    // The design state: the title screen, both timers as designed.
    Controls();

    bool shown(ControlId id) const { return m_shown[slotOf(id)]; }
    bool enabled(ControlId id) const { return m_enabled[slotOf(id)]; }
    // Caption of a single control or of Lblchange; "" for buttons of the
    // arrays and for lines. Side labels: see Game::caption.
    const std::string& caption(ControlId id) const;

    void show(ControlId id) { m_shown[slotOf(id)] = true; }
    void hide(ControlId id) { m_shown[slotOf(id)] = false; }
    void enable(ControlId id) { m_enabled[slotOf(id)] = true; }
    void disable(ControlId id) { m_enabled[slotOf(id)] = false; }
    // Single controls only.
    void setCaption(Control control, std::string text);

    // Show or hide indices first..last of an array, in ascending order.
    void showRange(Control control, int first, int last);
    void hideRange(Control control, int first, int last);

    // Tmr1, the stirring timer, is enabled from the start and never stopped.
    static constexpr bool stirringEnabled() { return true; }
    bool countdownEnabled() const { return m_countdown; }
    void setCountdownEnabled(bool on) { m_countdown = on; }

    friend bool operator==(const Controls&, const Controls&) = default;

private:
    std::array<bool, kControlCount> m_shown{};
    std::array<bool, kControlCount> m_enabled{};
    std::array<std::string, kControlDesign.size()> m_captions{};
    bool m_countdown = false;
};

} // namespace velmora
