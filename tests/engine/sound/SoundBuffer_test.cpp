// Sound buffers over the null output: static or streamed by size, the reader
// choice, sharing by duplication, and the stream's timer-based position
// estimate driven by the manual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "content/forge/WavWriter.h"
#include "engine/core/Timer.h"
#include "engine/sound/SoundBufferManager.h"
#include "engine/sound/SoundBuffer_DS7.h"
#include "platform/win32/Clock.h"
#include "SoundTestSupport.h"

using namespace KestrelEngine;
using namespace Platform;
using SoundTest::HasLine;

namespace {

// 16-bit samples whose value tells their index, so any byte of the ring can
// be traced back to its place in the file.
std::vector<uint8_t> Traceable(uint32_t bytes)
{
    // Sample n holds n * 13 + 1, low byte first: 1, 14, 27 and so on. The first sample is not 0,
    // which sets the start of the data apart from silence. Values repeat after 65536 samples, and
    // an odd size leaves the last byte 0.
    std::vector<uint8_t> v(bytes);
    for (uint32_t i = 0; i + 1 < bytes; i += 2) {
        uint16_t s = uint16_t((i / 2) * 13 + 1);
        v[i] = uint8_t(s);
        v[i + 1] = uint8_t(s >> 8);
    }
    return v;
}

Forge::WavFormat Stereo44()
{
    Forge::WavFormat f;
    f.channels = 2;
    f.rate = 44100;
    return f;
}

const uint32_t B44 = 44100 * 4; // bytes per second of 44100 Hz 16-bit stereo

// The manual clock is in place before the sound services start, so their timers run on test time
// from the beginning. Tests then advance time by hand and get the same positions on each run.
struct Buffers : ::testing::Test {
    Buffers()
    {
        UseManualClock(1000000000ull);
        s = std::make_unique<SoundTest::Services>();
        s->StartSystem();
    }
    ~Buffers() override
    {
        // The services are released here because members are destroyed after this body. Left to
        // that, they would still be alive when the real clock returns, and their timers would see
        // time jump.
        s.reset();
        UseRealClock();
    }

    // The caller owns the buffer. The cast relies on the system creating this class, which the
    // tests need to reach the device buffer and the stream timer.
    std::unique_ptr<SoundBuffer_DS7> Make(const std::string& name)
    {
        return std::unique_ptr<SoundBuffer_DS7>(static_cast<SoundBuffer_DS7*>(s->system->CreateSoundBuffer(name)));
    }

    // The device buffer's bytes at a ring segment.
    std::vector<uint8_t> Segment(SoundBuffer_DS7& b, uint32_t index)
    {
        // Returns a copy of the bytes, so a later refill of the ring does not change what a test
        // has already taken.
        SoundBufferInfo info = GetSoundBufferInfo(b.GetDeviceBuffer());
        const uint8_t* base = static_cast<const uint8_t*>(info.memory) + index * SoundBuffer::SEGMENT_SIZE;
        return std::vector<uint8_t>(base, base + SoundBuffer::SEGMENT_SIZE);
    }

