// The Engine's fixed orders: services built and released, frame steps, the
// silent engine, the screenshot key and the sleep, watched through the
// Engine's observer and through what the services themselves leave behind.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"
#include "support/TestSettings.h"
#include "engine/input/Controls.h"
#include "engine/render/Light.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/ddraw/gl/GlStatistics.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dinput/KeyCodes.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/win32/Clock.h"

using namespace KestrelEngine;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Construction and destruction as the engine is specified to do them.
const Names BUILD_ORDER = {
    "MessageManager", "FileManager",  "TimerManager",       "Config",
    "Window",         "RenderSystem", "CameraManager",      "LightManager",
    "ShaderManager",  "ModelManager", "SpriteGroupManager", "ParticleSystemManager",
    "ScreenCapture",  "Controls",     "SoundSystem",        "SoundManager",
    "GUIManager",
};
// The exact reverse of BUILD_ORDER, written out in full. A service added to one list needs its
// mirrored place in the other.
const Names RELEASE_ORDER = {
    "GUIManager",
    "SoundManager",
    "SoundSystem",
    "Controls",
    "ScreenCapture",
    "ParticleSystemManager",
    "SpriteGroupManager",
    "ModelManager",
    "ShaderManager",
    "LightManager",
    "CameraManager",
    "RenderSystem",
    "Window",
    "Config",
    "TimerManager",
    "FileManager",
    "MessageManager",
};
// The steps of BeginFrame. The records are cleared last, after the services that may still want to
// read them in this frame.
const Names BEGIN_STEPS = {
    "Config::Update",   "TimerManager::Update", "Window::Update",
    "Controls::Update", "GUIManager::Update",   "MessageManager::ClearRecords",
};
// These run inside EndFrame, ahead of the sleep and END_STEPS. The lights and shaders are updated
// before the models are rendered, so a change made during a tick shows in that same frame.
const Names RENDER_STEPS = {
    "RenderSystem::Refresh", "CameraManager::Update", "ParticleSystemManager::Update", "SpriteGroupManager::Update",
    "GUIManager::Render",    "LightManager::Update",  "ShaderManager::Update",         "ModelManager::Render",
    "SoundSystem::Refresh",  "SoundManager::Update",
};
// What follows the drawing. A sleep or a screenshot adds a step of its own among these, so the
// list fits only a tick that has neither.
const Names END_STEPS = {
    "ModelManager::Present",
    "Controls::ClearPressedKeys",
    "ScreenCapture::Update",
    "Config::ClearChanged",
};

