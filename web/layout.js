// Builds one element per control from the core's layout tables, as the
// window makes one widget per control, and places them all for the scale
// the viewport allows. Lines go into one SVG under the labels and buttons,
// each a path of the device-pixel runs the core steps it into, the same runs
// the window fills.
const SVG = 'http://www.w3.org/2000/svg';

// The families of a font kind as a CSS list; the layout is drawn for Arial.
export function fontFamily(font) {
    return font.families.map((f) => `"${f}"`).join(', ') + ', sans-serif';
}

// ---- text, placed glyph by glyph where the window's toolkit places it
//
// The browser would lay a line out with its own advances (whole pixels at
// scale 1) and centre it on its own rounded line box, so its text would sit
// up to a pixel away from the window's. Instead every glyph is drawn at the
// position the toolkit computes, from the same font files' metrics, handed
// over by the page build (pack.py): the line laid out at the font's layout
// pixel size, advances and kerning in 1/64 pixel as FreeType scales them,
// centred on the unrounded ascent and descent; then, at the scale, the
// baseline rounded to a device pixel and each glyph floored to a quarter of
// one; an access key's letter shaped apart from its neighbours and
// underlined, as the toolkit's mnemonic is. The text in the element itself
// stays, unseen, for speech.

// FreeType's fixed-point scale of a font unit to 1/64 pixel at a pixel size,
// and its rounded scaling of a length in font units by it.
function fixedScale(pixels, unitsPerEm) {
    return Math.floor((pixels * 64 * 65536 + Math.floor(unitsPerEm / 2)) / unitsPerEm);
}

function mulFix(units, scale) {
    const v = Math.abs(units) * scale;
    return Math.sign(units) * Math.floor((v + 0x8000) / 0x10000);
}

// One font kind's metrics at its pixel size, in 1/64 pixel.
function textFace(font, embedded) {
    const weight = font.bold ? 700 : 400;
    const face = embedded.find((f) => font.families.includes(f.family) && f.weight === weight);
    if (!face)
        throw new Error(`the page carries no ${weight} face of ${font.families.join(' or ')}`);
    const m = face.metrics;
    const scale = fixedScale(font.pixels, m.unitsPerEm);
    const fromUnits = (v) => Math.round(v * font.pixels * 64 / m.unitsPerEm);
    const advances = new Map();
    for (const [c, units] of Object.entries(m.advances)) {
        // The linear advance in 16.16 pixels, cut to 26.6 as the toolkit reads it.
        const linear = Math.floor((units * scale + 32) / 64);
        advances.set(c, Math.floor(linear / 1024));
    }
    const kerning = new Map(Object.entries(m.kerning).map(([pair, units]) => [pair, fromUnits(units)]));
    return {
        family: face.family,
        weight,
        pixels: font.pixels,
        ascent: fromUnits(m.ascent),
        descent: fromUnits(m.descent),
        underlineOffset: mulFix(-m.underlinePosition, scale),
        underlineWidth: Math.max(64, mulFix(m.underlineThickness, scale)),
        advances,
        kerning,
        baseline: 0, // from the top of a glyph's box to its baseline, in CSS pixels, by place()
    };
}

// The fonts the page carries, with their metrics: read once, for their faces
// (main.js) and for the text's layout.
let embeddedFonts = null;
export function pageFonts() {
    embeddedFonts ??= JSON.parse(document.getElementById('velmora-fonts').textContent);
    return embeddedFonts;
}

function textFaces(design) {
    return design.fonts.map((font) => textFace(font, pageFonts()));
}

// The pen positions of a line's glyphs and its advance, in 1/64 pixel. The
// toolkit shapes an access key's letter as a run of its own, so no kerning
// reaches across it.
function shapeLine(face, text, keyIndex) {
    const x = [];
    let pen = 0;
    for (let i = 0; i < text.length; i += 1) {
        x.push(pen);
        pen += face.advances.get(text[i]) ?? 0;
        if (i + 1 < text.length && i !== keyIndex && i + 1 !== keyIndex)
            pen += face.kerning.get(text[i] + text[i + 1]) ?? 0;
    }
    return { x, advance: pen };
}

