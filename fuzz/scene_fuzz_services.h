// The engine services the scene fuzz targets read through: the shared service
// rig up to the scene managers over the recording Direct3D fake, built once
// per process and never released (the process ends with it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Camera.h"
#include "support/ServiceRig.h"

namespace SceneFuzz {

struct Services {
    Services()
    {
        TestSupport::RigOptions options;
        options.top = TestSupport::Layer::Scene;
        options.allowOversizedWindow = false;
        rig = new TestSupport::ServiceRig(options);
        rig->cameras->GetDefaultCamera()->SetPosition(KestrelEngine::Vector3(0, 0, 10));
        rig->cameras->Update();
        log = &rig->log;
        models = rig->models.get();
        sprites = rig->sprites.get();
        particles = rig->particles.get();
        // The fake fills the whole 640 x 480 target pixel by pixel on every
        // clear, which under the fuzzer's instrumentation costs a second an
        // input; the clear answers success without filling instead.
        rig->fake->FailAlways("IDirect3DDevice7::Clear", Platform::S_FALSE);
    }

    // After each input: what the input left in the log and in the fake's
    // call record goes, so memory and time per input stay flat.
    void EndInput()
    {
        log->ClearRecords();
        rig->fake->ClearLog();
    }

    // Writes the bytes under data\ (name in Windows form).
    bool WriteData(const std::string& name, const uint8_t* data, size_t size)
    {
        rig->WriteData(name, std::vector<uint8_t>(data, data + size));
        return true;
    }

    void Step() { rig->Step(0.05); }

    TestSupport::ServiceRig* rig = nullptr;
    KestrelEngine::MessageManager* log = nullptr;
    KestrelEngine::ModelManager* models = nullptr;
    KestrelEngine::SpriteGroupManager* sprites = nullptr;
    KestrelEngine::ParticleSystemManager* particles = nullptr;
};

inline Services& Get()
{
    static Services* services = new Services();
    return *services;
}

} // namespace SceneFuzz
