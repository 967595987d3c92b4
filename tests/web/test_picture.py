#!/usr/bin/env python3
"""The picture in the browser against Mesa's offscreen pictures of the same state: the first
frame, each solid, colour and material chosen with the mouse, and the model turning by a tenth
of a degree about each axis per tick of the 10 ms clock; the context has no extension turned
on, as the presenter draws with WebGL 1's core alone."""

import webcase as W
from harness.images import diff_count
from harness.processes import wait_until

from harness import pictures as P


# Extensions whose getParameter name WebGL refuses (INVALID_ENUM) until getExtension has turned
# them on: name -> that parameter.
EXTENSION_PARAMETERS = {
    "EXT_texture_filter_anisotropic": 0x84FF,  # MAX_TEXTURE_MAX_ANISOTROPY_EXT
    "OES_standard_derivatives": 0x8B8B,  # FRAGMENT_SHADER_DERIVATIVE_HINT_OES
    "OES_vertex_array_object": 0x85B5,  # VERTEX_ARRAY_BINDING_OES
    "WEBGL_draw_buffers": 0x8824,  # MAX_DRAW_BUFFERS_WEBGL
}


class PictureTest(W.PageCase):

    def test_first_frame_is_the_red_tetrahedron(self):
        h = self.b.hook()
        self.assertEqual((h["solid"], h["colour"], h["material"]), (0, -1, -1))
        self.assertFalse(h["contextLost"])
        self.assertFalse(h["ended"])
        self.assert_picture([], "first frame")

    def test_context_has_no_extension_turned_on(self):
        # Turning on all the browser's extensions at the context's creation (emscripten's
        # default) delays the first picture; the page asks for none.
        answers = self.b.js("""
            const gl = document.getElementById('picture').getContext('webgl');
            const supported = gl.getSupportedExtensions() || [];
            const answers = {};
            gl.getError();
            for (const [name, parameter] of Object.entries(arguments[0]))
              if (supported.includes(name)) {
                gl.getParameter(parameter);
                answers[name] = gl.getError();
              }
            return answers;""", EXTENSION_PARAMETERS)
        if not answers:
            self.skipTest("this browser has none of the extensions the check knows")
        INVALID_ENUM = 0x0500
        self.assertEqual(answers, {name: INVALID_ENUM for name in answers},
                         "extensions turned on (0: the parameter answered)")

    def test_each_solid_colour_and_material(self):
        # Every command once, each picture held against the state of all the choices so far.
        # The tetrahedron comes last: choosing it again must bring it back.
        steps = ([("Платон", s) for s in W.SOLIDS[1:]] + [("Платон", W.SOLIDS[0])]
                 + [("Платон", "Додекаэдр")] + [("Цвет", c) for c in W.COLOURS]
                 + [("Платон", "Гексаэдр")] + [("Материал", m) for m in W.MATERIALS])
        chosen = []
        for menu, item in steps:
            with self.subTest(menu=menu, item=item):
                frames = self.b.hook()["frames"]
                self.choose(menu, item)
                chosen.append((menu, item))
                self.b.wait_frames(1, since=frames)
                h = self.b.hook()
                rows = {"Платон": (h["solid"], W.SOLIDS), "Цвет": (h["colour"], W.COLOURS),
                        "Материал": (h["material"], W.MATERIALS)}
                row, names = rows[menu]
                self.assertEqual(row, names.index(item), f"the hook's row after {item}")
                self.assert_picture(chosen, f"{menu} {item}")

    def test_model_turns_a_tenth_of_a_degree_per_tick(self):
        first = self.assert_picture([], "before turning")
        ticks0, ax0, ay0 = self.b.reading()
        frames0 = self.b.hook()["frames"]
        # Some 2 to 3 seconds of the clock: waited for, however long that takes here.
        h = self.b.wait_hook(lambda h: h["ticks"] >= ticks0 + 250, "250 ticks", timeout=120)
        n = h["ticks"] - ticks0
        turned = (ax0 + n * P.STEP) % 360.0
        for axis, start in (("angleX", ax0), ("angleY", ay0)):
            # Single-precision steps: each loses at most half a unit in the last place (< 2e-5
            # below 360).
            self.assertAlmostEqual((h[axis] - turned + 180) % 360 - 180, 0,
                                   delta=0.01 + 2e-5 * n,
                                   msg=f"{axis} after {n} ticks from {start}")
        self.assertEqual(h["angleX"], h["angleY"])
        self.assertGreater(h["frames"], frames0)
        # The clock never runs ahead of its 10 ms grid: no more ticks than periods since the
        # page's time origin (which is before the clock started).
        now, ticks = self.b.js("return [performance.now(), window.platonicTest.ticks];")
        self.assertLessEqual(ticks, now / 10 + 1, "ticks ahead of the 10 ms grid")
        later = self.assert_picture([], "after turning")
        self.assertGreater(abs(later.pose[0] - first.pose[0]) % 360, 2.0)
        shot0, _, _ = self.b.picture()
        self.b.wait_hook(lambda h: h["ticks"] >= ticks + 300, "300 more ticks", timeout=120)
        shot1, _, _ = self.b.picture()
        self.assertGreater(diff_count(shot0, shot1, 8), 200, "the picture does not change")

    def test_hidden_page_pauses_the_clock_and_resumes_without_a_jump(self):
        # The page's own visibility changes, logged by a listener of this test's (it reads only).
        self.b.js("window.visibilityLog = [];"
                  "document.addEventListener('visibilitychange', () => window.visibilityLog"
                  ".push([document.visibilityState, performance.now()]));")
        start_ticks, start_time = self.b.js(
            "return [window.platonicTest.ticks, performance.now()];")
        with self.b.other_tab():
            # Under a second: a clock that kept counting would catch up every missed tick at
            # once when the page comes back (past a second it would start a new grid instead).
            self.b.wait_page_time(600)
        log = wait_until(lambda: (lambda log: log if log and log[-1][0] == "visible" else None)(
            self.b.js("return window.visibilityLog;")), what="the page shown again")
        ticks, now = self.b.js("return [window.platonicTest.ticks, performance.now()];")
        hidden = [t for state, t in log if state == "hidden"]
        visible = [t for state, t in log if state == "visible"]
        self.assertTrue(hidden and visible, f"the page was never hidden: {log}")
        hidden_for = visible[-1] - hidden[0]
        self.assertGreater(hidden_for, 300)
        # Hidden, no tick runs; shown again, the clock goes on from there.
        shown_for = (now - start_time) - hidden_for
        self.assertLessEqual(ticks - start_ticks, shown_for / 10 + 2,
                             f"ticks ran while hidden for {hidden_for:.0f} ms")
        self.b.wait_hook(lambda h: h["ticks"] > ticks + 10, "ticks after the page came back")
        self.assert_picture([], "after the hidden time")


if __name__ == "__main__":
    W.main()
