#!/usr/bin/env python3
"""Writes the small seed corpus of the campaign-map fuzz target."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def headed(body, version=100, magic=b"RZGMF", delta=0):
    return struct.pack("<I", 13 + len(body) + delta) + magic + struct.pack("<I", version) + body


def node(kind, x, y):
    matrix = [1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, 0, 0, 0, 0, 1]
    return struct.pack("<i", kind) + struct.pack("<16f", *matrix)


def nodes(kinds, count=None):
    body = struct.pack("<I", len(kinds) if count is None else count)
    for i, kind in enumerate(kinds):
        body += node(kind, 100 + 50 * i, 300)
    return body


SEEDS = {
    "campaign": headed(nodes([0, 3, 3, 3, 2, 3, 3, 3, 2, 3, 3, 1])),
    "check_first": headed(nodes([2, 3, 1])),
    "empty": headed(nodes([])),
    "bad_kind": headed(nodes([0, 7])),
    "short_count": headed(nodes([0, 3], count=3)),
    "wrong_version": headed(nodes([0]), version=101),
    "wrong_length": headed(nodes([0]), delta=4),
}

folder = os.path.join(HERE, "corpus", "map")
os.makedirs(folder, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)
