// The match-3 board of one running level: its cells and holes, the item each
// cell holds, picking, the click and swap rules, the line search, the pending
// destruction groups, the fall and the refill. Items, bonuses, shadows and the
// selection markers live in their own managers; the board places pointers.
//
// Row 0 is the side toward which items fall. Directions 0 to 7 in (column,
// row): 0 (+1, 0), 1 (0, -1), 2 (-1, 0), 3 (0, +1), 4 (+1, +1), 5 (+1, -1),
// 6 (-1, -1), 7 (-1, +1); 0 to 3 are the orthogonal neighbours.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/BoundingBox.h"
#include "engine/core/Vector2.h"
#include "game/board/Bonus.h"

namespace KestrelEngine {
class Camera;
class CameraManager;
class Controls;
class Engine;
class GUIManager;
class GUITextManager;
class TimerManager;
class Window;
} // namespace KestrelEngine

namespace GameFramework {
class ScoreKeeper;
class SoundPlayer;
} // namespace GameFramework

namespace Vorlane {

class BoardHostListener;
class Cell;
class CellSelectionManager;
class GameData;
class GameLogicData;
class Item;
class ScoreTextListener;
class ItemManager;

// Everything the lines through one cell destroy, waiting until its items are
// ready. The items are remembered beside their cells, so that a group formed
// before a fall destroys only the items it marked, never an item that fell or
// was refilled into one of its cells later.
struct DestructionGroup {
    uint32_t matchedCount = 0; // line cells, before bonuses widened the group
    uint32_t bonusesHit = 0;
    uint32_t kind0Hits = 0;
    uint32_t kind1Hits = 0;
    uint32_t kind2Hits = 0;
    std::vector<Cell*> cells; // no duplicates; the first matchedCount are the line
    std::vector<Item*> items; // the marked item of each cell, parallel to cells
};

// One destroyed item of the frame.
struct DestroyedCell {
    Cell* cell = nullptr;
    bool freedLock = false;
    bool hadItemDestruction = false;
    bool hadCombinationDestruction = false;
    bool hadColorDestruction = false;
};

struct BonusSpawn {
    Cell* cell = nullptr;
    BonusKind kind = BonusKind::ItemDestruction;
};

struct TypeWeight {
    int32_t type = 0;
    float weight = 0.0f;
};

struct TypeWeightCompare {
    bool descending = false;
    bool operator()(const TypeWeight& a, const TypeWeight& b) const
    {
        return descending ? a.weight > b.weight : a.weight < b.weight;
    }
};

class Board {
public:
    Board(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
          GameLogicData* levelData, BoardHostListener* character, GameFramework::ScoreKeeper* scoreKeeper,
          BonusManager* bonusManager, ItemManager* itemManager, ScoreTextListener* floatingTexts, bool untimed,
          uint32_t soulsTarget, uint32_t timeLimit);
    virtual ~Board();

    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // One board frame.
    void Update();

    // --- grid ---------------------------------------------------------------
    Cell* GetCell(int32_t column, int32_t row) const;
    Cell* GetNeighbour(const Cell* cell, int direction) const;
    Item* GetItem(const Cell* cell) const;
    void SetItem(const Cell* cell, Item* item);
    void SwapItems(const Cell* a, const Cell* b);
    Cell* GetMoveFirstCell(uint32_t k) const;
    Cell* GetMoveSecondCell(uint32_t k) const;
    uint32_t GetMoveCount() const { return static_cast<uint32_t>(movePairs.size() / 2); }
    KestrelEngine::Vector2 GetCellScreenPosition(const Cell* cell) const;

    // --- lines and destruction ----------------------------------------------
    void ExtendChain(std::vector<Cell*>& chain, uint32_t minLength);
    void FindChains(uint32_t minLength);
    bool IsCellInMatch(const Cell* cell);
    void DestroyAt(Cell* cell);
    // Destruction of ready groups, bonus spawns, fall, refill and cascades.
    void Resolve();
    void FillBoard();
    // Drops every pending group undestroyed (the level is over, or a test or
    // benchmark resets the board); the marked items stay as they are.
    void DiscardPendingGroups();
    void OrderItemTypes(const Cell* cell, std::vector<int32_t>& types, bool descending);
    // Rebuilds movePairs: the swaps that would complete a line.
    void FindMoves();

    // --- hints ----------------------------------------------------------------
    // Both items of move pair k play their hint, when both are there.
    void ShowHint(uint32_t k);
    // The level logic's hint timer, once per played frame after Update: a
    // destruction resets idleTime; after more than 11 s without one, a random
    // recorded pair shows its hint and idleTime restarts. True when it did.
    bool UpdateHintTimer(float& idleTime);

    // --- cheats -------------------------------------------------------------
    void CollectAllSouls() { soulsCollected = soulsTarget; }
    void SetTimeUp() { timeLeft = 0.0f; }
    void AddBonus(BonusKind kind);

