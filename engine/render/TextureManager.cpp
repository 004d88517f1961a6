/*
 * Holds a map from key to slot, in which a texture stays from Create until its last user calls
 * Release or the manager goes. Load answers from the map, or reads the files and passes the
 * pictures on to Create, which fits them to sizes the device takes, has the render system build
 * the texture and records the names. GetImages uses that record later to hand out the kept images,
 * or to read the files again and fit them the same way. Destroying a slot calls the render system,
 * so that must outlive the manager.
 */
#include "engine/render/TextureManager.h"

#include <algorithm>

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"

namespace KestrelEngine {

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A device that reports no limit yet leaves sizes alone.
uint32_t Clamp(uint32_t value, uint32_t maximum)
{
    return maximum == 0 ? value : std::min(value, maximum);
}

} // namespace

TextureManager::TextureManager(MessageManager* log_, FileManager* files_, Config* config_, TimerManager* timers_,
                               RenderSystem* renderSystem_)
    : log(log_), files(files_), config(config_), timers(timers_), renderSystem(renderSystem_)
{ }

TextureManager::~TextureManager()
{
    for (auto& pair : textures)
        DestroySlot(pair.second);
    textures.clear();
}

// File names are lowered so that spellings differing only in case share one texture. Wall.bmp with
// opacity Mask.bmp and mip mapping gives diffuse_wall.bmp_plus_opacity_mask.bmp_with_mip_mapping.
std::string TextureManager::MakeKey(bool mipMapping, const std::string& diffuseName, const std::string& opacityName)
{
    std::string key = "diffuse_" + ToLower(diffuseName);
    if (!opacityName.empty())
        key += "_plus_opacity_" + ToLower(opacityName);
    if (mipMapping)
        key += "_with_mip_mapping";
    return key;
}

uint32_t TextureManager::RoundToPowerOfTwo(uint32_t n)
{
    // 64 bits, because for n above 0x80000000 the loop has to reach 2^32, which a 32-bit p could
    // never hold. The result is then cut back to 0x80000000.
    uint64_t p = 1;
    while (p < n)
        p <<= 1;
    const uint64_t half = p / 2;
    // For 5 the candidates are 4 and 8 at distances 1 and 3, so 4 wins; for 96 both distances are
    // 32 and the strict comparison picks 128. Zero stays zero.
    const uint64_t result = (n - half < p - n) ? half : p;
    return static_cast<uint32_t>(std::min<uint64_t>(result, 0x80000000u));
}

Texture2D* TextureManager::Load(bool mipMapping, const std::string& diffuseName, const std::string& opacityName)
{
    auto it = textures.find(MakeKey(mipMapping, diffuseName, opacityName));
    if (it != textures.end()) {
        it->second.texture->AddReference();
        return it->second.texture;
    }
    std::unique_ptr<Image> diffuse;
    std::unique_ptr<Image> opacity;
    LoadImages(diffuseName, opacityName, diffuse, opacity);
    // Create only borrows the images here; both are deleted when this method returns, and a later
    // rebuild reads the files again.
    return Create(false, mipMapping, diffuseName, opacityName, diffuse.get(), opacity.get());
}

void TextureManager::LoadImages(const std::string& diffuseName, const std::string& opacityName,
                                std::unique_ptr<Image>& diffuse, std::unique_ptr<Image>& opacity)
{
    diffuse = std::make_unique<Image>();
    // The loader logs why; a failed load never leaves half a picture behind.
    if (!ImageFile::Load(*diffuse, log, files, diffuseName) || diffuse->IsEmpty()) {
        diffuse->Destroy();
        diffuse->CreateCheckerboard(log);
    }
    opacity = std::make_unique<Image>();
    if (!opacityName.empty()) {
        // One file serving as both pictures is read once. If it failed to load, the copy is of the
        // checkerboard.
        if (opacityName == diffuseName)
            opacity->Copy(*diffuse);
        else if (!ImageFile::Load(*opacity, log, files, opacityName))
            opacity->Destroy();
    }
    if (opacity->IsEmpty())
        opacity.reset();
}

void TextureManager::FitImages(const std::string& diffuseName, const std::string& opacityName, Image& diffuse,
                               Image* opacity)
{
    // Each side is rounded and limited by itself, so the proportions can change: 600 x 100 rounds
    // to 512 x 128, and a device limit of 256 makes it 256 x 128.
    const uint32_t width = Clamp(RoundToPowerOfTwo(diffuse.GetWidth()), renderSystem->GetMaxTextureWidth());
    const uint32_t height = Clamp(RoundToPowerOfTwo(diffuse.GetHeight()), renderSystem->GetMaxTextureHeight());
    if (width != diffuse.GetWidth() || height != diffuse.GetHeight())
        diffuse.Resize(width, height, Image::RESAMPLE_BILINEAR);
    // Compared after the diffuse resize, so the opacity image follows the final size: with both at
    // 100 x 100, the diffuse image has already become 128 x 128 and the opacity image is brought
    // up to it.
    if (opacity != nullptr &&
        (opacity->GetWidth() != diffuse.GetWidth() || opacity->GetHeight() != diffuse.GetHeight())) {
        if (log != nullptr)
            log->LogWarning("Texture Manager: " + Quoted(opacityName) + " image size should be the same as " +
                            Quoted(diffuseName));
        opacity->Resize(diffuse.GetWidth(), diffuse.GetHeight(), Image::RESAMPLE_BILINEAR);
    }
}

