#!/usr/bin/env python3
"""The Wine prefix the Windows tests run in, made once per test run (ctest fixture).

  wine_prefix.py setup PREFIX    makes PREFIX (wineboot), unless a finished one is there
  wine_prefix.py cleanup PREFIX  stops the prefix's wineserver

The prefix has Wine draw the windows' frames itself (harness.wine.FRAMES_BY_WINE), so that an
X window is the whole Win32 window; the end-to-end tests clone it, one clone per test class.
"""

import os
import sys

from harness import wine

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("setup", "cleanup"):
        raise SystemExit("usage: wine_prefix.py setup|cleanup PREFIX")
    prefix = os.path.abspath(sys.argv[2])
    if sys.argv[1] == "setup":
        wine.make_prefix(prefix, wine.FRAMES_BY_WINE)
    else:
        wine.end_prefix(prefix)
