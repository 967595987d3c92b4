#!/usr/bin/python3
"""The browser build's page against a bare WebGL page drawing the same frame from the same clock
(bench/web/floor.html), in the same headless Chromium, interleaved run by run (the order
alternates), each run in a fresh browser with a fresh profile, both opened from file://.

Per run: navigation to the first frame presented (the page's own clock: performance.now() at the
first animation frame that sees a frame counted by its hook, from the navigation's start); then,
at the designed size (the desktop's client area, 294 x 183 CSS pixels of picture), the CPU time
of the renderer and GPU processes over a window of page time, the ticks applied in it, and the
memory: the JS heap (CDP Runtime.getHeapUsage), the wasm memory (the WebAssembly.Memory the
page instantiated) and the renderer's resident set. Last, the bytes a first visit transfers:
each page's folder served over loopback with gzip, a fresh profile, everything the server sent
until the page has its first frame and the service worker has its files.

Usage: bench/run.sh --web [--runs N] [--seconds S] [--cpus LIST] [--web-dir DIR]
"""

import argparse
import gzip
import os
import statistics
import sys
import time

from harness import browser as B
from harness.processes import wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

CLK_TCK = os.sysconf("SC_CLK_TCK")
DESIGNED = (294, 183)  # the desktop main window's client area at its designed outer size

# Run before the page's own scripts: the time of the first frame its hook counts, and the wasm
# memories it makes.
PROBE = """
(() => {
  window.benchMemories = [];
  const keep = (result) => {
    const instance = result && (result.instance || result);
    for (const value of Object.values((instance && instance.exports) || {}))
      if (value instanceof WebAssembly.Memory) window.benchMemories.push(value);
    return result;
  };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function () {
    for (const a of arguments)
      for (const v of Object.values((a && a.env) || {}))
        if (v instanceof WebAssembly.Memory) window.benchMemories.push(v);
    return instantiate.apply(this, arguments).then(keep);
  };
  const Instance = WebAssembly.Instance;  // the page instantiates its module synchronously
  WebAssembly.Instance = function (module, imports) {
    for (const v of Object.values((imports && imports.env) || {}))
      if (v instanceof WebAssembly.Memory) window.benchMemories.push(v);
    return keep(new Instance(module, imports));
  };
  WebAssembly.Instance.prototype = Instance.prototype;
  const poll = () => {
    const hook = window.platonicTest || window.floorTest;
    if (hook && hook.frames >= 1) window.benchFirstFrame = performance.now();
    else requestAnimationFrame(poll);
  };
  requestAnimationFrame(poll);
})();
"""


def processes_of(browser, kind):
    """Pids of the browser's processes of a --type (renderer, gpu-process)."""
    group = browser.service.process.pid
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            if os.getpgid(int(name)) != group:
                continue
            with open(f"/proc/{name}/cmdline", "rb") as f:
                args = f.read().replace(b"\0", b" ").split()  # Chromium rewrites its own
        except OSError:
            continue
        if f"--type={kind}".encode() in args:
            found.append(int(name))
    return found


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            pass
    return total / CLK_TCK


def memory_mib(pids):
    """The resident set and the proportional set size (shared pages divided among their
    sharers) of the processes, MiB."""
    rss = pss = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    key, _, rest = line.partition(":")
                    if key == "Rss":
                        rss += int(rest.split()[0])
                    elif key == "Pss":
                        pss += int(rest.split()[0])
        except OSError:
            pass
    return rss / 1024, pss / 1024


def hook_of(kind):
    return "window.platonicTest" if kind == "page" else "window.floorTest"


def one_run(kind, url, seconds, cpus):
    """Opens `url` in a fresh browser; returns the run's figures."""
    b = B.Browser(size=(DESIGNED[0], DESIGNED[1] + 30), cpus=cpus)
    try:
        b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
        b.driver.get(url)
        first = wait_until(lambda: b.js("return window.benchFirstFrame || null;"), 60,
                           "the first frame")
        # The picture at the designed size: the viewport less the page's menu bar.
        bar = b.js("const c = document.querySelector('canvas');"
                   "return c.getBoundingClientRect().y;")
        b.set_viewport((DESIGNED[0], DESIGNED[1] + round(bar)))
        b.wait_page_time(2000)
        hook = hook_of(kind)
        read = f"return [{hook}.ticks, {hook}.frames, performance.now()];"
        renderers, gpu = processes_of(b, "renderer"), processes_of(b, "gpu-process")
        ticks0, frames0, t0 = b.js(read)
        cpu_r0, cpu_g0 = cpu_seconds(renderers), cpu_seconds(gpu)
        b.wait_page_time(seconds * 1000)
        ticks1, frames1, t1 = b.js(read)
        cpu_r1, cpu_g1 = cpu_seconds(renderers), cpu_seconds(gpu)
        span = (t1 - t0) / 1000
        heap = b.cdp("Runtime.getHeapUsage")["usedSize"] / 2**20
        wasm = b.js("return window.benchMemories.reduce((s, m) => s + m.buffer.byteLength, 0);")
        canvas = b.js("const c = document.querySelector('canvas'); return [c.width, c.height];")
        return {
            "first_ms": first,
            "cpu_renderer": (cpu_r1 - cpu_r0) * 10 / span,
            "cpu_gpu": (cpu_g1 - cpu_g0) * 10 / span,
            "ticks_per_s": (ticks1 - ticks0) / span,
            "frames_per_s": (frames1 - frames0) / span,
            "heap_mib": heap,
            "wasm_mib": wasm / 2**20,
            "rss_mib": memory_mib(renderers)[0],
            "pss_mib": memory_mib(renderers)[1],
            "gpu_rss_mib": memory_mib(gpu)[0],
            "canvas": tuple(canvas),
        }
    finally:
        b.quit()


