#!/usr/bin/env python3
"""Writes the small seed corpora of the pack, binary and text fuzz targets."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def pack(entries, version=100, delta=0):
    names = b"".join(bytes([len(n)]) + n for n, _ in entries)
    body_at = 17 + len(names) + 8 * len(entries)
    table, data = b"", b""
    for _, d in entries:
        table += struct.pack("<II", body_at + len(data), len(d))
        data += d
    total = body_at + len(data)
    return struct.pack("<I", total + delta) + b"KEPAK" + struct.pack("<II", version, len(entries)) + names + table + data


def write(corpus, name, data):
    folder = os.path.join(HERE, "corpus", corpus)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


write("pack", "two_entries", pack([(b"data\\a.txt", b"hello"), (b"DATA\\Sub\\b.bin", b"\x00\x01\x02")]))
write("pack", "empty_pack", pack([]))
write("pack", "bad_version", pack([(b"x", b"y")], version=101))
write("pack", "bad_length", pack([(b"x", b"y")], delta=1))
write("pack", "short", b"\x0c\x00\x00\x00KEPAK")

write("binary", "strings", b"\x03abc\x04abc\x00\x04A\x00b\x00c\x00\x00\x00" + bytes([2, 0, 1, 3, 4]))
write("binary", "seeks", bytes(range(64)) + bytes([0, 7, 14, 1, 8, 2, 3, 4, 5, 6]))

write("text", "ansi", b"\x30x = 1 // c\r\nword_two 12 3.5\r\n\r\nend")
write("text", "utf8", b"\x21\xef\xbb\xbf\xe2\x82\xac \xc3\xa9\xf0\x9f\x98\x80\n//x y\n")
write("text", "utf16le", b"\x02\xff\xfeA\x00\x16\x04\r\x00\n\x00")
write("text", "utf16be", b"\x13\xfe\xff\x00A\x04\x16\x00 \x00/\x00/")
