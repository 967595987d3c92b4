"""The program under test, driven like a user: started on an X session, its windows found and
measured from screenshots, its menus opened and chosen with the mouse, keys sent, and how it ends
observed (status, processes left, memory).

The program is `harness.PROGRAM`: main() sets it from the command line, scripts that run the
harness themselves set it directly.
"""

import glob
import os
import subprocess
import sys
import time

from .images import (diff_count, highlight_runs, is_clear, is_purple, is_text, memo_text_rows,
                     model_pixels, text_runs)
from .processes import WAIT, child_setup, self_check, session_members, stop_process, wait_until

MAIN_TITLE = "Платоновы тела"
ABOUT_TITLE = "О программе..."

# Design sizes of the two windows (outer, at 96 dpi).
MAIN_OUTER = (310, 241)
ABOUT_OUTER = (300, 130)
ABOUT_POS = (192, 133)


def program():
    """The path of the program under test (harness.PROGRAM)."""
    path = sys.modules[__package__].PROGRAM
    if not path:
        raise RuntimeError("harness.PROGRAM names no program (harness.main() sets it)")
    return path


def program_lines(output):
    """The lines the program wrote about itself in `output` (they begin "platonic: "), whole;
    the libraries' own lines are left out."""
    return [line for line in output.splitlines() if line.startswith("platonic: ")]


def gl_driver_preload():
    """With PLATONIC_PRELOAD_GL_DRIVER=1 (the sanitizer run): Mesa's software DRI driver preloaded
    into the program, so it stays loaded to the end. Mesa unloads it when the display closes, and
    LeakSanitizer would then report what the driver's own globals still point to as leaks from
    an unknown module, which no suppression can name."""
    if os.environ.get("PLATONIC_PRELOAD_GL_DRIVER") != "1":
        return {}
    drivers = sorted(glob.glob("/usr/lib/*/dri/swrast_dri.so"))
    if not drivers:
        raise RuntimeError("PLATONIC_PRELOAD_GL_DRIVER: no swrast_dri.so found")
    return {"LD_PRELOAD": drivers[0]}


class App:
    """One run of the program on a session."""

    def __init__(self, session, env=None, args=(), wrapper=()):
        """`env` changes the session's environment for this run: a value of None removes.
        `args` follow the program's name on its command line; `wrapper` comes before it (a
        command such as prlimit that sets something up and then executes the program)."""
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
            self.proc = subprocess.Popen([*wrapper, program(), *args], env=run_env,
                                         stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=subprocess.STDOUT, preexec_fn=child_setup,
                                         cwd=session.tmp)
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

    def purple_bar_height(self, img):
        """Rows at the top of a client without a picture that are not its purple: the menu bar."""
        return next((y for y in range(img.height) if is_purple(img.pixel(4, y))), img.height)

    def client_is_purple(self):
        """Whether the client shows a menu bar and, below it, at least 100 rows of nothing but
        the form's purple."""
        img = self.client_shot()
        bar = self.purple_bar_height(img)
        area = img.crop(0, bar, img.width, img.height - bar)
        return bar >= 5 and area.height >= 100 and all(is_purple(p) for p in area.pixels())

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
        return session_members(self.proc.pid)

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
