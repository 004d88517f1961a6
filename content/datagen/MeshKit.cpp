/*
 * Builds textured triangle meshes from simple shapes and packs them into model specs, either as
 * one still pose or as a run of keyframes. The shape builders fill a shared vertex list and index
 * list, and most triangles pass through one routine that fixes their winding against a point known
 * to lie inside. Revolved surfaces get averaged normals afterwards, while extrusions and quads
 * write flat normals directly. A per-vertex transform can pose a mesh, and the packing functions
 * come last because they copy the geometry and measure its bounds.
 */
#include "content/datagen/MeshKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace Datagen {

namespace {

constexpr float PI = 3.14159265358979f;

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Vectors too short to divide by fall back to +Z, so a zero-length edge or cancelled normals still
// give a unit vector.
Vector3 Normalised(const Vector3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 1e-12f ? v / length : Vector3(0, 0, 1);
}

} // namespace

void Mesh::Append(const Mesh& other)
{
    // The old vertex count must be read before the insert, because it is the offset that makes the
    // other mesh's indices point at their copies here.
    const uint32_t base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (uint32_t index : other.indices)
        indices.push_back(base + index);
}

// Winds the triangle so that its cross product points away from the inside point, whatever order
// the caller gives. The three vertices must already be in the list.
void Mesh::Triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& inside)
{
    const Vector3& pa = vertices[a].position;
    const Vector3 face = Cross(vertices[b].position - pa, vertices[c].position - pa);
    const Vector3 centre = (pa + vertices[b].position + vertices[c].position) / 3.0f;
    if (Dot(face, centre - inside) < 0)
        std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void Mesh::Box(const Vector3& min, const Vector3& max)
{
    Forge::AppendBox(vertices, indices, min, max);
}

Vector3 Mesh::Min() const
{
    // An empty mesh returns this start value, and Max() returns its negative, so the bounds come
    // out inverted.
    Vector3 m(1e30f, 1e30f, 1e30f);
    for (const Forge::ModelVertex& v : vertices)
        m = Vector3(std::min(m.x, v.position.x), std::min(m.y, v.position.y), std::min(m.z, v.position.z));
    return m;
}

Vector3 Mesh::Max() const
{
    Vector3 m(-1e30f, -1e30f, -1e30f);
    for (const Forge::ModelVertex& v : vertices)
        m = Vector3(std::max(m.x, v.position.x), std::max(m.y, v.position.y), std::max(m.z, v.position.z));
    return m;
}

// Sweeps a profile around the Z axis. The shape callback receives t from 0 to 1 and the angle, and
// returns radius and height. It should give radius 0 at both ends, since each end row gets only
// one triangle per segment, and at least two rings are needed to produce any triangles.
Mesh Revolve(int rings, int segments, const std::function<void(float, float, float&, float&)>& shape)
{
    Mesh mesh;
    for (int r = 0; r <= rings; ++r) {
        const float t = float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            // The modulo gives the last column exactly the first column's angle, so the seam
            // closes while u still runs on to 1.
            const float phi = 2.0f * PI * float(s % segments) / float(segments);
            float radius = 0;
            float z = 0;
            shape(t, phi, radius, z);
            Forge::ModelVertex v;
            v.position = Vector3(radius * std::cos(phi), radius * std::sin(phi), z);
            v.u = float(s) / float(segments);
            v.v = t;
            mesh.vertices.push_back(v);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Each row holds segments + 1 vertices because of the doubled seam. With 8 segments, r
            // = 1 and s = 2 give a = 11, b = 12, c = 20 and d = 21.
            const uint32_t a = uint32_t(r * (segments + 1) + s);
            const uint32_t b = a + 1;
            const uint32_t c = a + uint32_t(segments + 1);
            const uint32_t d = c + 1;
            const float zMid = 0.25f * (mesh.vertices[a].position.z + mesh.vertices[b].position.z +
                                        mesh.vertices[c].position.z + mesh.vertices[d].position.z);
            const Vector3 inside(0, 0, zMid);
            // The poles' triangles are degenerate on one side; skip those.
            if (r != 0)
                mesh.Triangle(a, b, d, inside);
            if (r != rings - 1)
                mesh.Triangle(a, d, c, inside);
        }
    SmoothNormals(mesh);
    return mesh;
}

// Makes a prism from a closed outline of x, y pairs, wound either way. The origin must lie inside
// and see every edge, because the caps are fans around it and the walls are oriented from it.
Mesh Extrude(const std::vector<float>& xy, float z0, float z1)
{
    Mesh mesh;
    const size_t n = xy.size() / 2;
    const Vector3 inside(0, 0, 0.5f * (z0 + z1));
    float extent = 0;
    for (size_t i = 0; i < n; ++i)
        extent = std::max(extent, std::max(std::fabs(xy[2 * i]), std::fabs(xy[2 * i + 1])));
    // One scale for both axes keeps the texture undistorted: with extent 4, x = -2 maps to 0.25.
    auto uv = [extent](Forge::ModelVertex& v) {
        v.u = 0.5f + 0.5f * v.position.x / extent;
        v.v = 0.5f + 0.5f * v.position.y / extent;
    };
    for (float z : {z0, z1}) {
        const uint32_t centre = uint32_t(mesh.vertices.size());
        Forge::ModelVertex c;
        c.position = Vector3(0, 0, z);
        c.normal = Vector3(0, 0, z == z0 ? -1.0f : 1.0f);
        uv(c);
        mesh.vertices.push_back(c);
        for (size_t i = 0; i < n; ++i) {
            Forge::ModelVertex v = c;
            v.position = Vector3(xy[2 * i], xy[2 * i + 1], z);
            uv(v);
            mesh.vertices.push_back(v);
        }
        const Vector3 behind(0, 0, z == z0 ? z0 + 1.0f : z1 - 1.0f);
        for (size_t i = 0; i < n; ++i)
            mesh.Triangle(centre, centre + 1 + uint32_t(i), centre + 1 + uint32_t((i + 1) % n), behind);
    }
    // Walls get four vertices of their own per edge, so their flat normals stay separate from the
    // caps' normals.
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vector3 p(xy[2 * i], xy[2 * i + 1], 0), q(xy[2 * j], xy[2 * j + 1], 0);
        const Vector3 normal = Normalised(Cross(q - p, Vector3(0, 0, 1)));
        const uint32_t base = uint32_t(mesh.vertices.size());
        const float corners[4][3] = {{p.x, p.y, z0}, {q.x, q.y, z0}, {q.x, q.y, z1}, {p.x, p.y, z1}};
        for (int k = 0; k < 4; ++k) {
            Forge::ModelVertex v;
            v.position = Vector3(corners[k][0], corners[k][1], corners[k][2]);
            // The edge from (1, 1) to (1, -1) yields (-1, 0, 0), whose dot with p is -1, so it is
            // flipped to face outward.
            v.normal = Dot(normal, p) >= 0 ? normal : normal * -1.0f;
            v.u = (k == 1 || k == 2) ? 1.0f : 0.0f;
            v.v = k >= 2 ? 1.0f : 0.0f;
            mesh.vertices.push_back(v);
        }
        mesh.Triangle(base, base + 1, base + 2, inside);
        mesh.Triangle(base, base + 2, base + 3, inside);
    }
    return mesh;
}