// The rectangle the window's label or button aligns its text in, in layout
// pixels: a bordered label keeps its border and an indent on the aligned side.
function textRect(view, entry) {
    let { x, y, w, h } = entry.rect;
    if (entry.kind === 'label' && entry.border) {
        const indent = view.design.labelIndent;
        x += 1; y += 1; w -= 2; h -= 2;
        if (entry.align === 'left') {
            x += indent;
            w -= indent;
        } else if (entry.align === 'right') {
            w -= indent;
        }
    }
    return { x, y, w, h };
}

// Puts a box at a position in CSS pixels that may fall between two: the
// browser snaps a box's position there to a whole CSS pixel, but moves it by
// a transform exactly.
function placeBox(box, left, top) {
    const x = Math.floor(left);
    const y = Math.floor(top);
    box.style.left = `${x}px`;
    box.style.top = `${y}px`;
    box.style.transform = left === x && top === y ? '' : `translate(${left - x}px, ${top - y}px)`;
}

// Where the toolkit puts the glyphs of `text` in control `slot` at the
// current scale, in CSS pixels from the element's padding box: each glyph's
// pen position (x, none for a space), the top of a glyph's box (top, a
// whole pixel, and shift, the transform that moves it the rest of the way
// to the device pixel), and for an access key its underline's box.
function lineAt(view, slot, text, keyIndex) {
    const { faces, device, dpr } = view.text;
    const entry = view.design.controls[slot];
    const face = faces[entry.font];
    const line = shapeLine(face, text, keyIndex);
    const r = textRect(view, entry);
    let left = r.x * 64; // 1/64 pixel, as the toolkit's fixed point
    if (entry.align === 'right')
        left += r.w * 64 - line.advance;
    else if (entry.align === 'center')
        left += (r.w * 64 - line.advance) / 2;
    const baseline = r.y * 64 + (r.h * 64 - (face.ascent + face.descent)) / 2 + face.ascent;
    // Device pixels from the element's padding box, where its children sit;
    // no control has a CSS border (a bordered label's is in the SVG).
    const originX = Math.round(entry.rect.x * device);
    const originY = Math.round(entry.rect.y * device);
    const toDevice = (v) => Math.round(v * device); // 1/64 layout pixel to 1/64 device pixel
    const baselineY = Math.floor((toDevice(baseline) + 32) / 64);
    // The browser puts a text's baseline on a whole CSS pixel from its box
    // and moves it by a transform to the device pixel.
    const top = (baselineY - originY) / dpr - face.baseline;
    const wholeTop = Math.floor(top);
    const x = [];
    for (let i = 0; i < text.length; i += 1) {
        const quarter = Math.floor(toDevice(left + line.x[i]) / 16) / 4;
        x.push(text[i] === ' ' ? null : (quarter - originX) / dpr);
    }
    let underline = null;
    if (keyIndex >= 0) {
        // The toolkit's underline: from the whole pixel left of the letter's
        // pen to that after its advance, centred half a pixel below the
        // rounded-up underline offset, one pen width thick, unsmoothed.
        const x0 = Math.floor((left + line.x[keyIndex]) / 64);
        const x1 = Math.floor((left + line.x[keyIndex] + (face.advances.get(text[keyIndex]) ?? 0)) / 64);
        let offset = Math.ceil(face.underlineOffset / 64) + 0.5;
        if (face.underlineOffset <= face.descent)
            offset = Math.min(offset, face.descent / 64 - 0.5);
        const centre = (baseline / 64 + offset) * device;
        const half = face.underlineWidth / 64 * device / 2;
        const y0 = Math.round(centre - half);
        const y1 = Math.max(y0 + 1, Math.round(centre + half));
        underline = {
            left: (Math.round(x0 * device) - originX) / dpr,
            top: (y0 - originY) / dpr,
            width: (Math.round(x1 * device) - Math.round(x0 * device)) / dpr,
            height: (y1 - y0) / dpr,
        };
    }
    return { face, x, top: wholeTop, shift: top === wholeTop ? '' : `translateY(${top - wholeTop}px)`, underline };
}

