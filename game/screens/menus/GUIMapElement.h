// One node of the campaign map: the node model placed by its matrix, a shadow
// copy of it offset down and to the right, and an invisible hit button over
// the model that the map's double-click detector watches.
#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Matrix4.h"

namespace KestrelEngine {
class Engine;
class GUIButton;
class GUIManager;
class GUIWindow;
class MessageManager;
class Model;
} // namespace KestrelEngine

namespace GameTools {
class GUIDoubleClickDetecter;
} // namespace GameTools

namespace Vorlane {

class GameData;

class GUIMapElement {
public:
    enum Kind : int32_t {
        KIND_START = 0,
        KIND_FINISH = 1,
        KIND_CHECK_POINT = 2,
        KIND_PATH = 3,
        KIND_COUNT = 4,
    };
    enum State : int32_t {
        STATE_REACHED = 0,
        STATE_BEHIND = 1,
        STATE_SELECTED = 3,
        STATE_AHEAD = 4,
    };
    // Frames that are shown but never stored as a state.
    static constexpr int32_t FRAME_HOVERED = 2;
    static constexpr int32_t FRAME_SHADOW = 5;
    static constexpr int32_t NODE_DEPTH = 2;
    static constexpr int32_t SHADOW_DEPTH = 1;
    static constexpr float SHADOW_OFFSET_X = 2.0f;
    static constexpr float SHADOW_OFFSET_Y = -2.0f;

    GUIMapElement(KestrelEngine::Engine* engine, GameData* gameData, GameTools::GUIDoubleClickDetecter* detecter,
                  int32_t kind, const KestrelEngine::Matrix4& placement, uint32_t stage, uint32_t level,
                  KestrelEngine::GUIWindow* parent);
    virtual ~GUIMapElement();

    GUIMapElement(const GUIMapElement&) = delete;
    GUIMapElement& operator=(const GUIMapElement&) = delete;

    void SetState(int32_t value);
    void SetVisible(bool value);
    void SetAlpha(float alpha);
    void UpdateHover(bool allowed);
    void Lock();
    void SetCheckPointLook(bool on);
    bool IsVisible() const;
    bool IsClicked() const;
    bool IsDoubleClicked() const;

    int32_t GetKind() const { return kind; }
    uint32_t GetStage() const { return stage; }
    uint32_t GetLevel() const { return level; }
    int32_t GetState() const { return state; }
    bool IsHovered() const { return hovered; }
    bool IsLocked() const { return locked; }
    bool HasCheckPointLook() const { return checkPointLook; }
    KestrelEngine::GUIWindow* GetNodeWindow() const { return nodeWindow; }
    KestrelEngine::GUIWindow* GetShadowWindow() const { return shadowWindow; }
    KestrelEngine::GUIButton* GetHitButton() const { return hitButton; }
    const KestrelEngine::Matrix4& GetPlacement() const { return placement; }

    // The model a node of that kind shows; null for a kind outside 0..3.
    static KestrelEngine::Model* ModelFor(const GameData* gameData, int32_t kind, bool checkPointLook);
    // Frame n on the first shader stage when it has frames, else on the animation.
    static void ShowFrame(KestrelEngine::GUIWindow* window, int32_t frame);

private:
    void CreateWindows(const KestrelEngine::Model* model);
    void DestroyWindows();

    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::MessageManager* messageManager;
    GameData* gameData;
    GameTools::GUIDoubleClickDetecter* detecter;
    KestrelEngine::GUIWindow* parent;
    KestrelEngine::GUIWindow* nodeWindow = nullptr;
    KestrelEngine::GUIWindow* shadowWindow = nullptr;
    KestrelEngine::GUIButton* hitButton = nullptr;
    KestrelEngine::Matrix4 placement;
    int32_t kind;
    bool hovered = false;
    uint32_t stage;
    uint32_t level;
    int32_t state = STATE_REACHED;
    bool locked = false;
    bool checkPointLook = false;
};

} // namespace Vorlane
