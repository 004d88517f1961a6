// The engine frame benchmark's scene drawn by hand in plain fixed-function
// OpenGL, no engine: the same meshes blended on the CPU, textures, light,
// particles (moved, depth-sorted, billboarded) and GUI quads, into a
// 1024x768 framebuffer object blitted and swapped as our backing presents.
// Its time per frame is what the engine's frame is measured against.
#include <benchmark/benchmark.h>

#include <SDL.h>
#define GL_GLEXT_LEGACY
#include <GL/gl.h>
#undef GL_GLEXT_LEGACY
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench/AllocationCounter.h"
#include "support/FrameScene.h"

namespace {

using namespace FrameScene;

// Every OpenGL call of the frame goes through this, so calls per frame are
// counted the way the backing counts its own.
std::uint64_t glCalls = 0;
// The comma operator raises the count first and then yields the call's own value. Set-up calls and
// the buffer swap do not use it, so they are not counted.
#define GL(call) (++glCalls, call)

// Framebuffer object entry points, fetched from the driver at run time. They are null until Load
// succeeds, and Load needs a current OpenGL context.
struct FboFunctions {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;

    // T is deduced from the member passed in, so the untyped address is cast to exactly that
    // member's function type.
    template <class T>
    static bool Get(T& f, const char* name)
    {
        f = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
        return f != nullptr;
    }
    // Stops at the first missing function and leaves the later ones null, so after false none of
    // them may be relied on.
    bool Load()
    {
        return Get(GenFramebuffers, "glGenFramebuffers") && Get(BindFramebuffer, "glBindFramebuffer") &&
               Get(FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
               Get(CheckFramebufferStatus, "glCheckFramebufferStatus") && Get(GenRenderbuffers, "glGenRenderbuffers") &&
               Get(BindRenderbuffer, "glBindRenderbuffer") && Get(RenderbufferStorage, "glRenderbufferStorage") &&
               Get(BlitFramebuffer, "glBlitFramebuffer") && Get(DeleteFramebuffers, "glDeleteFramebuffers") &&
               Get(DeleteRenderbuffers, "glDeleteRenderbuffers");
    }
};

// The engine's two layouts: position, normal, uv; and position, normal,
// colour, uv.
struct Vertex {
    // Tightly packed at 32 bytes: position at 0, normal at 12, uv at 24. The draw code passes
    // sizeof as the stride, so fields can be added but their types must match the pointer calls.
    float position[3];
    float normal[3];
    float uv[2];
};
struct ColouredVertex {
    float position[3];
    float normal[3];
    // Read by OpenGL as four bytes in BGRA order, which on a little-endian machine is the integer
    // 0xAARRGGBB.
    std::uint32_t colour;
    float uv[2];
};

// One level, linear filtering, as the engine samples a shader stage without
// its mipmap flag (none of the scene's shaders has it); the GUI's pictures
// clamp to their edges, the scene's textures wrap.
GLuint SolidTexture(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool clamp)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The size is widened before multiplying; a 256 texture takes 262144 bytes.
    std::vector<std::uint8_t> rgba(std::size_t(size) * size * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The default minifying filter reads mipmaps, and only level 0 is uploaded here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return name;
}

// One slot of a system's pool. The direction has length 1, or 0 for a degenerate draw, and the age
// is in seconds. The depth is only a sort key that Build refreshes.
struct Particle {
    float position[3];
    float direction[3];
    float age = 0;
    float depth = 0;
    bool live = false;
};

// A fixed pool of particles with its vertex and index arrays. A slot is either live or listed in
// freeSlots, never both, so the live count is capacity less the free slots. Call Update, then
// Build, then draw the first quads of the arrays.
struct ParticleSystem {
    float origin[3] = {0, 0, 0};
    std::vector<Particle> particles;
    std::vector<std::uint32_t> freeSlots;
    // Points into particles, which never changes size; Build refills it on each call.
    std::vector<const Particle*> drawList;
    std::vector<ColouredVertex> vertices;
    std::vector<std::uint16_t> indices;
    // The fraction of a particle still owed from earlier frames.
    float accumulator = 0;

    // At most 16384, because the quads' corners are numbered with 16 bits. The largest run uses
    // 10000 per system, whose last corner is 39999.
    std::uint32_t capacity;

