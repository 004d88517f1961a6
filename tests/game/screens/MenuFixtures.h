// The menu models and the menu background's files as small fixtures, and a
// game data keeper filled from them by hand (no load), for the menu tests.
// Every model lies where it is seen in the 800 by 600 GUI space.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/forge/ParticleWriter.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "game/data/GameData.h"
#include "game/screens/MenuRig.h"

namespace MenuTest {

// Load takes a whole path, so callers put one of these prefixes in front themselves.
const std::string MENU_MODELS = "ui\\menus\\models\\";
// Easily confused with the next one: this folder holds the intro clips and the title pieces, while
// LAYER_MODELS holds the layers named by the entries of background.ini.
const std::string BACKGROUND_MODELS = "ui\\menus\\models\\background\\";
const std::string LAYER_MODELS = "ui\\menus\\background\\models\\";
const std::string LAYER_PARTICLES = "ui\\menus\\background\\particles\\";

// Frames of the window and button clips.
constexpr uint32_t FRAME_FRAMES = 20;
// Shorter than the window clip: at QuadModel's 25 frames per second the last key of a button is at
// 15 / 25 = 0.6 seconds and that of a window at 19 / 25 = 0.76.
constexpr uint32_t BUTTON_FRAMES = 16;

// Where the fixtures put things.
const Rect SMALL_FRAME{200, 150, 600, 450};
// The inner area lies 20 units inside its frame for the small and the big window, and 10 units
// inside for the main menu and the start window.
const Rect SMALL_AREA{220, 170, 580, 430};
const Rect BIG_FRAME{100, 80, 700, 520};
const Rect BIG_AREA{120, 100, 680, 500};
const Rect MAIN_FRAME{250, 60, 550, 500};
const Rect MAIN_AREA{260, 70, 540, 490};
const Rect START_FRAME{50, 50, 750, 550};
const Rect START_AREA{60, 60, 740, 540};
// Lies 10 units inside the rectangle that WriteBackground gives to text.mlf, so a caption fits on
// its plate.
const Rect CAPTION_AREA{250, 520, 550, 560};
const Rect BUTTON_SPOT{320, 180, 480, 220}; // "small_window\button_0.mlf": where the button appears
// Lies at the origin and is as large as BUTTON_SPOT, 160 by 40: the spot gives the place, this
// model the shape.
const Rect BIG_BUTTON{0, 0, 160, 40};
// Smaller than the face by 5 on each side, so a point such as (2, 2) from the corner is on the
// picture but outside the selection area.
const Rect BIG_BUTTON_HIT{5, 5, 155, 35};
const Rect BIG_BUTTON_TEXT{10, 8, 150, 32};
const Rect MAIN_BUTTON{0, 0, 200, 40};
// Measures 200 by 40 like MAIN_BUTTON, so the clip ends at the size of the button that appears
// there.
const Rect MAIN_BUTTON_SPOT{300, 400, 500, 440}; // "main_menu\button_0.mlf"
const Rect SCROLL_H{100, 100, 400, 120};
// Deliberately neither end position: x 110 lies 10 short of the minimum at 120, so a thumb that
// was placed can be told from one left where its model has it.
const Rect SCROLL_H_THUMB{110, 100, 130, 120};
// The end positions touch the two buttons, at x 120 and 380. The left edge of the thumb therefore
// travels from 120 to 360, which is 240 units for the whole range.
const Rect SCROLL_H_THUMB_MIN{120, 100, 140, 120};
const Rect SCROLL_H_THUMB_MAX{360, 100, 380, 120};
const Rect SCROLL_H_INCREASE{380, 100, 400, 120};
const Rect SCROLL_H_DECREASE{100, 100, 120, 120};
const Rect SCROLL_V{600, 100, 620, 400};
const Rect SCROLL_V_THUMB{600, 360, 620, 380};
// The lower edge of this thumb goes from y 120 to 370, 250 units against the 240 of the horizontal
// bar, so expected positions cannot be carried over from one to the other.
const Rect SCROLL_V_THUMB_MIN{600, 120, 620, 140};
const Rect SCROLL_V_THUMB_MAX{600, 370, 620, 390};
const Rect SCROLL_V_INCREASE{600, 380, 620, 400};
const Rect SCROLL_V_DECREASE{600, 100, 620, 120};
const Rect ARROW{0, 0, 20, 20};
// Lies inside SMALL_AREA and clear of BUTTON_SPOT, whose y range ends at 220.
const Rect EDIT_BOX{250, 300, 550, 330};

struct MenuFixture {
    // Textures name a solid colour per kind of model for pictures; empty
    // names leave the models untextured.
    struct Looks {
        // The frame colour is for the windows, intro for the frame, logo and title clips, and
        // plate for the two caption plates. WriteLayer takes its texture as an argument.
        std::string frame, button, layer, intro, plate;
    };