Texture2D* TextureManager::Create(bool keepImages, bool mipMapping, const std::string& diffuseName,
                                  const std::string& opacityName, Image* diffuse, Image* opacity)
{
    const std::string key = MakeKey(mipMapping, diffuseName, opacityName);
    auto it = textures.find(key);
    if (it != textures.end()) {
        // The existing texture and its record stay as they are. The images passed in are not used,
        // but ownership was handed over, so they are deleted here.
        if (keepImages) {
            delete diffuse;
            delete opacity;
        }
        it->second.texture->AddReference();
        return it->second.texture;
    }

    // No picture (or an empty one) cannot become a surface: use the placeholder.
    std::unique_ptr<Image> placeholder;
    // From here on diffuse is never null. With keepImages the placeholder takes the place of the
    // deleted image and ends up in the record; otherwise it lives only until this method returns.
    if (diffuse == nullptr || diffuse->IsEmpty()) {
        placeholder = std::make_unique<Image>();
        placeholder->CreateCheckerboard(log);
        if (keepImages) {
            delete diffuse;
            diffuse = placeholder.release();
        } else {
            diffuse = placeholder.get();
        }
    }
    if (opacity != nullptr && opacity->IsEmpty()) {
        if (keepImages)
            delete opacity;
        opacity = nullptr;
    }

    if (!IsPowerOfTwo(diffuse->GetWidth()) || !IsPowerOfTwo(diffuse->GetHeight())) {
        if (log != nullptr)
            log->LogWarning("Texture Manager: " + Quoted(diffuseName) + " image size should be power of two");
    }
    // Resizes in place, so without keepImages the caller's own images may come back with another
    // size.
    FitImages(diffuseName, opacityName, *diffuse, opacity);

    // The texture enters the map only after this call, so a GetImages call for it during its
    // creation would find nothing.
    Texture2D* texture = renderSystem->CreateTexture(this, key, diffuse, opacity, mipMapping);

    Slot slot;
    slot.entry = std::make_unique<TextureEntry>();
    slot.entry->key = key;
    slot.entry->diffuseName = diffuseName;
    slot.entry->opacityName = opacityName;
    // Stored after fitting, which is why GetImages can hand these out without fitting them again.
    if (keepImages) {
        slot.entry->diffuseImage.reset(diffuse);
        slot.entry->opacityImage.reset(opacity);
    }
    slot.texture = texture;
    textures.emplace(key, std::move(slot));
    return texture;
}

// Leaves the slot in the map with a null texture, so the caller must erase it before anything else
// walks the map.
void TextureManager::DestroySlot(Slot& slot)
{
    // A later texture at the same address must not look already bound.
    renderSystem->ForgetTexture(slot.texture);
    delete slot.texture;
    slot.texture = nullptr;
    slot.entry.reset();
}

void TextureManager::Release(Texture2D* texture)
{
    if (texture == nullptr)
        return;
    auto it = textures.find(texture->GetKey());
    // The key alone is not enough: another manager may have a texture with the same key, so the
    // pointer must match too.
    if (it == textures.end() || it->second.texture != texture)
        return;
    if (texture->RemoveReference() > 0)
        return;
    DestroySlot(it->second);
    textures.erase(it);
}

void TextureManager::GetImages(Texture2D* texture, Image*& diffuse, Image*& opacity, bool& owned)
{
    if (texture == nullptr)
        return;
    auto it = textures.find(texture->GetKey());
    if (it == textures.end() || it->second.texture != texture)
        return;
    TextureEntry& entry = *it->second.entry;
    // The diffuse image decides for both: when it was kept, a null opacity means the texture has
    // none, not that a file should be read.
    if (entry.diffuseImage != nullptr) {
        diffuse = entry.diffuseImage.get();
        opacity = entry.opacityImage.get();
        owned = false;
        return;
    }
    std::unique_ptr<Image> d;
    std::unique_ptr<Image> o;
    LoadImages(entry.diffuseName, entry.opacityName, d, o);
    FitImages(entry.diffuseName, entry.opacityName, *d, o.get());
    diffuse = d.release();
    opacity = o.release();
    owned = true;
}

uint64_t TextureManager::GetUsedVideoMemorySize() const
{
    uint64_t sum = 0;
    // A negative size counts as zero; cast straight to 64 bits unsigned it would swamp the sum.
    for (const auto& pair : textures)
        sum += static_cast<uint64_t>(std::max<int32_t>(pair.second.texture->GetVideoMemorySize(), 0));
    return sum;
}

// The pointers carry no added reference, so they hold only until the textures are released.
void TextureManager::GetTextureList(std::vector<Texture2D*>& list) const
{
    list.clear();
    list.reserve(textures.size());
    for (const auto& pair : textures)
        list.push_back(pair.second.texture);
}

} // namespace KestrelEngine
