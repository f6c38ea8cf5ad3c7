// Mirrors the core's control model into the elements after each event,
// touching only what the core says changed, as the window's refresh() does.
import { setCaption, setControlShown, setLabelText } from './build.js';

// update() hands its text over as UTF-8 bytes.
const kUtf8 = new TextDecoder();

// Reads the state of every control, or of the shown ones only, into the
// model; before any event, or between events.
export function readModel(view, shownOnly) {
    for (const control of JSON.parse(view.game.snapshot(shownOnly)))
        view.model[control.slot] = control;
}

// A focused control the event hides or disables is left as it was for the
// caller to finish once focus has moved (returns true), as the window's
// refresh does: hidden or disabled, it would lose focus at once, a focus
// change and a style update of its own.
export function mirror(view, focused) {
    const { bits } = view;
    const update = JSON.parse(kUtf8.decode(view.game.update()));
    let held = false;
    for (const change of update.controls) {
        const { slot, what } = change;
        // The core sends only the fields that changed.
        const control = Object.assign(view.model[slot], change);
        const element = view.elements[slot];
        const hold = slot === focused && !(control.shown && control.enabled);
        held ||= hold;
        if (what & bits.shown && !hold)
            setControlShown(view, slot);
        if (what & bits.enabled && !hold)
            element.disabled = !control.enabled;
        // No one sees or hears a hidden control's texts, so they are
        // written when it shows: a new level's board gives all its side
        // labels new texts, most of them hidden.
        if (what & bits.caption && !control.shown)
            view.stale.add(slot);
        else if (what & bits.caption || (control.shown && view.stale.has(slot)))
            writeTexts(view, slot);
    }
    if (update.description !== undefined)
        view.windowDescription.textContent = update.description;
    describeCombs(view, update);
    announce(view, update.announcement);
    return held;
}

// Writes a control's caption or text, and its name, into its element.
function writeTexts(view, slot) {
    if (view.elements[slot] instanceof HTMLButtonElement)
        setCaption(view, slot);
    else
        setLabelText(view, slot);
    view.stale.delete(slot);
}

// Every comb button in play carries its comb's description, so a reader
// browsing the page hears the sides as well as one tabbing; the core sends
// only the descriptions that changed. The focused button keeps what its
// focus move said (keys.js), which changed now would be read again: the
// event's own words go to the live region. The picked comb's change-place
// button is pressed.
function describeCombs(view, update) {
    for (const [comb, text] of update.combs) {
        view.described[comb] = text;
        for (const slot of view.design.combs[comb]) {
            if (view.elements[slot] === document.activeElement)
                continue;
            if (text)
                view.elements[slot].setAttribute('aria-description', text);
            else
                view.elements[slot].removeAttribute('aria-description');
        }
    }
    const { picked } = update;
    if (picked !== view.picked) {
        if (view.picked >= 0)
            view.elements[view.design.combs[view.picked][1]].setAttribute('aria-pressed', 'false');
        if (picked >= 0)
            view.elements[view.design.combs[picked][1]].setAttribute('aria-pressed', 'true');
        view.picked = picked;
    }
}

// The event's sentence, in a fresh node so that the same sentence twice
// running is spoken twice; "" empties the region, which speaks nothing.
export function announce(view, text) {
    if (!text && !view.live.firstChild)
        return;
    if (text) {
        const span = document.createElement('span');
        span.textContent = text;
        view.live.replaceChildren(span);
    } else {
        view.live.replaceChildren();
    }
}
