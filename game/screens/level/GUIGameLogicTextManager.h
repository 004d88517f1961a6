// Owner of the level's floating texts: one layer window for all of them,
// each text updated every frame and deleted once it has died.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "game/logic/LevelTexts.h"

namespace KestrelEngine {
class Engine;
class GUIManager;
class GUIWindow;
} // namespace KestrelEngine

namespace Vorlane {

class GUIGameLogicText;

class GUIGameLogicTextManager : public LevelTexts {
public:
    // The layer window is made under parent (the game data's root window).
    GUIGameLogicTextManager(KestrelEngine::Engine* engine, KestrelEngine::GUIWindow* parent);
    ~GUIGameLogicTextManager() override;

    GUIGameLogicTextManager(const GUIGameLogicTextManager&) = delete;
    GUIGameLogicTextManager& operator=(const GUIGameLogicTextManager&) = delete;

    // position: the centre of the text block in GUI units.
    void AddText(const std::u16string& text, const KestrelEngine::Vector2& position) override;
    void Update() override;

    KestrelEngine::GUIWindow* GetLayerWindow() const { return layer; }
    const std::vector<GUIGameLogicText*>& GetTexts() const { return texts; }

private:
    KestrelEngine::Engine* engine;
    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::GUIWindow* layer = nullptr;
    std::vector<GUIGameLogicText*> texts;
};

} // namespace Vorlane
