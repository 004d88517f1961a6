// The runner: what reaches the message box for each kind of exception, that
// the game is destroyed exactly once whatever happens, and that a throw from
// Destroy inside a handler does not escape.
#include "framework/GameLoaderBase.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Error.h"
#include "tests/framework/GameBaseRig.h"

using namespace GameBaseTest;

namespace {

// The count lives outside the game, through a pointer, so that it can still be read after the
// deletion.
struct CountedGame : BareGame {
    explicit CountedGame(int* deleted) : BareGame("Test Studio", "Test Game", 100), deleted(deleted) { }
    ~CountedGame() override { ++*deleted; }
    int* deleted;
};

// Creates a counted game, then runs the given step in place of the main loop.
struct Loader : GameLoaderBase {
    Loader(std::function<void()> step, bool throwInDestroy = false)
        : GameLoaderBase(nullptr, nullptr, "unused", 1), step(std::move(step)), throwInDestroy(throwInDestroy)
    { }
    // The game points to the loader's own counter, so the loader must outlive it.
    void Create() override { game = new CountedGame(&deleted); }
    void MainLoop() override { step(); }
    void Destroy() override
    {
        ++destroyCalls;
        // The base deletes the game before the throw, so a second call finds nothing more to
        // delete.
        GameLoaderBase::Destroy();
        if (throwInDestroy)
            throw std::runtime_error("destroy failed");
    }
    std::function<void()> step;
    bool throwInDestroy;
    int deleted = 0;
    int destroyCalls = 0;
};

std::string RunAndCapture(Loader& loader)
{
    ::testing::internal::CaptureStderr();
    loader.Run();
    return ::testing::internal::GetCapturedStderr();
}

struct ThrowCase {
    // This becomes the suffix of the test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::function<void()> raise;
    const char* shown;
};

class GameLoaderBaseThrowTest : public ::testing::TestWithParam<ThrowCase> { };

TEST_P(GameLoaderBaseThrowTest, TheMessageBoxShowsTheFatalTextOrTheFixedOne)
{
    Loader loader(GetParam().raise);
    const std::string shown = RunAndCapture(loader);
    // The whole captured text is compared, so a message shown twice would fail as well.
    EXPECT_EQ(shown, std::string("Fatal Error: ") + GetParam().shown + "\n");
    EXPECT_EQ(loader.deleted, 1);
    EXPECT_EQ(loader.GetGame(), nullptr);
}

// Only a FatalError shows its own text. The other engine errors, a standard exception and a thrown
// int all give the fixed text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GameLoaderBaseThrowTest,
    ::testing::Values(
        ThrowCase{"Fatal", [] { throw KestrelEngine::FatalError("no usable video mode"); }, "no usable video mode"},
        ThrowCase{"Error", [] { throw KestrelEngine::Error("device lost"); }, "Unhandled exception!"},
        ThrowCase{"File", [] { throw KestrelEngine::FileError("Failed to open \"x\" file"); }, "Unhandled exception!"},
        ThrowCase{"Std", [] { throw std::runtime_error("other"); }, "Unhandled exception!"},
        ThrowCase{"Int", [] { throw 7; }, "Unhandled exception!"}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

TEST(GameLoaderBase, ANormalRunDestroysTheGameOnceAndShowsNothing)
{
    Loader loader([] {});
    EXPECT_EQ(RunAndCapture(loader), "");
    EXPECT_EQ(loader.deleted, 1);
    // Run has already destroyed the game, so another call must leave the count at 1.
    loader.Destroy();
    EXPECT_EQ(loader.deleted, 1);
}

TEST(GameLoaderBase, AThrowFromDestroyInsideAHandlerDoesNotEscape)
{
    // The step throws "first", and then Destroy throws inside the handler. Only the first text may
    // be shown, and Run must still return normally.
    Loader loader([] { throw KestrelEngine::FatalError("first"); }, true);
    std::string shown;
    EXPECT_NO_THROW(shown = RunAndCapture(loader));
    EXPECT_EQ(shown, "Fatal Error: first\n");
    EXPECT_EQ(loader.deleted, 1);
}

TEST(GameLoaderBase, AThrowFromTheNormalDestroyIsReportedOnceAndDeletesOnce)
{
    Loader loader([] {}, true);
    const std::string shown = RunAndCapture(loader);
    EXPECT_EQ(shown, "Fatal Error: Unhandled exception!\n");
    EXPECT_EQ(loader.deleted, 1);
    // The first call deletes the game and throws, which leads to the handler with its fixed
    // message. The handler calls Destroy again, and that second throw is swallowed.
    EXPECT_EQ(loader.destroyCalls, 2);
}

} // namespace
