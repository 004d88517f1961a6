// The game data's GUI models as the screens show them: windows made from the
// main menu's frame and buttons, the in-game panel, its bars and a figure of
// the host, drawn on Mesa where the models say, over the black clear colour.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Model.h"
#include "engine/scene/ShaderUser.h"
#include "game/LookRig.h"

using namespace KestrelEngine;
using Vorlane::GameData;

TEST(GameDataLook, MenuAndPanelModelsAreDrawnWhereTheyAreAuthored)
{
    LookTest::LookRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.Start(640, 480));
    Engine* engine = rig.engine.get();
    GUIManager* gui = engine->GetGUIManager();
    GameData& data = *rig.MakeGameData("en", false);
    // As behind the start-up loading screen: the load runs on a worker while
    // the device belongs to this thread, so it must not touch the device.
    std::thread worker([&data] { data.Load(); });
    worker.join();

    std::vector<const Model*> shown = {data.mainMenuFrameModel,           data.gameLogicBackgroundModel,
                                       data.gameLogicManaBackgroundModel, data.gameLogicManaModel,
                                       data.gameLogicEnergyModel,         data.characterModels[2]};
    for (const Model* button : data.mainMenuButtonModels)
        shown.push_back(button);
    std::vector<GUIWindow*> windows;
    for (const Model* model : shown) {
        GUIWindow* window = gui->CreateGUIWindowFromModel(3, Vector2(0, 0), Vector2(1, 1), model, nullptr);
        ASSERT_NE(window, nullptr);
        // Appearing models are shown at their last frame, fully grown.
        if (Model* own = window->GetModel(); own && own->GetAnimation()->GetFrameCount() > 2)
            own->GetAnimation()->currentFrame = float(own->GetAnimation()->GetFrameCount() - 1) - 0.0001f;
        windows.push_back(window);
    }
    windows[5]->GetModel()->SetShader(*data.characterSheets[2]); // the host's menu figure
    rig.Frames(3, 0);
    const LookTest::Shot picture = rig.Capture("menus");
    auto lit = [&](float x, float y) { return picture.Brightness(x, y) > 60; };
    EXPECT_TRUE(lit(400, 482)) << "main menu button 0";
    EXPECT_TRUE(lit(400, 146)) << "main menu button 6";
    EXPECT_TRUE(lit(34, 300)) << "the mana bar";
    EXPECT_TRUE(lit(766, 300)) << "the energy bar";
    EXPECT_TRUE(lit(400, 575)) << "the in-game panel";
    EXPECT_TRUE(lit(660, 185)) << "the host's face";
    EXPECT_FALSE(lit(590, 110)) << "the host's sheet is transparent around him";
    EXPECT_FALSE(lit(120, 300)) << "nothing is authored there";
    for (GUIWindow* window : windows)
        gui->DestroyGUIWindow(window);
    EXPECT_EQ(rig.Complaints(), "");
}
