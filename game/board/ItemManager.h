// The level's pool of items: hands out items of a wanted type, recycles the
// finished ones, updates every item each frame, attaches and detaches their
// shadows and removes expired bonuses.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KestrelEngine {
class Engine;
}

namespace Vorlane {

class BonusManager;
class GameData;
class Item;
struct Level;
class ShadowManager;

class ItemManager {
public:
    // The level gives the item-type count.
    ItemManager(KestrelEngine::Engine* engine, const Level* level, GameData* gameData, BonusManager* bonusManager);
    // The same with the item-type count given directly (tests, tools).
    ItemManager(KestrelEngine::Engine* engine, int32_t itemTypeCount, GameData* gameData, BonusManager* bonusManager);
    virtual ~ItemManager();

    ItemManager(const ItemManager&) = delete;
    ItemManager& operator=(const ItemManager&) = delete;

    int32_t GetItemTypeCount() const { return itemTypeCount; }
    void Preallocate(uint32_t cellCount);
    // The first free item of that type, else a new one; not shown yet. A type
    // outside the level's range is clamped into it.
    Item* GetItem(int32_t type);
    // Starts the item's destruction; null is ignored.
    void ReleaseItem(Item* item);
    bool HasActiveItems() const;
    void SetShadowHeight(float height);
    void Update();

    const std::vector<Item*>& GetAllItems() const { return allItems; }
    const std::vector<Item*>& GetFreeItems() const { return freeItems; }
    ShadowManager* GetShadowManager() const { return shadowManager; }

private:
    KestrelEngine::Engine* engine;
    int32_t itemTypeCount;
    GameData* gameData;
    BonusManager* bonusManager;
    ShadowManager* shadowManager;
    std::vector<Item*> allItems;  // owned
    std::vector<Item*> freeItems; // slots may be null
};

} // namespace Vorlane
