#!/usr/bin/python3
"""The program against a bare Xlib + GLX window drawing the same frame (bench_glx_baseline),
side by side on a private Xvfb + openbox under a D-Bus session bus, as a desktop has one.

Both run in turn, interleaved pair by pair (the order alternates), pinned to the same CPUs, after
a warm-up pair. Everything is measured from outside the process: an LD_PRELOAD probe of the
benchmark's own (libSwapProbe.so) stamps every glXSwapBuffers into a mapped file; /proc gives the
CPU time (all threads) and the peak resident set (VmHWM). The warm-up pair also loads
libAllocProbe.so, which counts heap allocations, for the allocations per frame in the steady
state. Last, with nothing else running, bench_clock counts the program's 10 ms clock over 60 s.

Usage: bench/run.sh [--quick] [--pairs N] [--seconds S] [--cpus LIST] ... (see --help)
"""

import argparse
import json
import mmap
import os
import re
import signal
import statistics
import struct
import subprocess
import sys
import time

from harness import processes
from harness.processes import stop_process
from harness.xsession import XSession

CLK_TCK = os.sysconf("SC_CLK_TCK")
SWAP_RING = 1 << 16
SWAP_HEAD = struct.Struct("<qqQ")  # loadedNs, firstSwapNs, swaps; then SWAP_RING int64 times
SWAP_SIZE = SWAP_HEAD.size + 8 * SWAP_RING
ALLOC = struct.Struct("<QQQQ")  # all threads, main thread, bytes, by the GL driver and X libraries
SCREEN = (2560, 1440)
DESIGNED = (310, 241)  # the main window's outer size
SIZES = [DESIGNED, (1280, 960), (1920, 1080)]
WAIT = 20.0  # seconds: a ceiling for anything to appear
POLL = 0.005


class Interrupted(Exception):
    pass


def on_signal(signum, _frame):
    raise Interrupted(f"signal {signum}")


def cpu_list(text):
    cpus = set()
    for part in text.split(","):
        a, _, b = part.partition("-")
        cpus.update(range(int(a), int(b or a) + 1))
    return sorted(cpus)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def quantile(values, q):
    """Nearest-rank quantile, as bench/Stats.h computes it."""
    if not values:
        return None
    s = sorted(values)
    return s[min(len(s) - 1, int(q * (len(s) - 1) + 0.5))]


# ---- the probes' records ----

class Record:
    """A file the probed process maps and writes; read here while it runs and after it ends."""

    def __init__(self, path, size):
        self.path = path
        with open(path, "wb") as f:
            f.truncate(size)
        with open(path, "r+b") as f:
            self.map = mmap.mmap(f.fileno(), size)

    def close(self):
        self.map.close()
        os.unlink(self.path)


class SwapRecord(Record):
    def __init__(self, path):
        super().__init__(path, SWAP_SIZE)

    def head(self):
        return SWAP_HEAD.unpack_from(self.map, 0)

    def swaps(self):
        return self.head()[2]

    def first_swap_ns(self):
        return self.head()[1] if self.swaps() > 0 else None

    def times(self, begin, end):
        """Times of swaps begin..end-1 (the newest kSwapRing are kept)."""
        begin = max(begin, end - SWAP_RING)
        out = []
        for n in range(begin, end):
            out.append(struct.unpack_from("<q", self.map, SWAP_HEAD.size + 8 * (n % SWAP_RING))[0])
        return out


class AllocRecord(Record):
    def __init__(self, path):
        super().__init__(path, ALLOC.size)

    def counts(self):
        return ALLOC.unpack_from(self.map, 0)


# ---- /proc ----

def cpu_seconds(pid):
    """utime + stime of the whole process (all threads, the ended ones included)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def status(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmHWM", "VmRSS", "Threads"):
                values[key] = int(rest.split()[0])
    return values


# ---- the X session (the end-to-end tests' own) ----

def start_session(server_cpus):
    """A private Xvfb of SCREEN's size with its D-Bus session bus and openbox, pinned to
    `server_cpus`; its environment is a desktop's without the caller's settings."""
    return XSession(wm=True, screen=SCREEN, cpus=server_cpus, prefix="platonic-bench-").start()


def window_of(session, pid):
    """The viewable, managed top-level window of a process (by _NET_WM_PID), or None."""
    out = session.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False)
    for wid in out.split():
        info = session.run(["xwininfo", "-id", wid], check=False)
        if "Map State: IsViewable" in info and "Override Redirect State: no" in info:
            return wid
    return None


def inner_tree(session, wid):
    """(width, height) of the largest window strictly under `wid`: the program's GL area."""
    best = (0, 0)
    for line in session.run(["xwininfo", "-id", wid, "-tree"], check=False).splitlines():
        m = re.match(r"\s+0x[0-9a-f]+ .*\s(\d+)x(\d+)\+-?\d+\+-?\d+", line)
        if m:
            size = (int(m.group(1)), int(m.group(2)))
            if size[0] * size[1] > best[0] * best[1]:
                best = size
    return best


