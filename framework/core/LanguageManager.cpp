/*
 * Settles on one language during construction, then points the keyboard layout and the C locale at
 * it. A font list on disk is the test of whether a language can be used, and the built-in table
 * supplies the identifier and locale name. The choice must come before the two switching steps,
 * since both read currentLanguage.
 */
#include "framework/core/LanguageManager.h"

#include <cstdint>

#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Locale.h"
#include "tools/RegistryReader.h"

using namespace KestrelEngine;

namespace GameFramework {

namespace {

struct BuiltInLanguage {
    const char* name;
    const char* code;
    int32_t id;
};

// The order is the priority when the registry gives no usable code. The "en" entry must stay, as
// it is the last fallback that keeps the current language non-null.
const BuiltInLanguage BUILT_IN[] = {
    {"english", "en", 0x409}, {"russian", "ru", 0x419}, {"german", "ge", 0x407}, {"french", "fr", 0x40c},
    {"italian", "it", 0x410}, {"spanish", "sp", 0x40a}, {"czech", "cz", 0x405},
};

std::string FontListPath(const std::string& code)
{
    return "data\\ui\\fonts\\" + code + ".ini";
}

// The language half of a layout handle, read as a signed 16-bit number.
int32_t LayoutLanguage(Platform::HKL layout)
{
    const auto bits = reinterpret_cast<std::uintptr_t>(layout);
    // A handle of 0x04190419 gives 0x0419, the Russian identifier. A high half from 0x8000 up
    // turns negative, as 0xF001 becomes -4095, and so matches no built-in language.
    return static_cast<int16_t>(static_cast<uint16_t>((bits >> 16) & 0xFFFF));
}

} // namespace

LanguageManager::LanguageManager(FileManager* fileManager, const std::string& registryKey)
{
    for (const BuiltInLanguage& language : BUILT_IN)
        languages.push_back(new Language{language.code, language.id, language.name});

    std::string code;
    GameTools::ReadRegistryString(registryKey, "Language", code);
    // An empty value always fails here: "data\ui\fonts\.ini" is no font list.
    if (code.empty() || !fileManager->Exists(FontListPath(code)))
        code.clear();
    if (code.empty()) {
        for (const Language* language : languages) {
            if (fileManager->Exists(FontListPath(language->code))) {
                code = language->code;
                break;
            }
        }
    }
    if (code.empty())
        code = "en";

    currentLanguage = FindLanguage(code);
    // Reached when the registry's code has a font list but no entry in the table.
    if (!currentLanguage)
        currentLanguage = FindLanguage("en");

    ActivateLayout();
    SetLocale();
}

LanguageManager::~LanguageManager()
{
    if (loadedLayout)
        Platform::UnloadKeyboardLayout(loadedLayout);
    for (Language* language : languages)
        delete language;
}

Language* LanguageManager::FindLanguage(const std::string& code) const
{
    const std::string wanted = ToLower(code);
    for (Language* language : languages)
        if (ToLower(language->code) == wanted)
            return language;
    return nullptr;
}

void LanguageManager::ActivateLayout()
{
    const int32_t id = currentLanguage->languageId;
    if (LayoutLanguage(Platform::GetKeyboardLayout(0)) == id)
        return;
    // The identifier itself as a handle, as the system accepts it; failures
    // are ignored without a message.
    const auto asHandle = reinterpret_cast<Platform::HKL>(static_cast<std::uintptr_t>(static_cast<uint32_t>(id)));
    if (Platform::ActivateKeyboardLayout(asHandle, 0))
        return;
    // Layout names are eight hex digits, so 0x419 is requested as "00000419".
    const std::string name = HexToString(static_cast<uint32_t>(id), 8);
    Platform::HKL loaded = Platform::LoadKeyboardLayoutA(name.c_str(), Platform::KLF_ACTIVATE);
    // The system may answer with a layout of another language; that one is not remembered, so the
    // destructor leaves it loaded.
    if (loaded && LayoutLanguage(loaded) == id)
        loadedLayout = loaded;
}

void LanguageManager::SetLocale()
{
    // This sets every category, so it must come before the two below or it would overwrite them.
    // Number formatting thus stays English whatever the language.
    Platform::setlocale(Platform::LOCALE_CATEGORY_ALL, "english");
    Platform::setlocale(Platform::LOCALE_CATEGORY_CTYPE, currentLanguage->name.c_str());
    Platform::setlocale(Platform::LOCALE_CATEGORY_COLLATE, currentLanguage->name.c_str());
    // The multibyte functions keep a code page apart from setlocale's; here it becomes the
    // system's ANSI one.
    Platform::_setmbcp(Platform::MB_CP_ANSI);
}

} // namespace GameFramework
