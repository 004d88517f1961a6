// The options base: its sorted mode list, what Show reads, what Apply
// writes (mode, fullscreen, the video-mode command, the configuration and the
// profile's volumes), and the defaults and cancel buttons.
#include "framework/screens/GUIOptionsWindowBase.h"

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Config.h"
#include "framework/players/ProfileBase.h"
#include "framework/players/ProfileManagerBase.h"
#include "framework/sound/SoundPlayer.h"
#include "tests/framework/EngineRig.h"

using namespace GameFramework;
using namespace KestrelEngine;

namespace {

// PlainProfiles and Reloaded both build this type with the same arguments, so a file saved through
// the manager can be loaded again by a separate object.
class PlainProfile : public ProfileBase {
public:
    PlainProfile(Engine* engine, const std::string& folder) : ProfileBase(engine, "", folder, "VLPRF", 101) { }
};

class PlainProfiles : public ProfileManagerBase {
public:
    PlainProfiles(Engine* engine, SoundPlayer* player, const std::string& folder)
        : ProfileManagerBase(engine, player, folder, "TQPMF", 100), engine(engine), folder(folder)
    { }
    ProfileBase* LoadProfile(const std::string& fileName) override
    {
        // The unique_ptr frees the profile if Load throws. After release nothing here owns it, so
        // whoever receives the raw pointer has to delete it.
        auto profile = std::make_unique<PlainProfile>(engine, folder);
        profile->Load(fileName);
        return profile.release();
    }
    ProfileBase* NewProfile(const std::u16string& name) override
    {
        auto profile = std::make_unique<PlainProfile>(engine, folder);
        profile->Create(name);
        return profile.release();
    }
    // Borrowed from the fixture and used by both overrides, so the engine has to outlive this
    // manager.
    Engine* engine;
    std::string folder;
};

// As the game's screen does: the modes are added by the constructor.
class OptionsWindow : public GUIOptionsWindowBase {
public:
    using GUIOptionsWindowBase::GUIOptionsWindowBase;
};

class OptionsTest : public FrameworkTest::EngineRig {
protected:
    void SetUp() override
    {
        EngineRig::SetUp();
        // Tests count on this value: 800x600 sits at index 1 of the sorted list that Start builds,
        // which is the index expected whenever the default mode is chosen.
        settings.defaultVideoMode = "800x600x32";
        settings.saveConfig = false;
    }
    void TearDown() override
    {
        // The window holds raw pointers to the profiles and the player, and the profiles hold one
        // to the player, so they go in that order and all before the rig's own teardown.
        window.reset();
        profiles.reset();
        // The engine is null if the test never got as far as starting it, and then there is no
        // configuration to unregister from.
        if (engine)
            engine->GetConfig()->Unregister("g_update_video_mode");
        player.reset();
        EngineRig::TearDown();
    }
    // Pass false to get a window with an empty mode list. Otherwise the sizes are added out of
    // order and end up sorted: index 0 is 640x480, 1 is 800x600 and 2 is 1024x768.
    void Start(bool withModes = true)
    {
        StartEngine();
        config = engine->GetConfig();
        // A newly registered command counts as done, so VideoModeIssued is false until Apply
        // issues it.
        config->Register("g_update_video_mode", VariableType::Command, false, false, nullptr, "", false);
        // The music volume comes first: 0.8 for music, 0.6 for sound. The tests expect the same
        // pair back from RestoreDefaults.
        player = std::make_unique<SoundPlayer>(engine.get(), 0.8f, 0.6f);
        profiles = std::make_unique<PlainProfiles>(engine.get(), player.get(), dir.Win("user"));
        profiles->SelectProfile(profiles->GetOrCreateProfile(u"Player"), false);
        window = std::make_unique<OptionsWindow>(engine.get(), player.get(), profiles.get());
        if (withModes)
            for (auto size : {std::make_pair(1024, 768), std::make_pair(640, 480), std::make_pair(800, 600)})
                window->AddVideoMode(size.first, size.second);
    }
    // Issuing a command means clearing its done flag. No frame runs in these tests, so the flag
    // stays clear until a test sets it by hand.
    bool VideoModeIssued() const { return !config->IsDone("g_update_video_mode"); }
    // The profile as its file holds it.
    std::unique_ptr<PlainProfile> Reloaded() const
    {
        // A second object read from disk shows what was really saved, where the live profile would
        // show only what is in memory. A current profile must be selected first, as the pointer is
        // not checked.
        auto copy = std::make_unique<PlainProfile>(engine.get(), dir.Win("user"));
        copy->Load(profiles->GetCurrentProfile()->GetFileName());
        return copy;
    }

