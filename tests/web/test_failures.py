#!/usr/bin/env python3
"""The page when something fails. Whatever keeps the program from starting (no WebAssembly, the
memory or the module refused, a server's policy), the page shows one line naming the cause, and
a button only where starting again can help; under a school's strict Content-Security-Policy the
served folder works in full and the single file says that the policy refuses it; with JavaScript
off one line asks to turn it on; an error out of the program stops it with a line saying so. A
browser without WebGL shows a Russian line in the picture's place and keeps its menus and About;
a lost context (WEBGL_lose_context) stops the picture, and the restored one draws the same state
again, twice over."""

import os
import re
import shutil
import tempfile
import unittest

from harness import browser as B
from harness import texts as T
import webcase as W
from harness.processes import wait_until

CYRILLIC = re.compile("[А-Яа-яЁё]")


def policy(directives):
    """A Content-Security-Policy header with `directives`, its violations reported to the test
    server."""
    return {"Content-Security-Policy": f"{directives}; report-uri {B.Server.REPORTS}"}


# A policy that lets the page's scripts run, inline ones too, but not WebAssembly (it has no
# 'wasm-unsafe-eval'); and the strict one a school's server may send: everything from the server
# itself, nothing inline, WebAssembly allowed.
NO_WASM_POLICY = "script-src 'self' 'unsafe-inline'"
STRICT_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"

# Why the program cannot start: the browser's flags (Chromium's; the engines translate them) or
# the server's headers that make it so; for an engine with no such switch (its driver refuses or
# skips the flag), a stand-in run before the page's script that does what the browser would; the
# page's line, and whether the page offers to start again (only where that can help: memory may
# be free next time).
START_FAILURES = [
    ("no WebAssembly", ("--js-flags=--jitless",), None, "delete window.WebAssembly;",
     T.PAGE_NO_WEBASSEMBLY, False),
    ("memory refused", ("--js-flags=--wasm-max-mem-pages=16",), None,
     "WebAssembly.Instance = function () { throw new RangeError('Out of memory'); };",
     T.PAGE_NO_MEMORY, True),
    ("WebAssembly refused by the server's policy", (), policy(NO_WASM_POLICY), None,
     T.PAGE_WEBASSEMBLY_REFUSED, False),
]


class StandInPage:
    """The page (--page) with `script` run before anything of its own, as an engine without a
    switch for a refusal gets it."""

    def __init__(self, script):
        self.script = script
        self.inner = W.page_source()
        self.folder = None
        self.url = None

    def start(self):
        self.inner.start()
        if W.CONFIG.page == "served":
            path, self.url = os.path.join(self.inner.server.root, "index.html"), self.inner.url
        else:
            self.folder = tempfile.mkdtemp(prefix="platonic-stand-in-")
            path = os.path.join(self.folder, "platonic.html")
            shutil.copy(self.inner.path, path)
            self.url = "file://" + path
        with open(path, encoding="utf-8") as f:
            html = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(html.replace("<head>\n", f"<head>\n<script>{self.script}</script>\n", 1))
        return self

    def stop(self):
        self.inner.stop()
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)

FOCUSED = """const e = document.activeElement;
    return e && e !== document.body ? [e.localName, e.textContent] : null;"""


class StartFailureTest(unittest.TestCase):

    def test_each_cause_is_one_line_that_names_it(self):
        for what, args, headers, stand_in, line, again in START_FAILURES:
            with self.subTest(what):
                source = W.page_source(headers=headers)
                try:
                    browser = B.Browser(args, engine=W.CONFIG.engine)
                except (ValueError, unittest.SkipTest):  # the engine has no such switch
                    if stand_in is None:
                        raise
                    source, browser = StandInPage(stand_in), B.Browser(engine=W.CONFIG.engine)
                try:
                    source.start()
                    self.check(browser, source, line, again, headers is not None)
                finally:
                    browser.quit()
                    source.stop()

    def check(self, browser, source, line, again, policy_refuses):
        browser.open(source.url, wait_frame=False)
        wait_until(lambda: line in W.shown_text(browser), 10, f"the line {line!r}")
        browser.wait_page_time(300)  # nothing after it takes its place
        self.assertEqual(W.shown_text(browser), [line] + ([T.PAGE_AGAIN] if again else []))
        self.assertEqual(browser.element_text("announce"), line, "the line is not announced")
        self.assertEqual(browser.js(FOCUSED), ["button", T.PAGE_AGAIN] if again else None)
        self.assertIsNone(browser.hook().get("ticks"), "the program started after all")
        # Some engines write what a policy refused as an error of the page.
        refusals = browser.engine.note("csp-refused") if policy_refuses else ()
        self.assertEqual([e for e in browser.console_errors()
                          if not any(r in e.get("message", "") for r in refusals)], [],
                         "errors in the page's console")


