#!/usr/bin/env python3
"""The dist_debs fixture: scripts/deb.sh builds the Debian packages twice at once from the same
tree, into two directories of different paths, one run started later and in another time zone
and locale, so the reproducibility check has two independent builds to compare and the other
package tests have the first one."""

import os
import subprocess
import sys
import time

import dist as D

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def main():
    D.BUILD_DIR = os.path.abspath(sys.argv[1])
    first, second = D.deb_dirs()
    runs = []
    for out, env in ((first, {"TZ": "UTC", "LC_ALL": "C.UTF-8"}),
                     (second, {"TZ": "Asia/Vladivostok", "LC_ALL": "C"})):
        os.makedirs(out, exist_ok=True)
        log = open(os.path.join(os.path.dirname(out), os.path.basename(out) + ".log"), "wb")
        proc = subprocess.Popen([os.path.join(SOURCE, "scripts", "deb.sh"), out],
                                env=dict(os.environ, **env), stdin=subprocess.DEVNULL,
                                stdout=log, stderr=subprocess.STDOUT)
        runs.append((out, proc, log))
        # The second build starts on another second of the clock than the first.
        time.sleep(2)
    failed = []
    for out, proc, log in runs:
        status = proc.wait()
        log.close()
        if status != 0:
            with open(log.name, "rb") as f:
                sys.stderr.write(f.read().decode(errors="replace")[-4000:])
            failed.append(out)
    if failed:
        raise SystemExit(f"scripts/deb.sh failed for {failed}")
    for out, _, _ in runs:
        print(out, sorted(os.listdir(out)))


if __name__ == "__main__":
    main()
