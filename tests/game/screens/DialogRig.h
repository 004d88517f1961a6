// The screen rig with the models the in-game dialogs, the level-complete,
// options and menu dialogs add (sliders, check boxes, the third big-window
// button, the level-complete frame, pictures and bar), a sound player and
// the texts these screens read.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIScroll.h"
#include "engine/gui/GUITextManager.h"
#include "framework/screens/WindowAction.h"
#include "framework/sound/SoundPlayer.h"
#include "game/screens/HudFixture.h"
#include "game/screens/ScreenRig.h"

namespace DialogTest {

using MenuTest::Rect;
// Both the constructor, which writes the model files, and Start, which loads them, put this prefix
// before their paths, so a file name has to be spelled the same in both places.
const std::string M = MenuTest::MENU_MODELS;

// Where the extra fixtures put things (GUI units, y up).
const Rect BIG_BUTTON_2{520, 100, 680, 140};
// Corners are given as left, bottom, right, top. The rectangles a dialog shares a screen with do
// not overlap, so a cursor put in the middle of one is over that one alone. Both sliders run from
// x 250 to 550, so x 400 is halfway along either.
const Rect SLIDER_SOUND{250, 300, 550, 320};
const Rect SLIDER_MUSIC{250, 360, 550, 380};
const Rect CHECK_FULLSCREEN{200, 240, 230, 270};
const Rect CHECK_RELAX{200, 200, 230, 230};
const Rect RESOLUTION_TEXT{330, 200, 470, 230};
const Rect ARROW_LEFT{300, 200, 320, 220};
const Rect ARROW_RIGHT{480, 200, 500, 220};
const Rect LC_FRAME{140, 120, 660, 480};
const Rect LC_PICTURE{420, 220, 620, 420};
const Rect LC_MANA_FRAME{180, 220, 220, 440};
// The frame's rectangle drawn in by 6 units on each side: 180 + 6 = 186 on the left and 440 - 6 =
// 434 at the top. That leaves the fill 208 units high.
const Rect LC_MANA_FILL{186, 226, 214, 434};
const Rect LC_MANA_TEXT{160, 190, 240, 215};
constexpr uint32_t PICTURE_FRAMES = 6;

// Works in two steps: the constructor only writes files, and Start loads them into the game data
// the screens read. A test therefore constructs the rig, calls Start, builds its screen, and then
// drives frames through Watch, UntilAction or FrameWith. These three share the single hook
// screens.watch, so they must not be nested carelessly: the first two replace a hook already set
// and leave none behind, while FrameWith chains to it and puts it back.
class DialogRig {
public:
    // levelsPerStage: the campaign's shape; souls: every level's target.
    explicit DialogRig(const std::vector<uint32_t>& levelsPerStage = {2, 1})
    {
        screens.WriteLevels(levelsPerStage);
        auto& rig = screens.rig;
        const uint32_t clip = MenuTest::BUTTON_FRAMES;
        rig.WriteQuad(M + "big_window\\button_2.mlf", BIG_BUTTON_2, clip);
        // The two dialogs get the same places for these three controls, so one set of cursor
        // positions serves tests of either. The relax box is written for the in-game menu only.
        for (const char* folder : {"game_logic_menu", "options"}) {
            const std::string f = M + folder + "\\";
            rig.WriteQuad(f + "slider_sound.mlf", SLIDER_SOUND, clip);
            rig.WriteQuad(f + "slider_music.mlf", SLIDER_MUSIC, clip);
            rig.WriteQuad(f + "fullscreen_check_box.mlf", CHECK_FULLSCREEN, clip);
        }
        rig.WriteQuad(M + "game_logic_menu\\relax_check_box.mlf", CHECK_RELAX, clip);
        rig.WriteQuad(M + "options\\resolution_text.mlf", RESOLUTION_TEXT, clip);
        rig.WriteQuad(M + "options\\resolution_text_area.mlf", RESOLUTION_TEXT);
        rig.WriteQuad(M + "options\\resolution_button_left.mlf", ARROW_LEFT, clip);
        rig.WriteQuad(M + "options\\resolution_button_right.mlf", ARROW_RIGHT, clip);
        rig.WriteQuad(M + "level_complete\\frame.mlf", LC_FRAME, clip);
        rig.WriteQuad(M + "level_complete\\upgrade.mlf", LC_PICTURE, 1);
        // A 200 by 200 square at the origin, the same size as LC_PICTURE (620 - 420 by 420 - 220),
        // but with several frames where the level-complete model has one.
        rig.WriteQuad(M + "controls\\upgrade.mlf", Rect{0, 0, 200, 200}, PICTURE_FRAMES);
        rig.WriteQuad(M + "level_complete\\mana_background.mlf", LC_MANA_FRAME, clip);
        rig.WriteModel(M + "level_complete\\mana.mlf", HudTest::FillModel(LC_MANA_FILL));
        rig.WriteQuad(M + "level_complete\\mana_text_area.mlf", LC_MANA_TEXT);
    }

