// The page's keyboard: access keys by the letter they type, arrow keys
// between the combs in play, and held keys that press once. Which comb an
// arrow leads to is the core's rule; this only reads the key.
import { announce } from './mirror.js';

const kArrows = { ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3 };

// The status key, the same as the window's: not an access key, and free in
// browsers and screen readers.
const kStatusKey = 'F2';

// The letter a key types, in upper case, or '' for anything else. Alt
// with a letter, as the window's mnemonics match the character the layout
// gives, not the key's place: on AZERTY the key labelled A types "a".
function letterOf(e) {
    return e.key.length === 1 && /^[a-z]$/i.test(e.key) ? e.key.toUpperCase() : '';
}

// AltGr arrives as Ctrl+Alt (and on some systems as AltGraph): it types a
// character and presses no button.
function isAlt(e) {
    return e.altKey && !e.ctrlKey && !e.metaKey && !e.getModifierState('AltGraph');
}

// The comb whose button `slot` is, or -1.
function combOf(view, slot) {
    return view.design.combs.findIndex((c) => c.includes(slot));
}

export function listenKeys(view, handle) {
    const { game } = view;

    // A comb button says its comb's sides when focus comes from elsewhere,
    // only its name from a button of the same comb; it takes its comb's
    // description back once focus has gone.
    document.addEventListener('focusin', (e) => {
        const slot = view.slotOf.get(e.target);
        const from = view.slotOf.get(e.relatedTarget);
        if (combOf(view, slot) < 0)
            return;
        const text = game.focusMoved(from ?? -1, slot);
        if (text)
            e.target.setAttribute('aria-description', text);
        else
            e.target.removeAttribute('aria-description');
    });
    document.addEventListener('focusout', (e) => {
        const slot = view.slotOf.get(e.target);
        const comb = combOf(view, slot);
        const rest = comb >= 0 ? view.described[comb] : undefined;
        if (rest)
            e.target.setAttribute('aria-description', rest);
        else if (comb >= 0)
            e.target.removeAttribute('aria-description');
    });

    document.addEventListener('keydown', (e) => {
        // A held key presses once: its repeats click nothing, neither Enter
        // on a button nor an access key. Space clicks on its release, once.
        if (e.repeat && (e.key === 'Enter' || e.key === ' ' || e.altKey || e.key === kStatusKey)) {
            e.preventDefault();
            return;
        }
        if (e.key === kStatusKey && !e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey) {
            e.preventDefault();
            announce(view, game.status());
            return;
        }
        const slot = view.slotOf.get(document.activeElement);
        if (e.key in kArrows && !e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && slot !== undefined) {
            const target = game.arrowTarget(slot, kArrows[e.key]);
            if (target >= 0 || combOf(view, slot) >= 0) {
                e.preventDefault();
                if (target >= 0)
                    view.elements[target].focus({ preventScroll: true });
            }
            return;
        }
        if (!isAlt(e))
            return;
        const letter = letterOf(e);
        if (!letter)
            return;
        // Only a shown and enabled button answers, as in the window.
        for (const button of view.design.tabOrder) {
            const control = view.model[button];
            if (!control.shown || !control.enabled || control.key !== letter)
                continue;
            e.preventDefault();
            handle(() => game.click(button));
            return;
        }
    });
}

// Start has focus on the title screen, so Space starts; called once the
// client area is on view, since a hidden element takes no focus.
export function focusOffered(view) {
    const first = view.game.focusAfter(-1, false);
    if (first >= 0)
        view.elements[first].focus({ preventScroll: true });
}
