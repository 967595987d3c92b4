#!/usr/bin/python3
"""The Windows program (platonic.exe) against a bare Win32 + WGL window drawing the same frame
(bench_wgl_baseline.exe), both under Wine on a private Xvfb + openbox, measured as bench.py
measures the Linux build: interleaved pairs (the order alternates) pinned to the same CPUs after a
warm-up pair, everything read from outside the process. libWineSwapProbe.so stamps every
glXSwapBuffers Wine's X11 driver makes into a mapped file; /proc gives the CPU time and the peak
resident set of the Windows process, and the CPU of the wineserver and the X server beside it.

Wine runs in a prefix of the benchmark's own (made once, kept in the build tree) with one
persistent wineserver for the whole run (both from harness.wine, as the Wine tests have them),
as a Windows session has its system running before a program starts. Then the frame rate over a
minute for each, one after the other (every tick of the program's 10 ms clock asks for a
repaint, so 100 frames a second means the clock held 100 ticks a second), and last
bench_clock.exe alone, which counts the ticks of winmm's timer itself.

Usage: bench/run.sh --wine [--quick] [--pairs N] [--seconds S] [--cpus LIST] ... (see --help)
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

import bench as b
from harness import wine



class WineBench:
    def __init__(self, opts, session):
        self.opts = opts
        self.session = session
        self.env = wine.environment(session.env, opts.prefix)
        self.server = None
        self.runs = []

    def start(self):
        if not wine.is_made(self.opts.prefix):
            print(f"creating the Wine prefix {self.opts.prefix}", file=sys.stderr)
            wine.make_prefix(self.opts.prefix)
        # One server for the whole run, started with the session's display and pinned with the
        # X server; it stays up between the runs.
        self.server = wine.start_server(self.session, self.env)
        b.wait_until(lambda: self.wineserver_pid() is not None, "the wineserver")
        return self

    def wineserver_pid(self):
        return self.server.pid if self.server and self.server.poll() is None else None

    def stop(self):
        wine.stop_server(self.env, self.server)

    def run(self, kind, gl=None, seconds=None, launch_only=False):
        """One start of platonic.exe or the baseline (at the GL size `gl`), measured."""
        o, s = self.opts, self.session
        tag = f"{kind}-{len(self.runs)}"
        swaps = b.SwapRecord(os.path.join(s.tmp, tag + ".swaps"))
        env = dict(self.env, LD_PRELOAD=o.swap_probe, BENCH_SWAP_FILE=swaps.path)
        args = [wine.WINE_RUN, o.program] if kind == "program" else \
            [wine.WINE_RUN, o.baseline, "0", str(gl[0]), str(gl[1])] + \
            (["paint"] if o.paint else [])
        result = {"kind": kind}
        proc, spawned = b.launch(o, s, tag, args, env)
        try:
            result["launch_ms"] = b.launch_ms(s, tag, kind, proc, spawned, swaps, wine.WAIT)
            if launch_only:
                return result
            wid = b.wait_until(lambda: b.window_of(s, proc.pid), f"the window of {kind}")
            result["gl"] = list(self.settled_gl(wid))
            time.sleep(o.warmup)
            server = self.wineserver_pid()
            t0, n0 = time.monotonic(), swaps.swaps()
            c0, w0, x0 = (b.cpu_seconds(p) for p in (proc.pid, server, s.xvfb.pid))
            time.sleep(seconds or o.seconds)
            t1, n1 = time.monotonic(), swaps.swaps()
            c1, w1, x1 = (b.cpu_seconds(p) for p in (proc.pid, server, s.xvfb.pid))
            st = b.status(proc.pid)
            if proc.poll() is not None:
                raise RuntimeError(f"{kind} ended while measured: " + s.log(tag + ".log"))
            wall = t1 - t0
            gaps = [(y - x) / 1e6 for x, y in zip(swaps.times(n0, n1), swaps.times(n0, n1)[1:])]
            result.update(cpu10=10 * (c1 - c0) / wall, wcpu10=10 * (w1 - w0) / wall,
                          xcpu10=10 * (x1 - x0) / wall, fps=(n1 - n0) / wall,
                          gap_p99=b.quantile(gaps, 0.99), hwm_mb=st.get("VmHWM", 0) / 1024,
                          seconds=wall)
            return result
        finally:
            b.stop_process(proc)
            swaps.close()
            self.runs.append(result)
            if "cpu10" in result:
                print(f"  {kind:8} GL {result['gl'][0]}x{result['gl'][1]}: launch "
                      f"{result['launch_ms']:.0f} ms, CPU {result['cpu10']:.2f} s/10 s, "
                      f"{result['fps']:.1f} fps, VmHWM {result['hwm_mb']:.1f} MB",
                      file=sys.stderr, flush=True)

    def clock(self):
        """bench_clock.exe alone for the long run's length: the ticks of winmm's 10 ms timer,
        the one the program starts. Its output goes to a file: Wine's services would hold a
        pipe open."""
        o = self.opts
        print(f"bench_clock.exe {o.tick_seconds:g} (alone)", file=sys.stderr, flush=True)
        with tempfile.TemporaryFile() as out:
            subprocess.run([wine.WINE_RUN, o.clock, f"{o.tick_seconds:g}"], env=self.env,
                           stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                           timeout=o.tick_seconds + wine.WAIT, check=True,
                           preexec_fn=(lambda: os.sched_setaffinity(0, o.cpus))
                           if o.cpus else None)
            out.seek(0)
            text = out.read().decode(errors="replace")
        ticks = int(re.search(r"ticks (\d+)", text).group(1))
        gap = float(re.search(r"max ([\d.]+) ms", text).group(1))
        return {"ticks": ticks, "nominal": round(o.tick_seconds * 100), "max_gap_ms": gap}

    def settled_gl(self, wid):
        """The size of the window's GL area (its largest X subwindow, or the window itself when
        Wine made none) once it has kept one size for 0.3 s."""
        def size():
            inner = b.inner_tree(self.session, wid)
            if inner != (0, 0):
                return inner
            info = self.session.run(["xwininfo", "-id", wid], check=False)
            dims = {}
            for line in info.splitlines():
                key, _, value = line.strip().partition(":")
                if key in ("Width", "Height"):
                    dims[key] = int(value)
            return dims.get("Width", 0), dims.get("Height", 0)
        return b.settled(size, "the GL area")


def measure(opts):
    session = b.start_session(opts.server_cpus)
    under_wine = None
    try:
        under_wine = WineBench(opts, session).start()
        print("warm-up pair", file=sys.stderr)
        warm = under_wine.run("program", seconds=1.0)
        gl = warm["gl"]
        under_wine.run("baseline", gl=gl, seconds=1.0)
        pairs = []
        print(f"{opts.pairs} pairs at the designed size", file=sys.stderr)
        for i in range(opts.pairs):
            order = ("program", "baseline") if i % 2 == 0 else ("baseline", "program")
            pairs.append({k: under_wine.run(k, gl=gl) for k in order})
        launches = []
        print(f"{opts.launches} more launch pairs", file=sys.stderr)
        for i in range(opts.launches):
            order = ("program", "baseline") if i % 2 == 0 else ("baseline", "program")
            launches.append({k: under_wine.run(k, gl=gl, launch_only=True) for k in order})
        minute = {}
        if opts.tick_seconds > 0:
            print(f"one run of {opts.tick_seconds:g} s each", file=sys.stderr)
            minute = {k: under_wine.run(k, gl=gl, seconds=opts.tick_seconds)
                      for k in ("program", "baseline")}
        clock = under_wine.clock() if opts.tick_seconds > 0 else None
    finally:
        if under_wine:
            under_wine.stop()
        session.stop()
    return {"pairs": pairs, "launches": launches, "minute": minute, "gl": gl, "clock": clock}


def table(opts, data):
    rows = []

    def pair_row(name, pairs, key, fmt, goal=None, check=None):
        prog = b.median(p["program"].get(key) for p in pairs)
        base = b.median(p["baseline"].get(key) for p in pairs)
        ratios = [p["program"][key] / p["baseline"][key] for p in pairs
                  if p["program"].get(key) is not None and p["baseline"].get(key)]
        ratio = b.median(ratios)
        verdict = ""
        if check is not None and prog is not None and ratio is not None:
            verdict = "ok" if check(prog, base, ratio) else "MISSED"
        spread = f" ({min(ratios):.2f}-{max(ratios):.2f})" if len(ratios) > 1 else ""
        rows.append((name, fmt.format(prog), fmt.format(base),
                     f"{ratio:.3f}{spread}" if ratio is not None else "-", goal or "", verdict))

    within = ("ratio <= 1.1", lambda p, base, r: r <= 1.1)
    pairs = data["pairs"]
    gl = data["gl"]
    pair_row("launch to first frame swapped, ms", pairs + data["launches"], "launch_ms", "{:.1f}",
             *within)
    pair_row(f"CPU s per 10 s at the designed size (GL {gl[0]}x{gl[1]})", pairs, "cpu10",
             "{:.3f}", *within)
    pair_row("  frames per second", pairs, "fps", "{:.2f}")
    pair_row("  swap interval p99, ms", pairs, "gap_p99", "{:.3f}")
    pair_row("  wineserver CPU s per 10 s", pairs, "wcpu10", "{:.3f}")
    pair_row("  X server CPU s per 10 s", pairs, "xcpu10", "{:.3f}")
    pair_row("peak resident memory VmHWM, MB", pairs, "hwm_mb", "{:.1f}", *within)
    minute = data["minute"]
    if minute:
        pair_row(f"frames (= ticks) per second over {opts.tick_seconds:g} s", [minute], "fps",
                 "{:.2f}", ">= 99.5 (100 nominal)", lambda p, base, r: p >= 99.5)
    clock = data["clock"]
    if clock:
        ratio = clock["ticks"] / clock["nominal"]
        rows.append((f"clock ticks over {opts.tick_seconds:g} s (bench_clock.exe, winmm)",
                     str(clock["ticks"]), f"{clock['nominal']} nominal", f"{ratio:.4f}",
                     "within 0.1 %", "ok" if abs(ratio - 1) <= 0.001 else "MISSED"))
        rows.append(("  largest gap between ticks, ms", f"{clock['max_gap_ms']:.3f}",
                     "10 nominal", "", "", ""))
    return b.format_rows(rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--win-build", default=os.path.join(here, "..", "build", "bench-win64"),
                        help="the Windows Release tree (default: build/bench-win64)")
    parser.add_argument("--build", default=os.path.join(here, "..", "build", "bench"),
                        help="the Linux tree with libWineSwapProbe.so (default: build/bench)")
    parser.add_argument("--quick", action="store_true",
                        help="for development: 2 pairs of 4 s, 3 launch pairs, 10 s frame rate")
    parser.add_argument("--pairs", type=int, help="measured pairs (default 5)")
    parser.add_argument("--seconds", type=float, help="measured seconds per run (default 10)")
    parser.add_argument("--warmup", type=float, default=1.5,
                        help="seconds between the first frame and the measurement (default 1.5)")
    parser.add_argument("--launches", type=int, help="launch-only pairs (default 10)")
    parser.add_argument("--tick-seconds", type=float,
                        help="the long frame-rate run of each (default 60, 0: skip)")
    parser.add_argument("--cpus", help="CPUs for the two programs, e.g. 8-11 (default: the last "
                        "4 this process may use; 'all' for no pinning)")
    parser.add_argument("--server-cpus", help="CPUs for Xvfb, openbox and the wineserver "
                        "(default: the 2 before)")
    parser.add_argument("--program", help="the program (default: WIN_BUILD/platonic.exe)")
    parser.add_argument("--paint", action="store_true",
                        help="the baseline draws in WM_PAINT after InvalidateRect, as the program "
                        "does (the system's paint cycle in the baseline)")
    parser.add_argument("--prefix", help="the Wine prefix (default: WIN_BUILD/bench-prefix)")
    opts = parser.parse_args()
    q = opts.quick
    opts.pairs = opts.pairs or (2 if q else 5)
    opts.seconds = opts.seconds or (4.0 if q else 10.0)
    opts.launches = opts.launches if opts.launches is not None else (3 if q else 10)
    if opts.tick_seconds is None:
        opts.tick_seconds = 10.0 if q else 60.0

    win = os.path.abspath(opts.win_build)
    opts.program = os.path.abspath(opts.program or os.path.join(win, "platonic.exe"))
    opts.baseline = os.path.join(win, "bench", "bench_wgl_baseline.exe")
    opts.clock = os.path.join(win, "bench", "bench_clock.exe")
    opts.swap_probe = os.path.join(os.path.abspath(opts.build), "bench", "libWineSwapProbe.so")
    opts.prefix = os.path.abspath(opts.prefix or os.path.join(win, "bench-prefix"))
    for path in (opts.program, opts.baseline, opts.clock, opts.swap_probe):
        if not os.path.exists(path):
            raise SystemExit(f"missing {path}: build it first (bench/run.sh --wine does)")

    b.pin_cpus(opts)

    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, b.on_signal)
    started = time.monotonic()
    try:
        data = measure(opts)
    except b.Interrupted as e:
        print(f"interrupted ({e})", file=sys.stderr)
        return 130
    print()
    print(f"program  {opts.program}\nbaseline {opts.baseline}"
          + (" paint (drawn in WM_PAINT)" if opts.paint else "") + "\nunder    "
          + subprocess.run([wine.WINE_RUN, "--version"], stdout=subprocess.PIPE, text=True,
                           check=False).stdout.strip())
    print(f"{opts.pairs} interleaved pairs of {opts.seconds:g} s after a warm-up pair "
          f"({opts.warmup:g} s after the first frame); launch from {opts.pairs} + "
          f"{opts.launches} pairs; medians, ratio = median of the per-pair ratios")
    print(f"CPUs: programs {b.fmt_cpus(opts.cpus)}, X server and wineserver "
          f"{b.fmt_cpus(opts.server_cpus)}; {time.monotonic() - started:.0f} s in all")
    print()
    print(table(opts, data))
    return 0


if __name__ == "__main__":
    sys.exit(main())
