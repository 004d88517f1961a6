/*
 * Reads and writes the game's flag bytes after the framework's own profile data, in the same order
 * both ways. The constructors call Load or Create in their own bodies, because a virtual call made
 * by the base constructor would not reach the overrides here.
 */
#include "game/logic/Profile.h"

#include "engine/core/FileBinary.h"

namespace Vorlane {

Profile::Profile(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager,
                 const std::string& fileName, const std::string& baseFolder)
    : ProfileBase(messageManager, fileManager, fileName, baseFolder, MAGIC, VERSION)
{
    Load(fileName);
}

Profile::Profile(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager,
                 const std::u16string& displayName, const std::string& baseFolder)
    : ProfileBase(messageManager, fileManager, std::string(), baseFolder, MAGIC, VERSION)
{
    Create(displayName);
}

Profile::~Profile() = default;

void Profile::Create(const std::u16string& displayName)
{
    // Relax mode off; every one-time event still to come.
    flags.bytes[0] = 0;
    for (int i = 1; i < PROFILE_FLAG_COUNT; ++i)
        flags.bytes[i] = 1;
    // Comes after the flags are set, since a new profile's file is written at once and must
    // already hold them.
    ProfileBase::Create(displayName);
}

void Profile::Write(KestrelEngine::FileBinary* file)
{
    ProfileBase::Write(file);
    file->Write(flags.bytes, PROFILE_FLAG_COUNT);
}

void Profile::Read(KestrelEngine::FileBinary* file)
{
    ProfileBase::Read(file);
    uint8_t bytes[PROFILE_FLAG_COUNT];
    file->Read(bytes, PROFILE_FLAG_COUNT);
    // Any non-zero byte becomes 1, so a stored 7 is kept as 1.
    for (int i = 0; i < PROFILE_FLAG_COUNT; ++i)
        flags.bytes[i] = bytes[i] != 0 ? 1 : 0;
}

} // namespace Vorlane
