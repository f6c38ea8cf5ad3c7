// Mirrors the core's control model into the elements after each event,
// touching only what the core says changed, as the window's refresh() does.
import { setCaption, setLabelText, setShown } from './layout.js';

export function mirror(view) {
    const { game, bits } = view;
    const changes = game.changes();
    for (let i = 0; i < changes.length; i += 2) {
        const slot = changes[i];
        const what = changes[i + 1];
        const element = view.elements[slot];
        if (what & bits.shown) {
            setShown(element, game.shown(slot));
            if (view.borders[slot])
                setShown(view.borders[slot], game.shown(slot));
        }
        if (what & bits.enabled)
            element.disabled = !game.enabled(slot);
        if (what & bits.caption) {
            if (element instanceof HTMLButtonElement)
                setCaption(view, slot);
            else
                setLabelText(view, slot);
        }
    }
    const description = game.windowDescription();
    if (view.windowDescription.textContent !== description)
        view.windowDescription.textContent = description;
    describeCombs(view);
    announce(view);
}

// Every comb button in play carries its comb's description, so a reader
// browsing the page hears the sides as well as one tabbing; only combs whose
// text changed are touched. The picked comb's change-place button is pressed.
function describeCombs(view) {
    const { game } = view;
    const texts = game.combDescriptions();
    texts.forEach((text, comb) => {
        if (view.described[comb] === text)
            return;
        view.described[comb] = text;
        for (const slot of view.combs[comb]) {
            if (text)
                view.elements[slot].setAttribute('aria-description', text);
            else
                view.elements[slot].removeAttribute('aria-description');
        }
    });
    const picked = game.picked();
    if (picked !== view.picked) {
        if (view.picked >= 0)
            view.elements[view.combs[view.picked][1]].setAttribute('aria-pressed', 'false');
        if (picked >= 0)
            view.elements[view.combs[picked][1]].setAttribute('aria-pressed', 'true');
        view.picked = picked;
    }
}

// The event's sentence, in a fresh node so that the same sentence twice
// running is spoken twice; "" empties the region, which speaks nothing.
function announce(view) {
    const text = view.game.announcement();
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
