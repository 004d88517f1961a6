// Region-by-region checks of a picture of the running game, placed where the
// screens placed their widgets this frame, not where a test thinks they are:
// every text a window drew (its box from the font's measure, the window and
// the alignment, exactly as the font manager prints it), every named button
// of the current screen, the board's cells and the map's nodes. A layout
// change in the data moves the checks with it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/core/Vector3.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUITextEntry.h"
#include "engine/gui/GUIWindow.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "framework/core/LanguageManager.h"
#include "engine/render/CameraManager.h"
#include "engine/scene/Model.h"
#include "game/LookRig.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/board/Item.h"
#include "game/logic/GameLogic.h"
#include "game/app/PlaythroughDriver.h"
#include "game/screens/level/GUIGameLogicWindow.h"
#include "game/screens/menus/GUIControl.h"
#include "game/screens/menus/GUIMapElement.h"
#include "support/FontList.h"
#include "support/TempFolder.h"

namespace ScreenChecks {

using KestrelEngine::GUITextEntry;
using KestrelEngine::GUIWindow;
using KestrelEngine::Vector2;
using LookTest::Difference;
using LookTest::Region;
using LookTest::Shot;
using LookTest::Sum;
using TestSupport::Pixel;

// A window's own rectangle in GUI space (y up).
inline Region RegionOf(const GUIWindow* window)
{
    const Vector2 low = window->GetAbsolutePosition();
    return Region{low.x, low.y, low.x + window->size.x, low.y + window->size.y};
}
// Where a widget takes clicks: its hit rectangle when it has one (the plate
// a control's model draws), else its own.
inline Region HitRegionOf(const GUIWindow* window)
{
    if (!window->hitRectEnabled)
        return RegionOf(window);
    const Vector2 low = window->GetAbsolutePosition() + window->hitRectOffset;
    return Region{low.x, low.y, low.x + window->hitRectSize.x, low.y + window->hitRectSize.y};
}
// Where a widget's model was last drawn: its box in GUI space.
inline Region DrawnRegionOf(const GUIWindow* window)
{
    const KestrelEngine::Model* model = window->GetModel();
    if (!model)
        return RegionOf(window);
    return Region{model->box.worldMin.x, model->box.worldMin.y, model->box.worldMax.x, model->box.worldMax.y};
}
inline Region Grown(const Region& r, float by)
{
    return Region{r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by};
}
inline Region Clipped(const Region& r)
{
    return Region{std::max(0.0f, r.x0), std::max(0.0f, r.y0), std::min(LookTest::GUI_WIDTH, r.x1),
                  std::min(LookTest::GUI_HEIGHT, r.y1)};
}
inline bool Inside(const Region& inner, const Region& outer, float slack)
{
    return inner.x0 >= outer.x0 - slack && inner.y0 >= outer.y0 - slack && inner.x1 <= outer.x1 + slack &&
           inner.y1 <= outer.y1 + slack;
}
inline std::string Describe(const Region& r)
{
    std::ostringstream out;
    out << "(" << int(r.x0) << ", " << int(r.y0) << ")-(" << int(r.x1) << ", " << int(r.y1) << ")";
    return out.str();
}
inline std::string Describe(const Pixel& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// The picture's pixels inside a GUI region, one per pixel.
inline std::vector<Pixel> PixelsIn(const Shot& shot, const Region& gui)
{
    std::vector<Pixel> out;
    if (!shot.ok)
        return out;
    const Region r = Clipped(gui);
    const float sx = float(shot.width) / LookTest::GUI_WIDTH, sy = float(shot.height) / LookTest::GUI_HEIGHT;
    const int x0 = int(std::floor(r.x0 * sx)), x1 = int(std::ceil(r.x1 * sx));
    const int y0 = int(std::floor(r.y0 * sy)), y1 = int(std::ceil(r.y1 * sy));
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x)
            out.push_back(shot.At(x, shot.height - 1 - y));
    return out;
}
// The per-channel median: the plain ground of a region a little text or a
// glyph does not move.
inline Pixel Median(std::vector<Pixel> pixels)
{
    if (pixels.empty())
        return Pixel{};
    Pixel m;
    const std::size_t mid = pixels.size() / 2;
    for (int Pixel::*channel : {&Pixel::r, &Pixel::g, &Pixel::b}) {
        std::nth_element(pixels.begin(), pixels.begin() + long(mid), pixels.end(),
                         [channel](const Pixel& a, const Pixel& b) { return a.*channel < b.*channel; });
        m.*channel = pixels[mid].*channel;
    }
    return m;
}
// The pixels of a ring of the width just outside a region.
inline std::vector<Pixel> RingAround(const Shot& shot, const Region& r, float width)
{
    std::vector<Pixel> out;
    for (const Region& band : {Region{r.x0 - width, r.y0 - width, r.x1 + width, r.y0},
                               Region{r.x0 - width, r.y1, r.x1 + width, r.y1 + width},
                               Region{r.x0 - width, r.y0, r.x0, r.y1}, Region{r.x1, r.y0, r.x1 + width, r.y1}}) {
        const std::vector<Pixel> part = PixelsIn(shot, band);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Hue in degrees of a vivid pixel; negative for a grey or a dark one.
inline float HueOf(const Pixel& c)
{
    const int high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
    if (high < 110 || high - low < 70)
        return -1.0f;
    const float d = float(high - low);
    float h;
    if (high == c.r)
        h = std::fmod(float(c.g - c.b) / d + 6.0f, 6.0f);
    else if (high == c.g)
        h = float(c.b - c.r) / d + 2.0f;
    else
        h = float(c.r - c.g) / d + 4.0f;
    return h * 60.0f;
}
inline float HueDistance(float a, float b)
{
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}
// The circular mean of hues; negative when there are none.
inline float MeanHue(const std::vector<float>& hues)
{
    if (hues.empty())
        return -1.0f;
    double x = 0, y = 0;
    for (float h : hues) {
        x += std::cos(double(h) * M_PI / 180.0);
        y += std::sin(double(h) * M_PI / 180.0);
    }
    const double mean = std::atan2(y, x) * 180.0 / M_PI;
    return float(mean < 0 ? mean + 360.0 : mean);
}

// The texts windows queue are dropped when they are drawn; the entries stay
// in each window's pool. Marking the pool before a frame tells this frame's
// texts (rewritten by AddText or AddTextByKey) from earlier frames' leftovers.
struct TextPool : GUIWindow {
    static std::vector<GUITextEntry*>& Of(GUIWindow& window) { return window.*(&TextPool::textEntries); }
};
inline const std::u16string& Unwritten()
{
    static const std::u16string mark = u"\uFFFF";
    return mark;
}

inline void ForEachWindow(GUIWindow* window, const std::function<void(GUIWindow*)>& fn)
{
    if (!window)
        return;
    fn(window);
    for (GUIWindow* child : window->GetChildren())
        ForEachWindow(child, fn);
}
inline GUIWindow* RootOf(GUIWindow* window)
{
    while (window && window->GetParent())
        window = window->GetParent();
    return window;
}

// Every widget tree the game's screens hang in.
inline std::vector<GUIWindow*> Roots(Playthrough::DrivenGame& game)
{
    std::set<GUIWindow*> roots;
    auto add = [&](GUIWindow* window) {
        if (GUIWindow* root = RootOf(window))
            roots.insert(root);
    };
    for (Vorlane::GUIMenuWindow* screen :
         std::initializer_list<Vorlane::GUIMenuWindow*>{game.ExitQuestion(),   game.NameConflict(),
                                                        game.DeleteProfile(),  game.RenameProfile(),
                                                        game.NewProfile(),     game.ContinueQuestion(),
                                                        game.Relax(),          game.MenuExit(),
                                                        game.Restart(),        game.GameExit(),
                                                        game.LevelMenu(),      game.Pause(),
                                                        game.Help(),           game.LevelComplete(),
                                                        game.GameComplete(),   game.GameOver(),
                                                        game.Introduction(),   game.Welcome(),
                                                        game.ProfilesScreen(), game.Options(),
                                                        game.HighScores(),     game.Map(),
                                                        game.MainMenu()})
        if (screen)
            add(screen->GetFrameWindow());
    if (auto* display = dynamic_cast<Vorlane::GUIGameLogicWindow*>(game.Display()))
        add(display->GetRootWindow());
    if (game.Logos()) {
        add(game.Logos()->GetFirstSplash());
        add(game.Logos()->GetSecondSplash());
        add(game.Logos()->GetBlackWindow());
    }
    return std::vector<GUIWindow*>(roots.begin(), roots.end());
}

// One text drawn this frame and the box its glyphs cover.
struct DrawnText {
    const GUIWindow* window = nullptr;
    std::u16string text;
    Region box{0, 0, 0, 0};
    Pixel colour;
    float alpha = 1.0f;
    float angle = 0.0f;
};

inline void MarkTexts(const std::vector<GUIWindow*>& roots)
{
    for (GUIWindow* root : roots)
        ForEachWindow(root, [](GUIWindow* window) {
            for (GUITextEntry* entry : TextPool::Of(*window)) {
                entry->text = Unwritten();
                entry->byKey = false;
            }
        });
}

// The box of a text as the font manager prints it (the same origin, the
// same size override), turned by its angle.
inline bool TextBox(KestrelEngine::GUIFontManager* fonts, const GUIWindow* window, const GUITextEntry& entry,
                    Region& box)
{
    KestrelEngine::GUIFont* font = fonts->GetFont(entry.fontId);
    if (!font)
        return false;
    const float saved = font->size;
    if (entry.fontSize >= 0.0f)
        font->size = entry.fontSize;
    const Vector2 at =
        fonts->GetTextPosition(entry.alignment, entry.fontId, window, entry.offset, entry.angle, entry.text);
    const Vector2 flat = font->MeasureText(entry.text, 0.0f, -1.0f);
    font->size = saved;
    const float c = std::cos(entry.angle), s = std::sin(entry.angle);
    const Vector2 corners[4] = {{0.0f, 0.0f},
                                {flat.x * c, flat.x * s},
                                {-flat.y * s, flat.y * c},
                                {flat.x * c - flat.y * s, flat.x * s + flat.y * c}};
    box = Region{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vector2& p : corners) {
        box.x0 = std::min(box.x0, at.x + p.x);
        box.y0 = std::min(box.y0, at.y + p.y);
        box.x1 = std::max(box.x1, at.x + p.x);
        box.y1 = std::max(box.y1, at.y + p.y);
    }
    return true;
}

// The colour each font of the language tints its glyphs with (white for a
// plain face): the brightest pixel of the font's glyph picture.
inline std::map<int32_t, Pixel> FontTints(KestrelEngine::FileManager* files, const std::string& language)
{
    std::map<int32_t, Pixel> tints;
    std::vector<FontListEntry> entries;
    if (!files || !ReadFontList(*files, language, entries))
        return tints;
    for (size_t id = 0; id < entries.size(); ++id) {
        KestrelEngine::Image image;
        if (!KestrelEngine::ImageFile::Load(image, nullptr, files, "data\\" + entries[id].diffuse) ||
            image.GetBitsPerPixel() < 24)
            continue;
        const uint32_t step = image.GetBitsPerPixel() / 8;
        const uint8_t* p = image.GetPixels();
        Pixel best{0, 0, 0};
        for (uint64_t i = 0; i < uint64_t(image.GetWidth()) * image.GetHeight(); ++i, p += step)
            if (p[0] + p[1] + p[2] > best.r + best.g + best.b)
                best = Pixel{p[0], p[1], p[2]};
        tints[int32_t(id)] = best;
    }
    return tints;
}

// The texts of visible windows written in the frame since MarkTexts, in the
// colour they show: the entry's colour times its font's tint.
inline std::vector<DrawnText> DrawnTexts(const std::vector<GUIWindow*>& roots, KestrelEngine::GUIFontManager* fonts,
                                         const std::map<int32_t, Pixel>& tints = {})
{
    std::vector<DrawnText> out;
    for (GUIWindow* root : roots)
        ForEachWindow(root, [&](GUIWindow* window) {
            if (!window->IsVisible())
                return;
            for (GUITextEntry* entry : TextPool::Of(*window)) {
                if (entry->text == Unwritten() || entry->text.empty())
                    continue;
                bool blank = true;
                for (char16_t ch : entry->text)
                    blank = blank && (ch == u' ' || ch == u'\t');
                if (blank)
                    continue;
                DrawnText drawn;
                drawn.window = window;
                drawn.text = entry->text;
                drawn.colour = Pixel{int(std::lround(std::clamp(entry->color.r, 0.0f, 1.0f) * 255.0f)),
                                     int(std::lround(std::clamp(entry->color.g, 0.0f, 1.0f) * 255.0f)),
                                     int(std::lround(std::clamp(entry->color.b, 0.0f, 1.0f) * 255.0f))};
                if (const auto tint = tints.find(entry->fontId); tint != tints.end())
                    drawn.colour = Pixel{drawn.colour.r * tint->second.r / 255, drawn.colour.g * tint->second.g / 255,
                                         drawn.colour.b * tint->second.b / 255};
                drawn.alpha = entry->color.a;
                drawn.angle = entry->angle;
                if (TextBox(fonts, window, *entry, drawn.box))
                    out.push_back(drawn);
            }
        });
    return out;
}

// What one screen's picture got wrong.
struct Report {
    std::string screen;
    std::vector<std::string> problems;
    int textsChecked = 0;
    int buttonsChecked = 0;

    void Fail(const std::string& problem) { problems.push_back(problem); }
    bool Ok() const { return problems.empty(); }
    std::string Text() const
    {
        std::string out;
        for (const std::string& p : problems)
            out += "  " + screen + ": " + p + "\n";
        return out;
    }
};

inline std::string Quoted(const std::u16string& text)
{
    std::string out = "\"";
    for (char16_t ch : text) {
        if (ch < 0x80) {
            out += char(ch);
        } else if (ch < 0x800) {
            out += char(0xC0 | (ch >> 6));
            out += char(0x80 | (ch & 0x3F));
        } else {
            out += char(0xE0 | (ch >> 12));
            out += char(0x80 | ((ch >> 6) & 0x3F));
            out += char(0x80 | (ch & 0x3F));
        }
    }
    return out + "\"";
}

// A text shows: inside its box there are pixels of its colour, and the box's
// ground (its median, which the glyphs' thin strokes do not move) is far
// enough from that colour to read.
inline void CheckText(const Shot& shot, const DrawnText& text, Report& report)
{
    if (text.alpha < 0.95f) // still fading in or out
        return;
    const Region box = Clipped(Grown(text.box, 1.0f));
    if (box.x1 - box.x0 < 2.0f || box.y1 - box.y0 < 2.0f) {
        report.Fail("the text " + Quoted(text.text) + " lies off the screen at " + Describe(text.box));
        return;
    }
    ++report.textsChecked;
    const std::vector<Pixel> pixels = PixelsIn(shot, box);
    int inked = 0;
    for (const Pixel& p : pixels)
        inked += Difference(p, text.colour) <= 120 ? 1 : 0;
    const Pixel ground = Median(pixels);
    // A few pixels a character (a caret or a dot has no more), and a share
    // of the box for longer texts.
    int characters = 0;
    for (char16_t ch : text.text)
        characters += ch != u' ' ? 1 : 0;
    const int needed = std::max(4, std::min(int(pixels.size() / 40), 6 * characters));
    if (inked < needed)
        report.Fail("the text " + Quoted(text.text) + " at " + Describe(text.box) + " shows " + std::to_string(inked) +
                    " pixels of its colour " + Describe(text.colour) + " (at least " + std::to_string(needed) +
                    " wanted) over " + Describe(ground));
    else if (Difference(ground, text.colour) < 180)
        report.Fail("the text " + Quoted(text.text) + " at " + Describe(text.box) + " in " + Describe(text.colour) +
                    " does not stand out from its ground " + Describe(ground));
}

// A button shows its plate: a plain ground over most of its rectangle that
// differs from what lies around it; its label, if any, sits on the plate.
inline void CheckButton(const Shot& shot, const std::string& name, const GUIWindow* button,
                        const std::vector<DrawnText>& texts, Report& report)
{
    if (!button || !button->IsVisible())
        return;
    // A slider is seen by its thumb where the thumb is drawn (its hit area
    // is the whole track).
    const auto* slider = dynamic_cast<const KestrelEngine::GUISlider*>(button);
    if (slider && !slider->GetThumb())
        return;
    if (slider && !slider->GetThumb()->IsVisible())
        return;
    ++report.buttonsChecked;
    const Region plate = slider ? DrawnRegionOf(slider->GetThumb()) : HitRegionOf(button);
    const float inset = std::min(plate.x1 - plate.x0, plate.y1 - plate.y0) * 0.15f;
    const std::vector<Pixel> inner = PixelsIn(shot, Grown(plate, -inset));
    const Pixel ground = Median(inner);
    int plain = 0;
    for (const Pixel& p : inner)
        plain += Difference(p, ground) <= 60 ? 1 : 0;
    const Pixel around = Median(RingAround(shot, plate, 4.0f));
    if (inner.empty() || plain * 100 < int(inner.size()) * 35)
        report.Fail("the button \"" + name + "\" at " + Describe(plate) + " has no plain plate (" +
                    std::to_string(plain) + " of " + std::to_string(inner.size()) + " pixels near " + Describe(ground) +
                    ")");
    else if (Difference(ground, around) < 40)
        report.Fail("the button \"" + name + "\" at " + Describe(plate) + ": its plate " + Describe(ground) +
                    " does not stand out from what is around it " + Describe(around));
    for (const DrawnText& text : texts)
        if (text.window == button && !Inside(text.box, plate, 2.0f))
            report.Fail("the label " + Quoted(text.text) + " of the button \"" + name +
                        "\" runs over its plate: " + Describe(text.box) + " outside " + Describe(plate));
}

inline float Area(const Region& r)
{
    return std::max(0.0f, r.x1 - r.x0) * std::max(0.0f, r.y1 - r.y0);
}
inline float Overlap(const Region& a, const Region& b)
{
    return Area(Region{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)});
}
inline bool WithinTree(const GUIWindow* window, const GUIWindow* ancestor)
{
    for (; window; window = window->GetParent())
        if (window == ancestor)
            return true;
    return false;
}

// The box a window lays its texts out in: its text rectangle when it has one.
inline Region TextAreaOf(const GUIWindow* window)
{
    if (!window->textRectEnabled)
        return RegionOf(window);
    const Vector2 low = window->GetAbsolutePosition() + window->textRectOffset;
    return Region{low.x, low.y, low.x + window->textRectSize.x, low.y + window->textRectSize.y};
}

// Layout: an upright text stays inside the area its window lays it out in,
// no two texts lie on top of each other, no text over another widget's
// button (a label in the wrong row lies over the control of the next one).
inline void CheckLayout(const std::vector<DrawnText>& texts, const Playthrough::PlaythroughDriver::Buttons& buttons,
                        Report& report)
{
    constexpr float SHARE = 0.3f;
    // Below this a window is an anchor for texts placed by offset.
    constexpr float ANCHOR_AREA = 40.0f;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].alpha < 0.95f)
            continue;
        const Region area = TextAreaOf(texts[i].window);
        if (texts[i].angle == 0.0f && Area(area) > ANCHOR_AREA && !Inside(texts[i].box, area, 2.0f))
            report.Fail("the text " + Quoted(texts[i].text) + " at " + Describe(texts[i].box) +
                        " runs out of its area " + Describe(area));
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (texts[j].alpha >= 0.95f &&
                Overlap(texts[i].box, texts[j].box) > SHARE * std::min(Area(texts[i].box), Area(texts[j].box)))
                report.Fail("the texts " + Quoted(texts[i].text) + " at " + Describe(texts[i].box) + " and " +
                            Quoted(texts[j].text) + " at " + Describe(texts[j].box) + " overlap");
        for (const auto& [name, button] : buttons) {
            if (!button || !button->IsVisible() || WithinTree(texts[i].window, button))
                continue;
            // A slider's thumb takes clicks over the whole track.
            const auto* slider = dynamic_cast<const KestrelEngine::GUISlider*>(button);
            const Region plate = HitRegionOf(slider && slider->GetThumb() ? slider->GetThumb() : button);
            if (Overlap(texts[i].box, plate) > SHARE * Area(texts[i].box))
                report.Fail("the text " + Quoted(texts[i].text) + " at " + Describe(texts[i].box) +
                            " lies over the button \"" + name + "\" at " + Describe(plate));
        }
    }
}

