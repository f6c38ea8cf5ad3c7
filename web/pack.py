#!/usr/bin/python3
"""Packs the page into one self-contained file: the core's script and its
wasm, the page's modules joined into one, the fonts subset to the
characters the page draws, the icon and the licences. Run by the web build;
needs fonttools (Debian's fonttools package)."""

import argparse
import base64
import html
import json
import logging
import re
import sys
import urllib.parse
from io import BytesIO
from pathlib import Path

from fontTools import subset

logging.getLogger("fontTools.subset").setLevel(logging.ERROR)

# The page's size budget, 300 kB.
MAX_BYTES = 300_000
IMPORT = re.compile(r"^import\s+\{[^}]*\}\s+from\s+'\./[a-z]+\.js';\n", re.M)
EXPORT = re.compile(r"^export\s+(?=(?:async\s+)?function|const|class|let)", re.M)
# A line that is only a comment. The modules hold no template or string that
# spans lines (join_modules() checks), so such a line is never inside one.
COMMENT_LINE = re.compile(r"^[ \t]*//.*\n", re.M)


def join_modules(paths):
    """The modules as one: their imports are each other, so they go, and so
    do the lines that are only comments, a third of the modules' bytes that
    every player would download and parse for nothing."""
    parts = []
    for path in paths:
        text = Path(path).read_text()
        text = EXPORT.sub("", IMPORT.sub("", text))
        if re.search(r"^\s*(import|export)\b", text, re.M):
            sys.exit(f"pack: {path}: an import or export the packer cannot join")
        if any(line.count("`") % 2 or "/*" in line for line in text.split("\n")):
            sys.exit(f"pack: {path}: a template over several lines or a block comment, "
                     "which the comment lines' removal cannot tell from code")
        parts.append(f"// ---- {Path(path).name}\n{COMMENT_LINE.sub('', text)}")
    return "\n".join(parts)


def subset_font(path, characters):
    options = subset.Options()
    options.flavor = "woff"
    options.layout_features = ["kern"]
    options.name_IDs = ["*"]  # keep the copyright and licence records
    font = subset.load_font(path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters)
    subsetter.subset(font)
    out = BytesIO()
    subset.save_font(font, out, options)
    return out.getvalue()


def pair_kerning(font, characters):
    """The kerning of each pair of the characters, in font units, as the
    shaper reads it: the GPOS kern feature's pair adjustments, or the old
    kern table in a font without GPOS."""
    cmap = font.getBestCmap()
    glyphs = {c: cmap[ord(c)] for c in characters if ord(c) in cmap}
    by_glyph = {g: c for c, g in glyphs.items()}
    pairs = {}
    if "GPOS" in font:
        table = font["GPOS"].table
        lookups = set()
        for record in table.FeatureList.FeatureRecord:
            if record.FeatureTag == "kern":
                lookups.update(record.Feature.LookupListIndex)
        for index in sorted(lookups):
            lookup = table.LookupList.Lookup[index]
            for sub in lookup.SubTable:
                if lookup.LookupType == 9:
                    if sub.ExtensionLookupType != 2:
                        continue
                    sub = sub.ExtSubTable
                elif lookup.LookupType != 2:
                    continue
                covered = sub.Coverage.glyphs
                for first in covered:
                    if first not in by_glyph:
                        continue
                    for c2, second in glyphs.items():
                        key = by_glyph[first] + c2
                        if key in pairs:
                            continue  # the first subtable that covers a pair decides it
                        value = pair_value(sub, covered, first, second)
                        if value is not None:
                            pairs[key] = value
    elif "kern" in font:
        table = font["kern"].kernTables[0].kernTable
        for c1, g1 in glyphs.items():
            for c2, g2 in glyphs.items():
                if (g1, g2) in table:
                    pairs[c1 + c2] = table[(g1, g2)]
    return {k: v for k, v in sorted(pairs.items()) if v}


def pair_value(sub, covered, first, second):
    """The first glyph's x advance adjustment of one PairPos subtable, or None
    where the subtable does not hold the pair."""
    if sub.Format == 1:
        for record in sub.PairSet[covered.index(first)].PairValueRecord:
            if record.SecondGlyph == second:
                return getattr(record.Value1, "XAdvance", 0) if record.Value1 else 0
        return None
    class1 = sub.ClassDef1.classDefs.get(first, 0)
    class2 = sub.ClassDef2.classDefs.get(second, 0)
    value = sub.Class1Record[class1].Class2Record[class2].Value1
    return getattr(value, "XAdvance", 0) if value else 0


