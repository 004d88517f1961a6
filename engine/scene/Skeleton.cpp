/*
 * Turns each bone's rotation, position and scale into matrices and moves its box along; a changed
 * pose reaches combinedMatrix only at the next Update.
 */
#include "engine/scene/Skeleton.h"

namespace KestrelEngine {

Skeleton::Skeleton(MessageManager* log_, uint16_t boneCount_) : log(log_), boneCount(boneCount_), bones(boneCount_)
{ }

Skeleton::Skeleton(const Skeleton& source) : log(source.log), boneCount(source.boneCount), bones(source.bones)
{ }

Skeleton::~Skeleton() = default;

void Skeleton::Update()
{
    for (Bone& bone : bones) {
        bone.rotationMatrix = bone.rotation.ToMatrix();
        bone.translationMatrix = Matrix4::MakeIdentity();
        bone.translationMatrix[3] = bone.position.x;
        bone.translationMatrix[7] = bone.position.y;
        bone.translationMatrix[11] = bone.position.z;
        Matrix4& s = bone.scaleMatrix;
        for (float& e : s.m)
            e = 0.0f;
        s[0] = bone.scale.x;
        s[5] = bone.scale.y;
        s[10] = bone.scale.z;
        // With 0 here the product below would lose its translation.
        s[15] = 1.0f;
        // A point rotated to (1, 0, 0), with scale (2, 1, 1) and position (5, 0, 0), becomes (2,
        // 0, 0) and then (7, 0, 0).
        bone.combinedMatrix = bone.translationMatrix * (bone.scaleMatrix * bone.rotationMatrix);
        bone.box.SetTransform(bone.combinedMatrix);
    }
}

} // namespace KestrelEngine
