// Binary-file reads: the input is both the file's bytes and, read from its
// end backwards, a script of seeks, reads and string reads over those bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"

// Replays a small script of file operations against an in-memory file and traps when a rule is
// broken. The file spans the whole input while the script eats the same bytes from the end, so one
// byte can be both content and command. At most 64 steps run; a FileError ends only its own step,
// and after each step the position must still lie within the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using KestrelEngine::FileBinary;
    FileBinary file(nullptr, "fuzz", false, false, true, static_cast<uint32_t>(size), data);
    size_t script = size;
    // Builds a number from up to four script bytes, the one nearest the end highest: a remaining
    // 01 02 gives 0x0201, and an exhausted script gives 0.
    auto next = [&]() -> uint32_t {
        uint32_t v = 0;
        for (int i = 0; i < 4 && script > 0; ++i)
            v = v << 8 | data[--script];
        return v;
    };
    std::vector<uint8_t> buffer(1 << 16);
    for (int step = 0; step < 64 && script > 0; ++step) {
        const uint32_t op = data[--script];
        try {
            switch (op % 7) {
            // The quotient picks the seek mode, 0 to 3: op 21 is case 0 with mode 3.
            case 0: file.Seek(static_cast<int>(op / 7 % 4), next()); break;
            case 1: {
                uint32_t got = 0;
                file.Read(buffer.data(), next() % buffer.size(), &got);
                if (got > buffer.size())
                    __builtin_trap();
                break;
            }
            case 2: file.Read(buffer.data(), next() % buffer.size()); break;
            case 3: {
                std::string s;
                file.ReadString(s);
                break;
            }
            case 4: {
                std::u16string s;
                file.ReadWString(s);
                break;
            }
            case 5: {
                uint32_t v = 0;
                file.ReadUInt32(v);
                break;
            }
            default: {
                // Huge counts must be cut to what is left, never overflow.
                uint32_t got = 0;
                // Room for the whole file, so a read cut to what is left fits; the extra byte
                // keeps the vector from being empty.
                std::vector<uint8_t> all(size + 1);
                file.Read(all.data(), 0xFFFFFFFFu - (op & 0xF), &got);
                break;
            }
            }
        } catch (const KestrelEngine::FileError&) {
        }
        if (file.GetPosition() > file.GetSize())
            __builtin_trap();
    }
    return 0;
}
