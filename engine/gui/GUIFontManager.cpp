/*
 * Registers fonts by id and prints text through copies of them, one for each font and window
 * depth. PrintText finds or makes the copy that fits the window, works out the text's start from
 * the registered font's measurements and writes the glyphs into the copy. Render then drops the
 * copies that hold no quads and flushes the rest along with the registered fonts, so it has to
 * come after the frame's printing. A pointer to a copy must not be kept across frames, since a
 * copy left unprinted is deleted there.
 */
#include "engine/gui/GUIFontManager.h"

#include <cmath>

#include "engine/core/ObjectManager.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUITextEntry.h"
#include "engine/gui/GUIWindow.h"

namespace KestrelEngine {

GUIFontManager::GUIFontManager(MessageManager* log, FileManager* files, ShaderManager* shaders, ModelManager* models,
                               Camera* camera)
    : log(log), files(files), shaders(shaders), models(models), camera(camera)
{ }

GUIFontManager::~GUIFontManager()
{
    // Copies first: they hold their source.
    DeleteAll(copies);
    DeleteAllMapped(fonts);
}

GUIFont* GUIFontManager::LoadFont(int32_t id, const ShaderDescriptor* shader, const std::string& fileName)
{
    GUIFont* font = new GUIFont(log, files, shaders, models, camera, shader, fileName);
    // emplace leaves an existing entry alone, so pointers already handed out for this id, and
    // copies made from that font, stay valid.
    const auto inserted = fonts.emplace(id, font);
    if (!inserted.second) {
        delete font; // and its model with it
        return inserted.first->second;
    }
    return font;
}

GUIFont* GUIFontManager::GetFont(int32_t id) const
{
    const auto it = fonts.find(id);
    return it == fonts.end() ? nullptr : it->second;
}

GUIFont* GUIFontManager::GetFontForWindow(int32_t id, const GUIWindow* window)
{
    GUIFont* font = GetFont(id);
    if (!font || !window)
        return nullptr;
    const float z = window->GetZ();
    // A window at z 5 gets text at depth 4.995; adding the step back gives 5 again, and the
    // tolerance absorbs float rounding. Windows at the same depth share one copy per font.
    for (GUIFont* copy : copies)
        if (copy->GetSource() == font && std::fabs(copy->GetDepth() + TEXT_DEPTH_STEP - z) < DEPTH_TOLERANCE)
            return copy;
    GUIFont* copy = new GUIFont(font);
    copy->SetDepth(z - TEXT_DEPTH_STEP);
    copies.push_back(copy);
    return copy;
}

Vector2 GUIFontManager::GetTextPosition(int32_t alignment, int32_t id, const GUIWindow* window, const Vector2& offset,
                                        float angle, const std::u16string& text) const
{
    const GUIFont* font = GetFont(id);
    if (!font || !window)
        return Vector2(0.0f, 0.0f);
    Vector2 origin = window->GetAbsolutePosition();
    Vector2 box = window->size;
    if (window->textRectEnabled) {
        origin = origin + window->textRectOffset;
        box = window->textRectSize;
    }
    const Vector2 measured = font->MeasureText(text, angle, -1.0f);
    const float w = measured.x;
    const float h = measured.y;
    Vector2 result;
    // An alignment flag makes this axis ignore the offset; centre wins over left, and left over
    // right. With origin.x 100, a box 200 wide and text 50 wide, centring gives 175 and right
    // alignment 250.
    if (alignment & (GUI_TEXT_ALIGN_CENTER_X | GUI_TEXT_ALIGN_LEFT | GUI_TEXT_ALIGN_RIGHT)) {
        if (alignment & GUI_TEXT_ALIGN_CENTER_X)
            result.x = origin.x + (box.x - w) * 0.5f;
        else if (alignment & GUI_TEXT_ALIGN_LEFT)
            result.x = origin.x;
        else
            result.x = origin.x + box.x - w;
        // A text turned past a right angle runs leftward from its origin.
        if (std::cos(angle) < 0.0f)
            result.x += w;
    } else {
        result.x = origin.x + offset.x;
    }
    // Y grows upward: in a box starting at y 50 and 100 high, text 20 high starts at 130 for top
    // and at 50 for bottom.
    if (alignment & (GUI_TEXT_ALIGN_CENTER_Y | GUI_TEXT_ALIGN_TOP | GUI_TEXT_ALIGN_BOTTOM)) {
        if (alignment & GUI_TEXT_ALIGN_CENTER_Y)
            result.y = origin.y + (box.y - h) * 0.5f;
        else if (alignment & GUI_TEXT_ALIGN_TOP)
            result.y = origin.y + box.y - h;
        else
            result.y = origin.y;
        if (std::sin(angle) < 0.0f)
            result.y += h;
    } else {
        result.y = origin.y + offset.y;
    }
    return result;
}

void GUIFontManager::PrintText(int32_t alignment, int32_t id, float angle, const GUIWindow* window,
                               const Vector2& offset, const Color& color, const std::u16string& text)
{
    if (!window || !window->IsVisible())
        return;
    GUIFont* copy = GetFontForWindow(id, window);
    if (!copy)
        return;
    copy->Print(GetTextPosition(alignment, id, window, offset, angle, text), angle, color, text);
}

void GUIFontManager::Render()
{
    // Slots are nulled here and squeezed out after the loop, because erasing inside it would
    // invalidate its iterators.
    for (GUIFont*& copy : copies) {
        if (copy->GetQuadsUsed() == 0) {
            delete copy;
            copy = nullptr;
        }
    }
    RemoveNulls(copies);
    for (auto& entry : fonts)
        entry.second->Flush();
    for (GUIFont* copy : copies)
        copy->Flush();
}

} // namespace KestrelEngine
