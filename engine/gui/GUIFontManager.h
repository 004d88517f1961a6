// Keeps the fonts by id and, for every window depth that prints text, a copy
// of the font whose model lies just in front of that window; places texts in
// their windows and closes each frame's glyph models.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace KestrelEngine {

class Camera;
class FileManager;
class GUIFont;
class GUIWindow;
class MessageManager;
class ModelManager;
class ShaderDescriptor;
class ShaderManager;

class GUIFontManager {
public:
    static constexpr float TEXT_DEPTH_STEP = 0.005f;
    static constexpr float DEPTH_TOLERANCE = 0.0001f;

    GUIFontManager(MessageManager* log, FileManager* files, ShaderManager* shaders, ModelManager* models,
                   Camera* camera);
    virtual ~GUIFontManager();

    GUIFontManager(const GUIFontManager&) = delete;
    GUIFontManager& operator=(const GUIFontManager&) = delete;

    // An id already registered keeps its font: the new one is deleted and the
    // registered one returned.
    GUIFont* LoadFont(int32_t id, const ShaderDescriptor* shader, const std::string& fileName);
    GUIFont* GetFont(int32_t id) const;
    GUIFont* GetFontForWindow(int32_t id, const GUIWindow* window);
    Vector2 GetTextPosition(int32_t alignment, int32_t id, const GUIWindow* window, const Vector2& offset, float angle,
                            const std::u16string& text) const;
    void PrintText(int32_t alignment, int32_t id, float angle, const GUIWindow* window, const Vector2& offset,
                   const Color& color, const std::u16string& text);
    void Render();

    size_t GetCopyCount() const { return copies.size(); }
    GUIFont* GetCopy(size_t index) const { return copies[index]; }

private:
    MessageManager* log;
    FileManager* files;
    ShaderManager* shaders;
    ModelManager* models;
    Camera* camera;
    std::map<int32_t, GUIFont*> fonts;
    std::vector<GUIFont*> copies;
};

} // namespace KestrelEngine