    ParticleSystem(float x, std::uint32_t count)
        : particles(count), vertices(count * 4), indices(count * 6), capacity(count)
    {
        origin[0] = x;
        // Pushed from high to low so that the back of the list is slot 0: a count of 3 pushes 2,
        // 1, 0 and hands out 0 first.
        for (std::uint32_t i = count; i-- > 0;)
            freeSlots.push_back(i);
        // Reserved in full so that filling the list never allocates during a measured frame.
        drawList.reserve(count);
        // In the same corner order as the offsets in Build. Normals, uvs and indices are written
        // once here; Build rewrites only positions and colours.
        const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
        for (std::uint32_t i = 0; i < count; ++i) {
            for (int c = 0; c < 4; ++c) {
                ColouredVertex& v = vertices[i * 4 + c];
                v.normal[0] = v.normal[1] = 0;
                v.normal[2] = 1;
                v.uv[0] = uv[c][0];
                v.uv[1] = uv[c][1];
            }
            const std::uint16_t q = static_cast<std::uint16_t>(i * 4);
            // Corners 0, 1, 2 and 2, 1, 3 make the two triangles, which share the edge from 1 to
            // 2.
            const std::uint16_t quad[6] = {q,
                                           std::uint16_t(q + 1),
                                           std::uint16_t(q + 2),
                                           std::uint16_t(q + 2),
                                           std::uint16_t(q + 1),
                                           std::uint16_t(q + 3)};
            std::copy(quad, quad + 6, indices.begin() + i * 6);
        }
    }

    void Update(float dt, std::minstd_rand& random)
    {
        std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
        // Emission grows with the pool, so a system of any capacity fills in about the same time.
        // An accumulated 2.7 emits 2 and carries 0.7 over, which keeps the rate right at any frame
        // time.
        accumulator += PARTICLE_RATE_PER_SLOT * float(capacity) * dt;
        const float whole = std::floor(accumulator);
        accumulator -= whole;
        // Limited to the free slots: with 5 due and 3 free, 3 are emitted and the other 2 are
        // dropped, not carried over.
        for (std::uint32_t n = std::min<std::uint32_t>(std::uint32_t(whole), std::uint32_t(freeSlots.size())); n > 0;
             --n) {
            Particle& p = particles[freeSlots.back()];
            freeSlots.pop_back();
            float d[3] = {spread(random), spread(random), spread(random)};
            // Divides the random vector by its length so that all particles move at the same
            // speed. A zero vector would divide by zero, so it gives a particle that stays at the
            // origin.
            const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (int k = 0; k < 3; ++k) {
                p.position[k] = origin[k];
                p.direction[k] = length > 0 ? d[k] / length : 0;
            }
            p.age = 0;
            p.live = true;
        }
        // Runs after the emission, so new particles are already aged and moved by dt in their
        // first frame, while slots freed here are reused from the next Update on.
        for (std::uint32_t slot = 0; slot < capacity; ++slot) {
            Particle& p = particles[slot];
            if (!p.live)
                continue;
            p.age += dt;
            if (p.age >= PARTICLE_LIFE) {
                p.live = false;
                freeSlots.push_back(slot);
                continue;
            }
            for (int k = 0; k < 3; ++k)
                p.position[k] += p.direction[k] * PARTICLE_SPEED * dt;
        }
    }

