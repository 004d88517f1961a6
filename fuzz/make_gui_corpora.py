#!/usr/bin/env python3
"""Writes the small seed corpora of the font (kefnt) and GUI text (guitext) fuzz targets."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def font(glyphs, version=201, length_delta=0, count_delta=0):
    records = b"".join(struct.pack("<Hfffff", c, u, v, w, h, a) for c, u, v, w, h, a in glyphs)
    body = struct.pack("<I", version) + struct.pack("<I", len(glyphs) + count_delta) + records
    total = 4 + 5 + len(body)
    return struct.pack("<I", total + length_delta) + b"KEFNT" + body


def lines(items, encoding):
    text = "\r\n".join(items)
    if encoding == "utf-16-le":
        return b"\xff\xfe" + text.encode("utf-16-le")
    if encoding == "utf-16-be":
        return b"\xfe\xff" + text.encode("utf-16-be")
    if encoding == "utf-8":
        return b"\xef\xbb\xbf" + text.encode("utf-8")
    return text.encode("cp1252")


def write(corpus, name, data):
    folder = os.path.join(HERE, "corpus", corpus)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


GLYPHS = [(ord("A"), 0.0, 0.0, 0.25, 0.5, 0.5), (0x416, 0.25, 0.0, 0.25, 0.5, 1.0), (ord(" "), 0.5, 0.0, 0.1, 0.5, 0.3)]
write("kefnt", "three_glyphs", font(GLYPHS))
write("kefnt", "empty", font([]))
write("kefnt", "version_202", font(GLYPHS, version=202))
write("kefnt", "one_byte_short", font(GLYPHS, length_delta=-1))
write("kefnt", "count_too_large", font(GLYPHS, count_delta=1000000))

TEXTS = ["[GAME_TITLE]", "", "Title // comment", "  [Help_Text_2]  ", "  page two  ", "[LAST]"]
write("guitext", "utf16le", lines(TEXTS + ["\u041f\u0440\u0438\u0432\u0435\u0442"], "utf-16-le"))
write("guitext", "utf16be", lines(TEXTS, "utf-16-be"))
write("guitext", "utf8", lines(TEXTS + ["caf\u00e9"], "utf-8"))
write("guitext", "ansi", lines(TEXTS, "cp1252"))
