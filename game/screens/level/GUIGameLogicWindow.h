// The in-game display: the panel with its frame and decorations, the menu,
// view, minimise, window-mode and close buttons, the level number, the total
// score, the souls (mana) and energy bars, the soul-collection effects and,
// on request, a statistics overlay. Every control sits where its model puts
// it; the choices the player makes are reported as action codes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "framework/screens/GUIGameLogicWindowBase.h"

namespace KestrelEngine {
// Forward declarations suffice because these types appear below only as pointers, also inside
// containers. Code that calls into one of them has to include that type's own header.
class Config;
class Controls;
class Engine;
class GUIButton;
class GUICheckBox;
class GUIFontManager;
class GUIManager;
class GUITextManager;
class GUIWindow;
class Model;
class ModelManager;
class ParticleSystem;
class ParticleSystemManager;
class TimerManager;
} // namespace KestrelEngine

namespace Vorlane {

class Board;
class CameraControl;
class GameData;
class GUICollectionOfManaEffect;
class GUIControl;
class GUIGameLogicProgress;
class GUIMenuWindowManager;
class ProfileManager;

// A new window starts as not shown, with zero alpha and with no board or camera. Those parts come
// with each level through Show or ShowLevel, while the engine services and game data come once
// through the constructor.
class GUIGameLogicWindow : public GameFramework::GUIGameLogicWindowBase {
public:
    // Also the length of the decorations array, so valid indices run from 0 to 6.
    static constexpr int32_t DECORATIONS = 7;
    // With one sample every MANA_SAMPLE_SECONDS, 200 samples span 2 seconds. That has to stay
    // longer than MANA_LAG: looking back 1.1 seconds needs about 110 samples, so a longer lag or a
    // finer interval may call for a larger history.
    static constexpr uint32_t MANA_HISTORY = 200;
    // The mana bar follows the souls this much later, when the souls arrive.
    static constexpr float MANA_LAG = 1.1f;
    static constexpr float MANA_SAMPLE_SECONDS = 0.01f;
    static constexpr float BAR_SPEED = 0.1f;
    // These two equal MANA_SPEED and ENERGY_SPEED of the level-complete window, which counts the
    // same souls and energy over this display. Change them in pairs, or the bars here and the
    // numbers there run at different rates.
    static constexpr float WON_MANA_SPEED = 0.45f;
    static constexpr float WON_ENERGY_SPEED = 0.35f;
    static constexpr float FADE_IN_RATE = 4.0f;
    static constexpr float FADE_OUT_RATE = 8.0f;
    static constexpr int32_t STATISTICS_DEPTH = 5;

    GUIGameLogicWindow(KestrelEngine::Engine* engine, ProfileManager* profileManager, GameData* gameData,
                       GUIMenuWindowManager* menuWindowManager);
    ~GUIGameLogicWindow() override;

    void Update() override;
    // Takes the board, the board camera and the relax flag from the game's
    // level logic.
    void Show(GameFramework::GameLogicBase* logic) override;
    // The same with the level's parts given directly; any may be null.
    void ShowLevel(GameFramework::GameLogicBase* logic, Board* levelBoard, CameraControl* levelCamera, bool relaxMode);
    // Nothing is hidden here: the next update hides the whole display.
    void Hide() override;
    void SetActive(bool isActive) override;
    void UpdateStatistics();

    // Read by the tests and by the level-complete screen's neighbours.
    bool IsShown() const { return shown; }
    // The opacity of the whole display, as opposed to IsShown, which is a plain flag. The two can
    // differ while the display fades.
    float GetAlpha() const { return displayColour.a; }
    bool IsTopView() const;
    GUIGameLogicProgress* GetManaBar() const { return manaBar; }
    GUIGameLogicProgress* GetEnergyBar() const { return energyBar; }
    KestrelEngine::GUIWindow* GetRootWindow() const { return rootWindow; }
    KestrelEngine::GUIWindow* GetControlWindow() const { return controlWindow; }
    KestrelEngine::GUIWindow* GetStatisticsWindow() const { return statisticsWindow; }
    // The index is not checked. It must lie in 0 to DECORATIONS - 1, since a negative value turns
    // into a huge size_t and reads outside the array.
    KestrelEngine::GUIWindow* GetDecoration(int32_t index) const { return decorations[size_t(index)]; }
    KestrelEngine::GUIWindow* GetLevelTitleWindow() const { return levelTitleWindow; }
    KestrelEngine::GUIWindow* GetScoreTitleWindow() const { return scoreTitleWindow; }
    GUIControl* GetMenuControl() const { return menuControl; }
    GUIControl* GetViewControl() const { return viewControl; }
    GUIControl* GetMinimizeControl() const { return minimizeControl; }
    GUIControl* GetWindowedControl() const { return windowedControl; }
    GUIControl* GetFullscreenControl() const { return fullscreenControl; }
    GUIControl* GetCloseControl() const { return closeControl; }
    GUIControl* GetLevelControl() const { return levelControl; }
    GUIControl* GetScoreControl() const { return scoreControl; }
    KestrelEngine::GUICheckBox* GetCurrentModeCheckBox() const { return currentModeCheckBox; }
    KestrelEngine::ParticleSystem* GetManaParticles() const { return manaParticles; }
    // Hands out the window's own list, not a copy, so iterators and element references are
    // invalidated when the list is changed.
    const std::vector<GUICollectionOfManaEffect*>& GetSoulEffects() const { return soulEffects; }

private:
    // One point of the mana history: a fraction together with the time it belongs to. The time is
    // needed to find the value that was current MANA_LAG ago.
    struct ManaSample {
        float time = 0.0f;
        float fraction = 0.0f;
    };

