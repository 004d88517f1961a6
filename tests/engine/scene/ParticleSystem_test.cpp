// Particle systems and their manager: "KEPSF" files of both versions, the
// fallbacks, emission per cycle in both modes, bursts past the slot count,
// bounce and the slow kill, hiding, and copies.
#include "engine/scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include "content/forge/ParticleWriter.h"
#include "engine/scene/SceneRig.h"

using namespace KestrelEngine;

namespace {

// Builds particle files in memory, loads them through the manager and checks the counters, slots
// and sprites of the resulting systems. The tests start from the calm parameters of Quiet(),
// change the few values they are about, and have FromFile() write and load the result. A loaded
// system is idle, so a test sets emitting itself before Run() moves the clock and the system
// forward together. The expected numbers follow from the rates, the frame length and the slot
// count.
class ParticleSystemTest : public SceneTest::SceneRig {
protected:
    // Frames of 1/16 s: every rate times the frame time is exact.
    void Run(ParticleSystem* system, int frames)
    {
        // The clock steps first, so that Update() sees the new frame's time. Only the given system
        // is updated, not the manager, so systems left over from earlier loop rounds stay as they
        // were.
        for (int i = 0; i < frames; ++i) {
            Step(0.0625);
            system->Update();
        }
    }
    static ParticleParameters Quiet()
    {
        ParticleParameters p;
        p.gravityOn = false;
        p.groundOn = false;
        // A life this long outlasts the longest run here, 32 frames, so a changed live count comes
        // from emission or a kill and not from age. With no speed, particles stay where they were
        // born.
        for (int k = 0; k < PARTICLE_KEY_COUNT; ++k) {
            p.lifeCentre[k] = 100.0f;
            p.speedCentre[k] = 0.0f;
        }
        return p;
    }
    // Overwrites the same data file on each call. A later load reads the new contents, while
    // systems loaded before keep their own parameters.
    ParticleSystem* FromFile(const ParticleParameters& p, uint32_t version = 204)
    {
        Write("fx.psf", Forge::BuildParticleFile(p, version));
        return particles->LoadParticleSystem("fx.psf", nullptr);
    }
};

TEST_F(ParticleSystemTest, FilesOfBothVersionsRoundTrip)
{
    ParticleParameters p = Quiet();
    p.maxParticles = 7;
    p.cycleLength = 2.5f;
    p.bounce = 0.25f;
    p.killWhenSlow = false;
    p.emissionRate[3] = 42.0f;
    p.directionCentre[5] = Vector3(1, 2, 3);
    p.colour[4] = Color(0.1f, 0.2f, 0.3f, 0.4f);
    p.speedSpread[2] = 9.0f;
    p.emitterShape = 1;
    p.boxMin = Vector3(-2, -3, -4);
    // The 203 layout is 24 bytes shorter: it has no speedSpread keys, which is why that value
    // reads back as 0 below.
    EXPECT_EQ(Forge::BuildParticleFile(p, 204).size(), 453u);
    EXPECT_EQ(Forge::BuildParticleFile(p, 203).size(), 429u);
    for (uint32_t version : {203u, 204u}) {
        ParticleSystem* s = FromFile(p, version);
        EXPECT_EQ(s->GetName(), "fx.psf");
        EXPECT_EQ(s->maxParticles, 7u);
        EXPECT_EQ(s->GetParticles().size(), 7u);
        EXPECT_EQ(s->GetSpriteGroup()->GetSpriteCount(), 7u);
        EXPECT_FLOAT_EQ(s->cycleLength, 2.5f);
        EXPECT_FLOAT_EQ(s->bounce, 0.25f);
        EXPECT_FALSE(s->killWhenSlow);
        EXPECT_FLOAT_EQ(s->emissionRate[3], 42.0f);
        EXPECT_FLOAT_EQ(s->directionCentre[5].z, 3.0f);
        EXPECT_FLOAT_EQ(s->colour[4].a, 0.4f);
        EXPECT_FLOAT_EQ(s->speedSpread[2], version == 204 ? 9.0f : 0.0f);
        EXPECT_EQ(s->emitterShape, 1);
        EXPECT_FLOAT_EQ(s->box.worldMin.z, -4.0f);
        // -1 means that no key has been entered yet; the first emitting frame makes it 0.
        EXPECT_EQ(s->lastKey, -1);
        EXPECT_FALSE(s->emitting);
    }
}

TEST_F(ParticleSystemTest, BadFilesGiveTheDefaultSystemAndOneLogLine)
{
    ParticleParameters zero = Quiet();
    zero.maxParticles = 0;
    Forge::SceneFileOptions longer;
    longer.lengthDelta = 1;
    Forge::SceneFileOptions extra;
    extra.trailing = {0};
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string text;
    } cases[] = {
        {"version 205", Forge::BuildParticleFile(Quiet(), 205), "Incorrect \"fx.psf\" format version, current is 204"},
        {"length field +1", Forge::BuildParticleFile(Quiet(), 204, longer), "Incorrect \"fx.psf\" file format"},
        {"maximum 0", Forge::BuildParticleFile(zero), "Incorrect \"fx.psf\" file format"},
        {"203 body stated as 204", Forge::BuildParticleFile(Quiet(), 203, {}), ""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        // The patch goes into a copy, since the table is const. 204 fits in one byte, so changing
        // the version field's low byte is enough. The expected text is empty because only the
        // number of log lines is checked for this case.
        if (std::string(c.what) == "203 body stated as 204")
            bytes[9] = 204; // too short for a 204 body: a short read
        Write("fx.psf", bytes);
        log.ClearRecords();
        ParticleSystem* s = particles->LoadParticleSystem("fx.psf", nullptr);
        EXPECT_EQ(s->GetName(), "self_made") << c.what;
        EXPECT_EQ(s->maxParticles, 100u) << c.what;
        EXPECT_EQ(log.GetRecordCount(), 1u) << c.what;
        if (!c.text.empty()) {
            EXPECT_TRUE(Logged(c.text)) << c.what;
        }
    }
    log.ClearRecords();
    ParticleSystem* missing = particles->LoadParticleSystem("nothing.psf", nullptr);
    EXPECT_EQ(missing->GetName(), "self_made");
    EXPECT_EQ(log.GetRecordCount(), 1u);
    // Failed loads count too: four bad files and one missing file leave five default systems with
    // the manager.
    EXPECT_EQ(particles->GetSystemCount(), 5u);
}

TEST_F(ParticleSystemTest, ParticlesPerCycleInBothEmissionModes)
{
    for (bool interpolated : {true, false}) {
        ParticleParameters p = Quiet();
        p.interpolateEmission = interpolated;
        // Above the highest count reached, 100, so the slots never limit emission.
        p.maxParticles = 200;
        ParticleSystem* s = FromFile(p);
        s->emitting = true;
        s->loop = true;
        // Step mode bursts on entering each fifth: the frame that closes a
        // cycle already opens the next one's first key, so look one frame earlier.
        const int frames = interpolated ? 16 : 15;
        Run(s, frames); // one cycle of 1 s
        // Interpolated, the rate of 10 is spread over the cycle and gives 10 particles. In step
        // mode each of the five fifths bursts 10, giving 50; a 16th frame would already add the
        // next cycle's first 10.
        EXPECT_EQ(s->liveCount, interpolated ? 10 : 50) << interpolated;
        Run(s, 16);
        EXPECT_EQ(s->liveCount, interpolated ? 20 : 100) << interpolated;
    }
}

TEST_F(ParticleSystemTest, ABurstLargerThanTheSlotsStartsOnlyWhatFits)
{
    ParticleParameters p = Quiet();
    p.maxParticles = 3;
    p.interpolateEmission = false;
    p.emissionRate[0] = 5.25f;
    ParticleSystem* s = FromFile(p);
    s->emitting = true;
    Run(s, 1);
    EXPECT_EQ(s->liveCount, 3);
    EXPECT_EQ(s->GetFreeSlotCount(), 0u);
    // The whole part of 5.25 is used up although only 3 particles found a slot: the other 2 are
    // dropped, not owed to a later frame, and just the fraction 0.25 carries over.
    EXPECT_FLOAT_EQ(s->emissionAccumulator, 0.25f);
    EXPECT_EQ(s->lastKey, 0);
}

TEST_F(ParticleSystemTest, ACycleWithoutLoopEndsEmissionButNotTheParticles)
{
    ParticleParameters p = Quiet();
    ParticleSystem* s = FromFile(p);
    s->emitting = true;
    // One frame more than the cycle's 16. A cycle that started again would show a cycleTime of
    // 1/16 here instead of 0.
    Run(s, 17);
    EXPECT_FALSE(s->emitting);
    EXPECT_EQ(s->cycleTime, 0.0f);
    EXPECT_EQ(s->lastKey, -1);
    const int live = s->liveCount;
    EXPECT_GT(live, 0);
    Run(s, 4);
    EXPECT_EQ(s->liveCount, live);

    // Without loop a cycle of no length is over at once.
    p.cycleLength = 0.0f;
    ParticleSystem* empty = FromFile(p);
    empty->emitting = true;
    Run(empty, 3);
    EXPECT_FALSE(empty->emitting);
    EXPECT_EQ(empty->liveCount, 0);
}

TEST_F(ParticleSystemTest, BounceSlowsThenKills)
{
    ParticleParameters p = Quiet();
    p.maxParticles = 1;
    p.interpolateEmission = false;
    p.emissionRate[0] = 1.0f;
    p.groundOn = true;
    p.groundHeight = -1.0f;
    p.bounce = 0.5f;
    p.minSpeedFactor = 0.4f;
    // The same direction and speed in all keys, with no spread, make the fall straight and its
    // length per frame constant.
    for (int k = 0; k < PARTICLE_KEY_COUNT; ++k) {
        p.directionCentre[k] = Vector3(0, 0, -1);
        p.directionSpread[k] = Vector3(0, 0, 0);
        p.speedCentre[k] = 0.2f; // 20 units a second, 1.25 a frame
    }
    ParticleSystem* s = FromFile(p);
    s->emitting = true;
    Run(s, 1); // born and moved to z = -1.25: the first contact
    const Sprite& sprite = s->GetSpriteGroup()->GetSprite(s->GetParticles()[0].sprite);
    EXPECT_FLOAT_EQ(s->GetParticles()[0].speedFactor, 0.5f);
    // Contact puts the sprite 0.001 above the ground height of -1, not at the mirrored depth.
    EXPECT_NEAR(sprite.position.z, -0.999f, 1e-5);
    // Bounced upward, then all keys point up: fly back and stay above ground.
    EXPECT_GT(s->GetParticles()[0].directionKeys[5].z, 0.0f);
    // Otherwise a later burst could refill the single slot once the particle is gone and hide the
    // kill.
    s->emitting = false;
    // At factor 0.5 a frame covers 0.625 units, enough to reach the ground from -0.999. The second
    // bounce gives 0.25, below the minimum of 0.4, so the factor becomes 0. The loop must stop
    // there, because the next update frees the particle.
    for (int i = 0; i < 8 && s->GetParticles()[0].speedFactor > 0.0f; ++i) {
        // Turn it back toward the ground for the second contact.
        Particle& particle = const_cast<Particle&>(s->GetParticles()[0]);
        for (Vector3& key : particle.directionKeys)
            key = Vector3(0, 0, -1);
        Run(s, 1);
    }
    EXPECT_EQ(s->GetParticles()[0].speedFactor, 0.0f);
    EXPECT_EQ(s->liveCount, 1);
    Run(s, 1);
    EXPECT_EQ(s->liveCount, 0);
    EXPECT_TRUE(s->GetParticles()[0].free);
}

TEST_F(ParticleSystemTest, HiddenSystemsFreezeAndCopiesStartIdle)
{
    ParticleParameters p = Quiet();
    for (int k = 0; k < PARTICLE_KEY_COUNT; ++k)
        p.speedCentre[k] = 0.1f;
    ParticleSystem* s = FromFile(p);
    s->emitting = true;
    s->loop = true;
    Run(s, 8);
    const int live = s->liveCount;
    const Vector3 where = s->GetSpriteGroup()->GetSprite(s->GetParticles()[0].sprite).position;
    s->SetVisible(false);
    // Emission is still switched on, so half a second of a visible system would have added
    // particles.
    Run(s, 8);
    EXPECT_EQ(s->liveCount, live);
    EXPECT_EQ(s->GetSpriteGroup()->GetSprite(s->GetParticles()[0].sprite).position.x, where.x);
    s->SetVisible(true);

    // A copy takes the name and parameters but no running state: it has its own sprite group and
    // all its slots are free.
    ParticleSystem* copy = particles->CloneParticleSystem(*s);
    EXPECT_EQ(copy->GetName(), "fx.psf");
    EXPECT_FALSE(copy->emitting);
    EXPECT_EQ(copy->liveCount, 0);
    EXPECT_EQ(copy->GetFreeSlotCount(), copy->maxParticles);
    EXPECT_NE(copy->GetSpriteGroup(), s->GetSpriteGroup());
    EXPECT_FLOAT_EQ(copy->speedCentre[0], 0.1f);

    std::unique_ptr<ParticleSystem> own(particles->CreateParticleSystemUnmanaged(nullptr));
    // The unmanaged system belongs to the caller. The manager must leave it alone here, or the
    // reads below and the unique_ptr would touch a deleted object.
    particles->DestroyParticleSystem(own.get());
    EXPECT_EQ(own->GetName(), "self_made");
    EXPECT_EQ(own->maxParticles, 100u);
}

} // namespace
