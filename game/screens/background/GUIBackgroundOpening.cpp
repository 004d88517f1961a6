// The menu background's opening sequence and caption-plate cycle, the typed
// caption and the small publisher logo with its link.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/MathTolerance.h"
#include "engine/Engine.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/Controls.h"
#include "engine/scene/AnimationControl.h"
#include "game/data/GameData.h"
#include "game/screens/background/GUIBackgroundShared.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "platform/files/FileSystem.h"
#include "platform/win32/Shell.h"
#include "tools/GUITextPrinter.h"

using namespace KestrelEngine;

namespace Vorlane {

using namespace BackgroundDetail;

namespace {

const int32_t PLATE_OVERLAY_DEPTH = 495;
const int SW_SHOW = 5;
const char* const WEBSITE_FILE = "website.url";
const char* const LOADING_KEY = "LOADING";

// A window whose model cannot animate (one frame, or the unit box of a
// missing file) counts as having played its clip.
bool CannotAnimate(const GUIWindow* window)
{
    const AnimationControl* animation = AnimationOf(window);
    return !animation || animation->GetFrameCount() <= 1;
}

// A missing window or animation counts as not playing, so the opening never waits for a clip that
// does not exist.
bool IsPlaying(const GUIWindow* window)
{
    const AnimationControl* animation = AnimationOf(window);
    return animation && animation->IsPlaying();
}

void Play(GUIWindow* window)
{
    if (AnimationControl* animation = AnimationOf(window))
        animation->Play();
}

} // namespace

// ---- caption plate and caption ---------------------------------------------------

void GUIBackgroundWindow::SetCaptionPlateOpen(bool open)
{
    // Only records the wish; UpdateOpening acts on it when the state allows. An open request waits
    // for PLATE_CLOSED and a close request for PLATE_OPEN, so closing during the opening clip
    // takes effect after the clip. Setting one flag clears the other.
    plateOpenRequest = open;
    plateCloseRequest = !open;
}

bool GUIBackgroundWindow::IsCaptionPlateClosed() const
{
    // ClosePlate clears plateOpen as the fade begins, so the visibility test is needed to wait
    // until the plate has really gone.
    return !plateOpen && !captionPlateWindow->IsVisible();
}

void GUIBackgroundWindow::SetCaption(const std::u16string& text)
{
    captionPrinter->SetText(text);
}

void GUIBackgroundWindow::SetCaptionKey(const std::string& key)
{
    captionPrinter->SetTextKey(key);
}

void GUIBackgroundWindow::ClearCaption()
{
    captionPrinter->Clear();
}

bool GUIBackgroundWindow::IsCaptionDone() const
{
    return captionPrinter->IsDone();
}

// Outside place mode the caption is fully opaque while the scene is on and follows the level as
// the scene goes out. In place mode it is only ever lowered: from 0.7 it goes down to a level of
// 0.4, but a higher level does not bring it back.
void GUIBackgroundWindow::UpdateCaption(float level)
{
    const float current = captionPrinter->GetColor().a;
    if (!placeMode)
        captionPrinter->SetColor(Color(1.0f, 1.0f, 1.0f, sceneOn ? 1.0f : level));
    else if (level < current)
        captionPrinter->SetColor(Color(1.0f, 1.0f, 1.0f, level));
    captionPrinter->Update();
}

// ---- logo link --------------------------------------------------------------------

void GUIBackgroundWindow::ShowLogoLink()
{
    smallLogoShown = true;
    logoLinkEnabled = true;
}

// Clears both flags, so UpdateLogoLink does nothing until the link is enabled again, and hides
// both pictures, since either may be the one on screen.
void GUIBackgroundWindow::HideLogoLink()
{
    smallLogoShown = false;
    logoLinkEnabled = false;
    ShowWindow(smallLogoWindow, false);
    ShowWindow(smallLogoHighlightWindow, false);
}

// Shown and enabled means the link reacts to the mouse. Enabled but not yet shown means the logo
// is still fading in. With the link disabled, nothing is changed here.
void GUIBackgroundWindow::UpdateLogoLink(float dt)
{
    if (smallLogoShown && logoLinkEnabled) {
        // The plain logo and its highlight replace each other. The click is tested in the next
        // branch, on the highlight, so it counts from the frame after the swap at the earliest.
        if (smallLogoWindow && smallLogoWindow->IsHovered() && smallLogoWindow->IsVisible() &&
            smallLogoHighlightWindow) {
            ShowWindow(smallLogoWindow, false);
            ShowWindow(smallLogoHighlightWindow, true);
        } else if (smallLogoHighlightWindow && smallLogoHighlightWindow->IsHovered()) {
            if (engine->GetControls()->IsKeyPressed("MOUSE1"))
                OpenWebsite();
        } else if (smallLogoWindow && smallLogoHighlightWindow) {
            // The pointer is on neither picture, so the plain logo returns.
            ShowWindow(smallLogoWindow, true);
            ShowWindow(smallLogoHighlightWindow, false);
        }
    } else if (logoLinkEnabled) {
        // The clock in seconds serves as alpha: 0.25 s gives 0.25. At one second the logo counts
        // as shown, and the mouse branch takes over from the next frame.
        smallLogoClock += dt;
        const float a = std::clamp(smallLogoClock, 0.0f, 1.0f);
        if (smallLogoWindow)
            smallLogoWindow->SetColor(Color(1.0f, 1.0f, 1.0f, a));
        if (a >= 1.0f)
            smallLogoShown = true;
    }
}

void GUIBackgroundWindow::OpenWebsite()
{
    const std::string path = executableFolder + WEBSITE_FILE;
    // Opened only to find out whether the file exists beside the program; without it the click
    // does nothing.
    std::FILE* file = Platform::OpenFileStream(path, "rt");
    if (!file)
        return;
    std::fclose(file);
    // The game steps aside only for a page that is really being opened.
    const Platform::HINSTANCE result =
        Platform::ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOW);
    // ShellExecuteA signals success by a value above 32. Lower values are error codes, such as 2
    // for a file that was not found.
    if (reinterpret_cast<std::intptr_t>(result) > 32)
        engine->GetWindow()->Minimize();
}

