// Particle files: any bytes as "KEPSF" through the manager's load (which
// falls back to the default system), then a few frames of emission.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "scene_fuzz_services.h"

namespace {

// The particle count is the first field after the 13-byte header. A system
// near the engine's cap of 100000 costs a tenth of a second an input under
// the sanitizers and runs the same code as a small one, so counts within the
// cap are brought down to this; counts over the cap stay, so their refusal is
// fuzzed too.
constexpr uint32_t FUZZ_PARTICLES = 1024;
constexpr uint32_t ENGINE_PARTICLES = 100000; // the reader's own cap
constexpr size_t COUNT_AT = 13;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneFuzz::Services& s = SceneFuzz::Get();
    std::vector<uint8_t> bytes(data, data + size);
    if (size >= COUNT_AT + 4) {
        uint32_t count = 0;
        std::memcpy(&count, bytes.data() + COUNT_AT, 4);
        if (count > FUZZ_PARTICLES && count <= ENGINE_PARTICLES) {
            count = FUZZ_PARTICLES;
            std::memcpy(bytes.data() + COUNT_AT, &count, 4);
        }
    }
    if (!s.WriteData("fx\\p.psf", bytes.data(), bytes.size()))
        return 0;
    KestrelEngine::ParticleSystem* system = s.particles->LoadParticleSystem("fx\\p.psf", nullptr);
    if (!system)
        __builtin_trap();
    system->emitting = true;
    system->loop = true;
    for (int i = 0; i < 4; ++i) {
        s.Step();
        s.particles->Update();
        s.sprites->Update();
        s.models->Render();
    }
    s.particles->DestroyParticleSystem(system);
    s.EndInput();
    return 0;
}
