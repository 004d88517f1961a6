// Shared by the data-keeper tests: a headless Engine (recording Direct3D and
// DirectInput fakes, silent sound, manual clock) whose installation folder is
// either a fresh temporary folder that the test fills through the forge
// writers, or the executable's folder with the generated sample data. The
// tests that draw the data stand on the look rig instead.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"
#include "support/TestSettings.h"
#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/dinput/DirectInput.h"
#include "platform/dinput/fake/FakeDirectInput.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/files/KnownFolders.h"
#include "platform/win32/Clock.h"

namespace GameDataTest {

class HeadlessEngine {
public:
    // installPath in Windows form; empty: a temporary folder of our own.
    explicit HeadlessEngine(const std::string& installPath = "")
    {
        fakeDraw = std::make_unique<Platform::FakeDirectDraw>();
        Platform::UseManualClock(1000ull * 1000000000ull);
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Null);
        KestrelEngine::EngineSettings settings = TestSupport::TestEngineSettings(
            install, 640, 480, TestSupport::SettingsFiles::InInstallFolder("Vorlane", "vorlane"));
        if (!installPath.empty())
            settings.installPath = installPath;
        settings.logName = "vorlane";
        settings.logFolder = user.Win();
        settings.configFolder = user.Win();
        engine = std::make_unique<KestrelEngine::Engine>(settings);
        Log().ClearRecords();
    }
    ~HeadlessEngine()
    {
        engine.reset();
        fakeDraw.reset();
        Platform::SetSoundOutputKind(Platform::SoundOutputKind::Sdl);
        Platform::UseRealClock();
    }
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    KestrelEngine::Engine* Get() const { return engine.get(); }
    KestrelEngine::MessageManager& Log() const { return *engine->GetMessageManager(); }

    // A file under the temporary installation folder's data\ ('\' or '/').
    void WriteData(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::string host = "data/" + name;
        for (char& c : host)
            if (c == '\\')
                c = '/';
        install.WriteFile(host, bytes);
    }
    void WriteData(const std::string& name, const std::string& text) const
    {
        WriteData(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // Records of at least warning level, one per line.
    std::string Complaints() const
    {
        std::string text;
        for (unsigned i = 0; i < Log().GetRecordCount(); ++i)
            if (Log().GetRecord(i).type >= KestrelEngine::MessageType::Warning)
                text += Log().GetRecord(i).text + "\n";
        return text;
    }
    unsigned Count(KestrelEngine::MessageType type) const
    {
        unsigned n = 0;
        for (unsigned i = 0; i < Log().GetRecordCount(); ++i)
            n += Log().GetRecord(i).type == type ? 1 : 0;
        return n;
    }

private:
    std::unique_ptr<Platform::FakeDirectDraw> fakeDraw;
    Platform::FakeDirectInput fakeInput;
    Platform::ScopedDirectInputOverride useFakeInput{&fakeInput};
    TempFolder install;
    TempFolder user;
    std::unique_ptr<KestrelEngine::Engine> engine;
};

} // namespace GameDataTest
