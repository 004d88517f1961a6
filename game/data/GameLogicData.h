// The resources of one level: the board file that places the cells and the
// environment list that names the decorative models and particle effects
// around the board. Loaded on the loading worker, then read by the board and
// the environment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "framework/core/DataKeeper.h"

namespace KestrelEngine {
class Engine;
class Model;
class ParticleSystem;
} // namespace KestrelEngine

namespace Vorlane {

struct Level;
struct Stage;

// One cell of a board file.
struct BoardCellRecord {
    static constexpr uint32_t SIZE = 61; // bytes in the file, no padding

    uint8_t locked = 0; // nonzero: the cell starts locked
    uint32_t column = 0;
    uint32_t row = 0; // row 0 is where items fall to
    KestrelEngine::Vector3 position;
    float rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // kept, unused by the game
    KestrelEngine::Vector3 offset;                // added to the position
    KestrelEngine::Vector3 extra;                 // kept, unused by the game
};

class GameLogicData : public GameFramework::DataKeeper {
public:
    static constexpr const char* BOARD_MAGIC = "VLVLF";
    static constexpr int32_t BOARD_VERSION = 100;
    static constexpr uint32_t BOARD_BODY_OFFSET = 25; // header + width, height, count
    // Larger grids are refused as malformed: the board keeps a cell slot per
    // grid position, so a huge width x height would exhaust memory.
    static constexpr uint32_t MAX_GRID_CELLS = 65536;

    // Environment flags per record, in this order.
    enum EnvironmentFlag {
        FLAG_LIT = 0,
        FLAG_LAYERED = 1,
        FLAG_RANDOM_START = 2,
        FLAGS_PER_RECORD = 3
    };

    GameLogicData(KestrelEngine::Engine* engine, const std::string& languageCode, const Stage* stage,
                  const Level* level);
    // Deletes the cell records and the particle systems; the base releases the models.
    ~GameLogicData() override;

    // Reads the board file and the environment list of the level. A missing
    // or malformed file is fatal, naming the file.
    void Load() override;

    // Both steps of Load, for a given board and environment name.
    void LoadBoard(const std::string& boardName);
    void LoadEnvironment(const std::string& environmentName);

    const Stage* stage;
    const Level* level;

    std::vector<KestrelEngine::Model*> environmentModels;             // one per record, owned by the keeper
    std::vector<uint8_t> environmentFlags;                            // three per record: lit, layered, random start
    std::vector<KestrelEngine::ParticleSystem*> environmentParticles; // one per record, null: none; owned

    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<BoardCellRecord*> cellRecords; // owned, in file order

    bool IsLit(std::size_t record) const { return environmentFlags[record * FLAGS_PER_RECORD + FLAG_LIT] != 0; }
    bool IsLayered(std::size_t record) const { return environmentFlags[record * FLAGS_PER_RECORD + FLAG_LAYERED] != 0; }
    bool HasRandomStart(std::size_t record) const
    {
        return environmentFlags[record * FLAGS_PER_RECORD + FLAG_RANDOM_START] != 0;
    }

    static std::string BoardFileName(const std::string& boardName);
    static std::string EnvironmentFileName(const std::string& environmentName);

private:
    void ClearBoard();
    void ClearEnvironment();
};

} // namespace Vorlane
