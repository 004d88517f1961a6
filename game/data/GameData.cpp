/*
 * Loads the models, particle systems and shader uses that the menus, the map and the board share,
 * and keeps a pointer to each by its role. Load runs the steps in a fixed order, and each loaded
 * object is also registered with the DataKeeper base. Where a list is filled by number, the
 * position in it is the item type, figure or direction, so the order of loading matters to whoever
 * reads the list. The GUI manager may be null: the shared windows are then left out, and the menu
 * particle systems get a null camera.
 */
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
// The closing separator is needed, because LoadMenuModel appends the name directly.
const char* const MENU_MODELS = "ui\\menus\\models\\";

std::string Number(int n)
{
    return std::to_string(n);
}

} // namespace

GameData::GameData(KestrelEngine::Engine* engine, const std::string& languageCode)
    : DataKeeper(engine, languageCode), guiManager(engine->GetGUIManager())
{ }

// Only the two shared windows are given up here. The models, particle systems and shader uses were
// registered with the base class as they were loaded, so they are not touched.
GameData::~GameData()
{
    if (guiManager != nullptr) {
        guiManager->DestroyGUIWindow(rootWindow);
        guiManager->DestroyGUIWindow(inGameWindow);
    }
    rootWindow = nullptr;
    inGameWindow = nullptr;
}

// Loads without the model manager's own bookkeeping and registers the result with the base class
// instead. New models should come through here, or call AddUnnamedModel themselves as
// LoadBackgroundLayers does.
Model* GameData::LoadModel(const std::string& fileName, uint32_t flags)
{
    Model* model = modelManager->LoadModelUnmanaged(fileName, nullptr, flags);
    AddUnnamedModel(model);
    return model;
}

// The camera passed on is null in two cases: when guiCamera is false, and when there is no GUI
// manager to ask for one.
ParticleSystem* GameData::LoadParticleSystem(const std::string& fileName, bool guiCamera)
{
    ParticleSystem* system = particleSystemManager->LoadParticleSystemUnmanaged(
        fileName, guiCamera && guiManager != nullptr ? guiManager->GetCamera() : nullptr);
    AddUnnamedParticleSystem(system);
    return system;
}

// Hands the same pointer back, so that a shader use can be created, registered and stored in a
// single expression.
ShaderUser* GameData::AddShader(ShaderUser* user)
{
    AddUnnamedShaderUser(user);
    return user;
}

// Reads the list of background layers and loads those that are not marked immediate. The results
// go into parallel lists with one place for each kept entry, except backgroundPauses, which has
// two: the kept entry at place j has its minimum at 2j and its maximum at 2j + 1. If entry 1 of
// four is immediate, the entry indices are 0, 2, 3, and the pauses of entry 3 stand at 4 and 5.
void GameData::LoadBackgroundLayers()
{
    try {
        std::unique_ptr<KestrelEngine::FileTextual> file(fileManager->OpenTextual(BACKGROUND_LIST, false));
        const int32_t count = file->ReadInt();
        // The count is only a hint for the room: a corrupt count must not
        // reserve gigabytes before the entries run out.
        if (count > 0) {
            // The test above keeps out negative counts, which the cast would turn into huge
            // unsigned numbers. A count of 5000 reserves 1024 places, and the lists grow by
            // themselves if more entries follow.
            const std::size_t room = std::min<std::size_t>(std::size_t(count), 1024);
            backgroundModels.reserve(room);
            backgroundParticleSystems.reserve(room);
        }
        for (int32_t i = 0; i < count; ++i) {
            std::string modelName;
            std::string particleName;
            // All six fields are read before any decision to skip, so that the next entry starts
            // at its own first word.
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
            // The marker for a layer without particles is compared in lower case, so "_NONE_"
            // works too.
            if (KestrelEngine::ToLower(particleName) != "_none_")
                system = particleSystemManager->LoadParticleSystemUnmanaged(
                    "ui\\menus\\background\\particles\\" + particleName + ".psf",
                    guiManager != nullptr ? guiManager->GetCamera() : nullptr);
            // A null is stored as well when the layer has no particles; without it the later
            // systems would slip out of step with their models.
            backgroundParticleSystems.push_back(system);
            backgroundPauses.push_back(pauseMinimum);
            backgroundPauses.push_back(pauseMaximum);
            // This is the position in the file, skipped entries included, so it can be larger than
            // the position in these lists.
            backgroundEntryIndices.push_back(i);
            backgroundThresholds.push_back(threshold);
            AddUnnamedModel(model);
            AddUnnamedParticleSystem(system);
        }
    } catch (const KestrelEngine::FileError& error) {
        // A FileError raised anywhere in the block ends the reading, not just that of one entry.
        // The unique_ptr has already closed its hold on the file by then.
        messageManager->LogFatal(error.GetText());
    }
}

