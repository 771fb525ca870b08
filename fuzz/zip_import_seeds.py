#!/usr/bin/env python3
"""Writes the larger seeds of the zip import fuzzer into fuzz/corpus/zip_import/.

The fuzzer's inputs are as long as its longest seed (libFuzzer takes that as its
default length, up to 1 MiB), so one seed here is 1 MiB long. Every archive is
written byte by byte, the same on every run:

  kinds.zip   a mod whose data files use the game's data kinds (item types,
              items, recipes, areas, skills), stored and deflated entries
  many.zip    a mod of 3,000 entries in folders, 100 of them not empty
  shared.zip  1 MiB: one stored entry, then directory records that all point at
              it and claim it holds nothing inflated (read once per record, the
              records would claim gigabytes of copies)

Run from anywhere: python3 fuzz/zip_import_seeds.py
"""

import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "zip_import")
MIB = 1 << 20


def local_header(name, method, crc, stored, size):
    return struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, method, 0, 0, crc, stored, size, len(name), 0) + name


def record(name, method, crc, stored, size, offset):
    return struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, (3 << 8) | 20, 20, 0, method, 0, 0, crc, stored, size,
                       len(name), 0, 0, 0, 0, 0o100644 << 16, offset) + name


def end_record(count, directory_size, directory_at):
    return struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, directory_size, directory_at, 0)


def archive(files):
    """A well-formed archive of (name, text, deflate) files."""
    body, directory = b"", b""
    for name, text, deflate in files:
        name, data = name.encode(), text.encode()
        crc = zlib.crc32(data)
        packed = zlib.compress(data, 9)[2:-4] if deflate else data
        method = 8 if deflate else 0
        directory += record(name, method, crc, len(packed), len(data), len(body))
        body += local_header(name, method, crc, len(packed), len(data)) + packed
    return body + directory + end_record(len(files), len(directory), len(body))


def kinds():
    description = ("<mod><name>Seed Kinds</name><version>1</version><init>"
                   "<include id=\"defs/items.xml\"/><include id=\"defs/areas.xml\"/></init></mod>")
    items = ("<data>"
             "<itemtype id=\"tool\" icon=\"tab.tool\" action=\"use\"/>"
             "<itemtype id=\"block\" icon=\"tab.block\" action=\"place\" default=\"true\"/>"
             "<item id=\"seed_stone\" type=\"block\" cost=\"2\" weight=\"1.5\"/>"
             "<item id=\"seed_pick\" type=\"tool\" cost=\"10\"/>"
             "<recipe id=\"seed_pick\"><ingredient id=\"seed_stone\" count=\"3\"/></recipe>"
             "<skill id=\"seed_skill\" max=\"3\"/>"
             "</data>")
    areas = ("<data>"
             "<area id=\"seed_valley\" x=\"-8\" y=\"-4\" width=\"16\" height=\"12\">"
             "<tiles id=\"seed_stone\" start=\"0\" end=\"1\"/>"
             "<ore id=\"seed_stone\" tile=\"seed_stone\" start=\"0.2\" end=\"1\" count=\"4\"/>"
             "</area></data>")
    return archive([("mod.xml", description, True), ("defs/items.xml", items, False),
                    ("defs/areas.xml", areas, True), ("readme.txt", "A seed.\n", False)])


def many():
    files = [("mod.xml", "<mod><name>Seed Many</name><init></init></mod>", True)]
    # Most entries are empty (nothing to install): every installed file is
    # synced to disk, which would make each run slow.
    for i in range(3000):
        text = chr(ord("a") + i % 26) * (1 + i % 50) if i % 30 == 0 else ""
        files.append(("data/d%d/f%d.txt" % (i % 30, i), text, i % 60 == 0))
    return archive(files)


def shared():
    name = b"mod.xml"
    records = 9800
    directory_size = records * (46 + len(name))
    stored = MIB - (30 + len(name)) - directory_size - 22
    data = b"<mod><name>Seed Shared</name><init></init></mod>".ljust(stored, b" ")
    crc = zlib.crc32(data)
    body = local_header(name, 0, crc, stored, 0) + data
    directory = b"".join(record(name, 0, crc, stored, 0, 0) for _ in range(records))
    out = body + directory + end_record(records, len(directory), len(body))
    assert len(out) == MIB
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    for file, make in (("kinds.zip", kinds), ("many.zip", many), ("shared.zip", shared)):
        with open(os.path.join(OUT, file), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main()