// Redraws the glyphs of a control's text for the current scale. A side
// label shows one character and speaks its name beside it, so its text's
// own span is that glyph, placed; any other text keeps its span for speech,
// unseen, and has its glyphs drawn one by one in an ink layer over it.
function drawText(view, slot) {
    const { device, scale } = view.text;
    if (!device) // not placed yet; place() draws every text
        return;
    const element = view.elements[slot];
    const caption = view.model[slot];
    const text = caption.text;
    const keyIndex = element instanceof HTMLButtonElement ? caption.keyIndex : -1;
    const at = lineAt(view, slot, text, keyIndex);
    if (view.spoken[slot]) {
        const glyph = element.firstChild;
        setFace(glyph, at.face, scale, device);
        glyph.style.left = `${at.x[0] ?? 0}px`;
        glyph.style.top = `${at.top}px`;
        glyph.style.transform = at.shift;
        return;
    }
    let ink = element.querySelector(':scope > .ink');
    if (!ink) {
        ink = document.createElement('span');
        ink.className = 'ink';
        ink.setAttribute('aria-hidden', 'true');
        element.append(ink);
    }
    const parts = [];
    at.x.forEach((x, i) => {
        if (x === null)
            return;
        const glyph = document.createElement('span');
        glyph.dataset.glyph = text[i];
        glyph.style.left = `${x}px`;
        glyph.style.top = `${at.top}px`;
        glyph.style.transform = at.shift;
        parts.push(glyph);
    });
    if (at.underline) {
        const u = at.underline;
        const bar = document.createElement('span');
        bar.className = 'underline';
        placeBox(bar, u.left, u.top);
        bar.style.width = `${u.width}px`;
        bar.style.height = `${u.height}px`;
        parts.push(bar);
    }
    setFace(ink, at.face, scale, device);
    ink.replaceChildren(...parts);
}

// The toolkit hints glyphs (vertically) only when it does not scale; the
// browser draws them unhinted with geometricPrecision.
function textRendering(device) {
    return device === 1 ? 'auto' : 'geometricPrecision';
}

// Sets a box's font to a face at a scale, rendered as the toolkit would.
function setFace(box, face, scale, device) {
    box.style.font = `${face.weight} ${face.pixels * scale}px "${face.family}"`;
    box.style.textRendering = textRendering(device);
}

// An unseen box to lay text out in for its measures; the caller removes it.
function makeProbe(parent) {
    const probe = document.createElement('div');
    probe.style.cssText = 'position: absolute; left: 0; top: 0; visibility: hidden; white-space: pre';
    parent.append(probe);
    return probe;
}

// Where a font's baseline falls in a glyph's box at the current size.
function measureBaselines(faces, scale, device) {
    const probe = makeProbe(document.body);
    for (const face of faces) {
        const box = document.createElement('span');
        box.style.cssText = 'position: absolute; left: 0; top: 0';
        setFace(box, face, scale, device);
        const mark = document.createElement('span');
        mark.style.cssText = 'display: inline-block; width: 0; height: 0';
        box.append('x', mark);
        probe.append(box);
        face.baseline = mark.getBoundingClientRect().bottom - box.getBoundingClientRect().top;
    }
    probe.remove();
}