    std::unique_ptr<SoundTest::Services> s;
};

TEST_F(Buffers, OneMegabyteIsStaticOneByteMoreStreams)
{
    // The limit is inclusive: 1048576 bytes are still loaded whole, and one byte more makes a
    // stream.
    s->dir.WriteSound("exact.wav", Forge::BuildWav({}, Traceable(1048576)));
    s->dir.WriteSound("over.wav", Forge::BuildWav({}, Traceable(1048577)));
    auto exact = Make("exact.wav");
    EXPECT_FALSE(exact->IsStreaming());
    EXPECT_FALSE(exact->HasReader()) << "a static buffer drops its reader once filled";
    SoundBufferInfo info = GetSoundBufferInfo(exact->GetDeviceBuffer());
    // A static buffer is as large as its data, whereas the stream below gets the fixed ring size
    // whatever the length of the file.
    EXPECT_EQ(info.size, 1048576u);
    EXPECT_EQ(info.flags, 0xA0u | DSBCAPS_STATIC);
    EXPECT_EQ(std::memcmp(info.memory, Traceable(1048576).data(), 1048576), 0);
    EXPECT_EQ(exact->GetStreamTimer(), nullptr);

    auto over = Make("over.wav");
    EXPECT_TRUE(over->IsStreaming());
    EXPECT_TRUE(over->HasReader());
    info = GetSoundBufferInfo(over->GetDeviceBuffer());
    EXPECT_EQ(info.size, SoundBuffer::RING_SIZE);
    EXPECT_EQ(info.flags, 0xA0u);
    ASSERT_NE(over->GetStreamTimer(), nullptr);
    // The timer exists from creation but stands still until the stream is played, so time spent
    // waiting does not count as played.
    EXPECT_TRUE(over->GetStreamTimer()->IsPaused());
}

TEST_F(Buffers, ReaderChoiceFallsBackToSilence)
{
    s->dir.WriteSound("loud.wav", Forge::BuildWav({}, Traceable(64)));
    s->dir.WriteSound("tune.mp3", Traceable(64));
    // The data chunk announces 100 bytes but holds 40, which makes the file readable up to a point
    // and then short.
    s->dir.WriteSound("short.wav",
                      Forge::BuildRiffWave({{"fmt ", Forge::WavFormatBody({})}, {"data", Traceable(40), true, 100}}));
    // Names that give no usable file fall back to 8 bytes of 8-bit silence. The short file is
    // different: it keeps its own format and announced size, and the error is logged all the same.
    struct Case {
        std::string name;
        std::string logged; // empty: nothing
        uint32_t size;
        int bits;
    } cases[] = {
        {"LOUD.WAV", "", 64, 16},
        {"", "", 8, 8},
        {"tune.mp3", "E:Failed to load \"tune.mp3\" sound file - unknown type", 8, 8},
        {"noextension", "E:Failed to load \"noextension\" sound file - unknown type", 8, 8},
        {"absent.ogg", "E:Failed to open", 8, 8},
        {"short.wav", "E:Failed to load \"short.wav\" sound file - incorrect format", 100, 16},
    };
    for (const Case& c : cases) {
        // The log is shared by all cases, so the lines of this one are those added after this
        // count.
        unsigned from = s->log.GetRecordCount();
        auto buffer = Make(c.name);
        std::vector<std::string> lines = SoundTest::Lines(s->log, from);
        if (c.logged.empty()) {
            EXPECT_TRUE(lines.empty()) << c.name;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.name;
            // Only the beginning is compared, as the message for a file that cannot be opened goes
            // on after the expected part.
            EXPECT_EQ(lines[0].substr(0, c.logged.size()), c.logged) << c.name;
        }
        EXPECT_EQ(buffer->GetDataSize(), c.size) << c.name;
        EXPECT_EQ(buffer->GetBits(), c.bits) << c.name;
        // Even a failed load has to give a device buffer, so callers can play the result without
        // checking for it.
        EXPECT_NE(buffer->GetDeviceBuffer(), nullptr) << c.name;
    }
    // What a short file could not give is silence.
    auto shortOne = Make("short.wav");
    SoundBufferInfo info = GetSoundBufferInfo(shortOne->GetDeviceBuffer());
    const uint8_t* bytes = static_cast<const uint8_t*>(info.memory);
    EXPECT_EQ(std::memcmp(bytes, Traceable(40).data(), 40), 0);
    // The 60 bytes between 40 and the announced 100 must be zero, which is silence in 16 bits, and
    // not whatever the device memory held.
    EXPECT_EQ(std::vector<uint8_t>(bytes + 40, bytes + 100), std::vector<uint8_t>(60, 0));
}

TEST_F(Buffers, PoolSharesStaticDataAndNeverStreams)
{
    s->dir.WriteSound("hit.wav", Forge::BuildWav({}, Traceable(4000)));
    // At 1200000 bytes this is over the static limit, while the 4000 bytes of "hit.wav" are well
    // under it.
    s->dir.WriteSound("music.wav", Forge::BuildWav(Stereo44(), Traceable(1200000)));
    SoundBufferManager pool(&s->log, s->files.get(), s->system.get());
    SoundBuffer* first = pool.GetBuffer("HIT.wav");
    SoundBuffer* second = pool.GetBuffer("hit.wav");
    auto* a = static_cast<SoundBuffer_DS7*>(first);
    auto* b = static_cast<SoundBuffer_DS7*>(second);
    // The names differ in case but mean one file, so the second buffer is a duplicate of the first
    // and both point at the same sample memory. It needs no reader, as the data is already there.
    EXPECT_EQ(GetSoundBufferInfo(a->GetDeviceBuffer()).memory, GetSoundBufferInfo(b->GetDeviceBuffer()).memory);
    EXPECT_FALSE(b->HasReader());

    pool.ReleaseBuffer(first);
    pool.ReleaseBuffer(nullptr);
    pool.ReleaseBuffer(first); // no longer in the pool
    // Releasing null, or a buffer that is already gone, changes nothing, so just the second buffer
    // is left.
    EXPECT_EQ(pool.GetBufferCount(), 1u);
    b->Play(false);
    // Value 14 is file sample 1, from 1 * 13 + 1. It appears at place 2 because each mono sample
    // fills a left and a right output value.
    std::vector<int16_t> out = s->Advance(4);
    EXPECT_EQ(out[2], int16_t(14)) << "the duplicate still plays the shared data";

    auto* third = static_cast<SoundBuffer_DS7*>(pool.GetBuffer("hit.wav"));
    EXPECT_EQ(GetSoundBufferInfo(third->GetDeviceBuffer()).memory, GetSoundBufferInfo(b->GetDeviceBuffer()).memory)
        << "the survivor is the source now";
    // A stream's ring holds just the part around its own play position. Two users at different
    // places in the file cannot share one, so each request builds a complete stream.
    SoundBuffer* m1 = pool.GetBuffer("music.wav");
    SoundBuffer* m2 = pool.GetBuffer("music.wav");
    EXPECT_TRUE(m1->IsStreaming());
    EXPECT_TRUE(m2->IsStreaming());
    EXPECT_TRUE(m2->HasReader()) << "each stream has its own reader and ring";
    EXPECT_NE(GetSoundBufferInfo(static_cast<SoundBuffer_DS7*>(m1)->GetDeviceBuffer()).memory,
              GetSoundBufferInfo(static_cast<SoundBuffer_DS7*>(m2)->GetDeviceBuffer()).memory);
}

TEST_F(Buffers, FailedDeviceBufferIsSilentAndItsDuplicateFailsCleanly)
{
    s->dir.WriteSound("hit.wav", Forge::BuildWav({}, Traceable(4000)));
    DirectSoundFaults faults;
    // Creation of the device buffer is made to fail, as when the device has run out of memory.
    faults.createSecondary = DSERR_OUTOFMEMORY;
    SetDirectSoundFaults(faults);
    SoundBufferManager pool(&s->log, s->files.get(), s->system.get());
    auto* failed = static_cast<SoundBuffer_DS7*>(pool.GetBuffer("hit.wav"));
    // The fault is lifted before the second request. That one still fails, because the pool
    // duplicates the buffer it already holds and that buffer has nothing to duplicate.
    ClearDirectSoundFaults();
    EXPECT_TRUE(HasLine(s->log, "E:Sound System: DirectSound buffers overflow"));
    EXPECT_EQ(failed->GetDeviceBuffer(), nullptr);

    unsigned from = s->log.GetRecordCount();
    auto* copy = static_cast<SoundBuffer_DS7*>(pool.GetBuffer("hit.wav"));
    EXPECT_EQ(SoundTest::Lines(s->log, from), std::vector<std::string>{"E:Sound System: DirectSound buffers overflow"});
    EXPECT_EQ(copy->GetDeviceBuffer(), nullptr);
    // Without a device buffer the calls have to do nothing and the queries have to answer false,
    // so game code can treat the sound as any other.
    copy->Play(true);
    copy->SetVolume(0.5f);
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_FALSE(copy->IsLost());
    EXPECT_FALSE(copy->Restore());
}

TEST_F(Buffers, LostStaticBufferIsRefilledFromItsFile)
{
    s->dir.WriteSound("hit.wav", Forge::BuildWav({}, Traceable(4000)));
    auto b = Make("hit.wav");
    // The loss is simulated, and the buffer must then report itself lost and not playing.
    InjectSoundLoss(b->GetDeviceBuffer());
    EXPECT_TRUE(b->IsLost());
    EXPECT_FALSE(b->IsPlaying());
    // A static buffer gave up its reader after the first fill, so restoring has to open the file
    // again, write the samples and then drop the reader once more.
    ASSERT_TRUE(b->Restore());
    EXPECT_FALSE(b->IsLost());
    SoundBufferInfo info = GetSoundBufferInfo(b->GetDeviceBuffer());
    EXPECT_EQ(std::memcmp(info.memory, Traceable(4000).data(), 4000), 0);
    EXPECT_FALSE(b->HasReader());
}

TEST_F(Buffers, EstimateHandsBackSegmentsOnceTheyArePassed)
{
    // These 3000000 bytes last about 17 s at 176400 bytes per second. The test runs for 19.5 s, so
    // looping is needed to keep the stream from ending.
    s->dir.WriteSound("long.wav", Forge::BuildWav(Stereo44(), Traceable(3000000)));
    auto b = Make("long.wav");
    b->SetLooping(true);
    b->SetStreamState(StreamState::Playing);
    // Play gets false, yet the device buffer has to loop: it is a ring, and without looping the
    // sound would stop at the end of the first turn.
    b->Play(false);
    EXPECT_EQ(GetSoundBufferInfo(b->GetDeviceBuffer()).looping, true) << "streams always loop on the device";

    std::vector<uint32_t> list;
    // The first 64 KB hand back nothing.
    for (int i = 0; i < 22; ++i) {
        AdvanceManualClockMs(16);
        b->UnqueueProcessedBuffers(&list);
        EXPECT_TRUE(list.empty()) << i;
    }
    EXPECT_LE(b->GetPlayedBytes(), SoundBuffer::REFILL_LAG);

    // Then each segment comes back once, in order, only after the estimate
    // held 64 KB back has passed its end; around the ring and beyond.
    uint64_t expected = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        AdvanceManualClockMs(16);
        b->UnqueueProcessedBuffers(&list);
        for (uint32_t index : list) {
            // The expected number counts on over the whole run, and its remainder gives the place
            // in the ring. A skipped, repeated or reordered segment breaks the match at once.
            EXPECT_EQ(index, expected % SoundBuffer::SEGMENT_COUNT) << frame;
            // Played bytes count from the start here (nothing stops the stream).
            const uint64_t held = uint64_t(b->GetPlayedBytes()) - SoundBuffer::REFILL_LAG;
            // The lag is taken off the played bytes before comparing, so a segment is refilled
            // well after the device has left it. Handing it back too early would overwrite sound
            // that is still being played.
            const uint64_t segmentEnd = (expected + 1) * SoundBuffer::SEGMENT_SIZE;
            EXPECT_GT(held, segmentEnd) << "not before it is passed, frame " << frame;
            // One 16 ms frame is about 2822 bytes, so a margin of 3000 allows for a single step of
            // delay and no more.
            EXPECT_LE(held, segmentEnd + 3000) << "within the frame it was passed, frame " << frame;
            ++expected;
        }
    }
    // All the time run, less the lag, in 32 KB segments.
    const uint64_t played = uint64_t(22 + 60 * 20) * 16 * B44 / 1000;
    // 1222 frames of 16 ms play about 3448972 bytes. Less the lag and divided by 32768 that makes
    // 103 segments, more than three turns of the ring.
    EXPECT_NEAR(double(expected), double(played - SoundBuffer::REFILL_LAG) / SoundBuffer::SEGMENT_SIZE, 2.0);
    // One turn lasts 1048576 / 176400, about 5.94 s. Keeping the timer within a turn stops the
    // float from growing, and losing precision, on a long stream.
    EXPECT_LT(b->GetStreamTimer()->GetTime(), float(SoundBuffer::RING_SIZE) / B44 + 0.1f)
        << "the timer measures time within the current turn of the ring";
}

