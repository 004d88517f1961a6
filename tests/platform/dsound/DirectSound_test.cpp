// The DirectSound stand-in's mixer on the null output: buffer behaviour the
// sound code relies on, checked through the samples it mixes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/dsound/DirectSound.h"
#include "platform/dsound/DirectSoundTesting.h"

using namespace Platform;

namespace {

// A non-null handle that names no real window. The tests pass it to SetCooperativeLevel and
// nowhere else.
HWND FakeWindow()
{
    return reinterpret_cast<HWND>(uintptr_t(1));
}

// Gives a test a fresh device at priority level on the null output, where sound moves on only when
// Advance asks for frames. That makes positions and samples exact. Buffers from Make16 are
// released by TearDown, so a test that releases one itself must first take it out of the list.
class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The output kind is chosen before the device is created, and leftover faults are cleared
        // so that they cannot disturb the creation.
        SetSoundOutputKind(SoundOutputKind::Null);
        ClearDirectSoundFaults();
        ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
        ASSERT_EQ(device->SetCooperativeLevel(FakeWindow(), DSSCL_PRIORITY), DS_OK);
    }

    void TearDown() override
    {
        for (IDirectSoundBuffer* b : buffers)
            b->Release();
        // TearDown runs even when an assertion in SetUp failed, so there may be no device.
        if (device)
            device->Release();
        ClearDirectSoundFaults();
        SetSoundOutputKind(SoundOutputKind::Sdl);
    }

    // A buffer holding the given 16-bit samples.
    IDirectSoundBuffer* Make16(const std::vector<int16_t>& samples, WORD channels = 1, DWORD rate = 22050,
                               DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY)
    {
        // The byte rate and block size follow from 16-bit samples: mono at 22050 Hz gives 44100
        // bytes per second and 2 bytes per frame.
        WAVEFORMATEX f{WAVE_FORMAT_PCM, channels, rate, rate * channels * 2, WORD(channels * 2), 16, 0};
        DSBUFFERDESC desc;
        desc.dwSize = 36;
        desc.dwFlags = flags;
        desc.dwBufferBytes = DWORD(samples.size() * 2);
        desc.lpwfxFormat = &f;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        // ASSERT macros return without a value and cannot be used here, so a failed creation is
        // reported by EXPECT and the function returns null.
        if (!buffer)
            return nullptr;
        Write(buffer, 0, samples.data(), DWORD(samples.size() * 2));
        buffers.push_back(buffer);
        return buffer;
    }

    // Copies bytes through a lock. A range that runs past the end of the buffer comes back in two
    // parts, the second starting at offset 0, so the source is split after n1 bytes. The data
    // counts as written only once Unlock succeeds.
    static void Write(IDirectSoundBuffer* buffer, DWORD offset, const void* bytes, DWORD n)
    {
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        ASSERT_EQ(buffer->Lock(offset, n, &p1, &n1, &p2, &n2, 0), DS_OK);
        std::memcpy(p1, bytes, n1);
        if (p2)
            std::memcpy(p2, static_cast<const uint8_t*>(bytes) + n1, n2);
        ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
    }

    DWORD Status(IDirectSoundBuffer* buffer)
    {
        // Starts at a value no test expects, so a GetStatus that leaves it unwritten cannot pass
        // for a stopped buffer.
        DWORD status = 0xFFFF;
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
        return status;
    }

    // Returns interleaved stereo: frame i has its left sample at 2 * i and its right at 2 * i + 1.
    std::vector<int16_t> Advance(DWORD frames) { return AdvanceSoundOutput(device, frames); }

    // Sample i is (i + 1) * scale, so a mixed value tells which frame it came from, and the first
    // frame differs from silence.
    static std::vector<int16_t> Ramp(int n, int scale = 100)
    {
        std::vector<int16_t> v;
        for (int i = 0; i < n; ++i)
            v.push_back(int16_t((i + 1) * scale));
        return v;
    }

    IDirectSound* device = nullptr;
    // Holds one reference to each listed buffer, given up in TearDown before the device goes.
    std::vector<IDirectSoundBuffer*> buffers;
};

