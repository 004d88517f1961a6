// The DirectSound device's set-up and release as the log shows them, against
// a device failing at each step; the per-frame refresh; result texts and the
// volume law.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Error.h"
#include "engine/sound/SoundBuffer_DS7.h"
#include "engine/sound/SoundBufferManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "content/forge/WavWriter.h"
#include "SoundTestSupport.h"

using namespace KestrelEngine;
using namespace Platform;
using SoundTest::Lines;

namespace {

// Runs SoundSystem_DS7 on the null output and checks it from two sides: the lines it writes to the
// message log and the state that the DirectSound layer reports for its device and buffers. Set-up
// happens in the system's constructor, so faults must be in place before StartSystem. A test that
// compares a stretch of log first notes the record count and reads from there. HEAD holds the
// lines that come before the first step that can fail, so each expected log is HEAD joined with
// its own tail.
const std::vector<std::string> HEAD = {"\nInitialization of DirectSound Subsystem:", "...Creating a device..."};

// The first list is taken by value, so the shared HEAD is copied and stays the same for the next
// case.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SoundSystem_DS7, EachFailingStepLogsReleasesWhatItHadAndThrows)
{
    struct Case {
        const char* what;
        // A pointer to member lets one loop raise a different fault field in each row.
        HRESULT DirectSoundFaults::*field;
        // The release lines name just what had been acquired: a failed primary buffer leads to the
        // device's release alone, while a failed format releases the primary buffer first and then
        // the device.
        std::vector<std::string> tail;
    } cases[] = {
        {"no driver", &DirectSoundFaults::create, {"E:Failed to create a device", "DirectSound system destroying:"}},
        {"cooperative level",
         &DirectSoundFaults::cooperativeLevel,
         {"...Set cooperative level...", "E:Failed to set cooperative level",
          "DirectSound system destroying:", "...Releasing device..."}},
        {"primary buffer",
         &DirectSoundFaults::createPrimary,
         {"...Set cooperative level...", "...Create primary buffer...", "E:Failed to create primary buffer",
          "DirectSound system destroying:", "...Releasing device..."}},
        {"primary format",
         &DirectSoundFaults::setFormat,
         {"...Set cooperative level...", "...Create primary buffer...", "...Set primary buffer format...",
          "E:Failed to set primary buffer format", "DirectSound system destroying:", "...Releasing primary buffer...",
          "...Releasing device..."}},
    };
    for (const Case& c : cases) {
        // Fresh services for each row: their constructor clears the previous row's fault, so one
        // step fails at a time.
        SoundTest::Services s;
        DirectSoundFaults faults;
        faults.*c.field = DSERR_NODRIVER;
        SetDirectSoundFaults(faults);
        unsigned from = s.log.GetRecordCount();
        // The exception leaves the constructor, so s.system stays null and no finished object is
        // there to be destroyed. The release lines compared below must therefore have been logged
        // during the failed construction itself.
        EXPECT_THROW(s.StartSystem(true), Error) << c.what;
        EXPECT_EQ(Lines(s.log, from), Join(HEAD, c.tail)) << c.what;
    }
}

TEST(SoundSystem_DS7, SetUpWithListenerAndReleaseInOrder)
{
    SoundTest::Services s;
    unsigned from = s.log.GetRecordCount();
    s.StartSystem(true);
    // The closing empty entry is a message that is blank once Lines has cut its line end. It marks
    // a set-up that ran through to its last step.
    EXPECT_EQ(Lines(s.log, from),
              Join(HEAD, {"...Set cooperative level...", "...Create primary buffer...",
                          "...Set primary buffer format...", "...Get the 3D listener from the primary buffer...", ""}));
    ASSERT_NE(s.system->GetListener(), nullptr);
    EXPECT_TRUE(s.system->GetUse3D());
    SoundBufferInfo primary = GetSoundBufferInfo(s.system->GetPrimaryBuffer());
    EXPECT_EQ(primary.flags, 0x91u);
    EXPECT_EQ(primary.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(primary.format.nChannels, 2);
    EXPECT_EQ(primary.format.wBitsPerSample, 16);
    EXPECT_EQ(s.system->GetListenerFront().z, -1.0f);
    EXPECT_EQ(s.system->GetListenerTop().y, 1.0f);

    from = s.log.GetRecordCount();
    // Destroyed by hand so that the log can still be read afterwards; the reset in the destructor
    // of Services then finds nothing to do. The release runs backwards through the set-up:
    // listener, primary buffer, device.
    s.system.reset();
    EXPECT_EQ(Lines(s.log, from),
              (std::vector<std::string>{"DirectSound system destroying:", "...Releasing 3D listener...",
                                        "...Releasing primary buffer...", "...Releasing device..."}));
}

// The listener is the one set-up step here whose failure does not throw. The error is logged, 3D
// goes off although StartSystem asked for it, and the set-up still reaches its closing blank line.
TEST(SoundSystem_DS7, MissingListenerTurnsThreeDOffAndMonoBuffersGetNoThreeD)
{
    SoundTest::Services s;
    DirectSoundFaults faults;
    faults.listener = DSERR_NOINTERFACE;
    SetDirectSoundFaults(faults);
    s.StartSystem(true);
    EXPECT_TRUE(SoundTest::HasLine(s.log, "E:Failed to get the 3D listener from the primary buffer"));
    EXPECT_EQ(Lines(s.log).back(), "");
    EXPECT_FALSE(s.system->GetUse3D());
    EXPECT_EQ(s.system->GetListener(), nullptr);

    s.dir.WriteSound("mono.wav", Forge::BuildWav({}, Forge::PcmBytes(std::vector<int16_t>(64, 1))));
    std::unique_ptr<SoundBuffer> buffer(s.system->CreateSoundBuffer("mono.wav"));
    auto* ds7 = static_cast<SoundBuffer_DS7*>(buffer.get());
    ASSERT_NE(ds7->GetDeviceBuffer(), nullptr);
    // 0xA0 lacks the 0x10 bit that the primary buffer's 0x91 carries in the set-up test, and the
    // buffer has no 3D interface to match.
    EXPECT_EQ(GetSoundBufferInfo(ds7->GetDeviceBuffer()).flags, 0xA0u | DSBCAPS_STATIC);
    EXPECT_EQ(ds7->GetDevice3DBuffer(), nullptr);
}

TEST(SoundSystem_DS7, RefreshRestoresLostPrimaryAndCommitsListener)
{
    SoundTest::Services s;
    s.StartSystem(true);
    s.system->SetListenerPosition(Vector3(1, 2, 3));
    float applied[3];
    // Reads the position the device has applied, not the one the system was given, which is how
    // the deferral becomes visible.
    GetListenerPosition(s.system->GetDevice(), applied);
    EXPECT_EQ(applied[2], 0.0f) << "deferred until the frame's refresh";

    InjectSoundLoss(s.system->GetDevice());
    unsigned from = s.log.GetRecordCount();
    s.system->Refresh();
    EXPECT_FALSE(GetSoundBufferInfo(s.system->GetPrimaryBuffer()).lost);
    GetListenerPosition(s.system->GetDevice(), applied);
    EXPECT_EQ(applied[2], 3.0f);
    EXPECT_TRUE(Lines(s.log, from).empty());

    // A failed status query is reported and counts as not lost.
    InjectSoundLoss(s.system->GetDevice());
    DirectSoundFaults faults;
    // Here the status query itself fails, whatever its code says, so Refresh does not learn that
    // the buffer is lost. It still goes on to commit the listener, which gives the second error.
    faults.status = DSERR_BUFFERLOST;
    faults.commit = DSERR_GENERIC;
    SetDirectSoundFaults(faults);
    s.system->Refresh();
    // The start index from the first refresh still serves, because that refresh was just shown to
    // log nothing.
    EXPECT_EQ(Lines(s.log, from),
              (std::vector<std::string>{
                  "E:DirectSound Subsystem (SoundSystem_DS7::Refresh): The buffer memory has been lost and must be "
                  "restored.",
                  "E:DirectSound Subsystem (SoundSystem_DS7::Refresh): An undetermined error occurred inside the "
                  "DirectSound subsystem."}));
    ClearDirectSoundFaults();
    // Still lost: a failed query must not lead to a restore.
    EXPECT_TRUE(GetSoundBufferInfo(s.system->GetPrimaryBuffer()).lost);
}

// Four calls give three lines, since zero is silent. The code 1 is logged although it is not
// negative, so the check is for non-zero and not for the sign of an HRESULT.
TEST(SoundSystem_DS7, ReportResultLogsEveryNonZeroCode)
{
    SoundTest::Services s;
    s.StartSystem();
    unsigned from = s.log.GetRecordCount();
    s.system->ReportResult("A::B", 0);
    s.system->ReportResult("A::B", 1);
    // An unknown code is printed as a signed decimal: 0x80001234 is -2147483648 + 4660 =
    // -2147478988.
    s.system->ReportResult("A::B", static_cast<int32_t>(0x80001234u));
    s.system->ReportResult("A::B", DSERR_INVALIDPARAM);
    EXPECT_EQ(Lines(s.log, from),
              (std::vector<std::string>{"E:DirectSound Subsystem (A::B): Unknown error (Code: 1)",
                                        "E:DirectSound Subsystem (A::B): Unknown error (Code: -2147478988)",
                                        "E:DirectSound Subsystem (A::B): An invalid parameter was passed to the "
                                        "returning function."}));
}

// The product is cut toward zero, not rounded: 1000 * ln(0.1) is -2302.6 and gives -2302. Below
// 0.0001 the law stops and the result is -10000; 0.00009 would otherwise give -9315. Zero,
// negative and NaN volumes end there too, so NaN must not slip past the comparison. Volumes above
// 1 are not capped: 2.0 gives 693.
TEST(SoundSystem_DS7, VolumeLawIsThousandTimesNaturalLog)
{
    struct Case {
        float volume;
        int32_t attenuation;
    } cases[] = {{1.0f, 0},
                 {0.5f, -693},
                 {0.48f, -733},
                 {0.37f, -994},
                 {0.1f, -2302},
                 {0.0001f, -9210},
                 {0.00009f, -10000},
                 {0.0f, -10000},
                 {-1.0f, -10000},
                 {2.0f, 693},
                 {std::numeric_limits<float>::quiet_NaN(), -10000}};
    for (const Case& c : cases)
        EXPECT_EQ(SoundSystem_DS7::VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

TEST(SoundSystem_DS7, VoicesComeFromTheManagersPool)
{
    SoundTest::Services s;
    s.StartSystem();
    s.dir.WriteSound("a.wav", Forge::BuildWav({}, Forge::PcmBytes(std::vector<int16_t>(64, 1))));
    // Declared after the services, so it is destroyed before the system and the log it points to.
    SoundManager manager(&s.log, s.files.get(), s.system.get());
    ASSERT_NE(s.system->GetSoundBufferManager(), nullptr);
    Sound* voice = manager.CreateSound("a.wav");
    voice->SetLoop(true);
    voice->SetVolume(0.5f);
    // The test owns the clone, which goes before the manager does. Loop flag and volume are
    // carried over, and the volume reaches the clone's device buffer as 1000 * ln(0.5) = -693.
    std::unique_ptr<Sound> clone(s.system->CloneSound(voice));
    EXPECT_TRUE(clone->GetLoop());
    EXPECT_EQ(clone->GetVolume(), 0.5f);
    auto* buffer = static_cast<SoundBuffer_DS7*>(clone->GetBuffer());
    EXPECT_EQ(GetSoundBufferInfo(buffer->GetDeviceBuffer()).volume, -693);
    // One buffer for the original voice and one for the clone.
    EXPECT_EQ(s.system->GetSoundBufferManager()->GetBufferCount(), 2u);
}

} // namespace
