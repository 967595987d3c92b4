#!/usr/bin/python3
"""CPU and memory of the real program against bench_glx_baseline (the same frame in a bare Xlib +
GLX window), run in turn on a private Xvfb + openbox and measured from /proc.

Each round runs the program, then the baseline, for --seconds each. After the window is viewable
and a warm-up, the CPU share is (utime + stime) of the whole process (all threads, llvmpipe's
included) over the wall time of the window; the resident set (VmRSS) is read at its end. The X
server's share over the same window is shown too, since every frame is copied to it.

Usage: bench/cpu_usage.py [--build DIR] [--rounds N] [--seconds S] [--lp-num-threads N] ...
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import time

# The end-to-end tests' harness, shared on purpose (see bench/CMakeLists.txt): a private
# Xvfb + openbox, process start and stop, polling.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness as H  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")


# ---- /proc ----

def cpu_ticks(pid):
    """utime + stime of a process, all its threads, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # fields 14 and 15 of stat(5)


def status(pid):
    """VmRSS in KiB and the thread count from /proc/<pid>/status."""
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "Threads"):
                values[key] = int(rest.split()[0])
    return values.get("VmRSS", 0), values.get("Threads", 0)


# ---- the X session ----

class Session(H.XSession):
    """A private Xvfb with openbox, in an environment where only LP_NUM_THREADS tunes Mesa."""

    def __init__(self, lp_num_threads):
        super().__init__(wm=True)
        self.lp_num_threads = lp_num_threads

    def start(self):
        super().start()
        for key in [k for k in self.env if k.startswith(("LP_", "GALLIUM_", "LIBGL_"))
                    or k == "MESA_LOADER_DRIVER_OVERRIDE"]:
            del self.env[key]
        if self.lp_num_threads is not None:
            self.env["LP_NUM_THREADS"] = str(self.lp_num_threads)
        return self

    def run(self, args, check=False, input=None):
        return super().run(args, check=check, input=input)

    def viewable_window(self, pid):
        """A viewable top-level window of the process (by _NET_WM_PID), or None."""
        ids = self.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)])
        for wid in ids.split():
            info = self.run(["xwininfo", "-id", wid])
            if "Map State: IsViewable" in info and "Override Redirect State: no" in info:
                return wid
        return None

    def size(self, wid):
        out = self.run(["xwininfo", "-id", wid])
        vals = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            if key in ("Width", "Height"):
                vals[key] = int(value)
        return vals.get("Width", 0), vals.get("Height", 0)

    def largest_child(self, wid):
        """(width, height) of the largest child window: the program's GL surface."""
        best = None
        for line in self.run(["xwininfo", "-id", wid, "-children"]).splitlines():
            line = line.strip()
            if not line.startswith("0x"):
                continue
            for token in line.split():
                w, sep, rest = token.partition("x")
                if sep and w.isdigit() and "+" in rest and rest.split("+")[0].isdigit():
                    size = (int(w), int(rest.split("+")[0]))
                    if best is None or size[0] * size[1] > best[0] * best[1]:
                        best = size
                    break
        return best


# ---- one measured run ----

def measure(session, name, args, seconds, warmup):
    log_path = os.path.join(session.tmp, f"{name}-{time.monotonic_ns()}.log")
    with open(log_path, "wb") as log:
        proc = subprocess.Popen(args, env=session.env, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT, cwd=session.tmp,
                                preexec_fn=H.child_setup)
    xvfb = session.xvfb.pid
    try:
        def shown():
            if proc.poll() is not None:
                raise RuntimeError(f"{name} exited with {proc.returncode}: {read_tail(log_path)}")
            return session.viewable_window(proc.pid)
        wid = H.wait_until(shown, what=f"the window of {name}")
        time.sleep(warmup)
        t0, c0, x0 = time.monotonic(), cpu_ticks(proc.pid), cpu_ticks(xvfb)
        time.sleep(seconds)
        t1, c1, x1 = time.monotonic(), cpu_ticks(proc.pid), cpu_ticks(xvfb)
        rss, threads = status(proc.pid)
        if proc.poll() is not None:
            raise RuntimeError(f"{name} ended during the measurement: {read_tail(log_path)}")
        wall = t1 - t0
        result = {
            "cpu": 100.0 * (c1 - c0) / CLK_TCK / wall,
            "xvfb": 100.0 * (x1 - x0) / CLK_TCK / wall,
            "rss": rss / 1024.0,
            "threads": threads,
            "wid": wid,
            "client": session.size(wid),
            "gl": session.largest_child(wid),
        }
    finally:
        H.stop_process(proc)
    result["log"] = read_tail(log_path)
    return result