TEST_F(DirectSoundTest, LoopingBufferRepeatsAndOneShotStopsAndRewinds)
{
    IDirectSoundBuffer* loop = Make16(Ramp(10));
    ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(loop), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    std::vector<int16_t> out = Advance(25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(out[2 * i], (i % 10 + 1) * 100) << i;
        EXPECT_EQ(out[2 * i + 1], out[2 * i]) << "mono goes to both sides";
    }
    // 25 frames are two full passes of 10 and 5 more. Positions count bytes, hence 5 frames of 2
    // bytes.
    EXPECT_EQ(GetSoundBufferInfo(loop).position, 5u * 2);
    loop->Stop();

    IDirectSoundBuffer* once = Make16(Ramp(10));
    ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(once), DSBSTATUS_PLAYING);
    // Four frames more than the buffer holds: frame 9 is the last sample, 1000, and frames 10 to
    // 13 must be silent.
    out = Advance(14);
    EXPECT_EQ(out[2 * 9], 1000);
    for (int i = 10; i < 14; ++i)
        EXPECT_EQ(out[2 * i], 0) << "silence after the end";
    EXPECT_EQ(Status(once), 0u);
    EXPECT_EQ(GetSoundBufferInfo(once).position, 0u);
}

TEST_F(DirectSoundTest, PlayOnPlayingOnlyChangesLoopFlagAndStopKeepsPosition)
{
    IDirectSoundBuffer* b = Make16(Ramp(100));
    b->Play(0, 0, DSBPLAY_LOOPING);
    Advance(30);
    // Play on a running buffer must not rewind it. The 30 frames already mixed leave it at byte
    // 60, and only the looping bit goes away.
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(GetSoundBufferInfo(b).position, 60u);
    EXPECT_EQ(Status(b), DSBSTATUS_PLAYING);

    b->Stop();
    // Time passes while the buffer is stopped, which must not move its position.
    Advance(10);
    EXPECT_EQ(GetSoundBufferInfo(b).position, 60u);
    b->Play(0, 0, 0);
    std::vector<int16_t> out = Advance(1);
    // Byte 60 is frame 30, whose ramp value is (30 + 1) * 100 = 3100.
    EXPECT_EQ(out[0], 31 * 100) << "resumes where it stopped";

    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    out = Advance(1);
    EXPECT_EQ(out[0], 100);
}

TEST_F(DirectSoundTest, DuplicateSharesMemoryKeepsOwnStateAndOutlivesOriginal)
{
    IDirectSoundBuffer* original = Make16(std::vector<int16_t>(50, 10000));
    // Set before duplicating, so that the later change on the copy can be seen not to reach the
    // original.
    original->SetVolume(-693);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(device->DuplicateSoundBuffer(original, &copy), DS_OK);
    SoundBufferInfo a = GetSoundBufferInfo(original);
    SoundBufferInfo c = GetSoundBufferInfo(copy);
    EXPECT_EQ(a.memory, c.memory);
    EXPECT_EQ(c.position, 0u);
    EXPECT_FALSE(c.playing);

    original->Play(0, 0, 0);
    // Only the original plays here. The copy must stay at 0 although both use the same memory.
    Advance(10);
    copy->SetVolume(0);
    EXPECT_EQ(GetSoundBufferInfo(original).volume, -693);
    EXPECT_EQ(GetSoundBufferInfo(copy).position, 0u);

    // Writing through one is heard through the other.
    std::vector<int16_t> loud(50, 20000);
    Write(original, 0, loud.data(), 100);
    // The original is the sole entry in the list. It is taken out because it is released here, and
    // TearDown would release it a second time.
    buffers.erase(buffers.begin());
    original->Release();
    // The copy alone remains, and it must keep the shared memory alive for the playback below.
    EXPECT_EQ(GetSoundBufferCount(device), 1);

    copy->Play(0, 0, 0);
    std::vector<int16_t> out = Advance(50);
    EXPECT_EQ(out[0], 20000);
    // Index 98 is the left sample of frame 49, the last one. Exactly 50 frames were asked for, so
    // the buffer must already report itself stopped without a further frame.
    EXPECT_EQ(out[98], 20000);
    EXPECT_EQ(Status(copy), 0u);
    // The copy was not added to the list, so the test releases it itself.
    copy->Release();
}