    // Writes the files that FillControls later loads by the same names. Run it before the engine
    // starts; a model added to one of the two has to be added to the other.
    static void WriteControlModels(MenuRig& rig, const Looks& looks = {})
    {
        auto m = [&](const std::string& path, const Rect& r, uint32_t frames = 1, const std::string& tex = "") {
            rig.WriteQuad(MENU_MODELS + path, r, frames, tex);
        };
        m("small_window\\window.mlf", SMALL_FRAME, FRAME_FRAMES, looks.frame);
        m("small_window\\window_area.mlf", SMALL_AREA);
        // A model of this kind marks a place: it is a clip as large as the button, standing where
        // the button is to appear.
        m("small_window\\button_0.mlf", BUTTON_SPOT, BUTTON_FRAMES, looks.button);
        m("big_window\\window.mlf", BIG_FRAME, FRAME_FRAMES, looks.frame);
        m("big_window\\window_area.mlf", BIG_AREA);
        m("main_menu\\window.mlf", MAIN_FRAME, FRAME_FRAMES, looks.frame);
        m("main_menu\\window_area.mlf", MAIN_AREA);
        m("main_menu\\button_0.mlf", MAIN_BUTTON_SPOT, BUTTON_FRAMES, looks.button);
        m("start_game\\window.mlf", START_FRAME, FRAME_FRAMES, looks.frame);
        m("start_game\\window_area.mlf", START_AREA);
        m("background\\text_area.mlf", CAPTION_AREA);
        m("controls\\button_big.mlf", BIG_BUTTON, 1, looks.button);
        m("controls\\button_big_selection_area.mlf", BIG_BUTTON_HIT);
        m("controls\\button_big_text_area.mlf", BIG_BUTTON_TEXT);
        // Has no selection or text area file, which is why FillControls sets those two entries to
        // null.
        m("controls\\button_main_menu.mlf", MAIN_BUTTON, 1, looks.button);
        m("controls\\check_box.mlf", Rect{0, 0, 30, 30});
        // All four arrows share one rectangle at the origin, so they differ by file name alone.
        for (const char* arrow : {"up", "down", "left", "right"})
            m(std::string("controls\\button_arrow_") + arrow + ".mlf", ARROW);
        m("controls\\scroll_h.mlf", SCROLL_H);
        m("controls\\scroll_h_toddler.mlf", SCROLL_H_THUMB);
        m("controls\\scroll_h_toddler_min.mlf", SCROLL_H_THUMB_MIN);
        m("controls\\scroll_h_toddler_max.mlf", SCROLL_H_THUMB_MAX);
        m("controls\\scroll_h_button_increase.mlf", SCROLL_H_INCREASE);
        m("controls\\scroll_h_button_decrease.mlf", SCROLL_H_DECREASE);
        m("controls\\scroll_v.mlf", SCROLL_V);
        m("controls\\scroll_v_toddler.mlf", SCROLL_V_THUMB);
        m("controls\\scroll_v_toddler_min.mlf", SCROLL_V_THUMB_MIN);
        m("controls\\scroll_v_toddler_max.mlf", SCROLL_V_THUMB_MAX);
        m("controls\\scroll_v_button_increase.mlf", SCROLL_V_INCREASE);
        m("controls\\scroll_v_button_decrease.mlf", SCROLL_V_DECREASE);
        m("small_window\\edit.mlf", EDIT_BOX);
    }