    GUIControl* MakeControl(int32_t kind, KestrelEngine::Model* animation, KestrelEngine::Model* shape,
                            KestrelEngine::Model* hitArea, KestrelEngine::Model* textArea);
    KestrelEngine::GUIWindow* MakeAreaWindow(KestrelEngine::Model* area);
    GUIControl* CurrentModeControl() const;
    bool HasEnergyBar() const;
    bool AnyControlAnimating() const;
    bool AnyControlVisible() const;
    // The two fraction methods are const and leave the window's own fields alone. The two target
    // methods below are not const, and ManaTarget also takes the frame time, so don't add extra
    // calls to them without checking what they change.
    float ManaFraction() const;
    float EnergyFraction() const;
    float ManaTarget(float dt);
    float EnergyTarget();
    void PlaceManaParticles();
    void QueueTexts(bool topView);
    void StartSoulEffects();

    // The pointers in this group have no default value, so the constructor must set each of them.
    // The window and control pointers further down start as null.
    KestrelEngine::Config* gameConfig;
    KestrelEngine::TimerManager* timerManager;
    KestrelEngine::ModelManager* modelManager;
    KestrelEngine::ParticleSystemManager* particleSystemManager;
    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::GUIFontManager* fontManager;
    KestrelEngine::GUITextManager* textManager;
    KestrelEngine::Controls* controls;
    GameData* gameData;
    GUIMenuWindowManager* menuWindowManager;

    KestrelEngine::GUIWindow* rootWindow = nullptr;
    KestrelEngine::GUIWindow* panelWindow = nullptr;
    KestrelEngine::GUIWindow* controlWindow = nullptr;
    KestrelEngine::GUIWindow* statisticsWindow = nullptr;
    KestrelEngine::GUIWindow* backgroundWindow = nullptr;
    GUIControl* menuControl = nullptr;
    KestrelEngine::GUIButton* menuButton = nullptr;
    GUIControl* viewControl = nullptr;
    KestrelEngine::GUIButton* viewButton = nullptr;
    GUIControl* minimizeControl = nullptr;
    KestrelEngine::GUIButton* minimizeButton = nullptr;
    GUIControl* windowedControl = nullptr;
    KestrelEngine::GUICheckBox* windowedCheckBox = nullptr;
    GUIControl* fullscreenControl = nullptr;
    KestrelEngine::GUICheckBox* fullscreenCheckBox = nullptr;
    KestrelEngine::GUICheckBox* currentModeCheckBox = nullptr;
    GUIControl* closeControl = nullptr;
    KestrelEngine::GUIButton* closeButton = nullptr;
    KestrelEngine::GUIWindow* levelTitleWindow = nullptr;
    GUIControl* levelControl = nullptr;
    KestrelEngine::GUIWindow* levelWindow = nullptr;
    KestrelEngine::GUIWindow* scoreTitleWindow = nullptr;
    GUIControl* scoreControl = nullptr;
    KestrelEngine::GUIWindow* scoreWindow = nullptr;
    GUIGameLogicProgress* manaBar = nullptr;
    GUIGameLogicProgress* energyBar = nullptr;
    std::array<KestrelEngine::GUIWindow*, DECORATIONS> decorations{};
    // Destroying a vector of raw pointers frees only the list. The objects behind the entries need
    // a delete of their own, and exactly one, even if a named field points to the same object.
    std::vector<GUIControl*> fadedControls;
    KestrelEngine::ParticleSystem* manaParticles = nullptr;
    std::vector<GUICollectionOfManaEffect*> soulEffects;
    bool shown = false;
    KestrelEngine::Color displayColour{1.0f, 1.0f, 1.0f, 0.0f};
    // Null until a level is shown and possibly afterwards too, because ShowLevel accepts null
    // parts. Test both this and board before use.
    CameraControl* cameraControl = nullptr;
    Board* board = nullptr;
    bool relax = false;
    // Value-initialised, so each entry starts with time 0 and fraction 0, and a look back before
    // any sample was stored finds no mana.
    std::array<ManaSample, MANA_HISTORY> manaHistory{};
    uint32_t newestSample = 0;
    float historyClock = 0.0f;
};

} // namespace Vorlane
