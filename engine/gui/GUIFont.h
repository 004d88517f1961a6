// A bitmap font read from a "KEFNT" file: glyph rectangles of one texture
// with their width-to-height ratios, and one dynamic model into which the
// frame's glyphs are written as coloured quads. Copies share the glyphs and
// draw at another depth.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace KestrelEngine {

class Camera;
class FileManager;
class IndexBuffer;
class MessageManager;
class Model;
class ModelManager;
class ShaderDescriptor;
class ShaderManager;
class VertexBuffer;
struct VertexColored;

struct GUIGlyph {
    float u = 0.0f;
    float v = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float aspect = 0.0f;
};

class GUIFont {
public:
    static constexpr uint32_t MODEL_FLAGS = 0x248C29;
    static constexpr uint32_t MAX_QUADS = 1024;
    static constexpr float MODEL_DEPTH = -9.0f;

    // Errors reading the file are logged and leave the glyphs read so far.
    GUIFont(MessageManager* log, FileManager* files, ShaderManager* shaders, ModelManager* models, Camera* camera,
            const ShaderDescriptor* shader, const std::string& fileName);
    // A copy of the source's glyphs and metrics over a clone of its model.
    explicit GUIFont(GUIFont* source);
    virtual ~GUIFont();

    GUIFont(const GUIFont&) = delete;
    GUIFont& operator=(const GUIFont&) = delete;

    bool HasGlyph(char16_t character) const;
    const GUIGlyph* FindGlyph(char16_t character) const;
    size_t GetGlyphCount() const { return glyphs.size(); }
    float GetDepth() const;
    void SetDepth(float depth);
    void AddLowerCaseAliases();
    // A negative size means the font's own.
    Vector2 MeasureText(const std::u16string& text, float angle, float textSize) const;
    void Print(const Vector2& origin, float angle, const Color& color, const std::u16string& text);
    void Flush();

    GUIFont* GetSource() const { return source; }
    Model* GetModel() const { return model; }
    uint32_t GetQuadsUsed() const { return quadsUsed; }
    float GetMaximumAspect() const { return maximumAspect; }

    // Set by the font's owner after loading.
    float size = 1.0f;
    float spaceWidthFactor = 1.0f;
    float spacingFactor = 1.0f;
    bool monospace = false;

private:
    void BuildModel(const ShaderDescriptor* shader, Camera* camera);
    void ReadFile(const std::string& fileName);
    void AddGlyph(const Vector2& pen, float angle, uint32_t packedColor, char16_t character);
    // Corners 0..3 of a character's box at the pen, rotated.
    void GetGlyphQuad(const Vector2& pen, float angle, char16_t character, float textSize, Vector2 corners[4]) const;
    // Walks the pen as printing does; fn(pen before drawing, character).
    template <typename F>
    void WalkPen(const std::u16string& text, float angle, float textSize, F&& fn) const;

    MessageManager* log;
    FileManager* files;
    ModelManager* models;
    ShaderManager* shaders;
    GUIFont* source = nullptr;
    std::map<char16_t, GUIGlyph> glyphs;
    Model* model = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    VertexBuffer* vertexBuffer = nullptr;
    VertexColored* lockedVertices = nullptr;
    float maximumAspect = 0.0f;
    uint32_t quadsUsed = 0;
};

} // namespace KestrelEngine
