// Fonts: rejected files leave an empty font, measuring in both pitches, the
// text origin for every alignment (also turned by pi), copies per window
// depth and their end, the quad budget, lower-case aliases, a duplicate id,
// and a round trip of a font made by the FreeType builder.
#include "engine/gui/GUIFont.h"

#include <cmath>

#include "GuiRig.h"
#include "content/forge/FontBuilder.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFileTGA.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/ShaderDescriptor.h"

namespace {

using namespace GuiTest;

constexpr float PI = 3.14159265358979f;

class GuiFonts : public GuiRig {
protected:
    GUIFontManager* Manager() { return gui->GetFontManager(); }
    // LoadFont hands back the font already registered under an id, so each font in a test needs an
    // id of its own. The file is written with forward slashes and loaded by its backslash name.
    // The size is set on the loaded font afterwards.
    GUIFont* Load(int32_t id, const std::vector<Forge::FontGlyph>& glyphs, float size = 10.0f)
    {
        const std::string name = "ui\\fonts\\f" + std::to_string(id) + ".fnt";
        WriteFont("ui/fonts/f" + std::to_string(id) + ".fnt", glyphs);
        GUIFont* font = Manager()->LoadFont(id, &descriptor, name);
        font->size = size;
        return font;
    }
    // The corners the copy wrote this frame.
    static std::vector<Vector2> Corners(GUIFont* font)
    {
        // Each quad is four vertices, so the result has 4 entries per printed glyph, in print
        // order. Call it after the window's Render but before the font manager's Render: after
        // that the next print starts at quad 0 again and the count no longer stands for the texts
        // just printed.
        std::vector<Vector2> out;
        const auto* v = reinterpret_cast<const VertexColored*>(font->GetModel()->GetVertexBuffer()->GetData());
        for (uint32_t i = 0; i < font->GetQuadsUsed() * 4; ++i)
            out.emplace_back(v[i].position.x, v[i].position.y);
        return out;
    }
    ShaderDescriptor descriptor;
};

TEST_F(GuiFonts, BadFilesLeaveAnEmptyFontAndLogAnError)
{
    struct Case {
        const char* what;
        Forge::FontFileOptions options;
        std::string message;
    };
    // Each option set spoils one property of an otherwise normal file, so the logged message can
    // be tied to that one defect. Only the version has a message of its own; the other three share
    // the general format message.
    Forge::FontFileOptions shortByOne, version202, magic, count;
    shortByOne.lengthDelta = -1;
    version202.version = 202;
    magic.magic = "KEFNX";
    count.countDelta = 100000000; // far more records than the file holds
    count.lengthDelta = 0;
    const Case cases[] = {
        {"one byte short", shortByOne, "Incorrect \"bad.fnt\" file format"},
        {"version 202", version202, "Incorrect \"bad.fnt\" format version, current is 201"},
        {"magic", magic, "Incorrect \"bad.fnt\" file format"},
        {"count beyond the file", count, "Incorrect \"bad.fnt\" file format"},
    };
    int32_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFont("bad.fnt", Glyphs(u"AB"), c.options);
        // Clearing here limits the error count to the load that follows. The file name is the same
        // in every round, so the expected messages can name it literally.
        log.ClearRecords();
        // The id must advance with each load, since a used id would return the earlier font
        // instead of reading the new file. The four cases take 0 to 3.
        GUIFont* font = Manager()->LoadFont(id++, &descriptor, "bad.fnt");
        EXPECT_EQ(font->GetGlyphCount(), 0u);
        EXPECT_EQ(font->GetMaximumAspect(), 0.0f);
        EXPECT_EQ(ErrorCount(), 1u);
        EXPECT_TRUE(Logged("Error: " + c.message + "!"));
    }
    log.ClearRecords();
    GUIFont* missing = Manager()->LoadFont(id++, &descriptor, "none.fnt");
    EXPECT_EQ(missing->GetGlyphCount(), 0u);
    EXPECT_EQ(ErrorCount(), 1u);
    // An empty font still prints (nothing) and measures.
    GUIWindow* w = gui->CreateGUIWindowFromModel(0x1, {}, {100, 100}, nullptr, nullptr);
    // The missing file's font was registered under id 4 and the counter now stands at 5, so id - 1
    // prints with that empty font.
    w->AddText(0, id - 1, {}, Color(1, 1, 1, 1), u"text");
    Frame();
    // Neither character has a glyph, so each one advances by the size times the space factor: 2 x
    // 10 = 20 wide, with a factor of 1.
    EXPECT_TRUE(Near(missing->MeasureText(u"ab", 0.0f, 10.0f), Vector2(20, 10)));
}

