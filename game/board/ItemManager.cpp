/*
 * Lends out items and takes them back, with one list that owns every item and a second that holds
 * those ready for use. GetItem takes an item from the free list or creates one, and ReleaseItem
 * only starts its destruction. The item returns to the free list in Update, once it is no longer
 * alive, so that its destruction can play out. Update settles the items and their bonuses first
 * and the shadows last, so that the shadows follow this frame's positions.
 */
#include "game/board/ItemManager.h"

#include <algorithm>

#include "game/board/Bonus.h"
#include "game/board/Item.h"
#include "game/board/Shadow.h"
#include "game/data/LevelManager.h"

namespace Vorlane {

ItemManager::ItemManager(KestrelEngine::Engine* engine, const Level* level, GameData* gameData,
                         BonusManager* bonusManager)
    : ItemManager(engine, level ? level->itemTypeCount : 1, gameData, bonusManager)
{ }

ItemManager::ItemManager(KestrelEngine::Engine* engine, int32_t itemTypeCount, GameData* gameData,
                         BonusManager* bonusManager)
    : engine(engine),
      // A level without types would leave every refill with nothing to try.
      itemTypeCount(std::max(itemTypeCount, 1)), gameData(gameData), bonusManager(bonusManager),
      shadowManager(new ShadowManager(engine, gameData))
{ }

ItemManager::~ItemManager()
{
    delete shadowManager;
    for (Item* item : allItems)
        delete item;
}

void ItemManager::Preallocate(uint32_t cellCount)
{
    const uint32_t count = static_cast<uint32_t>(itemTypeCount);
    // The division rounds down: 64 cells and 5 types give 128 / 5 = 25 items of each type, 125 in
    // all. GetItem creates more when these run out.
    const uint32_t perType = (2 * cellCount) / count;
    allItems.reserve(allItems.size() + perType * count);
    freeItems.reserve(freeItems.size() + perType * count);
    for (int32_t type = 0; type < itemTypeCount; ++type) {
        for (uint32_t k = 0; k < perType; ++k) {
            Item* item = new Item(engine, gameData, type);
            item->CreateModels();
            allItems.push_back(item);
            freeItems.push_back(item);
        }
    }
}

Item* ItemManager::GetItem(int32_t type)
{
    type = std::clamp(type, 0, itemTypeCount - 1);
    for (Item*& slot : freeItems) {
        if (slot && slot->GetType() == type) {
            Item* item = slot;
            // The slot is emptied, not erased, so nothing shifts; Update puts a finished item into
            // the first empty slot.
            slot = nullptr;
            return item;
        }
    }
    Item* item = new Item(engine, gameData, type);
    allItems.push_back(item);
    return item;
}

void ItemManager::ReleaseItem(Item* item)
{
    if (item)
        item->StartDestruction();
}

bool ItemManager::HasActiveItems() const
{
    for (const Item* item : allItems)
        if (item->IsActive())
            return true;
    return false;
}

void ItemManager::SetShadowHeight(float height)
{
    shadowManager->SetPlaneHeight(height);
}

void ItemManager::Update()
{
    for (Item* item : allItems) {
        // Attach does not check whether the item already has a shadow, so the flag may be seen set
        // in only one pass for each appearance.
        if (item->HasJustAppeared())
            shadowManager->Attach(item);
        item->Update();
        if (!item->IsAlive()) {
            if (item->GetBonus()) {
                if (bonusManager)
                    bonusManager->DestroyBonus(item->GetBonus());
                item->SetBonus(nullptr);
            }
            shadowManager->Detach(item);
            item->Reset();
            auto slot = std::find(freeItems.begin(), freeItems.end(), nullptr);
            if (slot != freeItems.end())
                *slot = item;
            else
                freeItems.push_back(item);
        } else if (item->GetBonus() && !item->GetBonus()->IsAlive()) {
            if (bonusManager)
                bonusManager->DestroyBonus(item->GetBonus());
            item->SetBonus(nullptr);
        }
    }
    shadowManager->Update();
}

} // namespace Vorlane
