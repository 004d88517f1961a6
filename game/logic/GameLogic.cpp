/*
 * Wires up one level and runs it frame by frame until the board reports completion or failure. The
 * pieces hold plain pointers to those built before them, so building order matters and teardown
 * runs backwards. Each update steps the base, texts and camera in every state, but the board and
 * its companions only while the level is being played. A win also waits for active items to finish
 * and for a short delay, whereas a failure counts at once.
 */
#include "game/logic/GameLogic.h"

#include "engine/Engine.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "framework/core/ScoreKeeper.h"
#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/ItemManager.h"
#include "game/logic/CameraControl.h"
#include "game/logic/Character.h"
#include "game/logic/Environment.h"
#include "game/data/GameData.h"
#include "game/data/GameLogicData.h"
#include "game/data/LevelManager.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/logic/Tutorial.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

// Points per score event: a destroyed item, a freed lock and the three bonus kinds.
constexpr int32_t SCORE_TABLE[] = {10, 150, 250, 500, 1000};

// A plain cast would turn -1 into 4294967295, an unreachable target or an endless time limit.
uint32_t NonNegative(int32_t value)
{
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}

} // namespace

GameLogic::GameLogic(Engine* engine_, ProfileManager* profileManager_, GameFramework::SoundPlayer* soundPlayer_,
                     GameData* gameData_, GameLogicData* levelData_, Stage* stage_, Level* level_, int32_t lives_,
                     Character* character_, const LevelTextsMaker& makeTexts)
    : GameLogicBase(engine_, soundPlayer_, stage_, level_, lives_), profileManager(profileManager_),
      gameData(gameData_), levelData(levelData_), character(character_), gameLevel(level_), gameStage(stage_)
{
    // The camera file first: a level without one is fatal before anything is built.
    const CameraFileValues cameraValues =
        CameraControl::ReadCameraFile(engine, CameraControl::CameraFilePath(gameLevel));

    // The table index is the score event's id, so reordering the entries changes what each event
    // pays: id 2 gives 250.
    for (int32_t id = 0; id < static_cast<int32_t>(sizeof(SCORE_TABLE) / sizeof(SCORE_TABLE[0])); ++id)
        scoreKeeper->RegisterPoints(id, SCORE_TABLE[id]);

    // Read before the board is built, because the board takes the mode in its constructor. Without
    // a profile the mode stays off.
    const Profile* profile = profileManager ? profileManager->GetCurrentGameProfile() : nullptr;
    relaxMode = profile && profile->IsRelaxMode();

    bonusManager = std::make_unique<BonusManager>(engine, gameData);
    itemManager = std::make_unique<ItemManager>(engine, gameLevel, gameData, bonusManager.get());
    // The texts may stay null; the board then receives a null pointer and Update skips them.
    if (makeTexts)
        textManager = makeTexts(gameData ? gameData->rootWindow : nullptr);
    board = std::make_unique<Board>(engine, soundPlayer, gameData, levelData, character, scoreKeeper,
                                    bonusManager.get(), itemManager.get(), textManager.get(), relaxMode,
                                    NonNegative(gameLevel ? gameLevel->soulsTarget : 0),
                                    NonNegative(gameLevel ? gameLevel->timeLimit : 0));
    environment = std::make_unique<Environment>(engine, gameStage, gameLevel, gameData, levelData, board.get());
    cameraControl = std::make_unique<CameraControl>(engine, gameLevel, board.get(), cameraValues);
    tutorial = std::make_unique<Tutorial>(engine, profileManager, gameData, character, cameraControl.get(), board.get(),
                                          gameLevel);

    levelTimer->SetPaused(false);
    idleTime = 0.0f;
    if (character) {
        character->SetAnimation(CharacterAnimation::GameIdle, 0.0f);
        // The key is a stem: ShowSpeech adds _SIZE, _0 and so on to find the lines. The speech
        // starts after 0.85 and is held for 1.2 once typed.
        character->Say("CHARACTER_LEVEL_BEGIN", 0.85f, 1.2f);
    }
    cameraControl->StartLevelStartMove();
    endTimer = 0.0f;
}

// The board goes before the texts, items and bonuses it points to, and after the tutorial, camera
// and environment that point to it.
GameLogic::~GameLogic()
{
    tutorial.reset();
    cameraControl.reset();
    environment.reset();
    board.reset();
    textManager.reset();
    itemManager.reset();
    bonusManager.reset();
}

void GameLogic::Update()
{
    GameLogicBase::Update();
    if (textManager)
        textManager->Update();
    // Runs ahead of the state check, so a camera move can go on after the level is decided.
    cameraControl->Update();
    if (state != STATE_PLAYING)
        return;

    const float dt = timerManager->GetFrameTime();
    board->Update();
    // A hint after a quiet spell; a cascade leaves no move pair to hint.
    board->UpdateHintTimer(idleTime);

    itemManager->Update();
    bonusManager->Update();
    environment->Update();
    tutorial->Update();

    // The second test keeps a running end move from being restarted every frame.
    if (board->complete && !cameraControl->IsLevelEndMove())
        cameraControl->StartLevelEndMove();

    if (board->complete && !itemManager->HasActiveItems()) {
        // Grows only in frames without active items and is not reset if items become active again.
        // With frames of 0.5 it reads 0.5, 1.0, 1.5, so the third frame wins.
        endTimer += dt;
        if (endTimer > END_DELAY)
            SetState(STATE_WON);
    } else if (board->failed) {
        SetState(STATE_LOST);
    }
}

// The base sees each key first; shifted keys go no further than that.
void GameLogic::OnCheatKey(bool shift, int32_t n)
{
    GameLogicBase::OnCheatKey(shift, n);
    if (shift)
        return;
    switch (n) {
    case 1: board->CollectAllSouls(); break;
    case 2: board->SetTimeUp(); break;
    case 3: board->AddBonus(BonusKind::ItemDestruction); break;
    case 4: board->AddBonus(BonusKind::CombinationDestruction); break;
    case 5: board->AddBonus(BonusKind::ColorDestruction); break;
    default: break;
    }
}

} // namespace Vorlane
