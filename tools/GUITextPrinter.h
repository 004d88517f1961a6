// One line of typewriter text on a GUI window: characters appear at a fixed
// rate, and a replaced text is first erased backwards at the same rate. The
// printer owns neither the window nor the font; it queues its visible part on
// the window every frame.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace KestrelEngine {
class Engine;
class GUIFontManager;
class GUIManager;
class GUITextManager;
class GUIWindow;
class TimerManager;
} // namespace KestrelEngine

namespace GameTools {

class GUITextPrinter {
public:
    GUITextPrinter(KestrelEngine::Engine* engine, KestrelEngine::GUIWindow* window, int32_t alignment, float speed,
                   int32_t fontId, const KestrelEngine::Vector2& offset, const KestrelEngine::Color& colour);
    virtual ~GUITextPrinter();

    GUITextPrinter(const GUITextPrinter&) = delete;
    GUITextPrinter& operator=(const GUITextPrinter&) = delete;

    void SetText(const std::u16string& text);
    // A missing key types the text manager's placeholder.
    void SetTextKey(const std::string& key);
    void SetColor(const KestrelEngine::Color& colour);
    void Clear();
    // Once a frame: advances typing or erasing and queues the visible part.
    void Update();
    bool IsDone() const { return done; }

    const KestrelEngine::Color& GetColor() const { return colour; }
    const std::u16string& GetTarget() const { return target; }
    const std::u16string& GetShown() const { return shown; }
    float GetCounter() const { return counter; }
    KestrelEngine::GUIWindow* GetWindow() const { return window; }

private:
    KestrelEngine::TimerManager* timerManager;
    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::GUIFontManager* fontManager;
    KestrelEngine::GUITextManager* textManager;
    KestrelEngine::GUIWindow* window;
    int32_t alignment;
    float speed;
    int32_t fontId;
    KestrelEngine::Vector2 offset;
    KestrelEngine::Color colour;
    float counter = 0.0f;
    std::u16string target;
    std::u16string shown;
    // The part queued this frame, kept so its storage is reused each frame.
    std::u16string visible;
    bool done = true;
};

} // namespace GameTools
