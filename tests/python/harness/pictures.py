"""Pictures of the page and the Mesa references they are held against: PNG screenshots decoded,
the reference tool (web_reference) run for a state and a range of poses, and the comparison of
the interior pixels of faces and background.

The page's flat-shaded faces are each one colour, on SwiftShader as on llvmpipe; only their
edges may differ between the two rasterizers. So a reference pixel counts when the square of
radius INTERIOR around it is one colour in the reference; those pixels must match the page's
within TOLERANCE per channel.
"""

import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import zlib

from harness.images import CLEAR_RGB, Image, parse_ppm

INTERIOR = 2     # pixels: the radius of the one-colour square around a compared pixel
TOLERANCE = 4    # per channel, 8-bit
MISMATCH = 0.005  # the share of compared pixels allowed outside the tolerance
MIN_FACE = 300   # compared face pixels a picture must have, so an empty one cannot pass
STEP = 0.1       # degrees per tick, about each axis


def decode_png(blob):
    """An Image from an 8-bit, non-interlaced RGB or RGBA PNG, as the browsers write screenshots."""
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos = 8
    idat = []
    width = height = channels = None
    while pos < len(blob):
        length, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        body = blob[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {2: 3, 6: 4}.get(colour)
            if depth != 8 or channels is None or interlace:
                raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}")
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    if len(raw) < height * (stride + 1):
        raise ValueError("truncated PNG")
    rows = []
    prev = bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = raw[start + 1:start + 1 + stride]
        if kind == 1:
            line = _unfilter_sub(line, channels)
        elif kind == 2:
            line = _add_bytes(line, prev)
        elif kind == 3:
            line = _unfilter_average(line, prev, channels)
        elif kind == 4:
            line = _unfilter_paeth(line, prev, channels)
        elif kind != 0:
            raise ValueError(f"bad PNG filter {kind}")
        prev = line
        rows.append(line)
    data = b"".join(rows)
    if channels == 4:
        data = bytearray(data)
        del data[3::4]
    return Image(width, height, bytes(data))


def _add_bytes(a, b):
    """a + b byte by byte, modulo 256 (two byte strings of one length), on whole numbers: the
    low seven bits of each byte are added without carry into the next, the top bits by xor."""
    n = len(a)
    low, top = _masks(n)
    x, y = int.from_bytes(a, "little"), int.from_bytes(b, "little")
    return (((x & low) + (y & low)) ^ ((x ^ y) & top)).to_bytes(n, "little")


_MASKS = {}


def _masks(n):
    if n not in _MASKS:
        _MASKS[n] = (int.from_bytes(b"\x7f" * n, "little"), int.from_bytes(b"\x80" * n, "little"))
    return _MASKS[n]


def _unfilter_sub(line, channels):
    """Each byte plus the decoded one `channels` before it: a running sum along the row, made
    in doubling steps (every byte gets the sum of the 1, 2, 4, ... pixels before it)."""
    shift = channels
    while shift < len(line):
        line = _add_bytes(line, bytes(shift) + line[:-shift])
        shift *= 2
    return line


def _unfilter_average(line, prev, channels):
    out = bytearray(line)
    for i in range(len(out)):
        left = out[i - channels] if i >= channels else 0
        out[i] = (out[i] + ((left + prev[i]) >> 1)) & 0xFF
    return bytes(out)


_NONZERO = re.compile(rb"[^\x00]")


