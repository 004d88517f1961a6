// The in-game display's models as small fixtures laid out like the game's
// panel (a strip along the top, the souls bar on the left, the energy bar on
// the right), a game data keeper filled from them by hand, and a level for
// the display to read: a framework logic with a real board and camera.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/forge/ParticleWriter.h"
#include "engine/core/Config.h"
#include "engine/core/ConfigVariable.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "framework/core/GameLogicBase.h"
#include "game/board/Board.h"
#include "game/board/ItemManager.h"
#include "game/logic/CameraControl.h"
#include "game/data/GameData.h"
#include "game/data/LevelManager.h"
#include "game/screens/level/GUIGameLogicWindow.h"
#include "game/screens/MenuFixtures.h"

namespace HudTest {

using MenuTest::MenuRig;
using MenuTest::Rect;

// The prefix for both writing and loading: WriteModels and Load each put it in front of a path
// relative to this folder, so the two must name a model with the same string. The particle files
// lie outside it and are spelled out in full.
const std::string MODELS = "ui\\menus\\models\\";
// The key frames of each clip that moves in: QuadModel scales by 0.5 + 0.5 * f / 11 here, so frame
// 0 is half size and frame 11 is the full rectangle.
constexpr uint32_t CONTROL_FRAMES = 12;

// Rectangles are x0, y0, x1, y1 in the 800 by 600 GUI space with y growing upwards, so y 548 to
// 600 is the strip along the top.
const Rect PANEL{0, 548, 800, 600};
const Rect MENU_BUTTON{10, 556, 110, 588};
const Rect LEVEL_NAME{130, 552, 270, 584};
const Rect LEVEL_TEXT{140, 556, 260, 580};
const Rect LEVEL_TITLE{140, 584, 260, 598};
const Rect SCORE{290, 552, 450, 584};
const Rect SCORE_TEXT{300, 556, 440, 580};
const Rect SCORE_TITLE{300, 584, 440, 598};
// The four window buttons are 28 by 28 with 8 units between them (668 to 676, 704 to 712, 740 to
// 748), so a point in a gap hits none of them.
const Rect MODE{640, 562, 668, 590};
const Rect MINIMIZE{676, 562, 704, 590};
const Rect MAXIMIZE{712, 562, 740, 590};
const Rect CLOSE{748, 562, 776, 590};
const Rect MANA_FRAME{14, 60, 54, 500};
// Inset by 6 on each side of MANA_FRAME, so the frame stays visible around a full bar. The fill is
// 428 high, from y 66 to 494.
const Rect MANA_FILL{20, 66, 48, 494};
const Rect MANA_TEXT{4, 30, 64, 56};
// The energy rectangles mirror the mana ones about x 400: 800 - 54 = 746 and 800 - 14 = 786. Move
// one side and the other has to follow to keep the layout symmetric.
const Rect ENERGY_FRAME{746, 60, 786, 500};
const Rect ENERGY_FILL{752, 66, 780, 494};
const Rect ENERGY_TEXT{736, 30, 796, 56};
// The index is the number in the file name hardware_N.mlf. Pieces 0 and 1 cap the mana frame, 3
// and 4 the energy frame, and 2, 5 and 6 are upright strips as high as the panel. Both loops over
// them count to 7.
const Rect HARDWARE[7] = {{8, 500, 60, 516},  {8, 44, 60, 60},      {120, 548, 132, 600}, {740, 500, 792, 516},
                          {740, 44, 792, 60}, {460, 548, 472, 600}, {620, 548, 632, 600}};

// Two frames: full (frame 0) and collapsed onto the bottom edge (frame 1).
inline Forge::ModelSpec FillModel(const Rect& r)
{
    // One frame from QuadModel gives four vertices, one box and the six indices. The second frame
    // is added by hand, because a clip from QuadModel would grow about the centre and not from the
    // bottom edge.
    Forge::ModelSpec spec = MenuTest::QuadModel(r, 1);
    // Two frames need twice the vertices and a second box, which are appended below; the count has
    // to agree with both.
    spec.frameCount = 2;
    spec.framesPerSecond = 0.0f;
    // QuadModel chose 0x1 for its single frame. The value is set again to the one it uses for
    // models of several frames.
    spec.flags = 0x2u | 0x40008u;
    std::vector<Forge::ModelVertex> empty = spec.vertices;
    // Pulls the upper corners down and leaves the lower ones: for MANA_FILL y 494 becomes 66.5
    // while 66 stays. The half unit keeps the collapsed quad from having no height at all.
    for (Forge::ModelVertex& v : empty)
        v.position.y = std::min(v.position.y, r.y0 + 0.5f);
    // Frames lie one after the other with their corners in the same order, so the indices of the
    // first frame serve the second as well.
    spec.vertices.insert(spec.vertices.end(), empty.begin(), empty.end());
    spec.boxes.push_back({KestrelEngine::Vector3(r.x0, r.y0, -0.5f), KestrelEngine::Vector3(r.x1, r.y0 + 0.5f, 0.5f)});
    return spec;
}

// Texture names by group of models. An empty one makes MenuRig::WriteModel skip the shader file,
// which leaves the model untextured.
struct Looks {
    std::string panel, button, mana, energy, hardware;
};

// The order of use is WriteModels, then MenuRig::Start, then construction, then Fill. WriteModels
// is static because the files are written before there is an engine, while the constructor and
// Fill both need a running one.
struct HudFixture {
    static void WriteModels(MenuRig& rig, const Looks& looks = {})
    {
        // The defaults, one frame and no texture, are what the selection and text areas get: they
        // only give a rectangle and have nothing to show.
        auto m = [&](const std::string& path, const Rect& r, uint32_t frames = 1, const std::string& tex = "") {
            rig.WriteQuad(MODELS + path, r, frames, tex);
        };
        m("game_logic\\background.mlf", PANEL, CONTROL_FRAMES, looks.panel);
        // The clip that brings the button in and the small button itself share one rectangle, so
        // the button stands exactly where the clip ends.
        m("game_logic\\menu_button.mlf", MENU_BUTTON, CONTROL_FRAMES, looks.button);
        m("controls\\button_small.mlf", MENU_BUTTON, 1, looks.button);
        m("controls\\button_small_selection_area.mlf", MENU_BUTTON);
        m("controls\\button_small_text_area.mlf", MENU_BUTTON);
        m("game_logic\\level_name.mlf", LEVEL_NAME, CONTROL_FRAMES, looks.panel);
        m("game_logic\\level_name_text_area.mlf", LEVEL_TEXT);
        m("game_logic\\level_name_title_text_area.mlf", LEVEL_TITLE);
        m("game_logic\\score.mlf", SCORE, CONTROL_FRAMES, looks.panel);
        m("game_logic\\score_text_area.mlf", SCORE_TEXT);
        m("game_logic\\score_title_text_area.mlf", SCORE_TITLE);
        // The names are parts of file names, and Fill repeats them in the same order. A name
        // changed in one place only leaves the other looking for a file that was not written.
        const std::pair<const char*, Rect> buttons[4] = {
            {"mode", MODE}, {"minimize", MINIMIZE}, {"maximize", MAXIMIZE}, {"close", CLOSE}};
        for (const auto& [name, r] : buttons) {
            m(std::string("controls\\button_game_logic_") + name + ".mlf", r, 1, looks.button);
            m(std::string("controls\\button_game_logic_") + name + "_selection_area.mlf", r);
            m(std::string("controls\\button_game_logic_") + name + "_text_area.mlf", r);
        }
        m("game_logic\\mode_button.mlf", MODE, CONTROL_FRAMES, looks.button);
        m("game_logic\\minimize_button.mlf", MINIMIZE, CONTROL_FRAMES, looks.button);
        // The window and fullscreen variants share one rectangle, so either can take the place of
        // the other without moving the button.
        m("game_logic\\maximize_window_button.mlf", MAXIMIZE, CONTROL_FRAMES, looks.button);
        m("game_logic\\maximize_fullscreen_button.mlf", MAXIMIZE, CONTROL_FRAMES, looks.button);
        m("game_logic\\close_button.mlf", CLOSE, CONTROL_FRAMES, looks.button);
        m("game_logic\\mana_background.mlf", MANA_FRAME, CONTROL_FRAMES, looks.panel);
        // Written directly and not through the helper, which can only make quads that grow about
        // their centre.
        rig.WriteModel(MODELS + "game_logic\\mana.mlf", FillModel(MANA_FILL), looks.mana);
        m("game_logic\\mana_text_area.mlf", MANA_TEXT);
        m("game_logic\\energy_background.mlf", ENERGY_FRAME, CONTROL_FRAMES, looks.panel);
        rig.WriteModel(MODELS + "game_logic\\energy.mlf", FillModel(ENERGY_FILL), looks.energy);
        m("game_logic\\energy_text_area.mlf", ENERGY_TEXT);
        for (int i = 0; i < 7; ++i)
            m("game_logic\\hardware_" + std::to_string(i) + ".mlf", HARDWARE[i], 1, looks.hardware);
        // With gravity and ground off, the particles neither fall nor meet a floor. The other
        // parameters keep their defaults.
        KestrelEngine::ParticleParameters sparks;
        sparks.gravityOn = false;
        sparks.groundOn = false;
        rig.Write("ui\\menus\\particles\\mana_progress.psf", Forge::BuildParticleFile(sparks));
        rig.Write("ui\\menus\\particles\\mana_to_progress.psf", Forge::BuildParticleFile(sparks));
    }

