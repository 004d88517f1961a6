// Recognises a double click of the left mouse button on one of a set of GUI
// buttons that the GUI itself treats as plain single-click buttons. The owner
// registers the buttons, updates the detector once a frame after the GUI, and
// then asks whether a double click completed this frame and on which button.
#pragma once

#include <cstdint>
#include <vector>

namespace KestrelEngine {
class Controls;
class Engine;
class GUIButton;
class TimerManager;
} // namespace KestrelEngine

namespace GameTools {

class GUIDoubleClickDetecter {
public:
    // Both presses and both releases fall within this many seconds of the first press.
    static constexpr float WINDOW_SECONDS = 0.6f;

    explicit GUIDoubleClickDetecter(KestrelEngine::Engine* engine);
    virtual ~GUIDoubleClickDetecter();

    GUIDoubleClickDetecter(const GUIDoubleClickDetecter&) = delete;
    GUIDoubleClickDetecter& operator=(const GUIDoubleClickDetecter&) = delete;

    void AddButton(KestrelEngine::GUIButton* button);
    // Null does nothing; otherwise the first equal entry goes.
    void RemoveButton(KestrelEngine::GUIButton* button);
    // Once a frame, after the engine's input and GUI updates.
    void Update();

    bool IsDoubleClicked() const { return doubleClick; }
    // The button of the current (or just completed) sequence, or null.
    KestrelEngine::GUIButton* GetButton() const { return button; }
    bool IsDoubleClickedOn(const KestrelEngine::GUIButton* which) const
    {
        return doubleClick && which && button == which;
    }
    uint32_t GetClickCount() const { return clickCount; }
    float GetFirstPressTime() const { return firstPressTime; }
    const std::vector<KestrelEngine::GUIButton*>& GetButtons() const { return buttons; }

private:
    KestrelEngine::GUIButton* ButtonUnderCursor() const;
    void EndSequence();
    void StartSequence(KestrelEngine::GUIButton* on, float now);

    KestrelEngine::TimerManager* timerManager;
    KestrelEngine::Controls* controls;
    std::vector<KestrelEngine::GUIButton*> buttons;
    float firstPressTime = -1.0f;
    bool heldLastFrame = false;
    uint32_t clickCount = 0;
    bool doubleClick = false;
    KestrelEngine::GUIButton* button = nullptr;
};

} // namespace GameTools
