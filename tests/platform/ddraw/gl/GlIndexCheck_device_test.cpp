// The OpenGL device checks a draw's indices against its vertex count once per
// change of the index memory: the same indices drawn again are not scanned,
// while new memory, another count or a noted change are checked afresh.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ddraw/DirectDraw.h"
#include "tests/platform/ddraw/gl/GlDeviceHarness.h"

using namespace Platform;
using namespace Platform::testing;

TEST(GlIndexCheck, IndicesAreCheckedAgainWhenTheirMemoryOrCountChangesOrAChangeIsNoted)
{
    GlDeviceHarness h;
    ASSERT_TRUE(h.ready);
    std::vector<Vertex> vertices(3, Vertex{0, 0, 0.5f, 0, 0, 1, 0, 0});
    std::vector<WORD> indices = {0, 1, 2, 2, 1, 0};
    auto draw = [&](WORD* first, DWORD count, DWORD vertexCount) {
        return h.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, PLAIN_FVF, vertices.data(), vertexCount, first, count,
                                              0);
    };
    ASSERT_EQ(h.device->BeginScene(), DD_OK);
    EXPECT_EQ(draw(indices.data(), 6, 3), DD_OK);
    // The same indices against fewer vertices: the known largest index decides.
    EXPECT_EQ(draw(indices.data(), 6, 2), D3DERR_INVALIDCALL);
    // Rewritten in place and noted, as an index buffer's unlock does.
    indices[4] = 7;
    NoteIndicesChanged();
    EXPECT_EQ(draw(indices.data(), 6, 3), D3DERR_INVALIDCALL);
    // The first three only: another count is another check.
    EXPECT_EQ(draw(indices.data(), 3, 3), DD_OK);
    // Other memory with the bad index.
    std::vector<WORD> other = indices;
    EXPECT_EQ(draw(other.data(), 6, 8), DD_OK);
    EXPECT_EQ(draw(other.data(), 6, 7), D3DERR_INVALIDCALL);
    ASSERT_EQ(h.device->EndScene(), DD_OK);
}
