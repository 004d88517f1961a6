/*
 * Drives the Direct3D 7 vertex buffer without a device: the buffers built from scratch get a null
 * one, and the checks read their memory directly. Vertices come in a plain and a coloured layout,
 * and most checks turn on the four colour bytes that set them apart. Locked ranges are unlocked
 * before the next step, because for a static buffer a lock and unlock count as a change.
 */
#include "engine/render/VertexBuffer_D3D7.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/IndexBuffer_D3D7.h"
#include "platform/ddraw/DrawMemory.h"

using KestrelEngine::Color;
using KestrelEngine::Vector3;
using KestrelEngine::VertexBuffer_D3D7;

TEST(VertexBufferTest, LayoutsAndStrides)
{
    VertexBuffer_D3D7 plain(nullptr, false, false, 3);
    VertexBuffer_D3D7 colored(nullptr, true, true, 3);
    EXPECT_EQ(plain.GetStride(), 32);
    // 0x112 is position (0x002), normal (0x010) and one texture coordinate pair (0x100): 12 + 12 +
    // 8 = 32 bytes. The diffuse colour bit 0x040 makes it 0x152 and adds 4 bytes.
    EXPECT_EQ(plain.GetVertexFormat(), 0x112u);
    EXPECT_EQ(colored.GetStride(), 36);
    EXPECT_EQ(colored.GetVertexFormat(), 0x152u);
    // Lock returns the address of the first requested vertex, so vertex 2 lies 2 * 32 = 64 bytes
    // in.
    EXPECT_EQ(plain.Lock(2, 1) - plain.GetData(), 64);
    plain.Unlock();
}

TEST(VertexBufferTest, PackAndUnpackColors)
{
    VertexBuffer_D3D7 buffer(nullptr, false, true, 1);
    // Channels are clamped to 0..1 and packed as alpha, red, green, blue: 1.2 becomes FF, 0.5 *
    // 255 = 127.5 becomes 80, and -0.1 becomes 00.
    EXPECT_EQ(buffer.PackColor(Color(1.2f, 0.5f, -0.1f, 1.0f)), 0xFFFF8000u);
    EXPECT_EQ(buffer.PackColor(Color(0.0f, 0.998f, 0.002f, 0.5f)), 0x8000FE01u) << "halves go up";

    Color c;
    buffer.UnpackColor(c, 0xFFFF8000u);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    // Packing 0.5 and unpacking it again gives 128 / 255, about 0.502, so a round trip is not
    // exact.
    EXPECT_FLOAT_EQ(c.g, 128 * 0.003921569f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(VertexBufferTest, ColoursOfBothLayouts)
{
    VertexBuffer_D3D7 colored(nullptr, false, true, 2);
    EXPECT_EQ(colored.LockColoredVertices(0, 2)[1].color, 0xFFFFFFFFu) << "starts white";
    colored.Unlock();

    colored.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    Color c;
    colored.GetColor(c, 1);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);

    VertexBuffer_D3D7 plain(nullptr, false, false, 2);
    plain.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    plain.GetColor(c, 0);
    // c still holds red from the coloured buffer, so a green of 1 proves that GetColor wrote it.
    EXPECT_FLOAT_EQ(c.g, 1.0f) << "a plain buffer reads white";
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(VertexBufferTest, LayoutConversionKeepsGeometryAndTextureCoordinates)
{
    VertexBuffer_D3D7 plain(nullptr, false, false, 2);
    auto* v = plain.LockVertices(0, 2);
    for (int i = 0; i < 2; ++i) {
        v[i].position = Vector3(1.0f + i, 2.0f, 3.0f);
        v[i].normal = Vector3(0.0f, 1.0f, 0.0f);
        v[i].u = 0.25f + i;
        v[i].v = 0.75f;
    }
    plain.Unlock();

    VertexBuffer_D3D7 colored(true, true, plain);
    ASSERT_EQ(colored.GetVertexCount(), 2u);
    EXPECT_TRUE(colored.IsDynamic());
    const auto* cv = colored.LockColoredVertices(0, 2);
    EXPECT_FLOAT_EQ(cv[1].position.x, 2.0f);
    EXPECT_FLOAT_EQ(cv[1].normal.y, 1.0f);
    EXPECT_FLOAT_EQ(cv[1].u, 1.25f);
    EXPECT_FLOAT_EQ(cv[1].v, 0.75f);
    EXPECT_EQ(cv[0].color, 0xFFFFFFFFu);
    colored.Unlock();

    colored.SetColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    VertexBuffer_D3D7 back(false, false, colored);
    const auto* bv = back.LockVertices(0, 2);
    EXPECT_FLOAT_EQ(bv[1].u, 1.25f) << "u, v come from bytes 28 and 32 of the coloured vertex";
    EXPECT_FLOAT_EQ(bv[1].v, 0.75f);
    EXPECT_FLOAT_EQ(bv[0].position.x, 1.0f);
    back.Unlock();

    VertexBuffer_D3D7 copy(colored);
    EXPECT_TRUE(copy.IsColored());
    EXPECT_EQ(std::memcmp(copy.GetData(), colored.GetData(), 72), 0);
}

TEST(VertexBufferTest, StaticBuffersKeepTheirMemoryForTheDeviceAfterEveryChange)
{
    std::size_t bytes = 0;
    auto version = [&](const void* memory) { return Platform::KeptDrawMemoryVersion(memory, 1, bytes); };
    const void* staticMemory = nullptr;
    {
        VertexBuffer_D3D7 fixed(nullptr, false, true, 4);
        VertexBuffer_D3D7 dynamic(nullptr, true, true, 4);
        KestrelEngine::IndexBuffer_D3D7 fixedIndices(nullptr, false, 6);
        KestrelEngine::IndexBuffer_D3D7 dynamicIndices(nullptr, true, 6);
        // The address outlives the buffer and serves afterwards as a lookup key; it is not read
        // through.
        staticMemory = fixed.GetData();
        const std::uint64_t first = version(fixed.GetData());
        EXPECT_NE(first, 0u);
        EXPECT_EQ(bytes, 4u * 36u);
        // Nothing is written here: the lock and unlock alone raise the version.
        fixed.Lock(1, 1);
        fixed.Unlock();
        EXPECT_GT(version(fixed.GetData()), first) << "a change is kept again";
        EXPECT_NE(version(fixedIndices.GetData()), 0u);
        EXPECT_EQ(bytes, 6u * 2u);
        EXPECT_EQ(version(dynamic.GetData()), 0u) << "rewritten every frame: drawn where it lies";
        EXPECT_EQ(version(dynamicIndices.GetData()), 0u);
    }
    EXPECT_EQ(version(staticMemory), 0u) << "forgotten with the buffer";
}
