/*
 * Runs one level of a matching board: it builds the cells from the level's records, counts the
 * time down and turns the mouse into swaps of neighbouring items. Cells stay where they are, while
 * items live in a parallel list under their cell's index, so moving an item means exchanging two
 * entries. Update drives each frame in a fixed order: time, reshuffling and resolving, picking,
 * clicking, highlights, and last the start of new items. The hovered and selected cells link these
 * steps. The board deletes its cells, selection manager and pending groups, but not the services
 * handed to it.
 */
#include "game/board/Board.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/MathTolerance.h"
#include "engine/Engine.h"
#include "engine/core/Ray.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIManager.h"
#include "engine/input/Controls.h"
#include "engine/scene/Model.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "framework/core/ScoreKeeper.h"
#include "framework/sound/SoundPlayer.h"
#include "game/board/BoardHostListener.h"
#include "game/board/Cell.h"
#include "game/board/CellSelection.h"
#include "game/board/Item.h"
#include "game/board/ItemManager.h"
#include "game/data/GameLogicData.h"
#include "game/data/GameSounds.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

const char* const MOUSE_BUTTON = "MOUSE1";

// Bit for bit: a reused pick must be the one a new pick would find.
bool Same(const Vector3& a, const Vector3& b)
{
    // Comparing bytes is stricter than comparing numbers: 0.0 and -0.0 count as different, which
    // costs only a new pick, while a NaN with unchanged bits equals itself and does not force one
    // each frame.
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}

bool Same(const Matrix4& a, const Matrix4& b)
{
    return std::memcmp(a.m, b.m, sizeof(a.m)) == 0;
}

// The parts of a box a pick reads: the local corners when the camera turns
// it, the world bounds otherwise.
bool Same(const BoundingBox& a, const BoundingBox& b)
{
    return Same(a.localMin, b.localMin) && Same(a.localMax, b.localMax) && Same(a.centre, b.centre) &&
           Same(a.halfExtent, b.halfExtent);
}

} // namespace

