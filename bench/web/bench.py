#!/usr/bin/python3
"""The browser build's page against a bare WebGL page drawing the same frame from the same clock
(bench/web/floor.html), in each browser engine the tests run (harness.browser.ENGINES) against
the floor in the same engine, interleaved run by run (the order alternates), each run in a fresh
browser with a fresh profile, both opened from file:// (copies with the benchmark's probe as
their first script).

Per run: navigation to the first frame presented (the page's own clock: performance.now() at the
first animation frame that sees a frame counted by its hook, from the navigation's start) and to
the first draw call (not rounded to an animation frame), in a browser that navigates as soon as it
has started, as when a page is opened by double-click, and in one more fresh browser left to settle
on a blank page first, as when the page is opened in a browser already running (the browser's own
start-up, its GPU process among it, then no longer varies the figure); then, at the designed size
(the desktop's client area, 294 x 183 CSS pixels of picture), the CPU time of all the browser's
processes over a window of page time, the ticks and frames in it, and the memory: the wasm memory
(the WebAssembly.Memory the page instantiated) and the resident and proportional sets of the
browser's processes. Chromium also tells its renderer's and GPU process's share and its JS heap
(CDP Runtime.getHeapUsage). Last, the bytes a first visit transfers in Chromium: each
page's folder served over loopback with gzip, a fresh profile, everything the server sent until
the page has its first frame and the service worker has its files.

Usage: bench/run.sh --web [--runs N] [--seconds S] [--cpus LIST] [--engines LIST] [--web-dir DIR]
"""

import argparse
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time

from harness import browser as B
from harness.processes import wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

CLK_TCK = os.sysconf("SC_CLK_TCK")
DESIGNED = (294, 183)  # the desktop main window's client area at its designed outer size

# The first script of each page as the benchmark opens it (a copy of the page with this script
# put first in its head, so every engine runs it before the page's own): the time of the first
# draw call, of the first animation frame that sees a frame counted by the page's hook, and the
# wasm memories the page makes.
PROBE = """<script>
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
  if (typeof WebGLRenderingContext === "function") {
    const drawArrays = WebGLRenderingContext.prototype.drawArrays;
    WebGLRenderingContext.prototype.drawArrays = function () {
      if (window.benchFirstDraw === undefined) window.benchFirstDraw = performance.now();
      return drawArrays.apply(this, arguments);
    };
  }
  // The time is taken before the hook is read: its first reading may cost the page some work.
  const poll = () => {
    const now = performance.now();
    const hook = window.platonicTest || window.floorTest;
    if (hook && hook.frames >= 1) window.benchFirstFrame = now;
    else requestAnimationFrame(poll);
  };
  requestAnimationFrame(poll);
})();
</script>
"""


def probed_copy(page, folder):
    """A copy of the page file in `folder` with PROBE first in its head; its file:// URL."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    head = text.index("<head>") + len("<head>")
    path = os.path.join(folder, os.path.basename(page))
    with open(path, "w", encoding="utf-8") as f:
        f.write(text[:head] + "\n" + PROBE + text[head:])
    return "file://" + path


def processes_of(browser, kind=None):
    """Pids of the browser's processes (its process group, less the WebDriver server): all of
    them, or Chromium's of one --type (renderer, gpu-process)."""
    group = browser.pid()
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
        if not args or b"driver" in os.path.basename(args[0]).lower():
            continue
        if kind is None or f"--type={kind}".encode() in args:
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


SETTLE_S = 1.5  # a started browser on a blank page, before the page of a settled run


def first_frame(engine, url, cpus, settled):
    """Navigation to the first frame and to the first draw call (ms) of `url` in a fresh
    browser: at once, or `settled` on a blank page first. The browser is returned, on the page."""
    b = B.Browser(size=(DESIGNED[0], DESIGNED[1] + 30), cpus=cpus, engine=engine)
    try:
        if settled:
            b.open("about:blank", wait_frame=False)
            time.sleep(SETTLE_S)
        b.open(url, wait_frame=False)
        first = wait_until(lambda: b.js("return window.benchFirstFrame || null;"), 60,
                           "the first frame")
        return b, first, b.js("return window.benchFirstDraw;")
    except BaseException:
        b.quit()
        raise


