// Particle files: any bytes as "KEPSF" through the manager's load (which
// falls back to the default system), then a few frames of emission.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "scene_fuzz_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneFuzz::Services& s = SceneFuzz::Get();
    if (!s.WriteData("fx\\p.psf", data, size))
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
