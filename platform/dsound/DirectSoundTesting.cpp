// Test controls of the DirectSound stand-in.
#include "platform/dsound/DirectSoundTesting.h"

#include "platform/dsound/DirectSoundObjects.h"

namespace Platform {

namespace {

// Set by tests on the main thread before the device exists.
SoundOutputKind outputKind = SoundOutputKind::Sdl;
// One set for the whole process: the faults apply to every device and buffer, not to a single
// object.
DirectSoundFaults faults;

// Gives null for a null pointer or a foreign implementation, which the callers treat as nothing to
// do. The result is not owned and is valid only while something keeps the context alive.
DeviceContext* ContextOf(IDirectSound* device)
{
    auto* object = dynamic_cast<SoundDeviceObject*>(device);
    return object ? &object->Context() : nullptr;
}

} // namespace

const DirectSoundFaults& CurrentDirectSoundFaults()
{
    return faults;
}

void SetSoundOutputKind(SoundOutputKind kind)
{
    outputKind = kind;
}

SoundOutputKind GetSoundOutputKind()
{
    return outputKind;
}

void SetDirectSoundFaults(const DirectSoundFaults& newFaults)
{
    // The whole set is replaced, so a fault left at DS_OK in the new one is cleared.
    faults = newFaults;
}

void ClearDirectSoundFaults()
{
    faults = DirectSoundFaults();
}

std::vector<int16_t> AdvanceSoundOutput(IDirectSound* device, DWORD frames)
{
    DeviceContext* context = ContextOf(device);
    std::vector<int16_t> samples;
    // Only the null output may be advanced by hand. On an SDL device the callback already moves
    // the voices, and an extra mix would skip part of the sound.
    if (!context || !context->output || context->output->GetKind() != SoundOutputKind::Null)
        return samples;
    samples.resize(size_t(frames) * MIXER_CHANNELS);
    // Mix locks the mutex itself, so it must not be held here. For 100 frames the vector has 200
    // samples.
    context->mixer.Mix(samples.data(), frames);
    return samples;
}

void InjectSoundLoss(IDirectSound* device)
{
    if (DeviceContext* context = ContextOf(device)) {
        std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
        context->mixer.LoseAll();
    }
}

void InjectSoundLoss(IDirectSoundBuffer* buffer)
{
    if (auto* object = dynamic_cast<SoundBufferObject*>(buffer))
        object->Lose();
}

SoundBufferInfo GetSoundBufferInfo(IDirectSoundBuffer* buffer)
{
    if (auto* object = dynamic_cast<SoundBufferObject*>(buffer))
        return object->Info();
    return SoundBufferInfo();
}

void GetListenerPosition(IDirectSound* device, float position[3])
{
    // Zeroed first, so a pointer that is not one of our devices reads as the origin.
    position[0] = position[1] = position[2] = 0;
    if (DeviceContext* context = ContextOf(device)) {
        std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
        for (int i = 0; i < 3; ++i)
            position[i] = context->mixer.listener[i];
    }
}

int GetSoundBufferCount(IDirectSound* device)
{
    if (DeviceContext* context = ContextOf(device)) {
        std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
        return int(context->mixer.GetVoices().size());
    }
    return 0;
}

} // namespace Platform