Names Join(std::initializer_list<Names> parts)
{
    Names all;
    for (const Names& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Removes every entry equal to the name; a name that is not in the list leaves it unchanged.
Names Without(Names names, const std::string& name)
{
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    return names;
}

// Notes what the engine reports, both in a list for each kind and in one merged list, events,
// which keeps the order between kinds. It can also throw from Built to imitate a failing service.
// The engine reports releases while it is being destroyed, so a recorder must outlive its engine.
struct Recorder : Engine::Observer {
    void Built(const char* service) override
    {
        // Recorded before the throw, so the service that triggers the failure counts as built and
        // is expected to be released too.
        built.push_back(service);
        events.push_back(std::string("built ") + service);
        // Compares the text, not the pointers, as failAfter is a std::string.
        if (failAfter == service) {
            // The type decides what the engine does. With Error after SoundSystem it carries on
            // without a sound manager; a plain runtime_error ends the construction and reaches the
            // caller.
            if (failWithError)
                throw Error("injected");
            throw std::runtime_error("injected");
        }
    }
    void Released(const char* service) override
    {
        released.push_back(service);
        events.push_back(std::string("released ") + service);
    }
    void Step(const char* step) override
    {
        steps.push_back(step);
        // Runs parallel to steps, one time for each entry. A test that reads times by a step's
        // index has to clear both lists together.
        stepTimes.push_back(Platform::timeGetTime());
        events.push_back(std::string("step ") + step);
    }

    // The frame steps since the last phase marker named `phase` (markers dropped).
    Names Phase(const std::string& phase) const
    {
        // Searches from the back, so the latest occurrence of the marker counts and earlier frames
        // are ignored. Without a marker the result is empty.
        auto start = std::find(steps.rbegin(), steps.rend(), phase);
        Names out;
        if (start == steps.rend())
            return out;
        // The base of a reverse iterator points one past the element found, so the copy starts
        // just after the marker. It runs to the end of the list: Phase("BeginFrame") after a full
        // tick gives the steps of the whole tick.
        for (auto it = start.base(); it != steps.end(); ++it) {
            if (*it == "BeginFrame" || *it == "RenderFrame" || *it == "EndFrame")
                continue;
            out.push_back(*it);
        }
        return out;
    }
    std::size_t Index(const std::string& step) const
    {
        // Gives steps.size() for a step that was not recorded, so comparing the result with the
        // size tests for presence.
        return static_cast<std::size_t>(std::find(steps.begin(), steps.end(), step) - steps.begin());
    }

    std::string failAfter;
    bool failWithError = false;
    Names built, released, steps, events;
    std::vector<std::uint32_t> stepTimes;
};

class EngineOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UseManualClock(5000ull * 1000000);
        Platform::ClearDirectSoundFaults();
        settings = TestSupport::TestEngineSettings(temp, 320, 240,
                                                   TestSupport::SettingsFiles::InInstallFolder("Order", "order"));
    }
    void TearDown() override
    {
        // The faults are global to the process; left set, they would silence the engines of later
        // tests.
        Platform::ClearDirectSoundFaults();
        Platform::UseRealClock();
    }

    std::string LogText() const
    {
        std::ifstream in(temp.Host("Order.html"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void Tick(Engine& engine, std::uint32_t sleep = 0)
    {
        engine.BeginFrame();
        engine.EndFrame(sleep);
        // Time moves on only after the frame is complete, so steps within a tick differ in time by
        // nothing but the sleep.
        Platform::AdvanceManualClockMs(16);
    }

    TempFolder temp;
    EngineSettings settings;
    Recorder recorder;
};

// Positions of the given texts in the log file; npos where missing.
std::vector<std::size_t> Positions(const std::string& text, const Names& marks)
{
    std::vector<std::size_t> out;
    for (const std::string& mark : marks)
        out.push_back(text.find(mark));
    return out;
}

// True only if every text was found and each one starts strictly after the one before: {3, 9, 12}
// passes, {3, 9, 9} and any list with npos fail.
bool Ascending(const std::vector<std::size_t>& positions)
{
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] == std::string::npos)
            return false;
        if (i > 0 && positions[i] <= positions[i - 1])
            return false;
    }
    return true;
}

