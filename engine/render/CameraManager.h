// Owns every camera: the default perspective camera (id 0) and those made on
// request. Keeps the viewport at the window's client size, refreshes every
// camera once a frame, applies a camera to the device only when it changes,
// and maps points between world space and screen pixels (y upward).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace KestrelEngine {

class Camera;
class MessageManager;
class RenderSystem;
class Window;

class CameraManager {
public:
    CameraManager(MessageManager* log, Window* window, RenderSystem* renderSystem);
    // Deletes every camera left: owners never delete their cameras.
    virtual ~CameraManager();

    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // Camera::PROJECTION_PERSPECTIVE (0) or any other value for orthographic.
    Camera* CreateCamera(int32_t projectionType);
    // Null and cameras of another manager are ignored.
    void DestroyCamera(Camera* camera);
    // Called by each model just before it is drawn; costs a device call only
    // when the camera or its projection changes.
    void SetActiveCamera(Camera* camera, bool zBiased);
    // Once a frame: viewport from the window, every camera refreshed in
    // creation order, the active camera forgotten.
    void Update();

    // Pixels from the viewport's bottom-left corner. A point in the camera's
    // plane gives non-finite values; callers project what lies in front.
    Vector2& WorldToScreen(Vector2& out, Camera* camera, const Vector3& world) const;
    // screen = (pixel x, pixel y upward, depth): depth 0 lies on the near
    // plane, 1 on the far plane. A degenerate point gives (0, 0, 0).
    Vector3& ScreenToWorld(Vector3& out, Camera* camera, const Vector3& screen) const;

    Camera* GetDefaultCamera() const { return defaultCamera; }
    Camera* GetActiveCamera() const { return activeCamera; }
    uint32_t GetViewportX() const { return viewportX; }
    uint32_t GetViewportY() const { return viewportY; }
    uint32_t GetViewportWidth() const { return viewportWidth; }
    uint32_t GetViewportHeight() const { return viewportHeight; }
    // Ids of the living cameras in creation order (a reused id goes last).
    const std::vector<uint32_t>& GetLiveIds() const { return liveIds; }
    Camera* GetCamera(uint32_t id) const { return id < cameras.size() ? cameras[id] : nullptr; }
    MessageManager* GetLog() const { return log; }

private:
    MessageManager* log;
    Window* window;
    RenderSystem* renderSystem;
    uint32_t viewportX;
    uint32_t viewportY;
    uint32_t viewportWidth;
    uint32_t viewportHeight;
    std::vector<uint32_t> freeIds; // used as a stack
    std::vector<uint32_t> liveIds;
    std::vector<Camera*> cameras;
    Camera* defaultCamera;
    Camera* activeCamera;
    bool activeZBiased;
};

} // namespace KestrelEngine
