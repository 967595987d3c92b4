#!/usr/bin/env python3
"""The program as a screen reader meets it: an AT-SPI client (pyatspi) on the session's own
D-Bus bus walks the program's tree, chooses menu items through their accessible action (no
mouse, no keys), and reads the picture's name and description, which must follow every change
and be announced, while the picture's pixels change with them. The About text is read the same
way. Keys typed while it listens reach the program through the accessibility bridge and must
act once."""

import ctypes
import os

import harness as H
from harness import menus

MAIN_CAPTIONS = menus.BAR
ABOUT_FIRST_LINES = ["Демонстрационная программа по геометрии.",
                     "Тема: Многогранники. Платоновы тела."]
AREA_GAP = 0.228  # silhouette area between the small solids and the two large ones
NAME_CHANGED = "object:property-change:accessible-name"
# What a screen reader listens for besides: focus, states, windows and children.
READER_EVENTS = ["focus:", "object:state-changed", "window:", "object:children-changed"]
ALT_L = 0xFFE9  # keysym
COLOUR_TITLE = 1
DESCRIPTION_CHANGED = "object:property-change:accessible-description"

# (menu, item, picture name, picture description, check of the pixels after the change)
CHANGES = [
    ("Цвет", "Зеленый", "Тетраэдр", "Зеленый тетраэдр, материал по умолчанию, вращается",
     "green"),
    ("Платон", "Икосаэдр", "Икосаэдр", "Зеленый икосаэдр, материал по умолчанию, вращается",
     "large"),
    ("Материал", "4", "Икосаэдр", "Зеленый икосаэдр, материал 4, вращается", "glow"),
]


def tap_in_one_batch(display, keysym):
    """A key's press and release as one flush of XTest requests: the program reads both before
    it can hear from the accessibility registry (xdotool's few milliseconds between them let a
    quick registry answer first)."""
    xlib = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
    connection = xlib.XOpenDisplay(display.encode())
    H.self_check(bool(connection), f"cannot open {display}")
    try:
        code = xlib.XKeysymToKeycode(connection, keysym)
        H.self_check(code != 0, f"no key for keysym {keysym:#x}")
        xtst.XTestFakeKeyEvent(connection, code, 1, 0)
        xtst.XTestFakeKeyEvent(connection, code, 0, 0)
        xlib.XSync(connection, 0)
    finally:
        xlib.XCloseDisplay(connection)