// The engine and the item manager must exist, as both are used without a test. The GUI, sound
// player, score keeper, bonus manager and host listener may be null; the code that uses them here
// checks first.
Board::Board(Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData, GameLogicData* levelData,
             BoardHostListener* character, GameFramework::ScoreKeeper* scoreKeeper, BonusManager* bonusManager,
             ItemManager* itemManager, ScoreTextListener* floatingTexts, bool untimedLevel, uint32_t soulsGoal,
             uint32_t seconds)
    : engine(engine), timers(engine->GetTimerManager()), window(engine->GetWindow()),
      cameras(engine->GetCameraManager()), controls(engine->GetControls()), gui(engine->GetGUIManager()),
      texts(gui ? gui->GetTextManager() : nullptr), character(character), soundPlayer(soundPlayer),
      scoreKeeper(scoreKeeper), bonusManager(bonusManager), itemManager(itemManager), floatingTexts(floatingTexts)
{
    untimed = untimedLevel;
    cellSelections = new CellSelectionManager(engine, gameData);

    if (levelData) {
        width = levelData->width;
        height = levelData->height;
        for (const BoardCellRecord* record : levelData->cellRecords) {
            // A record outside the grid has no place on the board: it is left out.
            if (!record || record->column >= width || record->row >= height)
                continue;
            // The index is the list's size before the cell is added, so it equals the cell's
            // position even when records were left out: if the second of three is skipped, the
            // others get 0 and 1. GetItem and SetItem rely on this match.
            cells.push_back(new Cell(engine, gameData, *record, static_cast<uint32_t>(cells.size())));
        }
    }

    // A board without cells keeps an empty box. The box starts from the first
    // cell's world corners: its local box lies about the origin, wherever the
    // board stands.
    if (!cells.empty()) {
        const BoundingBox& first = cells.front()->GetBoundingBox();
        boardBox.Set(first.worldMin, first.worldMax);
        for (const Cell* cell : cells)
            boardBox.Merge(cell->GetBoundingBox());
    }

    // One slot for each place, row by row: with a width of 8, column 3 in row 2 is slot 19. Places
    // without a record stay null, so GetCell can return null inside the grid too. Widening before
    // the multiplication keeps the product from overflowing 32 bits.
    grid.assign(static_cast<std::size_t>(width) * height, nullptr);
    for (Cell* cell : cells)
        grid[static_cast<std::size_t>(cell->GetRow()) * width + static_cast<std::size_t>(cell->GetColumn())] = cell;

    // The working lists get their room once, here, so that filling them up to these sizes during
    // play allocates nothing.
    chains.resize(cells.size());
    for (std::vector<Cell*>& chain : chains)
        chain.reserve(std::max(width, height) + 1);
    typeScratch.reserve(static_cast<std::size_t>(itemManager->GetItemTypeCount()));
    weightScratch.reserve(static_cast<std::size_t>(itemManager->GetItemTypeCount()));
    fallen.reserve(cells.size());
    pickPlacements.resize(cells.size());
    destroyedCells.reserve(cells.size());

    // The shadow height depends on the finished box, so this must follow the merging above.
    itemManager->SetShadowHeight(boardBox.worldMax.z + 0.25f);
    itemManager->Preallocate(static_cast<uint32_t>(cells.size()));
    FillBoard();

    selectedCell = nullptr;
    destroyedThisFrame = 0;
    soulsTarget = soulsGoal;
    soulsCollected = 0;
    timeLimit = timeLeft = static_cast<float>(seconds);
    complete = failed = false;
    // Depends on soulsTarget being set just before: 10 points for a goal of 30 give 300. It stays
    // 0 without a score keeper, and the level-complete screen receives it when the level is won.
    energyBonusMax = scoreKeeper ? scoreKeeper->GetPoints(0) * static_cast<int32_t>(soulsTarget) : 0;
    comboTimer = 0.0f;
    combo = 0;
    PlaySound(GameSounds::LEVEL_BEGIN);
}

Board::~Board()
{
    // The selection manager goes first, while the cell it was last given still exists.
    delete cellSelections;
    for (DestructionGroup* group : pendingGroups)
        delete group;
    for (Cell* cell : cells)
        delete cell;
}

// --- grid -------------------------------------------------------------------

Cell* Board::GetCell(int32_t column, int32_t row) const
{
    // The conversion to unsigned lets one comparison catch both edges: -1 becomes 4294967295 and
    // fails like a column too far right. GetNeighbour relies on this when it steps off the board.
    if (static_cast<uint32_t>(column) >= width || static_cast<uint32_t>(row) >= height)
        return nullptr;
    return grid[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column)];
}