    // --- read by tests and tools ----------------------------------------------
    const std::vector<Cell*>& GetCells() const { return cells; }
    const std::vector<Item*>& GetItems() const { return items; }
    uint32_t GetWidth() const { return width; }
    uint32_t GetHeight() const { return height; }
    Cell* GetSelectedCell() const { return selectedCell; }
    void SetSelectedCell(Cell* cell) { selectedCell = cell; }
    Cell* GetHoveredCell() const { return hoveredCell; }
    uint32_t GetChainCount() const { return chainCount; }
    const std::vector<Cell*>& GetChain(uint32_t k) const { return chains[k]; }
    const std::vector<DestructionGroup*>& GetPendingGroups() const { return pendingGroups; }
    // The level's end has been played out: the board was emptied once.
    bool IsEnded() const { return ended; }
    // The items destroyed by the last Resolve, in order (scoring reads them).
    const std::vector<DestroyedCell>& GetDestroyedCells() const { return destroyedCells; }
    const KestrelEngine::BoundingBox& GetBoardBox() const { return boardBox; }
    CellSelectionManager* GetCellSelections() const { return cellSelections; }

    // --- counters read directly by the level logic, the display and the tutorial
    uint32_t destroyedThisFrame = 0;
    std::vector<Cell*> movePairs; // two at a time
    std::vector<KestrelEngine::Vector2> destroyedScreenPositions;
    uint32_t soulsTarget = 0;
    uint32_t soulsCollected = 0;
    float timeLimit = 0.0f;
    float timeLeft = 0.0f; // the time limit's countdown; the level timer is the logic base's elapsed time
    bool complete = false;
    bool failed = false;
    int32_t energyBonusMax = 0;
    bool untimed = false;
    float comboTimer = 0.0f;
    uint32_t combo = 0;

private:
    // What a cell's pick depends on besides the ray: its pick model's
    // placement, box and camera turn (the pick model's mesh never changes).
    struct PickPlacement {
        const KestrelEngine::Camera* camera = nullptr;
        bool turned = false;
        KestrelEngine::Matrix4 world;
        KestrelEngine::Matrix4 turnA;
        KestrelEngine::Matrix4 turnB;
        KestrelEngine::BoundingBox box;
    };

    void Pick();
    // Records the ray and every cell's placement; true when all match the last call.
    bool SamePickInputs(const KestrelEngine::Ray& ray);
    // The nearest cell the ray hits, locked or not; ties keep the earlier cell.
    Cell* NearestCell(const KestrelEngine::Ray& ray) const;
    void ClickAndSwap();
    void TrySwap(Cell* first, Cell* second);
    void StartNewItems();
    bool InChain(const std::vector<Cell*>& chain, const Cell* cell) const;
    // Puts the type of least (or most) line risk into an empty cell.
    Item* PlaceNewItem(Cell* cell, bool descending);
    bool GroupReady(const DestructionGroup& group) const;
    void DestroyGroup(const DestructionGroup& group, std::vector<BonusSpawn>& spawns);
    void Fall();
    // The no-move reshuffle of a calm board.
    void Reshuffle();
    bool AllItemsReady() const;
    // Combo, souls, outcome, score, texts, sounds and praise of a destruction frame.
    void ScoreDestruction();
    void ShowScoreText(const DestroyedCell& record, int32_t points, bool withCombo);
    // Empties the board once the level is won or lost.
    void EndLevel();
    void PlaySound(int32_t id) const;
    void CharacterBadSwap() const;
    void CharacterLevelEnd() const;
    void CharacterLevelLost() const;
    void CharacterPraise(int32_t k) const;

    KestrelEngine::Engine* engine;
    KestrelEngine::TimerManager* timers;
    KestrelEngine::Window* window;
    KestrelEngine::CameraManager* cameras;
    KestrelEngine::Controls* controls;
    KestrelEngine::GUIManager* gui;
    KestrelEngine::GUITextManager* texts;
    BoardHostListener* character;            // the host; may be null
    GameFramework::SoundPlayer* soundPlayer; // may be null
    GameFramework::ScoreKeeper* scoreKeeper; // may be null
    BonusManager* bonusManager;
    ItemManager* itemManager;
    ScoreTextListener* floatingTexts; // may be null
    CellSelectionManager* cellSelections;

    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Cell*> cells; // owned, board-file order
    std::vector<Cell*> grid;  // row * width + column; null for holes
    std::vector<Item*> items; // one per cell index
    KestrelEngine::BoundingBox boardBox;
    Cell* selectedCell = nullptr;
    Cell* hoveredCell = nullptr;
    // The last pick's inputs and its nearest cell, reused while none changes.
    bool pickKnown = false;
    KestrelEngine::Ray pickRay;
    std::vector<PickPlacement> pickPlacements; // one per cell
    Cell* pickNearest = nullptr;
    uint32_t chainCount = 0;
    std::vector<std::vector<Cell*>> chains;       // one reusable list per cell
    std::vector<DestructionGroup*> pendingGroups; // owned
    std::vector<DestroyedCell> destroyedCells;
    bool ended = false; // EndLevel has run

    // Scratch of the refill and the fall, kept to avoid allocations per frame.
    std::vector<int32_t> typeScratch;
    std::vector<TypeWeight> weightScratch;
    std::vector<Item*> fallen;
};

} // namespace Vorlane
