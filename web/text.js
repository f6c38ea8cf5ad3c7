// The page's text: the embedded fonts' metrics as the window's toolkit
// scales them, each line shaped and each glyph placed where the toolkit puts
// it, painted on canvases with the labels' fills, and the fonts readied for
// a scale before their first use.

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

// One font kind's metrics at a pixel size, in 1/64 pixel.
function textFace(font, pixels, embedded) {
    const weight = font.bold ? 700 : 400;
    const face = embedded.find((f) => font.families.includes(f.family) && f.weight === weight);
    if (!face)
        throw new Error(`the page carries no ${weight} face of ${font.families.join(' or ')}`);
    const m = face.metrics;
    const scale = fixedScale(pixels, m.unitsPerEm);
    const fromUnits = (v) => Math.round(v * pixels * 64 / m.unitsPerEm);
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
        pixels,
        ascent: fromUnits(m.ascent),
        descent: fromUnits(m.descent),
        underlineOffset: mulFix(-m.underlinePosition, scale),
        underlineWidth: Math.max(64, mulFix(m.underlineThickness, scale)),
        advances,
        kerning,
    };
}

// The fonts the page carries, with their metrics: read once, for their faces
// (main.js) and for the text's layout.
let embeddedFonts = null;
export function pageFonts() {
    embeddedFonts ??= JSON.parse(document.getElementById('velmora-fonts').textContent);
    return embeddedFonts;
}

