// The campaign map: a chain of nodes read from "data\ui\menus\map\map.gmf",
// one per level in campaign order. The reached nodes are shown, the selected
// one is the profile's current position, and the way to the next stage is
// previewed by a fading wave. A click selects a reached node, a double click
// or START plays the selected level, BACK returns to the main menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Matrix4.h"
#include "framework/screens/GUIStartGameLogicWindowBase.h"
#include "game/screens/menus/GUIMenuWindow.h"

namespace KestrelEngine {
class FileManager;
class GUIButton;
class MessageManager;
} // namespace KestrelEngine

namespace GameTools {
class GUIDoubleClickDetecter;
} // namespace GameTools

namespace Vorlane {

class GUIMapElement;
class LevelManager;
class ProfileManager;

// One node as the map file stores it, after the stage and level numbering.
struct MapNode {
    int32_t kind = 0;
    KestrelEngine::Matrix4 placement;
    uint32_t stage = 0;
    uint32_t level = 0;
};

class GUIStartGameLogicWindow : public GameFramework::GUIStartGameLogicWindowBase, public GUIMenuWindow {
public:
    static constexpr const char* MAP_FILE = "data\\ui\\menus\\map\\map.gmf";
    static constexpr const char* MAGIC = "RZGMF";
    static constexpr int32_t VERSION = 100;
    static constexpr uint32_t RECORD_SIZE = 68;
    static constexpr uint32_t BODY_START = 17; // header and node count

    // Modes of Show.
    static constexpr int32_t MODE_INTERACTIVE = 2;
    static constexpr int32_t MODE_RESTART = 6;
    static constexpr int32_t MODE_CONTINUE = 7;
    static constexpr int32_t MODE_LEVEL_COMPLETE = 8;
    static constexpr int32_t MODE_STAGE_COMPLETE = 9;

    // The preview wave.
    static constexpr float PREVIEW_FADE = 0.3f;
    static constexpr float PREVIEW_SPACING = 0.15f;
    static constexpr float PREVIEW_FADE_OUT_START = 0.6f;

    // The map file is read here; a bad one is fatal.
    GUIStartGameLogicWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer, GameData* gameData,
                            GUIMenuWindowManager* manager, LevelManager* levelManager, ProfileManager* profileManager,
                            KestrelEngine::GUIWindow* parent, GUIBackgroundWindow* background);
    ~GUIStartGameLogicWindow() override;

    void Update() override;
    void Show(int32_t showMode) override;
    void Hide() override;

    // Selects the position (clamped to the furthest one) and stores it in the profile.
    void UpdateNodes(uint32_t stage, uint32_t level);

    // The nodes of a map file in file order; throws FileError naming the file.
    static std::vector<MapNode> ReadMap(KestrelEngine::FileManager* fileManager, const std::string& name);

    const std::vector<GUIMapElement*>& GetNodes() const { return nodes; }
    KestrelEngine::GUIButton* GetBackButton() const { return backButton; }
    KestrelEngine::GUIButton* GetStartButton() const { return startButton; }
    GameTools::GUIDoubleClickDetecter* GetDetecter() const { return detecter.get(); }
    bool IsPreviewRunning() const { return previewRunning; }
    bool IsPreviewAllowed() const { return previewAllowed; }
    float GetPreviewTime() const { return previewTime; }

private:
    void CheckAgainstLevels();
    void RunPreview();
    int32_t PreviewStart() const;

    KestrelEngine::MessageManager* messageManager;
    KestrelEngine::FileManager* fileManager;
    LevelManager* levelManager;
    ProfileManager* profileManager;
    GUIControl* backControl = nullptr;
    GUIControl* startControl = nullptr;
    KestrelEngine::GUIButton* backButton = nullptr;
    KestrelEngine::GUIButton* startButton = nullptr;
    std::unique_ptr<GameTools::GUIDoubleClickDetecter> detecter;
    std::vector<GUIMapElement*> nodes;
    bool previewRunning = false;
    float previewTime = 0.0f;
    // False when the map and the level lists disagree: the wave would walk
    // nodes that name no level.
    bool previewAllowed = true;
};

} // namespace Vorlane