def wait_until(predicate, what, timeout=WAIT):
    """The harness's wait, polled every 5 ms."""
    return processes.wait_until(predicate, timeout, what, poll=POLL)


def pin_cpus(opts):
    """Resolves --cpus and --server-cpus into opts.cpus and opts.server_cpus (None: no pinning)
    beside opts.all_cpus, the CPUs this process may use."""
    opts.all_cpus = sorted(os.sched_getaffinity(0))
    if opts.cpus == "all" or (opts.cpus is None and len(opts.all_cpus) < 6):
        opts.cpus = opts.server_cpus = None
    else:
        opts.cpus = cpu_list(opts.cpus) if opts.cpus else opts.all_cpus[-4:]
        if opts.server_cpus:
            opts.server_cpus = cpu_list(opts.server_cpus)
        else:
            rest = [c for c in opts.all_cpus if c not in opts.cpus]
            opts.server_cpus = rest[-2:] or None


def launch(opts, session, tag, args, env):
    """Starts `args` in a process session of its own, its output in the session's TAG.log and
    pinned to opts.cpus; returns the process and the monotonic ns just before it was started."""
    with open(os.path.join(session.tmp, tag + ".log"), "wb") as log:
        # The children inherit the CPUs from here, with no work between the clock and exec.
        if opts.cpus:
            os.sched_setaffinity(0, opts.cpus)
        spawned = time.monotonic_ns()
        proc = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT, start_new_session=True)
        if opts.cpus:
            os.sched_setaffinity(0, opts.all_cpus)
    return proc, spawned


def launch_ms(session, tag, kind, proc, spawned, swaps, timeout=WAIT):
    """Milliseconds from `spawned` to the first swap `swaps` records; `proc` ending first is an
    error that shows its log."""
    def first():
        if proc.poll() is not None:
            raise RuntimeError(f"{kind} exited with {proc.returncode}: "
                               + session.log(tag + ".log"))
        return swaps.first_swap_ns()
    return (wait_until(first, f"the first frame of {kind}", timeout) - spawned) / 1e6


def settled(size, what):
    """The value of `size()` once it has stayed the same for 0.3 s."""
    last, since = None, time.monotonic()
    deadline = since + WAIT
    while time.monotonic() < deadline:
        now = size()
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since > 0.3:
            return now
        time.sleep(0.05)
    raise RuntimeError(f"{what} did not settle")


# ---- one run ----

