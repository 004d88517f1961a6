/*
 * Opens the place where mixed samples go. The SDL output registers a callback, and SDL then pulls
 * samples from the mixer on its audio thread; the null output does nothing by itself.
 * OpenSoundOutput picks between them and hands back only an output that opened. The mixer is
 * borrowed, so it has to outlive the output.
 */
#include "platform/dsound/SoundOutput.h"

#include <SDL.h>

#include "platform/win32/LastError.h"

namespace Platform {

namespace {

class NullSoundOutput : public SoundOutput {
public:
    SoundOutputKind GetKind() const override { return SoundOutputKind::Null; }
};

class SdlSoundOutput : public SoundOutput {
public:
    explicit SdlSoundOutput(SoundMixer* mixer) : mixer(mixer) { }

    // The device is closed first, so no callback can touch the mixer or this object afterwards.
    // Both steps are conditional because Open may have failed halfway.
    ~SdlSoundOutput() override
    {
        if (device != 0)
            SDL_CloseAudioDevice(device); // waits for a running callback
        if (initialised)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open()
    {
        SetLastErrorText("");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SetLastErrorFromSdl();
            return false;
        }
        // Set before the device is opened, so the destructor gives the subsystem back even when
        // the opening fails.
        initialised = true;
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = int(MIXER_RATE);
        want.format = AUDIO_S16SYS;
        want.channels = MIXER_CHANNELS;
        want.samples = 1024;
        want.callback = &SdlSoundOutput::Callback;
        want.userdata = this;
        // No changes allowed: SDL converts to the hardware, so the samples it
        // is handed are exactly the mixer's.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            SetLastErrorFromSdl();
            return false;
        }
        // SDL opens a device paused; the callback does not run until this call.
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    SoundOutputKind GetKind() const override { return SoundOutputKind::Sdl; }

private:
    static void Callback(void* userdata, Uint8* stream, int length)
    {
        auto* self = static_cast<SdlSoundOutput*>(userdata);
        // SDL gives the length in bytes and Mix wants frames: 4096 bytes at 2 channels of 2 bytes
        // are 1024 frames.
        self->mixer->Mix(reinterpret_cast<int16_t*>(stream), DWORD(length) / (MIXER_CHANNELS * sizeof(int16_t)));
    }

    SoundMixer* mixer;
    SDL_AudioDeviceID device = 0;
    bool initialised = false;
};

} // namespace

std::unique_ptr<SoundOutput> OpenSoundOutput(SoundOutputKind kind, SoundMixer* mixer)
{
    if (kind == SoundOutputKind::Null)
        return std::make_unique<NullSoundOutput>();
    auto output = std::make_unique<SdlSoundOutput>(mixer);
    if (!output->Open())
        return nullptr;
    return output;
}

} // namespace Platform
