#!/usr/bin/env python3
"""The browser tests' picture reading and comparison (harness.pictures) against the plain
definitions, pixel by pixel: PNG screenshots decoded under every row filter, the compared
(interior) pixels of a reference, the pixels a shot gets wrong, and the reference tool's cache.
The harness does each of these on whole rows at once; a slip there would let a wrong picture
pass every browser test, or fail a right one."""

import os
import random
import struct
import tempfile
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


class ReferenceCacheTest(unittest.TestCase):
    """The cache gives back exactly what the tool gave, per arguments and per tool."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="platonic-test-ref-")
        # A stand-in tool: its pictures are a colour from its arguments; it counts its runs.
        self.tool = os.path.join(self.folder, "web_reference")
        self.runs = os.path.join(self.folder, "runs")
        self.write_tool(40)

    def tearDown(self):
        import shutil
        shutil.rmtree(self.folder, ignore_errors=True)

    def write_tool(self, red):
        with open(self.tool, "w") as f:
            f.write(f"""#!/usr/bin/env python3
import json, sys
args = sys.argv[1:]
out = args[args.index("--out") + 1]
w, h = map(int, args[args.index("--size") + 1].split("x"))
poses = [args[i + 1] for i, a in enumerate(args) if a == "--pose"]
files = []
for n, pose in enumerate(poses):
    path = f"{{out}}/pose-{{n}}.ppm"
    green = int(float(pose.split(",")[0])) % 256
    with open(path, "wb") as f:
        f.write(b"P6\\n%d %d\\n255\\n" % (w, h) + bytes(({red}, green, len(args))) * (w * h))
    files.append(path)
with open({self.runs!r}, "a") as f:
    f.write("run\\n")
print(json.dumps({{"files": files, "name": "n{red}", "description": "d" + str(len(poses))}}))
""")
        os.chmod(self.tool, 0o755)

    def run_count(self):
        try:
            with open(self.runs) as f:
                return len(f.read().split())
        except FileNotFoundError:
            return 0

    def render(self, poses, clicks=()):
        images, name, description = P.Reference(self.tool, 3, 2, clicks).render(poses)
        return [(pose, image.width, image.height, image.data) for pose, image in images], \
            name, description

    def test_the_same_arguments_are_drawn_once_and_given_back_as_drawn(self):
        P.ReferenceCache._known.clear()
        first = self.render([(1.0, 2.0), (7.0, 0.0)])
        self.assertEqual(first[1:], ("n40", "d2"))
        self.assertEqual(first[0][1][3], bytes((40, 7, 8)) * 6)
        self.assertEqual(self.render([(1.0, 2.0), (7.0, 0.0)]), first)
        self.assertEqual(self.run_count(), 1)
        # Other poses, another state: drawn anew.
        self.assertNotEqual(self.render([(3.0, 2.0)]), first)
        self.render([(1.0, 2.0), (7.0, 0.0)], ["Цвет/Синий"])
        self.assertEqual(self.run_count(), 3)
        # Another process (a test of another engine) reads what this one kept.
        P.ReferenceCache._known.clear()
        self.assertEqual(self.render([(1.0, 2.0), (7.0, 0.0)]), first)
        self.assertEqual(self.run_count(), 3)

    def test_a_rebuilt_tool_or_a_damaged_file_is_drawn_again(self):
        P.ReferenceCache._known.clear()
        first = self.render([(5.0, 5.0)])
        cache = P.ReferenceCache.of(self.tool)
        with open(cache.path(["--size", "3x2", "--pose", "5.0000,5.0000"]), "r+b") as f:
            f.seek(-3, os.SEEK_END)
            f.write(b"xyz")
        self.assertEqual(self.render([(5.0, 5.0)]), first)
        self.assertEqual(self.run_count(), 2)
        self.write_tool(90)
        os.utime(self.tool, ns=(1, 1))  # another build, whatever the clock
        second = self.render([(5.0, 5.0)])
        self.assertEqual(second[1], "n90")
        self.assertEqual(second[0][0][3], bytes((90, 5, 6)) * 6)
        self.assertEqual(self.run_count(), 3)
        # The folder of the old tool is gone.
        self.assertEqual(len(os.listdir(self.tool + "-cache")), 1)

    def test_past_its_limit_the_least_recently_used_go(self):
        P.ReferenceCache._known.clear()
        cache = P.ReferenceCache.of(self.tool)
        poses = [[(float(k), 0.0)] * 20 for k in range(5)]
        for k, pose in enumerate(poses):
            self.render(pose)
            os.utime(cache.path(self.args_of(pose)), ns=(k * 10**9, k * 10**9))
        sizes = [os.path.getsize(cache.path(self.args_of(p))) for p in poses]
        self.render(poses[0])  # read, so used last
        self.assertEqual(self.run_count(), 5)
        limit = P.ReferenceCache.LIMIT
        try:
            # Room for four files: a sixth written leaves three, the two used last and itself.
            P.ReferenceCache.LIMIT = sum(sizes[:4]) + 1
            self.render([(9.0, 9.0)] * 20)
        finally:
            P.ReferenceCache.LIMIT = limit
        kept = [os.path.exists(cache.path(self.args_of(p))) for p in poses]
        self.assertEqual(kept, [True, False, False, False, True])
        self.assertTrue(os.path.exists(cache.path(self.args_of([(9.0, 9.0)] * 20))))

    @staticmethod
    def args_of(poses):
        args = ["--size", "3x2"]
        for ax, ay in poses:
            args += ["--pose", f"{ax:.4f},{ay:.4f}"]
        return args


if __name__ == "__main__":
    unittest.main(verbosity=2)