TEST_F(Buffers, TimerIsReducedByWholeTurnsOfTheRing)
{
    s->dir.WriteSound("long.wav", Forge::BuildWav(Stereo44(), Traceable(3000000)));
    auto b = Make("long.wav");
    b->SetLooping(true);
    b->SetStreamState(StreamState::Playing);
    b->Play(false);
    // The timer jumps over two full turns at once, as after a long stall. Taking off a single turn
    // would leave the position beyond the ring.
    b->GetStreamTimer()->SetTime(12.0f);
    std::vector<uint32_t> list;
    b->UnqueueProcessedBuffers(&list);
    // 12 s are 2116800 bytes, and two turns are 2097152, so the position is 19648 bytes, or about
    // 0.11 s.
    const uint32_t p = 12 * B44 - 2 * SoundBuffer::RING_SIZE;
    EXPECT_EQ(b->GetRingPosition(), p);
    EXPECT_NEAR(b->GetStreamTimer()->GetTime(), double(p) / B44, 0.002);
}

TEST_F(Buffers, NonLoopingStreamEndsOneSegmentOfSilenceAfterItsData)
{
    const uint32_t size = 1572864 + 1000; // 48 segments and a bit
    s->dir.WriteSound("once.wav", Forge::BuildWav(Stereo44(), Traceable(size)));
    auto b = Make("once.wav");
    // Looping is left off here, so the stream has to find its own end although the device buffer
    // keeps circling.
    b->SetStreamState(StreamState::Playing);
    b->Play(false);
    int frames = 0;
    // The limit of 1800 frames, 28.8 s, lets a stream that does not end fail the test instead of
    // hanging it. The data itself lasts about 8.9 s.
    while (!b->IsEndReached() && frames < 60 * 30) {
        AdvanceManualClockMs(16);
        b->Update();
        ++frames;
        if (!b->IsEndReached()) {
            // While the end is not yet reported, the played bytes may pass the limit by at most
            // one frame, with one byte for rounding.
            EXPECT_LE(b->GetPlayedBytes(), size + SoundBuffer::END_MARGIN + 16 * B44 / 1000 + 1);
        }
    }
    ASSERT_TRUE(b->IsEndReached());
    EXPECT_GT(b->GetPlayedBytes(), size + SoundBuffer::END_MARGIN);
    EXPECT_FALSE(b->IsPlaying());
    // The end also stops the timer and sets it to 0, so the next start does not begin with old
    // time.
    EXPECT_TRUE(b->GetStreamTimer()->IsPaused());
    EXPECT_EQ(b->GetStreamTimer()->GetTime(), 0.0f);

    // Segment 48 (ring 16) holds the last 1000 bytes, then silence; the next
    // was refilled with silence only.
    std::vector<uint8_t> tail = Segment(*b, 16);
    // Segment 48 lands in ring place 48 - 32 = 16. Its first 1000 bytes end the file, and the
    // remaining 31768 must be cleared, or sound from the previous turn would be heard there.
    std::vector<uint8_t> data = Traceable(size);
    EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + 1000, data.end() - 1000));
    EXPECT_EQ(std::vector<uint8_t>(tail.begin() + 1000, tail.end()), std::vector<uint8_t>(32768 - 1000, 0));
    // The following segment is silence throughout. The device runs on into it before the end is
    // noticed, so it must not hold old data.
    EXPECT_EQ(Segment(*b, 17), std::vector<uint8_t>(32768, 0));

    // Nothing more is handed back once the end is reached.
    std::vector<uint32_t> list{7};
    // The list starts with a stray 7, so an empty result also shows that the call clears what the
    // caller passed in.
    AdvanceManualClockMs(500);
    b->UnqueueProcessedBuffers(&list);
    EXPECT_TRUE(list.empty());
}

