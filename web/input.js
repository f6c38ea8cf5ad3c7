// The page's events: clicks and taps of the buttons, Alt+letter access keys,
// the countdown timer and changes of the viewport. Every event goes to the
// core and is then mirrored; nothing runs between events.
import { setControlShown } from './build.js';
import { place } from './place.js';
import { readyFonts } from './text.js';
import { listenKeys } from './keys.js';
import { mirror } from './mirror.js';
import { flowShown, listenTouch, noteShown, placeHint } from './touch.js';

// A browser timer may wake a little before its time; that wake-up is the tick,
// not a reason to wait again.
const kEarlyMs = 4;

// Tmr2: started and stopped only when the model's flag flips. Ticks are due
// every second from the start, as a perfect timer's would be; a late wake-up
// (a busy processor) delivers the ticks that fell due meanwhile. While the
// page is out of sight the countdown holds: the player cannot see it run
// out, in another app or with the screen locked, and the time away is
// never made up.
class Countdown {
    constructor(game, intervalMs, deliver) {
        this.game = game;
        this.intervalMs = intervalMs;
        this.deliver = deliver;
        this.timer = 0;
        this.heldAt = null;
    }

    follow() {
        if (!this.game.countdownFlipped())
            return;
        clearTimeout(this.timer);
        this.timer = 0;
        if (this.game.countdownEnabled()) {
            this.started = performance.now();
            this.delivered = 0;
            if (this.heldAt === null)
                this.schedule();
            else
                this.heldAt = this.started;
        }
    }

    hold() {
        if (this.heldAt !== null)
            return;
        this.heldAt = performance.now();
        clearTimeout(this.timer);
        this.timer = 0;
    }

    // Goes on from where it stood, the part of a second already run kept.
    goOn() {
        if (this.heldAt === null)
            return;
        this.started += performance.now() - this.heldAt;
        this.heldAt = null;
        if (this.game.countdownEnabled())
            this.schedule();
    }

    schedule() {
        const due = this.started + (this.delivered + 1) * this.intervalMs;
        this.timer = setTimeout(() => this.fire(), Math.max(0, due - performance.now()));
    }

    fire() {
        this.timer = 0;
        const due = Math.floor((performance.now() - this.started + kEarlyMs) / this.intervalMs);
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
    const countdown = new Countdown(game, view.design.countdownMs, () => handle(() => game.tickCountdown(), true));

    // One event: the core acts, the elements follow, the timer follows its
    // flag, and focus leaves a button the event hid for the button it
    // offered, in one move, before that button goes or is disabled. A tick
    // is no act of the player's: the core moves focus then only off a
    // button it hid, never from the page to the board.
    function handle(event, tick = false) {
        const focused = view.slotOf.get(document.activeElement);
        const shown = flowShown(view);
        event();
        const held = mirror(view, focused);
        noteShown(view, shown);
        countdown.follow();
        const next = game.focusAfter(focused ?? -1, tick);
        // The client area fits the viewport and never scrolls, and a focus
        // move that would scroll its button into view lays the page out.
        if (next >= 0)
            view.elements[next].focus({ preventScroll: true });
        if (held) {
            setControlShown(view, focused);
            view.elements[focused].disabled = !view.model[focused].enabled;
        }
    }

    view.root.addEventListener('click', (e) => {
        const button = e.target.closest('button');
        const slot = view.slotOf.get(button);
        if (slot !== undefined)
            handle(() => game.click(slot));
    });

    listenKeys(view, handle);

    // Hidden (another app, the screen locked, another tab) or frozen by the
    // browser: the countdown holds until the page is on view again.
    const onView = () => {
        if (document.visibilityState === 'hidden')
            countdown.hold();
        else
            countdown.goOn();
    };
    document.addEventListener('visibilitychange', onView);
    document.addEventListener('freeze', () => countdown.hold());
    document.addEventListener('resume', onView);
    onView();

    // The focus ring follows the last input, as in the window: any key shows
    // it, a press of the mouse (or a finger) hides it. A press on what takes
    // no focus (a disabled button, a label) leaves focus where it was.
    document.addEventListener('keydown', () => view.root.classList.add('keys'), true);
    document.addEventListener('pointerdown', (e) => {
        view.root.classList.remove('keys');
        const button = e.target.closest && e.target.closest('button');
        if (view.root.contains(e.target) && (!button || button.disabled))
            e.preventDefault();
    }, true);

    listenTouch(view, handle);

    // A new size or pixel density places everything again; the density has
    // no event of its own, so a media query for the present one stands in.
    const replace = () => {
        place(view);
        readyFonts(view);
        placeHint(view);
    };
    window.addEventListener('resize', replace);
    // A mouse plugged in or a finger's screen taken up changes the arrangement.
    matchMedia('(pointer: coarse)').addEventListener('change', replace);
    const watchDensity = () => {
        const query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
        query.addEventListener('change', () => {
            replace();
            watchDensity();
        }, { once: true });
    };
    watchDensity();
}