// Lays out a character in each font kind, unseen, once per scale: a font's
// first use at a size costs more than a whole board's layout, and would
// fall on Start; run once the title screen is drawn, it falls on no input.
export function readyFonts(view) {
    const { root, design, text } = view;
    const key = `${text.scale} ${text.dpr}`;
    if (!text.device || text.ready === key)
        return;
    // In the client area, where the controls' fonts are defined.
    const probe = makeProbe(root);
    for (let i = 0; i < design.fonts.length; i += 1) {
        const box = document.createElement('span');
        box.style.font = `var(--font-${i})`;
        box.textContent = 'x';
        probe.append(box);
    }
    probe.getBoundingClientRect();
    probe.remove();
    text.ready = key;
}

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

// The side labels speak their comb and side; the text on view says only the
// character, so it is hidden from speech and the name stands beside it.
export function setLabelText(view, slot) {
    const label = view.elements[slot];
    const control = view.model[slot];
    label.firstChild.textContent = control.text;
    if (view.spoken[slot])
        view.spoken[slot].textContent = control.name;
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

// Builds the elements of the controls `wanted` says, beside those built
// before, in the order the whole page has: the title screen's first, so that
// it is drawn sooner, then the rest.
export function buildPage(view, wanted = () => true) {
    const { design, model, root } = view;
    if (!view.text)
        view.text = { faces: textFaces(design), device: 0, dpr: 1, scale: 1 };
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
                    label.firstChild.classList.add('glyph');
                    label.firstChild.setAttribute('aria-hidden', 'true');
                    const spoken = document.createElement('span');
                    spoken.className = 'spoken';
                    label.append(spoken);
                    view.spoken[slot] = spoken;
                }
                setLabelText(view, slot);
            }
            setControlShown(view, slot);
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
            const button = makeButton(view, design.controls[slot], slot);
            button.style.zIndex = String(design.controls.length + 1 + i);
            setControlShown(view, slot);
            button.disabled = !model[slot].enabled;
            // The picked state is a pressed state: every change-place
            // button says whether it is pressed.
            if (design.combs.some((comb) => comb[1] === slot))
                button.setAttribute('aria-pressed', 'false');
            view.slotOf.set(button, slot);
        }
        if (view.elements[slot])
            buttons.push(view.elements[slot]);
    });
    insertInOrder(root, buttons, null);
}

// Places the elements built, or those of them `wanted` says, for the
// viewport: the whole client area fits, proportions kept, every edge on a
// device pixel, and a one-pixel line as wide as the core's rule makes it at
// this scale.
export function place(view, wanted = () => true) {
    const { core, design, model, root, svg } = view;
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
    root.style.setProperty('--gap', css(dev(design.labelIndent)));
    design.fonts.forEach((font, i) => {
        root.style.setProperty(`--font-${i}`, `${font.bold ? 700 : 400} ${font.pixels * scale}px ${fontFamily(font)}`);
    });
    // A forced layout of the whole page: only when the fonts' size changed,
    // not when the rest of the page is placed at the same scale.
    if (view.text.scale !== scale || view.text.dpr !== dpr || !view.text.device)
        measureBaselines(view.text.faces, scale, device);
    Object.assign(view.text, { device, dpr, scale });

    // The SVG's units are device pixels, so each run is whole pixels.
    svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    svg.style.width = css(width);
    svg.style.height = css(height);
    svg.style.strokeWidth = line;
    let paths = null; // every line's path data at this scale, by slot
    design.controls.forEach((entry, slot) => {
        const element = view.elements[slot];
        if (!element || !wanted(slot))
            return;
        if (entry.kind === 'line') {
            paths ??= new TextDecoder().decode(core.linePaths(device)).split('\n');
            element.setAttribute('d', paths[slot]);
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
        if (entry.border) {
            const rect = view.borders[slot];
            rect.setAttribute('x', left + line / 2);
            rect.setAttribute('y', top + line / 2);
            rect.setAttribute('width', Math.max(0, dev(r.x + r.w) - left - line));
            rect.setAttribute('height', Math.max(0, dev(r.y + r.h) - top - line));
        }
        if (entry.kind === 'label' || model[slot].text)
            drawText(view, slot);
    });
}
