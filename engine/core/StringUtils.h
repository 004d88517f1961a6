// String helpers shared by every layer: number text, case folding, trimming,
// replacing and the narrow (current code page) / wide (UTF-16) conversions.
#pragma once

#include <cstdint>
#include <string>

namespace KestrelEngine {

// Number parsing: leading white space skipped, stops at the first unusable
// character, text that is no number gives 0.
float StringToFloat(const std::string& text);
int32_t StringToInt(const std::string& text, int base = 10);
uint32_t StringToUnsigned(const std::string& text, int base = 10);
bool StringToBool(const std::string& text);
float WStringToFloat(const std::u16string& text);
int32_t WStringToInt(const std::u16string& text, int base = 10);
bool WStringToBool(const std::u16string& text);

// Number formatting: n is the minimum digit count (0: no padding), or the
// exact number of decimals for floats.
std::string UnsignedToString(uint32_t value, int n = 0);
std::string IntToString(int32_t value, int n = 0);
std::string HexToString(uint32_t value, int n = 0);
std::string FloatToString(float value, int n = 6);
std::u16string UnsignedToWString(uint32_t value, int n = 0);
std::u16string IntToWString(int32_t value, int n);
std::u16string IntToWString(int value);
std::string BoolToString(bool value);

// Case in the current code page (narrow) or per UTF-16 unit (wide).
void MakeUpper(std::string& text);
void MakeLower(std::string& text);
void MakeLowerWide(std::u16string& text);
std::string ToUpper(const std::string& text);
std::string ToLower(const std::string& text);
std::u16string ToLowerWide(const std::u16string& text);

// ASCII-only folding for file, pack and configuration names, so a name's
// identity never depends on the chosen language.
void MakeLowerAscii(std::string& text);
void MakeUpperAscii(std::string& text);
std::string ToLowerAscii(const std::string& text);
std::string ToUpperAscii(const std::string& text);

// Trimming (white space of the C locale for narrow text, per UTF-16 unit for wide).
void TrimLeft(std::string& text);
void TrimRight(std::string& text);
void Trim(std::string& text);
void TrimLeftWide(std::u16string& text);
void TrimRightWide(std::u16string& text);
std::string TrimmedRight(const std::string& text);
std::u16string TrimmedLeftWide(const std::u16string& text);
std::u16string TrimmedRightWide(const std::u16string& text);
std::u16string TrimmedWide(const std::u16string& text);
void StripLeading(std::string& text, char c);

// Replace every occurrence; the scan resumes after the inserted text.
void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement);
void ReplaceAllWide(std::u16string& text, const std::u16string& search, const std::u16string& replacement);
std::u16string ReplacedAllWide(const std::u16string& text, const std::u16string& search,
                               const std::u16string& replacement);
void ReplaceAllNoCaseWide(std::u16string& text, const std::u16string& search, const std::u16string& replacement);
void EraseAll(std::string& text, const std::string& search);
std::u16string ErasedAllWide(const std::u16string& text, const std::u16string& search);

// Narrow <-> wide in the current code page; characters that do not convert
// are skipped, a zero ends the text.
void NarrowToWide(const std::string& text, std::u16string& result);
std::u16string ToWide(const std::string& text);
void WideToNarrow(const std::u16string& text, std::string& result);
std::string ToNarrow(const std::u16string& text);

// Byte-wise character tests; take the byte as unsigned so high bytes are safe.
bool IsSpaceByte(unsigned char c);
bool IsDigitByte(unsigned char c);

} // namespace KestrelEngine
