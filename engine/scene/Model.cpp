/*
 * Builds a model by four routes (box, empty mesh, file, copy), releases it, and keeps its flag
 * word, triangle count and bounding box consistent. Each constructor runs Init first, because the
 * later steps go through the stored services. The flag word has to be settled before the buffers
 * are made, since it decides whether they are dynamic or coloured. Counts and boxes are then taken
 * from the filled index buffer, so they go stale when its contents change. Buffers, animation and
 * skeleton free themselves; the shader user is a raw pointer that goes back to the shader manager.
 */
#include "engine/scene/Model.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Error.h"
#include "engine/core/FilePaths.h"
#include "engine/core/MessageManager.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/ShaderDescriptor.h"
#include "engine/scene/ShaderManager.h"
#include "engine/scene/ShaderUser.h"

namespace KestrelEngine {

namespace {

// A null descriptor stands for the default one, ShaderDescriptor(0), so the constructors can pass
// their argument on unchecked.
ShaderUser* MakeUser(ShaderManager* shaders, const ShaderDescriptor* descriptor)
{
    if (descriptor)
        return shaders->CreateShaderUser(*descriptor);
    return shaders->CreateShaderUser(ShaderDescriptor(0));
}

} // namespace

// Gives the plain members a defined value before a constructor body uses them. The camera falls
// back from the argument to the manager's default and then to null, so later code tests it before
// use. drawnTriangles starts at 0, which keeps Render from drawing until Update has run, and
// cacheValid starts false, which forces the first animated vertex write.
void Model::Init(const ModelServices& services_, Camera* camera_)
{
    services = services_;
    flags = 0;
    strip = 0;
    shaderUser = nullptr;
    camera = camera_ ? camera_ : (services.cameras ? services.cameras->GetDefaultCamera() : nullptr);
    sortDepth = 0.0f;
    depthOffset = 0.0f;
    triangleCount = 0;
    drawnTriangles = 0;
    cacheValid = false;
    cacheFrameA = 0;
    cacheFrameB = 0;
    cacheBlend = 0.0f;
}

// Reads the dynamic and coloured bits from flags, so changing those bits afterwards does not alter
// buffers that already exist.
void Model::CreateBuffers(uint32_t vertexCount, uint32_t indexCount)
{
    indexBuffer.reset(services.renderSystem->CreateIndexBuffer((flags & ModelFlags::DYNAMIC_INDICES) != 0, indexCount));
    vertexBuffer.reset(services.renderSystem->CreateVertexBuffer((flags & ModelFlags::DYNAMIC_VERTICES) != 0,
                                                                 (flags & ModelFlags::COLORED) != 0, vertexCount));
}

Model::Model(const ModelServices& services_, const Vector3& min, const Vector3& max, const ShaderDescriptor* descriptor,
             Camera* camera_, uint32_t extraFlags)
{
    Init(services_, camera_);
    name = "box";
    flags = ModelFlags::BOX;
    SetFlags(extraFlags);
    strip = (flags & ModelFlags::TRIANGLE_LIST) ? 0 : 1;
    animation = std::make_unique<AnimationControl>(services.log, services.timers, 1);
    // Six faces with four corners each make 24 vertices. The 8 box corners are not shared, because
    // each face needs its own normal and texture coordinates. Two triangles per face make 36
    // indices.
    CreateBuffers(24, 36);

    const Vector3 n = min;
    const Vector3 x = max;
    struct Face {
        Vector3 normal;
        Vector3 corner[4];
        float uv[4][2];
    };
    // Corners run around each face so that the cross product of its first two edges points along
    // the listed normal, given min below max on each axis. On the first face, (0,1,0) x (1,1,0)
    // gives (0,0,-1). Reordering corners would flip the face for culling.
    const Face faces[6] = {
        {{0, 0, -1},
         {{n.x, n.y, n.z}, {n.x, x.y, n.z}, {x.x, x.y, n.z}, {x.x, n.y, n.z}},
         {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        {{0, 0, 1},
         {{n.x, n.y, x.z}, {x.x, n.y, x.z}, {x.x, x.y, x.z}, {n.x, x.y, x.z}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {{0, -1, 0},
         {{n.x, n.y, n.z}, {x.x, n.y, n.z}, {x.x, n.y, x.z}, {n.x, n.y, x.z}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {{1, 0, 0},
         {{x.x, n.y, n.z}, {x.x, x.y, n.z}, {x.x, x.y, x.z}, {x.x, n.y, x.z}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {{0, 1, 0},
         {{x.x, x.y, n.z}, {n.x, x.y, n.z}, {n.x, x.y, x.z}, {x.x, x.y, x.z}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {{-1, 0, 0},
         {{n.x, x.y, n.z}, {n.x, n.y, n.z}, {n.x, n.y, x.z}, {n.x, x.y, x.z}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    };
    uint8_t* locked = vertexBuffer->Lock(0, 24);
    for (uint32_t f = 0; f < 6; ++f)
        for (uint32_t c = 0; c < 4; ++c)
            WriteVertex(locked, f * 4 + c, faces[f].corner[c], faces[f].normal, faces[f].uv[c][0], faces[f].uv[c][1]);
    vertexBuffer->Unlock();

    int32_t indices[36];
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t b = 4 * k;
        // Splits the four corners along the diagonal from the first to the third. Face 2 starts at
        // vertex 8 and gives 8, 9, 10 and 10, 11, 8.
        const int32_t list[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
        for (int i = 0; i < 6; ++i)
            indices[k * 6 + i] = list[i];
    }
    indexBuffer->SetIndices(0, 36, indices);
    // Both calls read the index buffer, and the box also reads vertices, so they have to follow
    // the unlock and SetIndices.
    UpdateTriangleCount();
    ComputeBoundingBox(box, false);
    shaderUser = MakeUser(services.shaders, descriptor);
}

Model::Model(const ModelServices& services_, uint32_t flags_, uint32_t vertexCount, uint32_t indexCount,
             uint32_t frameCount, const ShaderDescriptor* descriptor, Camera* camera_)
{
    Init(services_, camera_);
    name = "self_made";
    // A zero flag word is replaced by DYNAMIC_VERTICES; any other value is taken exactly as given,
    // without the exclusions SetFlags applies.
    flags = flags_ == 0 ? ModelFlags::DYNAMIC_VERTICES : flags_;
    strip = (flags & ModelFlags::TRIANGLE_LIST) ? 0 : 1;
    animation = std::make_unique<AnimationControl>(services.log, services.timers, frameCount);
    CreateBuffers(vertexCount, indexCount);
    // There is nothing to measure yet, so the box is a tiny cube, 0.0002 wide, around the origin.
    box.Set(Vector3(-0.0001f, -0.0001f, -0.0001f), Vector3(0.0001f, 0.0001f, 0.0001f));
    UpdateTriangleCount();
    shaderUser = MakeUser(services.shaders, descriptor);
}

Model::Model(const ModelServices& services_, const std::string& fileName, Camera* camera_, uint32_t extraFlags)
{
    Init(services_, camera_);
    name = fileName;
    uint32_t frameCount = 1;
    float speed = 0.0f;
    // A FileError is logged if there is a log, then raised again as Error with the same text, so
    // callers handle one type. Other exceptions pass straight through.
    try {
        ReadFile(fileName, extraFlags, frameCount, speed);
    } catch (const FileError& error) {
        if (services.log)
            services.log->LogError(error.GetText());
        throw Error(error.GetText());
    }
    // Has to follow ReadFile, which receives frameCount and speed by reference; 1 and 0 are only
    // their starting values.
    animation = std::make_unique<AnimationControl>(services.log, services.timers, frameCount);
    animation->speed = speed;
    // Works on a copy of the file name, so name keeps the model's own extension.
    std::string shaderName = fileName;
    ChangeExtension(shaderName, "srf");
    shaderUser = services.shaders->LoadShaderUser(shaderName);
}

Model::Model(const Model& source, Camera* camera_, uint32_t extraFlags)
{
    Init(source.services, camera_ ? camera_ : source.camera);
    flags = source.flags | extraFlags;
    if (flags == 0)
        flags = ModelFlags::DYNAMIC_VERTICES;
    animation = std::make_unique<AnimationControl>(*source.animation);
    if (source.skeleton)
        skeleton = std::make_unique<Skeleton>(*source.skeleton);
    bonePoses = source.bonePoses;
    vertexBuffer.reset(services.renderSystem->CreateVertexBuffer(
        (flags & ModelFlags::DYNAMIC_VERTICES) != 0, (flags & ModelFlags::COLORED) != 0, *source.vertexBuffer));
    indexBuffer.reset(
        services.renderSystem->CreateIndexBuffer((flags & ModelFlags::DYNAMIC_INDICES) != 0, *source.indexBuffer));
    keyframeVertices = source.keyframeVertices;
    skin = source.skin;
    box = source.box;
    keyframeBoxes = source.keyframeBoxes;
    shaderUser = services.shaders->CopyShaderUser(*source.shaderUser);
    worldMatrix = source.worldMatrix;
    baseMatrix = source.baseMatrix;
    // The box is put through the copied world matrix, so this has to come after worldMatrix is
    // assigned.
    box.SetTransform(worldMatrix);
    sortDepth = source.sortDepth;
    depthOffset = source.depthOffset;
    strip = source.strip;
    name = source.name;
    // The cache key travels with the copied vertices it describes, so the first Update can skip
    // rewriting an unchanged pose. drawnTriangles is not copied and stays 0 until that Update.
    cacheValid = source.cacheValid;
    cacheFrameA = source.cacheFrameA;
    cacheFrameB = source.cacheFrameB;
    cacheBlend = source.cacheBlend;
    triangleCount = source.triangleCount;
}

Model::~Model()
{
    if (shaderUser && services.shaders)
        services.shaders->DestroyShaderUser(shaderUser);
}

// Adds bits, then removes those that exclude them. If the argument itself holds rivals, the first
// branch wins: GROUP_1 beats GROUP_2, and CULL_CLOCKWISE beats CULL_COUNTER_CLOCKWISE, which beats
// TWO_PASSES.
void Model::SetFlags(uint32_t bits)
{
    flags |= bits;
    if (bits & ModelFlags::GROUP_1)
        flags &= ~ModelFlags::GROUP_2;
    else if (bits & ModelFlags::GROUP_2)
        flags &= ~ModelFlags::GROUP_1;
    if (bits & ModelFlags::CULL_CLOCKWISE)
        flags &= ~(ModelFlags::TWO_PASSES | ModelFlags::CULL_COUNTER_CLOCKWISE);
    else if (bits & ModelFlags::CULL_COUNTER_CLOCKWISE)
        flags &= ~(ModelFlags::TWO_PASSES | ModelFlags::CULL_CLOCKWISE);
    else if (bits & ModelFlags::TWO_PASSES)
        flags &= ~(ModelFlags::CULL_CLOCKWISE | ModelFlags::CULL_COUNTER_CLOCKWISE);
}

void Model::ClearFlags(uint32_t bits)
{
    // Sets both groups first so that the final mask leaves the other one: clearing GROUP_1 leaves
    // GROUP_2, even if neither was set before. Clearing both at once leaves neither.
    if (bits & (ModelFlags::GROUP_1 | ModelFlags::GROUP_2))
        flags |= ModelFlags::GROUP_1 | ModelFlags::GROUP_2;
    flags &= ~bits;
}

void Model::SetColor(const Color& color)
{
    vertexBuffer->SetColor(color);
}

void Model::GetColor(Color& out) const
{
    vertexBuffer->GetColor(out, 0);
}

void Model::SetCamera(Camera* camera_)
{
    camera = camera_ ? camera_ : services.cameras->GetDefaultCamera();
}

void Model::SetShader(const ShaderDescriptor& descriptor)
{
    // The new user is created before the old one is released, so if creation throws, the model
    // still holds its old shader.
    ShaderUser* old = shaderUser;
    shaderUser = services.shaders->CreateShaderUser(descriptor);
    services.shaders->DestroyShaderUser(old);
}

// A strip of 5 indices holds 3 triangles; a list of 7 holds 2 and ignores the odd index. The test
// for 3 keeps the unsigned subtraction from wrapping on a short strip.
void Model::UpdateTriangleCount()
{
    const uint32_t used = indexBuffer->GetCount();
    if (strip)
        triangleCount = used >= 3 ? used - 2 : 0;
    else
        triangleCount = used / 3;
}

void Model::GetWorldMatrix(Matrix4& out) const
{
    if (camera && camera->HasTransform())
        out = camera->GetTransformB() * worldMatrix * camera->GetTransformA();
    else
        out = worldMatrix;
}

// Does not check the index, so callers compare it with the vertex count first. It relies on the
// position being at the start of either vertex layout.
void Model::ReadVertexPosition(uint32_t index, Vector3& out) const
{
    const uint8_t* p = vertexBuffer->GetData() + static_cast<size_t>(index) * vertexBuffer->GetStride();
    std::memcpy(&out, p, sizeof(Vector3));
}

// Walks the indices rather than the vertices, so a vertex no index refers to does not widen the
// box. Indices past the vertex buffer are skipped. With no usable index the corners keep their
// starting values.
void Model::ComputeBoundingBox(BoundingBox& out, bool world) const
{
    Vector3 min(100000.0f, 100000.0f, 100000.0f);
    Vector3 max(-100000.0f, -100000.0f, -100000.0f);
    const uint32_t used = indexBuffer->GetCount();
    const uint32_t vertexCount = vertexBuffer->GetVertexCount();
    for (uint32_t i = 0; i < used; ++i) {
        const uint32_t index = indexBuffer->GetIndex(i);
        if (index >= vertexCount)
            continue;
        Vector3 p;
        ReadVertexPosition(index, p);
        min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
    if (world) {
        min = worldMatrix * min;
        max = worldMatrix * max;
    }
    out.Set(min, max);
}

// The offset is counted from vertex 0, so locked must come from a lock that starts there. The
// colour of a coloured vertex is not written here.
void Model::WriteVertex(uint8_t* locked, uint32_t index, const Vector3& position, const Vector3& normal, float u,
                        float v)
{
    // Field by field: the two layouts place u and v differently.
    uint8_t* data = locked + static_cast<size_t>(index) * vertexBuffer->GetStride();
    if (vertexBuffer->IsColored()) {
        VertexColored* out = reinterpret_cast<VertexColored*>(data);
        out->position = position;
        out->normal = normal;
        out->u = u;
        out->v = v;
    } else {
        Vertex* out = reinterpret_cast<Vertex*>(data);
        out->position = position;
        out->normal = normal;
        out->u = u;
        out->v = v;
    }
}

} // namespace KestrelEngine
