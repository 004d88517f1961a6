// Reading "KEMLF" model files. Every count is held against the bytes left
// before anything is sized from it, and every index against what it names,
// so a damaged file fails as a FileError instead of reaching the drawing.
#include "engine/scene/Model.h"

#include <memory>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FilePaths.h"
#include "engine/core/StringUtils.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/SceneFileFormats.h"

namespace KestrelEngine {

namespace {

// Copies the file's bytes straight into the value, so T must be a plain type whose size and byte
// order are those of the file.
template <typename T>
T Get(FileBinary& file)
{
    T value;
    file.Read(&value, sizeof(T));
    return value;
}

// The components are read in separate statements because C++ leaves the order in which a call's
// arguments are evaluated unspecified. Box corners below go through locals for the same reason.
Vector3 GetVector(FileBinary& file)
{
    Vector3 v;
    v.x = Get<float>(file);
    v.y = Get<float>(file);
    v.z = Get<float>(file);
    return v;
}

// A position at or past the end gives 0. A plain subtraction would go negative there and come back
// as a huge unsigned count, letting every size check pass.
uint64_t BytesLeft(const FileBinary& file)
{
    return file.GetPosition() < file.GetSize() ? file.GetSize() - file.GetPosition() : 0;
}

} // namespace

// Expects flags to be set already and the file to stand at the first index. Zero indices pass, but
// with zero vertices a single index is enough to fail.
void Model::ReadIndices(FileBinary& file, uint32_t indexCount, uint32_t vertexCount)
{
    const std::string badText = "Incorrect \"" + name + "\" file format";
    // The number of indices, not of vertices, picks the width. It must agree with the width the
    // buffer uses for the same count, since the bytes are read directly into its memory.
    const bool wide = indexCount > IndexBuffer::MAX_NARROW_INDICES;
    // Multiplied in 64 bits: 0x40000000 indices of 4 bytes make 2^32 bytes, which 32 bits would
    // hold as 0 and accept.
    if (static_cast<uint64_t>(indexCount) * (wide ? 4 : 2) > BytesLeft(file))
        throw FileError(badText);
    indexBuffer.reset(services.renderSystem->CreateIndexBuffer((flags & ModelFlags::DYNAMIC_INDICES) != 0, indexCount));
    void* out = indexBuffer->Lock(0, indexCount);
    file.Read(out, indexCount * (wide ? 4u : 2u));
    indexBuffer->Unlock();
    // Checked through GetIndex once the buffer is filled, so one loop serves both widths.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indexBuffer->GetIndex(i) >= vertexCount)
            throw FileError(badText);
}

// The file has no offsets, so each part must be consumed in turn: header, flags, animation, bones
// and poses, counts, indices, vertices, boxes. A throw leaves the members filled so far as they
// are, so a model whose read failed must not be used.
void Model::ReadFile(const std::string& fileName, uint32_t extraFlags, uint32_t& frameCount, float& speed)
{
    std::unique_ptr<FileBinary> file(services.files->Open(GetDataPath(fileName), false));
    const std::string badText = "Incorrect \"" + fileName + "\" file format";

    FileHeader header;
    ReadFileHeader(*file, header);
    // The stored length must equal the real one, which refuses a file that was cut short or had
    // bytes appended.
    if (!HeaderMagicIs(header, MODEL_FILE_MAGIC) || header.length != file->GetSize())
        throw FileError(badText);
    if (header.version != MODEL_FILE_VERSION_OLD && header.version != MODEL_FILE_VERSION)
        throw FileError("Incorrect \"" + fileName + "\" format version, current is " +
                        UnsignedToString(MODEL_FILE_VERSION));

    // What the file holds follows its own flags, whatever the caller adds.
    const uint32_t fileFlags = Get<uint32_t>(*file);
    flags = fileFlags | extraFlags;
    if (flags == 0)
        flags = ModelFlags::DYNAMIC_VERTICES;
    // Static wins over keyframed and keyframed over skinned, so at most one vertex layout below is
    // taken. The animated flag tests the raw bits instead: a static file that also carries an
    // animation bit still stores a frame count and speed, and skipping them would shift everything
    // after.
    const bool isStatic = (fileFlags & MODEL_FLAG_STATIC) != 0;
    const bool keyframed = !isStatic && (fileFlags & MODEL_FLAG_KEYFRAMED) != 0;
    const bool skinned = !isStatic && !keyframed && (fileFlags & MODEL_FLAG_SKINNED) != 0;
    const bool animated = (fileFlags & (MODEL_FLAG_KEYFRAMED | MODEL_FLAG_SKINNED)) != 0;
    // Animated vertices are rewritten as the clip plays: drawn from their own
    // memory, the device is spared copying them into a buffer at every change.
    if (keyframed || skinned)
        flags |= ModelFlags::DYNAMIC_VERTICES;

    frameCount = 1;
    speed = 0.0f;
    if (animated) {
        frameCount = Get<uint32_t>(*file);
        speed = Get<float>(*file);
        // Every frame number the animation produces must index a frame.
        if (frameCount == 0)
            throw FileError(badText);
    }

    uint16_t boneCount = 0;
    // Tests the raw bit as well, so bones and poses are consumed even when the vertices turn out
    // to be static or keyframed.
    if (fileFlags & MODEL_FLAG_SKINNED) {
        boneCount = Get<uint16_t>(*file);
        // The least a bone can take: flag byte, one byte of name, box, two 16-bit values and, in
        // the current version, a pivot. That is 30 or 42 bytes, so 100 current bones need at least
        // 4200.
        const uint32_t minBone = 1 + 1 + 24 + 4 + (header.version == MODEL_FILE_VERSION ? 12 : 0);
        if (static_cast<uint64_t>(boneCount) * minBone > BytesLeft(*file))
            throw FileError(badText);
        skeleton = std::make_unique<Skeleton>(services.log, boneCount);
        for (uint32_t b = 0; b < boneCount; ++b) {
            Bone& bone = skeleton->GetBone(b);
            bone.boundsFlag = Get<uint8_t>(*file);
            file->ReadString(bone.name);
            if (header.version == MODEL_FILE_VERSION)
                bone.pivot = GetVector(*file);
            const Vector3 min = GetVector(*file);
            const Vector3 max = GetVector(*file);
            bone.box.Set(min, max);
            bone.firstValue = Get<uint16_t>(*file);
            bone.secondValue = Get<uint16_t>(*file);
        }
        // The cast makes the whole product 64-bit; a 16-bit count times a 32-bit one stays below
        // 2^48 before the pose size is applied.
        const uint64_t poseFloats = static_cast<uint64_t>(boneCount) * frameCount * MODEL_POSE_FLOATS;
        if (poseFloats * 4 > BytesLeft(*file))
            throw FileError(badText);
        bonePoses.resize(static_cast<size_t>(poseFloats));
        if (poseFloats)
            file->Read(bonePoses.data(), static_cast<uint32_t>(poseFloats * 4));
    }

    const uint32_t indexCount = Get<uint32_t>(*file);
    const uint32_t vertexCount = Get<uint32_t>(*file);
    ReadIndices(*file, indexCount, vertexCount);

    // The smallest record each vertex needs, so the buffers are never sized
    // beyond what the file can hold.
    const uint64_t left = BytesLeft(*file);
    // A skinned vertex without influences still takes 10 bytes: u, v and a 16-bit count. For
    // keyframes this is the size of one frame: 100 vertices of 32 bytes make 3200, so with 10000
    // bytes left the quotient is 3 and a fourth frame is refused. With no vertices the division is
    // skipped.
    const uint64_t recordBytes = static_cast<uint64_t>(vertexCount) * (skinned ? 10 : MODEL_VERTEX_RECORD_SIZE);
    // Divided, not multiplied: frames times vertices times 32 can wrap 64 bits.
    if (recordBytes > left || (keyframed && recordBytes != 0 && frameCount > left / recordBytes))
        throw FileError(badText);

    vertexBuffer.reset(services.renderSystem->CreateVertexBuffer((flags & ModelFlags::DYNAMIC_VERTICES) != 0,
                                                                 (flags & ModelFlags::COLORED) != 0, vertexCount));
    uint8_t* locked = vertexBuffer->Lock(0, vertexCount);
    auto readRecord = [&](Vertex& v) {
        // The file's order: u, v, normal, position.
        v.u = Get<float>(*file);
        v.v = Get<float>(*file);
        v.normal = GetVector(*file);
        v.position = GetVector(*file);
    };
    if (isStatic) {
        for (uint32_t i = 0; i < vertexCount; ++i) {
            Vertex v;
            readRecord(v);
            WriteVertex(locked, i, v.position, v.normal, v.u, v.v);
        }
    } else if (keyframed) {
        // Frames lie one after another, vertex i of frame f at f * vertexCount + i. The first
        // vertexCount entries are therefore frame 0, which fills the buffer as the starting pose.
        keyframeVertices.resize(static_cast<size_t>(frameCount) * vertexCount);
        for (Vertex& v : keyframeVertices)
            readRecord(v);
        for (uint32_t i = 0; i < vertexCount; ++i)
            WriteVertex(locked, i, keyframeVertices[i].position, keyframeVertices[i].normal, keyframeVertices[i].u,
                        keyframeVertices[i].v);
    } else if (skinned) {
        skin.resize(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i) {
            const float u = Get<float>(*file);
            const float v = Get<float>(*file);
            // The file gives a skinned vertex no position of its own, only one per influence, so
            // zero vectors go in beside the final u and v.
            WriteVertex(locked, i, Vector3(), Vector3(), u, v);
            SkinRecord& record = skin[i];
            record.influenceCount = Get<uint16_t>(*file);
            // Must come before the loop, which uses the count to index the record's influences.
            if (record.influenceCount > MODEL_MAX_INFLUENCES)
                throw FileError(badText);
            for (uint32_t k = 0; k < record.influenceCount; ++k) {
                SkinInfluence& influence = record.influences[k];
                influence.bone = Get<uint16_t>(*file);
                influence.weight = Get<float>(*file);
                influence.normal = GetVector(*file);
                influence.position = GetVector(*file);
                if (influence.bone >= boneCount)
                    throw FileError(badText);
            }
        }
    }
    vertexBuffer->Unlock();

    if (keyframed) {
        if (static_cast<uint64_t>(frameCount) * MODEL_BOX_RECORD_SIZE > BytesLeft(*file))
            throw FileError(badText);
        keyframeBoxes.resize(frameCount);
        for (BoundingBox& frameBox : keyframeBoxes) {
            const Vector3 min = GetVector(*file);
            const Vector3 max = GetVector(*file);
            frameBox.Set(min, max);
        }
        // Frame 0 exists because a frame count of zero was refused above.
        box = keyframeBoxes[0];
    } else {
        const Vector3 min = GetVector(*file);
        const Vector3 max = GetVector(*file);
        box.Set(min, max);
    }

    // Uses the combined flags, so a caller's extra TRIANGLE_LIST bit also makes the model a list.
    strip = (flags & ModelFlags::TRIANGLE_LIST) ? 0 : 1;
    worldMatrix = Matrix4::MakeIdentity();
    UpdateTriangleCount();
    drawnTriangles = 0;
}

} // namespace KestrelEngine