class Bench:
    def __init__(self, opts, session):
        self.opts = opts
        self.session = session
        self.runs = []

    def run(self, kind, outer, gl=None, seconds=None, count_allocs=False, launch_only=False):
        """One start of the program or the baseline, measured; returns a dict of figures.

        The program is resized to the outer size `outer`; the baseline opens at `gl`, the GL area
        the program had at that size."""
        o, s = self.opts, self.session
        tag = f"{kind}-{len(self.runs)}"
        swaps = SwapRecord(os.path.join(s.tmp, tag + ".swaps"))
        allocs = AllocRecord(os.path.join(s.tmp, tag + ".allocs")) if count_allocs else None
        env = dict(s.env)
        preload = [o.swap_probe] + ([o.alloc_probe] if allocs else [])
        env.update(LD_PRELOAD=":".join(preload), BENCH_SWAP_FILE=swaps.path)
        if allocs:
            env["BENCH_ALLOC_FILE"] = allocs.path
        if kind == "program":
            args = [o.program]
        else:
            args = [o.baseline, "0", str(gl[0]), str(gl[1])]
        result = {"kind": kind, "outer": list(outer)}
        proc, spawned = launch(o, s, tag, args, env)
        try:
            result["launch_ms"] = launch_ms(s, tag, kind, proc, spawned, swaps)
            if launch_only:
                return result
            if kind == "program":
                wid = wait_until(lambda: window_of(s, proc.pid), "the program's window")
                if tuple(outer) != DESIGNED:
                    l, r, t, b = s.frame_extents(wid) or (0, 0, 0, 0)
                    s.run(["xdotool", "windowsize", wid, str(outer[0] - l - r),
                           str(outer[1] - t - b)], check=False)
                result["gl"] = list(self.settled_gl(wid))
            else:
                result["gl"] = list(gl)
            time.sleep(o.warmup)
            t0, c0, n0 = time.monotonic(), cpu_seconds(proc.pid), swaps.swaps()
            x0 = cpu_seconds(s.xvfb.pid)
            a0 = allocs.counts() if allocs else None
            time.sleep(seconds or o.seconds)
            t1, c1, n1 = time.monotonic(), cpu_seconds(proc.pid), swaps.swaps()
            x1 = cpu_seconds(s.xvfb.pid)
            a1 = allocs.counts() if allocs else None
            st = status(proc.pid)
            if proc.poll() is not None:
                raise RuntimeError(f"{kind} ended while measured: " + s.log(tag + ".log"))
            wall = t1 - t0
            times = swaps.times(n0, n1)
            gaps = [(b - a) / 1e6 for a, b in zip(times, times[1:])]
            result.update(cpu10=10 * (c1 - c0) / wall, xcpu10=10 * (x1 - x0) / wall,
                          fps=(n1 - n0) / wall, gap_median=quantile(gaps, 0.5),
                          gap_p99=quantile(gaps, 0.99), gap_max=quantile(gaps, 1.0),
                          hwm_mb=st.get("VmHWM", 0) / 1024, rss_mb=st.get("VmRSS", 0) / 1024,
                          threads=st.get("Threads", 0))
            if allocs and n1 > n0:
                result["allocs_per_frame"] = (a1[0] - a0[0]) / (n1 - n0)
                result["main_allocs_per_frame"] = (a1[1] - a0[1]) / (n1 - n0)
                result["alloc_bytes_per_frame"] = (a1[2] - a0[2]) / (n1 - n0)
                result["own_allocs_per_frame"] = (a1[0] - a0[0] - (a1[3] - a0[3])) / (n1 - n0)
            return result
        finally:
            stop_process(proc)
            swaps.close()
            if allocs:
                allocs.close()
            self.runs.append(result)
            if not launch_only:
                progress(result)

    def settled_gl(self, wid):
        """The program's GL area once it has kept one size for 0.3 s."""
        return settled(lambda: inner_tree(self.session, wid), "the program's GL area")


def progress(r):
    if "cpu10" in r:
        print(f"  {r['kind']:8} {r['outer'][0]}x{r['outer'][1]} (GL {r['gl'][0]}x{r['gl'][1]}): "
              f"launch {r['launch_ms']:.0f} ms, CPU {r['cpu10']:.2f} s/10 s, {r['fps']:.1f} fps, "
              f"p99 {r['gap_p99']:.2f} ms, VmHWM {r['hwm_mb']:.1f} MB", file=sys.stderr, flush=True)


# ---- the whole benchmark ----

def measure(opts):
    session = start_session(opts.server_cpus)
    bench = Bench(opts, session)
    try:
        print("warm-up pair (with the allocation probe)", file=sys.stderr)
        short = 1.0 if opts.only_launch else None
        warm_p = bench.run("program", DESIGNED, count_allocs=True, seconds=short)
        warm_b = bench.run("baseline", DESIGNED, gl=warm_p["gl"], count_allocs=True,
                           seconds=short)
        gl_of = {DESIGNED: warm_p["gl"]}
        pairs = {}
        for size in [] if opts.only_launch else SIZES:
            print(f"{opts.pairs} pairs at {size[0]}x{size[1]}", file=sys.stderr)
            for i in range(opts.pairs):
                order = ("program", "baseline") if i % 2 == 0 else ("baseline", "program")
                pair = {}
                for kind in order:
                    if kind == "program":
                        pair[kind] = bench.run(kind, size)
                        gl_of[size] = pair[kind]["gl"]
                    else:  # the first pair runs the program first, which sets gl_of[size]
                        pair[kind] = bench.run(kind, size, gl=gl_of[size])
                pairs.setdefault(size, []).append(pair)
        launches = []
        print(f"{opts.launches} more launch pairs", file=sys.stderr)
        for i in range(opts.launches):
            order = ("program", "baseline") if i % 2 == 0 else ("baseline", "program")
            pair = {k: bench.run(k, DESIGNED, gl=gl_of[DESIGNED], launch_only=True)
                    for k in order}
            launches.append(pair)
    finally:
        session.stop()
    clock = None if opts.only_launch else run_clock(opts)
    return {"warm": (warm_p, warm_b), "pairs": pairs, "launches": launches, "clock": clock,
            "gl": gl_of}


