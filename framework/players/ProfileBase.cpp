/*
 * Holds the state of one player and moves it to and from its own file. Load and Create both settle
 * the file name and the companion path, on which Save and DeleteFiles rely. Save and Load drive
 * the shared HeadedFile and call the virtual Write and Read, which must mirror each other and
 * finish with the settings. Rename, AddResult and UpdateFurthestPosition save by themselves, while
 * the plain setters change memory only and need a later Save.
 */
#include "framework/players/ProfileBase.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"

namespace GameFramework {

using KestrelEngine::FileBinary;
using KestrelEngine::FileError;

namespace {

// Past this a name would be no file name any more; never reached in practice.
constexpr size_t MAX_FILE_NAME_LENGTH = 200;

// Volumes are 0..1; a damaged file's value (NaN included) must not reach the sound devices.
float StoredVolume(float value)
{
    // The test is negated so that NaN, which fails every comparison, enters this branch and
    // becomes full volume. For example, -0.5 gives 0, 1.7 gives 1 and 0.3 stays.
    if (!(value >= 0.0f))
        return value < 0.0f ? 0.0f : 1.0f;
    return value > 1.0f ? 1.0f : value;
}

// The colon counts too, since on Windows it can introduce a drive, as in "C:".
bool HasSeparator(const std::string& name)
{
    return name.find_first_of("\\/:") != std::string::npos;
}

} // namespace

// Reads and writes nothing: virtual calls made from a base constructor would not reach the derived
// class's Read and Write.
ProfileBase::ProfileBase(KestrelEngine::MessageManager* messageManager, KestrelEngine::FileManager* fileManager,
                         const std::string&, const std::string& baseFolder, const std::string& magic, int32_t version)
    : messageManager(messageManager), fileManager(fileManager),
      file(std::make_unique<HeadedFile>(fileManager, magic, version)), baseFolder(baseFolder)
{ }

ProfileBase::~ProfileBase() = default;

void ProfileBase::ResetGame()
{
    // Touches only these two fields; the current position and the saved-game flag stay for the
    // caller to set.
    lives = 3;
    score = 0;
}

std::string ProfileBase::GetFilePath(const std::string& name) const
{
    // Performs no check on the name. An empty one yields the folder with a trailing backslash,
    // which ChooseFileName uses for its error text.
    return baseFolder + "\\" + PROFILES_FOLDER + "\\" + name;
}

std::u16string ProfileBase::TrimmedName(const std::u16string& name)
{
    return KestrelEngine::TrimmedWide(name);
}

bool ProfileBase::IsNotLowerCaseLetter(char c)
{
    // A plain ASCII range test, so digits, spaces and accented letters are all rejected and never
    // enter a file name.
    return c < 'a' || c > 'z';
}

std::string ProfileBase::CompanionPathOf(const std::string& name) const
{
    // Deleting the companion deletes a whole tree, so it must be a plain
    // child of the profiles folder: never the folder itself or its parent.
    const size_t dot = name.rfind('.');
    // Only the last extension is cut. "anna_12.prf" gives "anna_12", while "..prf" gives "." and
    // is refused below. The empty result tells DeleteFiles that there is no companion to delete.
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    if (stem.empty() || stem == "." || stem == ".." || HasSeparator(stem))
        return std::string();
    return GetFilePath(stem);
}

// The length counts base, underscore and digits: "anna" at 16 becomes "anna_" plus 11 digits. A
// base of 14 letters leaves one digit, thus just ten names, and after 1024 failed tries the length
// 17 offers two digits. An empty base works as well, giving an underscore and 15 digits.
std::string ProfileBase::ChooseFileName(const std::string& base)
{
    // The base holds at most MAX_FILE_BASE letters, so every try has a random
    // part; when a length's tries are used up the random part grows.
    for (size_t length = FILE_NAME_LENGTH; length <= MAX_FILE_NAME_LENGTH; ++length) {
        for (int attempt = 0; attempt < FILE_NAME_TRIES; ++attempt) {
            std::string name = base + "_";
            while (name.size() < length)
                name += static_cast<char>('0' + KestrelEngine::RandomInt(0, 9));
            name += EXTENSION;
            if (!fileManager->Exists(GetFilePath(name)))
                return name;
        }
    }
    // Create lets this pass before its Save, so no file is written for the new profile.
    throw KestrelEngine::Error("No free profile file name in \"" + GetFilePath("") + "\"");
}

void ProfileBase::Create(const std::u16string& name)
{
    // Every field that Write stores is set afresh, so nothing held by the object before carries
    // over into the new file.
    displayName = TrimmedName(name);
    musicVolume = 1.0f;
    soundVolume = 1.0f;
    highScoreKey = 0;
    savedGame = false;
    currentPosition = LevelPosition();
    furthestPosition = LevelPosition();
    gameFinished = false;
    results.clear();
    ResetGame();

    std::string base = KestrelEngine::ToNarrow(displayName);
    KestrelEngine::MakeLower(base);
    std::string letters;
    // "Anna 2" is reduced to "anna"; a name without any such letter leaves the string empty, which
    // ChooseFileName accepts.
    for (char c : base)
        if (!IsNotLowerCaseLetter(c) && letters.size() < MAX_FILE_BASE)
            letters += c;

    // The order matters: the companion path is derived from the file name, and Save writes to it.
    fileName = ChooseFileName(letters);
    companionPath = CompanionPathOf(fileName);
    Save();
}

void ProfileBase::Load(const std::string& name)
{
    // Set before the read, so both names are known even when it fails. Other fields may then hold
    // a mix of old and new values, and the object should not be used further.
    fileName = name;
    companionPath = CompanionPathOf(fileName);
    try {
        file->Open(GetFilePath(fileName), HeadedFile::MODE_READ);
        Read(file->GetFile());
        file->Close();
    } catch (const FileError& error) {
        file->Abandon();
        if (messageManager) {
            // A file that is there but refused is no damaged one: say why, it stays as it is.
            const std::string refusal = fileManager->GetReadRefusal(GetFilePath(fileName));
            messageManager->LogError(refusal.empty() ? error.GetText()
                                                     : "Profile \"" + GetFilePath(fileName) + "\" cannot be read (" +
                                                           refusal + "); it is left as it is");
        }
        results.clear();
        // The text is empty because the cause has been logged above; a caller such as LoadAll only
        // needs to know that the profile is unusable.
        throw KestrelEngine::Error("");
    }
}

void ProfileBase::Write(FileBinary* out)
{
    // The body carries no field tags, so Read must take the same types in the same order; one
    // added or moved field shifts everything behind it. Three results, for instance, put 48 bytes
    // between the count and the saved-game flag.
    out->WriteWString(displayName);
    WriteInt32(out, highScoreKey);
    WriteInt32(out, lives);
    WriteInt32(out, score);
    WriteUInt32(out, currentPosition.stage);
    WriteUInt32(out, currentPosition.level);
    WriteUInt32(out, furthestPosition.stage);
    WriteUInt32(out, furthestPosition.level);
    WriteFlag(out, gameFinished);
    WriteUInt32(out, static_cast<uint32_t>(results.size()));
    for (const auto& result : results) {
        WriteInt32(out, result->key);
        WriteUInt32(out, result->stage);
        WriteUInt32(out, result->level);
        WriteFloat32(out, result->time);
    }
    WriteFlag(out, savedGame);
    WriteSettings(out);
}

void ProfileBase::Read(FileBinary* in)
{
    // Without this, reading into a profile that already holds results would append to them.
    results.clear();
    in->ReadWString(displayName);
    highScoreKey = ReadInt32(in);
    lives = ReadInt32(in);
    score = ReadInt32(in);
    currentPosition.stage = ReadUInt32(in);
    currentPosition.level = ReadUInt32(in);
    furthestPosition.stage = ReadUInt32(in);
    furthestPosition.level = ReadUInt32(in);
    gameFinished = ReadFlag(in);
    // One by one: a damaged count runs into the end of the file, never into memory.
    const uint32_t count = ReadUInt32(in);
    for (uint32_t i = 0; i < count; ++i) {
        auto result = std::make_unique<LevelResult>();
        result->key = ReadInt32(in);
        result->stage = ReadUInt32(in);
        result->level = ReadUInt32(in);
        result->time = ReadFloat32(in);
        // Added only once all four fields are read, so a file that ends early leaves no
        // half-filled result.
        results.push_back(std::move(result));
    }
    savedGame = ReadFlag(in);
    ReadSettings(in);
}

void ProfileBase::WriteSettings(FileBinary* out)
{
    WriteFloat32(out, musicVolume);
    WriteFloat32(out, soundVolume);
}

void ProfileBase::ReadSettings(FileBinary* in)
{
    // Music comes first, as WriteSettings stores it. Values are limited only here; the setters and
    // WriteSettings pass on what they are given.
    musicVolume = StoredVolume(ReadFloat32(in));
    soundVolume = StoredVolume(ReadFloat32(in));
}

void ProfileBase::Save()
{
    try {
        file->Open(GetFilePath(fileName), HeadedFile::MODE_WRITE);
        Write(file->GetFile());
        // The old file is replaced at this point, so a failure here must reach the same handler as
        // one while writing.
        file->Close();
    } catch (const FileError& error) {
        // The old file stays whole; the next save tries again. Logged, so a
        // profile that never reaches the disk does not vanish unseen.
        file->Abandon();
        if (messageManager && !saveFailureLogged)
            messageManager->LogError(
                KestrelEngine::WithPlatformCause("Profile \"" + fileName + "\" not saved: " + error.GetText()));
        // Never reset, so a profile whose folder stays unwritable logs one message instead of one
        // per change.
        saveFailureLogged = true;
    }
}

void ProfileBase::Rename(const std::u16string& newName)
{
    // The manager's index refers to the current profile by this text, so RenameProfile has to
    // write the index afterwards.
    displayName = TrimmedName(newName);
    Save();
}

const LevelResult* ProfileBase::FindResult(int32_t key, uint32_t stage, uint32_t level) const
{
    for (const auto& held : results)
        if (held->key == key && held->stage == stage && held->level == level)
            return held.get();
    return nullptr;
}

void ProfileBase::AddResult(LevelResult* result)
{
    if (!result)
        return;
    // Owned from here on, so a result that only updates a held one is freed on return.
    std::unique_ptr<LevelResult> taken(result);
    // The cast is sound because the results vector owns non-const objects; FindResult merely
    // returns them as const.
    LevelResult* held = const_cast<LevelResult*>(FindResult(taken->key, taken->stage, taken->level));
    if (held) {
        // A held 41.5 is replaced by 39.0 but not by 45.0. An equal result is never added twice.
        if (taken->time < held->time)
            held->time = taken->time;
    } else {
        results.push_back(std::move(taken));
    }
    Save();
}

void ProfileBase::UpdateFurthestPosition(const LevelPosition& position, bool finished)
{
    const LevelPosition& f = furthestPosition;
    // The stage outranks the level: from stage 2, level 5, both 2/6 and 3/1 are forward, while 2/4
    // is not. The same 2/5 passes only when it finishes the game.
    const bool forward = position.stage > f.stage || (position.stage == f.stage && position.level > f.level);
    if (!forward && !(position == f && finished))
        return;
    furthestPosition = position;
    // Stored as given, so a forward move with false clears a flag set earlier.
    gameFinished = finished;
    Save();
}

void ProfileBase::DeleteFiles()
{
    // An empty name would make the path point at the profiles folder itself, and a separator could
    // lead out of it. Memory is left unchanged, so a later Save would create the file again.
    if (!fileName.empty() && !HasSeparator(fileName))
        KestrelEngine::DeletePath(GetFilePath(fileName));
    if (!companionPath.empty())
        KestrelEngine::DeletePath(companionPath);
}

} // namespace GameFramework
