/*
 * Builds the engine's services one layer at a time and stops after the layer the options ask for,
 * leaving the later pointers null. The log, files, timers and configuration are made in the
 * initializer list, in the order the header declares them; the constructor's body adds the rest,
 * each service taking pointers to earlier ones. The destructor therefore releases users before
 * what they use. Afterwards a test moves time with Step and adds files with WriteData.
 */
#include "support/ServiceRig.h"

#include "engine/core/EngineVariables.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/win32/Clock.h"
#include "support/TestWindow.h"

namespace TestSupport {

using namespace KestrelEngine;

ServiceRig::ClockSwitch::ClockSwitch(bool manualClock) : manual(manualClock)
{
    // Before any timer starts, so that every timer reads the same clock.
    if (manual)
        Platform::UseManualClock(1000000000ull);
}

// The switch is declared before the timers and so destroyed after them: the real clock returns
// only once they are gone.
ServiceRig::ClockSwitch::~ClockSwitch()
{
    if (manual)
        Platform::UseRealClock();
}

namespace {

std::string VideoMode(const RigOptions& options)
{
    return std::to_string(options.width) + "x" + std::to_string(options.height) + "x32";
}

} // namespace

ServiceRig::ServiceRig(const RigOptions& rigOptions)
    : options(rigOptions), clock(rigOptions.manualClock),
      fake(rigOptions.fakeDevice ? std::make_unique<Platform::FakeDirectDraw>() : nullptr), files(MakeFiles()),
      config(&log, rigOptions.loadConfig ? files.get() : nullptr, rigOptions.loadConfig ? dir.Win() : "", "test", false,
             VideoMode(rigOptions), false, false)
{
    // Loading comes before the assignments below, so the rig's window mode and size win over the
    // values in the folder's configuration.
    if (options.loadConfig)
        config.Load();
    const std::string mode = VideoMode(options);
    EngineVariables& variables = config.GetEngineVariables();
    variables.v_fullscreen = false;
    variables.v_mode = mode;
    if (!options.fakeDevice)
        variables.v_vsync = options.vsync;
    // The timers were built before the configuration; one update settles
    // them, so that every Step after it is exact.
    timers.Update();
    if (options.top < Layer::Render)
        return;

    window = SharedTestWindow(options.width, options.height);
    render = std::make_unique<RenderSystem_D3D7>(&log, &config, window, false, options.allowOversizedWindow);
    cameras = std::make_unique<CameraManager>(&log, window, render.get());
    lights = std::make_unique<LightManager>(&log, render.get());
    if (options.top < Layer::Scene)
        return;

    shaders = std::make_unique<ShaderManager>(&log, files.get(), &timers, &config, render.get());
    models = std::make_unique<ModelManager>(&log, files.get(), &timers, render.get(), cameras.get(), lights.get(),
                                            shaders.get());
    sprites = std::make_unique<SpriteGroupManager>(&log, cameras.get(), shaders.get(), models.get());
    particles = std::make_unique<ParticleSystemManager>(&log, files.get(), &timers, shaders.get(), sprites.get());
    capture = std::make_unique<ScreenCapture>(&log, files.get(), &config, window);
    if (options.top < Layer::Input)
        return;

    // The override goes in before the controls are built and, in the destructor, comes out after
    // they are released.
    if (options.fakeInput)
        inputOverride = std::make_unique<Platform::ScopedDirectInputOverride>(&input);
    controls = std::make_unique<Controls_DI7>(&log, &timers, &config, window, true);
    if (options.top < Layer::Sound)
        return;

    Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
    Platform::ClearDirectSoundFaults();
    soundSystem = std::make_unique<SoundSystem_DS7>(&log, files.get(), &timers, &config, window, false);
    sounds = std::make_unique<SoundManager>(&log, files.get(), soundSystem.get());
    if (options.top < Layer::Gui)
        return;

    gui = std::make_unique<GUIManager>(&log, files.get(), window, &timers, cameras.get(), shaders.get(), models.get(),
                                       controls.get(), sounds.get());
}

// Runs from the initializer list, so it may use only members declared before files: options, dir
// and log are ready, the timers and configuration are not.
std::unique_ptr<FileManager> ServiceRig::MakeFiles()
{
    if (options.prepareData)
        options.prepareData(dir);
    return std::make_unique<FileManager>(&log, dir.Win(), options.packFolder);
}

// Resetting a null pointer does nothing, so a rig of any layer can take this one path. The log,
// files, timers and configuration outlive these resets as plain members; the shared window is left
// open.
ServiceRig::~ServiceRig()
{
    // Reverse order of creation.
    gui.reset();
    sounds.reset();
    // The output kind and the faults are global, so they are put back for later users, but only by
    // a rig that reached the sound layer and changed them. The sound system goes first, while the
    // null output is still selected.
    if (soundSystem) {
        soundSystem.reset();
        Platform::ClearDirectSoundFaults();
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
    }
    controls.reset();
    inputOverride.reset();
    capture.reset();
    particles.reset();
    sprites.reset();
    models.reset();
    shaders.reset();
    lights.reset();
    cameras.reset();
    render.reset();
}

void ServiceRig::Step(double seconds)
{
    // Adding 0.5 rounds to the nearest nanosecond: 1/60 s becomes 16666667, where plain truncation
    // would give 16666666.
    Platform::AdvanceManualClock(static_cast<std::uint64_t>(seconds * 1e9 + 0.5));
    timers.Update();
}

void ServiceRig::WriteData(const std::string& dataName, const std::vector<std::uint8_t>& bytes) const
{
    // The host path needs forward slashes, so "fx\a.psf" is written to "data/fx/a.psf".
    std::string host = "data/" + dataName;
    for (char& c : host)
        if (c == '\\')
            c = '/';
    dir.WriteFile(host, bytes);
}

} // namespace TestSupport
