/*
 * Builds shader descriptors from parameters, from a file or as copies, and compares them for
 * sharing. The constructors start from SetDefaults, and new stages go in through AddStage, which
 * puts names in lower case and refreshes the hash. That hash covers only the image names, so
 * Equals uses it as a quick first test and then checks the stages. The sprite builders also read
 * the shared spriteMipMapping switch.
 */
#include "engine/scene/ShaderDescriptor.h"

#include <memory>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/scene/SceneFileFormats.h"

namespace KestrelEngine {

namespace {

// Read when a sprite descriptor is built, so a change does not touch descriptors that exist
// already.
bool spriteMipMapping = false;

TextureAddress AddressFor(bool clamp)
{
    return clamp ? TextureAddress::Clamp : TextureAddress::Wrap;
}

// Counts decimal digits: 9 gives 1, and 100 goes to 10 and then 1, which gives 3. Zero counts as
// one digit.
uint32_t DigitCount(uint32_t n)
{
    uint32_t k = 1;
    while (n >= 10) {
        n /= 10;
        ++k;
    }
    return k;
}

// Copies raw bytes, so T must be a plain type and the value is taken in the machine's own byte
// order.
template <typename T>
T ReadValue(FileBinary& file)
{
    T value;
    file.Read(&value, sizeof(T));
    return value;
}

// Each channel has its own statement because C++ does not fix the order in which function
// arguments are evaluated, and the reads must follow the file.
Color ReadColor(FileBinary& file)
{
    Color c;
    c.r = ReadValue<float>(file);
    c.g = ReadValue<float>(file);
    c.b = ReadValue<float>(file);
    c.a = ReadValue<float>(file);
    return c;
}

} // namespace

// The plain members have no initializers, so each constructor calls this before anything else. A
// hash of 0 is also what UpdateHash gives for no stages.
void ShaderDescriptor::SetDefaults(uint32_t flags_)
{
    flags = flags_;
    diffuseColor = Color(1, 1, 1, 1);
    ambientColor = Color(1, 1, 1, 1);
    specularColor = Color(1, 1, 1, 1);
    emissiveColor = Color(0, 0, 0, 1);
    power = 0.0f;
    specularIntensity = 0.0f;
    sourceBlend = BlendFactor::Zero;
    destinationBlend = BlendFactor::Zero;
    stageCount = 0;
    stages[0] = ShaderStage();
    stages[1] = ShaderStage();
    hash = 0;
}

ShaderDescriptor::ShaderDescriptor(uint32_t flags_)
{
    SetDefaults(flags_);
}

ShaderDescriptor::ShaderDescriptor(const ShaderDescriptor& other)
{
    SetDefaults(0);
    *this = other;
}

ShaderDescriptor& ShaderDescriptor::operator=(const ShaderDescriptor& other)
{
    if (this == &other)
        return *this;
    flags = other.flags;
    diffuseColor = other.diffuseColor;
    ambientColor = other.ambientColor;
    specularColor = other.specularColor;
    emissiveColor = other.emissiveColor;
    power = other.power;
    specularIntensity = other.specularIntensity;
    sourceBlend = other.sourceBlend;
    destinationBlend = other.destinationBlend;
    stageCount = other.stageCount;
    // Stages past the count are reset, so names from the old value do not linger in unused places.
    for (uint32_t i = 0; i < SHADER_MAX_STAGES; ++i)
        stages[i] = i < stageCount ? other.stages[i] : ShaderStage();
    // Must follow the copying of stages and count, since it sums the names they hold.
    UpdateHash();
    return *this;
}

ShaderDescriptor::ShaderDescriptor(bool mipMapping, uint32_t animationMode, uint32_t columns, uint32_t rows,
                                   uint32_t frameCount, float framesPerSecond, const std::string& diffuseName,
                                   const std::string& opacityName, bool clamp)
{
    // Blending is decided by the name as given, before the "32bit" marker is taken out.
    SetDefaults(opacityName.empty() ? 0 : FLAG_ALPHA_BLEND);
    if (!opacityName.empty()) {
        sourceBlend = BlendFactor::SrcAlpha;
        destinationBlend = BlendFactor::InvSrcAlpha;
    }
    // The marker becomes an empty name so that it is not loaded as an image.
    const std::string opacity = ToLower(opacityName) == "32bit" ? std::string() : opacityName;
    AddStage(mipMapping ? ShaderStage::FLAG_MIPMAP : 0, animationMode, columns, rows, frameCount, framesPerSecond,
             diffuseName, opacity, AddressFor(clamp));
}

ShaderDescriptor::ShaderDescriptor(bool mipMapping, const std::string& diffuseName, const std::string& opacityName,
                                   bool clamp)
{
    SetDefaults(opacityName.empty() ? 0 : FLAG_ALPHA_BLEND);
    if (!opacityName.empty()) {
        sourceBlend = BlendFactor::SrcAlpha;
        destinationBlend = BlendFactor::InvSrcAlpha;
    }
    // Without a stage, the blend flag and factors set above still stand.
    if (!diffuseName.empty()) {
        const std::string opacity = opacityName == "32bit" ? std::string() : opacityName;
        AddSimpleStage(mipMapping ? ShaderStage::FLAG_MIPMAP : 0, diffuseName, opacity, AddressFor(clamp));
    }
}

ShaderDescriptor::ShaderDescriptor(MessageManager* log, FileManager* files, const std::string& fileName)
{
    SetDefaults(0);
    // A FileError is logged here and passed on as Error. The FatalError that AddStage raises for a
    // third stage is not logged here.
    try {
        ReadFile(files, fileName);
    } catch (const FileError& error) {
        if (log)
            log->LogError(error.GetText());
        throw Error(error.GetText());
    }
}

ShaderDescriptor::~ShaderDescriptor() = default;

void ShaderDescriptor::ReadFile(FileManager* files, const std::string& fileName)
{
    // The unique_ptr frees the file on the throwing paths too.
    std::unique_ptr<FileBinary> file(files->Open(GetDataPath(fileName), false));
    const std::string formatText = "Incorrect \"" + fileName + "\" file format";

    FileHeader header;
    ReadFileHeader(*file, header);
    // The length in the header must match the real size, so a cut or padded file is turned away
    // before its fields are read.
    if (!HeaderMagicIs(header, SHADER_FILE_MAGIC) || header.length != file->GetSize())
        throw FileError(formatText);
    if (header.version != SHADER_FILE_VERSION)
        throw FileError("Incorrect \"" + fileName + "\" format version, current is " +
                        UnsignedToString(SHADER_FILE_VERSION));

    // The reads follow the file layout one by one; moving, adding or dropping one shifts
    // everything after it.
    flags = ReadValue<uint32_t>(*file);
    SetDiffuseColor(ReadColor(*file));
    SetAmbientColor(ReadColor(*file));
    SetSpecularColor(ReadColor(*file));
    SetEmissiveColor(ReadColor(*file));
    SetPower(ReadValue<float>(*file));
    SetSpecularIntensity(ReadValue<float>(*file));
    sourceBlend = static_cast<BlendFactor>(ReadValue<uint32_t>(*file));
    destinationBlend = static_cast<BlendFactor>(ReadValue<uint32_t>(*file));
    const uint32_t fileStageCount = ReadValue<uint32_t>(*file);

    const std::string directory = GetDirectory(fileName);
    for (uint32_t s = 0; s < fileStageCount; ++s) {
        const uint32_t stageFlags = ReadValue<uint32_t>(*file);
        uint32_t mode = ReadValue<uint32_t>(*file);
        uint32_t frameCount = 1;
        float speed = 0.0f;
        uint32_t columns = 1;
        uint32_t rows = 1;
        // Frame count and speed are stored only for animated stages, and a sheet adds columns and
        // rows. These tests use the mode as stored, because it decides which fields are present.
        if (mode != ShaderStage::ANIMATION_NONE) {
            frameCount = ReadValue<uint32_t>(*file);
            speed = ReadValue<float>(*file);
        }
        if (mode == ShaderStage::ANIMATION_SHEET) {
            columns = ReadValue<uint32_t>(*file);
            rows = ReadValue<uint32_t>(*file);
        }
        std::string names[2];
        file->ReadString(names[0]);
        file->ReadString(names[1]);
        // The frame animation divides by these: settle them on values it can use.
        if (frameCount == 0)
            frameCount = 1;
        if (columns == 0)
            columns = 1;
        if (rows == 0)
            rows = 1;
        // An unknown mode is dropped only now, after its fields were read: mode 7 still takes a
        // count and a speed from the file and then becomes ANIMATION_NONE.
        if (mode > ShaderStage::ANIMATION_NUMBERED_BOTH)
            mode = ShaderStage::ANIMATION_NONE;
        for (std::string& name : names) {
            // A bare name is looked for beside the shader file: "flame.jpg" in a shader from "fx"
            // becomes "fx\flame.jpg". A name with its own directory or a leading backslash stays
            // as it is.
            if (!name.empty() && !directory.empty() && GetDirectory(name).empty() && name[0] != '\\')
                name = directory + "\\" + name;
        }
        const bool numberedDiffuse =
            mode == ShaderStage::ANIMATION_NUMBERED_DIFFUSE || mode == ShaderStage::ANIMATION_NUMBERED_BOTH;
        const bool numberedOpacity =
            mode == ShaderStage::ANIMATION_NUMBERED_OPACITY || mode == ShaderStage::ANIMATION_NUMBERED_BOTH;
        std::string probe;
        // A sheet may have more frames than this, since it loads a single image.
        if ((numberedDiffuse || numberedOpacity) && frameCount > SHADER_MAX_NUMBERED_FRAMES)
            throw FileError(formatText);
        // Trying frame 0 is enough, because the length needed depends on the frame count and not
        // on the frame. An empty opacity name is allowed.
        if ((numberedDiffuse && !MakeNumberedName(names[0], frameCount, 0, probe)) ||
            (numberedOpacity && !names[1].empty() && !MakeNumberedName(names[1], frameCount, 0, probe)))
            throw FileError(formatText);

        // The Clamp passed here is replaced below by the stored mode of each axis. The fields set
        // after this call are not part of the hash, so it need not be refreshed.
        const uint32_t index =
            AddStage(stageFlags, mode, columns, rows, frameCount, speed, names[0], names[1], TextureAddress::Clamp);
        ShaderStage& stage = stages[index];
        stage.addressU = static_cast<TextureAddress>(ReadValue<uint32_t>(*file));
        stage.addressV = static_cast<TextureAddress>(ReadValue<uint32_t>(*file));
        stage.scaleU = ReadValue<float>(*file);
        stage.scaleV = ReadValue<float>(*file);
        stage.offsetU = ReadValue<float>(*file);
        stage.offsetV = ReadValue<float>(*file);
    }
}

// Other indices are ignored.
void ShaderDescriptor::SetBlendFactor(uint32_t index, BlendFactor factor)
{
    if (index == 0)
        sourceBlend = factor;
    else if (index == 1)
        destinationBlend = factor;
}

uint32_t ShaderDescriptor::AddStage(uint32_t stageFlags, uint32_t animationMode, uint32_t columns, uint32_t rows,
                                    uint32_t frameCount, float framesPerSecond, const std::string& diffuseName,
                                    const std::string& opacityName, TextureAddress address)
{
    // Tested before anything is written, so a refused stage leaves the descriptor unchanged.
    if (stageCount >= SHADER_MAX_STAGES)
        throw FatalError("Shader Stages: buffer is overflowed");
    ShaderStage& stage = stages[stageCount];
    // Resets the transform and frame index too, which the parameters do not cover.
    stage = ShaderStage();
    stage.flags = stageFlags;
    stage.animationMode = animationMode;
    stage.columns = columns;
    stage.rows = rows;
    // An animated stage always has a frame to show.
    stage.frameCount = animationMode != ShaderStage::ANIMATION_NONE ? (frameCount == 0 ? 1 : frameCount) : 0;
    stage.framesPerSecond = framesPerSecond;
    // Lower case lets "Fire.jpg" and "fire.jpg" give the same hash and pass as equal.
    stage.diffuseName = ToLower(diffuseName);
    stage.opacityName = ToLower(opacityName);
    stage.addressU = address;
    stage.addressV = address;
    ++stageCount;
    UpdateHash();
    return stageCount - 1;
}

uint32_t ShaderDescriptor::AddSimpleStage(uint32_t stageFlags, const std::string& diffuseName,
                                          const std::string& opacityName, TextureAddress address)
{
    // The frame count of 1 ends up as 0, because AddStage keeps no count for an unanimated stage.
    return AddStage(stageFlags, ShaderStage::ANIMATION_NONE, 1, 1, 1, 0.0f, diffuseName, opacityName, address);
}

// Adds up the characters of the stage names, wrapping on overflow. Order does not count: "ab" and
// "ba" both give 97 + 98 = 195, so equal hashes still need Equals. The cast through int8_t gives
// the same sum whether char is signed or not; byte 0xE9 adds -23.
void ShaderDescriptor::UpdateHash()
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < stageCount; ++i) {
        for (char c : stages[i].diffuseName)
            sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
        for (char c : stages[i].opacityName)
            sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    }
    hash = sum;
}

