"""The base class of the end-to-end tests and the entry point of every test file."""

import os
import sys
import unittest

from .driver import App
from .xsession import XSession


def program_path():
    """The program under test: first command-line argument or PLATONIC_BIN."""
    path = os.environ.get("PLATONIC_BIN")
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        path = sys.argv.pop(1)
    if not path:
        raise SystemExit("usage: test_xxx.py /path/to/platonic [unittest args]")
    return os.path.abspath(path)


def main():
    """Entry point of every test file: takes the program from the command line, runs the tests."""
    package = sys.modules[__package__]
    package.PROGRAM = program_path()
    if not os.access(package.PROGRAM, os.X_OK):
        raise SystemExit(f"not an executable: {package.PROGRAM}")
    unittest.main(verbosity=2)


class SessionTestCase(unittest.TestCase):
    """X sessions for the tests, one run of the program per test.

    WM and DPI describe the session. By default the tests of a class share one session, started
    once for the class; with SESSION_PER_TEST every test gets a fresh one in setUp (for tests that
    kill or spoil it), and new_session() replaces it within a test."""

    WM = True
    DPI = None
    SESSION_PER_TEST = False

    @classmethod
    def setUpClass(cls):
        if not cls.SESSION_PER_TEST:
            cls.x = XSession(wm=cls.WM, dpi=cls.DPI).start()

    @classmethod
    def tearDownClass(cls):
        if not cls.SESSION_PER_TEST:
            cls.x.stop()

    def setUp(self):
        if self.SESSION_PER_TEST:
            self.new_session()

    def new_session(self, wm=None):
        """A fresh session of the class's kind (or with or without the window manager, `wm`)
        for the rest of this test; stopped when the test ends. A session this test made before
        is stopped now (the class's own stays for the other tests)."""
        previous = self.__dict__.get("x")  # the test's own, not the class's
        if previous is not None:
            previous.stop()
        session = XSession(wm=self.WM if wm is None else wm, dpi=self.DPI).start()
        self.addCleanup(session.stop)
        self.x = session
        return session

    def launch_app(self, env=None, args=()):
        """Starts the program on the test's session and returns at once; stopped when the test
        ends. `env` and `args` as App takes them."""
        app = App(self.x, env, args)
        self.addCleanup(app.stop)
        return app

    def start_app(self, env=None, args=()):
        """Starts the program and waits until its main window shows the model."""
        app = self.launch_app(env, args)
        app.wait_main_window()
        return app
