// Loading on the worker: the main thread presents and refreshes sound every
// 20 ms until the load is over, a failure of the load comes back to the main
// thread, and without a thread the load runs inline.
#include "framework/screens/GUILoadingWindowBase.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "content/forge/WavWriter.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/sound/SoundManager.h"
#include "framework/core/DataKeeper.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Windowing.h"
#include "tests/framework/EngineRig.h"

using namespace GameFramework;

namespace {

// A keeper whose load takes some time of the manual clock and notes its thread.
class SlowKeeper : public DataKeeper {
public:
    // With fatal set, Load ends in an error instead of finishing; ms is how long it waits on the
    // manual clock.
    SlowKeeper(KestrelEngine::Engine* engine, bool fatal, Platform::DWORD ms = 100)
        : DataKeeper(engine, "en"), fatal(fatal), ms(ms)
    { }
    void Load() override
    {
        // Noted first, so that it is known even when the load fails.
        thread = std::this_thread::get_id();
        const Platform::DWORD start = Platform::GetTickCount();
        // Spins until another thread moves the clock on; run on the main thread with a non-zero
        // ms, this would never end. The unsigned difference stays right if the tick count wraps.
        while (Platform::GetTickCount() - start < ms)
            std::this_thread::yield();
        // Leaves Load by an exception, so loaded stays false.
        if (fatal)
            messageManager->LogFatal("Failed to open \"data\\boards\\b1.vlf\" file");
        loaded.store(true);
    }
    const bool fatal;
    const Platform::DWORD ms; // only the waiting main thread advances the clock
    std::thread::id thread;
    std::atomic<bool> loaded{false};
};

// Owns the loading window and makes sure that it is destroyed before the engine it was built on.
class LoadingTest : public FrameworkTest::EngineRig {
protected:
    void TearDown() override
    {
        // The switch is global to the platform layer, so it is turned back here, even after a
        // failed test, or later tests would get no worker.
        Platform::SetThreadCreationFailing(false);
        loading.reset();
        EngineRig::TearDown();
    }
    void Start()
    {
        StartEngine();
        loading = std::make_unique<GUILoadingWindowBase>(engine.get());
    }
    // Counts blits and flips together, so the result does not depend on which of the two the
    // window uses to present.
    std::size_t Presents() const
    {
        return fake.Count("IDirectDrawSurface7::Blt") + fake.Count("IDirectDrawSurface7::Flip");
    }

