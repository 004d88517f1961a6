// Runs the built generator on the real sources and checks what it writes:
// identical bytes every time, and every generated file readable by the
// engine's own readers from the pack with not one warning or error logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/MessageManager.h"
#include "support/FontList.h"
#include "support/TempFolder.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUITextManager.h"
#include "engine/render/Image.h"
#include "engine/render/Vertex.h"
#include "engine/render/VertexBuffer.h"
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

// Follows the link to the running test binary and takes "datagen" from the same folder, so the
// working directory does not matter. This relies on /proc, so on Linux; read_symlink throws if the
// link cannot be read.
std::string DatagenPath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "datagen").string();
}

// KESTREL_SOURCE_DIR wins when it is set; otherwise the folder is worked out from the path this
// source was compiled under. lexically_normal folds the ".." parts as text, without looking at the
// disk, so a wrong result shows up when the generator runs.
std::string SourcesDir()
{
    if (const char* source = std::getenv("KESTREL_SOURCE_DIR"))
        return std::string(source) + "/content/sources";
    // This file sits at tests/content/datagen/ of the source tree.
    return (std::filesystem::path(__FILE__).parent_path() / "../../../content/sources").lexically_normal().string();
}

// Returns the raw status of std::system: 0 means that the shell ran and the generator exited with
// 0. Any other value is a platform status, not the generator's own exit code, so callers compare
// it with 0 and nothing else.
int RunDatagen(const std::string& out, const std::string& loose = "")
{
    // The inner quotes keep a path with spaces together as one shell argument.
    std::string command = "\"" + DatagenPath() + "\" \"" + SourcesDir() + "\" \"" + out + "\"";
    if (!loose.empty())
        command += " --loose \"" + loose + "\"";
    // Standard output is dropped, but standard error still reaches the test's log, where it
    // explains a failed run.
    command += " > /dev/null";
    return std::system(command.c_str());
}

// n & (n - 1) clears the lowest set bit, so a power of two leaves nothing: 64 & 63 is 0, while 96
// & 95 is 64. Zero would pass that test too, hence the check in front.
bool IsPowerOfTwo(uint32_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// Every file of the generated tree by its data name ("samples\box\box.mlf"),
// taken from the loose copy datagen writes beside the pack.
std::vector<std::string> DataNames(const std::string& looseHost)
{
    std::vector<std::string> names;
    // Names are made relative to the "data" folder inside the loose copy, so they carry no "data\"
    // prefix. Callers that open a file through the file manager have to add it.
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
    // A directory iterator gives its entries in no specified order; sorting makes the order of
    // loads, and so of log lines, the same in each run.
    std::sort(names.begin(), names.end());
    return names;
}

// The result keeps its dot and its case: "samples\box\box.mlf" gives ".mlf". Where the backslash
// is no separator, the whole data name counts as one file name, which still works because the cut
// is made at the last dot.
std::string Extension(const std::string& name)
{
    return std::filesystem::path(name).extension().string();
}

} // namespace

