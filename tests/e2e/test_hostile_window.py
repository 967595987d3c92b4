#!/usr/bin/env python3
"""What the window system may do to the program's windows, each case on an X server of its own:
a resize far past the screen (through the window manager, or straight on the X windows by
another client), densities far outside any real screen's, 8-bit screens (a colour map, and true
colour in 3-3-2 bits), and the main window destroyed by another client.

Memory is read from /proc/PID/status (VmRSS) at every poll; a run past RSS_CEILING is killed at
once and fails, since the faults these cases guard against take gigabytes.
"""

import ctypes
import os
import re
import signal

import harness as H
from harness import texts as T

EXIT_WAIT = 15.0  # seconds; a hang detector, not a timing check
RSS_CEILING = 600 * 1024  # KiB; a normal run takes about 110 MiB, the faults several GiB
HUGE = 65535  # the largest size X can express
LOST_WINDOW = T.LOST_WINDOW
NO_GL = T.NO_GL


# ---- another X client, as a hostile program would be one ----

class XClient:
    """A connection of its own to the session's X server through libX11; every request is
    synchronised, so it has taken effect on the server when the call returns."""

    def __init__(self, display):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint,
                                           ctypes.c_uint]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open {display}")

    def destroy(self, wid):
        self.lib.XDestroyWindow(self.display, int(wid))
        self.lib.XSync(self.display, 0)

    def resize(self, wid, width, height):
        self.lib.XResizeWindow(self.display, int(wid), width, height)
        self.lib.XSync(self.display, 0)

    def close(self):
        if self.display:
            self.lib.XCloseDisplay(self.display)
            self.display = None


def surface_geometry(x, wid):
    """(id, left, top, width, height) of the main window's one child, the GL surface, relative
    to the client window."""
    out = x.run(["xwininfo", "-id", wid, "-children"])
    children = [line.split() for line in out.splitlines() if line.strip().startswith("0x")]
    H.self_check(len(children) == 1, f"expected one child window: {out}")
    geometry = next(f for f in children[0] if "x" in f and "+" in f and f[0].isdigit())
    size, left, top = geometry.replace("+", " ").split()
    width, height = size.split("x")
    return str(int(children[0][0], 16)), int(left), int(top), int(width), int(height)


