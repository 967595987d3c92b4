#!/usr/bin/env python3
"""The boundary between the browser layer and the page's scripts, read from both sides and from
the built page (platonic.html, as scripts/web.sh made it):
- the exports: the module exports each function of Web.cmake's web_exports, the runtime offers it
  under that name, and offers no platonic_* function the list leaves out;
- the page calls each export but _main by its whole name (Module['_platonic_frame']), every one
  of them, and builds no name at run time; the C++ defines each; the test hook offers the
  readings app/WebTestHook.cpp names and the page's `ended`, the fields the harness reads;
- the layer's calls into the page are all in platform/web/PageCalls.cpp, each calls a
  PlatonicPage function the page's scripts define, and a string crosses only through the
  runtime's UTF8ToString (the page has no decoder of its own).

    test_page_boundary.py --web build/web --source . [unittest args]
"""

import argparse
import glob
import os
import re
import sys
import unittest

from harness import wasm
from harness.engine import HOOK_FIELDS

WEB = None
SOURCE = None

ON_MODULE = re.compile(r"""Module\[\s*(["'])(\w+)\1\s*\]""")
# A definition: the parameters, then its body.
DEFINED = re.compile(r"\b(platonic_\w+)\s*\([^;{}()]*\)\s*\{")
PAGE_CALL = re.compile(r"\b(EM_(?:ASYNC_)?JS)\(\s*[\w* ]+,\s*(\w+),\s*\(([^)]*)\),\s*\{")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def sources(*patterns):
    """The C++ files of the tree under the patterns: path -> text."""
    found = {}
    for pattern in patterns:
        for path in glob.glob(os.path.join(SOURCE, pattern), recursive=True):
            found[os.path.relpath(path, SOURCE)] = read(path)
    return found


def listed_exports():
    """Web.cmake's web_exports."""
    cmake = read(os.path.join(SOURCE, "platform/web/Web.cmake"))
    found = re.search(r"set\(web_exports\s([^)]*)\)", cmake)
    assert found, "Web.cmake sets no web_exports"
    return set(found.group(1).split())


def page_scripts():
    paths = sorted(glob.glob(os.path.join(SOURCE, "platform/web/page/*.js")))
    scripts = {p: read(p) for p in paths}
    assert scripts, "no scripts in platform/web/page"
    return scripts


def page_calls(text):
    """Each call into the page in a C++ file: (macro, name, parameters, body up to the next)."""
    found = list(PAGE_CALL.finditer(text))
    calls = []
    for i, match in enumerate(found):
        end = found[i + 1].start() if i + 1 < len(found) else len(text)
        calls.append((match.group(1), match.group(2), match.group(3), text[match.end():end]))
    return calls


class ExportsTest(unittest.TestCase):
    """The CMake list against the module and the runtime around it."""

    @classmethod
    def setUpClass(cls):
        page = read(os.path.join(WEB, "platonic.html"))
        cls.functions = {n for n, kind in wasm.exports(wasm.page_module(page))
                         if kind == wasm.FUNCTION}
        cls.offered = wasm.offered_exports(page)
        cls.listed = listed_exports()

    def test_the_readings_see_the_runtime(self):
        # The runtime's own exports are read the same way, so an empty reading cannot pass.
        self.assertIn("_main", self.offered)
        self.assertGreater(len(self.functions), len(self.listed))

    def test_each_listed_export_is_a_function_of_the_module(self):
        for name in sorted(self.listed):
            with self.subTest(name):
                self.assertIn(name, self.offered, "the runtime offers no such function")
                self.assertIn(self.offered[name], self.functions)

    def test_no_export_of_the_program_is_left_off_the_list(self):
        ours = {n for n in self.offered if n.startswith("_platonic_")}
        self.assertEqual(sorted(ours - self.listed), [])


class PageSideTest(unittest.TestCase):
    """The page's scripts against the list and the C++."""

    def setUp(self):
        self.scripts = page_scripts()
        self.listed = listed_exports()

    def test_the_page_calls_every_export_by_its_whole_name(self):
        called = {m.group(2) for text in self.scripts.values() for m in ON_MODULE.finditer(text)
                  if m.group(2).startswith("_")}
        self.assertEqual(sorted(called), sorted(self.listed - {"_main"}))

    def test_no_name_is_built_at_run_time(self):
        for path, text in self.scripts.items():
            for line, row in enumerate(text.splitlines(), 1):
                for at in re.finditer(r"Module\[", row):
                    with self.subTest(f"{os.path.basename(path)}:{line}"):
                        self.assertRegex(row[at.start():], ON_MODULE.pattern)

    def test_the_cxx_defines_each_export(self):
        cxx = sources("platform/**/*.cpp", "app/**/*.cpp")
        defined = {"_" + m.group(1) for text in cxx.values() for m in DEFINED.finditer(text)}
        self.assertEqual(sorted(defined), sorted(self.listed - {"_main"}))

    def test_the_hook_offers_what_the_harness_reads(self):
        named = re.findall(r'Reading\{"(\w+)"', read(os.path.join(SOURCE, "app/WebTestHook.cpp")))
        self.assertEqual(len(named), len(set(named)), "a reading named twice")
        self.assertNotIn("ended", named, "the page owns `ended`")
        self.assertEqual(sorted(named + ["ended"]), sorted(HOOK_FIELDS))

    def test_no_decoder_of_the_page_own(self):
        for path, text in self.scripts.items():
            for name in ("TextDecoder", "HEAPU8", "fromCharCode"):
                with self.subTest(f"{os.path.basename(path)}: {name}"):
                    self.assertNotIn(name, text)


class LayerSideTest(unittest.TestCase):
    """The layer's calls into the page: one file, defined functions, strings by the runtime."""

    def setUp(self):
        self.calls = page_calls(read(os.path.join(SOURCE, "platform/web/PageCalls.cpp")))
        self.assertGreater(len(self.calls), 10)

    def test_every_call_into_the_page_is_in_page_calls(self):
        elsewhere = [path for path, text in sources("platform/**/*.cpp", "platform/**/*.h",
                                                    "app/**/*.cpp", "app/**/*.h").items()
                     if path != os.path.join("platform", "web", "PageCalls.cpp")
                     and page_calls(text)]
        self.assertEqual(elsewhere, [])

    def test_each_call_reaches_a_function_the_page_defines(self):
        defined = set()
        for text in page_scripts().values():
            defined |= set(re.findall(r"\bpage\.(\w+)\s*=", text))
        for _, name, _, body in self.calls:
            with self.subTest(name):
                reached = set(re.findall(r"\bPlatonicPage\.(\w+)", body))
                self.assertEqual(len(reached), 1, "one PlatonicPage function per call")
                self.assertLessEqual(reached, defined)

    def test_strings_cross_through_utf8_to_string(self):
        strings = 0
        for _, name, params, body in self.calls:
            for param in re.findall(r"const\s+char\s*\*\s*(\w+)", params):
                strings += 1
                with self.subTest(f"{name}({param})"):
                    self.assertIn(f"UTF8ToString({param})", body)
                    rest = body.replace(f"UTF8ToString({param})", "")
                    self.assertNotRegex(rest, rf"\b{param}\b", "read otherwise too")
        self.assertGreater(strings, 10)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True, help="the folder scripts/web.sh wrote")
    parser.add_argument("--source", required=True, help="the top of the source tree")
    args, rest = parser.parse_known_args()
    WEB, SOURCE = args.web, os.path.abspath(args.source)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
