/*
 * Maps body and finger bones to muscle numbers and back, and gives default mass shares. The body
 * mapping is a table read directly one way and searched the other way, while the hand mapping is
 * arithmetic, so both hand functions must change together.
 */
#include "Runtime/kinetrel/human/HumanModel.h"

namespace kinetrel
{
namespace human
{
namespace
{
// Per body bone, the muscles of its x, y and z axes.
const signed char kBoneMuscles[kLastBone][3] = {
    {-1, -1, -1}, {20, 19, 18}, {28, 27, 26}, {22, -1, 21}, {30, -1, 29}, {-1, 24, 23}, {-1, 32, 31}, {2, 1, 0},
    {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {-1, 35, 34}, {-1, 44, 43}, {38, 37, 36}, {47, 46, 45}, {40, -1, 39},
    {49, -1, 48}, {-1, 42, 41}, {-1, 51, 50}, {-1, -1, 25}, {-1, -1, 33}, {-1, 13, 12}, {-1, 15, 14}, {-1, 17, 16},
};

// Changing a mass also means changing the divisor in HumanDefaultBoneMass, or the shares no longer
// sum to 1.
const float kBoneMass[kLastBone] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 24.0f, 1.0f, 4.0f, 0.5f,
                                    0.5f,  2.0f,  2.0f,  1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f,  0.0f, 0.0f, 0.0f};
} // namespace

int HumanMuscleFromBone(int bone, int axis)
{
    if (bone < 0 || bone >= kLastBone || axis < 0 || axis > 2)
        return -1;
    return kBoneMuscles[bone][axis];
}

int HumanBoneFromMuscle(int muscle)
{
    if (muscle < 0 || muscle >= kLastDoF)
        return -1;
    // Muscles 0 to 51 each stand once in the table, so the first match is the right one: muscle 22
    // gives bone 3.
    for (int bone = 0; bone < kLastBone; bone++)
        for (int axis = 0; axis < 3; axis++)
            if (kBoneMuscles[bone][axis] == muscle)
                return bone;
    return -1;
}

int HandMuscleFromBone(int bone, int axis)
{
    if (bone < 0 || bone >= kHandBoneCount || axis < 0 || axis > 2)
        return -1;
    // Three bones and four muscles per finger: the first bone has z and y, the other two z alone.
    // Bone 4 on z is finger 1, phalanx 1, hence muscle 6.
    int finger = bone / 3, phalanx = bone % 3;
    if (phalanx == 0 && axis == 2)
        return finger * 4 + 0;
    if (phalanx == 0 && axis == 1)
        return finger * 4 + 1;
    if (phalanx == 1 && axis == 2)
        return finger * 4 + 2;
    if (phalanx == 2 && axis == 2)
        return finger * 4 + 3;
    return -1;
}

int HandBoneFromMuscle(int muscle)
{
    if (muscle < 0 || muscle >= kHandMuscleCount)
        return -1;
    int finger = muscle / 4, k = muscle % 4;
    // Muscles 0 and 1 share the first bone; muscle 6 has k = 2 and returns to bone 4.
    return finger * 3 + (k <= 1 ? 0 : k - 1);
}

float HumanDefaultBoneMass(int bone)
{
    // The masses sum to 82.5.
    return bone >= 0 && bone < kLastBone ? kBoneMass[bone] / 82.5f : 0.0f;
}

} // namespace human
} // namespace kinetrel
