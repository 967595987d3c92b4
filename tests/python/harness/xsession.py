"""A private X session, as a desktop has one: Xvfb (it picks its own display number through
-displayfd, so parallel sessions never collide), a D-Bus session bus, optionally openbox as window
manager, an environment of its own without the caller's desktop settings, and the X tools
(xdotool, xprop, xwininfo, ImageMagick's import) to talk to it. The end-to-end tests and the
benchmark both run the program on one.
"""

import glob
import os
import re
import shutil
import signal
import subprocess
import tempfile

from .images import parse_ppm
from .processes import (WAIT, SessionBus, child_setup, read_announcement, self_check,
                        stop_process, wait_until)

SCREEN_W = 1024
SCREEN_H = 768

# What the caller's environment must not hand the session's programs: its display, bus and
# desktop, its toolkit, GL driver and loader settings, and its locale.
DROPPED_PREFIXES = ("QT_", "XDG_", "WAYLAND_", "LP_", "GALLIUM_", "LIBGL_", "MESA_", "LD_", "LC_")
DROPPED = ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
           "AT_SPI_BUS_ADDRESS", "LANG", "LANGUAGE")


def clean_environment(home, runtime):
    """The caller's environment without its desktop (see DROPPED), with `home` as HOME (its
    config/ as XDG_CONFIG_HOME), `runtime` as XDG_RUNTIME_DIR and the C.UTF-8 locale."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(DROPPED_PREFIXES) and k not in DROPPED}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime,
               LANG="C.UTF-8")
    return env


class XSession:
    """A private Xvfb with its own session bus, optionally with openbox, and the tools to talk
    to it. `dpi` sets the server's density and Xft.dpi; `bus=False` leaves the session without a
    bus; `cpus` pins the server, the bus and the window manager to those CPUs; `server_args` go
    to Xvfb as they are (such as -extension GLX for a server without OpenGL); `depth` is the
    screen's colour depth in bits."""

    def __init__(self, wm=True, dpi=None, bus=True, screen=(SCREEN_W, SCREEN_H), cpus=None,
                 prefix="platonic-e2e-", server_args=(), depth=24):
        self.wm = wm
        self.server_args = list(server_args)
        self.dpi = dpi
        self.screen = screen
        self.depth = depth
        self.cpus = cpus
        self.want_bus = bus
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        os.chmod(self.runtime, 0o700)
        self.xvfb = None
        self.openbox = None
        self.bus = None
        self.display = None
        self.env = None
        self.keycodes = None

    # -- lifetime --

    def start(self):
        try:
            self._start_xvfb()
            self.env = clean_environment(self.tmp, self.runtime)
            self.env["DISPLAY"] = self.display
            self.env["QT_QPA_PLATFORM"] = "xcb"
            if self.want_bus:
                self.bus = SessionBus(self, cpus=self.cpus)
            if self.dpi is not None:
                # Qt on X11 takes its scale from Xft.dpi in the root window's resource database.
                self.set_resources(f"Xft.dpi:\t{self.dpi}\n")
            if self.wm:
                self._start_openbox()
        except BaseException:
            self.stop()
            raise
        return self

    def spawn(self, args, log, env=None, pass_fds=()):
        """Starts one of the session's own processes (server, bus, manager) in a process session
        of its own on the session's CPUs, its output appended to the log file `log`."""
        with open(os.path.join(self.tmp, log), "ab") as out:
            return subprocess.Popen(args, env=env, pass_fds=pass_fds, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.STDOUT,
                                    preexec_fn=lambda: child_setup(self.cpus))

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        args = ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                f"{self.screen[0]}x{self.screen[1]}x{self.depth}", "-nolisten", "tcp", "-noreset"]
        if self.dpi is not None:
            args += ["-dpi", str(self.dpi)]
        args += self.server_args
        try:
            self.xvfb = self.spawn(args, "xvfb.log", pass_fds=(write_fd,))
        except BaseException:
            os.close(read_fd)
            raise
        finally:
            os.close(write_fd)
        number = read_announcement(self.xvfb, read_fd, "Xvfb", lambda: self.log("xvfb.log"))
        self.display = ":" + number

    def _start_openbox(self):
        os.makedirs(os.path.join(self.tmp, "config", "openbox"), exist_ok=True)
        self.openbox = self.spawn(["openbox", "--sm-disable"], "openbox.log", env=self.env)
        # The window manager is ready when it has announced itself on the root window.
        wait_until(lambda: self.openbox.poll() is not None or self._wm_announced(),
                   what="openbox to manage the screen")
        if self.openbox.poll() is not None:
            raise RuntimeError("openbox exited: " + self.log("openbox.log"))

    def _wm_announced(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id #" in out

    def stop(self):
        """Stops the window manager, the bus and the server, each with whatever it started, and
        a bus that libdbus started for the display (see autolaunched_buses)."""
        stop_process(self.openbox)
        if self.bus is not None:
            self.bus.stop()
        stop_process(self.xvfb)
        self.openbox = self.bus = self.xvfb = None
        # Its keeper ends it once the display is gone; one whose keeper was killed would stay.
        for pid in self.autolaunched_buses():
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.tmp, ignore_errors=True)

    def autolaunched_buses(self):
        """Process ids of the buses libdbus started for this display for a program that had no
        session bus (dbus-launch --autolaunch, from dbus-x11): each is recorded under the
        session's HOME for the other programs on the display to find."""
        pids = []
        for path in glob.glob(os.path.join(self.tmp, ".dbus", "session-bus", "*")):
            with open(path, encoding="utf-8", errors="replace") as f:
                pids += [int(v) for v in re.findall(r"^DBUS_SESSION_BUS_PID=(\d+)$", f.read(),
                                                    re.MULTILINE)]
        return pids

    def log(self, name):
        """The end of one of the session's log files."""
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

    def physical(self, chord):
        """The chord (xdotool's "ctrl+F6") with each key that a key of the keyboard gives
        unmodified named by that key's keycode, so it is pressed as a user presses it. By name,
        xdotool (3.20160805) presses the key with the modifiers of the first entry of its key
        type's map for that level: the function keys' type from xkeyboard-config 2.4x on maps
        Alt and Control to their first level too, and F6 went out as Alt+F6. Modifier aliases
        (ctrl, alt...) and keysyms only a modified level gives stay as they are, and so do keys
        of a one-digit keycode (Escape's 9), which xdotool would read as the digit's keysym."""
        if self.keycodes is None:
            # The first keysym of each row of the server's map is the key's unmodified one.
            codes = {}
            for line in self.run(["xmodmap", "-pke"]).splitlines():
                code, _, syms = line.partition("=")
                if syms.split() and int(code.split()[1]) >= 10:
                    codes.setdefault(syms.split()[0], code.split()[1])
            self.keycodes = codes
        return "+".join(self.keycodes.get(k, k) for k in chord.split("+"))

    def key(self, *keys, window=None):
        args = ["key", "--clearmodifiers"]
        if window is not None:
            args += ["--window", window]
        self.xdotool(*args, *map(self.physical, keys))

    def keydown(self, k):
        self.xdotool("keydown", self.physical(k))

    def keyup(self, k):
        self.xdotool("keyup", self.physical(k))

    def click(self, x, y, button=1):
        self.move_mouse(x, y)
        self.xdotool("click", button)

    def move_mouse(self, x, y):
        # xdotool's --sync waits for the pointer to move, for 15 s when it is there already.
        if self.pointer() != (int(x), int(y)):
            self.xdotool("mousemove", "--sync", x, y)

    def pointer(self):
        """Where the pointer is on the screen, (x, y)."""
        found = dict(line.split("=", 1) for line in
                     self.xdotool("getmouselocation", "--shell").split())
        return int(found["X"]), int(found["Y"])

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

    def focus_window(self):
        """The window holding the keyboard focus (X's own input focus, as `xdotool
        getwindowfocus` reads it), or None when the focus is on no window."""
        out = self.run(["xdotool", "getwindowfocus", "-f"], check=False).strip()
        return int(out) if out.isdigit() else None

    def window_icons(self, wid):
        """The images of a window's _NET_WM_ICON, as xprop reads the property: (width, height,
        pixels) each, the pixels as ARGB values row by row."""
        out = self.run(["xprop", "-id", wid, "-notype", "-f", "_NET_WM_ICON", "32c",
                        "_NET_WM_ICON"], check=False)
        if "=" not in out:
            return []
        values = [int(v) for v in out.split("=", 1)[1].split(",")]
        icons = []
        while len(values) >= 2:
            width, height = values[0], values[1]
            pixels = values[2:2 + width * height]
            self_check(len(pixels) == width * height, f"a truncated {width} x {height} icon")
            icons.append((width, height, pixels))
            values = values[2 + width * height:]
        self_check(not values, f"{len(values)} values after the last icon")
        return icons

    def screenshot(self, wid=None):
        """The picture of one window (client area) or of the whole screen."""
        target = wid if wid is not None else "root"
        blob = subprocess.run(["import", "-silent", "-window", target, "-depth", "8", "ppm:-"],
                              env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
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
