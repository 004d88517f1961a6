// Voices and the sound manager over the null output: the voice state table,
// deferred requests, id reuse and recovery from a lost device.
#include <gtest/gtest.h>

#include <memory>

#include "content/forge/WavWriter.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundBuffer_DS7.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/Sound_DS7.h"
#include "platform/win32/Clock.h"
#include "SoundTestSupport.h"

using namespace KestrelEngine;
using namespace Platform;

namespace {

// Voices are played through a simulated DirectSound device, with time moved by hand, so state and
// position can be checked to the frame. The constructor builds the services, writes two sound
// files and puts a manager on top; tests create voices from it, advance the output and compare
// what is heard or what the device buffer reports. Ended voices, queued requests and lost buffers
// are dealt with in the manager's Update, so many checks come in pairs, before and after that
// call.
struct Voices : ::testing::Test {
    Voices()
    {
        // The manual clock goes in before the services start, so that they never run on real time.
        UseManualClock(1000000000ull);
        s = std::make_unique<SoundTest::Services>();
        s->StartSystem();
        // 100 frames of a rising ramp: where a voice stands is heard directly.
        std::vector<int16_t> ramp;
        // Frame i holds (i + 1) * 10, so a heard value v means the voice stood at frame v / 10 -
        // 1. No frame is 0, which keeps the start of the ramp apart from silence.
        for (int i = 0; i < 100; ++i)
            ramp.push_back(int16_t((i + 1) * 10));
        s->dir.WriteSound("hit.wav", Forge::BuildWav({}, Forge::PcmBytes(ramp)));
        Forge::WavFormat stereo44;
        stereo44.channels = 2;
        stereo44.rate = 44100;
        // 350000 stereo frames, almost 8 seconds, all of the value 300: whatever position a stream
        // has reached, filled memory reads 300.
        s->dir.WriteSound("music.wav", Forge::BuildWav(stereo44, Forge::PcmBytes(std::vector<int16_t>(700000, 300))));
        manager = std::make_unique<SoundManager>(&s->log, s->files.get(), s->system.get());
    }
    ~Voices() override
    {
        // The manager was given pointers into the services, so it goes first. The real clock comes
        // back after both are gone.
        manager.reset();
        s.reset();
        UseRealClock();
    }

    // Goes through two layers: the voice's engine buffer, then the DirectSound buffer inside it.
    // The cast is unchecked, so the voice must be a Sound_DS7.
    IDirectSoundBuffer* Device(Sound* voice)
    {
        return static_cast<Sound_DS7*>(voice)->GetDeviceBuffer()->GetDeviceBuffer();
    }
    // Listening uses up one frame: two calls in a row give neighbouring values of the ramp.
    int16_t Heard() { return s->Advance(1)[0]; }

