"""The WebAssembly module inside the browser build's single-file page, read as the browser reads
it: its import and export sections, and the JavaScript around it (the import object the page
hands the module, the names under which the runtime offers the module's exports). emscripten
minifies the module's own import and export names; these readings map them back."""

import base64
import re

IMPORT, EXPORT = 2, 7  # section ids
FUNCTION = 0  # the kind of an import or export


def leb128(data, at):
    """An unsigned LEB128 number at data[at]: (value, position after it)."""
    value, shift = 0, 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def section(module, wanted):
    """Where the contents of the module's section `wanted` begin, or None without one."""
    if module[:8] != b"\0asm\1\0\0\0":
        raise ValueError("not a WebAssembly 1 module")
    at = 8
    while at < len(module):
        sid, at = module[at], at + 1
        size, at = leb128(module, at)
        if sid == wanted:
            return at
        at += size
    return None


def name(module, at):
    length, at = leb128(module, at)
    return module[at:at + length].decode("utf-8"), at + length


def entries(module, wanted, read):
    """The entries of the module's vector section `wanted`, each read by read(module, at), which
    gives (entry, position after it); none without the section."""
    at = section(module, wanted)
    if at is None:
        return []
    found = []
    count, at = leb128(module, at)
    for _ in range(count):
        entry, at = read(module, at)
        found.append(entry)
    return found


def read_import(module, at):
    owner, at = name(module, at)
    field, at = name(module, at)
    kind, at = module[at], at + 1
    if kind == 0:  # function: its type index
        _, at = leb128(module, at)
    elif kind == 1:  # table: element type, limits
        flags = module[at + 1]
        _, at = leb128(module, at + 2)
        if flags & 1:
            _, at = leb128(module, at)
    elif kind == 2:  # memory: limits
        flags = module[at]
        _, at = leb128(module, at + 1)
        if flags & 1:
            _, at = leb128(module, at)
    elif kind == 3:  # global: value type, mutability
        at += 2
    else:
        raise ValueError(f"import kind {kind}")
    return (owner, field, kind), at


def read_export(module, at):
    field, at = name(module, at)
    kind, at = module[at], at + 1
    _, at = leb128(module, at)  # its index
    return (field, kind), at


def imports(module):
    """The (module, name, kind) of each import of a WebAssembly binary, in order."""
    return entries(module, IMPORT, read_import)


def exports(module):
    """The (name, kind) of each export of a WebAssembly binary, in order."""
    return entries(module, EXPORT, read_export)


ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "b": "\b", "f": "\f", "v": "\v", "0": "\0"}


def js_string(text, at):
    """The value of the JavaScript string literal whose quote is text[at]."""
    quote, out, i = text[at], [], at + 1
    while text[i] != quote:
        if text[i] != "\\":
            out.append(text[i])
            i += 1
        elif text[i + 1] == "x":
            out.append(chr(int(text[i + 2:i + 4], 16)))
            i += 4
        elif text[i + 1] == "u" and text[i + 2] == "{":
            end = text.index("}", i)
            out.append(chr(int(text[i + 3:end], 16)))
            i = end + 1
        elif text[i + 1] == "u":
            out.append(chr(int(text[i + 2:i + 6], 16)))
            i += 6
        elif text[i + 1] in "\r\n":  # a line continuation
            i += 3 if text[i + 1:i + 3] == "\r\n" else 2
        else:
            out.append(ESCAPES.get(text[i + 1], text[i + 1]))
            i += 2
    return "".join(out)


def page_module(page):
    """The WebAssembly binary a single-file page carries: as a base64 data URL (emscripten 3), or
    as a string of its bytes that the runtime's binaryDecode turns back into them (emscripten 6:
    each character's code c gives the byte ~c >> 8 & c)."""
    found = [base64.b64decode(b) for b in re.findall(
        r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)"', page)]
    for call in re.finditer(r"binaryDecode\((?=['\"])", page):
        found.append(bytes(~ord(c) >> 8 & ord(c) & 0xFF for c in js_string(page, call.end())))
    found = [module for module in found if module[:4] == b"\0asm"]
    if len(found) != 1:
        raise ValueError(f"{len(found)} modules in the page")
    return found[0]


def import_object(page):
    """The import object the page instantiates the module with: import name -> JS function."""
    found = re.findall(r"var (?:wasmImports|asmLibraryArg)\s*=\s*\{([^}]*)\}", page)
    if len(found) != 1:
        raise ValueError(f"{len(found)} import objects in the page")
    pairs = re.findall(r'"?([\w$]+)"?\s*:\s*([\w$]+)', found[0])
    return dict(pairs)


# Module["_f"] = ... Module["asm"]["x"] (3.1.6) or Module['_f'] = ... wasmExports['x'] (later).
OFFERED = re.compile(r"""Module\[["'](\w+)["']\]\s*=[^;]*?(?:Module\[["']asm["']\]|wasmExports)"""
                     r"""\[["']([\w$]+)["']\]""")


def offered_exports(page):
    """The names under which the runtime offers the module's exports on Module (its own and the
    program's, such as _main): name -> the module's (minified) export name."""
    return dict(OFFERED.findall(page))
