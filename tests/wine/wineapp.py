"""The Windows program under Wine driven like a user, on the Wine sessions of the harness
(harness.wine: an X session with a prefix cloned from the fixture's, a persistent wineserver on
its display): one session per test class, one run of the program per test. Wine draws the
windows' frames itself there, so the X window is the whole Win32 window.

Run as: test_xxx.py path/to/platonic.exe, with PLATONIC_WINE_TEMPLATE naming the fixture's
prefix and PLATONIC_WINE_RUN the launcher (scripts/wine-run).
"""

import os
import sys
import unittest

import harness as H
from harness import driver, images, wine

EXE = None  # the program under test, set by main()

LIME = images.LIME
MENU_LIGHT = 200  # the menu bar's background is lighter than this in every channel


WHITE = (255, 255, 255)
MENU_HIGHLIGHT = (48, 150, 250)  # Wine's highlight of the current menu item


def is_menu_light(p):
    return min(p) > MENU_LIGHT


def is_menu_highlight(p, tol=30):
    return all(abs(a - b) <= tol for a, b in zip(p, MENU_HIGHLIGHT))


def line_rows(box, columns=16):
    """(start, end) runs of the box's rows inked in its first `columns` columns: its lines,
    counted where each one starts (a glyph drawn out of line further right cannot join two)."""
    inked = [any(box.pixel(x, y) != LIME for x in range(min(columns, box.width)))
             for y in range(box.height)]
    return images.text_runs(inked, 1)


