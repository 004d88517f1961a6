// Reads one string value of the registry, the local machine's hive first and
// the current user's second. Nothing here writes the registry.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/Registry.h"

namespace GameTools {

// 0 classes root, 1 current config, 3 local machine, 4 users; 2 and any other
// value the current user.
Platform::HKEY GetRegistryRootKey(int32_t root);

// True with the value in out when the key opens and the value is a string
// (REG_SZ) that fits the 4096-byte buffer; out is changed only on success.
bool ReadRegistryStringFromRoot(int32_t root, const std::string& keyPath, const std::string& valueName,
                                std::string& out);
// Local machine (3), then current user (2).
bool ReadRegistryString(const std::string& keyPath, const std::string& valueName, std::string& out);

} // namespace GameTools
