// One triangle in render-system buffers, for the tests that draw on the
// OpenGL backing and read the back buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Vector3.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Vertex.h"
#include "engine/render/VertexBuffer.h"

struct DeviceTriangle {
    std::unique_ptr<KestrelEngine::VertexBuffer> vertices;
    std::unique_ptr<KestrelEngine::IndexBuffer> indices;

    // Every corner gets the same normal and texture coordinates.
    DeviceTriangle(KestrelEngine::RenderSystem& rs, const KestrelEngine::Vector3 (&corners)[3],
                   const KestrelEngine::Vector3& normal, float u, float v)
        : vertices(rs.CreateVertexBuffer(false, false, 3)), indices(rs.CreateIndexBuffer(false, 3))
    {
        KestrelEngine::Vertex* vertex = vertices->LockVertices(0, 3);
        for (int i = 0; i < 3; ++i) {
            vertex[i].position = corners[i];
            vertex[i].normal = normal;
            vertex[i].u = u;
            vertex[i].v = v;
        }
        vertices->Unlock();
        const int32_t list[] = {0, 1, 2};
        indices->SetIndices(0, 3, list);
    }
};
