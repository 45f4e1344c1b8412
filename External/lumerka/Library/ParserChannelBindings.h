#pragma once

// Which vertex source feeds which vertex-program input, as a "BindChannels"
// block or a sub-program's "Bind" lines give it.

#include <cstdint>

class ShaderErrors;

namespace Lumerka
{

class ParserChannelBindings
{
public:
    enum
    {
        // Targets are the scanner's channel codes: 1 vertex, 2 colour,
        // 3 normal, 4 texcoord, 5-12 texcoord0-7, 13-28 attr0-15.
        kTargetCount = 29,
    };

    ParserChannelBindings();

    // Source names: "VERTEX" 0, "NORMAL" 1, "COLOR" 2, "TEXCOORD" 3,
    // "TEXCOORD1" 4, "TANGENT" 5, in any case; -1 for any other name.
    static int SourceFromName(const char* name);

    // Adds the pair when the source may feed the target; any other pair
    // (an unknown source among them) adds "Invalid channel binding (%d to %d)"
    // at line 0 and is dropped.
    void Add(const char* sourceName, int target, ShaderErrors& errors);
    // Adds the pair as written; an unknown source or a target out of range
    // is dropped, since neither can be stored.
    void AddUnchecked(const char* sourceName, int target);
    // Every bound target of this record overwrites the destination's.
    void MergeInto(ParserChannelBindings& destination) const;

    int GetSource(int target) const { return m_Source[target]; }
    uint32_t GetTargetMask() const { return m_TargetMask; }
    uint32_t GetSourceMask() const { return m_SourceMask; }

private:
    void Set(int source, int target);

    int m_Source[kTargetCount];
    uint32_t m_TargetMask;
    uint32_t m_SourceMask;
};
} // namespace Lumerka