Model* GameData::LoadMenuModel(const std::string& name, uint32_t flags)
{
    return LoadModel(MENU_MODELS + name, flags);
}

// Has to run once for each object. A second run would append another set to the lists filled with
// push_back, while the single pointers would be overwritten. A new loading step takes effect only
// when it is added to this table.
void GameData::Load()
{
    // What is loaded, in load order; the loading log shows this order.
    static void (GameData::*const steps[])() = {
        &GameData::LoadBackgroundLayers,
        &GameData::LoadCharacter,
        &GameData::LoadCells,
        &GameData::LoadItems,
        &GameData::LoadBonuses,
        &GameData::CreateSharedWindows,
        &GameData::LoadMenuModels,
        &GameData::LoadControlModels,
        &GameData::LoadMapModels,
        &GameData::LoadInGameModels,
        &GameData::LoadMenuParticleSystems,
    };
    for (auto step : steps)
        (this->*step)();
}

// The host character's figures, their sprite sheets and the speech bubbles
// for one to four lines.
void GameData::LoadCharacter()
{
    for (int n = 0; n < CHARACTER_FIGURES; ++n)
        characterModels.push_back(LoadModel("ui\\menus\\character\\character_" + Number(n) + ".mlf", COLORED));
    // One value for each figure, matched by position. If CHARACTER_FIGURES grows without a new
    // value here, the missing entry is zero, and that figure's sheet is described with zero rows.
    static const uint32_t sheetRows[CHARACTER_FIGURES] = {8, 4, 4};
    for (int n = 0; n < CHARACTER_FIGURES; ++n) {
        // Figures count from 0 but their images from 1, so figure 0 uses the image ending in set1,
        // together with its "_alpha" companion for the opacity.
        const std::string image = "ui\\menus\\textures\\jacko_set" + Number(n + 1);
        ShaderDescriptor descriptor(0);
        KestrelEngine::MakeSpriteShaderDescriptor(descriptor, 8, sheetRows[n], image + ".jpg", image + "_alpha.jpg",
                                                  true);
        characterSheets.push_back(AddShader(shaderManager->CreateShaderUser(descriptor)));
    }
    // The file names count from 1 as well: place k - 1 holds the bubble for k lines of text.
    for (int n = 0; n < SPEECH_BUBBLES; ++n)
        speechBubbleModels[n] = LoadModel("ui\\menus\\character\\text_size" + Number(n + 1) + ".mlf", COLORED);
}

// The cells and the board borders, one per direction.
void GameData::LoadCells()
{
    cellModel = LoadModel("game_objects\\cell\\cell.mlf", COLORED);
    cellSelectionModel = LoadModel("game_objects\\cell\\cell_select.mlf", COLORED);
    lockedCellModel = LoadModel("game_objects\\cell\\cell_block.mlf", 0);
    lockedCellDestructionModel = LoadModel("game_objects\\cell\\cell_block_destroy.mlf", 0);
    cellHintModel = LoadModel("game_objects\\cell\\cell_tip.mlf", COLORED);
    // The number in the file name becomes the position in the list, so the files must be numbered
    // in the order of the directions.
    for (int n = 0; n < BORDER_MODELS; ++n)
        borderModels.push_back(LoadModel("game_objects\\board_border\\border_" + Number(n) + ".mlf", 0));
}

