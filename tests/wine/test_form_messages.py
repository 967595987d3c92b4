#!/usr/bin/env python3
"""Runs the Win32 layer's window-procedure tests (tests/platform/win32/FormMessagesTest.cpp) on an
X session of their own, without a window manager (nothing but the tests' own messages activates
their windows), in a clone of the fixture's prefix.

Usage: test_form_messages.py path/to/win32_form_tests.exe [unittest args]
"""

import os
import subprocess

import wineapp as W
from harness import wine


class FormMessagesTest(W.WineTestCase):
    WM = False

    def test_window_procedure(self):
        # Into a file, not a pipe: the Wine services the first start leaves running with the
        # session's wineserver hold the descriptors they were given.
        log = os.path.join(self.x.tmp, "form_messages.log")
        with open(log, "wb") as f:
            run = subprocess.run([wine.WINE_RUN, W.EXE], env=self.x.env, stdin=subprocess.DEVNULL,
                                 stdout=f, stderr=subprocess.STDOUT, timeout=wine.WAIT)
        with open(log, "rb") as f:
            out = f.read().decode(errors="replace")
        print(out)
        self.assertEqual(run.returncode, 0, out)
        self.assertIn("[  PASSED  ]", out)
        self.assertNotIn("[  FAILED  ]", out)


if __name__ == "__main__":
    W.main()
