/*
 * Keeps the collation and character-type names in one shared record. setlocale changes the names
 * and notes the code page of the character-type language, but narrow text switches to it only when
 * _setmbcp is called afterwards.
 */
#include "platform/win32/Locale.h"

#include "platform/win32/CodePage.h"

namespace Platform {

namespace {

const char* const KNOWN_NAMES[] = {"C", "english", "russian", "german", "french", "italian", "spanish", "czech"};

struct LocaleState {
    std::string collate = "C";
    std::string ctype = "C";
    std::string all = "C";
    UINT ctypeCodePage = 1252; // what the multibyte call makes current
};

LocaleState& State()
{
    static LocaleState state;
    return state;
}

// Folds A to Z only, so no locale affects the result. The final test needs both strings to end
// together: "germ" does not match "german".
bool EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

// Returns the table's own spelling, so "Russian" is stored as "russian".
const char* Canonical(const char* name)
{
    for (const char* known : KNOWN_NAMES)
        if (EqualNoCase(name, known))
            return known;
    return nullptr;
}

void UpdateAll(LocaleState& state)
{
    // Differing names give a combined form such as "LC_COLLATE=C;LC_CTYPE=russian".
    state.all = state.collate == state.ctype ? state.ctype : "LC_COLLATE=" + state.collate + ";LC_CTYPE=" + state.ctype;
}

} // namespace

const char* setlocale(int category, const char* locale)
{
    LocaleState& state = State();
    std::string* target = nullptr;
    switch (category) {
    case LOCALE_CATEGORY_ALL: target = &state.all; break;
    case LOCALE_CATEGORY_COLLATE: target = &state.collate; break;
    case LOCALE_CATEGORY_CTYPE: target = &state.ctype; break;
    default: return nullptr;
    }
    // The pointer leads into the stored string, so a later setlocale call can change or invalidate
    // it.
    if (!locale)
        return target->c_str();
    const char* name = Canonical(locale);
    if (!name)
        return nullptr;
    if (category != LOCALE_CATEGORY_CTYPE)
        state.collate = name;
    if (category != LOCALE_CATEGORY_COLLATE) {
        state.ctype = name;
        state.ctypeCodePage = GetCodePageForLanguage(name);
    }
    UpdateAll(state);
    return target->c_str();
}

int _setmbcp(int codePage)
{
    if (codePage == MB_CP_ANSI || codePage == MB_CP_LOCALE)
        return SetCurrentCodePage(State().ctypeCodePage) ? 0 : -1;
    if (codePage < 0)
        return -1;
    return SetCurrentCodePage(static_cast<UINT>(codePage)) ? 0 : -1;
}

void ResetLocale()
{
    State() = LocaleState();
}

} // namespace Platform