// Tests whether two descriptors can share a Shader, not whether they are identical. Colours,
// power, blending, addressing, transform and sheet layout are left out; Apply takes blending,
// addressing and transform from each user.
bool ShaderDescriptor::Equals(const ShaderDescriptor& other) const
{
    if (hash != other.hash)
        return false;
    if ((flags & ~FLAG_ALPHA_BLEND) != (other.flags & ~FLAG_ALPHA_BLEND))
        return false;
    if (stageCount != other.stageCount)
        return false;
    const uint32_t ignored = ShaderStage::FLAG_MIPMAP | ShaderStage::FLAG_RANDOM_START;
    for (uint32_t i = 0; i < stageCount; ++i) {
        const ShaderStage& a = stages[i];
        const ShaderStage& b = other.stages[i];
        if ((a.flags & ~ignored) != (b.flags & ~ignored))
            return false;
        // Unanimated and sheet stages both load one image per name, so they may share. A numbered
        // stage loads a list that depends on mode and frame count, so both must match.
        if (a.animationMode > ShaderStage::ANIMATION_SHEET || b.animationMode > ShaderStage::ANIMATION_SHEET) {
            if (a.animationMode != b.animationMode || a.frameCount != b.frameCount)
                return false;
        }
        if (a.diffuseName != b.diffuseName || a.opacityName != b.opacityName)
            return false;
    }
    return true;
}

