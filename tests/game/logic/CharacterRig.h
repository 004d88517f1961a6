// The host character over the menu test rig: its three figures and four
// speech bubbles written as small quads, sheets without pictures, fonts 2
// and 10 of plain glyphs (16 units a character), the praise sounds, and a
// real menu background so the figures find their menu parent.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/TimerManager.h"
#include "engine/core/Timer.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/ShaderUser.h"
#include "framework/sound/SoundPlayer.h"
#include "game/logic/Character.h"
#include "game/screens/ScreenRig.h"

namespace CharacterTest {

using MenuTest::Rect;

// Sets up a character whose models, sheets and sounds are small made-up ones, so that tests can
// follow its timing and visibility without the real data. SetUp writes the model files, starts the
// screen rig, fills the rig's game data by hand and then creates the character from it. The
// character is updated through the watch hook of the screen rig, so tests move time with Run,
// Frame or Until and do not call Update themselves. The remaining helpers read the state after
// those frames.
const std::string CHARACTER = "ui\\menus\\character\\";
const Rect FIGURES[3] = {{64, 20, 224, 180}, {10, 90, 170, 250}, {570, 90, 750, 270}};
// Bubbles grow about their centre from half to full width over their frames.
const Rect BUBBLES[4] = {{100, 10, 700, 58}, {100, 10, 700, 86}, {100, 10, 700, 110}, {100, 10, 700, 112}};
constexpr uint32_t BUBBLE_FRAMES = 24;

class CharacterRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int f = 0; f < 3; ++f)
            screens.rig.WriteQuad(CHARACTER + "character_" + std::to_string(f) + ".mlf", FIGURES[f]);
        // File names count from 1 while the array counts from 0: BUBBLES[0] becomes
        // text_size1.mlf. The loading loop below uses the same shift.
        for (int b = 0; b < 4; ++b)
            screens.rig.WriteQuad(CHARACTER + "text_size" + std::to_string(b + 1) + ".mlf", BUBBLES[b], BUBBLE_FRAMES);
        screens.WriteLevels({2, 2, 2, 2, 2});
        screens.Start();
        screens.rig.LoadPlainFonts({10}, 16.0f);

        Vorlane::GameData& d = *screens.fixture->data;
        // Rows of each figure's sheet, with 8 cells to a row: 64 cells for figure 0 and 32 for
        // each of the others.
        const uint32_t rows[3] = {8, 4, 4};
        for (int f = 0; f < 3; ++f) {
            // Models and sheets are appended in the same loop, so index f means the same figure in
            // both lists.
            d.characterModels.push_back(
                screens.fixture->Load(CHARACTER + "character_" + std::to_string(f) + ".mlf", 0x20));
            KestrelEngine::ShaderDescriptor sheet(0);
            KestrelEngine::MakeSpriteShaderDescriptor(sheet, 8, rows[f], "none.jpg", "none_alpha.jpg", true);
            KestrelEngine::ShaderUser* user = Engine()->GetShaderManager()->CreateShaderUser(sheet);
            d.AddUnnamedShaderUser(user);
            d.characterSheets.push_back(user);
        }
        for (int b = 0; b < 4; ++b)
            d.speechBubbleModels[b] =
                screens.fixture->Load(CHARACTER + "text_size" + std::to_string(b + 1) + ".mlf", 0x20);

        sounds = std::make_unique<GameFramework::SoundPlayer>(Engine(), 1.0f, 1.0f);
        for (int id = 6; id <= 15; ++id)
            sounds->AddSound(id, "audio\\praise_" + std::to_string(id) + ".wav", false, 1);

        // The character gets plain pointers to objects owned by the rig, which must outlive it.
        character = std::make_unique<Vorlane::Character>(Engine(), screens.levels.get(), screens.profiles.get(),
                                                         sounds.get(), &d, screens.background.get());
        // The check for a character lets a test reset it and still run frames.
        screens.watch = [this] {
            if (character)
                character->Update();
        };
    }
    void TearDown() override
    {
        // The hook goes first because it refers to this fixture, then the character, and the sound
        // player it points to last.
        screens.watch = nullptr;
        character.reset();
        sounds.reset();
    }

    KestrelEngine::Engine* Engine() const { return screens.rig.engine.get(); }
    void Run(float seconds, float step = 0.02f)
    {
        // Adding a half rounds to the nearest whole frame: 0.035 s at the default step is 1.75
        // frames and runs 2.
        const int frames = int(seconds / step + 0.5f);
        screens.rig.Frames(frames, step);
    }
    void Frame(float seconds = 0.02f) { screens.rig.Frame(seconds); }
    bool Until(const std::function<bool()>& condition, int limit = 1000)
    {
        return screens.rig.RunUntil(condition, limit);
    }
    float Alpha(int figure) const { return character->GetFigureWindow(figure)->GetColor().a; }
    bool Shown(int figure) const { return character->GetFigureWindow(figure)->IsVisible(); }
    void SetText(const std::string& key, const std::u16string& text) { screens.rig.texts->SetText(key, text); }
    float Now() const { return Engine()->GetTimerManager()->GetMainTimer()->GetTime(); }
    // The sound ids started in the frame just run.
    std::vector<int32_t> SoundsStartedNow() const
    {
        std::vector<int32_t> ids;
        // The times are compared exactly, so a sound counts just in the frame whose timer value it
        // was stamped with. An instance whose lastStart is still 0 is left out even when the timer
        // reads 0.
        for (const GameFramework::SoundInstance* s : sounds->GetSoundInstances())
            if (s->lastStart > 0.0f && s->lastStart == Now())
                ids.push_back(s->soundId);
        return ids;
    }

    // Declared first and so destroyed last, after the sound player and the character that use its
    // engine.
    ScreenTest::ScreenRig screens;
    std::unique_ptr<GameFramework::SoundPlayer> sounds;
    std::unique_ptr<Vorlane::Character> character;
};

} // namespace CharacterTest
