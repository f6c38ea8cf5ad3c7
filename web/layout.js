// Builds one element per control from the core's layout tables, as the
// window makes one widget per control, and places them all for the scale
// the viewport allows. Lines go into one SVG under the labels and buttons,
// each a path of the device-pixel runs the core steps it into, the same runs
// the window fills.
const SVG = 'http://www.w3.org/2000/svg';

// The families of a font kind as a CSS list; the layout is drawn for Arial.
function fontFamily(font) {
    return font.families.map((f) => `"${f}"`).join(', ') + ', sans-serif';
}

// Shows or hides an element; SVG lines have no hidden attribute.
export function setShown(element, shown) {
    if (element instanceof SVGElement)
        element.style.display = shown ? '' : 'none';
    else
        element.hidden = !shown;
}

// Fills an element with a caption, the access key's letter underlined. One
// span holds it all: in a flex box each child would be read as a word.
export function setCaption(element, caption) {
    const span = document.createElement('span');
    const text = caption.text;
    if (caption.keyIndex < 0) {
        span.textContent = text;
    } else {
        const key = document.createElement('u');
        key.textContent = text[caption.keyIndex];
        span.append(text.slice(0, caption.keyIndex), key, text.slice(caption.keyIndex + 1));
    }
    element.replaceChildren(span);
}

function makeButton(entry, slot, game) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = entry.name;
    button.className = 'control';
    button.dataset.slot = slot;
    button.style.setProperty('--fill', entry.fill);
    button.style.setProperty('--fill-disabled', entry.fillDisabled);
    button.style.setProperty('--fill-down', entry.fillDown);
    button.style.color = entry.text;
    const caption = game.caption(slot);
    if (caption.text) {
        setCaption(button, caption);
        if (caption.key)
            button.setAttribute('aria-keyshortcuts', `Alt+${caption.key}`);
    } else {
        button.setAttribute('aria-label', game.accessibleName(slot));
    }
    if (entry.tooltip)
        button.title = entry.tooltip;
    return button;
}

// A bordered label's fill and border are a rectangle in the lines' SVG
// under it, in device pixels like the lines: a CSS border narrower than one
// CSS pixel is drawn a whole CSS pixel wide, and at a density such as 2.625
// an element's own edges fall between device pixels and bleed.
function makeBorder(entry) {
    const rect = document.createElementNS(SVG, 'rect');
    rect.id = `${entry.name}-fill`;
    rect.setAttribute('fill', entry.fill);
    rect.setAttribute('class', 'border');
    return rect;
}

function makeLabel(entry) {
    const label = document.createElement('div');
    label.id = entry.name;
    label.className = `control label align-${entry.align}`;
    if (entry.border)
        label.classList.add('border');
    else
        label.style.background = entry.fill;
    label.style.color = entry.text;
    const text = document.createElement('span');
    text.className = 'text';
    label.append(text);
    return label;
}

// The side labels speak their comb and side; the text on view says only the
// character, so it is hidden from speech and the name stands beside it.
export function setLabelText(view, slot) {
    const { game } = view;
    const label = view.elements[slot];
    label.firstChild.textContent = game.labelText(slot);
    if (view.spoken[slot])
        view.spoken[slot].textContent = game.accessibleName(slot);
}

// Puts `list` into `parent` in its order, before `end`; those already in it
// stay where they are, so a focused one keeps its focus.
function insertInOrder(parent, list, end) {
    const pending = document.createDocumentFragment();
    for (const element of list) {
        if (element.parentNode === parent)
            element.before(pending);
        else
            pending.append(element);
    }
    parent.insertBefore(pending, end);
}