Cell* Board::GetNeighbour(const Cell* cell, int direction) const
{
    // Directions 0 to 3 are straight and 4 to 7 diagonal, and within each group opposite
    // directions lie two apart: 0 and 2, 5 and 7. From column 3, row 2, direction 5 leads to
    // column 4, row 1.
    static const int STEPS[8][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    if (!cell || direction < 0 || direction > 7)
        return nullptr;
    return GetCell(cell->GetColumn() + STEPS[direction][0], cell->GetRow() + STEPS[direction][1]);
}

Item* Board::GetItem(const Cell* cell) const
{
    if (!cell || cell->GetIndex() >= items.size())
        return nullptr;
    return items[cell->GetIndex()];
}

void Board::SetItem(const Cell* cell, Item* item)
{
    // The cell's own index would do, but a cell of another board must not
    // write here: it is found by pointer.
    if (!cell)
        return;
    const uint32_t index = cell->GetIndex();
    if (index < cells.size() && cells[index] == cell && index < items.size()) {
        items[index] = item;
        return;
    }
    // Reached when the index does not lead back to this very cell. A cell that is not in the list
    // leaves the items as they were.
    auto it = std::find(cells.begin(), cells.end(), cell);
    if (it != cells.end() && static_cast<std::size_t>(it - cells.begin()) < items.size())
        items[static_cast<std::size_t>(it - cells.begin())] = item;
}

void Board::SwapItems(const Cell* a, const Cell* b)
{
    // Both items are read before either is written, or one would be lost. Only the list changes,
    // not where the items are drawn, and a second call with the same cells restores the first
    // state; TrySwap depends on both facts.
    Item* first = GetItem(a);
    Item* second = GetItem(b);
    SetItem(a, second);
    SetItem(b, first);
}

Cell* Board::GetMoveFirstCell(uint32_t k) const
{
    // Move k occupies entries 2k and 2k + 1, and testing the second one refuses a half pair as
    // well. With 6 entries, k = 2 reads entry 4, while k = 3 gives null.
    return 2 * static_cast<std::size_t>(k) + 1 < movePairs.size() ? movePairs[2 * k] : nullptr;
}

Cell* Board::GetMoveSecondCell(uint32_t k) const
{
    return 2 * static_cast<std::size_t>(k) + 1 < movePairs.size() ? movePairs[2 * k + 1] : nullptr;
}

Vector2 Board::GetCellScreenPosition(const Cell* cell) const
{
    if (!cell || !window || window->GetWidth() == 0 || window->GetHeight() == 0)
        return Vector2(0.0f, 0.0f);
    Vector2 pixels;
    cameras->WorldToScreen(pixels, cameras->GetDefaultCamera(), cell->GetCentre());
    // Window pixels are scaled to GUI units: at a window width of 1600 and a GUI width of 800,
    // pixel 400 becomes 200. Pick converts the other way.
    return Vector2(pixels.x / static_cast<float>(window->GetWidth()) * gui->GetScreenWidth(),
                   pixels.y / static_cast<float>(window->GetHeight()) * gui->GetScreenHeight());
}

// --- one frame ----------------------------------------------------------------

void Board::Update()
{
    const float dt = timers->GetFrameTime();
    // A won level keeps the time it had: the destructions that empty the
    // board must not turn the win into a loss.
    if (!untimed && !complete) {
        // With 0.01 left and a frame of 0.016 the time would fall to -0.006; it is held at 0 and
        // the level fails. A remainder below the tolerance counts as no time at all.
        timeLeft -= dt;
        if (timeLeft <= 0.0f)
            timeLeft = 0.0f;
        failed = timeLeft < MATH_TOLERANCE;
    }
    comboTimer += dt;
    // Emptied ahead of Resolve and any swap, so what they hold afterwards belongs to this frame
    // alone.
    destroyedThisFrame = 0;
    destroyedScreenPositions.clear();

    Reshuffle();
    Resolve();
    // The timer can fail the level in a frame that destroys nothing; the loss
    // is played out all the same, once.
    if (failed && !ended) {
        CharacterLevelLost();
        EndLevel();
    }
    Pick();
    // Without a hovered cell the mouse is ignored, so a click beside the board keeps the
    // selection.
    if (hoveredCell)
        ClickAndSwap();

    // Runs after the click, so a changed selection shows in the same frame.
    for (Cell* cell : cells) {
        cell->UpdateHighlight(cell == hoveredCell, cell == selectedCell);
        if (Item* item = GetItem(cell))
            item->SetSelected(cell == selectedCell);
    }
    cellSelections->Select(selectedCell);
    // Comes last so that it sees the moves a swap has just started.
    StartNewItems();
}

void Board::Pick()
{
    // Cleared first, so every early return below leaves nothing hovered.
    hoveredCell = nullptr;
    if (!gui || !window || cells.empty())
        return;
    const float guiWidth = gui->GetScreenWidth();
    const float guiHeight = gui->GetScreenHeight();
    if (guiWidth <= 0.0f || guiHeight <= 0.0f)
        return;
    const Vector2 cursor = gui->GetCursorPosition();
    const float x = cursor.x / guiWidth * static_cast<float>(window->GetWidth());
    const float y = cursor.y / guiHeight * static_cast<float>(window->GetHeight());
    Camera* camera = cameras->GetDefaultCamera();
    Vector3 nearPoint;
    Vector3 farPoint;
    // The same pixel is taken at depths -1 and 1; the line from one to the other is the ray, and
    // its direction is not normalised here.
    cameras->ScreenToWorld(nearPoint, camera, Vector3(x, y, -1.0f));
    cameras->ScreenToWorld(farPoint, camera, Vector3(x, y, 1.0f));
    const Ray ray(nearPoint, farPoint - nearPoint);

    // The nearest cell follows from the ray and the cells' placements alone;
    // while none of them changes, last frame's answer stands. Locks and busy
    // items change on their own and are checked every frame.
    if (!SamePickInputs(ray))
        pickNearest = NearestCell(ray);
    Cell* best = pickNearest;
    // A locked or busy nearest cell ends the pick; no cell behind it is tried instead.
    if (!best || best->IsLocked())
        return;
    const Item* item = GetItem(best);
    if (!item || item->IsBusy())
        return;
    hoveredCell = best;
}

bool Board::SamePickInputs(const Ray& ray)
{
    bool same = pickKnown && Same(ray.origin, pickRay.origin) && Same(ray.direction, pickRay.direction);
    pickKnown = true;
    pickRay = ray;
    // The loop goes on after the first difference, because every placement must be brought up to
    // date. If it stopped early, a cell that moved away and back again would match its old record,
    // although pickNearest was found while it stood elsewhere.
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const Model* model = cells[k]->GetPickModel();
        const Camera* camera = model->GetCamera();
        // The two turning matrices are compared and stored only while the camera has a transform;
        // otherwise they play no part in the answer.
        const bool turned = camera && camera->HasTransform();
        PickPlacement& last = pickPlacements[k];
        if (last.camera == camera && last.turned == turned && Same(last.world, model->worldMatrix) &&
            Same(last.box, model->box) &&
            (!turned || (Same(last.turnA, camera->GetTransformA()) && Same(last.turnB, camera->GetTransformB()))))
            continue;
        same = false;
        last.camera = camera;
        last.turned = turned;
        last.world = model->worldMatrix;
        last.box = model->box;
        if (turned) {
            last.turnA = camera->GetTransformA();
            last.turnB = camera->GetTransformB();
        }
    }
    return same;
}

