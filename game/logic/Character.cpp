/*
 * Runs three animated figures, of which one at most is current, along with what they say. Game
 * events, hovers and delayed requests all end in SetAnimation, which picks the figure from the
 * animation id and starts its clip. Update then fires the delayed request, looks for new hovers,
 * sends finished one-shot clips back to idle, and finally fades and advances the figures and the
 * speech. The current and previous ids and the time since the last change are shared state: from
 * them UpdateFigures decides who fades in and who fades out.
 */
#include "game/logic/Character.h"

#include <algorithm>

#include "engine/core/BoundingBox.h"
#include "engine/core/Color.h"
#include "engine/Engine.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ShaderUser.h"
#include "framework/players/ProfileBase.h"
#include "framework/sound/SoundPlayer.h"
#include "game/data/GameData.h"
#include "game/data/LevelManager.h"
#include "game/logic/CharacterBackground.h"
#include "game/logic/ProfileManager.h"
#include "tools/GUITextPrinter.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

// Serves both as the shortest delay worth queueing and as the opacity below which a figure counts
// as gone.
constexpr float TOLERANCE = 0.0001f;
constexpr int32_t MENU_DEPTH = 20;
constexpr int32_t GAME_DEPTH = 1;
// Each count must cover the last frame used in CLIPS: figure 0 goes up to 63, the other two up to
// 31.
constexpr uint32_t FIGURE_FRAMES[Character::FIGURES] = {64, 32, 32};

// Neighbouring clips of a figure share their border frame, as with 0..8 and 8..20. FigureOf
// assigns a clip to its figure, so the order of the table does not matter.
struct Clip {
    CharacterAnimation id;
    uint32_t first;
    uint32_t last;
};

// Frame ranges of each figure's sheet.
const Clip CLIPS[] = {
    {CharacterAnimation::MenuIdle, 0, 8},        {CharacterAnimation::MenuGreeting, 8, 20},
    {CharacterAnimation::MenuFarewell, 20, 31},  {CharacterAnimation::DialogIdle, 0, 14},
    {CharacterAnimation::DialogGesture, 14, 31}, {CharacterAnimation::GameIdle, 0, 9},
    {CharacterAnimation::Praise0, 9, 15},        {CharacterAnimation::Praise1, 15, 23},
    {CharacterAnimation::Praise2, 23, 31},       {CharacterAnimation::Talk, 56, 63},
    {CharacterAnimation::BadSwap, 31, 38},       {CharacterAnimation::Unused12, 38, 46},
    {CharacterAnimation::LevelLost, 46, 56},
};

// What a hover over each figure starts while it idles.
const CharacterAnimation HOVER_REACTIONS[Character::FIGURES] = {
    CharacterAnimation::Talk, CharacterAnimation::DialogGesture, CharacterAnimation::MenuGreeting};

int32_t Id(CharacterAnimation id)
{
    return static_cast<int32_t>(id);
}

// Decides which clips loop. All others play once, and Update waits for their end.
bool IsIdle(CharacterAnimation id)
{
    return id == CharacterAnimation::MenuIdle || id == CharacterAnimation::DialogIdle ||
           id == CharacterAnimation::GameIdle;
}

Color White(float alpha)
{
    return Color(1.0f, 1.0f, 1.0f, alpha);
}

} // namespace

// Works on the numeric values of the ids, so renumbering the enumeration moves clips to other
// figures. An id outside 1..13 has no figure, and SetAnimation ignores it.
int Character::FigureOf(CharacterAnimation id)
{
    const int32_t n = Id(id);
    if (n >= 1 && n <= 3)
        return 2;
    if (n >= 4 && n <= 5)
        return 1;
    if (n >= 6 && n <= 13)
        return 0;
    return -1;
}

CharacterAnimation Character::IdleOf(int figure)
{
    switch (figure) {
    case 0: return CharacterAnimation::GameIdle;
    case 1: return CharacterAnimation::DialogIdle;
    case 2: return CharacterAnimation::MenuIdle;
    default: return CharacterAnimation::None;
    }
}

