"""Runs the real program on a private X server and drives it like a user.

Each test class gets its own Xvfb (display number picked by the server via -displayfd, so
parallel test files never collide), optionally openbox as window manager, and a fresh copy of
the program per test. Input goes through xdotool as real X events; pictures come from
ImageMagick's `import` as binary PPM.

Every wait polls with a generous timeout: timing never decides pass or fail.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SCREEN_W = 1024
SCREEN_H = 768
MAIN_TITLE = "Платоновы тела"
ABOUT_TITLE = "О программе..."
WAIT = 20.0  # seconds; a generous ceiling for anything to appear or settle
POLL = 0.05

# Design sizes of the two windows (outer, at 96 dpi).
MAIN_OUTER = (310, 241)
ABOUT_OUTER = (300, 130)
ABOUT_POS = (192, 133)

# glClearColor(0.5, 0.5, 0.75).
CLEAR_RGB = (128, 128, 191)


def program_path():
    """The program under test: first command-line argument or PLATONIC_BIN."""
    path = os.environ.get("PLATONIC_BIN")
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        path = sys.argv.pop(1)
    if not path:
        raise SystemExit("usage: test_xxx.py /path/to/platonic [unittest args]")
    return os.path.abspath(path)


PROGRAM = None


def main():
    """Entry point of every test file."""
    global PROGRAM
    PROGRAM = program_path()
    if not os.access(PROGRAM, os.X_OK):
        raise SystemExit(f"not an executable: {PROGRAM}")
    unittest.main(verbosity=2)


def wait_until(predicate, timeout=WAIT, what="condition"):
    """Polls `predicate` until it returns a truthy value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL)


# ---- images ----

class Image:
    """An RGB picture: width, height and a flat bytes buffer of r, g, b triples."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def crop(self, x, y, w, h):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        rows = [self.data[3 * (yy * self.width + x0):3 * (yy * self.width + x1)]
                for yy in range(y0, y1)]
        return Image(max(0, x1 - x0), max(0, y1 - y0), b"".join(rows))

    def pixels(self):
        d = self.data
        for i in range(0, len(d), 3):
            yield d[i], d[i + 1], d[i + 2]


def parse_ppm(blob):
    """Parses binary PPM (P6, maxval 255) as written by ImageMagick."""
    if not blob.startswith(b"P6"):
        raise ValueError("not a binary PPM")
    fields = []
    pos = 2
    while len(fields) < 3:
        while blob[pos:pos + 1].isspace():
            pos += 1
        if blob[pos:pos + 1] == b"#":
            pos = blob.index(b"\n", pos) + 1
            continue
        end = pos
        while not blob[end:end + 1].isspace():
            end += 1
        fields.append(int(blob[pos:end]))
        pos = end
    pos += 1  # the single whitespace byte after maxval
    width, height, maxval = fields
    if maxval != 255:
        raise ValueError(f"unsupported maxval {maxval}")
    data = blob[pos:pos + 3 * width * height]
    if len(data) != 3 * width * height:
        raise ValueError("truncated PPM")
    return Image(width, height, data)


def is_clear(p, tol=12):
    return all(abs(a - b) <= tol for a, b in zip(p, CLEAR_RGB))


def is_text(p):
    """Dark text on the style's light menu background."""
    return max(p) < 130


# The style's highlight (Fusion: a current menu item or the open menu's title).
HIGHLIGHT_RGB = (48, 140, 198)


def is_highlight(p, tol=20):
    return all(abs(a - b) <= tol for a, b in zip(p, HIGHLIGHT_RGB))


def highlight_runs(img, along_x, min_hits=3):
    """(start, end) runs of columns (along_x) or rows holding the highlight colour."""
    if along_x:
        flags = [sum(1 for y in range(img.height) if is_highlight(img.pixel(x, y))) >= min_hits
                 for x in range(img.width)]
    else:
        flags = [sum(1 for x in range(img.width) if is_highlight(img.pixel(x, y))) >= min_hits
                 for y in range(img.height)]
    return text_runs(flags, 2)