// The items, their vanish models and their shadows.
void GameData::LoadItems()
{
    // Without its model one kind of item is invisible on the board and no
    // level can be played: the start-up stops and names the file.
    for (int n = 0; n < ITEM_TYPES; ++n) {
        const std::string itemModel = "game_objects\\pumpkin\\pumpkin_" + Number(n) + ".mlf";
        // The check needs the full data path, while LoadModel is given the name without that
        // prefix. It also has to come before the load, so that the missing file is reported by its
        // own message.
        if (!fileManager->Exists(KestrelEngine::GetDataPath(itemModel)))
            messageManager->LogFatal("The item model \"" + KestrelEngine::GetDataPath(itemModel) + "\" is missing");
        itemModels.push_back(LoadModel(itemModel, 0));
    }

    // Vanish models are drawn after the scene, unlit and blended.
    for (int n = 0; n < ITEM_TYPES; ++n) {
        Model* model = LoadModel("game_objects\\pumpkin\\pumpkin_" + Number(n) + "_disapper.mlf",
                                 COLORED | KestrelEngine::ModelFlags::GROUP_2);
        model->ClearFlags(KestrelEngine::ModelFlags::LIT);
        // A model without a shader use is still kept, but then nothing here sets up its blending.
        if (ShaderUser* user = model->GetShaderUser()) {
            // The flag turns blending on and the two factors give its weights: the source counts
            // by its alpha, the picture behind it by one minus that. At an alpha of 0.25 the
            // result is a quarter model and three quarters background.
            user->SetFlags(ShaderDescriptor::FLAG_ALPHA_BLEND);
            user->SetBlendFactor(0, KestrelEngine::BlendFactor::SrcAlpha);
            user->SetBlendFactor(1, KestrelEngine::BlendFactor::InvSrcAlpha);
        }
        itemVanishModels.push_back(model);
    }

    // Shadows: one shader use per item type, all on the same images.
    shadowModel = LoadModel("game_objects\\shadow\\shadow.mlf", COLORED);
    for (int n = 0; n < ITEM_TYPES; ++n) {
        // The two-names form blends through the opacity image, so a shadow can fade.
        ShaderDescriptor descriptor(true, "game_objects\\shadow\\textures\\shadow.jpg",
                                    "game_objects\\shadow\\textures\\shadow_alpha.jpg", true);
        // The position is the item type: Shadow::Update looks the shader up by the type of the
        // item it has just been given. Separate uses let the types differ later without a change
        // there.
        shadowShaders.push_back(AddShader(shaderManager->CreateShaderUser(descriptor)));
    }
}

// The bonuses, then the item vanish bursts on the scene's camera.
void GameData::LoadBonuses()
{
    itemDestructionBonusModel = LoadModel("game_objects\\bonuses\\item_destruction.mlf", COLORED);
    combinationDestructionBonusModel = LoadModel("game_objects\\bonuses\\combination_destruction.mlf", COLORED);
    colorDestructionBonusModel = LoadModel("game_objects\\bonuses\\color_destruction.mlf", COLORED);
    // The colour bonus of item type t shows image t + 1.
    for (int n = 1; n <= ITEM_TYPES; ++n) {
        // The loop runs from 1 to ITEM_TYPES inclusive, yet the list still starts at 0, so type 0
        // finds the image 01. The zero in the name is fixed text and not padding: a tenth type
        // would ask for 010.
        ShaderDescriptor descriptor(true, "game_objects\\bonuses\\textures\\bomb_medium_0" + Number(n) + ".jpg", "",
                                    true);
        colorBonusShaders.push_back(AddShader(shaderManager->CreateShaderUser(descriptor)));
    }

    // These bursts play on the board, so guiCamera is false, unlike in LoadMenuParticleSystems.
    // The position in the list is again the item type.
    for (int n = 0; n < ITEM_TYPES; ++n)
        itemVanishParticleSystems.push_back(
            LoadParticleSystem("game_objects\\particles\\pumpkin_" + Number(n) + "_disappear.psf", false));
}

