/*
 * Loads the textures a descriptor names and, at draw time, turns a user's settings into render
 * states. The constructor fills stageTextures, indexed by stage and then by frame, and the
 * destructor gives the textures back. Apply takes blending, addressing, transform and frame index
 * from the user, so users that share one Shader can still draw differently.
 */
#include "engine/scene/Shader.h"

#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/StringUtils.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/ShaderUser.h"

namespace KestrelEngine {

// Stages load in descriptor order, so list i belongs to stage i. The use count starts at zero and
// rises only through AddUse.
Shader::Shader(MessageManager* /*log*/, FileManager* files_, Config* /*config*/, RenderSystem* renderSystem_,
               TextureManager* textures_, const ShaderDescriptor& descriptor)
    : files(files_), renderSystem(renderSystem_), textures(textures_), useCount(0)
{
    stageTextures.reserve(descriptor.GetStageCount());
    for (uint32_t i = 0; i < descriptor.GetStageCount(); ++i)
        AddStage(descriptor.GetStage(i));
}

Shader::~Shader()
{
    for (uint32_t i = 0; i < stageTextures.size(); ++i)
        ReleaseStage(i);
}

std::string Shader::ProbeImageName(const std::string& name) const
{
    // An empty name, such as that of a stage without opacity image, and names with another
    // extension pass through without a search.
    if (name.empty() || !HasExtension(name, "jpg") || files->Exists(name))
        return name;
    std::string candidate = name;
    for (const char* extension : {"jp2", "bmp"}) {
        ChangeExtension(candidate, extension);
        if (files->Exists(candidate))
            return candidate;
    }
    return name;
}

void Shader::AddStage(const ShaderStage& stage)
{
    // The list is added before the flag is tested, so a stage without textures still takes its
    // place and later stages keep their index.
    stageTextures.emplace_back();
    std::vector<Texture2D*>& list = stageTextures.back();
    if (stage.flags & ShaderStage::FLAG_NO_TEXTURES)
        return;
    // A sheet keeps its frames in one image, so only the numbered modes load frameCount textures.
    const uint32_t count = stage.IsNumbered() ? stage.frameCount : 1;
    const bool numberedDiffuse = stage.animationMode == ShaderStage::ANIMATION_NUMBERED_DIFFUSE ||
                                 stage.animationMode == ShaderStage::ANIMATION_NUMBERED_BOTH;
    const bool numberedOpacity = stage.animationMode == ShaderStage::ANIMATION_NUMBERED_OPACITY ||
                                 stage.animationMode == ShaderStage::ANIMATION_NUMBERED_BOTH;
    list.reserve(count);
    for (uint32_t j = 0; j < count; ++j) {
        std::string diffuse = stage.diffuseName;
        std::string opacity = stage.opacityName;
        std::string numbered;
        // A template too short to number keeps its own name.
        if (numberedDiffuse && MakeNumberedName(diffuse, stage.frameCount, j, numbered))
            diffuse = numbered;
        if (numberedOpacity && !opacity.empty() && MakeNumberedName(opacity, stage.frameCount, j, numbered))
            opacity = numbered;
        diffuse = ToLower(GetDataPath(diffuse));
        if (!opacity.empty())
            opacity = ToLower(GetDataPath(opacity));
        // The search comes last because it tests the finished data path for existence.
        diffuse = ProbeImageName(diffuse);
        opacity = ProbeImageName(opacity);
        list.push_back(textures->Load((stage.flags & ShaderStage::FLAG_MIPMAP) != 0, diffuse, opacity));
    }
}

// Empties the stage's list but keeps its place, so the other indices stay valid and a second call
// finds nothing to release.
void Shader::ReleaseStage(uint32_t index)
{
    if (index >= stageTextures.size())
        return;
    for (Texture2D* texture : stageTextures[index])
        textures->Release(texture);
    stageTextures[index].clear();
    stageTextures[index].shrink_to_fit();
}

void Shader::Apply(const ShaderUser& user)
{
    if (!user.IsAlphaBlended()) {
        renderSystem->SetAlphaBlend(false);
    } else {
        renderSystem->SetAlphaBlend(true);
        renderSystem->SetBlend(user.GetSourceBlend(), user.GetDestinationBlend());
    }
    const uint32_t stageCount = user.GetStageCount();
    for (uint32_t i = 0; i < stageCount; ++i) {
        const ShaderStage& stage = user.GetStage(i);
        Texture2D* texture = nullptr;
        // A frame index without a loaded texture binds null. A sheet stage has one texture, so
        // only frame index 0 finds it.
        if (i < stageTextures.size() && stage.frameIndex < stageTextures[i].size())
            texture = stageTextures[i][stage.frameIndex];
        renderSystem->SetTexture(i, texture);
        renderSystem->SetTextureFilter(i, (stage.flags & ShaderStage::FLAG_MIPMAP) ? TextureFilter::LinearMipmap
                                                                                   : TextureFilter::Linear);
        renderSystem->SetTextureAddressU(i, stage.addressU);
        renderSystem->SetTextureAddressV(i, stage.addressV);
        renderSystem->SetTextureTransform(i, stage.scaleU, stage.scaleV, stage.offsetU, stage.offsetV);
    }
    // Units past the user's stages are cleared, or textures from an earlier draw would stay bound.
    for (uint32_t i = stageCount; i < renderSystem->GetTextureUnitCount(); ++i)
        renderSystem->SetTexture(i, nullptr);
}

} // namespace KestrelEngine
