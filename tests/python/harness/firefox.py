"""Firefox ESR through its own WebDriver BiDi (harness.bidi), in a real window on a private Xvfb
with openbox and its own bus: its headless mode gives no page a WebGL context, a window gives
Mesa's llvmpipe. The page's accessibility tree is computed in the page (axtree.py) and every node
a test finds by role and name is checked against Firefox's own accessibility (BiDi's
accessibility locator)."""

import contextlib
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import unittest

from harness import axtree
from harness.bidi import BiDi, BiDiError
from harness.engine import WindowedBrowser, ax_name
from harness.processes import child_setup, stop_process, wait_until

FIREFOX = shutil.which("firefox-esr") or "/usr/bin/firefox-esr"

# A quiet profile: nothing fetched, shown or asked at the start; the rest is what Firefox's
# remote agent sets for automation itself.
# A touch screen as the main pointer (pointer: coarse, hover: none).
TOUCH_PREF = "ui.primaryPointerCapabilities"

PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "browser.aboutwelcome.enabled": False,
    "browser.tabs.warnOnClose": False,
    "browser.sessionstore.resume_from_crash": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "services.settings.server": "http://127.0.0.1:9/",
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "extensions.update.enabled": False,
    "browser.newtabpage.enabled": False,
}

# A function taking the arguments as JSON and giving the body's result as JSON ({v: result}),
# an undefined value as null (as classic WebDriver gives it).
CALL = """function (json) {
  const result = (function () { %s }).apply(window, JSON.parse(json));
  return JSON.stringify({v: result}, (k, v) => v === undefined ? null : v);
}"""
CALL_ASYNC = """function (json) {
  return new Promise((resolve, reject) => {
    const args = JSON.parse(json);
    args.push(result => resolve(JSON.stringify({v: result},
                                               (k, v) => v === undefined ? null : v)));
    try { (function () { %s }).apply(window, args); } catch (e) { reject(e); }
  });
}"""

def version():
    out = subprocess.run([FIREFOX, "--version"], capture_output=True, text=True, check=False)
    return out.stdout.strip().split()[-1] if out.stdout.strip() else "?"


class ScriptError(Exception):
    """A script that threw in the page."""