TEST_F(DirectSoundTest, VolumeFollowsDecibelsAndFrequencySetsTheRate)
{
    IDirectSoundBuffer* b = Make16(std::vector<int16_t>(100, 10000));
    b->SetVolume(-693);
    b->Play(0, 0, DSBPLAY_LOOPING);
    std::vector<int16_t> out = Advance(4);
    // Volume is in hundredths of a decibel: -693 is -6.93 dB, a gain of 10^(-6.93 / 20), about
    // 0.45, which turns 10000 into roughly 4500.
    EXPECT_NEAR(out[0], 4500, 10);
    b->SetVolume(DSBVOLUME_MIN);
    out = Advance(4);
    EXPECT_EQ(out[0], 0) << "-10000 is silence";
    b->Stop();

    // 44100 Hz in a 22050 Hz mix consumes two frames per output frame.
    IDirectSoundBuffer* fast = Make16(Ramp(100), 1, 44100);
    fast->Play(0, 0, 0);
    out = Advance(10);
    EXPECT_EQ(out[0], 100);
    // Output frame 1 reads source frame 2, whose value is 300.
    EXPECT_EQ(out[2], 300);
    // 10 output frames take 20 source frames of 2 bytes each.
    EXPECT_EQ(GetSoundBufferInfo(fast).position, 40u);
    Advance(40);
    EXPECT_EQ(Status(fast), 0u) << "100 frames gone after 50 output frames";

    // Half the rate interpolates between neighbours.
    IDirectSoundBuffer* slow = Make16(Ramp(100), 1, 22050);
    slow->SetFrequency(11025);
    slow->Play(0, 0, 0);
    out = Advance(4);
    EXPECT_EQ(out[0], 100);
    // At half rate output frame 1 falls at source position 0.5, midway between 100 and 200.
    EXPECT_EQ(out[2], 150);
    EXPECT_EQ(out[4], 200);
    // DSBFREQUENCY_ORIGINAL is a request, not a rate: the buffer goes back to the 22050 Hz of its
    // format.
    slow->SetFrequency(DSBFREQUENCY_ORIGINAL);
    EXPECT_EQ(GetSoundBufferInfo(slow).frequency, 22050u);
}

TEST_F(DirectSoundTest, EightBitAndStereoData)
{
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    DSBUFFERDESC desc;
    desc.dwSize = 36;
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = 8;
    desc.lpwfxFormat = &f;
    IDirectSoundBuffer* b8 = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &b8, nullptr), DS_OK);
    buffers.push_back(b8);
    // Nothing has been played yet, so the mix is silent whatever the buffer holds.
    EXPECT_EQ(Advance(1)[0], 0);
    // 8-bit samples are unsigned around 0x80 and widen as (value - 128) * 256: 0xC0 gives 64 * 256
    // = 16384, 0x80 gives 0 and 0x00 gives -32768.
    uint8_t bytes[8] = {0xC0, 0x80, 0x00, 0xFF, 0x80, 0x80, 0x80, 0x80};
    Write(b8, 0, bytes, 8);
    b8->Play(0, 0, 0);
    std::vector<int16_t> out = Advance(4);
    EXPECT_EQ(out[0], 16384);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[4], -32768);
    EXPECT_EQ(out[6], 127 * 256);
    // The buffer was created without DSBCAPS_CTRLVOLUME, so even a volume within range is refused.
    EXPECT_EQ(b8->SetVolume(-100), DSERR_CONTROLUNAVAIL);

    // Two frames of left and right samples. Unlike mono data, each side must keep its own value.
    IDirectSoundBuffer* stereo = Make16({1000, -2000, 3000, -4000}, 2);
    stereo->Play(0, 0, 0);
    out = Advance(2);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], -2000);
    EXPECT_EQ(out[3], -4000);
}

TEST_F(DirectSoundTest, MixIsClampedToSixteenBits)
{
    Make16(std::vector<int16_t>(8, 30000))->Play(0, 0, 0);
    Make16(std::vector<int16_t>(8, 30000))->Play(0, 0, 0);
    // The sum is 60000, which must stop at the largest 16-bit value. Cut down to 16 bits it would
    // wrap to -5536.
    EXPECT_EQ(Advance(1)[0], 32767);
}

