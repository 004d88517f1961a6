// The console inside a headless Engine: built over the engine's services,
// fed the log in BeginFrame before the records are cleared, and released
// first at shutdown.
#include "engine/Console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "content/forge/FontWriter.h"
#include "engine/core/Config.h"
#include "engine/Engine.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "platform/win32/Clock.h"
#include "support/TempFolder.h"
#include "support/TestSettings.h"

using namespace KestrelEngine;
namespace fs = std::filesystem;

namespace {

// Builds the settings and a small font file on disk for each test; the tests create the Engine
// themselves, so that they decide when it is destroyed.
class ConsoleEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is switched for the whole process, so TearDown has to switch it back for the
        // tests that follow.
        Platform::UseManualClock(5000ull * 1000000);
        settings = TestSupport::TestEngineSettings(temp, 640, 480,
                                                   TestSupport::SettingsFiles::InInstallFolder("Test", "game"));
        settings.logToFile = false;

        std::vector<Forge::FontGlyph> glyphs;
        // Printable ASCII without the space, which gets no glyph.
        for (char16_t c = 33; c < 127; ++c)
            glyphs.push_back({c, 0.0f, 0.0f, 1.0f / 64, 1.0f / 64, 0.5f});
        fs::create_directories(folder / "data");
        const std::vector<uint8_t> bytes = Forge::BuildFontFile(glyphs);
        std::ofstream(folder / "data" / "console.fnt", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void TearDown() override { Platform::UseRealClock(); }

    void CreateConsole(Engine& engine)
    {
        // The 0 is the font id and must match the id given to LoadFont, or the console has no
        // font.
        engine.CreateConsole(engine.GetCaption(), ShaderDescriptor(), 0, u'_', u']', u'^', "~", 0.95f, 308.0f, 1000.0f);
    }

    TempFolder temp;
    // Initialised from temp, so it must stay declared after it.
    fs::path folder{temp.Host()};
    EngineSettings settings;
};

TEST_F(ConsoleEngineTest, TakesTheWholeLogAndIsReleasedFirst)
{
    {
        // The inner block destroys the engine before the configuration file is read below; the
        // file is expected to hold the values only after that.
        Engine engine(settings);
        engine.GetGUIManager()->SetScreenSize(800.0f, 600.0f);
        ShaderDescriptor fontShader;
        GUIFont* font = engine.GetGUIManager()->GetFontManager()->LoadFont(0, &fontShader, "console.fnt");
        font->size = 16.0f;
        EXPECT_EQ(engine.GetConsole(), nullptr);
        CreateConsole(engine);
        // Replacing the console unregisters the first one's names first: no
        // second-owner warning.
        CreateConsole(engine);
        Console* console = engine.GetConsole();
        ASSERT_NE(console, nullptr);
        EXPECT_EQ(console->GetFont(), font);
        MessageManager* log = engine.GetMessageManager();
        for (unsigned i = 0; i < log->GetRecordCount(); ++i)
            EXPECT_NE(log->GetRecord(i).type, MessageType::Warning) << log->GetRecord(i).text;

        // Start-up lines logged before the first frame reach the console.
        ASSERT_GT(log->GetRecordCount(), 0u);
        // Copied before BeginFrame, which clears the records once the console has taken them.
        const std::u16string first = ToWide(log->GetRecord(0).text);
        engine.BeginFrame();
        EXPECT_EQ(log->GetRecordCount(), 0u);
        std::u16string shown;
        for (const ConsoleLine& line : console->GetLines().GetLines())
            shown += line.text;
        // The pieces are joined first because one record can be stored as several; the oldest
        // record must come at the very start.
        EXPECT_EQ(shown.compare(0, first.size(), first), 0);
        engine.EndFrame(0);

        // Logged after this frame's records were cleared, so it waits for the next BeginFrame to
        // reach the console.
        log->LogHighlight("between frames");
        engine.BeginFrame();
        engine.EndFrame(0);
        EXPECT_NE(console->GetLines().GetLines().back().text.find(u"between frames"), std::u16string::npos);
        // Differs from the 1000 passed at creation, so finding 500 in the file proves that the
        // changed value was saved and not the argument.
        engine.GetConfig()->Execute("ui_console_speed 500");
    }
    // The console's look is saved with the configuration.
    std::ifstream in(folder / "game.ini", std::ios::binary);
    const std::string ini((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(ini.find("ui_console_speed 500"), std::string::npos) << ini;
}

} // namespace
