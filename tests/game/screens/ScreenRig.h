// A menu background, its manager, the level lists and a profile manager on a
// headless Engine, with the models the campaign map, the main menu, the
// introduction, the relax offer and the profile screens are built on, for
// tests of those screens. Screens are updated in the order they are added.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/forge/LevelListWriter.h"
#include "content/forge/MapWriter.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUISlider.h"
#include "engine/input/Controls.h"
#include "engine/scene/Model.h"
#include "game/data/LevelManager.h"
#include "game/logic/Profile.h"
#include "game/logic/ProfileManager.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIMenuWindow.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "game/screens/MenuFixtures.h"
#include "platform/dinput/KeyCodes.h"

namespace ScreenTest {

using MenuTest::Rect;

// Where the extra fixtures put things (GUI units, y up).
const Rect START_BACK_SPOT{60, 55, 160, 87};
const Rect START_START_SPOT{640, 55, 740, 87};
const Rect SMALL_BUTTON{0, 0, 100, 32};
const Rect SMALL_BUTTON_HIT{2, 2, 98, 30};
const Rect SMALL_WINDOW_ACCEPT{420, 180, 580, 220};
const Rect BIG_WINDOW_BUTTONS[2] = {{120, 100, 280, 140}, {320, 100, 480, 140}};
const Rect PROFILES_LIST{220, 220, 500, 420};
const Rect PROFILES_SCROLL{600, 100, 620, 400};
const Rect PROFILES_BUTTONS[4] = {
    {560, 360, 700, 400}, {560, 310, 700, 350}, {560, 260, 700, 300}, {560, 210, 700, 250}};
const char* const MAP_MODELS[5] = {"start", "finish", "check_point", "path", "path_check_point"};

// Main-menu button n sits 50 units below button 0.
inline Rect MainMenuSpot(int n)
{
    // Buttons are 40 units high, so the 50 unit step leaves a gap of 10: n = 2 spans y 300 to 340
    // and n = 6 spans y 100 to 140.
    return Rect{300, 400.0f - 50.0f * n, 500, 440.0f - 50.0f * n};
}

// A node placed by translation to (x, y).
inline Forge::MapNodeSpec Node(int32_t kind, float x, float y)
{
    Forge::MapNodeSpec node;
    node.kind = kind;
    node.placement = KestrelEngine::Matrix4::MakeTranslation(KestrelEngine::Vector3(x, y, 0.0f));
    return node;
}

// A test first writes its level lists, map and node models, then calls Start, then hands its
// screens to Add. The input helpers take positions in the 800 by 600 GUI space and run frames
// themselves, so a screen has already reacted when they return; PressEnter leaves the key's
// release to the next frame.
class ScreenRig {
public:
    ScreenRig() = default;
    ~ScreenRig()
    {
        // The callback reaches the background, the manager and the screens through this, so it
        // goes first: no frame run during the teardown can then touch an object that is already
        // gone.
        rig.onUpdate = nullptr;
        screens.clear();
        // Screens go newest first, so one that points at an earlier screen never outlives it. What
        // Start built follows in reverse order of creation, because the manager holds a pointer to
        // the background, and the background was given the levels, the profiles and the fixture's
        // data.
        while (!owned.empty())
            owned.pop_back();
        manager.reset();
        background.reset();
        profiles.reset();
        levels.reset();
        fixture.reset();
    }

    // Before Start: the level lists, one list per stage with that many levels.
    void WriteLevels(const std::vector<uint32_t>& levelsPerStage)
    {
        // The first five characters of the path constant are cut off before it is handed to Write;
        // a constant shorter than that would make substr throw.
        rig.Write(std::string(Forge::STAGES_INFO_PATH).substr(5),
                  Forge::BuildStagesInfo(uint32_t(levelsPerStage.size())));
        // For {2, 3} this writes a list of two levels for stage 0 and one of three for stage 1. An
        // empty vector writes a stages file that counts zero stages, and no list.
        for (uint32_t stage = 0; stage < levelsPerStage.size(); ++stage) {
            // The levels of a stage are copies of one entry, so a test can tell them apart only by
            // their stage and position.
            std::vector<Forge::LevelListEntry> list(levelsPerStage[stage], {"b", 5, "e", 10, 60});
            rig.Write(Forge::StageListPath(stage).substr(5), Forge::BuildStageList(list));
        }
    }
    void WriteMap(const std::vector<Forge::MapNodeSpec>& nodes)
    {
        rig.Write(std::string(Forge::MAP_PATH).substr(5), Forge::BuildMapFile(nodes));
    }
    // The node models: squares of the given half size about the origin.
    void WriteNodeModels(const MenuTest::MenuFixture::Looks& looks = {}, float half = 10.0f)
    {
        // Has to run before Start, which loads the node models only if they are on disk by then.
        // The squares are centred on the origin, so a node's translation is also the middle of its
        // picture: with half = 10 a node at (300, 200) covers 290 to 310 by 190 to 210.
        for (const char* name : MAP_MODELS)
            rig.WriteQuad(std::string("ui\\menus\\map\\models\\") + name + ".mlf", Rect{-half, -half, half, half}, 1,
                          looks.button);
    }

