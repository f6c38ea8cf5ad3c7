"""The hosted site, build/web/site/: installable, plays offline after one
visit, takes a new build on the next start though the host lets the browser
keep old files, keeps the build it has when the host answers with an error
or a half-uploaded page, keeps each copy's cache apart from another copy's
on the same host, and keeps nothing but its own files; the page file opened
from disk has no service worker."""

import email.utils
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request
from pathlib import Path

from browser import ROOT, page_path
from loopback import Server
from pagetest import Page

sys.path.insert(0, str(ROOT / "web"))
import makesite  # noqa: E402

SITE = page_path().parent / "site"
SITE_PY = ROOT / "web" / "makesite.py"
HOUR = 3600

# What the page keeps: the caches' names, and with `entries` what each holds.
# Opening a cache makes it anew if a worker has just deleted it, so the
# entries are read only once the workers are settled.
STORAGE = """
const [entries, done] = arguments;
(async () => {
    const names = await caches.keys();
    const cached = {};
    for (const name of names)
        cached[name] = entries ? (await (await caches.open(name)).keys()).map((r) => r.url) : null;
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

# A cache as a build from before scoped cache names left it.
PUT = """
const [name, url, done] = arguments;
caches.open(name).then((c) => c.put(url, new Response('old'))).then(() => done(true), (e) => done(String(e)));
"""


def build_site(page, out, icons=None):
    icons = icons or sorted(p for p in SITE.iterdir() if p.suffix == ".png")
    args = []
    for icon in icons:
        size = "192" if "-192" in icon.name else "512"
        args += ["--icon", f"{size}:{'maskable' if 'maskable' in icon.name else 'any'}:{icon}"]
    subprocess.run(["/usr/bin/python3", str(SITE_PY), "--page", str(page), "--design", str(SITE.parent / "design.json"),
                    "--sw", str(ROOT / "web" / "sw.js.in"), *args, "--out", str(out)],
                   check=True, stdout=subprocess.DEVNULL)


class SiteTest(unittest.TestCase):
    """The site on a host like an ordinary static one: files an hour old,
    sent with Last-Modified and no Cache-Control, so that the browser may
    serve its own copy of any of them for minutes without asking."""

    def setUp(self):
        if not (SITE / "index.html").is_file():
            self.skipTest(f"no site at {SITE}: run make web")
        self.dir = Path(tempfile.mkdtemp(prefix="velmora-site-"))
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.root = self.dir / "root"
        # Each upload an hour old, a minute after the one before.
        self.stamp = time.time() - HOUR
        self.server = Server(self.root)
        self.addCleanup(self.server.close)

    def copy(self, name):
        shutil.copytree(SITE, self.root / name)
        self.age(name)
        return self.server.url + name + "/"

    def rebuild(self, name, build, icon=False):
        """The site at `name` rebuilt from a page marked as build `build`,
        with `icon` a changed icon as well."""
        changed = self.dir / f"build-{build}.html"
        changed.write_text(page_path().read_text().replace(
            "</head>", f'<meta name="velmora-build" content="{build}">\n</head>'))
        icons = sorted(p for p in SITE.iterdir() if p.suffix == ".png")
        if icon:
            (self.dir / build).mkdir()
            icons[0] = self.dir / build / icons[0].name
            # Bytes after the image's end, which a decoder ignores.
            icons[0].write_bytes((SITE / icons[0].name).read_bytes() + build.encode())
        build_site(changed, self.root / name, icons)
        self.age(name)

    def age(self, name):
        self.stamp += 60
        for f in (self.root / name).iterdir():
            os.utime(f, (self.stamp, self.stamp))

    def storage(self, page, entries=False):
        page.browser.driver.set_script_timeout(20)
        return page.browser.driver.execute_async_script(STORAGE, entries)

    def wait_for(self, what, predicate, seconds=30, page=None):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = predicate()
            if value:
                return value
            time.sleep(0.05)
        state = page and (page.browser.driver.execute_async_script(WORKERS), self.storage(page, entries=True))
        self.fail(f"waited {seconds} s for {what}; workers and storage {state}")

    def controlled(self, page):
        return self.wait_for("the worker to take the page", lambda: (s := self.storage(page))["controlled"] and s,
                             page=page)

    def caches(self, page):
        return sorted(self.storage(page)["cached"])

    def offline(self, page, off):
        self.server.down = off
        page.browser.cdp("Network.enable")
        page.browser.cdp("Network.emulateNetworkConditions", offline=off, latency=0,
                         downloadThroughput=-1, uploadThroughput=-1)

    def forget(self, page):
        """The browser's own copies of the files gone, as they are after
        some minutes: what a start gets then is the host's."""
        page.browser.cdp("Network.clearBrowserCache")

    def start(self, page, url, expect):
        """A start as from the home screen, a navigation and not a reload,
        which shows build `expect` ready to play."""
        b = page.browser
        b.driver.get("about:blank")
        b.driver.get(url)
        end = time.monotonic() + 30
        while not b.js("return performance.getEntriesByName('velmora-ready').length > 0"):
            if time.monotonic() > end:
                self.fail(f"{url}: waited 30 s for a page ready to play (build {expect} expected); "
                          f"it has {len(b.driver.page_source)} characters")
            time.sleep(0.02)
        page.restart()
        build = b.js("const m = document.querySelector('meta[name=velmora-build]'); return m ? m.content : 'first'")
        if build != expect:
            self.fail(f"{url}: build {build} shown, {expect} expected; workers "
                      f"{b.driver.execute_async_script(WORKERS)}, caches {self.caches(page)}")

    def play_level_one(self, page, what):
        page.mouse("Cmdstart")
        self.assertEqual(page.difference(), "", f"{what}: after Start")
        for name in page.solve():
            page.mouse(name)
            self.assertEqual(page.difference(), "", f"{what}: after {name}")
        self.assertEqual(page.model["shown"][page.slot["Cmdnext"]], "1", what)

    def test_installs_plays_offline_and_updates(self):
        url = self.copy("site")
        with urllib.request.urlopen(url) as head:
            self.assertNotIn("Cache-Control", head.headers)
            self.assertLess(email.utils.parsedate_to_datetime(head.headers["Last-Modified"]).timestamp(),
                            time.time() - HOUR + 300)
        page = Page(844, 390, 3, mobile=True, url=url)
        self.addCleanup(page.close)
        b = page.browser
        self.assertEqual(b.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = json.loads((self.root / "site" / "manifest.webmanifest").read_text())
        self.assertEqual((manifest["display"], manifest["orientation"]), ("fullscreen", "landscape"))
        self.assertEqual({i["sizes"] for i in manifest["icons"]}, {"192x192", "512x512"})
        self.assertIn("maskable", {i["purpose"] for i in manifest["icons"]})

        # After one visit the worker holds the site: offline, the game starts and plays.
        first = self.controlled(page)
        self.assertEqual(len(first["cached"]), 1, first)
        self.offline(page, True)
        self.start(page, url, "first")
        self.play_level_one(page, "offline")
        self.offline(page, False)

        # A new build: the next start shows it, though the browser holds the
        # old files as fresh (an icon it will not ask for again, too), and
        # its cache replaces the old.
        self.rebuild("site", "2", icon=True)
        self.start(page, url, "2")
        self.wait_for("the new cache alone", lambda: (c := self.caches(page)) != sorted(first["cached"])
                      and len(c) == 1, page=page)
        self.offline(page, True)
        self.start(page, url, "2")
        self.play_level_one(page, "offline after the update")

        # Nothing kept but the site's own files, in its one cache.
        kept = self.storage(page, entries=True)
        self.assertEqual((kept["cookie"], kept["local"], kept["session"], kept["databases"]), ("", 0, 0, 0))
        (urls,) = kept["cached"].values()
        files = {p.name for p in (self.root / "site").iterdir() if p.name != "sw.js"}
        self.assertEqual({u.removeprefix(url) for u in urls}, files | {""})

    def test_an_error_for_the_page_shows_the_cached_build(self):
        url = self.copy("site")
        page = Page(844, 390, 3, mobile=True, url=url)
        self.addCleanup(page.close)
        self.controlled(page)
        for status in (404, 500, 503):
            with self.subTest(status=status):
                self.server.errors = {"/site/": status, "/site/index.html": status}
                self.forget(page)
                self.start(page, url, "first")
                page.mouse("Cmdstart")
                self.assertEqual(page.difference(), "", "after Start")

    def test_a_half_written_page_keeps_the_old_build(self):
        url = self.copy("site")
        page = Page(844, 390, 3, mobile=True, url=url)
        self.addCleanup(page.close)
        first = sorted(self.controlled(page)["cached"])

        # The new worker is in place, the page only half uploaded.
        self.rebuild("site", "2")
        index = self.root / "site" / "index.html"
        whole = index.read_bytes()
        index.write_bytes(whole[:len(whole) // 2])
        self.age("site")
        self.forget(page)
        self.start(page, url, "first")
        self.wait_for("the new build's worker to give up", lambda: page.browser.driver.execute_async_script(WORKERS)
                      == [f"active {url}sw.js activated"], page=page)
        self.assertEqual(self.caches(page), first)
        self.offline(page, True)
        self.start(page, url, "first")
        self.play_level_one(page, "offline")
        self.offline(page, False)

        # Once the upload is whole, the next start takes it.
        index.write_bytes(whole)
        self.age("site")
        self.start(page, url, "2")
        self.wait_for("the new cache alone", lambda: (c := self.caches(page)) != first and len(c) == 1, page=page)

    def test_two_copies_on_one_origin_keep_their_own_caches(self):
        a = self.copy("a")
        b = self.server.url + "b/"
        shutil.copytree(SITE, self.root / "b")
        self.rebuild("b", "2")
        page = Page(844, 390, 3, mobile=True, url=a)
        self.addCleanup(page.close)
        self.controlled(page)
        self.start(page, b, "2")
        self.controlled(page)

        def one_each():
            names = self.caches(page)
            scoped = [n.rsplit(" ", 1)[0] for n in names if " " in n]
            return scoped == [f"velmora {a}", f"velmora {b}"] and names

        def both_play(builds):
            self.offline(page, True)
            for url, build in zip((a, b), builds):
                self.start(page, url, build)
                self.play_level_one(page, f"offline at {url}")
            self.offline(page, False)

        self.wait_for("one cache for each copy", one_each, page=page)
        both_play(("first", "2"))
        # A newer build at b/ replaces b/'s cache, and b/'s from before
        # scoped names, and leaves a/'s.
        for name, url in (("velmora-00000000000000aa", a), ("velmora-00000000000000bb", b)):
            self.assertIs(page.browser.driver.execute_async_script(PUT, name, url + "index.html"), True)
        self.rebuild("b", "3")
        self.start(page, b, "3")
        names = self.wait_for("one cache for each copy, b/'s of the new build, and a/'s old one",
                              lambda: (n := one_each()) and self.storage(page)["controlled"]
                              and [x for x in n if " " not in x] == ["velmora-00000000000000aa"] and n, page=page)
        both_play(("first", "3"))
        self.assertEqual(self.caches(page), names)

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
