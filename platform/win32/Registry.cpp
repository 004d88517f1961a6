/*
 * Answers registry calls from text files: opening a key reads the matching section of one file
 * into memory, and later queries are served from that copy. RegOpenKeyExA resolves the parent
 * handle to a root and a path, FileFor picks the file, LoadKey parses it, and the result is stored
 * under a made-up number that becomes the handle. The handle table, the counter and the file
 * overrides share registryMutex, which the public functions lock and the helpers expect to be
 * held. A change to a file is seen only by keys opened afterwards.
 */
#include "platform/win32/Registry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/win32/TextCase.h"

namespace Platform {

namespace {

constexpr DWORD REG_DWORD_TYPE = 4;

// The type decides the size reported to callers: the text "abc" is three bytes here but needs four
// in the caller's buffer, while a DWORD needs exactly its four.
struct Value {
    DWORD type = REG_SZ;
    std::string bytes; // a string's text without its zero, or a DWORD's four bytes
};

// A snapshot taken when the key is opened. The root stays beside the path so that a subkey opened
// through this handle can find its file again.
struct OpenKey {
    HKEY root = nullptr;
    std::string path;                    // normalised: no leading, trailing or doubled '\'
    std::map<std::string, Value> values; // by lower-case name
};

std::mutex registryMutex;
std::map<std::uintptr_t, std::unique_ptr<OpenKey>> openKeys;
// Moves on by 4 for each opened key and does not go back after a close, so a stale handle is not
// found instead of naming a newer key.
std::uintptr_t nextKey = 0x1000;
std::map<HKEY, std::string> rootFileOverrides;

bool IsRoot(HKEY key)
{
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_USERS ||
           key == HKEY_CURRENT_CONFIG;
}

// Bytes above 0x7F pass unchanged, so names compare the same under any locale.
std::string Lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(const std::string& text)
{
    size_t b = 0;
    size_t e = text.size();
    while (b < e && IsSpaceByte(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && IsSpaceByte(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

// Empty parts are dropped and '/' counts as a separator too, so "\A//B\" gives A and B.
std::vector<std::string> SplitKey(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

std::string JoinKey(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty())
            out += '\\';
        out += p;
    }
    return out;
}

// Stored paths and section names both go through here, which lets them be compared as plain text
// once Lower has been applied. Spaces around an inner separator are kept.
std::string NormalizeKey(const std::string& path)
{
    return JoinKey(SplitKey(Trim(path)));
}

// The file that holds a root's values for this key path; empty when none.
std::string FileFor(HKEY root, const std::string& keyPath)
{
    // Checked first, so an override also gives a file to roots that otherwise have none.
    auto overridden = rootFileOverrides.find(root);
    if (overridden != rootFileOverrides.end())
        return overridden->second;
    if (root == HKEY_LOCAL_MACHINE) {
        std::string folder = GetExecutableFolder();
        return folder.empty() ? std::string() : folder + "\\registry.ini";
    }
    if (root == HKEY_CURRENT_USER) {
        std::vector<std::string> parts = SplitKey(keyPath);
        if (parts.size() < 3 || Lower(parts[0]) != "software")
            return std::string();
        // These two parts become folder names in the path below, where "." or ".." would lead to a
        // different directory.
        for (size_t i = 1; i < 3; ++i) {
            if (parts[i] == "." || parts[i] == "..")
                return std::string();
        }
        std::string folder = GetUserConfigFolder();
        if (folder.empty())
            return std::string();
        // "Software\Studio\Title\Video" reads Studio\Title\registry.ini: parts after the third
        // choose a section, not a file.
        return folder + "\\" + parts[1] + "\\" + parts[2] + "\\registry.ini";
    }
    return std::string();
}

// "dword:1F" in any letter case becomes the four bytes of 31, and text without hex digits after
// the prefix becomes 0. A quoted "dword:1F" starts with the quote and so stays a string.
Value ParseValue(const std::string& text)
{
    Value value;
    std::string lower = Lower(text);
    if (lower.compare(0, 6, "dword:") == 0) {
        unsigned long number = std::strtoul(text.c_str() + 6, nullptr, 16);
        DWORD d = static_cast<DWORD>(number);
        value.type = REG_DWORD_TYPE;
        value.bytes.assign(reinterpret_cast<const char*>(&d), sizeof(d));
        return value;
    }
    // The length test keeps a single quote character from serving as both the opening and the
    // closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        value.bytes = text.substr(1, text.size() - 2);
    } else {
        value.bytes = text;
    }
    return value;
}

// Reads the file: whether the key exists, and its values.
bool LoadKey(const std::string& file, const std::string& keyPath, std::map<std::string, Value>& values)
{
    if (file.empty())
        return false;
    std::FILE* stream = OpenFileStream(file, "rb");
    if (!stream)
        return false;
    std::string wanted = Lower(keyPath);
    bool exists = wanted.empty();
    bool inSection = false;
    char buffer[4096];
    std::string line;
    bool first = true;
    auto handleLine = [&](std::string text) {
        // A byte order mark left in place would hide a '[' that opens the first line.
        if (first && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);
        first = false;
        text = Trim(text);
        if (text.empty() || text[0] == ';' || text[0] == '#')
            return;
        if (text.front() == '[' && text.back() == ']') {
            std::string section = Lower(NormalizeKey(text.substr(1, text.size() - 2)));
            inSection = section == wanted;
            // A key exists even when only a deeper section is written out: for "software\a" the
            // section "software\a\b" counts, but "software\ab" does not, since the next character
            // must be a separator. Only an exact match sets inSection, so a child's values are not
            // mixed in.
            if (inSection || (section.size() > wanted.size() && section.compare(0, wanted.size(), wanted) == 0 &&
                              (wanted.empty() || section[wanted.size()] == '\\'))) {
                exists = true;
            }
            return;
        }
        if (!inSection)
            return;
        size_t eq = text.find('=');
        if (eq == std::string::npos)
            return;
        std::string name = Trim(text.substr(0, eq));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        // The split is at the first '=', so the value may contain more of them. A repeated name
        // replaces the earlier value, also when the section itself is repeated.
        values[Lower(name)] = ParseValue(Trim(text.substr(eq + 1)));
    };
    // fgets delivers at most 4095 characters at a time, so a longer line is put together from
    // pieces before it is parsed.
    while (std::fgets(buffer, sizeof(buffer), stream)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            handleLine(line);
            line.clear();
        }
    }
    if (!line.empty())
        handleLine(line);
    std::fclose(stream);
    return exists;
}

// The caller must hold registryMutex; the pointer is good only while the entry stays in the table.
OpenKey* Find(HKEY key)
{
    auto it = openKeys.find(reinterpret_cast<std::uintptr_t>(key));
    return it == openKeys.end() ? nullptr : it->second.get();
}

} // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard<std::mutex> lock(registryMutex);
    HKEY root;
    std::string base;
    if (IsRoot(key)) {
        root = key;
    } else if (OpenKey* parent = Find(key)) {
        root = parent->root;
        base = parent->path;
    } else {
        return ERROR_INVALID_HANDLE;
    }
    // Under a root the base is empty and the text starts with a separator, which normalising
    // removes. A null or empty subKey opens the same key a second time, with its own handle.
    std::string path = NormalizeKey(base + "\\" + (subKey ? subKey : ""));
    auto opened = std::make_unique<OpenKey>();
    opened->root = root;
    opened->path = path;
    // An empty path is the root itself: it opens without reading a file and holds no values, so
    // subkeys can still be opened through it.
    if (!path.empty() && !LoadKey(FileFor(root, path), path, opened->values))
        return ERROR_FILE_NOT_FOUND;
    std::uintptr_t id = nextKey;
    nextKey += 4;
    openKeys[id] = std::move(opened);
    *result = reinterpret_cast<HKEY>(id);
    return ERROR_SUCCESS;
}

LONG RegOpenKeyA(HKEY key, const char* subKey, HKEY* result)
{
    return RegOpenKeyExA(key, subKey, 0, KEY_READ, result);
}

// Callers may pass null data to learn the size and then call again with a buffer. A null name
// looks up the value whose name is empty.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    OpenKey* opened = Find(key);
    if (!opened)
        return IsRoot(key) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
    auto it = opened->values.find(Lower(valueName ? valueName : ""));
    if (it == opened->values.end())
        return ERROR_FILE_NOT_FOUND;
    const Value& value = it->second;
    // Set before the size checks, so the caller learns the type even when the buffer turns out too
    // small.
    if (type)
        *type = value.type;
    DWORD needed = static_cast<DWORD>(value.bytes.size() + (value.type == REG_SZ ? 1 : 0));
    if (!data) {
        if (dataSize)
            *dataSize = needed;
        return ERROR_SUCCESS;
    }
    if (!dataSize)
        return ERROR_INVALID_PARAMETER;
    // With "abc" stored, a three-byte buffer is left untouched and the size becomes 4.
    if (*dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, value.bytes.data(), value.bytes.size());
    if (value.type == REG_SZ)
        data[value.bytes.size()] = 0;
    *dataSize = needed;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (IsRoot(key))
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(registryMutex);
    return openKeys.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Keys that are already open keep the values they loaded.
void SetRegistryFileForRoot(HKEY root, const std::string& windowsPath)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    if (windowsPath.empty()) {
        rootFileOverrides.erase(root);
    } else {
        rootFileOverrides[root] = windowsPath;
    }
}

} // namespace Platform