    std::unique_ptr<GUILoadingWindowBase> loading;
};

TEST_F(LoadingTest, WindowedWaitPresentsEveryTwentyMillisecondsUntilTheWorkerHasLoaded)
{
    Start();
    SlowKeeper keeper(engine.get(), false);
    loading->Show(&keeper);
    EXPECT_EQ(loading->GetDataKeeper(), &keeper);

    // A sound queued before the wait is not started by it.
    KestrelEngine::SoundManager* sounds = engine->GetSoundManager();
    // There may be no sound manager, in which case the sound checks are skipped.
    if (sounds) {
        dir.WriteFile("blip.wav", Forge::BuildWav({}, Forge::PcmBytes(std::vector<int16_t>(2000, 100))));
        sounds->Play(sounds->CreateSound("blip.wav"), false);
    }
    // Taken after Play, so it includes the queued sound; the same count after the wait shows that
    // the request was neither started nor dropped.
    const std::size_t requests = sounds ? sounds->GetRequestCount() : 0;

    const std::size_t presentsBefore = Presents();
    const Platform::DWORD before = Platform::GetTickCount();
    loading->RunLoading();
    const Platform::DWORD elapsed = Platform::GetTickCount() - before;
    const std::size_t presents = Presents() - presentsBefore;

    EXPECT_TRUE(keeper.loaded.load()) << "never returns before the load";
    EXPECT_NE(keeper.thread, std::this_thread::get_id());
    EXPECT_TRUE(loading->IsDone());
    EXPECT_GE(elapsed, 100u);
    ASSERT_GE(presents, 1u);
    // The first present comes before any time has passed, hence the minus one: a load of 100 ms
    // takes five steps and six presents. The worker may notice the time late, so the test ties the
    // two measures together and does not fix either.
    EXPECT_EQ(elapsed, (presents - 1) * 20) << "one present per 20 ms poll";
    if (sounds) {
        EXPECT_EQ(sounds->GetRequestCount(), requests);
    }

    loading->Hide();
    EXPECT_FALSE(loading->IsDone());
    EXPECT_EQ(loading->GetDataKeeper(), nullptr);
}

TEST_F(LoadingTest, TheWaitDispatchesWindowMessages)
{
    Start();
    SlowKeeper keeper(engine.get(), false);
    loading->Show(&keeper);
    // Posted before the load starts and only queued, as the next check shows. Nothing but the wait
    // inside RunLoading can deliver it.
    Platform::PostMessageA(engine->GetWindow()->GetHandle(), Platform::WM_CLOSE, 0, 0);
    EXPECT_FALSE(engine->IsQuitting());
    loading->RunLoading();
    EXPECT_TRUE(engine->IsQuitting()) << "the close request reached the window during the load";
    EXPECT_TRUE(keeper.loaded.load());
}

// The counterpart of the windowed test: the same load runs to its end, but the present count must
// not move.
TEST_F(LoadingTest, FullscreenWaitPresentsNothing)
{
    // Both settings must be made before Start, because the engine takes its settings on
    // construction.
    settings.defaultFullscreen = true;
    settings.forceDefaultFullscreen = true;
    Start();
    ASSERT_TRUE(engine->GetWindow()->IsFullscreen());
    SlowKeeper keeper(engine.get(), false);
    loading->Show(&keeper);
    const std::size_t presentsBefore = Presents();
    loading->RunLoading();
    EXPECT_TRUE(keeper.loaded.load());
    EXPECT_EQ(Presents(), presentsBefore);
}

// The exception starts on the worker, where it could not be caught from here, so RunLoading has to
// carry it across and throw it again. The caught text is the bare message; the log entry has the
// abort prefix in front.
TEST_F(LoadingTest, AFatalErrorOnTheWorkerIsThrownOnTheMainThread)
{
    Start();
    SlowKeeper keeper(engine.get(), true);
    loading->Show(&keeper);
    try {
        loading->RunLoading();
        // Reached only if RunLoading returns normally, which must count as a failure.
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const KestrelEngine::FatalError& error) {
        EXPECT_EQ(error.GetText(), "Failed to open \"data\\boards\\b1.vlf\" file");
    }
    EXPECT_NE(keeper.thread, std::this_thread::get_id());
    EXPECT_FALSE(keeper.loaded.load());
    EXPECT_FALSE(loading->IsDone());
    EXPECT_TRUE(Logged("PROGRAM ABORTING: Failed to open"));

    // The window can load again afterwards.
    SlowKeeper next(engine.get(), false);
    loading->Show(&next);
    loading->RunLoading();
    EXPECT_TRUE(next.loaded.load());
}

TEST_F(LoadingTest, WithoutAThreadTheLoadRunsInline)
{
    Start();
    Platform::SetThreadCreationFailing(true);
    // Zero wait, since the load now runs on the thread that would have to advance the clock.
    SlowKeeper keeper(engine.get(), false, 0);
    loading->Show(&keeper);
    loading->RunLoading();
    EXPECT_TRUE(keeper.loaded.load());
    EXPECT_EQ(keeper.thread, std::this_thread::get_id());
    EXPECT_TRUE(loading->IsDone());
}

TEST_F(LoadingTest, UpdateClearsTheAction)
{
    Start();
    // Set to something other than None first, so that the reset by Update can be seen.
    loading->action = WindowAction::Done;
    loading->Update();
    EXPECT_EQ(loading->action, WindowAction::None);
}

} // namespace
