// The engine's one door to the platform's code pages and UTF-16 character
// tables, used by the string helpers and the text files.
#pragma once

#include <string>

namespace KestrelEngine {

// Case of one byte in the current code page.
unsigned char UpperByte(unsigned char c);
unsigned char LowerByte(unsigned char c);
// Case folding and white space per UTF-16 unit, independent of the locale.
char16_t LowerWideUnit(char16_t u);
bool IsWideSpaceUnit(char16_t u);

// Appends the UTF-16 units of the narrow text, stopping at a zero byte. A byte
// that does not convert adds `replacement` when useReplacement is set, else nothing.
void NarrowToWideUnits(const std::string& text, std::u16string& out, bool useReplacement, char16_t replacement);
// Appends the current code page's bytes of the wide text, stopping at a zero
// unit. A unit the code page lacks adds `replacement` or nothing.
void WideToNarrowBytes(const std::u16string& text, std::string& out, bool useReplacement, char replacement);

} // namespace KestrelEngine