class WineApp(driver.App):
    """The program under Wine. Its X window is the whole Win32 window, frame and caption drawn
    by Wine: the client area (menu bar and picture) is found in the picture, below the caption
    and inside the border."""

    def __init__(self, session, env=None):
        super().__init__(session, env, args=(EXE,))
        self.origin = None  # the client area's top left in the X window
        self.box_origin = None  # About's text box's top left in its window, once found

    def find_client(self, img):
        """(left, top, width, height) of the client area in the window's picture: the picture
        is the run of clear colour across a row near the bottom, the menu bar the light rows
        right above it."""
        y = img.height - 8
        xs = [x for x in range(img.width) if images.is_clear(img.pixel(x, y))]
        if not xs:
            return None
        left, right = xs[0], xs[-1] + 1
        probe = left + 2
        gl_top = y
        while gl_top > 0 and images.is_clear(img.pixel(probe, gl_top - 1)):
            gl_top -= 1
        gl_bottom = y
        while gl_bottom < img.height and images.is_clear(img.pixel(probe, gl_bottom)):
            gl_bottom += 1
        bar_top = gl_top
        while bar_top > 0 and is_menu_light(img.pixel(probe, bar_top - 1)):
            bar_top -= 1
        if bar_top == gl_top:
            return None
        return left, bar_top, right - left, gl_bottom - bar_top

    def next_frames(self, count=2):
        """Until the picture has changed `count` times: the program's loop has run meanwhile."""
        for _ in range(count):
            shot = self.model_region(self.client_shot())
            H.wait_until(lambda: H.diff_count(shot, self.model_region(self.client_shot())) > 0,
                         what="the next frame")

    def forget_client(self):
        """Finds the client area again in the next picture (after a resize); returns False."""
        self.origin = None
        return False

    def window_shot(self):
        return self.x.screenshot(self.wid)

    def client_shot(self):
        img = self.window_shot()
        if self.origin is None:
            found = self.find_client(img)
            if found is None:
                return img.crop(0, 0, 1, 1)  # not drawn yet: nothing the waits accept
            self.origin = found
        left, top, width, height = self.origin
        return img.crop(left, top, width, height)

    def client_root(self):
        """The client area's top left in root coordinates."""
        self.client_shot()
        wx, wy, _, _ = self.x.client_geometry(self.wid)
        return wx + self.origin[0], wy + self.origin[1]

    def menu_titles(self, bar=None):
        img = self.client_shot()
        if bar is None:
            bar = self.menu_bar_height(img)
        H.self_check(bar > 5, f"no menu bar found (height {bar})")
        cx, cy = self.client_root()
        dark = [any(images.is_text(img.pixel(xx, yy)) for yy in range(bar))
                for xx in range(img.width)]
        runs = images.text_runs(dark, max(8, bar // 2))
        return [(cx + (a + b) // 2, cy + bar // 2) for a, b in runs]

    def popup_menus(self):
        """The program's open drop-down menus: its mapped override-redirect windows."""
        out = self.x.run(["xdotool", "search", "--onlyvisible", "--classname", "^platonic.exe$"],
                         check=False)
        ids = []
        for wid in out.split():
            info = self.x.run(["xwininfo", "-id", wid], check=False)
            if "Override Redirect State: yes" in info and "Map State: IsViewable" in info:
                if int(info.split("Width:")[1].split()[0]) > 8:  # not the 1x1 IME window
                    ids.append(wid)
        return ids

    def popup_items(self, popup):
        """Root-coordinate centres of an open menu's items: rows of dark text, or of the white
        text on the highlight of the current item (a menu opened by keyboard has one)."""
        def rows():
            px, py, _, _ = self.x.client_geometry(popup)
            img = self.x.screenshot(popup)
            inner = range(4, img.width - 4)

            def text_row(y):
                row = [img.pixel(x, y) for x in inner]
                return (any(images.is_text(p) for p in row)
                        or (any(is_menu_highlight(p) for p in row) and WHITE in row))
            lines = images.text_runs([text_row(y) for y in range(img.height)], 4)
            return [(px + img.width // 2, py + (a + b) // 2) for a, b in lines] or None
        return H.wait_until(rows, what="the drop-down menu's items")

    def click_picture(self):
        """A click into the picture, near its bottom right corner."""
        cx, cy = self.client_root()
        _, _, w, h = self.origin
        self.x.click(cx + w - 20, cy + h - 20)

    def about_box(self, about):
        """The About window's lime text box, cropped from its picture (None before it shows)."""
        img = self.x.screenshot(about)
        lime = [(x, y) for y in range(0, img.height, 2) for x in range(0, img.width, 2)
                if img.pixel(x, y) == LIME]
        if not lime:
            return None
        left = min(x for x, _ in lime)
        top = min(y for _, y in lime)
        while left > 0 and img.pixel(left - 1, top + 4) == LIME:
            left -= 1
        while top > 0 and img.pixel(left + 4, top - 1) == LIME:
            top -= 1
        width = next((x for x in range(left, img.width) if img.pixel(x, top) != LIME), img.width)
        height = next((y for y in range(top, img.height) if img.pixel(left, y) != LIME),
                      img.height)
        self.box_origin = (left, top)
        return img.crop(left, top, width - left, height - top)

    def wait_about_lines(self, about, count, what):
        """Waits until About's box shows `count` lines of text; returns ((width, height), rows)
        of the box and its line runs."""
        def lines():
            box = self.about_box(about)
            if box is None:
                return None
            rows = line_rows(box)
            return ((box.width, box.height), rows) if len(rows) == count else None
        return H.wait_until(lines, what=what)


class WineTestCase(H.SessionTestCase):
    """One Wine session (X, window manager, prefix) per test class, one run of the program per
    test."""

    LOG_PIXELS = None
    SERVER_ARGS = ()

    @classmethod
    def setUpClass(cls):
        cls.x = wine.WineSession(wm=cls.WM, log_pixels=cls.LOG_PIXELS,
                                 server_args=cls.SERVER_ARGS).start()

    def launch_app(self, env=None, args=()):
        app = WineApp(self.x, env)
        self.addCleanup(app.stop)
        return app


def main():
    """Entry point of every Wine test file: the .exe from the command line."""
    global EXE
    if len(sys.argv) < 2:
        raise SystemExit("usage: test_xxx.py path/to/platonic.exe [unittest args]")
    EXE = os.path.abspath(sys.argv.pop(1))
    H.PROGRAM = os.path.abspath(wine.WINE_RUN)
    unittest.main(verbosity=2)
