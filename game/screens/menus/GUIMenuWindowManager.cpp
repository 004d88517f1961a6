/*
 * Forwards the menu screens' caption, fade and progress calls straight to one background window
 * and answers their queries from that window's state. The only logic of its own is the handshake
 * in Update: while the background reports that it is waiting, the ready flag goes up and the
 * background is told so. The background is borrowed, and each call dereferences it unchecked, so
 * it must be non-null and outlive those calls.
 */
#include "game/screens/menus/GUIMenuWindowManager.h"

#include "game/screens/background/GUIBackgroundWindow.h"

namespace Vorlane {

GUIMenuWindowManager::GUIMenuWindowManager(GUIBackgroundWindow* background) : background(background)
{ }

GUIMenuWindowManager::~GUIMenuWindowManager() = default;

void GUIMenuWindowManager::Update()
{
    // The background waits one frame in its opening for the first menu
    // window to be allowed in; afterwards only the menu windows move ready.
    if (background->IsWaitingForMenuWindowManager()) {
        // Nothing in this class lowers the flag again; that is left to the code that uses it. It
        // is raised before the background is notified, so the flag already holds when the
        // background reacts.
        ready = true;
        background->SetMenuWindowManagerReady();
    }
}

void GUIMenuWindowManager::RequestLayerReveal()
{
    background->RequestLayerReveal();
}
void GUIMenuWindowManager::UpdateProgress()
{
    background->UpdateProgress();
}
void GUIMenuWindowManager::FadeToLayers()
{
    background->FadeToLayers();
}
void GUIMenuWindowManager::FadeToMenu()
{
    background->FadeToMenu();
}
bool GUIMenuWindowManager::IsBackgroundFadeDone() const
{
    return background->IsFadeDone();
}
void GUIMenuWindowManager::SetCaption(const std::u16string& text)
{
    background->SetCaption(text);
}
void GUIMenuWindowManager::SetCaptionKey(const std::string& key)
{
    background->SetCaptionKey(key);
}
void GUIMenuWindowManager::ClearCaption()
{
    background->ClearCaption();
}
bool GUIMenuWindowManager::IsCaptionDone() const
{
    return background->IsCaptionDone();
}
void GUIMenuWindowManager::SetCaptionPlateOpen(bool open)
{
    background->SetCaptionPlateOpen(open);
}
bool GUIMenuWindowManager::IsCaptionPlateOpen() const
{
    return background->IsCaptionPlateOpen();
}
bool GUIMenuWindowManager::HasCaptionPlateOpened() const
{
    return background->HasCaptionPlateOpened();
}
void GUIMenuWindowManager::ClearCaptionPlateOpened()
{
    background->ClearCaptionPlateOpened();
}
bool GUIMenuWindowManager::IsCaptionPlateClosed() const
{
    return background->IsCaptionPlateClosed();
}

} // namespace Vorlane
