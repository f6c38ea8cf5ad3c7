// Builds one element per control from the core's layout tables, as the
// window makes one widget per control, and keeps each element's shown state,
// caption and text as the model holds them. Lines go into one SVG under the
// labels and buttons.
import { drawText } from './text.js';

const SVG = 'http://www.w3.org/2000/svg';

// Shows or hides an element; SVG lines have no hidden attribute.
function setShown(element, shown) {
    if (element instanceof SVGElement)
        element.style.display = shown ? '' : 'none';
    else
        element.hidden = !shown;
}

// Shows or hides a control as the model holds it, with a bordered label's
// fill and border.
export function setControlShown(view, slot) {
    const { shown } = view.model[slot];
    setShown(view.elements[slot], shown);
    if (view.borders[slot])
        setShown(view.borders[slot], shown);
}

// Fills a button with its caption, the access key's letter underlined. One
// span holds it all, for speech: in a flex box each child would be read as a
// word. Its own glyphs are not shown; drawText() draws them beside it.
export function setCaption(view, slot) {
    const element = view.elements[slot];
    const caption = view.model[slot];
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
    drawText(view, slot);
}

function makeButton(view, entry, slot) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = entry.name;
    button.className = 'control';
    button.dataset.slot = slot;
    button.style.setProperty('--fill', entry.fill);
    button.style.setProperty('--fill-disabled', entry.fillDisabled);
    button.style.setProperty('--fill-down', entry.fillDown);
    button.style.color = entry.text;
    view.elements[slot] = button; // before its caption, which setCaption() finds here
    const control = view.model[slot];
    if (control.text) {
        setCaption(view, slot);
        if (control.key)
            button.setAttribute('aria-keyshortcuts', `Alt+${control.key}`);
    } else {
        button.setAttribute('aria-label', control.name);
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

// A side label shows one character and speaks its comb and side: the label
// is an image of its character, named by the core, so its accessible box is
// the box drawn; the character itself is hidden from speech.
export function setLabelText(view, slot) {
    const label = view.elements[slot];
    const control = view.model[slot];
    label.firstChild.textContent = control.text;
    if (label.getAttribute('role') === 'img')
        label.setAttribute('aria-label', control.name);
    drawText(view, slot);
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

// One label or button, stacked and named as the window's widget is.
function makeControl(view, entry, slot) {
    if (entry.kind === 'button') {
        const button = makeButton(view, entry, slot);
        // Buttons above labels and lines, in Tab order; within a comb red,
        // yellow, green, the right one on top where they overlap.
        button.style.zIndex = String(view.design.controls.length + 1 + view.design.tabOrder.indexOf(slot));
        button.disabled = !view.model[slot].enabled;
        // The picked state is a pressed state: every change-place
        // button says whether it is pressed.
        if (view.design.combs.some((comb) => comb[1] === slot))
            button.setAttribute('aria-pressed', 'false');
        return button;
    }
    const label = makeLabel(entry);
    if (entry.border)
        view.borders[slot] = makeBorder(entry);
    // Stacked as the window stacks them: it puts each label it makes
    // under those made before, so of two overlapping labels the one
    // earlier in the model is on top (a comb's "Changing place" over
    // its upper side labels, each legend line over the next).
    label.style.zIndex = String(view.design.controls.length - slot);
    view.elements[slot] = label;
    if (entry.name.startsWith('Lblnumb')) {
        label.setAttribute('role', 'img');
        label.firstChild.classList.add('glyph');
        label.firstChild.setAttribute('aria-hidden', 'true');
    }
    setLabelText(view, slot);
    return label;
}

// Builds the elements of the controls `wanted` says, beside those built
// before: the title screen's first, so that it is drawn sooner, then the
// rest. Labels and buttons stand in the core's reading order, which is also
// the Tab order of the buttons on view; the stacking is set apart, by
// z-index, as the window stacks its widgets.
export function buildPage(view, wanted = () => true) {
    const { design, root } = view;
    if (!view.text)
        view.text = { faces: null, device: 0, dpr: 1, scale: 1 }; // faces: place(), for its arrangement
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
    design.controls.forEach((entry, slot) => {
        if (entry.kind !== 'line')
            return;
        if (!view.elements[slot] && wanted(slot)) {
            const line = document.createElementNS(SVG, 'path');
            line.id = entry.name;
            view.elements[slot] = line;
            setControlShown(view, slot);
            view.slotOf.set(line, slot);
        }
        if (view.elements[slot])
            lines.push(view.elements[slot]);
    });

    const controls = [];
    for (const slot of design.readingOrder) {
        if (!view.elements[slot] && wanted(slot)) {
            const element = makeControl(view, design.controls[slot], slot);
            setControlShown(view, slot);
            view.slotOf.set(element, slot);
        }
        if (view.elements[slot])
            controls.push(view.elements[slot]);
    }
    // Of two overlapping bordered labels the earlier is on top, so last.
    const borders = view.borders.filter(Boolean).reverse();
    insertInOrder(svg, lines, svg.querySelector('rect'));
    insertInOrder(svg, borders, null);
    insertInOrder(root, controls, null);
}