Mesh Quad(float x0, float y0, float x1, float y1, float z, float u0, float v0, float u1, float v1)
{
    Mesh mesh;
    const float corners[4][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    for (const auto& c : corners) {
        Forge::ModelVertex v;
        v.position = Vector3(c[0], c[1], z);
        v.normal = Vector3(0, 0, 1);
        v.u = c[2];
        v.v = c[3];
        mesh.vertices.push_back(v);
    }
    // This winding is fixed and agrees with the +Z normal only when x0 < x1 and y0 < y1, or when
    // both are reversed.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// Gives all vertices at the same position one normal, which hides the seams and poles of revolved
// meshes but would also round off hard edges. Vertices whose position no triangle uses keep their
// normal.
void SmoothNormals(Mesh& mesh)
{
    std::map<std::tuple<long, long, long>, Vector3> sums;
    auto key = [](const Vector3& p) {
        // Positions are matched after rounding to thousandths, so 0.1231 and 0.1234 both become
        // 123 and share a sum.
        return std::make_tuple(std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f), std::lround(p.z * 1000.0f));
    };
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector3& a = mesh.vertices[mesh.indices[i]].position;
        const Vector3& b = mesh.vertices[mesh.indices[i + 1]].position;
        const Vector3& c = mesh.vertices[mesh.indices[i + 2]].position;
        // Left unnormalised, so larger triangles weigh more in the average.
        const Vector3 face = Cross(b - a, c - a);
        for (int k = 0; k < 3; ++k)
            sums[key(mesh.vertices[mesh.indices[i + size_t(k)]].position)] += face;
    }
    for (Forge::ModelVertex& v : mesh.vertices) {
        auto it = sums.find(key(v.position));
        if (it != sums.end())
            v.normal = Normalised(it->second);
    }
}