    // Writes every model and starts the engine, the background and the manager.
    void Start(const MenuTest::MenuFixture::Looks& looks = {}, int width = 640, int height = 480)
    {
        using MenuTest::MENU_MODELS;
        MenuTest::MenuFixture::WriteControlModels(rig, looks);
        MenuTest::MenuFixture::WriteBackground(rig, {"sky _none_ 0 0 1 0"}, looks);
        MenuTest::MenuFixture::WriteLayer(rig, "sky", Rect{0, 0, 800, 600}, looks.layer);
        // Left at its defaults this writes a one-frame quad without a texture, which is enough for
        // the selection and text areas: they only supply a rectangle.
        auto m = [&](const std::string& path, const Rect& r, uint32_t frames = 1, const std::string& tex = "") {
            rig.WriteQuad(MENU_MODELS + path, r, frames, tex);
        };
        const uint32_t clip = MenuTest::BUTTON_FRAMES;
        m("start_game\\button_0.mlf", START_BACK_SPOT, clip, looks.button);
        m("start_game\\button_1.mlf", START_START_SPOT, clip, looks.button);
        m("controls\\button_small.mlf", SMALL_BUTTON, 1, looks.button);
        m("controls\\button_small_selection_area.mlf", SMALL_BUTTON_HIT);
        m("controls\\button_small_text_area.mlf", SMALL_BUTTON_HIT);
        m("small_window\\button_1.mlf", SMALL_WINDOW_ACCEPT, clip, looks.button);
        for (int i = 0; i < 2; ++i)
            m("big_window\\button_" + std::to_string(i) + ".mlf", BIG_WINDOW_BUTTONS[i], clip, looks.button);
        // These numbers must match the loop in FillScreenModels, which loads the same files again
        // by name.
        for (int n = 2; n <= 6; ++n)
            m("main_menu\\button_" + std::to_string(n) + ".mlf", MainMenuSpot(n), clip, looks.button);
        m("controls\\button_main_menu_selection_area.mlf", MenuTest::MAIN_BUTTON);
        m("controls\\button_main_menu_text_area.mlf", MenuTest::MAIN_BUTTON);
        m("profiles\\text.mlf", PROFILES_LIST, 1, looks.frame);
        m("profiles\\scroll.mlf", PROFILES_SCROLL);
        for (int i = 0; i < 4; ++i)
            m("profiles\\button_" + std::to_string(i) + ".mlf", PROFILES_BUTTONS[i], clip, looks.button);

        rig.Start(width, height);
        rig.LoadPlainFonts({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 16.0f);
        rig.texts->SetText("LOADING", u"LOADING");
        // The fixture owns the GameData that FillScreenModels writes into, so it has to exist
        // before the models are loaded, and the models have to be in place before the background
        // receives that data further down.
        fixture = std::make_unique<MenuTest::MenuFixture>(rig);
        fixture->FillControls();
        FillScreenModels();
        fixture->FillBackground({});

        levels = std::make_unique<Vorlane::LevelManager>(rig.engine.get());
        // Lists that the constructor has already read are not loaded a second time.
        if (levels->GetStageCount() == 0)
            levels->Load();
        profiles = std::make_unique<Vorlane::ProfileManager>(
            rig.engine->GetMessageManager(), rig.engine->GetFileManager(), nullptr, rig.folder.Win("user"));
        background = std::make_unique<Vorlane::GUIBackgroundWindow>(rig.engine.get(), nullptr, levels.get(),
                                                                    profiles.get(), "en");
        manager = std::make_unique<Vorlane::GUIMenuWindowManager>(background.get());
        // The order within a frame is fixed: background, manager, screens as added, then watch,
        // which therefore sees the finished state of the frame. A screen's update must not call
        // Add, since growing the vector would invalidate this loop.
        rig.onUpdate = [this] {
            background->Update();
            manager->Update();
            for (auto& update : screens)
                update();
            if (watch)
                watch();
        };
        background->Start();
        // A failed ASSERT only leaves Start, not the test that called it, so callers should wrap
        // Start in ASSERT_NO_FATAL_FAILURE or they go on with a half-built rig.
        ASSERT_TRUE(rig.RunUntil([this] { return background->IsReadyForLoading(); }));
        // The data is handed over only once the background has reported that it is ready for
        // loading; the opening is then followed until the plate has closed.
        background->SetGameData(fixture->data.get());
        ASSERT_TRUE(rig.RunUntil(
            [this] { return background->GetOpeningState() == Vorlane::GUIBackgroundWindow::PLATE_CLOSED; }));
        rig.Frames(30);
        ASSERT_TRUE(manager->ready);
    }

    // Loads what Start has written, under the same relative paths. A model added to one of the two
    // methods has to be added to the other as well.
    void FillScreenModels()
    {
        using MenuTest::MENU_MODELS;
        Vorlane::GameData& d = *fixture->data;
        auto load = [&](const std::string& path, uint32_t flags = 0) {
            return fixture->Load(MENU_MODELS + path, flags);
        };
        d.startGameButtonModels[0] = load("start_game\\button_0.mlf");
        d.startGameButtonModels[1] = load("start_game\\button_1.mlf");
        d.smallButtonTemplate = {load("controls\\button_small.mlf", 0x20),
                                 load("controls\\button_small_selection_area.mlf"),
                                 load("controls\\button_small_text_area.mlf")};
        d.smallWindowButtonModels[1] = load("small_window\\button_1.mlf");
        for (int i = 0; i < 2; ++i)
            d.bigWindowButtonModels[i] = load("big_window\\button_" + std::to_string(i) + ".mlf");
        for (int n = 2; n <= 6; ++n)
            d.mainMenuButtonModels[n] = load("main_menu\\button_" + std::to_string(n) + ".mlf");
        d.mainMenuButtonTemplate.selectionArea = load("controls\\button_main_menu_selection_area.mlf");
        d.mainMenuButtonTemplate.textArea = load("controls\\button_main_menu_text_area.mlf");
        d.profilesTextModel = load("profiles\\text.mlf", 0x20);
        d.profilesScrollModel = load("profiles\\scroll.mlf");
        for (int i = 0; i < 4; ++i)
            d.profilesButtonModels[i] = load("profiles\\button_" + std::to_string(i) + ".mlf");
        // One file stands for the whole set, since WriteNodeModels writes the five together. A rig
        // without a map skips them and leaves those fields untouched.
        if (!std::filesystem::exists(rig.folder.Host("data/ui/menus/map/models/start.mlf")))
            return;
        // The order follows MAP_MODELS entry by entry: index 2, for example, pairs "check_point"
        // with mapCheckPointModel. Reordering one list alone would swap the pictures of the nodes.
        KestrelEngine::Model** fields[5] = {&d.mapStartModel, &d.mapFinishModel, &d.mapCheckPointModel, &d.mapPathModel,
                                            &d.mapPathCheckPointModel};
        for (int i = 0; i < 5; ++i)
            *fields[i] = fixture->Load(std::string("ui\\menus\\map\\models\\") + MAP_MODELS[i] + ".mlf", 0x20);
    }

    // Takes ownership and returns a plain pointer that stays valid until the rig is destroyed. The
    // screen must not be null, because its Update runs on every following frame.
    template <class Screen>
    Screen* Add(std::unique_ptr<Screen> screen)
    {
        Screen* raw = screen.get();
        // Going through a shared_ptr of the real type keeps the right deleter, so the screen's own
        // destructor runs although the list stores only void pointers.
        std::shared_ptr<Screen> held(std::move(screen));
        owned.push_back(held);
        screens.push_back([raw] { raw->Update(); });
        return raw;
    }

    // A profile that exists and is current.
    Vorlane::Profile* Select(const std::u16string& name)
    {
        GameFramework::ProfileBase* profile = profiles->GetOrCreateProfile(name);
        profiles->SelectProfile(profile, true);
        // The cast is unchecked and relies on the manager creating its profiles as
        // Vorlane::Profile.
        return static_cast<Vorlane::Profile*>(profile);
    }

    // ---- input ----
    void CursorAt(float x, float y)
    {
        // The frame lets the screens notice the pointer at its new place before a button goes down
        // there.
        rig.engine->GetControls()->SetCursorPosition(Vector2At(x, y));
        rig.Frame();
    }
    // Turns GUI units with y up into window pixels with y down, for the 640 by 480 window that
    // Start opens by default. The GUI point (400, 300) becomes x = 400 * 640 / 800 = 320 and y =
    // 479 - 300 * 480 / 600 = 239.
    KestrelEngine::Vector2 Vector2At(float x, float y) const
    {
        const float w = 640.0f, h = 480.0f;
        return KestrelEngine::Vector2(x * w / 800.0f, (h - 1.0f) - y * h / 600.0f);
    }
    // The middle of what the button reacts to.
    static KestrelEngine::Vector2 Centre(const KestrelEngine::GUIWindow* button)
    {
        KestrelEngine::Vector2 low = button->GetAbsolutePosition();
        KestrelEngine::Vector2 size = button->size;
        // The hit rectangle is relative to the button's corner and may be smaller than the button.
        // With an offset of (2, 2) and a size of (96, 28) the centre lies (50, 16) from that
        // corner.
        if (button->hitRectEnabled) {
            low = low + button->hitRectOffset;
            size = button->hitRectSize;
        }
        return low + size * 0.5f;
    }
    // The button stays down until Release, so a test can drag by moving the cursor between the two
    // calls.
    void Press(float seconds = 0.02f)
    {
        rig.input.mouse.SetButton(0, true);
        rig.Frame(seconds);
    }
    void Release(float seconds = 0.02f)
    {
        rig.input.mouse.SetButton(0, false);
        rig.Frame(seconds);
    }
    // Moving, pressing and letting go each get a frame of their own, so the button passes through
    // its hovered and pressed states one after the other.
    void ClickAt(float x, float y)
    {
        CursorAt(x, y);
        Press();
        Release();
    }
    void Click(const KestrelEngine::GUIWindow* button)
    {
        const KestrelEngine::Vector2 c = Centre(button);
        ClickAt(c.x, c.y);
    }
    // The cursor at a fraction of the way a slider's thumb centre runs along
    // its drawn track (the span the thumb takes presses over, less half the
    // thumb at each end), from the low end.
    void CursorOnTrack(const KestrelEngine::GUISlider* slider, float fraction)
    {
        const KestrelEngine::GUIButton* thumb = slider->GetThumb();
        const KestrelEngine::Vector2 low = thumb->GetAbsolutePosition() + thumb->hitRectOffset;
        const KestrelEngine::Vector2 span = thumb->hitRectSize;
        const KestrelEngine::Model* drawn = thumb->GetModel();
        // A thumb without a model counts as having no size, and the fraction then covers the full
        // span.
        const KestrelEngine::Vector2 half =
            drawn ? KestrelEngine::Vector2(drawn->box.halfExtent.x, drawn->box.halfExtent.y) : KestrelEngine::Vector2();
        // The longer side decides the direction, and a square counts as horizontal. On a vertical
        // span 300 high with a thumb half-height of 10, fractions 0, 0.5 and 1 land 10, 150 and
        // 290 units above the low end.
        if (span.y > span.x)
            CursorAt(low.x + span.x * 0.5f, low.y + half.y + (span.y - 2.0f * half.y) * fraction);
        else
            CursorAt(low.x + half.x + (span.x - 2.0f * half.x) * fraction, low.y + span.y * 0.5f);
    }
    void ClickTrack(const KestrelEngine::GUISlider* slider, float fraction)
    {
        CursorOnTrack(slider, fraction);
        Press();
        Release();
    }
    void PressEnter()
    {
        rig.input.keyboard.SetKey(Platform::DIK_RETURN, true);
        rig.Frame();
        // No frame follows the release, so the test has to run one before pressing Enter again;
        // otherwise the key would seem to be held throughout.
        rig.input.keyboard.SetKey(Platform::DIK_RETURN, false);
    }
    // Runs until the window is fully faded in.
    bool UntilShown(const Vorlane::GUIMenuWindow* window)
    {
        // The result is false when RunUntil gives up first, so callers should assert it. The limit
        // just below 1 spares the test an exact float comparison.
        return rig.RunUntil([window] { return window->GetFade() > 0.9999f; });
    }
    // Waits for the frame window to turn invisible rather than for a fade value, so the closing
    // animation has run out as well.
    bool UntilGone(const Vorlane::GUIMenuWindow* window)
    {
        return rig.RunUntil([window] { return !window->GetFrameWindow()->IsVisible(); });
    }

    // Declared first and so destroyed last: the engine and the folder in it outlive everything
    // built on them.
    MenuTest::MenuRig rig;
    std::unique_ptr<MenuTest::MenuFixture> fixture;
    std::unique_ptr<Vorlane::LevelManager> levels;
    std::unique_ptr<Vorlane::ProfileManager> profiles;
    std::unique_ptr<Vorlane::GUIBackgroundWindow> background;
    std::unique_ptr<Vorlane::GUIMenuWindowManager> manager;
    std::vector<std::shared_ptr<void>> owned;
    std::vector<std::function<void()>> screens;
    // Optional hook for a test that must look at each frame, for example to catch a state that
    // lasts only briefly; left empty it is skipped.
    std::function<void()> watch;
};

} // namespace ScreenTest