Cell* Board::NearestCell(const Ray& ray) const
{
    Cell* best = nullptr;
    float bestDistance = 0.0f;
    for (Cell* cell : cells) {
        float distance = 0.0f;
        if (!cell->Pick(ray, &distance))
            continue;
        // Ties keep the earlier cell.
        if (!best || distance < bestDistance) {
            best = cell;
            bestDistance = distance;
        }
    }
    return best;
}

void Board::ClickAndSwap()
{
    const bool pressed = controls->IsKeyPressed(MOUSE_BUTTON);
    const bool held = controls->IsKeyDown(MOUSE_BUTTON);
    // Holding the button over a neighbour of the selection swaps (drag to swap).
    if (!pressed && !(held && selectedCell))
        return;
    // Reached only by a fresh press: a button merely held, with nothing selected, has already
    // returned above.
    if (!selectedCell) {
        selectedCell = hoveredCell;
        PlaySound(GameSounds::SELECT);
        return;
    }
    const Item* first = GetItem(selectedCell);
    const Item* second = GetItem(hoveredCell);
    if (hoveredCell != selectedCell && first && second && !first->IsBusy() && !second->IsBusy() && first->IsReady() &&
        second->IsReady()) {
        const int columns = std::abs(selectedCell->GetColumn() - hoveredCell->GetColumn());
        const int rows = std::abs(selectedCell->GetRow() - hoveredCell->GetRow());
        // A sum of 1 means a straight neighbour; a diagonal one gives 1 + 1 = 2. Two items of
        // equal type would leave the board unchanged, so a press selects the hovered one instead,
        // while holding the button does nothing.
        if (columns + rows == 1 && first->GetType() != second->GetType()) {
            TrySwap(selectedCell, hoveredCell);
        } else if (pressed) {
            selectedCell = hoveredCell;
            PlaySound(GameSounds::SELECT);
        }
        return;
    }
    // A press on the selected cell drops the selection, and so does one while either item is
    // missing, busy or not ready. Holding alone keeps it.
    if (pressed) {
        selectedCell = nullptr;
        PlaySound(GameSounds::DESELECT);
    }
}