void SetSpriteMipMapping(bool on)
{
    spriteMipMapping = on;
}

bool GetSpriteMipMapping()
{
    return spriteMipMapping;
}

void MakeSpriteShaderDescriptor(ShaderDescriptor& out, uint32_t columns, uint32_t rows, const std::string& diffuseName,
                                const std::string& opacityName, bool clamp)
{
    // Built aside and assigned at the end, so old flags in `out`, which SetFlags could not clear,
    // do not survive.
    ShaderDescriptor d(0);
    if (!opacityName.empty()) {
        d.SetFlags(ShaderDescriptor::FLAG_ALPHA_BLEND);
        d.SetBlendFactor(0, BlendFactor::SrcAlpha);
        d.SetBlendFactor(1, BlendFactor::InvSrcAlpha);
    }
    if (!diffuseName.empty()) {
        // A 4 by 2 sheet gives 8 frames and is animated; 1 by 1 gives a plain stage.
        const uint32_t frames = columns * rows;
        // The marker may stand anywhere in the name here, but must be in lower case.
        const std::string opacity = opacityName.find("32bit") != std::string::npos ? std::string() : opacityName;
        d.AddStage(spriteMipMapping ? ShaderStage::FLAG_MIPMAP : 0,
                   frames > 1 ? ShaderStage::ANIMATION_SHEET : ShaderStage::ANIMATION_NONE, columns, rows, frames, 0.0f,
                   diffuseName, opacity, AddressFor(clamp));
    }
    out = d;
}

void MakeShaderDescriptor(ShaderDescriptor& out, const std::string& diffuseName, const std::string& opacityName,
                          bool clamp)
{
    MakeSpriteShaderDescriptor(out, 1, 1, diffuseName, opacityName, clamp);
}

bool MakeNumberedName(const std::string& name, uint32_t frameCount, uint32_t frame, std::string& result)
{
    const std::string extension = GetExtension(name);
    // With 12 frames k is 2, so for "fire00.jpg" the name is cut at 10 - 3 - 2 - 1 = 4, and frame
    // 11 gives "fire11.jpg". The extra 1 is the dot.
    const size_t k = DigitCount(frameCount);
    // Keeps the unsigned subtraction below from wrapping round; `result` is left untouched on
    // failure.
    if (name.size() < extension.size() + k + 1)
        return false;
    result = name.substr(0, name.size() - extension.size() - k - 1) + UnsignedToString(frame, static_cast<int>(k)) +
             "." + extension;
    return true;
}

} // namespace KestrelEngine
