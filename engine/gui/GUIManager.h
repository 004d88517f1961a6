// Owner and per-frame driver of every GUI object (windows, buttons, check
// boxes, edit boxes, scroll bars, cursors) and of the GUI's text, font and
// sound services; defines the GUI space, drawn through an orthographic camera.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/ObjectManager.h"
#include "engine/core/Vector2.h"
#include "engine/gui/GUIServices.h"

namespace KestrelEngine {

class Camera;
class CameraManager;
class Controls;
class FileManager;
class GUIButton;
class GUICheckBox;
class GUICursor;
class GUIEditBox;
class GUIFontManager;
class GUIScroll;
class GUISoundManager;
class GUITextManager;
class GUIWindow;
class MessageManager;
class Model;
class ModelManager;
class ShaderDescriptor;
class ShaderManager;
class SoundManager;
class TimerManager;
class Window;

// Objects returned by the Create methods belong to the manager. Release them with the Destroy
// method of the same kind and not with delete, which would leave a dangling pointer in the pool
// for the next Update to call.
class GUIManager {
public:
    // The range reaches to both sides of zero, so negative depths such as GUIFont::MODEL_DEPTH,
    // -9, lie inside it too.
    static constexpr float CAMERA_NEAR = 500.0f;
    static constexpr float CAMERA_FAR = -500.0f;

    // sounds null: every GUI sound is silent.
    GUIManager(MessageManager* log, FileManager* files, Window* window, TimerManager* timers, CameraManager* cameras,
               ShaderManager* shaders, ModelManager* models, Controls* controls, SoundManager* sounds);
    // Defined in the .cpp because the unique_ptr members need complete types to delete their
    // objects, and this header only declares them.
    virtual ~GUIManager();

    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    void SetScreenSize(float width, float height);
    float GetScreenWidth() const;
    float GetScreenHeight() const;
    // The default cursor's position, even though that cursor is hidden and others may be on
    // screen.
    Vector2 GetCursorPosition() const;
    // Null if the manager was built without a camera manager.
    Camera* GetCamera() const { return camera; }

    GUITextManager* GetTextManager() const { return textManager.get(); }
    GUIFontManager* GetFontManager() const { return fontManager.get(); }
    // Exists even when the constructor got no SoundManager.
    GUISoundManager* GetSoundManager() const { return soundManager.get(); }
    // What the widgets are built over; also for widgets made outside the pools.
    const GUIServices& GetServices() const { return services; }

    // Call once per frame: held scroll arrows add a whole frame time at each call, so a second
    // call would make them repeat faster.
    void Update();
    // Text meant for this frame has to be printed before this call returns from the widgets to the
    // fonts.
    void Render();

    GUIWindow* CreateGUIWindow(int32_t flags, const Vector2& position, const Vector2& size,
                               const ShaderDescriptor* shader, GUIWindow* parent, const Vector2& textureExtent);
    GUIWindow* CreateGUIWindowFromFile(int32_t flags, const Vector2& position, const Vector2& size,
                                       const std::string& modelFile, GUIWindow* parent);
    GUIWindow* CreateGUIWindowFromModel(int32_t flags, const Vector2& position, const Vector2& size,
                                        const Model* modelTemplate, GUIWindow* parent);
    GUIButton* CreateButton(int32_t flags, const Vector2& position, const Vector2& size, const Model* modelTemplate,
                            GUIWindow* parent);
    GUICheckBox* CreateCheckBox(int32_t flags, const Vector2& position, const Vector2& size, const Model* modelTemplate,
                                GUIWindow* parent);
    GUIEditBox* CreateEditBox(int32_t flags, const Vector2& position, const Vector2& size, const Model* modelTemplate,
                              int32_t fontId, const Color& textColor, const Vector2& textOffset, uint32_t maximumLength,
                              float maximumTextWidth, float visibleWidth, int32_t caretCharacter, GUIWindow* parent);
    // A positionCount below 2 is raised to 2. The bar starts with a thumb and arrows of zero size
    // and no model template, to be replaced through its own setters. The track points are relative
    // to the bar's position.
    GUIScroll* CreateScroll(int32_t flags, const Vector2& position, const Vector2& size, const Model* modelTemplate,
                            int32_t vertical, const Vector2& trackStart, const Vector2& trackEnd,
                            uint32_t positionCount, GUIWindow* parent);
    GUICursor* CreateCursor(const ShaderDescriptor* shader, float size);
    // The game's form: the descriptor itself.
    GUICursor* CreateCursor(const ShaderDescriptor& shader, float size) { return CreateCursor(&shader, size); }
    // A null template is accepted; the default cursor is made that way.
    GUICursor* CreateCursorFromModel(const Model* modelTemplate);

    // Null, or an object that is not in that kind's pool, does nothing.
    void DestroyGUIWindow(GUIWindow* window);
    void DestroyButton(GUIButton* button);
    void DestroyCheckBox(GUICheckBox* checkBox);
    void DestroyEditBox(GUIEditBox* editBox);
    void DestroyScroll(GUIScroll* scroll);
    void DestroyCursor(GUICursor* cursor);

private:
    // Both templates are defined in the .cpp and can be used only there.
    template <typename T>
    static void Destroy(ObjectManager<T>& pool, T* object);
    // fn receives every kind except cursors and takes a GUIWindow*, so a new widget kind must
    // derive from GUIWindow and be added to its body.
    template <typename F>
    void ForEachWidget(F&& fn);

    // These five are borrowed from the caller and must outlive the manager; cameras, for one, is
    // still used in the destructor.
    MessageManager* log;
    Window* window;
    CameraManager* cameras;
    ModelManager* models;
    Controls* controls;
    // Made by the camera manager and given back to it in the destructor.
    Camera* camera = nullptr;
    std::unique_ptr<GUITextManager> textManager;
    std::unique_ptr<GUIFontManager> fontManager;
    std::unique_ptr<GUISoundManager> soundManager;
    // Its fonts, texts and sounds point at the objects owned just above.
    GUIServices services;
    // Destroyed in reverse: scroll bars first, cursors last.
    ObjectManager<GUICursor> cursors;
    ObjectManager<GUIWindow> windows;
    ObjectManager<GUIButton> buttons;
    ObjectManager<GUICheckBox> checkBoxes;
    ObjectManager<GUIEditBox> editBoxes;
    ObjectManager<GUIScroll> scrolls;
    // Also held by the cursors pool, so this is a second pointer to it and not a separate owner.
    GUICursor* defaultCursor = nullptr;
};

} // namespace KestrelEngine
