#!/usr/bin/env python3
"""The program on a Wayland compositor: the window shows the lit model there too.

A headless weston stands in for the desktop's compositor; its screenshooter takes the picture.
No X server is offered, so the program can only show itself through Wayland.
"""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import types
import unittest

import harness as H

APP_ID = "org.example.platonic"  # the name of the program's desktop entry


class WaylandTest(unittest.TestCase):
    SOCKET = "platonic-wayland"

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="platonic-wayland-")
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.env = env = H.clean_environment(self.tmp, self.runtime)
        self.weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
             "--width=1024", "--height=768", f"--socket={self.SOCKET}"],
            env=env, cwd=self.tmp, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=H.child_setup)
        self.addCleanup(H.stop_process, self.weston)
        H.wait_until(lambda: os.path.exists(os.path.join(self.runtime, self.SOCKET)),
                     what="the compositor's socket")

    def screenshot(self):
        """The compositor's whole output, or None when the screenshooter gave nothing."""
        for old in glob.glob(os.path.join(self.tmp, "wayland-screenshot*.png")):
            os.remove(old)
        try:
            subprocess.run(["weston-screenshooter"], env=dict(self.env, WAYLAND_DISPLAY=self.SOCKET),
                           cwd=self.tmp, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=10, check=False)
        except subprocess.TimeoutExpired:
            return None
        shots = glob.glob(os.path.join(self.tmp, "wayland-screenshot*.png"))
        if not shots:
            return None
        ppm = subprocess.run(["convert", shots[0], "ppm:-"], capture_output=True, check=True)
        return H.parse_ppm(ppm.stdout)

    def start_logging_protocol(self):
        """Starts the program with its client side of the Wayland protocol logged; returns the
        process and the log's path."""
        log_path = os.path.join(self.tmp, "protocol.log")
        log = open(log_path, "wb")
        self.addCleanup(log.close)
        app = subprocess.Popen(
            [H.PROGRAM], env=dict(self.env, WAYLAND_DISPLAY=self.SOCKET,
                                  XDG_SESSION_TYPE="wayland", WAYLAND_DEBUG="client"),
            cwd=self.tmp, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            preexec_fn=H.child_setup)
        self.addCleanup(H.stop_process, app)
        return app, log_path

    def test_window_shows_the_red_model_on_the_clear_colour(self):
        log = open(os.path.join(self.tmp, "platonic.log"), "wb")
        self.addCleanup(log.close)
        app = subprocess.Popen(
            [H.PROGRAM], env=dict(self.env, WAYLAND_DISPLAY=self.SOCKET,
                                  XDG_SESSION_TYPE="wayland"),
            cwd=self.tmp, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            preexec_fn=H.child_setup)
        self.addCleanup(H.stop_process, app)

        def picture():
            H.self_check(app.poll() is None, f"program exited with {app.returncode}")
            shot = self.screenshot()
            if shot is None:
                return None
            pixels = list(shot.pixels())
            clear = sum(1 for p in pixels if H.is_clear(p, tol=6))
            red = sum(1 for p in pixels if H.dominant(p, 0))
            # The GL area of a 310 x 241 window is some 50 000 pixels, the model a few thousand.
            return (clear, red) if clear > 20000 and red > 1000 else None
        clear, red = H.wait_until(picture, what="the window's picture on the compositor")
        self.assertLess(clear, 80000, "one window's worth of clear colour")
        self.assertLess(red, clear, "the model sits on the clear colour")

    def test_window_names_the_desktop_entry(self):
        # A compositor matches a window to its desktop entry by the toplevel's app id; the
        # client's own protocol log shows the request as sent.
        app, log_path = self.start_logging_protocol()

        def app_ids():
            H.self_check(app.poll() is None, f"program exited with {app.returncode}")
            with open(log_path, "rb") as f:
                return re.findall(rb'xdg_toplevel[@#]\d+\.set_app_id\("([^"]*)"\)', f.read())
        self.assertEqual(set(H.wait_until(app_ids, what="the toplevel's app id")),
                         {APP_ID.encode()})

    def test_about_is_a_child_of_the_main_window(self):
        # About opens through its menu item's accessible action (there is no input tool for a
        # headless compositor); the protocol log shows its toplevel's parent.
        session = types.SimpleNamespace(env=self.env, run=lambda args: subprocess.run(
            args, env=self.env, check=True, capture_output=True))
        bus = H.SessionBus(session)
        self.addCleanup(bus.stop)
        bus.enable_accessibility()
        app, log_path = self.start_logging_protocol()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        import pyatspi  # pylint: disable=import-outside-toplevel

        def about_item():
            H.self_check(app.poll() is None, f"program exited with {app.returncode}")
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.get_process_id() == app.pid:
                    return pyatspi.findDescendant(
                        a, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM
                        and n.name == H.ABOUT_TITLE)
            return None
        item = H.wait_until(about_item, what="the About item on the accessibility bus")
        self.assertTrue(item.queryAction().doAction(0))

        def toplevels():
            with open(log_path, "rb") as f:
                text = f.read().decode(errors="replace")
            titles = dict((title, top) for top, title in
                          re.findall(r'xdg_toplevel[@#](\d+)\.set_title\("([^"]*)"\)', text))
            # libwayland writes an object as xdg_toplevel@26 up to 1.22, as xdg_toplevel#26 since.
            parents = dict(re.findall(
                r'xdg_toplevel[@#](\d+)\.set_parent\(xdg_toplevel[@#](\d+)\)', text))
            return (titles, parents) if H.ABOUT_TITLE in titles else None
        titles, parents = H.wait_until(toplevels, what="About's toplevel")
        self.assertEqual(parents.get(titles[H.ABOUT_TITLE]), titles.get(H.MAIN_TITLE),
                         "About's parent is the main window")


if __name__ == "__main__":
    H.main()