// The text and font managers are fetched through the guiManager member, which must therefore be
// declared before them in the class. gameData must not be null, while background may be.
Character::Character(Engine* engine, LevelManager* levelManager, ProfileManager* profileManager,
                     GameFramework::SoundPlayer* soundPlayer, GameData* gameData, CharacterBackground* background)
    : engine(engine), log(engine->GetMessageManager()), timerManager(engine->GetTimerManager()),
      controls(engine->GetControls()), guiManager(engine->GetGUIManager()), textManager(guiManager->GetTextManager()),
      fontManager(guiManager->GetFontManager()), levelManager(levelManager), profileManager(profileManager),
      soundPlayer(soundPlayer), gameData(gameData), background(background)
{
    GUIWindow* menuParent = background ? background->GetMenuParentWindow() : nullptr;
    for (int f = 0; f < FIGURES; ++f) {
        // A missing model is passed on as null; the figure still gets its windows and control, so
        // the other methods need no check for it.
        const Model* figureModel =
            size_t(f) < gameData->characterModels.size() ? gameData->characterModels[f] : nullptr;
        // Figure 0 belongs to the game window and the others to the menu. SetMode can move figure
        // 0 later.
        GUIWindow* parent = f == 0 ? gameData->inGameWindow : menuParent;
        // At (0, 0) with size (1, 1) the model stands where it was authored.
        GUIWindow* window = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_VERTEX_COLORS, Vector2(0.0f, 0.0f),
                                                                 Vector2(1.0f, 1.0f), figureModel, parent);
        window->SetDepth(f == 0 ? GAME_DEPTH : MENU_DEPTH);
        if (size_t(f) < gameData->characterSheets.size() && gameData->characterSheets[f])
            window->SetShader(gameData->characterSheets[f]);
        figureWindows[f] = window;
        figureShaders[f] = window->GetShaderUser();

        // Owned by this object and deleted in the destructor.
        AnimationControl* control = new AnimationControl(log, timerManager, FIGURE_FRAMES[f]);
        control->speed = FRAMES_PER_SECOND;
        control->interpolate = false;
        for (const Clip& clip : CLIPS)
            if (FigureOf(clip.id) == f)
                control->AddAnimation(Id(clip.id), clip.first, clip.last);
        figureControls[f] = control;

        // An invisible top-level window over the figure's box catches the cursor.
        Vector2 at(0.0f, 0.0f), extent(0.0f, 0.0f);
        if (figureModel) {
            const BoundingBox& box = figureModel->box;
            // The window starts at the box's lower corner and spans twice the half extents: a
            // minimum of 0.2 with a half extent of 0.1 covers 0.2 to 0.4. Without a model it has
            // no size.
            at = Vector2(box.worldMin.x, box.worldMin.y);
            extent = Vector2(2.0f * box.halfExtent.x, 2.0f * box.halfExtent.y);
        }
        hoverWindows[f] = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, at, extent, nullptr, nullptr);
    }
    CreateSpeechWindows();
}

Character::~Character()
{
    DestroySpeechWindows();
    for (int f = 0; f < FIGURES; ++f) {
        guiManager->DestroyGUIWindow(figureWindows[f]);
        guiManager->DestroyGUIWindow(hoverWindows[f]);
        delete figureControls[f];
    }
}

void Character::SetAnimation(CharacterAnimation id, float delay)
{
    const int figure = FigureOf(id);
    // Only ids with a figure are requests; None comes from ClearAnimation alone.
    if (figure < 0 || id == currentAnimation)
        return;
    // There is one slot, so a later delayed request replaces an earlier one. An immediate request
    // leaves the slot alone, and the delayed one still comes due.
    if (delay > TOLERANCE) {
        queuedPending = true;
        queuedId = id;
        queuedDelay = delay;
        return;
    }
    previousAnimation = currentAnimation;
    currentAnimation = id;
    animationTime = 0.0f;

    // A newly arriving figure is shown fully transparent, so that UpdateFigures can fade it in
    // without a flash. A change of clip within one figure leaves its colour as it is.
    if (figure != FigureOf(previousAnimation)) {
        figureWindows[figure]->SetFlags(GUI_WINDOW_SHOWN);
        figureWindows[figure]->SetColor(White(0.0f));
    }
    AnimationControl* control = figureControls[figure];
    control->SetAnimation(Id(id));
    // Set on every change, because the control is shared by looping and one-shot clips.
    control->loop = IsIdle(id);
    control->Play();

    if (mode == UpgradeMode && id == CharacterAnimation::Talk)
        Say("CHARACTER_UPGRADE_" + std::to_string(UpgradeSpeechNumber()), 1.0f, 4.0f);
}

