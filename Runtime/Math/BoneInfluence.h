#pragma once

// Per-vertex skin records, parallel to the vertices. The layouts are read
// by the skinning kernels as raw memory.

#include <cstdint>

// Four weights, then four bone indices: 32 bytes.
struct BoneInfluence
{
    float weight[4];
    int32_t boneIndex[4];
};

// Two weights, then two bone indices: 16 bytes.
struct TwoBoneInfluence
{
    float weight0, weight1;
    int32_t index0, index1;
};

static_assert(sizeof(BoneInfluence) == 32, "skin records are read as raw memory");
static_assert(sizeof(TwoBoneInfluence) == 16, "skin records are read as raw memory");