def dominant(p, channel, margin=40):
    """True when channel (0 r, 1 g, 2 b) exceeds both others by `margin`."""
    others = [p[i] for i in range(3) if i != channel]
    return all(p[channel] - o >= margin for o in others)


def model_pixels(img, tol=12):
    """Pixels that are not the clear colour: the model's silhouette."""
    return [p for p in img.pixels() if not is_clear(p, tol)]


def mean(pixels):
    if not pixels:
        return (0.0, 0.0, 0.0)
    n = len(pixels)
    return tuple(sum(p[i] for p in pixels) / n for i in range(3))


def diff_count(a, b, tol=24):
    """Number of pixels whose channels differ by more than `tol` between two same-size images."""
    assert (a.width, a.height) == (b.width, b.height)
    da, db = a.data, b.data
    count = 0
    for i in range(0, len(da), 3):
        if (abs(da[i] - db[i]) > tol or abs(da[i + 1] - db[i + 1]) > tol
                or abs(da[i + 2] - db[i + 2]) > tol):
            count += 1
    return count


def text_runs(flags, gap):
    """(start, end) of runs of True in `flags`, merging runs separated by fewer than `gap`."""
    runs = []
    start = None
    for i, f in enumerate(list(flags) + [False]):
        if f and start is None:
            start = i
        elif not f and start is not None:
            if runs and start - runs[-1][1] < gap:
                runs[-1] = (runs[-1][0], i)
            else:
                runs.append((start, i))
            start = None
    return runs


LIME = (0, 255, 0)  # the About text box


def memo_text_rows(img):
    """The About text box at the client's top left, as ((width, height), text rows): the rows are
    (start, end) runs of box rows holding anything but its lime background."""
    width = next((x for x in range(img.width) if img.pixel(x, 0) != LIME), img.width)
    height = next((y for y in range(img.height) if img.pixel(0, y) != LIME), img.height)
    inked = [any(img.pixel(x, y) != LIME for x in range(width)) for y in range(height)]
    return (width, height), text_runs(inked, 1)


def self_check(cond, message):
    if not cond:
        raise AssertionError(message)


# ---- the X session ----

