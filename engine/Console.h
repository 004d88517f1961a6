// The drop-down console: slides down from the top of the GUI space on its
// toggle key, shows the whole log and its own output in colour, and hands one
// line of input to the configuration's command interpreter, with history, Tab
// completion of names and scroll-back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ConsoleLine.h"

namespace KestrelEngine {

class Config;
class Controls;
class GUIEditBox;
class GUIFont;
class GUIManager;
class GUIWindow;
class MessageManager;
class ShaderDescriptor;
class ShaderManager;
class TimerManager;

class Console {
public:
    enum State : std::int32_t {
        OPENING = 0,
        OPEN = 1,
        CLOSING = 2,
        CLOSED = 3
    };

    // Used when the console's font is not loaded: rows keep a sane height and
    // widths are estimated from it.
    static constexpr float FALLBACK_FONT_SIZE = 16.0f;

    Console(MessageManager* log, TimerManager* timers, Config* config, Controls* controls, ShaderManager* shaders,
            GUIManager* gui, const std::string& title, const ShaderDescriptor& background, std::int32_t fontId,
            char16_t caretCharacter, char16_t promptCharacter, char16_t scrollCharacter, const std::string& toggleKey,
            float alpha, float size, float speed);
    virtual ~Console();

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void Update();
    void Open();
    void Close();
    void SetEnabled(bool enable);
    // The game reads this as its cheat switch.
    bool IsEnabled() const { return enabled; }
    void AddLine(const Color& color, const std::u16string& text);

    std::int32_t GetState() const { return state; }
    const ConsoleLines& GetLines() const { return lines; }
    const std::vector<std::u16string>& GetHistory() const { return history; }
    std::uint32_t GetHistoryPosition() const { return historyPosition; }
    std::uint32_t GetScrollOffset() const { return scrollOffset; }
    GUIWindow* GetWindow() const { return window; }
    GUIEditBox* GetInputBox() const { return inputBox; }
    GUIFont* GetFont() const { return font; }
    float GetMargin() const { return margin; }
    float GetRowHeight() const { return rowHeight; }
    const std::u16string& GetBannerRow() const { return bannerRow; }
    const std::u16string& GetScrollMarkerRow() const { return scrollMarkerRow; }

private:
    float MeasureWidth(const std::u16string& text) const;
    float ScreenWidth() const;
    float ScreenHeight() const;
    void Slide();
    void QueueRows();
    void HandleKey(std::uint16_t key);
    void Enter();
    void Complete();
    void SetInputText(const std::u16string& text);
    const std::u16string& GetInputText() const;

    MessageManager* log;
    TimerManager* timers;
    Config* config;
    Controls* controls;
    GUIManager* gui;
    std::int32_t state = CLOSED;
    std::string toggleKey;
    float alpha = 0.0f;
    float size = 0.0f;
    float speed = 0.0f;
    std::u16string prompt;
    std::u16string scrollMarkerRow;
    std::u16string bannerRow;
    std::string sayText;
    std::int32_t fontId = -1;
    GUIFont* font = nullptr;
    GUIWindow* window = nullptr;
    GUIEditBox* inputBox = nullptr;
    std::uint32_t scrollOffset = 0;
    ConsoleLines lines;
    std::uint32_t historyPosition = 0;
    std::vector<std::u16string> history;
    float margin = 0.0f;
    float rowHeight = 0.0f;
    std::u16string speaker;
    bool enabled = true;
};

} // namespace KestrelEngine
