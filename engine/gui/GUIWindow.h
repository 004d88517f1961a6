// The base of every widget: a rectangle in GUI space with an optional model,
// a place in a parent-child tree, visibility that follows the tree, a hit
// test, a depth that orders drawing, and the texts queued for this frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/gui/GUIServices.h"
#include "engine/gui/GUITextEntry.h"

namespace KestrelEngine {

class Camera;
class GUIFontManager;
class GUITextManager;
class MessageManager;
class Model;
class ModelManager;
class ShaderDescriptor;
class ShaderManager;
class ShaderUser;

enum GUIWindowFlags : int32_t {
    GUI_WINDOW_SHOWN = 0x1,
    GUI_WINDOW_VERTEX_COLORS = 0x2,
    // Top-level layers; a more negative z is drawn later, in front.
    GUI_WINDOW_LAYER_LOW = 0x4,  // z -10
    GUI_WINDOW_LAYER_HIGH = 0x8, // z -20
    GUI_WINDOW_LAYER_TOP = 0x10, // z -30
    GUI_WINDOW_LAYERS = 0x1C,
};

class GUIWindow {
public:
    static constexpr float DEFAULT_Z = -15.0f;
    static constexpr float DEPTH_STEP = 0.01f;

    // Own quad over the unit square, textured up to the extent.
    GUIWindow(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
              const ShaderDescriptor* shader, GUIWindow* parent, const Vector2& textureExtent);
    // Over a loaded model.
    GUIWindow(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
              const std::string& modelFile, GUIWindow* parent);
    // Over a copy of the template; none for null.
    GUIWindow(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
              const Model* modelTemplate, GUIWindow* parent);
    virtual ~GUIWindow();

    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    virtual bool Update(const Vector2& cursor, bool down, bool pressed);
    virtual bool Render();
    virtual void SetDepth(int32_t depth);
    virtual void SetColor(const Color& color);
    virtual void UpdateVisibility();
    // Drops a hold without a click (input blocked after a device reset).
    virtual void CancelHold() { }

    void SetFlags(int32_t bits);
    void ClearFlags(int32_t bits);
    void SetParent(GUIWindow* newParent);
    void AddChild(GUIWindow* child);
    void RemoveChild(GUIWindow* child);

    Vector2 GetParentOrigin() const;
    Vector2 GetAbsolutePosition() const;
    Color GetColor() const;
    ShaderUser* GetShaderUser() const;
    void SetShader(const ShaderDescriptor* shader);

    // Both copy the text or key into an entry kept from frame to frame, so a
    // text queued each frame builds no string once the entry has its size.
    void AddText(int32_t alignment, int32_t fontId, const Vector2& offset, const Color& color, std::u16string_view text,
                 float angle = 0.0f, float fontSize = -1.0f);
    void AddTextByKey(int32_t alignment, int32_t fontId, const Vector2& offset, const Color& color,
                      std::string_view key, int32_t index = -1, float angle = 0.0f, float fontSize = -1.0f);
    GUITextEntry* AllocateTextEntry();

    int32_t GetFlags() const { return flags; }
    bool IsVisible() const { return visible != 0; }
    bool IsHovered() const { return hovered != 0; }
    GUIWindow* GetParent() const { return parent; }
    const std::vector<GUIWindow*>& GetChildren() const { return children; }
    int32_t GetDepth() const { return depth; }
    float GetZ() const { return z; }
    Model* GetModel() const { return model; }
    int32_t GetTextEntriesUsed() const { return textEntriesUsed; }
    const GUITextEntry& GetTextEntry(int32_t index) const { return *textEntries[size_t(index)]; }

    // Written by screens directly.
    Vector2 position;
    Vector2 size;
    uint8_t hitRectEnabled = 0;
    Vector2 hitRectOffset;
    Vector2 hitRectSize;
    uint8_t textRectEnabled = 0;
    Vector2 textRectOffset;
    Vector2 textRectSize;
    uint8_t autoPlace = 1;

protected:
    void SetModelSortDepth(float depthValue);
    void SetModelShown(bool shown);
    // World matrix = translation(x, y, 0) x scale(sx, sy, 1) x base; box follows.
    static void PlaceModel(Model* target, const Vector2& at, const Vector2& scale);
    static void PlaceModelAt(Model* target, const Vector2& at);

    // The GUI manager's; it outlives every widget.
    const GUIServices& services;
    int32_t flags = 0;
    uint8_t visible = 0;
    GUIWindow* parent = nullptr;
    std::vector<GUIWindow*> children;
    int32_t depth = 1;
    float z = DEFAULT_Z;
    uint8_t hovered = 0;
    Model* model = nullptr;
    int32_t textEntriesUsed = 0;
    std::vector<GUITextEntry*> textEntries;

private:
    void Construct(int32_t initialFlags, const Vector2& initialPosition, const Vector2& initialSize,
                   GUIWindow* initialParent);
    void MakeQuadModel(const ShaderDescriptor* shader, const Vector2& textureExtent);
    void PrepareLoadedModel();
    bool IsAncestorOrSelf(const GUIWindow* window) const;
    static float LayerZ(int32_t flags);
};

} // namespace KestrelEngine
