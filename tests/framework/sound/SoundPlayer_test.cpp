// The music and sound player over a real sound manager on the null output,
// with the manual clock driving the main timer and the frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "content/forge/WavWriter.h"
#include "engine/core/Config.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundTestSupport.h"
#include "framework/sound/SoundPlayer.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;
using namespace GameFramework;
using namespace Platform;

namespace {

// Runs the real SoundManager on a null output, with time moved only by the tests. Config, timers
// and manager are shared with the player by plain pointer, so all of them must outlive it.
struct Player : ::testing::Test {
    Player()
    {
        // The manual clock comes first, so the timers created by the services start on it and not
        // on real time.
        UseManualClock(5000000000ull);
        s = std::make_unique<SoundTest::Services>();
        s->StartSystem();
        s->dir.WriteSound("a.wav", Forge::BuildWav({}, Forge::PcmBytes(std::vector<int16_t>(2000, 100))));
        s->dir.WriteSound("b.wav", Forge::BuildWav({}, Forge::PcmBytes(std::vector<int16_t>(2000, 200))));
        s->dir.WriteSound("hit.wav", Forge::BuildWav({}, Forge::PcmBytes(std::vector<int16_t>(20000, 50))));
        config =
            std::make_unique<Config>(&s->log, s->files.get(), s->dir.Win(), "test", false, "640x480", false, false);
        manager = std::make_unique<SoundManager>(&s->log, s->files.get(), s->system.get());
    }
    ~Player() override
    {
        // Taken down by hand, users before what they use. Left to the members' own destruction,
        // this would happen after UseRealClock, and the objects would see the clock change while
        // still alive.
        player.reset();
        manager.reset();
        config.reset();
        s.reset();
        UseRealClock();
    }

    // A silent player gets a null sound manager while the real one still exists, so a test can
    // check that nothing reached it.
    void Start(bool silent = false, float music = 0.37f, float sound = 0.48f)
    {
        player = std::make_unique<SoundPlayer>(nullptr, config.get(), silent ? nullptr : manager.get(), s->timers.get(),
                                               music, sound);
    }

    // One tick of the given length: frame time, player, then the flush.
    void Tick(uint32_t ms = 100)
    {
        // The clock must move before the timers update, and the timers before the player, or the
        // fades would be computed from the previous frame's length.
        AdvanceManualClockMs(ms);
        s->timers->Update();
        player->Update();
        manager->Update(true);
    }

