"""The browsers the page is tested in, driven as a user drives them, and the places the page is
opened from: platonic.html from file://, and the web folder served over loopback.

ENGINES is the one table of the engines (Chromium, WebKit, Firefox ESR) and of where they truly
differ; Browser(...) starts one of them (ENGINE unless told otherwise). Each runs with a fresh
profile and no network of its own; the page is found and used through the accessibility tree
(roles and names, as a screen reader sees it), clicked at its on-screen positions and typed at
with real key events, and seen in screenshots. The engines' drivers: chromium.py, webkit.py,
firefox.py, on engine.py's PageBrowser.
"""

import glob
import http.server
import os
import shutil
import tempfile
import threading
import time
import zipfile

from dataclasses import dataclass, field

from selenium.webdriver.common.keys import Keys

from harness.engine import ax_description, ax_name, ax_prop, ax_role  # noqa: F401
from harness.engine import HOOK_FIELDS, PageBrowser  # noqa: F401
from harness.processes import wait_until  # noqa: F401

# The viewport the tests use (CSS pixels): room for the menu bar and a picture near the
# desktop's client size.
VIEWPORT = (320, 280)

# The screen the viewport is on, CSS pixels.
SCREEN = (1280, 1024)

KEYS = Keys


# What a server says about caching, as school servers are set up: "no-store" lets the browser
# keep nothing (so what works offline works through the service worker), "none" sends no cache
# header at all, "last-modified" the file's date only (python3 -m http.server), "etag" a tag of
# the file's date and size only (nginx's kind), "max-age" all three with a year's freshness. The
# last three answer a conditional request for an unchanged file with 304.
CACHING = ("no-store", "none", "last-modified", "etag", "max-age")


class Server:
    """A static web server over 127.0.0.1 on a free port, in a thread of this process, for a
    folder; counts what it sends. `gzip` compresses what a client accepts compressed, as a
    school's web server would. `caching` is one of CACHING (by default the browser may store
    nothing). `headers` ({name: value}) go with every answer, as a server's
    Content-Security-Policy does; what is posted to REPORTS (a policy's report-uri) is kept in
    `reports`, decoded. `requests` lists every path asked for, `answers` (path, status) every
    answer, `sent` every body sent."""

    REPORTS = "/csp-reports"

    def __init__(self, root, gzip=False, headers=None, caching="no-store"):
        if caching not in CACHING:
            raise ValueError(f"caching: {caching!r} is none of {CACHING}")
        self.root = root
        self.gzip = gzip
        self.headers = dict(headers or {})
        self.caching = caching
        self.requests = []  # paths, with their queries
        self.answers = []  # (path, status)
        self.sent = []  # (path, bytes of the body as sent)
        self.reports = []
        self.httpd = None
        self.thread = None

    def start(self, port=0):
        """Starts serving, on `port` when given (again on the port of an earlier start)."""
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript",
                              ".webmanifest": "application/manifest+json"}
            etag = None

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=server.root, **kwargs)

            def log_message(self, *args):
                pass

            def send_response(self, code, message=None):
                server.answers.append((self.path, int(code)))
                super().send_response(code, message)

            def send_header(self, keyword, value):
                if keyword == "Last-Modified" and server.caching in ("none", "etag"):
                    return
                super().send_header(keyword, value)

            def end_headers(self):
                if server.caching == "no-store":
                    self.send_header("Cache-Control", "no-store")
                elif server.caching == "max-age":
                    self.send_header("Cache-Control", "max-age=31536000")
                if self.etag is not None:
                    self.send_header("ETag", self.etag)
                for name, value in server.headers.items():
                    self.send_header(name, value)
                super().end_headers()

            def do_POST(self):
                if self.path != server.REPORTS:
                    self.send_error(405)
                    return
                import json
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                server.reports.append(json.loads(body or b"null"))
                self.send_response(204)
                self.end_headers()

            def send_head(self):
                server.requests.append(self.path)
                if server.caching in ("etag", "max-age") and self.answered_by_etag():
                    return None
                if not server.gzip or "gzip" not in self.headers.get("Accept-Encoding", ""):
                    f = super().send_head()
                    if f is not None and hasattr(f, "fileno"):
                        server.sent.append((self.path, os.fstat(f.fileno()).st_size))
                    return f
                return self.send_gzipped()

            def answered_by_etag(self):
                """Tags the file by its date and size; answers 304 when the client has it."""
                path = self.translate_path(self.path)
                if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
                    path = os.path.join(path, "index.html")
                if not os.path.isfile(path):
                    return False
                st = os.stat(path)
                self.etag = f'"{int(st.st_mtime):x}-{st.st_size:x}"'
                if self.etag not in self.headers.get("If-None-Match", ""):
                    return False
                self.send_response(304)
                self.end_headers()
                return True

            def send_gzipped(self):
                import gzip
                import io
                path = self.translate_path(self.path)
                if os.path.isdir(path):
                    path = os.path.join(path, "index.html")
                try:
                    with open(path, "rb") as f:
                        body = gzip.compress(f.read(), 9, mtime=0)
                except OSError:
                    self.send_error(404)
                    return None
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                server.sent.append((self.path, len(body)))
                return io.BytesIO(body)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        return self

    @property
    def url(self):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def stop(self):
        if self.httpd is not None:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.thread.join()
            self.httpd = None


