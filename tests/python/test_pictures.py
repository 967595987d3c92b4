#!/usr/bin/env python3
"""The browser tests' picture comparison (harness.pictures) against the plain definitions,
pixel by pixel: the compared (interior) pixels of a reference and the pixels a shot gets wrong.
The harness works on whole rows at once; a slip there would let a wrong picture pass every
browser test, or fail a right one."""

import random
import unittest

from harness import pictures as P
from harness.images import CLEAR_RGB, Image


def flat_picture(rnd, width, height, colours):
    """A picture of one-colour blocks on the clear colour, with a few stray pixels: faces, their
    edges and noise."""
    data = bytearray(bytes(CLEAR_RGB) * (width * height))
    for _ in range(rnd.randrange(0, 30)):
        x0, y0 = rnd.randrange(width), rnd.randrange(height)
        x1, y1 = min(width, x0 + rnd.randrange(1, 25)), min(height, y0 + rnd.randrange(1, 25))
        colour = rnd.choice(colours)
        for y in range(y0, y1):
            data[3 * (width * y + x0):3 * (width * y + x1)] = colour * (x1 - x0)
    for _ in range(rnd.randrange(0, 20)):
        i = rnd.randrange(width * height)
        data[3 * i:3 * i + 3] = bytes(rnd.randrange(256) for _ in range(3))
    return Image(width, height, bytes(data))


def interior_by_definition(image, radius, grid):
    """{(x, y): rgb} of the pixels on the grid whose square of `radius` is one colour."""
    out = {}
    for y in range(radius, image.height - radius, grid):
        for x in range(radius, image.width - radius, grid):
            square = {image.pixel(xx, yy) for yy in range(y - radius, y + radius + 1)
                      for xx in range(x - radius, x + radius + 1)}
            if len(square) == 1:
                out[(x, y)] = image.pixel(x, y)
    return out


class ComparisonTest(unittest.TestCase):

    def test_interior_pixels_and_mismatches_as_defined(self):
        rnd = random.Random(2)
        for case in range(120):
            w, h = rnd.randrange(1, 45), rnd.randrange(1, 45)
            colours = [bytes(CLEAR_RGB)] + [bytes(rnd.randrange(256) for _ in range(3))
                                            for _ in range(rnd.randrange(1, 4))]
            reference = flat_picture(rnd, w, h, colours)
            # The shot: the reference with some channels off by a little or a lot.
            shot = bytearray(reference.data)
            for _ in range(rnd.randrange(0, 150)):
                i = rnd.randrange(len(shot))
                shot[i] = max(0, min(255, shot[i] + rnd.choice((-255, -5, -4, 4, 5, 60))))
            shot = Image(w, h, bytes(shot))
            for radius, grid in ((2, 1), (2, 4), (1, 3), (0, 1)):
                with self.subTest(case=case, size=(w, h), radius=radius, grid=grid):
                    inner = P.interior(reference, radius, grid)
                    want = interior_by_definition(reference, radius, grid)
                    self.assertEqual(inner.pixels(), want)
                    self.assertEqual(inner.count, len(want))
                    self.assertEqual(inner.face, sum(1 for p in want.values()
                                                     if not P.is_clear(p)))
                    for tol in (0, P.TOLERANCE):
                        wrong = [(x, y, p, shot.pixel(x, y)) for (x, y), p in want.items()
                                 if any(abs(a - b) > tol for a, b in zip(p, shot.pixel(x, y)))]
                        self.assertEqual(P.mismatches(shot, inner, tol), wrong)

    def test_the_best_match_is_the_pose_shown(self):
        # Three candidate poses: a face moved sideways; the shot is the middle one, a little
        # off in colour as another rasterizer draws it.
        candidates = []
        for x in (10, 20, 30):
            data = bytearray(bytes(CLEAR_RGB) * (80 * 60))
            for y in range(15, 45):
                data[3 * (80 * y + x):3 * (80 * y + x + 30)] = bytes((200, 40, 40)) * 30
            candidates.append(((x, x), Image(80, 60, bytes(data))))
        shot = Image(80, 60, bytes(min(255, v + 2) for v in candidates[1][1].data))
        match = P.best_match(shot, candidates)
        self.assertEqual(match.pose, (20, 20))
        self.assertTrue(match.ok, str(match))
        self.assertEqual(match.bad, [])
        # The other two are far from it, so the shot of one fails against the other.
        self.assertFalse(P.best_match(candidates[0][1], candidates[2:]).ok)


if __name__ == "__main__":
    unittest.main(verbosity=2)
