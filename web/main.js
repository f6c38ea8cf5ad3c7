// Starts the page: the embedded fonts, the game module, the elements of the
// title screen and the listeners. A browser that cannot run the game gets
// one sentence instead of a blank page.
import { buildPage } from './build.js';
import { place } from './place.js';
import { pageFonts, readyFonts } from './text.js';
import { listen } from './input.js';
import { focusOffered } from './keys.js';
import { readModel } from './mirror.js';
import { placeHint } from './touch.js';
import { makeView } from './view.js';

const kCannotStart = 'Velmora could not start in this browser.';

function notice(text) {
    const p = document.getElementById('notice');
    p.textContent = text;
    p.hidden = false;
}

// The subsets travel inside the page, so nothing is fetched for them.
function loadFonts() {
    return Promise.all(pageFonts().map((f) => {
        const face = new FontFace(f.family, velmoraBytes(f.data), { weight: String(f.weight) });
        document.fonts.add(face);
        return face.load();
    }));
}

async function start() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
        notice('Velmora needs a browser that runs WebAssembly, and this one does not.');
        return;
    }
    try {
        // The wasm compiled as the page was read (velmora.html.in).
        const instantiateWasm = (imports, done) => {
            velmoraWasm.then((module) => WebAssembly.instantiate(module, imports)).then(done, (error) => {
                notice(kCannotStart);
                throw error;
            });
            return {};
        };
        const [core] = await Promise.all([createVelmora({ instantiateWasm }), loadFonts()]);
        const root = document.getElementById('client');
        const view = makeView(core, root, document.getElementById('windowdesc'), document.getElementById('announce'));
        const { design } = view;
        document.body.style.background = design.background;
        root.style.background = design.background;
        root.style.setProperty('--focus-outer', design.focusOuter);
        root.style.setProperty('--focus-inner', design.focusInner);
        root.style.setProperty('--focus-inset', String(design.focusInset));
        root.style.setProperty('--border', design.borderColour);
        // The title screen's controls first, drawn in the first frame; the
        // rest once it is drawn, or at once if the player acts before that.
        readModel(view, true);
        buildPage(view, (slot) => view.model[slot] !== undefined);
        place(view);
        const early = view.elements.map(Boolean);
        placeHint(view);
        listen(view);
        root.hidden = false;
        focusOffered(view);
        performance.mark('velmora-title');
        afterFirstFrame(root, () => {
            readModel(view, false);
            buildPage(view);
            // The title's own are placed already, and again by any resize.
            place(view, (slot) => !early[slot]);
            readyFonts(view);
            rehearse(view);
            // The whole page is built and placed: what the tests wait for.
            performance.mark('velmora-ready');
        });
    } catch (error) {
        notice(kCannotStart);
        throw error;
    }
}

// Presses Start once on a scratch game of the core, which nothing shows or
// speaks: the core compiles each function of its code on its first call,
// and the first Start would otherwise wait for the click's and update()'s.
function rehearse(view) {
    const game = new view.core.Game();
    try {
        game.click(game.focusAfter(-1, false));
        JSON.parse(new TextDecoder().decode(game.update()));
    } finally {
        game.delete();
    }
}

const kFirstInput = ['pointerdown', 'keydown', 'click'];

// Runs `then` once, in a task of its own after the frame that first lays
// `element` out; an input before that runs it at once, before any listener
// sees the input.
function afterFirstFrame(element, then) {
    let done = false;
    const run = () => {
        if (done)
            return;
        done = true;
        observer.disconnect();
        for (const type of kFirstInput)
            window.removeEventListener(type, run, true);
        then();
    };
    // An observer's first report comes in the frame's own layout step, so
    // the task it posts runs once that frame is drawn.
    const observer = new ResizeObserver(() => {
        observer.disconnect();
        const channel = new MessageChannel();
        channel.port1.onmessage = run;
        channel.port2.postMessage(0);
    });
    observer.observe(element);
    for (const type of kFirstInput)
        window.addEventListener(type, run, true);
}

start();
