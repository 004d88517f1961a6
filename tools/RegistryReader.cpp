/*
 * Looks up a string value by opening a key under a chosen root, querying into a fixed buffer and
 * accepting only a REG_SZ result. The two-step lookup tries one root and falls back to the other
 * on any failure, including a value of the wrong type.
 */
#include "tools/RegistryReader.h"

#include <cstring>
#include <vector>

namespace GameTools {

namespace {
constexpr Platform::DWORD BUFFER_SIZE = 4096;
}

Platform::HKEY GetRegistryRootKey(int32_t root)
{
    switch (root) {
    case 0: return Platform::HKEY_CLASSES_ROOT;
    case 1: return Platform::HKEY_CURRENT_CONFIG;
    case 3: return Platform::HKEY_LOCAL_MACHINE;
    case 4: return Platform::HKEY_USERS;
    default: return Platform::HKEY_CURRENT_USER;
    }
}

bool ReadRegistryStringFromRoot(int32_t root, const std::string& keyPath, const std::string& valueName,
                                std::string& out)
{
    Platform::HKEY key = nullptr;
    if (Platform::RegOpenKeyA(GetRegistryRootKey(root), keyPath.c_str(), &key) != Platform::ERROR_SUCCESS)
        return false;
    std::vector<Platform::BYTE> buffer(BUFFER_SIZE + 1, 0); // one spare zero for an unterminated value
    Platform::DWORD type = Platform::REG_NONE;
    // Passed in as the capacity, without the spare byte, so the query cannot overwrite the final
    // zero.
    Platform::DWORD size = BUFFER_SIZE;
    const Platform::LONG result =
        Platform::RegQueryValueExA(key, valueName.c_str(), nullptr, &type, buffer.data(), &size);
    // Closed before the result is checked, so both ways out release the key.
    Platform::RegCloseKey(key);
    if (result != Platform::ERROR_SUCCESS || type != Platform::REG_SZ)
        return false;
    const char* text = reinterpret_cast<const char*>(buffer.data());
    // The string ends at its first zero, or after 4096 bytes when there is none.
    out.assign(text, strnlen(text, BUFFER_SIZE));
    return true;
}

bool ReadRegistryString(const std::string& keyPath, const std::string& valueName, std::string& out)
{
    return ReadRegistryStringFromRoot(3, keyPath, valueName, out) ||
           ReadRegistryStringFromRoot(2, keyPath, valueName, out);
}

} // namespace GameTools
