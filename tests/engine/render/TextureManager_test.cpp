// The texture manager over the Direct3D 7 textures and the recording fake:
// keys, sharing, sizes, placeholders and rebuilding from the files.
#include "engine/render/TextureManager.h"

#include <algorithm>
#include <thread>

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "support/TempFolder.h"
#include "engine/render/FakeRenderFixture.h"
#include "engine/render/ImageFileTGA.h"
#include "engine/render/Texture2D_D3D7.h"

using namespace KestrelEngine;
using namespace Platform;

namespace {

constexpr size_t TNL = 3; // the device the render system picks

// Adds a file manager and a texture manager to the fake device. The manager uses the render system
// through a plain pointer, so it must be gone before the render system is.
struct TextureManagerTest : FakeRenderFixture {
    TempFolder dir;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<TextureManager> manager;

    void SetUp() override
    {
        // The base has to run first, since the manager below is built from its render system.
        FakeRenderFixture::SetUp();
        files = std::make_unique<FileManager>(&log, dir.Win(), "Data");
        manager = std::make_unique<TextureManager>(&log, files.get(), &config, nullptr, rs.get());
        // Several tests count warnings, so messages from the setup must not be among them.
        log.ClearRecords();
    }
    void TearDown() override { manager.reset(); }

    // Builds the render system anew so that changed formats or size limits of the fake take
    // effect. The manager goes first because it points to the old render system. Tests load their
    // textures again afterwards.
    void Recreate()
    {
        manager.reset();
        rs.reset();
        CreateRenderSystem();
        manager = std::make_unique<TextureManager>(&log, files.get(), &config, nullptr, rs.get());
    }

    // Fills the whole image with one pixel, given as at least bits / 8 bytes in R, G, B, A order.
    // RED and GREEN serve both 24 and 32 bits, as the alpha byte is not read at 24. The ASSERT
    // leaves just this helper, so a test carries on after a failed save.
    void WriteImage(const std::string& name, uint32_t w, uint32_t h, uint32_t bits, const uint8_t* pixel)
    {
        Image image;
        image.Create(&log, w, h, bits);
        for (uint32_t i = 0; i < w * h; ++i)
            for (uint32_t c = 0; c < bits / 8; ++c)
                image.GetData()[i * (bits / 8) + c] = pixel[c];
        ASSERT_TRUE(ImageFileTGA::Save(image, files.get(), name));
    }

    // The cast is unchecked and holds because the fixture's render system makes Direct3D 7
    // textures.
    static Texture2D_D3D7* D3D(Texture2D* t) { return static_cast<Texture2D_D3D7*>(t); }

    // Pixel (x, y) of the top level and the surface's format.
    static uint32_t SurfacePixel(Texture2D* texture, uint32_t x, uint32_t y, DDPIXELFORMAT* format = nullptr)
    {
        // The texture must have a surface here; tests that expect none compare PeekSurface with
        // null instead.
        IDirectDrawSurface7* surface = D3D(texture)->PeekSurface();
        DDSURFACEDESC2 desc;
        // DirectDraw expects the structure size to be filled in before the call.
        desc.dwSize = sizeof desc;
        EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_READONLY, nullptr), DD_OK);
        // Rows are lPitch bytes apart, which may be more than width times pixel size.
        const uint8_t* row = static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        const uint32_t value = desc.ddpfPixelFormat.dwRGBBitCount == 32 ? reinterpret_cast<const uint32_t*>(row)[x]
                                                                        : reinterpret_cast<const uint16_t*>(row)[x];
        if (format != nullptr)
            *format = desc.ddpfPixelFormat;
        surface->Unlock(nullptr);
        return value;
    }

    // Walks the chain from the top level down, following attached surfaces until there is no
    // further one. A texture without a surface has 0 levels, a plain one has 1.
    static uint32_t LevelCount(Texture2D* texture)
    {
        uint32_t n = 0;
        IDirectDrawSurface7* level = D3D(texture)->PeekSurface();
        while (level != nullptr) {
            ++n;
            DDSCAPS2 caps;
            caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
            IDirectDrawSurface7* next = nullptr;
            if (level->GetAttachedSurface(&caps, &next) != DD_OK)
                break;
            // GetAttachedSurface adds a reference. It can be given back at once, because the chain
            // itself keeps the level alive.
            next->Release();
            level = next;
        }
        return n;
    }
};

