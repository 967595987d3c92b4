#!/usr/bin/env python3
"""The program as a screen reader meets it: an AT-SPI client (pyatspi) on the session's own
D-Bus bus walks the program's tree, chooses menu items through their accessible action (no
mouse, no keys), and reads the picture's name and description, which must follow every change
and be announced, while the picture's pixels change with them. The About text is read the same
way."""

import os

import harness as H

MAIN_CAPTIONS = ["Платон", "Цвет", "Материал", "О программе..."]
ABOUT_FIRST_LINES = ["Демонстрационная программа по геометрии.",
                     "Тема: Многогранники. Платоновы тела."]
AREA_GAP = 0.228  # silhouette area between the small solids and the two large ones
NAME_CHANGED = "object:property-change:accessible-name"
DESCRIPTION_CHANGED = "object:property-change:accessible-description"

# (menu, item, picture name, picture description, check of the pixels after the change)
CHANGES = [
    ("Цвет", "Зеленый", "Тетраэдр", "Зеленый тетраэдр, материал по умолчанию, вращается",
     "green"),
    ("Платон", "Икосаэдр", "Икосаэдр", "Зеленый икосаэдр, материал по умолчанию, вращается",
     "large"),
    ("Материал", "4", "Икосаэдр", "Зеленый икосаэдр, материал 4, вращается", "glow"),
]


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