// Every text drawn and every named button of the screen, and their layout.
inline void CheckTextsAndButtons(const Shot& shot, const std::vector<DrawnText>& texts,
                                 const Playthrough::PlaythroughDriver::Buttons& buttons, Report& report)
{
    for (const DrawnText& text : texts)
        CheckText(shot, text, report);
    for (const auto& [name, button] : buttons)
        CheckButton(shot, name, button, texts, report);
    CheckLayout(texts, buttons, report);
}

// Where an item's model is drawn: the middle of its box with the camera's
// turn of the board, in GUI space.
inline Vector2 ItemScreenPosition(KestrelEngine::Engine* engine, const Vorlane::Item& item)
{
    const KestrelEngine::Model* model = item.GetModel();
    KestrelEngine::Window* window = engine->GetWindow();
    if (!model || !window || window->GetWidth() == 0 || window->GetHeight() == 0)
        return Vector2(-1000.0f, -1000.0f);
    KestrelEngine::Matrix4 world;
    model->GetWorldMatrix(world);
    const KestrelEngine::Vector3 middle = world * ((model->box.localMin + model->box.localMax) * 0.5f);
    KestrelEngine::CameraManager* cameras = engine->GetCameraManager();
    Vector2 pixels;
    cameras->WorldToScreen(pixels, cameras->GetDefaultCamera(), middle);
    KestrelEngine::GUIManager* gui = engine->GetGUIManager();
    return Vector2(pixels.x / float(window->GetWidth()) * gui->GetScreenWidth(),
                   pixels.y / float(window->GetHeight()) * gui->GetScreenHeight());
}