// Builds the elements of the controls `wanted` says, beside those built
// before, in the order the whole page has: the title screen's first, so that
// it is drawn sooner, then the rest.
export function buildPage(view, wanted = () => true) {
    const { design, game, root } = view;
    if (!view.svg) {
        const svg = document.createElementNS(SVG, 'svg');
        svg.setAttribute('aria-hidden', 'true');
        svg.setAttribute('shape-rendering', 'crispEdges');
        svg.id = 'lines';
        svg.style.fill = design.lineColour;
        root.append(svg);
        view.svg = svg;
    }
    const { svg } = view;

    const lines = [];
    const labels = [];
    // Of two overlapping bordered labels the earlier is on top, so last.
    const borders = [];
    design.controls.forEach((entry, slot) => {
        if (entry.kind === 'button')
            return;
        if (!view.elements[slot] && wanted(slot)) {
            if (entry.kind === 'line') {
                const line = document.createElementNS(SVG, 'path');
                line.id = entry.name;
                view.elements[slot] = line;
            } else {
                const label = makeLabel(entry);
                if (entry.border)
                    view.borders[slot] = makeBorder(entry);
                // Stacked as the window stacks them: it puts each label it makes
                // under those made before, so of two overlapping labels the one
                // earlier in the model is on top (a comb's "Changing place" over
                // its upper side labels, each legend line over the next).
                label.style.zIndex = String(design.controls.length - slot);
                view.elements[slot] = label;
                if (entry.name.startsWith('Lblnumb')) {
                    label.firstChild.setAttribute('aria-hidden', 'true');
                    const spoken = document.createElement('span');
                    spoken.className = 'spoken';
                    label.append(spoken);
                    view.spoken[slot] = spoken;
                }
                setLabelText(view, slot);
            }
            setShown(view.elements[slot], game.shown(slot));
            if (view.borders[slot])
                setShown(view.borders[slot], game.shown(slot));
            view.slotOf.set(view.elements[slot], slot);
        }
        if (view.elements[slot])
            (entry.kind === 'line' ? lines : labels).push(view.elements[slot]);
        if (view.borders[slot])
            borders.unshift(view.borders[slot]);
    });
    insertInOrder(svg, lines, svg.querySelector('rect'));
    insertInOrder(svg, borders, null);
    insertInOrder(root, labels, root.querySelector('button'));

    // Buttons above labels and lines, in Tab order; within a comb red,
    // yellow, green, the right one on top where they overlap.
    const buttons = [];
    design.tabOrder.forEach((slot, i) => {
        if (!view.elements[slot] && wanted(slot)) {
            const button = makeButton(design.controls[slot], slot, game);
            button.style.zIndex = String(design.controls.length + 1 + i);
            setShown(button, game.shown(slot));
            button.disabled = !game.enabled(slot);
            // The picked state is a pressed state: every change-place
            // button says whether it is pressed.
            if (view.combs.some((comb) => comb[1] === slot))
                button.setAttribute('aria-pressed', 'false');
            view.elements[slot] = button;
            view.slotOf.set(button, slot);
        }
        if (view.elements[slot])
            buttons.push(view.elements[slot]);
    });
    insertInOrder(root, buttons, null);
}

// Places every element built for the viewport: the whole client area fits,
// proportions kept, every edge on a device pixel, and a one-pixel line as
// wide as the core's rule makes it at this scale.
export function place(view) {
    const { core, design, root, svg } = view;
    const dpr = window.devicePixelRatio || 1;
    const scale = Math.min(window.innerWidth / design.width, window.innerHeight / design.height);
    const device = scale * dpr;
    const dev = (v) => Math.round(v * device);
    const css = (v) => `${v / dpr}px`;
    const width = dev(design.width);
    const height = dev(design.height);
    const line = core.lineWidth(device);

    root.style.width = css(width);
    root.style.height = css(height);
    root.style.left = css(Math.max(0, Math.floor((window.innerWidth * dpr - width) / 2)));
    root.style.top = css(Math.max(0, Math.floor((window.innerHeight * dpr - height) / 2)));
    root.style.setProperty('--line', css(line));
    root.style.setProperty('--gap', css(dev(2)));
    // The window's toolkit centres a line of text on the font's own ascent
    // and descent; the browser centres it on those rounded to whole device
    // pixels. The difference moves the text to the window's baseline. The
    // font's own metrics are read at a size where rounding does not matter.
    const measure = document.createElement('canvas').getContext('2d');
    const kLarge = 2048;
    design.fonts.forEach((font, i) => {
        const weight = font.bold ? 700 : 400;
        measure.font = `${weight} ${kLarge}px ${fontFamily(font)}`;
        const m = measure.measureText('x');
        const size = font.pixels * device;
        const a = m.fontBoundingBoxAscent / kLarge * size, d = m.fontBoundingBoxDescent / kLarge * size;
        const shift = ((a - d) - (Math.round(a) - Math.round(d))) / 2;
        root.style.setProperty(`--font-${i}`, `${weight} ${font.pixels * scale}px ${fontFamily(font)}`);
        root.style.setProperty(`--shift-${i}`, css(shift));
    });

    // The SVG's units are device pixels, so each run is whole pixels.
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    svg.style.width = css(width);
    svg.style.height = css(height);
    svg.style.strokeWidth = line;
    design.controls.forEach((entry, slot) => {
        const element = view.elements[slot];
        if (!element)
            return;
        if (entry.kind === 'line') {
            const runs = core.lineRuns(slot, device);
            let d = '';
            for (let i = 0; i < runs.length; i += 4)
                d += `M${runs[i]} ${runs[i + 1]}h${runs[i + 2]}v${runs[i + 3]}h${-runs[i + 2]}z`;
            element.setAttribute('d', d);
            return;
        }
        const r = entry.rect;
        const left = dev(r.x);
        const top = dev(r.y);
        element.style.left = css(left);
        element.style.top = css(top);
        element.style.width = css(dev(r.x + r.w) - left);
        element.style.height = css(dev(r.y + r.h) - top);
        element.style.font = `var(--font-${entry.font})`;
        element.style.setProperty('--shift', `var(--shift-${entry.font})`);
        if (entry.border) {
            const rect = view.borders[slot];
            rect.setAttribute('x', left + line / 2);
            rect.setAttribute('y', top + line / 2);
            rect.setAttribute('width', Math.max(0, dev(r.x + r.w) - left - line));
            rect.setAttribute('height', Math.max(0, dev(r.y + r.h) - top - line));
        }
    });
}
