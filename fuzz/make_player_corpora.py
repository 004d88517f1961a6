#!/usr/bin/env python3
"""Writes the small seed corpora of the profile, profile index, high-score and
level-list fuzz targets."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def headed(magic, version, body, delta=0):
    return struct.pack("<I", 13 + len(body) + delta) + magic + struct.pack("<I", version) + body


def wstring(text):
    units = text.encode("utf-16-le")
    return bytes([len(text) + 1]) + units + b"\x00\x00"


def profile_body(name="Anna", results=(), flags=(0, 1, 1, 1, 1, 1, 1, 1, 1, 1), count=None):
    body = wstring(name) + struct.pack("<iii", 0, 3, 1200) + struct.pack("<IIII", 0, 2, 1, 0) + b"\x00"
    body += struct.pack("<I", len(results) if count is None else count)
    for key, stage, level, time in results:
        body += struct.pack("<iIIf", key, stage, level, time)
    body += b"\x01" + struct.pack("<ff", 0.5, 0.75) + bytes(flags)
    return body


def write(corpus, name, data):
    folder = os.path.join(HERE, "corpus", corpus)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


write("profile", "new", headed(b"VLPRF", 101, profile_body()))
write("profile", "results", headed(b"VLPRF", 101, profile_body("Bob", [(0, 0, 0, 80.0), (0, 1, 2, 12.5)])))
write("profile", "huge_count", headed(b"VLPRF", 101, profile_body(count=0x7FFFFFFF)))
write("profile", "version_100", headed(b"VLPRF", 100, profile_body()))
write("profile", "unfinished", headed(b"VLPRF", 101, profile_body(), delta=-(13 + len(profile_body()))))

write("profile_index", "anna", headed(b"TQPMF", 100, wstring("Anna") + struct.pack("<I", 0)))
write("profile_index", "records", headed(b"TQPMF", 100, wstring("bob") + struct.pack("<I", 1)
                                         + struct.pack("<ii", 1, 2) + wstring("x") + struct.pack("<i", 3)))
write("profile_index", "empty", headed(b"TQPMF", 100, wstring("") + struct.pack("<I", 0)))
write("profile_index", "nobody", headed(b"TQPMF", 100, wstring("Carol") + struct.pack("<I", 0xFFFFFFFF)))

entry = wstring("Anna") + struct.pack("<iiI", 0, 500, 0)
write("high_scores", "one", headed(b"GFHSF", 101, struct.pack("<II", 1, 1) + entry))
write("high_scores", "empty", headed(b"GFHSF", 101, struct.pack("<II", 0, 0)))
write("high_scores", "huge_count", headed(b"GFHSF", 101, struct.pack("<II", 5, 0xFFFFFFFF) + entry))
write("high_scores", "newer", headed(b"GFHSF", 102, struct.pack("<II", 0, 0)))

write("level_lists", "two_stages", b"2\x002\r\nboard_01 3 forest 15 240\r\nboard_02 4 forest 20 240\x00"
      b"1 board_03 5 crypt 30 300")
write("level_lists", "comments", b"// stages\r\n1 // one\x00\xef\xbb\xbf1 // levels\nb 3 e 1 1")
write("level_lists", "empty_stage", b"2\x001 b 3 e 1 1\x000")
write("level_lists", "bad_types", b"1\x001 b 9 e 1 1")
write("level_lists", "huge_count", b"4000000000\x00-1 b 3 e 1 1")