TEST(Datagen, DeterministicPackAndResources)
{
    ASSERT_TRUE(std::filesystem::exists(DatagenPath())) << "build the datagen target";
    TempFolder dir;
    // The argument is the data folder itself; the pictures land in a "resources" folder next to
    // it, here one/resources.
    ASSERT_EQ(RunDatagen(dir.Host("one/data")), 0);
    ASSERT_EQ(RunDatagen(dir.Host("two/data/")), 0); // a trailing separator changes nothing
    for (const char* file : {"data/pack0.pak", "resources/cursor1000.bmp", "resources/icon101.bmp"}) {
        const std::string first = dir.ReadFile(std::string("one/") + file);
        // Two empty results would compare equal and prove nothing, so the first one must have
        // content.
        ASSERT_FALSE(first.empty()) << file;
        EXPECT_EQ(first, dir.ReadFile(std::string("two/") + file)) << file;
    }

    // The resources sit beside the data folder, never inside the pack.
    MessageManager log("T", false, false, "", "");
    FileManager files(&log, dir.Win("one"), "data");
    // These runs ask for no loose copy, so the data has to be found through this single pack.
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
        // The size and depth are asserted before any pixel is read, because the lambda below has
        // 32 pixels a row and 3 bytes a pixel built into its offsets.
        ASSERT_EQ(image.GetWidth(), 32u);
        ASSERT_EQ(image.GetHeight(), 32u);
        ASSERT_EQ(image.GetBitsPerPixel(), 24u);
        // Rows are bottom-up: the top-left pixel is the last row's first.
        auto pixel = [&](uint32_t x, uint32_t yFromTop) {
            // The top row is stored last: for x = 0 and yFromTop = 0 the offset is (31 * 32 + 0) *
            // 3 = 2976, the start of row 31.
            const uint8_t* p = image.GetPixels() + (size_t(31 - yFromTop) * 32 + x) * 3;
            return std::vector<uint8_t>(p, p + 3);
        };
        // Red and blue are equal in this colour, so the comparison holds whether the image stores
        // its channels as RGB or BGR.
        const std::vector<uint8_t> magenta = {255, 0, 255};
        EXPECT_EQ(pixel(31, 31), magenta) << name;
        EXPECT_EQ(pixel(31, 0), magenta) << name;
        // Wrapping the name in a std::string compares the characters; two plain char pointers
        // would compare addresses.
        if (std::string(name) == "cursor1000") {
            EXPECT_NE(pixel(0, 0), magenta) << "the hot spot is the arrow's tip";
        } else {
            EXPECT_NE(pixel(16, 16), magenta) << "the icon has a picture";
        }
    }
}

TEST(Datagen, RefusesBadArguments)
{
    // The generator's complaint is expected here, so standard error is silenced instead of
    // standard output.
    const std::string command = "\"" + DatagenPath() + "\" only-one-argument 2> /dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

// The engine's scene services over the generated pack (and nothing loose).
class DatagenSamples : public SceneTest::SceneRig {
protected:
    // The options have to be complete before the base is built, which is why a static function
    // makes them: no member of this class exists yet at that point.
    DatagenSamples() : SceneRig(WithGeneratedData()) { }

    // Starts from the usual scene options and hooks the generator in as the step that fills the
    // rig's folder. One run writes both the pack under "data" and the loose copy that SetUp reads
    // the names from.
    static TestSupport::RigOptions WithGeneratedData()
    {
        TestSupport::RigOptions options = SceneTest::SceneRigOptions();
        options.prepareData = [](const TempFolder& folder) {
            generated = RunDatagen(folder.Host("data"), folder.Host("loose"));
        };
        return options;
    }
    // Static because the hook is created before the fixture's own members exist and captures
    // nothing. The starting value of -1 makes SetUp fail if the hook has not run at all.
    static inline int generated = -1;

    // The generator's status is checked before the base sets up, so a failed run is reported as
    // such and not as a string of load errors. A fatal failure here makes GoogleTest skip the test
    // body.
    void SetUp() override
    {
        ASSERT_EQ(generated, 0);
        SceneRig::SetUp();
        ASSERT_EQ(files->GetPackCount(), 1u);
        // The names must be collected before the next line deletes the loose copy. With that copy
        // gone, the tests that follow have the pack to load from.
        names = DataNames(dir.Host("loose"));
        std::filesystem::remove_all(dir.Host("loose"));
    }

    // Matches the extension exactly, dot included, and keeps the sorted order of names. An unknown
    // extension gives an empty list, over which a loop checks nothing; tests therefore assert that
    // important lists are not empty.
    std::vector<std::string> Named(const std::string& extension) const
    {
        std::vector<std::string> out;
        for (const std::string& name : names)
            if (Extension(name) == extension)
                out.push_back(name);
        return out;
    }

    // Warnings count too: a loader's fallback or a doubtful texture warns.
    std::string Complaints() const { return LogComplaints(log); }

    std::vector<std::string> names;
};

TEST_F(DatagenSamples, EverySceneFileAndPictureLoadsCleanly)
{
    ASSERT_FALSE(Named(".mlf").empty());
    for (const std::string& name : Named(".mlf")) {
        // The model loader takes the bare data name, while the image loader further down wants it
        // with "data\" in front.
        Model* model = models->LoadModelUnmanaged(name, nullptr, 0);
        ASSERT_NE(model, nullptr);
        // A non-null result is not enough: a model that failed to load comes back as a fallback
        // under another name, so the name is what proves the real file was read.
        EXPECT_EQ(model->GetName(), name) << "a fallback box instead of " << name;
        EXPECT_GT(model->GetTriangleCount(), 0u) << name;
        delete model; // unmanaged: ours to delete
    }
    for (const std::string& name : Named(".psf")) {
        ParticleSystem* system = particles->LoadParticleSystemUnmanaged(name, nullptr);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->GetName(), name);
        delete system;
    }
    ASSERT_FALSE(Named(".srf").empty());
    for (const std::string& name : Named(".srf")) {
        ShaderUser* user = shaders->LoadShaderUser(name); // loads its textures too
        ASSERT_NE(user, nullptr);
        // The stage count tells a descriptor that was read from the default one, which the loader
        // may hand out instead.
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
        // The .tga pictures must carry a fourth channel, hence 32 bits; .jpg and .bmp pictures
        // have three channels and 24 bits.
        EXPECT_EQ(image.GetBitsPerPixel(), extension == ".tga" ? 32u : 24u) << name;
    }
    // Stands last so that it covers the log of all the loads above, including textures pulled in
    // by a shader file.
    EXPECT_EQ(Complaints(), "");
}

