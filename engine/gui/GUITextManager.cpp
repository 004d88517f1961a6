/*
 * Stores texts under upper-case keys, filled from files or by SetText and read back through
 * GetText. Both sides fold the key's case, so callers may write it in any case. Lookups share one
 * scratch key even though they are const, so two threads must not run them at once.
 */
#include "engine/gui/GUITextManager.h"

#include <memory>

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace KestrelEngine {

GUITextManager::GUITextManager(MessageManager* log, FileManager* files) : log(log), files(files)
{ }

GUITextManager::~GUITextManager() = default;

void GUITextManager::LoadTextFile(const std::string& fileName)
{
    try {
        std::unique_ptr<FileTextual> file(files->OpenTextual(GetDataPath(fileName), false));
        std::string line;
        while (file->ReadLine(line, true, false)) {
            Trim(line);
            // Only a line such as [menu_start] opens an entry, giving the key menu_start; other
            // lines are skipped.
            if (line.size() < 2 || line.front() != '[' || line.back() != ']')
                continue;
            const std::string key = line.substr(1, line.size() - 2);
            // The text is the next non-empty line, kept exactly as it stands.
            std::u16string text;
            // The first non-empty line is taken even if it has brackets itself. At the end of the
            // file the text stays empty and the key is not stored.
            while (text.empty() && file->ReadLine(text, true, false)) {
            }
            if (!text.empty())
                SetText(key, text);
        }
    } catch (const FileError& error) {
        if (log)
            log->LogError(error.GetText());
    }
}

void GUITextManager::SetText(const std::string& key, const std::u16string& text)
{
    // A key that is already stored gets the new text, so the last load wins.
    texts[ToUpper(key)] = text;
}

std::u16string GUITextManager::GetText(const std::string& key, int32_t index) const
{
    std::u16string result;
    GetText(result, key, index);
    return result;
}

void GUITextManager::GetText(std::u16string& result, const std::string& key, int32_t index) const
{
    // Windows resolve their keyed texts every frame: the scratch key and the
    // caller's string keep their capacity, so a lookup allocates nothing.
    lookupKey.assign(key);
    MakeUpper(lookupKey);
    // Key "item" with index 3 looks up "ITEM3".
    if (index != -1)
        lookupKey += IntToString(index);
    const auto it = texts.find(lookupKey);
    if (it != texts.end())
        result.assign(it->second);
    else
        result.assign(u"UNKNOWN");
}

} // namespace KestrelEngine
