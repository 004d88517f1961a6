// The menu background over the generated sample data on Mesa: the opening
// runs through with the real game data loaded, and a small dialog with one
// button opens on it. The picture shows the frame round the screen, the
// title, the dialog's frame, its button and the typed title on the caption
// plate where the models put them; the log holds no warning.
// KESTREL_KEEP_PICTURES=<folder> keeps the pictures as BMP files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GUIWindow.h"
#include "game/LookRig.h"
#include "game/data/GameData.h"
#include "game/screens/background/GUIBackgroundWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIMenuWindow.h"
#include "game/screens/menus/GUIMenuWindowManager.h"
#include "tools/GUITextPrinter.h"

using namespace KestrelEngine;
using LookTest::Pixel;
using LookTest::Region;
using LookTest::Shot;

namespace {

// A dialog with one button, as the game's small dialogs build theirs.
class Dialog : public Vorlane::GUIMenuWindow {
public:
    Dialog(Engine* engine, Vorlane::GameData* data, Vorlane::GUIMenuWindowManager* manager,
           Vorlane::GUIBackgroundWindow* background)
        : GUIMenuWindow(engine, nullptr, data, manager, FRAME_SMALL, background->GetMenuParentWindow(), background)
    {
        const Vorlane::GameData::ButtonTemplate& big = data->bigButtonTemplate;
        button =
            new Vorlane::GUIControl(engine, data, Vorlane::GUIControl::KIND_BUTTON, data->smallWindowButtonModels[0],
                                    big.button, big.selectionArea, big.textArea, frameWindow);
        controls.push_back(button);
    }
    ~Dialog() override { delete button; }
    void Update() override
    {
        GUIMenuWindow::Update();
        button->GetMainWindow()->AddText(3, 1, Vector2(0, 0), controlColor, u"OK");
    }
    Vorlane::GUIControl* button;
};

// The region a model covers, where the model puts it.
Region RegionOfModel(const Vector2& at, const Vector2& size)
{
    return Region{at.x, at.y, at.x + size.x, at.y + size.y};
}

TEST(MenuBackgroundDevice, TheOpeningAndADialogOverTheGeneratedData)
{
    LookTest::LookRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.Start());
    ASSERT_NO_FATAL_FAILURE(rig.LoadFonts());
    rig.LoadTexts({"common", "game_logic_pause"});
    Vorlane::GameData* data = rig.MakeGameData("en", false);
    std::unique_ptr<Dialog> dialog;
    rig.update = [&] {
        if (dialog)
            dialog->Update();
    };
    ASSERT_NO_FATAL_FAILURE(rig.BeginOpening(2000));
    Vorlane::GUIBackgroundWindow* background = rig.background.get();
    {
        // The opening as the player sees it while the data loads: "Loading..." on the plate.
        const Shot opening = rig.Capture("menu_opening");
        const Vector2 at(background->GetTextAreaWindow()->position), size(background->GetTextAreaWindow()->size);
        EXPECT_GT(opening.Light(RegionOfModel(at, size), 600), 30) << "the typed caption";
    }
    data->Load();
    ASSERT_NO_FATAL_FAILURE(rig.EndOpening(200));

    dialog = std::make_unique<Dialog>(rig.engine.get(), data, rig.manager.get(), background);
    dialog->SetTitleKey("GAME_LOGIC_PAUSED_TITLE");
    dialog->SetOpen(true);
    rig.RunUntil([&] { return dialog->GetFade() >= 1.0f; }, 300);
    ASSERT_EQ(dialog->GetFade(), 1.0f);
    rig.Frames(50);
    EXPECT_TRUE(background->IsCaptionDone());
    EXPECT_EQ(background->GetCaptionPrinter() ? background->GetCaptionPrinter()->GetTarget() : u"", u"Pause");
    const Shot picture = rig.Capture("menu_background");
    ASSERT_EQ(picture.width, 800);

    // Where the models put things, read back from the game data.
    using Vorlane::GUIControl;
    const Vector2 frameAt = GUIControl::GetModelPosition(dialog->GetFrameWindow()->GetModel());
    const Vector2 frameSize = GUIControl::GetModelSize(dialog->GetFrameWindow()->GetModel());
    const Vector2 buttonAt = dialog->button->GetMainWindow()->GetAbsolutePosition() +
                             GUIControl::GetModelPosition(data->bigButtonTemplate.button);
    const Vector2 buttonSize = GUIControl::GetModelSize(data->bigButtonTemplate.button);
    ASSERT_FALSE(background->GetTitleWindows().empty());
    const Model* title = background->GetTitleWindows()[0]->GetModel();
    const Region titleArea = RegionOfModel(GUIControl::GetModelPosition(title), GUIControl::GetModelSize(title));
    const Region captionArea = RegionOfModel(GUIControl::GetModelPosition(data->backgroundTextAreaModel),
                                             GUIControl::GetModelSize(data->backgroundTextAreaModel));

    auto frameColour = [](const Pixel& p) { return TestSupport::Near(p, 120, 80, 160, 39); };
    EXPECT_GT(picture.Count({0, 100, 12, 500}, frameColour), 1500) << "the frame's left bar";
    EXPECT_GT(picture.Light(captionArea, 600), 30) << "the typed title on the caption plate";
    EXPECT_GT(picture.Count(titleArea, [](const Pixel& p) { return p.r > 200 && p.g > 180 && p.b < 180; }), 300)
        << "the title's letters";
    // The dialog's frame differs from what lies around it, and the button from the frame.
    const float middle = frameAt.y + frameSize.y * 0.5f;
    EXPECT_GT(picture.Contrast(frameAt.x + 30, middle, frameAt.x - 30, middle), 30) << "the dialog's frame is drawn";
    EXPECT_GT(picture.Contrast(buttonAt.x + 8, buttonAt.y + buttonSize.y * 0.5f, frameAt.x + 30, middle), 30)
        << "the button on the frame";

    dialog.reset();
    rig.Stop();
    EXPECT_EQ(rig.LogFileComplaints(), std::vector<std::string>());
}

} // namespace