// The board: every settled item's cell shows that item's colour, the cells
// of one item type agree and no two types look alike.
inline void CheckBoard(KestrelEngine::Engine* engine, const Shot& shot, const Vorlane::Board& board, Report& report)
{
    // Half the distance between neighbouring cells on the screen.
    float pitch = 1e9f;
    std::vector<std::pair<const Vorlane::Cell*, Vector2>> cells;
    for (const Vorlane::Cell* cell : board.GetCells())
        cells.emplace_back(cell, board.GetCellScreenPosition(cell));
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            const float dx = cells[i].second.x - cells[j].second.x, dy = cells[i].second.y - cells[j].second.y;
            pitch = std::min(pitch, std::sqrt(dx * dx + dy * dy));
        }
    if (cells.size() < 2 || pitch > 400.0f) {
        report.Fail("the board has no cells on the screen");
        return;
    }
    const float reach = pitch * 0.25f;
    std::map<int32_t, std::vector<std::pair<Vector2, float>>> byType;
    int bare = 0;
    for (const auto& entry : cells) {
        const Vorlane::Item* item = board.GetItem(entry.first);
        if (!item || item->GetState() != Vorlane::ItemState::Idle)
            continue;
        const Vector2 at = ItemScreenPosition(engine, *item);
        std::vector<float> hues;
        for (const Pixel& p : PixelsIn(shot, Region{at.x - reach, at.y - reach, at.x + reach, at.y + reach}))
            if (const float h = HueOf(p); h >= 0.0f)
                hues.push_back(h);
        if (hues.size() < 8) {
            ++bare;
            report.Fail("the cell at " + Describe(Region{at.x - reach, at.y - reach, at.x + reach, at.y + reach}) +
                        " shows no colour of its item (type " + std::to_string(item->GetType()) + ")");
            continue;
        }
        byType[item->GetType()].emplace_back(at, MeanHue(hues));
    }
    if (byType.size() < 2) {
        report.Fail("fewer than two item types settled on the board");
        return;
    }
    std::map<int32_t, float> typeHue;
    for (const auto& [type, samples] : byType) {
        std::vector<float> hues;
        for (const auto& sample : samples)
            hues.push_back(sample.second);
        typeHue[type] = MeanHue(hues);
    }
    for (const auto& [type, samples] : byType)
        for (const auto& [at, hue] : samples) {
            int32_t nearest = type;
            for (const auto& [other, otherHue] : typeHue)
                if (HueDistance(hue, otherHue) < HueDistance(hue, typeHue[nearest]))
                    nearest = other;
            if (nearest != type)
                report.Fail("the item of type " + std::to_string(type) + " at (" + std::to_string(int(at.x)) + ", " +
                            std::to_string(int(at.y)) + ") shows hue " + std::to_string(int(hue)) + ", nearer type " +
                            std::to_string(nearest) + "'s " + std::to_string(int(typeHue[nearest])) + " than its own " +
                            std::to_string(int(typeHue[type])));
        }
    for (auto a = typeHue.begin(); a != typeHue.end(); ++a)
        for (auto b = std::next(a); b != typeHue.end(); ++b)
            if (HueDistance(a->second, b->second) < 10.0f)
                report.Fail("item types " + std::to_string(a->first) + " and " + std::to_string(b->first) +
                            " look alike (hues " + std::to_string(int(a->second)) + " and " +
                            std::to_string(int(b->second)) + ")");
}