    Config* config = nullptr;
    // Declared in order of dependence, so that even implicit destruction, which runs in reverse,
    // would drop the window first and the player last.
    std::unique_ptr<SoundPlayer> player;
    std::unique_ptr<PlainProfiles> profiles;
    std::unique_ptr<OptionsWindow> window;
};

TEST_F(OptionsTest, ModeListIsSortedWithoutRepeatedSizes)
{
    Start(false);
    window->AddVideoMode(1024, 768);
    window->AddVideoMode(1024, 768);
    window->AddVideoMode(800, 600);
    // Same width as an earlier entry, so the height has to decide: 1024x600 goes before 1024x768.
    window->AddVideoMode(1024, 600);
    ASSERT_EQ(window->GetVideoModes().size(), 3u);
    EXPECT_EQ(window->GetVideoModes()[0]->label, "800x600");
    EXPECT_EQ(window->GetVideoModes()[1]->label, "1024x600");
    EXPECT_EQ(window->GetVideoModes()[2]->label, "1024x768");
    // Starts at a value no lookup here can return. The failed search further down must leave the
    // last hit, 2, untouched.
    unsigned index = 99;
    EXPECT_TRUE(window->FindVideoMode(1024, 768, &index));
    EXPECT_EQ(index, 2u);
    EXPECT_TRUE(window->FindVideoMode(800, 600, nullptr));
    EXPECT_FALSE(window->FindVideoMode(640, 480, &index));
    EXPECT_EQ(index, 2u);
}

TEST_F(OptionsTest, ShowReadsTheSettingsAndFallsBackToTheDefaultMode)
{
    Start();
    // The upper-case X must parse like a lower-case one, giving size 1024x768 (index 2) and depth
    // 16.
    config->GetEngineVariables().v_mode = "1024X768X16";
    config->GetEngineVariables().v_fullscreen = true;
    player->SetSoundVolume(0.25f);
    window->Show();
    EXPECT_EQ(window->selectedMode, 2u);
    EXPECT_EQ(window->colorDepth, 16);
    EXPECT_TRUE(window->fullscreen);
    EXPECT_FLOAT_EQ(window->soundVolumeAtShow, 0.25f);
    EXPECT_FLOAT_EQ(window->musicVolumeAtShow, 0.8f);

    // A well-formed mode whose size is not in the list, so the selection falls to the default
    // instead of staying at 2.
    config->GetEngineVariables().v_mode = "1280x1024x32";
    window->Show();
    EXPECT_EQ(window->selectedMode, 1u) << "the default 800x600";
    EXPECT_EQ(window->GetDefaultVideoModeIndex(), 1u);
}

TEST_F(OptionsTest, ApplyWithNothingChangedStillSavesTheConfigurationAndTheProfile)
{
    Start();
    config->GetEngineVariables().v_mode = "1024X768X32";
    window->Show();
    // The volumes are changed on the player after Show, not through the window. Apply has to take
    // them from the player and store them in the profile.
    player->SetSoundVolume(0.3f);
    player->SetMusicVolume(0.4f);
    // With the file gone beforehand, its existence afterwards proves that Apply wrote it.
    std::filesystem::remove(dir.Host("game.ini"));
    window->Apply();
    EXPECT_EQ(config->GetEngineVariables().v_mode, "1024X768X32") << "equal once lower-cased";
    EXPECT_FALSE(VideoModeIssued());
    EXPECT_TRUE(std::filesystem::exists(dir.Host("game.ini")));
    auto saved = Reloaded();
    EXPECT_FLOAT_EQ(saved->GetSoundVolume(), 0.3f);
    EXPECT_FLOAT_EQ(saved->GetMusicVolume(), 0.4f);
}

TEST_F(OptionsTest, ApplyWritesWhatChangedAndIssuesTheVideoModeCheck)
{
    Start();
    config->GetEngineVariables().v_mode = "1024x768x32";
    window->Show();
    window->fullscreen = true;
    window->Apply();
    EXPECT_TRUE(VideoModeIssued());
    EXPECT_EQ(config->GetEngineVariables().v_mode, "1024x768x32");
    EXPECT_TRUE(config->GetEngineVariables().v_fullscreen);

    // Marks the first request as handled. Without this the next check would pass on the flag left
    // by the first Apply.
    config->SetDone("g_update_video_mode", true);
    // Index 0 is 640x480, and with the depth of 16 the mode string becomes 640x480x16.
    window->selectedMode = 0;
    window->colorDepth = 16;
    window->Apply();
    EXPECT_TRUE(VideoModeIssued());
    EXPECT_EQ(config->GetEngineVariables().v_mode, "640x480x16");

    window->selectedMode = 3; // past the end: the mode is left alone
    window->Apply();
    EXPECT_EQ(config->GetEngineVariables().v_mode, "640x480x16");
}

TEST_F(OptionsTest, AnEmptyListLeavesTheModeButAppliesTheRest)
{
    Start(false);
    config->GetEngineVariables().v_mode = "1024x768x32";
    window->Show();
    // With no modes even index 0 is out of range, so Apply must check the list before it uses the
    // selection.
    EXPECT_EQ(window->selectedMode, 0u);
    window->fullscreen = true;
    player->SetSoundVolume(0.1f);
    window->Apply();
    EXPECT_EQ(config->GetEngineVariables().v_mode, "1024x768x32");
    EXPECT_TRUE(config->GetEngineVariables().v_fullscreen);
    EXPECT_TRUE(VideoModeIssued());
    EXPECT_FLOAT_EQ(Reloaded()->GetSoundVolume(), 0.1f);
}

TEST_F(OptionsTest, DefaultsThenCancelGiveBackTheVolumesOfTheOpening)
{
    Start();
    config->GetEngineVariables().v_mode = "1024x768x16";
    player->SetSoundVolume(0.2f);
    player->SetMusicVolume(0.3f);
    window->Show();
    // Changes the window's fields and the player's volumes at once, but leaves the configuration
    // for Apply to write.
    window->RestoreDefaults();
    EXPECT_EQ(window->selectedMode, 1u);
    EXPECT_EQ(window->colorDepth, 32);
    EXPECT_TRUE(window->fullscreen);
    EXPECT_FLOAT_EQ(player->GetSoundVolume(), 0.6f);
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 0.8f);
    EXPECT_EQ(config->GetEngineVariables().v_mode, "1024x768x16") << "defaults write nothing";

    // Goes back to the volumes noted by Show, 0.2 and 0.3, and touches only the player.
    window->RevertVolumes();
    EXPECT_FLOAT_EQ(player->GetSoundVolume(), 0.2f);
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 0.3f);
    EXPECT_EQ(window->selectedMode, 1u) << "the fields stay";
}

TEST_F(OptionsTest, UpdateFollowsTheFullscreenFlagWhileAWindowChangeIsPending)
{
    Start();
    window->Show();
    // A leftover code, which Update has to clear on each call.
    window->action = WindowAction::MainMenu;
    config->GetEngineVariables().v_fullscreen = true;
    window->Update();
    EXPECT_EQ(window->action, WindowAction::None);
    EXPECT_FALSE(window->fullscreen) << "no change pending";
    // Clearing the done flag marks a window change as pending. Only then does Update copy
    // v_fullscreen into the window.
    config->SetDone("v_window_change_mode", false);
    window->Update();
    EXPECT_TRUE(window->fullscreen);
}

} // namespace