class XSession:
    """A private Xvfb, optionally with openbox, and the tools to talk to it."""

    def __init__(self, wm=True, dpi=None):
        self.wm = wm
        self.dpi = dpi
        self.tmp = tempfile.mkdtemp(prefix="platonic-e2e-")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        os.chmod(self.runtime, 0o700)
        self.xvfb = None
        self.openbox = None
        self.display = None
        self.env = None

    # -- lifetime --

    def start(self):
        try:
            self._start_xvfb()
            self.env = self._clean_env()
            if self.dpi is not None:
                # Qt on X11 takes its scale from Xft.dpi in the root window's resource database.
                self.set_resources(f"Xft.dpi:\t{self.dpi}\n")
            if self.wm:
                self._start_openbox()
        except BaseException:
            self.stop()
            raise
        return self

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        args = ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp", "-noreset"]
        if self.dpi is not None:
            args += ["-dpi", str(self.dpi)]
        with open(os.path.join(self.tmp, "xvfb.log"), "wb") as log:
            self.xvfb = subprocess.Popen(args, pass_fds=(write_fd,), stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=log,
                                         preexec_fn=child_setup)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + WAIT
        os.set_blocking(read_fd, False)
        try:
            while not number.endswith(b"\n"):
                if self.xvfb.poll() is not None:
                    raise RuntimeError("Xvfb exited: " + self._log("xvfb.log"))
                if time.monotonic() > deadline:
                    raise RuntimeError("Xvfb did not report a display number")
                try:
                    chunk = os.read(read_fd, 16)
                except BlockingIOError:
                    time.sleep(POLL)
                    continue
                if not chunk:
                    raise RuntimeError("Xvfb closed -displayfd: " + self._log("xvfb.log"))
                number += chunk
        finally:
            os.close(read_fd)
        self.display = ":" + number.decode().strip()

    def _clean_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "WAYLAND_")) and k not in (
                   "DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER")}
        env["DISPLAY"] = self.display
        env["XDG_RUNTIME_DIR"] = self.runtime
        env["HOME"] = self.tmp  # no settings of the caller's desktop leak in
        env["XDG_CONFIG_HOME"] = os.path.join(self.tmp, "config")
        env["QT_QPA_PLATFORM"] = "xcb"
        env["LC_ALL"] = "C.UTF-8"
        return env

    def _start_openbox(self):
        cfg = os.path.join(self.tmp, "config", "openbox")
        os.makedirs(cfg, exist_ok=True)
        with open(os.path.join(self.tmp, "openbox.log"), "wb") as log:
            self.openbox = subprocess.Popen(
                ["openbox", "--sm-disable"], env=self.env, stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=log, preexec_fn=child_setup)
        # The window manager is ready when it has announced itself on the root window.
        wait_until(lambda: self.openbox.poll() is not None or self._wm_announced(),
                   what="openbox to manage the screen")
        if self.openbox.poll() is not None:
            raise RuntimeError("openbox exited: " + self._log("openbox.log"))

    def _wm_announced(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id #" in out

    def stop(self):
        for proc in (self.openbox, self.xvfb):
            stop_process(proc)
        self.openbox = self.xvfb = None
        shutil.rmtree(self.tmp, ignore_errors=True)

    def _log(self, name):
        try:
            with open(os.path.join(self.tmp, name), "rb") as f:
                return f.read().decode(errors="replace")[-2000:]
        except OSError:
            return ""

    # -- X tools --

    def run(self, args, check=True, input=None):
        r = subprocess.run(args, env=self.env, input=input, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=WAIT)
        if check and r.returncode != 0:
            raise RuntimeError(f"{args!r} failed ({r.returncode}): {r.stderr.decode(errors='replace')}")
        return r.stdout.decode(errors="replace")

    def set_resources(self, text):
        """Replaces the root window's resource database, as `xrdb` does."""
        if shutil.which("xrdb"):
            self.run(["xrdb", "-merge", "-"], input=text.encode())
        else:
            self.run(["xprop", "-root", "-format", "RESOURCE_MANAGER", "8s",
                      "-set", "RESOURCE_MANAGER", text])

    def xdotool(self, *args):
        return self.run(["xdotool", *map(str, args)])

    def key(self, *keys, window=None):
        args = ["key", "--clearmodifiers"]
        if window is not None:
            args += ["--window", window]
        self.xdotool(*args, *keys)

    def keydown(self, k):
        self.xdotool("keydown", k)

    def keyup(self, k):
        self.xdotool("keyup", k)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", button)

    def move_mouse(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)

    def find_windows(self, title, pid=None):
        """Ids of viewable top-level client windows named exactly `title`."""
        args = ["search", "--onlyvisible", "--name", f"^{title}$"]
        if pid is not None:
            args = ["search", "--onlyvisible", "--pid", str(pid), "--name", f"^{title}$"]
        r = subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=WAIT)
        ids = [line.strip() for line in r.stdout.decode().split() if line.strip()]
        return [i for i in ids if self.window_name(i) == title]

    def window_name(self, wid):
        """The window's _NET_WM_NAME (UTF-8), or None when it has none."""
        out = self.run(["xprop", "-id", wid, "_NET_WM_NAME"], check=False)
        if "=" not in out:
            return None
        value = out.split("=", 1)[1].strip()
        if value.startswith('"') and value.endswith('"'):
            value = value[1:-1]
        if "\\" in value:
            # xprop writes bytes it cannot show in the locale as octal escapes.
            raw = bytearray()
            i = 0
            while i < len(value):
                if value[i] == "\\" and value[i + 1:i + 4].isdigit():
                    raw.append(int(value[i + 1:i + 4], 8))
                    i += 4
                else:
                    raw += value[i].encode()
                    i += 1
            value = raw.decode("utf-8", errors="replace")
        return value

    def is_viewable(self, wid):
        out = self.run(["xwininfo", "-id", wid], check=False)
        return "Map State: IsViewable" in out

    def client_geometry(self, wid):
        """(left, top, width, height) of a client window in root coordinates."""
        out = self.run(["xwininfo", "-id", wid])
        vals = {}
        for line in out.splitlines():
            line = line.strip()
            for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
                if line.startswith(key + ":"):
                    vals[key] = int(line.split(":", 1)[1])
        return (vals["Absolute upper-left X"], vals["Absolute upper-left Y"],
                vals["Width"], vals["Height"])

    def frame_extents(self, wid):
        """(left, right, top, bottom) the window manager added, or None before it framed it."""
        out = self.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"], check=False)
        if "=" not in out:
            return None
        return tuple(int(v) for v in out.split("=", 1)[1].split(","))

    def outer_geometry(self, wid):
        """(left, top, width, height) of the window including the manager's frame."""
        x, y, w, h = self.client_geometry(wid)
        ext = self.frame_extents(wid) or (0, 0, 0, 0)
        left, right, top, bottom = ext
        return (x - left, y - top, w + left + right, h + top + bottom)

    def active_window(self):
        out = self.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False)
        if "window id #" not in out:
            return None
        return int(out.rsplit("#", 1)[1].strip().split(",")[0], 16)

    def screenshot(self, wid=None):
        """The picture of one window (client area) or of the whole screen."""
        target = wid if wid is not None else "root"
        blob = subprocess.run(["import", "-silent", "-window", target, "-depth", "8", "ppm:-"], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=WAIT, check=True).stdout
        return parse_ppm(blob)

    # -- faults and the window manager's frame --

    def kill_server(self):
        """Kills the X server at once, as a dropped remote session does."""
        self.xvfb.kill()
        self.xvfb.wait(timeout=WAIT)

    def close_button(self, wid):
        """Root coordinates of the close button in the window manager's title bar (openbox puts it
        last, at the right: title layout NLIMC)."""
        left, top, width, _ = self.outer_geometry(wid)
        ext = self.frame_extents(wid)
        self_check(ext is not None and ext[2] > 8, f"no title bar on {wid}: {ext}")
        _, right, title, _ = ext
        return left + width - right - title // 2, top + title // 2


