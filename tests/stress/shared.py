"""What both stress scripts share: the end-to-end harness, and the program they run unless named
(the one ./run.sh builds, else the one ./test.sh builds)."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import harness as H  # noqa: E402


def default_program():
    """The program ./run.sh builds, else the one ./test.sh builds."""
    root = os.path.join(HERE, "..", "..")
    for tree in ("run", "test"):
        path = os.path.join(root, "build", tree, "platonic")
        if os.access(path, os.X_OK):
            return path
    return os.path.join(root, "build", "run", "platonic")


def use_program(path):
    """Makes `path` the program the harness starts; stops if it is not an executable."""
    H.PROGRAM = os.path.abspath(path)
    if not os.access(H.PROGRAM, os.X_OK):
        raise SystemExit(f"not an executable: {H.PROGRAM} (build it with ./run.sh or ./test.sh)")
