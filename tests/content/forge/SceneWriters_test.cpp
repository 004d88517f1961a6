// The scene writers' bytes: the shared header, the stated length, the
// particle file sizes and the index width that follows the index count.
// Round trips through the engine's readers live with the scene tests.
#include <gtest/gtest.h>

#include <cstring>

#include "content/forge/ModelWriter.h"
#include "content/forge/ParticleWriter.h"
#include "content/forge/ShaderWriter.h"

namespace {

// Builds small shader, model and particle files in memory and compares their bytes with fixed
// offsets and sizes. U32 reads the header numbers for the tests; it copies the four bytes because
// offsets such as 9 are not aligned for a direct uint32_t read. The common header is a length at
// 0, a five-letter magic at 4 and a version at 9, so a format's own fields begin at 13. No engine
// reader takes part, so a changed layout shows here as a changed number.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST(SceneWritersTest, HeadersAndStatedLengths)
{
    const struct {
        std::vector<uint8_t> bytes;
        const char* magic;
        uint32_t version;
    } cases[] = {
        {Forge::BuildShaderFile(Forge::SimpleShader("a.jpg")), "KESRF", 211},
        {Forge::BuildModelFile(Forge::StaticBoxModel({0, 0, 0}, {1, 1, 1})), "KEMLF", 202},
        {Forge::BuildParticleFile(KestrelEngine::ParticleParameters(), 203), "KEPSF", 203},
    };
    for (const auto& c : cases) {
        // The stated length counts the whole file, its own four bytes included.
        EXPECT_EQ(U32(c.bytes, 0), c.bytes.size()) << c.magic;
        EXPECT_EQ(std::string(c.bytes.begin() + 4, c.bytes.begin() + 9), c.magic);
        EXPECT_EQ(U32(c.bytes, 9), c.version) << c.magic;
    }
    Forge::SceneFileOptions damaged;
    damaged.lengthDelta = -1;
    damaged.trailing = {1, 2};
    const std::vector<uint8_t> b = Forge::BuildShaderFile(Forge::SimpleShader("a.jpg"), damaged);
    // The delta applies to the full size, trailing bytes included, so the header states one byte
    // less than the file holds.
    EXPECT_EQ(U32(b, 0), b.size() - 1);
}

TEST(SceneWritersTest, ParticleFieldsLandAtTheirOffsets)
{
    KestrelEngine::ParticleParameters p;
    p.maxParticles = 77;
    p.speedSpread[0] = 3.5f;
    p.emitterShape = 1;
    p.boxMax.z = 9.0f;
    const std::vector<uint8_t> v204 = Forge::BuildParticleFile(p, 204);
    const std::vector<uint8_t> v203 = Forge::BuildParticleFile(p, 203);
    // Version 204 holds 24 bytes more than 203, the speed spread at 401 to 424. That moves the
    // emitter shape from 401 to 425.
    ASSERT_EQ(v204.size(), 453u);
    ASSERT_EQ(v203.size(), 429u);
    EXPECT_EQ(U32(v204, 13), 77u);
    float f;
    std::memcpy(&f, v204.data() + 401, 4);
    EXPECT_EQ(f, 3.5f);
    EXPECT_EQ(U32(v204, 425), 1u);
    EXPECT_EQ(U32(v203, 401), 1u);
    // boxMax.z is the last field: 449 + 4 = 453.
    std::memcpy(&f, v204.data() + 449, 4);
    EXPECT_EQ(f, 9.0f);
}

TEST(SceneWritersTest, ModelIndicesWidenPast65535)
{
    Forge::ModelSpec spec = Forge::StaticBoxModel({0, 0, 0}, {1, 1, 1});
    // What remains without the indices, counted at two bytes each; the sizes below build on it.
    const size_t rest = Forge::BuildModelFile(spec).size() - spec.indices.size() * 2;
    spec.indices.assign(65535, 1);
    EXPECT_EQ(Forge::BuildModelFile(spec).size(), rest + 65535 * 2);
    // One index more, 65536, widens them all to four bytes. The count decides, since the value
    // stays 1.
    spec.indices.push_back(1);
    EXPECT_EQ(Forge::BuildModelFile(spec).size(), rest + 65536 * 4);
    EXPECT_EQ(Forge::ModelVertexCount(spec), 24u);
    const Forge::ModelSpec keyed = Forge::KeyframedBoxModel({0, 0, 0}, {1, 1, 1}, 3, 1);
    // Three key frames do not multiply the vertex count.
    EXPECT_EQ(Forge::ModelVertexCount(keyed), 24u);
    EXPECT_EQ(keyed.boxes.size(), 3u);
}

} // namespace
