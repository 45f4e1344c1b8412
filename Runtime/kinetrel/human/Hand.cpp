/*
 * Fills, copies and applies hand poses. HandSetDefault marks a bone absent with index -1 and
 * HandPoseSetSkeletonRotations skips such bones, so a defaulted hand writes no rotation. That pass
 * reads the finger muscles alone; the grab values play no part in it.
 */
#include "Runtime/kinetrel/human/Hand.h"

#include "Runtime/kinetrel/skeleton/Muscle.h"

namespace kinetrel
{
namespace human
{

void HandPoseCopyMuscles(const HandPose& source, HandPose& destination)
{
    for (int i = 0; i < kHandDoFCount; i++)
        destination.m_DoFArray[i] = source.m_DoFArray[i];
}

void HandPoseSetDefault(HandPose& handPose)
{
    handPose.m_GrabX = xform();
    for (float& muscle : handPose.m_DoFArray)
        muscle = 0.0f;
    handPose.m_Override = 0.0f;
    handPose.m_CloseOpen = 0.0f;
    handPose.m_InOut = 0.0f;
    handPose.m_Grab = 0.0f;
}

void HandSetDefault(Hand& hand)
{
    for (SInt32& index : hand.m_HandBoneIndex)
        index = -1;
}

void HandPoseSetSkeletonRotations(const Hand& hand, const skeleton::Skeleton* skeleton, const HandPose& handPose,
                                  skeleton::SkeletonPose* skeletonPose)
{
    for (int finger = 0; finger < 5; finger++)
    {
        for (int phalanx = 0; phalanx < 3; phalanx++)
        {
            int node = hand.m_HandBoneIndex[finger * 3 + phalanx];
            if (node < 0)
                continue;
            // Proximal: z muscle 4f, y muscle 4f + 1; middle 4f + 2, distal 4f + 3.
            float y = phalanx == 0 ? handPose.m_DoFArray[finger * 4 + 1] : 0.0f;
            // Finger 1 owns bones 3 to 5 and muscles 4 to 7: its proximal bone takes z from 4 and
            // y from 5, the middle one z from 6, the distal one z from 7.
            float z = handPose.m_DoFArray[finger * 4 + (phalanx == 0 ? 0 : phalanx + 1)];
            skeleton::MuscleToRotation(skeleton, skeletonPose, float4(0.0f, y, z, 0.0f), node);
        }
    }
}

} // namespace human
} // namespace kinetrel
