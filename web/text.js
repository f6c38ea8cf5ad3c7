// The page's text: the embedded fonts' metrics as the window's toolkit
// scales them, each line shaped and each glyph placed where the toolkit puts
// it, and the fonts readied for a scale before their first use.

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
    const rect = view.arrangement.rects[slot];
    const r = textRect(view, entry, rect);
    let left = r.x * 64; // 1/64 pixel, as the toolkit's fixed point
    if (entry.align === 'right')
        left += r.w * 64 - line.advance;
    else if (entry.align === 'center')
        left += (r.w * 64 - line.advance) / 2;
    const baseline = r.y * 64 + (r.h * 64 - (face.ascent + face.descent)) / 2 + face.ascent;
    // Device pixels from the element's padding box, where its children sit;
    // no control has a CSS border (a bordered label's is in the SVG).
    const originX = Math.round(rect.x * device);
    const originY = Math.round(rect.y * device);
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
// label shows one character and speaks its name instead, so its text's own
// span is that glyph, placed; any other text keeps its span for speech,
// unseen, and has its glyphs drawn one by one in an ink layer over it.
export function drawText(view, slot) {
    const { device, scale } = view.text;
    if (!device) // not placed yet; place() draws every text
        return;
    const element = view.elements[slot];
    const caption = view.model[slot];
    const text = caption.text;
    const keyIndex = element instanceof HTMLButtonElement ? caption.keyIndex : -1;
    const at = lineAt(view, slot, text, keyIndex);
    const glyph = element.firstChild;
    if (glyph.classList.contains('glyph')) {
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

// The font each box was last given by setFace().
const boxFaces = new WeakMap();

// Sets a box's font to a face at a scale, rendered as the toolkit would. A
// side label's new text keeps its face, and setting the same font again
// would still have the browser parse it, for each of the board's labels.
function setFace(box, face, scale, device) {
    const font = `${face.weight} ${face.pixels * scale}px "${face.family}"`;
    const rendering = textRendering(device);
    const last = boxFaces.get(box);
    if (last && last.font === font && last.rendering === rendering)
        return;
    box.style.font = font;
    box.style.textRendering = rendering;
    boxFaces.set(box, { font, rendering });
}

// An unseen box to lay text out in for its measures; the caller removes it.
function makeProbe(parent) {
    const probe = document.createElement('div');
    probe.style.cssText = 'position: absolute; left: 0; top: 0; visibility: hidden; white-space: pre';
    parent.append(probe);
    return probe;
}

// Where a font's baseline falls in a glyph's box at the current size.
export function measureBaselines(faces, scale, device) {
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

// Lays out every character the page draws in each font as the page sets it,
// unseen, once per scale: a font's first use at a size, and each glyph's
// first shaping in it, cost more than a whole board's layout and would fall
// on Start; run once the title screen is drawn, they fall on no input. Both
// the drawn glyphs' faces and each kind's font, in which the unseen text for
// speech is laid out, are readied.
export function readyFonts(view) {
    const { root, text } = view;
    const key = `${view.arrangement.kind} ${text.scale} ${text.dpr}`;
    if (!text.device || text.ready === key)
        return;
    // In the client area, where the controls' fonts are defined.
    const probe = makeProbe(root);
    text.faces.forEach((face, i) => {
        // Apart, as the ink draws them: each is then a word of its own,
        // and the browser keeps a word's shaping.
        const characters = [...face.advances.keys()].join(' ');
        const glyphs = document.createElement('span');
        setFace(glyphs, face, text.scale, text.device);
        glyphs.textContent = characters;
        const kind = document.createElement('span');
        kind.style.font = `var(--font-${i})`;
        kind.textContent = characters;
        probe.append(glyphs, kind);
    });
    probe.getBoundingClientRect();
    probe.remove();
    text.ready = key;
}
