// The GUI drawn on the OpenGL backing: a panel with a button and a check box
// and English and Russian texts from fonts the FreeType builder made, read
// back from the back buffer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/forge/FontBuilder.h"
#include "engine/core/Config.h"
#include "engine/core/EngineVariables.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "support/ServiceRig.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/render/CameraManager.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderSystem_D3D7.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/ShaderManager.h"
#include "platform/ddraw/DirectDraw.h"
#include "support/LogChecks.h"
#include "support/TestWindow.h"

using namespace KestrelEngine;

namespace {

// An opaque 8 x 8 picture in one colour; the 64 rounds are its pixels, red byte first.
std::vector<uint8_t> Solid(uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 64; ++i)
        rgba.insert(rgba.end(), {r, g, b, 255});
    return Forge::BuildTga32(8, 8, rgba);
}

struct Pixels {
    std::vector<uint8_t> bytes; // B, G, R, x; top row first
    Platform::DWORD width = 0;
    Platform::DWORD height = 0;
    // At a GUI point of the 800 x 600 space.
    const uint8_t* At(int x, int y) const
    {
        // Rows are stored from the top but GUI y grows upwards, so y is flipped: in a 600-row
        // buffer, y 50 reads row 549. Coordinates are not checked and must lie inside the buffer.
        return &bytes[(size_t(height - 1 - Platform::DWORD(y)) * width + Platform::DWORD(x)) * 4];
    }
    bool White(int x, int y) const
    {
        const uint8_t* p = At(x, y);
        // All three channels must be bright, so the blue panel never counts, and neither do the
        // dim, blended edges of glyphs.
        return p[0] > 170 && p[1] > 170 && p[2] > 170;
    }
    // The upper bounds are exclusive, so the area is (x1 - x0) x (y1 - y0) pixels.
    int WhiteIn(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += White(x, y) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST(GUIRenderDeviceTest, PanelButtonCheckBoxAndTwoScripts)
{
    TestSupport::RigOptions options;
    options.width = 800;
    options.height = 600;
    // The test reads real pixels back, so it needs the real device instead of the fake one, and it
    // runs on the real clock.
    options.fakeDevice = false;
    options.manualClock = false;
    TestSupport::ServiceRig rig(options);
    ASSERT_TRUE(rig.render->IsDeviceReady());
    TempFolder& dir = rig.dir;
    MessageManager& log = rig.log;
    RenderSystem_D3D7& rs = *rig.render;
    std::unique_ptr<GUIManager>& gui = rig.gui;
    gui->SetScreenSize(800.0f, 600.0f);

    dir.WriteFile("data/ui/blue.tga", Solid(0, 0, 255));
    dir.WriteFile("data/ui/red.tga", Solid(255, 0, 0));
    dir.WriteFile("data/ui/green.tga", Solid(0, 255, 0));
    const char* const SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::u16string english = u"Hello";
    const std::u16string russian = u"\u041f\u0440\u0438\u0432\u0435\u0442";
    for (const auto& [name, text] : {std::pair{"en", english}, std::pair{"ru", russian}}) {
        // Each atlas holds just the characters of its own word, so a text printed with the wrong
        // font would find few or no glyphs and fail the ink counts below.
        const Forge::FontAtlas atlas = Forge::BuildFontAtlas(SANS, 32, text);
        dir.WriteFile(std::string("data/ui/fonts/") + name + ".fnt", Forge::BuildFontFile(atlas.glyphs));
        dir.WriteFile(std::string("data/ui/fonts/") + name + ".tga",
                      Forge::BuildTga32(atlas.width, atlas.height, atlas.rgba));
    }
    ShaderDescriptor blue, red, green, enFont, ruFont;
    MakeShaderDescriptor(blue, "ui\\blue.tga", "", true);
    MakeShaderDescriptor(red, "ui\\red.tga", "", true);
    MakeShaderDescriptor(green, "ui\\green.tga", "", true);
    MakeSpriteShaderDescriptor(enFont, 1, 1, "ui\\fonts\\en.tga", "32bit", true);
    MakeSpriteShaderDescriptor(ruFont, 1, 1, "ui\\fonts\\ru.tga", "32bit", true);
    // The atlas is built at 32 and the text is printed at 40, so the glyphs are drawn enlarged,
    // and a text line is 40 units high.
    gui->GetFontManager()->LoadFont(0, &enFont, "ui\\fonts\\en.fnt")->size = 40.0f;
    gui->GetFontManager()->LoadFont(1, &ruFont, "ui\\fonts\\ru.fnt")->size = 40.0f;

    GUIWindow* panel = gui->CreateGUIWindow(0x1, Vector2(100, 100), Vector2(600, 400), &blue, nullptr, Vector2(1, 1));
    // Hidden quads serve as the widgets' picture templates.
    GUIWindow* redPicture = gui->CreateGUIWindow(0, {}, {1, 1}, &red, nullptr, Vector2(1, 1));
    GUIWindow* greenPicture = gui->CreateGUIWindow(0, {}, {1, 1}, &green, nullptr, Vector2(1, 1));
    // Positions are relative to the panel at (100, 100). The button covers 250 to 350 by 250 to
    // 300 and the check box 400 to 450 by 250 to 300; the pixels checked later are their centres.
    GUIButton* button = gui->CreateButton(0x1, Vector2(150, 150), Vector2(100, 50), redPicture->GetModel(), panel);
    GUICheckBox* box = gui->CreateCheckBox(0x1, Vector2(300, 150), Vector2(50, 50), greenPicture->GetModel(), panel);
    ASSERT_NE(button->GetModel(), nullptr);
    ASSERT_NE(box->GetModel(), nullptr);

    Pixels px;
    for (int frame = 0; frame < 2; ++frame) {
        // Texts are queued inside the loop because an entry lasts for one frame only. Both frames
        // therefore draw the same picture.
        panel->AddText(0, 0, Vector2(20, 300), Color(1, 1, 1, 1), english);
        panel->AddText(0, 1, Vector2(20, 200), Color(1, 1, 1, 1), russian);
        rig.timers.Update();
        gui->Update();
        // The order matters: the GUI is updated first, then the target is refreshed and the
        // cameras updated, and gui->Render prints the texts into the font models before
        // models->Render draws them.
        rs.Refresh();
        rig.cameras->Update();
        gui->Render();
        rig.lights->Update();
        rig.shaders->Update();
        rig.models->Render();
        rig.models->Present();
    }
    ASSERT_TRUE(Platform::ReadBackBufferPixels(px.bytes, px.width, px.height));
    // The buffer must match the GUI's 800 x 600 space, since the points below are used directly as
    // pixel coordinates.
    ASSERT_EQ(px.width, 800u);
    ASSERT_EQ(px.height, 600u);

    const uint8_t* outside = px.At(50, 50);
    EXPECT_LT(outside[0] + outside[1] + outside[2], 40) << "cleared outside the panel";
    // The point lies inside the panel but clear of both widgets and both texts. Index 0 is blue
    // and index 2 is red, as the bytes are stored blue first.
    const uint8_t* panelPixel = px.At(150, 150);
    EXPECT_GT(panelPixel[0], 200) << "blue panel";
    EXPECT_LT(panelPixel[2], 50);
    const uint8_t* buttonPixel = px.At(300, 275);
    EXPECT_GT(buttonPixel[2], 200) << "red button in front of the panel";
    EXPECT_LT(buttonPixel[0], 50);
    const uint8_t* boxPixel = px.At(425, 275);
    EXPECT_GT(boxPixel[1], 200) << "green check box";
    EXPECT_LT(boxPixel[0], 50);

    // Each text's line lies at its offset: white glyph pixels there, over
    // blue; none on the panel beside them.
    const int cell = 40 * 130; // the text line's area, very roughly
    // The offset (20, 300) puts the English line at (120, 400), and 40 units of height end it at
    // 440. The Russian line starts 100 lower. Each count has a floor, proving that glyphs were
    // drawn, and a ceiling of 5200, below the area of either rectangle, so a solid white block
    // fails.
    const int englishInk = px.WhiteIn(120, 400, 260, 440);
    const int russianInk = px.WhiteIn(120, 300, 300, 340);
    EXPECT_GT(englishInk, 150);
    EXPECT_LT(englishInk, cell) << "glyph shapes, not a filled block";
    EXPECT_GT(russianInk, 150);
    EXPECT_LT(russianInk, cell);
    EXPECT_EQ(px.WhiteIn(450, 300, 650, 440), 0);
    // The gap runs from 340 to 400; the rectangle keeps some distance from both lines.
    EXPECT_EQ(px.WhiteIn(120, 350, 300, 395), 0) << "nothing between the two lines";

    ExpectNoErrorText(log);
    // The descriptors are locals declared after the rig and would be destroyed before it.
    // Resetting here ends the GUI while they still exist.
    gui.reset();
}