// Gives the stage before the current one, or the current one when the profile stands on the last
// level of the last stage. Stage index 3 gives 2; with five stages, the last level of stage index
// 4 gives 4. Without a profile it is 0.
int Character::UpgradeSpeechNumber() const
{
    const GameFramework::ProfileBase* profile = profileManager ? profileManager->GetCurrentProfile() : nullptr;
    if (!profile)
        return 0;
    const GameFramework::LevelPosition& at = profile->GetCurrentPosition();
    const bool last = levelManager && levelManager->GetStageCount() == at.stage + 1 &&
                      levelManager->GetLevelCount(at.stage) == at.level + 1;
    // Converted to a signed number first, since stage 0 gives -1 here, which an unsigned type
    // would wrap.
    const int n = int(at.stage) - (last ? 0 : 1);
    // A profile still in the first stage has no stage behind it to speak of.
    return std::max(n, 0);
}

void Character::DropQueuedAnimation()
{
    // Affects the delayed request only; a clip already playing goes on.
    queuedPending = false;
}

void Character::ClearAnimation()
{
    // Update calls this on each frame until the lost figure has faded out. Without the early
    // return the time would go back to 0 every time and the fade would never finish.
    if (currentAnimation == CharacterAnimation::None && previousAnimation == CharacterAnimation::None)
        return;
    currentAnimation = CharacterAnimation::None;
    previousAnimation = CharacterAnimation::None;
    animationTime = 0.0f;
}

void Character::SetMode(int32_t newMode)
{
    mode = newMode;
    GUIWindow* menuParent = background ? background->GetMenuParentWindow() : nullptr;
    GUIWindow* parent = mode == UpgradeMode ? menuParent : gameData->inGameWindow;
    const int32_t depth = mode == UpgradeMode ? MENU_DEPTH : GAME_DEPTH;
    // Only figure 0 and the speech change places. Every mode other than UpgradeMode puts them in
    // the game window.
    for (GUIWindow* window : {figureWindows[0], speechRoot}) {
        window->SetParent(parent);
        window->SetDepth(depth);
    }
}

void Character::OnBadSwap()
{
    SetAnimation(CharacterAnimation::BadSwap, 0.0f);
}

void Character::OnLevelWon()
{
    // The delay leaves the game figure in view for about three seconds before the dialog figure
    // takes over.
    SetAnimation(CharacterAnimation::DialogGesture, 3.1f);
    Say("CHARACTER_LEVEL_END", 0.0f, 1.2f);
}

void Character::OnLevelLost()
{
    // This clip does not lead back to idle: when it ends, Update clears the animation and the
    // figure fades away.
    SetAnimation(CharacterAnimation::LevelLost, 0.0f);
}

void Character::Praise(int32_t k)
{
    if (!praiseEnabled)
        return;
    // Any k other than 0 and 1 plays the third clip, while the speech key below uses k as given.
    SetAnimation(k == 0   ? CharacterAnimation::Praise0
                 : k == 1 ? CharacterAnimation::Praise1
                          : CharacterAnimation::Praise2,
                 0.0f);
    ShowSpeech("CHARACTER_PRAISE_" + std::to_string(k), 1.2f);
    // The sound follows the running counter and not k, so successive praises go through the
    // PRAISE_SOUNDS sounds in turn.
    if (soundPlayer)
        soundPlayer->PlaySound(PRAISE_SOUND_FIRST + int32_t(praiseCounter % PRAISE_SOUNDS));
    ++praiseCounter;
}

