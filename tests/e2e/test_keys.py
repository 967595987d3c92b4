#!/usr/bin/env python3
"""Keys on the main window: Escape (with or without Shift) ends the program, others do not."""

import harness as H

# (keys as xdotool names them, whether they end the program)
CASES = [
    ("Escape", True),
    ("shift+Escape", True),
    ("Right", False),
    ("Down", False),
    ("a", False),
    ("Return", False),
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
