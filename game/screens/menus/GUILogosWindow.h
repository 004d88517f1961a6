// The first screen of the run: up to two full-screen splash pictures, each
// fading in over black, held and faded out, then Done. The second picture,
// when both exist, is shown first.
#pragma once

#include <cstdint>

#include "framework/screens/GUILogosWindowBase.h"

namespace KestrelEngine {
class Engine;
class FileManager;
class GUIManager;
class GUIWindow;
} // namespace KestrelEngine

namespace Vorlane {

class GUILogosWindow : public GameFramework::GUILogosWindowBase {
public:
    enum Phase : int32_t {
        PHASE_FADE_IN = 0,
        PHASE_HOLD = 1,
        PHASE_FADE_OUT = 2,
        PHASE_FINISHED = 3
    };

    // Seconds of each fade and of each held step; a splash is held two steps.
    static constexpr float STEP_SECONDS = 1.0f;
    static constexpr int32_t HOLD_STEPS = 2;
    static constexpr int32_t BLACK_DEPTH = 100;
    static constexpr int32_t FIRST_SPLASH_DEPTH = 102;
    static constexpr int32_t SECOND_SPLASH_DEPTH = 101;

    explicit GUILogosWindow(KestrelEngine::Engine* engine);
    ~GUILogosWindow() override;

    void Update() override;
    void Show() override;
    // Destroys both splash windows; the root and the black window stay.
    void Hide() override;

    KestrelEngine::GUIWindow* GetFirstSplash() const { return firstSplash; }
    KestrelEngine::GUIWindow* GetSecondSplash() const { return secondSplash; }
    KestrelEngine::GUIWindow* GetBlackWindow() const { return blackWindow; }
    int32_t GetPhase() const { return phase; }
    bool IsStarted() const { return started; }

private:
    KestrelEngine::GUIWindow* CreateSplash(const char* dataPath, const char* texture, int32_t depth);
    void Finish();

    KestrelEngine::FileManager* fileManager;
    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::GUIWindow* rootWindow = nullptr;
    KestrelEngine::GUIWindow* firstSplash = nullptr;
    KestrelEngine::GUIWindow* secondSplash = nullptr;
    KestrelEngine::GUIWindow* blackWindow = nullptr;
    bool started = false;
    float clock = 0.0f;
    int32_t holdCount = 0;
    int32_t phase = PHASE_FADE_IN;
};

} // namespace Vorlane
