#!/usr/bin/env python3
"""Escape ends the program as far as a page can, and the page never closes itself: the clock
stops, the picture gives way to the line saying so, announced, with the focus on its button,
which starts it again (Enter or a click), also in a tab with nothing else in its history, which
a page would be let close. Other keys change nothing; the keys that would leave the page (Alt+Left,
Alt+Home), pressed on the picture, keep it where the browser lets a page keep them."""

from harness import browser as B
from harness import texts as T
import webcase as W
from harness.browser import KEYS as K
from harness.processes import wait_until

FOCUSED = """const e = document.activeElement;
    return e && e !== document.body ? [e.localName, e.textContent] : null;"""


class EndingTest(W.PageCase):

    def assert_ended(self):
        h = self.b.wait_hook(lambda h: h["ended"], "the program ended")
        wait_until(lambda: W.shown_text(self.b), 10, "the ended line")
        self.assertEqual(W.shown_text(self.b), [T.PAGE_ENDED, T.PAGE_AGAIN])
        self.assertEqual(self.b.element_text("announce"), T.PAGE_ENDED, "the end not announced")
        self.assertEqual(self.b.js(FOCUSED), ["button", T.PAGE_AGAIN], "the focus is elsewhere")
        canvas = self.b.canvas()
        self.assertFalse(canvas and canvas["visible"], "the picture is still shown")
        self.assertEqual(self.b.find_all("image"), [], "the picture is still in the tree")
        # The clock and the frames stand still while the page goes on.
        self.b.wait_page_time(400)
        later = self.b.hook()
        self.assertEqual((later["ticks"], later["frames"]), (h["ticks"], h["frames"]),
                         "the clock or the frames went on after the end")

    def assert_new_start(self):
        h = self.b.wait_hook(lambda h: not h["ended"] and h["frames"] >= 1, "a new start")
        self.b.wait_hook(lambda later: later["ticks"] > h["ticks"]
                         and later["frames"] > h["frames"], "the new start turning")
        self.assertEqual((h["solid"], h["colour"], h["material"]), (0, -1, -1))
        self.assert_picture([], "after a new start")

    def test_escape_ends_the_program(self):
        cases = [("just opened", False, K.ESCAPE), ("after a click into the picture", True,
                                                     K.ESCAPE),
                 ("with Shift", True, K.SHIFT + K.ESCAPE)]
        for what, click, key in cases:
            with self.subTest(what):
                self.open_page()
                if click:
                    canvas = self.b.canvas()
                    self.b.click_at(canvas["x"] + canvas["width"] / 2,
                                    canvas["y"] + canvas["height"] / 2)
                self.b.press(key)
                self.assert_ended()

    def test_the_ended_page_offers_a_new_start(self):
        for what in ("a click", "Enter"):
            with self.subTest(what):
                self.open_page()
                self.b.press(K.ESCAPE)
                self.assert_ended()
                starts = [n for n in self.b.ax_nodes() if B.ax_role(n) in ("link", "button")]
                self.assertEqual([B.ax_name(n) for n in starts], [T.PAGE_AGAIN])
                if what == "Enter":
                    self.b.press(K.ENTER)
                else:
                    self.b.click_at(*self.b.centre(starts[0]))
                self.assert_new_start()

    def test_escape_keeps_a_tab_with_nothing_else_in_its_history(self):
        # As a double-click on the file opens it: the one tab a page may close itself, and
        # where it is the browser's only one, the browser would end with it.
        with self.b.lone_tab(self.source.url) as still_open:
            self.b.wait_frames(1)
            self.assertEqual(self.b.js("return history.length;"), 1)
            self.b.press(K.ESCAPE)
            self.b.wait_page_time(300)
            self.assertTrue(still_open(), "the tab closed")
            self.assert_ended()
            self.b.press(K.ENTER)
            self.assert_new_start()

    def test_other_keys_change_nothing(self):
        canvas = self.b.canvas()
        self.b.click_at(canvas["x"] + 5, canvas["y"] + 5)
        self.choose("Цвет", "Зеленый")
        self.b.wait_hook(lambda h: h["colour"] == 3, "green chosen")
        canvas = self.b.canvas()
        self.b.click_at(canvas["x"] + 5, canvas["y"] + 5)
        for key in (K.ARROW_LEFT, K.ARROW_UP, K.ENTER, K.SPACE, "a", "1", "4", K.F1,
                    K.BACKSPACE, K.DELETE):
            self.b.press(key)
        frames = self.b.hook()["frames"]
        self.b.wait_frames(3, since=frames)
        h = self.b.hook()
        self.assertFalse(h["ended"])
        self.assertEqual((h["solid"], h["colour"], h["material"]), (0, 3, -1))
        self.assert_picture([("Цвет", "Зеленый")], "after other keys")


class LeavingKeysTest(W.PageCase):
    """Alt+Left (back) and Alt+Home (the home page) pressed on the picture as a keyboard gives
    them, in a browser in a real window: the page and the program stay, where the engine lets a
    page keep the key (its engine row's `keeps_from_page`)."""

    WINDOW = True

    def test_the_picture_keeps_the_keys_that_leave_the_page(self):
        for chord in ("alt+Left", "alt+Home"):
            with self.subTest(chord):
                if chord not in self.b.engine.keeps_from_page:
                    self.skipTest(f"{self.b.engine.title} lets no page keep {chord}")
                self.b.open("about:blank", wait_frame=False)
                self.open_page()
                self.assertGreaterEqual(self.b.js("return history.length;"), 2)
                canvas = self.b.canvas()
                self.b.click_at(canvas["x"] + canvas["width"] / 2,
                                canvas["y"] + canvas["height"] / 2)
                before = self.b.hook()
                self.b.press_in_window(chord)
                self.b.wait_page_time(500)
                self.assertEqual(self.b.js("return location.href;"), self.source.url)
                h = self.b.hook()
                self.assertIsNotNone(h, "the page went away")
                self.assertGreater(h["ticks"], before["ticks"], "the program started again")
                self.assertFalse(h["ended"])


if __name__ == "__main__":
    W.main()