class SessionBus:
    """A private D-Bus session bus for a session's programs, as a desktop session has one;
    assistive technologies meet the program through it. Services it starts on demand (the
    accessibility bus launcher) stay in its process group and stop with it."""

    def __init__(self, session):
        self.session = session
        self.proc = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
            env=session.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, preexec_fn=child_setup)
        self.address = self.proc.stdout.readline().decode().strip()
        if not self.address:
            stop_process(self.proc)
            raise RuntimeError("dbus-daemon gave no address")
        session.env["DBUS_SESSION_BUS_ADDRESS"] = self.address

    def enable_accessibility(self):
        """What a screen reader does when it starts: the session's accessibility switch on."""
        self.session.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                          "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                          "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"])

    def stop(self):
        self.session.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        stop_process(self.proc)


def child_setup():
    """In each started process: its own session (so it is stopped with its children) and a
    SIGTERM when this test process dies, even if it is killed without running its cleanups."""
    os.setsid()
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def stop_process(proc, grace=5.0):
    """Terminates a process (and its session) started by this harness; reaps it."""
    if proc is None:
        return
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait(timeout=grace)


def gl_driver_preload():
    """With PLATONIC_PRELOAD_GL_DRIVER=1 (the sanitizer run): Mesa's software DRI driver preloaded
    into the program, so it stays loaded to the end. Mesa unloads it when the display closes, and
    LeakSanitizer would then report what the driver's own globals still point to as leaks from
    an unknown module, which no suppression can name."""
    if os.environ.get("PLATONIC_PRELOAD_GL_DRIVER") != "1":
        return {}
    import glob
    drivers = sorted(glob.glob("/usr/lib/*/dri/swrast_dri.so"))
    if not drivers:
        raise RuntimeError("PLATONIC_PRELOAD_GL_DRIVER: no swrast_dri.so found")
    return {"LD_PRELOAD": drivers[0]}