class FilePage:
    """build/web/platonic.html opened from file://, as a teacher double-clicks it."""

    kind = "file"

    def __init__(self, web_dir):
        self.path = os.path.join(os.path.abspath(web_dir), "platonic.html")
        if not os.path.isfile(self.path):
            raise FileNotFoundError(f"{self.path} is missing: run scripts/web.sh first")
        self.url = "file://" + self.path

    def start(self):
        return self

    def stop(self):
        pass


class ServedFolder:
    """A page on a loopback server (`server`) from a temporary folder (`folder`) of its own;
    stop() ends the server and removes the folder; `headers` go with every answer."""

    def __init__(self, headers=None):
        self.headers = headers
        self.folder = None
        self.server = None
        self.url = None

    def stop(self):
        if self.server is not None:
            self.server.stop()
            self.server = None
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None


class ServedFile(ServedFolder):
    """build/web/platonic.html put on a loopback server as it is, as a school's web admin may put
    the single file up; `headers` go with every answer."""

    kind = "file"

    def __init__(self, web_dir, headers=None):
        self.page = FilePage(web_dir).path
        super().__init__(headers)

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="platonic-site-")
        shutil.copy(self.page, self.folder)
        self.server = Server(self.folder, headers=self.headers).start()
        self.url = self.server.url + os.path.basename(self.page)
        return self


class ServedPage(ServedFolder):
    """The web folder (build/web/platonic-VERSION-web.zip, unpacked) on a loopback server, as a
    school's web admin puts it up; `headers` go with every answer."""

    kind = "served"

    def __init__(self, web_dir, gzip=False, headers=None):
        zips = sorted(glob.glob(os.path.join(os.path.abspath(web_dir), "platonic-*-web.zip")))
        if len(zips) != 1:
            raise FileNotFoundError(f"expected one platonic-*-web.zip in {web_dir}, found {zips}: "
                                    "run scripts/web.sh first")
        self.zip = zips[0]
        self.gzip = gzip
        super().__init__(headers)

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="platonic-site-")
        root = unpack(self.zip, self.folder)
        if not os.path.isfile(os.path.join(root, "index.html")):
            raise FileNotFoundError(f"no index.html in {self.zip}")
        self.server = Server(root, self.gzip, self.headers).start()
        self.url = self.server.url
        return self


def unpack(zip_path, folder):
    """Unpacks the web zip into `folder` as unzip does, each file dated by its entry (a local
    time), over what is there; returns the folder that holds index.html (the zip's one folder)."""
    with zipfile.ZipFile(zip_path) as z:
        entries = z.infolist()
        targets = [z.extract(entry, folder) for entry in entries]
    for entry, target in zip(entries, targets):  # folders dated after their files are in
        when = time.mktime(entry.date_time + (0, 0, -1))
        os.utime(target, (when, when))
    tops = {e.filename.split("/", 1)[0] for e in entries}
    top = os.path.join(folder, tops.pop()) if len(tops) == 1 else folder
    return top if os.path.isdir(top) else folder