// Alpha 128 differs from the opaque 255, so a test can see whether the picture's own alpha was
// used.
const uint8_t RED[4] = {255, 0, 0, 128};
const uint8_t GREEN[4] = {0, 255, 0, 255};

} // namespace

TEST(TextureSizes, RoundingAndPowersOfTwo)
{
    // The nearest power wins and the midpoint goes up: 96 lies halfway between 64 and 128 and
    // gives 128, while 95 gives 64. Likewise 3 becomes 4 and 5 goes back to 4.
    const std::pair<uint32_t, uint32_t> rounding[] = {{1, 1},   {2, 2},    {3, 4},     {5, 4},     {6, 8},
                                                      {95, 64}, {96, 128}, {100, 128}, {300, 256}, {200, 256}};
    for (const auto& r : rounding)
        EXPECT_EQ(TextureManager::RoundToPowerOfTwo(r.first), r.second) << r.first;
    // Zero counts as a power of two here, whereas 131072 does not: the check ends at 65536.
    // Callers must rule out zero themselves.
    EXPECT_TRUE(IsPowerOfTwo(0));
    EXPECT_TRUE(IsPowerOfTwo(1));
    EXPECT_TRUE(IsPowerOfTwo(65536));
    EXPECT_FALSE(IsPowerOfTwo(131072));
    EXPECT_FALSE(IsPowerOfTwo(-4));
    EXPECT_FALSE(IsPowerOfTwo(96));
    // The longer side decides: 256 halves eight times down to 1, which makes nine levels, while
    // the shorter side stays at 1 once it gets there.
    EXPECT_EQ(Texture2D_D3D7::MipLevelCount(256, 64), 9u);
    EXPECT_EQ(Texture2D_D3D7::MipLevelCount(1, 1), 1u);
}

TEST(TextureDownsample, PairsAndOneWideSources)
{
    Image one;
    one.Create(nullptr, 1, 4, 24);
    // Four pixels below each other. The red of the lower pair gives (100 + 100 + 200 + 200 + 2) >>
    // 2 = 150, and its blue (255 + 255 + 0 + 0 + 2) >> 2 = 128.
    const uint8_t column[12] = {10, 20, 30, 11, 21, 31, 100, 0, 255, 200, 0, 0};
    std::copy(column, column + 12, one.GetData());
    Image out;
    Texture2D::DownsampleImage(one, out, 1, 2, false);
    // A 1-wide source pairs each pixel with itself: (p + p + q + q + 2) >> 2.
    const uint8_t expected[6] = {11, 21, 31, 150, 0, 128};
    EXPECT_TRUE(std::equal(expected, expected + 6, out.GetPixels()));

    Image row;
    row.Create(nullptr, 4, 1, 32);
    // The last byte of each pixel is its alpha: 9, 10, 0 and 255. The colours differ from these,
    // so averaging the wrong byte would show.
    const uint8_t pixels[16] = {0, 0, 0, 9, 3, 3, 3, 10, 8, 8, 8, 0, 9, 9, 9, 255};
    std::copy(pixels, pixels + 16, row.GetData());
    // The target still holds the 24-bit result from above; the call gives it a new size and depth.
    Texture2D::DownsampleImage(row, out, 2, 1, true);
    ASSERT_EQ(out.GetBitsPerPixel(), 8u);
    EXPECT_EQ(out.GetPixels()[0], 10);  // (9 + 10 + 1) >> 1
    EXPECT_EQ(out.GetPixels()[1], 128); // (0 + 255 + 1) >> 1

    Image single;
    single.Create(nullptr, 1, 1, 24);
    single.GetData()[0] = 7;
    single.GetData()[1] = 8;
    single.GetData()[2] = 9;
    // All four samples are the same pixel, so the value survives: (4 * 7 + 2) >> 2 = 7.
    Texture2D::DownsampleImage(single, out, 1, 1, false);
    EXPECT_EQ(out.GetPixels()[0], 7);
    EXPECT_EQ(out.GetPixels()[2], 9);
}

