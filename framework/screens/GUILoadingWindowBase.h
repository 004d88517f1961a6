// The framework base of the loading screens: loads a data keeper on one
// worker thread while the main thread keeps the window and the streamed
// music alive, and hands a failure of the load back to the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>

#include "framework/screens/WindowAction.h"
#include "platform/types/WinTypes.h"

namespace KestrelEngine {
class Engine;
class MessageManager;
class RenderSystem;
class SoundManager;
class TimerManager;
class Window;
} // namespace KestrelEngine

namespace GameFramework {

class DataKeeper;

class GUILoadingWindowBase {
public:
    // Milliseconds between the main thread's polls of the worker.
    static constexpr Platform::DWORD POLL_INTERVAL = 20;

    explicit GUILoadingWindowBase(KestrelEngine::Engine* engine);
    virtual ~GUILoadingWindowBase();

    GUILoadingWindowBase(const GUILoadingWindowBase&) = delete;
    GUILoadingWindowBase& operator=(const GUILoadingWindowBase&) = delete;

    virtual void Update();
    // Stores the keeper to load (not owned).
    virtual void Show(DataKeeper* keeper);
    // Forgets the keeper and clears done.
    virtual void Hide();

    // Loads the stored keeper on a worker (inline when no thread starts) and
    // returns when the load is over; whatever the load threw is thrown here.
    void RunLoading();

    bool IsDone() const { return done.load(); }
    DataKeeper* GetDataKeeper() const { return dataKeeper; }

    KestrelEngine::Engine* engine;
    WindowAction action = WindowAction::None;

protected:
    static Platform::DWORD LoadThreadProc(void* window);
    void LoadData();

    KestrelEngine::MessageManager* messageManager;
    KestrelEngine::TimerManager* timerManager;
    KestrelEngine::Window* window;
    KestrelEngine::RenderSystem* renderSystem;
    KestrelEngine::SoundManager* soundManager;
    DataKeeper* dataKeeper = nullptr;
    std::atomic<bool> done{false};

private:
    // Set by the worker, read by the main thread only after the wait.
    std::exception_ptr loadError;
};

} // namespace GameFramework
