#!/usr/bin/env python3
"""The About text keeps its designed layout whatever sans-serif fonts the machine has.

Its seven lines are set in "Arial" at 11 px. Where Arial itself is missing, fontconfig may put
a face with a taller line pitch in its place (Nimbus Sans, which ImageMagick and Ghostscript pull
in, gives 16 px lines), and the last line falls out of the 100 px box; a wider or narrower face
changes the lines' widths. The program prefers the metric-compatible Liberation Sans, and with
no such face keeps Arial's pitch and widths in whatever face it gets. These tests run the About
window at 96 and 192 dpi under the machine's fontconfig set-up, under one that ranks Nimbus Sans
first for the designed faces, and under ones whose only fonts are Nimbus Sans and DejaVu (no
Liberation, no Arimo) or DejaVu alone. They read the lines' pitch and the first line's width.
"""

import os
import subprocess

import harness as H
from harness import menus

LINES = 7
MEMO_SIZE = (289, 100)  # at 96 dpi
LINE_PITCH = 13  # Arial's line spacing at 11 px
# The ink of the first line in Arial at 11 px, italic (its advance is 242.5 px), at 96 dpi. Unless
# the program makes good their widths, Nimbus Sans draws it 3.7 % narrower (234 px), DejaVu Sans
# 10 % wider (266 px), a narrow face 20 % narrower; made good, the ink of either is 1.6 % wider
# (247 px: their side bearings differ). The tolerance lies between.
FIRST_LINE_WIDTH = 243
WIDTH_TOLERANCE = 0.025
# A fontconfig set-up whose only fonts are in `dirs`, with the system's rules (aliases).
ONLY_DIRS = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  {dirs}
  <cachedir>{cache}</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
"""
URW = "/usr/share/fonts/opentype/urw-base35"
DEJAVU = "/usr/share/fonts/truetype/dejavu"
NIMBUS_FIRST = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test name="family"><string>Arial</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Nimbus Sans</string></edit>
  </match>
  <match target="pattern">
    <test name="family"><string>MS Sans Serif</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Nimbus Sans</string></edit>
  </match>
</fontconfig>
"""


def fc_match(family, env):
    return subprocess.run(["fc-match", "-f", "%{family[0]}", family], env=env, check=True,
                          stdout=subprocess.PIPE).stdout.decode()


def font_file(pattern, family):
    """The file the system's fontconfig gives for `pattern`, which must be of `family` (fc-match
    falls back to another face when it has none): Debian 12 keeps Liberation 2 in liberation2/,
    Debian 13 in liberation/."""
    out = subprocess.run(["fc-match", "-f", "%{family[0]}\n%{file}", pattern], check=True,
                         stdout=subprocess.PIPE).stdout.decode().split("\n")
    H.self_check(out[0] == family, f"fontconfig has no {family}: {pattern} gives {out}")
    return out[1]


def only_dirs(*dirs):
    return ONLY_DIRS.replace("{dirs}", "\n  ".join(f"<dir>{d}</dir>" for d in dirs))


def first_line_width(img, box, rows):
    """Width of the ink of the first text row inside the box."""
    top, bottom = rows[0]
    inked = [x for x in range(box[0])
             if any(img.pixel(x, y) != H.LIME for y in range(top, bottom))]
    return inked[-1] + 1 - inked[0]


class AboutFontsCase(H.SessionTestCase):
    """One density and one fontconfig set-up (None: the machine's own) per X session; ARIAL is
    the family fontconfig gives for "Arial" there."""
    WM = True
    FONTCONFIG = None
    ARIAL = "Liberation Sans"

    def test_seven_lines_inside_the_box(self):
        env = {}
        if self.FONTCONFIG is None:
            # These machines have Nimbus Sans: the case the layout has to survive.
            self.assertEqual(fc_match("Nimbus Sans", self.x.env), "Nimbus Sans",
                             "fonts-urw-base35 is not installed")
        else:
            env["FONTCONFIG_FILE"] = os.path.join(self.x.tmp, "fonts.conf")
            with open(env["FONTCONFIG_FILE"], "w", encoding="utf-8") as f:
                f.write(self.FONTCONFIG.replace("{cache}", os.path.join(self.x.tmp, "fc-cache")))
        self.assertEqual(fc_match("Arial", {**self.x.env, **env}), self.ARIAL,
                         "the font set-up does not give the face this case is about")
        app = self.start_app(env)
        about = app.show_about()
        scale = (self.DPI or 96) / 96
        box, rows = H.memo_text_rows(self.x.screenshot(about))
        self.assertEqual(box, tuple(round(v * scale) for v in MEMO_SIZE), "the lime box")
        self.assertEqual(len(rows), LINES, f"text rows inside the box: {rows}")
        self.assertLess(rows[-1][1], box[1], f"the last line touches the box's bottom: {rows}")
        pitch = (rows[-1][0] - rows[0][0]) / (LINES - 1)
        self.assertAlmostEqual(pitch, LINE_PITCH * scale, delta=scale,
                               msg=f"line pitch of the designed 11 px face: {rows}")
        width = first_line_width(self.x.screenshot(about), box, rows)
        self.assertLessEqual(abs(width - FIRST_LINE_WIDTH * scale),
                             WIDTH_TOLERANCE * FIRST_LINE_WIDTH * scale,
                             f"the first line's width: {width} px")


