"""A long run of random use: menu commands (solids, colours, materials), keys, resizes (down to a
GL area of no height and up to one larger than the screen), minimise and restore, About shown
and hidden. Shared by the short soak in the test run and the long one in tests/stress/soak.

After it the program must still turn the model, and its resident memory, read each time with the
window back at its standard size, is reported (and compared by the caller).
"""

import random
import subprocess
import time

from . import menus
from .driver import ABOUT_TITLE
from .processes import self_check, wait_until

STANDARD_CLIENT = (400, 300)
LARGE_CLIENT = (2600, 2000)  # far larger than the 1024 x 768 screen
HARMLESS_KEYS = ["Right", "Left", "Up", "Down", "a", "1", "space", "Return", "shift+Right"]


class Soak:
    def __init__(self, session, app, seed=10, log=None):
        self.x = session
        self.app = app
        self.rng = random.Random(seed)
        self.counts = {}
        self.samples = []  # (seconds since start, RSS KiB) at checkpoints
        self.start = None
        self.log = log or (lambda message: None)
        self.bar = None

    # -- actions; each leaves the main window shown at its standard size with no menu open --

    def standard_size(self):
        self.x.xdotool("windowsize", "--sync", self.app.wid, *STANDARD_CLIENT)
        self.app.wait_geometry_settled(self.app.wid, quiet=0.2)
        # Back at its size the window shows a picture with the model again.
        self.app.wait_model_drawn()

    def menu_command(self):
        title = self.rng.randrange(len(menus.ROWS))
        item = self.rng.randrange(len(menus.ROWS[title]))
        self.app.choose(title, item)

    def solid_by_keyboard(self):
        self.app.activate()
        self.x.key("F10")
        self.app.wait_popup()
        for _ in range(self.rng.randrange(5)):
            self.x.key("Down")
        self.x.key("Return")
        self.app.wait_no_popup()

    def keys(self):
        self.app.activate()
        for _ in range(self.rng.randrange(1, 6)):
            self.x.key(self.rng.choice(HARMLESS_KEYS))
        self.app.check_alive()

    def resize(self, kind=None):
        kind = kind or self.rng.choice(["zero", "one", "large", "random", "random"])
        if kind == "zero":
            size = (STANDARD_CLIENT[0], self.bar)  # the menu bar and a GL area of no height
        elif kind == "one":
            size = (1, 1)
        elif kind == "large":
            size = LARGE_CLIENT
        else:
            size = (self.rng.randrange(120, 1000), self.rng.randrange(60, 740))
        self.x.xdotool("windowsize", "--sync", self.app.wid, *size)
        # Let a few ticks and paints run at that size before going back.
        time.sleep(self.rng.uniform(0.05, 0.4))
        self.app.check_alive()
        self.standard_size()

    def minimise_and_restore(self):
        self.x.xdotool("windowminimize", "--sync", self.app.wid)
        wait_until(lambda: not self.x.is_viewable(self.app.wid), what="the window to minimise")
        time.sleep(self.rng.uniform(0.05, 0.5))  # the clock runs on while minimised
        self.app.check_alive()
        self.x.xdotool("windowactivate", "--sync", self.app.wid)
        wait_until(lambda: self.x.is_viewable(self.app.wid), what="the window to come back")
        # While openbox animates the restore the window can be unmapped once more, and a
        # picture of it fails: wait until one succeeds.
        wait_until(self.picture_possible, what="a picture of the restored window")
        self.app.wait_model_drawn()

    def picture_possible(self):
        try:
            self.app.client_shot()
        except subprocess.CalledProcessError:
            return False
        return True

    def about(self):
        self.x.click(*self.app.menu_titles()[3])
        about = wait_until(lambda: [w for w in self.x.find_windows(ABOUT_TITLE,
                                                                      pid=self.app.proc.pid)
                                      if self.x.is_viewable(w)], what="the About window")[0]
        time.sleep(self.rng.uniform(0.0, 0.3))
        cx, cy, cw, ch = self.x.client_geometry(self.app.wid)
        self.x.click(cx + cw - 20, cy + ch - 20)
        wait_until(lambda: not self.x.is_viewable(about), what="About to hide")

    ACTIONS = [(menu_command, 4), (solid_by_keyboard, 1), (keys, 2), (resize, 3),
               (minimise_and_restore, 1), (about, 2)]

    # -- the run --

    def checkpoint(self):
        self.standard_size()
        rss = self.app.rss_kib()
        elapsed = time.monotonic() - self.start
        self.samples.append((elapsed, rss))
        self.log(f"{elapsed:7.1f} s  RSS {rss} KiB  actions {sum(self.counts.values())}")
        return rss

    def run(self, seconds, checkpoint_every=60.0):
        """Random actions for `seconds`; a memory checkpoint after each `checkpoint_every`
        seconds and at the end. Returns the checkpoints."""
        self.start = time.monotonic()
        self.standard_size()
        self.bar = self.app.menu_bar_height(self.app.client_shot())
        self_check(5 < self.bar < STANDARD_CLIENT[1] // 2, f"menu bar height {self.bar}")
        # Every kind of action once first, the extreme sizes included: the memory read after the
        # first minute then already holds what each needs at most (the allocator keeps freed
        # memory for reuse), and a later rise means something grows with use.
        for kind in ("zero", "one", "large"):
            self.resize(kind)
        for action, _ in self.ACTIONS:
            action(self)
        actions = [a for a, weight in self.ACTIONS for _ in range(weight)]
        next_checkpoint = self.start + checkpoint_every
        while time.monotonic() - self.start < seconds:
            action = self.rng.choice(actions)
            action(self)
            self.counts[action.__name__] = self.counts.get(action.__name__, 0) + 1
            self.app.check_alive()
            now = time.monotonic()
            if now >= next_checkpoint and now - self.start < seconds:
                self.checkpoint()
                next_checkpoint += checkpoint_every
        self.checkpoint()
        return self.samples
