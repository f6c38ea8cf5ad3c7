// The page's way into the core: the game's events, the control model and
// what changed in it, and every table, caption, colour and text that the
// page draws or speaks. The page's script keeps only its elements; all it
// shows comes through here.
#include "game/access.h"
#include "game/game.h"
#include "game/hints.h"
#include "game/mirror.h"
#include "layout/layout.h"
#include "layout/lines.h"
#include "layout/look.h"
#include "layout/touch.h"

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

// A JSON text built with val's set and push: the design crosses to the
// page as one string for JSON.parse, where building it as JS objects took a
// call across the boundary for every field, 15 ms on a fast desktop.
class Json {
public:
    static Json object() { return Json('{', '}'); }
    static Json array() { return Json('[', ']'); }

    template <class T>
    void set(std::string_view key, const T& value)
    {
        next();
        quote(key);
        m_text += ':';
        put(value);
    }
    template <class T>
    void push(const T& value)
    {
        next();
        put(value);
    }
    std::string str() const { return m_text + m_close; }

private:
    Json(char open, char close) : m_text(1, open), m_close(close) {}
    void next()
    {
        if (m_text.size() > 1)
            m_text += ',';
    }
    void quote(std::string_view text)
    {
        m_text += '"';
        for (char c : text) {
            if (c == '"' || c == '\\') {
                m_text += '\\';
                m_text += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                m_text += escaped;
            } else {
                m_text += c;
            }
        }
        m_text += '"';
    }
    void put(const Json& v) { m_text += v.str(); }
    void put(const std::string& v) { quote(v); }
    void put(const char* v) { quote(v); }
    void put(bool v) { m_text += v ? "true" : "false"; }
    void put(int v) { m_text += std::to_string(v); }
    void put(double v)
    {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", v);
        m_text += number;
    }

    std::string m_text;
    char m_close;
};

Json rect(int left, int top, int width, int height)
{
    Json r = Json::object();
    r.set("x", layout::px(left));
    r.set("y", layout::px(top));
    r.set("w", layout::px(width));
    r.set("h", layout::px(height));
    return r;
}