    // background.ini with the given entry lines, the intro models, the title
    // file of "en" with its pieces and the reveal burst.
    static void WriteBackground(MenuRig& rig, const std::vector<std::string>& entries, const Looks& looks = {},
                                uint32_t introFrames = 10, int titlePieces = 2)
    {
        // The first line is the number of entries, then comes one line for each: two entries A and
        // B give "2", "A", "B", every line ending in a carriage return and a line feed.
        std::string list = std::to_string(entries.size()) + "\r\n";
        for (const std::string& e : entries)
            list += e + "\r\n";
        rig.WriteText("ui\\menus\\background\\background.ini", list);
        auto b = [&](const std::string& path, const Rect& r, uint32_t frames, const std::string& tex) {
            rig.WriteQuad(BACKGROUND_MODELS + path, r, frames, tex);
        };
        b("frame.mlf", Rect{0, 0, 800, 40}, introFrames, looks.intro);
        b("logo_brightmoth.mlf", Rect{20, 540, 140, 590}, introFrames, looks.intro);
        b("mount_title.mlf", Rect{200, 560, 600, 600}, introFrames, looks.intro);
        // The appearing plate and the resting one have the same rectangle, so changing from one to
        // the other does not make it jump.
        b("text_appear.mlf", Rect{240, 510, 560, 570}, introFrames, looks.plate);
        b("text.mlf", Rect{240, 510, 560, 570}, introFrames, looks.plate);
        // The count in this file must equal the number of piece models written below. With no
        // pieces it reads 0 and no model is written.
        rig.WriteText(BACKGROUND_MODELS + "title_en.ini", std::to_string(titlePieces) + "\r\n");
        // Pieces are 140 wide and start 150 apart: piece 0 covers x 250 to 390 and piece 1 covers
        // 400 to 540. A third would reach 690, beyond the title mount that ends at 600.
        for (int i = 0; i < titlePieces; ++i)
            b("title_en_" + std::to_string(i) + ".mlf", Rect{250.0f + 150 * i, 570, 390.0f + 150 * i, 595}, introFrames,
              looks.intro);
        KestrelEngine::ParticleParameters burst;
        burst.cycleLength = 0.5f;
        rig.Write("ui\\menus\\particles\\upgrade.psf", Forge::BuildParticleFile(burst));
        // The one layer particle file written here, so "sparks" is the name a Deferred entry can
        // give without the test adding a file.
        KestrelEngine::ParticleParameters sparks;
        sparks.gravityOn = false;
        sparks.groundOn = false;
        rig.Write(LAYER_PARTICLES + "sparks.psf", Forge::BuildParticleFile(sparks));
    }

    // A layer model: a quad of the given rectangle, animated.
    static void WriteLayer(MenuRig& rig, const std::string& name, const Rect& r, const std::string& texture = "")
    {
        // The name has no folder or extension, the same form that Deferred::model uses to find the
        // layer again.
        rig.WriteQuad(LAYER_MODELS + name + ".mlf", r, 8, texture);
    }

    // Needs a rig that has been started, because the game data is built on its engine.
    explicit MenuFixture(MenuRig& rig) : rig(rig)
    {
        data = std::make_unique<Vorlane::GameData>(rig.engine.get(), "en");
    }
    // The rig has to outlive the fixture, since the data refers to the rig's engine.
    ~MenuFixture() { data.reset(); }

    // Unlike the display fixture's version this adds no prefix, because control models and layers
    // come from different folders. The model is registered with the data, and the pointer returned
    // is for filling its fields.
    KestrelEngine::Model* Load(const std::string& path, uint32_t flags = 0)
    {
        KestrelEngine::Model* model = rig.models->LoadModelUnmanaged(path, nullptr, flags);
        data->AddUnnamedModel(model);
        return model;
    }

