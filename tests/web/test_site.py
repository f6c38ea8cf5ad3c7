"""The hosted site, build/web/site/: installable, plays offline after one
visit, takes a new build on the next start, and keeps nothing but its own
files in its one cache; the page file opened from disk has no service worker."""

import json
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from browser import ROOT, page_path
from loopback import Server
from pagetest import Page

sys.path.insert(0, str(ROOT / "web"))
import makesite  # noqa: E402

SITE = page_path().parent / "site"
SITE_PY = ROOT / "web" / "makesite.py"

STORAGE = """
const done = arguments[arguments.length - 1];
(async () => {
    const names = await caches.keys();
    const cached = {};
    for (const name of names)
        cached[name] = (await (await caches.open(name)).keys()).map((r) => r.url);
    const dbs = indexedDB.databases ? await indexedDB.databases() : [];
    done({ cookie: document.cookie, local: localStorage.length, session: sessionStorage.length,
           databases: dbs.length, cached, controlled: !!navigator.serviceWorker.controller });
})().catch((e) => done({ error: String(e) }));
"""

# The registration's workers, to say where an update stopped.
WORKERS = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.getRegistration().then((r) => done(r && ['installing', 'waiting', 'active']
    .map((k) => r[k] && `${k} ${r[k].scriptURL} ${r[k].state}`).filter(Boolean))).catch((e) => done(String(e)));
"""


def build_site(page, out):
    icons = sorted(p for p in SITE.iterdir() if p.suffix == ".png")
    args = []
    for icon in icons:
        size = "192" if "-192" in icon.name else "512"
        args += ["--icon", f"{size}:{'maskable' if 'maskable' in icon.name else 'any'}:{icon}"]
    subprocess.run(["/usr/bin/python3", str(SITE_PY), "--page", str(page), "--design", str(SITE.parent / "design.json"),
                    "--sw", str(ROOT / "web" / "sw.js.in"), *args, "--out", str(out)],
                   check=True, stdout=subprocess.DEVNULL)


class SiteTest(unittest.TestCase):
    def setUp(self):
        if not (SITE / "index.html").is_file():
            self.skipTest(f"no site at {SITE}: run make web")
        self.dir = Path(tempfile.mkdtemp(prefix="velmora-site-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        shutil.copytree(SITE, self.dir / "site")
        self.server = Server(self.dir / "site")
        self.addCleanup(self.server.close)

    def storage(self, page):
        page.browser.driver.set_script_timeout(20)
        return page.browser.driver.execute_async_script(STORAGE)

    def wait_for(self, what, predicate, seconds=20, page=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = predicate()
            if value:
                return value
            time.sleep(0.05)
        state = page and page.browser.driver.execute_async_script(WORKERS)
        self.fail(f"waited {seconds} s for {what}; workers {state}, storage {page and self.storage(page)}")

    def offline(self, page, off):
        self.server.down = off
        page.browser.cdp("Network.enable")
        page.browser.cdp("Network.emulateNetworkConditions", offline=off, latency=0,
                         downloadThroughput=-1, uploadThroughput=-1)

    def play_level_one(self, page, what):
        page.mouse("Cmdstart")
        self.assertEqual(page.difference(), "", f"{what}: after Start")
        for name in page.solve():
            page.mouse(name)
            self.assertEqual(page.difference(), "", f"{what}: after {name}")
        self.assertEqual(page.model["shown"][page.slot["Cmdnext"]], "1", what)

    def test_installs_plays_offline_and_updates(self):
        page = Page(844, 390, 3, mobile=True, url=self.server.url)
        self.addCleanup(page.close)
        b = page.browser
        self.assertEqual(b.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = json.loads((self.dir / "site" / "manifest.webmanifest").read_text())
        self.assertEqual((manifest["display"], manifest["orientation"]), ("fullscreen", "landscape"))
        self.assertEqual({i["sizes"] for i in manifest["icons"]}, {"192x192", "512x512"})
        self.assertIn("maskable", {i["purpose"] for i in manifest["icons"]})

        # After one visit the worker holds the site: offline, the game starts and plays.
        first = self.wait_for("the worker to take the page", lambda: (s := self.storage(page))["controlled"] and s,
                              page=page)
        self.assertEqual(len(first["cached"]), 1, first)
        self.offline(page, True)
        b.driver.refresh()
        page.restart()
        self.play_level_one(page, "offline")
        self.offline(page, False)

        # A new build: the next start shows it, and its cache replaces the old.
        changed = self.dir / "changed.html"
        changed.write_text(page_path().read_text().replace("</head>", '<meta name="velmora-build" content="2">\n</head>'))
        build_site(changed, self.dir / "site")
        b.driver.refresh()
        page.restart()
        self.assertTrue(b.js("return !!document.querySelector('meta[name=velmora-build]')"), "the old page is back")
        self.wait_for("the new cache alone", lambda: list(self.storage(page)["cached"]) != list(first["cached"])
                      and len(self.storage(page)["cached"]) == 1, page=page)
        self.offline(page, True)
        b.driver.refresh()
        page.restart()
        self.assertTrue(b.js("return !!document.querySelector('meta[name=velmora-build]')"), "offline, the old page")
        self.play_level_one(page, "offline after the update")

        # Nothing kept but the site's own files, in its one cache.
        kept = self.storage(page)
        self.assertEqual((kept["cookie"], kept["local"], kept["session"], kept["databases"]), ("", 0, 0, 0))
        (urls,) = kept["cached"].values()
        files = {p.name for p in (self.dir / "site").iterdir() if p.name != "sw.js"}
        self.assertEqual({u.removeprefix(self.server.url) for u in urls}, files | {""})

    def test_the_page_file_has_no_worker(self):
        text = page_path().read_text()
        self.assertNotIn("serviceWorker", text)
        self.assertNotIn('rel="manifest"', text)
        # The site's page is the same page with those lines added, no more.
        site = (SITE / "index.html").read_text()
        icon = re.search(r'rel="apple-touch-icon" href="([^"]+)"', site).group(1)
        colour = json.loads((SITE.parent / "design.json").read_text())["background"]
        self.assertEqual(site.replace(makesite.HEAD.format(icon=icon, colour=colour), "").replace(makesite.REGISTER, ""), text)


if __name__ == "__main__":
    unittest.main()
