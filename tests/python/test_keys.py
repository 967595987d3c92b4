#!/usr/bin/env python3
"""The X session's keys (harness.xsession: key, keydown, keyup) as a window receives them: each
chord pressed on a private Xvfb is read back by xev as key events, with the modifier state each
one carried. The server's keyboard has the function keys' type of xkeyboard-config 2.4x, whose
map gives the unmodified level for Alt and Control too: xdotool, naming the key, pressed F6 there
with Alt held, and Firefox's F6 did nothing. Every end-to-end and browser test presses its keys
this way."""

import os
import re
import tempfile
import unittest

from harness.processes import stop_process, wait_until
from harness.xsession import XSession

# chord -> the key presses it makes: (keysym, modifier state at the press). States: Shift 1,
# Control 4, Alt (Mod1) 8.
CHORDS = [
    ("F6", [("F6", 0)]),
    ("F10", [("F10", 0)]),
    ("ctrl+F6", [("Control_L", 0), ("F6", 4)]),
    ("alt+F4", [("Alt_L", 0), ("F4", 8)]),
    ("shift+Tab", [("Shift_L", 0), ("ISO_Left_Tab", 1)]),
    ("Return", [("Return", 0)]),
    ("Escape", [("Escape", 0)]),
    ("a", [("a", 0)]),
    # A keysym only a shifted level gives keeps xdotool's own way to it.
    ("A", [("Shift_L", 0), ("A", 1)]),
    ("exclam", [("Shift_L", 0), ("exclam", 1)]),
]

EVENT = re.compile(r"^(KeyPress|KeyRelease) event.*?state (0x[0-9a-f]+), keycode (\d+) "
                   r"\(keysym 0x[0-9a-f]+, (\w+)\)", re.M | re.S)


class KeysTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.x = XSession(wm=False, prefix="platonic-keys-").start()
        cls.xev = None
        try:
            cls.function_keys_like_newer_keyboard_data()
            cls.log = os.path.join(cls.x.tmp, "xev.log")
            # Line-buffered, so each event is in the log as it comes.
            cls.xev = cls.x.spawn(["stdbuf", "-oL", "xev", "-event", "keyboard"], "xev.log",
                                  env=cls.x.env)
            window = wait_until(lambda: re.search(r"Outer window is (0x[0-9a-f]+)",
                                                  cls.read()), what="xev's window")
            cls.x.xdotool("windowfocus", "--sync", window.group(1))
            cls.mark()
            cls.pause = wait_until(lambda: cls.found(0), what="Pause")[0][3]
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        stop_process(cls.xev)
        cls.x.stop()

    @classmethod
    def function_keys_like_newer_keyboard_data(cls):
        """The server's function keys' type given map entries for Alt and Control to its first
        level, ahead of its others, as xkeyboard-config 2.4x has them (where they are there
        already, the keyboard is left as it is)."""
        keymap = cls.x.run(["xkbcomp", "-xkb", cls.x.display, "-"])
        patched = cls.level_one_maps(keymap)
        if patched is None:
            return
        with tempfile.NamedTemporaryFile("w", suffix=".xkb", dir=cls.x.tmp, delete=False) as f:
            f.write(patched)
        cls.x.run(["xkbcomp", "-w", "0", f.name, cls.x.display])
        if cls.level_one_maps(cls.x.run(["xkbcomp", "-xkb", cls.x.display, "-"])) is not None:
            raise AssertionError("the server did not take the keyboard's new map")

    @staticmethod
    def level_one_maps(keymap):
        """None when F6's type maps a modifier to its first level; else the keymap with map
        entries for Alt and Control to the first level put first in that type."""
        f6 = re.search(r'key <FK06> \{\s*type= "([^"]+)"', keymap)
        if f6 is None:
            raise AssertionError("no type of its own for F6 in the server's keyboard")
        block = re.search(r'(type "%s" \{\s*modifiers= [^;]*;)(.*?\};)' % re.escape(f6.group(1)),
                          keymap, re.S)
        if re.search(r"map\[[^\]]+\]= Level1;", block.group(2)):
            return None
        return (keymap[:block.end(1)] + "\n        map[Alt]= Level1;\n        "
                "map[Control]= Level1;" + keymap[block.end(1):])

    @classmethod
    def read(cls):
        with open(cls.log, errors="replace") as f:
            return f.read()

    @classmethod
    def found(cls, start):
        return [(kind, sym, int(state, 16), int(code))
                for kind, state, code, sym in EVENT.findall(cls.read()[start:])]

    @classmethod
    def mark(cls):
        """Pause pressed by name, as xdotool always took it: the end of a chord's events."""
        cls.x.xdotool("key", "Pause")

    def events(self, act):
        """The key events (kind, keysym, state, keycode) `act` makes: those before the press
        of Pause (known by its keycode: a modifier a chord left held may change its keysym)."""
        start = len(self.read())
        act()
        self.mark()
        marks = lambda: [i for i, e in enumerate(self.found(start)) if e[3] == self.pause]
        wait_until(lambda: len(marks()) == 2, what="the key events and Pause after them")
        return self.found(start)[:marks()[0]]

    def test_chords_arrive_with_their_own_modifiers_only(self):
        for chord, presses in CHORDS:
            with self.subTest(chord=chord):
                got = self.events(lambda: self.x.key(chord))
                self.assertEqual([(sym, state) for kind, sym, state, _ in got
                                  if kind == "KeyPress"], presses, got)
                # Every key pressed is let go again.
                self.assertEqual(sorted(code for kind, _, _, code in got if kind == "KeyPress"),
                                 sorted(code for kind, _, _, code in got if kind == "KeyRelease"),
                                 got)

    def test_key_held_and_let_go(self):
        pressed = self.events(lambda: self.x.keydown("F6"))
        self.assertEqual([e[:3] for e in pressed], [("KeyPress", "F6", 0)])
        released = self.events(lambda: self.x.keyup("F6"))
        self.assertEqual(released, [("KeyRelease", "F6", 0, pressed[0][3])])


if __name__ == "__main__":
    unittest.main()