def run_clock(opts):
    if opts.clock_seconds <= 0:
        return None
    print(f"bench_clock {opts.clock_seconds:g} (alone)", file=sys.stderr, flush=True)
    out = subprocess.run([opts.clock, f"{opts.clock_seconds:g}"], stdout=subprocess.PIPE,
                         text=True, check=True,
                         preexec_fn=(lambda: os.sched_setaffinity(0, opts.cpus))
                         if opts.cpus else None).stdout
    ticks = int(re.search(r"ticks (\d+)", out).group(1))
    gap = float(re.search(r"max ([\d.]+) ms", out).group(1))
    return {"ticks": ticks, "nominal": round(opts.clock_seconds * 100), "max_gap_ms": gap,
            "output": out}


def table(opts, data):
    rows = []  # figure, program, baseline, ratio, goal, verdict

    def pair_row(name, pairs, key, fmt, goal=None, check=None):
        prog = median(p["program"].get(key) for p in pairs)
        base = median(p["baseline"].get(key) for p in pairs)
        ratios = [p["program"][key] / p["baseline"][key] for p in pairs
                  if p["program"].get(key) is not None and p["baseline"].get(key)]
        ratio = median(ratios)
        verdict = ""
        if check is not None and prog is not None:
            verdict = "ok" if check(prog, base, ratio) else "MISSED"
        # The pairs' spread beside the median ratio: on a shared machine it shows the noise.
        spread = f" ({min(ratios):.2f}-{max(ratios):.2f})" if len(ratios) > 1 else ""
        rows.append((name, fmt.format(prog), fmt.format(base),
                     f"{ratio:.3f}{spread}" if ratio is not None else "-", goal or "", verdict))

    first = data["pairs"].get(DESIGNED, []) + data["launches"]
    pair_row("launch to first frame swapped, ms", first, "launch_ms", "{:.1f}", "ratio <= 1.3",
             lambda p, b, r: r <= 1.3)
    if opts.only_launch:
        return format_rows(rows)
    for size in SIZES:
        ps = data["pairs"][size]
        gl = data["gl"][size]
        at = f"at {size[0]}x{size[1]} (GL {gl[0]}x{gl[1]})"
        pair_row(f"CPU s per 10 s {at}", ps, "cpu10", "{:.3f}", "ratio <= 1.05",
                 lambda p, b, r: r <= 1.05)
        pair_row(f"  frames per second", ps, "fps", "{:.2f}")
        pair_row(f"  swap interval median, ms", ps, "gap_median", "{:.3f}")
        pair_row(f"  swap interval p99, ms", ps, "gap_p99", "{:.3f}", "<= baseline + 1 ms",
                 lambda p, b, r: p <= b + 1.0)
        pair_row(f"  X server CPU s per 10 s", ps, "xcpu10", "{:.3f}")
    pair_row(f"peak resident memory VmHWM, MB (at {DESIGNED[0]}x{DESIGNED[1]})",
             data["pairs"][DESIGNED], "hwm_mb", "{:.1f}", "ratio <= 1.15",
             lambda p, b, r: r <= 1.15)
    warm_p, warm_b = data["warm"]
    for key, name, goal in (
            ("own_allocs_per_frame", "heap allocations per frame, outside GL driver and Xlib/xcb",
             "0"),
            ("allocs_per_frame", "  all, the GL driver's and its X libraries' included", ""),
            ("main_allocs_per_frame", "  all on the main (GUI) thread", "")):
        p, b = warm_p.get(key), warm_b.get(key)
        rows.append((name, f"{p:.2f}", f"{b:.2f}", "-", goal,
                     ("ok" if p == 0 else "MISSED") if goal else ""))
    clock = data["clock"]
    if clock:
        rows.append((f"clock ticks over {opts.clock_seconds:g} s (bench_clock)",
                     str(clock["ticks"]), f"{clock['nominal']} nominal",
                     f"{clock['ticks'] / clock['nominal']:.4f}", "within 0.1 %",
                     "ok" if abs(clock["ticks"] / clock["nominal"] - 1) <= 0.001 else "MISSED"))
        rows.append(("  largest gap between ticks, ms", f"{clock['max_gap_ms']:.3f}",
                     "10 nominal", "", "", ""))

    return format_rows(rows)