    std::unique_ptr<SoundTest::Services> s;
    std::unique_ptr<Config> config;
    std::unique_ptr<SoundManager> manager;
    std::unique_ptr<SoundPlayer> player;
};

TEST_F(Player, EffectsWithinTwentyMillisecondsAreNotRestartedAndVoicesRotate)
{
    Start();
    // The 4 is the number of voices made for this effect, so up to four copies can sound at once.
    player->AddSound(1, "hit.wav", false, 4);
    const auto& voices = player->GetSoundInstances();
    Tick(1000);
    player->PlaySound(1);
    AdvanceManualClockMs(10);
    player->PlaySound(1); // 10 ms later: nothing
    EXPECT_EQ(manager->GetRequestCount(), 1u) << "deferred to the flush";
    // Now 40 ms after the first start and beyond the 20 ms limit, so the request count rises to 2
    // and the next voice is taken.
    AdvanceManualClockMs(30);
    player->PlaySound(1);
    EXPECT_EQ(manager->GetRequestCount(), 2u);
    // Effects start only with this flush. Two accepted requests give two playing voices, and the
    // third voice is still unused.
    manager->Update(true);
    EXPECT_EQ(voices[0]->voice->GetState(), SoundState::Playing);
    EXPECT_EQ(voices[1]->voice->GetState(), SoundState::Playing);
    EXPECT_EQ(voices[2]->voice->GetState(), SoundState::Stopped);

    // Two more 100 ms apart fill the voices; a fifth restarts the oldest.
    for (int i = 0; i < 3; ++i) {
        // The three starts go to voices 2, 3 and then 0, whose start lies furthest back.
        AdvanceManualClockMs(100);
        player->PlaySound(1);
    }
    // Equal to the last start although the timers were not updated in between: the main timer
    // follows the clock directly. Times are in seconds, so voices 2 and 3 lie 0.1 apart.
    const float now = s->timers->GetMainTimer()->GetTime();
    EXPECT_EQ(voices[0]->lastStart, now);
    EXPECT_LT(voices[1]->lastStart, now);
    EXPECT_NEAR(voices[3]->lastStart - voices[2]->lastStart, 0.1, 0.002);

    player->PlaySound(99); // never added
    EXPECT_EQ(player->GetSoundState(99), SoundState::Stopped);
    // Stopping an effect is deferred like starting it, so the state is read after a flush.
    player->StopSound(1);
    manager->Update(true);
    EXPECT_EQ(player->GetSoundState(1), SoundState::Stopped);
}

TEST_F(Player, OldestVoiceIsChosenAfterADayOfPlay)
{
    Start();
    player->AddSound(1, "hit.wav", false, 2);
    const auto& voices = player->GetSoundInstances();
    // 28 hours in nanoseconds, or 100800 seconds. A float of that size moves in steps of about
    // 0.008 s, still fine enough to tell starts 100 ms apart and find the oldest voice.
    AdvanceManualClock(28ull * 3600ull * 1000000000ull);
    s->timers->Update();
    for (int i = 0; i < 3; ++i) {
        player->PlaySound(1);
        AdvanceManualClockMs(100);
    }
    // The third start went back to the first voice, the oldest.
    EXPECT_GT(voices[0]->lastStart, voices[1]->lastStart);
    EXPECT_GT(voices[1]->lastStart, 100000.0f);
}

TEST_F(Player, LoopingEffectAlreadyPlayingIsLeftButItsStartRenewed)
{
    Start();
    player->AddSound(2, "hit.wav", true, 1);
    SoundInstance* loop = player->GetSoundInstances()[0];
    Tick(1000);
    player->PlaySound(2);
    manager->Update(true);
    AdvanceManualClockMs(500);
    s->Advance(300);
    player->PlaySound(2);
    // The flush above emptied the queue, so 0 means that the second call asked for nothing. Only
    // the start time moves on, to the present.
    EXPECT_EQ(manager->GetRequestCount(), 0u);
    EXPECT_NEAR(loop->lastStart, s->timers->GetMainTimer()->GetTime(), 1e-6);
}

TEST_F(Player, ChannelSwitchFadesOldOutAndNewIn)
{
    Start();
    player->AddMusic(0, "a.wav", true);
    player->AddMusic(1, "b.wav", true);
    player->SetMusicVolume(0.5f);
    MusicTrack* a = player->FindTrack(0);
    MusicTrack* b = player->FindTrack(1);
    Tick();

    // The last number is a speed and not a duration: 0.5 per second raises the level by 0.05 in
    // each 100 ms tick. The fade begins at 0, and the track plays from the first moment, without a
    // flush.
    player->PlayMusic({0, 0, true, 0.5f});
    EXPECT_EQ(a->GetState(), SoundState::Playing) << "music acts at once";
    EXPECT_EQ(a->GetVolume(), 0.0f);
    for (int i = 0; i < 10; ++i)
        Tick();
    // Ten ticks of 0.05 give a level of 0.5. The voice gets 0.5 times the music volume of 0.5,
    // hence 0.25.
    EXPECT_NEAR(a->GetVolume(), 0.5f, 1e-4);
    EXPECT_NEAR(a->GetVoice()->GetVolume(), 0.25f, 1e-4) << "level times the music volume";
    for (int i = 0; i < 11; ++i)
        Tick();
    // Reached after 21 ticks, one more than the 20 the sum needs, so rounding can't leave the
    // level just short of 1. The level is held at 1 and the fade mode is cleared.
    EXPECT_EQ(a->GetVolume(), 1.0f);
    EXPECT_EQ(a->GetFadeMode(), FadeMode::None);

    // The channel belongs to the new track at once, while the old one fades on outside it.
    player->PlayMusic({0, 1, true, 0.5f});
    EXPECT_EQ(player->GetChannelTrack(0), b);
    EXPECT_EQ(a->GetFadeMode(), FadeMode::OutThenStop);
    for (int i = 0; i < 9; ++i)
        Tick();
    EXPECT_EQ(a->GetState(), SoundState::Playing) << "both sound during the change";
    // In nine ticks the old track loses 0.9 and the new one gains 0.45: fading out runs at twice
    // the given speed during a switch.
    EXPECT_NEAR(a->GetVolume(), 0.1f, 1e-4);
    EXPECT_NEAR(b->GetVolume(), 0.45f, 1e-4);
    Tick();
    Tick();
    // The tenth tick brings the level to about 0, and the eleventh takes it below, which is what
    // stops the track.
    EXPECT_EQ(a->GetState(), SoundState::Stopped) << "stops once its level falls below 0";
    EXPECT_EQ(a->GetVolume(), 0.0f);
    EXPECT_EQ(player->GetChannelState(0), SoundState::Playing);
    EXPECT_EQ(player->GetChannelState(7), SoundState::Stopped);
}

TEST_F(Player, SameTrackFadingOutIsLeftToStop)
{
    Start();
    player->AddMusic(0, "a.wav", true);
    MusicTrack* a = player->FindTrack(0);
    player->PlayMusic({0, 0, false, 0.0f});
    // Lowers the level by 0.1 per tick, so with the one tick before the repeated request and the
    // ten after it the level passes below 0.
    player->StopAllMusic(true, 1.0f);
    Tick();
    player->PlayMusic({0, 0, true, 0.5f});
    EXPECT_EQ(a->GetFadeMode(), FadeMode::OutThenStop) << "ignored while fading out";
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_EQ(a->GetState(), SoundState::Stopped);

    // Stopped now: the same request starts it again.
    player->PlayMusic({0, 0, false, 0.0f});
    // Without a fade the track starts at full level, whatever level its earlier fade ended on.
    EXPECT_EQ(a->GetState(), SoundState::Playing);
    EXPECT_EQ(a->GetVolume(), 1.0f);
}

TEST_F(Player, PauseAndResumeWithAndWithoutFade)
{
    Start();
    player->AddMusic(0, "a.wav", true);
    MusicTrack* a = player->FindTrack(0);
    player->PlayMusic({0, 0, false, 0.0f});

    player->PauseAllMusic(true, true, 2.0f);
    // At 2.0 per second each tick takes 0.2. Five ticks bring the level from 1 to 0 and the sixth
    // takes it below, which pauses the track.
    EXPECT_EQ(a->GetFadeMode(), FadeMode::OutThenPause);
    for (int i = 0; i < 6; ++i)
        Tick();
    EXPECT_EQ(a->GetState(), SoundState::Paused);
    player->PauseAllMusic(true, false, 0.5f); // already paused: nothing
    EXPECT_EQ(a->GetState(), SoundState::Paused);

    player->PauseAllMusic(false, true, 0.5f);
    // A faded resume plays again immediately from level 0 and climbs from there.
    EXPECT_EQ(a->GetState(), SoundState::Playing);
    EXPECT_EQ(a->GetVolume(), 0.0f);
    EXPECT_EQ(a->GetFadeMode(), FadeMode::In);

    // A track fading out to stop keeps stopping under a faded pause, and an
    // unfaded pause stops it.
    player->StopAllMusic(true, 1.0f);
    // The request to stop outranks the pause. Turning it into a pause would let a later resume
    // bring back music that was meant to end.
    player->PauseAllMusic(true, true, 1.0f);
    EXPECT_EQ(a->GetFadeMode(), FadeMode::OutThenStop);
    player->PauseAllMusic(true, false, 0.5f);
    EXPECT_EQ(a->GetState(), SoundState::Stopped);
    player->PauseAllMusic(false, false, 0.5f);
    EXPECT_EQ(a->GetState(), SoundState::Stopped) << "a stopped track is not resumed";
}

TEST_F(Player, VolumesAreClampedAndReachTheirVoices)
{
    Start();
    player->AddMusic(0, "a.wav", true);
    player->AddSound(1, "hit.wav", false, 2);
    // Stored is the value after clamping to 0 to 1, with NaN taken as 1. The last case leaves the
    // music volume at 0.3, and the check of the music voice after the loop relies on that.
    struct Case {
        float in;
        float stored;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {0.3f, 0.3f}};
    for (const Case& c : cases) {
        player->SetSoundVolume(c.in);
        EXPECT_EQ(player->GetSoundVolume(), c.stored) << c.in;
        player->SetMusicVolume(c.in);
        EXPECT_EQ(player->GetMusicVolume(), c.stored) << c.in;
    }
    player->SetSoundVolume(0.6f);
    // The second voice is checked to show that the volume reaches each voice of the effect, and
    // without a tick or flush.
    EXPECT_EQ(player->GetSoundInstances()[1]->voice->GetVolume(), 0.6f);
    EXPECT_EQ(player->FindTrack(0)->GetVoice()->GetVolume(), 0.3f) << "music voices keep the music volume";

    // The console's value is clamped and applied at the next tick.
    config->Set("g_music_volume", "0.25");
    player->PlayMusic({0, 0, false, 0.0f});
    player->FindTrack(0)->SetVolume(0.5f);
    Tick();
    // The track's level of 0.5 times the console's 0.25 gives 0.125.
    EXPECT_NEAR(player->FindTrack(0)->GetVoice()->GetVolume(), 0.125f, 1e-6);
    // A value typed into the variable can be out of range, and the next tick brings 7 down to 1.
    config->Set("g_sound_volume", "7");
    Tick();
    EXPECT_EQ(player->GetSoundVolume(), 1.0f);
}

TEST_F(Player, DefaultsAreRegisteredSavedVariables)
{
    Start(false, 0.37f, 0.48f);
    // The defaults are kept as text with six decimals, which is why 0.37 appears as "0.370000".
    EXPECT_EQ(config->GetDefault("g_music_volume"), "0.370000");
    EXPECT_EQ(config->GetDefault("g_sound_volume"), "0.480000");
    player->SetMusicVolume(0.9f);
    // Setting a volume changes the variable's value but not its default, so the starting volume
    // can still be read.
    EXPECT_NEAR(player->ReadDefaultMusicVolume(), 0.37f, 1e-6);
    EXPECT_NEAR(player->ReadDefaultSoundVolume(), 0.48f, 1e-6);
    // Only the beginning is compared, since the digits after it depend on how 0.9 is rounded and
    // printed.
    EXPECT_EQ(config->GetValue("g_music_volume").substr(0, 3), "0.9");
}

TEST_F(Player, SilentGameKeepsTheSettingsAndTouchesNoVoice)
{
    Start(true, 0.37f, 0.48f);
    player->AddMusic(0, "a.wav", true);
    player->AddSound(1, "hit.wav", false, 2);
    // The manager exists but was not handed to the player, so adding music and effects must not
    // load anything into it.
    EXPECT_EQ(manager->GetSoundCount(), 0);
    // These calls must all pass without a manager or any voice behind them, and the states below
    // then read as Stopped.
    player->PlayMusic({0, 0, true, 0.5f});
    player->PlaySound(1);
    player->StopAllMusic(true, 1.0f);
    player->PauseAllMusic(true, false, 0.5f);
    player->Update();
    EXPECT_EQ(player->GetChannelState(0), SoundState::Stopped);
    EXPECT_EQ(player->GetSoundState(1), SoundState::Stopped);
    EXPECT_NEAR(player->GetMusicVolume(), 0.37f, 1e-6);
    // Without a device the volumes are still clamped and stored, so a
    // profile's volumes and each slider move survive.
    player->SetMusicVolume(0.9f);
    EXPECT_NEAR(player->GetMusicVolume(), 0.9f, 1e-6);
    player->SetSoundVolume(1.5f);
    EXPECT_EQ(player->GetSoundVolume(), 1.0f);
    EXPECT_EQ(config->GetValue("g_music_volume").substr(0, 3), "0.9");
    EXPECT_NEAR(player->ReadDefaultSoundVolume(), 0.48f, 1e-6);
    // Destroyed early, because the default must still be readable from the config once the player
    // has unregistered its variables. The reset in the fixture's destructor then finds nothing
    // left to do.
    player.reset();
    EXPECT_EQ(config->GetDefault("g_music_volume"), "0.370000") << "the value lives on after unregistering";
}

} // namespace
