#!/usr/bin/env python3
"""The Debian binary package that scripts/deb.sh builds (the dist_debs fixture): clean under
lintian, its Depends covering everything the installed program loads, and the program started
from an extracted copy of it on Xvfb."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import dist as D
import harness as H  # the X session of the end-to-end tests


def dependency_names(field):
    """Package names in a Depends field, every alternative included."""
    names = []
    for group in filter(None, (g.strip() for g in field.split(","))):
        for alternative in group.split("|"):
            names.append(re.sub(r"[\s(:].*$", "", alternative.strip()))
    return names


def installed_closure(roots):
    """The installed packages that `roots` (names in Depends fields) bring in, recursively, plus
    the essential ones every Debian system has."""
    out = subprocess.run(
        ["dpkg-query", "-W", "-f",
         "${db:Status-Abbrev}\t${Package}\t${Essential}\t${Depends}, ${Pre-Depends}\t${Provides}\n"],
        check=True, stdout=subprocess.PIPE).stdout.decode()
    depends, providers, closure = {}, {}, set()
    for line in out.splitlines():
        status, name, essential, deps, provides = line.split("\t")
        if not status.startswith("ii"):
            continue
        depends[name] = dependency_names(deps)
        for virtual in dependency_names(provides):
            providers.setdefault(virtual, set()).add(name)
        if essential == "yes":
            closure.add(name)
    todo, seen = list(roots) + list(closure), set()
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        for real in ({name} | providers.get(name, set())) & depends.keys():
            closure.add(real)
            todo += depends[real]
    return closure


def owners(paths):
    """The package owning each path (None when dpkg knows no owner). Merged-/usr systems list
    files under /lib as dpkg installed them, so /usr/lib/x is also looked up as /lib/x."""
    def aliases(p):
        return [p, p[4:]] if p.startswith(("/usr/lib/", "/usr/bin/", "/usr/sbin/")) else [p]
    queries = sorted({a for p in paths for a in aliases(p)})
    out = subprocess.run(["dpkg-query", "-S", *queries], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout.decode()
    found = {}
    for line in out.splitlines():
        if ": " in line and not line.startswith("diversion"):
            pkgs, path = line.split(": ", 1)
            found[path] = pkgs.split(",")[0].split(":")[0].strip()
    return {p: next((found[a] for a in aliases(p) if a in found), None) for p in paths}


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="platonic-deb-")
        cls.deb = D.built_deb()
        cls.root = os.path.join(cls.tmp, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], check=True,
                              stdout=subprocess.PIPE).stdout.decode().strip()

    def test_holds_the_install_tree_under_usr(self):
        self.assertEqual(D.files_under(os.path.join(self.root, "usr")), D.EXPECTED_FILES)
        self.assertEqual(self.field("Package"), "platonic")
        self.assertEqual(self.field("Version"), D.project_version())

    def test_lintian_reports_no_error_or_warning(self):
        status, out = D.run(["lintian", "--fail-on", "error,warning", self.deb])
        tags = [line for line in out.splitlines() if re.match(r"^[EW]: ", line)]
        self.assertEqual((status, tags), (0, []), out)

    def test_installs_on_this_system(self):
        # apt resolves the Depends against the archive and the installed packages.
        status, out = D.run(["apt-get", "install", "--simulate", "--no-install-recommends",
                             self.deb])
        self.assertEqual(status, 0, out)
        self.assertRegex(out, r"(?m)^Inst platonic ")

    def test_installed_program_runs_and_dependencies_cover_what_it_loads(self):
        depends = dependency_names(self.field("Depends"))
        for runtime in ("libgl1-mesa-dri", "fonts-liberation2"):
            self.assertIn(runtime, depends, "loaded at run time, not linked")
        declared = depends + dependency_names(self.field("Recommends"))
        x = H.XSession(wm=True).start()
        self.addCleanup(x.stop)
        H.PROGRAM = os.path.join(self.root, "usr", "bin", "platonic")
        app = H.App(x, args=["--an-ignored-argument", "file.txt"])
        self.addCleanup(app.stop)
        app.wait_main_window()
        about = app.show_about()

        # The window's class is what the desktop entry names; both windows carry the icon.
        entry = D.desktop_entry(os.path.join(self.root, "usr", "share", "applications",
                                             f"{D.APP_ID}.desktop"))
        wm_class = x.run(["xprop", "-id", app.wid, "WM_CLASS"])
        self.assertIn(f'"{entry["StartupWMClass"]}"', wm_class.split("=", 1)[-1].split(",")[-1])
        for wid in (app.wid, about):
            icons = re.findall(r"Icon \((\d+) x (\d+)\)", x.run(["xprop", "-id", wid, "_NET_WM_ICON"]))
            self.assertIn(("32", "32"), icons, f"window {wid} shows the program's icon")
        box, rows = H.memo_text_rows(x.screenshot(about))
        self.assertEqual((box, len(rows)), ((289, 100), 7), "the About text inside its box")

        # Every shared object and font the running program has mapped comes from a package its
        # Depends or Recommends bring in.
        with open(f"/proc/{app.proc.pid}/maps", encoding="utf-8") as f:
            mapped = {line.split(None, 5)[5].strip() for line in f if len(line.split(None, 5)) == 6}
        system = sorted(p for p in mapped if p.startswith(("/usr/", "/lib/")) and os.path.isfile(p))
        libraries = [p for p in system if ".so" in os.path.basename(p)]
        # Mesa's driver: a DRI module (Mesa 22), or the Gallium library the DRI loader links
        # (Mesa 25).
        self.assertTrue(any(re.search(r"/dri/|/libgallium-[^/]*\.so", p) for p in libraries),
                        f"no Mesa driver loaded: {libraries}")
        self.assertTrue(any("/fonts/" in p for p in system), "no font file mapped")
        closure = installed_closure(declared)
        owner = owners(system)
        unowned = [p for p in libraries if owner[p] is None]
        self.assertEqual(unowned, [], "libraries no package owns")
        missing = sorted({f"{owner[p]} ({p})" for p in system
                          if owner[p] is not None and owner[p] not in closure})
        self.assertEqual(missing, [], "loaded from packages the declared dependencies do not bring in")

    def test_desktop_entry_validates_and_runs_the_program_through_path(self):
        path = os.path.join(self.root, "usr", "share", "applications", f"{D.APP_ID}.desktop")
        status, out = D.run(["desktop-file-validate", path])
        self.assertEqual((status, out), (0, ""), "desktop-file-validate reports nothing")
        self.assertEqual(D.desktop_entry(path)["Exec"], "platonic")

    def test_desktop_entry_starts_the_installed_program(self):
        # As a desktop's menu would: GLib's launcher runs the entry's Exec through PATH.
        x = H.XSession(wm=True).start()
        self.addCleanup(x.stop)
        entry = os.path.join(self.root, "usr", "share", "applications", f"{D.APP_ID}.desktop")
        env = dict(x.env, PATH=os.path.join(self.root, "usr", "bin") + os.pathsep + os.environ["PATH"])
        pid = D.launch_entry(self, x, entry, env)
        self.assertEqual(os.path.realpath(f"/proc/{pid}/exe"),
                         os.path.realpath(os.path.join(self.root, "usr", "bin", "platonic")))

    def test_first_window_ends_the_launchers_startup_notification(self):
        # A launcher honouring StartupNotify=true passes DESKTOP_STARTUP_ID and shows a busy
        # cursor until the program's "remove: ID=..." message, sent to the root window in
        # 20-byte pieces (_NET_STARTUP_INFO_BEGIN, then _NET_STARTUP_INFO).
        x = H.XSession(wm=True).start()
        self.addCleanup(x.stop)
        log_path = os.path.join(x.tmp, "root-events.log")
        with open(log_path, "wb") as log:
            xev = subprocess.Popen(["xev", "-root", "-event", "property"], env=x.env,
                                   stdout=log, stderr=subprocess.STDOUT,
                                   preexec_fn=H.child_setup)
        self.addCleanup(H.stop_process, xev)
        # xev is listening once it reports a change of a root property.
        def listening():
            x.run(["xprop", "-root", "-f", "_PLATONIC_TEST", "8s", "-set", "_PLATONIC_TEST", "1"])
            with open(log_path, encoding="utf-8", errors="replace") as f:
                return "_PLATONIC_TEST" in f.read()
        H.wait_until(listening, what="xev to listen on the root window")
        startup_id = "launcher-1234-test_TIME5678"
        H.PROGRAM = os.path.join(self.root, "usr", "bin", "platonic")
        app = H.App(x, env={"DESKTOP_STARTUP_ID": startup_id})
        self.addCleanup(app.stop)
        app.wait_main_window()

        def pieces():
            with open(log_path, encoding="utf-8", errors="replace") as f:
                types = re.findall(r"message_type 0x[0-9a-f]+ \((_NET_STARTUP_INFO\w*)\)", f.read())
            return types if len(types) >= 2 else None
        message = f"remove: ID={startup_id}\0"
        count = -(-len(message) // 20)
        self.assertEqual(H.wait_until(pieces, what="the startup notification"),
                         ["_NET_STARTUP_INFO_BEGIN"] + ["_NET_STARTUP_INFO"] * (count - 1))


if __name__ == "__main__":
    D.main()
