// Places the page's elements in the arrangement the core picks for the
// viewport, at the scale it allows: each line a path of the device-pixel
// runs the core steps it into, the same runs the window fills; each box on
// device pixels; each text redrawn for the scale.
import { drawText, fontFamily, measureBaselines, textFaces } from './text.js';

// Whether the primary pointer is a finger's, as the core's rule asks.
export function coarsePointer() {
    return matchMedia('(pointer: coarse)').matches;
}

// Places the elements built, or those of them `wanted` says, for the
// viewport: the arrangement's whole client area fits, proportions kept,
// every edge on a device pixel, and a one-pixel line as wide as the core's
// rule makes it at this scale. A change of arrangement places them all.
export function place(view, wanted = () => true) {
    const { core, design, model, root, svg } = view;
    const dpr = window.devicePixelRatio || 1;
    const kind = core.pickArrangement(window.innerWidth, window.innerHeight, coarsePointer());
    const arrangement = design.arrangements[kind];
    if (view.arrangement !== arrangement) {
        view.arrangement = arrangement;
        view.text.faces = textFaces(design, arrangement);
        view.text.device = 0;
        wanted = () => true;
    }
    const scale = Math.min(window.innerWidth / arrangement.width, window.innerHeight / arrangement.height);
    const device = scale * dpr;
    const dev = (v) => Math.round(v * device);
    const css = (v) => `${v / dpr}px`;
    const width = dev(arrangement.width);
    const height = dev(arrangement.height);
    const line = core.lineWidth(device);

    root.style.width = css(width);
    root.style.height = css(height);
    root.style.left = css(Math.max(0, Math.floor((window.innerWidth * dpr - width) / 2)));
    root.style.top = css(Math.max(0, Math.floor((window.innerHeight * dpr - height) / 2)));
    root.style.setProperty('--line', css(line));
    root.style.setProperty('--gap', css(dev(design.labelIndent)));
    design.fonts.forEach((font, i) => {
        root.style.setProperty(`--font-${i}`,
            `${font.bold ? 700 : 400} ${arrangement.fonts[i] * scale}px ${fontFamily(font)}`);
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
            paths ??= new TextDecoder().decode(core.linePaths(kind, device)).split('\n');
            element.setAttribute('d', paths[slot]);
            return;
        }
        const r = arrangement.rects[slot];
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
