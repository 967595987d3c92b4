#!/usr/bin/env python3
"""The scripts around the build: the package lists of scripts/packages.sh against every Python
module and every program the tests and scripts use (found by dpkg, so a package the machine
happens to have still counts only when a list names it); the mirror scripts/apt-mirror.sh reads
from apt's sources; the cache key of scripts/debian-root.sh's root; and scripts/ctest.sh, which
fails on a skipped test."""

import ast
import importlib.util
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

import dist as D

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LISTS = ("SOURCE_PACKAGES", "BUILD_PACKAGES", "PACKAGE_PACKAGES", "TEST_PACKAGES",
         "WEB_TEST_PACKAGES", "WINDOWS_PACKAGES", "WEB_PACKAGES", "ROOT_PACKAGES")
# The parts that need the packages of one list beside the Linux tests', and that list: a root
# made without it (scripts/debian-root.sh without WEB=1) does not run them, so a program of
# theirs may be missing there. Their Python modules are still checked, by Debian's name for them.
# A file that imports a module of one of these lists belongs to its part too.
OPTIONAL = {
    "WEB_TEST_PACKAGES": ("tests/web/", "tests/platform/web/", "tests/python/harness/browser.py",
                          "tests/python/harness/engine.py", "tests/python/harness/chromium.py",
                          "tests/python/harness/selenium_browser.py",
                          "tests/python/harness/webkit.py", "tests/python/harness/firefox.py",
                          "tests/python/harness/bidi.py", "tests/python/harness/axtree.py",
                          "bench/web/", "dist/web/"),
    "WINDOWS_PACKAGES": ("tests/wine/", "tests/python/harness/wine.py", "bench/wine_bench.py",
                         "dist/windows/"),
}
SUBPROCESS_CALLS = {"run", "Popen", "check_call", "check_output", "call"}
# What the tree builds and the tests run.
BUILT = {"platonic"}
# Where packages put programs (a /usr/local one is no package's).
DEBIAN_PATH = "/usr/sbin:/usr/bin:/sbin:/bin:/usr/games"


WORD_SELENIUM = r"(?<=[ (])python3-selenium\b"


def package_lists(tree=SOURCE):
    """Each list of scripts/packages.sh, by its name."""
    script = "source scripts/packages.sh && " + " && ".join(
        f'echo "{name}=${{{name}[*]}}"' for name in LISTS)
    out = subprocess.run(["bash", "-c", script], cwd=tree, check=True,
                         stdout=subprocess.PIPE).stdout.decode()
    return {k: set(v.split()) for k, v in (line.split("=", 1) for line in out.splitlines())}


def tracked_python_files():
    out = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "*.py"], check=True,
                         stdout=subprocess.PIPE).stdout.decode()
    return sorted(f for f in out.split("\0") if f and os.path.isfile(os.path.join(SOURCE, f)))


def tracked_shell_files():
    """The shell scripts: *.sh and the autopkgtest's, by their first line."""
    out = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z"], check=True,
                         stdout=subprocess.PIPE).stdout.decode()
    found = []
    for name in filter(None, out.split("\0")):
        path = os.path.join(SOURCE, name)
        if not os.path.isfile(path) or os.path.islink(path):
            continue
        if name.endswith(".sh") or name.startswith("debian/tests/"):
            with open(path, "rb") as f:
                if re.match(rb"#!\s*/(usr/)?bin/(env )?(ba)?sh\b", f.readline()):
                    found.append(name)
    return sorted(found)


def uses(path):
    """The top-level modules a Python file imports and the programs it starts (the first word of
    a literal argument list given to subprocess's calls, or a name given to shutil.which)."""
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    modules, programs = set(), set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            modules.update(a.name.split(".")[0] for a in node.names)
        elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
            modules.add(node.module.split(".")[0])
        elif isinstance(node, ast.Call) and node.args:
            name = getattr(node.func, "attr", getattr(node.func, "id", ""))
            first = node.args[0]
            if name in SUBPROCESS_CALLS and isinstance(first, (ast.List, ast.Tuple)) and first.elts:
                first = first.elts[0]
            elif name != "which":
                continue
            if isinstance(first, ast.Constant) and isinstance(first.value, str):
                programs.add(first.value)
    return modules, {p for p in programs if re.fullmatch(r"[\w.+-]+", p)}


SHELL_WORDS = set(subprocess.run(["bash", "-c", "compgen -b; compgen -k"], check=True,
                                 stdout=subprocess.PIPE).stdout.decode().split())


