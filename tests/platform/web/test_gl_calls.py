#!/usr/bin/env python3
"""The browser build's OpenGL calls in the shipped page (platonic.html, as scripts/web.sh made
it): the WebAssembly module inside the page imports no gl* or glu* function, so every such call
of the program is gl11/Gl.cpp's and none of emscripten's own GL functions stands in for
one (its glClear or glEnable would reach WebGL directly and silently); nothing of its
fixed-function emulation is in the script; the presenter's WebGL calls go by emscripten's
emscripten_gl* names. The module is read from the page (base64), its import section decoded and
each import followed to the JavaScript function the page hands it: emscripten minifies the
import names and, depending on its version, also keeps _glClear-style bodies that its
emscripten_gl* names alias, which the module does not reach by themselves."""

import argparse
import os
import re
import sys
import unittest

from harness import wasm

WEB = None

GL_NAME = re.compile(r"_?glu?[A-Z]\w*")


class GlCallsTest(unittest.TestCase):

    def setUp(self):
        with open(os.path.join(WEB, "platonic.html"), encoding="utf-8") as f:
            self.page = f.read()
        imports = wasm.imports(wasm.page_module(self.page))
        handed = wasm.import_object(self.page)
        self.functions = {}  # import name -> the JS function it reaches
        for module, name, kind in imports:
            if kind != 0:
                continue
            self.assertIn(name, handed, f"import {module}.{name} is not in the page's object")
            self.functions[name] = handed[name]
        self.assertGreater(len(self.functions), 20)

    def test_no_gl_function_of_emscripten_stands_in_for_ours(self):
        standing_in = sorted(f for f in self.functions.values() if GL_NAME.fullmatch(f))
        self.assertEqual(standing_in, [])

    def test_no_fixed_function_emulation(self):
        for name in ("GLImmediate", "GLEmulation", "LEGACY_GL_EMULATION"):
            self.assertNotIn(name, self.page)

    def test_the_presenter_draws_through_webgl(self):
        # The same reading finds the WebGL calls the presenter makes, so it sees the imports.
        reached = set(self.functions.values())
        for name in ("_emscripten_glDrawArrays", "_emscripten_glBufferData",
                     "_emscripten_glVertexAttribPointer", "_emscripten_glClear"):
            self.assertIn(name, reached)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True, help="the folder scripts/web.sh wrote")
    args, rest = parser.parse_known_args()
    WEB = args.web
    unittest.main(argv=[sys.argv[0]] + rest)
