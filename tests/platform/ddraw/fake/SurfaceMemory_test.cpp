// Surface memory: new surfaces read as zero even when their memory served
// an earlier surface, a whole copy shares memory until either side writes,
// and a write-only lock of the whole surface clears only the row ends.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ddraw/fake/FakeDirectDraw.h"
#include "platform/ddraw/SurfaceMemoryPool.h"

using namespace Platform;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own fake. The fake is
// constructed before SetUp asks DirectDrawCreateEx for the interface, and it outlives the Release
// in TearDown. Surfaces are not tracked here: a test releases what it creates.
struct SurfaceMemoryTest : ::testing::Test {
    FakeDirectDraw fake;
    IDirectDraw7* dd = nullptr;
    // Both formats are picked by position, so a change in the order of the standard list changes
    // what the tests draw on. The row-end test needs the second one to be 16 bits wide.
    DDPIXELFORMAT xrgb = FakeDirectDraw::MakeStandardTextureFormats()[1];
    DDPIXELFORMAT rgb565 = FakeDirectDraw::MakeStandardTextureFormats()[2];

    void SetUp() override
    {
        void* out = nullptr;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, &out, IID_IDirectDraw7, nullptr), DD_OK);
        dd = static_cast<IDirectDraw7*>(out);
        dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    }
    void TearDown() override { dd->Release(); }

    // Zero mip levels leaves out the mip count and the complex caps, giving a single surface. The
    // caller owns the returned reference. The check is an EXPECT because GoogleTest's ASSERT
    // macros only work in functions returning void.
    IDirectDrawSurface7* Create(DWORD w, DWORD h, const DDPIXELFORMAT& format, DWORD mipLevels = 0)
    {
        DDSURFACEDESC2 d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.dwWidth = w;
        d.dwHeight = h;
        d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
        if (mipLevels) {
            d.dwFlags |= DDSD_MIPMAPCOUNT;
            d.dwMipMapCount = mipLevels;
            d.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
        }
        d.ddpfPixelFormat = format;
        IDirectDrawSurface7* s = nullptr;
        EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
        return s;
    }

    // Every byte of the surface, row ends included, through a lock.
    static std::vector<std::uint8_t> Bytes(IDirectDrawSurface7* s, DWORD flags = DDLOCK_READONLY)
    {
        DDSURFACEDESC2 d;
        EXPECT_EQ(s->Lock(nullptr, &d, flags, nullptr), DD_OK);
        const auto* p = static_cast<const std::uint8_t*>(d.lpSurface);
        // The size is taken from the pitch, not the width, which brings the row ends in. The copy
        // is made before Unlock because the pointer is only good while the lock is held.
        std::vector<std::uint8_t> bytes(p, p + static_cast<size_t>(d.lPitch) * d.dwHeight);
        s->Unlock(nullptr);
        return bytes;
    }
    static void Paint(IDirectDrawSurface7* s, std::uint8_t value, DWORD flags = 0)
    {
        DDSURFACEDESC2 d;
        ASSERT_EQ(s->Lock(nullptr, &d, flags, nullptr), DD_OK);
        // Only pixel bytes are written: 5 pixels of 16 bits make 10 bytes, and what lies between
        // them and the pitch keeps its earlier value.
        const size_t rowBytes = d.dwWidth * d.ddpfPixelFormat.dwRGBBitCount / 8;
        for (DWORD y = 0; y < d.dwHeight; ++y)
            std::memset(static_cast<std::uint8_t*>(d.lpSurface) + y * d.lPitch, value, rowBytes);
        s->Unlock(nullptr);
    }
    static bool All(const std::vector<std::uint8_t>& bytes, std::uint8_t value)
    {
        for (std::uint8_t b : bytes)
            if (b != value)
                return false;
        return true;
    }
};

TEST_F(SurfaceMemoryTest, NewSurfacesReadAsZeroWhateverTheirMemoryHeldBefore)
{
    // Big enough for the memory to be kept and handed on.
    for (const DWORD flags : {DWORD(0), DWORD(DDLOCK_READONLY)}) {
        IDirectDrawSurface7* old = Create(256, 256, xrgb);
        // A non-zero value, so that memory passed on without clearing would show in the next
        // surface.
        Paint(old, 0xAB);
        old->Release();
        IDirectDrawSurface7* fresh = Create(256, 256, xrgb);
        EXPECT_TRUE(All(Bytes(fresh, flags), 0)) << flags;
        fresh->Release();
    }
    // A texture chain filled level by level from a used staging surface.
    IDirectDrawSurface7* chain = Create(256, 256, xrgb, 2);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    IDirectDrawSurface7* level1 = nullptr;
    // The attached surface comes back with a reference of its own, hence the separate Release of
    // the level before that of the chain.
    ASSERT_EQ(chain->GetAttachedSurface(&caps, &level1), DD_OK);
    EXPECT_TRUE(All(Bytes(level1), 0));
    level1->Release();
    chain->Release();
}

