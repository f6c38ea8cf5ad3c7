// The page's one state object, made here and nowhere else, as the window
// keeps its widgets as fields: every other module takes it as a parameter and
// adds no field to it.
//
//   core      the core module, for its free functions: lineWidth(scale),
//             linePaths(kind, scale), every line's device pixels in an
//             arrangement at a scale, pickArrangement(width, height, coarse),
//             the arrangement for a viewport, and showTurnHint(width,
//             height, coarse), when the turn-your-phone sentence shows
//   design    the core's fixed tables, written into the page by the build
//             (designtool.cpp): colours, fonts, every control's looks, the
//             arrangements (the window's, then the phone's: each its kind,
//             client size, font sizes and every control's rect { x, y, w, h }
//             in layout pixels by slot), the Tab order, the reading order,
//             the countdown's interval (countdownMs), the game-flow buttons'
//             slots (flowSlots) and how long one just shown ignores a touch
//             (freshFlowMs); never changed once made here
//   arrangement  the one of design.arrangements that place() last applied
//             (null before the first)
//   game      the core's running game (a core.Game): events and the model
//   model     slot → that control as last mirrored from the core (a
//             snapshot, then the fields each event's update changed): { shown, enabled, text,
//             keyIndex, key, name }, a button's text without the "&"; until
//             the whole page is built, only the shown controls
//   bits      the core's change bits for what mirror() reads: shown, enabled,
//             caption
//   root      the client area's element
//   svg       the one SVG that holds the line segments
//   text      how texts are drawn (text.js): faces, each font kind's
//             metrics as the window's toolkit has them at the arrangement's
//             sizes, and the scale of the last place(): device (layout to
//             device pixels), dpr, scale; ready, the arrangement, scale and
//             dpr readyFonts() last readied the fonts for
//   stale     the slots of hidden controls whose elements' texts wait
//             for them to show (mirror.js)
//   elements  slot → the element of that control
//   borders   slot → a bordered label's fill and border, a rectangle in svg
//   slotOf    element → its slot, for events
//   windowDescription  the element that speaks the window's progress text
//   live      the polite live region that speaks each event's announcement
//   described comb → the description its buttons carry when not focused,
//             as the core last sent it (mirror.js)
//   picked    the comb whose change-place button is pressed, or -1
//   touch     the finger or pen now down on the board: { pointerId, slot },
//             slot the button it will press or -1; null when none is
//   touchUp   the time stamp of the last finger or pen lifted, anywhere
//   shownAt   slot → when (performance.now()) an event last showed that
//             game-flow button
//   hint      the turn-your-phone sentence's element, once placed
export function makeView(core, root, windowDescription, live) {
    const design = JSON.parse(document.getElementById('velmora-design').textContent);
    // Each look is written once; a control comes as its name and its look's index.
    design.controls = design.controls.map(([name, look]) => ({ name, ...design.looks[look] }));
    design.arrangements.forEach((a, kind) => {
        a.kind = kind;
        a.rects = a.rects.map((r) => r && { x: r[0], y: r[1], w: r[2], h: r[3] });
    });
    return {
        core,
        design,
        arrangement: null,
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
        stale: new Set(),
        elements: [],
        borders: [],
        slotOf: new Map(),
        windowDescription,
        live,
        described: [],
        picked: -1,
        touch: null,
        touchUp: -Infinity,
        shownAt: [],
        hint: null,
    };
}
