/*
 * Builds the GUI's camera and services, creates widgets and cursors into one pool per kind, and
 * drives them each frame. Update moves the cursors first, then hands the default cursor's position
 * and the mouse button state to the widgets. Render draws cursors and widgets and flushes the
 * fonts last, so that text printed on the way is included. The Create methods pass the shared
 * services struct to widgets, while cursors receive their dependencies one by one. Objects leave
 * through the Destroy method of their own kind, which takes them out of the pool before deleting
 * them.
 */
#include "engine/gui/GUIManager.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICursor.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIScroll.h"
#include "engine/gui/GUISoundManager.h"
#include "engine/gui/GUITextManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/input/Controls.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraManager.h"

namespace KestrelEngine {

GUIManager::GUIManager(MessageManager* log, FileManager* files, Window* window, TimerManager* timers,
                       CameraManager* cameras, ShaderManager* shaders, ModelManager* models, Controls* controls,
                       SoundManager* sounds)
    : log(log), window(window), cameras(cameras), models(models), controls(controls)
{
    // Without a camera manager the camera stays null; the screen size then reads as 0 and
    // SetScreenSize has no effect. The camera has to exist before the font manager and the
    // cursors, which are given the pointer when they are built.
    if (cameras) {
        camera = cameras->CreateCamera(1);
        camera->SetNear(CAMERA_NEAR);
        camera->SetFar(CAMERA_FAR);
    }
    textManager = std::make_unique<GUITextManager>(log, files);
    fontManager = std::make_unique<GUIFontManager>(log, files, shaders, models, camera);
    soundManager = std::make_unique<GUISoundManager>(timers, sounds);
    // The struct is filled before the constructor ends, so a widget can't be created over half-set
    // services.
    services.log = log;
    services.timers = timers;
    services.shaders = shaders;
    services.models = models;
    services.fonts = fontManager.get();
    services.texts = textManager.get();
    services.sounds = soundManager.get();
    services.controls = controls;
    services.camera = camera;
    // Hidden, but still updated with the other cursors: its position is the one the widgets are
    // tested against. Cursors created later don't replace it in that role.
    defaultCursor = CreateCursorFromModel(nullptr);
    defaultCursor->visible = 0;
}

GUIManager::~GUIManager()
{
    // The cursor and the fonts were built over the camera, so they go before it. Widgets still in
    // the pools outlive the text, font and sound managers, so a widget's destructor must not reach
    // for these through the services.
    DestroyCursor(defaultCursor);
    defaultCursor = nullptr;
    textManager.reset();
    fontManager.reset();
    soundManager.reset();
    if (cameras)
        cameras->DestroyCamera(camera);
    camera = nullptr;
    // The pools go with the members, scroll bars first.
}

void GUIManager::SetScreenSize(float width, float height)
{
    if (!camera)
        return;
    camera->SetWidth(width);
    camera->SetHeight(height);
}

float GUIManager::GetScreenWidth() const
{
    // Returns 0 when there is no camera, so callers that divide by the size must check it.
    return camera ? camera->GetWidth() : 0.0f;
}

float GUIManager::GetScreenHeight() const
{
    return camera ? camera->GetHeight() : 0.0f;
}

Vector2 GUIManager::GetCursorPosition() const
{
    return defaultCursor ? defaultCursor->position : Vector2();
}

template <typename F>
void GUIManager::ForEachWidget(F&& fn)
{
    // fn is passed on as an lvalue, not forwarded, because it is used five times and the first
    // pool could otherwise move from it. The order here is the order of both updating and drawing.
    // Cursors are left out: their Update takes no arguments.
    windows.ForEach(fn);
    buttons.ForEach(fn);
    checkBoxes.ForEach(fn);
    editBoxes.ForEach(fn);
    scrolls.ForEach(fn);
}

void GUIManager::Update()
{
    // Runs before the position is read, so the widgets see where the cursor is in this frame and
    // not in the last one.
    cursors.ForEach([](GUICursor* cursor) { cursor->Update(); });
    const Vector2 p = GetCursorPosition();
    bool down = false;
    bool pressed = false;
    if (controls) {
        // While input is blocked the button reads as up; that must not pass
        // for a release that clicks whatever was held.
        if (controls->IsInputBlocked())
            ForEachWidget([](GUIWindow* widget) { widget->CancelHold(); });
        down = controls->IsKeyDown("MOUSE1");
        pressed = controls->IsKeyPressed("MOUSE1");
    }
    // The position and button state are sampled once, so all the widgets judge the same input.
    // Without controls both flags stay false and the widgets are still updated.
    ForEachWidget([&](GUIWindow* widget) { widget->Update(p, down, pressed); });
}

void GUIManager::Render()
{
    cursors.ForEach([](GUICursor* cursor) { cursor->Render(); });
    ForEachWidget([](GUIWindow* widget) { widget->Render(); });
    // Has to stay last: the fonts close their glyph models here, and copies without quads are
    // deleted, so text printed afterwards misses this frame.
    fontManager->Render();
}

GUIWindow* GUIManager::CreateGUIWindow(int32_t flags, const Vector2& position, const Vector2& size,
                                       const ShaderDescriptor* shader, GUIWindow* parent, const Vector2& textureExtent)
{
    // The pool takes the new object whether or not it has a parent; the returned pointer is only
    // borrowed.
    GUIWindow* w = new GUIWindow(services, flags, position, size, shader, parent, textureExtent);
    windows.Add(w);
    return w;
}

GUIWindow* GUIManager::CreateGUIWindowFromFile(int32_t flags, const Vector2& position, const Vector2& size,
                                               const std::string& modelFile, GUIWindow* parent)
{
    GUIWindow* w = new GUIWindow(services, flags, position, size, modelFile, parent);
    windows.Add(w);
    return w;
}

GUIWindow* GUIManager::CreateGUIWindowFromModel(int32_t flags, const Vector2& position, const Vector2& size,
                                                const Model* modelTemplate, GUIWindow* parent)
{
    GUIWindow* w = new GUIWindow(services, flags, position, size, modelTemplate, parent);
    windows.Add(w);
    return w;
}

GUIButton* GUIManager::CreateButton(int32_t flags, const Vector2& position, const Vector2& size,
                                    const Model* modelTemplate, GUIWindow* parent)
{
    GUIButton* b = new GUIButton(services, flags, position, size, modelTemplate, parent);
    buttons.Add(b);
    return b;
}

GUICheckBox* GUIManager::CreateCheckBox(int32_t flags, const Vector2& position, const Vector2& size,
                                        const Model* modelTemplate, GUIWindow* parent)
{
    GUICheckBox* c = new GUICheckBox(services, flags, position, size, modelTemplate, parent);
    checkBoxes.Add(c);
    return c;
}

GUIEditBox* GUIManager::CreateEditBox(int32_t flags, const Vector2& position, const Vector2& size,
                                      const Model* modelTemplate, int32_t fontId, const Color& textColor,
                                      const Vector2& textOffset, uint32_t maximumLength, float maximumTextWidth,
                                      float visibleWidth, int32_t caretCharacter, GUIWindow* parent)
{
    GUIEditBox* e = new GUIEditBox(services, flags, position, size, modelTemplate, fontId, textColor, textOffset,
                                   maximumLength, maximumTextWidth, visibleWidth, caretCharacter, parent);
    editBoxes.Add(e);
    return e;
}

GUIScroll* GUIManager::CreateScroll(int32_t flags, const Vector2& position, const Vector2& size,
                                    const Model* modelTemplate, int32_t vertical, const Vector2& trackStart,
                                    const Vector2& trackEnd, uint32_t positionCount, GUIWindow* parent)
{
    // The thumb and arrows belong to the scroll bar itself and are not in the button pool, so the
    // bar updates and draws them.
    GUIScroll* s = new GUIScroll(services, flags, position, size, modelTemplate, vertical, trackStart, trackEnd,
                                 positionCount, parent);
    scrolls.Add(s);
    return s;
}

GUICursor* GUIManager::CreateCursor(const ShaderDescriptor* shader, float size)
{
    // Cursors take the camera as it is at this moment, which is why the constructor creates it
    // before the default cursor.
    GUICursor* c = new GUICursor(log, window, models, controls, camera, shader, size);
    cursors.Add(c);
    return c;
}

GUICursor* GUIManager::CreateCursorFromModel(const Model* modelTemplate)
{
    GUICursor* c = new GUICursor(log, window, models, controls, camera, modelTemplate);
    cursors.Add(c);
    return c;
}

template <typename T>
void GUIManager::Destroy(ObjectManager<T>& pool, T* object)
{
    // The delete depends on Remove having found the object. A thumb or arrow passed to
    // DestroyButton is not in the pool and so stays with its slider or scroll bar.
    if (object && pool.Remove(object))
        delete object;
}

void GUIManager::DestroyGUIWindow(GUIWindow* w)
{
    Destroy(windows, w);
}
void GUIManager::DestroyButton(GUIButton* b)
{
    Destroy(buttons, b);
}
void GUIManager::DestroyCheckBox(GUICheckBox* c)
{
    Destroy(checkBoxes, c);
}
void GUIManager::DestroyEditBox(GUIEditBox* e)
{
    Destroy(editBoxes, e);
}
void GUIManager::DestroyScroll(GUIScroll* s)
{
    Destroy(scrolls, s);
}
void GUIManager::DestroyCursor(GUICursor* c)
{
    Destroy(cursors, c);
}

} // namespace KestrelEngine
