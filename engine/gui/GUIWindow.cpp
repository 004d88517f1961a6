/*
 * Holds the tree, placement, hover and text queue that widgets build on. The constructors differ
 * only in how they obtain the model; all then go through Construct, which attaches the window to
 * its parent. Position, z and visibility are derived from the parent, so a change to depth or
 * visibility is passed down to the children. In a frame, Update tests the cursor, callers queue
 * texts, and Render places the model, prints the queue and empties it.
 */
#include "engine/gui/GUIWindow.h"

#include <algorithm>

#include "engine/core/Matrix4.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"

namespace KestrelEngine {

namespace {

constexpr uint32_t QUAD_MODEL_FLAGS = 0xC11; // fixed depth, group 2, GUI quad, static
constexpr uint32_t LOADED_CLEARED_FLAGS = ModelFlags::SHOWN | ModelFlags::LIT | ModelFlags::Z_TEST;
constexpr uint32_t LOADED_SET_FLAGS = ModelFlags::GROUP_2 | ModelFlags::FIXED_DEPTH;

} // namespace

GUIWindow::GUIWindow(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
                     const ShaderDescriptor* shader, GUIWindow* parent, const Vector2& textureExtent)
    : services(services)
{
    this->flags = flags; // read while the model is made
    MakeQuadModel(shader, textureExtent);
    this->flags = 0;
    Construct(flags, position, size, parent);
}

GUIWindow::GUIWindow(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
                     const std::string& modelFile, GUIWindow* parent)
    : services(services)
{
    if (services.models) {
        model = services.models->LoadModel(modelFile, services.camera,
                                           (flags & GUI_WINDOW_VERTEX_COLORS) ? ModelFlags::COLORED : 0);
        PrepareLoadedModel();
    }
    Construct(flags, position, size, parent);
}

GUIWindow::GUIWindow(const GUIServices& services, int32_t flags, const Vector2& position, const Vector2& size,
                     const Model* modelTemplate, GUIWindow* parent)
    : services(services)
{
    if (services.models && modelTemplate) {
        model = services.models->CloneModel(*modelTemplate, services.camera,
                                            (flags & GUI_WINDOW_VERTEX_COLORS) ? ModelFlags::COLORED : 0);
        PrepareLoadedModel();
    }
    Construct(flags, position, size, parent);
}

GUIWindow::~GUIWindow()
{
    if (parent)
        parent->RemoveChild(this);
    parent = nullptr;
    // Children are not deleted with their parent but become top-level windows. The loop walks a
    // copy, and the member list is emptied first.
    const std::vector<GUIWindow*> orphans = children;
    children.clear();
    for (GUIWindow* child : orphans) {
        // The link is cut before SetParent, which would otherwise call back into RemoveChild on
        // the window being destroyed.
        child->parent = nullptr;
        child->SetParent(nullptr);
    }
    if (services.models && model)
        services.models->DestroyModel(model);
    model = nullptr;
    for (GUITextEntry* entry : textEntries)
        delete entry;
    textEntries.clear();
}

void GUIWindow::Construct(int32_t initialFlags, const Vector2& initialPosition, const Vector2& initialSize,
                          GUIWindow* initialParent)
{
    flags = 0;
    SetModelShown(false);
    // SetFlags ignores a call when one of the bits is already set, so flags must be zero at this
    // point. During construction its call to UpdateVisibility reaches the base version, not an
    // override in a derived widget.
    SetFlags(initialFlags);
    depth = 1;
    // Needs depth to be set already, since it turns depth into z. With a parent it also drops any
    // layer bits just set.
    SetParent(initialParent);
    position = initialPosition;
    size = initialSize;
    autoPlace = 1;
    hovered = 0;
}

void GUIWindow::MakeQuadModel(const ShaderDescriptor* shader, const Vector2& textureExtent)
{
    if (!services.models)
        return;
    const uint32_t modelFlags = QUAD_MODEL_FLAGS | ((flags & GUI_WINDOW_VERTEX_COLORS) ? ModelFlags::COLORED : 0);
    model = services.models->CreateModel(modelFlags, 4, 4, 1, shader, services.camera);
    IndexBuffer* indices = model->GetIndexBuffer();
    const int32_t strip[4] = {0, 1, 2, 3};
    indices->SetIndices(0, 4, strip);
    indices->SetCount(4);
    VertexBuffer* vertices = model->GetVertexBuffer();
    const float u = textureExtent.x;
    const float v = textureExtent.y;
    // Each row is x, y, u, v of one corner of the unit square, in strip order, so both triangles
    // share the middle two corners. Render scales the square by the window size: with an identity
    // base matrix, position (10, 20) and size (200, 50) put corner (1, 1) at (210, 70).
    const float corners[4][4] = {{1, 0, u, 0}, {1, 1, u, v}, {0, 0, 0, 0}, {0, 1, 0, v}};
    // Texture v grows with GUI y; normals and colours stay as created.
    if (vertices->IsColored()) {
        VertexColored* out = vertices->LockColoredVertices(0, 4);
        for (int i = 0; i < 4; ++i) {
            out[i].position = Vector3(corners[i][0], corners[i][1], 0.0f);
            out[i].u = corners[i][2];
            out[i].v = corners[i][3];
        }
    } else {
        Vertex* out = vertices->LockVertices(0, 4);
        for (int i = 0; i < 4; ++i) {
            out[i].position = Vector3(corners[i][0], corners[i][1], 0.0f);
            out[i].u = corners[i][2];
            out[i].v = corners[i][3];
        }
    }
    vertices->Unlock();
    model->UpdateTriangleCount();
    model->ComputeBoundingBox(model->box, false);
}

void GUIWindow::PrepareLoadedModel()
{
    if (!model)
        return;
    model->ClearFlags(LOADED_CLEARED_FLAGS);
    model->SetFlags(LOADED_SET_FLAGS);
}

float GUIWindow::LayerZ(int32_t flags)
{
    // The bits are tested in this order, so LOW together with TOP gives -10.
    if (flags & GUI_WINDOW_LAYER_LOW)
        return -10.0f;
    if (flags & GUI_WINDOW_LAYER_HIGH)
        return -20.0f;
    if (flags & GUI_WINDOW_LAYER_TOP)
        return -30.0f;
    return DEFAULT_Z;
}

void GUIWindow::SetModelSortDepth(float depthValue)
{
    if (model)
        model->sortDepth = depthValue;
}

void GUIWindow::SetModelShown(bool shown)
{
    if (!model)
        return;
    if (shown)
        model->SetFlags(ModelFlags::SHOWN);
    else
        model->ClearFlags(ModelFlags::SHOWN);
}

void GUIWindow::PlaceModel(Model* target, const Vector2& at, const Vector2& scale)
{
    if (!target)
        return;
    target->worldMatrix = Matrix4::MakeTranslation(Vector3(at.x, at.y, 0.0f)) *
                          Matrix4::MakeScale(Vector3(scale.x, scale.y, 1.0f)) * target->baseMatrix;
    target->box.SetTransform(target->worldMatrix);
}

void GUIWindow::PlaceModelAt(Model* target, const Vector2& at)
{
    if (!target)
        return;
    // Leaves out the scale, so the model keeps the size its base matrix gives it. The box has to
    // be moved whenever the world matrix is written.
    target->worldMatrix = Matrix4::MakeTranslation(Vector3(at.x, at.y, 0.0f)) * target->baseMatrix;
    target->box.SetTransform(target->worldMatrix);
}

void GUIWindow::SetFlags(int32_t bits)
{
    if (flags & bits)
        return;
    flags |= bits;
    if (bits & GUI_WINDOW_SHOWN)
        UpdateVisibility();
    if (!parent) {
        z = LayerZ(flags);
        SetModelSortDepth(z);
    }
}

void GUIWindow::ClearFlags(int32_t bits)
{
    if (!(flags & bits))
        return;
    flags &= ~bits;
    if (bits & GUI_WINDOW_SHOWN)
        UpdateVisibility();
    if (bits & GUI_WINDOW_LAYERS) {
        // The layers that remain decide; a child keeps following its parent.
        if (parent) {
            SetDepth(depth);
        } else {
            z = LayerZ(flags);
            SetModelSortDepth(z);
        }
    }
}

bool GUIWindow::IsAncestorOrSelf(const GUIWindow* window) const
{
    // The walk goes up from this window, so the result is true when the argument is this window or
    // one above it.
    for (const GUIWindow* w = this; w; w = w->parent)
        if (w == window)
            return true;
    return false;
}

void GUIWindow::SetParent(GUIWindow* newParent)
{
    // A window cannot hang below itself: the tree walks would never end.
    if (newParent && newParent->IsAncestorOrSelf(this))
        return;
    // Leaving the old parent first keeps a window in one child list at a time. Setting the same
    // parent again moves the window to the end of that list.
    if (parent)
        parent->RemoveChild(this);
    parent = newParent;
    if (!parent) {
        // A top-level window with a layer bit keeps the z it has; without one it goes back to the
        // default.
        if (!(flags & GUI_WINDOW_LAYERS)) {
            z = DEFAULT_Z;
            SetModelSortDepth(z);
        }
    } else {
        parent->AddChild(this);
        // Layers belong to top-level windows; a child takes its z from the parent. ClearFlags
        // returns early when no layer bit was set, so SetDepth must still be called here.
        ClearFlags(GUI_WINDOW_LAYERS);
        SetDepth(depth);
    }
    UpdateVisibility();
}

void GUIWindow::AddChild(GUIWindow* child)
{
    // Changes only the list and refuses duplicates. The child's own parent pointer is set by
    // SetParent, which is the call that keeps both ends in step.
    if (child && std::find(children.begin(), children.end(), child) == children.end())
        children.push_back(child);
}

void GUIWindow::RemoveChild(GUIWindow* child)
{
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
}

void GUIWindow::SetDepth(int32_t newDepth)
{
    depth = newDepth;
    if (parent) {
        // A child lies one step per depth unit in front of its parent: under a parent at -15,
        // depth 1 gives -15.01 and depth 3 gives -15.03.
        z = parent->z - DEPTH_STEP * float(depth);
        SetModelSortDepth(z);
    }
    // The children's z values are measured from this one, so each is worked out again with its own
    // depth unchanged.
    for (GUIWindow* child : children)
        child->SetDepth(child->depth);
}

void GUIWindow::UpdateVisibility()
{
    // The parent's visible value already takes in its own ancestors, so looking one level up is
    // enough. This holds only because parents are updated before their children.
    const uint8_t now = ((!parent || parent->visible) && (flags & GUI_WINDOW_SHOWN)) ? 1 : 0;
    // A hover left over from before the window was hidden must not show when it reappears.
    if (!visible && now)
        hovered = 0;
    visible = now;
    SetModelShown(visible != 0);
    for (GUIWindow* child : children)
        child->UpdateVisibility();
}

Vector2 GUIWindow::GetParentOrigin() const
{
    Vector2 origin;
    // Positions are relative to the parent, so they add up along the chain. A window at (5, 5)
    // under one at (100, 40), itself under a root at (10, 10), has the origin (110, 50) and the
    // absolute position (115, 55).
    for (const GUIWindow* w = parent; w; w = w->parent)
        origin = origin + w->position;
    return origin;
}

Vector2 GUIWindow::GetAbsolutePosition() const
{
    return position + GetParentOrigin();
}

bool GUIWindow::Update(const Vector2& cursor, bool, bool)
{
    hovered = 0;
    if (!visible)
        return false;
    Vector2 low = GetAbsolutePosition();
    Vector2 high;
    if (hitRectEnabled) {
        // The offset moves the corner before the size is added. For a window at (100, 100), offset
        // (10, 0) and size (20, 30) accept x between 110 and 130 and y between 100 and 130.
        low = low + hitRectOffset;
        high = low + hitRectSize;
    } else {
        high = low + size;
    }
    // The edges themselves do not count, so a cursor exactly on the border shared by two windows
    // hovers neither. The return value tells that the window is visible, not that it is hovered.
    hovered = (low.x < cursor.x && cursor.x < high.x && low.y < cursor.y && cursor.y < high.y) ? 1 : 0;
    return true;
}

bool GUIWindow::Render()
{
    // Texts queued while hidden are dropped, or they would pile up and all be printed when the
    // window is shown again.
    if (!visible) {
        textEntriesUsed = 0;
        return false;
    }
    if (autoPlace && model)
        PlaceModel(model, GetAbsolutePosition(), size);
    for (int32_t i = 0; i < textEntriesUsed; ++i) {
        GUITextEntry& entry = *textEntries[size_t(i)];
        // Keyed texts are resolved here rather than when queued, so they show what the text
        // manager holds at this moment.
        if (entry.byKey && services.texts)
            services.texts->GetText(entry.text, entry.textKey, entry.keyIndex);
        if (!services.fonts)
            continue;
        // The font object is shared, so a size given by the entry is put in for this one print and
        // the old size restored after it. A negative size leaves the font alone.
        GUIFont* font = entry.fontSize >= 0.0f ? services.fonts->GetFont(entry.fontId) : nullptr;
        const float saved = font ? font->size : 0.0f;
        if (font)
            font->size = entry.fontSize;
        services.fonts->PrintText(entry.alignment, entry.fontId, entry.angle, this, entry.offset, entry.color,
                                  entry.text);
        if (font)
            font->size = saved;
    }
    // Only the count is reset; the entries stay allocated for the next frame.
    textEntriesUsed = 0;
    return true;
}

void GUIWindow::SetColor(const Color& color)
{
    if (model && (flags & GUI_WINDOW_VERTEX_COLORS))
        model->SetColor(color);
}

Color GUIWindow::GetColor() const
{
    Color color(1.0f, 1.0f, 1.0f, 1.0f);
    // Without vertex colours the answer is opaque white.
    if (model && model->GetVertexBuffer() && model->GetVertexBuffer()->IsColored())
        model->GetColor(color);
    return color;
}

ShaderUser* GUIWindow::GetShaderUser() const
{
    return model ? model->GetShaderUser() : nullptr;
}

void GUIWindow::SetShader(const ShaderDescriptor* shader)
{
    if (model && shader)
        model->SetShader(*shader);
}

GUITextEntry* GUIWindow::AllocateTextEntry()
{
    // The used count never passes the list's size, so equality means every entry is taken. The
    // list holds pointers, so an entry already handed out stays valid when the list grows.
    if (size_t(textEntriesUsed) == textEntries.size())
        textEntries.push_back(new GUITextEntry());
    return textEntries[size_t(textEntriesUsed++)];
}

void GUIWindow::AddText(int32_t alignment, int32_t fontId, const Vector2& offset, const Color& color,
                        std::u16string_view text, float angle, float fontSize)
{
    if (text.empty())
        return;
    // A reused entry still carries values from an earlier frame, so every field has to be written,
    // here and in AddTextByKey. A field added to the entry must be set in both.
    GUITextEntry* entry = AllocateTextEntry();
    entry->alignment = alignment;
    entry->fontId = fontId;
    entry->offset = offset;
    entry->color = color;
    entry->text.assign(text);
    entry->textKey.clear();
    entry->keyIndex = -1;
    entry->angle = angle;
    entry->fontSize = fontSize;
    entry->byKey = false;
}

void GUIWindow::AddTextByKey(int32_t alignment, int32_t fontId, const Vector2& offset, const Color& color,
                             std::string_view key, int32_t index, float angle, float fontSize)
{
    GUITextEntry* entry = AllocateTextEntry();
    entry->alignment = alignment;
    entry->fontId = fontId;
    entry->offset = offset;
    entry->color = color;
    entry->text.clear();
    entry->textKey.assign(key);
    entry->keyIndex = index;
    entry->angle = angle;
    entry->fontSize = fontSize;
    entry->byKey = true;
}

} // namespace KestrelEngine
