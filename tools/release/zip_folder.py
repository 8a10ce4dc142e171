#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""zip_folder.py FOLDER ZIP: FOLDER's files in ZIP under FOLDER's own name, the
same bytes from the same files on any machine: entries sorted, all dated by
SOURCE_DATE_EPOCH (or 1980, zip's first day), modes 644 or 755, no owners."""
import os
import sys
import time
import zipfile

ZIP_EPOCH = 315532800  # 1980-01-01, the earliest date a zip entry holds


def main():
    folder, target = sys.argv[1:]
    stamp = time.gmtime(max(int(os.environ.get("SOURCE_DATE_EPOCH", 0)), ZIP_EPOCH))[:6]
    base = os.path.dirname(os.path.abspath(folder))
    with zipfile.ZipFile(target, "w") as archive:
        for top, dirs, files in os.walk(folder):
            dirs.sort()
            name = os.path.relpath(os.path.abspath(top), base) + "/"
            entry = zipfile.ZipInfo(name, stamp)
            entry.create_system = 3
            entry.external_attr = (0o40755 << 16) | 0x10
            archive.writestr(entry, b"")
            for file in sorted(files):
                path = os.path.join(top, file)
                entry = zipfile.ZipInfo(name + file, stamp)
                entry.create_system = 3
                entry.external_attr = (0o100755 if os.access(path, os.X_OK) else 0o100644) << 16
                entry.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as f:
                    archive.writestr(entry, f.read(), compresslevel=9)


if __name__ == "__main__":
    main()