TEST(TextureDownsample, EveryShapeAveragesItsBlocks)
{
    // The rule itself, pixel by pixel, against odd and even sizes of each depth.
    auto reference = [](const Image& in, uint32_t ow, uint32_t oh, bool alphaOnly, uint32_t x, uint32_t y, uint32_t c) {
        const uint32_t b = in.GetBitsPerPixel() / 8;
        const uint32_t w = in.GetWidth(), h = in.GetHeight();
        // The right neighbour falls back to the pixel itself at the edge. With width 5 the output
        // is 2 wide and x = 1 averages columns 2 and 3, so column 4 is left out; with width 1 both
        // samples are column 0.
        const uint32_t x0 = std::min(2 * x, w - 1), x1 = w > 1 && x0 + 1 < w ? x0 + 1 : x0;
        const uint32_t y0 = std::min(2 * y, h - 1), y1 = h > 1 && y0 + 1 < h ? y0 + 1 : y0;
        // Alpha comes from byte 3 of a 32-bit pixel and from byte 0 of the other depths, so a
        // 24-bit picture gives its red.
        const uint32_t byte = alphaOnly ? (b == 4 ? 3 : 0) : c;
        auto at = [&](uint32_t px, uint32_t py) { return in.GetPixels()[(py * w + px) * b + byte]; };
        (void)ow;
        (void)oh;
        // The bytes are summed as int, at most 4 * 255 + 2 = 1022, so nothing overflows before the
        // shift.
        return static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) >> 2);
    };
    // Odd and even sides, a single row, a single column and an odd square reach the different edge
    // cases of the pairing.
    const uint32_t sizes[][2] = {{5, 3}, {8, 4}, {2, 1}, {1, 3}, {7, 7}};
    for (const uint32_t bits : {8u, 24u, 32u}) {
        for (const auto& size : sizes) {
            Image in;
            in.Create(nullptr, size[0], size[1], bits);
            for (uint32_t i = 0; i < size[0] * size[1] * bits / 8; ++i)
                in.GetData()[i] = static_cast<uint8_t>(i * 37 + 11);
            // Half the size rounded down, but at least 1, as between two levels of a mip chain.
            const uint32_t ow = std::max(size[0] / 2, 1u), oh = std::max(size[1] / 2, 1u);
            for (const bool alphaOnly : {false, true}) {
                Image out;
                Texture2D::DownsampleImage(in, out, ow, oh, alphaOnly);
                const uint32_t ob = alphaOnly ? 1 : bits / 8;
                for (uint32_t y = 0; y < oh; ++y)
                    for (uint32_t x = 0; x < ow; ++x)
                        for (uint32_t c = 0; c < ob; ++c)
                            ASSERT_EQ(out.GetPixels()[(y * ow + x) * ob + c], reference(in, ow, oh, alphaOnly, x, y, c))
                                << bits << " bits " << size[0] << "x" << size[1] << (alphaOnly ? " alpha" : "")
                                << " at " << x << "," << y << "," << c;
            }
        }
    }
}

