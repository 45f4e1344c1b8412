#include "Runtime/kinetrel/human/HumanPose.h"

namespace kinetrel
{
namespace human
{

void ResetHandPose(HandPose& pose)
{
    pose = HandPose();
}

void ResetHumanPose(HumanPose& pose)
{
    pose = HumanPose();
}

} // namespace human
} // namespace kinetrel