// ---- opening sequence ---------------------------------------------------------------

void GUIBackgroundWindow::UpdateOpening()
{
    // Handles one state per frame, so a change of state made here is acted on in the next frame.
    // Update calls it after moving sceneLevel and before setting visibility and colours.
    switch (openingState) {
    case OPENING_LOGO: PlayFrameAndLogo(); break;
    case OPENING_TITLE: PlayTitle(); break;
    case OPENING_TYPING:
        captionPrinter->SetTextKey(LOADING_KEY);
        // Besides the typed text, this waits for openingSceneSeen, which UpdateOpeningVisibility
        // sets, so that loading does not begin before that step has run at least once.
        if (captionPrinter->IsDone() && openingSceneSeen)
            openingState = OPENING_LOADING;
        break;
    case OPENING_LOADING:
        // From here IsReadyForLoading answers true until SetGameData is called.
        // BuildDeferredLayers then moves the state on, so the layers are built once.
        loadingReached = true;
        if (gameDataReceived)
            BuildDeferredLayers();
        break;
    case OPENING_MANAGER:
        if (menuWindowManagerReady)
            openingState = OPENING_SCENE;
        break;
    case OPENING_SCENE:
        // After FadeToMenu the level starts at 0, so the plate can be asked for only once the menu
        // has begun to appear.
        if (sceneLevel > MATH_TOLERANCE)
            openingState = PLATE_CLOSED;
        break;
    case PLATE_CLOSED:
        if (plateOpenRequest)
            StartPlateOpening();
        break;
    case PLATE_OPENING:
        // A plate without an animation is never playing and so counts as open on the frame after
        // its start.
        if (!IsPlaying(captionPlateWindow))
            FinishPlateOpening();
        break;
    case PLATE_OPEN:
        if (plateCloseRequest)
            ClosePlate();
        break;
    default: break;
    }
}

// The frame and the studio logo play once; a frame that cannot animate skips
// to the title.
void GUIBackgroundWindow::PlayFrameAndLogo()
{
    ShowWindow(frameWindow, true);
    ShowWindow(studioLogoWindow, true);
    ShowWindow(smallLogoWindow, true);
    smallLogoWindow->SetColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
    // This runs in each frame of the logo state and holds the small logo at alpha 0, so its fade
    // of one second begins only when the title's turn comes.
    smallLogoClock = 0.0f;
    if (IsPlaying(frameWindow) || IsPlaying(studioLogoWindow))
        return;
    // The frame number tells the stages apart. At frame 0 the clips have not begun and are
    // started; while they run the method returns above; once stopped on a later frame they have
    // been played, and the title follows.
    if (CannotAnimate(frameWindow)) {
        messageManager->LogWarning("The menu frame has no animation to play; its opening is skipped");
        openingState = OPENING_TITLE;
    } else if (AnimationOf(frameWindow)->currentFrame <= MATH_TOLERANCE) {
        Play(frameWindow);
        Play(studioLogoWindow);
    } else {
        openingState = OPENING_TITLE;
    }
}

