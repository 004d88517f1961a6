/*
 * Plays up to two full-screen pictures, each through fade-in, hold and fade-out, on one clock that
 * restarts at every step. When both exist, secondSplash plays before firstSplash, so firstSplash
 * is the last picture in either case. A black panel backs the pictures until the last one is fully
 * opaque, and is then hidden so that the fade-out reveals what lies behind. Show starts the clock,
 * Update drives the phases and reports Done, and Hide destroys the pictures.
 */
#include "game/screens/menus/GUILogosWindow.h"

#include <algorithm>

#include "engine/core/Color.h"
#include "engine/Engine.h"
#include "engine/core/FileManager.h"
#include "engine/core/MathTolerance.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Vector2.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/ShaderDescriptor.h"

using namespace KestrelEngine;

namespace Vorlane {

namespace {

const int32_t ROOT_FLAGS = GUI_WINDOW_SHOWN | GUI_WINDOW_LAYER_HIGH;
const int32_t SPLASH_FLAGS = GUI_WINDOW_SHOWN | GUI_WINDOW_VERTEX_COLORS;
const Vector2 FULL_SCREEN(800.0f, 600.0f);
const Vector2 WHOLE_TEXTURE(1.0f, 1.0f);

// A phase ends in the first frame whose clock reaches a step, even when the
// frame times do not add up to it exactly.
bool StepReached(float clock)
{
    return clock >= GUILogosWindow::STEP_SECONDS - MATH_TOLERANCE;
}

// Clamped to 0 to 1, so a long frame cannot push a picture's alpha out of range.
float Fraction(float clock)
{
    return std::min(std::max(clock / GUILogosWindow::STEP_SECONDS, 0.0f), 1.0f);
}

// Inside the class the name Hide finds the member function first, so the methods must call this
// one as Vorlane::Hide.
void Hide(GUIWindow* window)
{
    if (window)
        window->ClearFlags(GUI_WINDOW_SHOWN);
}

// The alpha is set to zero before the window is shown, so the picture starts its fade-in from
// nothing.
void ShowTransparent(GUIWindow* window)
{
    window->SetColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
    window->SetFlags(GUI_WINDOW_SHOWN);
}

} // namespace

GUILogosWindow::GUILogosWindow(Engine* engine)
    : GUILogosWindowBase(engine), fileManager(engine->GetFileManager()), guiManager(engine->GetGUIManager())
{
    rootWindow = guiManager->CreateGUIWindowFromModel(ROOT_FLAGS, Vector2(), Vector2(), nullptr, nullptr);
    firstSplash = CreateSplash("data\\splash1.jpg", "splash1.jpg", FIRST_SPLASH_DEPTH);
    secondSplash = CreateSplash("data\\splash2.jpg", "splash2.jpg", SECOND_SPLASH_DEPTH);
    // Update treats firstSplash as the last picture, so a lone picture must sit in that slot.
    // Clearing the other pointer keeps one window from being destroyed twice.
    if (!firstSplash && secondSplash) {
        // The only picture is shown as the first, in front.
        firstSplash = secondSplash;
        secondSplash = nullptr;
        firstSplash->SetDepth(FIRST_SPLASH_DEPTH);
    }

    ShaderDescriptor black(0);
    MakeShaderDescriptor(black, "common\\empty.tga", "32bit", true);
    blackWindow = guiManager->CreateGUIWindow(SPLASH_FLAGS, Vector2(), FULL_SCREEN, &black, rootWindow, WHOLE_TEXTURE);
    blackWindow->SetColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    blackWindow->SetDepth(BLACK_DEPTH);

    // Only one picture is made visible, because Update uses visibility to tell which one is
    // playing.
    if (secondSplash)
        ShowTransparent(secondSplash);
    else if (firstSplash)
        ShowTransparent(firstSplash);
}

GUILogosWindow::~GUILogosWindow()
{
    guiManager->DestroyGUIWindow(firstSplash);
    guiManager->DestroyGUIWindow(secondSplash);
    guiManager->DestroyGUIWindow(blackWindow);
    guiManager->DestroyGUIWindow(rootWindow);
}

// Returns null when the file does not exist, which callers take as "no such picture". The window
// starts hidden and waits for ShowTransparent.
GUIWindow* GUILogosWindow::CreateSplash(const char* dataPath, const char* texture, int32_t depth)
{
    if (!fileManager->Exists(dataPath))
        return nullptr;
    ShaderDescriptor shader(0);
    MakeShaderDescriptor(shader, texture, "32bit", true);
    GUIWindow* window =
        guiManager->CreateGUIWindow(SPLASH_FLAGS, Vector2(), FULL_SCREEN, &shader, rootWindow, WHOLE_TEXTURE);
    window->SetDepth(depth);
    window->ClearFlags(GUI_WINDOW_SHOWN);
    return window;
}

void GUILogosWindow::Show()
{
    GUILogosWindowBase::Show();
    started = true;
}

void GUILogosWindow::Hide()
{
    GUILogosWindowBase::Hide();
    started = false;
    // The pointers are cleared after the windows are destroyed, so neither Update nor the
    // destructor uses them again. A later Show would find no pictures and finish at its first
    // Update.
    guiManager->DestroyGUIWindow(firstSplash);
    guiManager->DestroyGUIWindow(secondSplash);
    firstSplash = nullptr;
    secondSplash = nullptr;
}

void GUILogosWindow::Finish()
{
    Vorlane::Hide(blackWindow);
    action = GameFramework::WindowAction::Done;
}

void GUILogosWindow::Update()
{
    GUILogosWindowBase::Update();
    const bool noSplash = !firstSplash && !secondSplash;
    // Before Show the pictures wait, but with none to play the screen finishes already. Finish
    // hides the black panel, so the visibility test lets this happen once.
    if (!started) {
        if (noSplash && blackWindow->IsVisible())
            Finish();
        return;
    }

    clock += timerManager->GetFrameTime();
    GUIWindow* current = nullptr;
    if (secondSplash && secondSplash->IsVisible())
        current = secondSplash;
    else if (firstSplash && firstSplash->IsVisible())
        current = firstSplash;
    // Pictures that exist but are all hidden mean the last fade-out is over, so nothing more is
    // done.
    if (!current) {
        if (noSplash)
            Finish();
        return;
    }

    switch (phase) {
    case PHASE_FADE_IN:
        current->SetColor(Color(1.0f, 1.0f, 1.0f, StepReached(clock) ? 1.0f : Fraction(clock)));
        if (StepReached(clock)) {
            // Any time beyond the step is dropped, so the next step is measured from zero.
            clock = 0.0f;
            phase = PHASE_HOLD;
            // The last picture's fade-out shows the background behind it.
            if (current == firstSplash)
                Vorlane::Hide(blackWindow);
        }
        break;
    case PHASE_HOLD:
        if (StepReached(clock)) {
            // The hold is counted in whole steps, HOLD_STEPS of them, with the picture left at
            // full alpha.
            ++holdCount;
            clock = 0.0f;
            if (holdCount >= HOLD_STEPS)
                phase = PHASE_FADE_OUT;
        }
        break;
    case PHASE_FADE_OUT:
        current->SetColor(Color(1.0f, 1.0f, 1.0f, StepReached(clock) ? 0.0f : 1.0f - Fraction(clock)));
        if (StepReached(clock)) {
            // Hiding the finished picture is what lets the next Update pick the other one as
            // current.
            Vorlane::Hide(current);
            if (current == secondSplash) {
                if (!firstSplash) {
                    action = GameFramework::WindowAction::Done;
                } else {
                    ShowTransparent(firstSplash);
                }
                // Without this reset the next picture would start with the count already full and
                // be held for just one step.
                holdCount = 0;
                clock = 0.0f;
                phase = PHASE_FADE_IN;
            } else {
                clock = 0.0f;
                // No case handles this phase, so the sequence rests here after Done.
                phase = PHASE_FINISHED;
                action = GameFramework::WindowAction::Done;
            }
        }
        break;
    default: break;
    }
}

} // namespace Vorlane
