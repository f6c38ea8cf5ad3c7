// The page's one state object, made here and nowhere else, as the window
// keeps its widgets as fields: every other module takes it as a parameter and
// adds no field to it.
//
//   core      the core module, for its free functions: lineWidth(scale) and
//             linePaths(scale), every line's device pixels at a scale, and
//             showTurnHint(width, height), when the turn-your-phone
//             sentence shows
//   design    the core's fixed tables, written into the page by the build
//             (designtool.cpp): client size, colours, fonts, every control's
//             layout, the Tab order, the countdown's interval (countdownMs),
//             the game-flow buttons' slots (flowSlots) and how long one just
//             shown ignores a touch (freshFlowMs); never changed
//   game      the core's running game (a core.Game): events and the model
//   model     slot → that control as last mirrored from the core (a
//             snapshot, then each event's update): { shown, enabled, text,
//             keyIndex, key, name }, a button's text without the "&"; until
//             the whole page is built, only the shown controls
//   bits      the core's change bits for what mirror() reads: shown, enabled,
//             caption
//   root      the client area's element
//   svg       the one SVG that holds the line segments
//   text      how texts are drawn (text.js): faces, each font kind's
//             metrics as the window's toolkit has them, and the scale of
//             the last place(): device (layout to device pixels), dpr, scale;
//             ready, the scale and dpr readyFonts() last readied the fonts for
//   elements  slot → the element of that control
//   spoken    slot → the hidden span that speaks a side label's name
//   borders   slot → a bordered label's fill and border, a rectangle in svg
//   slotOf    element → its slot, for events
//   windowDescription  the element that speaks the window's progress text
//   live      the polite live region that speaks each event's announcement
//   picked    the comb whose change-place button is pressed, or -1
//   touch     the finger or pen now down on the board: { pointerId, slot },
//             slot the button it will press or -1; null when none is
//   touchUp   the time stamp of the last finger or pen lifted, anywhere
//   shownAt   slot → when (performance.now()) an event last showed that
//             game-flow button
//   hint      the turn-your-phone sentence's element, once placed
export function makeView(core, root, windowDescription, live) {
    const design = JSON.parse(document.getElementById('velmora-design').textContent);
    return {
        core,
        design,
        game: new core.Game(),
        model: [],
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
        borders: [],
        slotOf: new Map(),
        windowDescription,
        live,
        picked: -1,
        touch: null,
        touchUp: -Infinity,
        shownAt: [],
        hint: null,
    };
}