    explicit HudFixture(MenuRig& rig) : rig(rig), data(std::make_unique<Vorlane::GameData>(rig.engine.get(), "en")) { }
    // The data was built on the rig's engine, so the rig must outlive the fixture: declare the
    // fixture after it.
    ~HudFixture() { data.reset(); }

    // The path is relative to MODELS. The model is registered with the game data at once, and the
    // caller gets a plain pointer to it. Each call loads anew, even for a path loaded before.
    KestrelEngine::Model* Load(const std::string& path, uint32_t flags = 0)
    {
        KestrelEngine::Model* model = rig.models->LoadModelUnmanaged(MODELS + path, nullptr, flags);
        data->AddUnnamedModel(model);
        return model;
    }
    // Takes the bare name, without folder or extension. The GUI's camera is passed because these
    // particles are shown in GUI space.
    KestrelEngine::ParticleSystem* LoadParticles(const std::string& name)
    {
        KestrelEngine::ParticleSystem* system = rig.engine->GetParticleSystemManager()->LoadParticleSystemUnmanaged(
            "ui\\menus\\particles\\" + name + ".psf", rig.gui->GetCamera());
        data->AddUnnamedParticleSystem(system);
        return system;
    }

    void Fill()
    {
        Vorlane::GameData& d = *data;
        const KestrelEngine::Vector2 zero(0, 0);
        // The root comes first because the in-game window is created with it as its last argument.
        d.rootWindow = rig.gui->CreateGUIWindowFromModel(5, zero, zero, nullptr, nullptr);
        d.inGameWindow = rig.gui->CreateGUIWindowFromModel(1, zero, zero, nullptr, d.rootWindow);
        d.inGameWindow->SetDepth(100);
        // The order is the button's face, its selection area, its text area; the lists of the four
        // window buttons below keep to it. In this fixture just the faces and the two bar fills
        // are loaded with flag 0x20.
        d.smallButtonTemplate = {Load("controls\\button_small.mlf", 0x20),
                                 Load("controls\\button_small_selection_area.mlf"),
                                 Load("controls\\button_small_text_area.mlf")};
        const char* names[4] = {"mode", "minimize", "maximize", "close"};
        // The slot is the position in names: 0 mode, 1 minimize, 2 maximize, 3 close.
        for (int k = 0; k < 4; ++k) {
            const std::string base = std::string("controls\\button_game_logic_") + names[k];
            d.gameLogicButtons[k] = {Load(base + ".mlf", 0x20), Load(base + "_selection_area.mlf"),
                                     Load(base + "_text_area.mlf")};
        }
        d.gameLogicBackgroundModel = Load("game_logic\\background.mlf");
        d.gameLogicMenuButtonModel = Load("game_logic\\menu_button.mlf");
        d.gameLogicLevelNameTextAreaModel = Load("game_logic\\level_name_text_area.mlf");
        d.gameLogicLevelNameModel = Load("game_logic\\level_name.mlf");
        d.gameLogicLevelNameTitleTextAreaModel = Load("game_logic\\level_name_title_text_area.mlf");
        d.gameLogicScoreTextAreaModel = Load("game_logic\\score_text_area.mlf");
        d.gameLogicScoreModel = Load("game_logic\\score.mlf");
        d.gameLogicScoreTitleTextAreaModel = Load("game_logic\\score_title_text_area.mlf");
        d.gameLogicModeButtonModel = Load("game_logic\\mode_button.mlf");
        d.gameLogicMinimizeButtonModel = Load("game_logic\\minimize_button.mlf");
        d.gameLogicMaximizeWindowButtonModel = Load("game_logic\\maximize_window_button.mlf");
        d.gameLogicMaximizeFullscreenButtonModel = Load("game_logic\\maximize_fullscreen_button.mlf");
        d.gameLogicCloseButtonModel = Load("game_logic\\close_button.mlf");
        d.gameLogicManaBackgroundModel = Load("game_logic\\mana_background.mlf");
        d.gameLogicManaModel = Load("game_logic\\mana.mlf", 0x20);
        d.gameLogicManaTextAreaModel = Load("game_logic\\mana_text_area.mlf");
        d.gameLogicEnergyBackgroundModel = Load("game_logic\\energy_background.mlf");
        d.gameLogicEnergyModel = Load("game_logic\\energy.mlf", 0x20);
        d.gameLogicEnergyTextAreaModel = Load("game_logic\\energy_text_area.mlf");
        for (int i = 0; i < 7; ++i)
            d.gameLogicHardwareModels[i] = Load("game_logic\\hardware_" + std::to_string(i) + ".mlf");
        // Both files hold the same bytes, so swapping these two names would not show in a picture.
        d.soulCollectionParticleSystem = LoadParticles("mana_to_progress");
        d.soulProgressParticleSystem = LoadParticles("mana_progress");
    }

