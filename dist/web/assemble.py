#!/usr/bin/env python3
"""Makes the two web downloads from the program's script (platonic.js, its wasm inside) and the
page: platonic.html, one self-contained file, and platonic-VERSION-web.zip, a folder for a web
server with a service worker. The same inputs give the same bytes: the zip's time stamps are the
release's date in debian/changelog, its entries in a fixed order."""
import argparse
import base64
import email.utils
import hashlib
import io
import json
import pathlib
import re
import zipfile


def changelog_time(path):
    """The date of the newest entry of a Debian changelog, as zip's (y, m, d, h, m, s)."""
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        match = re.match(r"^ -- .*?>  (.*)$", line)
        if match:
            when = email.utils.parsedate_to_datetime(match.group(1))
            return (max(when.year, 1980), when.month, when.day, when.hour, when.minute,
                    when.second - when.second % 2)
    raise SystemExit(f"{path}: no trailer line with a date")


def inline_script(js):
    """The script as the content of a classic <script> element, which ends at the first '</script'
    and treats '<!--' specially: neither may occur in it."""
    lowered = js.lower()
    for bad in ("</script", "<!--"):
        if bad in lowered:
            raise SystemExit(f"the script holds {bad!r} and cannot be inlined")
    return f"<script>\n{js}</script>\n"


def page(template, style, icon, head, script):
    out = template
    for key, text in (("@STYLE@", style), ("@ICON@", icon), ("@HEAD@", head),
                      ("@SCRIPT@", script)):
        if out.count(key) != 1:
            raise SystemExit(f"the page template must hold {key} once")
        out = out.replace(key, text)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--script", required=True, help="platonic.js, the wasm inside")
    parser.add_argument("--page", required=True, help="the page template")
    parser.add_argument("--style", required=True)
    parser.add_argument("--svg", required=True, help="the program's icon")
    parser.add_argument("--icon192", required=True)
    parser.add_argument("--icon512", required=True)
    parser.add_argument("--worker", required=True, help="the service worker's template")
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--licence", required=True)
    parser.add_argument("--changelog", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--html", required=True, help="the single file to write")
    parser.add_argument("--zip", required=True, help="the zip to write")
    args = parser.parse_args()

    read = lambda p: pathlib.Path(p).read_text(encoding="utf-8")
    script = read(args.script)
    template = read(args.page)
    style = read(args.style)
    icon = "data:image/svg+xml;base64," + base64.b64encode(
        pathlib.Path(args.svg).read_bytes()).decode("ascii")

    single = page(template, style, icon, "", inline_script(script))
    pathlib.Path(args.html).write_text(single, encoding="utf-8", newline="\n")

    # The served folder: the manifest and the service worker only where the page is served
    # (from file:// a browser refuses both, and says so in its console).
    head = '<link rel="apple-touch-icon" href="icon-192.png">\n'
    loader = (
        '<script src="platonic.js"></script>\n'
        "<script>\n"
        "if (location.protocol === 'https:' || location.protocol === 'http:') {\n"
        "  var manifest = document.createElement('link');\n"
        "  manifest.rel = 'manifest';\n"
        "  manifest.href = 'manifest.webmanifest';\n"
        "  document.head.append(manifest);\n"
        "  if ('serviceWorker' in navigator) {\n"
        "    navigator.serviceWorker.register('sw.js').catch(function () {});\n"
        "  }\n"
        "}\n"
        "</script>\n")
    index = page(template, style, icon, head, loader)
    files = {
        "index.html": index.encode("utf-8"),
        "platonic.js": script.encode("utf-8"),
        "manifest.webmanifest": read(args.manifest).encode("utf-8"),
        "icon-192.png": pathlib.Path(args.icon192).read_bytes(),
        "icon-512.png": pathlib.Path(args.icon512).read_bytes(),
    }
    digest = hashlib.sha256()
    for name in sorted(files):
        digest.update(name.encode("utf-8") + b"\0" + files[name] + b"\0")
    worker = read(args.worker)
    worker = worker.replace("@CACHE@", f"platonic-{args.version}-{digest.hexdigest()[:16]}")
    worker = worker.replace("@FILES@", json.dumps(["./"] + list(files)))
    files["sw.js"] = worker.encode("utf-8")
    files["LICENSE.txt"] = pathlib.Path(args.licence).read_bytes()

    when = changelog_time(args.changelog)
    folder = f"platonic-{args.version}-web/"
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        directory = zipfile.ZipInfo(folder, when)
        directory.external_attr = (0o40755 << 16) | 0x10
        archive.writestr(directory, b"")
        for name in ("index.html", "platonic.js", "sw.js", "manifest.webmanifest",
                     "icon-192.png", "icon-512.png", "LICENSE.txt"):
            info = zipfile.ZipInfo(folder + name, when)
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            archive.writestr(info, files[name], compresslevel=9)
    pathlib.Path(args.zip).write_bytes(buffer.getvalue())


if __name__ == "__main__":
    main()
