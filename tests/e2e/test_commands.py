#!/usr/bin/env python3
"""Colour and material commands, chosen with the keyboard."""

import harness as H
from harness import menus

RED, GREEN, BLUE = 0, 1, 2
CHANNEL = {RED: "red", GREEN: "green", BLUE: "blue"}


class CommandsTest(H.SessionTestCase):
    WM = True

    def dominant_share(self, app, channel):
        """Share of the model's pixels whose `channel` clearly exceeds the other two."""
        _, _, pixels = app.model_stats()
        self.assertGreater(len(pixels), 1000, "the model is on screen")
        return sum(1 for p in pixels if H.dominant(p, channel)) / len(pixels)

    def wait_hue(self, app, channel):
        H.wait_until(lambda: self.dominant_share(app, channel) > 0.8,
                     what=f"the model to turn {CHANNEL[channel]}")
        for other in {RED, GREEN, BLUE} - {channel}:
            self.assertLess(self.dominant_share(app, other), 0.05)

    def press(self, app, *keys):
        for k in keys:
            self.x.key(k)

    def test_colours_by_keyboard(self):
        # (keys until a menu is open, keys in the open menus, expected channel)
        cases = [
            # F10 opens the first menu; Right moves to "Цвет" with its first item current;
            # three Downs reach "Зеленый", the fourth.
            (["F10"], ["Right", "Down", "Down", "Down", "Return"], GREEN),
            # Alt selects the first title; Right moves to "Цвет", Down opens it on "Красный";
            # five Downs reach "Синий", the sixth.
            (["alt", "Right", "Down"], ["Down", "Down", "Down", "Down", "Down", "Return"], BLUE),
        ]
        app = self.start_app()
        self.wait_hue(app, RED)
        for opening, in_menu, channel in cases:
            with self.subTest(opening=opening[0], channel=CHANNEL[channel]):
                app.activate()
                self.press(app, *opening)
                app.wait_popup()
                self.press(app, *in_menu)
                app.wait_no_popup()
                self.wait_hue(app, channel)

    def test_material_4_by_digit(self):
        app = self.start_app()
        before = H.mean(app.model_stats()[2])
        titles = app.menu_titles()
        self.x.click(*titles[2])  # "Материал"
        popup = app.wait_popup()
        self.assertEqual(len(app.popup_items(popup)), len(menus.MATERIALS), "the materials")
        self.x.key("4")
        app.wait_no_popup()
        # Material 4 adds a warm emission (0.3, 0.2, 0.2) and a grey ambient to the red model:
        # green and blue rise from next to nothing to well above it.
        def brighter():
            after = H.mean(app.model_stats()[2])
            return after if (after[1] - before[1] > 40 and after[2] - before[2] > 40) else None
        after = H.wait_until(brighter, what="the model to take material 4")
        self.assertGreaterEqual(after[0], before[0] - 5, f"red does not fade: {before} -> {after}")


if __name__ == "__main__":
    H.main()
