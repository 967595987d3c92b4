#!/usr/bin/env python3
"""About: opened from the bar by mouse and keyboard, its seven lines in blue italic Arial (or a
metric-compatible stand-in) on lime at its designed place and size in CSS pixels, kept on a small
viewport; it hides when the picture or the menu bar is used, not on Escape, and the model turns
on behind it."""

from harness import browser as B
import webcase as W
from harness.browser import KEYS as K
from harness.images import memo_text_rows
from harness.processes import wait_until

LINES = ["Демонстрационная программа по геометрии.", "Тема: Многогранники. Платоновы тела."]
PLACE = (192, 133, 300, 130)  # left, top, outer width and height
MEMO = (289, 100)
LIME = (0, 255, 0)


class AboutTest(W.PageCase):
    SIZE = (800, 600)  # room for the designed place

    def shown(self):
        return bool(self.b.find_all("dialog")) and self.b.js(
            "const d = document.getElementById('about'); return !!d && d.open;")

    def wait_shown(self):
        wait_until(self.shown, 10, "About shown")

    def wait_hidden(self, what):
        wait_until(lambda: not self.shown(), 10, f"About hidden {what}")
        self.assertFalse(self.lime_on_screen(), f"lime still on screen {what}")

    def lime_on_screen(self):
        shot = self.b.screenshot()
        return sum(1 for p in shot.pixels() if p == LIME) > 100

    def memo(self):
        """The text box: its box on the page and its styles and lines."""
        return self.b.js("""const d = document.getElementById('about');
            const m = [...d.querySelectorAll('*')].find(
                e => getComputedStyle(e).backgroundColor === 'rgb(0, 255, 0)');
            if (!m) return null;
            const r = m.getBoundingClientRect(), s = getComputedStyle(m);
            return {x: r.x, y: r.y, width: r.width, height: r.height, style: s.fontStyle,
                    colour: s.color, family: s.fontFamily, size: s.fontSize,
                    lines: m.innerText.split('\\n')};""")

    def test_seven_lines_at_the_designed_place(self):
        self.assertFalse(self.shown(), "About shown at the start")
        self.b.click("menuitem", "О программе...")
        self.wait_shown()
        self.assertEqual(B.ax_name(self.b.find("dialog")), "О программе...")
        box = self.b.box(self.b.find("dialog"))
        for got, want, what in zip(box, PLACE, ("left", "top", "width", "height")):
            self.assertAlmostEqual(got, want, delta=1, msg=f"About's {what}: {box}")
        memo = self.memo()
        self.assertIsNotNone(memo, "no lime text box in About")
        self.assertEqual((round(memo["width"]), round(memo["height"])), MEMO)
        self.assertAlmostEqual(memo["x"], PLACE[0], delta=2, msg="the box's left")
        lines = [line for line in memo["lines"] if line.strip()]
        self.assertEqual(len(lines), 7, lines)
        self.assertEqual(lines[:2], LINES)
        self.assertEqual(memo["style"], "italic")
        self.assertEqual(memo["colour"], "rgb(0, 0, 255)")
        self.assertTrue(memo["family"].replace('"', "").startswith("Arial"), memo["family"])
        self.assertEqual(memo["size"], "11px")
        # On screen: the lime box of its designed size with seven rows of blue text.
        shot = self.b.screenshot().crop(round(memo["x"]), round(memo["y"]), *MEMO)
        size, rows = memo_text_rows(shot)
        self.assertEqual(size, MEMO, "the lime box on screen")
        self.assertEqual(len(rows), 7, f"text rows on screen: {rows}")
        # Blue where the glyphs are, however each engine blends their edges into the lime.
        blue = sum(1 for p in shot.pixels() if p[2] > 128 and p[2] > p[1] and p[0] < 80)
        self.assertGreater(blue, 300, "no blue text")
        # The model turns on behind it.
        frames = self.b.hook()["frames"]
        self.b.wait_frames(5, since=frames)
        self.assertTrue(self.shown())

    def test_hides_when_the_picture_or_the_bar_is_used(self):
        canvas = self.b.canvas()
        # A point of the picture clear of About.
        spot = (canvas["x"] + 20, canvas["y"] + canvas["height"] - 20)
        for what, use in [("by a click into the picture", lambda: self.b.click_at(*spot)),
                          ("by a click on the bar", lambda: self.b.click("menuitem", "Цвет")),
                          ("by the keyboard on the bar", self.tab_to_bar)]:
            with self.subTest(what):
                self.b.click("menuitem", "О программе...")
                self.wait_shown()
                use()
                self.wait_hidden(what)
                if self.b.find_all("menu"):
                    self.b.press(K.ESCAPE)
                self.assertFalse(self.b.hook()["ended"])

    def tab_to_bar(self):
        for _ in range(6):
            node = self.b.focused()
            if B.ax_role(node) == "menuitem" and B.ax_name(node) in W.BAR:
                return
            self.b.press(K.TAB)
        raise AssertionError(f"Tab never reached the bar ({B.ax_name(self.b.focused())})")

    def test_keyboard_opens_it_and_escape_leaves_it(self):
        self.tab_to_bar()
        self.b.press(K.END)
        wait_until(lambda: (B.ax_role(self.b.focused()), B.ax_name(self.b.focused()))
                   == ("menuitem", "О программе..."), 10,
                   "the focus on О программе...")
        self.b.press(K.ENTER)
        self.wait_shown()
        self.b.press(K.ESCAPE)
        self.b.wait_page_time(300)
        self.assertTrue(self.shown(), "Escape hid About")
        self.assertFalse(self.b.hook()["ended"], "Escape in About ended the program")
        # Its close button (the only one of its title bar) hides it; it opens again as often as
        # asked.
        for _ in range(2):
            self.b.click("button", "Закрыть")
            self.wait_hidden("by its close button")
            self.b.click("menuitem", "О программе...")
            self.wait_shown()

    def test_dragged_by_its_title_it_stays_on_the_page(self):
        self.b.click("menuitem", "О программе...")
        self.wait_shown()
        w, h = self.SIZE

        def box():
            return self.b.box(self.b.find("dialog"))

        def grip():
            """A point of the title bar, left of its close button."""
            left, top, _, _ = box()
            return left + 60, top + 8

        # Each drag takes the title far past one side (the pointer to the viewport's edge);
        # About stops at that side, all of it on the page.
        for side, end, check in [
                ("left", lambda g: (0, g[1]), lambda b: b[0]),
                ("top", lambda g: (g[0], 0), lambda b: b[1]),
                ("right", lambda g: (w - 1, g[1]), lambda b: w - b[0] - b[2]),
                ("bottom", lambda g: (g[0], h - 1), lambda b: h - b[1] - b[3]),
                ("top left", lambda g: (0, 0), lambda b: max(b[0], b[1])),
                ("bottom right", lambda g: (w - 1, h - 1),
                 lambda b: max(w - b[0] - b[2], h - b[1] - b[3]))]:
            with self.subTest(side=side):
                before = box()
                self.b.drag(grip(), end(grip()))
                after = wait_until(lambda: (lambda b: b if b != before else None)(box()), 10,
                                   f"About moved {side}")
                left, top, width, height = after
                self.assertTrue(left >= 0 and top >= 0 and left + width <= w + 0.5
                                and top + height <= h + 0.5, f"About off the page: {after}")
                self.assertAlmostEqual(check(after), 0, delta=0.5,
                                       msg=f"About short of the {side} side: {after}")
                self.assertEqual((round(width), round(height)), PLACE[2:])
        self.assertTrue(self.shown())

    def test_kept_on_a_small_viewport(self):
        self.b.set_viewport((320, 240))
        try:
            self.b.click("menuitem", "О программе...")
            self.wait_shown()
            left, top, width, height = self.b.box(self.b.find("dialog"))
            self.assertGreaterEqual(left, 0)
            self.assertGreaterEqual(top, 0)
            self.assertLessEqual(left + width, 320 + 0.5)
            self.assertLessEqual(top + height, 240 + 0.5)
            self.assertAlmostEqual(width, PLACE[2], delta=1)
        finally:
            self.b.set_viewport(self.SIZE)


if __name__ == "__main__":
    W.main()