// Scales about the pivot, then pitches around X, then yaws around Z, and finally moves; changing
// the order changes the pose.
void FrameTransform::Apply(Forge::ModelVertex& vertex) const
{
    Vector3 p = (vertex.position - pivot) * scale;
    // Normals divide by the scale to stay perpendicular to stretched surfaces, so no scale
    // component may be zero.
    Vector3 n = Vector3(vertex.normal.x / scale.x, vertex.normal.y / scale.y, vertex.normal.z / scale.z);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    p = Vector3(p.x, p.y * cp - p.z * sp, p.y * sp + p.z * cp);
    n = Vector3(n.x, n.y * cp - n.z * sp, n.y * sp + n.z * cp);
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    p = Vector3(p.x * cy - p.y * sy, p.x * sy + p.y * cy, p.z);
    n = Vector3(n.x * cy - n.y * sy, n.x * sy + n.y * cy, n.z);
    vertex.position = p + pivot + move;
    vertex.normal = Normalised(n);
}

Forge::ModelSpec StaticModel(const Mesh& mesh, uint32_t drawFlags)
{
    Forge::ModelSpec spec;
    spec.flags = 0x1 | drawFlags;
    spec.vertices = mesh.vertices;
    spec.indices = mesh.indices;
    spec.boxes.push_back({mesh.Min(), mesh.Max()});
    return spec;
}

// Stores each frame's vertices one after another under a single index list: with 100 vertices,
// frame 3 starts at 300. The callback must therefore keep the vertex count and order, and its
// index changes are dropped.
Forge::ModelSpec KeyframedModel(const Mesh& mesh, uint32_t frameCount, float framesPerSecond, uint32_t drawFlags,
                                const std::function<void(uint32_t, Mesh&)>& frame)
{
    Forge::ModelSpec spec;
    spec.flags = 0x2 | drawFlags;
    spec.frameCount = frameCount;
    spec.framesPerSecond = framesPerSecond;
    spec.indices = mesh.indices;
    for (uint32_t f = 0; f < frameCount; ++f) {
        // Every frame starts from the unposed mesh, so changes do not build up from frame to
        // frame.
        Mesh copy = mesh;
        frame(f, copy);
        spec.vertices.insert(spec.vertices.end(), copy.vertices.begin(), copy.vertices.end());
        Vector3 lo = copy.Min(), hi = copy.Max();
        // A flat frame still needs some thickness for picking and culling.
        if (hi.z - lo.z < 0.01f)
            hi.z = lo.z + 0.01f;
        spec.boxes.push_back({lo, hi});
    }
    return spec;
}

} // namespace Datagen
