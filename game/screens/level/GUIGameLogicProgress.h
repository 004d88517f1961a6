// A bar drawn from three models: a frame, a fill animated from full (frame 0)
// to empty (frame 1) and a text area for its label. The shown value moves
// toward a target at a fixed speed while the parent window is visible.
#pragma once

#include "engine/core/Color.h"

namespace KestrelEngine {
class AnimationControl;
struct BoundingBox;
class Engine;
class GUIManager;
class GUIWindow;
class Model;
class TimerManager;
} // namespace KestrelEngine

namespace Vorlane {

class GameData;
class GUIControl;

class GUIGameLogicProgress {
public:
    static constexpr float FRAME_ANIMATION_SPEED = 15.0f;
    static constexpr int FILL_DEPTH = 2;
    static constexpr int TEXT_AREA_DEPTH = 3;

    // The three models are templates; the bar makes its own copies.
    GUIGameLogicProgress(KestrelEngine::Engine* engine, GameData* gameData, float speed,
                         KestrelEngine::Model* background, KestrelEngine::Model* fill, KestrelEngine::Model* textArea,
                         KestrelEngine::GUIWindow* parent);
    virtual ~GUIGameLogicProgress();

    GUIGameLogicProgress(const GUIGameLogicProgress&) = delete;
    GUIGameLogicProgress& operator=(const GUIGameLogicProgress&) = delete;

    // Sets the value at once and shows the fill and the text area.
    void Show(float newValue);
    // Hides the fill and the text area; the frame control is the owner's.
    void Hide();
    void Update(const KestrelEngine::Color& colour, float target);
    // The fill model's box in GUI units.
    const KestrelEngine::BoundingBox& GetFillBoundingBox() const;

    float GetValue() const { return value; }
    GUIControl* GetFrameControl() const { return frameControl; }
    KestrelEngine::GUIWindow* GetFillWindow() const { return fillWindow; }
    KestrelEngine::GUIWindow* GetTextAreaWindow() const { return textAreaWindow; }

    // Value units per second; written directly by the owners.
    float speed;

private:
    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::TimerManager* timerManager;
    float value = 0.0f;
    KestrelEngine::GUIWindow* parent;
    GUIControl* frameControl = nullptr;
    KestrelEngine::GUIWindow* fillWindow = nullptr;
    KestrelEngine::Model* fillModel = nullptr;
    KestrelEngine::AnimationControl* fillAnimation = nullptr;
    KestrelEngine::GUIWindow* textAreaWindow = nullptr;
};

} // namespace Vorlane
