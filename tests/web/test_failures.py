#!/usr/bin/env python3
"""The page when WebGL fails: a browser without WebGL shows a Russian line in the picture's place
and keeps its menus and About; a lost context (WEBGL_lose_context) stops the picture, and the
restored one draws the same state again, twice over."""

import re

from harness import browser as B
import webcase as W
from harness.processes import wait_until

CYRILLIC = re.compile("[А-Яа-яЁё]")

class NoWebGLTest(W.PageCase):
    ARGS = ("--disable-webgl",)
    WEBGL = False

    def test_line_in_the_picture_place_and_menus_still_work(self):
        self.assertFalse(self.b.js("return !!document.createElement('canvas')"
                                   ".getContext('webgl');"), "this browser still has WebGL")
        line = wait_until(lambda: self.b.element_text("message"), 10, "the #message line")
        self.assertRegex(line, CYRILLIC)
        self.assertEqual(self.b.hook()["frames"], 0)
        self.assertFalse(self.b.hook()["ended"])
        # The menus work and change the state; About opens and closes.
        self.choose("Цвет", "Зеленый")
        self.b.wait_hook(lambda h: h["colour"] == 3, "green chosen without WebGL")
        self.choose("Платон", "Икосаэдр")
        self.b.wait_hook(lambda h: h["solid"] == 4, "the icosahedron chosen without WebGL")
        self.b.click("menuitem", "О программе...")
        dialog = self.b.find("dialog")
        self.assertEqual(B.ax_name(dialog), "О программе...")
        self.assertIn("Демонстрационная программа по геометрии.",
                      self.b.element_text("about") or "")
        self.b.click("menuitem", "Платон")
        wait_until(lambda: not self.b.find_all("dialog"), 10, "About hidden by the menu bar")
        self.assertTrue(self.b.element_text("message"), "the line went away")


class LostContextTest(W.PageCase):
    # The browser's own notes on a context lost on purpose.
    ALLOWED_CONSOLE = ("context-lost",)

    def test_lost_and_restored_context_draws_the_same_state(self):
        chosen = [("Платон", "Додекаэдр"), ("Цвет", "Голубой"), ("Материал", "2")]
        for menu, item in chosen:
            self.choose(menu, item)
        self.b.wait_hook(lambda h: h["material"] == 1, "the choices made")
        self.assert_picture(chosen, "before the loss")
        for round_ in (1, 2):
            with self.subTest(round=round_):
                self.assertTrue(self.b.js(W.LOSE_CONTEXT % "loseContext"), "no WEBGL_lose_context")
                lost = self.b.wait_hook(lambda h: h["contextLost"], "the context lost")
                self.b.wait_page_time(300)
                self.assertEqual(self.b.hook()["frames"], lost["frames"],
                                 "frames presented on a lost context")
                # The menus still take commands while the picture waits.
                self.choose("Цвет", "Желтый" if round_ == 1 else "Голубой")
                self.assertTrue(self.b.js(W.LOSE_CONTEXT % "restoreContext"))
                back = self.b.wait_hook(lambda h: not h["contextLost"], "the context restored")
                self.b.wait_frames(2, since=back["frames"])
                current = chosen + [("Цвет", "Желтый")] + ([("Цвет", "Голубой")]
                                                             if round_ == 2 else [])
                self.assert_picture(current, f"after restore {round_}")


if __name__ == "__main__":
    W.main()
