/*
 * Builds the game's named shader users, models and particle systems and owns them until it is
 * destroyed. StartLoad runs Load, which first makes a default object of each kind and then reads
 * each XML list in resourceFiles, so those paths must be set beforehand. ProcessResourceNode walks
 * a parsed list, repeats the content of loops, turns enclosing tags into a name prefix and passes
 * each finished object to an Add method. These methods share one rule: a map keeps the first
 * object of a name, and a refused one is destroyed at once.
 */
#include "framework/core/DataKeeper.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemManager.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/ShaderUser.h"
#include "engine/scene/SpriteGroup.h"
#include "engine/scene/SpriteGroupManager.h"
#include "tools/XMLNode.h"
#include "tools/XMLParser.h"

using namespace KestrelEngine;

namespace GameFramework {

// The managers are taken from the parameter, not from the field of the same name, so the order of
// the fields does not matter. The engine must already have a shader manager, because the texture
// manager is asked from it directly.
DataKeeper::DataKeeper(Engine* engine, const std::string& languageCode)
    : engine(engine), messageManager(engine->GetMessageManager()), fileManager(engine->GetFileManager()),
      shaderManager(engine->GetShaderManager()), textureManager(engine->GetShaderManager()->GetTextureManager()),
      modelManager(engine->GetModelManager()), spriteGroupManager(engine->GetSpriteGroupManager()),
      particleSystemManager(engine->GetParticleSystemManager()), languageCode(languageCode)
{ }

// The managers are still used here, so the keeper has to go before the engine; GameBase deletes
// its data objects in that order.
DataKeeper::~DataKeeper()
{
    // Shader users were made by the shader manager and go back through it, while the other kinds
    // were created unmanaged and are deleted directly.
    for (auto& entry : shaderUsers)
        shaderManager->DestroyShaderUser(entry.second);
    for (auto& entry : models)
        delete entry.second;
    for (auto& entry : spriteGroups)
        delete entry.second;
    for (auto& entry : particleSystems)
        delete entry.second;
    shaderManager->DestroyShaderUser(defaultShaderUser);
    delete defaultModel;
    delete defaultSpriteGroup;
    delete defaultParticleSystem;
}

void DataKeeper::StartLoad()
{
    Load();
}

void DataKeeper::Load()
{
    // The default shader user comes first because the default sprite group is built with it. Run
    // this once per keeper: a second run would replace the default pointers, and the destructor
    // frees only what they hold last.
    defaultShaderUser = shaderManager->CreateShaderUser(ShaderDescriptor(0u));
    // A box from -1 to 1 on each axis, so 2 units wide and centred on the origin.
    defaultModel = modelManager->CreateBoxModelUnmanaged(Vector3(-1.0f, -1.0f, -1.0f), Vector3(1.0f, 1.0f, 1.0f),
                                                         nullptr, nullptr, 0);
    defaultSpriteGroup = spriteGroupManager->CreateSpriteGroupUnmanaged(1, defaultShaderUser, nullptr);
    defaultParticleSystem = particleSystemManager->CreateParticleSystemUnmanaged(nullptr);
    // The default group and particle system exist only to be held, so they are hidden and do not
    // appear in the scene.
    defaultSpriteGroup->SetVisible(false);
    defaultParticleSystem->SetVisible(false);
    for (const std::string& path : resourceFiles)
        LoadResourceFile(path);
}

namespace {

// The file's folder from "data\" on: data\ui\menus\res.xml gives ui\menus, a
// list directly in data\ gives "". A folder without "data\" stays whole.
std::string ResourceBasePath(const std::string& path)
{
    const std::size_t slash = path.rfind('\\');
    if (slash == std::string::npos)
        return "";
    const std::string folder = path.substr(0, slash + 1);
    const std::size_t data = folder.find("data\\");
    if (data == std::string::npos)
        return folder.substr(0, slash);
    const std::string rest = folder.substr(data + 5);
    return rest.empty() ? rest : rest.substr(0, rest.size() - 1);
}

std::string JoinPath(const std::string& base, const std::string& name)
{
    return base.empty() ? name : base + "\\" + name;
}

std::string Text(GameTools::XMLNode* node, const char* attribute, const std::string& fallback)
{
    GameTools::XMLValue* value = node->GetAttribute(attribute);
    return value ? value->AsString() : fallback;
}

int Int(GameTools::XMLNode* node, const char* attribute, int fallback)
{
    GameTools::XMLValue* value = node->GetAttribute(attribute);
    return value ? value->AsInt() : fallback;
}

// The numbers are passed straight to ShaderDescriptor as its animation type. A missing or unknown
// word gives 0, without a log entry.
uint32_t AnimationType(const std::string& text)
{
    if (text == "net")
        return 1;
    if (text == "diffuse")
        return 2;
    if (text == "opacity")
        return 3;
    if (text == "diffuse_and_opacity")
        return 4;
    return 0;
}

} // namespace

void DataKeeper::LoadResourceFile(const std::string& path)
{
    GameTools::XMLParser parser(engine);
    GameTools::XMLNode root;
    try {
        parser.Parse(&root, path);
    } catch (const FileError& error) {
        // A list that cannot be read is logged and does not stop the others. The walk below still
        // runs on whatever the root holds.
        messageManager->LogError(error.GetText());
    }
    std::vector<std::string> counterNames;
    std::vector<uint32_t> counterValues;
    // The counter lists start empty for each file, so a loop in one list cannot affect names in
    // another.
    ProcessResourceNode(&root, ResourceBasePath(path), "", counterNames, counterValues);
}

// A node is one of three things: a loop, a named resource, or a group whose tag extends the
// prefix. Inside a "resources" root, a "menu" group with a shader named "button" registers the key
// "menu/button".
void DataKeeper::ProcessResourceNode(GameTools::XMLNode* node, const std::string& basePath, const std::string& prefix,
                                     std::vector<std::string>& counterNames, std::vector<uint32_t>& counterValues,
                                     unsigned depth)
{
    // The limit keeps a deeply nested list from exhausting the stack. Loops count as a level too,
    // and only the branch that goes too deep is dropped.
    if (depth > MAX_RESOURCE_DEPTH) {
        messageManager->LogError("(DataKeeper::ProcessResourceNode): Resource list nested deeper than " +
                                 UnsignedToString(MAX_RESOURCE_DEPTH) + " levels, \"" + node->GetName() + "\" skipped");
        return;
    }
    const std::string& tag = node->GetName();
    if (tag == "loop") {
        // Names and values form two parallel stacks, with the innermost loop at the back. Both are
        // pushed here and popped together below, or the counters of outer loops would be paired
        // with the wrong values.
        counterNames.push_back(Text(node, "counter", "i"));
        counterValues.push_back(0);
        const uint32_t start = static_cast<uint32_t>(Int(node, "start", 0));
        // A negative count would read as some four billion turns: none instead.
        const int countValue = Int(node, "count", 0);
        const uint32_t count = countValue < 0 ? 0u : static_cast<uint32_t>(countValue);
        // Without children the counter is seen by nothing: skip the turns.
        if (!node->GetChildren().empty()) {
            // The count is the end that the counter does not reach: start 2 and count 5 give 2, 3
            // and 4. A negative start becomes a huge unsigned number and gives no turns.
            for (uint32_t v = start; v < count; ++v) {
                counterValues.back() = v;
                for (GameTools::XMLNode* child : node->GetChildren())
                    ProcessResourceNode(child, basePath, prefix, counterNames, counterValues, depth + 1);
            }
        }
        counterNames.pop_back();
        counterValues.pop_back();
        return;
    }

    // A name marks a resource, and its children are not visited. Without one, even a "model" or
    // "shader" tag is treated as a group.
    const std::string name = Text(node, "name", "");
    if (!name.empty()) {
        // A node without a language serves every language; one with a language is skipped unless
        // it equals the keeper's code. Variants can thus share one name without being reported as
        // duplicates.
        GameTools::XMLValue* language = node->GetAttribute("language");
        if (language && language->AsString() != languageCode)
            return;
        const std::string key = prefix + ExpandCounter(name, counterNames, counterValues);
        const auto expanded = [&](const std::string& text) { return ExpandCounter(text, counterNames, counterValues); };
        if (tag == "model") {
            const std::string file = JoinPath(basePath, expanded(Text(node, "file_name", "unknown_file_name")));
            GameTools::XMLValue* colors = node->GetAttribute("color_verticies");
            // Vertex colours are off unless the attribute is present and true. It must be spelled
            // "color_verticies" in the lists, as any other spelling is ignored.
            Model* model = modelManager->LoadModelUnmanaged(file, nullptr, colors && colors->AsBool() ? 0x20u : 0u);
            // The speed applies only to a model that was loaded and has an animation; otherwise it
            // is ignored.
            if (GameTools::XMLValue* speed = node->GetAttribute("animation_speed"))
                if (model && model->GetAnimation())
                    model->GetAnimation()->speed = speed->AsFloat();
            AddModel(key, model);
        } else if (tag == "shader") {
            GameTools::XMLValue* diffuse = node->GetAttribute("diffuse_file_name");
            GameTools::XMLValue* opacity = node->GetAttribute("opacity_file_name");
            // A missing attribute stays an empty name. Joining it to the folder would produce a
            // path that names no file.
            const std::string diffuseName = diffuse ? JoinPath(basePath, expanded(diffuse->AsString())) : "";
            std::string opacityName = opacity ? opacity->AsString() : "";
            // "32bit" is a keyword and not a file name, so it must reach the descriptor without a
            // folder in front.
            if (opacity && opacityName != "32bit")
                opacityName = JoinPath(basePath, expanded(opacityName));
            GameTools::XMLValue* clamp = node->GetAttribute("clamp");
            GameTools::XMLValue* netSize = node->GetAttribute("net_size");
            const std::pair<int, int> net = netSize ? netSize->AsIntPair() : std::make_pair(1, 1);
            GameTools::XMLValue* speed = node->GetAttribute("animation_speed");
            // Attributes left out give a net of 1 by 1, one frame, speed 0 and clamping on, which
            // suits a plain still image.
            const ShaderDescriptor descriptor(
                true, AnimationType(Text(node, "animation_type", "")), static_cast<uint32_t>(net.first),
                static_cast<uint32_t>(net.second), static_cast<uint32_t>(Int(node, "frame_count", 1)),
                speed ? speed->AsFloat() : 0.0f, diffuseName, opacityName, clamp ? clamp->AsBool() : true);
            AddShaderUser(key, shaderManager->CreateShaderUser(descriptor));
        }
        return;
    }

    // The "resources" tag adds nothing to the prefix at any level, so it can wrap a list without
    // changing its keys.
    const std::string childPrefix = tag.empty() || tag == "resources" ? prefix : prefix + tag + "/";
    for (GameTools::XMLNode* child : node->GetChildren())
        ProcessResourceNode(child, basePath, childPrefix, counterNames, counterValues, depth + 1);
}

namespace {

// Shared by the three registrations: the first object of a name stays; a
// duplicate is logged and handed to dispose.
template <typename T, typename Dispose>
bool Register(std::map<std::string, T*>& map, const std::string& name, T* object, MessageManager* log,
              const char* operation, const char* kind, Dispose dispose)
{
    // A null object is refused without a log entry, so the Add methods can be handed the result of
    // a failed load.
    if (!object)
        return false;
    // emplace leaves an existing entry alone, so pointers already taken from the map stay valid.
    if (map.emplace(name, object).second)
        return true;
    log->LogError(std::string("(DataKeeper::") + operation + "): " + kind + " \"" + name + "\" is duplicated");
    dispose(object);
    return false;
}

} // namespace

// Takes over the object in every case. After a false result it has been destroyed, and the caller
// must not use it again.
bool DataKeeper::AddShaderUser(const std::string& name, ShaderUser* user)
{
    return Register(shaderUsers, name, user, messageManager, "AddShaderUser", "Shader User",
                    [this](ShaderUser* refused) { shaderManager->DestroyShaderUser(refused); });
}

bool DataKeeper::AddModel(const std::string& name, Model* model)
{
    return Register(models, name, model, messageManager, "AddModel", "Model", [](Model* refused) { delete refused; });
}

bool DataKeeper::AddParticleSystem(const std::string& name, ParticleSystem* system)
{
    return Register(particleSystems, name, system, messageManager, "AddParticleSystem", "Particle System",
                    [](ParticleSystem* refused) { delete refused; });
}

// The null test comes first so that no name is made for nothing.
bool DataKeeper::AddUnnamedShaderUser(ShaderUser* user)
{
    return user && AddShaderUser(GeneratedName(shaderUsers.size()), user);
}

bool DataKeeper::AddUnnamedModel(Model* model)
{
    return model && AddModel(GeneratedName(models.size()), model);
}

bool DataKeeper::AddUnnamedParticleSystem(ParticleSystem* system)
{
    return system && AddParticleSystem(GeneratedName(particleSystems.size()), system);
}

std::string DataKeeper::GeneratedName(std::size_t entries)
{
    // The number follows the size of the map, which grows with each accepted object, so the next
    // generated name differs. Named entries count as well: with 3 entries the name is
    // FIRST_GENERATED_NAME + 3, written with width 9.
    return UnsignedToString(static_cast<uint32_t>(entries + FIRST_GENERATED_NAME), 9);
}

// Replaces %name% or %nameWIDTH% with the counter's current value, going from the outermost loop
// inwards. Text without a placeholder comes back unchanged.
std::string DataKeeper::ExpandCounter(const std::string& text, const std::vector<std::string>& counterNames,
                                      const std::vector<uint32_t>& counterValues)
{
    std::string result = text;
    const std::size_t count = std::min(counterNames.size(), counterValues.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string opening = "%" + counterNames[i];
        const std::size_t start = result.find(opening);
        if (start == std::string::npos)
            continue;
        const std::size_t close = result.find('%', start + opening.size());
        if (close == std::string::npos)
            continue;
        // In "tile_%i2%.jpg" the opening "%i" is at 5 and the closing sign at 8, so the width text
        // is "2" and the token "%i2%". With i at 7 the token is replaced by 7 written with width
        // 2. Without digits the width is 0.
        const std::string widthText = result.substr(start + opening.size(), close - start - opening.size());
        const int width = widthText.empty() ? 0 : StringToInt(widthText);
        const std::string token = result.substr(start, close - start + 1);
        ReplaceAll(result, token, UnsignedToString(counterValues[i], width));
    }
    return result;
}

} // namespace GameFramework
