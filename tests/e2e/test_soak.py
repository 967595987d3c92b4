#!/usr/bin/env python3
"""A short soak: half a minute of random use (menus, keys, resizes to extremes, minimise and
restore, About). Afterwards the model still turns and Escape ends the program with status 0.
The ten-minute version with the memory check is tests/stress/soak.

PLATONIC_SOAK_SECONDS sets the length (30 by default).
"""

import os
import sys

import harness as H
from harness import soak

SECONDS = float(os.environ.get("PLATONIC_SOAK_SECONDS", "30"))


class SoakTest(H.SessionTestCase):
    WM = True

    def test_random_use_then_it_still_turns_and_exits_0(self):
        app = self.start_app()
        run = soak.Soak(self.x, app, log=lambda m: print(m, file=sys.stderr))
        samples = run.run(SECONDS, checkpoint_every=SECONDS / 3)
        print(f"actions: {run.counts}; RSS checkpoints (s, KiB): "
              f"{[(round(t), r) for t, r in samples]}", file=sys.stderr)
        self.assertGreater(sum(run.counts.values()), 5, "the soak did something")
        self.assertTrue(app.turns(), "the model no longer turns")
        app.activate()
        self.x.key("Escape")
        self.assertEqual(app.wait_exit(15.0), 0, app.log())
        self.assertEqual(app.leftovers(), [])


if __name__ == "__main__":
    H.main()