TEST_F(DirectSoundTest, OutOfRangeCallsAreRejected)
{
    // 8 samples make 16 bytes, so the last valid offset is 15. The cases below use 16 and 17 to
    // test that edge.
    IDirectSoundBuffer* b = Make16(std::vector<int16_t>(8, 0));
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // The calls run in order while this table is being filled, all on the same buffer. The loop
    // afterwards only compares the stored results.
    struct Case {
        const char* what;
        HRESULT got;
        HRESULT want;
    } cases[] = {
        {"volume above 0", b->SetVolume(1), DSERR_INVALIDPARAM},
        {"volume below -10000", b->SetVolume(-10001), DSERR_INVALIDPARAM},
        {"frequency 99", b->SetFrequency(99), DSERR_INVALIDPARAM},
        {"frequency 100001", b->SetFrequency(100001), DSERR_INVALIDPARAM},
        {"position at the end", b->SetCurrentPosition(16), DSERR_INVALIDPARAM},
        {"lock past the size", b->Lock(0, 17, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM},
        {"lock at the end", b->Lock(16, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM},
        {"lock of nothing", b->Lock(0, 0, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM},
        {"unlock of no lock", b->Unlock(&n1, 4, nullptr, 0), DSERR_INVALIDPARAM},
        {"format of a secondary", b->SetFormat(nullptr), DSERR_INVALIDCALL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;

    // Bad formats for the creation cases. The stereo one is valid in itself: it fails because of
    // 3-D control, or because 2 bytes cannot hold one 4-byte frame.
    WAVEFORMATEX stereo{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    WAVEFORMATEX adpcm{2, 1, 22050, 44100, 2, 16, 0};
    WAVEFORMATEX bits24{WAVE_FORMAT_PCM, 1, 22050, 66150, 3, 24, 0};
    struct Create {
        const char* what;
        DWORD flags;
        DWORD size;
        WAVEFORMATEX* format;
        HRESULT want;
    } creates[] = {
        {"3-D stereo", DSBCAPS_CTRL3D, 64, &stereo, DSERR_INVALIDPARAM},
        {"not PCM", 0, 64, &adpcm, DSERR_BADFORMAT},
        {"24 bits", 0, 64, &bits24, DSERR_INVALIDPARAM},
        {"too small", 0, 2, &stereo, DSERR_INVALIDPARAM},
        {"no format", 0, 64, nullptr, DSERR_INVALIDPARAM},
    };
    for (const Create& c : creates) {
        DSBUFFERDESC desc;
        desc.dwSize = 36;
        desc.dwFlags = c.flags;
        desc.dwBufferBytes = c.size;
        desc.lpwfxFormat = c.format;
        // Starts non-null to show that a failed creation clears the pointer.
        IDirectSoundBuffer* out = reinterpret_cast<IDirectSoundBuffer*>(1);
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &out, nullptr), c.want) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
}

TEST_F(DirectSoundTest, LostBufferReportsExactlyTwoUntilRestoredBlank)
{
    IDirectSoundBuffer* b = Make16(std::vector<int16_t>(8, 5000));
    b->Play(0, 0, DSBPLAY_LOOPING);
    InjectSoundLoss(b);
    // The lost state stands alone: the playing and looping bits are gone, although the buffer was
    // looping.
    EXPECT_EQ(Status(b), DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(Advance(2)[0], 0);
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    EXPECT_EQ(b->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);

    // Only the restore result is replaced; the other faults keep their defaults. The failed
    // Restore must leave the buffer lost.
    SetDirectSoundFaults([] {
        DirectSoundFaults f;
        f.restore = DSERR_BUFFERLOST;
        return f;
    }());
    EXPECT_EQ(b->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(Status(b), DSBSTATUS_BUFFERLOST);
    ClearDirectSoundFaults();

    ASSERT_EQ(b->Restore(), DS_OK);
    // A restored buffer is stopped and does not take up its earlier loop, so Play has to be called
    // again.
    EXPECT_EQ(Status(b), 0u);
    b->Play(0, 0, 0);
    EXPECT_EQ(Advance(1)[0], 0) << "the memory must be written again";
    Write(b, 0, std::vector<int16_t>(8, 5000).data(), 16);
    // The buffer is still playing from the blank frame above, so its second frame already carries
    // the data just written.
    EXPECT_EQ(Advance(1)[0], 5000);
}

TEST_F(DirectSoundTest, WrappingLockIsCommittedOnlyAtUnlock)
{
    IDirectSoundBuffer* b = Make16(std::vector<int16_t>(8, 0));
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // The buffer has 16 bytes. A lock of 8 from offset 12 covers the last 4, samples 6 and 7, and
    // wraps to the first 4, samples 0 and 1.
    ASSERT_EQ(b->Lock(12, 8, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    ASSERT_NE(p2, nullptr);
    int16_t first[2] = {700, 800};
    int16_t second[2] = {100, 200};
    std::memcpy(p1, first, 4);
    std::memcpy(p2, second, 4);

    b->Play(0, 0, DSBPLAY_LOOPING);
    // Frame 0 lies in the wrapped part. It would read 100 here if the copied bytes went straight
    // into the buffer.
    EXPECT_EQ(Advance(1)[0], 0) << "the staging copy is not yet heard";
    b->Stop();
    // Stop keeps the position, so it is set back for out[0] to be frame 0 again.
    b->SetCurrentPosition(0);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    b->Play(0, 0, 0);
    std::vector<int16_t> out = Advance(8);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[2], 200);
    EXPECT_EQ(out[4], 0);
    // Indexes 12 and 14 are the left samples of frames 6 and 7, the first part of the lock.
    EXPECT_EQ(out[12], 700);
    EXPECT_EQ(out[14], 800);
}

TEST_F(DirectSoundTest, DistanceGainAppliesAtCommit)
{
    DSBUFFERDESC pd;
    pd.dwSize = 36;
    pd.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&pd, &primary, nullptr), DS_OK);
    buffers.push_back(primary);
    IDirectSound3DListener* listener = nullptr;
    // The listener is reached through the primary buffer, which was created with 3-D control for
    // this purpose.
    ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), DS_OK);

    IDirectSoundBuffer* b = Make16(std::vector<int16_t>(64, 8000), 1, 22050, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D);
    IDirectSound3DBuffer* b3 = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3)), DS_OK);
    b3->SetPosition(0, 0, 4, DS3D_DEFERRED);
    listener->SetPosition(0, 0, 0, DS3D_DEFERRED);
    b->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(Advance(1)[0], 8000) << "deferred until the commit";
    ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
    // The buffer is now 4 units from the listener and its gain is a quarter: 8000 / 4 = 2000.
    EXPECT_EQ(Advance(1)[0], 2000);
    // Moves the listener to 0.5 units from the buffer. DS3D_IMMEDIATE takes effect without a
    // commit.
    listener->SetPosition(0, 0, 3.5f, DS3D_IMMEDIATE);
    EXPECT_EQ(Advance(1)[0], 8000) << "within the minimum distance";

    // Without 3-D control neither interface is offered.
    IDirectSoundBuffer* plain = Make16(std::vector<int16_t>(8, 0));
    // Starts non-null to show that the refused query clears it.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(plain->QueryInterface(IID_IDirectSound3DBuffer, &none), DSERR_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    b3->Release();
    listener->Release();
}

TEST_F(DirectSoundTest, PrimaryFormatNeedsPriorityAndReportsLoss)
{
    // A second device with no cooperative level yet, since the fixture has already given its own
    // priority.
    IDirectSound* other = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &other, nullptr), DS_OK);
    DSBUFFERDESC pd;
    pd.dwSize = 36;
    pd.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    IDirectSoundBuffer* primary = nullptr;
    // No buffer can be created before a cooperative level is set.
    EXPECT_EQ(other->CreateSoundBuffer(&pd, &primary, nullptr), DSERR_UNINITIALIZED);
    ASSERT_EQ(other->SetCooperativeLevel(FakeWindow(), DSSCL_NORMAL), DS_OK);
    ASSERT_EQ(other->CreateSoundBuffer(&pd, &primary, nullptr), DS_OK);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    // Normal level is enough to create the primary buffer but not to change its format. Raising
    // the level afterwards also counts for the buffer that already exists.
    EXPECT_EQ(primary->SetFormat(&f), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(other->SetCooperativeLevel(FakeWindow(), DSSCL_PRIORITY), DS_OK);
    EXPECT_EQ(primary->SetFormat(&f), DS_OK);

    // The loss is injected into the device here, not into a single buffer, and the primary must
    // report it too.
    InjectSoundLoss(other);
    DWORD status = 0;
    primary->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(primary->Restore(), DS_OK);
    primary->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    // Released in the engine's order: buffer first, then device.
    primary->Release();
    other->Release();
}

} // namespace
