#include "game/data/GameData.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/ShaderUser.h"

namespace Vorlane {

using KestrelEngine::Model;
using KestrelEngine::ParticleSystem;
using KestrelEngine::ShaderDescriptor;
using KestrelEngine::ShaderUser;
using KestrelEngine::TextureAddress;

namespace {

constexpr uint32_t COLORED = KestrelEngine::ModelFlags::COLORED;
const char* const BACKGROUND_LIST = "data\\ui\\menus\\background\\background.ini";
const char* const MENU_MODELS = "ui\\menus\\models\\";

std::string Number(int n)
{
    return std::to_string(n);
}

} // namespace

GameData::GameData(KestrelEngine::Engine* engine, const std::string& languageCode)
    : DataKeeper(engine, languageCode), guiManager(engine->GetGUIManager())
{ }

GameData::~GameData()
{
    if (guiManager != nullptr) {
        guiManager->DestroyGUIWindow(rootWindow);
        guiManager->DestroyGUIWindow(inGameWindow);
    }
    rootWindow = nullptr;
    inGameWindow = nullptr;
}

Model* GameData::LoadModel(const std::string& fileName, uint32_t flags)
{
    Model* model = modelManager->LoadModelUnmanaged(fileName, nullptr, flags);
    AddUnnamedModel(model);
    return model;
}

ParticleSystem* GameData::LoadParticleSystem(const std::string& fileName, bool guiCamera)
{
    ParticleSystem* system = particleSystemManager->LoadParticleSystemUnmanaged(
        fileName, guiCamera && guiManager != nullptr ? guiManager->GetCamera() : nullptr);
    AddUnnamedParticleSystem(system);
    return system;
}

ShaderUser* GameData::AddShader(ShaderUser* user)
{
    AddUnnamedShaderUser(user);
    return user;
}

void GameData::LoadBackgroundLayers()
{
    try {
        std::unique_ptr<KestrelEngine::FileTextual> file(fileManager->OpenTextual(BACKGROUND_LIST, false));
        const int32_t count = file->ReadInt();
        // The count is only a hint for the room: a corrupt count must not
        // reserve gigabytes before the entries run out.
        if (count > 0) {
            const std::size_t room = std::min<std::size_t>(std::size_t(count), 1024);
            backgroundModels.reserve(room);
            backgroundParticleSystems.reserve(room);
        }
        for (int32_t i = 0; i < count; ++i) {
            std::string modelName;
            std::string particleName;
            file->ReadWord(modelName, false);
            file->ReadWord(particleName, false);
            const float pauseMinimum = file->ReadFloat();
            const float pauseMaximum = file->ReadFloat();
            const bool immediate = file->ReadBool();
            const int32_t threshold = file->ReadInt();
            // A file cut short reads empty words forever; stop instead of
            // loading fallbacks for entries that do not exist. The menu
            // background reads the list first and logs the error.
            if (file->HasRunOutOfWords())
                break;
            if (immediate)
                continue; // the menu background builds it itself

            Model* model = modelManager->LoadModelUnmanaged("ui\\menus\\background\\models\\" + modelName + ".mlf",
                                                            nullptr, COLORED);
            backgroundModels.push_back(model);
            ParticleSystem* system = nullptr;
            if (KestrelEngine::ToLower(particleName) != "_none_")
                system = particleSystemManager->LoadParticleSystemUnmanaged(
                    "ui\\menus\\background\\particles\\" + particleName + ".psf",
                    guiManager != nullptr ? guiManager->GetCamera() : nullptr);
            backgroundParticleSystems.push_back(system);
            backgroundPauses.push_back(pauseMinimum);
            backgroundPauses.push_back(pauseMaximum);
            backgroundEntryIndices.push_back(i);
            backgroundThresholds.push_back(threshold);
            AddUnnamedModel(model);
            AddUnnamedParticleSystem(system);
        }
    } catch (const KestrelEngine::FileError& error) {
        messageManager->LogFatal(error.GetText());
    }
}

void GameData::Load()
{
    // 1. Background layers that the menu background leaves to this load.
    LoadBackgroundLayers();

    // 2-3. The host character's figures and their sprite sheets.
    for (int n = 0; n < CHARACTER_FIGURES; ++n)
        characterModels.push_back(LoadModel("ui\\menus\\character\\character_" + Number(n) + ".mlf", COLORED));
    static const uint32_t sheetRows[CHARACTER_FIGURES] = {8, 4, 4};
    for (int n = 0; n < CHARACTER_FIGURES; ++n) {
        const std::string image = "ui\\menus\\textures\\jacko_set" + Number(n + 1);
        ShaderDescriptor descriptor(0);
        KestrelEngine::MakeSpriteShaderDescriptor(descriptor, 8, sheetRows[n], image + ".jpg", image + "_alpha.jpg",
                                                  true);
        characterSheets.push_back(AddShader(shaderManager->CreateShaderUser(descriptor)));
    }

    // 4. Speech bubbles for one to four lines.
    for (int n = 0; n < SPEECH_BUBBLES; ++n)
        speechBubbleModels[n] = LoadModel("ui\\menus\\character\\text_size" + Number(n + 1) + ".mlf", COLORED);

    // 5. Cells.
    cellModel = LoadModel("game_objects\\cell\\cell.mlf", COLORED);
    cellSelectionModel = LoadModel("game_objects\\cell\\cell_select.mlf", COLORED);
    lockedCellModel = LoadModel("game_objects\\cell\\cell_block.mlf", 0);
    lockedCellDestructionModel = LoadModel("game_objects\\cell\\cell_block_destroy.mlf", 0);
    cellHintModel = LoadModel("game_objects\\cell\\cell_tip.mlf", COLORED);

    // 6. Board borders, one per direction.
    for (int n = 0; n < BORDER_MODELS; ++n)
        borderModels.push_back(LoadModel("game_objects\\board_border\\border_" + Number(n) + ".mlf", 0));

    // 7. Items. Without its model one kind of item is invisible on the board
    // and no level can be played: the start-up stops and names the file.
    for (int n = 0; n < ITEM_TYPES; ++n) {
        const std::string itemModel = "game_objects\\pumpkin\\pumpkin_" + Number(n) + ".mlf";
        if (!fileManager->Exists(KestrelEngine::GetDataPath(itemModel)))
            messageManager->LogFatal("The item model \"" + KestrelEngine::GetDataPath(itemModel) + "\" is missing");
        itemModels.push_back(LoadModel(itemModel, 0));
    }

    // 8. Item vanish models: drawn after the scene, unlit and blended.
    for (int n = 0; n < ITEM_TYPES; ++n) {
        Model* model = LoadModel("game_objects\\pumpkin\\pumpkin_" + Number(n) + "_disapper.mlf",
                                 COLORED | KestrelEngine::ModelFlags::GROUP_2);
        model->ClearFlags(KestrelEngine::ModelFlags::LIT);
        if (ShaderUser* user = model->GetShaderUser()) {
            user->SetFlags(ShaderDescriptor::FLAG_ALPHA_BLEND);
            user->SetBlendFactor(0, KestrelEngine::BlendFactor::SrcAlpha);
            user->SetBlendFactor(1, KestrelEngine::BlendFactor::InvSrcAlpha);
        }
        itemVanishModels.push_back(model);
    }

    // 9-10. Shadows: one shader use per item type, all on the same images.
    shadowModel = LoadModel("game_objects\\shadow\\shadow.mlf", COLORED);
    for (int n = 0; n < ITEM_TYPES; ++n) {
        // The two-names form blends through the opacity image, so a shadow can fade.
        ShaderDescriptor descriptor(true, "game_objects\\shadow\\textures\\shadow.jpg",
                                    "game_objects\\shadow\\textures\\shadow_alpha.jpg", true);
        shadowShaders.push_back(AddShader(shaderManager->CreateShaderUser(descriptor)));
    }

    // 11-12. Bonuses; the colour bonus of item type t shows image t + 1.
    itemDestructionBonusModel = LoadModel("game_objects\\bonuses\\item_destruction.mlf", COLORED);
    combinationDestructionBonusModel = LoadModel("game_objects\\bonuses\\combination_destruction.mlf", COLORED);
    colorDestructionBonusModel = LoadModel("game_objects\\bonuses\\color_destruction.mlf", COLORED);
    for (int n = 1; n <= ITEM_TYPES; ++n) {
        ShaderDescriptor descriptor(true, "game_objects\\bonuses\\textures\\bomb_medium_0" + Number(n) + ".jpg", "",
                                    true);
        colorBonusShaders.push_back(AddShader(shaderManager->CreateShaderUser(descriptor)));
    }

    // 13. Item vanish bursts, on the scene's camera.
    for (int n = 0; n < ITEM_TYPES; ++n)
        itemVanishParticleSystems.push_back(
            LoadParticleSystem("game_objects\\particles\\pumpkin_" + Number(n) + "_disappear.psf", false));

    // 14. The two shared windows.
    if (guiManager != nullptr) {
        rootWindow = guiManager->CreateGUIWindowFromModel(5, KestrelEngine::Vector2(0, 0), KestrelEngine::Vector2(0, 0),
                                                          nullptr, nullptr);
        inGameWindow = guiManager->CreateGUIWindowFromModel(1, KestrelEngine::Vector2(0, 0),
                                                            KestrelEngine::Vector2(0, 0), nullptr, rootWindow);
        if (inGameWindow != nullptr)
            inGameWindow->SetDepth(100);
    }

    // 15. Menu and in-game display models.
    auto menu = [this](const std::string& name, uint32_t flags) { return LoadModel(MENU_MODELS + name, flags); };
    backgroundTextAreaModel = menu("background\\text_area.mlf", 0);

    smallWindowFrameModel = menu("small_window\\window.mlf", COLORED);
    smallWindowAreaModel = menu("small_window\\window_area.mlf", 0);
    smallWindowEditModel = menu("small_window\\edit.mlf", COLORED);
    for (int n = 0; n < 2; ++n)
        smallWindowButtonModels[n] = menu("small_window\\button_" + Number(n) + ".mlf", 0);

    bigWindowFrameModel = menu("big_window\\window.mlf", COLORED);
    bigWindowAreaModel = menu("big_window\\window_area.mlf", 0);
    for (int n = 0; n < 3; ++n)
        bigWindowButtonModels[n] = menu("big_window\\button_" + Number(n) + ".mlf", 0);

    mainMenuFrameModel = menu("main_menu\\window.mlf", COLORED);
    mainMenuAreaModel = menu("main_menu\\window_area.mlf", 0);
    for (int n = 0; n < 7; ++n)
        mainMenuButtonModels[n] = menu("main_menu\\button_" + Number(n) + ".mlf", 0);

    startGameFrameModel = menu("start_game\\window.mlf", COLORED);
    startGameAreaModel = menu("start_game\\window_area.mlf", 0);
    for (int n = 0; n < 2; ++n)
        startGameButtonModels[n] = menu("start_game\\button_" + Number(n) + ".mlf", 0);

    optionsFullscreenCheckBoxModel = menu("options\\fullscreen_check_box.mlf", 0);
    optionsResolutionButtonLeftModel = menu("options\\resolution_button_left.mlf", 0);
    optionsResolutionButtonRightModel = menu("options\\resolution_button_right.mlf", 0);
    optionsResolutionTextModel = menu("options\\resolution_text.mlf", COLORED);
    optionsResolutionTextAreaModel = menu("options\\resolution_text_area.mlf", 0);
    optionsMusicSliderModel = menu("options\\slider_music.mlf", 0);
    optionsSoundSliderModel = menu("options\\slider_sound.mlf", 0);

    for (int n = 0; n < 4; ++n)
        profilesButtonModels[n] = menu("profiles\\button_" + Number(n) + ".mlf", 0);
    profilesScrollModel = menu("profiles\\scroll.mlf", 0);
    profilesTextModel = menu("profiles\\text.mlf", COLORED);

    gameMenuRelaxCheckBoxModel = menu("game_logic_menu\\relax_check_box.mlf", 0);
    gameMenuFullscreenCheckBoxModel = menu("game_logic_menu\\fullscreen_check_box.mlf", 0);
    gameMenuMusicSliderModel = menu("game_logic_menu\\slider_music.mlf", 0);
    gameMenuSoundSliderModel = menu("game_logic_menu\\slider_sound.mlf", 0);

    arrowUpButtonModel = menu("controls\\button_arrow_up.mlf", COLORED);
    arrowDownButtonModel = menu("controls\\button_arrow_down.mlf", COLORED);
    arrowLeftButtonModel = menu("controls\\button_arrow_left.mlf", COLORED);
    arrowRightButtonModel = menu("controls\\button_arrow_right.mlf", COLORED);

    auto button = [&menu](const std::string& stem, uint32_t flags) {
        ButtonTemplate result;
        result.button = menu("controls\\" + stem + ".mlf", flags);
        result.selectionArea = menu("controls\\" + stem + "_selection_area.mlf", 0);
        result.textArea = menu("controls\\" + stem + "_text_area.mlf", 0);
        return result;
    };
    mainMenuButtonTemplate = button("button_main_menu", 0);
    bigButtonTemplate = button("button_big", COLORED);
    smallButtonTemplate = button("button_small", COLORED);
    static const char* const gameLogicButtonNames[GAME_LOGIC_BUTTONS] = {"mode", "minimize", "maximize", "close"};
    for (int k = 0; k < GAME_LOGIC_BUTTONS; ++k)
        gameLogicButtons[k] = button("button_game_logic_" + std::string(gameLogicButtonNames[k]), COLORED);

    // The check box and the scroll bars come after the upgrade button.
    upgradeButtonModel = menu("controls\\upgrade.mlf", COLORED);
    checkBoxModel = menu("controls\\check_box.mlf", COLORED);
    auto scrollBar = [&menu](const std::string& stem) {
        ScrollBarModels result;
        result.bar = menu("controls\\" + stem + ".mlf", COLORED);
        result.thumb = menu("controls\\" + stem + "_toddler.mlf", COLORED);
        result.thumbMin = menu("controls\\" + stem + "_toddler_min.mlf", 0);
        result.thumbMax = menu("controls\\" + stem + "_toddler_max.mlf", 0);
        result.increaseButton = menu("controls\\" + stem + "_button_increase.mlf", 0);
        result.decreaseButton = menu("controls\\" + stem + "_button_decrease.mlf", 0);
        return result;
    };
    horizontalScrollBar = scrollBar("scroll_h");
    verticalScrollBar = scrollBar("scroll_v");

    const std::string map = "ui\\menus\\map\\models\\";
    mapStartModel = LoadModel(map + "start.mlf", COLORED);
    mapFinishModel = LoadModel(map + "finish.mlf", COLORED);
    mapCheckPointModel = LoadModel(map + "check_point.mlf", COLORED);
    mapPathModel = LoadModel(map + "path.mlf", COLORED);
    mapPathCheckPointModel = LoadModel(map + "path_check_point.mlf", COLORED);

    gameLogicBackgroundModel = menu("game_logic\\background.mlf", 0);
    gameLogicMenuButtonModel = menu("game_logic\\menu_button.mlf", 0);
    gameLogicLevelNameTextAreaModel = menu("game_logic\\level_name_text_area.mlf", 0);
    gameLogicLevelNameModel = menu("game_logic\\level_name.mlf", 0);
    gameLogicLevelNameTitleTextAreaModel = menu("game_logic\\level_name_title_text_area.mlf", 0);
    gameLogicScoreTextAreaModel = menu("game_logic\\score_text_area.mlf", 0);
    gameLogicScoreModel = menu("game_logic\\score.mlf", 0);
    gameLogicScoreTitleTextAreaModel = menu("game_logic\\score_title_text_area.mlf", 0);
    gameLogicModeButtonModel = menu("game_logic\\mode_button.mlf", 0);
    gameLogicMinimizeButtonModel = menu("game_logic\\minimize_button.mlf", 0);
    gameLogicMaximizeWindowButtonModel = menu("game_logic\\maximize_window_button.mlf", 0);
    gameLogicMaximizeFullscreenButtonModel = menu("game_logic\\maximize_fullscreen_button.mlf", 0);
    gameLogicCloseButtonModel = menu("game_logic\\close_button.mlf", 0);
    gameLogicManaBackgroundModel = menu("game_logic\\mana_background.mlf", 0);
    gameLogicManaModel = menu("game_logic\\mana.mlf", COLORED);
    gameLogicManaTextAreaModel = menu("game_logic\\mana_text_area.mlf", 0);
    gameLogicEnergyBackgroundModel = menu("game_logic\\energy_background.mlf", 0);
    gameLogicEnergyModel = menu("game_logic\\energy.mlf", COLORED);
    gameLogicEnergyTextAreaModel = menu("game_logic\\energy_text_area.mlf", 0);
    for (int n = 0; n < 7; ++n)
        gameLogicHardwareModels[n] = menu("game_logic\\hardware_" + Number(n) + ".mlf", 0);

    levelCompleteFrameModel = menu("level_complete\\frame.mlf", COLORED);
    levelCompleteUpgradeModel = menu("level_complete\\upgrade.mlf", 0);
    levelCompleteManaBackgroundModel = menu("level_complete\\mana_background.mlf", COLORED);
    levelCompleteManaModel = menu("level_complete\\mana.mlf", COLORED);
    levelCompleteManaTextAreaModel = menu("level_complete\\mana_text_area.mlf", 0);

    // 16. Menu particle systems, on the GUI camera.
    layerRevealParticleSystem = LoadParticleSystem("ui\\menus\\particles\\upgrade.psf", true);
    cursorTrailParticleSystem = LoadParticleSystem("ui\\menus\\particles\\cursor_train.psf", true);
    cursorClickParticleSystem = LoadParticleSystem("ui\\menus\\particles\\cursor_click.psf", true);
    soulCollectionParticleSystem = LoadParticleSystem("ui\\menus\\particles\\mana_to_progress.psf", true);
    soulProgressParticleSystem = LoadParticleSystem("ui\\menus\\particles\\mana_progress.psf", true);
}

} // namespace Vorlane