    MenuRig& rig;
    std::unique_ptr<Vorlane::GameData> data;
};

// The running level as the display sees it: the framework's logic with an
// empty board (its counters are set by the test) and the board camera.
// The records come first, so they exist when the framework's logic reads them.
struct LevelRecords {
    // The stage number goes into both records so that they agree. The target and limit become
    // signed here, so values above 2147483647 would not survive.
    LevelRecords(uint32_t stage, uint32_t level, uint32_t soulsTarget, uint32_t timeLimit)
    {
        stageRecord.stageIndex = stage;
        levelRecord.stageIndex = stage;
        levelRecord.levelIndex = level;
        levelRecord.soulsTarget = int32_t(soulsTarget);
        levelRecord.timeLimit = int32_t(timeLimit);
    }
    GameFramework::Stage stageRecord;
    Vorlane::Level levelRecord;
};

// The records are a private base and not members, since members are built after the bases and
// GameLogicBase takes their addresses in its constructor.
class TestLevel : private LevelRecords, public GameFramework::GameLogicBase {
public:
    TestLevel(KestrelEngine::Engine* engine, Vorlane::GameData* gameData, uint32_t stage, uint32_t level,
              uint32_t soulsTarget, uint32_t timeLimit, bool relax)
        : LevelRecords(stage, level, soulsTarget, timeLimit),
          GameLogicBase(engine, nullptr, &stageRecord, &levelRecord, 3), relax(relax)
    {
        // Each object is handed the one before it: the board takes the items and the camera takes
        // the board, so the three must be made in this order.
        items = std::make_unique<Vorlane::ItemManager>(engine, 1, gameData, nullptr);
        board = std::make_unique<Vorlane::Board>(engine, nullptr, gameData, nullptr, nullptr, nullptr, nullptr,
                                                 items.get(), nullptr, relax, soulsTarget, timeLimit);
        // The braces set every camera value to zero, so nothing depends on a camera file.
        Vorlane::CameraFileValues values{};
        camera = std::make_unique<Vorlane::CameraControl>(engine, &levelRecord, board.get(), values);
    }
    ~TestLevel() override
    {
        // Taken down in the reverse order, users before what they use. The records are a base and
        // still exist while this runs.
        camera.reset();
        board.reset();
        items.reset();
    }
    // How the display is shown this level.
    void ShowOn(Vorlane::GUIGameLogicWindow& display) { display.ShowLevel(this, board.get(), camera.get(), relax); }

