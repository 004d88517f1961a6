/*
 * Collects the fields of a binary file one after another and puts a sized header in front of them.
 * Each append method returns the object, so that calls can be chained in file order. The body is
 * complete before the header is written, so the length needs no later patching.
 */
#include "content/forge/HeadedFileWriter.h"

#include <cstring>

namespace Forge {

BodyBytes& BodyBytes::U8(uint8_t value)
{
    bytes.push_back(value);
    return *this;
}

BodyBytes& BodyBytes::U32(uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
}

BodyBytes& BodyBytes::I32(int32_t value)
{
    return U32(static_cast<uint32_t>(value));
}

BodyBytes& BodyBytes::F32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}

BodyBytes& BodyBytes::WString(const std::u16string& text)
{
    const size_t length = text.size() > 254 ? 254 : text.size();
    // The count includes the closing 0 unit: "AB" gives 03 41 00 42 00 00 00, and an empty text 01
    // 00 00.
    U8(static_cast<uint8_t>(length + 1));
    for (size_t i = 0; i < length; ++i) {
        bytes.push_back(static_cast<uint8_t>(text[i] & 0xFF));
        bytes.push_back(static_cast<uint8_t>(text[i] >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return *this;
}

BodyBytes& BodyBytes::Raw(const std::vector<uint8_t>& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

std::vector<uint8_t> BuildHeadedFile(const std::string& magic, uint32_t version, const std::vector<uint8_t>& body)
{
    BodyBytes out;
    out.U32(static_cast<uint32_t>(HEADED_FILE_HEADER_SIZE + body.size()));
    // A short magic is filled up with zeros and a long one cut, which keeps the header at 4 + 5 +
    // 4 = 13 bytes and the stated length true.
    for (size_t i = 0; i < 5; ++i)
        out.U8(i < magic.size() ? static_cast<uint8_t>(magic[i]) : 0);
    out.U32(version);
    out.Raw(body);
    return out.Bytes();
}

} // namespace Forge