TEST_F(DatagenSamples, GuiPicturesSampleWithoutMipLevels)
{
    // The GUI draws its pictures 1:1: mip levels would only cost fill.
    int gui = 0, game = 0;
    for (const std::string& name : Named(".srf")) {
        // A board cell, a model seen in perspective, keeps its mip levels.
        const bool isGui = name.rfind("ui\\", 0) == 0, isGame = name == "game_objects\\cell\\cell.srf";
        if (!isGui && !isGame)
            continue;
        ShaderUser* user = shaders->LoadShaderUser(name);
        ASSERT_NE(user, nullptr);
        ASSERT_EQ(user->GetStageCount(), 1u) << name;
        // One comparison covers both kinds: for a GUI picture isGame is false and the flag must be
        // clear, for the board cell it is true and the flag must be set.
        EXPECT_EQ((user->GetStage(0).flags & ShaderStage::FLAG_MIPMAP) != 0, isGame) << name;
        shaders->DestroyShaderUser(user);
        (isGui ? gui : game)++;
    }
    // Without these counts the loop could pass by matching nothing, for example after the cell's
    // file or the ui folder was renamed.
    EXPECT_GT(gui, 0);
    EXPECT_EQ(game, 1);
}

TEST_F(DatagenSamples, AnimatedModelsKeepTheirFrames)
{
    struct Case {
        const char* name;
        bool skinned;
    };
    // The two samples cover both ways of storing animation: bounding boxes per keyframe for the
    // plain model, bone poses for the skinned one.
    for (const Case& c : {Case{"samples\\pulse\\pulse.mlf", false}, Case{"samples\\bender\\bender.mlf", true}}) {
        Model* model = models->LoadModelUnmanaged(c.name, nullptr, 0);
        ASSERT_EQ(model->GetName(), c.name);
        const uint32_t frames = model->GetAnimation()->GetFrameCount();
        EXPECT_GT(frames, 1u) << c.name;
        if (c.skinned) {
            ASSERT_NE(model->GetSkeleton(), nullptr);
            // The poses form one flat array with ten entries per bone and frame: 20 frames of 4
            // bones make 800. The cast to size_t lets the product be formed in the wider type.
            EXPECT_EQ(model->GetBonePoses().size(), size_t(frames) * model->GetSkeleton()->GetBoneCount() * 10);
        } else {
            EXPECT_EQ(model->GetKeyframeBoxes().size(), frames);
        }
        delete model; // unmanaged: ours to delete
    }
    EXPECT_EQ(Complaints(), "");
}

