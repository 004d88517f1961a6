// Reads back an AVI file of one video stream for tests: the RIFF tree, the
// main and stream headers, the format, the frame chunks and the idx1 index,
// checking every size against the bytes really present.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Result of one ParseAvi call. Fields whose chunk was not found keep their zero or empty defaults,
// and parsing goes on after several kinds of fault, so check error before relying on the rest.
struct ParsedAvi {
    struct Chunk {
        std::uint32_t id = 0;
        std::uint64_t position = 0; // of the chunk header in the file
        std::uint32_t size = 0;
    };
    struct IndexEntry {
        std::uint32_t id = 0;
        std::uint32_t flags = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };

    std::string error; // empty when the file is well formed
    std::vector<std::uint8_t> bytes;
    std::uint32_t riffSize = 0;
    // avih
    std::uint32_t microSecPerFrame = 0;
    std::uint32_t flags = 0;
    std::uint32_t totalFrames = 0;
    std::uint32_t streams = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // strh
    std::uint32_t streamType = 0;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::uint32_t length = 0;
    // Left, top, right and bottom, so with a zero origin the last two are the width and height.
    std::int16_t frame[4] = {};
    // strf
    std::vector<std::uint8_t> format;
    // Where the letters "movi" stand in the file, the base that index offsets are compared
    // against.
    std::uint64_t moviCodePosition = 0;
    std::vector<Chunk> frames;
    bool hasIndex = false;
    std::vector<IndexEntry> index;

    // Skips the chunk's 8 bytes of id and size. The index must be below frames.size(), and the
    // pointer lasts only while bytes is left unchanged.
    const std::uint8_t* FrameData(std::size_t i) const { return bytes.data() + frames[i].position + 8; }
};

// Packs four letters with the first in the lowest byte, as they lie in the file: "RIFF" becomes
// 0x46464952. The inner casts keep a negative char from spreading its sign into the higher bytes.
inline std::uint32_t AviCode(const char* text)
{
    return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
           std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}

inline ParsedAvi ParseAvi(const std::string& hostPath)
{
    ParsedAvi avi;
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        avi.error = "cannot open " + hostPath;
        return avi;
    }
    avi.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::vector<std::uint8_t>& b = avi.bytes;
    // Reads a little-endian value, or gives 0 when fewer than four bytes remain, so a short file
    // needs no separate check before each read.
    auto u32 = [&](std::uint64_t at) -> std::uint32_t {
        if (at + 4 > b.size())
            return 0;
        return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
               std::uint32_t(b[at + 3]) << 24;
    };
    // Keeps the first fault, since later ones are often just its consequences.
    auto fail = [&](const std::string& why) {
        if (avi.error.empty())
            avi.error = why;
    };
    if (b.size() < 12 || u32(0) != AviCode("RIFF") || u32(8) != AviCode("AVI ")) {
        fail("not a RIFF AVI file");
        return avi;
    }
    avi.riffSize = u32(4);
    // The RIFF size leaves out its own 8-byte header. The sum is widened first so that a size near
    // 4 GB does not wrap.
    if (std::uint64_t(avi.riffSize) + 8 != b.size())
        fail("RIFF size does not match the file");

    // Walks the chunks of [begin, end) and calls visit for each.
    auto walk = [&](std::uint64_t begin, std::uint64_t end, auto&& visit) {
        std::uint64_t at = begin;
        while (at + 8 <= end) {
            const std::uint32_t id = u32(at);
            const std::uint32_t size = u32(at + 4);
            // The position is 64 bits wide, so a huge size cannot wrap round and appear to fit.
            if (at + 8 + size > end) {
                fail("chunk past its parent");
                return;
            }
            visit(id, at, size);
            // Chunks start on even positions: a size of 5 takes 8 + 5 + 1 = 14 bytes. If the last
            // chunk lacks its pad byte, the position passes the end and is reported below.
            at += 8 + size + (size & 1);
        }
        if (at != end)
            fail("stray bytes at the end of a list");
    };

    // The smaller of the real and the declared length, so a wrong RIFF size cannot lead the walk
    // past the data.
    const std::uint64_t riffEnd = std::min<std::uint64_t>(b.size(), std::uint64_t(avi.riffSize) + 8);
    bool sawHeader = false;
    bool sawMovi = false;
    walk(12, riffEnd, [&](std::uint32_t id, std::uint64_t at, std::uint32_t size) {
        if (id == AviCode("LIST") && u32(at + 8) == AviCode("hdrl")) {
            sawHeader = true;
            // The children begin after the list's id, size and type, 12 bytes in, while the size
            // counts from the type, 8 bytes in.
            walk(at + 12, at + 8 + size, [&](std::uint32_t hid, std::uint64_t hat, std::uint32_t hsize) {
                if (hid == AviCode("avih")) {
                    if (hsize != 56)
                        fail("avih is not 56 bytes");
                    // Offsets here include the 8-byte chunk header: the flags are at byte 12 of
                    // the payload, hence 20.
                    avi.microSecPerFrame = u32(hat + 8);
                    avi.flags = u32(hat + 20);
                    avi.totalFrames = u32(hat + 24);
                    avi.streams = u32(hat + 32);
                    avi.width = u32(hat + 40);
                    avi.height = u32(hat + 44);
                } else if (hid == AviCode("LIST") && u32(hat + 8) == AviCode("strl")) {
                    walk(hat + 12, hat + 8 + hsize, [&](std::uint32_t sid, std::uint64_t sat, std::uint32_t ssize) {
                        if (sid == AviCode("strh")) {
                            if (ssize != 56)
                                fail("strh is not 56 bytes");
                            avi.streamType = u32(sat + 8);
                            avi.scale = u32(sat + 28);
                            avi.rate = u32(sat + 32);
                            avi.length = u32(sat + 40);
                            std::memcpy(avi.frame, b.data() + sat + 56, sizeof avi.frame);
                        } else if (sid == AviCode("strf")) {
                            avi.format.assign(b.begin() + sat + 8, b.begin() + sat + 8 + ssize);
                        }
                    });
                }
            });
        } else if (id == AviCode("LIST") && u32(at + 8) == AviCode("movi")) {
            sawMovi = true;
            avi.moviCodePosition = at + 8;
            walk(at + 12, at + 8 + size, [&](std::uint32_t fid, std::uint64_t fat, std::uint32_t fsize) {
                // Every chunk in the list is taken as a frame, whatever its id, so a test has to
                // check the ids itself.
                avi.frames.push_back({fid, fat, fsize});
            });
        } else if (id == AviCode("idx1")) {
            // A file without an index is still accepted. Callers that need one look at hasIndex or
            // the number of entries.
            avi.hasIndex = true;
            if (size % 16)
                fail("idx1 size is not whole entries");
            // Each entry is four 32-bit values. The bound leaves an incomplete last entry unread.
            for (std::uint64_t e = at + 8; e + 16 <= at + 8 + size; e += 16)
                avi.index.push_back({u32(e), u32(e + 4), u32(e + 8), u32(e + 12)});
        }
    });
    if (!sawHeader)
        fail("no hdrl list");
    if (!sawMovi)
        fail("no movi list");
    return avi;
}
