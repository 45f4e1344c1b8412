/*
 * Holds the compiled variants of a GPU program and picks one for the keywords enabled at draw
 * time. A SubProgram wraps one device program with its parameter record; a Program owns its
 * sub-programs in a list that runs parallel to their keyword masks, so both must grow together.
 * Adding a variant either stores it or destroys it, and drops the cached choice. Lookup scores the
 * masks against the enabled keywords and remembers the winning index until the keywords change.
 */
#include "External/lumerka/Library/GpuProgramVariants.h"

#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"

namespace Lumerka
{
void LoadChannelAssignments(ChannelAssignments& assignments, const ParserChannelBindings& bindings)
{
    for (int target = 0; target < ParserChannelBindings::kTargetCount; ++target)
    {
        const int source = bindings.GetSource(target);
        // A negative source means the target was not bound.
        if (source >= 0)
            assignments.Bind(source, target);
    }
}

SubProgram::SubProgram(const std::string& text, ShaderErrors& errors)
{
    // The record starts with the four parameter sets the ES 2.0 device's
    // programs fill, one per fog variant.
    if (IsGfxDevice())
        m_GpuProgram = GetGfxDevice().CreateGpuProgram(m_Record, text, errors);
}

SubProgram::~SubProgram()
{
    ReleaseGpuProgram();
}

void SubProgram::ReleaseGpuProgram()
{
    if (m_GpuProgram == nullptr)
        return;
    // The device frees its own programs; if it is already gone, the object is deleted directly.
    if (IsGfxDevice())
        GetGfxDevice().FreeProgram(m_GpuProgram);
    else
        delete m_GpuProgram;
    // Cleared so that the destructor does nothing after an earlier explicit release.
    m_GpuProgram = nullptr;
}

void SubProgram::SetParameterSetCount(bool four)
{
    // Clears every table, also those beyond the new count, so no old parameters show up if the
    // count goes back to four.
    for (GpuParamTable& table : m_Record.paramTables)
        table.Clear();
    m_Record.paramTableCount = four ? 4 : 1;
}

Program::Program(int capacity) : m_Capacity(capacity < 0 ? 0 : capacity)
{
    m_SubPrograms.reserve(size_t(m_Capacity));
    m_KeywordMasks.reserve(size_t(m_Capacity));
}

Program::~Program()
{
    for (SubProgram* subProgram : m_SubPrograms)
        delete subProgram;
}

void Program::AddSubProgram(SubProgram* subProgram, uint32_t maskLow, uint32_t maskHigh)
{
    if (subProgram == nullptr)
        return;
    m_AnythingAdded = true;
    GpuProgram* gpu = subProgram->GetGpuProgram();
    // A variant beyond the capacity is refused like an unusable one, and m_Failed is not reset
    // afterwards: one refused variant leaves the whole program unsupported.
    if (gpu == nullptr || !gpu->IsUsable() || int(m_SubPrograms.size()) >= m_Capacity)
    {
        m_Failed = true;
        delete subProgram;
        return;
    }
    m_SubPrograms.push_back(subProgram);
    m_KeywordMasks.push_back(uint64_t(maskLow) | (uint64_t(maskHigh) << 32));
    // The new variant may fit the cached keywords better, so the next lookup must score again.
    m_CachedChoice = -1;
}

namespace
{
int PopCount(uint64_t bits)
{
    return __builtin_popcountll(bits);
}
} // namespace

int Program::ScoreSubPrograms(uint64_t keywords) const
{
    int best = -1;
    int bestScore = 0;
    for (size_t i = 0; i < m_KeywordMasks.size(); ++i)
    {
        const uint64_t mask = m_KeywordMasks[i];
        // Each matching keyword counts 1 and each keyword the variant needs but that is off costs
        // 16. With keywords 011, mask 001 scores 1, mask 011 scores 2 and mask 111 scores 2 - 16 =
        // -14. On a tie the variant added first stays; an empty list gives -1.
        const int score = PopCount(mask & keywords) - 16 * PopCount(mask & ~keywords);
        if (best < 0 || score > bestScore)
        {
            best = int(i);
            bestScore = score;
        }
    }
    return best;
}

SubProgram* Program::GetMatchingSubProgram()
{
    const uint64_t keywords = GetEnabledShaderKeywords().GetMask();
    if (m_CachedChoice >= 0 && m_CachedKeywords == keywords)
        return m_SubPrograms[size_t(m_CachedChoice)];
    m_CachedKeywords = keywords;
    m_CachedChoice = ScoreSubPrograms(keywords);
    return m_CachedChoice >= 0 ? m_SubPrograms[size_t(m_CachedChoice)] : nullptr;
}

bool Program::UsesShadowKeywords()
{
    // The mask is built once, on the first call, and shared by all programs.
    static uint64_t shadowMask = 0;
    static bool looked = false;
    if (!looked)
    {
        looked = true;
        for (const char* name : {"SHADOWS_DEPTH", "SHADOWS_CUBE", "SHADOWS_SCREEN"})
        {
            const int index = ShaderKeywordIndexForName(name);
            if (index >= 0 && index < 64)
                shadowMask |= uint64_t(1) << index;
        }
    }
    m_UsesShadowKeywords = false;
    for (uint64_t mask : m_KeywordMasks)
    {
        if ((mask & shadowMask) != 0)
        {
            m_UsesShadowKeywords = true;
            break;
        }
    }
    return m_UsesShadowKeywords;
}

int Program::GetChannelTypeMask()
{
    // Called for its side effect: it refreshes m_UsesShadowKeywords.
    UsesShadowKeywords();
    uint32_t mask = 0;
    for (const SubProgram* subProgram : m_SubPrograms)
        mask |= subProgram->GetChannels().sourceMask;
    return int(mask);
}

void Program::AddChannelRequirements(ChannelAssignments& assignments, const PropertySheet* sheet) const
{
    for (SubProgram* subProgram : m_SubPrograms)
    {
        const std::vector<TextureParamEntry>& textures = subProgram->GetParameterSet(0).GetTextureParams();
        for (size_t j = 0; j < textures.size(); ++j)
        {
            int dimension = -1, mode = -1;
            LookupTexGen(sheet, textures[j].nameID, dimension, mode);
            // Sphere and cube modes compute coordinates from the normal, and object mode binds
            // nothing. Other modes, including one left at -1, feed mesh texture coordinate 0 to
            // the input with the texture's index.
            if (mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal)
                assignments.Bind(kShaderChannelNormal, kVertexCompNormal);
            else if (mode != kTexGenObject)
                assignments.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0 + int(j));
        }
    }
}
} // namespace Lumerka
