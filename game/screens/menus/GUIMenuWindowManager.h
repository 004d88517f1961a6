// The menu screens' way to the menu background, and the ready flag that lets
// one menu window animate at a time. Also holds three values the
// level-complete screen and the in-game display share.
#pragma once

#include <string>

namespace Vorlane {

class GUIBackgroundWindow;

class GUIMenuWindowManager {
public:
    explicit GUIMenuWindowManager(GUIBackgroundWindow* background);
    virtual ~GUIMenuWindowManager();

    GUIMenuWindowManager(const GUIMenuWindowManager&) = delete;
    GUIMenuWindowManager& operator=(const GUIMenuWindowManager&) = delete;

    // Once a frame, right after the background.
    void Update();

    void RequestLayerReveal();
    void UpdateProgress();
    void FadeToLayers();
    void FadeToMenu();
    bool IsBackgroundFadeDone() const;
    void SetCaption(const std::u16string& text);
    void SetCaptionKey(const std::string& key);
    void ClearCaption();
    bool IsCaptionDone() const;
    void SetCaptionPlateOpen(bool open);
    bool IsCaptionPlateOpen() const;
    bool HasCaptionPlateOpened() const;
    void ClearCaptionPlateOpened();
    bool IsCaptionPlateClosed() const;

    GUIBackgroundWindow* GetBackground() const { return background; }

    // Read and written directly by their users.
    bool ready = false;
    bool manaCountStarted = false;
    bool energyCountStarted = false;
    float capturedEnergy = 0.0f;

private:
    GUIBackgroundWindow* background;
};

} // namespace Vorlane