bool Character::IsVisible() const
{
    for (const GUIWindow* window : figureWindows)
        if (window->IsVisible())
            return true;
    return false;
}

void Character::Update()
{
    const float frameTime = timerManager->GetFrameTime();

    if (queuedPending) {
        queuedDelay -= frameTime;
        if (queuedDelay < TOLERANCE) {
            // Cleared before the call, which passes no delay and so cannot queue the request
            // again.
            queuedPending = false;
            SetAnimation(queuedId, 0.0f);
        }
    }

    // A reaction starts on the frame the cursor arrives, and only from idle.
    bool hoveredNow[FIGURES];
    for (int f = 0; f < FIGURES; ++f)
        hoveredNow[f] = hoverWindows[f]->IsHovered();
    // A reaction makes the current animation something other than idle, so one frame starts one at
    // most. A cursor that arrived during another clip must leave and return to be noticed.
    for (int f = 0; f < FIGURES; ++f)
        if (hoveredNow[f] && !hoveredBefore[f] && currentAnimation == IdleOf(f))
            SetAnimation(HOVER_REACTIONS[f], 0.0f);
    for (int f = 0; f < FIGURES; ++f)
        hoveredBefore[f] = hoveredNow[f];

    // Back to idle when a one-shot clip has ended, whichever figure is current.
    const AnimationControl* game = figureControls[0];
    const int32_t gameClip = game->GetCurrentClip();
    // Compares ids by number, so the figure's one-shot clips must stay between Praise0 and
    // LevelLost in the enumeration.
    if (gameClip >= Id(CharacterAnimation::Praise0) && gameClip <= Id(CharacterAnimation::LevelLost) &&
        !game->IsPlaying()) {
        if (gameClip == Id(CharacterAnimation::LevelLost))
            ClearAnimation();
        else
            SetAnimation(CharacterAnimation::GameIdle, 0.0f);
    }
    const AnimationControl* dialog = figureControls[1];
    if (dialog->GetCurrentClip() == Id(CharacterAnimation::DialogGesture) && !dialog->IsPlaying())
        SetAnimation(CharacterAnimation::DialogIdle, 0.0f);
    const AnimationControl* menu = figureControls[2];
    if ((menu->GetCurrentClip() == Id(CharacterAnimation::MenuGreeting) ||
         menu->GetCurrentClip() == Id(CharacterAnimation::MenuFarewell)) &&
        !menu->IsPlaying())
        SetAnimation(CharacterAnimation::MenuIdle, 0.0f);

    // Comes after all requests, so a clip chosen in this frame is also advanced and drawn in it.
    UpdateFigures(frameTime);
    UpdateSpeech(frameTime);
}

void Character::UpdateFigures(float frameTime)
{
    animationTime += frameTime;
    // Both fades take half a second: after 0.1 seconds the arriving figure is at 0.2 and the
    // leaving one at 0.8.
    const float fadeIn = std::min(2.0f * animationTime, 1.0f);
    const float fadeOut = std::max(1.0f - 2.0f * animationTime, 0.0f);

    const int current = FigureOf(currentAnimation);
    if (current >= 0 && FigureOf(previousAnimation) != current)
        figureWindows[current]->SetColor(White(fadeIn));
    for (int f = 0; f < FIGURES; ++f) {
        if (f == current)
            continue;
        // Figures hidden earlier get this colour too, but stay out of sight because only
        // SetAnimation sets their shown flag again.
        figureWindows[f]->SetColor(White(fadeOut));
        if (fadeOut < TOLERANCE) {
            figureWindows[f]->ClearFlags(GUI_WINDOW_SHOWN);
            // A figure always comes back from its idle.
            figureControls[f]->SetAnimation(Id(IdleOf(f)));
        }
    }

    for (int f = 0; f < FIGURES; ++f) {
        figureControls[f]->Update();
        // The shader takes the whole frame number, and only after the control has advanced, so the
        // picture matches the clip's present state.
        if (figureShaders[f])
            figureShaders[f]->animationTime[0] = float(figureControls[f]->GetFrameA());
    }
}

} // namespace Vorlane