class AccessibilityTest(H.SessionTestCase):
    WM = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            # The screen reader is running before the program starts: Qt 6.4 looks at the
            # switch when it starts (and when the accessibility bus appears), not later.
            cls.bus = cls.x.bus
            cls.bus.enable_accessibility()
        except BaseException:
            cls.x.stop()
            raise
        # The client in this process talks to the same bus as the program.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = cls.bus.address
        os.environ["DISPLAY"] = cls.x.display
        import pyatspi  # pylint: disable=import-outside-toplevel
        from gi.repository import GLib  # pylint: disable=import-outside-toplevel
        cls.pyatspi = pyatspi
        cls.glib = GLib
        cls.events = []
        cls.listener = lambda event: cls.events.append(event)
        pyatspi.Registry.registerEventListener(cls.listener, NAME_CHANGED, DESCRIPTION_CHANGED)

    @classmethod
    def tearDownClass(cls):
        cls.pyatspi.Registry.deregisterEventListener(cls.listener, NAME_CHANGED,
                                                     DESCRIPTION_CHANGED)
        super().tearDownClass()

    # -- the client's side --

    def pump(self):
        """Lets the client take in the events the program sent."""
        context = self.glib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def application(self, app):
        def found():
            self.pump()
            desktop = self.pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.get_process_id() == app.proc.pid:
                    return a
            return None
        return H.wait_until(found, what="the program on the accessibility bus")

    def walk(self, node, depth=0):
        """(depth, node) of the whole subtree, parents first."""
        yield depth, node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from self.walk(child, depth + 1)

    def find(self, root, role, name=None):
        return [n for _, n in self.walk(root)
                if n.getRole() == role and (name is None or n.name == name)]

    def fresh(self, node):
        node.clearCache()
        return node.name, node.description

    def press(self, node):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        self.assertIn("Press", names, f"{node.name} can be pressed")
        self.assertTrue(action.doAction(names.index("Press")))

    # -- the picture's side --

    def pixels_show(self, app, check):
        area, _, pixels = app.model_stats()
        if len(pixels) < 1000:
            return False
        share = sum(1 for p in pixels if H.dominant(p, 1)) / len(pixels)
        mean = H.mean(pixels)
        if check == "green":
            return share > 0.8
        if check == "large":
            return share > 0.8 and area > AREA_GAP
        if check == "glow":  # warm emission and grey ambient lift red and blue
            return area > AREA_GAP and mean[0] > self.before_glow[0] + 40 and \
                mean[2] > self.before_glow[2] + 30
        raise ValueError(check)

    def focused(self, root):
        """Names of the program's accessible objects that hold the keyboard focus, by role."""
        found = []
        for _, node in self.walk(root):
            node.clearCache()
            if node.getState().contains(self.pyatspi.STATE_FOCUSED):
                found.append((node.getRoleName(), node.name))
        return found

    def test_the_focus_stays_with_the_main_window(self):
        # The window keeps the keyboard focus itself, so that keys reach the menu bar and the
        # form: a fresh start does not give it to the picture, and the bar, which holds it after
        # a command chosen from F10's menu, lets go of it once it hands a key on to the form.
        app = self.start_app()
        root = self.application(app)
        H.wait_until(lambda: self.focused(root) == [("frame", H.MAIN_TITLE)],
                     what="the focus on the main window after a fresh start")
        self.x.key("F10")
        app.wait_popup()
        self.x.key("Return")
        app.wait_no_popup()
        self.x.key("a")
        H.wait_until(lambda: ("menu bar", "") not in self.focused(root),
                     what="the menu bar to let go of the focus")
        self.assertTrue(app.alive())

    def test_a_quick_alt_reaches_the_menu_bar_once(self):
        # While a client listens, Qt's bridge holds every key until the registry answers, then
        # posts a copy; the menu bar has taken Alt from the original. A quick tap is read whole
        # before the answers come, so a copy reaching the bar would end the navigation the tap
        # began: Right and Down would then open nothing. Fresh starts, as a user meets it.
        reader = lambda event: None  # noqa: E731
        self.pyatspi.Registry.registerEventListener(reader, *READER_EVENTS)
        self.addCleanup(self.pyatspi.Registry.deregisterEventListener, reader, *READER_EVENTS)
        for run in range(3):
            with self.subTest(run=run):
                app = self.start_app()
                try:
                    titles = app.menu_titles()
                    tap_in_one_batch(self.x.display, ALT_L)
                    self.x.key("Right")
                    self.x.key("Down")
                    app.wait_popup()
                    self.assertEqual(app.highlighted_title(titles), COLOUR_TITLE,
                                     "Alt, Right, Down opened the colour menu")
                finally:
                    app.stop()

    def test_tree_actions_picture_and_about(self):
        app = self.start_app()
        root = self.application(app)
        frames = self.find(root, self.pyatspi.ROLE_FRAME, H.MAIN_TITLE)
        self.assertEqual(len(frames), 1, "one main window")
        main = frames[0]
        bars = self.find(main, self.pyatspi.ROLE_MENU_BAR)
        self.assertEqual(len(bars), 1)
        titles = [bars[0].getChildAtIndex(i).name for i in range(bars[0].childCount)]
        self.assertEqual(titles, MAIN_CAPTIONS)

        pictures = self.find(main, self.pyatspi.ROLE_IMAGE)
        self.assertEqual(len(pictures), 1, "the picture is an image")
        picture = pictures[0]
        self.assertEqual(self.fresh(picture),
                         ("Тетраэдр", "Красный тетраэдр, материал по умолчанию, вращается"))
        extents = picture.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        cx, cy, cw, ch = self.x.client_geometry(app.wid)
        self.assertTrue(cx <= extents.x < cx + cw and cy < extents.y < cy + ch
                        and extents.width == cw, "the image covers the picture's area")

        shown = "Тетраэдр"
        for menu, item, name, description, check in CHANGES:
            with self.subTest(item=item):
                found = [n for n in self.find(main, self.pyatspi.ROLE_MENU_ITEM, item)
                         if n.parent is not None and n.parent.parent is not None
                         and n.parent.parent.name == menu]
                self.assertEqual(len(found), 1, f"{item} in {menu}")
                if check == "glow":
                    self.before_glow = H.mean(app.model_stats()[2])
                del self.events[:]
                self.press(found[0])

                # A screen reader hears what changed: the description always, the name when
                # the solid is another.
                expected = {DESCRIPTION_CHANGED} | ({NAME_CHANGED} if name != shown else set())
                shown = name

                def announced():
                    self.pump()
                    kinds = {str(e.type) for e in self.events if e.source == picture}
                    return kinds if expected <= kinds else None
                kinds = H.wait_until(announced, what=f"the picture's change announced after "
                                                     f"{item} as {sorted(expected)}")
                self.assertEqual(kinds, expected, f"the kinds of change announced after {item}")
                H.wait_until(lambda: self.fresh(picture) == (name, description),
                             what=f"the picture to read {name!r}, {description!r}")
                H.wait_until(lambda: self.pixels_show(app, check),
                             what=f"the picture's pixels to follow {item} ({check})")

        # About through its action; its text through the text interface.
        about_item = self.find(bars[0], self.pyatspi.ROLE_MENU_ITEM, MAIN_CAPTIONS[3])
        self.assertEqual(len(about_item), 1)
        self.press(about_item[0])
        H.wait_until(lambda: [w for w in self.x.find_windows(H.ABOUT_TITLE, pid=app.proc.pid)
                              if self.x.is_viewable(w)], what="the About window")
        abouts = self.find(root, self.pyatspi.ROLE_DIALOG, H.ABOUT_TITLE)
        self.assertEqual(len(abouts), 1, "About is a dialog")
        texts = [n for _, n in self.walk(abouts[0]) if "Text" in n.get_interfaces()]
        self.assertEqual(len(texts), 1, "one text in About")
        memo = texts[0]
        lines = memo.queryText().getText(0, -1).split("\n")
        self.assertEqual(len(lines), 7)
        self.assertEqual(lines[:2], ABOUT_FIRST_LINES)
        self.assertIn(self.pyatspi.STATE_READ_ONLY, memo.getState().getStates())
        self.assertTrue(app.alive())


if __name__ == "__main__":
    H.main()
