// The engine's services for one test, benchmark or fuzz target, built in the
// engine's own order over the recording fakes (or the OpenGL backing) and a
// temporary data folder, up to the layer asked for, and released in reverse.
// A stand-in for the Engine where a test needs the services one by one; the
// Engine itself takes the same fakes when they are installed around it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIManager.h"
#include "engine/input/Controls_DI7.h"
#include "engine/render/CameraManager.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/SpriteGroupManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem_DS7.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "support/TempFolder.h"

namespace TestSupport {

// Each layer holds the ones before it, in the order the engine builds them.
enum class Layer {
    Core,   // log, files, timers, configuration
    Render, // window, render system, cameras, lights
    Scene,  // shaders, models, sprite groups, particle systems, screen capture
    Input,  // controls
    Sound,  // sound system on the null output, sound manager
    Gui,    // GUI manager
};

struct RigOptions {
    Layer top = Layer::Gui;
    // The shared window's size and the video mode.
    std::uint32_t width = 640;
    std::uint32_t height = 480;
    // The recording Direct3D fake; false: the OpenGL backing.
    bool fakeDevice = true;
    // Scripted DirectInput; false: the SDL backing.
    bool fakeInput = true;
    // The platform clock stays still until Step moves it.
    bool manualClock = true;
    // Keep the requested size although the window is not larger.
    bool allowOversizedWindow = true;
    std::string packFolder = "Data";
    // Loads (and the engine would save) the configuration from the folder.
    bool loadConfig = false;
    // On the OpenGL backing frames run free unless a test asks for the
    // paced present (the fake never waits).
    bool vsync = false;
    // Writes the data the file manager is to find when it opens its packs.
    std::function<void(const TempFolder&)> prepareData;
};

class ServiceRig {
public:
    explicit ServiceRig(const RigOptions& options = RigOptions());
    ~ServiceRig();
    ServiceRig(const ServiceRig&) = delete;
    ServiceRig& operator=(const ServiceRig&) = delete;

    // The manual clock moves by the seconds, then the timers read it.
    void Step(double seconds);
    // Writes the bytes as data\<name> ('\' or '/' separated).
    void WriteData(const std::string& dataName, const std::vector<std::uint8_t>& bytes) const;

    const RigOptions options;

private:
    struct ClockSwitch {
        explicit ClockSwitch(bool manual);
        ~ClockSwitch();
        bool manual;
    };
    ClockSwitch clock;
    std::unique_ptr<KestrelEngine::FileManager> MakeFiles();

public:
    std::unique_ptr<Platform::FakeDirectDraw> fake;
    Platform::FakeDirectInput input;
    TempFolder dir;
    KestrelEngine::MessageManager log{"Test", false, false, "", ""};
    std::unique_ptr<KestrelEngine::FileManager> files;
    KestrelEngine::TimerManager timers;
    KestrelEngine::Config config;
    KestrelEngine::Window* window = nullptr; // shared by the program, never closed
    std::unique_ptr<KestrelEngine::RenderSystem_D3D7> render;
    std::unique_ptr<KestrelEngine::CameraManager> cameras;
    std::unique_ptr<KestrelEngine::LightManager> lights;
    std::unique_ptr<KestrelEngine::ShaderManager> shaders;
    std::unique_ptr<KestrelEngine::ModelManager> models;
    std::unique_ptr<KestrelEngine::SpriteGroupManager> sprites;
    std::unique_ptr<KestrelEngine::ParticleSystemManager> particles;
    std::unique_ptr<KestrelEngine::ScreenCapture> capture;
    std::unique_ptr<Platform::ScopedDirectInputOverride> inputOverride;
    std::unique_ptr<KestrelEngine::Controls_DI7> controls;
    std::unique_ptr<KestrelEngine::SoundSystem_DS7> soundSystem;
    std::unique_ptr<KestrelEngine::SoundManager> sounds;
    std::unique_ptr<KestrelEngine::GUIManager> gui;
};

} // namespace TestSupport
