#include "framework/GameLoaderBase.h"

#include "engine/core/Error.h"
#include "framework/GameBase.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Windowing.h"

namespace GameFramework {

namespace {

const char* const CAPTION = "Fatal Error";

} // namespace

GameLoaderBase::GameLoaderBase(Platform::HINSTANCE instance, Platform::HINSTANCE previousInstance,
                               const char* commandLine, int showCommand)
    : instance(instance), previousInstance(previousInstance), commandLine(commandLine ? commandLine : ""),
      showCommand(showCommand)
{ }

GameLoaderBase::~GameLoaderBase() = default;

void GameLoaderBase::Run()
{
    // A throw from Destroy while a handler runs is swallowed: the message
    // box for the first error still comes, and the runner returns normally.
    auto destroyQuietly = [this] {
        try {
            Destroy();
        } catch (...) {
        }
    };
    try {
        Create();
        MainLoop();
        Destroy();
    } catch (const KestrelEngine::FatalError& error) {
        destroyQuietly();
        Platform::MessageBoxA(nullptr, error.GetText().c_str(), CAPTION, Platform::MB_ICONERROR);
    } catch (...) {
        destroyQuietly();
        Platform::MessageBoxA(nullptr, "Unhandled exception!", CAPTION, Platform::MB_ICONERROR);
    }
}

void GameLoaderBase::Destroy()
{
    // Cleared first, so a destructor that throws is never run twice.
    GameBase* doomed = game;
    game = nullptr;
    delete doomed;
}

void GameLoaderBase::MainLoop()
{
    if (!game)
        return;
    Platform::MSG message;
    for (;;) {
        if (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
            Platform::TranslateMessage(&message);
            Platform::DispatchMessageA(&message);
        } else {
            game->Update();
        }
        if (game->IsQuitRequested())
            break;
    }
}

} // namespace GameFramework