    void Start()
    {
        // Has to come first, because the lines below use the fixture, its game data, the engine
        // and the texts.
        screens.Start();
        auto& rig = screens.rig;
        Vorlane::GameData& d = *screens.fixture->data;
        auto load = [&](const std::string& path, uint32_t flags = 0) { return screens.fixture->Load(M + path, flags); };
        d.bigWindowButtonModels[2] = load("big_window\\button_2.mlf");
        d.gameMenuSoundSliderModel = load("game_logic_menu\\slider_sound.mlf");
        d.gameMenuMusicSliderModel = load("game_logic_menu\\slider_music.mlf");
        d.gameMenuFullscreenCheckBoxModel = load("game_logic_menu\\fullscreen_check_box.mlf");
        d.gameMenuRelaxCheckBoxModel = load("game_logic_menu\\relax_check_box.mlf");
        d.optionsSoundSliderModel = load("options\\slider_sound.mlf");
        d.optionsMusicSliderModel = load("options\\slider_music.mlf");
        d.optionsFullscreenCheckBoxModel = load("options\\fullscreen_check_box.mlf");
        d.optionsResolutionTextModel = load("options\\resolution_text.mlf", 0x20);
        d.optionsResolutionTextAreaModel = load("options\\resolution_text_area.mlf");
        d.optionsResolutionButtonLeftModel = load("options\\resolution_button_left.mlf");
        d.optionsResolutionButtonRightModel = load("options\\resolution_button_right.mlf");
        d.levelCompleteFrameModel = load("level_complete\\frame.mlf", 0x20);
        d.levelCompleteUpgradeModel = load("level_complete\\upgrade.mlf");
        d.upgradeButtonModel = load("controls\\upgrade.mlf", 0x20);
        d.levelCompleteManaBackgroundModel = load("level_complete\\mana_background.mlf");
        d.levelCompleteManaModel = load("level_complete\\mana.mlf", 0x20);
        d.levelCompleteManaTextAreaModel = load("level_complete\\mana_text_area.mlf");
        sounds = std::make_unique<GameFramework::SoundPlayer>(rig.engine.get(), 1.0f, 1.0f);
        // Each text is its own key, widened character by character, which is right because the
        // keys are plain ASCII. "OK" reads u"OK", so a test can look for a label by its key.
        for (const char* key : {"OK", "NO", "YES", "BACK", "CANCEL", "CONTINUE", "GAME_LOGIC_MANNA"})
            rig.texts->SetText(key, std::u16string(key, key + std::string(key).size()));
    }

    // Runs one frame; the first action the screen reports during it.
    template <class Screen>
    GameFramework::WindowAction Watch(Screen* screen, const std::function<void()>& act)
    {
        GameFramework::WindowAction seen = GameFramework::WindowAction::None;
        // The action is read inside the frame and the first one other than None is kept, so the
        // result does not depend on what the screen's action holds once the frame has ended.
        screens.watch = [&] {
            if (seen == GameFramework::WindowAction::None)
                seen = screen->action;
        };
        // Runs before the frame, so input set by act is there for that frame's updates.
        act();
        screens.rig.Frame();
        // The hook refers to locals of this call and must be gone before it returns.
        screens.watch = nullptr;
        return seen;
    }
    // Runs frames until the screen reports an action; None when none came.
    template <class Screen>
    GameFramework::WindowAction UntilAction(Screen* screen, int limit = 2000)
    {
        GameFramework::WindowAction seen = GameFramework::WindowAction::None;
        screens.watch = [&] {
            if (seen == GameFramework::WindowAction::None)
                seen = screen->action;
        };
        // The same latch as in Watch, but the frames go on until it is filled or the limit is
        // reached. After the limit seen is still None, which is what the caller gets.
        screens.rig.RunUntil([&] { return seen != GameFramework::WindowAction::None; }, limit);
        screens.watch = nullptr;
        return seen;
    }
    // Runs one frame; inside runs after the screens' updates, before drawing.
    void FrameWith(const std::function<void()>& inside)
    {
        // A watch already set keeps running.
        std::function<void()> kept = screens.watch;
        // The earlier hook runs first, so a latch set by a test sees the screen before inside
        // changes anything. Capturing by reference is enough, as the hook is replaced again before
        // this call ends.
        screens.watch = [&] {
            if (kept)
                kept();
            inside();
        };
        screens.rig.Frame();
        screens.watch = kept;
    }
    // Every text queued on the window this frame, by key or as plain text.
    static bool HasTextKey(const KestrelEngine::GUIWindow* window, const std::string& key, int32_t index = -1)
    {
        for (int32_t i = 0; i < window->GetTextEntriesUsed(); ++i) {
            const KestrelEngine::GUITextEntry& e = window->GetTextEntry(i);
            // The default index of -1 accepts an entry with any keyIndex; 0 or more must match
            // exactly.
            if (e.textKey == key && (index < 0 || e.keyIndex == index))
                return true;
        }
        return false;
    }
    // Gives the first entry within 0.01 units of the offset on both axes. The marker text for no
    // match differs from an empty string, so a missing entry can be told from one queued with no
    // text.
    static std::u16string FindText(const KestrelEngine::GUIWindow* window, const KestrelEngine::Vector2& offset)
    {
        for (int32_t i = 0; i < window->GetTextEntriesUsed(); ++i) {
            const KestrelEngine::GUITextEntry& e = window->GetTextEntry(i);
            if (std::fabs(e.offset.y - offset.y) < 0.01f && std::fabs(e.offset.x - offset.x) < 0.01f)
                return e.text;
        }
        return u"<none>";
    }

    ScreenTest::ScreenRig screens;
    // Declared after screens and so destroyed before it, while the engine it was given still
    // exists.
    std::unique_ptr<GameFramework::SoundPlayer> sounds;
};

} // namespace DialogTest