// Each font kind's face at its size in an arrangement.
export function textFaces(design, arrangement) {
    return design.fonts.map((font, i) => textFace(font, arrangement.fonts[i], pageFonts()));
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
function textRect(view, entry, rect) {
    let { x, y, w, h } = rect;
    if (entry.kind === 'label' && entry.border) {
        const { labelInset: inset, labelIndent: indent } = view.design;
        x += inset; y += inset; w -= 2 * inset; h -= 2 * inset;
        if (entry.align === 'left') {
            x += indent;
            w -= indent;
        } else if (entry.align === 'right') {
            w -= indent;
        }
    }
    return { x, y, w, h };
}

// Where the toolkit puts the glyphs of `text` in control `slot` at the
// current scale, in device pixels from the client area's corner: each
// glyph's pen position (x, none for a space), the baseline (a whole device
// pixel) and, for an access key, its underline's box.
function lineAt(view, slot, text, keyIndex) {
    const { faces, device } = view.text;
    const entry = view.design.controls[slot];
    const face = faces[entry.font];
    const line = shapeLine(face, text, keyIndex);
    const r = textRect(view, entry, view.arrangement.rects[slot]);
    let left = r.x * 64; // 1/64 pixel, as the toolkit's fixed point
    if (entry.align === 'right')
        left += r.w * 64 - line.advance;
    else if (entry.align === 'center')
        left += (r.w * 64 - line.advance) / 2;
    const baseline = r.y * 64 + (r.h * 64 - (face.ascent + face.descent)) / 2 + face.ascent;
    const toDevice = (v) => Math.round(v * device); // 1/64 layout pixel to 1/64 device pixel
    const x = [];
    for (let i = 0; i < text.length; i += 1)
        x.push(text[i] === ' ' ? null : Math.floor(toDevice(left + line.x[i]) / 16) / 4);
    let underline = null;
    if (keyIndex >= 0) {
        // The toolkit's underline: from the whole pixel left of the letter's
        // pen to that after its advance, centred half a pixel below the
        // rounded-up underline offset, one pen width thick, unsmoothed.
        const x0 = Math.round(Math.floor((left + line.x[keyIndex]) / 64) * device);
        const x1 = Math.round(Math.floor((left + line.x[keyIndex] + (face.advances.get(text[keyIndex]) ?? 0)) / 64) * device);
        let offset = Math.ceil(face.underlineOffset / 64) + 0.5;
        if (face.underlineOffset <= face.descent)
            offset = Math.min(offset, face.descent / 64 - 0.5);
        const centre = (baseline / 64 + offset) * device;
        const half = face.underlineWidth / 64 * device / 2;
        const y0 = Math.round(centre - half);
        const y1 = Math.max(y0 + 1, Math.round(centre + half));
        underline = { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
    }
    return { face, x, baseline: Math.floor((toDevice(baseline) + 32) / 64), underline };
}

// ---- the ink: every text painted glyph by glyph on canvases
//
// Laid out by the browser, the board's texts cost more at Start than all the
// rest of it: a box, a font and a shaping per glyph. So every text is
// painted: the labels' fills and texts, in the window's stacking order, on
// one canvas over the labels and under the buttons, and each button's
// caption on a canvas over it. The elements stay, unseen, for speech and for
// input. Each canvas has a device pixel per pixel of its store, and lies
// exactly on the device pixels: a copy a fraction of a pixel off would be
// resampled, every glyph on it blurred or a column doubled. (Cut into tiles,
// the labels' canvas cost more in each frame than one copied whole.)

// The fewest device pixels that make a whole number of the browser's layout
// units (1/64 CSS pixel) at a density: a box placed at a multiple of it lies
// exactly on the device pixels (21 at 2.625; 1 at 1 and 2).
export function exactStep(dpr) {
    for (let q = 1; q <= 64; q += 1) {
        const units = q / dpr * 64;
        if (Math.abs(units - Math.round(units)) < 1e-6)
            return q;
    }
    return 1;
}

// The CSS font of a face at a number of device pixels a layout pixel.
function inkFont(face, device) {
    return `${face.weight} ${face.pixels * device}px "${face.family}"`;
}

// The toolkit hints glyphs (vertically) only when it does not scale; the
// browser draws them unhinted with geometricPrecision.
function textRendering(device) {
    return device === 1 ? 'auto' : 'geometricPrecision';
}

// A control's box in device pixels from the client area's corner, as
// place() puts its element.
function deviceRect(view, slot) {
    const r = view.arrangement.rects[slot];
    const { device } = view.text;
    const x = Math.round(r.x * device);
    const y = Math.round(r.y * device);
    return { x, y, w: Math.round((r.x + r.w) * device) - x, h: Math.round((r.y + r.h) * device) - y };
}

// Gives a canvas a backing store of w by h device pixels, shown at as many
// CSS pixels as that makes; a store resized is cleared and its context
// reset, so only a change resizes it. Returns whether it did.
function sizeCanvas(canvas, w, h, dpr) {
    const width = `${w / dpr}px`;
    const height = `${h / dpr}px`;
    if (canvas.style.width !== width || canvas.style.height !== height) {
        canvas.style.width = width;
        canvas.style.height = height;
    }
    if (canvas.width === w && canvas.height === h)
        return false;
    canvas.width = w;
    canvas.height = h;
    return true;
}

// A canvas's 2D context, with its font and rendering as last set: setting a
// font parses it, even the same again, and a font or a direction left to
// inherit would be resolved from the page's style, brought up to date for
// it, in the middle of an event.
function inkContext(canvas) {
    const ink = { context: canvas.getContext('2d'), font: '', rendering: '' };
    resetInk(ink);
    return ink;
}

// After a canvas is resized, which resets its context.
function resetInk(ink) {
    ink.font = '';
    ink.rendering = '';
    ink.context.direction = 'ltr';
}

function setInkFont(ink, font, rendering) {
    if (ink.font !== font) {
        ink.context.font = font;
        ink.font = font;
    }
    if (ink.rendering !== rendering) {
        ink.context.textRendering = rendering;
        ink.rendering = rendering;
    }
}

// Paints control `slot`'s text with the canvas's corner at device pixel
// (ox, oy) of the client area.
function paintText(view, ink, slot, ox, oy) {
    const caption = view.model[slot];
    const text = caption.text;
    const entry = view.design.controls[slot];
    const keyIndex = entry.kind === 'button' ? caption.keyIndex : -1;
    const at = lineAt(view, slot, text, keyIndex);
    const { context } = ink;
    context.fillStyle = entry.text;
    const y = at.baseline - oy;
    at.x.forEach((x, i) => {
        if (x !== null)
            context.fillText(text[i], x - ox, y);
    });
    if (at.underline) {
        const u = at.underline;
        context.fillRect(u.x - ox, u.y - oy, u.w, u.h);
    }
}

// A canvas in the client area over the device pixels of box b, which
// starts on a whole step; its size is rounded up to whole steps, the part
// past the client area clipped.
function makeInk(view, b, z) {
    const { dpr } = view.text;
    const step = exactStep(dpr);
    const canvas = document.createElement('canvas');
    canvas.className = 'ink';
    canvas.setAttribute('aria-hidden', 'true');
    canvas.style.zIndex = String(z);
    canvas.style.left = `${b.x / dpr}px`;
    canvas.style.top = `${b.y / dpr}px`;
    const box = { x: b.x, y: b.y, w: Math.ceil(b.w / step) * step, h: Math.ceil(b.h / step) * step };
    sizeCanvas(canvas, box.w, box.h, dpr);
    view.root.append(canvas);
    return { canvas, ...inkContext(canvas), box };
}

// The painted layers, made once: the labels in the order they stack,
// bottom first (the window puts each label it makes under those made
// before), over every label and under every button; and the captions, a
// canvas to each button that has one, over every button (build.js stacks
// the elements).
function inkLayers(view) {
    if (!view.ink) {
        const labels = [];
        view.design.controls.forEach((entry, slot) => {
            if (entry.kind === 'label')
                labels.unshift(slot);
        });
        view.ink = { labels: null, order: labels, covers: null, captions: [], dirty: new Set(), all: true, painted: [] };
    }
    return view.ink;
}

// A button's caption canvas, over its box widened to whole steps.
function captionInk(view, slot) {
    const ink = inkLayers(view);
    if (!ink.captions[slot]) {
        const box = deviceRect(view, slot);
        const step = exactStep(view.text.dpr);
        const x = Math.floor(box.x / step) * step;
        const y = Math.floor(box.y / step) * step;
        const z = view.design.controls.length + 2 + view.design.tabOrder.length;
        ink.captions[slot] = makeInk(view, { x, y, w: box.x + box.w - x, h: box.y + box.h - y }, z);
    }
    return ink.captions[slot];
}

// The labels whose fill lies over another label in the arrangement: only
// theirs is painted, over the texts under them; the rest show their
// element's own, under the canvas. A bordered label's fill is in the lines'
// SVG, under every label.
function coveringLabels(view, order) {
    const { rects } = view.arrangement;
    const covers = new Set();
    order.forEach((slot, i) => {
        const a = rects[slot];
        if (view.design.controls[slot].border)
            return;
        for (const below of order.slice(0, i)) {
            const b = rects[below];
            if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) {
                covers.add(slot);
                break;
            }
        }
    });
    return covers;
}

// Marks a control's look to be painted again at the next paintInk(). Called
// before the elements change, so that setting a font finds the page's style
// clean.
export function drawText(view, slot) {
    if (!view.text.device) // not placed yet; place() paints every text
        return;
    const ink = inkLayers(view);
    const control = view.model[slot];
    const label = view.design.controls[slot].kind === 'label';
    // A button without a caption paints nothing, and a hidden control
    // never painted has nothing to take away.
    if ((control.shown && (control.text || label)) || ink.painted[slot])
        ink.dirty.add(slot);
}

// The part of box `a` inside box `b`, or null.
function within(a, b) {
    const x = Math.max(a.x, b.x);
    const y = Math.max(a.y, b.y);
    const w = Math.min(a.x + a.w, b.x + b.w) - x;
    const h = Math.min(a.y + a.h, b.y + b.h) - y;
    return w > 0 && h > 0 ? { x, y, w, h } : null;
}

// Paints control `slot` on `ink`, within `clips` (device pixels from the
// client area's corner): a label's fill where it lies over another label,
// then its text, kept to its own box as its element keeps its children.
function paintControl(view, ink, slot, clips, fill) {
    const entry = view.design.controls[slot];
    const { x: ox, y: oy } = ink.box;
    const { context } = ink;
    // Outside the save, which would take it back at the restore.
    if (view.model[slot].text)
        setInkFont(ink, inkFont(view.text.faces[entry.font], view.text.device), textRendering(view.text.device));
    context.save();
    context.beginPath();
    for (const c of clips)
        context.rect(c.x - ox, c.y - oy, c.w, c.h);
    context.clip();
    if (fill) {
        const box = deviceRect(view, slot);
        context.fillStyle = entry.fill;
        context.fillRect(box.x - ox, box.y - oy, box.w, box.h);
    }
    if (view.model[slot].text)
        paintText(view, ink, slot, ox, oy);
    context.restore();
}

// Paints again what drawText() marked, or all of it after a new size. On
// the labels' canvas the marked labels' boxes are cleared, and every label
// on view that meets one of them is painted again within them, in stacking
// order, so that a label's fill still covers the text of those under it; a
// marked button's canvas is painted again whole.
export function paintInk(view) {
    const ink = inkLayers(view);
    if (!view.text.device || !ink.labels || (!ink.all && ink.dirty.size === 0))
        return;
    if (ink.all)
        ink.covers = coveringLabels(view, ink.order);
    const marked = ink.all ? view.design.controls.map((_, slot) => slot) : [...ink.dirty];
    const labels = marked.filter((slot) => view.design.controls[slot].kind === 'label');
    const boxes = ink.all ? [ink.labels.box] : labels.map((slot) => deviceRect(view, slot));
    const { context } = ink.labels;
    for (const b of boxes)
        context.clearRect(b.x, b.y, b.w, b.h);
    if (boxes.length) {
        for (const slot of ink.order) {
            const control = view.model[slot];
            const shown = control !== undefined && control.shown;
            const fill = ink.covers.has(slot);
            if (!shown || (!fill && !control.text))
                continue;
            const box = deviceRect(view, slot);
            const clips = boxes.map((b) => within(box, b)).filter(Boolean);
            if (clips.length)
                paintControl(view, ink.labels, slot, clips, fill);
        }
    }
    for (const slot of marked) {
        const control = view.model[slot];
        const shown = control !== undefined && control.shown;
        if (view.design.controls[slot].kind === 'button' && (ink.painted[slot] || (shown && control.text))) {
            const caption = captionInk(view, slot);
            caption.context.clearRect(0, 0, caption.box.w, caption.box.h);
            if (shown && control.text)
                paintControl(view, caption, slot, [deviceRect(view, slot)], false);
        }
        if (control !== undefined)
            ink.painted[slot] = shown;
    }
    ink.dirty.clear();
    ink.all = false;
}

// Sizes the labels' canvas to a client area of w by h device pixels, drops
// the captions' for the new scale, and has all painted at the next
// paintInk().
export function sizeInk(view, w, h) {
    const ink = inkLayers(view);
    ink.labels?.canvas.remove();
    for (const caption of ink.captions)
        caption?.canvas.remove();
    ink.captions = [];
    ink.labels = makeInk(view, { x: 0, y: 0, w, h }, view.design.controls.length + 1);
    ink.all = true;
}

// Makes the canvas of every button with a caption not made yet, once the
// title screen is drawn, so that none is made on an input.
export function readyInk(view) {
    const ink = inkLayers(view);
    if (!ink.labels)
        return;
    view.design.tabOrder.forEach((slot) => {
        if (view.model[slot]?.text)
            captionInk(view, slot);
    });
}

// An unseen box to lay text out in for its measures.
function makeProbe(parent) {
    const probe = document.createElement('div');
    probe.style.cssText = 'position: absolute; left: 0; top: 0; visibility: hidden; white-space: pre';
    parent.append(probe);
    return probe;
}

// Lays out every character the page draws in each font, once per scale: a
// font's first use at a size, and each glyph's first shaping in it, cost
// more than a whole board's painting and would fall on Start; run once the
// title screen is drawn, they fall on no input. Both the ink's faces and
// each kind's font, in which the unseen text for speech is laid out, are
// readied.
export function readyFonts(view) {
    const { root, text } = view;
    const key = `${view.arrangement.kind} ${text.scale} ${text.dpr}`;
    if (!text.device || text.ready === key)
        return;
    // A canvas apart: nothing of it is shown.
    const ink = inkContext(document.createElement('canvas'));
    const probe = makeProbe(root);
    text.faces.forEach((face, i) => {
        const characters = [...face.advances.keys()];
        // Painted unseen: only a glyph painted readies it for painting.
        setInkFont(ink, inkFont(face, text.device), textRendering(text.device));
        ink.context.fillStyle = 'transparent';
        for (const c of characters)
            ink.context.fillText(c, face.pixels * text.device, face.pixels * text.device);
        const kind = document.createElement('span');
        kind.style.font = text.fonts[i];
        kind.textContent = characters.join(' ');
        probe.append(kind);
    });
    probe.getBoundingClientRect();
    probe.remove();
    text.ready = key;
}
