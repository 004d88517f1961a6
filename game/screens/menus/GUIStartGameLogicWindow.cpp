/*
 * Reads the campaign map into numbered nodes and runs the screen where the player picks a level.
 * Show either opens the window or leaves a mode that the next Update turns into Play at once.
 * UpdateNodes settles the selection, stores it in the profile and decides which nodes are visible;
 * a click in Update leads back to it. Once the window has fully faded in, RunPreview lights the
 * way past the furthest node. The loops stop at the furthest, the first hidden or the first
 * non-path node, so the node list must stay in file order.
 */
#include "game/screens/menus/GUIStartGameLogicWindow.h"

#include <cstdint>

#include "engine/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "framework/players/HeadedFile.h"
#include "game/data/GameData.h"
#include "game/data/LevelManager.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIMapElement.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/menus/GUIScreenParts.h"
#include "tools/GUIDoubleClickDetecter.h"

using namespace KestrelEngine;
using GameFramework::LevelPosition;
using GameFramework::WindowAction;

namespace Vorlane {

namespace {

const float TOLERANCE = 0.0001f;
const Vector2 NO_OFFSET(0.0f, 0.0f);

// True when (a) comes before (b) in the campaign.
bool Before(uint32_t stageA, uint32_t levelA, uint32_t stageB, uint32_t levelB)
{
    // Levels are compared only within one stage: stage 1 level 5 comes before stage 2 level 0.
    return stageA < stageB || (stageA == stageB && levelA < levelB);
}

} // namespace

std::vector<MapNode> GUIStartGameLogicWindow::ReadMap(FileManager* fileManager, const std::string& name)
{
    GameFramework::HeadedFile headed(fileManager, MAGIC, VERSION);
    headed.Open(name, GameFramework::HeadedFile::MODE_READ);
    FileBinary* file = headed.GetFile();
    // A record is a 4-byte kind and 16 floats, so a map of 10 nodes must be 17 + 68 * 10 = 697
    // bytes long. The sum is made in 64 bits so that a huge count cannot wrap round to a matching
    // size, and the reserve below relies on this check.
    const uint32_t count = GameFramework::ReadUInt32(file);
    // The count and the size must agree before anything is made of them.
    if (uint64_t(BODY_START) + uint64_t(RECORD_SIZE) * count != file->GetSize())
        throw FileError("Incorrect \"" + name + "\" file length");

    std::vector<MapNode> nodes;
    nodes.reserve(count);
    uint32_t stage = 0, level = 0;
    for (uint32_t i = 0; i < count; ++i) {
        MapNode node;
        node.kind = GameFramework::ReadInt32(file);
        for (float& element : node.placement.m)
            element = GameFramework::ReadFloat32(file);
        // The kind picks one of four node models; any other has none.
        if (node.kind < 0 || node.kind >= GUIMapElement::KIND_COUNT)
            throw FileError("Incorrect \"" + name + "\" node kind (" + IntToString(node.kind) + ")");
        // A check point opens a new stage and is its level 0. Path, path, check point, path are
        // numbered (0,0), (0,1), (1,0), (1,1) as stage and level.
        if (node.kind == GUIMapElement::KIND_CHECK_POINT) {
            ++stage;
            level = 0;
        }
        node.stage = stage;
        node.level = level++;
        nodes.push_back(node);
    }
    headed.Close();
    return nodes;
}

GUIStartGameLogicWindow::GUIStartGameLogicWindow(Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                                                 GameData* gameData, GUIMenuWindowManager* manager,
                                                 LevelManager* levelManager, ProfileManager* profileManager,
                                                 GUIWindow* parent, GUIBackgroundWindow* background)
    : GUIMenuWindow(engine, soundPlayer, gameData, manager, FRAME_START_GAME, parent, background),
      messageManager(engine->GetMessageManager()), fileManager(engine->GetFileManager()), levelManager(levelManager),
      profileManager(profileManager)
{
    // Read before anything is made: a bad map ends the game here.
    std::vector<MapNode> read;
    try {
        read = ReadMap(fileManager, MAP_FILE);
    } catch (const FileError& error) {
        messageManager->LogFatal(error.GetText());
    }
    backControl = MakeButtonControl(engine, gameData, gameData->startGameButtonModels[0], gameData->smallButtonTemplate,
                                    frameWindow);
    startControl = MakeButtonControl(engine, gameData, gameData->startGameButtonModels[1],
                                     gameData->smallButtonTemplate, frameWindow);
    backButton = backControl->GetButton();
    startButton = startControl->GetButton();
    controls.push_back(backControl);
    controls.push_back(startControl);
    SetTitleKey("START_GAME_TITLE");
    // Made before the nodes, which are given its plain pointer.
    detecter = std::make_unique<GameTools::GUIDoubleClickDetecter>(engine);

    nodes.reserve(read.size());
    for (const MapNode& node : read)
        nodes.push_back(new GUIMapElement(engine, gameData, detecter.get(), node.kind, node.placement, node.stage,
                                          node.level, frameWindow));
    CheckAgainstLevels();
    footerWindow->ClearFlags(GUI_WINDOW_SHOWN);
}

GUIStartGameLogicWindow::~GUIStartGameLogicWindow()
{
    // The nodes go before the detecter, because they were built with a pointer to it.
    for (GUIMapElement* node : nodes)
        delete node;
    nodes.clear();
    detecter.reset();
    delete startControl;
    delete backControl;
}

void GUIStartGameLogicWindow::CheckAgainstLevels()
{
    // Without a level manager there is nothing to compare with, and the preview stays allowed.
    if (!levelManager)
        return;
    // Nodes are numbered in order, so equal counts per stage mean every node
    // names its own level.
    std::vector<uint32_t> perStage;
    for (const GUIMapElement* node : nodes) {
        // Growing with zeros gives a stage without nodes the count 0, so the comparison below
        // still sees it.
        if (node->GetStage() >= perStage.size())
            perStage.resize(node->GetStage() + 1, 0);
        ++perStage[node->GetStage()];
    }
    // Stage counts are compared first, then the levels of each stage up to the first difference.
    // Nodes of 5 and 6 against level lists of 5 and 7 disagree at stage 1.
    bool agree = perStage.size() == levelManager->GetStageCount();
    for (uint32_t s = 0; agree && s < perStage.size(); ++s)
        agree = perStage[s] == levelManager->GetLevelCount(s);
    previewAllowed = agree;
    if (!agree)
        messageManager->LogWarning("The campaign map \"" + std::string(MAP_FILE) +
                                   "\" does not match the level lists; the way ahead is not previewed");
}

void GUIStartGameLogicWindow::Show(int32_t showMode)
{
    GUIStartGameLogicWindowBase::Show(showMode);
    // These modes open no window; the mode is left set for Update, which answers with Play.
    if (mode == MODE_LEVEL_COMPLETE || mode == MODE_RESTART)
        return;
    Profile* profile = profileManager ? profileManager->GetCurrentGameProfile() : nullptr;
    if (mode == MODE_CONTINUE) {
        if (profile && profile->HasSavedGame())
            return;
        // There is no saved game to continue, so the map opens instead. The mode must be cleared,
        // or the next Update would take it for a continue and start playing.
        mode = 0;
    }
    SetOpen(true);
    if (background)
        background->DisableLogoLink();
    if (profile)
        UpdateNodes(profile->GetCurrentPosition().stage, profile->GetCurrentPosition().level);
    // Nodes start transparent and then take the window's fade in Update.
    for (GUIMapElement* node : nodes)
        node->SetAlpha(0.0f);
    if (mode == MODE_STAGE_COMPLETE)
        for (GUIMapElement* node : nodes)
            node->Lock();
    previewRunning = true;
    previewTime = 0.0f;
}

void GUIStartGameLogicWindow::Hide()
{
    SetOpen(false);
    if (!background)
        return;
    // The action decides what becomes of the logo link, so it must be set before Hide is called.
    if (action == WindowAction::Play)
        background->HideLogoLink();
    else
        background->EnableLogoLink();
}

void GUIStartGameLogicWindow::UpdateNodes(uint32_t stage, uint32_t level)
{
    Profile* profile = profileManager ? profileManager->GetCurrentGameProfile() : nullptr;
    if (!profile)
        return;
    // The wanted position is held back to the furthest one. With the furthest at (2,3), both (3,0)
    // and (2,5) become (2,3), while (1,4) stays as it is.
    const LevelPosition furthest = profile->GetFurthestPosition();
    if (stage > furthest.stage) {
        stage = furthest.stage;
        level = furthest.level;
    } else if (stage == furthest.stage && level > furthest.level) {
        level = furthest.level;
    }

    // All nodes are reset first, which also hides the ones the preview had shown beyond the
    // furthest position.
    for (GUIMapElement* node : nodes) {
        if (node->GetKind() == GUIMapElement::KIND_PATH)
            node->SetCheckPointLook(false);
        node->SetVisible(false);
    }
    for (GUIMapElement* node : nodes) {
        if (Before(node->GetStage(), node->GetLevel(), stage, level)) {
            node->SetState(GUIMapElement::STATE_BEHIND);
        } else if (node->GetStage() == stage && node->GetLevel() == level) {
            if (node->GetKind() == GUIMapElement::KIND_PATH)
                node->SetCheckPointLook(true);
            node->SetState(GUIMapElement::STATE_SELECTED);
            // The profile is written only when a node carries the wanted stage and level.
            profile->SetCurrentPosition(LevelPosition(stage, level));
            profile->Save();
        } else {
            node->SetState(GUIMapElement::STATE_REACHED);
        }
        node->SetVisible(true);
        // The furthest node is the last one shown; those after it stay hidden until the preview
        // brings them up.
        if (node->GetStage() == furthest.stage && node->GetLevel() == furthest.level)
            break;
    }
    if (manager)
        manager->UpdateProgress();
}

void GUIStartGameLogicWindow::Update()
{
    GUIStartGameLogicWindowBase::Update();
    if (mode == MODE_RESTART || mode == MODE_CONTINUE || mode == MODE_LEVEL_COMPLETE) {
        action = WindowAction::Play;
        // Cleared so that the next Update does not raise Play again.
        mode = 0;
        return;
    }

    // The fade must be full both before and after the window's update. A frame going from 0.95 to
    // 1 does not count yet and still passes through the alpha branch below, which leaves the nodes
    // opaque; a frame going from 1 to 0.95 no longer counts.
    const bool wasFull = GetFade() + TOLERANCE > 1.0f;
    GUIMenuWindow::Update();
    const bool fullyShown = wasFull && GetFade() + TOLERANCE > 1.0f;
    if (!frameWindow->IsVisible())
        return;

    if (backButton && backButton->clicked)
        action = WindowAction::MainMenu;
    // Tested after BACK, so START wins if both are clicked in one frame.
    if (startButton && startButton->clicked)
        action = WindowAction::Play;

    if (backButton)
        backButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, NO_OFFSET, controlColor, "BACK");
    if (startButton)
        startButton->AddTextByKey(ALIGN_CENTRED, LABEL_FONT, NO_OFFSET, controlColor,
                                  mode == MODE_STAGE_COMPLETE ? "START_GAME_CONTINUE" : "START_GAME_START");

