#!/usr/bin/env python3
"""The browser build's OpenGL calls in the shipped page (platonic.html, as scripts/web.sh made
it): every gl* call of the program is platform/web/Gl.cpp's, so none of emscripten's own GL
functions stands in for one (its glClear or glEnable would reach WebGL directly and silently),
and nothing of its fixed-function emulation is in the script. The presenter's WebGL calls go by
emscripten's emscripten_gl* names."""

import argparse
import os
import re
import sys
import unittest

WEB = None


class GlCallsTest(unittest.TestCase):

    def setUp(self):
        with open(os.path.join(WEB, "platonic.html"), encoding="utf-8") as f:
            self.page = f.read()

    def test_no_gl_function_of_emscripten_stands_in_for_ours(self):
        # Emscripten names a JavaScript library function after the C name with a leading '_'.
        self.assertEqual(sorted(set(re.findall(r"\b_gl[A-Z]\w*", self.page))), [])
        self.assertEqual(sorted(set(re.findall(r"\b_glu[A-Z]\w*", self.page))), [])

    def test_no_fixed_function_emulation(self):
        for name in ("GLImmediate", "GLEmulation", "LEGACY_GL_EMULATION"):
            self.assertNotIn(name, self.page)

    def test_the_presenter_draws_through_webgl(self):
        # The same scan finds the WebGL calls the presenter makes, so it reads the script.
        for name in ("_emscripten_glDrawArrays", "_emscripten_glBufferData",
                     "_emscripten_glVertexAttribPointer", "_emscripten_glClear"):
            self.assertRegex(self.page, r"\b" + name + r"\b")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True, help="the folder scripts/web.sh wrote")
    args, rest = parser.parse_known_args()
    WEB = args.web
    unittest.main(argv=[sys.argv[0]] + rest)