TEST_F(SurfaceMemoryTest, AWholeCopyIsTheSourcesPixelsAndStaysSoWhoeverWrites)
{
    IDirectDrawSurface7* staging = Create(128, 128, xrgb);
    IDirectDrawSurface7* level = Create(128, 128, xrgb);
    Paint(staging, 0x11);
    ASSERT_EQ(level->Blt(nullptr, staging, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_TRUE(All(Bytes(level), 0x11));

    Paint(staging, 0x22); // the source writes: the copy keeps what it was given
    EXPECT_TRUE(All(Bytes(level), 0x11));
    EXPECT_TRUE(All(Bytes(staging), 0x22));

    // The paint above split the two surfaces, so a second copy is needed before testing a write
    // from the other side.
    ASSERT_EQ(level->Blt(nullptr, staging, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    Paint(level, 0x33); // now the copy writes
    EXPECT_TRUE(All(Bytes(staging), 0x22));
    EXPECT_TRUE(All(Bytes(level), 0x33));

    ASSERT_EQ(level->Blt(nullptr, staging, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    DDBLTFX fx;
    fx.dwFillColor = 0;
    RECT corner;
    corner.right = 1;
    corner.bottom = 1;
    // One pixel of a different colour is enough: if the fill went into shared memory, the first
    // bytes of the copy would turn from 0x22 to 0.
    ASSERT_EQ(staging->Blt(&corner, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK); // a fill writes too
    EXPECT_TRUE(All(Bytes(level), 0x22));
    staging->Release(); // the copy outlives its source
    EXPECT_TRUE(All(Bytes(level), 0x22));
    level->Release();
}

TEST_F(SurfaceMemoryTest, WriteOnlyLocksOfNewSurfacesClearOnlyTheRowEnds)
{
    // 5 pixels of 16 bits: 10 bytes a row, pitch 12.
    IDirectDrawSurface7* used = Create(5, 300, rgb565);
    Paint(used, 0xEE);
    used->Release();
    IDirectDrawSurface7* s = Create(5, 300, rgb565);
    // The lock promises that each pixel will be overwritten, which Paint does with its 10 bytes a
    // row. Bytes 10 and 11 are not painted and must read as zero.
    Paint(s, 0x5A, DDLOCK_WRITEONLY);
    const std::vector<std::uint8_t> bytes = Bytes(s);
    ASSERT_EQ(bytes.size(), 12u * 300);
    for (size_t y = 0; y < 300; ++y)
        for (size_t x = 0; x < 12; ++x)
            ASSERT_EQ(bytes[y * 12 + x], x < 10 ? 0x5A : 0) << y << "," << x;
    s->Release();
}

TEST(SurfaceMemoryPool, KeepsFewBlocksAndServesOnlyFittingRequests)
{
    SurfaceMemoryPool pool;
    SurfaceMemoryPool::Block big = pool.Take(1 << 20);
    pool.Give(big);
    // The large block is back in the pool at this point, so it could be handed out if size were
    // the only condition.
    SurfaceMemoryPool::Block quarter = pool.Take(1 << 18);
    EXPECT_NE(quarter.bytes, big.bytes) << "a quarter of a block is not served from it";
    pool.Give(quarter);
    // 1048560 bytes fit the 1048576-byte block with little waste, while the quarter block, also
    // returned by now, is too small.
    SurfaceMemoryPool::Block again = pool.Take((1 << 20) - 16);
    EXPECT_EQ(again.bytes, big.bytes);
    pool.Give(again);

    std::vector<SurfaceMemoryPool::Block> blocks;
    // All blocks are taken before the first is given back, so they are distinct and the pool is
    // offered more than KEPT_BLOCKS of them.
    for (size_t i = 0; i < SurfaceMemoryPool::KEPT_BLOCKS + 3; ++i)
        blocks.push_back(pool.Take(SurfaceMemoryPool::SMALLEST_KEPT * (i + 1)));
    blocks.push_back(pool.Take(100)); // too small to keep
    for (const SurfaceMemoryPool::Block& block : blocks)
        pool.Give(block);
    EXPECT_EQ(pool.GetKeptCount(), SurfaceMemoryPool::KEPT_BLOCKS);
}

} // namespace