// The title mount, the plate and the titles play once; then the caption
// plate stands open for the typed caption.
void GUIBackgroundWindow::PlayTitle()
{
    ShowWindow(mountTitleWindow, true);
    ShowWindow(plateAppearWindow, true);
    for (GUIWindow* title : titleWindows)
        ShowWindow(title, true);
    for (GUIWindow* logo : additionalLogoWindows)
        ShowWindow(logo, true);
    // Only the mount and the plate are waited for; a title clip that runs longer does not hold up
    // the opening.
    if (IsPlaying(mountTitleWindow) || IsPlaying(plateAppearWindow))
        return;
    const bool cannot = CannotAnimate(mountTitleWindow);
    if (cannot)
        messageManager->LogWarning("The menu title mount has no animation to play; its opening is skipped");
    if (!cannot && AnimationOf(mountTitleWindow)->currentFrame <= MATH_TOLERANCE) {
        Play(mountTitleWindow);
        Play(plateAppearWindow);
        for (GUIWindow* title : titleWindows)
            Play(title);
    } else {
        for (GUIWindow* logo : additionalLogoWindows)
            if (logo)
                logo->SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
        // The caption plate takes the place of the appearing one. Its own clip is moved to the
        // end, so it stands open without being played.
        ShowWindow(plateAppearWindow, false);
        ShowWindow(captionPlateWindow, true);
        if (AnimationControl* animation = AnimationOf(captionPlateWindow))
            animation->SeekToEnd();
        openingState = OPENING_TYPING;
    }
}

void GUIBackgroundWindow::StartPlateOpening()
{
    // The plate may have been faded to alpha 0 and its clip may stand at the end, so both are
    // reset before it plays again.
    captionPlateWindow->SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    ShowWindow(captionPlateWindow, true);
    if (AnimationControl* animation = AnimationOf(captionPlateWindow)) {
        animation->currentFrame = 0.0f;
        animation->Play();
    }
    openingState = PLATE_OPENING;
    // Over the in-game display while the plate opens for a dialog.
    if (gameData && gameData->rootWindow) {
        // The move lasts only for the opening clip; FinishPlateOpening puts back the parent and
        // the depth. Without a root window the plate stays under the intro window.
        captionPlateWindow->SetParent(gameData->rootWindow);
        captionPlateWindow->SetDepth(PLATE_OVERLAY_DEPTH);
    }
}

void GUIBackgroundWindow::FinishPlateOpening()
{
    openingState = PLATE_OPEN;
    // Only the open request is cleared. A close request that came in during the clip survives and
    // is handled in the next frame.
    plateOpenRequest = false;
    plateOpen = true;
    plateOpened = true;
    captionPlateWindow->SetParent(introWindow);
    captionPlateWindow->SetDepth(CAPTION_PLATE_DEPTH);
}

void GUIBackgroundWindow::ClosePlate()
{
    // Starts a fade-out from full level, which UpdateVisibility carries through. The state returns
    // to OPENING_SCENE, from where it reaches PLATE_CLOSED and can take the next open request.
    sceneOn = false;
    sceneLevel = 1.0f;
    openingState = OPENING_SCENE;
    plateCloseRequest = false;
    plateOpen = false;
}

void GUIBackgroundWindow::UpdateOpeningVisibility(float dt)
{
    openingSceneSeen = true;
    bool anyShown = false;
    for (GUIWindow* logo : additionalLogoWindows)
        anyShown = anyShown || (logo && logo->IsVisible());
    // The clock stands still until PlayTitle has shown a logo, so the fade starts from alpha 0
    // then. Doubling the time makes it last half a second: 0.25 s gives 0.5.
    if (!anyShown)
        return;
    additionalLogoClock += dt;
    const float a = std::clamp(2.0f * additionalLogoClock, 0.0f, 1.0f);
    for (GUIWindow* logo : additionalLogoWindows)
        if (logo)
            logo->SetColor(Color(1.0f, 1.0f, 1.0f, a));
}

} // namespace Vorlane
