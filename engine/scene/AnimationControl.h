// The frame clock of an animated model: turns elapsed time into two
// neighbouring frame numbers and a blend inside a named clip, with looping,
// a loop limit and random pauses. Also used alone as a timed frame counter.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace KestrelEngine {

class MessageManager;
class TimerManager;

class AnimationControl {
public:
    AnimationControl(MessageManager* log, TimerManager* timers, uint32_t frameCount);
    AnimationControl(const AnimationControl& source);
    AnimationControl& operator=(const AnimationControl&) = delete;
    virtual ~AnimationControl();

    // Only between animations of the same frame count.
    void Assign(const AnimationControl& source);
    void CopyState(const AnimationControl& source);
    // An existing id keeps its range.
    void AddAnimation(int32_t id, uint32_t first, uint32_t last);
    void SetAnimation(int32_t id);
    void Play();
    void Pause();
    void Stop();
    void Randomize();
    void SeekToEnd();
    void Update();

    uint32_t GetFrameCount() const { return frameCount; }
    uint32_t GetFrameA() const { return frameA; }
    uint32_t GetFrameB() const { return frameB; }
    float GetBlend() const { return blend; }
    bool IsPlaying() const { return playing; }
    int32_t GetCurrentClip() const { return currentClip; }
    uint32_t GetLoopCount() const { return loopCount; }
    float GetPauseLeft() const { return pauseLeft; }
    const std::map<int32_t, std::pair<uint32_t, uint32_t>>& GetClips() const { return clips; }

    // Set directly by the owner.
    float speed;
    float currentFrame;
    bool loop;
    uint32_t loopLimit;
    float pauseMinimum;
    float pauseMaximum;
    bool interpolate;

private:
    // The current clip's range, creating (0, 0) for an unknown id.
    const std::pair<uint32_t, uint32_t>& CurrentRange();
    float ClipLength();

    MessageManager* log;
    TimerManager* timers;
    uint32_t frameCount;
    uint32_t loopCount;
    float pauseLeft;
    bool playing;
    std::map<int32_t, std::pair<uint32_t, uint32_t>> clips;
    int32_t currentClip;
    uint32_t frameA;
    uint32_t frameB;
    float blend;
};

} // namespace KestrelEngine
