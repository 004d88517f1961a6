// Every text the player reads, as wide strings under upper-case narrow keys,
// loaded from the current language's text files and looked up by key.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace KestrelEngine {

class FileManager;
class MessageManager;

class GUITextManager {
public:
    GUITextManager(MessageManager* log, FileManager* files);
    virtual ~GUITextManager();

    GUITextManager(const GUITextManager&) = delete;
    GUITextManager& operator=(const GUITextManager&) = delete;

    // The name goes through the "data\" rule; a missing file is logged.
    void LoadTextFile(const std::string& fileName);
    void SetText(const std::string& key, const std::u16string& text);
    // index -1 appends nothing; otherwise its decimal text is appended to
    // the key. "UNKNOWN" when nothing is stored.
    std::u16string GetText(const std::string& key, int32_t index = -1) const;
    // The same, into the caller's string.
    void GetText(std::u16string& result, const std::string& key, int32_t index = -1) const;

    size_t GetTextCount() const { return texts.size(); }

private:
    MessageManager* log;
    FileManager* files;
    std::map<std::string, std::u16string> texts;
    mutable std::string lookupKey;
};

} // namespace KestrelEngine
