/*
 * Keeps a table from vertex-shader target to source channel, plus two masks and a "direct" flag
 * kept beside it. Bind and Unbind update them together, so the table is not to be written on its
 * own; IsBound reads the table, not the mask. Target 0 is refused throughout.
 */
#include "Runtime/GfxDevice/ChannelBinding.h"

#include <cctype>
#include <cstring>
#include <string>

ChannelBinding::ChannelBinding() : targetMask(0), sourceMask(0), direct(1)
{
    for (int8_t& source : sourceForTarget)
        source = -1;
}

int StandardTargetForChannel(int sourceChannel)
{
    static const int kTargets[kShaderChannelCount] = {kVertexCompVertex, kVertexCompNormal, kVertexCompColor,
                                                      kVertexCompTexCoord0, kVertexCompTexCoord1,
                                                      kVertexCompTexCoord2};
    return sourceChannel >= 0 && sourceChannel < kShaderChannelCount ? kTargets[sourceChannel] : -1;
}

void ChannelBinding::Bind(int sourceChannel, int target)
{
    if (sourceChannel < 0 || sourceChannel >= kShaderChannelCount || target <= 0 || target >= kVertexCompCount)
        return;
    sourceForTarget[target] = int8_t(sourceChannel);
    targetMask |= 1u << target;
    sourceMask |= 1u << sourceChannel;
    // Bind can only clear the flag: Bind(3, 5) leaves it as it was, Bind(3, 6) sets it to 0.
    if (StandardTargetForChannel(sourceChannel) != target)
        direct = 0;
}

void ChannelBinding::Unbind(int target)
{
    if (target <= 0 || target >= kVertexCompCount)
        return;
    sourceForTarget[target] = -1;
    targetMask &= ~(1u << target);
    // One non-standard pair may have gone while another remains, so the flag is worked out again
    // from the whole table.
    direct = 1;
    for (int t = 1; t < kVertexCompCount; ++t)
    {
        const int source = sourceForTarget[t];
        if (source >= 0 && StandardTargetForChannel(source) != t)
            direct = 0;
    }
}

int GetShaderChannelFromName(const char* name)
{
    if (name == nullptr)
        return -1;
    std::string upper(name);
    for (char& c : upper)
        c = char(toupper(static_cast<unsigned char>(c)));
    // The index is returned as the channel number, so the order must match ShaderChannel.
    static const char* const kNames[kShaderChannelCount] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1",
                                                            "TANGENT"};
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (upper == kNames[i])
            return i;
    return -1;
}
