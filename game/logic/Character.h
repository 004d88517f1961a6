// The host: a flat figure in GUI space, three sprite-sheet figures (in-game,
// dialog, menu) with one animation state machine, hover reactions, praise of
// big moves and speech bubbles whose lines are typed out. One for the run.
#pragma once

#include <cstdint>
#include <string>

#include "game/board/BoardHostListener.h"

namespace KestrelEngine {
class AnimationControl;
class Controls;
class Engine;
class GUIFontManager;
class GUIManager;
class GUITextManager;
class GUIWindow;
class MessageManager;
class ShaderUser;
class TimerManager;
} // namespace KestrelEngine

namespace GameFramework {
class SoundPlayer;
}

namespace GameTools {
class GUITextPrinter;
}

namespace Vorlane {

class CharacterBackground;
class GameData;
class LevelManager;
class ProfileManager;

// The animation ids; the range decides the figure (1-3 menu, 4-5 dialog,
// 6-13 in-game).
enum class CharacterAnimation : int32_t {
    None = 0,
    MenuIdle = 1,
    MenuGreeting = 2,
    MenuFarewell = 3,
    DialogIdle = 4,
    DialogGesture = 5,
    GameIdle = 6,
    Praise0 = 7,
    Praise1 = 8,
    Praise2 = 9,
    Talk = 10,
    BadSwap = 11,
    Unused12 = 12, // registered on the in-game figure, never requested
    LevelLost = 13,
};

class Character : public BoardHostListener {
public:
    static constexpr int FIGURES = 3;
    static constexpr int BUBBLES = 4;
    static constexpr int LINE_WINDOWS = 10;
    static constexpr int UpgradeMode = 12;
    static constexpr float FRAMES_PER_SECOND = 8.0f;
    static constexpr float BUBBLE_FRAMES_PER_SECOND = 25.0f;
    static constexpr float TYPING_SPEED = 40.0f;
    static constexpr int SPEECH_FONT = 2;
    static constexpr int PRAISE_SOUND_FIRST = 6;
    static constexpr unsigned PRAISE_SOUNDS = 9;

    // None of the arguments is owned. The menu background gives the menu
    // parent window; the game data gives the figures, sheets and bubbles.
    Character(KestrelEngine::Engine* engine, LevelManager* levelManager, ProfileManager* profileManager,
              GameFramework::SoundPlayer* soundPlayer, GameData* gameData, CharacterBackground* background);
    virtual ~Character();

    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // Requesting the current animation changes nothing; a delay queues the
    // request, replacing an earlier queued one.
    void SetAnimation(CharacterAnimation id, float delay);
    // Every figure fades out.
    void ClearAnimation();
    // Forgets a request still waiting for its delay.
    void DropQueuedAnimation();
    // UpgradeMode puts the in-game figure and the speech over the menus.
    void SetMode(int32_t newMode);
    void Praise(int32_t k);
    void SetPraiseEnabled(bool enabled) { praiseEnabled = enabled; }

    // The board's reactions: gestures, praise and the level-end speech.
    void OnBadSwap() override;
    void OnPraise(int32_t k) override { Praise(k); }
    void OnLevelWon() override;
    void OnLevelLost() override;

    bool IsVisible() const;
    void Update();

    // Speech: Say waits for its delay (and replaces a waiting say);
    // ShowSpeech replaces the running speech at once.
    void Say(const std::string& key, float delay, float duration);
    void ShowSpeech(const std::string& key, float duration);
    bool IsSpeechHidden() const;

    // The figure of an animation id, -1 for none.
    static int FigureOf(CharacterAnimation id);
    static CharacterAnimation IdleOf(int figure);