TEST_F(GuiFonts, MeasuringProportionalAndMonospace)
{
    std::vector<Forge::FontGlyph> glyphs = Glyphs(u"ab");
    glyphs[0].aspect = 0.5f;
    glyphs[1].aspect = 1.0f;
    // The second record for 'a' is ignored for lookup, as the widths below still use 0.5, yet its
    // aspect of 3 counts towards the font's maximum.
    glyphs.push_back({u'a', 0, 0, 0, 0, 3.0f}); // a later record does not replace
    GUIFont* font = Load(0, glyphs, 20.0f);
    EXPECT_EQ(font->GetMaximumAspect(), 3.0f) << "the largest aspect read";
    font->spaceWidthFactor = 0.25f;
    // A size of -1 selects the font's own size: 0.5 x 20 + 1 x 20 = 30 wide and 20 high. An
    // explicit size of 10 halves both.
    EXPECT_TRUE(Near(font->MeasureText(u"ab", 0.0f, -1.0f), Vector2(30, 20)));
    EXPECT_TRUE(Near(font->MeasureText(u"ab", 0.0f, 10.0f), Vector2(15, 10)));
    EXPECT_TRUE(Near(font->MeasureText(u"a b", 0.0f, -1.0f), Vector2(35, 20))) << "no glyph: size x space factor";
    EXPECT_TRUE(Near(font->MeasureText(u"", 0.0f, -1.0f), Vector2(0, 0)));
    // A quarter turn swaps the extents, 30 by 20 becoming 20 by 30. The looser tolerance absorbs
    // the rounding of a float pi / 2.
    EXPECT_TRUE(Near(font->MeasureText(u"ab", PI / 2, -1.0f), Vector2(20, 30), 1e-3f));

    std::vector<Forge::FontGlyph> mono = Glyphs(u"ab");
    mono[0].aspect = 0.5f;
    GUIFont* fixed = Load(1, mono, 20.0f);
    fixed->monospace = true;
    // The glyph boxes take 10 + 20 = 30 and the monospace margins add 5. With the spacing factor
    // at 2 the boxes still take 30 and the margins grow to 20.
    EXPECT_TRUE(Near(fixed->MeasureText(u"ab", 0.0f, -1.0f), Vector2(35, 20)));
    fixed->spacingFactor = 2.0f;
    EXPECT_TRUE(Near(fixed->MeasureText(u"ab", 0.0f, -1.0f), Vector2(50, 20))) << "margins widen, glyph boxes do not";
}

