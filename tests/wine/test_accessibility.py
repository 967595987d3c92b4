#!/usr/bin/env python3
"""The main window's annotation for assistive technologies under Wine. Nothing is handed to the
system's annotation service until an MSAA client (support/AccProbe.cpp) asks the window for its
client area's accessible object; then the role (graphic), the name (the solid) and the
description reach the service, and every later change does too.

Wine 8's annotation service is a stub that reports each call with its arguments on the
"fixme:oleacc" debug channel: the test reads the calls there. What a screen reader would read
back is Wine's default (the window's caption), so that part is untested under Wine."""

import os
import re
import subprocess

import wineapp as W
from harness import wine
from wineapp import H

PROPID_ACC_NAME = "{608d3df8-8128-4aa7-a428-f55e49267291}"
PROPID_ACC_DESCRIPTION = "{4d48dfe4-bd3f-491f-a648-492d6f20c588}"
PROPID_ACC_ROLE = "{cb905ff2-7bd1-4c05-b3c8-e6c241364d70}"
ROLE_SYSTEM_GRAPHIC = 40
GREEN = 1

CALL = re.compile(r"AccPropServices_(SetHwndPropStr|SetHwndProp) \((\w+) (\d+) (\d+) (\{[-0-9a-f]+\})"
                  r" (?:L\"(.*)\"|\w+ \{VT_I4: (\d+)\})\)")


def wide(text):
    """Wine's debug form of a wide string: non-ASCII characters as \\xxxx."""
    return re.sub(r"\\([0-9a-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


class AccessibilityTest(W.WineTestCase):

    def calls(self, app):
        """(property, value) of each call the program made of the annotation service."""
        found = []
        for m in CALL.finditer(app.log()):
            _, _, obj, child, prop, text, number = m.groups()
            self.assertEqual((int(obj), int(child)), (0xFFFFFFFC, 0), "the client area itself")
            found.append((prop, wide(text) if text is not None else int(number)))
        return found

    def probe(self):
        r = subprocess.run([wine.WINE_RUN, os.environ["PLATONIC_ACC_PROBE"]], env=self.x.env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=wine.COMMAND_TIMEOUT)
        self.assertEqual(r.returncode, 0, "no accessible object for the client area")
        print("the client area as Wine's default object reads it:", r.stdout.decode().split())

    def test_annotation_handed_over_once_asked(self):
        app = self.start_app(env={"WINEDEBUG": "fixme+oleacc"})
        app.next_frames()
        self.assertEqual(self.calls(app), [], "annotated before anybody asked")

        self.probe()
        H.wait_until(lambda: len(self.calls(app)) >= 3, what="the annotation handed over")
        self.assertEqual(self.calls(app), [
            (PROPID_ACC_ROLE, ROLE_SYSTEM_GRAPHIC),
            (PROPID_ACC_NAME, "Тетраэдр"),
            (PROPID_ACC_DESCRIPTION, "Красный тетраэдр, материал по умолчанию, вращается")])

        # A command changes the description, and the service hears of it.
        app.choose(1, 3)  # "Зеленый"
        want = (PROPID_ACC_DESCRIPTION, "Зеленый тетраэдр, материал по умолчанию, вращается")
        H.wait_until(lambda: want in self.calls(app), what="the new description handed over")
        self.assertEqual(self.calls(app)[-1], want)
        self.assertTrue(app.alive(), app.log())


if __name__ == "__main__":
    W.main()
