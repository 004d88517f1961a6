#!/usr/bin/env python3
"""Writes the small seed corpora of the BMP, TGA and JPEG fuzz targets.
The JPEG seeds are encoded by cjpeg (libjpeg-turbo-progs) from tiny PPM/PGM
pictures made here."""
import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def write(corpus, name, data):
    folder = os.path.join(HERE, "corpus", corpus)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def pixel(x, y, c):
    return (x * 40 + y * 90 + c * 13 + 5) & 255


def bmp(w, h, bits):
    b = bits // 8
    if bits == 8:
        palette = b"".join(bytes([i, i, i, i]) for i in range(256))
        rows = b"".join(bytes(pixel(x, y, 0) for x in range(w)) for y in range(h))
        data = palette + rows
        offset = 54 + 1024
        size = len(rows)
    else:
        row = (w * b + 3) & ~3
        rows = b""
        for y in range(h):
            line = b"".join(bytes(pixel(x, y, c) for c in range(b)) for x in range(w))
            rows += line + b"\0" * (row - len(line))
        data = rows
        offset = 54
        size = len(rows)
    header = b"BM" + struct.pack("<IHHI", offset + size, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, size, 2835, 2835, 0, 0)
    return header + info + data


def tga(w, h, bits, rle=False, top_down=True, image_id=b""):
    b = bits // 8
    mapped = bits == 8
    header = struct.pack("<BBBHHBHHHHBB", len(image_id), 1 if mapped else 0,
                         (1 if mapped else 2) | (8 if rle else 0), 0, 256 if mapped else 0,
                         24 if mapped else 0, 0, 0, w, h, bits, 0x20 if top_down else 0)
    cmap = b"".join(bytes([i, i, i]) for i in range(256)) if mapped else b""
    pixels = [bytes(pixel(x, y, c) for c in range(b)) for y in range(h) for x in range(w)]
    if rle:
        body = b""
        i = 0
        while i < len(pixels):
            run = 1
            while i + run < len(pixels) and run < 128 and pixels[i + run] == pixels[i]:
                run += 1
            if run > 1:
                body += bytes([0x80 | (run - 1)]) + pixels[i]
                i += run
            else:
                body += bytes([0]) + pixels[i]
                i += 1
    else:
        body = b"".join(pixels)
    return header + image_id + cmap + body


def jpeg(w, h, grey, extra=()):
    if grey:
        head = b"P5\n%d %d\n255\n" % (w, h)
        body = bytes(pixel(x, y, 0) for y in range(h) for x in range(w))
    else:
        head = b"P6\n%d %d\n255\n" % (w, h)
        body = b"".join(bytes(pixel(x, y, c) for c in range(3)) for y in range(h) for x in range(w))
    return subprocess.run(["cjpeg", "-quality", "85", *extra], input=head + body,
                          stdout=subprocess.PIPE, check=True).stdout


write("bmp", "rgb_3x2", bmp(3, 2, 24))
write("bmp", "rgba_2x2", bmp(2, 2, 32))
write("bmp", "grey_4x3", bmp(4, 3, 8))
write("bmp", "bad_magic", b"XM" + bmp(2, 2, 24)[2:])

write("tga", "rgb_top_down", tga(3, 2, 24))
write("tga", "rgba_bottom_up_id", tga(2, 2, 32, top_down=False, image_id=b"seed"))
write("tga", "grey_mapped", tga(4, 2, 8))
write("tga", "rle_runs", tga(8, 2, 24, rle=True))
write("tga", "rgb16", struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 2, 1, 16, 0x20) + b"\xff\xff\x00\x7c")

write("jpeg", "rgb_16x8", jpeg(16, 8, False))
write("jpeg", "grey_8x8", jpeg(8, 8, True))
write("jpeg", "progressive_16x16", jpeg(16, 16, False, ("-progressive",)))
write("jpeg", "restart_24x16", jpeg(24, 16, False, ("-restart", "1")))