TEST_F(GuiFonts, TextOriginForEveryAlignmentAndTurnedByPi)
{
    Load(0, Glyphs(u"AB"), 10.0f); // "AB" measures 20 by 10
    GUIWindow* w = gui->CreateGUIWindowFromModel(0x1, Vector2(100, 100), Vector2(200, 50), nullptr, nullptr);
    struct Case {
        int32_t align;
        float angle;
        Vector2 origin;
    };
    // An aligned axis ignores the (7, 3) offset, an unaligned one adds it to the window's corner.
    // Centred in x: 100 + (200 - 20) / 2 = 190; against the far edge: 100 + 200 - 20 = 280. Where
    // 0x1 and 0x4 are both set, 0x1 decides. For turned text the origin moves so that the box, not
    // the origin, meets the edge: 0x4 at pi gives 100 + 20 = 120.
    const Case cases[] = {
        {0, 0, {107, 103}},          {0x1 | 0x2, 0, {190, 120}}, {0x4 | 0x20, 0, {100, 100}},
        {0x8 | 0x10, 0, {280, 140}}, {0x1 | 0x4, 0, {190, 103}}, {0x4, PI, {120, 103}},
        {0x8, PI, {300, 103}},       {0x20, PI, {107, 110}},     {0x10, -PI / 2, {107, 150}},
    };
    // Turned by pi the text's box lies left of and below its origin (the float
    // pi's sine is just below 0).
    for (const Case& c : cases)
        EXPECT_TRUE(Near(Manager()->GetTextPosition(c.align, 0, w, Vector2(7, 3), c.angle, u"AB"), c.origin, 1e-3f))
            << c.align << " at " << c.angle;
    w->textRectEnabled = 1;
    w->textRectOffset = Vector2(10, 10);
    w->textRectSize = Vector2(40, 30);
    // With the text rectangle on, alignment works inside it instead of the whole window. It spans
    // 110 to 150 in x and 110 to 140 in y, so the far corner gives 150 - 20 = 130 and 140 - 10 =
    // 130.
    EXPECT_TRUE(Near(Manager()->GetTextPosition(0x8 | 0x10, 0, w, {}, 0, u"AB"), Vector2(130, 130)));
    EXPECT_TRUE(Near(Manager()->GetTextPosition(0x3, 9, w, {}, 0, u"AB"), Vector2(0, 0))) << "unknown id";

    // Printed turned by pi with left alignment, the glyphs stay inside the box.
    w->textRectEnabled = 0;
    // The origin lands at (120, 110) and the two glyphs run back from there to x 100. An origin
    // left at 100 would put them outside the window, which the corner checks below would catch.
    w->AddText(0x4 | 0x20, 0, {}, Color(1, 1, 1, 1), u"AB", PI);
    // Update and the window's Render are called singly instead of through Frame, so that the copy
    // still holds this frame's quads when its corners are read.
    gui->Update();
    w->Render();
    ASSERT_EQ(Manager()->GetCopyCount(), 1u);
    const std::vector<Vector2> corners = Corners(Manager()->GetCopy(0));
    ASSERT_EQ(corners.size(), 8u);
    for (const Vector2& p : corners) {
        EXPECT_GE(p.x, 100.0f - 1e-3f);
        EXPECT_LE(p.x, 120.0f + 1e-3f);
    }
}