    std::unique_ptr<SoundTest::Services> s;
    std::unique_ptr<SoundManager> manager;
};

TEST_F(Voices, StateTableForStaticVoices)
{
    Sound* v = manager->CreateSound("hit.wav");
    EXPECT_EQ(v->GetState(), SoundState::Stopped);
    // DirectSound volumes are hundredths of a decibel of attenuation, so 0 is full volume.
    EXPECT_EQ(GetSoundBufferInfo(Device(v)).volume, 0) << "a new voice starts at volume 1";

    v->Pause(); // stopped -> paused, still at the start
    EXPECT_EQ(v->GetState(), SoundState::Paused);
    EXPECT_TRUE(v->Play());
    EXPECT_EQ(Heard(), 10);
    // With the frame just heard this makes 10 frames played, so the resumed voice continues at
    // frame 10, whose value is 110.
    s->Advance(9);
    v->Pause();
    EXPECT_EQ(v->GetState(), SoundState::Paused);
    v->Play(); // resumed
    EXPECT_EQ(Heard(), 110);
    // Play depends on the state: it resumes a paused voice but sends a playing one back to its
    // start.
    v->Play(); // restarted
    EXPECT_EQ(Heard(), 10);
    v->Stop();
    EXPECT_EQ(v->GetState(), SoundState::Stopped);
    v->Play();
    EXPECT_EQ(Heard(), 10) << "stop rewinds";

    // A one-shot that ends reads playing until the next update.
    s->Advance(200);
    EXPECT_EQ(v->GetState(), SoundState::Playing);
    manager->Update(true);
    EXPECT_EQ(v->GetState(), SoundState::Stopped);

    // Looping set while playing keeps the position.
    v->Play();
    s->Advance(50);
    v->SetLoop(true);
    EXPECT_TRUE(GetSoundBufferInfo(Device(v)).looping);
    EXPECT_EQ(Heard(), 510);
    // 51 frames were played, so 200 more run past the end of the 100-frame sound. A voice without
    // the loop would be stopped by the update that follows.
    s->Advance(200);
    manager->Update(true);
    EXPECT_EQ(v->GetState(), SoundState::Playing);
}

TEST_F(Voices, SettersReachTheDevice)
{
    Sound* v = manager->CreateSound("hit.wav");
    v->SetVolume(0.5f);
    v->SetTempo(2.0f);
    SoundBufferInfo info = GetSoundBufferInfo(Device(v));
    // The device value equals 1000 * ln(0.5), about -693. As hundredths of a decibel that is a
    // gain of 0.45, not exactly one half.
    EXPECT_EQ(info.volume, -693);
    // Tempo scales the playback rate of the file: 22050 * 2.
    EXPECT_EQ(info.frequency, 44100u);
    // Taken right before the call, so that the comparison sees just the lines logged from here on.
    unsigned from = s->log.GetRecordCount();
    v->SetVolume(2.0f); // above 1: the device refuses, the result is logged
    EXPECT_EQ(SoundTest::Lines(s->log, from),
              std::vector<std::string>{"E:DirectSound Subsystem (SoundBuffer_DS7::SetVolume): An invalid parameter "
                                       "was passed to the returning function."});
}

TEST_F(Voices, DeferredRequestsRunInOrderAtTheFlush)
{
    Sound* v = manager->CreateSound("hit.wav");
    // With false as the second argument the request is queued; with true it would act at once.
    manager->Play(v, false);
    manager->Play(v, false);
    manager->Play(v, false);
    EXPECT_EQ(v->GetState(), SoundState::Stopped) << "nothing before the flush";
    manager->Update(false);
    EXPECT_EQ(v->GetState(), SoundState::Stopped) << "an update without flush keeps the queue";
    EXPECT_EQ(manager->GetRequestCount(), 3u);
    manager->Update(true);
    EXPECT_EQ(manager->GetRequestCount(), 0u);
    EXPECT_EQ(v->GetState(), SoundState::Playing);
    EXPECT_EQ(Heard(), 10) << "three starts end as one from the start";

    Sound* w = manager->CreateSound("hit.wav");
    manager->Play(w, false);
    // The order matters: run the other way round, the two requests would leave the voice playing.
    manager->Stop(w, false);
    manager->Update(true);
    EXPECT_EQ(w->GetState(), SoundState::Stopped);
    EXPECT_FALSE(GetSoundBufferInfo(Device(w)).playing);

    // A voice destroyed with requests queued takes them with it.
    manager->Play(w, false);
    manager->Pause(v, false);
    manager->DestroySound(w);
    // The pause of the other voice is what remains.
    EXPECT_EQ(manager->GetRequestCount(), 1u);
    manager->Update(true);
    EXPECT_EQ(v->GetState(), SoundState::Paused);
}

TEST_F(Voices, IdsAreReusedMostRecentlyFreedFirst)
{
    std::vector<Sound*> v;
    for (int i = 0; i < 6; ++i)
        v.push_back(manager->CreateSound("hit.wav"));
    manager->DestroySound(v[3]);
    manager->DestroySound(v[5]);
    manager->DestroySound(nullptr);
    // If this second call freed the id again, 5 would be handed out twice and the second new voice
    // would not get 3.
    manager->DestroySound(v[5]); // no longer in the pool
    Sound* a = manager->CreateSound("hit.wav");
    Sound* b = manager->CreateSound("hit.wav");
    EXPECT_EQ(manager->GetSoundId(a), 5);
    EXPECT_EQ(manager->GetSoundId(b), 3);
    EXPECT_EQ(manager->GetSoundCount(), 6);
    // Live voices in creation order.
    std::vector<Sound*> order = {v[0], v[1], v[2], v[4], a, b};
    // The index is a place in the list and not the id: the voice with id 5 stands at index 4, the
    // one with id 3 at index 5.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(manager->GetSound(i), order[size_t(i)]) << i;
    EXPECT_EQ(manager->GetSound(6), nullptr);
}

TEST_F(Voices, LostStaticVoiceIsRefilledAndLostStreamRestarts)
{
    Sound* effect = manager->CreateSound("hit.wav");
    Sound* music = manager->CreateSound("music.wav");
    Sound* paused = manager->CreateSound("music.wav");
    effect->SetLoop(true);
    music->SetLoop(true);
    effect->Play();
    music->Play();
    paused->Play();
    AdvanceManualClockMs(2000);
    paused->Pause();
    s->Advance(500);

    InjectSoundLoss(s->system->GetDevice());
    DirectSoundFaults faults;
    // Makes restoring fail with the same "still lost" error that a real device gives while another
    // program holds it.
    faults.restore = DSERR_BUFFERLOST;
    SetDirectSoundFaults(faults);
    manager->Update(true); // restores fail: tried again next frame
    EXPECT_EQ(music->GetState(), SoundState::Playing);
    // Has to be cleared before the next update, or the restores would fail once more.
    ClearDirectSoundFaults();

    s->system->Refresh();
    manager->Update(true);
    EXPECT_EQ(effect->GetState(), SoundState::Stopped) << "a static voice is refilled, then the ended rule applies";
    EXPECT_EQ(music->GetState(), SoundState::Playing);
    EXPECT_EQ(paused->GetState(), SoundState::Paused);
    auto* stream = static_cast<Sound_DS7*>(music)->GetDeviceBuffer();
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_EQ(stream->GetStreamState(), StreamState::Playing);
    EXPECT_EQ(stream->GetPlayedBytes(), 0u) << "restarted from its beginning";
    EXPECT_EQ(GetSoundBufferInfo(Device(music)).memory != nullptr, true);
    EXPECT_EQ(static_cast<const int16_t*>(GetSoundBufferInfo(Device(music)).memory)[0], 300) << "ring refilled";
    EXPECT_EQ(static_cast<Sound_DS7*>(paused)->GetDeviceBuffer()->GetStreamState(), StreamState::Paused);

    effect->Play();
    // The sum also shows that the paused stream stays silent; a third voice would add another 300.
    EXPECT_EQ(Heard(), 10 + 300) << "the effect's data is back";
}

TEST_F(Voices, StreamPausedBeforeItStartedIsFilledWhenPlayed)
{
    Sound* music = manager->CreateSound("music.wav");
    music->Pause();
    music->Play();
    // The pause came before the stream had ever been filled, so Play can't simply resume the
    // device buffer: it has to load the ring first.
    EXPECT_EQ(static_cast<const int16_t*>(GetSoundBufferInfo(Device(music)).memory)[0], 300);
    EXPECT_EQ(Heard(), 300);
}

TEST_F(Voices, VoiceWithoutDeviceBufferStaysStopped)
{
    DirectSoundFaults faults;
    faults.createSecondary = DSERR_OUTOFMEMORY;
    SetDirectSoundFaults(faults);
    // A voice is returned even though the device is told to refuse the buffer, so callers get an
    // object they can use without a null check.
    Sound* v = manager->CreateSound("other.wav");
    ClearDirectSoundFaults();
    manager->Play(v, true);
    v->SetVolume(0.3f);
    // Play sets the state without a device buffer to back it. The next update finds nothing
    // playing and applies the rule for ended sounds.
    EXPECT_EQ(v->GetState(), SoundState::Playing);
    manager->Update(true);
    EXPECT_EQ(v->GetState(), SoundState::Stopped);
}

} // namespace
