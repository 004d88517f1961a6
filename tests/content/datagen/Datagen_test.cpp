// Runs the built generator on the real sources and checks what it writes:
// identical bytes every time, and every generated file readable by the
// engine's own readers from the pack with not one warning or error logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "support/TempFolder.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUITextManager.h"
#include "engine/render/Image.h"
#include "engine/scene/Model.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SceneRig.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/Skeleton.h"
#include "engine/sound/SoundFileReaderOGG.h"
#include "engine/sound/SoundFileReaderWAV.h"

using namespace KestrelEngine;

namespace {

std::string DatagenPath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "datagen").string();
}

std::string SourcesDir()
{
    if (const char* source = std::getenv("KESTREL_SOURCE_DIR"))
        return std::string(source) + "/content/sources";
    // This file sits at tests/content/datagen/ of the source tree.
    return (std::filesystem::path(__FILE__).parent_path() / "../../../content/sources").lexically_normal().string();
}

int RunDatagen(const std::string& out, const std::string& loose = "")
{
    std::string command = "\"" + DatagenPath() + "\" \"" + SourcesDir() + "\" \"" + out + "\"";
    if (!loose.empty())
        command += " --loose \"" + loose + "\"";
    command += " > /dev/null";
    return std::system(command.c_str());
}

bool IsPowerOfTwo(uint32_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// Every file of the generated tree by its data name ("samples\box\box.mlf"),
// taken from the loose copy datagen writes beside the pack.
std::vector<std::string> DataNames(const std::string& looseHost)
{
    std::vector<std::string> names;
    const std::filesystem::path root = std::filesystem::path(looseHost) / "data";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::string name = std::filesystem::relative(entry.path(), root).generic_string();
        for (char& c : name)
            if (c == '/')
                c = '\\';
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Extension(const std::string& name)
{
    return std::filesystem::path(name).extension().string();
}

} // namespace

TEST(Datagen, DeterministicPackAndResources)
{
    ASSERT_TRUE(std::filesystem::exists(DatagenPath())) << "build the datagen target";
    TempFolder dir;
    ASSERT_EQ(RunDatagen(dir.Host("one/data")), 0);
    ASSERT_EQ(RunDatagen(dir.Host("two/data/")), 0);  // a trailing separator changes nothing
    for (const char* file : {"data/pack0.pak", "resources/cursor1000.bmp", "resources/icon101.bmp"}) {
        const std::string first = dir.ReadFile(std::string("one/") + file);
        ASSERT_FALSE(first.empty()) << file;
        EXPECT_EQ(first, dir.ReadFile(std::string("two/") + file)) << file;
    }

    // The resources sit beside the data folder, never inside the pack.
    MessageManager log("T", false, false, "", "");
    FileManager files(&log, dir.Win("one"), "data");
    ASSERT_EQ(files.GetPackCount(), 1u);
    EXPECT_TRUE(files.Exists("data\\system\\about.txt"));
    EXPECT_FALSE(files.Exists("data\\resources\\cursor1000.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir.Host("one/data/resources")));
}

TEST(Datagen, WindowPicturesAreMagentaKeyedWithTheCursorTipTopLeft)
{
    TempFolder dir;
    ASSERT_EQ(RunDatagen(dir.Host("data")), 0);
    MessageManager log("T", false, false, "", "");
    FileManager files(&log, dir.Win(), "data");
    for (const char* name : {"cursor1000", "icon101"}) {
        Image image;
        ASSERT_TRUE(image.Load(&log, &files, dir.Win(std::string("resources\\") + name + ".bmp"))) << name;
        ASSERT_EQ(image.GetWidth(), 32u);
        ASSERT_EQ(image.GetHeight(), 32u);
        ASSERT_EQ(image.GetBitsPerPixel(), 24u);
        // Rows are bottom-up: the top-left pixel is the last row's first.
        auto pixel = [&](uint32_t x, uint32_t yFromTop) {
            const uint8_t* p = image.GetPixels() + (size_t(31 - yFromTop) * 32 + x) * 3;
            return std::vector<uint8_t>(p, p + 3);
        };
        const std::vector<uint8_t> magenta = {255, 0, 255};
        EXPECT_EQ(pixel(31, 31), magenta) << name;
        EXPECT_EQ(pixel(31, 0), magenta) << name;
        if (std::string(name) == "cursor1000") {
            EXPECT_NE(pixel(0, 0), magenta) << "the hot spot is the arrow's tip";
        } else {
            EXPECT_NE(pixel(16, 16), magenta) << "the icon has a picture";
        }
    }
}

TEST(Datagen, RefusesBadArguments)
{
    const std::string command = "\"" + DatagenPath() + "\" only-one-argument 2> /dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

// The engine's scene services over the generated pack (and nothing loose).
class DatagenSamples : public SceneTest::SceneRig {
protected:
    DatagenSamples() : SceneRig(WithGeneratedData()) {}

    static TestSupport::RigOptions WithGeneratedData()
    {
        TestSupport::RigOptions options = SceneTest::SceneRigOptions();
        options.prepareData = [](const TempFolder& folder) {
            generated = RunDatagen(folder.Host("data"), folder.Host("loose"));
        };
        return options;
    }
    static inline int generated = -1;

    void SetUp() override
    {
        ASSERT_EQ(generated, 0);
        SceneRig::SetUp();
        ASSERT_EQ(files->GetPackCount(), 1u);
        names = DataNames(dir.Host("loose"));
        std::filesystem::remove_all(dir.Host("loose"));
    }

    std::vector<std::string> Named(const std::string& extension) const
    {
        std::vector<std::string> out;
        for (const std::string& name : names)
            if (Extension(name) == extension)
                out.push_back(name);
        return out;
    }

    // Warnings count too: a loader's fallback or a doubtful texture warns.
    std::string Complaints() const
    {
        std::string out;
        for (unsigned i = 0; i < log.GetRecordCount(); ++i) {
            const MessageRecord record = log.GetRecord(i);
            if (record.type == MessageType::Warning || record.type == MessageType::Error ||
                record.type == MessageType::Fatal)
                out += record.text + "\n";
        }
        return out;
    }

    std::vector<std::string> names;
};

TEST_F(DatagenSamples, EverySceneFileAndPictureLoadsCleanly)
{
    ASSERT_FALSE(Named(".mlf").empty());
    for (const std::string& name : Named(".mlf")) {
        Model* model = models->LoadModelUnmanaged(name, nullptr, 0);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetName(), name) << "a fallback box instead of " << name;
        EXPECT_GT(model->GetTriangleCount(), 0u) << name;
        delete model;  // unmanaged: ours to delete
    }
    for (const std::string& name : Named(".psf")) {
        ParticleSystem* system = particles->LoadParticleSystemUnmanaged(name, nullptr);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->GetName(), name);
        delete system;
    }
    ASSERT_FALSE(Named(".srf").empty());
    for (const std::string& name : Named(".srf")) {
        ShaderUser* user = shaders->LoadShaderUser(name);  // loads its textures too
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->GetStageCount(), 1u) << "not the default descriptor: " << name;
        shaders->DestroyShaderUser(user);
    }
    for (const std::string& name : names) {
        const std::string extension = Extension(name);
        if (extension != ".jpg" && extension != ".tga" && extension != ".bmp")
            continue;
        Image image;
        ASSERT_TRUE(image.Load(&log, files.get(), "data\\" + name)) << name;
        EXPECT_TRUE(IsPowerOfTwo(image.GetWidth()) && IsPowerOfTwo(image.GetHeight())) << name;
        EXPECT_EQ(image.GetBitsPerPixel(), extension == ".tga" ? 32u : 24u) << name;
    }
    EXPECT_EQ(Complaints(), "");
}

TEST_F(DatagenSamples, AnimatedModelsKeepTheirFrames)
{
    struct Case {
        const char* name;
        bool skinned;
    };
    for (const Case& c : {Case{"samples\\pulse\\pulse.mlf", false}, Case{"samples\\bender\\bender.mlf", true}}) {
        Model* model = models->LoadModelUnmanaged(c.name, nullptr, 0);
        ASSERT_EQ(model->GetName(), c.name);
        const uint32_t frames = model->GetAnimation()->GetFrameCount();
        EXPECT_GT(frames, 1u) << c.name;
        if (c.skinned) {
            ASSERT_NE(model->GetSkeleton(), nullptr);
            EXPECT_EQ(model->GetBonePoses().size(), size_t(frames) * model->GetSkeleton()->GetBoneCount() * 10);
        } else {
            EXPECT_EQ(model->GetKeyframeBoxes().size(), frames);
        }
        delete model;  // unmanaged: ours to delete
    }
    EXPECT_EQ(Complaints(), "");
}

TEST_F(DatagenSamples, SoundsReadAndTheMusicStreams)
{
    {
        SoundFileReaderWAV click(&log, files.get(), "samples\\sounds\\click.wav");
        EXPECT_GT(click.GetDataSize(), 0u);
        EXPECT_LE(click.GetDataSize(), 0x100000u);
        EXPECT_EQ(click.GetBits(), 16);
    }
    {
        SoundFileReaderOGG theme(&log, files.get(), "samples\\music\\theme.ogg");
        EXPECT_GT(theme.GetDataSize(), 0x100000u) << "music must be long enough to stream";
        EXPECT_EQ(theme.GetChannels(), 2);
        // The decoder delivers the whole stream it announced.
        std::vector<uint8_t> chunk(0x8000);
        uint64_t total = 0;
        bool end = false;
        while (!end) {
            uint32_t delivered = 0;
            theme.Read(chunk.data(), uint32_t(chunk.size()), &delivered, &end);
            total += delivered;
            if (delivered == 0 && !end)
                break;
        }
        EXPECT_EQ(total, theme.GetDataSize());
    }
    EXPECT_EQ(Complaints(), "");
}

// As the game reads its fonts: each language's list, word by word, then
// every font of it with a sprite descriptor; the texts of that language
// must find every character in every font, the console's font included.
TEST_F(DatagenSamples, EveryLanguageHasItsFontsAndTexts)
{
    std::vector<std::string> lists;
    for (const std::string& name : Named(".ini"))
        if (name.rfind("ui\\fonts\\", 0) == 0)
            lists.push_back(name);
    ASSERT_GE(lists.size(), 2u);
    bool sawRussian = false;
    for (const std::string& list : lists) {
        const std::string code = list.substr(9, list.size() - 9 - 4);  // ui\fonts\<code>.ini
        sawRussian = sawRussian || code == "ru";

        GUITextManager texts(&log, files.get());
        std::u16string characters;
        int groups = 0;
        for (const std::string& name : Named(".ini"))
            if (name.rfind("ui\\texts\\" + code + "\\", 0) == 0) {
                texts.LoadTextFile(name);
                ++groups;
            }
        EXPECT_GE(groups, 2) << code;
        EXPECT_NE(texts.GetText("GAME_TITLE"), u"UNKNOWN") << code;
        EXPECT_NE(texts.GetText("CANCEL"), u"UNKNOWN") << code;
        for (const char* key : {"GAME_TITLE", "OK", "CANCEL", "YES", "NO", "BACK", "LOADING", "SAMPLE_TEXT"})
            characters += texts.GetText(key);
        if (code == "ru") {
            EXPECT_EQ(texts.GetText("CANCEL"), u"Отмена");
        }

        std::unique_ptr<FileTextual> file(files->OpenTextual("data\\" + list, false));
        const int32_t count = file->ReadInt();
        const int32_t console = file->ReadInt();
        ASSERT_GE(count, 11) << "the screens use font ids 0 to 10";
        ASSERT_GE(console, 0);
        ASSERT_LT(console, count);
        for (int32_t id = 0; id < count; ++id) {
            std::string fontFile, diffuse, opacity;
            ASSERT_TRUE(file->ReadWord(fontFile, false));
            ASSERT_TRUE(file->ReadWord(diffuse, false));
            ASSERT_TRUE(file->ReadWord(opacity, false));
            const float size = file->ReadFloat();
            const float space = file->ReadFloat();
            const float spacing = file->ReadFloat();
            file->ReadBool();
            const bool monospace = file->ReadBool();
            EXPECT_GT(size, 0.0f);
            EXPECT_GT(space, 0.0f);
            EXPECT_GT(spacing, 0.0f);
            if (id == console) {
                EXPECT_TRUE(monospace) << "the console's columns line up";
            }

            ShaderDescriptor descriptor(0);
            MakeSpriteShaderDescriptor(descriptor, 1, 1, diffuse, opacity, true);
            GUIFont font(&log, files.get(), shaders.get(), models.get(), cameras->GetDefaultCamera(), &descriptor,
                         fontFile);
            ASSERT_GT(font.GetGlyphCount(), 0u) << fontFile;
            for (char16_t c : characters) {
                EXPECT_TRUE(font.HasGlyph(c)) << code << " font " << id << " lacks U+" << std::hex << unsigned(c);
            }
            // The console's prompt, caret and scroll mark.
            for (char16_t c : {u']', u'_', u'^'})
                EXPECT_TRUE(font.HasGlyph(c)) << fontFile;
        }
    }
    EXPECT_TRUE(sawRussian);
    EXPECT_EQ(Complaints(), "");
}
