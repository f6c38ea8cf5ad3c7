// The page's way into the core: the game's events, the control model and
// what changed in it, and every table, caption, colour and text that the
// page draws or speaks. The page's script keeps only its elements; all it
// shows comes through here.
#include "game/access.h"
#include "game/game.h"
#include "game/mirror.h"
#include "layout/layout.h"
#include "layout/lines.h"
#include "layout/look.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using emscripten::val;

namespace velmora::web {
namespace {

// The browser's monotonic clock (performance.now(), in milliseconds).
MonotonicClock browserClock()
{
    return [] { return std::chrono::nanoseconds(std::llround(emscripten_get_now() * 1e6)); };
}

bool validSlot(int slot)
{
    return slot >= 0 && slot < kControlCount;
}

std::string css(layout::Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

const char* alignName(layout::Align align)
{
    switch (align) {
    case layout::Align::Left: return "left";
    case layout::Align::Right: return "right";
    case layout::Align::Centre: break;
    }
    return "center";
}

val rect(int left, int top, int width, int height)
{
    val r = val::object();
    r.set("x", layout::px(left));
    r.set("y", layout::px(top));
    r.set("w", layout::px(width));
    r.set("h", layout::px(height));
    return r;
}

void setLook(val& entry, bool button, layout::Rgb background, layout::Rgb text, layout::FontKind font, layout::Align align,
             bool border)
{
    entry.set("fill", css(background));
    // Only buttons are pressed or disabled.
    if (button) {
        entry.set("fillDisabled", css(layout::shaded(background, layout::kDisabledShade)));
        entry.set("fillDown", css(layout::shaded(background, layout::kPressedShade)));
    }
    entry.set("text", css(text));
    entry.set("font", static_cast<int>(font));
    entry.set("align", std::string(alignName(align)));
    entry.set("border", border);
}

// One entry per slot: name, kind, rectangle in layout pixels, looks and, for
// comb buttons, the tooltip.
val layoutOf(ControlId id)
{
    static const char* const kinds[] = {"button", "label", "line"};
    const ControlDesign& d = design(id.control);
    val entry = val::object();
    entry.set("name", objectName(id));
    entry.set("kind", std::string(kinds[static_cast<int>(d.kind)]));
    entry.set("tooltip", tooltip(id));
    // Lines have no rectangle: lineRuns() gives their pixels at a scale.
    if (d.kind != ControlKind::Line) {
        const layout::ControlLayout l = layout::controlLayout(id);
        entry.set("rect", rect(l.left, l.top, l.width, l.height));
        setLook(entry, d.kind == ControlKind::Button, l.background, l.defaultText ? layout::kDefaultText : l.text,
                l.font, l.align, l.border);
    }
    return entry;
}

// Everything that never changes: the client area, colours, fonts, every
// control's layout and the Tab order.
val pageDesign()
{
    val out = val::object();
    out.set("width", layout::px(layout::kClientWidth));
    out.set("height", layout::px(layout::kClientHeight));
    out.set("background", css(layout::kBlack));
    out.set("lineColour", css(layout::kLineColour));
    out.set("focusOuter", css(layout::kFocusOuter));
    out.set("focusInner", css(layout::kFocusInner));
    out.set("focusInset", layout::kFocusInset);
    out.set("borderColour", css(layout::kBorderColour));
    out.set("labelIndent", layout::kLabelIndent);
    val fonts = val::array();
    for (const layout::FontLook& f : layout::kFonts) {
        val font = val::object();
        val families = val::array();
        for (std::string_view family : f.families)
            families.call<void>("push", std::string(family));
        font.set("families", families);
        font.set("pixels", layout::fontPixels(f));
        font.set("bold", f.bold);
        fonts.call<void>("push", font);
    }
    out.set("fonts", fonts);
    val controls = val::array();
    for (int slot = 0; slot < kControlCount; ++slot)
        controls.call<void>("push", layoutOf(controlAt(slot)));
    out.set("controls", controls);
    val tab = val::array();
    for (ControlId id : tabOrder())
        tab.call<void>("push", slotOf(id));
    out.set("tabOrder", tab);
    out.set("countdownMs", static_cast<int>(kCountdownInterval.count()));
    return out;
}

// The device pixels line `slot` lights at a device scale, as the window fills
// them: x, y, width, height of each run in one flat array; empty for a slot
// that is no line.
val lineRuns(int slot, double scale)
{
    static std::vector<int> flat;
    flat.clear();
    if (validSlot(slot) && scale > 0) {
        const ControlId id = controlAt(slot);
        const layout::Segment* s = id.control == Control::Line1   ? &layout::kOutline[id.index].line
                                   : id.control == Control::Line7 ? &layout::kLogo[id.index]
                                                                  : nullptr;
        if (s)
            for (const layout::DeviceRun& r : layout::lineRuns(*s, scale))
                flat.insert(flat.end(), {r.x, r.y, r.width, r.height});
    }
    return val::global("Int32Array").new_(emscripten::typed_memory_view(flat.size(), flat.data()));
}

// A one-pixel line's width in device pixels at a device scale.
int lineWidth(double scale)
{
    return layout::lineWidth(scale);
}

} // namespace

// The running game as the page sees it.
class WebGame {
public:
    WebGame() : m_game(browserClock()), m_mirror(m_game) {}

