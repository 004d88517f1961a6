/*
 * Makes the framework's profile manager produce profiles of the game's own class. Both factory
 * methods must return a Profile, because GetCurrentGameProfile casts the current one without a
 * check.
 */
#include "game/logic/ProfileManager.h"

namespace Vorlane {

ProfileManager::ProfileManager(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager,
                               GameFramework::SoundPlayer* soundPlayer, const std::string& baseFolder)
    : ProfileManagerBase(messageManager, fileManager, soundPlayer, baseFolder, MAGIC, VERSION)
{
    // Called here and not in the base, so that LoadProfile below is the override in effect.
    LoadAll();
}

ProfileManager::~ProfileManager() = default;

GameFramework::ProfileBase* ProfileManager::LoadProfile(const std::string& fileName)
{
    return new Profile(messageManager, fileManager, fileName, baseFolder);
}

GameFramework::ProfileBase* ProfileManager::NewProfile(const std::u16string& displayName)
{
    return new Profile(messageManager, fileManager, displayName, baseFolder);
}

} // namespace Vorlane
