// Shared by the scene tests: the engine services a scene needs, over the
// recording Direct3D fake, a temporary data folder written through the forge
// writers, and a manual clock that steps frames of a chosen length.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TempFolder.h"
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
#include "platform/ddraw/FakeDirectDraw.h"
#include "platform/win32/Clock.h"
#include "tests/engine/core/LogChecks.h"
#include "tests/engine/core/TestWindow.h"

namespace SceneTest {

using namespace KestrelEngine;

class SceneRig : public ::testing::Test {
protected:
    SceneRig() { Platform::UseManualClock(1000000000ull); }
    ~SceneRig() override { Platform::UseRealClock(); }

    void SetUp() override
    {
        // The timers were built before the manual clock took over: one
        // update settles them, so every Step after it is exact.
        timers.Update();
        files = std::make_unique<FileManager>(&log, dir.Win(), "Data");
        render = std::make_unique<RenderSystem_D3D7>(&log, &config, SharedTestWindow(640, 480), false, false);
        cameras = std::make_unique<CameraManager>(&log, SharedTestWindow(640, 480), render.get());
        lights = std::make_unique<LightManager>(&log, render.get());
        shaders = std::make_unique<ShaderManager>(&log, files.get(), &timers, &config, render.get());
        models = std::make_unique<ModelManager>(&log, files.get(), &timers, render.get(), cameras.get(),
                                                lights.get(), shaders.get());
        sprites = std::make_unique<SpriteGroupManager>(&log, cameras.get(), shaders.get(), models.get());
        particles = std::make_unique<ParticleSystemManager>(&log, files.get(), &timers, shaders.get(), sprites.get());
        // Default camera at (0, 0, 10) looking down -z (its back axis +z).
        Camera* camera = cameras->GetDefaultCamera();
        camera->SetPosition(Vector3(0, 0, 10));
        cameras->Update();
        log.ClearRecords();
    }

    void TearDown() override
    {
        particles.reset();
        sprites.reset();
        models.reset();
        shaders.reset();
        lights.reset();
        cameras.reset();
        render.reset();
    }

    // One frame of the given length as the timer manager reports it.
    void Step(double seconds)
    {
        Platform::AdvanceManualClock(static_cast<uint64_t>(seconds * 1e9 + 0.5));
        timers.Update();
    }

    void Write(const std::string& dataName, const std::vector<uint8_t>& bytes) const
    {
        std::string host = "data/" + dataName;
        for (char& c : host)
            if (c == '\\')
                c = '/';
        dir.WriteFile(host, bytes);
    }

    unsigned ErrorCount() const { return LogErrorCount(log); }
    bool Logged(const std::string& fragment) const { return LogHolds(log, fragment); }

    ModelServices Services() const { return models->GetServices(); }

    Platform::FakeDirectDraw fake;
    TempFolder dir;
    MessageManager log{"Scene test", false, false, "", ""};
    Config config{&log, nullptr, "", "test", false, "640x480x32", false, false};
    TimerManager timers;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<RenderSystem_D3D7> render;
    std::unique_ptr<CameraManager> cameras;
    std::unique_ptr<LightManager> lights;
    std::unique_ptr<ShaderManager> shaders;
    std::unique_ptr<ModelManager> models;
    std::unique_ptr<SpriteGroupManager> sprites;
    std::unique_ptr<ParticleSystemManager> particles;
};

} // namespace SceneTest