TEST_F(EngineOrderTest, ServicesAreBuiltSteppedAndReleasedInTheirOrders)
{
    {
        Engine engine(settings, &recorder);
        EXPECT_EQ(recorder.built, BUILD_ORDER);
        EXPECT_TRUE(recorder.released.empty());
        EXPECT_NE(engine.GetSoundSystem(), nullptr);
        EXPECT_NE(engine.GetSoundManager(), nullptr);

        Tick(engine);
        EXPECT_EQ(recorder.Phase("BeginFrame"), Join({BEGIN_STEPS, RENDER_STEPS, END_STEPS}));

        // The console comes later, and steps before the log records go.
        engine.CreateConsole(engine.GetCaption(), ShaderDescriptor(0), 0, u'_', u']', u'^', "~", 0.95f, 308.0f,
                             1000.0f);
        EXPECT_EQ(recorder.built.back(), "Console");
        Tick(engine);
        Names begin = BEGIN_STEPS;
        // One before the end puts the console's step just ahead of MessageManager::ClearRecords,
        // so it sees the records before they go.
        begin.insert(begin.end() - 1, "Console::Update");
        EXPECT_EQ(recorder.Phase("BeginFrame"), Join({begin, RENDER_STEPS, END_STEPS}));
        // Emptied just before the block ends, which leaves in events only what the engine's
        // destruction reports.
        recorder.events.clear();
    }
    // The configuration is saved while every service is alive, then the
    // services go in reverse, the console first.
    ASSERT_FALSE(recorder.events.empty());
    // Saving has to come before the first release, while the values of all services can still be
    // reached.
    EXPECT_EQ(recorder.events.front(), "step Config::Save");
    EXPECT_EQ(recorder.released, Join({{"Console"}, RELEASE_ORDER}));
    EXPECT_TRUE(fs::exists(temp.Host("order.ini")));

    // What the device-facing services log of themselves agrees.
    const std::string log = LogText();
    // Positions finds the first occurrence of each text, so this reads the log as one line of
    // time: the devices start up in build order and are destroyed in the reverse order.
    EXPECT_TRUE(Ascending(
        Positions(log, {"Initialization of File Manager", "Window creation:", "Initialization of Direct3D subsystem",
                        "Initialization of DirectInput devices", "Initialization of DirectSound Subsystem:",
                        "DirectSound system destroying:", "DirectInput devices destroying:",
                        "Direct3D Subsystem destroying:", "Window destroying:", "Order Log end: "})))
        << log;
}

TEST_F(EngineOrderTest, AFailingServiceReleasesWhatWasBuiltInReverse)
{
    // Failing after a service stands for the next one's constructor failing.
    for (const char* last : {"MessageManager", "Config", "Window", "RenderSystem", "ModelManager", "ScreenCapture",
                             "Controls", "SoundManager"}) {
        SCOPED_TRACE(last);
        Recorder failing;
        failing.failAfter = last;
        try {
            Engine engine(settings, &failing);
            ADD_FAILURE() << "the engine was built";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "injected"); // passed on as thrown
        }
        // Derived from what was really built in this pass, the failing service included, so the
        // check holds wherever the construction stopped.
        Names expected = failing.built;
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(failing.released, expected);
        // A partly built engine must not save, or it could overwrite a good configuration with
        // incomplete values.
        EXPECT_EQ(std::find(failing.steps.begin(), failing.steps.end(), "Config::Save"), failing.steps.end());
        EXPECT_NE(LogText().find("Order Log end: "), std::string::npos);
        EXPECT_FALSE(fs::exists(temp.Host("order.ini")));
        // Every pass writes to the same log name; removing it keeps the end line of one pass from
        // satisfying the check in the next.
        fs::remove(temp.Host("Order.html"));
    }
    // Nothing of the failed attempts is left behind to stop the next engine.
    Engine engine(settings);
    Tick(engine);
    EXPECT_FALSE(engine.IsQuitting());
}

