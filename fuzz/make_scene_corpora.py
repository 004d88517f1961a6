#!/usr/bin/env python3
"""Writes the small seed corpora of the shader, model and particle fuzz targets."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def header(magic, version, body):
    return struct.pack("<I", 13 + len(body)) + magic + struct.pack("<I", version) + body


def name(text):
    return bytes([len(text)]) + text


def shader(stages, version=211):
    body = struct.pack("<I", 1) + struct.pack("<16f", *([1.0] * 12 + [0, 0, 0, 1]))
    body += struct.pack("<ffII", 0, 0, 4, 5) + struct.pack("<I", len(stages))
    for flags, mode, frames, fps, cols, rows, diffuse, opacity in stages:
        body += struct.pack("<II", flags, mode)
        if mode:
            body += struct.pack("<If", frames, fps)
        if mode == 1:
            body += struct.pack("<II", cols, rows)
        body += name(diffuse) + name(opacity) + struct.pack("<II4f", 1, 1, 1, 1, 0, 0)
    return header(b"KESRF", version, body)


def vertex(u, v, n, p):
    return struct.pack("<8f", u, v, *n, *p)


TRI = [(0, 0, (0, 0, 1), (-1, -1, 0)), (1, 0, (0, 0, 1), (1, -1, 0)), (0, 1, (0, 0, 1), (0, 1, 0))]


def model_static():
    body = struct.pack("<I", 0x1 | 0x8 | 0x40000) + struct.pack("<II", 3, 3) + struct.pack("<3H", 0, 1, 2)
    body += b"".join(vertex(*v) for v in TRI) + struct.pack("<6f", -1, -1, 0, 1, 1, 0)
    return header(b"KEMLF", 202, body)


def model_keyframed():
    body = struct.pack("<I", 0x2 | 0x8) + struct.pack("<If", 2, 5.0) + struct.pack("<II", 3, 3)
    body += struct.pack("<3H", 0, 1, 2)
    for f in range(2):
        body += b"".join(vertex(u, v, n, tuple(c * (1 + f) for c in p)) for u, v, n, p in TRI)
    for f in range(2):
        body += struct.pack("<6f", -1 - f, -1 - f, 0, 1 + f, 1 + f, 0)
    return header(b"KEMLF", 202, body)


def model_skinned(version):
    body = struct.pack("<I", 0x4) + struct.pack("<If", 2, 5.0) + struct.pack("<H", 1)
    body += b"\x00" + name(b"root")
    if version == 202:
        body += struct.pack("<3f", 0, 0, 0)
    body += struct.pack("<6f", -1, -1, -1, 1, 1, 1) + struct.pack("<HH", 0, 0)
    for f in range(2):
        body += struct.pack("<10f", f, 0, 0, 0, 0, 0, 1, 1, 1, 1)
    body += struct.pack("<II", 4, 3) + struct.pack("<4H", 0, 1, 2, 0)
    for u, v, n, p in TRI:
        body += struct.pack("<ffH", u, v, 1) + struct.pack("<Hf6f", 0, 1.0, *n, *p)
    body += struct.pack("<6f", -1, -1, -1, 1, 1, 1)
    return header(b"KEMLF", version, body)


def particles(version):
    body = struct.pack("<If", 16, 1.0) + b"\x01" + struct.pack("<f", 1.0) + b"\x01" + struct.pack("<ff", -1, 0.5)
    body += b"\x01" + struct.pack("<f", 0.4) + b"\x00"
    body += struct.pack("<6f", *[10] * 6) + struct.pack("<6f", *[1] * 6) + struct.pack("<6f", *[0.2] * 6)
    body += struct.pack("<18f", *[0, 0, 1] * 6) + struct.pack("<18f", *[1] * 18)
    body += struct.pack("<24f", *[1] * 24) + struct.pack("<6f", *[0.1] * 6) + struct.pack("<6f", *[0.5] * 6)
    if version == 204:
        body += struct.pack("<6f", *[0.1] * 6)
    body += struct.pack("<I", 1) + struct.pack("<6f", -1, -1, -1, 1, 1, 1)
    return header(b"KEPSF", version, body)


def write(corpus, file_name, data):
    folder = os.path.join(HERE, "corpus", corpus)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, file_name), "wb") as f:
        f.write(data)


write("kesrf", "one_stage", shader([(1, 0, 1, 0, 1, 1, b"stone.jpg", b"")]))
write("kesrf", "sheet_and_numbered", shader([(2, 1, 32, 8, 8, 4, b"fx.tga", b"fx_a.tga"),
                                               (0, 4, 16, 10, 1, 1, b"fire00.jpg", b"mask00.tga")]))
write("kesrf", "bad_version", shader([], version=210))
write("kemlf", "static_triangle", model_static())
write("kemlf", "keyframed_triangle", model_keyframed())
write("kemlf", "skinned_201", model_skinned(201))
write("kemlf", "skinned_202", model_skinned(202))
write("kepsf", "v203", particles(203))
write("kepsf", "v204", particles(204))
