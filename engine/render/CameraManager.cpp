/*
 * Keeps cameras in slots indexed by id, with one list of live ids and a stack of freed ones.
 * Update refreshes the matrices and viewport that drawing and the two point mappings then rely on,
 * so it must run before them each frame. SetActiveCamera remembers the last camera and projection
 * choice to skip repeated device calls.
 */
#include "engine/render/CameraManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathTolerance.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Vector4.h"
#include "engine/core/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace KestrelEngine {

CameraManager::CameraManager(MessageManager* log_, Window* window_, RenderSystem* renderSystem_)
    : log(log_), window(window_), renderSystem(renderSystem_), viewportX(0), viewportY(0), viewportWidth(0),
      viewportHeight(0), defaultCamera(nullptr), activeCamera(nullptr), activeZBiased(false)
{
    // The first id is 0, as no slot exists yet; renderSystem must already be able to create
    // cameras.
    defaultCamera = CreateCamera(0);
}

CameraManager::~CameraManager()
{
    DestroyCamera(defaultCamera);
    freeIds.clear();
    // Deletes directly, since DestroyCamera would erase from liveIds during the loop.
    for (uint32_t id : liveIds) {
        delete cameras[id];
        cameras[id] = nullptr;
    }
    liveIds.clear();
    cameras.clear();
}

// The most recently freed id is reused first: after destroying 1 and then 2, the next cameras get
// 2 and then 1.
Camera* CameraManager::CreateCamera(int32_t projectionType)
{
    uint32_t id;
    if (!freeIds.empty()) {
        id = freeIds.back();
        freeIds.pop_back();
    } else {
        id = static_cast<uint32_t>(cameras.size());
    }
    liveIds.push_back(id);
    Camera* camera = renderSystem->CreateCamera(projectionType);
    if (id < cameras.size())
        cameras[id] = camera;
    else
        cameras.push_back(camera);
    return camera;
}

// Searches the live ids by pointer before touching the camera. The slot is nulled, not erased, so
// other ids stay valid.
void CameraManager::DestroyCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    auto it = std::find_if(liveIds.begin(), liveIds.end(), [&](uint32_t id) { return cameras[id] == camera; });
    if (it == liveIds.end())
        return;
    const uint32_t id = *it;
    delete camera;
    cameras[id] = nullptr;
    freeIds.push_back(id);
    liveIds.erase(it);
    // A later camera at the same address must be applied anew.
    if (activeCamera == camera)
        activeCamera = nullptr;
    if (defaultCamera == camera)
        defaultCamera = nullptr;
}

void CameraManager::SetActiveCamera(Camera* camera, bool zBiased)
{
    if (camera == activeCamera && zBiased == activeZBiased)
        return;
    activeCamera = camera;
    activeZBiased = zBiased;
    if (camera == nullptr)
        return;
    if (zBiased)
        camera->ApplyZBiased();
    else
        camera->Apply();
}

void CameraManager::Update()
{
    const uint32_t width = window != nullptr ? window->GetWidth() : 0;
    const uint32_t height = window != nullptr ? window->GetHeight() : 0;
    viewportX = 0;
    viewportY = 0;
    viewportWidth = width;
    viewportHeight = height;
    // No projection depends on it; a zero height only makes it non-finite.
    const float aspect = static_cast<float>(static_cast<double>(width) / static_cast<double>(height));
    for (uint32_t id : liveIds) {
        if (cameras[id] != nullptr)
            cameras[id]->Refresh(aspect);
    }
    // The matrices were just rebuilt, so even the same camera must be sent to the device again.
    activeCamera = nullptr;
}

Vector2& CameraManager::WorldToScreen(Vector2& out, Camera* camera, const Vector3& p) const
{
    Matrix4 m = camera->GetView() * camera->GetProjection();
    // Transposed because the product is built for row vectors but multiplies a column vector here.
    m.Transpose();
    const Vector4 h = m * Vector4(p.x, p.y, p.z, 1.0f);
    // Maps -1..1 to 0..1: in an 800-pixel viewport at x 0, a ratio of 0.5 gives 0.75, pixel 600.
    const float sx = h.x / h.w * 0.5f + 0.5f;
    const float sy = h.y / h.w * 0.5f + 0.5f;
    out.x = static_cast<float>(viewportX) + static_cast<float>(viewportWidth) * sx;
    out.y = static_cast<float>(viewportY) + static_cast<float>(viewportHeight) * sy;
    return out;
}

Vector3& CameraManager::ScreenToWorld(Vector3& out, Camera* camera, const Vector3& q) const
{
    Matrix4 m = camera->GetView() * camera->GetProjection();
    m.Invert();
    m.Transpose();
    // Reverses the WorldToScreen mapping: pixel 600 of 800 returns to 0.5, and depth 0..1 becomes
    // -1..1.
    const Vector4 n(2.0f * (q.x - static_cast<float>(viewportX)) / static_cast<float>(viewportWidth) - 1.0f,
                    2.0f * (q.y - static_cast<float>(viewportY)) / static_cast<float>(viewportHeight) - 1.0f,
                    2.0f * q.z - 1.0f, 1.0f);
    const Vector4 r = m * n;
    if (std::fabs(r.w) < MATH_TOLERANCE)
        out = Vector3(0.0f, 0.0f, 0.0f);
    else
        out = Vector3(r.x / r.w, r.y / r.w, r.z / r.w);
    return out;
}

} // namespace KestrelEngine