TEST_F(GuiFonts, CopiesPerWindowDepthEndAfterAnUnusedFrame)
{
    GUIFont* font = Load(0, Glyphs(u"x"), 10.0f);
    GUIWindow* a = gui->CreateGUIWindowFromModel(0x1, {}, {100, 100}, nullptr, nullptr);
    GUIWindow* b = gui->CreateGUIWindowFromModel(0x1, {}, {100, 100}, nullptr, nullptr);
    GUIWindow* child = gui->CreateGUIWindowFromModel(0x1, {}, {100, 100}, nullptr, a);
    // Windows a and b are both without a parent and lie at the same depth, so they share a copy;
    // the child lies at another depth and gets its own. Asking for the unknown id 7 returns null
    // and adds no copy, which leaves two.
    GUIFont* copyA = Manager()->GetFontForWindow(0, a);
    EXPECT_EQ(Manager()->GetFontForWindow(0, b), copyA);
    EXPECT_NE(Manager()->GetFontForWindow(0, child), copyA);
    EXPECT_FLOAT_EQ(copyA->GetDepth(), -15.005f);
    EXPECT_EQ(copyA->GetSource(), font);
    EXPECT_EQ(Manager()->GetFontForWindow(7, a), nullptr);
    EXPECT_EQ(Manager()->GetCopyCount(), 2u);

    a->AddText(0, 0, {}, Color(1, 1, 1, 1), u"x");
    b->AddText(0, 0, {}, Color(1, 1, 1, 1), u"xx");
    // One glyph from a and two from b go into the shared copy: 3 quads x 6 indices = 18. The
    // child's copy was requested but nothing was printed with it, so it ends with this frame.
    Frame();
    ASSERT_EQ(Manager()->GetCopyCount(), 1u) << "the unprinted child copy is gone";
    GUIFont* shared = Manager()->GetCopy(0);
    EXPECT_EQ(shared->GetModel()->GetIndexBuffer()->GetCount(), 18u) << "three quads in one model";
    EXPECT_FALSE(shared->GetModel()->GetVertexBuffer()->IsLocked()) << "unlocked for drawing";
    EXPECT_TRUE(shared->GetModel()->IsShown());
    // Text entries last one frame and none were added for this one, so the copy goes unused and is
    // destroyed. The pointer in shared must not be used from here on.
    Frame();
    EXPECT_EQ(Manager()->GetCopyCount(), 0u);
    a->AddText(0, 0, {}, Color(1, 1, 1, 1), u"x");
    Frame();
    EXPECT_EQ(Manager()->GetCopyCount(), 1u) << "made anew when needed";
}

TEST_F(GuiFonts, TheQuadBudgetIsPerCopyAndFrame)
{
    Load(0, Glyphs(u"x"), 1.0f);
    GUIWindow* w = gui->CreateGUIWindowFromModel(0x1, {}, {100, 100}, nullptr, nullptr);
    // The two texts ask for 1030 glyphs. The second gets the 24 quads left after the first 1000,
    // and its last 6 glyphs are dropped. The full budget of 1024 quads makes 1024 x 6 = 6144
    // indices.
    w->AddText(0, 0, {}, Color(1, 1, 1, 1), std::u16string(1000, u'x'));
    w->AddText(0, 0, {}, Color(1, 1, 1, 1), std::u16string(30, u'x'));
    gui->Update();
    w->Render();
    GUIFont* copy = Manager()->GetCopy(0);
    EXPECT_EQ(copy->GetQuadsUsed(), 1024u);
    EXPECT_EQ(copy->GetModel()->GetIndexBuffer()->GetCount(), 6144u);
    // This call closes the frame for the copy and resets its quad count. The copy was printed
    // with, so it survives and the pointer stays usable for the second print.
    Manager()->Render();
    w->AddText(0, 0, {}, Color(1, 1, 1, 1), u"xx");
    w->Render();
    EXPECT_EQ(copy->GetQuadsUsed(), 2u) << "the next frame starts at quad 0";
    const auto* v = reinterpret_cast<const VertexColored*>(copy->GetModel()->GetVertexBuffer()->GetData());
    // Vertices 0 to 3 belong to the first glyph, so vertex 4 opens the second. At size 1 and
    // aspect 1 the advance is 1.
    EXPECT_FLOAT_EQ(v[4].position.x, 1.0f) << "the second glyph one advance further";
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f / 64.0f) << "vertex 0 is the top-left corner, v grows with y";
}

TEST_F(GuiFonts, AnEntrysSizeHoldsForItsPrintOnly)
{
    GUIFont* font = Load(0, Glyphs(u"x"), 10.0f);
    GUIWindow* w = gui->CreateGUIWindowFromModel(0x1, Vector2(0, 0), Vector2(100, 100), nullptr, nullptr);
    w->AddText(0x4 | 0x20, 0, {}, Color(1, 1, 1, 1), u"x", 0.0f, 25.0f);
    w->AddText(0x4 | 0x20, 0, {}, Color(1, 1, 1, 1), u"x");
    gui->Update();
    w->Render();
    const std::vector<Vector2> corners = Corners(Manager()->GetCopy(0));
    ASSERT_EQ(corners.size(), 8u);
    // The window sits at 0 and the alignment puts the origin there too, so the first vertex's y
    // equals the size used for the print: 25 for the first text, 10 for the second.
    EXPECT_FLOAT_EQ(corners[0].y, 25.0f) << "printed at the entry's size";
    EXPECT_FLOAT_EQ(corners[4].y, 10.0f) << "and the font's own size again";
    EXPECT_EQ(font->size, 10.0f);
}