    // Events. A slot out of range, like a hidden or disabled control, does nothing.
    void click(int slot)
    {
        if (validSlot(slot))
            m_game.click(controlAt(slot));
    }
    void tickCountdown() { m_game.tickCountdown(); }

    // The controls that changed since the last call, as pairs of slot and
    // ModelMirror bits in one flat array.
    val changes()
    {
        m_flat.clear();
        for (const ModelMirror::Change& c : m_mirror.update(m_game)) {
            m_flat.push_back(c.slot);
            m_flat.push_back(c.what);
        }
        return val::global("Int32Array").new_(emscripten::typed_memory_view(m_flat.size(), m_flat.data()));
    }
    bool countdownFlipped() const { return m_mirror.countdownFlipped(); }
    bool countdownEnabled() const { return m_game.controls().countdownEnabled(); }

    bool shown(int slot) const { return validSlot(slot) && m_game.controls().shown(controlAt(slot)); }
    bool enabled(int slot) const { return validSlot(slot) && m_game.controls().enabled(controlAt(slot)); }

    // A caption as shown, with its access key: {text, keyIndex, key}. Only
    // buttons have access keys; a label shows its caption as it stands.
    val caption(int slot) const
    {
        const std::string& caption = validSlot(slot) ? m_game.caption(controlAt(slot)) : kNoCaption;
        const bool button = validSlot(slot) && design(controlAt(slot).control).kind == ControlKind::Button;
        const AccessKey split = button ? splitAccessKey(caption) : AccessKey{caption, -1, 0};
        val out = val::object();
        out.set("text", split.text);
        out.set("keyIndex", split.keyIndex);
        out.set("key", split.key ? std::string(1, split.key) : std::string());
        return out;
    }

    std::string accessibleName(int slot) const
    {
        return validSlot(slot) ? velmora::accessibleName(m_game, controlAt(slot)) : std::string();
    }
    std::string accessibleDescription(int slot) const
    {
        return validSlot(slot) ? velmora::accessibleDescription(m_game, controlAt(slot)) : std::string();
    }
    std::string windowDescription() const { return velmora::windowDescription(m_game); }

    // The slot that focus moves to after an event, or -1 to leave it where it is.
    int focusAfter(int focusedSlot) const
    {
        if (!validSlot(focusedSlot))
            return -1;
        const auto next = velmora::focusAfter(m_game.controls(), controlAt(focusedSlot));
        return next ? slotOf(*next) : -1;
    }

private:
    inline static const std::string kNoCaption;
    Game m_game;
    ModelMirror m_mirror;
    std::vector<int> m_flat;
};

EMSCRIPTEN_BINDINGS(velmora)
{
    emscripten::function("design", &pageDesign);
    emscripten::function("lineRuns", &lineRuns);
    emscripten::function("lineWidth", &lineWidth);
    emscripten::constant("kShownChanged", static_cast<int>(kShownChanged));
    emscripten::constant("kEnabledChanged", static_cast<int>(kEnabledChanged));
    emscripten::constant("kCaptionChanged", static_cast<int>(kCaptionChanged));
    emscripten::class_<WebGame>("Game")
        .constructor<>()
        .function("click", &WebGame::click)
        .function("tickCountdown", &WebGame::tickCountdown)
        .function("changes", &WebGame::changes)
        .function("countdownFlipped", &WebGame::countdownFlipped)
        .function("countdownEnabled", &WebGame::countdownEnabled)
        .function("shown", &WebGame::shown)
        .function("enabled", &WebGame::enabled)
        .function("caption", &WebGame::caption)
        .function("accessibleName", &WebGame::accessibleName)
        .function("accessibleDescription", &WebGame::accessibleDescription)
        .function("windowDescription", &WebGame::windowDescription)
        .function("focusAfter", &WebGame::focusAfter);
}

} // namespace velmora::web
