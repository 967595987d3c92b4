#!/usr/bin/env python3
"""The About text keeps its designed layout whatever sans-serif fonts the machine has.

Its seven lines are set in "Arial" at 11 px. Where Arial itself is missing, fontconfig may put
a face with a taller line pitch in its place (Nimbus Sans, which ImageMagick and Ghostscript pull
in, gives 16 px lines), and the last line falls out of the 100 px box. The program prefers the
metric-compatible Liberation Sans. These tests run the About window at 96 and 192 dpi under the
machine's fontconfig set-up and under one that ranks Nimbus Sans first for the designed faces.
"""

import os
import subprocess

import harness as H

LINES = 7
MEMO_SIZE = (289, 100)  # at 96 dpi
LINE_PITCH = 13  # Arial's line spacing at 11 px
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


class AboutFontsCase(H.SessionTestCase):
    """One density and one fontconfig set-up (None: the machine's own) per X session."""
    WM = True
    FONTCONFIG = None

    def test_seven_lines_inside_the_box(self):
        env = {}
        if self.FONTCONFIG is None:
            # These machines have Nimbus Sans: the case the layout has to survive.
            self.assertEqual(fc_match("Nimbus Sans", self.x.env), "Nimbus Sans",
                             "fonts-urw-base35 is not installed")
        else:
            env["FONTCONFIG_FILE"] = os.path.join(self.x.tmp, "fonts.conf")
            with open(env["FONTCONFIG_FILE"], "w", encoding="utf-8") as f:
                f.write(self.FONTCONFIG)
            self.assertEqual(fc_match("Arial", {**self.x.env, **env}), "Nimbus Sans",
                             "the configuration does not rank Nimbus Sans first")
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


for dpi in (96, 192):
    for name, conf in (("MachineFonts", None), ("NimbusSansFirst", NIMBUS_FIRST)):
        cls = f"{name}At{dpi}"
        globals()[cls] = type(cls, (AboutFontsCase,), {"DPI": None if dpi == 96 else dpi,
                                                       "FONTCONFIG": conf})
del AboutFontsCase  # only the concrete cases run

if __name__ == "__main__":
    H.main()