def format_rows(rows):
    head = ("figure", "program", "baseline", "ratio (pairs' range)", "goal", "")
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(6)]
    lines = []
    for r in [head] + rows:
        cells = [r[0].ljust(widths[0])] + [r[i].rjust(widths[i]) for i in range(1, 4)] + \
            [r[4].ljust(widths[4]), r[5]]
        lines.append(" | ".join(cells).rstrip())
        if r is head:
            lines.append("-" * len(lines[0]))
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build", "bench"),
                        help="the Release build tree (default: build/bench)")
    parser.add_argument("--quick", action="store_true",
                        help="for development: 2 pairs of 4 s, 3 launch pairs, a 10 s clock")
    parser.add_argument("--pairs", type=int, help="measured pairs per size (default 5)")
    parser.add_argument("--seconds", type=float, help="measured seconds per run (default 10)")
    parser.add_argument("--warmup", type=float, default=1.5,
                        help="seconds between the first frame and the measurement (default 1.5)")
    parser.add_argument("--launches", type=int,
                        help="launch-only pairs besides the measured ones (default 10)")
    parser.add_argument("--clock-seconds", type=float, help="bench_clock's run (default 60, 0: skip)")
    parser.add_argument("--cpus", help="CPUs for program and baseline, e.g. 8-11 "
                        "(default: the last 4 this process may use; 'all' for no pinning)")
    parser.add_argument("--server-cpus", help="CPUs for Xvfb and openbox (default: the 2 before)")
    parser.add_argument("--json", help="also write every run's figures to this file")
    parser.add_argument("--program", help="the program to measure (default: BUILD/platonic)")
    parser.add_argument("--only-launch", action="store_true",
                        help="for development: only the launch pairs (--launches of them)")
    opts = parser.parse_args()
    q = opts.quick
    opts.pairs = opts.pairs or (2 if q else 5)
    opts.seconds = opts.seconds or (4.0 if q else 10.0)
    opts.launches = opts.launches if opts.launches is not None else (3 if q else 10)
    if opts.clock_seconds is None:
        opts.clock_seconds = 10.0 if q else 60.0

    build = os.path.abspath(opts.build)
    opts.program = os.path.abspath(opts.program or os.path.join(build, "platonic"))
    opts.baseline = os.path.join(build, "bench", "bench_glx_baseline")
    opts.clock = os.path.join(build, "bench", "bench_clock")
    opts.swap_probe = os.path.join(build, "bench", "libSwapProbe.so")
    opts.alloc_probe = os.path.join(build, "bench", "libAllocProbe.so")
    for path in (opts.program, opts.baseline, opts.clock, opts.swap_probe, opts.alloc_probe):
        if not os.path.exists(path):
            raise SystemExit(f"missing {path}: build it first (bench/run.sh does)")

    pin_cpus(opts)

    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, on_signal)
    started = time.monotonic()
    try:
        data = measure(opts)
    except Interrupted as e:
        print(f"interrupted ({e})", file=sys.stderr)
        return 130
    lp = os.environ.get("LP_NUM_THREADS", "unset")
    print()
    print(f"program  {opts.program}\nbaseline {opts.baseline}")
    print(f"{opts.pairs} interleaved pairs of {opts.seconds:g} s per size after a warm-up pair "
          f"({opts.warmup:g} s after the first frame); launch from "
          f"{len(data['pairs'].get(DESIGNED, []))} + "
          f"{opts.launches} pairs; medians, ratio = median of the per-pair ratios")
    print(f"CPUs: clients {fmt_cpus(opts.cpus)}, X server {fmt_cpus(opts.server_cpus)}; "
          f"LP_NUM_THREADS {lp}; D-Bus session bus; {time.monotonic() - started:.0f} s in all")
    print()
    print(table(opts, data))
    if opts.json:
        with open(opts.json, "w") as f:
            json.dump({"options": {k: v for k, v in vars(opts).items()},
                       "runs": [r for r in data_runs(data)],
                       "clock": data["clock"]}, f, indent=1)
    return 0


def data_runs(data):
    yield from data["warm"]
    for pairs in data["pairs"].values():
        for p in pairs:
            yield from p.values()
    for p in data["launches"]:
        yield from p.values()


def fmt_cpus(cpus):
    return ",".join(map(str, cpus)) if cpus else "any"


if __name__ == "__main__":
    sys.exit(main())
