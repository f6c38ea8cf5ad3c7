// The page's events: clicks and taps of the buttons, Alt+letter access keys,
// the countdown timer and changes of the viewport. Every event goes to the
// core and is then mirrored; nothing runs between events.
import { place } from './layout.js';
import { describeFocused, mirror } from './mirror.js';
import { listenTouch, placeHint } from './touch.js';

const kCountdownMs = 1000;
// A browser timer may wake a little before its time; that wake-up is the tick,
// not a reason to wait again.
const kEarlyMs = 4;

// Tmr2: started and stopped only when the model's flag flips. Ticks are due
// every second from the start, as a perfect timer's would be; a late wake-up
// (a tab in the background) delivers the ticks that fell due meanwhile.
class Countdown {
    constructor(game, deliver) {
        this.game = game;
        this.deliver = deliver;
        this.timer = 0;
    }

    follow() {
        if (!this.game.countdownFlipped())
            return;
        clearTimeout(this.timer);
        this.timer = 0;
        if (this.game.countdownEnabled()) {
            this.started = performance.now();
            this.delivered = 0;
            this.schedule();
        }
    }

    schedule() {
        const due = this.started + (this.delivered + 1) * kCountdownMs;
        this.timer = setTimeout(() => this.fire(), Math.max(0, due - performance.now()));
    }

    fire() {
        this.timer = 0;
        const due = Math.floor((performance.now() - this.started + kEarlyMs) / kCountdownMs);
        while (this.delivered < due && this.game.countdownEnabled() && !this.timer) {
            this.delivered += 1;
            this.deliver();
        }
        if (this.game.countdownEnabled() && !this.timer)
            this.schedule();
    }
}

export function listen(view) {
    const { game } = view;
    const countdown = new Countdown(game, () => handle(() => game.tickCountdown()));

    // One event: the core acts, the elements follow, the timer follows its
    // flag, and focus leaves a button the event hid for the button it offered.
    function handle(event) {
        const focused = view.slotOf.get(document.activeElement);
        event();
        mirror(view);
        countdown.follow();
        if (focused !== undefined) {
            const next = game.focusAfter(focused);
            if (next >= 0)
                view.elements[next].focus();
        }
        describeFocused(view);
    }

    view.root.addEventListener('click', (e) => {
        const button = e.target.closest('button');
        const slot = view.slotOf.get(button);
        if (slot !== undefined)
            handle(() => game.click(slot));
    });

    // Alt with a button's underlined letter clicks it at once, as in the
    // window: only a shown and enabled button answers.
    document.addEventListener('keydown', (e) => {
        if (!e.altKey || e.ctrlKey || e.metaKey || !/^Key[A-Z]$/.test(e.code))
            return;
        const letter = e.code.slice(3);
        for (const slot of view.design.tabOrder) {
            if (!game.shown(slot) || !game.enabled(slot) || game.caption(slot).key !== letter)
                continue;
            e.preventDefault();
            view.elements[slot].focus();
            handle(() => game.click(slot));
            return;
        }
    });

    listenTouch(view, handle);

    view.root.addEventListener('focusin', () => describeFocused(view));

    // A new size or pixel density places everything again; the density has
    // no event of its own, so a media query for the present one stands in.
    const replace = () => {
        place(view);
        placeHint(view);
    };
    window.addEventListener('resize', replace);
    const watchDensity = () => {
        const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
        query.addEventListener('change', () => {
            replace();
            watchDensity();
        }, { once: true });
    };
    watchDensity();
}