// The in-game window is a child of the root window, so the root has to be created first. Without a
// GUI manager neither pointer is set here.
void GameData::CreateSharedWindows()
{
    if (guiManager == nullptr)
        return;
    rootWindow = guiManager->CreateGUIWindowFromModel(5, KestrelEngine::Vector2(0, 0), KestrelEngine::Vector2(0, 0),
                                                      nullptr, nullptr);
    inGameWindow = guiManager->CreateGUIWindowFromModel(1, KestrelEngine::Vector2(0, 0), KestrelEngine::Vector2(0, 0),
                                                        nullptr, rootWindow);
    if (inGameWindow != nullptr)
        inGameWindow->SetDepth(100);
}

// The menu windows' frames, areas and buttons, and the options, profiles and
// in-game menu controls.
void GameData::LoadMenuModels()
{
    // In this step the window frames, the edit field and the two text models are loaded with
    // COLORED; the areas, buttons, check boxes, sliders and the scroll get no flags.
    backgroundTextAreaModel = LoadMenuModel("background\\text_area.mlf", 0);

    smallWindowFrameModel = LoadMenuModel("small_window\\window.mlf", COLORED);
    smallWindowAreaModel = LoadMenuModel("small_window\\window_area.mlf", 0);
    smallWindowEditModel = LoadMenuModel("small_window\\edit.mlf", COLORED);
    // The bounds of the button loops in this method are written out as numbers. Each has to agree
    // with the size of its array and with the files on disk, which are numbered from 0.
    for (int n = 0; n < 2; ++n)
        smallWindowButtonModels[n] = LoadMenuModel("small_window\\button_" + Number(n) + ".mlf", 0);

    bigWindowFrameModel = LoadMenuModel("big_window\\window.mlf", COLORED);
    bigWindowAreaModel = LoadMenuModel("big_window\\window_area.mlf", 0);
    for (int n = 0; n < 3; ++n)
        bigWindowButtonModels[n] = LoadMenuModel("big_window\\button_" + Number(n) + ".mlf", 0);

    mainMenuFrameModel = LoadMenuModel("main_menu\\window.mlf", COLORED);
    mainMenuAreaModel = LoadMenuModel("main_menu\\window_area.mlf", 0);
    // Seven buttons, so the last file is button_6.
    for (int n = 0; n < 7; ++n)
        mainMenuButtonModels[n] = LoadMenuModel("main_menu\\button_" + Number(n) + ".mlf", 0);

    startGameFrameModel = LoadMenuModel("start_game\\window.mlf", COLORED);
    startGameAreaModel = LoadMenuModel("start_game\\window_area.mlf", 0);
    for (int n = 0; n < 2; ++n)
        startGameButtonModels[n] = LoadMenuModel("start_game\\button_" + Number(n) + ".mlf", 0);

    optionsFullscreenCheckBoxModel = LoadMenuModel("options\\fullscreen_check_box.mlf", 0);
    optionsResolutionButtonLeftModel = LoadMenuModel("options\\resolution_button_left.mlf", 0);
    optionsResolutionButtonRightModel = LoadMenuModel("options\\resolution_button_right.mlf", 0);
    optionsResolutionTextModel = LoadMenuModel("options\\resolution_text.mlf", COLORED);
    optionsResolutionTextAreaModel = LoadMenuModel("options\\resolution_text_area.mlf", 0);
    optionsMusicSliderModel = LoadMenuModel("options\\slider_music.mlf", 0);
    optionsSoundSliderModel = LoadMenuModel("options\\slider_sound.mlf", 0);

    // The profiles window has no frame or area of its own among these models, only its buttons,
    // scroll and text.
    for (int n = 0; n < 4; ++n)
        profilesButtonModels[n] = LoadMenuModel("profiles\\button_" + Number(n) + ".mlf", 0);
    profilesScrollModel = LoadMenuModel("profiles\\scroll.mlf", 0);
    profilesTextModel = LoadMenuModel("profiles\\text.mlf", COLORED);

    gameMenuRelaxCheckBoxModel = LoadMenuModel("game_logic_menu\\relax_check_box.mlf", 0);
    gameMenuFullscreenCheckBoxModel = LoadMenuModel("game_logic_menu\\fullscreen_check_box.mlf", 0);
    gameMenuMusicSliderModel = LoadMenuModel("game_logic_menu\\slider_music.mlf", 0);
    gameMenuSoundSliderModel = LoadMenuModel("game_logic_menu\\slider_sound.mlf", 0);
}

