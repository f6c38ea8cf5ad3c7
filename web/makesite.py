#!/usr/bin/python3
"""Makes the hosted site from the one page: index.html (the page with its
manifest, icons and service worker named), the web app manifest, the icons
and the service worker, which holds each file's digest and names its cache
for this build. The page file itself is left as it is. Run by the web build."""

import argparse
import hashlib
import html
import json
import re
import shutil
import sys
from pathlib import Path

HEAD = """<link rel="manifest" href="manifest.webmanifest">
<meta name="theme-color" content="{colour}">
<link rel="apple-touch-icon" href="{icon}">
"""
# Registered from the hosted copy only; the file opened from disk has none.
# A new build is looked for at every start: a browser's own check after a
# navigation waits until it sees fit. Offline, the check fails, quietly.
REGISTER = """<script>
if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('sw.js').then((r) => r.update().catch(() => {}));
</script>
"""


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--page", required=True)
    p.add_argument("--design", required=True, help="the design tables, for the window's background colour")
    p.add_argument("--sw", required=True, help="the service worker's template")
    p.add_argument("--icon", action="append", required=True, help="size:purpose:path, purpose any or maskable")
    p.add_argument("--out", required=True)
    a = p.parse_args()
    # The window's own black, from the core's tables, for the splash and bars.
    colour = json.loads(Path(a.design).read_text())["background"]

    page = Path(a.page).read_text()
    title = re.search(r"<title>([^<]+)</title>", page)
    if not title or page.count("</head>") != 1 or page.count("</body>") != 1:
        sys.exit("site: the page needs one title, one head and one body")
    name = html.unescape(title.group(1))

    out = Path(a.out)
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    icons = []
    for entry in a.icon:
        size, purpose, path = entry.split(":", 2)
        file = Path(path).name
        shutil.copyfile(path, out / file)
        icons.append({"src": file, "sizes": f"{size}x{size}", "type": "image/png", "purpose": purpose})

    first_icon = next(i["src"] for i in icons if i["purpose"] == "any")
    page = page.replace("</head>", HEAD.format(icon=first_icon, colour=html.escape(colour)) + "</head>")
    page = page.replace("</body>", REGISTER + "</body>")
    (out / "index.html").write_text(page)

    manifest = {
        "name": name,
        "short_name": name,
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": colour,
        "theme_color": colour,
        "icons": icons,
    }
    (out / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n")

    files = ["index.html", "manifest.webmanifest"] + [i["src"] for i in icons]
    # Each file's SHA-256, which the worker checks before it caches a file:
    # the host may serve one half-uploaded, or another build's.
    sums = {f: hashlib.sha256((out / f).read_bytes()).hexdigest() for f in files}
    sums = {"./": sums["index.html"], **sums}
    sw = Path(a.sw).read_text()
    # The build's name covers the worker too: a worker changed alone is a new build.
    version = hashlib.sha256(json.dumps(sums, sort_keys=True).encode() + sw.encode()).hexdigest()[:16]
    sw = sw.replace("@VERSION@", version).replace("@FILES@", json.dumps(sums, indent=4))
    (out / "sw.js").write_text(sw)
    print(f"site: {out}: {', '.join(files + ['sw.js'])}")


if __name__ == "__main__":
    main()
