#!/usr/bin/env bash
# Takes the README's screenshot from the running program: a private Xvfb with openbox (the
# end-to-end tests' X session), the program from build/run (./run.sh builds it) unless another
# is given, the dodecahedron chosen, then the window in its frame written to docs/screenshot.png.
#   scripts/screenshot.sh [PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."
program="$(realpath "${1:-build/run/platonic}")"
[ -x "$program" ] || { echo "no program at $program: build it with ./run.sh or name it" >&2; exit 1; }
mkdir -p docs
PYTHONPATH=tests/python exec python3 - "$program" docs/screenshot.png <<'PY'
import subprocess
import sys

import harness as H

H.PROGRAM, out = sys.argv[1], sys.argv[2]
x = H.XSession(wm=True).start()
try:
    app = H.App(x)
    try:
        app.wait_main_window()
        app.choose(0, 3)  # "Платон": the dodecahedron
        app.wait_model_drawn()
        left, top, width, height = x.outer_geometry(app.wid)
        # No time stamps or other metadata in the file: the same picture gives the same bytes.
        subprocess.run(["import", "-silent", "-window", "root", "-crop",
                        f"{width}x{height}+{left}+{top}", "+repage", "-strip",
                        "-define", "png:exclude-chunks=date,time", f"png:{out}"],
                       env=x.env, check=True)
    finally:
        app.stop()
finally:
    x.stop()
print(out)
PY
