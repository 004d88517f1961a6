// Bytes of the game layer's headed binary files: a 13-byte header (total
// length, five-character magic, version, little-endian) and a body built
// field by field with the encodings every owner uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Forge {

class BodyBytes {
public:
    BodyBytes& U8(uint8_t value);
    BodyBytes& U32(uint32_t value);
    BodyBytes& I32(int32_t value);
    BodyBytes& F32(float value);
    // uint8 count = characters + 1, then the UTF-16LE units and a 0 unit;
    // longer texts are cut to the 254 characters the count can hold.
    BodyBytes& WString(const std::u16string& text);
    BodyBytes& Raw(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& Bytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

constexpr uint32_t HEADED_FILE_HEADER_SIZE = 13;

// The header with the true length, then the body. magic: its first five characters.
std::vector<uint8_t> BuildHeadedFile(const std::string& magic, uint32_t version, const std::vector<uint8_t>& body);

} // namespace Forge
