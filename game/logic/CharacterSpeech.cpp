// The host's speech bubbles: a text of one to four lines, typed from the top
// line down, held for its duration after the last character, then faded.
#include <algorithm>
#include <cstdlib>

#include "engine/core/BoundingBox.h"
#include "engine/core/Color.h"
#include "engine/Engine.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/Controls.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "game/logic/Character.h"
#include "game/data/GameData.h"
#include "tools/GUITextPrinter.h"

namespace Vorlane {

using namespace KestrelEngine;

namespace {

constexpr float TOLERANCE = 0.0001f;
constexpr float LINE_X = 160.0f;
constexpr float BUBBLE_MARGIN = 75.0f;
constexpr int32_t PRINTER_ALIGNMENT = 6; // vertically centred, from the window's x
// Line heights of each bubble, from its lowest line up.
const float LINE_Y[Character::BUBBLES][Character::BUBBLES] = {
    {32.0f}, {36.0f, 63.0f}, {38.0f, 63.0f, 88.0f}, {35.0f, 53.0f, 71.0f, 89.0f}};

Color White(float alpha)
{
    return Color(1.0f, 1.0f, 1.0f, alpha);
}

} // namespace

int Character::FirstLineOf(int bubble)
{
    // Bubbles of 1, 2, 3, 4 lines: their line windows start at 0, 1, 3, 6.
    return bubble * (bubble + 1) / 2;
}

// Builds one bubble for each speech length under a common root, with its own line windows and
// printers, so showing a text only picks a bubble. The bubbles are created without
// GUI_WINDOW_SHOWN and stay hidden until ShowSpeech sets it.
void Character::CreateSpeechWindows()
{
    speechRoot = guiManager->CreateGUIWindowFromModel(GUI_WINDOW_SHOWN, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f),
                                                      nullptr, nullptr);
    for (int b = 0; b < BUBBLES; ++b) {
        GUIWindow* bubble =
            guiManager->CreateGUIWindowFromModel(GUI_WINDOW_VERTEX_COLORS, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f),
                                                 gameData->speechBubbleModels[b], speechRoot);
        bubbleWindows[b] = bubble;
        // A bubble without a model or animation stores a null control, so later users of
        // bubbleControls have to test it.
        AnimationControl* control = bubble->GetModel() ? bubble->GetModel()->GetAnimation() : nullptr;
        if (control) {
            // With looping on, a speech too wide for the width test in UpdateSpeech would make the
            // bubble roll open again and again.
            control->loop = false;
            control->speed = BUBBLE_FRAMES_PER_SECOND;
        }
        bubbleControls[b] = control;
        for (int line = 0; line <= b; ++line) {
            const int index = FirstLineOf(b) + line;
            lineWindows[index] = guiManager->CreateGUIWindowFromModel(
                GUI_WINDOW_SHOWN, Vector2(LINE_X, LINE_Y[b][line]), Vector2(0.0f, 0.0f), nullptr, bubble);
            printers[index] = new GameTools::GUITextPrinter(engine, lineWindows[index], PRINTER_ALIGNMENT, TYPING_SPEED,
                                                            SPEECH_FONT, Vector2(0.0f, 0.0f), White(1.0f));
        }
    }
}

void Character::DestroySpeechWindows()
{
    // Printers go before the windows they draw on.
    for (int i = 0; i < LINE_WINDOWS; ++i) {
        delete printers[i];
        printers[i] = nullptr;
    }
    // Children go before parents: line windows, then bubbles, then the root.
    for (int i = 0; i < LINE_WINDOWS; ++i)
        guiManager->DestroyGUIWindow(lineWindows[i]);
    for (int b = 0; b < BUBBLES; ++b)
        guiManager->DestroyGUIWindow(bubbleWindows[b]);
    guiManager->DestroyGUIWindow(speechRoot);
}

// Only stores the request; UpdateSpeech counts the delay down and starts it. A direct ShowSpeech
// leaves a waiting say in place, so that say still replaces the shown speech later.
void Character::Say(const std::string& key, float delay, float speechDuration)
{
    sayPending = true;
    sayKey = key;
    sayDelay = delay;
    sayDuration = speechDuration;
}