    // Updated during fades too, and before the nodes are asked about double clicks.
    detecter->Update();

    if (!fullyShown) {
        for (GUIMapElement* node : nodes)
            node->SetAlpha(GetFade());
        return;
    }

    for (size_t i = 0; i < nodes.size(); ++i) {
        GUIMapElement* node = nodes[i];
        // Reached nodes form an unbroken run from the start of the list, so the first hidden or
        // previewed node ends the part that can be hovered or selected.
        if (!node->IsVisible() || node->GetState() == GUIMapElement::STATE_AHEAD)
            break;
        // Of overlapping nodes only the first in the file lights up.
        node->UpdateHover(i == 0 || !nodes[i - 1]->IsHovered());
        if (node->IsClicked()) {
            UpdateNodes(node->GetStage(), node->GetLevel());
            // UpdateNodes has just changed states and visibility, so the walk does not go on over
            // them.
            break;
        }
    }

    // Runs after the selection loop, so a node selected in this frame is already stored in the
    // profile when Play is raised.
    for (GUIMapElement* node : nodes)
        if (node->IsVisible() && node->IsDoubleClicked())
            action = WindowAction::Play;

    if (previewRunning) {
        previewTime += timerManager->GetFrameTime();
        RunPreview();
    }
}

int32_t GUIStartGameLogicWindow::PreviewStart() const
{
    Profile* profile = profileManager ? profileManager->GetCurrentGameProfile() : nullptr;
    if (!profile || !previewAllowed)
        return -1;
    const LevelPosition furthest = profile->GetFurthestPosition();
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]->GetStage() == furthest.stage) {
            // Nodes of a stage lie side by side with levels from 0, so the level is an offset from
            // the stage's first node. If stage 1 begins at index 5, the furthest position (1,2) is
            // index 7. This holds only while map and level lists agree, hence the previewAllowed
            // check.
            const size_t start = i + furthest.level;
            return start < nodes.size() ? int32_t(start) : -1;
        }
    }
    return -1;
}

