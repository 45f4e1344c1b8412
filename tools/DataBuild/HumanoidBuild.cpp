/*
 * Adds the human layer to an avatar whose skeleton and rest pose are already built from the same
 * node list, and builds clips whose curves drive human channels instead of transforms. For an
 * avatar, nodes are matched to bones, each bone gets axes and limits, and the finished figure's
 * centre of mass sets the scale. For a clip, each curve is given a channel slot, the keys are
 * written densely, and the same keys are then sampled for the start pose, the loop deltas and the
 * average speed. Both builders return false with the error set, and may by then have changed part
 * of the avatar or clip.
 */
#include "tools/DataBuild/HumanoidBuild.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/kinetrel/NameID.h"
#include "Runtime/kinetrel/animation/ClipMuscleConstant.h"
#include "Runtime/kinetrel/animation/MuscleClipEvaluation.h"
#include "Runtime/kinetrel/human/Human.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "tools/DataBuild/AnimatorBuild.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using namespace kinetrel::math;

// The position in this list is the bone's index in m_HumanBoneIndex, so the order must not change:
// "Head" is 10, "Jaw" 23.
const char* const kHumanBoneNames[24] = {
    "Hips",          "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",         "Chest",         "Neck",         "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm",  "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",      "RightToes",     "LeftEye",      "RightEye",      "Jaw"};

