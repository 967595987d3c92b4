"""Pictures of the screen and what the tests read from them: binary PPM as ImageMagick's `import`
writes it, the colours of the program's picture and menus, and runs of rows or columns."""

import re

# A run of one pixel's three bytes repeated (matched from a pixel's first byte on).
_SAME_PIXELS = re.compile(rb"(...)\1*", re.DOTALL)

# glClearColor(0.5, 0.5, 0.75).
CLEAR_RGB = (128, 128, 191)


class Image:
    """An RGB picture: width, height and a flat bytes buffer of r, g, b triples."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def crop(self, x, y, w, h):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        rows = [self.data[3 * (yy * self.width + x0):3 * (yy * self.width + x1)]
                for yy in range(y0, y1)]
        return Image(max(0, x1 - x0), max(0, y1 - y0), b"".join(rows))

    def row_runs(self):
        """Each row as its runs of one colour, [(start, end, rgb bytes)] with x in [start, end);
        worked out once."""
        if getattr(self, "_row_runs", None) is None:
            stride, d = 3 * self.width, self.data
            self._row_runs = [[(m.start() // 3 - y * self.width, m.end() // 3 - y * self.width,
                                m.group(1))
                               for m in _SAME_PIXELS.finditer(d, y * stride, (y + 1) * stride)]
                              for y in range(self.height)]
        return self._row_runs

    def pixels(self):
        d = self.data
        for i in range(0, len(d), 3):
            yield d[i], d[i + 1], d[i + 2]


def parse_ppm(blob):
    """Parses binary PPM (P6, maxval 255) as written by ImageMagick."""
    if not blob.startswith(b"P6"):
        raise ValueError("not a binary PPM")
    fields = []
    pos = 2
    while len(fields) < 3:
        while blob[pos:pos + 1].isspace():
            pos += 1
        if blob[pos:pos + 1] == b"#":
            pos = blob.index(b"\n", pos) + 1
            continue
        end = pos
        while not blob[end:end + 1].isspace():
            end += 1
        fields.append(int(blob[pos:end]))
        pos = end
    pos += 1  # the single whitespace byte after maxval
    width, height, maxval = fields
    if maxval != 255:
        raise ValueError(f"unsupported maxval {maxval}")
    data = blob[pos:pos + 3 * width * height]
    if len(data) != 3 * width * height:
        raise ValueError("truncated PPM")
    return Image(width, height, data)


def is_clear(p, tol=12):
    return all(abs(a - b) <= tol for a, b in zip(p, CLEAR_RGB))


# The form's own colour, shown where no OpenGL picture can be drawn.
PURPLE = (128, 0, 128)


def is_purple(p, tol=8):
    return all(abs(a - b) <= tol for a, b in zip(p, PURPLE))


def is_text(p):
    """Dark text on the style's light menu background."""
    return max(p) < 130


# The style's highlight (Fusion: a current menu item or the open menu's title).
HIGHLIGHT_RGB = (48, 140, 198)


def is_highlight(p, tol=20):
    return all(abs(a - b) <= tol for a, b in zip(p, HIGHLIGHT_RGB))


def highlight_runs(img, along_x, min_hits=3):
    """(start, end) runs of columns (along_x) or rows holding the highlight colour."""
    if along_x:
        flags = [sum(1 for y in range(img.height) if is_highlight(img.pixel(x, y))) >= min_hits
                 for x in range(img.width)]
    else:
        flags = [sum(1 for x in range(img.width) if is_highlight(img.pixel(x, y))) >= min_hits
                 for y in range(img.height)]
    return text_runs(flags, 2)


def dominant(p, channel, margin=40):
    """True when channel (0 r, 1 g, 2 b) exceeds both others by `margin`."""
    others = [p[i] for i in range(3) if i != channel]
    return all(p[channel] - o >= margin for o in others)


def model_pixels(img, tol=12):
    """Pixels that are not the clear colour: the model's silhouette."""
    return [p for p in img.pixels() if not is_clear(p, tol)]


def mean(pixels):
    if not pixels:
        return (0.0, 0.0, 0.0)
    n = len(pixels)
    return tuple(sum(p[i] for p in pixels) / n for i in range(3))


def diff_count(a, b, tol=24):
    """Number of pixels whose channels differ by more than `tol` between two same-size images."""
    assert (a.width, a.height) == (b.width, b.height)
    da, db = a.data, b.data
    count = 0
    for i in range(0, len(da), 3):
        if (abs(da[i] - db[i]) > tol or abs(da[i + 1] - db[i + 1]) > tol
                or abs(da[i + 2] - db[i + 2]) > tol):
            count += 1
    return count


def text_runs(flags, gap):
    """(start, end) of runs of True in `flags`, merging runs separated by fewer than `gap`."""
    runs = []
    start = None
    for i, f in enumerate(list(flags) + [False]):
        if f and start is None:
            start = i
        elif not f and start is not None:
            if runs and start - runs[-1][1] < gap:
                runs[-1] = (runs[-1][0], i)
            else:
                runs.append((start, i))
            start = None
    return runs


LIME = (0, 255, 0)  # the About text box


def memo_text_rows(img):
    """The About text box at the client's top left, as ((width, height), text rows): the rows are
    (start, end) runs of box rows holding anything but its lime background."""
    width = next((x for x in range(img.width) if img.pixel(x, 0) != LIME), img.width)
    height = next((y for y in range(img.height) if img.pixel(0, y) != LIME), img.height)
    inked = [any(img.pixel(x, y) != LIME for x in range(width)) for y in range(height)]
    return (width, height), text_runs(inked, 1)
