// The bones of a skinned model: each bone's current pose, the matrices made
// from it and its box, rebuilt once per frame before the skin is computed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/BoundingBox.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace KestrelEngine {

class MessageManager;

struct Bone {
    uint8_t boundsFlag = 0; // 0: the bone's box counts toward the model's box
    std::string name;
    BoundingBox box;
    uint16_t firstValue = 0;
    uint16_t secondValue = 0;
    Vector3 pivot;
    Quaternion rotation;
    Vector3 position;
    Vector3 scale{0.0f, 0.0f, 0.0f};
    Matrix4 translationMatrix;
    Matrix4 rotationMatrix;
    Matrix4 scaleMatrix;
    Matrix4 combinedMatrix;
};

// How one vertex of a skinned mesh follows up to four bones.
struct SkinInfluence {
    uint16_t bone = 0;
    float weight = 0.0f;
    Vector3 position; // in the bone's space
    Vector3 normal;   // in the bone's space
};

struct SkinRecord {
    uint16_t influenceCount = 0;
    SkinInfluence influences[4];
};

class Skeleton {
public:
    Skeleton(MessageManager* log, uint16_t boneCount);
    Skeleton(const Skeleton& source);
    Skeleton& operator=(const Skeleton&) = delete;
    virtual ~Skeleton();

    Bone& GetBone(uint32_t index) { return bones[index]; }
    const Bone& GetBone(uint32_t index) const { return bones[index]; }
    uint16_t GetBoneCount() const { return boneCount; }

    // Combined = translation x scale x rotation: a point is rotated, then
    // scaled, then moved; each box follows its bone.
    void Update();

private:
    MessageManager* log;
    uint16_t boneCount;
    std::vector<Bone> bones;
};

} // namespace KestrelEngine
