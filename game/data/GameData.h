// The game-wide resources: every model, shader use, particle system and the
// two shared GUI windows that the menus, the host character, the in-game
// display and the board use, loaded once behind the start-up loading screen.
// Users read the typed fields directly; the keeper owns every object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/DataKeeper.h"

namespace KestrelEngine {
class Engine;
class GUIManager;
class GUIWindow;
class Model;
class ParticleSystem;
class ShaderUser;
} // namespace KestrelEngine

namespace Vorlane {

class GameData : public GameFramework::DataKeeper {
public:
    static constexpr int CHARACTER_FIGURES = 3;
    static constexpr int SPEECH_BUBBLES = 4;
    static constexpr int BORDER_MODELS = 4;
    static constexpr int ITEM_TYPES = 5;

    // A button of the 3D-bound controls: its look and its two invisible areas.
    struct ButtonTemplate {
        KestrelEngine::Model* button = nullptr;
        KestrelEngine::Model* selectionArea = nullptr;
        KestrelEngine::Model* textArea = nullptr;
    };

    // A scroll bar: the bar, its thumb ("toddler") with the thumb's two end
    // parts, and the two step buttons.
    struct ScrollBarModels {
        KestrelEngine::Model* bar = nullptr;
        KestrelEngine::Model* thumb = nullptr;
        KestrelEngine::Model* thumbMin = nullptr;
        KestrelEngine::Model* thumbMax = nullptr;
        KestrelEngine::Model* increaseButton = nullptr;
        KestrelEngine::Model* decreaseButton = nullptr;
    };

    // The in-game buttons in file order: mode, minimize, maximize, close.
    enum GameLogicButton {
        MODE_BUTTON = 0,
        MINIMIZE_BUTTON,
        MAXIMIZE_BUTTON,
        CLOSE_BUTTON,
        GAME_LOGIC_BUTTONS
    };

    // Nothing is loaded here; the GUI manager is taken from the engine.
    GameData(KestrelEngine::Engine* engine, const std::string& languageCode);
    // Destroys the two windows, then the base deletes every registered object.
    ~GameData() override;

    // Replaces the base load; runs once on the loading worker and makes no
    // device call. A missing background list is fatal.
    void Load() override;

    // ---- Group 1: engine link, background layers, character, board ----
    KestrelEngine::GUIManager* guiManager = nullptr;

    // One entry per background layer loaded here, in file order.
    std::vector<KestrelEngine::Model*> backgroundModels;
    std::vector<KestrelEngine::ParticleSystem*> backgroundParticleSystems; // null: the layer names none
    std::vector<float> backgroundPauses;                                   // two per layer: minimum, maximum seconds
    std::vector<int32_t> backgroundEntryIndices;                           // the layer's entry number in the file
    std::vector<int32_t> backgroundThresholds;                             // 0: always shown; else campaign progress

    std::vector<KestrelEngine::Model*> characterModels;            // figures 0..2
    std::vector<KestrelEngine::ShaderUser*> characterSheets;       // figures 0..2
    KestrelEngine::Model* speechBubbleModels[SPEECH_BUBBLES] = {}; // bubbles for 1..4 lines

    KestrelEngine::Model* cellModel = nullptr;
    KestrelEngine::Model* cellSelectionModel = nullptr;
    KestrelEngine::Model* lockedCellModel = nullptr;
    KestrelEngine::Model* lockedCellDestructionModel = nullptr;
    KestrelEngine::Model* cellHintModel = nullptr;
    std::vector<KestrelEngine::Model*> borderModels; // 0..3

    std::vector<KestrelEngine::Model*> itemModels;       // per item type 0..4
    std::vector<KestrelEngine::Model*> itemVanishModels; // per item type, blended, unlit, group 2
    KestrelEngine::Model* shadowModel = nullptr;
    std::vector<KestrelEngine::ShaderUser*> shadowShaders; // per item type, equal but separate

    KestrelEngine::Model* itemDestructionBonusModel = nullptr;
    KestrelEngine::Model* combinationDestructionBonusModel = nullptr;
    KestrelEngine::Model* colorDestructionBonusModel = nullptr;
    std::vector<KestrelEngine::ShaderUser*> colorBonusShaders;             // per item type
    std::vector<KestrelEngine::ParticleSystem*> itemVanishParticleSystems; // per item type, scene camera

    KestrelEngine::GUIWindow* rootWindow = nullptr;   // no model
    KestrelEngine::GUIWindow* inGameWindow = nullptr; // child of the root, depth 100

    // ---- Group 2: menu and in-game display models ----
    KestrelEngine::Model* backgroundTextAreaModel = nullptr;

    KestrelEngine::Model* smallWindowFrameModel = nullptr;
    KestrelEngine::Model* smallWindowAreaModel = nullptr;
    KestrelEngine::Model* smallWindowEditModel = nullptr;
    KestrelEngine::Model* smallWindowButtonModels[2] = {};

    KestrelEngine::Model* bigWindowFrameModel = nullptr;
    KestrelEngine::Model* bigWindowAreaModel = nullptr;
    KestrelEngine::Model* bigWindowButtonModels[3] = {};

    KestrelEngine::Model* mainMenuFrameModel = nullptr;
    KestrelEngine::Model* mainMenuAreaModel = nullptr;
    KestrelEngine::Model* mainMenuButtonModels[7] = {}; // button 1 is read by no screen

    KestrelEngine::Model* startGameFrameModel = nullptr;
    KestrelEngine::Model* startGameAreaModel = nullptr;
    KestrelEngine::Model* startGameButtonModels[2] = {};

