/*
 * Records which vertex source feeds each vertex-program target, in an array indexed by target with
 * a bit mask of the targets and one of the sources. Add and AddUnchecked turn a source name into a
 * number, filter the pair by their own rules and store it through Set. MergeInto replays the bound
 * targets of one record through Set on another. Set checks no ranges itself, so its callers must.
 */
#include "External/lumerka/Library/ParserChannelBindings.h"

#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/Graphics/ShaderErrors.h"
#include "Runtime/Utilities/Word.h"

namespace Lumerka
{
namespace
{
bool IsAllowedPair(int source, int target)
{
    if (source < 0 || target < 0 || target >= ParserChannelBindings::kTargetCount)
        return false;
    if (target >= 13)
        return true; // generic attributes take any source
    // Source and target numbers do not line up, so the pairs are spelled out: NORMAL is source 1
    // but target 3, while COLOR is 2 on both sides.
    switch (source)
    {
    case kShaderChannelVertex: return target == 1;
    case kShaderChannelNormal: return target == 3;
    case kShaderChannelColor: return target == 2;
    case kShaderChannelTexCoord0:
    case kShaderChannelTexCoord1:
    case kShaderChannelTangent: return target >= 4 && target <= 12;
    default: return false;
    }
}
} // namespace

ParserChannelBindings::ParserChannelBindings() : m_TargetMask(0), m_SourceMask(0)
{
    for (int& source : m_Source)
        source = -1;
}

int ParserChannelBindings::SourceFromName(const char* name) { return GetShaderChannelFromName(name); }

void ParserChannelBindings::Set(int source, int target)
{
    m_Source[target] = source;
    m_TargetMask |= 1u << target;
    // Shifting a 32-bit value by 32 or more is undefined, so a larger source is kept in the array
    // only.
    if (source < 32)
        m_SourceMask |= 1u << source;
}

void ParserChannelBindings::Add(const char* sourceName, int target, ShaderErrors& errors)
{
    int source = SourceFromName(sourceName);
    if (!IsAllowedPair(source, target))
    {
        errors.AddError(FormatToString("Invalid channel binding (%d to %d)", source, target), 0);
        return;
    }
    Set(source, target);
}

void ParserChannelBindings::AddUnchecked(const char* sourceName, int target)
{
    int source = SourceFromName(sourceName);
    if (source < 0 || target < 0 || target >= kTargetCount)
        return;
    Set(source, target);
}

void ParserChannelBindings::MergeInto(ParserChannelBindings& destination) const
{
    for (int target = 0; target < kTargetCount; ++target)
        if (m_Source[target] != -1)
            destination.Set(m_Source[target], target);
}
} // namespace Lumerka
