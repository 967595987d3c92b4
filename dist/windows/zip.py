#!/usr/bin/env python3
"""Writes the Windows zip so that the same files give the same bytes from any folder, user, clock
or time zone: the entries in the order given, under one folder, each dated EPOCH (UTC, the
release's time) and with no owner, permissions or extra time fields.

Usage: zip.py OUT.zip FOLDER EPOCH FILE...
"""

import sys
import time
import zipfile


def main():
    if len(sys.argv) < 5:
        raise SystemExit(__doc__.split("\n\n")[-1])
    out, folder, epoch, files = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    # A zip's times are local fields without a zone: they are written as UTC.
    when = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(out, "w") as z:
        for path in files:
            entry = zipfile.ZipInfo(f"{folder}/{path.rsplit('/', 1)[-1]}", when)
            entry.create_system = 0  # MS-DOS attributes: none
            entry.external_attr = 0
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(entry, f.read(), compresslevel=9)


if __name__ == "__main__":
    main()
