// A widget built on models authored in place in the 800 by 600 GUI space: a
// plain window, a button, a scroll bar, a check box or an edit box, placed by
// the boxes of marker models, with an appear clip played before the widget is
// shown and a disappear clip when it is hidden.
#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace KestrelEngine {
class Engine;
class GUIButton;
class GUICheckBox;
class GUIEditBox;
class GUIFontManager;
class GUIManager;
class GUIScroll;
class GUITextManager;
class GUIWindow;
class MessageManager;
class Model;
class ModelManager;
} // namespace KestrelEngine

namespace Vorlane {

class GameData;

class GUIControl {
public:
    enum Kind : int32_t {
        KIND_WINDOW = 0,
        KIND_BUTTON = 1,
        KIND_SCROLL_H = 2,
        KIND_SCROLL_V = 3,
        KIND_CHECK_BOX = 4,
        KIND_EDIT_BOX = 5,
    };
    // Clips of the animated window's model.
    static constexpr int32_t CLIP_APPEAR = 0;
    static constexpr int32_t CLIP_DISAPPEAR = 1;
    static constexpr float DEFAULT_SPEED = 32.0f;
    // The edit box's text width never falls below this, so a name can be typed.
    static constexpr float MIN_TEXT_WIDTH = 32.0f;

    // hitAreaModel and textAreaModel may be null.
    GUIControl(KestrelEngine::Engine* engine, GameData* gameData, int32_t kind, KestrelEngine::Model* animationModel,
               KestrelEngine::Model* shapeModel, KestrelEngine::Model* hitAreaModel,
               KestrelEngine::Model* textAreaModel, KestrelEngine::GUIWindow* parent);
    virtual ~GUIControl();

    GUIControl(const GUIControl&) = delete;
    GUIControl& operator=(const GUIControl&) = delete;

    void Update();
    void PlayAppear();
    void PlayDisappear();
    // The appear clip is playing (the disappear clip does not count).
    bool IsAnimating() const;
    bool IsVisible() const;
    void SetAnimationSpeed(float framesPerSecond);
    void SetColor(const KestrelEngine::Color& value) { colour = value; }

    // The x and y of the box's world minimum, and twice its half extent.
    static KestrelEngine::Vector2 GetModelPosition(const KestrelEngine::Model* model);
    static KestrelEngine::Vector2 GetModelSize(const KestrelEngine::Model* model);

    int32_t GetKind() const { return kind; }
    KestrelEngine::GUIWindow* GetMainWindow() const { return mainWindow; }
    KestrelEngine::GUIWindow* GetAnimatedWindow() const { return animatedWindow; }
    KestrelEngine::GUIButton* GetButton() const { return button; }
    KestrelEngine::GUIScroll* GetScroll() const { return scroll; }
    KestrelEngine::GUICheckBox* GetCheckBox() const { return checkBox; }
    KestrelEngine::GUIEditBox* GetEditBox() const { return editBox; }
    const KestrelEngine::Vector2& GetBasePosition() const { return basePosition; }
    const KestrelEngine::Color& GetColor() const { return colour; }
    bool FollowsMainMenuButton() const { return followsMainMenuButton; }

private:
    void CreateScrollBar(bool vertical, KestrelEngine::Model* shapeModel, KestrelEngine::GUIWindow* parent);
    void CreateEditBox(KestrelEngine::Model* shapeModel, KestrelEngine::GUIWindow* parent);
    void PlaceFollower();

    KestrelEngine::MessageManager* messageManager;
    KestrelEngine::ModelManager* modelManager;
    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::GUIFontManager* fontManager;
    KestrelEngine::GUITextManager* textManager;
    GameData* gameData;
    int32_t kind;
    KestrelEngine::GUIWindow* animatedWindow = nullptr;
    KestrelEngine::GUIWindow* mainWindow = nullptr;
    KestrelEngine::GUIButton* button = nullptr;
    KestrelEngine::GUIScroll* scroll = nullptr;
    KestrelEngine::GUICheckBox* checkBox = nullptr;
    KestrelEngine::GUIEditBox* editBox = nullptr;
    KestrelEngine::Vector2 basePosition;
    KestrelEngine::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool followsMainMenuButton = false;
};

} // namespace Vorlane
