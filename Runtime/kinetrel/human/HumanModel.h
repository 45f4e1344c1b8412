#pragma once

// The human model's numbering: 24 body bones with their muscle axes, 52
// body muscles, and per hand 15 finger bones with 20 finger muscles.

namespace kinetrel
{
namespace human
{

enum
{
    kLastBone = 24,
    kLastDoF = 52,
    kHandBoneCount = 15,
    kHandMuscleCount = 20,
};

// Body muscle of a bone's axis (x 0, y 1, z 2), or -1; -1 out of range.
int HumanMuscleFromBone(int bone, int axis);
// Bone of a body muscle, or -1 out of range.
int HumanBoneFromMuscle(int muscle);
// Finger muscle of a finger bone's axis, or -1.
int HandMuscleFromBone(int bone, int axis);
// Finger bone of a finger muscle, or -1.
int HandBoneFromMuscle(int muscle);
// A bone's default mass share (the masses divided by their sum).
float HumanDefaultBoneMass(int bone);

} // namespace human
} // namespace kinetrel
