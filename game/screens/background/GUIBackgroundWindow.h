// The animated 3D scene behind every menu screen: thematic layers that grow
// with the campaign, the intro elements (frame, logos, title, caption plate),
// the typed caption and the small publisher logo with its link. It fades
// between the menu look and the place look (the layers alone), reveals newly
// reached layers and runs the opening sequence after the logos.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/logic/CharacterBackground.h"

namespace KestrelEngine {
// Pointers and vectors of pointers are all this header needs from these types, so forward
// declarations are enough. A source file that calls through one of the pointers has to include the
// full header itself.
class Controls;
class Engine;
class FileManager;
class GUIFontManager;
class GUIManager;
class GUITextManager;
class GUIWindow;
class MessageManager;
class Model;
class ModelManager;
class ParticleSystem;
class ParticleSystemManager;
class TimerManager;
class Window;
} // namespace KestrelEngine

namespace GameFramework {
class SoundPlayer;
} // namespace GameFramework

namespace GameTools {
class GUITextPrinter;
} // namespace GameTools

namespace Vorlane {

class GameData;
class LevelManager;
class ProfileManager;

// Windows, models and particle systems are held as raw pointers, and whole frames of work hang on
// a few flags and clocks declared at the end. The getters hand out the live objects, not copies,
// so a caller that changes a window changes the scene.
class GUIBackgroundWindow : public CharacterBackground {
public:
    // Opening states: see UpdateOpening.
    enum OpeningState : int32_t {
        // The opening steps 0 to 5 and the caption plate steps 6 to 8 share one field,
        // openingState, so the object is in just one of the nine at a time. A plate step therefore
        // also means that no opening step is current.
        OPENING_LOGO = 0,
        OPENING_TITLE = 1,
        OPENING_TYPING = 2,
        OPENING_LOADING = 3,
        OPENING_MANAGER = 4,
        OPENING_SCENE = 5,
        PLATE_CLOSED = 6,
        PLATE_OPENING = 7,
        PLATE_OPEN = 8,
    };

    // language: the language code ("en", ...) that names the title files.
    // A missing or empty background list is fatal (through the log).
    GUIBackgroundWindow(KestrelEngine::Engine* engine, GameFramework::SoundPlayer* soundPlayer,
                        LevelManager* levelManager, ProfileManager* profileManager, const std::string& language);
    virtual ~GUIBackgroundWindow();

    // A copy would hold the same raw window, model and particle pointers as the original, with two
    // sets of flags and clocks driving one scene, so copying is ruled out at compile time.
    GUIBackgroundWindow(const GUIBackgroundWindow&) = delete;
    GUIBackgroundWindow& operator=(const GUIBackgroundWindow&) = delete;

    // Once a frame; nothing until started.
    void Update();
    // Sets the flag and nothing else; the work begins with the next Update. A second call changes
    // nothing.
    void Start() { started = true; }
    bool IsStarted() const { return started; }

    void UpdateProgress();
    void FadeToLayers();
    void FadeToMenu();
    void HideForGame();
    void RequestLayerReveal();
    bool IsFadeDone() const;

    void SetGameData(GameData* data);
    bool IsReadyForLoading() const;
    bool IsWaitingForMenuWindowManager() const;
    void SetMenuWindowManagerReady() { menuWindowManagerReady = true; }

    // Caption plate.
    void SetCaptionPlateOpen(bool open);
    bool IsCaptionPlateOpen() const { return plateOpen; }
    // Reading does not reset the flag. A caller that reacts to it once has to call
    // ClearCaptionPlateOpened afterwards, or it meets the same opening again on its next check.
    bool HasCaptionPlateOpened() const { return plateOpened; }
    void ClearCaptionPlateOpened() { plateOpened = false; }
    bool IsCaptionPlateClosed() const;

    // Caption.
    void SetCaption(const std::u16string& text);
    // Takes a narrow string key, while SetCaption takes the UTF-16 text itself.
    void SetCaptionKey(const std::string& key);
    void ClearCaption();
    bool IsCaptionDone() const;

    // Logo link.
    void EnableLogoLink() { logoLinkEnabled = true; }
    // Changes the enabled flag alone. Whether the small logo is shown is kept apart in
    // smallLogoShown, so a disabled link does not by itself mean a hidden logo.
    void DisableLogoLink() { logoLinkEnabled = false; }
    void ShowLogoLink();
    void HideLogoLink();

