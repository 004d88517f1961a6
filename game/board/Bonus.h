// A marker carried by one item. When a destruction group reaches the item the
// bonus widens the group; each lives 35 seconds. BonusManager owns them all.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"

namespace KestrelEngine {
class Engine;
class Model;
class ModelManager;
class TimerManager;
struct Matrix4;
} // namespace KestrelEngine

namespace Vorlane {

class GameData;

enum class BonusKind : int32_t {
    ItemDestruction = 0,        // the eight neighbours
    CombinationDestruction = 1, // a ring around the group
    ColorDestruction = 2,       // every item of its item's type
};

class Bonus {
public:
    // Opaque this long, then fading for a second.
    static constexpr float FULL_LIFE = 34.0f;
    static constexpr float LIFE = 35.0f;

    Bonus(KestrelEngine::Engine* engine, GameData* gameData, BonusKind kind, int32_t itemType);
    virtual ~Bonus();

    Bonus(const Bonus&) = delete;
    Bonus& operator=(const Bonus&) = delete;

    void Update();
    void SetTransform(const KestrelEngine::Matrix4& matrix);

    BonusKind GetKind() const { return kind; }
    bool IsAlive() const { return alive; }
    KestrelEngine::Model* GetModel() const { return model; }

private:
    KestrelEngine::TimerManager* timers;
    KestrelEngine::ModelManager* models;
    BonusKind kind;
    KestrelEngine::Model* model = nullptr;
    float life = 0.0f;
    bool alive = true;
    KestrelEngine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

class BonusManager {
public:
    BonusManager(KestrelEngine::Engine* engine, GameData* gameData);
    virtual ~BonusManager();

    BonusManager(const BonusManager&) = delete;
    BonusManager& operator=(const BonusManager&) = delete;

    // The caller stores the result in its item.
    Bonus* CreateBonus(BonusKind kind, int32_t itemType);
    // Null and pointers not in the list are ignored.
    void DestroyBonus(Bonus* bonus);
    void Update();

    const std::vector<Bonus*>& GetBonuses() const { return bonuses; }

private:
    KestrelEngine::Engine* engine;
    GameData* gameData;
    std::vector<Bonus*> bonuses; // owned
};

} // namespace Vorlane