def window_metrics(path, characters):
    """What the window's toolkit lays a line out with, in font units: the
    advances, the pair kerning, the ascent and descent it centres on (the
    OS/2 typographic ones where the font asks for them, else the Windows
    ones) and the underline of an access key. The page scales them to the
    pixel size with the toolkit's own rounding (text.js)."""
    font = subset.load_font(path, subset.Options())
    cmap = font.getBestCmap()
    os2 = font["OS/2"]
    if os2.fsSelection & 0x80:
        ascent, descent = os2.sTypoAscender, -os2.sTypoDescender
    else:
        ascent, descent = os2.usWinAscent, os2.usWinDescent
    return {
        "unitsPerEm": font["head"].unitsPerEm,
        "ascent": ascent,
        "descent": descent,
        "underlinePosition": font["post"].underlinePosition,
        "underlineThickness": font["post"].underlineThickness,
        "advances": {c: font["hmtx"][cmap[ord(c)]][0] for c in characters if ord(c) in cmap},
        "kerning": pair_kerning(font, characters),
    }


def licence_text(entry):
    """name:path, the whole file, or name:path:Files:PATTERN, for a Debian
    machine-readable copyright file: the paragraph whose Files field is
    PATTERN and the stand-alone texts of the licences it names, found by
    their field names, wherever the package puts them."""
    name, path, *files = entry.split(":", 2)
    text = Path(path).read_text()
    if files:
        pattern = files[0].removeprefix("Files:").strip()
        text = "\n\n".join(dep5_paragraphs(text, pattern, path))
    return f"<h2>{html.escape(name)}</h2>\n<pre>{html.escape(text.strip())}</pre>"


def dep5_paragraphs(text, pattern, path):
    paragraphs = [p.strip("\n") for p in re.split(r"\n[ \t]*\n", text) if p.strip()]

    def field(paragraph, key):
        m = re.match(rf"{key}:[ \t]*(.*(?:\n[ \t]+.*)*)", paragraph)
        return m and " ".join(m.group(1).split())

    files = [p for p in paragraphs if field(p, "Files") == pattern]
    if len(files) != 1:
        sys.exit(f"pack: {path}: no one paragraph for Files: {pattern}")
    licence = field(files[0], r"(?:.*\n)*License")
    names = re.split(r"\s+(?:or|and)\s+", licence.split("\n")[0]) if licence else []
    chosen = [files[0]]
    for name in names:
        texts = [p for p in paragraphs if p.startswith(f"License: {name}\n")]
        if len(texts) != 1:
            sys.exit(f"pack: {path}: no one text of the licence {name}")
        chosen.append(texts[0])
    return chosen


def script_safe(text, what):
    if re.search(r"</script", text, re.I):
        sys.exit(f"pack: {what} would end its script element early")
    return text


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--template", required=True)
    p.add_argument("--css", required=True)
    p.add_argument("--core", required=True)
    p.add_argument("--wasm", required=True, help="the core's wasm, put into the page as base64")
    p.add_argument("--glyphs", required=True)
    p.add_argument("--design", required=True, help="the design tables as JSON")
    p.add_argument("--icon", required=True)
    p.add_argument("--font", action="append", default=[], help="family:weight:path")
    p.add_argument("--licence", action="append", default=[])
    p.add_argument("--out", required=True)
    p.add_argument("modules", nargs="+")
    a = p.parse_args()

    characters = Path(a.glyphs).read_text().rstrip("\n")
    fonts = []
    for font in a.font:
        family, weight, path = font.split(":", 2)
        data = subset_font(path, characters)
        fonts.append({"family": family, "weight": int(weight), "data": base64.b64encode(data).decode(),
                      "metrics": window_metrics(path, characters)})

    icon = "data:image/svg+xml," + urllib.parse.quote(Path(a.icon).read_text().strip(), safe=" /:=\"';,.-")
    page = Path(a.template).read_text()
    parts = {
        "@ICON@": html.escape(icon, quote=True),
        "@CSS@": Path(a.css).read_text().strip(),
        "@FONTS@": script_safe(json.dumps(fonts, separators=(",", ":")), "the fonts"),
        "@DESIGN@": script_safe(json.dumps(json.loads(Path(a.design).read_text()), separators=(",", ":")), "the design"),
        "@WASM@": base64.b64encode(Path(a.wasm).read_bytes()).decode(),
        "@CORE@": script_safe(Path(a.core).read_text().strip(), "the core"),
        "@APP@": script_safe(join_modules(a.modules), "the modules"),
        "@LICENCES@": "\n".join(licence_text(entry) for entry in a.licence),
    }
    for key, value in parts.items():
        if page.count(key) != 1:
            sys.exit(f"pack: the template must hold {key} once")
        page = page.replace(key, value)

    data = page.encode()
    if len(data) > MAX_BYTES:
        sys.exit(f"pack: {len(data)} bytes, more than the {MAX_BYTES} a page may have")
    Path(a.out).write_bytes(data)
    print(f"pack: {a.out}: {len(data)} bytes")


if __name__ == "__main__":
    main()
