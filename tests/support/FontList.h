// A language's font list read as the game base reads it, and the log's
// complaints, for tests that measure or load the game's texts and data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIFont.h"
#include "engine/scene/ShaderDescriptor.h"

// One line of data\ui\fonts\<language>.ini; its place in the list is the font's id.
struct FontListEntry {
    std::string file, diffuse, opacity;
    float size = 0.0f;
    float space = 0.0f;
    float spacing = 0.0f;
    bool lowerCase = false;
    bool fixed = false;
};

// The entries of the language's font list; false where the list is missing.
inline bool ReadFontList(KestrelEngine::FileManager& files, const std::string& language,
                         std::vector<FontListEntry>& out)
{
    out.clear();
    std::unique_ptr<KestrelEngine::FileTextual> list(files.OpenTextual("data\\ui\\fonts\\" + language + ".ini", false));
    if (!list)
        return false;
    const int32_t count = list->ReadInt();
    list->ReadInt(); // the console's font
    for (int32_t id = 0; id < count; ++id) {
        FontListEntry entry;
        list->ReadWord(entry.file, false);
        list->ReadWord(entry.diffuse, false);
        list->ReadWord(entry.opacity, false);
        entry.size = list->ReadFloat();
        entry.space = list->ReadFloat();
        entry.spacing = list->ReadFloat();
        entry.lowerCase = list->ReadBool();
        entry.fixed = list->ReadBool();
        out.push_back(entry);
    }
    return true;
}

// The sprite shader the entry's font is drawn with.
inline void MakeFontShader(KestrelEngine::ShaderDescriptor& out, const FontListEntry& entry)
{
    KestrelEngine::MakeSpriteShaderDescriptor(out, 1, 1, entry.diffuse, entry.opacity, true);
}

// Size, spacing and case as the entry gives them; monospace is left to the caller.
inline void ApplyFontEntry(KestrelEngine::GUIFont& font, const FontListEntry& entry)
{
    font.size = entry.size;
    font.spaceWidthFactor = entry.space;
    font.spacingFactor = entry.spacing;
    if (entry.lowerCase)
        font.AddLowerCaseAliases();
}

// Warnings, errors and fatal records, one a line.
inline std::string LogComplaints(const KestrelEngine::MessageManager& log)
{
    std::string out;
    for (unsigned i = 0; i < log.GetRecordCount(); ++i) {
        const KestrelEngine::MessageRecord record = log.GetRecord(i);
        if (record.type == KestrelEngine::MessageType::Warning || record.type == KestrelEngine::MessageType::Error ||
            record.type == KestrelEngine::MessageType::Fatal)
            out += record.text + "\n";
    }
    return out;
}
