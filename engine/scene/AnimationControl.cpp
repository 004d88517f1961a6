/*
 * Turns elapsed time into two frame numbers and a blend between them. The position counts from the
 * start of the current clip, whichever way the clip runs; Update advances it, handles wrapping,
 * pausing or stopping, and only at the end mirrors reversed clips and adds the clip's first frame.
 * Clips are ranges looked up by id, with -1 covering all frames. Changes to clip or position show
 * in the frame pair after the next Update.
 */
#include "engine/scene/AnimationControl.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/TimerManager.h"

namespace KestrelEngine {

AnimationControl::AnimationControl(MessageManager* log_, TimerManager* timers_, uint32_t frameCount_)
    : speed(0.0f), currentFrame(0.0f), loop(false), loopLimit(0), pauseMinimum(0.0f), pauseMaximum(0.0f),
      interpolate(true), log(log_), timers(timers_), frameCount(frameCount_), loopCount(0), pauseLeft(0.0f),
      playing(false), currentClip(-1), frameA(0), frameB(0), blend(0.0f)
{
    AddAnimation(-1, 0, frameCount == 0 ? 0 : frameCount - 1);
    SetAnimation(-1);
}

AnimationControl::AnimationControl(const AnimationControl& source)
    : AnimationControl(source.log, source.timers, source.frameCount)
{
    Assign(source);
}

AnimationControl::~AnimationControl() = default;

void AnimationControl::Assign(const AnimationControl& source)
{
    // Clip ranges refer to frame numbers, so a source with another frame count is ignored.
    if (source.frameCount != frameCount || &source == this)
        return;
    clips = source.clips;
    CopyState(source);
}

void AnimationControl::CopyState(const AnimationControl& source)
{
    speed = source.speed;
    currentFrame = source.currentFrame;
    loop = source.loop;
    loopLimit = source.loopLimit;
    loopCount = source.loopCount;
    pauseMinimum = source.pauseMinimum;
    pauseMaximum = source.pauseMaximum;
    pauseLeft = source.pauseLeft;
    interpolate = source.interpolate;
    playing = source.playing;
    frameA = source.frameA;
    frameB = source.frameB;
    blend = source.blend;
    currentClip = source.currentClip;
}

void AnimationControl::AddAnimation(int32_t id, uint32_t first, uint32_t last)
{
    // An id already present keeps its old range.
    clips.emplace(id, std::make_pair(first, last));
}

void AnimationControl::SetAnimation(int32_t id)
{
    currentClip = id;
    currentFrame = 0.0f;
}

void AnimationControl::Play()
{
    playing = true;
    loopCount = 0;
    pauseLeft = RandomFloat(pauseMinimum, pauseMaximum);
}

void AnimationControl::Pause()
{
    playing = false;
}

void AnimationControl::Stop()
{
    playing = false;
    currentFrame = 0.0f;
}

const std::pair<uint32_t, uint32_t>& AnimationControl::CurrentRange()
{
    auto it = clips.find(currentClip);
    // An unknown id is entered as the single frame 0, and since AddAnimation does not replace
    // ranges, a clip must be added before it is first used.
    if (it == clips.end())
        it = clips.emplace(currentClip, std::make_pair(0u, 0u)).first;
    return it->second;
}

float AnimationControl::ClipLength()
{
    // One less than the number of frames: 10 to 20 gives 10.
    const auto& range = CurrentRange();
    return range.first > range.second ? static_cast<float>(range.first - range.second)
                                      : static_cast<float>(range.second - range.first);
}

void AnimationControl::Randomize()
{
    const float p = RandomSigned() * RandomFloat(pauseMinimum, pauseMaximum);
    // A draw of zero or less means no pause, and the clip then starts at a random position instead
    // of frame 0.
    pauseLeft = p > 0.0f ? p : 0.0f;
    if (pauseLeft >= 0.0001f)
        currentFrame = 0.0f;
    else
        currentFrame = RandomFloat(0.0f, ClipLength());
}

void AnimationControl::SeekToEnd()
{
    // Just short of the last frame: with 11 frames this is 9.9999, so Update still finds the pair
    // 9 and 10, blended almost fully to 10.
    currentFrame = ClipLength() - 0.0001f;
}

void AnimationControl::Update()
{
    const auto range = CurrentRange();
    const uint32_t lo = range.first < range.second ? range.first : range.second;
    const uint32_t hi = range.first < range.second ? range.second : range.first;
    const uint32_t n = hi - lo + 1;
    const bool reversed = range.second < range.first;

    frameA = 0;
    frameB = 0;
    blend = 0.0f;
    const float dt = timers ? timers->GetFrameTime() : 0.0f;
    pauseLeft -= dt;

    // Only looping clips wait for the pause to run out.
    if (playing && (!loop || pauseLeft < 0.0001f))
        currentFrame += speed * dt;

    // Wrapping without a break needs a pause range of practically zero. With a loopLimit of 3 it
    // is allowed for two wraps; the third pass runs into the end branch, which rewinds and stops.
    // A limit of 0 never ends.
    const bool loopsOn = loop && (loopCount + 1 < loopLimit || loopLimit == 0) && pauseMaximum < 0.0001f;
    if (loopsOn || currentFrame + 1.0f < static_cast<float>(n)) {
        // A speed from a damaged file can make the position infinite or NaN.
        if (!std::isfinite(currentFrame))
            currentFrame = 0.0f;
        if (n > 1) {
            const float step = static_cast<float>(n - 1);
            const float f = std::trunc(currentFrame);
            // The last frame counts as the first of the next pass. With 11 frames step is 10, so
            // 12.25 becomes 2.25 with one wrap counted.
            if (f >= step) {
                // fmod is exact, so even a huge position lands inside the clip.
                const float kept = std::fmod(f, step);
                const double wraps = std::floor((static_cast<double>(f) - kept) / step + 0.5);
                currentFrame = kept + (currentFrame - f);
                loopCount += wraps < 4294967295.0 ? static_cast<uint32_t>(wraps) : 0xFFFFFFFFu;
            }
        }
        const float whole = std::trunc(currentFrame);
        frameA = whole > 0.0f ? static_cast<uint32_t>(whole) : 0;
        blend = currentFrame - whole;
        // Needed for one-frame clips, which skip the wrapping above while their position keeps
        // growing.
        if (frameA >= n)
            frameA %= n;
        frameB = frameA + 1;
        if (frameB >= n)
            frameB = 0;
    } else if (loop) {
        // The pass is over: rewind and wait out a new pause, or stop if there is no pause range.
        if (pauseLeft < 0.0001f)
            pauseLeft = RandomFloat(pauseMinimum, pauseMaximum);
        frameA = 0;
        frameB = n > 1 ? 1 : 0;
        currentFrame = 0.0f;
        playing = pauseMaximum > 0.0001f;
    } else {
        frameA = n - 1;
        frameB = 0;
        currentFrame = static_cast<float>(n - 1);
        playing = false;
    }

    // For a clip from 20 to 10, position 2.25 gives 2, 3 and 0.25, mirrored to 7, 8 and 0.75.
    // Adding lo makes that 17.75, which is 2.25 back from 20.
    if (reversed) {
        const uint32_t a = n - 1 - frameB;
        const uint32_t b = n - 1 - frameA;
        frameA = a;
        frameB = b;
        blend = 1.0f - blend;
    }
    frameA += lo;
    frameB += lo;
    if (!interpolate)
        blend = 0.0f;
}

} // namespace KestrelEngine
