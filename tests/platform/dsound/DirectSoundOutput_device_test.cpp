// The DirectSound stand-in over SDL's audio output: it opens under the dummy
// driver and plays buffers through the callback, and fails cleanly when no
// audio device can be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/dsound/DirectSound.h"
#include "platform/dsound/DirectSoundTesting.h"

using namespace Platform;

namespace {

TEST(DirectSoundOutput, NoAudioDeviceMeansNoDriver)
{
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    std::string keep = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SetSoundOutputKind(SoundOutputKind::Sdl);
    IDirectSound* device = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    if (saved)
        setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(DirectSoundOutput, CallbackConsumesBuffersUnderTheDummyDriver)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetSoundOutputKind(SoundOutputKind::Sdl);
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    ASSERT_EQ(device->SetCooperativeLevel(reinterpret_cast<HWND>(uintptr_t(1)), DSSCL_PRIORITY), DS_OK);
    EXPECT_TRUE(AdvanceSoundOutput(device, 10).empty()) << "only the null output is advanced by hand";

    // A tenth of a second of 16-bit mono.
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC desc;
    desc.dwSize = 36;
    desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | DSBCAPS_STATIC;
    desc.dwBufferBytes = 4410;
    desc.lpwfxFormat = &f;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);

    // The end is reached only through the audio thread; bounded wait.
    DWORD status = DSBSTATUS_PLAYING;
    for (int i = 0; i < 500 && (status & DSBSTATUS_PLAYING); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        buffer->GetStatus(&status);
    }
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(GetSoundBufferInfo(buffer).position, 0u);
    buffer->Release();
    device->Release();
}

} // namespace