    // The parent of every menu screen's frame.
    KestrelEngine::GUIWindow* GetMenuParentWindow() const override { return menuParentWindow; }

    // State for the screens, the game object and tests.
    int32_t GetOpeningState() const { return openingState; }
    uint32_t GetProgress() const { return progress; }
    float GetSceneLevel() const { return sceneLevel; }
    bool IsSceneOn() const { return sceneOn; }
    bool IsRevealActive() const { return revealActive; }
    bool IsLogoLinkEnabled() const { return logoLinkEnabled; }
    bool IsSmallLogoShown() const { return smallLogoShown; }
    GameTools::GUITextPrinter* GetCaptionPrinter() const { return captionPrinter; }
    KestrelEngine::GUIWindow* GetRootWindow() const { return rootWindow; }
    KestrelEngine::GUIWindow* GetLayerWindow() const { return layerWindow; }
    KestrelEngine::GUIWindow* GetIntroWindow() const { return introWindow; }
    KestrelEngine::GUIWindow* GetFrameWindow() const { return frameWindow; }
    KestrelEngine::GUIWindow* GetStudioLogoWindow() const { return studioLogoWindow; }
    // The index is not checked: the array has two slots, so only 0 and 1 are valid, and 2 would
    // read past its end.
    KestrelEngine::GUIWindow* GetAdditionalLogoWindow(int index) const { return additionalLogoWindows[index]; }
    KestrelEngine::GUIWindow* GetSmallLogoWindow() const { return smallLogoWindow; }
    KestrelEngine::GUIWindow* GetSmallLogoHighlightWindow() const { return smallLogoHighlightWindow; }
    KestrelEngine::GUIWindow* GetMountTitleWindow() const { return mountTitleWindow; }
    // Returns the member vector by reference. Iterators and element references taken from it do
    // not survive a later insertion that reallocates it.
    const std::vector<KestrelEngine::GUIWindow*>& GetTitleWindows() const { return titleWindows; }
    KestrelEngine::GUIWindow* GetPlateAppearWindow() const { return plateAppearWindow; }
    KestrelEngine::GUIWindow* GetCaptionPlateWindow() const { return captionPlateWindow; }
    KestrelEngine::GUIWindow* GetTextAreaWindow() const { return textAreaWindow; }
    const std::vector<KestrelEngine::GUIWindow*>& GetBaseLayerWindows() const { return baseLayerWindows; }
    const std::vector<KestrelEngine::ParticleSystem*>& GetBaseLayerParticles() const { return baseLayerParticles; }
    const std::vector<KestrelEngine::GUIWindow*>& GetProgressLayerWindows() const { return progressLayerWindows; }
    const std::vector<KestrelEngine::ParticleSystem*>& GetProgressLayerParticles() const
    {
        return progressLayerParticles;
    }
    KestrelEngine::ParticleSystem* GetBurst() const { return burst; }

private:
    // Construction steps.
    void CreateStructure();
    void ReadLayerList();
    // The two names are both strings and the two pauses both floats, so swapped arguments compile
    // without a warning. The order is model before particle and minimum before maximum.
    void CreateImmediateLayer(int32_t index, const std::string& modelName, const std::string& particleName,
                              float pauseMinimum, float pauseMaximum);
    void CreateIntroElements();
    void ReadTitleModels(const std::string& language);
    void CreateTextArea();
    void CreateSmallLogos();
    KestrelEngine::GUIWindow* CreateIntroWindow(const std::string& file);
    void BuildDeferredLayers();

    // Frame steps.
    void UpdateLogoLink(float dt);
    void OpenWebsite();
    void UpdateCaption(float level);
    void UpdateOpening();
    // Opening and caption-plate steps.
    void PlayFrameAndLogo();
    void PlayTitle();
    void StartPlateOpening();
    void FinishPlateOpening();
    void ClosePlate();
    // The three floats are easy to mix up, as the compiler accepts them in any order. The two
    // looks take different pairs: UpdatePlaceLook takes dt and level, UpdateMenuLook takes step
    // and level.
    void UpdateVisibility(float dt, float step, float level);
    void UpdateOpeningVisibility(float dt);
    void UpdateFirstFade(float dt);
    void UpdatePlaceLook(float dt, float level);
    void UpdateMenuLook(float step, float level);
    void UpdateReveal(float dt);
    void HideEverything();
    void UpdateEmitters();

