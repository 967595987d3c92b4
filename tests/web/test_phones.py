#!/usr/bin/env python3
"""The page on phones and tablets, upright and across: the picture is never taller than wide,
centred in the client on the form's colour, so the whole solid stays in view as it turns (the
projection's 60° field then spans the width too); where the main pointer is a finger, every
target (bar items, menu rows, About's close button, the ended line's button) is at least 44 CSS
pixels each way, and a mouse sees the desktop's sizes unchanged.

The page's picture is held against Mesa's at the size the page gives it; over a full turn the
poses are Mesa's at that size (the program's two angles are equal at every tick)."""

from harness import browser as B
import webcase as W
from harness.images import CLEAR_RGB, PURPLE
from harness.processes import wait_until

from harness import pictures as P

# CSS pixels: phones and tablets held upright and across.
SCREENS = [(360, 640), (640, 360), (390, 844), (844, 390), (768, 1024), (1024, 768)]
TURN = [(6.0 * k, 6.0 * k) for k in range(60)]  # a full turn, every 6 degrees
TARGET = 44  # CSS pixels, each way, for a finger


def border(image):
    """The pixels of an image's outermost rows and columns."""
    w, h, d = image.width, image.height, image.data
    row = 3 * w
    lines = [d[:row], d[(h - 1) * row:h * row]]  # the top and bottom rows
    lines += [d[i::row] for i in range(3)]  # the left column, channel by channel
    lines += [d[row - 3 + i::row] for i in range(3)]  # the right column
    top, bottom = (list(zip(r[0::3], r[1::3], r[2::3])) for r in lines[:2])
    left, right = (list(zip(*lines[k:k + 3])) for k in (2, 5))
    return top + bottom + left + right


class PhonePictureTest(W.PageCase):
    SIZE = SCREENS[0]

    def tearDown(self):
        self.b.set_viewport(self.SIZE)
        super().tearDown()

    def settled(self):
        """The canvas once its backing store has its CSS size (device pixels)."""
        def look():
            c = self.b.canvas()
            want = (round(c["width"] * c["dpr"]), round(c["height"] * c["dpr"]))
            return c if (c["backingWidth"], c["backingHeight"]) == want else None
        return wait_until(look, 10, "the backing store at the canvas's size")

    def test_whole_solid_in_view_on_every_screen_shape(self):
        chosen = []
        for i, size in enumerate(SCREENS):
            with self.subTest(size=size):
                self.b.set_viewport(size)
                wait_until(lambda: self.client()["width"] == size[0], 10, "the new viewport")
                self.settled()
                # The page's picture is Mesa's, whose whole solid stays inside it as it turns
                # (its outermost pixels are the clear colour, in every pose of a turn).
                menu, item = "Платон", W.SOLIDS[i % len(W.SOLIDS)]
                self.choose(menu, item)
                chosen.append((menu, item))
                h = self.b.wait_hook(lambda h, s=i % len(W.SOLIDS): h["solid"] == s, item)
                self.b.wait_frames(2, since=h["frames"])
                self.assert_picture(chosen, f"{item} at {size[0]}x{size[1]}")
                picture, _, _ = self.b.picture()
                width, height = picture.width, picture.height
                self.assertEqual(set(border(picture)), {CLEAR_RGB}, "the solid at the edge")
                for solid in W.SOLIDS:
                    images, _, _ = P.Reference(W.CONFIG.reference, width, height,
                                                [f"Платон/{solid}"]).render(TURN)
                    touching = [pose[0] for pose, image in images
                                if set(border(image)) != {CLEAR_RGB}]
                    self.assertEqual(touching, [], f"{solid} at {width}x{height} touches the "
                                     "picture's edge at these angles")
                # The picture spans the client's width, as tall as that at most, centred.
                c = self.settled()
                client, above, below = self.assert_placed(c)
                # Around it the client shows the form's colour: the rows just above and below.
                shot = self.b.screenshot()
                for y in ([round(c["y"]) - 1, round(client["y"])] if above >= 1 else []) + (
                        [round(c["y"] + c["height"]),
                         round(client["y"] + client["height"]) - 1] if below >= 1 else []):
                    row = {shot.pixel(x, y) for x in range(0, size[0], 7)}
                    self.assertEqual(row, {PURPLE}, f"row {y} beside the picture")


