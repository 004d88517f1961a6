/*
 * Writes a particle file by letting VisitParticleFields walk the parameters for the given version,
 * so neither the field order nor the version differences are repeated here.
 */
#include "content/forge/ParticleWriter.h"

namespace Forge {

namespace {

// The type of a field picks the overload and with it the encoding. The buffer is held by
// reference, so copies of the writer still append to the same bytes.
struct FieldWriter {
    SceneBytes& out;
    void operator()(const bool& v) { out.U8(v ? 1 : 0); }
    void operator()(const uint32_t& v) { out.U32(v); }
    void operator()(const int32_t& v) { out.U32(static_cast<uint32_t>(v)); }
    void operator()(const float& v) { out.F32(v); }
};

} // namespace

std::vector<uint8_t> BuildParticleFile(const KestrelEngine::ParticleParameters& parameters, uint32_t version,
                                       const SceneFileOptions& options)
{
    SceneBytes out;
    out.Header(options.magic.empty() ? KestrelEngine::PARTICLE_FILE_MAGIC : options.magic, version);
    KestrelEngine::VisitParticleFields(parameters, version, FieldWriter{out});
    out.Raw(options.trailing.data(), options.trailing.size());
    return out.Finish(options.lengthDelta);
}

} // namespace Forge
