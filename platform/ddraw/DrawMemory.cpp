#include "platform/ddraw/DrawMemory.h"

#include <map>
#include <mutex>

#include "platform/ddraw/DirectDraw.h"

namespace Platform {

namespace {

struct Kept {
    std::size_t bytes = 0;
    std::uint64_t version = 0;
};

struct Registry {
    std::mutex mutex;
    std::map<const void*, Kept> kept;
    std::uint64_t lastVersion = 0;
};

Registry& Memory()
{
    static Registry registry;
    return registry;
}

} // namespace

void KeepDrawMemory(const void* memory, std::size_t bytes)
{
    if (!memory || bytes == 0)
        return;
    Registry& r = Memory();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A new version each time: memory freed and kept again at the same
    // address is never taken for the old copy.
    r.kept[memory] = {bytes, ++r.lastVersion};
}

void ForgetDrawMemory(const void* memory)
{
    Registry& r = Memory();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.kept.erase(memory);
}

std::uint64_t KeptDrawMemoryVersion(const void* memory, std::size_t bytes, std::size_t& keptBytes)
{
    Registry& r = Memory();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.kept.find(memory);
    if (it == r.kept.end() || it->second.bytes < bytes)
        return 0;
    keptBytes = it->second.bytes;
    return it->second.version;
}

} // namespace Platform
