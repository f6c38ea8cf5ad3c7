// Touch and pen. A fingertip covers more than one drawn comb button, so a
// finger or pen presses the button that the core's touch rule names for the
// place it touches, larger than the drawing, and shows that button pressed
// while it is down; the mouse keeps the drawn rectangles (input.js). Also
// the sentence that asks for an upright phone to be turned.
import { coarsePointer } from './place.js';
import { fontFamily } from './text.js';

// How long after a finger lifts the browser's click of that tap may come.
const kClickAfterTapMs = 1000;

function isTouch(e) {
    return e.pointerType === 'touch' || e.pointerType === 'pen';
}

// The slot a pointer event's place means, in the core's layout pixels of
// the arrangement on view.
function targetAt(view, e) {
    const { arrangement } = view;
    const r = view.root.getBoundingClientRect();
    const scale = r.width / arrangement.width;
    return view.game.touchTarget(arrangement.kind, (e.clientX - r.left) / scale, (e.clientY - r.top) / scale, scale);
}

// Which game-flow buttons are shown now; before an event, for noteShown().
export function flowShown(view) {
    return view.design.flowSlots.map((slot) => Boolean(view.model[slot]?.shown));
}

// After an event: the game-flow buttons it showed, and when.
export function noteShown(view, before) {
    const now = performance.now();
    view.design.flowSlots.forEach((slot, i) => {
        if (!before[i] && view.model[slot]?.shown)
            view.shownAt[slot] = now;
    });
}

// A touch begun so soon after a game-flow button appeared was meant for what
// stood there before; the mouse is not held back, as a click is aimed.
function tooFresh(view, slot) {
    return performance.now() - (view.shownAt[slot] ?? -Infinity) < view.design.freshFlowMs;
}

function shade(view, on) {
    const t = view.touch;
    if (t && t.slot >= 0)
        view.elements[t.slot].classList.toggle('down', on);
}

function release(view) {
    shade(view, false);
    view.touch = null;
}

// `handle` runs one event through the core and mirrors it (input.js).
export function listenTouch(view, handle) {
    const { root } = view;
    // The mouse and the keys shade a button while it is held, as in the window.
    root.addEventListener('pointerdown', (e) => {
        if (!isTouch(e)) {
            root.classList.remove('finger');
            return;
        }
        root.classList.add('finger');
        // The browser's own mouse press of a tap, after the finger lifts,
        // would focus whatever is drawn there by then; the finger focuses
        // its target, as a mouse press does its button.
        e.preventDefault();
        // A second finger makes a pinch, not a press.
        if (view.touch) {
            release(view);
            return;
        }
        const slot = targetAt(view, e);
        view.touch = { pointerId: e.pointerId, slot: slot >= 0 && tooFresh(view, slot) ? -1 : slot };
        shade(view, true);
        if (view.touch.slot >= 0)
            view.elements[view.touch.slot].focus({ preventScroll: true });
    });
    // As with a button under the mouse: sliding off lets go, back on presses again.
    root.addEventListener('pointermove', (e) => {
        const t = view.touch;
        if (t && e.pointerId === t.pointerId)
            shade(view, targetAt(view, e) === t.slot);
    });
    root.addEventListener('pointerup', (e) => {
        const t = view.touch;
        if (!t || e.pointerId !== t.pointerId)
            return;
        const slot = targetAt(view, e) === t.slot ? t.slot : -1;
        release(view);
        if (slot >= 0)
            handle(() => view.game.click(slot));
    });
    root.addEventListener('pointercancel', (e) => {
        if (view.touch && e.pointerId === view.touch.pointerId)
            release(view);
    });
    // A finger held on the board calls up the browser's menu (copy, save
    // image...), over the game; the mouse's right button keeps it.
    root.addEventListener('contextmenu', (e) => {
        if (isTouch(e) || view.touch)
            e.preventDefault();
    });
    // The browser's own click of a tap lands on whichever drawn button lies
    // under or near the finger, even one lifted beside the board; the press
    // above has already acted for the tap, or the tap meant nothing. A click
    // no finger made (a screen reader's) goes on as a click.
    document.addEventListener('keydown', () => root.classList.remove('finger'), true);
    document.addEventListener('pointerup', (e) => {
        if (isTouch(e))
            view.touchUp = e.timeStamp;
    }, true);
    root.addEventListener('click', (e) => {
        if (isTouch(e) && e.timeStamp - view.touchUp < kClickAfterTapMs)
            e.stopImmediatePropagation();
    }, true);
}

// Shows the turn-your-phone sentence below the board when the core's rule
// says so, for the viewport as it is now; called after every placing.
export function placeHint(view) {
    const { design, root } = view;
    if (!view.hint) {
        const hint = document.createElement('p');
        hint.id = 'turnhint';
        hint.textContent = design.turnHint;
        hint.style.color = design.hintColour;
        document.body.append(hint);
        view.hint = hint;
    }
    // Text to read at arm's length, whatever the board's scale: the status
    // labels' size in the arrangement on view, in the default font's family.
    view.hint.style.font = `${view.arrangement.fonts[1]}px ${fontFamily(design.fonts[0])}`;
    const show = view.core.showTurnHint(window.innerWidth, window.innerHeight, coarsePointer());
    view.hint.hidden = !show;
    if (show) {
        // In the empty space under the board, never over it; read from the
        // placing itself, as the board may not be on view yet.
        view.hint.style.top = `${parseFloat(root.style.top) + parseFloat(root.style.height)}px`;
    }
}