void Board::TrySwap(Cell* first, Cell* second)
{
    // The exchange is made in the list first, because IsCellInMatch must judge the board as it
    // would stand afterwards. A swap that makes no group is taken back below.
    SwapItems(first, second);
    bool grouped = false;
    // Both cells are tested even after a hit, since each item can complete a group of its own. The
    // items are used again after the loop, so DestroyAt must leave both entries filled.
    for (Cell* cell : {first, second}) {
        if (IsCellInMatch(cell)) {
            DestroyAt(cell);
            grouped = true;
        }
    }
    if (grouped) {
        // After the exchange the first cell holds the second cell's item, so each item travels to
        // its new place.
        GetItem(first)->MoveTo(first->GetItemPosition());
        GetItem(second)->MoveTo(second->GetItemPosition());
        PlaySound(GameSounds::SWAP);
    } else {
        GetItem(first)->PlayRefusal();
        GetItem(second)->PlayRefusal();
        SwapItems(first, second);
        PlaySound(GameSounds::BAD_SWAP);
        CharacterBadSwap();
    }
    // Cleared after a refusal too, so a button still held cannot repeat the swap; the next one
    // needs a new press.
    selectedCell = nullptr;
}

void Board::StartNewItems()
{
    for (Item* item : items) {
        if (!item || item->IsActive())
            continue;
        // A new item waits until no falling item passes through its cell.
        bool crossed = false;
        for (const Item* other : items) {
            // Tests the stretch a moving item still has to cover. One falling from 5 to 2 holds
            // back an item waiting at 3 until it has passed 3.
            if (other && other != item && other->GetState() == ItemState::Moving &&
                item->GetPosition().IsBetween(other->GetDisplayPosition(), other->GetTarget())) {
                crossed = true;
                break;
            }
        }
        if (!crossed)
            item->Appear();
    }
}

void Board::AddBonus(BonusKind kind)
{
    if (!bonusManager)
        return;
    Item* item = nullptr;
    // A selection decides alone: if its item already has a bonus, none is given and no other item
    // is looked for. Without a selection the first item in cell order that has no bonus gets it.
    if (selectedCell) {
        item = GetItem(selectedCell);
        if (item && item->GetBonus())
            item = nullptr;
    } else {
        for (Item* each : items) {
            if (each && !each->GetBonus()) {
                item = each;
                break;
            }
        }
    }
    if (item)
        item->SetBonus(bonusManager->CreateBonus(kind, item->GetType()));
}

void Board::PlaySound(int32_t id) const
{
    if (soundPlayer)
        soundPlayer->PlaySound(id);
}

void Board::CharacterBadSwap() const
{
    if (character)
        character->OnBadSwap();
}

// Reports a win, in spite of its broader name; a loss goes through CharacterLevelLost.
void Board::CharacterLevelEnd() const
{
    if (character)
        character->OnLevelWon();
}

void Board::CharacterLevelLost() const
{
    if (character)
        character->OnLevelLost();
}

void Board::CharacterPraise(int32_t k) const
{
    if (character)
        character->OnPraise(k);
}

} // namespace Vorlane
