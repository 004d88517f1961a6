#include "framework/screens/GUILoadingWindowBase.h"

#include "engine/Engine.h"
#include "engine/core/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/sound/SoundManager.h"
#include "framework/core/DataKeeper.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Windowing.h"

using namespace KestrelEngine;

namespace GameFramework {

GUILoadingWindowBase::GUILoadingWindowBase(Engine* engine)
    : engine(engine), messageManager(engine->GetMessageManager()), timerManager(engine->GetTimerManager()),
      window(engine->GetWindow()), renderSystem(engine->GetRenderSystem()), soundManager(engine->GetSoundManager())
{ }

GUILoadingWindowBase::~GUILoadingWindowBase() = default;

void GUILoadingWindowBase::Update()
{
    action = WindowAction::None;
}

void GUILoadingWindowBase::Show(DataKeeper* keeper)
{
    dataKeeper = keeper;
}

void GUILoadingWindowBase::Hide()
{
    dataKeeper = nullptr;
    done.store(false);
}

Platform::DWORD GUILoadingWindowBase::LoadThreadProc(void* parameter)
{
    auto* self = static_cast<GUILoadingWindowBase*>(parameter);
    // Nothing may leave the worker: an exception there would end the process
    // before the runner could save the configuration and show the message.
    try {
        self->LoadData();
    } catch (...) {
        self->loadError = std::current_exception();
    }
    return 1;
}

void GUILoadingWindowBase::LoadData()
{
    if (dataKeeper)
        dataKeeper->StartLoad();
    done.store(true);
}

void GUILoadingWindowBase::RunLoading()
{
    loadError = nullptr;
    Platform::HANDLE thread =
        Platform::CreateThread(nullptr, 0, &GUILoadingWindowBase::LoadThreadProc, this, 0, nullptr);
    if (!thread) {
        // No worker: load here; a failure reaches the caller directly.
        LoadData();
        return;
    }
    for (;;) {
        Platform::MSG message;
        if (Platform::PeekMessageA(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
            Platform::TranslateMessage(&message);
            Platform::DispatchMessageA(&message);
            continue;
        }
        if (!window->IsFullscreen())
            renderSystem->SwapBuffers();
        if (soundManager)
            soundManager->Update(false);
        if (Platform::WaitForSingleObject(thread, 0) == Platform::WAIT_OBJECT_0 || done.load())
            break;
        Platform::Sleep(POLL_INTERVAL);
    }
    // Closing joins the worker, so its last writes are seen from here on.
    Platform::CloseHandle(thread);
    if (loadError) {
        std::exception_ptr error = loadError;
        loadError = nullptr;
        std::rethrow_exception(error);
    }
}

} // namespace GameFramework
