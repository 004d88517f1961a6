// The device-neutral texture record: key, reference count and the sizes the
// device form writes. Textures are shared by key and made only through the
// texture manager; the render system creates the device form.
#pragma once

#include <cstdint>
#include <string>

namespace KestrelEngine {

class Config;
class Image;
class MessageManager;
class TextureManager;
struct EngineVariables;

// 0 and the powers of two up to 65536.
bool IsPowerOfTwo(int64_t value);

class Texture2D {
public:
    // mipMapping is kept only when "r_use_mip_mapping" is on now.
    Texture2D(MessageManager* log, Config* config, TextureManager* owner, const std::string& key, bool mipMapping);
    virtual ~Texture2D();

    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // The 2 x 2 reduction of a mip level: out gets the given size and the
    // source's depth, or 8 bits in alpha-only mode (alpha of 32-bit pixels,
    // the first byte of others). A 1-wide or 1-high source pairs each pixel
    // or row with itself.
    static void DownsampleImage(const Image& source, Image& out, uint32_t width, uint32_t height, bool alphaOnly);

    const std::string& GetKey() const { return key; }
    int32_t GetReferenceCount() const { return referenceCount; }
    int32_t GetVideoMemorySize() const { return videoMemorySize; }
    bool IsMipMapping() const { return mipMapping; }
    uint32_t GetWidth() const { return width; }
    uint32_t GetHeight() const { return height; }
    TextureManager* GetOwner() const { return owner; }

    // The manager's reference counting; answers the new count.
    int32_t AddReference() { return ++referenceCount; }
    int32_t RemoveReference() { return --referenceCount; }

protected:
    MessageManager* log;
    Config* config;
    TextureManager* owner;
    EngineVariables* videoSettings;
    std::string key;
    int32_t referenceCount;
    int32_t videoMemorySize;
    bool mipMapping;
    uint32_t width;
    uint32_t height;
};

} // namespace KestrelEngine
