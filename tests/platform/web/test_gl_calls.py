#!/usr/bin/env python3
"""The browser build's OpenGL calls in the shipped page (platonic.html, as scripts/web.sh made
it): the WebAssembly module inside the page imports no gl* or glu* function, so every such call
of the program is platform/web/Gl.cpp's and none of emscripten's own GL functions stands in for
one (its glClear or glEnable would reach WebGL directly and silently); nothing of its
fixed-function emulation is in the script; the presenter's WebGL calls go by emscripten's
emscripten_gl* names. The module is read from the page (base64), its import section decoded and
each import followed to the JavaScript function the page hands it: emscripten minifies the
import names and, depending on its version, also keeps _glClear-style bodies that its
emscripten_gl* names alias, which the module does not reach by themselves."""

import argparse
import base64
import os
import re
import sys
import unittest

WEB = None

GL_NAME = re.compile(r"_?glu?[A-Z]\w*")


def leb128(data, at):
    """An unsigned LEB128 number at data[at]: (value, position after it)."""
    value, shift = 0, 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def wasm_imports(module):
    """The (module, name, kind) of each import of a WebAssembly binary, in order."""
    if module[:8] != b"\0asm\1\0\0\0":
        raise ValueError("not a WebAssembly 1 module")
    at = 8
    while at < len(module):
        section, at = module[at], at + 1
        size, at = leb128(module, at)
        if section != 2:
            at += size
            continue
        imports = []
        count, at = leb128(module, at)
        for _ in range(count):
            names = []
            for _ in range(2):
                length, at = leb128(module, at)
                names.append(module[at:at + length].decode("utf-8"))
                at += length
            kind, at = module[at], at + 1
            if kind == 0:  # function: its type index
                _, at = leb128(module, at)
            elif kind == 1:  # table: element type, limits
                flags = module[at + 1]
                _, at = leb128(module, at + 2)
                if flags & 1:
                    _, at = leb128(module, at)
            elif kind == 2:  # memory: limits
                flags = module[at]
                _, at = leb128(module, at + 1)
                if flags & 1:
                    _, at = leb128(module, at)
            elif kind == 3:  # global: value type, mutability
                at += 2
            else:
                raise ValueError(f"import kind {kind}")
            imports.append((names[0], names[1], kind))
        return imports
    return []


def page_module(page):
    """The WebAssembly binary a single-file page carries as a base64 data URL."""
    found = re.findall(r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)"', page)
    if len(found) != 1:
        raise ValueError(f"{len(found)} base64 modules in the page")
    return base64.b64decode(found[0])


def import_object(page):
    """The import object the page instantiates the module with: import name -> JS function."""
    found = re.findall(r"var (?:wasmImports|asmLibraryArg)\s*=\s*\{([^}]*)\}", page)
    if len(found) != 1:
        raise ValueError(f"{len(found)} import objects in the page")
    pairs = re.findall(r'"?([\w$]+)"?\s*:\s*([\w$]+)', found[0])
    return dict(pairs)


class GlCallsTest(unittest.TestCase):

    def setUp(self):
        with open(os.path.join(WEB, "platonic.html"), encoding="utf-8") as f:
            self.page = f.read()
        imports = wasm_imports(page_module(self.page))
        handed = import_object(self.page)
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