    using LevelRecords::levelRecord;
    bool relax;
    std::unique_ptr<Vorlane::ItemManager> items;
    std::unique_ptr<Vorlane::Board> board;
    std::unique_ptr<Vorlane::CameraControl> camera;
};

// The configuration the game registers and the display and camera read.
struct GameVariables {
    // The configuration is given the addresses of the members below, so the object must stay where
    // it is while registered. The default texts match the members' initial values: false, 1 and
    // 1.0.
    explicit GameVariables(KestrelEngine::Config* config) : config(config)
    {
        config->Register("d_show_statistics", KestrelEngine::VariableType::Bool, false, true, &statistics, "0", false);
        config->Register("g_camera_type", KestrelEngine::VariableType::Int, false, true, &cameraType, "1", false);
        config->Register("g_camera_value", KestrelEngine::VariableType::Float, false, true, &cameraValue, "1", false);
    }
    // Must run while the configuration still exists, so this object has to go before the engine
    // that holds it.
    ~GameVariables()
    {
        config->Unregister("d_show_statistics");
        config->Unregister("g_camera_type");
        config->Unregister("g_camera_value");
    }
    KestrelEngine::Config* config;
    bool statistics = false;
    int32_t cameraType = 1;
    float cameraValue = 1.0f;
};

} // namespace HudTest
