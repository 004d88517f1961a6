// The C locale as the game sets it, without touching the process locale:
// numbers keep '.' whatever the environment says. Setting the character
// classification (or the whole locale) to a language records that
// language's code page as the system's, and the multibyte code page call
// makes it the current code page of narrow text.
#pragma once

#include <string>

#include "platform/types/WinTypes.h"

namespace Platform {

// Categories of setlocale; own names so that <clocale>'s macros never clash.
constexpr int LOCALE_CATEGORY_ALL = 0;
constexpr int LOCALE_CATEGORY_COLLATE = 1;
constexpr int LOCALE_CATEGORY_CTYPE = 2;

// _setmbcp's special values.
constexpr int MB_CP_ANSI = -3;
constexpr int MB_CP_LOCALE = -4;

// Accepts "C" and the seven language names ("english", "russian", "german",
// "french", "italian", "spanish", "czech", any case); returns the category's
// name after the call, or null for a refused name (nothing changes). A null
// name queries. An empty name (the environment's locale) is refused.
const char* setlocale(int category, const char* locale);
// 0 on success, -1 for a code page other than 1250, 1251, 1252 and the
// special values.
int _setmbcp(int codePage);

// For tests: back to "C" everywhere (the code page is left alone).
void ResetLocale();

} // namespace Platform