SET_UPS = [  # (name, fontconfig, fontconfig's family for "Arial", densities)
    ("MachineFonts", None, "Liberation Sans", (96, 192)),
    ("NimbusSansFirst", NIMBUS_FIRST, "Nimbus Sans", (96, 192)),
    ("OnlyNimbusSansAndDejaVu", only_dirs(URW, DEJAVU), "Nimbus Sans", (96, 192)),
    ("OnlyDejaVu", only_dirs(DEJAVU), "DejaVu Sans", (96,)),
    ("OnlyNimbusSans", only_dirs(URW), "Nimbus Sans", (96,)),
]
for name, conf, arial, dpis in SET_UPS:
    for dpi in dpis:
        cls = f"{name}At{dpi}"
        globals()[cls] = type(cls, (AboutFontsCase,), {"DPI": None if dpi == 96 else dpi,
                                                       "FONTCONFIG": conf, "ARIAL": arial})
del AboutFontsCase  # only the concrete cases run

BAR_TITLES, SOLIDS = menus.BAR, menus.SOLIDS


def rendered_width(text, font_file, pixels=11):
    """Ink width of `text` set in a font file at `pixels`, as ImageMagick (FreeType) draws it."""
    return int(subprocess.run(
        ["convert", "-density", "72", "-pointsize", str(pixels), "-font", font_file,
         f"label:{text}", "-trim", "-format", "%w", "info:"],
        check=True, stdout=subprocess.PIPE).stdout)


def ink_runs(img, gap):
    """(start, end) column runs of text pixels of a picture."""
    dark = [any(H.is_text(img.pixel(x, y)) for y in range(img.height)) for x in range(img.width)]
    return H.text_runs(dark, gap)


class MenuFontTest(H.SessionTestCase):
    """A minimal install has only Liberation's fonts, and fontconfig's sans-serif is then
    Liberation Mono: the menu bar's titles and the drop-down menus' items must still share the
    designed faces' stand-in, Liberation Sans. Widths tell the two apart: each string's ink is
    closer to its width in the one face than in the other (the strings are at least 4 px wider
    in the monospaced face)."""
    WM = True

    def test_bar_and_items_in_one_face(self):
        sans = font_file("Liberation Sans:style=Regular", "Liberation Sans")
        mono = font_file("Liberation Mono:style=Regular", "Liberation Mono")
        conf = os.path.join(self.x.tmp, "fonts.conf")
        with open(conf, "w", encoding="utf-8") as f:
            f.write(only_dirs(*sorted({os.path.dirname(sans), os.path.dirname(mono)})).replace(
                "{cache}", os.path.join(self.x.tmp, "fc-cache")))
        env = {"FONTCONFIG_FILE": conf}
        self.assertEqual(fc_match("sans-serif", {**self.x.env, **env}), "Liberation Mono")
        compared = [t for t in BAR_TITLES + SOLIDS if t != "Цвет"]  # as wide in either face
        widths = {t: (rendered_width(t, sans), rendered_width(t, mono)) for t in compared}
        for t, (in_sans, in_mono) in widths.items():
            H.self_check(in_mono - in_sans >= 4, f"{t!r} tells no face apart: {widths[t]}")

        app = self.start_app(env)
        titles = [b - a for a, b in ink_runs(app.bar_shot(), gap=8)]
        self.x.click(*app.menu_titles()[0])
        popup = app.wait_popup()
        app.popup_items(popup)  # until its text is drawn
        shot = self.x.screenshot(popup)
        dark_rows = [any(H.is_text(shot.pixel(x, y)) for x in range(shot.width))
                     for y in range(shot.height)]
        items = [b - a for y0, y1 in H.text_runs(dark_rows, 4)
                 for a, b in [ink_runs(shot.crop(0, y0, shot.width, y1 - y0), gap=8)[0]]]
        self.assertEqual((len(titles), len(items)), (len(BAR_TITLES), len(SOLIDS)),
                         f"{titles} {items}")
        measured = dict(zip(BAR_TITLES + SOLIDS, titles + items))
        for text, (in_sans, in_mono) in widths.items():
            with self.subTest(text=text):
                width = measured[text]
                self.assertLess(abs(width - in_sans), abs(width - in_mono),
                                f"{text!r} is {width} px wide: Liberation Sans gives {in_sans}, "
                                f"Liberation Mono {in_mono}")

if __name__ == "__main__":
    H.main()
