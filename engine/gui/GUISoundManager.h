// The widgets' interface sounds by small integer id: each id has one or more
// voices that take turns, and one id starts at most once per 0.01 s.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace KestrelEngine {

class Sound;
class SoundManager;
class TimerManager;

// The ids the widgets play.
enum GUISoundId : int32_t {
    GUI_SOUND_BUTTON_HOVER = 0,
    GUI_SOUND_BUTTON_CLICK = 1,
    GUI_SOUND_CHECK_BOX_HOVER = 2,
    GUI_SOUND_CHECK_BOX_CLICK = 3,
    GUI_SOUND_SLIDER_THUMB_HOVER = 6,
    GUI_SOUND_SLIDER_THUMB_CLICK = 7,
    GUI_SOUND_SCROLL_THUMB_HOVER = 8,
    GUI_SOUND_SCROLL_THUMB_CLICK = 9,
    GUI_SOUND_SCROLL_ARROW_HOVER = 10,
    GUI_SOUND_SCROLL_ARROW_CLICK = 11,
    GUI_SOUND_EDIT_BOX_KEY = 12,
};

struct GUISoundVoice {
    Sound* sound = nullptr;
    float lastStart = 0.0f; // main-timer seconds
};

class GUISoundManager {
public:
    static constexpr float REPEAT_GUARD = 0.01f;

    // sounds null: the game runs silent and every call does nothing.
    GUISoundManager(TimerManager* timers, SoundManager* sounds);
    virtual ~GUISoundManager();

    GUISoundManager(const GUISoundManager&) = delete;
    GUISoundManager& operator=(const GUISoundManager&) = delete;

    void AddSound(int32_t id, const std::string& fileName);
    void Play(int32_t id);

    size_t GetVoiceCount(int32_t id) const;
    Sound* GetVoice(int32_t id, size_t index) const;

private:
    TimerManager* timers;
    SoundManager* sounds;
    std::map<int32_t, std::vector<GUISoundVoice>> voices;
    float volume = 1.0f;
};

} // namespace KestrelEngine
