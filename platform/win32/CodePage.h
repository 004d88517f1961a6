// The ANSI code page of narrow text (1252 western, 1251 Cyrillic, 1250 Central
// European) and conversions between it, UTF-16 and UTF-8. Tables come from
// iconv once per code page; the process locale is never consulted, so
// conversions do not depend on the environment.
#pragma once

#include <string>

#include "platform/types/WinTypes.h"

namespace Platform {

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Chooses the current code page: 1250, 1251 or 1252 (the start value).
// Anything else is refused and leaves the current one.
bool SetCurrentCodePage(UINT codePage);
UINT GetCurrentCodePage();
UINT GetACP();
// The code page for a language name of the C locale ("russian" 1251,
// "czech" 1250, anything else 1252).
UINT GetCodePageForLanguage(const std::string& languageName);
// Bytes per narrow character; all three code pages are single-byte.
constexpr int MAX_CODE_PAGE_CHAR_LENGTH = 1;

// One character of the current code page (0 converts to 0). False for a byte
// the code page leaves undefined (0x81 in 1252, ...).
bool CodePageCharToWide(unsigned char byte, char16_t* unit);
// False for a unit the code page cannot represent (surrogates included).
bool WideToCodePageChar(char16_t unit, unsigned char* byte);

// Whole strings in the current code page, up to the first zero. Undefined
// bytes are skipped; unrepresentable units are skipped when the replacement
// is 0, else replaced by it.
std::u16string CodePageToWide(const std::string& text);
std::string WideToCodePage(const std::u16string& text, char replacement = 0);
// UTF-8 for the host (window captions, message boxes); bad UTF-8 is skipped.
std::string CodePageToUtf8(const std::string& text);
std::string Utf8ToCodePage(const std::string& text, char replacement = '?');
std::u16string Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::u16string& text);

// The system's forms, for CP_ACP (the current code page), 1250, 1251, 1252 and
// CP_UTF8. A source length of -1 means up to and including the zero. With a
// destination size of 0 the needed size is returned; 0 on failure.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength, char16_t* destination,
                        int destinationSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* source, int sourceLength, char* destination,
                        int destinationSize, const char* defaultChar, BOOL* usedDefaultChar);

} // namespace Platform
