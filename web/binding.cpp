// The page's way into the core: the game's events, the control model and
// what changed in it, and every table, caption, colour and text that the
// page draws or speaks. The page's script keeps only its elements; all it
// shows comes through here.
#include "game/access.h"
#include "game/game.h"
#include "game/hints.h"
#include "game/mirror.h"
#include "layout/arrangement.h"
#include "layout/layout.h"
#include "layout/lines.h"
#include "layout/look.h"
#include "layout/touch.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <algorithm>
#include <charconv>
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

// A JSON text, built with set and push as a val would be: the design and
// each event's changes cross to the page as one string for JSON.parse, where
// building them as JS objects took a call across the boundary for every
// field (15 ms on a fast desktop for the design).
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
                // The only escape JSON has for the other control characters.
                static constexpr char kHex[] = "0123456789abcdef";
                m_text += "\\u00";
                m_text += kHex[c >> 4];
                m_text += kHex[c & 0xf];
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
    void put(int v)
    {
        char number[12];
        m_text.append(number, std::to_chars(number, number + sizeof number, v).ptr);
    }

    std::string m_text;
    char m_close;
};

// [x, y, w, h] in layout pixels: the page reads some three hundred of them
// for each arrangement, so no field names.
Json rect(const layout::ControlLayout& l)
{
    Json r = Json::array();
    for (int v : {l.left, l.top, l.width, l.height})
        r.push(layout::px(v));
    return r;
}

layout::ArrangementKind arrangementKind(int kind)
{
    return kind == static_cast<int>(layout::ArrangementKind::Phone) ? layout::ArrangementKind::Phone
                                                                    : layout::ArrangementKind::Window;
}

// Where one arrangement puts everything: its client size, each font kind's
// size and, by slot, each button's or label's rectangle (0 for a line).
Json arrangementOf(const layout::Arrangement& a)
{
    Json out = Json::object();
    out.set("width", layout::px(a.clientWidth));
    out.set("height", layout::px(a.clientHeight));
    Json fonts = Json::array();
    for (int pixels : a.fontPixels)
        fonts.push(pixels);
    out.set("fonts", fonts);
    Json rects = Json::array();
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        if (design(id.control).kind == ControlKind::Line)
            rects.push(0);
        else
            rects.push(rect(layout::controlLayout(id, a)));
    }
    out.set("rects", rects);
    return out;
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

// One entry per slot: name, kind, looks and, for comb buttons, the tooltip;
// where it stands is the arrangements' (arrangementOf()).
Json lookOf(ControlId id)
{
    static const char* const kinds[] = {"button", "label", "line"};
    const ControlDesign& d = design(id.control);
    Json entry = Json::object();
    entry.set("kind", std::string(kinds[static_cast<int>(d.kind)]));
    entry.set("tooltip", tooltip(id));
    // Lines have no looks but their colour: linePaths() gives their pixels.
    if (d.kind != ControlKind::Line) {
        const layout::ControlLayout l = layout::controlLayout(id);
        setLook(entry, d.kind == ControlKind::Button, l.background, l.defaultText ? layout::kDefaultText : l.text,
                l.font, l.align, l.border);
    }
    return entry;
}

