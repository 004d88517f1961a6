/*
 * Builds models around one shared set of service pointers and runs the managed ones through each
 * frame. Managed models go into a slot pool that deletes them; the unmanaged variants return a
 * model that the caller must delete. Render rebuilds the draw list from the pool, orders it with a
 * merge sort driven by DrawsBefore, and draws it, while Present swaps the buffers afterwards. The
 * draw list holds plain pointers, so after DestroyModel it may name a deleted model until the next
 * Render rebuilds it.
 */
#include "engine/scene/ModelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.h"
#include "engine/render/RenderSystem.h"

namespace KestrelEngine {

ModelManager::ModelManager(MessageManager* log, FileManager* files, TimerManager* timers, RenderSystem* renderSystem,
                           CameraManager* cameras, LightManager* lights, ShaderManager* shaders)
    : totalTriangles(0), drawnTriangles(0), shownModels(0), drawnModels(0)
{
    services.log = log;
    services.files = files;
    services.timers = timers;
    services.renderSystem = renderSystem;
    services.cameras = cameras;
    services.lights = lights;
    services.shaders = shaders;
}

ModelManager::~ModelManager()
{
    drawList.clear();
    drawList.shrink_to_fit();
    // The pool's destructor deletes every managed model.
}

Model* ModelManager::CreateModel(uint32_t flags, uint32_t vertexCount, uint32_t indexCount, uint32_t frameCount,
                                 const ShaderDescriptor* descriptor, Camera* camera)
{
    Model* model = new Model(services, flags, vertexCount, indexCount, frameCount, descriptor, camera);
    models.Add(model);
    return model;
}

Model* ModelManager::LoadModel(const std::string& fileName, Camera* camera, uint32_t extraFlags)
{
    Model* model = LoadModelUnmanaged(fileName, camera, extraFlags);
    models.Add(model);
    return model;
}

Model* ModelManager::CloneModel(const Model& source, Camera* camera, uint32_t extraFlags)
{
    Model* model = new Model(source, camera, extraFlags);
    models.Add(model);
    return model;
}

Model* ModelManager::CreateBoxModelUnmanaged(const Vector3& min, const Vector3& max, const ShaderDescriptor* descriptor,
                                             Camera* camera, uint32_t extraFlags)
{
    return new Model(services, min, max, descriptor, camera, extraFlags);
}

Model* ModelManager::LoadModelUnmanaged(const std::string& fileName, Camera* camera, uint32_t extraFlags)
{
    // Only Error is turned into a box; anything else, such as std::bad_alloc, goes on to the
    // caller. When the constructor throws, new itself releases the model's memory.
    try {
        return new Model(services, fileName, camera, extraFlags);
    } catch (const Error&) {
        // The reader has logged why.
        Model* box = CreateBoxModelUnmanaged(Vector3(-1, -1, -1), Vector3(1, 1, 1), nullptr, camera, extraFlags);
        box->SetName(fileName);
        return box;
    }
}

Model* ModelManager::CloneModelUnmanaged(const Model& source, Camera* camera, uint32_t extraFlags)
{
    return new Model(source, camera, extraFlags);
}

void ModelManager::DestroyModel(Model* model)
{
    // Deletes only what the pool gave up, so a model from an unmanaged call is not freed here.
    if (model && models.Remove(model))
        delete model;
}

namespace {

// Lower ranks are drawn first. A model with both group bits counts as group 1.
int GroupRank(const Model* m)
{
    if (m->GetFlags() & ModelFlags::GROUP_1)
        return 0;
    if (m->GetFlags() & ModelFlags::GROUP_2)
        return 1;
    return 2;
}

float OrderDepth(const Model* m)
{
    // NaN compares false with everything, so it would seem equal to every depth and make the order
    // inconsistent; it is taken as 0.
    const float d = m->sortDepth + m->depthOffset;
    return std::isnan(d) ? 0.0f : d;
}

} // namespace

bool ModelManager::DrawsBefore(const Model* a, const Model* b)
{
    const int ra = GroupRank(a);
    const int rb = GroupRank(b);
    if (ra != rb)
        return ra < rb;
    // With depths 2 and 5, group 1 draws the 2 first and group 2 the 5. Equal depths give false
    // both ways, which leaves the pair to the stable sort.
    if (ra == 0)
        return OrderDepth(a) < OrderDepth(b);
    if (ra == 1)
        return OrderDepth(a) > OrderDepth(b);
    return false;
}

void ModelManager::SortDrawList()
{
    // Bottom-up merge sort: stable, and the scratch list keeps its capacity.
    const size_t n = drawList.size();
    if (n < 2)
        return;
    if (scratch.size() < n)
        scratch.resize(n);
    std::vector<Model*>* from = &drawList;
    std::vector<Model*>* to = &scratch;
    // Each pass merges neighbouring runs of width from one list into the other, then the lists
    // change roles. Five models take passes of width 1, 2 and 4, an odd number, so the result ends
    // in scratch and is copied back.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            // Both ends are clamped to n, so a last run without a partner is simply copied across.
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            // The right run's model goes first only when it strictly precedes the left one; on a
            // tie the left is taken, which keeps the sort stable.
            while (i < mid && j < hi)
                (*to)[k++] = DrawsBefore((*from)[j], (*from)[i]) ? (*from)[j++] : (*from)[i++];
            while (i < mid)
                (*to)[k++] = (*from)[i++];
            while (j < hi)
                (*to)[k++] = (*from)[j++];
        }
        std::swap(from, to);
    }
    // Copied rather than swapped, because scratch may be longer than n and hold old pointers
    // behind the sorted ones.
    if (from != &drawList)
        std::copy(from->begin(), from->begin() + static_cast<std::ptrdiff_t>(n), drawList.begin());
}

void ModelManager::Render()
{
    // Cleared before the device test, so a skipped frame reports zeros instead of the previous
    // frame's counts.
    totalTriangles = 0;
    drawnTriangles = 0;
    shownModels = 0;
    drawnModels = 0;
    RenderSystem* rs = services.renderSystem;
    if (!rs->IsDeviceReady())
        return;
    drawList.clear();
    if (drawList.capacity() < models.GetSlotCount())
        drawList.reserve(models.GetSlotCount());
    for (size_t i = 0; i < models.GetSlotCount(); ++i) {
        Model* model = models.GetSlot(i);
        if (!model)
            continue;
        // Hidden models are updated too. The update must come before the tests below, which read
        // the shown state and triangle counts it leaves.
        model->Update(true);
        if (!model->IsShown())
            continue;
        totalTriangles += model->GetTriangleCount();
        drawnTriangles += model->GetDrawnTriangles();
        ++shownModels;
        // A shown model with nothing to draw still counts in the shown and total figures, but
        // stays out of the list.
        if (model->GetDrawnTriangles() != 0) {
            ++drawnModels;
            drawList.push_back(model);
        }
    }
    SortDrawList();
    rs->BeginScene();
    for (Model* model : drawList)
        model->Render();
    rs->EndScene();
}

void ModelManager::Present()
{
    if (services.renderSystem->IsDeviceReady())
        services.renderSystem->SwapBuffers();
}

} // namespace KestrelEngine
