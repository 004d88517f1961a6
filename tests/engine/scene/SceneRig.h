// The scene tests' fixture: the shared service rig up to the scene managers,
// on the recording Direct3D fake and a 640 x 480 window, with the default
// camera at (0, 0, 10) and a manual clock that steps frames of a chosen length.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/ServiceRig.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/ShaderUser.h"
#include "engine/scene/SpriteGroupManager.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/win32/Clock.h"
#include "support/LogChecks.h"
#include "support/TestWindow.h"

namespace SceneTest {

using namespace KestrelEngine;

inline TestSupport::RigOptions SceneRigOptions()
{
    TestSupport::RigOptions options;
    options.top = TestSupport::Layer::Scene;
    options.allowOversizedWindow = false;
    return options;
}

class SceneRig : public ::testing::Test {
protected:
    explicit SceneRig(const TestSupport::RigOptions& options = SceneRigOptions()) : rig(options) { }

    void SetUp() override
    {
        // Default camera at (0, 0, 10) looking down -z (its back axis +z).
        Camera* camera = cameras->GetDefaultCamera();
        camera->SetPosition(Vector3(0, 0, 10));
        cameras->Update();
        log.ClearRecords();
    }

    // One frame of the given length as the timer manager reports it.
    void Step(double seconds) { rig.Step(seconds); }
    void Write(const std::string& dataName, const std::vector<uint8_t>& bytes) const { rig.WriteData(dataName, bytes); }

    unsigned ErrorCount() const { return LogErrorCount(log); }
    bool Logged(const std::string& fragment) const { return LogHolds(log, fragment); }

    ModelServices Services() const { return models->GetServices(); }

    TestSupport::ServiceRig rig;
    Platform::FakeDirectDraw& fake = *rig.fake;
    TempFolder& dir = rig.dir;
    MessageManager& log = rig.log;
    Config& config = rig.config;
    TimerManager& timers = rig.timers;
    std::unique_ptr<FileManager>& files = rig.files;
    std::unique_ptr<RenderSystem_D3D7>& render = rig.render;
    std::unique_ptr<CameraManager>& cameras = rig.cameras;
    std::unique_ptr<LightManager>& lights = rig.lights;
    std::unique_ptr<ShaderManager>& shaders = rig.shaders;
    std::unique_ptr<ModelManager>& models = rig.models;
    std::unique_ptr<SpriteGroupManager>& sprites = rig.sprites;
    std::unique_ptr<ParticleSystemManager>& particles = rig.particles;
};

} // namespace SceneTest