// The mean colour of a map node's model where it is drawn (its hit button
// covers the model's box).
inline Pixel NodeLook(const Shot& shot, const Vorlane::GUIMapElement& node)
{
    const Region r = Grown(RegionOf(node.GetHitButton()), -1.0f);
    const std::vector<Pixel> pixels = PixelsIn(shot, r);
    long sr = 0, sg = 0, sb = 0;
    for (const Pixel& p : pixels) {
        sr += p.r;
        sg += p.g;
        sb += p.b;
    }
    const long n = std::max<long>(1, long(pixels.size()));
    return Pixel{int(sr / n), int(sg / n), int(sb / n)};
}

// The map: every node shown stands out from the map's ground around it.
inline void CheckMapNodes(const Shot& shot, const Vorlane::GUIStartGameLogicWindow& map, Report& report)
{
    int shown = 0;
    for (const Vorlane::GUIMapElement* node : map.GetNodes()) {
        if (!node->IsVisible() || node->GetState() == Vorlane::GUIMapElement::STATE_AHEAD)
            continue;
        ++shown;
        const Region r = RegionOf(node->GetHitButton());
        const Pixel look = NodeLook(shot, *node);
        const Pixel around = Median(RingAround(shot, r, 3.0f));
        if (Difference(look, around) < 60)
            report.Fail("the map node of level " + std::to_string(node->GetStage() + 1) + "-" +
                        std::to_string(node->GetLevel() + 1) + " at " + Describe(r) + " looks like the map around it " +
                        Describe(look) + " vs " + Describe(around));
    }
    if (shown == 0)
        report.Fail("the map shows no node");
}

