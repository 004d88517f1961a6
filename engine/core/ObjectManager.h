// A pool of owned object pointers with slot reuse and compaction, held by the
// managers that create objects on request. Also the container helpers that
// empty vectors and maps of pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace KestrelEngine {

template <typename T>
void DeleteAll(std::vector<T*>& items)
{
    for (T* item : items)
        delete item;
    items.clear();
}

template <typename K, typename T, typename C, typename A>
void DeleteAllMapped(std::map<K, T*, C, A>& items)
{
    for (auto& entry : items)
        delete entry.second;
    items.clear();
}

template <typename T>
void RemoveNulls(std::vector<T*>& items)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i])
            items[out++] = items[i];
    items.resize(out);
}

template <typename T>
void NullAll(std::vector<T*>& items)
{
    for (T*& item : items)
        item = nullptr;
}

template <typename T>
class ObjectManager {
public:
    ObjectManager() = default;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;
    virtual ~ObjectManager() { DeleteAll(slots); }

    // Refuses null and an object already held (it would be deleted twice).
    bool Add(T* object)
    {
        if (!object || Contains(object))
            return false;
        if (!freeSlots.empty()) {
            slots[freeSlots.back()] = object;
            freeSlots.pop_back();
        } else {
            slots.push_back(object);
        }
        ++count;
        return true;
    }

    // Empties the object's slot; never deletes it. Compaction waits while a
    // walk is running so the walker's indices stay valid.
    bool Remove(T* object)
    {
        if (!object)
            return false;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i] == object) {
                freeSlots.push_back(static_cast<uint32_t>(i));
                slots[i] = nullptr;
                --count;
                if (walkDepth == 0)
                    CompactIfSparse();
                return true;
            }
        }
        return false;
    }

    bool Contains(const T* object) const
    {
        if (!object)
            return false;
        for (T* slot : slots)
            if (slot == object)
                return true;
        return false;
    }

    // Calls fn for every live object in slot order. fn may remove objects
    // (even ones not yet visited, which are then skipped) and add new ones.
    template <typename F>
    void ForEach(F&& fn)
    {
        WalkGuard guard(*this);
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (T* object = slots[i])
                fn(object);
    }

    // For owners that walk GetSlots() by index themselves: while a guard lives,
    // removals leave null slots in place; the pool compacts when the last
    // guard goes. Re-read GetSlotCount() each step, since additions may append.
    class WalkGuard {
    public:
        explicit WalkGuard(ObjectManager& pool) : pool(&pool) { ++pool.walkDepth; }
        WalkGuard(WalkGuard&& other) noexcept : pool(other.pool) { other.pool = nullptr; }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;
        WalkGuard& operator=(WalkGuard&&) = delete;
        ~WalkGuard()
        {
            if (pool)
                pool->EndWalk();
        }

    private:
        ObjectManager* pool;
    };
    WalkGuard Walk() { return WalkGuard(*this); }

    uint32_t GetCount() const { return count; }
    std::size_t GetSlotCount() const { return slots.size(); }
    T* GetSlot(std::size_t index) const { return slots[index]; }
    const std::vector<T*>& GetSlots() const { return slots; }

private:
    void EndWalk()
    {
        if (--walkDepth == 0)
            CompactIfSparse();
    }

    void CompactIfSparse()
    {
        if (static_cast<std::size_t>(count) * 2 < slots.size()) {
            RemoveNulls(slots);
            freeSlots.clear();
        }
    }

    uint32_t count = 0;
    std::vector<T*> slots;
    std::vector<uint32_t> freeSlots; // top is back()
    int walkDepth = 0;
};

} // namespace KestrelEngine