// The shared controls: arrows, button templates, the upgrade button, the
// check box and the scroll bars.
void GameData::LoadControlModels()
{
    arrowUpButtonModel = LoadMenuModel("controls\\button_arrow_up.mlf", COLORED);
    arrowDownButtonModel = LoadMenuModel("controls\\button_arrow_down.mlf", COLORED);
    arrowLeftButtonModel = LoadMenuModel("controls\\button_arrow_left.mlf", COLORED);
    arrowRightButtonModel = LoadMenuModel("controls\\button_arrow_right.mlf", COLORED);

    // Builds one button from three files that share a stem: "button_big" loads button_big.mlf,
    // button_big_selection_area.mlf and button_big_text_area.mlf. The flags reach only the first
    // of them; the two areas are loaded without any.
    auto button = [this](const std::string& stem, uint32_t flags) {
        ButtonTemplate result;
        result.button = LoadMenuModel("controls\\" + stem + ".mlf", flags);
        result.selectionArea = LoadMenuModel("controls\\" + stem + "_selection_area.mlf", 0);
        result.textArea = LoadMenuModel("controls\\" + stem + "_text_area.mlf", 0);
        return result;
    };
    mainMenuButtonTemplate = button("button_main_menu", 0);
    bigButtonTemplate = button("button_big", COLORED);
    smallButtonTemplate = button("button_small", COLORED);
    // The position of a name is the index of its button, so "mode" is 0 and "close" is 3. A larger
    // GAME_LOGIC_BUTTONS needs a name here too: a missing one would be a null pointer, from which
    // no std::string can be made.
    static const char* const gameLogicButtonNames[GAME_LOGIC_BUTTONS] = {"mode", "minimize", "maximize", "close"};
    for (int k = 0; k < GAME_LOGIC_BUTTONS; ++k)
        gameLogicButtons[k] = button("button_game_logic_" + std::string(gameLogicButtonNames[k]), COLORED);

    // The check box and the scroll bars come after the upgrade button.
    upgradeButtonModel = LoadMenuModel("controls\\upgrade.mlf", COLORED);
    checkBoxModel = LoadMenuModel("controls\\check_box.mlf", COLORED);
    // Builds one scroll bar from six files with a common stem; the thumb's files carry "toddler"
    // in their names. Only the bar and the thumb are loaded with COLORED, not the thumb's two
    // limits or the buttons.
    auto scrollBar = [this](const std::string& stem) {
        ScrollBarModels result;
        result.bar = LoadMenuModel("controls\\" + stem + ".mlf", COLORED);
        result.thumb = LoadMenuModel("controls\\" + stem + "_toddler.mlf", COLORED);
        result.thumbMin = LoadMenuModel("controls\\" + stem + "_toddler_min.mlf", 0);
        result.thumbMax = LoadMenuModel("controls\\" + stem + "_toddler_max.mlf", 0);
        result.increaseButton = LoadMenuModel("controls\\" + stem + "_button_increase.mlf", 0);
        result.decreaseButton = LoadMenuModel("controls\\" + stem + "_button_decrease.mlf", 0);
        return result;
    };
    horizontalScrollBar = scrollBar("scroll_h");
    verticalScrollBar = scrollBar("scroll_v");
}

// The campaign map's nodes.
void GameData::LoadMapModels()
{
    // The map keeps its models in a folder of its own outside MENU_MODELS, so these go through
    // LoadModel with the whole path instead of LoadMenuModel.
    const std::string map = "ui\\menus\\map\\models\\";
    mapStartModel = LoadModel(map + "start.mlf", COLORED);
    mapFinishModel = LoadModel(map + "finish.mlf", COLORED);
    mapCheckPointModel = LoadModel(map + "check_point.mlf", COLORED);
    mapPathModel = LoadModel(map + "path.mlf", COLORED);
    mapPathCheckPointModel = LoadModel(map + "path_check_point.mlf", COLORED);
}