class TouchTargetTest(W.PageCase):
    SIZE = SCREENS[0]

    def setUp(self):
        if not self.browser.engine.touch:
            self.skipTest(f"{self.browser.engine.title}'s driver cannot make a finger the main "
                          "pointer")
        super().setUp()

    def tearDown(self):
        if self.b.engine.touch:
            self.b.emulate_touch(False)
        super().tearDown()

    def targets(self):
        """{what: (left, top, width, height)} of the bar's items, the rows of each drop-down
        (each opened in turn by a click on its bar item) and About's close button (About
        opened, then closed again)."""
        boxes = {}
        for name in W.BAR:
            boxes[name] = self.b.box(self.b.find("menuitem", name))
        for menu, rows in W.MENUS.items():
            self.b.click("menuitem", menu)
            for row in rows:
                boxes[f"{menu}/{row}"] = self.b.box(self.menu_item(row))
            self.b.press(B.KEYS.ESCAPE)
            wait_until(lambda: not self.b.find_all("menu"), 10, f"{menu} closed")
        self.b.click("menuitem", "О программе...")
        boxes["About"] = self.b.box(self.b.find("dialog"))
        boxes["About/close"] = self.b.box(self.b.find("button", "Закрыть"))
        boxes["About/memo"] = tuple(self.b.js(
            "const r = document.querySelector('#about .memo').getBoundingClientRect();"
            "return [r.x, r.y, r.width, r.height];"))
        self.b.click("button", "Закрыть")
        wait_until(lambda: not self.b.find_all("dialog"), 10, "About closed")
        return boxes

    def without_touch_rules(self, measure):
        """`measure()` with the page's rules for a coarse pointer taken out of its style sheets,
        which are then put back as they were."""
        taken = self.b.js("""const taken = [];
            for (const sheet of document.styleSheets) {
              const rules = sheet.cssRules;
              for (let i = rules.length - 1; i >= 0; --i) {
                if (rules[i].media && /pointer:\\s*coarse/.test(rules[i].media.mediaText)) {
                  taken.push([[...document.styleSheets].indexOf(sheet), i, rules[i].cssText]);
                  sheet.deleteRule(i);
                }
              }
            }
            window.touchRulesForTest = taken;
            return taken.length;""")
        try:
            return taken, measure()
        finally:
            self.b.js("""for (const [s, i, text] of window.touchRulesForTest.reverse())
                           document.styleSheets[s].insertRule(text, i);""")

    def test_every_target_fits_a_finger(self):
        if not self.b.engine.touch:
            self.skipTest(f"{self.b.engine.title}'s driver cannot make a finger the main "
                          "pointer (browser.ENGINES)")
        self.b.emulate_touch(True)
        for size in (SCREENS[0], SCREENS[1]):
            with self.subTest(size=size):
                self.b.set_viewport(size)
                self.open_page()
                self.assertTrue(self.b.js("return matchMedia('(pointer: coarse)').matches;"))
                boxes = self.targets()
                small = {k: v for k, v in boxes.items()
                         if k != "About/memo" and (v[2] < TARGET or v[3] < TARGET)}
                self.assertEqual(small, {}, "targets under 44 CSS px")
                # All of it on the screen: the drop-downs' rows and About with its whole text.
                outside = {k: v for k, v in boxes.items()
                           if v[0] < 0 or v[1] < 0 or v[0] + v[2] > size[0] + 0.5
                           or v[1] + v[3] > size[1] + 0.5}
                self.assertEqual(outside, {}, "targets off the screen")
                about, memo = boxes["About"], boxes["About/memo"]
                self.assertLessEqual(memo[1] + memo[3], about[1] + about[3] + 0.5,
                                     "About's text cut off")
                # A tap on the bar opens a menu and a tap on a row chooses it.
                self.b.tap(*self.b.centre(self.b.find("menuitem", "Цвет")))
                self.b.tap(*self.b.centre(self.menu_item("Синий")))
                self.b.wait_hook(lambda h: h["colour"] == 5, "blue chosen by taps")
                # Ended, the line's button starts the program again.
                self.b.press(B.KEYS.ESCAPE)
                self.b.wait_hook(lambda h: h["ended"], "the program ended")
                box = self.b.box(self.b.find("button", "Запустить снова"))
                self.assertTrue(box[2] >= TARGET and box[3] >= TARGET, f"the line's button {box}")

    def test_a_mouse_sees_the_desktop_sizes(self):
        # With a finger the touch rules make the difference; with the mouse they make none.
        if self.b.engine.touch:
            self.b.emulate_touch(True)
            self.open_page()
            taken, plain = self.without_touch_rules(self.targets)
            self.assertGreater(taken, 0, "no rules for a coarse pointer")
            self.assertNotEqual(plain, self.targets(), "the touch rules change nothing")
            self.b.emulate_touch(False)
            self.open_page()
        self.assertFalse(self.b.js("return matchMedia('(pointer: coarse)').matches;"))
        mouse = self.targets()
        taken, plain = self.without_touch_rules(self.targets)
        self.assertGreater(taken, 0, "no rules for a coarse pointer")
        self.assertEqual(mouse, plain, "a mouse sees other sizes")


if __name__ == "__main__":
    W.main()