class HostileCase(H.SessionTestCase):
    """Each case starts, and stops, a session of its own."""

    SESSION_PER_TEST = True

    def setUp(self):
        pass  # sessions are made per case

    def session(self, wm=True, depth=24, server_args=()):
        session = H.XSession(wm=wm, depth=depth, server_args=list(server_args)).start()
        self.addCleanup(session.stop)
        self.x = session
        return session

    def kill(self, app):
        try:
            os.killpg(app.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def watch_memory(self, app, until, what):
        """Waits for `until()` while the program's resident memory stays below RSS_CEILING;
        returns the largest VmRSS seen (KiB)."""
        peak = [0]

        def check():
            try:
                rss = app.rss_kib()
            except (OSError, AssertionError):
                rss = 0  # it has ended; `until` decides
            peak[0] = max(peak[0], rss)
            if rss > RSS_CEILING:
                self.kill(app)
                raise AssertionError(f"resident memory {rss} KiB while waiting for {what}")
            return until()
        H.wait_until(check, what=what)
        return peak[0]

    def end_with_sigterm(self, app):
        app.send_signal(signal.SIGTERM)
        status = app.wait_exit(EXIT_WAIT)
        if status is None:
            self.kill(app)
        self.assertEqual(status, 0, f"SIGTERM; log: {app.log()}")
        self.assertEqual(app.leftovers(), [])

    def assert_on_screen(self, wid, what):
        left, top, width, height = self.x.outer_geometry(wid)
        self.assertGreaterEqual(left, 0, f"{what} at {left, top, width, height}")
        self.assertGreaterEqual(top, 0, f"{what} at {left, top, width, height}")
        self.assertLessEqual(left + width, H.SCREEN_W, f"{what} at {left, top, width, height}")
        self.assertLessEqual(top + height, H.SCREEN_H, f"{what} at {left, top, width, height}")


class HugeResizeTest(HostileCase):
    """Asked for 65535 x 65535, the window stays within the screen, and its GL surface within
    the window: no image of gigabytes, and the window keeps working."""

    # (case, window manager). The GL surface resized on its own is not among them: Mesa's
    # software rasterizer can read the new size before the program puts the window back, and
    # then writes out of bounds (see serverSizeIsContainers).
    CASES = [("the window manager asked", True),
             ("no window manager: the client window itself", False)]

    def test_a_huge_resize_stays_bounded(self):
        for name, wm in self.CASES:
            with self.subTest(case=name):
                x = self.session(wm=wm)
                app = self.launch_app()
                wid = app.wait_main_window()
                before = app.rss_kib()
                client = XClient(x.display)
                self.addCleanup(client.close)

                def fills(size):
                    """The client is `size` and the surface fills it below the menu bar."""
                    app.check_alive()
                    cw, ch = x.client_geometry(wid)[2:]
                    _, left, top, width, height = surface_geometry(x, wid)
                    return ((cw, ch) == size and (left, width) == (0, cw)
                            and top + height == ch and top > 0)

                if wm:
                    x.xdotool("windowsize", wid, HUGE, HUGE)  # a request the manager sees
                else:
                    # At the screen's corner first, so that the bounded window is all seen.
                    x.xdotool("windowmove", "--sync", wid, 0, 0)
                    client.resize(wid, HUGE, HUGE)
                peak = self.watch_memory(app, lambda: fills((H.SCREEN_W, H.SCREEN_H)),
                                         "the window to be bounded by the screen")
                app.wait_model_drawn()
                self.assertTrue(app.turns(), "the model turns in the bounded window")
                # Shrunk again, the surface follows the window.
                x.xdotool("windowsize", wid, 400, 300)
                peak = max(peak, self.watch_memory(app, lambda: fills((400, 300)),
                                                   "the window and surface to shrink"))
                app.wait_model_drawn()
                self.assertTrue(app.turns(), "the model turns after the shrink")
                self.assertLess(peak - before, 200 * 1024,
                                f"VmRSS {before} KiB before, {peak} KiB at most after")
                self.end_with_sigterm(app)
                client.close()
                x.stop()


class DensityTest(HostileCase):
    """Densities far outside any screen's are taken into 0.5x to 8x of 96 dpi; every window is
    placed wholly on the screen, cut to it when the scaled design is larger."""

    # (case, Xft.dpi or None, environment, the scale the windows get). The first case is at 1x:
    # its menu bar is the measure for the others'.
    CASES = [("Xft.dpi nan", "nan", {}, 1),
             ("QT_SCALE_FACTOR 0", None, {"QT_SCALE_FACTOR": "0"}, 1),
             ("Xft.dpi 1e9", "1e9", {}, 8),
             ("Xft.dpi 2147483648", "2147483648", {}, 8),
             ("Xft.dpi 10000", "10000", {}, 8),
             ("QT_SCALE_FACTOR 1000", None, {"QT_SCALE_FACTOR": "1000"}, 8),
             ("QT_FONT_DPI 100000 over Xft.dpi 96", "96", {"QT_FONT_DPI": "100000"}, 8),
             ("QT_SCALE_FACTOR 0.01", None, {"QT_SCALE_FACTOR": "0.01"}, 0.5),
             ("Xft.dpi 288", "288", {}, 3)]

    def test_extreme_densities_give_a_sane_window_on_the_screen(self):
        bar_at_1x = None
        for name, dpi, env, scale in self.CASES:
            with self.subTest(case=name):
                x = self.session()
                if dpi is not None:
                    x.set_resources(f"Xft.dpi:\t{dpi}\n")
                app = self.launch_app(env)
                self.watch_memory(
                    app, lambda: not app.alive() or x.find_windows(H.MAIN_TITLE, pid=app.proc.pid),
                    "the main window")
                app.wait_main_window()
                self.assertLess(app.rss_kib(), RSS_CEILING)
                self.assert_on_screen(app.wid, "the main window")
                # The designed outer size at that scale, cut to the screen where it is larger
                # (by less than a unit of Qt's at that scale, plus the frame).
                _, _, width, height = self.x.outer_geometry(app.wid)
                for got, designed, screen in ((width, H.MAIN_OUTER[0], H.SCREEN_W),
                                              (height, H.MAIN_OUTER[1], H.SCREEN_H)):
                    self.assertAlmostEqual(got, min(designed * scale, screen),
                                           delta=max(1, 2 * scale),
                                           msg=f"outer size {width} x {height} at {scale}x")
                bar = app.menu_bar_height(app.client_shot())
                if bar_at_1x is None:
                    self.assertEqual(scale, 1)
                    bar_at_1x = bar
                self.assertAlmostEqual(bar / bar_at_1x, scale, delta=scale / 4,
                                       msg=f"menu bar {bar} px against {bar_at_1x} px at 1x")
                self.assertTrue(app.turns(), "the model turns")
                if 1 <= scale <= 3:
                    # Scaled and still whole, on the screen: its text box and its seven lines.
                    # (At 8x the fourth menu title, About's, is in the bar's overflow menu; at
                    # 0.5x the titles are too close together to tell apart in the picture.)
                    about = app.show_about()
                    self.assert_on_screen(about, "the About window")
                    box, rows = H.memo_text_rows(x.screenshot(about))
                    self.assertEqual(box, (round(289 * scale), round(100 * scale)),
                                     "the About text box, whole")
                    self.assertEqual(len(rows), 7, f"the About text's seven lines: {rows}")
                self.assertEqual(app.log().strip(), "", "nothing to say about the density")
                self.end_with_sigterm(app)
                x.stop()

class ShallowScreenTest(HostileCase):
    """An 8-bit screen (colour maps; no OpenGL there): the fallback of a machine without OpenGL,
    a purple client under a working menu bar, its menus and About drawn, and no warnings."""

    def test_an_8_bit_screen_shows_purple_and_working_menus(self):
        x = self.session(depth=8)
        app = self.launch_app()
        wid = app.wait_mapped()
        H.wait_until(lambda: x.frame_extents(wid), what="the window manager's frame")
        app.wait_geometry_settled(wid)

        H.wait_until(app.client_is_purple, what="the client area to show purple")

        titles = app.menu_titles(bar=app.purple_bar_height(app.client_shot()))
        self.assertEqual(len(titles), 4, "the menu bar's titles are drawn")
        x.click(*titles[0])
        popup = app.wait_popup()
        self.assertEqual(len(app.popup_items(popup)), 5, "the five solids drawn in the menu")
        x.click(*app.popup_items(popup)[2])
        H.wait_until(lambda: not app.popup_menus(), what="the menu to close")
        x.click(*titles[3])
        about = H.wait_until(lambda: [w for w in x.find_windows(H.ABOUT_TITLE, pid=app.proc.pid)
                                      if x.is_viewable(w)], what="the About window")[0]
        app.wait_geometry_settled(about)
        H.wait_until(lambda: len(H.memo_text_rows(x.screenshot(about))[1]) == 7,
                     what="About's seven lines of text")
        self.assertEqual(H.memo_text_rows(x.screenshot(about))[0], (289, 100), "the lime box")
        cx, cy, cw, ch = x.client_geometry(wid)
        x.click(cx + cw - 20, cy + ch - 20)
        H.wait_until(lambda: not x.is_viewable(about), what="About to hide")
        H.wait_until(app.client_is_purple, what="the client area to be purple again")

        app.activate()
        x.key("Escape")
        status = app.wait_exit(EXIT_WAIT)
        if status is None:
            self.kill(app)
        log = app.log()
        self.assertEqual(status, 0, log)
        self.assertEqual(H.program_lines(log), [NO_GL], log)
        self.assertEqual([line for line in log.splitlines()
                          if "QPainter" in line or "paintEngine" in line], [], "paint warnings")
        self.assertEqual(app.leftovers(), [])


def default_visual(x):
    """(class, (red, green, blue) masks) of the screen's default visual, as xdpyinfo reports it."""
    out = x.run(["xdpyinfo"])
    found = re.search(r"default visual id:\s*(0x[0-9a-f]+)", out)
    H.self_check(found is not None, f"no default visual in: {out}")
    block = out.split(f"visual id:    {found.group(1)}\n", 1)[1].split("visual:", 1)[0]
    klass = re.search(r"class:\s*(\w+)", block).group(1)
    masks = re.search(r"masks:\s*(0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)", block).groups()
    return klass, tuple(int(m, 16) for m in masks)


def as_visual_holds(rgb, masks):
    """The colour a true-colour visual with these masks shows for `rgb`: each channel at the
    nearest of its mask's levels."""
    shown = []
    for value, mask in zip(rgb, masks):
        top = mask >> ((mask & -mask).bit_length() - 1)
        shown.append(round(round(value * top / 255) * 255 / top))
    return tuple(shown)


def near(p, q, tol=1):
    return all(abs(a - b) <= tol for a, b in zip(p, q))


class MaskedShallowScreenTest(HostileCase):
    """8-bit screens of true colour (Xvfb's -cc: red in the low 3 bits, green in the next 3, blue
    in the top 2): OpenGL draws the picture there, while the menu bar, its menus and About are
    drawn by the program. Qt puts its windows on Xvfb's StaticColor visual, whose map the
    program asks for colours; with PLATONIC_DEFAULT_VISUAL_FIRST preloaded they are on the
    default TrueColor or DirectColor visual (whose default map holds the same levels), where
    the program builds each pixel from the masks. Each colour must be the one the visual holds
    nearest to the designed colour: the open menu's title in the style's highlight (its three
    channels differ, so any two mixed up show), About's lime box. openbox cannot draw on a
    DirectColor screen, which therefore has no window manager."""

    # (default visual, Xvfb's class number, window manager, the windows' visual)
    CASES = [("TrueColor", 4, True, "StaticColor"), ("TrueColor", 4, True, "TrueColor"),
             ("DirectColor", 5, False, "DirectColor")]

    def test_8_bit_true_colour_screens_show_the_designed_colours(self):
        shim = os.environ.get("PLATONIC_DEFAULT_VISUAL_FIRST")
        for name, klass, wm, windows in self.CASES:
            with self.subTest(screen=name, windows=windows):
                if windows == name and not shim:
                    self.skipTest("PLATONIC_DEFAULT_VISUAL_FIRST names no library (ctest sets it)")
                x = self.session(wm=wm, depth=8, server_args=("-cc", str(klass)))
                found, masks = default_visual(x)
                H.self_check(found == name, f"the default visual is {found}, not {name}")
                app = self.launch_app({"LD_PRELOAD": shim} if windows == name else None)
                wid = app.wait_mapped()
                if wm:
                    H.wait_until(lambda: x.frame_extents(wid), what="the window manager's frame")
                app.wait_geometry_settled(wid)
                visual = re.search(r"Visual Class: (\w+)", x.run(["xwininfo", "-id", wid]))
                self.assertEqual(visual.group(1), windows, "the main window's visual")

                # The bar ends where OpenGL's clear colour begins.
                clear = as_visual_holds(H.CLEAR_RGB, masks)

                def bar_height():
                    img = app.client_shot()
                    return next((y for y in range(img.height) if near(img.pixel(4, y), clear)),
                                None)
                bar = H.wait_until(bar_height, what="the picture below the menu bar")
                titles = app.menu_titles(bar=bar)
                self.assertEqual(len(titles), 4, "the menu bar's titles are drawn")

                x.click(*titles[0])
                popup = app.wait_popup()
                self.assertEqual(len(app.popup_items(popup)), 5, "the five solids drawn")
                highlight = as_visual_holds(H.HIGHLIGHT_RGB, masks)
                cx = x.client_geometry(wid)[0]
                half = (titles[1][0] - titles[0][0]) // 2
                left, right = titles[0][0] - cx - half, titles[0][0] - cx + half

                def title_lit():
                    img = app.client_shot().crop(left, 0, right - left, bar)
                    return sum(1 for p in img.pixels() if near(p, highlight)) >= img.width * 2
                H.wait_until(title_lit, what=f"the open menu's title in the highlight as "
                                             f"{name} holds it, {highlight}")
                x.click(*app.popup_items(popup)[2])
                H.wait_until(lambda: not app.popup_menus(), what="the menu to close")

                x.click(*titles[3])
                about = H.wait_until(lambda: [w for w in x.find_windows(H.ABOUT_TITLE,
                                                                         pid=app.proc.pid)
                                              if x.is_viewable(w)], what="the About window")[0]
                app.wait_geometry_settled(about)
                self.assertEqual(as_visual_holds(H.LIME, masks), H.LIME, "lime holds exactly")
                H.wait_until(lambda: len(H.memo_text_rows(x.screenshot(about))[1]) == 7,
                             what="About's seven lines of text on its lime box")
                self.assertEqual(H.memo_text_rows(x.screenshot(about))[0], (289, 100),
                                 "the lime box")
                self.end_with_sigterm(app)
                log = app.log()
                self.assertEqual(H.program_lines(log), [], log)
                self.assertEqual([line for line in log.splitlines()
                                  if "QPainter" in line or "paintEngine" in line], [],
                                 "paint warnings")
                x.stop()


class LostMainWindowTest(HostileCase):
    """The main window destroyed by another client, About open: the program ends as with a lost
    display (one line, status 1), however often it is tried; also under AddressSanitizer. It
    leaves its context alone on the way out: PLATONIC_RELEASE_ON_GONE_WINDOW, preloaded, faults
    where the context is released from the destroyed window, as Mesa's flush of that release
    now and then did."""

    REPEATS = 3
    # (case, the window destroyed)
    CASES = [("the main window", "main"), ("its GL surface alone", "surface")]

    def test_destroyed_main_window_ends_it_with_one_line(self):
        shim = os.environ.get("PLATONIC_RELEASE_ON_GONE_WINDOW")
        if not shim:
            self.skipTest("PLATONIC_RELEASE_ON_GONE_WINDOW names no library (ctest sets it)")
        # Beside the GL driver the sanitizer run preloads.
        preload = " ".join(filter(None, [H.gl_driver_preload().get("LD_PRELOAD"), shim]))
        for name, target in self.CASES:
            for attempt in range(self.REPEATS if target == "main" else 1):
                with self.subTest(case=name, attempt=attempt):
                    x = self.session()
                    app = self.launch_app({"LD_PRELOAD": preload})
                    wid = app.wait_main_window()
                    app.show_about()
                    client = XClient(x.display)
                    client.destroy(wid if target == "main" else surface_geometry(x, wid)[0])
                    client.close()
                    status = app.wait_exit(EXIT_WAIT)
                    if status is None:
                        self.kill(app)
                    log = app.log()
                    self.assertEqual(status, 1, f"status {status}; log: {log}")
                    self.assertEqual(log.splitlines(), [LOST_WINDOW])
                    self.assertEqual(app.leftovers(), [])
                    x.stop()


if __name__ == "__main__":
    H.main()