def one_run(engine, kind, url, seconds, cpus):
    """Opens `url` in a fresh browser of `engine` at once and in one left to settle first;
    returns the run's figures."""
    settled, settled_first, settled_draw = first_frame(engine, url, cpus, True)
    settled.quit()
    b, first, first_draw = first_frame(engine, url, cpus, False)
    chromium = engine == "chromium"
    try:
        # The picture at the designed size: the viewport less the page's menu bar.
        bar = b.js("const c = document.querySelector('canvas');"
                   "return c.getBoundingClientRect().y;")
        b.set_viewport((DESIGNED[0], DESIGNED[1] + round(bar)))
        b.wait_page_time(2000)
        hook = hook_of(kind)
        read = f"return [{hook}.ticks, {hook}.frames, performance.now()];"
        everything = processes_of(b)
        renderers = processes_of(b, "renderer") if chromium else []
        gpu = processes_of(b, "gpu-process") if chromium else []
        ticks0, frames0, t0 = b.js(read)
        cpu0 = [cpu_seconds(p) for p in (everything, renderers, gpu)]
        b.wait_page_time(seconds * 1000)
        ticks1, frames1, t1 = b.js(read)
        cpu1 = [cpu_seconds(p) for p in (everything, renderers, gpu)]
        per10 = [(c1 - c0) * 10 / ((t1 - t0) / 1000) for c0, c1 in zip(cpu0, cpu1)]
        span = (t1 - t0) / 1000
        wasm = b.js("return window.benchMemories.reduce((s, m) => s + m.buffer.byteLength, 0);")
        canvas = b.js("const c = document.querySelector('canvas'); return [c.width, c.height];")
        agent = b.js("return navigator.userAgent;")
        rss, pss = memory_mib(everything)
        figures = {
            "first_ms": first,
            "draw_ms": first_draw,
            "settled_first_ms": settled_first,
            "settled_draw_ms": settled_draw,
            "cpu_all": per10[0],
            "ticks_per_s": (ticks1 - ticks0) / span,
            "frames_per_s": (frames1 - frames0) / span,
            "wasm_mib": wasm / 2**20,
            "rss_mib": rss,
            "pss_mib": pss,
            "canvas": tuple(canvas),
            "agent": agent,
        }
        if chromium:
            figures.update({
                "cpu_renderer": per10[1],
                "cpu_gpu": per10[2],
                "heap_mib": b.cdp("Runtime.getHeapUsage")["usedSize"] / 2**20,
                "renderer_rss_mib": memory_mib(renderers)[0],
                "gpu_rss_mib": memory_mib(gpu)[0],
            })
        return figures
    finally:
        b.quit()


