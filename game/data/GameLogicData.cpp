/*
 * Fills one level's data from two files: a binary board file that becomes a list of owned cell
 * records, and a text list that becomes parallel arrays of models, flags and particle systems.
 * Load runs both steps, each of which empties its own half of the object first, so either can be
 * called again for another name. Parsing problems are raised as FileError inside a step and end at
 * that step's catch, which passes the text to LogFatal.
 */
#include "game/data/GameLogicData.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "framework/players/HeadedFile.h"
#include "game/data/LevelManager.h"

namespace Vorlane {

using KestrelEngine::FileError;

namespace {

// The caller must supply 12 readable bytes. They are copied rather than cast because the offsets
// used in a cell record (9, 37, 49) are not multiples of four.
KestrelEngine::Vector3 ReadVector(const uint8_t* bytes)
{
    float v[3];
    std::memcpy(v, bytes, sizeof v);
    return KestrelEngine::Vector3(v[0], v[1], v[2]);
}

uint32_t ReadUInt32(KestrelEngine::FileBinary& file)
{
    uint32_t value = 0;
    file.Read(&value, 4);
    return value;
}

// Returns the error instead of throwing it, so the throw stays visible at each check. The file
// name goes into the text because the catch blocks log nothing else.
FileError Malformed(const std::string& fileName, const std::string& why)
{
    return FileError("Incorrect \"" + fileName + "\" file format: " + why);
}

} // namespace

GameLogicData::GameLogicData(KestrelEngine::Engine* engine, const std::string& languageCode, const Stage* stage_,
                             const Level* level_)
    : DataKeeper(engine, languageCode), stage(stage_), level(level_)
{ }

GameLogicData::~GameLogicData()
{
    ClearBoard();
    ClearEnvironment();
}

// Width and height drop to zero with the records, so an empty list is not left beside an old grid
// size.
void GameLogicData::ClearBoard()
{
    for (BoardCellRecord* record : cellRecords)
        delete record;
    cellRecords.clear();
    width = 0;
    height = 0;
}

void GameLogicData::ClearEnvironment()
{
    // The models belong to the keeper's map; only the particle systems are ours.
    for (KestrelEngine::ParticleSystem* system : environmentParticles)
        delete system;
    environmentParticles.clear();
    environmentModels.clear();
    environmentFlags.clear();
}

std::string GameLogicData::BoardFileName(const std::string& boardName)
{
    return "data\\boards\\" + boardName + ".vlf";
}

std::string GameLogicData::EnvironmentFileName(const std::string& environmentName)
{
    return "data\\environments\\" + environmentName + "\\environment.ini";
}

// A null level still runs both steps, with empty names.
void GameLogicData::Load()
{
    LoadBoard(level != nullptr ? level->boardName : std::string());
    LoadEnvironment(level != nullptr ? level->environmentName : std::string());
}

void GameLogicData::LoadBoard(const std::string& boardName)
{
    const std::string fileName = BoardFileName(boardName);
    ClearBoard();
    try {
        GameFramework::HeadedFile headed(fileManager, BOARD_MAGIC, BOARD_VERSION);
        headed.Open(fileName, GameFramework::HeadedFile::MODE_READ);
        KestrelEngine::FileBinary& file = *headed.GetFile();
        const uint32_t columns = ReadUInt32(file);
        const uint32_t rows = ReadUInt32(file);
        // The grid check multiplies in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass
        // the limit.
        const uint32_t count = ReadUInt32(file);

        // The board keeps one slot per grid position and needs a first cell.
        if (columns == 0 || rows == 0 || uint64_t(columns) * rows > MAX_GRID_CELLS)
            throw Malformed(fileName, "a grid of " + KestrelEngine::UnsignedToString(columns) + " x " +
                                          KestrelEngine::UnsignedToString(rows) + " cells");
        if (count == 0)
            throw Malformed(fileName, "no cells");
        // The length must match exactly, so 2 cells need 25 + 61 * 2 = 147 bytes. Passing this
        // also bounds the reserve below by the real file size.
        if (uint64_t(BOARD_BODY_OFFSET) + uint64_t(BoardCellRecord::SIZE) * count != file.GetSize())
            throw Malformed(fileName, "the length does not match " + KestrelEngine::UnsignedToString(count) + " cells");

        width = columns;
        height = rows;
        cellRecords.reserve(count);
        // Two records on one grid position leave a cell that never fills, so
        // the level could never be won.
        std::vector<bool> taken(std::size_t(columns) * rows, false);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t bytes[BoardCellRecord::SIZE];
            file.Read(bytes, BoardCellRecord::SIZE);
            auto record = std::make_unique<BoardCellRecord>();
            // Fields are picked out by byte offset because the file has no padding: 1 + 4 + 4 + 12
            // + 16 + 12 + 12 = 61.
            record->locked = bytes[0];
            std::memcpy(&record->column, bytes + 1, 4);
            std::memcpy(&record->row, bytes + 5, 4);
            record->position = ReadVector(bytes + 9);
            std::memcpy(record->rotation, bytes + 21, 16);
            record->offset = ReadVector(bytes + 37);
            record->extra = ReadVector(bytes + 49);
            if (record->column >= width || record->row >= height)
                throw Malformed(fileName, "cell " + KestrelEngine::UnsignedToString(i) + " lies outside the grid");
            // Row-major index: with 8 columns, column 3 of row 2 is slot 2 * 8 + 3 = 19. The range
            // check above must come first, or the index could pass the end of the vector.
            const std::size_t slot = std::size_t(record->row) * columns + record->column;
            if (taken[slot])
                throw Malformed(fileName, "cell " + KestrelEngine::UnsignedToString(i) + " repeats column " +
                                              KestrelEngine::UnsignedToString(record->column) + ", row " +
                                              KestrelEngine::UnsignedToString(record->row));
            taken[slot] = true;
            // Until here the unique_ptr frees the record if a check throws. The earlier reserve
            // means this push never reallocates, so the released pointer cannot be lost.
            cellRecords.push_back(record.release());
        }
        headed.Close();
    } catch (const FileError& error) {
        // Drops the cells read before the error, along with the grid size already set.
        ClearBoard();
        messageManager->LogFatal(error.GetText());
    }
}

