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
        if (what & bits.shown)
            setShown(element, game.shown(slot));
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
}

// The focused comb button carries its sides' description; only the focused
// one, since speech reads no other and it changes with every move.
export function describeFocused(view) {
    const { game } = view;
    const slot = view.slotOf.get(document.activeElement);
    const button = slot === undefined ? null : view.elements[slot];
    if (view.described && view.described !== button)
        view.described.removeAttribute('aria-description');
    view.described = null;
    if (!button || !(button instanceof HTMLButtonElement))
        return;
    const description = game.accessibleDescription(slot);
    if (!description)
        return;
    if (button.getAttribute('aria-description') !== description)
        button.setAttribute('aria-description', description);
    view.described = button;
}