// Where a failing picture is kept: <build>/<folder>/<screen>.bmp.
inline std::filesystem::path FailureFolder(const std::string& folder)
{
    return std::filesystem::path(Platform::HostPathFor(Platform::GetExecutableFolder())).parent_path() / folder;
}

// Takes and checks the pictures of a driven game: one frame drawn with its
// texts recorded, the picture of it, the texts and the named buttons of the
// screen, and what the screen shows beyond them (the level's board and
// controls, the map's nodes). A failing picture is kept under the build
// folder and named in the failure.
class Looker {
public:
    using Extra = std::function<void(const Shot&, Report&)>;

    Looker(Playthrough::PlaythroughDriver& driver, std::string failureFolder)
        : driver(driver), failures(FailureFolder(failureFolder))
    { }

    // The screen must be the driver's current one before and after the frame.
    Report Look(const std::string& screen, const std::string& picture, const Extra& extra = nullptr)
    {
        Report report;
        report.screen = picture;
        Playthrough::DrivenGame& game = driver.Game();
        const std::vector<GUIWindow*> roots = Roots(game);
        MarkTexts(roots);
        driver.Frame();
        EXPECT_EQ(driver.CurrentScreen(), screen) << picture;
        const GameFramework::Language* language = game.GetLanguageManager()->GetCurrentLanguage();
        const std::string code = language ? language->code : "en";
        if (code != tintLanguage) {
            tints = FontTints(game.GetEngine()->GetFileManager(), code);
            tintLanguage = code;
        }
        const std::vector<DrawnText> texts =
            DrawnTexts(roots, game.GetEngine()->GetGUIManager()->GetFontManager(), tints);
        last = std::make_unique<Shot>(LookTest::Capture(game.GetEngine(), pictures, picture));
        Playthrough::PlaythroughDriver::Buttons buttons = driver.ButtonsOf(screen);
        if (screen == "level")
            AddDisplayButtons(game, buttons);
        CheckTextsAndButtons(*last, texts, buttons, report);
        if (report.textsChecked == 0 && screen != "logos") // the logos are pictures
            report.Fail("no text drawn");
        if (screen == "level") {
            auto* logic = static_cast<Vorlane::GameLogic*>(game.GetGameLogic());
            if (logic && logic->GetBoard())
                CheckBoard(game.GetEngine(), *last, *logic->GetBoard(), report);
            else
                report.Fail("no board");
        }
        if (screen == "map" && game.Map())
            CheckMapNodes(*last, *game.Map(), report);
        if (extra)
            extra(*last, report);
        if (everyLook)
            everyLook(*last, report);
        if (!report.Ok()) {
            std::error_code error;
            std::filesystem::create_directories(failures, error);
            const std::filesystem::path kept = failures / (picture + ".bmp");
            std::filesystem::copy_file(pictures.Host(picture + ".bmp"), kept,
                                       std::filesystem::copy_options::overwrite_existing, error);
            ADD_FAILURE() << report.Text() << "  the picture: " << kept.string();
        }
        return report;
    }
    const Shot& LastShot() const { return *last; }
    // A check run on every picture after the screen's own.
    void SetEveryLook(Extra check) { everyLook = std::move(check); }

private:
    // The in-game display's own controls: the menu button and the window buttons.
    static void AddDisplayButtons(Playthrough::DrivenGame& game, Playthrough::PlaythroughDriver::Buttons& buttons)
    {
        auto* display = dynamic_cast<Vorlane::GUIGameLogicWindow*>(game.Display());
        if (!display)
            return;
        const std::pair<const char*, Vorlane::GUIControl*> controls[] = {
            {"menu", display->GetMenuControl()},
            {"view", display->GetViewControl()},
            {"minimize", display->GetMinimizeControl()},
            {"windowed", display->GetWindowedControl()},
            {"fullscreen", display->GetFullscreenControl()},
            {"close", display->GetCloseControl()}};
        for (const auto& [name, control] : controls)
            if (control && control->GetButton())
                buttons.emplace_back(name, control->GetButton());
    }

