// What every widget stands on, owned by the GUI manager and passed to each
// widget by reference, as the scene's models share their services.
#pragma once

namespace KestrelEngine {

class Camera;
class Controls;
class GUIFontManager;
class GUISoundManager;
class GUITextManager;
class MessageManager;
class ModelManager;
class ShaderManager;
class TimerManager;

struct GUIServices {
    MessageManager* log = nullptr;
    TimerManager* timers = nullptr;
    ShaderManager* shaders = nullptr;
    ModelManager* models = nullptr;
    GUIFontManager* fonts = nullptr;
    GUITextManager* texts = nullptr;
    // Null: every widget sound is silent.
    GUISoundManager* sounds = nullptr;
    // Null: no typing reaches edit boxes.
    Controls* controls = nullptr;
    // The GUI's own orthographic camera.
    Camera* camera = nullptr;
};

} // namespace KestrelEngine
