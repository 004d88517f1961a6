// One floating text over the board ("+" and the points, maybe a combo line):
// it grows for 0.2 s, rises, fades from 1.2 s and dies at 1.7 s.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Vector2.h"

namespace KestrelEngine {
class Engine;
class GUIFontManager;
class GUIManager;
class GUIWindow;
class TimerManager;
} // namespace KestrelEngine

namespace Vorlane {

class GUIGameLogicText {
public:
    static constexpr int FONT = 10;
    static constexpr float FULL_SIZE = 22.0f;
    static constexpr float GROW_TIME = 0.2f;
    static constexpr float RISE_SPEED = 35.0f;
    static constexpr float FADE_START = 1.2f;
    static constexpr float FADE_TIME = 0.5f;
    static constexpr float LIFE_TIME = 1.7f;

    // Line feeds split the text into lines; the layer is not owned.
    GUIGameLogicText(KestrelEngine::Engine* engine, const KestrelEngine::Vector2& position, const std::u16string& text,
                     KestrelEngine::GUIWindow* layer);
    virtual ~GUIGameLogicText();

    GUIGameLogicText(const GUIGameLogicText&) = delete;
    GUIGameLogicText& operator=(const GUIGameLogicText&) = delete;

    // Ages the text and queues its lines on the layer for this frame.
    void Update();
    bool IsAlive() const { return alive; }

    const KestrelEngine::Vector2& GetPosition() const { return position; }
    const std::vector<std::u16string>& GetLines() const { return lines; }
    float GetAge() const { return age; }

private:
    KestrelEngine::TimerManager* timerManager;
    KestrelEngine::GUIManager* guiManager;
    KestrelEngine::GUIFontManager* fontManager;
    KestrelEngine::Vector2 position;
    std::vector<std::u16string> lines;
    KestrelEngine::GUIWindow* layer;
    float age = 0.0f;
    bool alive = true;
};

} // namespace Vorlane
