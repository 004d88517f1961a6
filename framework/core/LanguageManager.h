// Chooses the game's language once at start-up (the registry's choice when
// its font list exists, else the first built-in language with a font list,
// else English) and switches the keyboard layout and the locale to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types/WinTypes.h"

namespace KestrelEngine {
class FileManager;
}

namespace GameFramework {

struct Language {
    std::string code;   // the game's own two-letter code: "en", "ge", "sp", ...
    int32_t languageId; // Windows language identifier, 0x409 for English
    std::string name;   // also the locale name: "english", "russian", ...
};

class LanguageManager {
public:
    // registryKey is the key path under which "Language" is read.
    LanguageManager(KestrelEngine::FileManager* fileManager, const std::string& registryKey);
    virtual ~LanguageManager();

    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // Never null after construction.
    Language* GetCurrentLanguage() const { return currentLanguage; }
    // Codes compare lower-cased on both sides; null when none matches.
    Language* FindLanguage(const std::string& code) const;

    const std::vector<Language*>& GetLanguages() const { return languages; }
    // The layout this object loaded and will unload, or null.
    Platform::HKL GetLoadedLayout() const { return loadedLayout; }

private:
    void ActivateLayout();
    void SetLocale();

    std::vector<Language*> languages;
    Language* currentLanguage = nullptr;
    Platform::HKL loadedLayout = nullptr;
};

} // namespace GameFramework
