#pragma once

// Shader keywords: names that select among the compiled variants of a GPU
// program. Each name has an index below 64, so a set of keywords is a 64-bit
// mask. The first 19 indices are fixed (the light, shadow and lightmap
// keywords the render loop switches); other names count up in order of
// first use. Names are case-sensitive.

#include <cstdint>

enum
{
    kMaxShaderKeywords = 64,
    kBuiltinShaderKeywordCount = 19,
};

// The index of a name, registering it while there is room. A full registry
// answers 64 for every new name, without registering it: that index
// enables nothing and no variant can require it.
int ShaderKeywordIndexForName(const char* name);
// Frees the registry; the next look-up makes it again with the built-in names.
void ReleaseKeywordRegistry();

// A set of keywords as two 32-bit words, low word first; bit k is index k.
class ShaderKeywordSet
{
public:
    void Enable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            m_Words[index >> 5] |= 1u << (index & 31);
    }
    void Disable(int index)
    {
        if (index >= 0 && index < kMaxShaderKeywords)
            m_Words[index >> 5] &= ~(1u << (index & 31));
    }
    bool IsEnabled(int index) const
    {
        return index >= 0 && index < kMaxShaderKeywords && (m_Words[index >> 5] & (1u << (index & 31))) != 0;
    }
    void Reset() { m_Words[0] = m_Words[1] = 0; }
    uint32_t GetWord(int word) const { return m_Words[word]; }
    uint64_t GetMask() const { return uint64_t(m_Words[0]) | (uint64_t(m_Words[1]) << 32); }
    void SetMask(uint64_t mask)
    {
        m_Words[0] = uint32_t(mask);
        m_Words[1] = uint32_t(mask >> 32);
    }
    bool operator==(const ShaderKeywordSet& other) const
    {
        return m_Words[0] == other.m_Words[0] && m_Words[1] == other.m_Words[1];
    }

private:
    uint32_t m_Words[2] = {0, 0};
};

// The keywords enabled for the next draws (the render loop and scripts
// switch them).
ShaderKeywordSet& GetEnabledShaderKeywords();
