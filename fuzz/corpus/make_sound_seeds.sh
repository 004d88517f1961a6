#!/bin/sh
# Writes the small seed files of the wav and ogg fuzz targets: a few WAV
# layouts the reader must accept or refuse, and a tiny Ogg Vorbis file made
# with oggenc from one of them (plus a cut copy). Run from anywhere.
set -e
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/wav" "$here/ogg"
python3 - "$here/wav" <<'PY'
import struct, sys, math
out = sys.argv[1]
def chunk(i, body, size=None):
    return i + struct.pack('<I', len(body) if size is None else size) + body
def fmt(tag=1, ch=1, rate=8000, bits=16):
    align = ch * bits // 8
    return chunk(b'fmt ', struct.pack('<HHIIHH', tag, ch, rate, rate * align, align, bits))
def riff(*chunks):
    body = b'WAVE' + b''.join(chunks)
    return b'RIFF' + struct.pack('<I', len(body)) + body
pcm = b''.join(struct.pack('<h', int(8000 * math.sin(i / 3.0))) for i in range(64))
seeds = {
    'plain.wav': riff(fmt(), chunk(b'data', pcm)),
    'data_first.wav': riff(chunk(b'data', pcm[:32]), fmt(ch=2, bits=8), chunk(b'LIST', b'abcd')),
    'short_fmt.wav': riff(chunk(b'fmt ', b'\x01\x00' * 7), fmt(), chunk(b'data', pcm[:16])),
    'long_data.wav': riff(fmt(), chunk(b'data', pcm[:16], size=0x7FFFFFF0)),
    'huge_chunk.wav': riff(chunk(b'junk', b'1234', size=0xFFFFFFF0), fmt(), chunk(b'data', pcm[:8])),
    'fmt_last.wav': riff(chunk(b'data', pcm[:8]), fmt()),
    'adpcm.wav': riff(fmt(tag=2), chunk(b'data', pcm[:8])),
}
for name, data in seeds.items():
    open(out + '/' + name, 'wb').write(data)
PY
python3 - "$here/ogg/tone.wav" <<'PY'
import struct, sys, math
pcm = b''.join(struct.pack('<h', int(6000 * math.sin(i / 5.0))) for i in range(800))
body = b'WAVE' + b'fmt ' + struct.pack('<IHHIIHH', 16, 1, 1, 8000, 16000, 2, 16) + b'data' + struct.pack('<I', len(pcm)) + pcm
open(sys.argv[1], 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
PY
oggenc -Q --serial=7 -q 0 -o "$here/ogg/tone.ogg" "$here/ogg/tone.wav"
rm "$here/ogg/tone.wav"
head -c 1500 "$here/ogg/tone.ogg" > "$here/ogg/tone_cut.ogg"
printf 'OggS\000\002' > "$here/ogg/capture_only.ogg"
# A chained file whose second link has a damaged identification header: the
# system's vorbisfile leaks 8 bytes opening it, which the leak suppressions
# name; everything of ours must still be freed.
python3 - "$here/ogg/tone.ogg" "$here/ogg/chained_damaged_link.ogg" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
table = []
for i in range(256):
    r = i << 24
    for _ in range(8):
        r = ((r << 1) ^ 0x04C11DB7 if r & 0x80000000 else r << 1) & 0xFFFFFFFF
    table.append(r)
def crc(page):
    c = 0
    for b in page:
        c = ((c << 8) & 0xFFFFFFFF) ^ table[((c >> 24) & 0xFF) ^ b]
    return c
link, at = bytearray(), 0
while at < len(data):
    segments = data[at + 26]
    size = 27 + segments + sum(data[at + 27:at + 27 + segments])
    page = bytearray(data[at:at + size])
    page[14:18] = struct.pack('<I', 0x1234)
    if at == 0:
        page[27 + segments] ^= 0xFF
    page[22:26] = b'\0\0\0\0'
    page[22:26] = struct.pack('<I', crc(page))
    link += page
    at += size
open(sys.argv[2], 'wb').write(data + bytes(link))
PY