    // Far to near, as quads facing a camera that looks down -z from CAMERA_Z.
    std::uint32_t Build()
    {
        drawList.clear();
        for (Particle& p : particles)
            if (p.live) {
                // Distance from the camera along its view axis: larger means farther away.
                p.depth = CAMERA_Z - p.position[2];
                drawList.push_back(&p);
            }
        // Blending needs the farthest first, as each quad is mixed with what is already drawn. The
        // strict comparison is what std::sort requires; equal depths come in no fixed order.
        std::sort(drawList.begin(), drawList.end(),
                  [](const Particle* a, const Particle* b) { return a->depth > b->depth; });
        const float offsets[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        const std::uint32_t n = static_cast<std::uint32_t>(drawList.size());
        for (std::uint32_t j = 0; j < n; ++j)
            for (int c = 0; c < 4; ++c) {
                // Indexed by place in the sorted list, not by slot, so the live quads fill the
                // front of the array without gaps. Anything after them is left from earlier frames
                // and is not drawn.
                ColouredVertex& v = vertices[j * 4 + c];
                v.position[0] = drawList[j]->position[0] + offsets[c][0] * PARTICLE_SIZE;
                v.position[1] = drawList[j]->position[1] + offsets[c][1] * PARTICLE_SIZE;
                v.position[2] = drawList[j]->position[2];
                v.colour = 0xFFFFFFFFu;
            }
        // The caller draws this many quads, six indices each.
        return n;
    }
};

// A screen quad in GUI units, two triangles.
void Quad(Vertex* out, float x, float y, float w, float h, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
{
    // Corners in the order lower left, lower right, upper left, upper right, which fits the 0, 1,
    // 2 and 2, 1, 3 index pattern. The caller must provide room for four vertices.
    const float corners[4][4] = {{x, y, u0, v0}, {x + w, y, u1, v0}, {x, y + h, u0, v1}, {x + w, y + h, u1, v1}};
    for (int c = 0; c < 4; ++c) {
        Vertex& v = out[c];
        v.position[0] = corners[c][0];
        v.position[1] = corners[c][1];
        v.position[2] = 0;
        v.normal[0] = v.normal[1] = 0;
        v.normal[2] = 1;
        v.uv[0] = corners[c][2];
        v.uv[1] = corners[c][3];
    }
}

// Draws from client memory, which OpenGL reads during glDrawElements, so the arrays must stay
// valid until then. Indices count from v: one set of six serves any quad if v points to its first
// corner. The vertex, normal and uv arrays must already be enabled.
void DrawVertices(const Vertex* v, const std::uint16_t* indices, GLsizei count)
{
    GL(glVertexPointer(3, GL_FLOAT, sizeof(Vertex), v->position));
    GL(glNormalPointer(GL_FLOAT, sizeof(Vertex), v->normal));
    GL(glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), v->uv));
    GL(glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indices));
}

void GlTwinFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Video is started only once and stays up between the benchmark's runs; each run makes its own
    // window and context.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    // Must be set before the window is created. The fixed-function calls below need a
    // compatibility context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_Window* window = SDL_CreateWindow("twin", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    FboFunctions fb;
    // The order matters: the functions are looked up only once the context is current. A failed
    // window also ends here, as it leaves the context null.
    if (!context || SDL_GL_MakeCurrent(window, context) != 0 || !fb.Load()) {
        state.SkipWithError("no OpenGL context");
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        return;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint fbo = 0, colour = 0, depth = 0;
    fb.GenFramebuffers(1, &fbo);
    fb.GenRenderbuffers(1, &colour);
    fb.GenRenderbuffers(1, &depth);
    fb.BindRenderbuffer(GL_RENDERBUFFER, colour);
    fb.RenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, WIDTH, HEIGHT);
    fb.BindRenderbuffer(GL_RENDERBUFFER, depth);
    // One renderbuffer holds both depth and stencil, so it is attached at both points below.
    fb.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, WIDTH, HEIGHT);
    fb.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    fb.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    fb.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    fb.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Deleting the context also frees the objects made in it, so this exit does not delete them
    // one by one.
    if (fb.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        state.SkipWithError("incomplete framebuffer");
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        return;
    }

    // The scene's data, as the engine bench writes it to its files.
    const GLuint meshTexture = SolidTexture(64, 200, 180, 160, false);
    const GLuint whiteTexture = SolidTexture(8, 255, 255, 255, false);
    const GLuint backTexture = SolidTexture(256, 30, 40, 60, true);
    const GLuint panelTexture = SolidTexture(8, 60, 60, 140, true);
    const GLuint fontTexture = SolidTexture(64, 255, 255, 255, true);

    const Forge::ModelSpec mesh = Mesh();
    // The key frames' vertices lie one after another, so frame a starts at a * perFrame.
    const std::size_t perFrame = mesh.vertices.size() / mesh.frameCount;
    // Narrowed to 16 bits. The indices must address a single frame, below perFrame, since the
    // blended array they are used with holds just one.
    std::vector<std::uint16_t> meshIndices(mesh.indices.begin(), mesh.indices.end());
    const int models = int(state.range(0));
    // The argument is the total for all systems: 2000 over two systems gives 1000 each.
    const std::uint32_t perSystem = std::uint32_t(state.range(1)) / PARTICLE_SYSTEM_COUNT;
    std::vector<std::vector<Vertex>> blended(static_cast<std::size_t>(models), std::vector<Vertex>(perFrame));
    // Every clock starts at 0 and gets the same dt, so the models swing in step, yet each is
    // blended separately to cost what separate models cost.
    std::vector<float> modelClock(static_cast<std::size_t>(models), 0.0f);

    std::vector<ParticleSystem> systems;
    for (int i = 0; i < PARTICLE_SYSTEM_COUNT; ++i)
        systems.emplace_back(ParticleX(i), perSystem);
    // The fixed seed repeats the same sequence of directions in every run.
    std::minstd_rand random(7);

    // Background, panel, buttons, then up to 32 glyphs.
    constexpr int GUI_QUADS = 2 + BUTTONS + 32;
    // Quad q starts at vertex 4 * q: the background at 0, the panel at 4, the buttons from 8 and
    // the glyphs after them.
    std::vector<Vertex> gui(GUI_QUADS * 4);
    std::vector<std::uint16_t> quadIndices(GUI_QUADS * 6);
    for (int q = 0; q < GUI_QUADS; ++q) {
        const std::uint16_t b = static_cast<std::uint16_t>(q * 4);
        const std::uint16_t six[6] = {b,
                                      std::uint16_t(b + 1),
                                      std::uint16_t(b + 2),
                                      std::uint16_t(b + 2),
                                      std::uint16_t(b + 1),
                                      std::uint16_t(b + 3)};
        std::copy(six, six + 6, quadIndices.begin() + q * 6);
    }
    // Background, panel and buttons are written once; only the glyph quads are rebuilt in each
    // frame.
    Quad(&gui[0], 0, 0, GUI_WIDTH, GUI_HEIGHT);
    Quad(&gui[4], 500, 300, 250, 250);
    for (int i = 0; i < BUTTONS; ++i)
        Quad(&gui[(2 + i) * 4], 520, 320 + 60.0f * i, 200, 40);
    const char16_t text[] = u"SETTINGS";

    const float white[4] = {1, 1, 1, 1};
    const float ambient[4] = {0, 0, 0, 1};
    // The last value 0 makes the light directional. OpenGL wants the direction towards the light,
    // hence the minus signs.
    const float lightPosition[4] = {-LIGHT_DIRECTION[0], -LIGHT_DIRECTION[1], -LIGHT_DIRECTION[2], 0};

    auto last = std::chrono::steady_clock::now();
    auto frame = [&] {
        const auto now = std::chrono::steady_clock::now();
        // Real elapsed time, so the animation and the number of emitted particles follow the
        // actual frame rate.
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;

        // Bound again each time, because the previous frame ended with the window as draw target.
        GL(fb.BindFramebuffer(GL_FRAMEBUFFER, fbo));
        GL(glViewport(0, 0, WIDTH, HEIGHT));
        GL(glClearColor(0, 0, 0, 1));
        // glClear obeys the depth mask; with writes off the old depths would stay.
        GL(glDepthMask(GL_TRUE));
        GL(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
        GL(glEnableClientState(GL_VERTEX_ARRAY));
        GL(glEnableClientState(GL_NORMAL_ARRAY));
        GL(glEnableClientState(GL_TEXTURE_COORD_ARRAY));
        GL(glEnable(GL_TEXTURE_2D));
        GL(glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE));

        // 64 lit, textured models, each blended between its key frames.
        GL(glMatrixMode(GL_PROJECTION));
        GL(glLoadIdentity());
        GL(glFrustum(-4.0 / 3.0, 4.0 / 3.0, -1, 1, 1, 1000)); // 90 degrees high
        GL(glMatrixMode(GL_MODELVIEW));
        GL(glLoadIdentity());
        GL(glTranslatef(0, 0, -CAMERA_Z));
        // OpenGL transforms the light by the modelview matrix current at this call, so it is set
        // after the camera's matrix and before the models' own.
        GL(glLightfv(GL_LIGHT0, GL_POSITION, lightPosition));
        GL(glLightfv(GL_LIGHT0, GL_DIFFUSE, white));
        GL(glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient));
        GL(glEnable(GL_LIGHT0));
        GL(glEnable(GL_LIGHTING));
        // A blend of two unit normals is usually shorter than 1 and would darken the lighting, so
        // OpenGL rescales them.
        GL(glEnable(GL_NORMALIZE));
        GL(glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white));
        GL(glEnable(GL_DEPTH_TEST));
        GL(glDepthFunc(GL_LEQUAL));
        GL(glEnable(GL_CULL_FACE));
        GL(glDisable(GL_BLEND));
        GL(glBindTexture(GL_TEXTURE_2D, meshTexture));
        for (int m = 0; m < models; ++m) {
            modelClock[m] += dt;
            // The clock wraps over the whole clip. With 4 frames at 4 per second, 0.9 seconds
            // gives f = 3.6: frame a is 3, b wraps to 0, and the mix is 0.4 of a and 0.6 of b.
            const float f = std::fmod(modelClock[m] * mesh.framesPerSecond, float(mesh.frameCount));
            const std::uint32_t a = std::min<std::uint32_t>(std::uint32_t(f), mesh.frameCount - 1);
            const std::uint32_t b = (a + 1) % mesh.frameCount;
            const float t = f - float(a), s = 1 - t;
            const Forge::ModelVertex* va = &mesh.vertices[a * perFrame];
            const Forge::ModelVertex* vb = &mesh.vertices[b * perFrame];
            Vertex* out = blended[m].data();
            for (std::size_t i = 0; i < perFrame; ++i) {
                out[i].position[0] = va[i].position.x * s + vb[i].position.x * t;
                out[i].position[1] = va[i].position.y * s + vb[i].position.y * t;
                out[i].position[2] = va[i].position.z * s + vb[i].position.z * t;
                out[i].normal[0] = va[i].normal.x * s + vb[i].normal.x * t;
                out[i].normal[1] = va[i].normal.y * s + vb[i].normal.y * t;
                out[i].normal[2] = va[i].normal.z * s + vb[i].normal.z * t;
                out[i].uv[0] = va[i].u * s + vb[i].u * t;
                out[i].uv[1] = va[i].v * s + vb[i].v * t;
            }
            // Saves the camera's matrix, so that one model's offset does not add to the next.
            GL(glPushMatrix());
            GL(glTranslatef(ModelX(m), ModelY(m), ModelZ(m)));
            DrawVertices(out, meshIndices.data(), GLsizei(meshIndices.size()));
            GL(glPopMatrix());
        }

        // Two particle systems, blended over the scene, far to near.
        GL(glDisable(GL_LIGHTING));
        // The particle quads wind clockwise as the camera sees them, so back-face culling would
        // drop them.
        GL(glDisable(GL_CULL_FACE));
        // The depth test stays on, so models hide the particles behind them, but particles write
        // no depth and cannot cut out one another.
        GL(glDepthMask(GL_FALSE));
        GL(glEnable(GL_BLEND));
        GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        GL(glBindTexture(GL_TEXTURE_2D, whiteTexture));
        // Only the particles carry colours. The array is switched off again after them, since the
        // GUI draws with the Vertex layout.
        GL(glEnableClientState(GL_COLOR_ARRAY));
        for (ParticleSystem& system : systems) {
            system.Update(dt, random);
            const std::uint32_t n = system.Build();
            const ColouredVertex* v = system.vertices.data();
            GL(glVertexPointer(3, GL_FLOAT, sizeof(ColouredVertex), v->position));
            GL(glNormalPointer(GL_FLOAT, sizeof(ColouredVertex), v->normal));
            GL(glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(ColouredVertex), &v->colour));
            GL(glTexCoordPointer(2, GL_FLOAT, sizeof(ColouredVertex), v->uv));
            // Draws just the n live quads from the front of the arrays; an empty system draws
            // nothing.
            GL(glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, system.indices.data()));
        }
        GL(glDisableClientState(GL_COLOR_ARRAY));
        GL(glDepthMask(GL_TRUE));

        // The GUI last, as the engine orders it: the full-screen background
        // (over the scene, as the engine's GUI group comes after the models),
        // the window, its buttons and its line of text. GUI y runs upwards.
        GL(glMatrixMode(GL_PROJECTION));
        GL(glLoadIdentity());
        // Maps the 800 x 600 GUI units onto the whole 1024 x 768 viewport, a stretch of 1.28 both
        // ways.
        GL(glOrtho(0, GUI_WIDTH, 0, GUI_HEIGHT, -1, 1));
        GL(glMatrixMode(GL_MODELVIEW));
        GL(glLoadIdentity());
        // Without the depth test the drawing order alone decides, so each picture covers those
        // before it.
        GL(glDisable(GL_DEPTH_TEST));
        // The GUI's pictures are opaque: blending off, as the engine draws them.
        GL(glDisable(GL_BLEND));
        // The current colour is undefined after drawing with a colour array, so it is set to white
        // to leave the textures unchanged.
        GL(glColor4f(1, 1, 1, 1));
        GL(glBindTexture(GL_TEXTURE_2D, backTexture));
        DrawVertices(gui.data(), quadIndices.data(), 6);
        GL(glBindTexture(GL_TEXTURE_2D, panelTexture));
        DrawVertices(&gui[4], quadIndices.data(), 6);
        for (int i = 0; i < BUTTONS; ++i)
            DrawVertices(&gui[(2 + i) * 4], quadIndices.data(), 6);
        int glyphs = 0;
        const float glyphWidth = 12, lineHeight = 24;
        // Centres the text in the panel, which starts at 500 and is 250 wide. The array's size
        // includes the terminator, so 8 letters of 12 units are 96 wide and start at 500 + 154 / 2
        // = 577.
        const float x0 = 500 + (250 - glyphWidth * float(std::size(text) - 1)) / 2;
        // Stops at 32 glyphs, the room kept for them in the vertex and index arrays.
        for (const char16_t* c = text; *c && glyphs < 32; ++c, ++glyphs) {
            // One column of 32 per letter: S is 18 after A, so u = 0.5625.
            const float u = float(*c - u'A') / 32.0f;
            Quad(&gui[(2 + BUTTONS + glyphs) * 4], x0 + glyphWidth * glyphs, 550 - lineHeight, glyphWidth, lineHeight,
                 u, 0, u + 0.5f / 32.0f, 1.0f / 32.0f);
        }
        GL(glBindTexture(GL_TEXTURE_2D, fontTexture));
        // The glyphs lie side by side in the array, so the whole line is one draw call of 48
        // indices.
        DrawVertices(&gui[(2 + BUTTONS) * 4], quadIndices.data(), glyphs * 6);

        // Presented as the backing does: blit to the window, flush, swap.
        GL(fb.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo));
        GL(fb.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
        // Source and target have the same size, so nearest filtering copies the pixels unchanged.
        // Only colour is needed for display.
        GL(fb.BlitFramebuffer(0, 0, WIDTH, HEIGHT, 0, 0, WIDTH, HEIGHT, GL_COLOR_BUFFER_BIT, GL_NEAREST));
        GL(glFlush());
        SDL_GL_SwapWindow(window);
    };
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        frame();
    // The pools fill before timing starts, as the engine's do.
    auto live = [&] {
        std::size_t n = 0;
        for (const ParticleSystem& system : systems)
            n += system.capacity - system.freeSlots.size();
        return n;
    };
    // Goes on until every slot is live. The limit on frames keeps the loop from running forever if
    // the pools never fill completely at once.
    for (int i = 0; i < 100000 && live() < std::size_t(perSystem) * systems.size(); ++i)
        frame();

    // Baselines taken after the warm-up, so only the timed frames count.
    const std::uint64_t calls = glCalls;
    const std::uint64_t allocated = BenchSupport::AllocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    // Both differences are taken before the counters are written, since adding entries to the
    // counter map allocates.
    const std::uint64_t allocations = BenchSupport::AllocationCount() - allocated;
    const std::uint64_t frameCalls = glCalls - calls;
    state.counters["gl_calls_per_frame"] = frames ? double(frameCalls) / double(frames) : 0.0;
    state.counters["allocations_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
    state.counters["particles"] = double(live());
    // OpenGL keeps an error until it is asked for, so one raised as early as the set-up also shows
    // here.
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("OpenGL reported an error");

    // The objects are deleted while their context is still current; after that the context goes,
    // and then its window.
    const GLuint textures[] = {meshTexture, whiteTexture, backTexture, panelTexture, fontTexture};
    glDeleteTextures(5, textures);
    fb.DeleteFramebuffers(1, &fbo);
    fb.DeleteRenderbuffers(1, &colour);
    fb.DeleteRenderbuffers(1, &depth);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

// Models, particles in all, as the engine's frame benchmark runs them.
BENCHMARK(GlTwinFrame)
    ->ArgNames({"models", "particles"})
    ->Args({64, 2000})
    ->Args({256, 2000})
    ->Args({1024, 2000})
    ->Args({64, 20000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
