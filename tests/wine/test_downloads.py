"""What the Windows downloads hold, read with tools outside the build: the icon and version
resource inside platonic.exe (icoutils' wrestool and icotool, and the version block parsed here),
the zip's folder of three files, and the installer's own header and version.

Usage: test_downloads.py PLATONIC.EXE ZIP SETUP.EXE STAGE_DIR VERSION LICENCE [unittest args]
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

EXE = ZIP = SETUP = STAGE = VERSION = LICENCE = None
ICON_SIZES = [16, 24, 32, 48, 64, 256]
PRODUCT = "Платоновы тела"


def wrestool(*args, exe=None):
    return subprocess.run(["wrestool", *args, exe or EXE], stdout=subprocess.PIPE, check=True,
                          timeout=60).stdout


def pe_header(blob):
    """(machine, number of symbols) from a PE file's COFF header."""
    assert blob[:2] == b"MZ", "not an MZ executable"
    pe = struct.unpack_from("<I", blob, 0x3C)[0]
    assert blob[pe:pe + 4] == b"PE\0\0", "no PE header"
    machine, _, _, _, symbols = struct.unpack_from("<HHIII", blob, pe + 4)
    return machine, symbols


def version_strings(exe):
    """The first string table of an executable's version resource, as a dict."""
    key, _, children, _ = parse_version_block(wrestool("--extract", "--raw", "--type=16",
                                                       exe=exe))
    assert key == "VS_VERSION_INFO", key
    blocks = {c[0]: c for c in children}
    return {c[0]: c[1] for c in blocks["StringFileInfo"][2][0][2]}


def parse_version_block(data, at=0):
    """One node of a VS_VERSIONINFO tree: (key, value, children, end). String values (type 1) are
    UTF-16 text, binary ones (type 0) bytes."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    i = at + 6
    key_end = i
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[i:key_end].decode("utf-16-le")
    i = (key_end + 2 + 3) & ~3
    if kind == 1:
        raw = data[i:i + 2 * value_length]
        value = raw.decode("utf-16-le").rstrip("\0")
        i += 2 * value_length
    else:
        value = data[i:i + value_length]
        i += value_length
    i = (i + 3) & ~3
    children = []
    while i < end:
        child = parse_version_block(data, i)
        children.append(child)
        i = (child[3] + 3) & ~3
    return key, value, children, end


class ResourcesTest(unittest.TestCase):
    def test_icon_has_every_size(self):
        with tempfile.TemporaryDirectory() as tmp:
            ico = os.path.join(tmp, "group.ico")
            # The first icon group is the one Explorer shows for the file.
            self.assertIn("--name=1 ", wrestool("--list", "--type=14").decode(),
                          "no icon group 1 in the executable")
            with open(ico, "wb") as f:
                f.write(wrestool("--extract", "--type=14", "--name=1"))
            listing = subprocess.run(["icotool", "--list", ico], stdout=subprocess.PIPE,
                                     check=True, timeout=60).stdout.decode()
        sizes = sorted(int(line.split("--width=")[1].split()[0]) for line in listing.splitlines())
        self.assertEqual(sizes, ICON_SIZES, listing)
        self.assertTrue(all("--bit-depth=32" in line for line in listing.splitlines()),
                        "every image with its alpha channel: " + listing)

    def test_version_resource(self):
        key, fixed, children, _ = parse_version_block(wrestool("--extract", "--raw",
                                                               "--type=16"))
        self.assertEqual(key, "VS_VERSION_INFO")
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
        self.assertEqual(signature, 0xFEEF04BD)
        want = [int(p) for p in VERSION.split(".")] + [0] * (4 - len(VERSION.split(".")))
        for ms, ls in ((file_ms, file_ls), (product_ms, product_ls)):
            self.assertEqual([ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF], want)

        blocks = {c[0]: c for c in children}
        self.assertIn("StringFileInfo", blocks)
        tables = blocks["StringFileInfo"][2]
        self.assertEqual([t[0] for t in tables], ["041904B0"])  # Russian, UTF-16
        strings = {c[0]: c[1] for c in tables[0][2]}
        self.assertEqual(strings.get("ProductName"), PRODUCT)
        self.assertEqual(strings.get("FileDescription"), PRODUCT)
        self.assertEqual(strings.get("ProductVersion"), VERSION)
        self.assertEqual(strings.get("FileVersion"), VERSION)
        self.assertEqual(strings.get("OriginalFilename"), "platonic.exe")
        translation = blocks["VarFileInfo"][2][0]
        self.assertEqual(translation[0], "Translation")
        self.assertEqual(struct.unpack("<HH", translation[1]), (0x0419, 1200))


class ZipTest(unittest.TestCase):
    def test_one_folder_of_the_shipped_files(self):
        folder = f"platonic-{VERSION}-win64/"
        with zipfile.ZipFile(ZIP) as z:
            names = sorted(n for n in z.namelist() if not n.endswith("/"))
            self.assertEqual(names, sorted(folder + n for n in
                                           ("platonic.exe", "readme.txt", "LICENSE.txt")))
            for name in names:
                with open(os.path.join(STAGE, name[len(folder):]), "rb") as f:
                    self.assertEqual(z.read(name), f.read(), name)
            exe = z.read(folder + "platonic.exe")
            readme = z.read(folder + "readme.txt").decode("utf-8")
            licence = z.read(folder + "LICENSE.txt").decode("utf-8")
        # The shipped program is a 64-bit one without its symbol table.
        machine, symbols = pe_header(exe)
        self.assertEqual(machine, 0x8664, "not an x86-64 executable")
        self.assertEqual(symbols, 0, "the shipped program still has its symbols")
        self.assertIn(PRODUCT, readme)
        self.assertIn(f"platonic-{VERSION}-win64-setup.exe /S", readme)
        # Notepad on older Windows shows a file with bare line feeds as one line.
        for text in (readme, licence):
            self.assertEqual(text.count("\n"), text.count("\r\n"))
        with open(LICENCE, encoding="utf-8") as f:
            self.assertEqual(licence.replace("\r\n", "\n"), f.read())


class InstallerFileTest(unittest.TestCase):
    def test_64_bit_installer_with_its_version(self):
        # NSIS's default stub is 32-bit: under 64-bit Wine it installs nothing and exits 0.
        with open(SETUP, "rb") as f:
            machine, _ = pe_header(f.read())
        self.assertEqual(machine, 0x8664, "the installer is not a 64-bit program")
        strings = version_strings(SETUP)
        self.assertEqual(strings.get("ProductName"), PRODUCT)
        self.assertEqual(strings.get("ProductVersion"), VERSION)


def main():
    global EXE, ZIP, SETUP, STAGE, VERSION, LICENCE
    if len(sys.argv) < 7:
        raise SystemExit(__doc__.split("\n\n")[-1])
    EXE, ZIP, SETUP, STAGE = (os.path.abspath(p) for p in sys.argv[1:5])
    VERSION, LICENCE = sys.argv[5], os.path.abspath(sys.argv[6])
    del sys.argv[1:7]
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