def _unfilter_paeth(line, prev, channels):
    """Paeth's predictor undone. Where the pixel before is the same as the one above it
    (left == up-left), the prediction is the byte above: so a row is copied from the one above
    as long as it repeats it and its filtered bytes are zero, and worked byte by byte only from
    where it differs until it repeats the row above again for a whole pixel."""
    n = len(line)
    out = bytearray(n)
    i = 0
    while i < n:
        # Here the `channels` bytes before i equal the row above's (or i is in the first pixel).
        found = _NONZERO.search(line, i)
        if found is None:
            out[i:] = prev[i:]
            break
        j = found.start()
        out[i:j] = prev[i:j]
        i = j
        same = 0  # bytes in a row equal to the row above, up to i
        while i < n and same < channels:
            a = out[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            out[i] = (line[i] + pred) & 0xFF
            same = same + 1 if out[i] == b else 0
            i += 1
    return bytes(out)


def is_clear(p, tol=1):
    return all(abs(a - b) <= tol for a, b in zip(p, CLEAR_RGB))


class Reference:
    """The Mesa pictures of one state: the menu commands `clicks` ("Цвет/Зеленый", in the order
    the user gave them) at a canvas size, for each pose asked."""

    def __init__(self, tool, width, height, clicks=()):
        self.tool = tool
        self.width = width
        self.height = height
        self.clicks = list(clicks)

    def render(self, poses):
        """[(pose, Image)] for the (angleX, angleY) poses, and the picture's name and
        description as the desktop window gives them. What the tool gave for the same arguments
        before is read back from its cache (reference_cache) instead of drawn again."""
        args = ["--size", f"{self.width}x{self.height}"]
        for click in self.clicks:
            args += ["--click", click]
        for ax, ay in poses:
            args += ["--pose", f"{ax:.4f},{ay:.4f}"]
        cache = ReferenceCache.of(self.tool)
        found = cache.read(args)
        if found is None:
            found = self.run(args)
            cache.write(args, *found)
        images, name, description = found
        if len(images) != len(poses):
            raise RuntimeError(f"web_reference gave {len(images)} pictures for {len(poses)} poses")
        return list(zip(poses, images)), name, description

    def run(self, args):
        """The tool run with `args` (less its --out): its pictures, name and description."""
        with tempfile.TemporaryDirectory(prefix="platonic-ref-") as out:
            run = subprocess.run([self.tool, "--out", out] + args, capture_output=True,
                                 check=False)
            if run.returncode != 0:
                raise RuntimeError(f"web_reference failed: {run.stderr.decode(errors='replace')}")
            result = json.loads(run.stdout)
            images = []
            for path in result["files"]:
                with open(path, "rb") as f:
                    images.append(parse_ppm(f.read()))
        return images, result["name"], result["description"]

    def text(self):
        """The accessible name and description of the state, as the desktop window has them."""
        _, name, description = self.render([(0.0, 0.0)])
        return name, description


class ReferenceCache:
    """What the reference tool gave, kept beside it (TOOL-cache/DIGEST/), so the browser tests
    of every engine and page draw each state and set of poses once: one file per run of the
    tool, named by a hash of its arguments, in a folder named by a hash of the tool's bytes and
    of the environment that picks Mesa's driver (a rebuilt tool starts a new folder and the old
    ones go). A file is written aside and renamed into place, so two tests that run at once
    each read a whole file or none; one that cannot be read is drawn again."""

    _known = {}
    ENVIRONMENT = ("LIBGL_", "GALLIUM_", "MESA_", "LP_", "GALLIVM_")
    # Bytes kept at most: past them, the files least recently used go (read files are touched).
    LIMIT = 256 << 20

    def __init__(self, folder):
        self.folder = folder

    @classmethod
    def of(cls, tool):
        st = os.stat(tool)
        key = (os.path.abspath(tool), st.st_mtime_ns, st.st_size)
        if key not in cls._known:
            digest = hashlib.sha256()
            with open(tool, "rb") as f:
                for block in iter(lambda: f.read(1 << 20), b""):
                    digest.update(block)
            for name in sorted(os.environ):
                if name.startswith(cls.ENVIRONMENT):
                    digest.update(f"\0{name}={os.environ[name]}".encode())
            top = os.path.abspath(tool) + "-cache"
            folder = os.path.join(top, digest.hexdigest()[:32])
            try:
                os.makedirs(folder, exist_ok=True)
                for other in os.listdir(top):
                    if other != os.path.basename(folder):
                        shutil.rmtree(os.path.join(top, other), ignore_errors=True)
            except OSError:
                folder = None
            cls._known[key] = cls(folder)
        return cls._known[key]

    def path(self, args):
        return os.path.join(self.folder, hashlib.sha256("\0".join(args).encode()).hexdigest())

    def read(self, args):
        """(images, name, description) kept for `args`, or None."""
        if self.folder is None:
            return None
        try:
            path = self.path(args)
            with open(path, "rb") as f:
                head, body = f.read().split(b"\n", 1)
            os.utime(path)
            meta = json.loads(head)
            data = zlib.decompress(body)
            w, h = meta["width"], meta["height"]
            size = 3 * w * h
            if len(data) != size * meta["count"]:
                return None
            images = [Image(w, h, data[i:i + size]) for i in range(0, len(data), size)]
            return images, meta["name"], meta["description"]
        except (OSError, ValueError, KeyError, zlib.error):
            return None

    def write(self, args, images, name, description):
        if self.folder is None or not images:
            return
        w, h = images[0].width, images[0].height
        if any((i.width, i.height) != (w, h) for i in images):
            return
        meta = {"args": args, "width": w, "height": h, "count": len(images), "name": name,
                "description": description}
        body = zlib.compress(b"".join(i.data for i in images), 1)
        part = None
        try:
            fd, part = tempfile.mkstemp(dir=self.folder, prefix=".part-")
            with os.fdopen(fd, "wb") as f:
                f.write(json.dumps(meta, ensure_ascii=True).encode() + b"\n" + body)
            os.replace(part, self.path(args))
        except OSError:
            if part is not None:
                try:
                    os.unlink(part)
                except OSError:
                    pass
            return
        self.trim()

    def trim(self):
        """Removes the files least recently used until those left hold 3/4 of LIMIT, once
        they hold more than LIMIT."""
        kept = []
        for entry in os.scandir(self.folder):
            try:
                if not entry.name.startswith("."):
                    st = entry.stat()
                    kept.append((st.st_mtime_ns, st.st_size, entry.path))
            except OSError:
                pass
        total = sum(size for _, size, _ in kept)
        if total <= self.LIMIT:
            return
        for _, size, path in sorted(kept):
            if total <= self.LIMIT * 3 // 4:
                break
            try:
                os.unlink(path)
            except OSError:
                pass
            total -= size


def poses_between(before, after, back=30, most=40):
    """The poses a frame shown between two readings of the hook may have: from `back` ticks
    before the first reading's (the frame on screen lags the program's angle) to the second's.
    Faces move their interior pixels little over a degree or two, so at most `most` poses are
    tried, evenly spaced. A reading is (ticks, angleX, angleY)."""
    ticks0, ax0, ay0 = before
    last = max(0, after[0] - ticks0)
    every = max(1, -(-(last + back) // most))
    poses = []
    for k in list(range(-min(back, ticks0), last, every)) + [last]:
        poses.append(tuple(a + k * STEP if 0 <= a + k * STEP <= 360 else (a + k * STEP) % 360
                           for a in (ax0, ay0)))
    return poses


def interior(image, radius=INTERIOR, grid=1):
    """The pixels (on a grid of that pitch) whose square of `radius` is all one colour, as an
    Interior: runs of such pixels along rows, how many there are, and how many of them belong to
    the model (are not the clear colour)."""
    h = image.height
    # Per row: where a pixel's row of the square is one colour, as [start, end) with the colour.
    span = 2 * radius + 1
    rows = [[(s + radius, e - radius, c) for s, e, c in runs if e - s >= span]
            for runs in image.row_runs()]
    runs = []
    count = face = 0
    for y in range(radius, h - radius, grid):
        found = rows[y - radius]
        for yy in range(y - radius + 1, y + radius + 1):
            found = _meet(found, rows[yy])
        for a, b, colour in found:
            x0 = a + (radius - a) % grid  # the first x of the grid (radius + k * grid) in it
            n = len(range(x0, b, grid))
            if n:
                runs.append((y, x0, n, colour))
                count += n
                if not is_clear(colour):
                    face += n
    return Interior(grid, runs, count, face)


def _meet(p, q):
    """The overlaps of two rows' sorted [start, end) runs where both have the same colour."""
    out = []
    i = j = 0
    while i < len(p) and j < len(q):
        a0, b0, c0 = p[i]
        a1, b1, c1 = q[j]
        lo, hi = max(a0, a1), min(b0, b1)
        if lo < hi and c0 == c1:
            out.append((lo, hi, c0))
        if b0 < b1:
            i += 1
        else:
            j += 1
    return out


class Interior:
    """The compared pixels of a reference: `runs` of (y, x, n, rgb bytes), n pixels of one colour
    on row y from x on, every `grid` pixels; `count` of them in all, `face` on the model."""

    def __init__(self, grid, runs, count, face):
        self.grid = grid
        self.runs = runs
        self.count = count
        self.face = face

    def pixels(self):
        """{(x, y): rgb} of every compared pixel."""
        return {(x + k * self.grid, y): tuple(c)
                for y, x, n, c in self.runs for k in range(n)}


_OFF = {}  # (value, tol): 256 bytes, 1 where a byte differs from value by more than tol


def _off(value, tol):
    table = _OFF.get((value, tol))
    if table is None:
        table = _OFF[(value, tol)] = bytes(int(abs(v - value) > tol) for v in range(256))
    return table


def mismatches(shot, inner, tol=TOLERANCE):
    """The compared pixels (an Interior) where the shot differs by more than `tol` in a channel,
    as [(x, y, expected, got)], row by row."""
    out = []
    w, d, step = shot.width, shot.data, 3 * inner.grid
    for y, x, n, colour in inner.runs:
        j = 3 * (w * y + x)
        end = j + step * (n - 1) + 1
        # Each channel of the run's pixels (every `step` bytes) as 0 within tol, 1 beyond.
        flags = [d[j + c:end + c:step].translate(_off(colour[c], tol)) for c in range(3)]
        if not any(1 in f for f in flags):
            continue
        bad = (int.from_bytes(flags[0], "big") | int.from_bytes(flags[1], "big")
               | int.from_bytes(flags[2], "big")).to_bytes(n, "big")
        want = tuple(colour)
        k = bad.find(1)
        while k >= 0:
            i = j + step * k
            out.append((x + k * inner.grid, y, want, (d[i], d[i + 1], d[i + 2])))
            k = bad.find(1, k + 1)
    return out


class Match:
    """How a shot compares with the best of its candidate references."""

    def __init__(self, pose, compared, face, bad):
        self.pose = pose
        self.compared = compared
        self.face = face
        self.bad = bad

    @property
    def ok(self):
        return self.face >= MIN_FACE and len(self.bad) <= MISMATCH * self.compared

    def __str__(self):
        sample = ", ".join(f"({x},{y}) want {w} got {g}" for x, y, w, g in self.bad[:6])
        return (f"pose {self.pose[0]:.1f},{self.pose[1]:.1f}: {len(self.bad)} of "
                f"{self.compared} interior pixels off by more than {TOLERANCE} "
                f"({self.face} of them on faces; at least {MIN_FACE} needed) {sample}")


def best_match(shot, candidates):
    """The candidate (pose, Image) whose interior pixels the shot matches best. A coarse pass
    over a grid of every 4th pixel picks the two closest; they are then compared in full."""
    for _, ref in candidates:
        if (ref.width, ref.height) != (shot.width, shot.height):
            raise AssertionError(f"shot is {shot.width}x{shot.height}, reference "
                                 f"{ref.width}x{ref.height}")
    scored = []
    for pose, ref in candidates:
        coarse = interior(ref, grid=4)
        scored.append((len(mismatches(shot, coarse)) / max(1, coarse.count), pose, ref))
    scored.sort(key=lambda s: s[0])
    best = None
    for _, pose, ref in scored[:2]:
        inner = interior(ref)
        m = Match(pose, inner.count, inner.face, mismatches(shot, inner))
        if best is None or len(m.bad) < len(best.bad):
            best = m
    return best


def save_ppm(image, path):
    """Writes an Image as binary PPM (for a failing test's evidence)."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (image.width, image.height) + image.data)
