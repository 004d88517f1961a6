// The sound device over DirectSound: sets up the device, its 22050 Hz 16-bit
// stereo primary buffer and the optional 3-D listener, or throws Error so
// that the engine runs silent; also the result log and the volume law.
#pragma once

#include <cstdint>

#include "engine/sound/SoundSystem.h"
#include "platform/dsound/DirectSound.h"

namespace KestrelEngine {

class TimerManager;
class Window;

class SoundSystem_DS7 : public SoundSystem {
public:
    // Throws Error (empty message) after logging what failed.
    SoundSystem_DS7(MessageManager* log, FileManager* files, TimerManager* timers, Config* config, Window* window,
                    bool use3DSwitch);
    ~SoundSystem_DS7() override;

    void Refresh() override;
    Sound* CreateSound(const std::string& fileName) override;
    Sound* CloneSound(Sound* source) override;
    SoundBuffer* CreateSoundBuffer(const std::string& fileName) override;
    SoundBuffer* DuplicateSoundBuffer(SoundBuffer* source) override;
    void SetListenerPosition(const Vector3& position) override;
    void SetListenerOrientation(const Vector3& front, const Vector3& top) override;
    void ResetListener() override;

    // Logs a non-zero device result (success codes other than 0 included).
    void ReportResult(const char* label, int32_t result);
    // Linear volume to hundredths of a decibel: 1000 * ln(v), -10000 below 0.0001.
    static int32_t VolumeToAttenuation(float volume);
    static std::string ResultText(int32_t result);

    Platform::IDirectSound* GetDevice() const { return device; }
    Platform::IDirectSoundBuffer* GetPrimaryBuffer() const { return primaryBuffer; }
    Platform::IDirectSound3DListener* GetListener() const { return listener; }
    MessageManager* GetMessageManager() const { return log; }
    TimerManager* GetTimerManager() const { return timers; }

private:
    void Release();
    [[noreturn]] void Fail(const char* text);

    TimerManager* timers;
    Platform::IDirectSound* device = nullptr;
    Platform::IDirectSoundBuffer* primaryBuffer = nullptr;
    Platform::IDirectSound3DListener* listener = nullptr;
};

} // namespace KestrelEngine