// The tutorial's pointer is drawn unlit, so its light is painted on: the
// colours its vertices take from its picture run from a shade to a light,
// none of them white, instead of one flat white over the whole arrow.
TEST_F(DatagenSamples, TheTutorialPointerIsPaintedWithLightAndShade)
{
    std::unique_ptr<Model> pointer(models->LoadModelUnmanaged("game_objects\\cell\\cell_tip.mlf", nullptr, 0));
    ASSERT_EQ(pointer->GetName(), "game_objects\\cell\\cell_tip.mlf");
    Image picture;
    ASSERT_TRUE(picture.Load(&log, files.get(), "data\\game_objects\\cell\\textures\\cell_tip.jpg"));
    const uint32_t w = picture.GetWidth(), h = picture.GetHeight(), bytes = picture.GetBitsPerPixel() / 8;
    // The loop reads three channels at each pixel, so a picture with fewer bytes per pixel must
    // stop the test here.
    ASSERT_GE(bytes, 3u);
    const VertexBuffer* vertices = pointer->GetVertexBuffer();
    ASSERT_TRUE(vertices && vertices->GetVertexCount() > 0);
    // Both start at the opposite end of the range, 765 being the largest sum of three channels, so
    // the first vertex replaces them both.
    int darkest = 3 * 255, brightest = 0;
    for (uint32_t i = 0; i < vertices->GetVertexCount(); ++i) {
        Vertex v;
        // The vertex is copied out of the raw bytes, stepping by the buffer's own stride rather
        // than by sizeof(Vertex), since the two need not be equal.
        std::memcpy(&v, vertices->GetData() + size_t(i) * vertices->GetStride(), sizeof v);
        // Scaling u = 1 on a picture 64 wide gives column 64, one past the end; the outer min
        // brings it back to 63. The clamp comes first because a negative float must not be
        // converted to an unsigned value.
        const uint32_t px = std::min(uint32_t(std::clamp(v.u, 0.0f, 1.0f) * float(w)), w - 1);
        const uint32_t py = std::min(uint32_t(std::clamp(v.v, 0.0f, 1.0f) * float(h)), h - 1);
        const uint8_t* p = picture.GetPixels() + (size_t(py) * w + px) * bytes;
        const int sum = p[0] + p[1] + p[2];
        darkest = std::min(darkest, sum);
        brightest = std::max(brightest, sum);
        // A colour counts as white when even its weakest channel reaches 200: (255, 240, 190)
        // passes, (210, 205, 200) fails. The order of the channels plays no part.
        EXPECT_LT(std::min({p[0], p[1], p[2]}), 200) << "vertex " << i << " is white";
    }
    EXPECT_GT(brightest - darkest, 150) << "the pointer is one flat colour";
    EXPECT_EQ(Complaints(), "");
}