    Playthrough::PlaythroughDriver& driver;
    std::filesystem::path failures;
    TempFolder pictures;
    std::unique_ptr<Shot> last;
    // The fonts' tints, read once per language.
    std::string tintLanguage;
    std::map<int32_t, Pixel> tints;
    Extra everyLook;
};

// The map after level 1-1 is won: its node is behind the player, 1-2 is
// selected, and the won node no longer looks as it did while it was the
// current one (its look then given).
inline Looker::Extra WonLevelBehind(Playthrough::PlaythroughDriver& driver, const Pixel& current)
{
    return [&driver, current](const Shot& shot, Report& report) {
        const auto& nodes = driver.Game().Map()->GetNodes();
        if (nodes.size() < 2 || nodes[0]->GetState() != Vorlane::GUIMapElement::STATE_BEHIND ||
            nodes[1]->GetState() != Vorlane::GUIMapElement::STATE_SELECTED) {
            report.Fail("level 1-1 is not behind the player with 1-2 selected");
            return;
        }
        const Pixel won = NodeLook(shot, *nodes[0]);
        if (Difference(won, current) < 30)
            report.Fail("the won level's node looks as it did while it was the current one: " + Describe(won) + " vs " +
                        Describe(current));
    };
}

} // namespace ScreenChecks
