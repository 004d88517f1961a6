// Everything the engine draws: a mesh in a vertex and an index buffer, a
// shader user, a camera, a world matrix, a box and a flag word; animated
// meshes blend vertex key frames or pose a skeleton. Made by the model
// manager from a box, an empty mesh, a model file or another model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/BoundingBox.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Ray.h"
#include "engine/render/Vertex.h"
#include "engine/scene/AnimationControl.h"
#include "engine/scene/ModelFlags.h"
#include "engine/scene/Skeleton.h"

namespace KestrelEngine {

class Camera;
class CameraManager;
class FileBinary;
class FileManager;
class IndexBuffer;
class LightManager;
class MessageManager;
class RenderSystem;
class ShaderDescriptor;
class ShaderManager;
class ShaderUser;
class TimerManager;
class VertexBuffer;

// The services every model is given, in their order.
struct ModelServices {
    MessageManager* log = nullptr;
    FileManager* files = nullptr;
    TimerManager* timers = nullptr;
    RenderSystem* renderSystem = nullptr;
    CameraManager* cameras = nullptr;
    LightManager* lights = nullptr;
    ShaderManager* shaders = nullptr;
};

class Model {
public:
    // A box between two corners (the fallback for a model file that cannot be read).
    Model(const ModelServices& services, const Vector3& min, const Vector3& max, const ShaderDescriptor* descriptor,
          Camera* camera, uint32_t extraFlags);
    // An empty "self_made" mesh its owner fills.
    Model(const ModelServices& services, uint32_t flags, uint32_t vertexCount, uint32_t indexCount, uint32_t frameCount,
          const ShaderDescriptor* descriptor, Camera* camera);
    // From a "KEMLF" file; logs and raises Error when it cannot be read.
    Model(const ModelServices& services, const std::string& fileName, Camera* camera, uint32_t extraFlags);
    // Shares nothing with the source but the textures behind its shader.
    Model(const Model& source, Camera* camera, uint32_t extraFlags);
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    virtual ~Model();

    // Keeps the drawing-order groups and the cull bits exclusive.
    void SetFlags(uint32_t bits);
    // Clearing one drawing-order group selects the other.
    void ClearFlags(uint32_t bits);
    uint32_t GetFlags() const { return flags; }
    bool IsShown() const { return (flags & ModelFlags::SHOWN) != 0; }

    void SetColor(const Color& color);
    void GetColor(Color& out) const;
    void SetCamera(Camera* camera);
    Camera* GetCamera() const { return camera; }
    void SetShader(const ShaderDescriptor& descriptor);
    void UpdateTriangleCount();
    // W, or B x W x A when the camera has extra transforms.
    void GetWorldMatrix(Matrix4& out) const;
    void ComputeBoundingBox(BoundingBox& out, bool world) const;

    void Update(bool cull);
    void Render();
    // With an out distance: the nearest hit (100000 for none); without: the first.
    bool Pick(const Ray& ray, float* distance);
    static BoundingBox InterpolateBoxes(const BoundingBox& a, const BoundingBox& b, float t);

    const std::string& GetName() const { return name; }
    void SetName(const std::string& value) { name = value; }
    bool IsStrip() const { return strip != 0; }
    IndexBuffer* GetIndexBuffer() const { return indexBuffer.get(); }
    VertexBuffer* GetVertexBuffer() const { return vertexBuffer.get(); }
    AnimationControl* GetAnimation() const { return animation.get(); }
    ShaderUser* GetShaderUser() const { return shaderUser; }
    Skeleton* GetSkeleton() const { return skeleton.get(); }
    const std::vector<SkinRecord>& GetSkin() const { return skin; }
    const std::vector<Vertex>& GetKeyframeVertices() const { return keyframeVertices; }
    const std::vector<BoundingBox>& GetKeyframeBoxes() const { return keyframeBoxes; }
    const std::vector<float>& GetBonePoses() const { return bonePoses; }
    uint32_t GetTriangleCount() const { return triangleCount; }
    uint32_t GetDrawnTriangles() const { return drawnTriangles; }
    bool IsVertexCacheValid() const { return cacheValid; }
    const ModelServices& GetServices() const { return services; }

    // Written directly by owners.
    Matrix4 worldMatrix;
    Matrix4 baseMatrix;
    BoundingBox box;
    float sortDepth;
    float depthOffset;

private:
    void Init(const ModelServices& services, Camera* camera);
    void CreateBuffers(uint32_t vertexCount, uint32_t indexCount);
    void ReadFile(const std::string& fileName, uint32_t extraFlags, uint32_t& frameCount, float& speed);
    void ReadIndices(FileBinary& file, uint32_t indexCount, uint32_t vertexCount);
    void WriteVertex(uint8_t* locked, uint32_t index, const Vector3& position, const Vector3& normal, float u, float v);
    void ReadVertexPosition(uint32_t index, Vector3& out) const;
    void PoseSkeleton(uint32_t frameA, uint32_t frameB, float t);
    void SkinVertices();
    void BlendKeyframes(uint32_t frameA, uint32_t frameB, float t);
    void DrawPass(int pass);

    ModelServices services;
    std::string name;
    uint32_t flags;
    uint32_t strip;
    std::unique_ptr<IndexBuffer> indexBuffer;
    std::unique_ptr<VertexBuffer> vertexBuffer;
    std::unique_ptr<AnimationControl> animation;
    ShaderUser* shaderUser;
    std::vector<SkinRecord> skin;
    std::vector<Vertex> keyframeVertices;
    std::unique_ptr<Skeleton> skeleton;
    std::vector<float> bonePoses;
    Camera* camera;
    std::vector<BoundingBox> keyframeBoxes;
    uint32_t triangleCount;
    uint32_t drawnTriangles;
    bool cacheValid;
    uint32_t cacheFrameA;
    uint32_t cacheFrameB;
    float cacheBlend;
};

} // namespace KestrelEngine