// Every line's device pixels in an arrangement at a device scale, as the
// window fills them,
// as SVG path data: one text line per slot, in slot order, each run a
// closed rectangle, and empty for a slot that is no line. One call for all
// of them, as UTF-8 bytes in a view of the module's memory for the page to
// decode at once: a call per line and the page's own formatting of some
// four thousand runs took longer than the rest of the title screen's
// placing, and a std::string crosses to the page a byte at a time.
val linePaths(int kind, double scale)
{
    const layout::Arrangement& arrangement = layout::arrangement(arrangementKind(kind));
    static std::vector<char> text;
    text.clear();
    const auto put = [](char*& at, int v) { at = std::to_chars(at, at + 11, v).ptr; };
    for (int slot = 0; slot < kControlCount; ++slot) {
        if (slot > 0)
            text.push_back('\n');
        const layout::Segment* s = scale > 0 ? layout::segmentOf(controlAt(slot), arrangement) : nullptr;
        if (!s)
            continue;
        const std::vector<layout::DeviceRun> runs = layout::lineRuns(*s, scale);
        // "M" x " " y "h" w "v" h "h" -w "z": five numbers of at most 11 characters.
        const std::size_t end = text.size();
        text.resize(end + runs.size() * 64);
        char* at = text.data() + end;
        for (const layout::DeviceRun& r : runs) {
            *at++ = 'M';
            put(at, r.x);
            *at++ = ' ';
            put(at, r.y);
            *at++ = 'h';
            put(at, r.width);
            *at++ = 'v';
            put(at, r.height);
            *at++ = 'h';
            put(at, -r.width);
            *at++ = 'z';
        }
        text.resize(static_cast<std::size_t>(at - text.data()));
    }
    return val(emscripten::typed_memory_view(text.size(), reinterpret_cast<const unsigned char*>(text.data())));
}

// A one-pixel line's width in device pixels at a device scale.
int lineWidth(double scale)
{
    return layout::lineWidth(scale);
}

// The arrangement for a viewport of width x height CSS pixels, by its
// ArrangementKind's number, an index of the design's arrangements.
int pickArrangement(double width, double height, bool coarse)
{
    return static_cast<int>(layout::pickArrangement(width, height, coarse));
}

} // namespace

// Everything that never changes, as JSON: colours, fonts, every control's
// looks, the arrangements (the window's, then the phone's) and the Tab and
// reading orders. The build writes it into the page (designtool.cpp), so the
// page reads it without a call into the core.
std::string designJson()
{
    Json out = Json::object();
    out.set("background", css(layout::kBlack));
    out.set("lineColour", css(layout::kLineColour));
    out.set("focusOuter", css(layout::kFocusOuter));
    out.set("focusInner", css(layout::kFocusInner));
    out.set("focusInset", layout::kFocusInset);
    out.set("borderColour", css(layout::kBorderColour));
    out.set("labelInset", layout::kLabelInset);
    out.set("labelIndent", layout::kLabelIndent);
    Json fonts = Json::array();
    for (const layout::FontLook& f : layout::kFonts) {
        Json font = Json::object();
        Json families = Json::array();
        for (std::string_view family : f.families)
            families.push(std::string(family));
        font.set("families", families);
        font.set("bold", f.bold);
        fonts.push(font);
    }
    out.set("fonts", fonts);
    // The twenty combs' controls look alike, so each look is written once
    // and a control is its name and the index of its look: a third of the
    // page's whole size otherwise.
    Json looks = Json::array();
    std::vector<std::string> seen;
    Json controls = Json::array();
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        const Json look = lookOf(id);
        auto at = std::find(seen.begin(), seen.end(), look.str());
        if (at == seen.end()) {
            seen.push_back(look.str());
            looks.push(look);
            at = seen.end() - 1;
        }
        Json control = Json::array();
        control.push(objectName(id));
        control.push(static_cast<int>(at - seen.begin()));
        controls.push(control);
    }
    out.set("looks", looks);
    out.set("controls", controls);
    Json arrangements = Json::array();
    for (const layout::Arrangement* a : {&layout::kWindowArrangement, &layout::kPhoneArrangement})
        arrangements.push(arrangementOf(*a));
    out.set("arrangements", arrangements);
    Json tab = Json::array();
    for (ControlId id : tabOrder())
        tab.push(slotOf(id));
    out.set("tabOrder", tab);
    // The page's elements stand in this order, so a reader meets them as in
    // the window: comb by comb, then the status rows.
    Json reading = Json::array();
    for (ControlId id : readingOrder())
        reading.push(slotOf(id));
    out.set("readingOrder", reading);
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
    Json flow = Json::array();
    for (Control c : layout::kFlowButtons)
        flow.push(slotOf({c}));
    out.set("flowSlots", flow);
    out.set("freshFlowMs", layout::kFreshFlowMs);
    out.set("turnHint", std::string(kTurnHint));
    out.set("hintColour", css(layout::kLightGrey));
    return out.str();
}

