/*
 * Copies the engine's message and timer manager pointers for derived screens, owning none of them.
 */
#include "framework/screens/GUILogosWindowBase.h"

#include "engine/Engine.h"

namespace GameFramework {

GUILogosWindowBase::GUILogosWindowBase(KestrelEngine::Engine* engine)
    : engine(engine), messageManager(engine->GetMessageManager()), timerManager(engine->GetTimerManager())
{ }

} // namespace GameFramework
