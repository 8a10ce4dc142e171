#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Writes a zip that the same files always make byte for byte: entries in the
order given, each dated SOURCE_DATE_EPOCH (else --default-epoch), with fixed
permissions and no owner or extra fields.

    apps/windows/make_zip.py OUT.zip [--folder NAME] [--default-epoch SECONDS]
                      [--text] [--optional] NAME=PATH ...

--folder puts every entry in a folder of that name. --text and --optional
apply to the entry after them: --text stores a text with Windows line ends
(and a UTF-8 byte-order mark, by which Notepad knows the encoding),
--optional leaves the entry out when PATH does not exist.
"""
import os
import sys
import time
import zipfile
from pathlib import Path

DOS_EPOCH = 315532800  # 1980-01-01, the first time a zip entry can hold


def fail(message):
    sys.exit(f"make_zip.py: {message}")


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        fail("usage: make_zip.py OUT.zip [--folder NAME] [--default-epoch SECONDS] [--text] [--optional] NAME=PATH ...")
    out, folder, default_epoch, entries = Path(args.pop(0)), "", None, []
    text = optional = False
    while args:
        arg = args.pop(0)
        if arg in ("--folder", "--default-epoch"):
            if not args:
                fail(f"{arg} needs a value")
            value = args.pop(0)
            if arg == "--folder":
                folder = value.strip("/") + "/"
            else:
                default_epoch = value
        elif arg == "--text":
            text = True
        elif arg == "--optional":
            optional = True
        elif "=" in arg:
            name, path = arg.split("=", 1)
            entries.append((name, Path(path), text, optional))
            text = optional = False
        else:
            fail(f"unknown argument {arg}")
    epoch = os.environ.get("SOURCE_DATE_EPOCH") or default_epoch or "0"
    try:
        stamp = time.gmtime(max(int(epoch), DOS_EPOCH))[:6]
    except ValueError:
        fail(f"SOURCE_DATE_EPOCH is not a number of seconds: {epoch}")

    temp = out.with_name(out.name + ".part")
    with zipfile.ZipFile(temp, "w") as z:
        for name, path, is_text, is_optional in entries:
            if not path.exists():
                if is_optional:
                    continue
                fail(f"{path} is missing")
            data = path.read_bytes()
            if is_text:
                data = b"\xef\xbb\xbf" + data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
            info = zipfile.ZipInfo(folder + name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the mode below is read
            info.external_attr = (0o100755 if name.endswith(".exe") else 0o100644) << 16
            z.writestr(info, data, compresslevel=9)
    temp.replace(out)


if __name__ == "__main__":
    main()