class NoJavaScriptTest(unittest.TestCase):

    def test_one_line_asks_to_turn_it_on(self):
        # The line for a page whose script never ran stays hidden: the browser runs no script.
        source = W.page_source().start()
        try:
            try:
                browser = B.Browser(("--blink-settings=scriptEnabled=false",),
                                    engine=W.CONFIG.engine)
            except ValueError as error:
                self.skipTest(str(error))
            try:
                browser.open(source.url, wait_frame=False)
                wait_until(lambda: W.shown_text(browser), 10, "a line")
                self.assertEqual(W.shown_text(browser), [T.PAGE_NO_JAVASCRIPT])
                self.assertIsNone(browser.hook(), "the page's script ran")
            finally:
                browser.quit()
        finally:
            source.stop()


class StrictPolicyTest(W.PageCase):
    """The page from a server that sends STRICT_POLICY: the served folder in full, the single
    file (which needs inline script and style) with a line saying why it cannot start."""

    HEADERS = policy(STRICT_POLICY)
    CASES = {"served": "test_the_served_folder_works_in_full",
             "file": "test_the_single_file_says_the_policy_refuses_it"}

    def setUp(self):
        if self._testMethodName != self.CASES[W.CONFIG.page]:
            self.skipTest(f"not the case of the page {W.CONFIG.page}")
        super().setUp()

    def open_page(self):
        if W.CONFIG.page == "served":
            super().open_page()
        else:
            self.b.open(self.source.url, wait_frame=False)

    def test_the_served_folder_works_in_full(self):
        # Its style: the bar one row above the picture, which fills the rest of the page.
        layout = self.b.js("""
            const bar = document.getElementById('menubar').getBoundingClientRect();
            const c = document.getElementById('picture').getBoundingClientRect();
            const rows = new Set([...document.querySelectorAll('[role=menubar] > * > *')]
                                 .map(e => Math.round(e.getBoundingClientRect().top)));
            return {rows: rows.size, canvas: [c.left, c.top, c.width, c.height],
                    want: [0, bar.bottom, innerWidth, innerHeight - bar.bottom]};""")
        self.assertEqual(layout["rows"], 1, "the menu bar is not one row")
        self.assertEqual(layout["canvas"], layout["want"], "the picture does not fill the page")
        self.choose("Платон", "Додекаэдр")
        self.b.wait_hook(lambda h: h["solid"] == 3, "the dodecahedron chosen")
        self.assert_picture([("Платон", "Додекаэдр")], "under the strict policy")
        worker = self.b.js_async("""const done = arguments[arguments.length - 1];
            navigator.serviceWorker.ready.then(r => done(r.active && r.active.scriptURL));""",
                                 timeout=30)
        self.assertEqual(worker, self.source.url + "sw.js", "no service worker")
        manifest = self.b.js_async("""const done = arguments[arguments.length - 1];
            const link = document.querySelector('link[rel=manifest]');
            if (!link) { done(null); return; }
            fetch(link.href).then(r => r.json()).then(m => done(m.name), () => done(null));""")
        self.assertEqual(manifest, "Платоновы тела", "no manifest")
        self.assertEqual(self.source.server.reports, [], "the policy refused parts of the page")

    def test_the_single_file_says_the_policy_refuses_it(self):
        wait_until(lambda: W.shown_text(self.b), 10, "a line")
        self.assertEqual(W.shown_text(self.b), [T.PAGE_SCRIPT_REFUSED])
        self.assertIsNone(self.b.hook(), "the page's script ran")
        # The policy is what refused it: the browser reports the inline script it blocked.
        wait_until(lambda: any(r["csp-report"]["blocked-uri"] == "inline"
                               and r["csp-report"]["effective-directive"].startswith("script-src")
                               for r in self.source.server.reports), 10,
                   "the report of the refused inline script")
        refusals = self.b.engine.note("csp-refused")
        self.assertEqual([e for e in self.b.console_errors()
                          if not any(r in e.get("message", "") for r in refusals)], [],
                         "errors in the page's console besides the policy's refusals")


