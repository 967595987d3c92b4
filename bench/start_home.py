#!/usr/bin/env python3
"""Start-up against the home folder: the time from starting the program to its main window's
map and to its first frame, with a writable home and runtime folder, with a read-only home (a
tmpfs mounted read-only over HOME and over the account's home, where Mesa keeps its shader
cache) and no runtime folder, and with HOME unset and no runtime folder. Runs are interleaved;
the table gives medians. It needs root (or a user namespace) for the read-only mounts.

    PYTHONPATH=tests/python bench/start_home.py build/test/platonic [runs]

Each run is two starts: one watched with xdotool until its window maps, one that the benchmark's
swap probe ends at its first glXSwapBuffers (libSwapProbe.so with BENCH_SWAP_EXIT;
BENCH_SWAP_PROBE names it, by default build/test/bench/libSwapProbe.so).
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

from harness.xsession import XSession

TITLE = "Платоновы тела"
MOUNT = ('mount -t tmpfs -o ro tmpfs "$RO_HOME" && mount -t tmpfs -o ro tmpfs "$ACCOUNT_HOME" '
         '&& exec "$0"')


def main():
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    here = os.path.dirname(os.path.abspath(__file__))
    probe = os.environ.get("BENCH_SWAP_PROBE",
                           os.path.join(here, "..", "build", "test", "bench", "libSwapProbe.so"))
    if not os.path.exists(probe):
        raise SystemExit(f"no swap probe at {probe}")
    session = XSession(wm=False, prefix="platonic-start-home-").start()
    try:
        base = dict(session.env, LD_PRELOAD=os.path.abspath(probe))
        home = os.path.join(session.tmp, "home")
        read_only = os.path.join(session.tmp, "home-ro")
        os.mkdir(home)
        os.mkdir(read_only)
        account = os.path.expanduser("~" + os.environ.get("USER", "root"))
        without = {k: v for k, v in base.items() if k not in ("XDG_RUNTIME_DIR", "HOME")}
        setups = [
            ("writable home and runtime folder", dict(base, HOME=home), []),
            ("read-only home, no runtime folder",
             dict(without, HOME=read_only, RO_HOME=read_only, ACCOUNT_HOME=account,
                  TMPDIR=tempfile.mkdtemp(dir=session.tmp)),
             ["unshare", "-m", "sh", "-c", MOUNT]),
            ("HOME unset, no runtime folder", dict(without, TMPDIR=tempfile.mkdtemp(
                dir=session.tmp)), []),
        ]
        results = {name: [] for name, _, _ in setups}
        for _ in range(runs):
            for name, env, wrapper in setups:
                results[name].append(one_run(session, program, env, wrapper))
        print(f"{'':36} {'map (ms)':>9} {'first frame (ms)':>17}   ({runs} runs each)")
        for name, values in results.items():
            maps = [m for m, _ in values]
            frames = [f for _, f in values]
            print(f"{name:36} {statistics.median(maps) * 1000:9.0f} "
                  f"{statistics.median(frames) * 1000:17.0f}")
    finally:
        session.stop()


def one_run(session, program, env, wrapper):
    """(seconds to the window's map, seconds to the first frame): two starts, one watched until
    its window maps and run on for half a second, one that the swap probe ends at its first
    frame."""
    start = time.monotonic()
    proc = subprocess.Popen([*wrapper, program], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            if proc.poll() is not None or time.monotonic() - start > 30:
                raise SystemExit(f"the program did not start ({proc.returncode})")
            found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                    str(proc.pid), "--name", f"^{TITLE}$"], env=session.env,
                                   capture_output=True, check=False)
            if found.returncode == 0 and found.stdout.strip():
                mapped = time.monotonic() - start
                break
            time.sleep(0.005)
        # Running on a little, as any real start does, lets the GL driver write what it compiled
        # into its cache (a start ended at its first swap never does).
        time.sleep(0.5)
    finally:
        proc.terminate()
        proc.wait()
    start = time.monotonic()
    frame = subprocess.run([*wrapper, program], env=dict(env, BENCH_SWAP_EXIT="1"),
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30, check=False)
    if frame.returncode != 0:
        raise SystemExit(f"the program ended with {frame.returncode} before its first frame")
    return mapped, time.monotonic() - start


if __name__ == "__main__":
    main()
