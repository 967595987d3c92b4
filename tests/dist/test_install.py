#!/usr/bin/env python3
"""`cmake --install`: exactly the expected files, each valid for the desktop's own tools."""

import gzip
import os
import re
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ET

import dist as D

HELP = ("Usage: platonic [-h | --help | -V | --version]\n"
        "Shows the five Platonic solids, lit and turning, in a window; the menu chooses the solid, "
        "colour and material.\n")


class InstallTreeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="platonic-install-")
        cls.prefix = os.path.join(cls.tmp, "usr")
        status, out = D.run(["cmake", "--install", D.BUILD_DIR, "--prefix", cls.prefix])
        if status != 0:
            raise AssertionError(f"cmake --install failed: {out}")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def path(self, rel):
        return os.path.join(self.prefix, rel)

    def test_tree_holds_exactly_the_expected_files(self):
        self.assertEqual(D.files_under(self.prefix), D.EXPECTED_FILES)
        self.assertEqual(D.cache_value("CMAKE_INSTALL_PREFIX"), "/usr/local", "default prefix")
        self.assertTrue(os.access(self.path("bin/platonic"), os.X_OK))
        for n in D.ICON_SIZES:
            with self.subTest(icon=n):
                png = self.path(f"share/icons/hicolor/{n}x{n}/apps/{D.APP_ID}.png")
                self.assertEqual(D.png_size(png), (n, n))
        svg = ET.parse(self.path(f"share/icons/hicolor/scalable/apps/{D.APP_ID}.svg")).getroot()
        self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")

    def test_desktop_entry_validates_and_names_what_is_installed(self):
        path = self.path(f"share/applications/{D.APP_ID}.desktop")
        status, out = D.run(["desktop-file-validate", path])
        self.assertEqual((status, out), (0, ""), "desktop-file-validate reports nothing")
        entry = D.desktop_entry(path)
        self.assertEqual(entry["Name"], "Платоновы тела")
        self.assertTrue(entry.get("Comment") and entry.get("Comment[ru]"))
        # Outside /usr and /usr/local the entry names the installed program by its full path.
        self.assertEqual(entry["Exec"], f'"{self.prefix}/bin/platonic"')
        self.assertEqual(entry["Icon"], D.APP_ID)
        self.assertEqual(entry["StartupWMClass"], D.WM_CLASS)
        self.assertEqual(entry["StartupNotify"], "true")
        self.assertIn("Education", entry["Categories"].split(";"))

    def test_metainfo_validates_and_matches_the_release(self):
        path = self.path(f"share/metainfo/{D.APP_ID}.metainfo.xml")
        status, out = D.run(["appstreamcli", "validate", "--no-net", "--pedantic", path])
        self.assertEqual(status, 0, out)
        # The tree check also matches the metainfo with its desktop entry and icon.
        status, out = D.run(["appstreamcli", "validate-tree", "--no-net", self.tmp])
        self.assertEqual(status, 0, out)
        self.assertIn("Validation was successful", out)
        root = ET.parse(path).getroot()
        self.assertEqual(root.findtext("id"), D.APP_ID)
        self.assertEqual(root.findtext("launchable"), f"{D.APP_ID}.desktop")
        self.assertEqual(root.find("releases/release").get("version"), D.project_version())

    def test_manual_page_and_changelog_carry_the_version(self):
        with gzip.open(self.path("share/man/man1/platonic.1.gz"), "rt", encoding="utf-8") as f:
            page = f.read()
        self.assertRegex(page, rf'^\.TH PLATONIC 1 "[0-9-]+" "platonic {re.escape(D.project_version())}"')
        with gzip.open(self.path("share/doc/platonic/changelog.gz"), "rt", encoding="utf-8") as f:
            self.assertTrue(f.readline().startswith(f"platonic ({D.project_version()}) "))

    def test_help_and_version_need_no_display(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        binary = self.path("bin/platonic")
        status, out = D.run([binary, "--version"], env=env)
        self.assertEqual((status, out), (0, f"platonic {D.project_version()}\n"))
        status, out = D.run([binary, "--help"], env=env)
        self.assertEqual((status, out), (0, HELP))


if __name__ == "__main__":
    D.main()