def read_tail(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode(errors="replace")[-2000:].strip()
    except OSError:
        return ""


def on_signal(signum, _frame):
    raise KeyboardInterrupt(f"signal {signum}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build/test",
                        help="build directory (default: build/test, where ./test.sh builds)")
    parser.add_argument("--program", help="the program (default: BUILD/platonic)")
    parser.add_argument("--baseline",
                        help="the baseline (default: BUILD/bench/bench_glx_baseline)")
    parser.add_argument("--rounds", type=int, default=5, help="rounds of both (default: 5)")
    parser.add_argument("--seconds", type=float, default=10.0,
                        help="measured seconds per run (default: 10)")
    parser.add_argument("--warmup", type=float, default=1.5,
                        help="seconds after the window is shown before measuring (default: 1.5)")
    parser.add_argument("--lp-num-threads", type=int, default=None,
                        help="LP_NUM_THREADS for both (default: unset, llvmpipe's own choice)")
    parser.add_argument("--size", default=None,
                        help="baseline client WxH (default: the program's GL area, as measured)")
    opts = parser.parse_args()

    program = os.path.abspath(opts.program or os.path.join(opts.build, "platonic"))
    baseline = os.path.abspath(opts.baseline or os.path.join(opts.build, "bench",
                                                             "bench_glx_baseline"))
    for path in (program, baseline):
        if not os.access(path, os.X_OK):
            raise SystemExit(f"not an executable: {path}")
    size = None
    if opts.size:
        w, _, h = opts.size.partition("x")
        size = (int(w), int(h))

    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, on_signal)

    session = Session(opts.lp_num_threads)
    rows = []
    try:
        session.start()
        lifetime = opts.warmup + opts.seconds + H.WAIT + 30  # a safety net; SIGTERM ends it
        for i in range(opts.rounds):
            prog = measure(session, "platonic", [program], opts.seconds, opts.warmup)
            if size is None:
                size = prog["gl"] or prog["client"]
            base = measure(session, "baseline",
                           [baseline, f"{lifetime:g}", str(size[0]), str(size[1])],
                           opts.seconds, opts.warmup)
            rows.append((prog, base))
            print(f"round {i + 1}: program {prog['cpu']:.1f} %, baseline {base['cpu']:.1f} %",
                  file=sys.stderr, flush=True)
    finally:
        # A second Ctrl-C must not cut the clean-up short.
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(sig, signal.SIG_IGN)
        session.stop()
    report(rows, opts, program, baseline, size)


def report(rows, opts, program, baseline, size):
    prog0, base0 = rows[0]
    lp = opts.lp_num_threads if opts.lp_num_threads is not None else "unset"
    gl = f", GL area {prog0['gl'][0]}x{prog0['gl'][1]}" if prog0["gl"] else ""
    print(f"program  {program}: client {prog0['client'][0]}x{prog0['client'][1]}{gl}")
    print(f"baseline {baseline}: client {base0['client'][0]}x{base0['client'][1]} "
          f"(asked {size[0]}x{size[1]})")
    print(f"{opts.rounds} rounds x {opts.seconds:g} s each after {opts.warmup:g} s warm-up; "
          f"LP_NUM_THREADS {lp}; {os.cpu_count()} CPUs; CPU % = share of one CPU")
    print()
    print("round | program CPU % | baseline CPU % | ratio | Xvfb % (prog/base) "
          "| RSS MiB prog | RSS MiB base | RSS diff | threads (prog/base)")
    for i, (p, b) in enumerate(rows, 1):
        ratio = p["cpu"] / b["cpu"] if b["cpu"] > 0 else float("inf")
        print(f"{i:5} | {p['cpu']:13.2f} | {b['cpu']:14.2f} | {ratio:5.2f} | "
              f"{p['xvfb']:8.2f} / {b['xvfb']:<7.2f} | {p['rss']:12.1f} | {b['rss']:12.1f} | "
              f"{p['rss'] - b['rss']:8.1f} | {p['threads']} / {b['threads']}")
    med = statistics.median
    pc = med(p["cpu"] for p, _ in rows)
    bc = med(b["cpu"] for _, b in rows)
    ratios = [p["cpu"] / b["cpu"] for p, b in rows if b["cpu"] > 0]
    print()
    print(f"median CPU %:   program {pc:.2f}, baseline {bc:.2f}; "
          f"median of the per-round ratios program/baseline "
          f"{med(ratios) if ratios else float('inf'):.2f} "
          f"(ratio of the medians {pc / bc if bc > 0 else float('inf'):.2f})")
    print(f"median Xvfb %:  during the program {med(p['xvfb'] for p, _ in rows):.2f}, "
          f"during the baseline {med(b['xvfb'] for _, b in rows):.2f}")
    pr = med(p["rss"] for p, _ in rows)
    br = med(b["rss"] for _, b in rows)
    print(f"median VmRSS:   program {pr:.1f} MiB, baseline {br:.1f} MiB; the program adds "
          f"{med(p['rss'] - b['rss'] for p, b in rows):.1f} MiB (median per-round difference)")
    last_log = rows[-1][1]["log"].splitlines()
    if last_log:
        print(f"baseline's own count (last round, whole run): {last_log[-1]}")


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        stop_all()
        print("interrupted", file=sys.stderr)
        sys.exit(130)