class App:
    """One run of the program on a session."""

    def __init__(self, session, env=None, args=()):
        """`env` changes the session's environment for this run: a value of None removes.
        `args` follow the program's name on its command line."""
        self.x = session
        self.log_path = os.path.join(session.tmp, f"platonic-{time.monotonic_ns()}.log")
        run_env = dict(session.env)
        run_env.update(gl_driver_preload())
        for key, value in (env or {}).items():
            if value is None:
                run_env.pop(key, None)
            else:
                run_env[key] = value
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen([PROGRAM, *args], env=run_env, stdin=subprocess.DEVNULL,
                                         stdout=log, stderr=subprocess.STDOUT,
                                         preexec_fn=child_setup, cwd=session.tmp)
        self.wid = None

    def log(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode(errors="replace")[-3000:]
        except OSError:
            return ""

    def alive(self):
        return self.proc.poll() is None

    def wait_main_window(self):
        """Until the main window is mapped, placed in its frame and shows the model."""
        self.wait_mapped()
        if self.x.wm:
            wait_until(lambda: self.x.frame_extents(self.wid), what="the window manager's frame")
            # The program fits its outer size once it knows the frame; wait until the frame
            # and client stop moving.
            self.wait_geometry_settled(self.wid)
        self.wait_model_drawn()
        return self.wid

    def wait_geometry_settled(self, wid, quiet=0.3):
        last = [None, time.monotonic()]

        def settled():
            g = self.x.outer_geometry(wid)
            now = time.monotonic()
            if g != last[0]:
                last[0], last[1] = g, now
                return False
            return now - last[1] >= quiet
        wait_until(settled, what="the window geometry to settle")
        return last[0]

    def wait_model_drawn(self):
        """Until the client shows the clear colour with a model on it."""
        def drawn():
            img = self.client_shot()
            center = self.model_region(img)
            m = len(model_pixels(center))
            return m > 50 and is_clear(img.pixel(img.width - 4, img.height - 4))
        wait_until(drawn, what="the first frame with the model")

    def client_shot(self):
        return self.x.screenshot(self.wid)

    def menu_bar_height(self, img):
        """Rows at the top of the client that are not the GL area: the menu bar."""
        x = 4
        for y in range(img.height):
            if is_clear(img.pixel(x, y)) and is_clear(img.pixel(img.width - 1 - x, y)):
                return y
        return img.height

    def gl_region(self, img):
        """The GL part of the client picture (below the menu bar)."""
        top = self.menu_bar_height(img)
        return img.crop(0, top, img.width, img.height - top)

    def model_region(self, img):
        """The middle of the GL area, where the model turns."""
        gl = self.gl_region(img)
        w, h = gl.width, gl.height
        return gl.crop(w // 6, h // 10, w - w // 3, h - h // 5)

    # -- the menu bar, found from the picture --

    def menu_titles(self, bar=None):
        """Root-coordinate centres of the menu bar's titles, left to right.

        Titles are runs of dark (text) columns in the bar; a gap wider than a space between
        words separates two titles. `bar` is the bar's height when the client area below it
        does not show the clear colour.
        """
        cx, cy, _, _ = self.x.client_geometry(self.wid)
        img = self.client_shot()
        if bar is None:
            bar = self.menu_bar_height(img)
        self_check(bar > 5, f"no menu bar found (height {bar})")
        dark = [any(is_text(img.pixel(xx, yy)) for yy in range(bar)) for xx in range(img.width)]
        gap = max(8, bar // 2)
        runs = text_runs(dark, gap)
        return [(cx + (a + b) // 2, cy + bar // 2) for a, b in runs]

    def popup_menus(self):
        """Ids of the program's open drop-down menus: its mapped override-redirect windows
        directly on the root (the window type Qt sets is not reliable once a menu reopens)."""
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "^platonic$"],
                           env=self.x.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           timeout=WAIT)
        candidates = set(int(w) for w in r.stdout.decode().split())
        if not candidates:
            return []
        tree = self.x.run(["xwininfo", "-root", "-children"], check=False)
        ids = []
        for line in tree.splitlines():
            line = line.strip()
            if not line.startswith("0x"):
                continue
            wid = int(line.split()[0], 16)
            if wid in candidates:
                info = self.x.run(["xwininfo", "-id", str(wid)], check=False)
                if "Override Redirect State: yes" in info and "Map State: IsViewable" in info:
                    ids.append(str(wid))
        return ids

    def check_alive(self):
        if not self.alive():
            raise AssertionError(f"the program ended with {self.proc.returncode}: {self.log()}")

    def wait_popup(self):
        def opened():
            self.check_alive()
            return (self.popup_menus() or [None])[0]
        return wait_until(opened, what="a drop-down menu")

    def wait_no_popup(self):
        wait_until(lambda: not self.popup_menus(), what="the drop-down menu to close")
        # Then until the GL area under it is drawn again (no menu-white left on it).
        wait_until(lambda: not any(min(p) > 200 for p in self.gl_region(self.client_shot()).pixels()),
                   what="the client area to be redrawn after the menu closed")

    def bar_shot(self):
        """The menu bar's part of the client picture."""
        img = self.client_shot()
        return img.crop(0, 0, img.width, self.menu_bar_height(img))

    def highlighted_title(self, titles):
        """Index of the menu-bar title drawn highlighted (`titles` as menu_titles() found them
        with none highlighted), or None."""
        cx = self.x.client_geometry(self.wid)[0]
        runs = highlight_runs(self.bar_shot(), along_x=True)
        hits = [i for i, (tx, _) in enumerate(titles) for a, b in runs if a <= tx - cx < b]
        return hits[0] if len(hits) == 1 and len(runs) == 1 else None

    def active_item(self, popup, count):
        """Index of the highlighted (current) item of an open menu of `count` items, or None;
        the items share the menu's height equally, its frame aside."""
        img = self.x.screenshot(popup)
        runs = highlight_runs(img, along_x=False, min_hits=img.width // 2)
        if len(runs) != 1:
            return None
        middle = (runs[0][0] + runs[0][1]) / 2.0
        return min(count - 1, int(middle * count / img.height))

    def popup_items(self, popup):
        """Root-coordinate centres of the items of an open drop-down menu, top to bottom."""
        def rows():
            px, py, _, _ = self.x.client_geometry(popup)
            img = self.x.screenshot(popup)
            dark = [any(is_text(img.pixel(xx, yy)) for xx in range(img.width))
                    for yy in range(img.height)]
            lines = text_runs(dark, 4)
            # The menu paints once it is mapped; wait for its text to be there.
            return [(px + img.width // 2, py + (a + b) // 2) for a, b in lines] or None
        return wait_until(rows, what="the drop-down menu's items")

    def choose(self, title_index, item_index):
        """Picks a menu item with the mouse: click the title, then the item."""
        titles = self.menu_titles()
        self_check(len(titles) == 4, f"expected 4 menu titles, found {len(titles)}: {titles}")
        self.x.click(*titles[title_index])
        popup = self.wait_popup()
        items = self.popup_items(popup)
        self.x.click(*items[item_index])
        self.wait_no_popup()
        return items

    def show_about(self):
        """Opens the About window from the menu bar; returns its id once it is placed."""
        titles = self.menu_titles()
        self_check(len(titles) == 4, f"expected 4 menu titles, found {len(titles)}: {titles}")
        self.x.click(*titles[3])

        def shown():
            self.check_alive()
            return [w for w in self.x.find_windows(ABOUT_TITLE, pid=self.proc.pid)
                    if self.x.is_viewable(w)]
        about = wait_until(shown, what="the About window")[0]
        self.wait_geometry_settled(about)
        # Until its text is drawn: the box holds more than its background.
        wait_until(lambda: memo_text_rows(self.x.screenshot(about))[1], what="the About text")
        return about

    # -- the model, measured from the picture --

    def model_stats(self, img=None):
        """Silhouette of the model in the GL area: pixel count relative to the GL height squared
        (the perspective scales the model with the height), the number of distinct flat face
        shades (colours covering at least 15 pixels) and the model's pixels."""
        gl = self.gl_region(img if img is not None else self.client_shot())
        pixels = model_pixels(gl)
        counts = {}
        for p in pixels:
            counts[p] = counts.get(p, 0) + 1
        shades = sum(1 for n in counts.values() if n >= 15)
        return len(pixels) / float(gl.height * gl.height), shades, pixels

    def user_time(self, wid):
        """_NET_WM_USER_TIME of a window: Qt stamps it with each key or button press it handles."""
        out = self.x.run(["xprop", "-id", wid, "_NET_WM_USER_TIME"], check=False)
        return out.split("=", 1)[1].strip() if "=" in out else None

    def key_handled(self, wid, keys):
        """Sends keys to the focused window and waits until the program has handled them."""
        before = self.user_time(wid)
        self.x.key(keys)
        wait_until(lambda: self.user_time(wid) != before, what=f"the program to handle {keys}")
        # A couple of fresh frames later the event loop has surely delivered the key.
        for _ in range(2):
            shot = self.model_region(self.client_shot())
            wait_until(lambda: diff_count(shot, self.model_region(self.client_shot())) > 0,
                       what="the next frame")

    def activate(self):
        """Gives the main window keyboard focus, as clicking it would."""
        self.x.xdotool("windowactivate", "--sync", self.wid)
        wait_until(lambda: self.x.active_window() == int(self.wid),
                   what="the main window to become active")
        self.x.xdotool("windowfocus", "--sync", self.wid)

    def wait_exit(self, timeout=WAIT):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        stop_process(self.proc)

    # -- lifetime, memory and faults --

    def wait_mapped(self):
        """Until the main window is mapped (no frame or picture needed): a quick start check."""
        def found():
            if not self.alive():
                raise AssertionError(f"program exited with {self.proc.returncode}: {self.log()}")
            ids = self.x.find_windows(MAIN_TITLE, pid=self.proc.pid)
            return ids[0] if ids else None
        self.wid = wait_until(found, what="the main window to be mapped")
        return self.wid

    def leftovers(self):
        """Processes still alive in the program's session (it was started as a session leader):
        anything it started, or itself."""
        left = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat", "rb") as f:
                    fields = f.read().rsplit(b")", 1)[1].split()
            except OSError:
                continue
            # After the command: state, ppid, pgrp, session.
            if int(fields[3]) == self.proc.pid and fields[0] != b"Z":
                left.append(int(entry))
        return left

    def rss_kib(self):
        """Resident memory of the program in KiB (VmRSS)."""
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise AssertionError("no VmRSS")

    def turns(self):
        """True when the model moves between two pictures of the GL area."""
        first = self.model_region(self.client_shot())
        try:
            wait_until(lambda: diff_count(first, self.model_region(self.client_shot())) > 20,
                       what="the model to turn")
        except AssertionError:
            return False
        return True

    def send_signal(self, signum):
        self.proc.send_signal(signum)


class SessionTestCase(unittest.TestCase):
    """One X session per test class; one run of the program per test."""

    WM = True
    DPI = None

    @classmethod
    def setUpClass(cls):
        cls.x = XSession(wm=cls.WM, dpi=cls.DPI).start()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def start_app(self, env=None, args=()):
        app = App(self.x, env, args)
        self.addCleanup(app.stop)
        app.wait_main_window()
        return app
