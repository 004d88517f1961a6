// GUI sounds over the real sound manager on the null output: one start per
// id and 0.01 s, voices taking turns from the least recently started, and
// the silent game without a sound manager.
#include "engine/gui/GUISoundManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "content/forge/WavWriter.h"
#include "engine/core/TimerManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;

namespace {

struct GuiSounds : ::testing::Test {
    GuiSounds()
    {
        // The manual clock has to be in place before the timer manager is built, so that the 0.01
        // s limit is measured in time the tests control.
        Platform::UseManualClock(5000000000ull);
        s = std::make_unique<SoundTest::Services>();
        s->StartSystem();
        timers = std::make_unique<TimerManager>();
        const auto pcm = Forge::PcmBytes(std::vector<int16_t>(20000, 100));
        s->dir.WriteSound("hover1.wav", Forge::BuildWav({}, pcm));
        s->dir.WriteSound("hover2.wav", Forge::BuildWav({}, pcm));
        sounds = std::make_unique<SoundManager>(&s->log, s->files.get(), s->system.get());
        gui = std::make_unique<GUISoundManager>(timers.get(), sounds.get());
        Platform::AdvanceManualClockMs(1000);
    }
    ~GuiSounds() override
    {
        // Users go before what they use: the GUI manager returns its voices to the sound manager,
        // which in turn works with the log, files and system held by s. The real clock comes back
        // last, when nothing built on the manual one remains.
        gui.reset();
        sounds.reset();
        timers.reset();
        s.reset();
        Platform::UseRealClock();
    }

    // Which voices of the id the flush started.
    std::vector<bool> Started(int32_t id)
    {
        // Play only queues a request; this flush starts the voices. Each voice is stopped once it
        // has been noted, otherwise it would still read as playing in the next round and hide
        // which one was newly started.
        sounds->Update(true);
        std::vector<bool> playing;
        for (size_t i = 0; i < gui->GetVoiceCount(id); ++i) {
            Sound* voice = gui->GetVoice(id, i);
            playing.push_back(voice->GetState() == SoundState::Playing);
            voice->Stop();
        }
        return playing;
    }

    std::unique_ptr<SoundTest::Services> s;
    std::unique_ptr<TimerManager> timers;
    std::unique_ptr<SoundManager> sounds;
    std::unique_ptr<GUISoundManager> gui;
};

TEST_F(GuiSounds, TwoPlaysInOneFrameStartOneVoice)
{
    gui->AddSound(0, "hover1.wav");
    gui->AddSound(0, "hover2.wav");
    gui->Play(0);
    gui->Play(0);
    EXPECT_EQ(sounds->GetRequestCount(), 1u);
    EXPECT_EQ(Started(0), (std::vector<bool>{true, false}));
    Platform::AdvanceManualClockMs(5);
    gui->Play(0);
    // Only 5 ms have passed, so this Play is dropped. The count is 0, not 1, because Started has
    // already flushed the first request.
    EXPECT_EQ(sounds->GetRequestCount(), 0u) << "still within 0.01 s";
}

TEST_F(GuiSounds, VoicesRotateFromTheLeastRecentlyStarted)
{
    gui->AddSound(0, "hover1.wav");
    gui->AddSound(0, "hover2.wav");
    // Once both voices have had a turn, the first is again the one started longest ago, so the
    // pattern repeats. The 20 ms step keeps each Play clear of the 10 ms limit.
    const std::vector<bool> expected[] = {{true, false}, {false, true}, {true, false}, {false, true}};
    for (const auto& voices : expected) {
        gui->Play(0);
        EXPECT_EQ(Started(0), voices);
        Platform::AdvanceManualClockMs(20);
    }
    // The same file twice still gives two voices.
    gui->AddSound(1, "hover1.wav");
    gui->AddSound(1, "hover1.wav");
    EXPECT_EQ(gui->GetVoiceCount(1), 2u);
    EXPECT_NE(gui->GetVoice(1, 0), gui->GetVoice(1, 1));
}

TEST_F(GuiSounds, UnknownIdAndSilentGameDoNothing)
{
    const unsigned before = s->log.GetRecordCount();
    gui->Play(7);
    EXPECT_EQ(sounds->GetRequestCount(), 0u);
    EXPECT_EQ(s->log.GetRecordCount(), before);

    // A null sound manager is a valid setup: AddSound then creates no voice and Play finds nothing
    // to start.
    GUISoundManager silent(timers.get(), nullptr);
    silent.AddSound(0, "hover1.wav");
    silent.Play(0);
    EXPECT_EQ(silent.GetVoiceCount(0), 0u);
    EXPECT_EQ(sounds->GetRequestCount(), 0u);
}

TEST_F(GuiSounds, DestructorReturnsEveryVoice)
{
    const int32_t before = sounds->GetSoundCount();
    gui->AddSound(3, "hover1.wav");
    gui->AddSound(4, "missing.wav"); // a missing file still gives a (silent) voice
    EXPECT_EQ(sounds->GetSoundCount(), before + 2);
    // Ending the GUI manager must give back both voices, the silent one included. The fixture's
    // destructor resets the pointer again, which does nothing on an empty unique_ptr.
    gui.reset();
    EXPECT_EQ(sounds->GetSoundCount(), before);
}

} // namespace