TEST_F(Buffers, LoopingStreamRewindsInsideASegmentWithoutAGap)
{
    // The extra 1000 bytes put the end of the data inside a segment, which forces the refill to
    // join the end and the start within one segment.
    const uint32_t size = 1572864 + 1000;
    s->dir.WriteSound("loop.wav", Forge::BuildWav(Stereo44(), Traceable(size)));
    auto b = Make("loop.wav");
    b->SetLooping(true);
    b->SetStreamState(StreamState::Playing);
    b->Play(false);
    // Segment 48 of the data goes into ring 16 once ring 16 is first passed
    // (about 3.5 s) and stays there until it is passed again (about 9.5 s).
    for (int frame = 0; frame < 60 * 6; ++frame) {
        AdvanceManualClockMs(16);
        b->Update();
    }
    EXPECT_FALSE(b->IsEndReached());
    std::vector<uint8_t> ring16 = Segment(*b, 16);
    std::vector<uint8_t> data = Traceable(size);
    EXPECT_TRUE(std::equal(ring16.begin(), ring16.begin() + 1000, data.end() - 1000));
    // The rest of the segment continues with the first 31768 bytes of the file, with no silence
    // between. Padding here, as at the end of a stream that does not loop, would be heard as a gap
    // on each pass.
    EXPECT_TRUE(std::equal(ring16.begin() + 1000, ring16.end(), data.begin()));
    EXPECT_TRUE(b->IsPlaying());
}

} // namespace