TEST_F(EngineOrderTest, WithoutSoundFramesRunEverythingElse)
{
    struct Case {
        const char* name;
        bool deviceFails; // else the sound manager's constructor fails
    };
    for (const Case& c : {Case{"no device", true}, Case{"no sound manager", false}}) {
        SCOPED_TRACE(c.name);
        Recorder silent;
        Platform::DirectSoundFaults faults;
        if (c.deviceFails) {
            faults.create = Platform::DSERR_NODRIVER;
        } else {
            // Throwing once the sound system is built stands for the sound manager's constructor
            // failing, so the system itself stays alive in this case.
            silent.failAfter = "SoundSystem";
            silent.failWithError = true;
        }
        Platform::SetDirectSoundFaults(faults);
        // The fake input and its override are declared before the engine, so they are destroyed
        // after it and stay valid while Controls shuts down.
        Platform::FakeDirectInput input;
        Platform::ScopedDirectInputOverride useFakeInput(&input);
        Engine engine(settings, &silent);
        // The faults matter only while the engine is constructed; the frame below runs without
        // them.
        Platform::ClearDirectSoundFaults();

        EXPECT_EQ(engine.GetSoundSystem() != nullptr, !c.deviceFails);
        EXPECT_EQ(engine.GetSoundManager(), nullptr);
        // The manager is missing in both cases, the system only when the device fails. The
        // expected steps further down are thinned in the same way, so a system without a manager
        // is still refreshed.
        Names built = Without(BUILD_ORDER, "SoundManager");
        if (c.deviceFails)
            built = Without(built, "SoundSystem");
        EXPECT_EQ(silent.built, built); // the GUI is built all the same

        input.keyboard.SetKey(Platform::DIK_A, true);
        const std::uint64_t calls = Platform::GlCallCount();
        Tick(engine);
        EXPECT_GT(Platform::GlCallCount(), calls); // the frame was drawn and presented
        EXPECT_TRUE(engine.GetControls()->IsKeyDown("A"));
        Names render = Without(RENDER_STEPS, "SoundManager::Update");
        if (c.deviceFails)
            render = Without(render, "SoundSystem::Refresh");
        EXPECT_EQ(silent.Phase("BeginFrame"), Join({BEGIN_STEPS, render, END_STEPS}));
    }
}

TEST_F(EngineOrderTest, PrintScreenSavesThatFramesPictureAfterPresenting)
{
    Platform::FakeDirectInput input;
    Platform::ScopedDirectInputOverride useFakeInput(&input);
    Engine engine(settings, &recorder);
    const fs::path shot = temp.Host("ScreenCaptures/picture000.bmp");

    Tick(engine);
    EXPECT_FALSE(fs::exists(shot));

    // DIK_SYSRQ is DirectInput's code for the Print Screen key.
    input.keyboard.SetKey(Platform::DIK_SYSRQ, true);
    engine.BeginFrame();
    EXPECT_FALSE(fs::exists(shot));
    // Drops the earlier tick and this frame's BeginFrame steps, so that Index finds the steps of
    // this EndFrame.
    recorder.steps.clear();
    engine.EndFrame(0);
    // Has to stop the test here, as file_size throws for a missing file. The size test after it is
    // a lower bound: 54 bytes of headers plus 320 x 240 x 3 make 230454.
    ASSERT_TRUE(fs::exists(shot));
    // A 320x240 32-bit BMP: headers and the pixels.
    EXPECT_GE(fs::file_size(shot), 54u + 320u * 240u * 3u);
    // The picture is taken after presenting and before ScreenCapture::Update.
    EXPECT_LT(recorder.Index("ModelManager::Present"), recorder.Index("sc_take_screenshot"));
    EXPECT_LT(recorder.Index("sc_take_screenshot"), recorder.Index("ScreenCapture::Update"));

    // Held down, the key takes no second picture.
    Tick(engine);
    // The key is still down in the fake keyboard, so a picture is tied to the key going down and
    // not to its state.
    EXPECT_FALSE(fs::exists(temp.Host("ScreenCaptures/picture001.bmp")));
}

TEST_F(EngineOrderTest, EndFrameSleepsOnlyForMoreThanZeroBetweenDrawingAndPresenting)
{
    Engine engine(settings, &recorder);
    for (std::uint32_t sleep : {0u, 25u}) {
        SCOPED_TRACE(sleep);
        engine.BeginFrame();
        // Cleared after BeginFrame, so that the first and last times belong to EndFrame alone.
        recorder.steps.clear();
        recorder.stepTimes.clear();
        engine.EndFrame(sleep);
        const std::size_t drawn = recorder.Index("ModelManager::Render");
        const std::size_t presented = recorder.Index("ModelManager::Present");
        // Guards the indexing below: a missing step would give an index past the end of stepTimes.
        ASSERT_LT(presented, recorder.steps.size());
        // Exactly 0 or 25 ms lie between drawing and presenting. The next check finds the same
        // total for the whole of EndFrame, so there is no further sleep before or after.
        EXPECT_EQ(recorder.stepTimes[presented] - recorder.stepTimes[drawn], sleep);
        EXPECT_EQ(recorder.stepTimes.back() - recorder.stepTimes.front(), sleep);
        EXPECT_EQ(recorder.Index("Sleep") < recorder.steps.size(), sleep > 0);
    }
}

} // namespace

