#pragma once

// A hand-made humanoid for tests and benchmarks: a root node, then the
// hips, two legs (upper leg, lower leg, foot), a spine, a head, and two
// arms (upper arm, forearm, hand) standing in a T-pose facing +z, 1 unit
// per metre. Every human bone has axes of the conversion type given, with
// identity pre- and post-rotations and limits of ±1 radian, so muscle m
// means an angle of m radians. Bones can be left out to make incomplete
// avatars. The upper-body variant adds a chest at the spine's position
// (carrying the head and arms) and two eyes in front of the head.

#include <initializer_list>
#include <vector>

#include "Runtime/kinetrel/Tests/ConstantBuilder.h"
#include "Runtime/kinetrel/animation/AvatarConstant.h"
#include "Runtime/kinetrel/skeleton/Skeleton.h"

namespace kinetrel
{
namespace test
{

struct HumanBuilder
{
    struct Bone
    {
        int human;  // human bone, -1 for the root
        int parent; // node index
        float x, y, z;
    };

    // Node order: parents first.
    static const std::vector<Bone>& Bones()
    {
        static const std::vector<Bone> bones = {
            {-1, -1, 0, 0, 0},     {0, 0, 0, 1, 0},          {1, 1, -0.1f, 0, 0},     {3, 2, 0, -0.45f, 0},
            {5, 3, 0, -0.45f, 0}, {2, 1, 0.1f, 0, 0},       {4, 5, 0, -0.45f, 0},    {6, 6, 0, -0.45f, 0},
            {7, 1, 0, 0.1f, 0},    {10, 8, 0, 0.5f, 0},      {13, 8, -0.2f, 0.4f, 0}, {15, 10, -0.3f, 0, 0},
            {17, 11, -0.3f, 0, 0}, {14, 8, 0.2f, 0.4f, 0},   {16, 13, 0.3f, 0, 0},    {18, 14, 0.3f, 0, 0},
        };
        return bones;
    }
    static const std::vector<Bone>& UpperBodyBones()
    {
        static const std::vector<Bone> bones = {
            {-1, -1, 0, 0, 0},     {0, 0, 0, 1, 0},          {1, 1, -0.1f, 0, 0},     {3, 2, 0, -0.45f, 0},
            {5, 3, 0, -0.45f, 0}, {2, 1, 0.1f, 0, 0},       {4, 5, 0, -0.45f, 0},    {6, 6, 0, -0.45f, 0},
            {7, 1, 0, 0.1f, 0},    {8, 8, 0, 0, 0},          {10, 9, 0, 0.5f, 0},     {13, 9, -0.2f, 0.4f, 0},
            {15, 11, -0.3f, 0, 0}, {17, 12, -0.3f, 0, 0},   {14, 9, 0.2f, 0.4f, 0},  {16, 14, 0.3f, 0, 0},
            {18, 15, 0.3f, 0, 0},  {21, 10, -0.03f, 0.1f, 0.08f}, {22, 10, 0.03f, 0.1f, 0.08f},
        };
        return bones;
    }
    static int NodeOf(int humanBone, bool upperBody = false)
    {
        const std::vector<Bone>& bones = upperBody ? UpperBodyBones() : Bones();
        for (size_t i = 0; i < bones.size(); i++)
            if (bones[i].human == humanBone)
                return (int)i;
        return -1;
    }

    Builder b;
    human::Human* human = nullptr;
    bool upperBody = false;

    // missing: human bones whose entry stays -1 (their nodes stay).
    // noAxes: human bones whose node gets no axes.
    explicit HumanBuilder(UInt32 axesType = 1, std::initializer_list<int> missing = {},
                          std::initializer_list<int> noAxes = {}, bool withUpperBody = false)
        : upperBody(withUpperBody)
    {
        const std::vector<Bone>& bones = upperBody ? UpperBodyBones() : Bones();
        size_t n = bones.size();
        skeleton::Skeleton* s = b.New<skeleton::Skeleton>();
        skeleton::Node* nodes = memory::ConstructArray<skeleton::Node>(b.blob, n, 16);
        UInt32* ids = memory::ConstructArray<UInt32>(b.blob, n, 16);
        skeleton::Axes* axes = memory::ConstructArray<skeleton::Axes>(b.blob, n, 16);
        skeleton::SkeletonPose* pose = b.New<skeleton::SkeletonPose>();
        xform* x = memory::ConstructArray<xform>(b.blob, n, 16);
        UInt32 axesCount = 0;
        for (size_t i = 0; i < n; i++)
        {
            nodes[i].m_ParentId = bones[i].parent;
            ids[i] = 100 + (UInt32)i;
            x[i] = xform();
            x[i].t = float4(bones[i].x, bones[i].y, bones[i].z, 0.0f);
            bool withAxes = bones[i].human >= 0;
            for (int bone : noAxes)
                withAxes = withAxes && bone != bones[i].human;
            if (withAxes)
            {
                skeleton::Axes& a = axes[axesCount];
                a = skeleton::Axes();
                a.m_Type = axesType;
                a.m_Limit.m_Min = float4(-1, -1, -1, 0);
                a.m_Limit.m_Max = float4(1, 1, 1, 0);
                a.m_Length = bones[i].human == 5 || bones[i].human == 6 ? 0.2f : 0.3f;
                nodes[i].m_AxesId = (SInt32)axesCount++;
            }
        }
        s->m_Count = (UInt32)n;
        s->m_Node = nodes;
        s->m_ID = ids;
        s->m_AxesCount = axesCount;
        s->m_AxesArray = axes;
        pose->m_Count = (UInt32)n;
        pose->m_X = x;
        human = b.New<human::Human>();
        human->m_Skeleton = s;
        human->m_SkeletonPose = pose;
        for (size_t i = 0; i < n; i++)
        {
            int bone = bones[i].human;
            bool absent = false;
            for (int m : missing)
                absent = absent || m == bone;
            if (bone >= 0 && !absent)
                human->m_HumanBoneIndex[bone] = (SInt32)i;
        }
    }

    const skeleton::Skeleton* Skeleton() const { return human->m_Skeleton.Get(); }
    skeleton::Axes& AxesOf(int humanBone)
    {
        int node = NodeOf(humanBone, upperBody);
        return human->m_Skeleton->m_AxesArray[(size_t)human->m_Skeleton->m_Node[(size_t)node].m_AxesId];
    }
};

} // namespace test
} // namespace kinetrel
