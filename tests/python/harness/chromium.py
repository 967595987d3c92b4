"""Headless Chromium through chromedriver, with its bundled SwiftShader (WebGL without a GPU), a
fresh profile and no network of its own; its accessibility tree, viewport, screenshots and
network come from the Chrome DevTools Protocol. With `window` it runs in a real window on a
private Xvfb with openbox instead, for keys through the window system."""

import base64
import contextlib
import os
import shutil
import subprocess
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

from harness.processes import child_setup, stop_process
from harness.selenium_browser import SeleniumBrowser
from harness.xsession import XSession

# The browser itself, not Debian's launcher script, which adds flags and keys of its own.
CHROMIUM = next((p for p in ("/usr/lib/chromium/chromium", shutil.which("chromium") or "")
                 if p and os.access(p, os.X_OK)), None)
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"

# The page's own flags: WebGL on the CPU, nothing fetched or synced by the browser itself.
FLAGS = [
    "--headless=new",
    "--enable-unsafe-swiftshader",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-extensions",
    "--disable-dev-shm-usage",
]


def version():
    out = subprocess.run([CHROMIUM, "--version"], capture_output=True, text=True, check=False)
    return out.stdout.strip().split(" ")[1] if out.stdout else "?"


class Chromium(SeleniumBrowser):

    def __init__(self, engine, args, size, scale, cpus=None, window=False):
        if CHROMIUM is None:
            raise FileNotFoundError("no chromium: ./test.sh installs it")
        self.engine = engine
        self.profile = tempfile.mkdtemp(prefix="platonic-chromium-")
        self.args, self.cpus = list(args), cpus
        self.size, self.scale = size, scale
        self.console = []
        self.session = None
        try:
            if window:
                self.session = XSession(wm=True, prefix="platonic-chromium-x-",
                                        cpus=cpus).start()
            self.launch()
        except Exception:
            if self.session is not None:
                self.session.stop()
            shutil.rmtree(self.profile, ignore_errors=True)
            raise

    def launch(self):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        flags = [f for f in FLAGS if not (self.session and f.startswith("--headless"))]
        flags += [f"--user-data-dir={self.profile}"] + self.args
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # the sandbox refuses to run as root
        for flag in flags:
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        cpus = self.cpus
        self.service = Service(CHROMEDRIVER, log_path=os.path.join(self.profile, "driver.log"),
                               popen_kw={"preexec_fn": lambda: child_setup(cpus)},
                               env=self.session.env if self.session else None)
        try:
            self.driver = webdriver.Chrome(service=self.service, options=options)
        except Exception:
            stop_process(self.service.process)
            raise
        self.set_viewport(self.size, self.scale)

    def restart(self):
        try:
            self.driver.quit()
        finally:
            stop_process(self.service.process)
        self.launch()

    def set_viewport(self, size, scale=None):
        """The viewport's size in CSS pixels (and the density, when given) on a screen of
        SCREEN's size, whatever the viewport."""
        from harness.browser import SCREEN
        self.size = size
        if scale is not None:
            self.scale = scale
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": size[0], "height": size[1], "deviceScaleFactor": self.scale,
                  "mobile": False, "screenWidth": SCREEN[0], "screenHeight": SCREEN[1]})

    def quit(self):
        try:
            self.driver.quit()
        finally:
            stop_process(self.service.process)
            if self.session is not None:
                self.session.stop()
            shutil.rmtree(self.profile, ignore_errors=True)

    def pid(self):
        """The process group of the browser (its driver's), for the benchmark's CPU counts."""
        return self.service.process.pid

    # ---- the browser's own channels ----

    def cdp(self, method, params=None):
        return self.driver.execute_cdp_cmd(method, params or {})

    def console_errors(self):
        self.console += self.driver.get_log("browser")
        errors = [e for e in self.console if e.get("level") == "SEVERE"]
        self.console = []
        return errors

    def emulate_touch(self, on):
        # DevTools' touch emulation makes the main pointer coarse (its emulated media features
        # leave `pointer` as it is).
        self.cdp("Emulation.setTouchEmulationEnabled",
                 {"enabled": True, "maxTouchPoints": 5} if on else {"enabled": False})

    @contextlib.contextmanager
    def lone_tab(self, url):
        # A target made with its URL has no other history entry (a new window's about:blank
        # would be one) and no opener.
        former = self.driver.current_window_handle
        tab = self.cdp("Target.createTarget", {"url": url})["targetId"]
        self.driver.switch_to.window(tab)
        self.set_viewport(self.size)
        with self.in_tab(tab, former) as still_open:
            yield still_open

    def press_in_window(self, *chords):
        if self.session is None:
            raise RuntimeError("press_in_window needs a Chromium started with window=True")
        self.session.key(*chords)

    @contextlib.contextmanager
    def offline(self):
        conditions = {"latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
        self.cdp("Network.enable")
        self.cdp("Network.emulateNetworkConditions", {"offline": True, **conditions})
        try:
            yield
        finally:
            self.cdp("Network.emulateNetworkConditions", {"offline": False, **conditions})

    def screenshot_png(self):
        return base64.b64decode(self.cdp("Page.captureScreenshot", {"format": "png"})["data"])

    # ---- the accessibility tree ----

    def ax_nodes(self):
        return [n for n in self.cdp("Accessibility.getFullAXTree")["nodes"]
                if not n.get("ignored")]

    def focused(self):
        found = self.cdp("Runtime.evaluate", {"expression": "document.activeElement"})
        object_id = found.get("result", {}).get("objectId")
        if object_id is None:
            return None
        backend = self.cdp("DOM.describeNode", {"objectId": object_id})["node"]["backendNodeId"]
        nodes = self.cdp("Accessibility.getPartialAXTree",
                         {"backendNodeId": backend, "fetchRelatives": False})["nodes"]
        return nodes[0] if nodes else None

    def box(self, node):
        quad = self.cdp("DOM.getBoxModel",
                        {"backendNodeId": node["backendDOMNodeId"]})["model"]["border"]
        xs, ys = quad[0::2], quad[1::2]
        return min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)


BROWSER = Chromium