namespace
{
// The bones every human avatar has: the body transform and the limbs read
// them.
const int kRequiredBones[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 13, 14, 15, 16, 17, 18};

// Radians per degree: 40 degrees become about 0.698.
const float kDegrees = 0.017453292f;

// The class ID of Animator: the type of a human clip's curves, which bind to
// no transform.
const UInt32 kHumanCurveType = 95;

// Both orders are part of the slot arithmetic in BuildHumanClip: a goal takes seven slots in a
// row, three of translation and then four of rotation, and transformAt reads them back in that
// order.
const char* const kGoalNames[4] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
const char* const kLanes[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};

float Length3(const float4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float4 Cross3(const float4& a, const float4& b)
{
    return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

// The rotation whose columns are the unit axes x, y, z.
float4 QuatFromAxes(const float4& x, const float4& y, const float4& z)
{
    // Named by row, then column: m10 is the y component of the x axis.
    float m00 = x.x, m10 = x.y, m20 = x.z, m01 = y.x, m11 = y.y, m21 = y.z, m02 = z.x, m12 = z.y, m22 = z.z;
    float trace = m00 + m11 + m22;
    float4 q;
    // Each branch gives the quaternion times four of its own components, and Normalize removes
    // that factor. Choosing by the trace or the largest diagonal keeps the factor away from zero.
    // For the identity the trace is 3, q is (0, 0, 0, 4) and the result (0, 0, 0, 1).
    if (trace > 0.0f)
        q = float4(m21 - m12, m02 - m20, m10 - m01, 1.0f + trace);
    else if (m00 >= m11 && m00 >= m22)
        q = float4(1.0f + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12);
    else if (m11 >= m22)
        q = float4(m01 + m10, 1.0f + m11 - m00 - m22, m12 + m21, m02 - m20);
    else
        q = float4(m02 + m20, m12 + m21, 1.0f + m22 - m00 - m11, m10 - m01);
    return Normalize(q);
}

// The bone's axes: x along dir, z the figure's right made square to it (its
// front when dir lies along the right), y = z × x.
float4 BoneFrame(const float4& dir)
{
    // Divides by the length, so dir must not be zero. The caller passes either a child offset
    // longer than 1e-5 or a direction inherited from the parent, which starts as straight up.
    float4 x = dir * (1.0f / Length3(dir));
    // The switch at 0.9 keeps the reference well off x, so what remains of it after the projection
    // is never close to zero. For dir (0, 1, 0) the reference is (1, 0, 0), which gives z = (1, 0,
    // 0) and y = (0, 0, 1).
    float4 reference = std::fabs(x.x) > 0.9f ? float4(0, 0, 1, 0) : float4(1, 0, 0, 0);
    float4 z = reference - x * (reference.x * x.x + reference.y * x.y + reference.z * x.z);
    z = z * (1.0f / Length3(z));
    float4 y = Cross3(z, x);
    return QuatFromAxes(x, y, z);
}
} // namespace

// Either a "human" entry or a single node with a "bone" is enough. Nodes that are not objects are
// passed over here rather than refused.
bool IsHumanAvatarSource(const SourceValue& asset)
{
    if (!asset["human"].IsMissing())
        return true;
    SourceValue nodes = asset["nodes"];
    for (size_t i = 0; i < nodes.Size(); i++)
        if (nodes[i].Json().is_object() && !nodes[i]["bone"].IsMissing())
            return true;
    return false;
}

bool BuildHumanDescription(const SourceValue& asset, Avatar& avatar, std::string& error)
{
    SourceValue nodes = asset["nodes"];
    AvatarConstant* constant = avatar.EnsureConstant();
    skeleton::Skeleton* s = constant->m_Skeleton.Get();
    skeleton::SkeletonPose* pose = constant->m_SkeletonPose.Get();
    UInt32 count = s->m_Count;
    memory::ChainedAllocator& blob = avatar.GetBlobAllocator();

    human::Human* h = memory::Construct<human::Human>(blob, 16);
    // The inverse of m_HumanBoneIndex: from node to bone, -1 for a node that is no bone. The loop
    // starts at 1 because the root may not be a bone; that is refused separately below.
    std::vector<int> boneOf(count, -1);
    for (UInt32 i = 1; i < count; i++)
    {
        SourceValue bone = nodes[i]["bone"];
        if (bone.IsMissing())
            continue;
        std::string name;
        if (!bone.Get(name, error))
            return false;
        const char* const* found = std::find(std::begin(kHumanBoneNames), std::end(kHumanBoneNames), name);
        if (found == std::end(kHumanBoneNames))
        {
            error = bone.Refuse("is not a human bone (Hips, LeftUpperLeg, ... Jaw)");
            return false;
        }
        int index = int(found - kHumanBoneNames);
        // Relies on a new Human holding negative indexes for bones not yet assigned; the check for
        // required bones reads them the same way.
        if (h->m_HumanBoneIndex[index] >= 0)
        {
            error = bone.Refuse("is a human bone an earlier node already is");
            return false;
        }
        h->m_HumanBoneIndex[index] = (SInt32)i;
        boneOf[i] = index;
    }
    if (!nodes[0]["bone"].IsMissing())
    {
        error = nodes[0]["bone"].Refuse("is on the root node, which is no human bone");
        return false;
    }
    // Chest, neck, shoulders, toes, eyes and jaw may be absent; the other fifteen bones may not.
    for (int bone : kRequiredBones)
        if (h->m_HumanBoneIndex[bone] < 0)
        {
            error = nodes.Refuse(std::string("has no ") + kHumanBoneNames[bone] + " bone, which a human avatar needs");
            return false;
        }
    if (h->m_HumanBoneIndex[human::kHips] != 1)
    {
        error = nodes.Refuse("has the hips elsewhere than at node 1, right below the root");
        return false;
    }

    // Global positions (the nodes carry no rotation), children in order.
    std::vector<float4> where(count);
    std::vector<std::vector<UInt32>> children(count);
    for (UInt32 i = 0; i < count; i++)
    {
        // A parent's position is read while the list is still being filled, so a parent must have
        // a lower index than its children. The root has a negative parent and keeps its own
        // offset.
        SInt32 parent = s->m_Node[i].m_ParentId;
        where[i] = pose->m_X[i].t + (parent >= 0 ? where[(size_t)parent] : float4(0, 0, 0, 0));
        if (parent >= 0)
            children[(size_t)parent].push_back(i);
    }

    // Counted ahead so that the axes can be allocated as one array of exactly that size; the
    // second pass fills it in node order.
    UInt32 humanCount = 0;
    for (UInt32 i = 0; i < count; i++)
        humanCount += boneOf[i] >= 0 ? 1 : 0;
    skeleton::Axes* axes = memory::ConstructArray<skeleton::Axes>(blob, humanCount, 16);
    std::vector<float4> direction(count, float4(0, 1, 0, 0));
    UInt32 a = 0;
    for (UInt32 i = 1; i < count; i++)
    {
        // Read without a test for a negative parent: node 0 has to be the only root.
        SInt32 parent = s->m_Node[i].m_ParentId;
        // On from the parent unless a child gives the way.
        float4 dir = direction[(size_t)parent];
        // The length when no child gives one: the node's own distance from its parent.
        float length = Length3(pose->m_X[i].t);
        // The value count stands for "no child yet". The first child is taken, then given up for
        // the first child that is a bone, so a helper node listed ahead of the real next bone does
        // not turn the axes.
        UInt32 child = count;
        for (UInt32 c : children[i])
            if (child == count || (boneOf[child] < 0 && boneOf[c] >= 0))
                child = c;
        // A child sitting on the node itself gives no usable direction. A hand without children
        // therefore points the way its lower arm does, with the distance between the two as its
        // length.
        if (child < count && Length3(pose->m_X[child].t) > 1e-5f)
        {
            dir = pose->m_X[child].t;
            length = Length3(dir);
        }
        // Kept for nodes that are no bones as well, since their descendants may inherit it.
        direction[i] = dir;
        if (boneOf[i] < 0)
            continue;
        SourceValue node = nodes[i];
        // Limits start at 40 degrees either way and signs at 1, before the node's own values are
        // read over them.
        float minimum[3] = {-40, -40, -40}, maximum[3] = {40, 40, 40}, sign[3] = {1, 1, 1};
        if (!ReadVector(node["min"], minimum, error) || !ReadVector(node["max"], maximum, error) ||
            !ReadVector(node["sign"], sign, error) || !node["length"].Get(length, error))
            return false;
        // Written as a negated range so that NaN fails too. Equal limits pass; 10 to 5 is refused.
        for (int k = 0; k < 3; k++)
            if (!(minimum[k] >= -180.0f && minimum[k] <= maximum[k] && maximum[k] <= 180.0f))
            {
                error = node.Path() + ": the limits " + std::to_string(minimum[k]) + " to " +
                        std::to_string(maximum[k]) + " of axis " + "xyz"[k] +
                        " are not degrees from -180 to 180, the minimum first";
                return false;
            }
        if (!(length > 0.0f) || sign[0] == 0.0f || sign[1] == 0.0f || sign[2] == 0.0f)
        {
            error = node.Path() + ": the bone needs a length above 0 and signs that are not 0";
            return false;
        }
        skeleton::Axes& x = axes[a];
        x = skeleton::Axes();
        // One frame serves on both sides because the nodes rest without rotation.
        x.m_PreQ = x.m_PostQ = BoneFrame(dir);
        x.m_Sgn = float4(sign[0], sign[1], sign[2], 1.0f);
        x.m_Limit.m_Min = float4(minimum[0] * kDegrees, minimum[1] * kDegrees, minimum[2] * kDegrees, 0.0f);
        x.m_Limit.m_Max = float4(maximum[0] * kDegrees, maximum[1] * kDegrees, maximum[2] * kDegrees, 0.0f);
        x.m_Length = length;
        x.m_Type = 1;
        // Ties the node to its entry in the axes array; a moves on only for nodes that are bones.
        s->m_Node[i].m_AxesId = (SInt32)a++;
    }
    // Attached only after every bone has passed its checks.
    s->m_AxesCount = humanCount;
    s->m_AxesArray = axes;

    SourceValue settings = asset["human"];
    if (!settings.CheckObject(error) || !settings["armTwist"].Get(h->m_ArmTwist, error) ||
        !settings["foreArmTwist"].Get(h->m_ForeArmTwist, error) ||
        !settings["upperLegTwist"].Get(h->m_UpperLegTwist, error) ||
        !settings["legTwist"].Get(h->m_LegTwist, error) || !settings["armStretch"].Get(h->m_ArmStretch, error) ||
        !settings["legStretch"].Get(h->m_LegStretch, error) ||
        !settings["feetSpacing"].Get(h->m_FeetSpacing, error))
        return false;

    // The human skeleton is the avatar's own, node for node.
    h->m_Skeleton = s;
    // Shared, not copied: a later change to the avatar's skeleton or rest pose changes the human's
    // as well.
    h->m_SkeletonPose = pose;
    // With a shared skeleton the map is the identity: human node i is avatar node i.
    SInt32* index = memory::AllocateArray<SInt32>(blob, count, 4);
    for (UInt32 i = 0; i < count; i++)
        index[i] = (SInt32)i;
    constant->m_HumanSkeletonIndexArray = index;
    constant->m_HumanSkeletonIndexCount = count;

    // The body at rest: its centre of mass gives the human scale, its
    // orientation the human's own.
    memory::ChainedAllocator scratch(4096);
    // Lives in the scratch allocator, so the global pose is gone on return and does not end up in
    // the avatar's blob; only the body transform is copied out.
    skeleton::SkeletonPose* global = memory::Construct<skeleton::SkeletonPose>(scratch, 16);
    xform* globalX = memory::ConstructArray<xform>(scratch, count, 16);
    for (UInt32 i = 0; i < count; i++)
        globalX[i].t = where[i];
    global->m_Count = count;
    global->m_X = globalX;
    xform body = human::HumanComputeBodyX(*h, global);
    // This height becomes the human scale, so it must be clearly positive; the negated test also
    // stops NaN. A centre of mass 0.9 above the root gives a scale of 0.9.
    if (!(body.t.y > 1e-3f))
    {
        error = nodes.Refuse("puts the figure's centre of mass at or below its root: a human avatar stands on it");
        return false;
    }
    h->m_RootX = body;
    h->m_Scale = body.t.y;
    // Set last, so a refused description never attaches a half-filled human.
    constant->m_Human = h;
    return true;
}

bool BuildHumanClip(const SourceValue& asset, AnimationClip& clip, std::string& error)
{
    SourceValue curves = asset["humanCurves"];
    bool loop = false;
    float rate = 30.0f;
    if (!ReadClipTiming(asset, curves, loop, rate, error))
        return false;
    if (curves.Size() == 0)
    {
        error = curves.Refuse("has no curves");
        return false;
    }
    // ids, types, slots and keys run in parallel: entry c of each belongs to curve c, and the
    // index array written below depends on that.
    std::vector<UInt32> ids, types;
    std::vector<int> slots;
    std::vector<std::vector<MuscleKey>> keys;
    float length = 0.0f;
    for (size_t c = 0; c < curves.Size(); c++)
    {
        SourceValue curve = curves[c];
        if (!curve.CheckObject(error))
            return false;
        SourceValue channel = curve["channel"], muscle = curve["muscle"], left = curve["leftFinger"],
                    right = curve["rightFinger"];
        // Exactly one of the four must be present; none and several are refused alike.
        int given = int(!channel.IsMissing()) + int(!muscle.IsMissing()) + int(!left.IsMissing()) +
                    int(!right.IsMissing());
        if (given != 1)
        {
            error = curve.Refuse("needs one of \"channel\", \"muscle\", \"leftFinger\" or \"rightFinger\"");
            return false;
        }
        int slot = -1;
        std::string name;
        if (!channel.IsMissing())
        {
            if (!channel.Get(name, error))
                return false;
            // Tries each lane against the root and the four goals. "RootT.y" gives kChannelRootT +
            // 1; "LeftHandQ.x" is goal 2, lane 3, so kChannelGoal + 17.
            for (int lane = 0; lane < 7; lane++)
            {
                if (name == std::string("Root") + kLanes[lane])
                    slot = kChannelRootT + lane;
                for (int g = 0; g < 4; g++)
                    if (name == std::string(kGoalNames[g]) + kLanes[lane])
                        slot = kChannelGoal + 7 * g + lane;
            }
            if (slot < 0)
            {
                error = channel.Refuse("is not a body root or goal channel (RootT.x .. RootQ.w, LeftFootT.x .. "
                                       "RightHandQ.w)");
                return false;
            }
        }
        else
        {
            // Body muscles run from 0 to kLastDoF - 1, the fingers of each hand from 0 to 19.
            SourceValue number = !muscle.IsMissing() ? muscle : !left.IsMissing() ? left : right;
            int index = 0;
            if (!number.GetInteger(index, error, 0, !muscle.IsMissing() ? human::kLastDoF - 1 : 19))
                return false;
            slot = !muscle.IsMissing() ? kChannelBodyDoF + index
                   : !left.IsMissing() ? kChannelLeftHandDoF + index
                                       : kChannelRightHandDoF + index;
            // The name is made up from the kind and the number, such as "Muscle 3", only to be
            // hashed into the curve's ID; channels use the name from the source.
            name = (!muscle.IsMissing() ? "Muscle " : !left.IsMissing() ? "LeftFinger " : "RightFinger ") +
                   std::to_string(index);
        }
        // A slot holds one curve index, so a second curve for it would replace the first.
        if (std::find(slots.begin(), slots.end(), slot) != slots.end())
        {
            error = curve.Refuse("drives a channel an earlier curve already drives");
            return false;
        }
        std::vector<MuscleKey> frames;
        if (!ReadMuscleKeys(curve["keys"], frames, error))
            return false;
        // Needs at least one key per curve, with the latest one last. The clip is as long as its
        // longest curve.
        length = std::max(length, frames.back().time);
        slots.push_back(slot);
        ids.push_back(NameID(name.c_str()));
        types.push_back(kHumanCurveType);
        keys.push_back(frames);
    }
    if (!CheckMuscleClipSamples(curves, length, rate, keys.size(), error))
        return false;
    ClipMuscleConstant& k = *WriteDenseMuscleClip(clip, ids, types, keys, rate, length);
    // From channel slot to curve. Slots without a curve must stay negative, since that is how the
    // sampling below knows to use the default.
    for (size_t c = 0; c < slots.size(); c++)
        k.m_IndexArray[(size_t)slots[c]] = (SInt32)c;
    k.m_LoopBlend = loop;
    // These are read straight into the clip's constant, so a refusal here comes after the curves
    // have been written.
    if (!asset["mirror"].Get(k.m_Mirror, error) || !asset["heightFromFeet"].Get(k.m_HeightFromFeet, error) ||
        !asset["level"].Get(k.m_Level, error) || !asset["cycleOffset"].Get(k.m_CycleOffset, error) ||
        !asset["keepOriginalOrientation"].Get(k.m_KeepOriginalOrientation, error) ||
        !asset["keepOriginalPositionY"].Get(k.m_KeepOriginalPositionY, error) ||
        !asset["keepOriginalPositionXZ"].Get(k.m_KeepOriginalPositionXZ, error) ||
        !asset["loopBlendOrientation"].Get(k.m_LoopBlendOrientation, error) ||
        !asset["loopBlendPositionY"].Get(k.m_LoopBlendPositionY, error) ||
        !asset["loopBlendPositionXZ"].Get(k.m_LoopBlendPositionXZ, error))
        return false;

    // A channel's value at a time, its default where no curve drives it.
    auto value = [&](int slot, float t, float fallback) {
        // Samples the source keys, not the dense data written to the clip.
        SInt32 curve = k.m_IndexArray[(size_t)slot];
        return curve >= 0 ? SampleMuscleKeys(keys[(size_t)curve], t) : fallback;
    };
    auto transformAt = [&](int first, float t) {
        // Reads seven slots in a row from first. The default of 1 for w makes an undriven rotation
        // the identity.
        float4 q(value(first + 3, t, 0), value(first + 4, t, 0), value(first + 5, t, 0), value(first + 6, t, 1));
        float norm = std::sqrt(Dot(q, q));
        xform x;
        x.t = float4(value(first, t, 0), value(first + 1, t, 0), value(first + 2, t, 0), 0.0f);
        // The four lanes are sampled separately, so the result need not have unit length. One too
        // short to normalize becomes the identity.
        x.q = norm > 1e-6f ? q * (1.0f / norm) : float4(0, 0, 0, 1);
        return x;
    };
    float end = k.m_StopTime;
    xform start = transformAt(kChannelRootT, 0.0f), stop = transformAt(kChannelRootT, end);
    k.m_StartX = start;
    // The start seen from the end, and each muscle's way back to its start:
    // what loop blending adds over a cycle.
    k.m_DeltaPose.m_RootX = InvMul(stop, start);
    // Only the movement and rotation between the two poses are wanted, so the scale is set to one.
    k.m_DeltaPose.m_RootX.s = float4(1, 1, 1, 1);
    for (int g = 0; g < 4; g++)
    {
        xform a = transformAt(kChannelGoal + 7 * g, 0.0f), b = transformAt(kChannelGoal + 7 * g, end);
        k.m_DeltaPose.m_GoalArray[(size_t)g].m_X = InvMul(b, a);
        k.m_DeltaPose.m_GoalArray[(size_t)g].m_X.s = float4(1, 1, 1, 1);
        // Goals 0 and 1 are the feet, by the order of kGoalNames; only they have a start transform
        // of their own to fill.
        if (g == 0)
            k.m_LeftFootStartX = a;
        if (g == 1)
            k.m_RightFootStartX = a;
    }
    // Start minus end: a muscle at 0.2 that ends at 0.5 stores -0.3, which added to the end gives
    // the start. Undriven muscles store 0.
    for (int m = 0; m < human::kLastDoF; m++)
        k.m_DeltaPose.m_DoFArray[(size_t)m] = value(kChannelBodyDoF + m, 0, 0) - value(kChannelBodyDoF + m, end, 0);
    for (int m = 0; m < human::kHandMuscleCount; m++)
    {
        k.m_DeltaPose.m_LeftHandPose.m_DoFArray[(size_t)m] =
            value(kChannelLeftHandDoF + m, 0, 0) - value(kChannelLeftHandDoF + m, end, 0);
        k.m_DeltaPose.m_RightHandPose.m_DoFArray[(size_t)m] =
            value(kChannelRightHandDoF + m, 0, 0) - value(kChannelRightHandDoF + m, end, 0);
    }
    float4 travel = stop.t - start.t;
    // Net travel over the clip's duration, not the length of the path: 3 units in 2 seconds give
    // 1.5, and a root that returns to its start gives 0. The stop time must lie after the start
    // time.
    k.m_AverageSpeed = travel * (1.0f / (end - k.m_StartTime));
    clip.SetAnimationType(AnimationClip::kHumanoid);
    return true;
}