void GameLogicData::LoadEnvironment(const std::string& environmentName)
{
    const std::string fileName = EnvironmentFileName(environmentName);
    // Unlike the list's own path, this one has no leading "data\": model "rock" of environment
    // "cave" becomes "environments\cave\models\rock.mlf".
    const std::string folder = "environments\\" + environmentName + "\\";
    ClearEnvironment();
    try {
        std::unique_ptr<KestrelEngine::FileTextual> file(fileManager->OpenTextual(fileName, false));
        const int32_t count = file->ReadInt();
        if (count < 0)
            throw Malformed(fileName, "a negative record count");
        // The lists grow record by record: a corrupt count runs into the end
        // of the file long before it could reserve much.
        for (int32_t i = 0; i < count; ++i) {
            // A record is a model word, three integers and a particle word: "rock 1 0 1 _none_"
            // gives flags 1, 0, 1 and no particle system.
            std::string modelName;
            std::string particleName;
            file->ReadWord(modelName, false);
            const bool lit = file->ReadInt() != 0;
            const bool layered = file->ReadInt() != 0;
            const bool randomStart = file->ReadInt() != 0;
            file->ReadWord(particleName, false);
            if (modelName.empty() || particleName.empty())
                throw Malformed(fileName,
                                "record " + KestrelEngine::UnsignedToString(uint32_t(i)) + " is missing words");

            KestrelEngine::Model* model =
                modelManager->LoadModelUnmanaged(folder + "models\\" + modelName + ".mlf", nullptr, 0);
            AddUnnamedModel(model);
            environmentModels.push_back(model);
            // The push order must follow EnvironmentFlag, since the accessors compute the index:
            // the layered flag of record 2 is at 2 * 3 + 1 = 7.
            environmentFlags.push_back(lit ? 1 : 0);
            environmentFlags.push_back(layered ? 1 : 0);
            environmentFlags.push_back(randomStart ? 1 : 0);
            // A null is stored too when the word is "_none_" in any letter case, which keeps one
            // index valid for both the models and the particle systems.
            KestrelEngine::ParticleSystem* system = nullptr;
            if (KestrelEngine::ToLower(particleName) != "_none_")
                system = particleSystemManager->LoadParticleSystemUnmanaged(
                    folder + "particles\\" + particleName + ".psf", nullptr);
            environmentParticles.push_back(system);
        }
    } catch (const FileError& error) {
        messageManager->LogFatal(error.GetText());
    }
}

} // namespace Vorlane