class Firefox(axtree.ComputedTree, WindowedBrowser):

    script_errors = (ScriptError, BiDiError)

    def __init__(self, engine, args, size, scale, cpus=None, window=True):
        if not os.access(FIREFOX, os.X_OK):
            raise FileNotFoundError("no firefox-esr: ./test.sh installs it")
        self.engine = engine
        self.cpus = cpus
        self.size, self.scale = size, scale
        self.prefs = dict(PREFS)
        for arg in args:
            if arg == "--disable-webgl":
                self.prefs["webgl.disabled"] = True
            elif arg.startswith("--force-device-scale-factor="):
                self.prefs["layout.css.devPixelsPerPx"] = arg.split("=", 1)[1]
            elif arg == "--js-flags=--jitless":  # Chromium's way to a browser without wasm
                self.prefs["javascript.options.wasm"] = False
            elif arg == "--blink-settings=scriptEnabled=false":
                self.prefs["javascript.enabled"] = False
            else:
                raise unittest.SkipTest(f"Firefox has no counterpart of Chromium's {arg}")
        self.profile = tempfile.mkdtemp(prefix="platonic-firefox-")
        self.session = None
        self.process = None
        self.bidi = None
        self.console = []
        self.console_lock = threading.Lock()
        self.start_in_window("firefox", cpus)

    # ---- start and stop ----

    def launch(self):
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in self.prefs.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        home = os.path.join(self.profile, "home")
        os.makedirs(home, exist_ok=True)
        env = dict(self.session.env, HOME=home, MOZ_CRASHREPORTER_DISABLE="1",
                   MOZ_ENABLE_WAYLAND="0")
        log_path = os.path.join(self.profile, "firefox.log")
        start = os.path.getsize(log_path) if os.path.exists(log_path) else 0
        cpus = self.cpus
        with open(log_path, "ab") as log:
            self.process = subprocess.Popen(
                [FIREFOX, "--remote-debugging-port=0", "--profile", self.profile, "--no-remote",
                 "about:blank"], env=env, stdin=subprocess.DEVNULL, stdout=log,
                stderr=subprocess.STDOUT, preexec_fn=lambda: child_setup(cpus))

        def announced():
            if self.process.poll() is not None:
                return "ended"
            found = re.findall(r"WebDriver BiDi listening on (ws://\S+)", self.log(start))
            return found[-1] if found else None
        url = wait_until(announced, 60, "Firefox's WebDriver BiDi")
        if url == "ended":
            raise RuntimeError(f"Firefox ended: {self.log()}")
        self.bidi = BiDi(url + "/session")
        self.bidi.send("session.new", {"capabilities": {}})
        self.bidi.on("log.entryAdded", self.logged)
        # Navigations under way (a page that reloads itself), which scripts wait for, as
        # classic WebDriver's commands do.
        self.loading = set()
        self.bidi.on("browsingContext.navigationStarted",
                     lambda p: self.loading.add(p.get("context")))
        for done in ("load", "navigationFailed", "fragmentNavigated"):
            self.bidi.on(f"browsingContext.{done}",
                         lambda p: self.loading.discard(p.get("context")))
        self.bidi.send("session.subscribe", {"events": [
            "log.entryAdded", "browsingContext.navigationStarted", "browsingContext.load",
            "browsingContext.navigationFailed", "browsingContext.fragmentNavigated"]})
        self.context = self.bidi.send("browsingContext.getTree", {})["contexts"][0]["context"]
        self.set_viewport(self.size, self.scale)
        self.focus_content()

    def focus_content(self):
        """The keyboard focus to the tab's content, by a real click into its blank page, as a
        user clicks into a new window: Firefox starts with it in the address field, and the
        driver's input goes to the page without moving it, so the page would have no focus."""
        x, y = self.js("return [(mozInnerScreenX + 5) * devicePixelRatio,"
                       "        (mozInnerScreenY + 5) * devicePixelRatio];")
        self.session.run(["xdotool", "mousemove", str(int(x)), str(int(y)), "click", "1"])
        wait_until(lambda: self.js("return document.hasFocus();"), 10, "the focus in the page")

    def log(self, start=0):
        """What Firefox wrote, from byte `start` of its log on."""
        try:
            with open(os.path.join(self.profile, "firefox.log"), "rb") as f:
                f.seek(start)
                return f.read()[-20000:].decode(errors="replace")
        except OSError:
            return ""

    def stop_browser(self):
        try:
            if self.bidi is not None:
                try:
                    self.bidi.send("browser.close", {}, timeout=20)
                except (BiDiError, TimeoutError, OSError):
                    pass
                self.bidi.close()
            if self.process is not None:
                try:
                    self.process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    pass
        finally:
            self.bidi = None
            stop_process(self.process)
            self.process = None

    def restart(self):
        self.stop_browser()
        self.launch()

    def set_viewport(self, size, scale=None):
        """The viewport's size in CSS pixels; a density other than the screen's is emulated."""
        self.size = size
        if scale is not None:
            self.scale = scale
        self.bidi.send("browsingContext.setViewport", {
            "context": self.context, "viewport": {"width": size[0], "height": size[1]},
            "devicePixelRatio": self.scale if self.scale not in (0, 1) else None})

    # ---- scripts, pages and the console ----

    def call(self, declaration, args, timeout=None):
        wait_until(lambda: self.context not in self.loading, 30, "the page's navigation")
        answer = self.bidi.send("script.callFunction", {
            "functionDeclaration": declaration, "target": {"context": self.context},
            "arguments": [{"type": "string", "value": json.dumps(list(args))}],
            "awaitPromise": True, "resultOwnership": "none"}, timeout=timeout)
        if answer.get("type") == "exception":
            details = answer.get("exceptionDetails", {})
            raise ScriptError(details.get("text") or json.dumps(details)[:500])
        return json.loads(answer["result"]["value"]).get("v")

    def js(self, script, *args):
        return self.call(CALL % script, args)

    def js_async(self, script, *args, timeout=60):
        return self.call(CALL_ASYNC % script, args, timeout=timeout)

    def open(self, url, wait_frame=True):
        self.bidi.send("browsingContext.navigate",
                       {"context": self.context, "url": url, "wait": "complete"})
        if wait_frame:
            self.wait_frames(1)

    def reload(self, wait_frame=True):
        self.bidi.send("browsingContext.reload", {"context": self.context, "wait": "complete"})
        if wait_frame:
            self.wait_frames(1)

    def logged(self, entry):
        if entry.get("level") == "error":
            with self.console_lock:
                self.console.append({"level": "SEVERE", "message": entry.get("text") or ""})

    def console_errors(self):
        with self.console_lock:
            errors, self.console = self.console, []
        return errors

    def screenshot_png(self):
        import base64
        # Firefox's screenshot may show the canvas as it was a frame before: two of the
        # browser's own animation frames first (in a sandbox, where the page's replacement of
        # requestAnimationFrame, if a test made one, is not seen).
        self.bidi.send("script.callFunction", {
            "functionDeclaration": "function () { return new Promise(done => "
                                   "requestAnimationFrame(() => requestAnimationFrame(done))); }",
            "target": {"context": self.context, "sandbox": "platonic-harness"},
            "awaitPromise": True, "resultOwnership": "none"})
        shot = self.bidi.send("browsingContext.captureScreenshot",
                              {"context": self.context, "origin": "viewport"})
        return base64.b64decode(shot["data"])

    @contextlib.contextmanager
    def other_tab(self):
        page = self.context
        other = self.bidi.send("browsingContext.create", {"type": "tab"})["context"]
        self.context = other
        try:
            yield
        finally:
            self.context = page
            self.bidi.send("browsingContext.close", {"context": other})
            self.bidi.send("browsingContext.activate", {"context": page})

    def contexts(self):
        return [c["context"] for c in self.bidi.send("browsingContext.getTree", {})["contexts"]]

    @contextlib.contextmanager
    def lone_tab(self, url):
        former = self.context
        tab = self.bidi.send("browsingContext.create", {"type": "tab"})["context"]
        # Its first page replaces the new tab's empty one in its history.
        self.bidi.send("browsingContext.navigate", {"context": tab, "url": url,
                                                    "wait": "complete"})
        self.context = tab
        self.set_viewport(self.size)
        try:
            yield lambda: tab in self.contexts()
        finally:
            self.context = former
            if tab in self.contexts():
                self.bidi.send("browsingContext.close", {"context": tab})
            self.bidi.send("browsingContext.activate", {"context": former})

    def press_in_window(self, *chords):
        self.session.key(*chords)

    @contextlib.contextmanager
    def offline(self):
        """Every request over the network fails while the block runs (BiDi's interception);
        file:// is read as before."""
        def blocked(params):
            if params.get("isBlocked"):
                request = params["request"]["request"]
                threading.Thread(target=lambda: self.bidi.send(
                    "network.failRequest", {"request": request}), daemon=True).start()
        self.bidi.on("network.beforeRequestSent", blocked)
        self.bidi.send("session.subscribe", {"events": ["network.beforeRequestSent"]})
        intercept = self.bidi.send("network.addIntercept",
                                   {"phases": ["beforeRequestSent"]})["intercept"]
        try:
            yield
        finally:
            self.bidi.send("network.removeIntercept", {"intercept": intercept})
            self.bidi.send("session.unsubscribe", {"events": ["network.beforeRequestSent"]})

    # ---- the accessibility tree (computed in the page: axtree.ComputedTree) ----

    def shared_id(self, index):
        answer = self.bidi.send("script.callFunction", {
            "functionDeclaration": f"function (i) {{ return window['{axtree.KEEP}'][i]; }}",
            "target": {"context": self.context},
            "arguments": [{"type": "number", "value": index}], "awaitPromise": False})
        return answer.get("result", {}).get("sharedId")

    def find(self, role, name=None, timeout=10):
        node = super().find(role, name, timeout)
        if role in ("StaticText", "RootWebArea", "generic"):
            return node
        want = self.shared_id(node["backendDOMNodeId"])
        value = {"role": role}  # Firefox names the roles as Chromium does (image, not img)
        if name is not None:
            value["name"] = name
        located = self.bidi.send("browsingContext.locateNodes", {
            "context": self.context, "locator": {"type": "accessibility", "value": value}})
        ids = [n.get("sharedId") for n in located.get("nodes", [])]
        if want not in ids:
            raise AssertionError(f"Firefox's own accessibility finds no {value} at the node the "
                                 f"page's attributes make {role} {ax_name(node)!r}")
        return node

    # ---- input, as a user gives it ----

    def perform(self, *sources):
        self.bidi.send("input.performActions", {"context": self.context,
                                                "actions": list(sources)})

    @staticmethod
    def mouse(*actions, kind="mouse"):
        return {"type": "pointer", "id": kind, "parameters": {"pointerType": kind},
                "actions": list(actions)}

    @staticmethod
    def move(x, y):
        return {"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"}

    def click_at(self, x, y):
        self.perform(self.mouse(self.move(x, y), {"type": "pointerDown", "button": 0},
                                {"type": "pointerUp", "button": 0}))

    def move_to(self, x, y):
        self.perform(self.mouse(self.move(x, y)))

    def to_page(self):
        """Tab past the page's last stop gives the focus to Firefox's own controls, where the
        driver's keys (which go to the page) cannot reach: there the user's F6, a real key,
        brings it back into the page first."""
        for _ in range(3):
            if self.js("return document.hasFocus();"):
                return
            self.session.key("F6")
            try:
                wait_until(lambda: self.js("return document.hasFocus();"), 2, "F6 into the page")
            except AssertionError:
                pass
        raise AssertionError("F6 did not bring the focus back into the page")

    def press(self, *keys):
        self.to_page()
        actions = []
        for key in keys:
            for char in key:
                actions += [{"type": "keyDown", "value": char}, {"type": "keyUp", "value": char}]
        self.perform({"type": "key", "id": "keyboard", "actions": actions})

    def chord(self, *keys):
        self.to_page()
        actions = [{"type": "keyDown", "value": k} for k in keys]
        actions += [{"type": "keyUp", "value": k} for k in reversed(keys)]
        self.perform({"type": "key", "id": "keyboard", "actions": actions})

    def drag(self, start, end, steps=8):
        actions = [self.move(*start), {"type": "pointerDown", "button": 0}]
        for i in range(1, steps + 1):
            actions.append(self.move(start[0] + (end[0] - start[0]) * i / steps,
                                     start[1] + (end[1] - start[1]) * i / steps))
        actions.append({"type": "pointerUp", "button": 0})
        self.perform(self.mouse(*actions))

    def tap(self, x, y):
        self.perform(self.mouse(self.move(x, y), {"type": "pointerDown", "button": 0},
                                {"type": "pointerUp", "button": 0}, kind="touch"))

    def emulate_touch(self, on):
        # Firefox takes its main pointer's kind from the system, or from this pref (its
        # capability bits: 1 coarse, 2 fine, 4 hover), read when it starts: so it starts again.
        # The mouse is written out too, as the profile keeps a pref it was once given.
        want = 1 if on else 2 | 4
        if self.prefs.get(TOUCH_PREF, 2 | 4) == want:
            return
        self.prefs[TOUCH_PREF] = want
        self.restart()
        self.set_viewport(self.size)


BROWSER = Firefox