namespace {

// Where a call first reaches the recording device from `from` on; the log's
// size when it never does.
std::size_t FirstCall(const std::vector<Platform::DDrawCall>& calls, const std::string& name, std::size_t from = 0)
{
    // Starts at `from` itself. When `from` is already the size, the loop does not run and the size
    // comes back, so a search that failed makes every search chained to it fail as well.
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].name == name)
            return i;
    return calls.size();
}

} // namespace

TEST_F(EngineOrderTest, TheFrameStepsReachTheDeviceInTheirOrder)
{
    // The steps as the device sees them, not as the engine labels them.
    Platform::FakeDirectDraw fake;
    Engine engine(settings, &recorder);
    // An unmanaged model belongs to the caller. Declared after the engine, it is destroyed before
    // it.
    std::unique_ptr<Model> box(
        engine.GetModelManager()->CreateBoxModelUnmanaged(Vector3(-1, -1, -1), Vector3(1, 1, 1), nullptr, nullptr, 0));
    engine.GetModelManager()->CloneModel(*box, nullptr, 0);
    Light* light = engine.GetLightManager()->CreateLight();
    light->enabled = true;
    // Runs one frame ahead of the checks, so that calls made only in a first frame stay out of the
    // logs examined below.
    Tick(engine);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        // A light that changes every frame is sent every frame.
        light->diffuseColor = Color(0.5f + 0.25f * float(frame), 1, 1, 1);
        fake.ClearLog();
        Tick(engine);
        const std::vector<Platform::DDrawCall> calls = fake.Calls();
        // Collects the calls as text only to be shown when a check fails.
        std::string seen;
        for (const Platform::DDrawCall& call : calls)
            seen += call.Text() + "\n";
        // RenderSystem::Refresh tests the device first; LightManager::Update
        // sends the light; ModelManager::Render clears, opens the scene and
        // draws; ModelManager::Present ends it, waits for the blank (v_vsync)
        // and copies the back buffer to the window.
        EXPECT_EQ(FirstCall(calls, "IDirectDraw7::TestCooperativeLevel"), 0u) << seen;
        // Each search begins where the last one ended, so the indices can only rise. If one call
        // is missing, all later results equal calls.size(), and the single check on the final Blt
        // covers the whole chain.
        const std::size_t lit = FirstCall(calls, "IDirect3DDevice7::SetLight");
        const std::size_t cleared = FirstCall(calls, "IDirect3DDevice7::Clear", lit);
        const std::size_t scene = FirstCall(calls, "IDirect3DDevice7::BeginScene", cleared);
        const std::size_t draw = FirstCall(calls, "IDirect3DDevice7::DrawIndexedPrimitive", scene);
        const std::size_t end = FirstCall(calls, "IDirect3DDevice7::EndScene", draw);
        const std::size_t blank = FirstCall(calls, "IDirectDraw7::WaitForVerticalBlank", end);
        const std::size_t shown = FirstCall(calls, "IDirectDrawSurface7::Blt", blank);
        EXPECT_LT(shown, calls.size()) << seen;
        // Searching again from the start must give the same index, which proves that no Clear came
        // before the light was set. The next line does the same for a scene opened before the
        // clear.
        EXPECT_EQ(FirstCall(calls, "IDirect3DDevice7::Clear"), cleared) << "the light comes before the frame's clear";
        EXPECT_EQ(FirstCall(calls, "IDirect3DDevice7::BeginScene"), scene) << "one scene";
    }
}