// The in-game display and the level-complete window.
void GameData::LoadInGameModels()
{
    // Of the in-game display, only the mana and energy models are loaded with COLORED; their
    // backgrounds and all other parts get no flags.
    gameLogicBackgroundModel = LoadMenuModel("game_logic\\background.mlf", 0);
    gameLogicMenuButtonModel = LoadMenuModel("game_logic\\menu_button.mlf", 0);
    gameLogicLevelNameTextAreaModel = LoadMenuModel("game_logic\\level_name_text_area.mlf", 0);
    gameLogicLevelNameModel = LoadMenuModel("game_logic\\level_name.mlf", 0);
    gameLogicLevelNameTitleTextAreaModel = LoadMenuModel("game_logic\\level_name_title_text_area.mlf", 0);
    gameLogicScoreTextAreaModel = LoadMenuModel("game_logic\\score_text_area.mlf", 0);
    gameLogicScoreModel = LoadMenuModel("game_logic\\score.mlf", 0);
    gameLogicScoreTitleTextAreaModel = LoadMenuModel("game_logic\\score_title_text_area.mlf", 0);
    gameLogicModeButtonModel = LoadMenuModel("game_logic\\mode_button.mlf", 0);
    gameLogicMinimizeButtonModel = LoadMenuModel("game_logic\\minimize_button.mlf", 0);
    gameLogicMaximizeWindowButtonModel = LoadMenuModel("game_logic\\maximize_window_button.mlf", 0);
    gameLogicMaximizeFullscreenButtonModel = LoadMenuModel("game_logic\\maximize_fullscreen_button.mlf", 0);
    gameLogicCloseButtonModel = LoadMenuModel("game_logic\\close_button.mlf", 0);
    gameLogicManaBackgroundModel = LoadMenuModel("game_logic\\mana_background.mlf", 0);
    gameLogicManaModel = LoadMenuModel("game_logic\\mana.mlf", COLORED);
    gameLogicManaTextAreaModel = LoadMenuModel("game_logic\\mana_text_area.mlf", 0);
    gameLogicEnergyBackgroundModel = LoadMenuModel("game_logic\\energy_background.mlf", 0);
    gameLogicEnergyModel = LoadMenuModel("game_logic\\energy.mlf", COLORED);
    gameLogicEnergyTextAreaModel = LoadMenuModel("game_logic\\energy_text_area.mlf", 0);
    // The index matches the number in the file name, from hardware_0 to hardware_6.
    for (int n = 0; n < 7; ++n)
        gameLogicHardwareModels[n] = LoadMenuModel("game_logic\\hardware_" + Number(n) + ".mlf", 0);

    levelCompleteFrameModel = LoadMenuModel("level_complete\\frame.mlf", COLORED);
    levelCompleteUpgradeModel = LoadMenuModel("level_complete\\upgrade.mlf", 0);
    // Unlike its in-game counterpart, this mana background is loaded with COLORED.
    levelCompleteManaBackgroundModel = LoadMenuModel("level_complete\\mana_background.mlf", COLORED);
    levelCompleteManaModel = LoadMenuModel("level_complete\\mana.mlf", COLORED);
    levelCompleteManaTextAreaModel = LoadMenuModel("level_complete\\mana_text_area.mlf", 0);
}

// Menu particle systems, on the GUI camera.
void GameData::LoadMenuParticleSystems()
{
    // The true in these calls asks for the GUI manager's camera, so that the effects are placed in
    // the same view as the menus.
    layerRevealParticleSystem = LoadParticleSystem("ui\\menus\\particles\\upgrade.psf", true);
    cursorTrailParticleSystem = LoadParticleSystem("ui\\menus\\particles\\cursor_train.psf", true);
    cursorClickParticleSystem = LoadParticleSystem("ui\\menus\\particles\\cursor_click.psf", true);
    soulCollectionParticleSystem = LoadParticleSystem("ui\\menus\\particles\\mana_to_progress.psf", true);
    soulProgressParticleSystem = LoadParticleSystem("ui\\menus\\particles\\mana_progress.psf", true);
}

} // namespace Vorlane