def shell_programs(path):
    """The programs a shell script runs: the first word of each command (after ; | & ( ` $( and
    the shell's keywords), not a variable, assignment, path, builtin or function of its own.
    Rough, as it does not parse quotes: words that happen to begin a phrase in a string come out
    too, which is why only those a package installs are checked."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    functions = set(re.findall(r"^\s*([\w-]+)\s*\(\)", text, re.M))
    programs = set()
    for line in text.splitlines():
        line = re.sub(r"(^|\s)#.*", "", line)
        for segment in re.split(r"[;&|(`{}]|\$\(|(?:^|\s)(?:if|while|until|then|do|else|elif|exec|env|sudo|time|!)(?=\s)", line):
            words = (segment or "").split()
            while words and re.fullmatch(r"\w+=\S*", words[0]):
                words.pop(0)  # assignments before the command
            if words and re.fullmatch(r"[a-z][\w.+-]*", words[0]):
                programs.add(words[0])
    return programs - SHELL_WORDS - functions


def owner(path):
    """The package whose file `path` is (as dpkg recorded it, under /usr or not), or None."""
    real = os.path.realpath(path)
    candidates = [path, real]
    for p in (path, real):
        if p.startswith("/usr/"):
            candidates.append(p[len("/usr"):])
        else:
            candidates.append("/usr" + p)
    for p in candidates:
        r = subprocess.run(["dpkg-query", "-S", p], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
        for line in r.stdout.decode().splitlines():
            if not line.startswith("diversion by "):
                return line.split(":")[0].split(",")[0].strip()
    return None


def installed(pkg):
    r = subprocess.run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}", pkg],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return r.returncode == 0 and r.stdout.decode().startswith("ii")


def closure(roots):
    """The installed packages `roots` bring in through Depends and Pre-Depends, with themselves
    (a name another package provides stands for that package), and the Essential ones, which
    every root has."""
    fields = subprocess.run(["dpkg-query", "-W", "-f",
                             "${Package}\t${Essential}\t${Provides}\t${Depends}, "
                             "${Pre-Depends}\n"],
                            check=True, stdout=subprocess.PIPE).stdout.decode()
    depends, provider, essential_ones = {}, {}, []
    for line in fields.splitlines():
        pkg, essential, provides, deps = line.split("\t")
        depends[pkg] = [re.split(r"[\s:(]", alt.strip())[0] for d in deps.split(",")
                        for alt in d.split("|") if alt.strip()]
        for p in provides.split(","):
            if p.strip():
                provider.setdefault(re.split(r"[\s:(]", p.strip())[0], pkg)
        if essential == "yes":
            essential_ones.append(pkg)
    seen, todo = set(), list(roots) + essential_ones
    while todo:
        pkg = todo.pop()
        pkg = pkg if pkg in depends else provider.get(pkg, pkg)
        if pkg in seen:
            continue
        seen.add(pkg)
        todo.extend(depends.get(pkg, []))
    return seen


class PackageListsTest(unittest.TestCase):
    def test_every_module_and_program_the_tree_uses_comes_from_a_listed_package(self):
        lists = package_lists()
        listed = set().union(*lists.values())
        brought = closure(listed)
        files = tracked_python_files()
        local = {os.path.splitext(os.path.basename(f))[0] for f in files}
        local |= {os.path.basename(os.path.dirname(f)) for f in files}
        optional_present = {name: all(installed(p) for p in lists[name]) for name in OPTIONAL}
        unlisted, missing, checked = [], [], 0
        for name in files:
            modules, programs = uses(os.path.join(SOURCE, name))
            packages = set()
            for module in sorted(modules - local - set(sys.stdlib_module_names)):
                found = importlib.util.find_spec(module)
                if found is not None and found.origin and os.path.isabs(found.origin):
                    pkg = owner(found.origin)
                else:
                    pkg = "python3-" + module.lower()  # Debian's name for it, not installed here
                checked += 1
                packages.add(pkg)
                if pkg is None or pkg not in brought | listed:
                    unlisted.append(f"{name}: module {module} ({pkg or 'no package'})")
            groups = {group for group, prefixes in OPTIONAL.items()
                      if name.startswith(prefixes) or packages & lists[group]}
            for program in sorted(programs):
                path = shutil.which(program, path=DEBIAN_PATH)
                if path is None:
                    skipped_here = any(not optional_present[group] for group in groups)
                    if program not in BUILT and not skipped_here:
                        missing.append(f"{name}: {program}")
                    continue
                pkg = owner(path)
                checked += 1
                if pkg is None or pkg not in brought:
                    unlisted.append(f"{name}: program {program} ({pkg or 'no package'})")
        for name in tracked_shell_files():
            for program in sorted(shell_programs(os.path.join(SOURCE, name))):
                path = shutil.which(program, path=DEBIAN_PATH)
                if path is None:
                    continue  # a word of a string, or a program of a part not installed here
                pkg = owner(path)
                checked += 1
                if pkg is None or pkg not in brought:
                    unlisted.append(f"{name}: program {program} ({pkg or 'no package'})")
        self.assertEqual(unlisted, [], "used, but no list of scripts/packages.sh brings it")
        self.assertEqual(missing, [], "used, but not installed")
        self.assertGreater(checked, 40)

    def test_the_check_finds_a_module_no_list_names(self):
        # The check above with a list short of one package: the browser tests' driver.
        with tempfile.TemporaryDirectory() as tmp:
            os.mkdir(os.path.join(tmp, "scripts"))
            with open(os.path.join(SOURCE, "scripts", "packages.sh"), encoding="utf-8") as f:
                text = f.read()
            self.assertTrue(re.search(WORD_SELENIUM, text), "no python3-selenium in the lists")
            with open(os.path.join(tmp, "scripts", "packages.sh"), "w", encoding="utf-8") as f:
                f.write(re.sub(WORD_SELENIUM, "", text))
            lists = package_lists(tmp)
        listed = set().union(*lists.values())
        self.assertNotIn("python3-selenium", closure(listed))
        self.assertIn("python3-selenium", closure(package_lists()["WEB_TEST_PACKAGES"]))


class AptMirrorTest(unittest.TestCase):
    """scripts/apt-mirror.sh on sources written here, which APT_CONFIG points apt-config to."""

    ONE_LINE = "deb http://mirror.example.org/archive stable main\n"
    DEB822 = ("Types: deb deb-src\nURIs: http://school.example/archive/\nSuites: sid\n"
              "Components: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n")
    CASES = [
        # name, {file: text}, the mirror (None: none found)
        ("one-line", {"sources.list": ONE_LINE}, "http://mirror.example.org/archive"),
        ("one-line with options and comments",
         {"sources.list": "# deb http://old.example/archive stable main\n"
                          "deb-src http://src.example/archive stable main\n"
                          "deb [arch=amd64 signed-by=/k.gpg] https://a.example/archive/ testing"
                          " main # the mirror\n"},
         "https://a.example/archive"),
        ("deb822", {"sources.list.d/debian.sources": DEB822}, "http://school.example/archive"),
        ("deb822 continued and disabled stanzas",
         {"sources.list.d/debian.sources":
          "# the lab's\nTypes: deb\nURIs: http://off.example/archive\nSuites: stable\n"
          "Enabled: no\n\nTypes: deb\nURIs:\n cdrom:[Debian]/\n http://two.example/archive\n"
          "Suites:\n stable-updates\n stable\nComponents: main\n"},
         "http://two.example/archive"),
        ("security, updates and other vendors' archives are not the mirror",
         {"sources.list.d/debian.sources":
          "Types: deb\nURIs: http://security.example/security\n"
          "Suites: stable-security\nComponents: main\n",
          "sources.list.d/vendor.list": "deb https://vendor.example/apt cloud-sdk-stable main\n",
          "sources.list.d/node.sources":
          "Types: deb\nURIs: https://node.example/node_20.x\nSuites: nodistro\n"
          "Components: main\n",
          "sources.list.d/z.list": ONE_LINE},
         "http://mirror.example.org/archive"),
        ("disabled files are not read",
         {"sources.list.d/debian.sources.disabled": DEB822,
          "sources.list.d/old.list.save": ONE_LINE},
         None),
        ("nothing", {}, None),
    ]

    def mirror(self, files, extra_env=None):
        with tempfile.TemporaryDirectory() as tmp:
            os.mkdir(os.path.join(tmp, "sources.list.d"))
            for name, text in files.items():
                with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                    f.write(text)
            conf = os.path.join(tmp, "apt.conf")
            with open(conf, "w", encoding="utf-8") as f:
                f.write(f'Dir::Etc::sourcelist "{tmp}/sources.list";\n'
                        f'Dir::Etc::sourceparts "{tmp}/sources.list.d";\n')
            env = dict(os.environ, APT_CONFIG=conf, **(extra_env or {}))
            r = subprocess.run([os.path.join(SOURCE, "scripts", "apt-mirror.sh")], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            return r.returncode, r.stdout.decode().strip(), r.stderr.decode()

    def test_the_mirror_of_the_machines_sources(self):
        for name, files, expected in self.CASES:
            with self.subTest(name):
                status, out, err = self.mirror(files)
                if expected is None:
                    self.assertEqual((status, out), (1, ""), err)
                    self.assertIn("set MIRROR", err.replace("\n", " "))
                else:
                    self.assertEqual((status, out), (0, expected), err)

    def test_this_machines_own_release_counts(self):
        with open("/etc/os-release", encoding="utf-8") as f:
            release = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        codename = release.get("VERSION_CODENAME", "").strip('"')
        if release.get("ID") != "debian" or not codename:
            self.skipTest("not a Debian machine with a code name")
        files = {"sources.list": f"deb http://own.example/archive {codename} main\n"}
        self.assertEqual(self.mirror(files)[:2], (0, "http://own.example/archive"))


class DebianRootCacheTest(unittest.TestCase):
    """scripts/debian-root.sh --plan in a copy of the scripts: the cached root is taken again only
    for the same release, mirror and package lists."""

    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="platonic-root-")
        self.addCleanup(shutil.rmtree, self.tree)
        shutil.copytree(os.path.join(SOURCE, "scripts"), os.path.join(self.tree, "scripts"))

    def plan(self, release="forky", mirror="http://m.example/archive", web=None):
        env = dict(os.environ, MIRROR=mirror)
        env.pop("WEB", None)
        if web:
            env["WEB"] = web
        r = subprocess.run([os.path.join(self.tree, "scripts", "debian-root.sh"), "--plan",
                            release], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=60, check=True)
        m = re.fullmatch(r"(make|reuse) (\S+) \(key (\w+), mirror (\S+)\)\n", r.stdout.decode())
        self.assertIsNotNone(m, r.stdout)
        return m.group(1), m.group(2), m.group(3)

    def cache(self, path, key):
        os.makedirs(path)
        with open(path + ".key", "w", encoding="utf-8") as f:
            f.write(key + "\n")

    def edit_lists(self, old, new):
        path = os.path.join(self.tree, "scripts", "packages.sh")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertTrue(re.search(old, text), f"{old} is not in scripts/packages.sh")
        with open(path, "w", encoding="utf-8") as f:
            f.write(re.sub(old, new, text, count=1))

    def test_the_cached_root_is_made_anew_when_what_made_it_changes(self):
        action, path, key = self.plan()
        self.assertEqual((action, path), ("make", os.path.join(self.tree, "build", "debian-root",
                                                                "forky")))
        self.cache(path, key)
        self.assertEqual(self.plan()[0], "reuse")
        # Another mirror or release, or the browser's root, is another root.
        self.assertEqual(self.plan(mirror="http://other.example/archive")[0], "make")
        self.assertEqual(self.plan(release="trixie")[0], "make")
        self.assertEqual(self.plan(web="1")[0], "make")
        self.assertEqual(self.plan()[0], "reuse")
        # A package dropped from, or added to, a list the root is made from.
        # The browser's packages are in the browser's root alone.
        _, web_root, web_key = self.plan(web="1")
        self.cache(web_root, web_key)
        for case, old, new, web in (
                ("dropped", r"(?<=[ (])python3-pyatspi\b", "", None),
                ("added", r"\(googletest ", "(googletest gdb ", None),
                ("dropped from the browser's", WORD_SELENIUM, "", "1")):
            with self.subTest(case):
                lists = os.path.join(self.tree, "scripts", "packages.sh")
                with open(lists, encoding="utf-8") as f:
                    saved = f.read()
                self.edit_lists(old, new)
                self.assertEqual(self.plan(web=web)[0], "make")
                with open(lists, "w", encoding="utf-8") as f:
                    f.write(saved)
                self.assertEqual(self.plan(web=web)[0], "reuse")
        # A key without its root is no cache.
        shutil.rmtree(path)
        self.assertEqual(self.plan()[0], "make")


class CtestSkipTest(unittest.TestCase):
    """scripts/ctest.sh with a stand-in for ctest that prints what ctest prints."""

    SUMMARY = {
        "passed": ("100% tests passed, 0 tests failed out of 2\n", 0),
        "skipped": ("100% tests passed, 0 tests failed out of 2\n\n"
                    "The following tests did not run:\n\t  7 - web_menus_file (Skipped)\n", 0),
        "failed": ("50% tests passed, 1 tests failed out of 2\n\nThe following tests FAILED:\n"
                   "\t  3 - e2e_keys (Failed)\n", 8),
    }

    def run_with(self, text, status):
        with tempfile.TemporaryDirectory() as tmp:
            ctest = os.path.join(tmp, "ctest")
            with open(ctest, "w", encoding="utf-8") as f:
                f.write(f"#!/bin/sh\ncat <<'EOF'\n{text}EOF\nexit {status}\n")
            os.chmod(ctest, stat.S_IRWXU)
            env = dict(os.environ, PATH=tmp + os.pathsep + os.environ["PATH"])
            r = subprocess.run([os.path.join(SOURCE, "scripts", "ctest.sh"), "-j2"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            return r.returncode, r.stdout.decode(), r.stderr.decode()

    def test_a_skip_fails_the_run_and_is_named(self):
        for name, (text, status) in self.SUMMARY.items():
            with self.subTest(name):
                code, out, err = self.run_with(text, status)
                self.assertEqual(out, text)  # ctest's own output passes through
                self.assertEqual(code, {"passed": 0, "skipped": 1, "failed": 8}[name], err)
                self.assertEqual("web_menus_file (Skipped)" in err, name == "skipped", err)


if __name__ == "__main__":
    D.main()