void setLook(Json& entry, bool button, layout::Rgb background, layout::Rgb text, layout::FontKind font, layout::Align align,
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
Json layoutOf(ControlId id)
{
    static const char* const kinds[] = {"button", "label", "line"};
    const ControlDesign& d = design(id.control);
    Json entry = Json::object();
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

// Everything that never changes, as JSON: the client area, colours, fonts,
// every control's layout and the Tab order.
std::string pageDesign()
{
    Json out = Json::object();
    out.set("width", layout::px(layout::kClientWidth));
    out.set("height", layout::px(layout::kClientHeight));
    out.set("background", css(layout::kBlack));
    out.set("lineColour", css(layout::kLineColour));
    out.set("focusOuter", css(layout::kFocusOuter));
    out.set("focusInner", css(layout::kFocusInner));
    out.set("focusInset", layout::kFocusInset);
    out.set("borderColour", css(layout::kBorderColour));
    out.set("labelIndent", layout::kLabelIndent);
    Json fonts = Json::array();
    for (const layout::FontLook& f : layout::kFonts) {
        Json font = Json::object();
        Json families = Json::array();
        for (std::string_view family : f.families)
            families.push(std::string(family));
        font.set("families", families);
        font.set("pixels", layout::fontPixels(f));
        font.set("bold", f.bold);
        fonts.push(font);
    }
    out.set("fonts", fonts);
    Json controls = Json::array();
    for (int slot = 0; slot < kControlCount; ++slot)
        controls.push(layoutOf(controlAt(slot)));
    out.set("controls", controls);
    Json tab = Json::array();
    for (ControlId id : tabOrder())
        tab.push(slotOf(id));
    out.set("tabOrder", tab);
    // Each comb's three buttons, red, yellow, green, by comb.
    Json combs = Json::array();
    for (int c = 0; c < kCombs; ++c) {
        Json buttons = Json::array();
        for (Control b : {Control::Cmdv, Control::Cmds, Control::Cmdm})
            buttons.push(slotOf({b, c}));
        combs.push(buttons);
    }
    out.set("combs", combs);
    out.set("countdownMs", static_cast<int>(kCountdownInterval.count()));
    out.set("turnHint", std::string(kTurnHint));
    out.set("hintColour", css(layout::kLightGrey));
    return out.str();
}

// The device pixels line `slot` lights at a device scale, as the window fills
// them: x, y, width, height of each run in one flat array; empty for a slot
// that is no line.
val lineRuns(int slot, double scale)
{
    static std::vector<int> flat;
    flat.clear();
    if (validSlot(slot) && scale > 0) {
        if (const layout::Segment* s = layout::segmentOf(controlAt(slot)))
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

// The design as JSON, for the build to write into the page (designtool.cpp):
// it never changes, so the page reads it without a call into the core.
std::string designJson()
{
    return pageDesign();
}

// The running game as the page sees it.
class WebGame {
public:
    WebGame() : m_game(browserClock()), m_mirror(m_game) {}

    // Events. A slot out of range, like a hidden or disabled control, does nothing.
    void click(int slot)
    {
        const Moment before = momentOf(m_game);
        if (validSlot(slot))
            m_game.click(controlAt(slot));
        m_told = velmora::announcement(before, m_game);
    }
    void tickCountdown()
    {
        const Moment before = momentOf(m_game);
        m_game.tickCountdown();
        m_told = velmora::announcement(before, m_game);
    }
    // What the last event told, or "".
    std::string announcement() const { return m_told; }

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

    // A label's caption alone: one call, where caption() builds an object.
    std::string labelText(int slot) const { return validSlot(slot) ? m_game.caption(controlAt(slot)) : std::string(); }

    std::string accessibleName(int slot) const
    {
        return validSlot(slot) ? velmora::accessibleName(m_game, controlAt(slot)) : std::string();
    }
    std::string accessibleDescription(int slot) const
    {
        return validSlot(slot) ? velmora::accessibleDescription(m_game, controlAt(slot)) : std::string();
    }
    std::string windowDescription() const { return velmora::windowDescription(m_game); }

    // The slot of the button that a finger or pen at (x, y), in layout
    // pixels from the client area's corner, would press; -1 for none.
    int touchTarget(double x, double y) const
    {
        const auto id = layout::touchTarget(m_game.controls(), x * layout::kTwipsPerPixel, y * layout::kTwipsPerPixel);
        return id ? slotOf(*id) : -1;
    }

    // The slot that focus moves to after an event, or -1 to leave it where
    // it is; a slot out of range stands for no focus.
    int focusAfter(int focusedSlot) const
    {
        const std::optional<ControlId> focused =
            validSlot(focusedSlot) ? std::optional(controlAt(focusedSlot)) : std::nullopt;
        const auto next = velmora::focusAfter(m_game.controls(), focused);
        return next ? slotOf(*next) : -1;
    }

    // The description of each comb's buttons, by comb; "" for combs out of
    // play. One call for all twenty keeps a turn's work small.
    val combDescriptions() const
    {
        val out = val::array();
        for (int c = 0; c < kCombs; ++c)
            out.call<void>("push", c <= m_game.state().level ? velmora::accessibleDescription(m_game, {Control::Cmds, c})
                                                             : std::string());
        return out;
    }
    // The comb picked to change place, or -1.
    int picked() const { return m_game.state().changemode == 1 ? m_game.state().changefrom : -1; }

    // Where an arrow key (0 left, 1 right, 2 up, 3 down) takes focus from a
    // comb button, or -1 to stay.
    int arrowTarget(int slot, int arrow) const
    {
        if (!validSlot(slot) || arrow < 0 || arrow > 3)
            return -1;
        const auto next = velmora::arrowTarget(m_game, controlAt(slot), static_cast<Arrow>(arrow));
        return next ? slotOf(*next) : -1;
    }

private:
    inline static const std::string kNoCaption;
    Game m_game;
    ModelMirror m_mirror;
    std::vector<int> m_flat;
    std::string m_told;
};

EMSCRIPTEN_BINDINGS(velmora)
{
    emscripten::function("lineRuns", &lineRuns);
    emscripten::function("lineWidth", &lineWidth);
    emscripten::function("showTurnHint", &layout::showTurnHint);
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
        .function("labelText", &WebGame::labelText)
        .function("accessibleName", &WebGame::accessibleName)
        .function("accessibleDescription", &WebGame::accessibleDescription)
        .function("windowDescription", &WebGame::windowDescription)
        .function("focusAfter", &WebGame::focusAfter)
        .function("announcement", &WebGame::announcement)
        .function("combDescriptions", &WebGame::combDescriptions)
        .function("picked", &WebGame::picked)
        .function("arrowTarget", &WebGame::arrowTarget)
        .function("touchTarget", &WebGame::touchTarget);
}

} // namespace velmora::web
