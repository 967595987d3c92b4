"""What both stress scripts share: the tests' harness, and the program they run unless named
(the one ./run.sh builds, else the one ./test.sh builds)."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
import harness as H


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