// Loads the lines into the slots, picks the bubble of that length and starts only its top line.
// UpdateSpeech hands out the lower lines and does the fading.
void Character::ShowSpeech(const std::string& key, float speechDuration)
{
    speechKey = key;
    fadeInTime = 0.0f;
    shownTime = 0.0f;
    duration = speechDuration;

    // A missing size reads as the placeholder, which counts as one line.
    const std::string size = ToNarrow(textManager->GetText(key + "_SIZE"));
    // Text that is not a number gives 0 and so one line, and larger sizes are cut to the biggest
    // bubble: "3" gives 3, "7" gives 4.
    const long count = std::strtol(size.c_str(), nullptr, 10);
    const int n = count < 2 ? 1 : count >= 4 ? 4 : int(count);

    // Keys count from the top line, slots from the lowest. With n = 3, slot 2 gets KEY_0, slot 1
    // KEY_1 and slot 0 KEY_2; slot 3 is emptied so that RunningLineCount does not see an older,
    // longer speech.
    for (int i = 0; i < BUBBLES; ++i)
        slots[i] = i < n ? textManager->GetText(key + "_" + std::to_string(n - 1 - i)) : std::u16string();

    // The bubble's width is fitted to the widest line of the whole speech.
    const GUIFont* font = fontManager->GetFont(SPEECH_FONT);
    // Without a font the width stays 0 and the bubble stops once it is wider than the margin
    // alone.
    speechWidth = 0.0f;
    for (int i = 0; i < n; ++i)
        if (font)
            speechWidth = std::max(speechWidth, font->MeasureText(slots[i], 0.0f, -1.0f).x);

    const int b = n - 1;
    // An interrupted speech may have used another bubble, so the others are hidden and their
    // printers emptied.
    for (int other = 0; other < BUBBLES; ++other) {
        if (other == b)
            continue;
        bubbleWindows[other]->ClearFlags(GUI_WINDOW_SHOWN);
        for (int line = 0; line <= other; ++line)
            printers[FirstLineOf(other) + line]->Clear();
    }
    bubbleWindows[b]->SetFlags(GUI_WINDOW_SHOWN);
    bubbleWindows[b]->SetColor(White(0.0f));
    for (int line = 0; line <= b; ++line) {
        GameTools::GUITextPrinter* printer = printers[FirstLineOf(b) + line];
        printer->Clear();
        printer->SetColor(White(0.0f));
    }
    // The top slot keeps its text after this hand-over, unlike the lower ones. That text marks the
    // speech as running until EndSpeech clears it.
    printers[FirstLineOf(b) + b]->SetText(slots[b]);
    if (AnimationControl* control = bubbleControls[b]) {
        control->currentFrame = 0.0f;
        control->Pause();
        // Brings the model's box back to frame 0. Otherwise the width test in UpdateSpeech could
        // read the box left by an earlier, wider speech and pause the bubble at once.
        if (Model* model = bubbleWindows[b]->GetModel())
            model->Update(false);
        control->Play();
    }
}

bool Character::IsSpeechHidden() const
{
    for (const GUIWindow* bubble : bubbleWindows)
        if (bubble->IsVisible())
            return false;
    return true;
}

// Relies on the top slot staying filled for the whole speech; lower slots empty as their lines
// start.
int Character::RunningLineCount() const
{
    for (int i = BUBBLES - 1; i >= 0; --i)
        if (!slots[i].empty())
            return i + 1;
    return 0;
}

// Needs a lineCount of at least 1, since it is turned into a bubble index.
void Character::EndSpeech(int lineCount)
{
    const int b = lineCount - 1;
    bubbleWindows[b]->ClearFlags(GUI_WINDOW_SHOWN);
    for (int line = 0; line <= b; ++line)
        printers[FirstLineOf(b) + line]->Clear();
    for (int i = 0; i < lineCount; ++i)
        slots[i].clear();
}

// Starts a due say, then moves the running speech through typing with fade-in, holding and
// fade-out. The phase follows from the printers and the slots, not from a stored state.
void Character::UpdateSpeech(float frameTime)
{
    if (sayPending) {
        sayDelay -= frameTime;
        // The test is strict, so a delay of 0 starts at the first update with a frame time above
        // 0.
        if (sayDelay < 0.0f) {
            sayPending = false;
            ShowSpeech(sayKey, sayDuration);
        }
    }

    const int n = RunningLineCount();
    if (n > 0) {
        const int b = n - 1;
        // Index 0 is the lowest line. For n = 3 the bubble is 2 and its printers are 3 to 5.
        GameTools::GUITextPrinter* const* lines = printers + FirstLineOf(b);
        bool allDone = true;
        for (int line = 0; line < n; ++line)
            allDone = allDone && lines[line]->IsDone();
        int waiting = -1; // the highest lower line not yet handed to its printer
        for (int i = n - 2; i >= 0 && waiting < 0; --i)
            if (!slots[i].empty())
                waiting = i;

        float alpha;
        if (!allDone || waiting >= 0) {
            // A line starts only when the one above it is done, and at most one starts per update.
            // Emptying the slot marks it as handed over, so the next update looks one line lower.
            if (waiting >= 0 && lines[waiting + 1]->IsDone()) {
                lines[waiting]->SetText(slots[waiting]);
                slots[waiting].clear();
            }
            fadeInTime += frameTime;
            // Fully opaque once fadeInTime reaches 0.5, even if typing goes on longer.
            alpha = std::min(2.0f * fadeInTime, 1.0f);
        } else {
            shownTime += frameTime;
            // Any key puts the time far beyond usual durations, so alpha drops to 0 and the speech
            // ends in this same update. Keys have no effect while lines are still being typed.
            if (mode == UpgradeMode && controls && controls->IsAnyKeyPressed())
                shownTime = 100000.0f;
            // The clamp holds alpha at 1 until the duration is over. With a duration of 1.2, alpha
            // is 0.5 at 1.45 and 0 at 1.7.
            alpha = std::clamp(1.0f - 2.0f * (shownTime - duration), 0.0f, 1.0f);
            if (alpha < TOLERANCE) {
                EndSpeech(n);
                if (mode == UpgradeMode)
                    ClearAnimation();
            }
        }

        bubbleWindows[b]->SetColor(White(alpha));
        for (int line = 0; line < n; ++line)
            lines[line]->SetColor(White(alpha));

        // The bubble unrolls until it clears the widest line by the margin.
        AnimationControl* control = bubbleControls[b];
        const Model* model = bubbleWindows[b]->GetModel();
        // A widest line of 300 stops the bubble once its box is wider than 375.
        if (control && model && 2.0f * model->box.halfExtent.x > speechWidth + BUBBLE_MARGIN)
            control->Pause();
    }

    for (GameTools::GUITextPrinter* printer : printers)
        printer->Update();
}

} // namespace Vorlane