TEST(TextureFormats, ChannelsKeepTheirTopBits)
{
    auto format = [](DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a) {
        DDPIXELFORMAT f;
        f.dwRGBBitCount = bits;
        f.dwRBitMask = r;
        f.dwGBitMask = g;
        f.dwBBitMask = b;
        f.dwRGBAlphaBitMask = a;
        return f;
    };
    const DDPIXELFORMAT r5g6b5 = format(16, 0xF800, 0x07E0, 0x001F, 0);
    // Without an alpha mask the alpha argument leaves no trace in the result.
    EXPECT_EQ(Texture2D_D3D7::PackPixel(r5g6b5, 0xFF, 0, 0, 0xFF), 0xF800u);
    // Low bits are cut off, not rounded: 0x12 gives 2, 0x34 gives 13 and 0x56 gives 10, together
    // 0x11AA.
    EXPECT_EQ(Texture2D_D3D7::PackPixel(r5g6b5, 0x12, 0x34, 0x56, 0xFF),
              ((0x12u >> 3) << 11) | ((0x34u >> 2) << 5) | (0x56u >> 3));
    const DDPIXELFORMAT a1r5g5b5 = format(16, 0x7C00, 0x03E0, 0x001F, 0x8000);
    // One bit of alpha is the top bit of the byte, so the switch lies between 0x7F and 0x80.
    EXPECT_EQ(Texture2D_D3D7::PackPixel(a1r5g5b5, 0, 0, 0, 0x80), 0x8000u);
    EXPECT_EQ(Texture2D_D3D7::PackPixel(a1r5g5b5, 0, 0, 0, 0x7F), 0u);
    const DDPIXELFORMAT argb = format(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
    EXPECT_EQ(Texture2D_D3D7::PackPixel(argb, 1, 2, 3, 4), 0x04010203u);
}

TEST_F(TextureManagerTest, KeysFoldCaseAndRecordTheMipRequest)
{
    EXPECT_EQ(TextureManager::MakeKey(true, "Stone.JPG", ""), "diffuse_stone.jpg_with_mip_mapping");
    EXPECT_EQ(TextureManager::MakeKey(false, "A.tga", "B.TGA"), "diffuse_a.tga_plus_opacity_b.tga");

    WriteImage("Stone.tga", 4, 4, 24, RED);
    // Switched off so that the third load shows the key following the request and not the result.
    vars.r_use_mip_mapping = false;
    Texture2D* a = manager->Load(false, "Stone.tga", "");
    Texture2D* b = manager->Load(false, "STONE.TGA", "");
    EXPECT_EQ(a, b);
    // The second Load returned the shared texture and added a reference, so it needs two Release
    // calls to go away.
    EXPECT_EQ(a->GetReferenceCount(), 2);
    // The key has the mip suffix, so this is a texture of its own, although neither of the two
    // ends up with mip levels.
    Texture2D* c = manager->Load(true, "stone.tga", "");
    EXPECT_NE(c, a);
    EXPECT_EQ(c->GetKey(), "diffuse_stone.tga_with_mip_mapping");
    EXPECT_FALSE(c->IsMipMapping()); // requested, but switched off
    EXPECT_EQ(manager->GetTextureCount(), 2u);
    std::vector<Texture2D*> list;
    manager->GetTextureList(list);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(TextureManagerTest, MissingFilesGiveTheCheckerboardAndNoAlpha)
{
    // Both files are missing: the diffuse one is replaced by a 64 x 64 checkerboard, the opacity
    // one is simply left out.
    Texture2D* t = manager->Load(false, "missing.tga", "gone.tga");
    ASSERT_NE(D3D(t)->PeekSurface(), nullptr);
    EXPECT_EQ(t->GetWidth(), 64u);
    EXPECT_EQ(t->GetHeight(), 64u);
    EXPECT_TRUE(Logged(MessageType::Error, "missing.tga"));
    DDPIXELFORMAT format;
    // The mask removes the top byte, which carries no colour.
    EXPECT_EQ(SurfacePixel(t, 0, 0, &format) & 0xFFFFFF, 0xFFFF00u); // yellow corner
    EXPECT_EQ(SurfacePixel(t, 8, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(format.dwFlags & DDPF_ALPHAPIXELS, 0u);
    // Memory is counted from the picture's three bytes per pixel, 12288 in all, and not from the
    // 32-bit surface.
    EXPECT_EQ(t->GetVideoMemorySize(), 64 * 64 * 3);
}

TEST_F(TextureManagerTest, OpacityFromTheDiffuseFile)
{
    // Naming the same file for diffuse and opacity makes the picture supply its own alpha. RED has
    // red 255 and alpha 128, so the two depths give 0xFF and 0x80.
    WriteImage("rgb.tga", 2, 2, 24, RED);
    WriteImage("rgba.tga", 2, 2, 32, RED);
    // A 24-bit picture gives its red channel as alpha; a 32-bit one its own alpha.
    EXPECT_EQ(SurfacePixel(manager->Load(false, "rgb.tga", "rgb.tga"), 0, 0), 0xFFFF0000u);
    EXPECT_EQ(SurfacePixel(manager->Load(false, "rgba.tga", "rgba.tga"), 0, 0), 0x80FF0000u);
}

TEST_F(TextureManagerTest, EveryPictureShapeBecomesTheSurfacesPixels)
{
    // Each diffuse depth with each opacity depth (or none), on the standard
    // 32-bit formats and then on a device with only 16-bit ones.
    for (const bool sixteen : {false, true}) {
        if (sixteen) {
            auto& formats = fake.adapters[0].devices[TNL].textureFormats;
            // The formats have to be removed before Recreate, as the new render system is to find
            // only the 16-bit ones.
            formats.erase(formats.begin(), formats.begin() + 2);
            Recreate();
        }
        // The names start over in the second pass, which is fine because Recreate gave it a new
        // manager with no textures.
        int made = 0;
        for (const uint32_t diffuseBits : {8u, 24u, 32u}) {
            for (const uint32_t opacityBits : {0u, 8u, 24u, 32u}) {
                Image diffuse;
                diffuse.Create(&log, 4, 2, diffuseBits);
                // Eight pixels, 4 x 2, times the bytes per pixel. The differing values make
                // swapped pixels or channels visible.
                for (uint32_t i = 0; i < 8 * diffuseBits / 8; ++i)
                    diffuse.GetData()[i] = static_cast<uint8_t>(i * 29 + 7);
                Image opacity;
                if (opacityBits != 0) {
                    opacity.Create(&log, 4, 2, opacityBits);
                    for (uint32_t i = 0; i < 8 * opacityBits / 8; ++i)
                        opacity.GetData()[i] = static_cast<uint8_t>(i * 53 + 100);
                }
                const std::string name = "shape" + std::to_string(made++);
                // The images are locals of this loop, so the first argument is false and the
                // texture does not keep them.
                Texture2D* t = manager->Create(false, false, name, opacityBits ? name + "a" : "", &diffuse,
                                               opacityBits ? &opacity : nullptr);
                const uint32_t db = diffuseBits / 8, ob = opacityBits / 8;
                for (uint32_t y = 0; y < 2; ++y) {
                    for (uint32_t x = 0; x < 4; ++x) {
                        const uint8_t* p = diffuse.GetPixels() + (y * 4 + x) * db;
                        // An opacity image takes precedence over the diffuse picture's own alpha;
                        // with neither the pixel is opaque.
                        uint8_t alpha = db == 4 ? p[3] : 255;
                        if (ob != 0)
                            alpha = opacity.GetPixels()[(y * 4 + x) * ob + (ob == 4 ? 3 : 0)];
                        DDPIXELFORMAT format;
                        const uint32_t value = SurfacePixel(t, x, y, &format);
                        // An 8-bit picture is grey, so its byte is used for all three colours. The
                        // expected value is packed with the format the surface reports, which lets
                        // one check serve the 32-bit and 16-bit passes.
                        EXPECT_EQ(value, Texture2D_D3D7::PackPixel(format, p[0], db == 1 ? p[0] : p[1],
                                                                   db == 1 ? p[0] : p[2], alpha))
                            << diffuseBits << "/" << opacityBits << (sixteen ? " on 16 bits" : "") << " at " << x << ","
                            << y;
                        EXPECT_EQ(format.dwRGBBitCount, sixteen ? 16u : 32u);
                    }
                }
            }
        }
    }
}

TEST_F(TextureManagerTest, SizesBecomePowersOfTwoWithinTheDevice)
{
    // 100 is past the midpoint 96 and becomes 128; 50 is past 48 and becomes 64. Both sides
    // change, yet there is one warning for the picture.
    WriteImage("odd.tga", 100, 50, 24, GREEN);
    Texture2D* t = manager->Load(false, "odd.tga", "");
    EXPECT_EQ(t->GetWidth(), 128u);
    EXPECT_EQ(t->GetHeight(), 64u);
    EXPECT_EQ(Count(MessageType::Warning), 1u);
    EXPECT_TRUE(Logged(MessageType::Warning, "Texture Manager: \"odd.tga\" image size should be power of two"));

    WriteImage("alpha.tga", 32, 32, 24, GREEN);
    // Loading odd.tga below can warn about its own size again, so the log starts empty for the
    // search.
    log.ClearRecords();
    Texture2D* u = manager->Load(false, "odd.tga", "alpha.tga");
    // The diffuse picture sets the size, and the 32 x 32 opacity picture has to follow it.
    EXPECT_EQ(u->GetWidth(), 128u);
    EXPECT_TRUE(
        Logged(MessageType::Warning, "Texture Manager: \"alpha.tga\" image size should be the same as \"odd.tga\""));

    // The limit is changed in the fake and takes effect with Recreate.
    fake.adapters[0].devices[TNL].desc.dwMaxTextureWidth = 64;
    fake.adapters[0].devices[TNL].desc.dwMaxTextureHeight = 64;
    Recreate();
    WriteImage("big.tga", 128, 128, 24, GREEN);
    log.ClearRecords();
    Texture2D* big = manager->Load(false, "big.tga", "");
    EXPECT_EQ(big->GetWidth(), 64u);
    EXPECT_EQ(big->GetHeight(), 64u);
    // 128 is a power of two already, so being cut down to the device's limit passes without a
    // warning.
    EXPECT_EQ(Count(MessageType::Warning), 0u);
}

TEST_F(TextureManagerTest, MipChainLevelsAndBytes)
{
    vars.r_use_mip_mapping = true;
    Image image;
    image.Create(&log, 256, 64, 24);
    image.Fill(Color(0.5f, 0.5f, 0.5f, 1.0f));
    Texture2D* mip = manager->Create(false, true, "a", "", &image, nullptr);
    EXPECT_TRUE(mip->IsMipMapping());
    EXPECT_EQ(LevelCount(mip), 9u);
    // The sum over all nine levels is 21847 pixels, so the texture counts 65541 bytes. The short
    // side stays at 1 for the last levels.
    const int pixels = 256 * 64 + 128 * 32 + 64 * 16 + 32 * 8 + 16 * 4 + 8 * 2 + 4 * 1 + 2 * 1 + 1 * 1;
    EXPECT_EQ(mip->GetVideoMemorySize(), 3 * pixels);

    // The same name without the mip request has another key, so a second texture is made instead
    // of sharing the first.
    Texture2D* plain = manager->Create(false, false, "a", "", &image, nullptr);
    EXPECT_EQ(LevelCount(plain), 1u);
    EXPECT_EQ(plain->GetVideoMemorySize(), 49152);
    EXPECT_EQ(manager->GetUsedVideoMemorySize(), static_cast<uint64_t>(3 * pixels + 49152));
    // No staging surface is left behind: the two chains only.
    EXPECT_EQ(fake.Count("IDirectDrawSurface7::Blt"), 10u);
}

TEST_F(TextureManagerTest, ShowMipMapsPaintsTheFirstReducedLevel)
{
    vars.r_use_mip_mapping = true;
    vars.r_show_mip_maps = true;
    Image image;
    image.Create(&log, 4, 4, 24);
    image.Fill(Color(0, 0, 1, 1));
    Texture2D* t = manager->Create(false, true, "shown", "", &image, nullptr);
    // The top level keeps its blue, so the marking shows just where a reduced level is drawn.
    EXPECT_EQ(SurfacePixel(t, 0, 0), 0x000000FFu); // no alpha channel: X8R8G8B8
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    IDirectDrawSurface7* level1 = nullptr;
    ASSERT_EQ(D3D(t)->PeekSurface()->GetAttachedSurface(&caps, &level1), DD_OK);
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof desc;
    ASSERT_EQ(level1->Lock(nullptr, &desc, DDLOCK_READONLY, nullptr), DD_OK);
    // Averaging a blue picture would give blue again, so red can only come from the marking.
    EXPECT_EQ(*static_cast<uint32_t*>(desc.lpSurface), 0x00FF0000u);
    level1->Unlock(nullptr);
    // Gives back the reference that GetAttachedSurface added.
    level1->Release();
}

TEST_F(TextureManagerTest, SixteenBitDevicesAndMissingAlphaFormats)
{
    // Only 16-bit formats: without opacity the 5-6-5 one is taken.
    auto& formats = fake.adapters[0].devices[TNL].textureFormats;
    formats.erase(formats.begin(), formats.begin() + 2);
    Recreate();
    // The temporary array lives until the end of the whole call, so the pointer from data() stays
    // valid inside WriteImage.
    WriteImage("c.tga", 2, 2, 24, std::array<uint8_t, 3>{0x12, 0x34, 0x56}.data());
    DDPIXELFORMAT format;
    const uint32_t value = SurfacePixel(manager->Load(false, "c.tga", ""), 0, 0, &format);
    EXPECT_EQ(format.dwRBitMask, 0xF800u);
    EXPECT_EQ(value, ((0x12u >> 3) << 11) | ((0x34u >> 2) << 5) | (0x56u >> 3));
    // With opacity the 1-5-5-5 format, never 4-4-4-4.
    manager->Load(false, "c.tga", "c.tga");
    SurfacePixel(manager->Load(false, "c.tga", "c.tga"), 0, 0, &format);
    EXPECT_EQ(format.dwRGBAlphaBitMask, 0x8000u);

    // No alpha format at all ends the program at the first texture with opacity.
    fake.adapters[0].devices[TNL].textureFormats = {FakeDirectDraw::MakeStandardTextureFormats()[1],
                                                    FakeDirectDraw::MakeStandardTextureFormats()[2]};
    Recreate();
    try {
        manager->Load(false, "c.tga", "c.tga");
        // Reached when Load returns normally, which would mean that the fatal error did not come.
        ADD_FAILURE() << "no fatal error";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.GetText(), "Direct3D Subsystem (Texture2D_D3D7::CreateSurface): Failed to find texture format");
    }
}

TEST_F(TextureManagerTest, RestoreRereadsTheFileAtTheSameSize)
{
    // Neither side is a power of two, so the restore has to repeat the scaling too: 300 and 200
    // both become 256.
    WriteImage("wall.tga", 300, 200, 24, RED);
    Texture2D* t = manager->Load(false, "wall.tga", "");
    EXPECT_EQ(t->GetWidth(), 256u);
    EXPECT_EQ(t->GetHeight(), 256u);
    EXPECT_EQ(SurfacePixel(t, 0, 0), 0x00FF0000u);

    // Drops the surface but keeps the texture object. PeekSurface then reports null instead of
    // building a new one, as GetSurface would try to.
    D3D(t)->ReleaseSurface();
    EXPECT_EQ(D3D(t)->PeekSurface(), nullptr);
    // The file changes colour in between, so green afterwards proves that it was read again.
    WriteImage("wall.tga", 300, 200, 24, GREEN);
    D3D(t)->Restore();
    ASSERT_NE(D3D(t)->PeekSurface(), nullptr);
    EXPECT_EQ(t->GetWidth(), 256u);
    EXPECT_EQ(t->GetHeight(), 256u);
    EXPECT_EQ(SurfacePixel(t, 0, 0), 0x0000FF00u);

    // Kept images are handed back as they are, not read again.
    Image* kept = new Image;
    kept->Create(&log, 8, 8, 24);
    Texture2D* k = manager->Create(true, false, "kept", "", kept, nullptr);
    Image* diffuse = nullptr;
    Image* opacity = nullptr;
    // Starts as true so that the false below must have been written by GetImages. False tells the
    // caller that the images are not its to delete.
    bool owned = true;
    manager->GetImages(k, diffuse, opacity, owned);
    EXPECT_EQ(diffuse, kept);
    EXPECT_EQ(opacity, nullptr);
    EXPECT_FALSE(owned);
}

TEST_F(TextureManagerTest, ReleaseDownToZeroForgetsTheTexture)
{
    WriteImage("r.tga", 2, 2, 24, RED);
    Texture2D* t = manager->Load(false, "r.tga", "");
    // Raises the reference count to 2, so the first Release below must leave the texture cached
    // and bound.
    manager->Load(false, "r.tga", "");
    rs->SetTexture(0, t);
    manager->Release(t);
    EXPECT_EQ(manager->GetTextureCount(), 1u);
    EXPECT_EQ(rs->GetTexture(0), t);
    // Releasing null is allowed and does not touch the count.
    manager->Release(nullptr);
    manager->Release(t);
    EXPECT_EQ(manager->GetTextureCount(), 0u);
    // Gone from the state cache too, so a new texture at this address binds.
    EXPECT_EQ(rs->GetTexture(0), nullptr);
    EXPECT_TRUE(rs->GetTextures().empty());

    // A count of 1 shows a newly made texture and no leftover of the released one.
    Texture2D* fresh = manager->Load(false, "r.tga", "");
    EXPECT_EQ(fresh->GetReferenceCount(), 1);
}

TEST_F(TextureManagerTest, FailedSurfaceRetriesOncePerReset)
{
    WriteImage("f.tga", 4, 4, 24, RED);
    fake.FailAlways("IDirectDraw7::CreateSurface", DDERR_OUTOFMEMORY);
    // A failed surface is logged, but Load still returns the texture, so callers get an object
    // that may have no surface.
    Texture2D* t = manager->Load(false, "f.tga", "");
    EXPECT_EQ(D3D(t)->PeekSurface(), nullptr);
    EXPECT_EQ(t->GetVideoMemorySize(), 0);
    EXPECT_TRUE(Logged(MessageType::Error, "Texture2D_D3D7::CreateSurface"));
    EXPECT_EQ(fake.Count("IDirectDraw7::CreateSurface"), 1u);

    // The first call retries and fails, the second returns null without another attempt. That
    // keeps a lost texture from costing a creation attempt at every bind.
    EXPECT_EQ(D3D(t)->GetSurface(), nullptr);
    EXPECT_EQ(D3D(t)->GetSurface(), nullptr);
    EXPECT_EQ(fake.Count("IDirectDraw7::CreateSurface"), 2u); // one retry, not one per bind

    fake.ClearFailures();
    // Releasing also clears the memory of the failed retry, so the next GetSurface may try again
    // and now succeeds.
    D3D(t)->ReleaseSurface(); // what a device reset does
    EXPECT_NE(D3D(t)->GetSurface(), nullptr);
    EXPECT_EQ(t->GetVideoMemorySize(), 4 * 4 * 3);

    // A staging level that cannot be locked leaves no surface and nothing counted.
    const int before = fake.LiveSurfaces();
    fake.FailNext("IDirectDrawSurface7::Lock", DDERR_GENERIC);
    // Asking for mip mapping gives a different key, so a new texture is built here instead of
    // sharing t.
    Texture2D* u = manager->Load(true, "f.tga", "");
    EXPECT_EQ(D3D(u)->PeekSurface(), nullptr);
    EXPECT_EQ(u->GetVideoMemorySize(), 0);
    // The surfaces created before the failed lock were released again.
    EXPECT_EQ(fake.LiveSurfaces(), before);
}

TEST_F(TextureManagerTest, TexturesMadeOnTheLoadingThread)
{
    WriteImage("t.tga", 16, 16, 24, GREEN);
    Texture2D* t = nullptr;
    std::thread loader([&] { t = manager->Load(false, "t.tga", ""); });
    // The join makes the loader's write to t visible here and rules out both threads using the
    // manager at once.
    loader.join();
    ASSERT_NE(t, nullptr);
    // Fetched the way a bind does it, on the main thread, after the loading thread has ended.
    EXPECT_NE(D3D(t)->GetSurface(), nullptr);
    EXPECT_EQ(SurfacePixel(t, 3, 3), 0x0000FF00u);
}
