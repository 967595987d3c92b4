#!/usr/bin/env python3
"""Choosing each of the five solids with the mouse from the "Платон" menu.

The model turns all the time, so a single picture cannot name the solid. Two measures are
stable enough under the turning: the silhouette's area (relative to the GL height squared) puts
the dodecahedron and icosahedron (ratio above 0.24) clearly apart from the tetrahedron, cube and
octahedron (below 0.21), and among the large two the icosahedron shows more flat face shades.
The order below alternates small and large solids, so every choice must move the area across
the gap.
"""

import harness as H

SOLIDS_MENU = 0
TETRAHEDRON, CUBE, OCTAHEDRON, DODECAHEDRON, ICOSAHEDRON = range(5)
NAMES = ["tetrahedron", "cube", "octahedron", "dodecahedron", "icosahedron"]
LARGE = {DODECAHEDRON, ICOSAHEDRON}
AREA_GAP = 0.228  # between the largest small silhouette and the smallest large one

# The program starts with the tetrahedron.
ORDER = [ICOSAHEDRON, CUBE, DODECAHEDRON, OCTAHEDRON, ICOSAHEDRON, TETRAHEDRON]
SAMPLES = 4  # pictures per choice


class SolidsTest(H.SessionTestCase):
    WM = True

    def sample(self, app):
        stats = [app.model_stats()[:2] for _ in range(SAMPLES)]
        return [a for a, _ in stats], max(s for _, s in stats)

    def test_each_solid_from_the_menu(self):
        app = self.start_app()
        areas, _ = self.sample(app)
        self.assertTrue(all(a < AREA_GAP for a in areas), f"tetrahedron at start: {areas}")
        max_shades = {}
        previous_large = False
        for solid in ORDER:
            with self.subTest(solid=NAMES[solid]):
                items = app.choose(SOLIDS_MENU, solid)
                self.assertEqual(len(items), 5, "five solids in the menu")
                areas, shades = self.sample(app)
                large = solid in LARGE
                self.assertNotEqual(large, previous_large, "the order alternates")
                if large:
                    self.assertTrue(all(a > AREA_GAP for a in areas),
                                    f"{NAMES[solid]} should have a large silhouette: {areas}")
                else:
                    self.assertTrue(all(a < AREA_GAP for a in areas),
                                    f"{NAMES[solid]} should have a small silhouette: {areas}")
                previous_large = large
                max_shades[solid] = max(shades, max_shades.get(solid, 0))
        # Twenty faces show more distinct shades than twelve.
        self.assertGreater(max_shades[ICOSAHEDRON], max_shades[DODECAHEDRON], max_shades)


if __name__ == "__main__":
    H.main()