class Site:
    """A web site on a loopback server (`caching` one of CACHING) that holds copies of the web
    folder at paths of its own: put(zip, "apps/a") puts a copy at /apps/a/, over any before."""

    def __init__(self, caching="no-store"):
        self.root = tempfile.mkdtemp(prefix="platonic-site-")
        self.server = Server(self.root, caching=caching).start()

    def put(self, zip_path, path):
        staging = tempfile.mkdtemp(dir=self.root, prefix=".unpack-")
        try:
            folder = unpack(zip_path, staging)
            target = os.path.join(self.root, path)
            os.makedirs(target, exist_ok=True)
            for name in os.listdir(folder):
                os.replace(os.path.join(folder, name), os.path.join(target, name))
        finally:
            shutil.rmtree(staging, ignore_errors=True)
        return self.url(path)

    def url(self, path):
        return self.server.url + path.strip("/") + "/"

    def stop(self):
        self.server.stop()
        shutil.rmtree(self.root, ignore_errors=True)


# ---- the engines ----

@dataclass(frozen=True)
class Engine:
    """A browser engine the page is tested in, and where it truly differs from the others.

    `notes` are the console messages the engine writes of its own accord when a page does something
    it refuses or reports (what a test expects there, named by the key: "csp-refused" for what a
    Content-Security-Policy refused, "context-lost" for a WebGL context lost on purpose,
    "left-while-answered" for a request its service worker was answering that the page gave up when
    the next navigation began); `headless` whether it runs without a window (else in a real window
    on a private Xvfb); `touch` whether its driver can make a finger the main pointer (pointer:
    coarse) for the page; `keeps_from_page` the keys (xdotool chords) that would leave the page
    which the browser lets a page keep by cancelling their keydown; `tab_wraps` whether Tab past
    the page's last stop comes back to its first instead of leaving the page for the browser's own
    controls; `zooms` whether its driver can change the density of a running page (set_viewport's
    scale), as a zoom does."""

    name: str
    title: str
    module: str
    headless: bool
    notes: dict = field(default_factory=dict)
    touch: bool = False
    keeps_from_page: tuple = ()
    tab_wraps: bool = False
    zooms: bool = True

    def note(self, key):
        """The console messages (substrings) of the engine for `key`; a key that is not a note
        is taken as the substring itself."""
        found = self.notes.get(key, key)
        return found if isinstance(found, tuple) else (found,)


ENGINES = {e.name: e for e in (
    Engine("chromium", "Chromium", "chromium", headless=True, notes={
        "context-lost": ("CONTEXT_LOST_WEBGL", "WebGL context was lost"),
        "csp-refused": "violates the following Content Security Policy directive"},
           touch=True, keeps_from_page=("alt+Left", "alt+Home")),
    # WebKitWebDriver's keys stay in the page: Tab past its last stop wraps. Its density is the
    # screen's (GDK_SCALE), fixed when it starts. MiniBrowser goes home on Alt+Home before the page
    # sees it, and has no Alt+Left.
    Engine("webkit", "WebKitGTK", "webkit", headless=False, notes={}, tab_wraps=True,
           zooms=False),
    # Tab past the page's last stop goes to Firefox's own controls; F6 comes back (firefox.py).
    # A touch screen is a pref read when it starts (firefox.py's emulate_touch starts it again).
    Engine("firefox", "Firefox ESR", "firefox", headless=False, notes={
        "csp-refused": "Content-Security-Policy: ",
        "left-while-answered": "A ServiceWorker intercepted the request and encountered an "
                               "unexpected error"}, touch=True,
           keeps_from_page=("alt+Left", "alt+Home")),
)}

# The engine a Browser runs when not told: the test's --engine (webcase), else Chromium.
ENGINE = os.environ.get("PLATONIC_BROWSER", "chromium")


def Browser(args=(), size=VIEWPORT, scale=1, cpus=None, engine=None, window=False):
    """A browser of `engine` (a name of ENGINES; ENGINE when not given) with a fresh profile,
    its viewport `size` in CSS pixels at `scale` device pixels per CSS pixel (0: the screen's
    own); `args` are Chromium flags of the test, which the other engines translate (one they
    cannot skips the test: unittest.SkipTest, naming it); `cpus`, when given, the CPUs it runs on. With `window` it runs
    in a real window on a private X server (as the engines that are not headless always do),
    for keys through the window system (press_in_window)."""
    import importlib
    row = ENGINES[engine or ENGINE]
    module = importlib.import_module(f"harness.{row.module}")
    return module.BROWSER(row, args, size, scale, cpus, **({"window": True} if window else {}))


def chromium_version():
    from harness import chromium
    return chromium.version()
