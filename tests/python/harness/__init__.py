"""Runs the real program on a private X server and drives it like a user: the harness of the
end-to-end, install, Wine, browser and stress tests and of the benchmarks.

Its folder, tests/python, is on PYTHONPATH wherever it runs: ctest sets it for every Python test
(add_python_test, cmake/PythonTests.cmake), bench/run.sh and scripts/screenshot.sh set it
themselves. To run one test file by hand, from the top of the tree:

    PYTHONPATH=tests/python python3 tests/e2e/test_keys.py build/test/platonic [unittest args]
    ctest --test-dir build/test -R '^e2e_keys$' --output-on-failure   # the same through ctest

Each test class gets its own X session (Xvfb with its own display, a D-Bus session bus,
optionally openbox), or each test one with SESSION_PER_TEST, and a fresh copy of the program per
test. Input goes through xdotool as real X events; pictures come from ImageMagick's `import`.

The parts, one module each:
  images     binary PPM pictures and the colours and runs the tests read from them
  processes  starting and stopping processes, waiting, process sessions, the D-Bus session bus
  xsession   the private X session and the X tools (also used by the benchmark)
  driver     the program under test: its windows, menus, keys and how it ends
  case       the base test class and the entry point of every test file
  soak       a long run of random use (the short soak test and the stress script)
  texts      every line the program writes about itself
  wine       Wine's launcher, prefixes and server, and WineSession (the Wine tests, the benchmark)
  browser    the browser engines (ENGINES: Chromium, WebKit, Firefox ESR) and the page from
             file:// or served over loopback (the browser tests, the browser benchmark); each
             engine's driver is in its own module (chromium, webkit, firefox) on engine's
             PageBrowser, with axtree (the accessibility tree computed in the page) and bidi
             (Firefox's WebDriver BiDi client)
  pictures   PNG screenshots, the Mesa references (web_reference) and their comparison
  wasm       the WebAssembly module inside the browser build's page: its imports and exports,
             and the runtime's names for them (the page's GL-call and boundary tests)
  menus      the main window's menu titles and rows, as the program builds them

soak, texts, wine, browser, pictures, wasm and menus are imported by name (from harness import browser), not
from here.

Everything is importable from here under the names the tests use (harness.wait_until,
harness.App, ...). PROGRAM is the program under test. Importing the package starts nothing and
needs no X server: tests of another kind may use images and processes alone.
"""

PROGRAM = None

from .images import (CLEAR_RGB, HIGHLIGHT_RGB, LIME, PURPLE, Image, diff_count,  # noqa: E402
                     dominant, highlight_runs, is_clear, is_highlight, is_purple, is_text, mean,
                     memo_text_rows, model_pixels, parse_ppm, text_runs)
from .processes import (POLL, WAIT, SessionBus, child_setup, command_line,  # noqa: E402
                        command_of, is_running, read_announcement, self_check, session_members,
                        stop_process, wait_until)
from .xsession import SCREEN_H, SCREEN_W, XSession, clean_environment  # noqa: E402
from .driver import (ABOUT_OUTER, ABOUT_POS, ABOUT_TITLE, MAIN_OUTER, MAIN_TITLE, App,  # noqa: E402
                     gl_driver_preload, program, program_lines)
from .case import SessionTestCase, main, program_path  # noqa: E402
