/*
 * Starts short sounds by integer id, each id backed by a list of interchangeable voices. AddSound
 * appends a voice to the list, and Play picks the one whose last start lies furthest back. The
 * sounds are created by the sound manager and handed back to it in the destructor, so it must
 * outlive this object.
 */
#include "engine/gui/GUISoundManager.h"

#include <cmath>

#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"

namespace KestrelEngine {

GUISoundManager::GUISoundManager(TimerManager* timers, SoundManager* sounds) : timers(timers), sounds(sounds)
{ }

GUISoundManager::~GUISoundManager()
{
    if (!sounds)
        return;
    for (auto& entry : voices)
        for (GUISoundVoice& voice : entry.second)
            sounds->DestroySound(voice.sound);
    voices.clear();
}

void GUISoundManager::AddSound(int32_t id, const std::string& fileName)
{
    if (!sounds)
        return;
    GUISoundVoice voice;
    voice.sound = sounds->CreateSound(fileName);
    if (!voice.sound)
        return;
    voice.sound->SetVolume(volume);
    voices[id].push_back(voice);
}

void GUISoundManager::Play(int32_t id)
{
    if (!sounds)
        return;
    const auto it = voices.find(id);
    if (it == voices.end() || it->second.empty())
        return;
    const float now = timers && timers->GetMainTimer() ? timers->GetMainTimer()->GetTime() : 0.0f;
    GUISoundVoice* oldest = nullptr;
    for (GUISoundVoice& voice : it->second) {
        // A single recent voice silences the whole id, not just itself. With voices started at 4.0
        // and 2.5, a call at 5.0 plays the second; another call at 5.005 returns here.
        if (std::fabs(now - voice.lastStart) < REPEAT_GUARD)
            return;
        if (!oldest || voice.lastStart < oldest->lastStart)
            oldest = &voice;
    }
    sounds->Play(oldest->sound, false);
    oldest->lastStart = now;
}

size_t GUISoundManager::GetVoiceCount(int32_t id) const
{
    const auto it = voices.find(id);
    return it == voices.end() ? 0 : it->second.size();
}

Sound* GUISoundManager::GetVoice(int32_t id, size_t index) const
{
    const auto it = voices.find(id);
    return it == voices.end() || index >= it->second.size() ? nullptr : it->second[index].sound;
}

} // namespace KestrelEngine