    // State for the game and tests.
    int32_t GetMode() const { return mode; }
    CharacterAnimation GetCurrentAnimation() const { return currentAnimation; }
    CharacterAnimation GetPreviousAnimation() const { return previousAnimation; }
    float GetAnimationTime() const { return animationTime; }
    bool IsAnimationQueued() const { return queuedPending; }
    CharacterAnimation GetQueuedAnimation() const { return queuedId; }
    float GetQueuedDelay() const { return queuedDelay; }
    bool IsPraiseEnabled() const { return praiseEnabled; }
    unsigned GetPraiseCounter() const { return praiseCounter; }
    KestrelEngine::GUIWindow* GetFigureWindow(int figure) const { return figureWindows[figure]; }
    KestrelEngine::GUIWindow* GetHoverWindow(int figure) const { return hoverWindows[figure]; }
    KestrelEngine::AnimationControl* GetFigureControl(int figure) const { return figureControls[figure]; }
    KestrelEngine::GUIWindow* GetSpeechRootWindow() const { return speechRoot; }
    KestrelEngine::GUIWindow* GetBubbleWindow(int bubble) const { return bubbleWindows[bubble]; }
    KestrelEngine::AnimationControl* GetBubbleControl(int bubble) const { return bubbleControls[bubble]; }
    // Line windows and printers in bubble order, each bubble from its lowest line.
    KestrelEngine::GUIWindow* GetLineWindow(int index) const { return lineWindows[index]; }
    GameTools::GUITextPrinter* GetPrinter(int index) const { return printers[index]; }
    const std::string& GetSpeechKey() const { return speechKey; }
    const std::u16string& GetSlot(int slot) const { return slots[slot]; }
    bool IsSayPending() const { return sayPending; }
    const std::string& GetPendingKey() const { return sayKey; }
    float GetPendingDelay() const { return sayDelay; }
    float GetPendingDuration() const { return sayDuration; }
    float GetShownTime() const { return shownTime; }

private:
    void CreateSpeechWindows();
    void DestroySpeechWindows();
    int UpgradeSpeechNumber() const;
    void UpdateFigures(float frameTime);
    void UpdateSpeech(float frameTime);
    // 1 + the highest slot holding text; 0 when none does.
    int RunningLineCount() const;
    static int FirstLineOf(int bubble);
    float WidestSlot(int lineCount) const;
    void EndSpeech(int lineCount);

    KestrelEngine::Engine* engine;
    KestrelEngine::MessageManager* log;
    KestrelEngine::TimerManager* timerManager;
    KestrelEngine::Controls* controls;
    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::GUITextManager* textManager;
    KestrelEngine::GUIFontManager* fontManager;
    LevelManager* levelManager;
    ProfileManager* profileManager;
    GameFramework::SoundPlayer* soundPlayer;
    GameData* gameData;
    CharacterBackground* background;

    int32_t mode = 0;
    CharacterAnimation previousAnimation = CharacterAnimation::None;
    CharacterAnimation currentAnimation = CharacterAnimation::None;
    float animationTime = 0.0f;
    bool queuedPending = false;
    CharacterAnimation queuedId = CharacterAnimation::None;
    float queuedDelay = 0.0f;

    KestrelEngine::GUIWindow* figureWindows[FIGURES] = {};
    KestrelEngine::ShaderUser* figureShaders[FIGURES] = {};
    KestrelEngine::AnimationControl* figureControls[FIGURES] = {};
    KestrelEngine::GUIWindow* hoverWindows[FIGURES] = {};
    bool hoveredBefore[FIGURES] = {};

    bool praiseEnabled = true;
    unsigned praiseCounter = 0;

    // Speech.
    KestrelEngine::GUIWindow* speechRoot = nullptr;
    KestrelEngine::GUIWindow* bubbleWindows[BUBBLES] = {};
    KestrelEngine::AnimationControl* bubbleControls[BUBBLES] = {};
    KestrelEngine::GUIWindow* lineWindows[LINE_WINDOWS] = {};
    GameTools::GUITextPrinter* printers[LINE_WINDOWS] = {};
    std::string speechKey;
    std::u16string slots[BUBBLES];
    float fadeInTime = 0.0f;
    float shownTime = 0.0f;
    float duration = 0.0f;
    float speechWidth = 0.0f; // the widest line of the running speech
    bool sayPending = false;
    std::string sayKey;
    float sayDelay = 0.0f;
    float sayDuration = 0.0f;
};

} // namespace Vorlane