    KestrelEngine::Model* optionsFullscreenCheckBoxModel = nullptr;
    KestrelEngine::Model* optionsResolutionButtonLeftModel = nullptr;
    KestrelEngine::Model* optionsResolutionButtonRightModel = nullptr;
    KestrelEngine::Model* optionsResolutionTextModel = nullptr;
    KestrelEngine::Model* optionsResolutionTextAreaModel = nullptr;
    KestrelEngine::Model* optionsMusicSliderModel = nullptr;
    KestrelEngine::Model* optionsSoundSliderModel = nullptr;

    KestrelEngine::Model* profilesButtonModels[4] = {};
    KestrelEngine::Model* profilesScrollModel = nullptr;
    KestrelEngine::Model* profilesTextModel = nullptr;

    KestrelEngine::Model* gameMenuRelaxCheckBoxModel = nullptr;
    KestrelEngine::Model* gameMenuFullscreenCheckBoxModel = nullptr;
    KestrelEngine::Model* gameMenuMusicSliderModel = nullptr;
    KestrelEngine::Model* gameMenuSoundSliderModel = nullptr;

    KestrelEngine::Model* arrowUpButtonModel = nullptr;
    KestrelEngine::Model* arrowDownButtonModel = nullptr;
    KestrelEngine::Model* arrowLeftButtonModel = nullptr;
    KestrelEngine::Model* arrowRightButtonModel = nullptr;

    ButtonTemplate mainMenuButtonTemplate;
    ButtonTemplate bigButtonTemplate;
    ButtonTemplate smallButtonTemplate;
    ButtonTemplate gameLogicButtons[GAME_LOGIC_BUTTONS];

    KestrelEngine::Model* upgradeButtonModel = nullptr;
    KestrelEngine::Model* checkBoxModel = nullptr;
    ScrollBarModels horizontalScrollBar;
    ScrollBarModels verticalScrollBar;

    // Campaign map nodes.
    KestrelEngine::Model* mapStartModel = nullptr;
    KestrelEngine::Model* mapFinishModel = nullptr;
    KestrelEngine::Model* mapCheckPointModel = nullptr;
    KestrelEngine::Model* mapPathModel = nullptr;
    KestrelEngine::Model* mapPathCheckPointModel = nullptr;

    // In-game display.
    KestrelEngine::Model* gameLogicBackgroundModel = nullptr;
    KestrelEngine::Model* gameLogicMenuButtonModel = nullptr;
    KestrelEngine::Model* gameLogicLevelNameTextAreaModel = nullptr;
    KestrelEngine::Model* gameLogicLevelNameModel = nullptr;
    KestrelEngine::Model* gameLogicLevelNameTitleTextAreaModel = nullptr;
    KestrelEngine::Model* gameLogicScoreTextAreaModel = nullptr;
    KestrelEngine::Model* gameLogicScoreModel = nullptr;
    KestrelEngine::Model* gameLogicScoreTitleTextAreaModel = nullptr;
    KestrelEngine::Model* gameLogicModeButtonModel = nullptr;
    KestrelEngine::Model* gameLogicMinimizeButtonModel = nullptr;
    KestrelEngine::Model* gameLogicMaximizeWindowButtonModel = nullptr;
    KestrelEngine::Model* gameLogicMaximizeFullscreenButtonModel = nullptr;
    KestrelEngine::Model* gameLogicCloseButtonModel = nullptr;
    KestrelEngine::Model* gameLogicManaBackgroundModel = nullptr;
    KestrelEngine::Model* gameLogicManaModel = nullptr;
    KestrelEngine::Model* gameLogicManaTextAreaModel = nullptr;
    KestrelEngine::Model* gameLogicEnergyBackgroundModel = nullptr;
    KestrelEngine::Model* gameLogicEnergyModel = nullptr;
    KestrelEngine::Model* gameLogicEnergyTextAreaModel = nullptr;
    KestrelEngine::Model* gameLogicHardwareModels[7] = {};

    // Level complete.
    KestrelEngine::Model* levelCompleteFrameModel = nullptr;
    KestrelEngine::Model* levelCompleteUpgradeModel = nullptr;
    KestrelEngine::Model* levelCompleteManaBackgroundModel = nullptr;
    KestrelEngine::Model* levelCompleteManaModel = nullptr;
    KestrelEngine::Model* levelCompleteManaTextAreaModel = nullptr;

    // ---- Group 3: menu particle systems, on the GUI manager's camera ----
    KestrelEngine::ParticleSystem* cursorTrailParticleSystem = nullptr;
    KestrelEngine::ParticleSystem* cursorClickParticleSystem = nullptr;
    KestrelEngine::ParticleSystem* layerRevealParticleSystem = nullptr;
    KestrelEngine::ParticleSystem* soulCollectionParticleSystem = nullptr;
    KestrelEngine::ParticleSystem* soulProgressParticleSystem = nullptr;

private:
    void LoadBackgroundLayers();
    void LoadCharacter();
    void LoadCells();
    void LoadItems();
    void LoadBonuses();
    void CreateSharedWindows();
    void LoadMenuModels();
    void LoadControlModels();
    void LoadMapModels();
    void LoadInGameModels();
    void LoadMenuParticleSystems();
    KestrelEngine::Model* LoadMenuModel(const std::string& name, uint32_t flags);
    KestrelEngine::Model* LoadModel(const std::string& fileName, uint32_t flags);
    KestrelEngine::ParticleSystem* LoadParticleSystem(const std::string& fileName, bool guiCamera);
    KestrelEngine::ShaderUser* AddShader(KestrelEngine::ShaderUser* user);
};

} // namespace Vorlane
