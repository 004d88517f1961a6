// Creates every model and owns the managed ones; once per frame updates
// them, collects the shown ones in view, sorts them into drawing order and
// draws them between the scene's begin and end; presents at the frame's end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ObjectManager.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Model.h"

namespace KestrelEngine {

class ModelManager {
public:
    ModelManager(MessageManager* log, FileManager* files, TimerManager* timers, RenderSystem* renderSystem,
                 CameraManager* cameras, LightManager* lights, ShaderManager* shaders);
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;
    virtual ~ModelManager();

    Model* CreateModel(uint32_t flags, uint32_t vertexCount, uint32_t indexCount, uint32_t frameCount,
                       const ShaderDescriptor* descriptor, Camera* camera);
    // Never null: a file that cannot be read gives a unit box named after it.
    Model* LoadModel(const std::string& fileName, Camera* camera, uint32_t extraFlags);
    Model* CloneModel(const Model& source, Camera* camera, uint32_t extraFlags);
    Model* CreateBoxModelUnmanaged(const Vector3& min, const Vector3& max, const ShaderDescriptor* descriptor,
                                   Camera* camera, uint32_t extraFlags);
    Model* LoadModelUnmanaged(const std::string& fileName, Camera* camera, uint32_t extraFlags);
    Model* CloneModelUnmanaged(const Model& source, Camera* camera, uint32_t extraFlags);
    // Null and models this manager does not hold are left alone.
    void DestroyModel(Model* model);

    void Render();
    void Present();

    // True when a is drawn before b: group 1 nearest first, then group 2
    // farthest first, then models of neither group in their slot order.
    static bool DrawsBefore(const Model* a, const Model* b);

    uint32_t GetTotalTriangles() const { return totalTriangles; }
    uint32_t GetDrawnTriangles() const { return drawnTriangles; }
    uint32_t GetShownModels() const { return shownModels; }
    uint32_t GetDrawnModels() const { return drawnModels; }
    const std::vector<Model*>& GetDrawList() const { return drawList; }
    const ObjectManager<Model>& GetModels() const { return models; }
    const ModelServices& GetServices() const { return services; }

private:
    // Stable and allocation-free once the scratch list has grown.
    void SortDrawList();

    ModelServices services;
    ObjectManager<Model> models;
    std::vector<Model*> drawList;
    std::vector<Model*> scratch;
    uint32_t totalTriangles;
    uint32_t drawnTriangles;
    uint32_t shownModels;
    uint32_t drawnModels;
};

} // namespace KestrelEngine
