/*
 * Loads a font's glyph table from a file, measures text and prints it as textured quads into one
 * model. Printing and measuring share WalkPen for the pen positions and GetGlyphQuad for the
 * corners, so both follow the same layout. Print calls pile up quads in a vertex buffer that stays
 * locked between them. Flush then unlocks it and starts the count again, so it belongs after the
 * last Print of a batch and before the model is drawn. A font made from another one has its own
 * model and takes its sizes from the source at each Print.
 */
#include "engine/gui/GUIFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringPlatform.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIFileFormats.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/Vertex.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/Model.h"
#include "engine/scene/ModelManager.h"

namespace KestrelEngine {

namespace {

// Blank characters move the pen but get no quad. A newline is among them and starts no new line.
bool IsBlank(char16_t c)
{
    return c == u'\n' || IsWideSpaceUnit(c);
}

float FloatAt(const uint8_t* p)
{
    // Put together byte by byte as little-endian, so the result doesn't depend on the machine's
    // byte order or on the alignment of p.
    const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

} // namespace

GUIFont::GUIFont(MessageManager* log, FileManager* files, ShaderManager* shaders, ModelManager* models, Camera* camera,
                 const ShaderDescriptor* shader, const std::string& fileName)
    : log(log), files(files), models(models), shaders(shaders)
{
    BuildModel(shader, camera);
    // A file that can't be read leaves a font without glyphs rather than ending the construction:
    // ReadFile checks and reads the whole file before it stores the first glyph.
    try {
        ReadFile(fileName);
    } catch (const FileError& error) {
        if (log)
            log->LogError(error.GetText());
    }
}

// The source pointer is kept and read at each Print, so the source must outlive this font.
GUIFont::GUIFont(GUIFont* source)
    : log(source->log), files(source->files), models(source->models), shaders(source->shaders), source(source),
      glyphs(source->glyphs), maximumAspect(source->maximumAspect)
{
    size = source->size;
    spaceWidthFactor = source->spaceWidthFactor;
    spacingFactor = source->spacingFactor;
    monospace = source->monospace;
    if (models && source->model) {
        model = models->CloneModel(*source->model, nullptr, 0);
        model->SetFlags(ModelFlags::SHOWN);
        indexBuffer = model->GetIndexBuffer();
        vertexBuffer = model->GetVertexBuffer();
        // The cloned indices stay in place; a count of 0 keeps the source's text from showing
        // until something is printed here.
        indexBuffer->SetCount(0);
        model->sortDepth = MODEL_DEPTH;
    }
}

GUIFont::~GUIFont()
{
    // The lock may still be held if text was printed and never flushed, so it is released before
    // the model goes.
    if (vertexBuffer && vertexBuffer->IsLocked())
        vertexBuffer->Unlock();
    if (models && model)
        models->DestroyModel(model);
}

void GUIFont::BuildModel(const ShaderDescriptor* shader, Camera* camera)
{
    if (!models)
        return;
    model = models->CreateModel(MODEL_FLAGS, MAX_QUADS * 4, MAX_QUADS * 6, 1, shader, camera);
    model->SetName("font_model");
    model->sortDepth = MODEL_DEPTH;
    indexBuffer = model->GetIndexBuffer();
    vertexBuffer = model->GetVertexBuffer();
    std::vector<int32_t> indices(MAX_QUADS * 6);
    for (uint32_t q = 0; q < MAX_QUADS; ++q) {
        const int32_t b = int32_t(4 * q);
        // Two triangles sharing the edge from b + 1 to b + 2; quad 1 gives 4, 5, 6 and 6, 5, 7.
        // The pattern never changes, so the indices are written once and printing only sets how
        // many are used.
        const int32_t quad[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
        std::copy(quad, quad + 6, indices.begin() + 6 * q);
    }
    indexBuffer->SetIndices(0, MAX_QUADS * 6, indices.data());
    indexBuffer->SetCount(0);
}

void GUIFont::ReadFile(const std::string& fileName)
{
    std::unique_ptr<FileBinary> file(files->Open(GetDataPath(fileName), false));
    FileHeader header;
    ReadFileHeader(*file, header);
    const std::string formatError = "Incorrect \"" + fileName + "\" file format";
    // The length stored in the header must equal the real size, which catches a file that was cut
    // short.
    if (!HeaderMagicIs(header, FONT_FILE_MAGIC) || header.length != file->GetSize())
        throw FileError(formatError);
    if (header.version != FONT_FILE_VERSION)
        throw FileError("Incorrect \"" + fileName + "\" format version, current is " +
                        UnsignedToString(FONT_FILE_VERSION));
    uint32_t count = 0;
    file->ReadUInt32(count);
    // The count must fit the file before anything is allocated for it.
    const uint64_t needed = uint64_t(FONT_FILE_HEADER_SIZE) + uint64_t(count) * FONT_GLYPH_RECORD_SIZE;
    // Worked out in 64 bits so that a huge count can't wrap round to a small size. For 100 glyphs
    // the file needs 17 + 2200 = 2217 bytes.
    if (needed > file->GetSize())
        throw FileError(formatError);
    std::vector<uint8_t> records(size_t(count) * FONT_GLYPH_RECORD_SIZE);
    file->Read(records.data(), uint32_t(records.size()));
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = records.data() + size_t(i) * FONT_GLYPH_RECORD_SIZE;
        const char16_t character = char16_t(p[0] | p[1] << 8);
        GUIGlyph glyph;
        glyph.u = FloatAt(p + 2);
        glyph.v = FloatAt(p + 6);
        glyph.width = FloatAt(p + 10);
        glyph.height = FloatAt(p + 14);
        glyph.aspect = FloatAt(p + 18);
        glyphs.emplace(character, glyph); // an earlier record wins
        if (glyph.aspect > maximumAspect)
            maximumAspect = glyph.aspect;
    }
}

bool GUIFont::HasGlyph(char16_t character) const
{
    return glyphs.count(character) != 0;
}

const GUIGlyph* GUIFont::FindGlyph(char16_t character) const
{
    const auto it = glyphs.find(character);
    return it == glyphs.end() ? nullptr : &it->second;
}

float GUIFont::GetDepth() const
{
    return model ? model->sortDepth : 0.0f;
}

void GUIFont::SetDepth(float depth)
{
    if (model)
        model->sortDepth = depth;
}

void GUIFont::AddLowerCaseAliases()
{
    // Gathered first and added afterwards, because inserting into glyphs while looping over it
    // could upset the loop. A font with only capitals then draws "a" with the glyph of "A";
    // lower-case glyphs already there are kept.
    std::vector<std::pair<char16_t, GUIGlyph>> added;
    for (const auto& entry : glyphs) {
        const char16_t lower = LowerWideUnit(entry.first);
        if (lower != entry.first && !glyphs.count(lower))
            added.emplace_back(lower, entry.second);
    }
    for (const auto& entry : added)
        glyphs.emplace(entry.first, entry.second);
}

void GUIFont::GetGlyphQuad(const Vector2& pen, float angle, char16_t character, float textSize,
                           Vector2 corners[4]) const
{
    const GUIGlyph* glyph = IsBlank(character) ? nullptr : FindGlyph(character);
    const float h = textSize;
    const float w = glyph ? textSize * glyph->aspect : textSize * spaceWidthFactor;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Upper left, lower left, upper right, lower right, turned about the pen. At angle 0 with the
    // pen at (10, 20), size 16 and aspect 0.5, they are (10, 36), (10, 20), (18, 36) and (18, 20).
    // The index pattern and the texture corners rely on this order.
    const Vector2 local[4] = {{0.0f, h}, {0.0f, 0.0f}, {w, h}, {w, 0.0f}};
    for (int i = 0; i < 4; ++i)
        corners[i] = Vector2(pen.x + local[i].x * c - local[i].y * s, pen.y + local[i].x * s + local[i].y * c);
}

template <typename F>
void GUIFont::WalkPen(const std::u16string& text, float angle, float textSize, F&& fn) const
{
    // Hands fn each character with its pen position relative to the start of the text, then
    // advances along the direction of the angle, given in radians.
    const Vector2 direction(std::cos(angle), std::sin(angle));
    float travelled = 0.0f;
    auto at = [&](float distance) { return Vector2(direction.x * distance, direction.y * distance); };
    for (char16_t character : text) {
        const GUIGlyph* glyph = FindGlyph(character);
        if (!monospace) {
            fn(at(travelled), character);
            travelled += glyph ? textSize * glyph->aspect * spacingFactor : textSize * spaceWidthFactor;
        } else if (!glyph) {
            fn(at(travelled), character);
            travelled += textSize * maximumAspect * spacingFactor;
        } else {
            // Centres a narrow glyph in a cell as wide as the widest one. With a maximum aspect of
            // 1, aspect 0.5, size 20 and spacing 1, the margin is 5: the glyph sits at 5 and the
            // pen ends at 20, as for any other character.
            const float margin = (maximumAspect - glyph->aspect) * textSize * spacingFactor * 0.5f;
            travelled += margin;
            fn(at(travelled), character);
            travelled += textSize * glyph->aspect * spacingFactor + margin;
        }
    }
}

Vector2 GUIFont::MeasureText(const std::u16string& text, float angle, float textSize) const
{
    if (text.empty())
        return Vector2(0.0f, 0.0f);
    const float s = textSize < 0.0f ? size : textSize;
    // Low starts high and high starts low, so that the first corner replaces both.
    Vector2 low(10000.0f, 10000.0f);
    Vector2 high(-10000.0f, -10000.0f);
    WalkPen(text, angle, s, [&](const Vector2& pen, char16_t character) {
        Vector2 corners[4];
        GetGlyphQuad(pen, angle, character, s, corners);
        for (const Vector2& p : corners) {
            low = Vector2(std::min(low.x, p.x), std::min(low.y, p.y));
            high = Vector2(std::max(high.x, p.x), std::max(high.y, p.y));
        }
    });
    // The upright box round the quads, turned or not. The spacing after the last glyph doesn't
    // count: two glyphs of size 10, aspect 0.5 and spacing 1.2 have pens at 0 and 6, giving a
    // width of 11, not 12.
    return Vector2(high.x - low.x, high.y - low.y);
}

void GUIFont::Print(const Vector2& origin, float angle, const Color& color, const std::u16string& text)
{
    // Taken over before the walk, so a change of size or spacing in the source applies from this
    // Print on.
    if (source) {
        size = source->size;
        spaceWidthFactor = source->spaceWidthFactor;
        spacingFactor = source->spacingFactor;
    }
    if (!vertexBuffer)
        return;
    const uint32_t packed = vertexBuffer->PackColor(color);
    WalkPen(text, angle, size,
            [&](const Vector2& pen, char16_t character) { AddGlyph(origin + pen, angle, packed, character); });
}

void GUIFont::AddGlyph(const Vector2& pen, float angle, uint32_t packedColor, char16_t character)
{
    // Glyphs beyond MAX_QUADS are dropped until the next Flush; blanks use up no quad.
    if (quadsUsed >= MAX_QUADS || IsBlank(character))
        return;
    const GUIGlyph* glyph = FindGlyph(character);
    if (!glyph || !vertexBuffer)
        return;
    // Locked on the first glyph and kept for the ones after it, across Print calls, until Flush.
    // The whole buffer is locked at once, so the quads can be addressed by quadsUsed.
    if (!lockedVertices || !vertexBuffer->IsLocked())
        lockedVertices = vertexBuffer->LockColoredVertices(0, MAX_QUADS * 4);
    if (!lockedVertices)
        return;
    VertexColored* quad = lockedVertices + size_t(quadsUsed) * 4;
    Vector2 corners[4];
    GetGlyphQuad(pen, angle, character, size, corners);
    // In the order of the quad's corners: the upper ones take v + height, the lower ones v.
    const float texture[4][2] = {{glyph->u, glyph->v + glyph->height},
                                 {glyph->u, glyph->v},
                                 {glyph->u + glyph->width, glyph->v + glyph->height},
                                 {glyph->u + glyph->width, glyph->v}};
    for (int i = 0; i < 4; ++i) {
        quad[i].position = Vector3(corners[i].x, corners[i].y, 0.0f);
        quad[i].normal = Vector3(0.0f, 0.0f, 1.0f);
        quad[i].color = packedColor;
        quad[i].u = texture[i][0];
        quad[i].v = texture[i][1];
    }
    ++quadsUsed;
    indexBuffer->SetCount(quadsUsed * 6);
}

void GUIFont::Flush()
{
    // With quads queued the index count stays, as the model still needs it to draw them. With none
    // it drops to 0, so the text of the previous batch disappears; a second Flush before drawing
    // would therefore wipe the text.
    if (quadsUsed == 0 && indexBuffer)
        indexBuffer->SetCount(0);
    // The next Print writes from the start of the buffer again.
    quadsUsed = 0;
    if (vertexBuffer && vertexBuffer->IsLocked())
        vertexBuffer->Unlock();
    lockedVertices = nullptr;
}

} // namespace KestrelEngine