TEST_F(DatagenSamples, SoundsReadAndTheMusicStreams)
{
    {
        SoundFileReaderWAV click(&log, files.get(), "samples\\sounds\\click.wav");
        EXPECT_GT(click.GetDataSize(), 0u);
        // Both sounds are measured against the same limit of 0x100000 bytes: the click has to stay
        // within it, the music has to exceed it.
        EXPECT_LE(click.GetDataSize(), 0x100000u);
        EXPECT_EQ(click.GetBits(), 16);
    }
    {
        SoundFileReaderOGG theme(&log, files.get(), "samples\\music\\theme.ogg");
        EXPECT_GT(theme.GetDataSize(), 0x100000u) << "music must be long enough to stream";
        EXPECT_EQ(theme.GetChannels(), 2);
        // The decoder delivers the whole stream it announced.
        std::vector<uint8_t> chunk(0x8000);
        // Adds up what was really decoded, in pieces of at most 0x8000 bytes, to be compared with
        // the size the reader announced.
        uint64_t total = 0;
        bool end = false;
        while (!end) {
            uint32_t delivered = 0;
            theme.Read(chunk.data(), uint32_t(chunk.size()), &delivered, &end);
            total += delivered;
            // A read that delivers nothing and does not report the end would repeat for ever.
            // Leaving the loop turns that into a failed size comparison below.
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
        // The prefix has 9 characters and the ending 4: "ui\fonts\ru.ini" is 15 long, so 15 - 9 -
        // 4 = 2 characters are taken from position 9, giving "ru".
        const std::string code = list.substr(9, list.size() - 9 - 4); // ui\fonts\<code>.ini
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
        // "UNKNOWN" is the text that stands for a key not found, so a real text must differ from
        // it.
        EXPECT_NE(texts.GetText("GAME_TITLE"), u"UNKNOWN") << code;
        EXPECT_NE(texts.GetText("CANCEL"), u"UNKNOWN") << code;
        for (const char* key : {"GAME_TITLE", "OK", "CANCEL", "YES", "NO", "BACK", "LOADING", "SAMPLE_TEXT"})
            characters += texts.GetText(key);
        if (code == "ru") {
            // One known translation shows that the Russian texts really are in Russian and that
            // their encoding survived the trip through the pack.
            EXPECT_EQ(texts.GetText("CANCEL"), u"Отмена");
        }

        std::unique_ptr<FileTextual> file(files->OpenTextual("data\\" + list, false));
        // The list opens with two integers, the number of fonts and the id of the console's font;
        // one record per font follows, with the font's position as its id.
        const int32_t count = file->ReadInt();
        const int32_t console = file->ReadInt();
        ASSERT_GE(count, 11) << "the screens use font ids 0 to 10";
        ASSERT_GE(console, 0);
        ASSERT_LT(console, count);
        for (int32_t id = 0; id < count; ++id) {
            // Each record is three words, three floats and two flags, read strictly in that order.
            // A field left out here would shift all the reads after it.
            std::string fontFile, diffuse, opacity;
            ASSERT_TRUE(file->ReadWord(fontFile, false));
            ASSERT_TRUE(file->ReadWord(diffuse, false));
            ASSERT_TRUE(file->ReadWord(opacity, false));
            const float size = file->ReadFloat();
            const float space = file->ReadFloat();
            const float spacing = file->ReadFloat();
            // This flag is not checked, but it has to be read to get to the monospace flag behind
            // it.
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
                // std::hex is put in after the font id, so the id prints in decimal and the
                // character's code in hexadecimal.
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

namespace {

// A model without animation data counts as one frame, so a still model and a model with a single
// frame look the same to the checks below.
uint32_t FrameCount(const Model* model)
{
    const AnimationControl* animation = model->GetAnimation();
    return animation ? animation->GetFrameCount() : 1u;
}

} // namespace

// The frame counts the game's screens and board rely on: a model with too
// few frames freezes a look or hides a state.
TEST_F(DatagenSamples, GameModelsHaveTheFramesTheScreensNeed)
{
    std::unique_ptr<FileTextual> info(files->OpenTextual("data\\levels\\stages_info.ini", false));
    ASSERT_TRUE(info);
    const int32_t stages = info->ReadInt();
    ASSERT_GE(stages, 1);

    // Returns 0 when the model is a fallback, recognised by its name, which keeps a missing file
    // apart from a still model with its 1 frame. The model is freed on return.
    auto frames = [&](const std::string& name) -> uint32_t {
        std::unique_ptr<Model> model(models->LoadModelUnmanaged(name, nullptr, 0));
        if (!model || model->GetName() != name)
            return 0; // missing: a fallback
        return FrameCount(model.get());
    };
    const std::string items = "game_objects\\pumpkin\\", menus = "ui\\menus\\models\\",
                      map = "ui\\menus\\map\\models\\";
    // The shadow must have exactly as many frames as this item, so its count is measured from the
    // generated model instead of being written down here.
    const uint32_t itemFrames = frames(items + "pumpkin_0.mlf");
    // "least" is a lower bound, or the required count itself when "exact" is set.
    struct Case {
        std::string name;
        uint32_t least;
        bool exact;
    };
    std::vector<Case> cases = {
        {"game_objects\\cell\\cell_select.mlf", 51, false},
        {"game_objects\\shadow\\shadow.mlf", itemFrames, true},
        {menus + "main_menu\\window.mlf", 15, false},
        {menus + "big_window\\window.mlf", 15, false},
        {menus + "small_window\\window.mlf", 15, false},
        {menus + "start_game\\window.mlf", 15, false},
        {menus + "level_complete\\frame.mlf", 15, false},
        {menus + "game_logic\\mana.mlf", 2, true},
        {menus + "game_logic\\energy.mlf", 2, true},
        {menus + "level_complete\\mana.mlf", 2, true},
        {menus + "controls\\upgrade.mlf", 2u * uint32_t(stages), true},
        // Its own appear animation would overwrite the stage frames.
        {menus + "level_complete\\upgrade.mlf", 1, true},
        {menus + "background\\frame.mlf", 2, false},
        {menus + "background\\logo_brightmoth.mlf", 2, false},
        {menus + "background\\mount_title.mlf", 2, false},
    };
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        cases.push_back({items + "pumpkin_" + n + ".mlf", 81, false});
        cases.push_back({items + "pumpkin_" + n + "_disapper.mlf", 16, false});
    }
    for (const char* node : {"start", "finish", "check_point", "path", "path_check_point"})
        cases.push_back({map + node + ".mlf", 6, false}); // reached .. shadow: frames 0-5
    for (const Case& c : cases) {
        const uint32_t n = frames(c.name);
        // Checked on its own so that a missing file is reported as missing and not as a model with
        // too few frames.
        ASSERT_NE(n, 0u) << "missing " << c.name;
        if (c.exact) {
            EXPECT_EQ(n, c.least) << c.name;
        } else {
            EXPECT_GE(n, c.least) << c.name;
        }
    }
    EXPECT_EQ(Complaints(), "");
}

// background.ini: an immediate layer, and a layer for every progress value
// the campaign reaches (0 .. the stage count, the last one a finished game).
TEST_F(DatagenSamples, MenuBackgroundHasALayerForEveryReachableProgress)
{
    std::unique_ptr<FileTextual> info(files->OpenTextual("data\\levels\\stages_info.ini", false));
    const int32_t stages = info->ReadInt();
    std::unique_ptr<FileTextual> list(files->OpenTextual("data\\ui\\menus\\background\\background.ini", false));
    ASSERT_TRUE(list);
    const int32_t count = list->ReadInt();
    ASSERT_GT(count, 0);
    // One slot more than there are stages, since progress runs from 0 up to and including the
    // stage count: 3 stages need slots 0 to 3.
    std::vector<int> perThreshold(size_t(stages) + 1, 0);
    int immediate = 0;
    for (int32_t i = 0; i < count; ++i) {
        std::string model, particles;
        ASSERT_TRUE(list->ReadWord(model, false));
        ASSERT_TRUE(list->ReadWord(particles, false));
        // The two variables are initialised from left to right, so the minimum is read from the
        // file before the maximum.
        const float pauseMin = list->ReadFloat(), pauseMax = list->ReadFloat();
        EXPECT_LE(pauseMin, pauseMax) << model;
        immediate += list->ReadInt() != 0;
        const int32_t threshold = list->ReadInt();
        // Both bounds are asserted before the threshold is used as an index into perThreshold.
        ASSERT_GE(threshold, 0) << model;
        ASSERT_LE(threshold, stages) << model << ": a progress no campaign reaches";
        ++perThreshold[size_t(threshold)];
        EXPECT_TRUE(files->Exists("data\\ui\\menus\\background\\models\\" + model + ".mlf")) << model;
        // "_none_" marks a layer without particles, so there is no file to look for.
        if (particles != "_none_") {
            EXPECT_TRUE(files->Exists("data\\ui\\menus\\background\\particles\\" + particles + ".psf")) << particles;
        }
    }
    EXPECT_GE(immediate, 1);
    for (int32_t p = 0; p <= stages; ++p) {
        EXPECT_GE(perThreshold[size_t(p)], 1) << "no layer for progress " << p;
    }
}

// Every key of every text source reaches the game, and every character of a
// language's texts is in every font of that language's list.
TEST_F(DatagenSamples, EveryTextKeyLoadsAndEveryFontHoldsItsCharacters)
{
    // The keys come from the text sources and not from the pack; a key the generator dropped would
    // go unnoticed if the generated files were their own reference.
    const std::filesystem::path sources = std::filesystem::path(SourcesDir()) / "texts";
    int languages = 0;
    for (const auto& folder : std::filesystem::directory_iterator(sources)) {
        const std::string code = folder.path().filename().string();
        ++languages;
        GUITextManager texts(&log, files.get());
        std::vector<std::string> keys;
        for (const auto& source : std::filesystem::directory_iterator(folder.path())) {
            const std::string group = source.path().stem().string();
            // Each source file is expected to become a group of the same stem, in the folder of
            // its language.
            texts.LoadTextFile("ui\\texts\\" + code + "\\" + group + ".ini");
            std::ifstream in(source.path());
            std::string line;
            while (std::getline(in, line)) {
                // The key ends at the first " = ", so a value may contain the same characters
                // again. Comment lines, empty lines and lines without the separator give no key.
                const size_t equals = line.find(" = ");
                if (line.empty() || line[0] == '#' || equals == std::string::npos)
                    continue;
                keys.push_back(line.substr(0, equals));
            }
        }
        // Guards the loops below: if the source format changed and no line parsed, they would all
        // pass with nothing to check.
        ASSERT_GT(keys.size(), 100u) << code;
        std::u16string characters;
        for (const std::string& key : keys) {
            const std::u16string text = texts.GetText(key);
            EXPECT_NE(text, u"UNKNOWN") << code << " " << key;
            characters += text;
        }
        // std::unique removes equal neighbours only, so the sort has to come first. Each character
        // is then looked up once per font instead of once per occurrence.
        std::sort(characters.begin(), characters.end());
        characters.erase(std::unique(characters.begin(), characters.end()), characters.end());

        // A multi-line text K has K_SIZE lines K_0 .. K_(SIZE-1), and no more.
        const std::set<std::string> known(keys.begin(), keys.end());
        for (const std::string& key : keys) {
            // The length test comes first because size() - 5 would wrap round to a huge position
            // for a shorter key.
            if (key.size() < 5 || key.compare(key.size() - 5, 5, "_SIZE") != 0)
                continue;
            const std::u16string value = texts.GetText(key);
            // Digits alone are accepted, so std::stoi below finds a number to convert, and
            // narrowing each char16_t to char loses nothing.
            ASSERT_TRUE(!value.empty() &&
                        std::all_of(value.begin(), value.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
                << code << " " << key;
            const int lines = std::stoi(std::string(value.begin(), value.end()));
            // Cuts off "SIZE" but keeps the underscore: "HELP_SIZE" with the value 3 gives
            // "HELP_", so HELP_0 to HELP_2 must exist and HELP_3 must not.
            const std::string stem = key.substr(0, key.size() - 4);
            EXPECT_GE(lines, 1) << code << " " << key;
            for (int i = 0; i < lines; ++i) {
                EXPECT_TRUE(known.count(stem + std::to_string(i))) << code << " " << stem << i;
            }
            EXPECT_FALSE(known.count(stem + std::to_string(lines))) << code << " " << key << " too small";
        }
        // Texts the code completes: the greeting gets ", <name>!", the combo its count.
        EXPECT_EQ(texts.GetText("MAIN_MENU_WELCOME").find(u'%'), std::u16string::npos) << code;
        // The placeholder has to survive translation unchanged, because the count is put in its
        // place.
        EXPECT_NE(texts.GetText("GAME_LOGIC_COMBO").find(u"%COMBO%"), std::u16string::npos) << code;

        std::unique_ptr<FileTextual> list(files->OpenTextual("data\\ui\\fonts\\" + code + ".ini", false));
        ASSERT_TRUE(list) << code;
        const int32_t count = list->ReadInt();
        list->ReadInt();
        std::vector<std::string> pictures;
        for (int32_t id = 0; id < count; ++id) {
            std::string fontFile, diffuse, opacity;
            ASSERT_TRUE(list->ReadWord(fontFile, false));
            ASSERT_TRUE(list->ReadWord(diffuse, false));
            // The position in this list equals the font id, which the comparison of looks below
            // depends on.
            pictures.push_back(diffuse);
            ASSERT_TRUE(list->ReadWord(opacity, false));
            // Skips the five fields after the words, three numbers and two flags, to reach the
            // next font's record.
            for (int skip = 0; skip < 5; ++skip)
                list->ReadFloat();
            ShaderDescriptor descriptor(0);
            MakeSpriteShaderDescriptor(descriptor, 1, 1, diffuse, opacity, true);
            GUIFont font(&log, files.get(), shaders.get(), models.get(), cameras->GetDefaultCamera(), &descriptor,
                         fontFile);
            for (char16_t c : characters) {
                // Line breaks steer the layout and are not drawn, so a font need not have glyphs
                // for them.
                if (c == u'\n' || c == u'\r')
                    continue;
                EXPECT_TRUE(font.HasGlyph(c)) << code << " font " << id << " lacks U+" << std::hex << unsigned(c);
            }
        }
        // A state has its own look: list rows plain (3), current or new (4)
        // and hovered (5); main-menu labels normal (7) and pressed (9).
        ASSERT_GT(pictures.size(), 9u) << code;
        // Compares the names of the diffuse pictures, not their pixels: two fonts pass as soon as
        // they use different files.
        for (const auto& [a, b] : {std::pair<int, int>{3, 4}, {3, 5}, {4, 5}, {7, 9}})
            EXPECT_NE(pictures[size_t(a)], pictures[size_t(b)])
                << code << ": fonts " << a << " and " << b << " look alike";
    }
    // A language folder added to or removed from the sources needs this number changed with it.
    EXPECT_EQ(languages, 7);
    EXPECT_EQ(Complaints(), "");
}

// The map window's picture (stretched over the window's model) draws the
// road the campaign follows: under every node and between each node and the
// next, and nowhere between the rows.
TEST_F(DatagenSamples, MapPictureDrawsTheRoadFromNodeToNode)
{
    std::unique_ptr<FileBinary> map(files->Open("data\\ui\\menus\\map\\map.gmf", false));
    ASSERT_TRUE(map);
    std::vector<uint8_t> bytes(map->GetSize());
    map->Read(bytes.data(), uint32_t(bytes.size()));
    uint32_t count = 0;
    // The node count sits at byte 13, an offset not aligned for a 32-bit read, hence the memcpy.
    std::memcpy(&count, &bytes[13], 4);
    ASSERT_GE(count, 2u);
    // After 17 bytes of header each node takes 4 bytes and a matrix of 16 floats, 68 in all; two
    // nodes make 17 + 136 = 153 bytes. The exact match ensures that the reads in the loop stay
    // inside the buffer.
    ASSERT_EQ(bytes.size(), 17u + 68u * count);
    std::vector<std::pair<float, float>> nodes;
    for (uint32_t i = 0; i < count; ++i) {
        float m[16];
        std::memcpy(m, &bytes[17 + 68 * i + 4], sizeof m);
        // Elements 3 and 7 end the first two rows of the matrix and hold the node's x and y
        // position.
        nodes.emplace_back(m[3], m[7]);
    }

    // The window's place, as the menu models are authored.
    std::ifstream menus(SourcesDir() + "/game_objects/menus.txt");
    std::string line;
    Vector3 low, high;
    bool found = false;
    while (std::getline(menus, line))
        if (line.rfind("start_game\\window.mlf =", 0) == 0) {
            // The four numbers after the equals sign are the window's lower and upper corners in x
            // and y; z is neither read nor needed.
            std::istringstream(line.substr(line.find('=') + 1)) >> low.x >> low.y >> high.x >> high.y;
            found = true;
        }
    ASSERT_TRUE(found);
    Image picture;
    ASSERT_TRUE(picture.Load(&log, files.get(), "data\\ui\\menus\\models\\textures\\map.tga"));
    const uint32_t w = picture.GetWidth(), h = picture.GetHeight();
    // Maps a point in the window's plane to a pixel: with low.x = 0, high.x = 200 and w = 512, x =
    // 50 falls on column 128. The upper edge is clamped, the lower is not, so points must not lie
    // below low. The factor 4 expects a 32-bit picture.
    auto at = [&](float x, float y) {
        const uint32_t px = uint32_t((x - low.x) / (high.x - low.x) * float(w));
        const uint32_t py = uint32_t((y - low.y) / (high.y - low.y) * float(h));
        const uint8_t* p = picture.GetPixels() + (size_t(std::min(py, h - 1)) * w + std::min(px, w - 1)) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Sum of the channel differences, from 0 for equal colours to 765 for black against white.
    auto apart = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    // The colour under the first node serves as the road's colour for all later comparisons. A
    // picture of one single colour would match everywhere, which is what the last check, on plain
    // ground, rules out.
    const std::array<int, 3> road = at(nodes[0].first, nodes[0].second);
    float lowest = nodes[0].second;
    for (size_t i = 0; i < nodes.size(); ++i) {
        lowest = std::min(lowest, nodes[i].second);
        EXPECT_LT(apart(at(nodes[i].first, nodes[i].second), road), 30) << "node " << i;
        if (i > 0) {
            // The midpoint lies on the road only if the picture joins neighbouring nodes by a
            // nearly straight stretch.
            const float mx = 0.5f * (nodes[i - 1].first + nodes[i].first);
            const float my = 0.5f * (nodes[i - 1].second + nodes[i].second);
            EXPECT_LT(apart(at(mx, my), road), 30) << "between nodes " << i - 1 << " and " << i;
        }
    }
    // Below the last row, clear of every node: the window's plain ground.
    EXPECT_GT(apart(at(nodes[0].first + 40.0f, lowest - 30.0f), road), 60);
    EXPECT_EQ(Complaints(), "");
}
