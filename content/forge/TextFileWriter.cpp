/*
 * Turns key and text pairs into lines, joins the lines and encodes them as the bytes of a text
 * file. The Unicode encodings share one joined UTF-16 string, while the code page path converts
 * line by line. The two UTF conversions work on code points, so surrogate pairs are combined on
 * the way to UTF-8 and split again on the way back.
 */
#include "content/forge/TextFileWriter.h"

#include "engine/core/StringUtils.h"

namespace Forge {

using KestrelEngine::TextEncoding;

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // The bound is tested before the next unit is read, so a high surrogate at the end falls
        // through to the replacement. For D83D DE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600,
        // and the extra increment skips the second unit.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // The value's size picks the sequence length: U+00E9 takes the two-byte branch and becomes
        // C3 A9.
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t b = uint8_t(text[i]);
        // This default stands for bytes that cannot start a sequence, such as a lone continuation
        // byte; extra stays 0, so just that one byte is consumed.
        uint32_t c = 0xFFFD;
        size_t extra = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        }
        ++i;
        bool ok = b < 0x80 || extra > 0;
        for (size_t k = 0; k < extra && ok; ++k, ++i) {
            if (i >= text.size() || (uint8_t(text[i]) & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (uint8_t(text[i]) & 0x3F);
        }
        // A four-byte lead can carry values up to 0x1FFFFF, but a surrogate pair reaches only
        // 0x10FFFF.
        if (!ok || c > 0x10FFFF)
            c = 0xFFFD;
        if (c >= 0x10000) {
            // Removing the offset leaves 20 bits, ten for each surrogate: 0x1F600 becomes 0xF600,
            // giving D83D and DE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

std::vector<uint8_t> EncodeTextLines(const std::vector<std::u16string>& lines, TextEncoding encoding)
{
    std::u16string all;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The break goes between lines, so the last line has no line ending and an empty list adds
        // no text.
        if (i > 0)
            all += u"\r\n";
        all += lines[i];
    }
    std::vector<uint8_t> out;
    switch (encoding) {
    case TextEncoding::Utf16LittleEndian:
        out = {0xFF, 0xFE};
        for (char16_t u : all) {
            out.push_back(uint8_t(u));
            out.push_back(uint8_t(u >> 8));
        }
        break;
    case TextEncoding::Utf16BigEndian:
        out = {0xFE, 0xFF};
        for (char16_t u : all) {
            out.push_back(uint8_t(u >> 8));
            out.push_back(uint8_t(u));
        }
        break;
    case TextEncoding::Utf8: {
        out = {0xEF, 0xBB, 0xBF};
        const std::string bytes = Utf16ToUtf8(all);
        out.insert(out.end(), bytes.begin(), bytes.end());
        break;
    }
    case TextEncoding::Ansi: {
        // Per line, since the conversion stops at a zero unit.
        std::string bytes;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                bytes += "\r\n";
            // A zero unit thus cuts off only the rest of its own line, and the following lines are
            // still written.
            bytes += KestrelEngine::ToNarrow(lines[i]);
        }
        out.assign(bytes.begin(), bytes.end());
        break;
    }
    }
    return out;
}

std::vector<uint8_t> BuildTextFile(const std::vector<TextFileEntry>& entries, TextEncoding encoding)
{
    std::vector<std::u16string> lines;
    for (const TextFileEntry& entry : entries) {
        // Each entry takes two lines even when its text is empty, which keeps keys and texts
        // paired. Entries keep their order, and repeated keys are written again.
        lines.push_back(u"[" + KestrelEngine::ToWide(entry.key) + u"]");
        lines.push_back(entry.text);
    }
    return EncodeTextLines(lines, encoding);
}

} // namespace Forge
