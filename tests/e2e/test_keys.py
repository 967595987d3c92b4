#!/usr/bin/env python3
"""Keys on the main window: Escape (with any modifier) ends the program, others do not."""

import harness as H

# (keys as xdotool names them, whether they end the program)
CASES = [
    ("Escape", True),
    ("shift+Escape", True),
    ("ctrl+Escape", True),
    # alt+Escape is the window manager's own key (openbox lowers the window with it), so it
    # never reaches the program; the handler's indifference to Alt is a unit test.
    ("Right", False),
    ("Down", False),
    ("a", False),
    ("Return", False),
]

# Ways of choosing a command from the menu; afterwards the menu is gone and Escape must end the
# program again. (name, keys until a menu is open, keys in the menu) or a mouse choice.
AFTER_MENU = [
    ("Alt, arrows, Enter", ["alt", "Right", "Down"], ["Down", "Return"]),
    ("F10, arrows, Enter", ["F10"], ["Down", "Return"]),
    ("mouse", None, None),
]


class KeysTest(H.SessionTestCase):
    WM = True

    def test_keys(self):
        for keys, ends in CASES:
            with self.subTest(keys=keys):
                app = self.start_app()
                try:
                    self.check_key(app, keys, ends)
                finally:
                    app.stop()

    def test_escape_after_a_menu_command(self):
        for name, opening, in_menu in AFTER_MENU:
            with self.subTest(chosen_by=name):
                app = self.start_app()
                try:
                    app.activate()
                    if opening is None:
                        app.choose(0, 1)  # "Гексаэдр"
                    else:
                        for k in opening:
                            self.x.key(k)
                        app.wait_popup()
                        for k in in_menu:
                            self.x.key(k)
                        app.wait_no_popup()
                    self.x.key("Escape")
                    self.assertEqual(app.wait_exit(), 0, f"Escape after a command chosen by {name}")
                finally:
                    app.stop()

    def check_key(self, app, keys, ends):
        app.activate()
        self.x.key(keys)
        if ends:
            self.assertEqual(app.wait_exit(), 0, f"exit status after {keys}")
            return
        # Everything sent before is handled once a menu opened by a later click shows.
        self.x.click(*app.menu_titles()[0])
        app.wait_popup()
        self.assertTrue(app.alive(), f"the program ended on {keys}")
        # A click on the picture closes the menu without choosing anything.
        cx, cy, cw, ch = self.x.client_geometry(app.wid)
        self.x.click(cx + cw - 10, cy + ch - 10)
        app.wait_no_popup()
        app.activate()
        self.x.key("Escape")
        self.assertEqual(app.wait_exit(), 0, "exit status after Escape")


if __name__ == "__main__":
    H.main()