def first_visit_bytes(source, kind):
    """Bytes (gzip-compressed bodies) the server sends a first visit in Chromium, up to the first
    frame and a ready service worker, and what it sent them for."""
    source.start()
    b = B.Browser(engine="chromium")
    try:
        b.open(source.url, wait_frame=False)
        wait_until(lambda: b.js(f"return {hook_of(kind)} && {hook_of(kind)}.frames >= 1;"), 60,
                   "the first frame")
        if kind == "page":
            b.js_async("""const done = arguments[arguments.length - 1];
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


# The rows of an engine's table: label, key; the ones only Chromium tells are marked.
ROWS = [("navigation to first frame (ms)", "first_ms"),
        ("navigation to first draw call (ms)", "draw_ms"),
        ("the same, the browser settled first: first frame (ms)", "settled_first_ms"),
        ("the same, the browser settled first: first draw call (ms)", "settled_draw_ms"),
        ("browser CPU per 10 s, all its processes (s)", "cpu_all"),
        ("renderer CPU per 10 s (s)", "cpu_renderer"),
        ("GPU process CPU per 10 s (s)", "cpu_gpu"),
        ("ticks applied per s", "ticks_per_s"),
        ("frames presented per s", "frames_per_s"),
        ("JS heap used (MiB)", "heap_mib"),
        ("wasm memory (MiB)", "wasm_mib"),
        ("browser RSS, all its processes (MiB)", "rss_mib"),
        ("browser PSS, all its processes (MiB)", "pss_mib"),
        ("renderer RSS (MiB)", "renderer_rss_mib"),
        ("GPU process RSS (MiB)", "gpu_rss_mib")]


def run_engine(engine, urls, args, cpus):
    """The page and the floor in `engine`, interleaved; the runs' figures of each."""
    results = {"page": [], "floor": []}
    one_run(engine, "page", urls["page"], 1, cpus)  # warm-up: the disk cache of its files
    for i in range(args.runs):
        order = ["page", "floor"] if i % 2 == 0 else ["floor", "page"]
        for kind in order:
            r = one_run(engine, kind, urls[kind], args.seconds, cpus)
            results[kind].append(r)
            print(f"{engine} run {i + 1} {kind}: " + ", ".join(
                f"{k} {v:.2f}" if isinstance(v, float) else f"{k} {v}"
                for k, v in r.items()), file=sys.stderr)
    return results


def print_table(engine, results, args):
    canvas = results["page"][0]["canvas"]
    print(f"{B.ENGINES[engine].title} ({results['page'][0]['agent']}); {args.runs} runs each, "
          f"interleaved; medians; picture {canvas[0]}x{canvas[1]} device pixels; CPUs "
          f"{args.cpus or 'any'}; CPU window {args.seconds:g} s of page time")
    print()
    # Each run of the page is paired with the floor's run beside it (the same moment of a
    # machine whose load changes): the median of those ratios is the steadier one.
    print("| measure | page | floor | page / floor | median of run ratios |")
    print("|---|---:|---:|---:|---:|")
    for label, key in ROWS:
        if key not in results["page"][0]:
            continue
        p = median([r[key] for r in results["page"]])
        f = median([r[key] for r in results["floor"]])
        ratio = f"{p / f:.2f}" if f else "-"
        pairs = [a[key] / b[key] for a, b in zip(results["page"], results["floor"]) if b[key]]
        paired = f"{median(pairs):.2f}" if pairs else "-"
        print(f"| {label} | {p:.2f} | {f:.2f} | {ratio} | {paired} |")
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5, help="runs of each page (default 5)")
    parser.add_argument("--seconds", type=float, default=10, help="CPU window (default 10)")
    parser.add_argument("--cpus", default="2,3", help="CPUs the browsers run on ('' for any)")
    parser.add_argument("--engines", default=",".join(B.ENGINES),
                        help=f"engines, in this order (default {','.join(B.ENGINES)})")
    parser.add_argument("--web-dir", default=os.path.join(ROOT, "build", "web"))
    args = parser.parse_args()
    cpus = {int(c) for c in args.cpus.split(",") if c} or None
    page_file = os.path.join(args.web_dir, "platonic.html")
    copies = tempfile.mkdtemp(prefix="platonic-bench-")
    urls = {"page": probed_copy(page_file, copies),
            "floor": probed_copy(os.path.join(HERE, "floor.html"), copies)}

    tables, missing = {}, {}
    try:
        for engine in [e for e in args.engines.split(",") if e]:
            try:
                tables[engine] = run_engine(engine, urls, args, cpus)
            except FileNotFoundError as error:  # the engine is not installed
                missing[engine] = str(error)
    finally:
        shutil.rmtree(copies, ignore_errors=True)

    page_bytes, page_sent = first_visit_bytes(B.ServedPage(args.web_dir, gzip=True), "page")
    floor_bytes, _ = first_visit_bytes(FolderPage(HERE, "floor.html"), "floor")
    with open(page_file, "rb") as f:
        single = len(gzip.compress(f.read(), 9, mtime=0))

    for engine, results in tables.items():
        print_table(engine, results, args)
    for engine, why in missing.items():
        print(f"{engine}: not measured ({why})")
        print()
    print(f"first visit in Chromium, served with gzip: page {page_bytes / 1000:.1f} KB, "
          f"floor {floor_bytes / 1000:.1f} KB")
    print(f"platonic.html gzip -9: {single / 1000:.1f} KB (goal: under 200 KB)")
    print("first visit of the served folder: " + ", ".join(f"{p} {n}" for p, n in page_sent))


if __name__ == "__main__":
    main()
