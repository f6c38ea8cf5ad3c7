// The page's one state object, made here and nowhere else, as the window
// keeps its widgets as fields: every other module takes it as a parameter and
// adds no field to it.
//
//   core      the core module, for its free functions: lineWidth(scale) and
//             lineRuns(slot, scale), a line's device pixels at a scale
//   design    the core's fixed tables (core.design()): client size, colours,
//             fonts, every control's layout, the Tab order, the countdown's
//             interval (countdownMs); never changed
//   game      the core's running game (a core.Game): events and the model
//   bits      the core's change bits for what mirror() reads: shown, enabled,
//             caption
//   root      the client area's element
//   svg       the one SVG that holds the line segments
//   text      how texts are drawn (layout.js): faces, each font kind's
//             metrics as the window's toolkit has them, and the scale of
//             the last place(): device (layout to device pixels), dpr, scale
//   elements  slot → the element of that control
//   spoken    slot → the hidden span that speaks a side label's name
//   slotOf    element → its slot, for events
//   windowDescription  the element that speaks the window's progress text
//   described the comb button that carries a description now, or null
export function makeView(core, root, windowDescription) {
    return {
        core,
        design: core.design(),
        game: new core.Game(),
        bits: {
            shown: core.kShownChanged,
            enabled: core.kEnabledChanged,
            caption: core.kCaptionChanged,
        },
        root,
        svg: null,
        text: null,
        elements: [],
        spoken: [],
        slotOf: new Map(),
        windowDescription,
        described: null,
    };
}