def first_visit_bytes(source, kind):
    """Bytes (gzip-compressed bodies) the server sends a first visit, up to the first frame and
    a ready service worker, and what it sent them for."""
    source.start()
    b = B.Browser()
    try:
        b.driver.get(source.url)
        wait_until(lambda: b.js(f"return {hook_of(kind)} && {hook_of(kind)}.frames >= 1;"), 60,
                   "the first frame")
        if kind == "page":
            b.driver.set_script_timeout(60)
            b.driver.execute_async_script("""const done = arguments[arguments.length - 1];
                navigator.serviceWorker.ready.then(() => done(true), () => done(false));""")
        # Whatever else follows at once (icons, precaching) counts too.
        count = -1
        while count != len(source.server.sent):
            count = len(source.server.sent)
            time.sleep(1.0)
        return sum(n for _, n in source.server.sent), sorted(source.server.sent)
    finally:
        b.quit()
        source.stop()


class FolderPage:
    """A folder served with gzip (the floor's)."""

    def __init__(self, folder, index):
        self.folder, self.index, self.server, self.url = folder, index, None, None

    def start(self):
        self.server = B.Server(self.folder, gzip=True).start()
        self.url = self.server.url + self.index
        return self

    def stop(self):
        self.server.stop()


def median(values):
    return statistics.median(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5, help="runs of each page (default 5)")
    parser.add_argument("--seconds", type=float, default=10, help="CPU window (default 10)")
    parser.add_argument("--cpus", default="2,3", help="CPUs the browsers run on ('' for any)")
    parser.add_argument("--web-dir", default=os.path.join(ROOT, "build", "web"))
    args = parser.parse_args()
    cpus = {int(c) for c in args.cpus.split(",") if c} or None
    page_file = os.path.join(args.web_dir, "platonic.html")
    urls = {"page": "file://" + page_file, "floor": "file://" + os.path.join(HERE, "floor.html")}

    results = {"page": [], "floor": []}
    one_run("page", urls["page"], 1, cpus)  # warm-up: the disk cache of the browser's files
    for i in range(args.runs):
        order = ["page", "floor"] if i % 2 == 0 else ["floor", "page"]
        for kind in order:
            r = one_run(kind, urls[kind], args.seconds, cpus)
            results[kind].append(r)
            print(f"run {i + 1} {kind}: " + ", ".join(
                f"{k} {v:.2f}" if isinstance(v, float) else f"{k} {v}" for k, v in r.items()),
                file=sys.stderr)

    page_bytes, page_sent = first_visit_bytes(B.ServedPage(args.web_dir, gzip=True), "page")
    floor_bytes, _ = first_visit_bytes(FolderPage(HERE, "floor.html"), "floor")
    with open(page_file, "rb") as f:
        single = len(gzip.compress(f.read(), 9, mtime=0))

    rows = [("navigation to first frame (ms)", "first_ms"),
            ("renderer CPU per 10 s (s)", "cpu_renderer"),
            ("GPU process CPU per 10 s (s)", "cpu_gpu"),
            ("ticks applied per s", "ticks_per_s"),
            ("frames presented per s", "frames_per_s"),
            ("JS heap used (MiB)", "heap_mib"),
            ("wasm memory (MiB)", "wasm_mib"),
            ("renderer RSS (MiB)", "rss_mib"),
            ("renderer PSS (MiB)", "pss_mib"),
            ("GPU process RSS (MiB)", "gpu_rss_mib")]
    canvas = results["page"][0]["canvas"]
    print(f"Chromium {B.chromium_version()}, headless, SwiftShader; {args.runs} runs each, "
          f"interleaved; medians; picture {canvas[0]}x{canvas[1]} device pixels; CPUs "
          f"{args.cpus or 'any'}; CPU window {args.seconds:g} s of page time")
    print()
    print("| measure | page | floor | page / floor |")
    print("|---|---:|---:|---:|")
    for label, key in rows:
        p = median([r[key] for r in results["page"]])
        f = median([r[key] for r in results["floor"]])
        ratio = f"{p / f:.2f}" if f else "-"
        print(f"| {label} | {p:.2f} | {f:.2f} | {ratio} |")
    memory = {k: median([r["heap_mib"] + r["wasm_mib"] + r["rss_mib"] for r in results[k]])
              for k in results}
    print(f"| memory: heap + wasm + renderer RSS (MiB) | {memory['page']:.1f} | "
          f"{memory['floor']:.1f} | {memory['page'] / memory['floor']:.2f} |")
    print(f"| first visit, served with gzip (KB) | {page_bytes / 1000:.1f} | "
          f"{floor_bytes / 1000:.1f} | {page_bytes / floor_bytes:.2f} |")
    print()
    print(f"platonic.html gzip -9: {single / 1000:.1f} KB (goal: under 200 KB)")
    print("first visit of the served folder: " + ", ".join(f"{p} {n}" for p, n in page_sent))


if __name__ == "__main__":
    main()
