#!/usr/bin/env python3
"""Makes the two web downloads from the program's script (platonic.js, its wasm inside) and the
page: platonic.html, one self-contained file, and platonic-VERSION-web.zip, a folder for a web
server with a service worker, in which nothing is inline (style, scripts and icon are files). The same inputs give the same bytes: the zip's time stamps are the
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


# A browser holds a page, and each script in it, as one-byte text only while no character in it
# is above U+00FF; one Cyrillic letter makes it all two-byte, which is slower to decode, scan and
# compile before the first picture. The page's own texts (Russian) are therefore written as
# escapes that mean the same characters: character references in the markup, CSS escapes in the
# style and \u escapes in the scripts, the worker's too. The scripts may keep U+0080 to U+00FF
# (emscripten 6 writes its module's bytes as such characters).


def escaped_markup(html):
    """The markup with every character outside ASCII as a character reference."""
    return re.sub(r"[^\x00-\x7f]", lambda m: f"&#x{ord(m.group()):X};", html)


def escaped_style(css):
    """The style sheet with every character outside ASCII as a six-digit CSS escape."""
    return re.sub(r"[^\x00-\x7f]", lambda m: f"\\{ord(m.group()):06X}", css)


def escaped_script(js):
    """The script with every character above U+00FF as a \\u escape (a pair of them beyond the
    Basic Multilingual Plane). Such characters stand in its string literals and comments, where
    the escape means the same; one right after a backslash would not, and is refused."""
    if re.search(r"\\[^\x00-\xff]", js):
        raise SystemExit("the script holds a backslash before a character above U+00FF")

    def escape(match):
        units = match.group().encode("utf-16-be")
        return "".join(f"\\u{int.from_bytes(units[i:i + 2], 'big'):04x}"
                       for i in range(0, len(units), 2))

    return re.sub(r"[^\x00-\xff]", escape, js)


def inline_script(js):
    """The script as the content of a classic <script> element, which ends at the first '</script'
    and treats '<!--' specially: neither may occur in it."""
    lowered = js.lower()
    for bad in ("</script", "<!--"):
        if bad in lowered:
            raise SystemExit(f"the script holds {bad!r} and cannot be inlined")
    return f"<script>\n{js}</script>\n"


def page(template, kind, style, icon, head, script):
    """The page of one download (`kind` "single" or "served"): the template with its parts, and
    of the template's lines marked data-page="single" or "served" only those of this kind."""
    out = template
    for key, text in (("@STYLE@", style), ("@ICON@", icon), ("@HEAD@", head),
                      ("@SCRIPT@", script)):
        if out.count(key) != 1:
            raise SystemExit(f"the page template must hold {key} once")
        out = out.replace(key, text)
    marked = re.compile(r'^.* data-page="(single|served)".*\n', re.M)
    if sorted(m.group(1) for m in marked.finditer(out)) != ["served", "single"]:
        raise SystemExit('the page template must hold one line of data-page="single" and one '
                         'of "served"')
    out = marked.sub(lambda m: m.group(0) if m.group(1) == kind else "", out)
    return out.replace(f' data-page="{kind}"', "")


def main():
    # @FILE reads arguments from FILE, one a line; a later argument overrides an earlier one.
    parser = argparse.ArgumentParser(description=__doc__, fromfile_prefix_chars="@")
    parser.add_argument("--script", required=True, help="platonic.js, the wasm inside")
    parser.add_argument("--page", required=True, help="the page template")
    parser.add_argument("--style", required=True)
    parser.add_argument("--svg", required=True, help="the program's icon")
    parser.add_argument("--icon192", required=True)
    parser.add_argument("--icon512", required=True)
    parser.add_argument("--worker", required=True, help="the service worker's template")
    parser.add_argument("--starter", required=True, help="the served folder's start script")
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--licence", required=True)
    parser.add_argument("--changelog", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--html", required=True, help="the single file to write")
    parser.add_argument("--zip", required=True, help="the zip to write")
    args = parser.parse_args()

    read = lambda p: pathlib.Path(p).read_text(encoding="utf-8")
    script = escaped_script(read(args.script))
    template = escaped_markup(read(args.page))
    style = escaped_style(read(args.style))
    icon = "data:image/svg+xml;base64," + base64.b64encode(
        pathlib.Path(args.svg).read_bytes()).decode("ascii")

    # The single file holds it all inline; a server's policy that refuses inline script refuses
    # it, and the page's line for that says so.
    single = page(template, "single", f"<style>\n{style}</style>\n", icon, "",
                  inline_script(script))
    pathlib.Path(args.html).write_text(single, encoding="utf-8", newline="\n")

    # The served folder has nothing inline: its style, scripts and icon are files of the folder,
    # so it runs in full under a Content-Security-Policy of 'self' (with 'wasm-unsafe-eval').
    head = '<link rel="apple-touch-icon" href="icon-192.png">\n'
    index = page(template, "served", '<link rel="stylesheet" href="page.css">\n', "icon.svg",
                 head, '<script src="platonic.js"></script>\n<script src="start.js"></script>\n')
    files = {
        "index.html": index.encode("utf-8"),
        "platonic.js": script.encode("utf-8"),
        "start.js": escaped_script(read(args.starter)).encode("utf-8"),
        "page.css": style.encode("utf-8"),
        "icon.svg": pathlib.Path(args.svg).read_bytes(),
        "manifest.webmanifest": read(args.manifest).encode("utf-8"),
        "icon-192.png": pathlib.Path(args.icon192).read_bytes(),
        "icon-512.png": pathlib.Path(args.icon512).read_bytes(),
    }
    # The worker's build: the version and a hash of what it keeps and of its own code, so that
    # a folder with other bytes has another sw.js (the browser's sign of an update) and another
    # cache.
    worker = escaped_script(read(args.worker))
    digest = hashlib.sha256()
    for name, data in sorted({**files, "sw.js": worker.encode("utf-8")}.items()):
        digest.update(name.encode("utf-8") + b"\0" + data + b"\0")
    worker = worker.replace("@BUILD@", f"{args.version}-{digest.hexdigest()[:16]}")
    worker = worker.replace("@FILES@", json.dumps(list(files)))
    files["sw.js"] = worker.encode("utf-8")
    files["LICENSE.txt"] = pathlib.Path(args.licence).read_bytes()

    when = changelog_time(args.changelog)
    folder = f"platonic-{args.version}-web/"
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        directory = zipfile.ZipInfo(folder, when)
        directory.external_attr = (0o40755 << 16) | 0x10
        archive.writestr(directory, b"")
        for name in ("index.html", "platonic.js", "start.js", "page.css", "sw.js",
                     "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png",
                     "LICENSE.txt"):
            info = zipfile.ZipInfo(folder + name, when)
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            archive.writestr(info, files[name], compresslevel=9)
    pathlib.Path(args.zip).write_bytes(buffer.getvalue())


if __name__ == "__main__":
    main()
