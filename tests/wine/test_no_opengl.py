#!/usr/bin/env python3
"""Without OpenGL under Wine: an X server without the GLX extension gives Wine no pixel format
and no context. The program says so once in a message box and on standard error, its client
area shows the window's purple, its menus work while the box is shown, and Escape on the main
window still ends it with status 0."""

import wineapp as W
from harness import texts as T
from wineapp import H

PURPLE = (128, 0, 128)
MESSAGE_TITLE = "Platonic"


class NoOpenGlTest(W.WineTestCase):
    SERVER_ARGS = ("-extension", "GLX")

    def test_message_purple_client_working_menus(self):
        app = self.launch_app()
        message = H.wait_until(lambda: self.x.find_windows(MESSAGE_TITLE, pid=app.proc.pid),
                               what="the message box")
        self.assertEqual(len(message), 1)
        main = H.wait_until(lambda: self.x.find_windows(H.MAIN_TITLE, pid=app.proc.pid),
                            what="the main window")[0]
        app.wid = main
        self.assertIn(T.NO_GL, app.log().splitlines())

        def purple_client():
            img = app.window_shot()
            y = img.height - 8
            return sum(1 for x in range(img.width) if img.pixel(x, y) == PURPLE) > img.width // 2
        H.wait_until(purple_client, what="the purple client area")

        # The box belongs to no window: the main window's menu works while it is shown. The
        # box may cover the middle of the main window, not its menu bar: the bar ends where the
        # purple starts, down the window's left side.
        img = app.window_shot()
        client_top = next(y for y in range(img.height) if img.pixel(8, y) == PURPLE)
        wx, wy, _, _ = self.x.client_geometry(main)
        self.x.click(wx + 20, wy + client_top - 8)  # the first title
        popup = app.wait_popup()
        self.assertEqual(len(app.popup_items(popup)), 5, "the solids menu opened")
        # A click into the purple client area closes the menu; Escape there ends the program,
        # the box still shown.
        self.x.click(wx + 20, wy + img.height - 20)
        H.wait_until(lambda: not app.popup_menus(), what="the menu to close")
        self.assertEqual(app.log().count(T.NO_GL), 1, "said once")
        self.x.key("Escape")
        self.assertEqual(app.wait_exit(), 0, app.log())


if __name__ == "__main__":
    W.main()
