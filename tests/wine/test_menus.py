#!/usr/bin/env python3
"""The native menu bar under Wine: each solid chosen with the mouse, colours and materials by
mouse and by keyboard (Alt and F10 select the bar; the digits choose in the open "Материал")."""

import wineapp as W
from harness import menus
from wineapp import H

RED, GREEN, BLUE = 0, 1, 2
SOLIDS, COLOURS, MATERIALS = 0, 1, 2
TETRAHEDRON, CUBE, OCTAHEDRON, DODECAHEDRON, ICOSAHEDRON = range(5)
NAMES = ["tetrahedron", "cube", "octahedron", "dodecahedron", "icosahedron"]
LARGE = {DODECAHEDRON, ICOSAHEDRON}
# Silhouette area over the picture's height squared: the dodecahedron and icosahedron are
# above, the other three below (as in tests/e2e/test_solids.py).
AREA_GAP = 0.228
ORDER = [ICOSAHEDRON, CUBE, DODECAHEDRON, OCTAHEDRON, ICOSAHEDRON, TETRAHEDRON]


class MenusTest(W.WineTestCase):

    def share(self, app, channel):
        _, _, pixels = app.model_stats()
        self.assertGreater(len(pixels), 500, "the model is on screen")
        return sum(1 for p in pixels if H.dominant(p, channel)) / len(pixels)

    def wait_hue(self, app, channel):
        H.wait_until(lambda: self.share(app, channel) > 0.6,
                     what=f"the model to take colour channel {channel}")

    def wait_material_4(self, app, before):
        # Material 4 adds a warm emission and a grey ambient: green and blue rise well above the
        # red model's next to nothing.
        H.wait_until(lambda: (lambda m: m[1] - before[1] > 40 and m[2] - before[2] > 40)(
            H.mean(app.model_stats()[2])), what="the model to take material 4")

    def test_each_solid_by_mouse(self):
        app = self.start_app()
        areas = [app.model_stats()[0] for _ in range(3)]
        self.assertTrue(all(a < AREA_GAP for a in areas), f"tetrahedron at start: {areas}")
        for solid in ORDER:
            with self.subTest(solid=NAMES[solid]):
                items = app.choose(SOLIDS, solid)
                self.assertEqual(len(items), 5, "five solids in the menu")
                areas = [app.model_stats()[0] for _ in range(4)]
                if solid in LARGE:
                    self.assertTrue(all(a > AREA_GAP for a in areas), f"{NAMES[solid]}: {areas}")
                else:
                    self.assertTrue(all(a < AREA_GAP for a in areas), f"{NAMES[solid]}: {areas}")

    def test_colour_and_material_by_mouse(self):
        app = self.start_app()
        self.wait_hue(app, RED)
        items = app.choose(COLOURS, 3)  # "Зеленый"
        self.assertEqual(len(items), len(menus.COLOURS), "the colours")
        self.wait_hue(app, GREEN)
        app.choose(COLOURS, 0)  # "Красный"
        self.wait_hue(app, RED)
        before = H.mean(app.model_stats()[2])
        items = app.choose(MATERIALS, 3)  # "4"
        self.assertEqual(len(items), len(menus.MATERIALS), "the materials")
        self.wait_material_4(app, before)

    def test_colour_by_keyboard(self):
        # F10 and Alt select the bar on its first title; Right moves along it, Down opens the
        # menu on its first item.
        cases = [(["F10", "Right", "Down"], ["Down"] * 3 + ["Return"], GREEN),
                 (["alt", "Right", "Down"], ["Down"] * 5 + ["Return"], BLUE)]
        app = self.start_app()
        self.wait_hue(app, RED)
        for opening, in_menu, channel in cases:
            with self.subTest(opening=opening[0]):
                app.activate()
                for key in opening:
                    self.x.key(key)
                popup = app.wait_popup()
                self.assertEqual(len(app.popup_items(popup)), len(menus.COLOURS),
                                 "the colour menu is open")
                for key in in_menu:
                    self.x.key(key)
                app.wait_no_popup()
                self.wait_hue(app, channel)

    def test_material_by_digit(self):
        app = self.start_app()
        before = H.mean(app.model_stats()[2])
        app.activate()
        for key in ["alt", "Right", "Right", "Down"]:
            self.x.key(key)
        popup = app.wait_popup()
        self.assertEqual(len(app.popup_items(popup)), len(menus.MATERIALS),
                         "the material menu is open")
        self.x.key("4")
        app.wait_no_popup()
        self.wait_material_4(app, before)


if __name__ == "__main__":
    W.main()