    // The menu fields of the keeper from the files of WriteControlModels.
    void FillControls()
    {
        Vorlane::GameData& d = *data;
        d.backgroundTextAreaModel = Load(MENU_MODELS + "background\\text_area.mlf");
        d.smallWindowFrameModel = Load(MENU_MODELS + "small_window\\window.mlf", 0x20);
        d.smallWindowAreaModel = Load(MENU_MODELS + "small_window\\window_area.mlf");
        d.smallWindowEditModel = Load(MENU_MODELS + "small_window\\edit.mlf", 0x20);
        // Just slot 0 is filled for the small window and the main menu, so a test can use a single
        // button place in each.
        d.smallWindowButtonModels[0] = Load(MENU_MODELS + "small_window\\button_0.mlf");
        d.bigWindowFrameModel = Load(MENU_MODELS + "big_window\\window.mlf", 0x20);
        d.bigWindowAreaModel = Load(MENU_MODELS + "big_window\\window_area.mlf");
        d.mainMenuFrameModel = Load(MENU_MODELS + "main_menu\\window.mlf", 0x20);
        d.mainMenuAreaModel = Load(MENU_MODELS + "main_menu\\window_area.mlf");
        d.mainMenuButtonModels[0] = Load(MENU_MODELS + "main_menu\\button_0.mlf");
        d.startGameFrameModel = Load(MENU_MODELS + "start_game\\window.mlf", 0x20);
        d.startGameAreaModel = Load(MENU_MODELS + "start_game\\window_area.mlf");
        d.bigButtonTemplate = {Load(MENU_MODELS + "controls\\button_big.mlf", 0x20),
                               Load(MENU_MODELS + "controls\\button_big_selection_area.mlf"),
                               Load(MENU_MODELS + "controls\\button_big_text_area.mlf")};
        // The two nulls are the selection and text areas: this template consists of its face
        // alone.
        d.mainMenuButtonTemplate = {Load(MENU_MODELS + "controls\\button_main_menu.mlf"), nullptr, nullptr};
        d.checkBoxModel = Load(MENU_MODELS + "controls\\check_box.mlf", 0x20);
        d.arrowUpButtonModel = Load(MENU_MODELS + "controls\\button_arrow_up.mlf", 0x20);
        d.arrowDownButtonModel = Load(MENU_MODELS + "controls\\button_arrow_down.mlf", 0x20);
        d.arrowLeftButtonModel = Load(MENU_MODELS + "controls\\button_arrow_left.mlf", 0x20);
        d.arrowRightButtonModel = Load(MENU_MODELS + "controls\\button_arrow_right.mlf", 0x20);
        // The letter serves twice: it picks the set of models to fill and completes the file name,
        // as in scroll_h_toddler_min.mlf.
        for (const char* axis : {"h", "v"}) {
            Vorlane::GameData::ScrollBarModels& s = axis[0] == 'h' ? d.horizontalScrollBar : d.verticalScrollBar;
            const std::string base = MENU_MODELS + "controls\\scroll_" + axis;
            s.bar = Load(base + ".mlf", 0x20);
            s.thumb = Load(base + "_toddler.mlf", 0x20);
            // The limits are loaded without flag 0x20, unlike the bar and the thumb: they serve as
            // positions for the thumb.
            s.thumbMin = Load(base + "_toddler_min.mlf");
            s.thumbMax = Load(base + "_toddler_max.mlf");
            s.increaseButton = Load(base + "_button_increase.mlf");
            s.decreaseButton = Load(base + "_button_decrease.mlf");
        }
    }

    // The keeper's part of background.ini: the deferred entries as the
    // loader would hand them over (model, particles or none, pauses, index,
    // threshold), the two windows and the reveal burst.
    struct Deferred {
        // Both names are bare; FillBackground adds the folder and the extension.
        std::string model;
        std::string particles; // empty: a model layer
        float pauseMinimum, pauseMaximum;
        int32_t index, threshold;
    };
    // Appends to parallel lists, so it is meant to run once for each fixture. It also creates the
    // root and in-game windows, which FillControls does not.
    void FillBackground(const std::vector<Deferred>& entries)
    {
        Vorlane::GameData& d = *data;
        KestrelEngine::ParticleSystemManager* systems = rig.engine->GetParticleSystemManager();
        for (const Deferred& e : entries) {
            d.backgroundModels.push_back(Load(LAYER_MODELS + e.model + ".mlf", 0x20));
            // Stays null for a plain model layer and is still pushed below, so that the particle
            // list keeps one slot per entry and index i means the same layer in each list.
            KestrelEngine::ParticleSystem* p = nullptr;
            if (!e.particles.empty()) {
                p = systems->LoadParticleSystemUnmanaged(LAYER_PARTICLES + e.particles + ".psf", rig.gui->GetCamera());
                data->AddUnnamedParticleSystem(p);
            }
            d.backgroundParticleSystems.push_back(p);
            // Pauses take two slots per entry: entry i has its minimum at 2 * i and its maximum at
            // 2 * i + 1, so three entries give six values.
            d.backgroundPauses.push_back(e.pauseMinimum);
            d.backgroundPauses.push_back(e.pauseMaximum);
            d.backgroundEntryIndices.push_back(e.index);
            d.backgroundThresholds.push_back(e.threshold);
        }
        // Loaded even when there are no entries, so the file from WriteBackground must exist in
        // either case.
        d.layerRevealParticleSystem =
            systems->LoadParticleSystemUnmanaged("ui\\menus\\particles\\upgrade.psf", rig.gui->GetCamera());
        data->AddUnnamedParticleSystem(d.layerRevealParticleSystem);
        const KestrelEngine::Vector2 zero(0, 0);
        // The root has to exist before the in-game window, which is created with it as its last
        // argument.
        d.rootWindow = rig.gui->CreateGUIWindowFromModel(5, zero, zero, nullptr, nullptr);
        d.inGameWindow = rig.gui->CreateGUIWindowFromModel(1, zero, zero, nullptr, d.rootWindow);
        d.inGameWindow->SetDepth(100);
    }

    MenuRig& rig;
    std::unique_ptr<Vorlane::GameData> data;
};

} // namespace MenuTest