class ErrorOutOfTheProgramTest(W.PageCase):
    """An error out of the program that nothing in it handled (a trap, an exception), planted in
    the export a menu command calls: the program stops, and the page says so as its abort
    does, with a button that starts it again."""

    ALLOWED_CONSOLE = ("planted in a menu command",)

    def test_the_page_says_the_program_stopped(self):
        self.b.js("Module['_platonic_menu_command'] = function () {"
                  "  throw new Error('planted in a menu command'); };")
        self.choose("Цвет", "Зеленый")
        wait_until(lambda: T.PAGE_FAILED in W.shown_text(self.b), 10, "the line of the error")
        self.assertEqual(W.shown_text(self.b), [T.PAGE_FAILED, T.PAGE_AGAIN])
        self.assertEqual(self.b.element_text("announce"), T.PAGE_FAILED)
        self.assertEqual(self.b.js(FOCUSED), ["button", T.PAGE_AGAIN])
        stopped = self.b.hook()
        self.b.wait_page_time(300)
        self.assertEqual(self.b.hook()["frames"], stopped["frames"], "frames after the error")
        self.b.press(B.KEYS.ENTER)
        wait_until(lambda: W.shown_text(self.b) == W.BAR, 20, "a new start's menu bar")
        self.b.wait_frames(1)


class NoWebGLTest(W.PageCase):
    ARGS = ("--disable-webgl",)
    WEBGL = False

    def test_line_in_the_picture_place_and_menus_still_work(self):
        self.assertFalse(self.b.js("return !!document.createElement('canvas')"
                                   ".getContext('webgl');"), "this browser still has WebGL")
        line = wait_until(lambda: self.b.element_text("message"), 10, "the #message line")
        self.assertRegex(line, CYRILLIC)
        self.assertEqual(self.b.hook()["frames"], 0)
        self.assertFalse(self.b.hook()["ended"])
        # The menus work and change the state; About opens and closes.
        self.choose("Цвет", "Зеленый")
        self.b.wait_hook(lambda h: h["colour"] == 3, "green chosen without WebGL")
        self.choose("Платон", "Икосаэдр")
        self.b.wait_hook(lambda h: h["solid"] == 4, "the icosahedron chosen without WebGL")
        self.b.click("menuitem", "О программе...")
        dialog = self.b.find("dialog")
        self.assertEqual(B.ax_name(dialog), "О программе...")
        self.assertIn("Демонстрационная программа по геометрии.",
                      self.b.element_text("about") or "")
        self.b.click("menuitem", "Платон")
        wait_until(lambda: not self.b.find_all("dialog"), 10, "About hidden by the menu bar")
        self.assertTrue(self.b.element_text("message"), "the line went away")


class LostContextTest(W.PageCase):
    # The browser's own notes on a context lost on purpose.
    ALLOWED_CONSOLE = ("context-lost",)

    def test_lost_and_restored_context_draws_the_same_state(self):
        chosen = [("Платон", "Додекаэдр"), ("Цвет", "Голубой"), ("Материал", "2")]
        for menu, item in chosen:
            self.choose(menu, item)
        self.b.wait_hook(lambda h: h["material"] == 1, "the choices made")
        self.assert_picture(chosen, "before the loss")
        for round_ in (1, 2):
            with self.subTest(round=round_):
                self.assertTrue(self.b.js(W.LOSE_CONTEXT % "loseContext"), "no WEBGL_lose_context")
                lost = self.b.wait_hook(lambda h: h["contextLost"], "the context lost")
                self.b.wait_page_time(300)
                self.assertEqual(self.b.hook()["frames"], lost["frames"],
                                 "frames presented on a lost context")
                # The menus still take commands while the picture waits.
                self.choose("Цвет", "Желтый" if round_ == 1 else "Голубой")
                self.assertTrue(self.b.js(W.LOSE_CONTEXT % "restoreContext"))
                back = self.b.wait_hook(lambda h: not h["contextLost"], "the context restored")
                self.b.wait_frames(2, since=back["frames"])
                current = chosen + [("Цвет", "Желтый")] + ([("Цвет", "Голубой")]
                                                             if round_ == 2 else [])
                self.assert_picture(current, f"after restore {round_}")


if __name__ == "__main__":
    W.main()