    bool IsProgressLayerShown(size_t index) const;
    // The threshold itself counts as reached: with progress 3, a threshold of 3 passes and 4 does
    // not. Each layer is judged alone, so the thresholds need no sorting. The index is unchecked
    // and must be below progressThresholds.size().
    bool IsReached(size_t index) const { return progressThresholds[index] <= progress; }

    // Members are initialised in declaration order, so with engine first, later initialisers may
    // read it. The pointers from here to profileManager have no default value and are
    // indeterminate until the constructor sets them.
    KestrelEngine::Engine* engine;
    KestrelEngine::MessageManager* messageManager;
    KestrelEngine::FileManager* fileManager;
    KestrelEngine::TimerManager* timerManager;
    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::GUIFontManager* fontManager;
    KestrelEngine::GUITextManager* textManager;
    KestrelEngine::ModelManager* modelManager;
    KestrelEngine::ParticleSystemManager* particleManager;
    GameFramework::SoundPlayer* soundPlayer;
    LevelManager* levelManager;
    ProfileManager* profileManager;
    // Not a constructor argument, so it stays null until game data is supplied through
    // SetGameData.
    GameData* gameData = nullptr;

    KestrelEngine::GUIWindow* rootWindow = nullptr;
    KestrelEngine::GUIWindow* layerWindow = nullptr;
    KestrelEngine::GUIWindow* introWindow = nullptr;
    KestrelEngine::GUIWindow* menuParentWindow = nullptr;

    std::vector<KestrelEngine::GUIWindow*> baseLayerWindows;
    std::vector<KestrelEngine::Model*> baseLayerModels;
    std::vector<KestrelEngine::ParticleSystem*> baseLayerParticles;

    std::vector<KestrelEngine::GUIWindow*> progressLayerWindows;
    std::vector<KestrelEngine::Model*> progressLayerModels;
    std::vector<KestrelEngine::ParticleSystem*> progressLayerParticles;
    // Same unsigned type as progress, so the comparison in IsReached never mixes signed and
    // unsigned values.
    std::vector<uint32_t> progressThresholds;

    std::vector<KestrelEngine::GUIWindow*> introWindows;
    KestrelEngine::GUIWindow* frameWindow = nullptr;
    KestrelEngine::GUIWindow* studioLogoWindow = nullptr;
    KestrelEngine::GUIWindow* additionalLogoWindows[2] = {nullptr, nullptr};
    KestrelEngine::GUIWindow* smallLogoWindow = nullptr;
    KestrelEngine::GUIWindow* smallLogoHighlightWindow = nullptr;
    KestrelEngine::GUIWindow* mountTitleWindow = nullptr;
    std::vector<KestrelEngine::GUIWindow*> titleWindows;
    KestrelEngine::GUIWindow* plateAppearWindow = nullptr;
    KestrelEngine::GUIWindow* captionPlateWindow = nullptr;
    KestrelEngine::GUIWindow* textAreaWindow = nullptr;

    KestrelEngine::ParticleSystem* burst = nullptr;

    bool loadingReached = false;
    bool gameDataReceived = false;
    bool menuWindowManagerReady = false;
    // Separate open and close flags leave room for a third case, no request at all, which is the
    // state at the start.
    bool plateOpenRequest = false;
    bool plateCloseRequest = false;
    bool plateOpen = false;
    bool plateOpened = false;
    bool smallLogoShown = false;
    // Starts true while smallLogoShown starts false, so the link needs no EnableLogoLink call
    // before its first use.
    bool logoLinkEnabled = true;
    bool started = false;
    int32_t openingState = OPENING_LOGO;
    bool openingSceneSeen = false;
    float additionalLogoClock = 0.0f;
    float smallLogoClock = 0.0f;
    std::string executableFolder;
    // The flag is kept beside the clock because a clock at 0.0 cannot tell a fade that is waiting
    // from one that is not due.
    bool firstFadePending = false;
    float firstFadeClock = 0.0f;
    bool placeMode = false;
    GameTools::GUITextPrinter* captionPrinter = nullptr;
    bool sceneOn = true;
    // Starts at 1.0 to match sceneOn being true.
    float sceneLevel = 1.0f;
    // At 0, IsReached holds just for layers whose threshold is 0.
    uint32_t progress = 0;
    bool revealActive = false;
    float revealClock = 0.0f;
    bool burstPending = false;
};

} // namespace Vorlane