// The running game as the page sees it.
class WebGame {
public:
    WebGame() : m_game(browserClock()), m_mirror(m_game) {}

    // Events. A slot out of range, like a hidden or disabled control, does nothing.
    void click(int slot)
    {
        const Moment before = momentOf(m_game);
        if (!validSlot(slot)) {
            m_told.clear();
            return;
        }
        m_game.click(controlAt(slot));
        m_told = m_narrator.told(before, m_game, controlAt(slot));
    }
    void tickCountdown()
    {
        const Moment before = momentOf(m_game);
        m_game.tickCountdown();
        m_told = m_narrator.told(before, m_game, std::nullopt);
    }

    // The status key's sentence; what it says holds back a time warning.
    std::string status()
    {
        std::string text = velmora::statusSentence(m_game);
        m_narrator.spoke(text);
        return text;
    }

    // What focus moving from one slot to another says after the name (a
    // slot out of range: from nowhere); the move's words hold back a time
    // warning as the window's do.
    std::string focusMoved(int fromSlot, int toSlot)
    {
        if (!validSlot(toSlot))
            return {};
        const std::optional<ControlId> from = validSlot(fromSlot) ? std::optional(controlAt(fromSlot)) : std::nullopt;
        std::string text = velmora::focusDescription(m_game, from, controlAt(toSlot));
        m_narrator.spoke(velmora::accessibleName(m_game, controlAt(toSlot)) + ' ' + text);
        return text;
    }

    // What the page mirrors after an event, as one JSON text, where a call
    // for each field of each control took most of a turn's script:
    //   controls     the controls that changed since the last call, each
    //                with the ModelMirror bits of what changed and the
    //                fields of its state that changed (control() below)
    //   description  the window's progress text, when it changed
    //   combs        [comb, description] of each comb whose description
    //                changed; "" for a comb out of play
    //   picked       the comb picked to change place, or -1
    //   announcement what the event told (Narrator::told()), or ""
    // As UTF-8 bytes in a view of the module's memory, valid until the next
    // call, for the page to decode at once: the binding walks a std::string
    // in script a byte at a time before decoding it, and a first Start's is
    // some 14,000 bytes.
    val update()
    {
        Json out = Json::object();
        Json controls = Json::array();
        for (const ModelMirror::Change& c : m_mirror.update(m_game))
            controls.push(control(c.slot, c.what));
        out.set("controls", controls);
        std::string description = velmora::windowDescription(m_game);
        if (description != m_description) {
            m_description = std::move(description);
            out.set("description", m_description);
        }
        Json combs = Json::array();
        for (int c = 0; c < kCombs; ++c) {
            std::string text = c <= m_game.state().level
                                   ? velmora::accessibleDescription(m_game, {Control::Cmds, c})
                                   : std::string();
            if (text != m_described[c]) {
                Json changed = Json::array();
                changed.push(c);
                changed.push(text);
                combs.push(changed);
                m_described[c] = std::move(text);
            }
        }
        out.set("combs", combs);
        out.set("picked", pickedComb(m_game.state()));
        out.set("announcement", m_told);
        m_update = out.str();
        return val(emscripten::typed_memory_view(m_update.size(), reinterpret_cast<const unsigned char*>(m_update.data())));
    }

    // The state of every control, or of the shown ones only, in slot order,
    // as control() gives it: what the page builds its elements from. The
    // title screen is built from the few it shows before the rest is read.
    std::string snapshot(bool shownOnly) const
    {
        Json out = Json::array();
        for (int slot = 0; slot < kControlCount; ++slot)
            if (!shownOnly || m_game.controls().shown(controlAt(slot)))
                out.push(control(slot, kShownChanged | kEnabledChanged | kCaptionChanged));
        return out.str();
    }

