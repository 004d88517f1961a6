// Shares textures by key (both file names and the mip-mapping request),
// counts their users, brings images to power-of-two sizes within the device
// limits, and hands a texture its images again when its surface is rebuilt.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace KestrelEngine {

class Config;
class FileManager;
class MessageManager;
class RenderSystem;
class Texture2D;
class TimerManager;

// The manager's record of one texture. The images are kept only when the
// creator asked for it; otherwise they are read again from the files.
struct TextureEntry {
    std::string key;
    std::string diffuseName;
    std::string opacityName;
    std::unique_ptr<Image> diffuseImage;
    std::unique_ptr<Image> opacityImage;
};

class TextureManager {
public:
    TextureManager(MessageManager* log, FileManager* files, Config* config, TimerManager* timers,
                   RenderSystem* renderSystem);
    // Destroys every texture left, whatever its count.
    virtual ~TextureManager();

    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // Never null: a missing diffuse file gives the checkerboard, a missing
    // opacity file a texture without alpha.
    Texture2D* Load(bool mipMapping, const std::string& diffuseName, const std::string& opacityName);
    // From images in memory. With keepImages the manager takes both images
    // over (also when the key exists); otherwise they stay the caller's.
    Texture2D* Create(bool keepImages, bool mipMapping, const std::string& diffuseName, const std::string& opacityName,
                      Image* diffuse, Image* opacity);
    // Null and textures of another manager are ignored.
    void Release(Texture2D* texture);
    // The images to rebuild a surface from, at the texture's size. owned
    // tells the caller to delete them. Outputs untouched for an unknown texture.
    void GetImages(Texture2D* texture, Image*& diffuse, Image*& opacity, bool& owned);

    static std::string MakeKey(bool mipMapping, const std::string& diffuseName, const std::string& opacityName);
    // The nearest power of two, ties going up: 3 -> 4, 5 -> 4, 6 -> 8, 96 -> 128.
    static uint32_t RoundToPowerOfTwo(uint32_t n);

    uint32_t GetTextureCount() const { return static_cast<uint32_t>(textures.size()); }
    uint64_t GetUsedVideoMemorySize() const;
    // In key order.
    void GetTextureList(std::vector<Texture2D*>& list) const;

    MessageManager* GetLog() const { return log; }
    FileManager* GetFileManager() const { return files; }
    Config* GetConfig() const { return config; }
    TimerManager* GetTimerManager() const { return timers; }
    RenderSystem* GetRenderSystem() const { return renderSystem; }

private:
    struct Slot {
        std::unique_ptr<TextureEntry> entry;
        Texture2D* texture;
    };

    // Diffuse never empty afterwards; opacity null when there is none.
    void LoadImages(const std::string& diffuseName, const std::string& opacityName, std::unique_ptr<Image>& diffuse,
                    std::unique_ptr<Image>& opacity);
    // Power-of-two size within the device limits; opacity to the diffuse size.
    void FitImages(const std::string& diffuseName, const std::string& opacityName, Image& diffuse, Image* opacity);
    void DestroySlot(Slot& slot);

    MessageManager* log;
    FileManager* files;
    Config* config;
    TimerManager* timers;
    RenderSystem* renderSystem;
    std::map<std::string, Slot> textures;
};

} // namespace KestrelEngine
