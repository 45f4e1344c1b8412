#pragma once

// Which vertex source channel feeds which vertex-shader input.

#include <cstdint>

enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTangent = 5,
    kShaderChannelCount = 6,
};

// Vertex-shader input targets; GL attribute location per target is in
// VertexAttributeLocationForTarget.
enum VertexComponent
{
    kVertexCompNone = 0,
    kVertexCompVertex = 1,
    kVertexCompColor = 2,
    kVertexCompNormal = 3,
    kVertexCompUnused = 4,
    kVertexCompTexCoord0 = 5, // .. 12 for texture coordinates 0..7
    kVertexCompTexCoord1 = 6,
    kVertexCompTexCoord2 = 7,
    kVertexCompCount = 29,
};

struct ChannelBinding
{
    ChannelBinding();

    uint32_t targetMask;
    uint32_t sourceMask;
    int8_t sourceForTarget[kVertexCompCount];
    uint8_t direct;

    // Targets and sources outside the tables are ignored.
    void Bind(int sourceChannel, int target);
    // Clears the target and recomputes "direct" from the targets still
    // bound; the source mask keeps the sources once used.
    void Unbind(int target);
    bool IsBound(int target) const { return target > 0 && target < kVertexCompCount && sourceForTarget[target] >= 0; }
    int GetSourceForTarget(int target) const { return sourceForTarget[target]; }
};

// The standard pairing: the target each source channel feeds in a direct binding.
int StandardTargetForChannel(int sourceChannel);
// Source channel of a shader channel name ("VERTEX", "NORMAL", "COLOR",
// "TEXCOORD", "TEXCOORD1", "TANGENT", any case), -1 otherwise.
int GetShaderChannelFromName(const char* name);