    bool countdownFlipped() const { return m_mirror.countdownFlipped(); }
    bool countdownEnabled() const { return m_game.controls().countdownEnabled(); }

    // The slot of the button that a finger or pen at (x, y), in layout
    // pixels from the client area's corner of an arrangement, would press
    // with the client area drawn at `scale` CSS pixels to the layout pixel;
    // -1 for none.
    int touchTarget(int kind, double x, double y, double scale) const
    {
        const auto id = layout::touchTarget(m_game.controls(), x * layout::kTwipsPerPixel, y * layout::kTwipsPerPixel,
                                            scale, layout::arrangement(arrangementKind(kind)));
        return id ? slotOf(*id) : -1;
    }

    // The slot that focus moves to after an event, a countdown tick if
    // `byTick`, or -1 to leave it where it is; a slot out of range stands
    // for no focus.
    int focusAfter(int focusedSlot, bool byTick) const
    {
        const std::optional<ControlId> focused =
            validSlot(focusedSlot) ? std::optional(controlAt(focusedSlot)) : std::nullopt;
        const auto next = velmora::focusAfter(m_game.controls(), focused, byTick);
        return next ? slotOf(*next) : -1;
    }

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
    // One control: its slot, what changed, and of shown, enabled, its
    // caption as shown (a button's without the access key's "&": text, the
    // key letter's index or -1, and the key) and the name it speaks, those
    // that `what` says changed. The name follows from the caption. A first
    // Start changes two hundred controls, most of them only shown or only
    // their text, and all of them sent whole made a text of some 22 KB.
    Json control(int slot, int what) const
    {
        const ControlId id = controlAt(slot);
        Json out = Json::object();
        out.set("slot", slot);
        out.set("what", what);
        if (what & kShownChanged)
            out.set("shown", m_game.controls().shown(id));
        if (what & kEnabledChanged)
            out.set("enabled", m_game.controls().enabled(id));
        if (what & kCaptionChanged) {
            const std::string& caption = m_game.caption(id);
            const bool button = design(id.control).kind == ControlKind::Button;
            const AccessKey split = button ? splitAccessKey(caption) : AccessKey{caption, -1, 0};
            out.set("text", split.text);
            out.set("keyIndex", split.keyIndex);
            out.set("key", split.key ? std::string(1, split.key) : std::string());
            out.set("name", velmora::accessibleName(m_game, id));
        }
        return out;
    }

    Game m_game;
    ModelMirror m_mirror;
    Narrator m_narrator;
    std::string m_told;
    std::string m_update; // the last update()'s text, which its view shows
    // What update() last sent, to send only what changed.
    std::string m_description;
    std::string m_described[kCombs];
};

EMSCRIPTEN_BINDINGS(velmora)
{
    emscripten::function("linePaths", &linePaths);
    emscripten::function("lineWidth", &lineWidth);
    emscripten::function("pickArrangement", &pickArrangement);
    emscripten::function("showTurnHint", &layout::showTurnHint);
    emscripten::constant("kShownChanged", static_cast<int>(kShownChanged));
    emscripten::constant("kEnabledChanged", static_cast<int>(kEnabledChanged));
    emscripten::constant("kCaptionChanged", static_cast<int>(kCaptionChanged));
    emscripten::class_<WebGame>("Game")
        .constructor<>()
        .function("click", &WebGame::click)
        .function("tickCountdown", &WebGame::tickCountdown)
        .function("update", &WebGame::update)
        .function("snapshot", &WebGame::snapshot)
        .function("countdownFlipped", &WebGame::countdownFlipped)
        .function("countdownEnabled", &WebGame::countdownEnabled)
        .function("focusAfter", &WebGame::focusAfter)
        .function("arrowTarget", &WebGame::arrowTarget)
        .function("status", &WebGame::status)
        .function("focusMoved", &WebGame::focusMoved)
        .function("touchTarget", &WebGame::touchTarget);
}

} // namespace velmora::web