TEST_F(GuiFonts, LowerCaseAliasesAndDuplicateIds)
{
    GUIFont* capitals = Load(0, Glyphs(u"A\u0416"), 10.0f);
    capitals->AddLowerCaseAliases();
    EXPECT_TRUE(capitals->HasGlyph(u'a'));
    EXPECT_TRUE(capitals->HasGlyph(u'\u0436'));
    // The alias shows the capital's own picture, hence the equal texture coordinate.
    EXPECT_EQ(capitals->FindGlyph(u'a')->u, capitals->FindGlyph(u'A')->u);

    std::vector<Forge::FontGlyph> both = Glyphs(u"Aa");
    GUIFont* own = Load(1, both, 10.0f);
    own->AddLowerCaseAliases();
    // This font has a record for 'a' of its own, and adding aliases must not overwrite it.
    EXPECT_EQ(own->FindGlyph(u'a')->u, both[1].u);

    // Counted before the second load under id 0, so that a model left behind by the refused font
    // would show as a difference.
    const uint32_t before = models->GetModels().GetCount();
    WriteFont("other.fnt", Glyphs(u"Z"));
    GUIFont* again = Manager()->LoadFont(0, &descriptor, "other.fnt");
    EXPECT_EQ(again, capitals) << "the registered font stays";
    EXPECT_FALSE(again->HasGlyph(u'Z'));
    EXPECT_EQ(models->GetModels().GetCount(), before) << "the refused font went with its model";
}

TEST_F(GuiFonts, BuilderFontsReadBack)
{
    const std::u16string chars = u"Hello \u041f\u0440\u0438\u0432\u0435\u0442";
    const Forge::FontAtlas atlas = Forge::BuildFontAtlas("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20, chars);
    dir.WriteFile("data/ui/fonts/built.fnt", Forge::BuildFontFile(atlas.glyphs));
    dir.WriteFile("data/ui/fonts/built.tga", Forge::BuildTga32(atlas.width, atlas.height, atlas.rgba));
    // LoadFont takes names relative to the data folder, while the image loader further down is
    // given the full name with data in front.
    GUIFont* font = Manager()->LoadFont(0, &descriptor, "ui\\fonts\\built.fnt");
    EXPECT_EQ(ErrorCount(), 0u);
    ASSERT_EQ(font->GetGlyphCount(), atlas.glyphs.size());
    for (const Forge::FontGlyph& g : atlas.glyphs) {
        const GUIGlyph* read = font->FindGlyph(g.character);
        ASSERT_NE(read, nullptr);
        // Exact comparison is intended: the floats must come back from the file unchanged, not
        // merely close.
        EXPECT_EQ(read->u, g.u);
        EXPECT_EQ(read->v, g.v);
        EXPECT_EQ(read->height, g.height);
        EXPECT_EQ(read->aspect, g.aspect);
    }
    Image image;
    ASSERT_TRUE(ImageFileTGA::Load(image, &log, files.get(), "data\\ui\\fonts\\built.tga"));
    ASSERT_EQ(image.GetWidth(), atlas.width);
    // The comparison below reads atlas.rgba.size() bytes, four for each pixel, so the depth has to
    // be 32 bits before the pixels can be compared.
    ASSERT_EQ(image.GetBitsPerPixel(), 32u);
    EXPECT_EQ(std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + atlas.rgba.size()), atlas.rgba)
        << "rows bottom-up, red first, coverage as alpha";
}

} // namespace