void GUIStartGameLogicWindow::RunPreview()
{
    const int32_t start = PreviewStart();
    if (start < 0)
        return;
    // Pass 0 fades the nodes in and pass 1, starting 0.6 later, fades them out by overwriting the
    // alpha of pass 0. Each node runs 0.15 behind the one before it: at time 0.4 the first three
    // nodes have alphas 1, 0.83 and 0.33, and the fourth has not begun.
    for (int pass = 0; pass < 2; ++pass) {
        float t = pass == 0 ? previewTime : previewTime - PREVIEW_FADE_OUT_START;
        if (t < 0.0f)
            continue;
        for (size_t i = size_t(start) + 1; i < nodes.size(); ++i) {
            GUIMapElement* node = nodes[i];
            if (!node->IsVisible()) {
                node->SetVisible(true);
                // STATE_AHEAD is what keeps Update from hovering or selecting a node that is
                // visible only for the preview.
                node->SetState(GUIMapElement::STATE_AHEAD);
            }
            float alpha;
            if (t <= PREVIEW_FADE)
                alpha = pass == 0 ? t / PREVIEW_FADE : 1.0f - t / PREVIEW_FADE;
            else
                alpha = pass == 0 ? 1.0f : 0.0f;
            node->SetAlpha(alpha);
            t -= PREVIEW_SPACING;
            // The wave ends with the next node that is not a path. Once the fade-out is more than
            // 1 past that node's turn, the wave starts again: with four nodes ahead, when the time
            // exceeds 0.6 + 4 * 0.15 + 1 = 2.2.
            if (node->GetKind() != GUIMapElement::KIND_PATH) {
                if (pass == 1 && t > 1.0f)
                    previewTime = 0.0f;
                break;
            }
            // The wave has not come to the next node yet, so the nodes from there on keep their
            // alpha.
            if (t < TOLERANCE)
                break;
        }
    }
}

} // namespace Vorlane
