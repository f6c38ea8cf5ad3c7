"""What the page does besides drawing the game: nothing. It keeps nothing in
the browser, asks the network for nothing once loaded, from disk or from a
web server alike, runs no code between countdown ticks, and a browser
without WebAssembly gets a sentence, not a blank page."""

import json
import time
import unittest
from urllib.parse import urlsplit

from browser import Browser, page_path
from loopback import Server
from pagetest import PageTestCase

NETWORK_SCHEMES = ("http", "https", "ws", "wss", "ftp", "file")

STORAGE = """
const done = arguments[arguments.length - 1];
const dbs = indexedDB.databases ? indexedDB.databases() : Promise.resolve([]);
dbs.then((list) => done({ cookie: document.cookie, local: localStorage.length, session: sessionStorage.length,
                          databases: list.length, caches: typeof caches }));
"""


class IdleTest(PageTestCase):
    def counts(self):
        return self.page.browser.js("return window.__clock.counts")

    def test_nothing_runs_between_ticks(self):
        self.page.advance(60000)
        self.assertEqual(self.counts(), {"timeouts": 0, "intervals": 0, "frames": 0, "idle": 0}, "on the title screen")
        self.page.mouse("Cmdstart")
        self.assertEqual(self.page.browser.js("return window.__clock.pending()"), 1)
        self.assertEqual(self.page.advance(10500), 10)
        self.check()
        # One timer a tick, each set by the tick before; nothing else.
        self.assertEqual(self.counts(), {"timeouts": 11, "intervals": 0, "frames": 0, "idle": 0})
        self.page.mouse("Cmdquit")
        self.assertEqual(self.page.advance(60000), 0)
        self.check()

    def test_a_late_timer_catches_up(self):
        # A page in the background may wake late; the ticks that fell due
        # meanwhile come at once, so the countdown keeps time as the window's.
        self.page.mouse("Cmdstart")
        fired = self.page.browser.js("window.__clock.sleep(5500); return window.__clock.advance(0)")
        self.assertEqual(len(fired), 1)
        self.page.referee.ask(f"clock {int(fired[0])}")
        for _ in range(5):
            self.page.referee.ask("tick")
        self.check("(five ticks late)")
        self.assertEqual(self.page.model["timeleft"], 195)
        self.assertEqual(self.page.advance(500), 1)
        self.check("(the next tick on time)")


class PrivacyTest(unittest.TestCase):
    def play(self, browser):
        for _ in range(500):
            if browser.js("return performance.getEntriesByName('velmora-ready').length > 0"):
                break
            time.sleep(0.01)
        for name in ("Cmdstart", "Cmds0", "Cmdquit", "Cmdtryagain"):
            browser.js("document.getElementById(arguments[0]).click()", name)
        return browser.js("return document.getElementById('Lbltime2').textContent")

    def requests(self, browser):
        urls = []
        for entry in browser.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    def test_nothing_kept_nothing_sent(self):
        server = Server(page_path().parent)
        for url in (None, server.url + page_path().name):
            with self.subTest(url=url or "file"):
                browser = Browser(logging=True)
                try:
                    browser.open(url)
                    page_url = browser.driver.current_url
                    self.assertEqual(self.play(browser), " 150")
                    stored = browser.driver.execute_async_script(STORAGE)
                    self.assertEqual(stored, {"cookie": "", "local": 0, "session": 0, "databases": 0,
                                              "caches": stored["caches"]})
                    self.assertEqual(browser.cdp("Storage.getCookies").get("cookies", []), [])
                    # Inline data and the browser's own pages (chrome:, about:) are no network.
                    network = [u for u in self.requests(browser) if urlsplit(u).scheme in NETWORK_SCHEMES]
                    self.assertEqual(network, [page_url])
                finally:
                    browser.close()
        server.close()

    def test_title_and_icon(self):
        browser = Browser()
        try:
            browser.open()
            self.assertEqual(browser.driver.title, "Velmora")
            size = browser.driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                const image = new Image();
                image.onload = () => done([image.naturalWidth, image.naturalHeight]);
                image.onerror = () => done(null);
                image.src = document.querySelector('link[rel=icon]').href;""")
            self.assertEqual(size, [256, 256])
        finally:
            browser.close()

    def test_without_webassembly_a_sentence(self):
        browser = Browser()
        try:
            # As in a browser built or set up without it: no such global.
            browser.before_load("delete globalThis.WebAssembly;")
            browser.open()
            for _ in range(100):
                text = browser.js("const p = document.getElementById('notice'); return p.hidden ? '' : p.textContent")
                if text:
                    break
                time.sleep(0.01)
            self.assertIn("WebAssembly", text)
            self.assertTrue(browser.js("return document.getElementById('client').hidden"))
        finally:
            browser.close()


if __name__ == "__main__":
    unittest.main()
