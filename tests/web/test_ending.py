#!/usr/bin/env python3
"""Escape ends the program as far as a page can: the clock stops, the picture gives way to a
Russian line saying so, with a way to start again; other keys change nothing."""

import re

from harness import browser as B
import webcase as W
from harness.browser import KEYS as K
from harness.processes import wait_until

CYRILLIC = re.compile("[А-Яа-яЁё]")


class EndingTest(W.PageCase):
    # The page tries window.close(), which a page the user opened may not do.
    ALLOWED_CONSOLE = ("close-refused",)

    def assert_ended(self):
        h = self.b.wait_hook(lambda h: h["ended"], "the program ended")
        line = wait_until(lambda: self.b.element_text("message"), 10, "the #message line")
        self.assertRegex(line.strip(), CYRILLIC, "the line is not Russian")
        shown = self.b.js("""const m = document.getElementById('message');
            const r = m.getBoundingClientRect(), s = getComputedStyle(m);
            return r.width > 0 && r.height > 0 && s.visibility !== 'hidden'
                   && r.top < innerHeight && r.left < innerWidth;""")
        self.assertTrue(shown, "the #message line is not on screen")
        canvas = self.b.canvas()
        self.assertFalse(canvas and canvas["visible"], "the picture is still shown")
        self.assertEqual(self.b.find_all("image"), [], "the picture is still in the tree")
        # The clock and the frames stand still while the page goes on.
        self.b.wait_page_time(400)
        later = self.b.hook()
        self.assertEqual((later["ticks"], later["frames"]), (h["ticks"], h["frames"]),
                         "the clock or the frames went on after the end")
        return line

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
        self.b.press(K.ESCAPE)
        self.assert_ended()
        starts = [n for n in self.b.ax_nodes() if B.ax_role(n) in ("link", "button")
                  and CYRILLIC.search(B.ax_name(n) or "")]
        self.assertEqual(len(starts), 1, "no one Russian link or button to start again")
        self.b.click_at(*self.b.centre(starts[0]))
        h = self.b.wait_hook(lambda h: not h["ended"] and h["frames"] >= 1, "a new start")
        self.b.wait_hook(lambda later: later["ticks"] > h["ticks"]
                         and later["frames"] > h["frames"], "the new start turning")
        self.assertEqual((h["solid"], h["colour"], h["material"]), (0, -1, -1))
        self.assert_picture([], "after a new start")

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


if __name__ == "__main__":
    W.main()
