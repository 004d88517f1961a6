// Writes the localised text files the GUI's text manager reads: a key in
// brackets on one line, its text on the next, in any encoding the engine's
// text files accept (the sample data uses UTF-16LE or UTF-8 with a mark).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/TextEncoding.h"

namespace Forge {

struct TextFileEntry {
    std::string key;     // written as it stands between the brackets
    std::u16string text; // one line; no line breaks
};

// The lines joined with CR LF, after the encoding's byte-order mark (none for
// the code page, whose bytes come from the engine's own conversion).
std::vector<uint8_t> EncodeTextLines(const std::vector<std::u16string>& lines, KestrelEngine::TextEncoding encoding);

// "[key]" then the text, one pair of lines per entry.
std::vector<uint8_t>
BuildTextFile(const std::vector<TextFileEntry>& entries,
              KestrelEngine::TextEncoding encoding = KestrelEngine::TextEncoding::Utf16LittleEndian);

// UTF-8 bytes of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);
// UTF-16 of UTF-8 text, for sources written by hand; bad bytes become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);

} // namespace Forge
