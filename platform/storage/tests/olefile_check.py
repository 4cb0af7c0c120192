#!/usr/bin/python3
"""Checks a compound file with olefile, an independent reader.

Usage: olefile_check.py FILE MANIFEST
MANIFEST has one line per stream: the stream's path (storages joined by '/'), a tab, and the
name of a file holding the stream's expected bytes. The compound file must parse without any
defect olefile reports as incorrect, hold exactly these streams and hold these bytes.
"""
import sys

import olefile


def main():
    path, manifest = sys.argv[1], sys.argv[2]
    expected = {}
    with open(manifest, encoding="utf-8") as lines:
        for line in lines:
            stream, contents = line.rstrip("\n").split("\t")
            with open(contents, "rb") as f:
                expected[stream] = f.read()
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    found = {"/".join(entry) for entry in ole.listdir(streams=True, storages=False)}
    if found != set(expected):
        print("streams differ: missing", sorted(set(expected) - found), "extra", sorted(found - set(expected)))
        return 1
    for stream, contents in expected.items():
        data = ole.openstream(stream).read()
        if data != contents:
            print("stream", stream, "holds", len(data), "bytes, expected", len(contents))
            return 1
    print("olefile read", len(expected), "streams")
    return 0


if __name__ == "__main__":
    sys.exit(main())
