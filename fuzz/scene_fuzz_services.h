// The engine services the scene fuzz targets read through, built once per
// process over the recording Direct3D fake and an offscreen window.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/SpriteGroupManager.h"
#include "platform/ddraw/FakeDirectDraw.h"
#include "platform/files/VirtualDrive.h"
#include "platform/win32/Clock.h"

namespace SceneFuzz {

struct Services {
    Services()
    {
        Platform::UseManualClock(1000000000ull);
        root = "/tmp/kestrel-scene-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(root + "/data");
        fake = std::make_unique<Platform::FakeDirectDraw>();
        log = std::make_unique<KestrelEngine::MessageManager>("fuzz", false, false, "", "");
        config = std::make_unique<KestrelEngine::Config>(log.get(), nullptr, "", "fuzz", false, "640x480x32", false,
                                                         false);
        const int position[2] = {0, 0};
        window = std::make_unique<KestrelEngine::Window>(log.get(), config.get(), "Fuzz", 0, 0, false, 640, 480,
                                                         false, false, position);
        timers = std::make_unique<KestrelEngine::TimerManager>();
        files = std::make_unique<KestrelEngine::FileManager>(log.get(), Platform::ToWindowsPath(root), "Data");
        render = std::make_unique<KestrelEngine::RenderSystem_D3D7>(log.get(), config.get(), window.get(), false,
                                                                    false);
        cameras = std::make_unique<KestrelEngine::CameraManager>(log.get(), window.get(), render.get());
        lights = std::make_unique<KestrelEngine::LightManager>(log.get(), render.get());
        shaders = std::make_unique<KestrelEngine::ShaderManager>(log.get(), files.get(), timers.get(), config.get(),
                                                                 render.get());
        models = std::make_unique<KestrelEngine::ModelManager>(log.get(), files.get(), timers.get(), render.get(),
                                                               cameras.get(), lights.get(), shaders.get());
        sprites = std::make_unique<KestrelEngine::SpriteGroupManager>(log.get(), cameras.get(), shaders.get(),
                                                                      models.get());
        particles = std::make_unique<KestrelEngine::ParticleSystemManager>(log.get(), files.get(), timers.get(),
                                                                           shaders.get(), sprites.get());
        cameras->GetDefaultCamera()->SetPosition(KestrelEngine::Vector3(0, 0, 10));
        cameras->Update();
        // The fake fills the whole 640 x 480 target pixel by pixel on every
        // clear, which under the fuzzer's instrumentation costs a second an
        // input; the clear answers success without filling instead.
        fake->FailAlways("IDirect3DDevice7::Clear", Platform::S_FALSE);
    }

    // After each input: what the input left in the log and in the fake's
    // call record goes, so memory and time per input stay flat.
    void EndInput()
    {
        log->ClearRecords();
        fake->ClearLog();
    }

    // Writes the bytes under data\ (name in Windows form).
    bool WriteData(const std::string& name, const uint8_t* data, size_t size)
    {
        std::string host = root + "/data/" + name;
        for (char& c : host)
            if (c == '\\')
                c = '/';
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        // A fresh file rather than a truncated one: the file system flushes a
        // truncated file on close, which cost more than the input itself.
        ::unlink(host.c_str());
        std::FILE* out = std::fopen(host.c_str(), "wb");
        if (!out)
            return false;
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
        return true;
    }

    void Step()
    {
        Platform::AdvanceManualClock(50000000ull);
        timers->Update();
    }

    std::string root;
    // Never destroyed: the process ends with them.
    std::unique_ptr<Platform::FakeDirectDraw> fake;
    std::unique_ptr<KestrelEngine::MessageManager> log;
    std::unique_ptr<KestrelEngine::Config> config;
    std::unique_ptr<KestrelEngine::Window> window;
    std::unique_ptr<KestrelEngine::TimerManager> timers;
    std::unique_ptr<KestrelEngine::FileManager> files;
    std::unique_ptr<KestrelEngine::RenderSystem_D3D7> render;
    std::unique_ptr<KestrelEngine::CameraManager> cameras;
    std::unique_ptr<KestrelEngine::LightManager> lights;
    std::unique_ptr<KestrelEngine::ShaderManager> shaders;
    std::unique_ptr<KestrelEngine::ModelManager> models;
    std::unique_ptr<KestrelEngine::SpriteGroupManager> sprites;
    std::unique_ptr<KestrelEngine::ParticleSystemManager> particles;
};

inline Services& Get()
{
    static Services* services = new Services();
    return *services;
}

} // namespace SceneFuzz
