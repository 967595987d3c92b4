#!/usr/bin/env python3
"""The browser tests' picture reading and comparison (harness.pictures) against the plain
definitions, pixel by pixel: PNG screenshots decoded under every row filter, the compared
(interior) pixels of a reference and the pixels a shot gets wrong. The harness does each of
these on whole rows at once; a slip there would let a wrong picture pass every browser test, or
fail a right one."""

import random
import struct
import unittest
import zlib

from harness import pictures as P
from harness.images import CLEAR_RGB, Image


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def png(width, height, channels, pixels, filters):
    """A PNG of `pixels` (rows of `channels` bytes a pixel), row y filtered by filters[y]."""
    stride = width * channels
    raw = bytearray()
    prev = bytes(stride)
    for y in range(height):
        line = pixels[y * stride:(y + 1) * stride]
        kind = filters[y]
        raw.append(kind)
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            raw.append((line[i] - (0, a, b, (a + b) >> 1, paeth(a, b, c))[kind]) & 0xFF)
        prev = line
    return png_of_rows(width, height, channels, bytes(raw))


def png_of_rows(width, height, channels, raw):
    """A PNG of filtered rows as they are (each its filter's byte, then the row)."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body)))
    header = struct.pack(">IIBBBBB", width, height, 8, {3: 2, 4: 6}[channels], 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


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


class DecodePngTest(unittest.TestCase):

    def test_every_row_filter_gives_the_pixels_back(self):
        rnd = random.Random(1)
        cases = [("none", [0]), ("sub", [1]), ("up", [2]), ("average", [3]), ("paeth", [4]),
                 ("mixed", [0, 1, 2, 3, 4]), ("up and paeth", [2, 4])]
        for name, kinds in cases:
            for channels in (3, 4):
                for _ in range(15):
                    with self.subTest(name, channels=channels):
                        w, h = rnd.randrange(1, 40), rnd.randrange(1, 20)
                        # Flat runs (what the fast paths skip over) broken by stray pixels.
                        colours = [bytes(rnd.randrange(256) for _ in range(channels))
                                   for _ in range(3)]
                        pixels = b"".join(
                            colours[(x // rnd.choice((1, 4, 40)) + y // 3) % 3]
                            if rnd.random() > 0.1
                            else bytes(rnd.randrange(256) for _ in range(channels))
                            for y in range(h) for x in range(w))
                        image = P.decode_png(png(w, h, channels, pixels,
                                                 [rnd.choice(kinds) for _ in range(h)]))
                        rgb = pixels if channels == 3 else b"".join(
                            pixels[i:i + 3] for i in range(0, len(pixels), 4))
                        self.assertEqual((image.width, image.height, image.data), (w, h, rgb))

    def test_a_bad_filter_or_a_short_picture_is_refused(self):
        row = bytes(12)
        self.assertEqual(P.decode_png(png_of_rows(4, 2, 3, b"\0" + row + b"\2" + row)).data,
                         bytes(24))
        for name, rows in (("filter 5", b"\0" + row + b"\5" + row),
                           ("a row short", b"\0" + row + b"\0" + row[:-1])):
            with self.subTest(name), self.assertRaises(ValueError):
                P.decode_png(png_of_rows(4, 2, 3, rows))
        with self.assertRaises(ValueError):
            P.decode_png(b"GIF89a")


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
