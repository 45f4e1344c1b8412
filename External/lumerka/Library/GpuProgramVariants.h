#pragma once

// The compiled variants of one GPU program block of a pass, one per
// combination of shader keywords the block was compiled for, and the choice
// of the variant that best fits the keywords enabled at draw time.

#include <cstdint>
#include <string>
#include <vector>

#include "External/lumerka/Library/ParserChannelBindings.h"
#include "External/lumerka/Library/ThreadSharedObject.h"
#include "Runtime/Graphics/GpuProgram.h"

class GpuProgram;

namespace Lumerka
{
class PropertySheet;

// Which mesh channel (source) feeds which shader input (target): the
// device's binding record.
typedef ChannelBinding ChannelAssignments;

// Sources bound in a parsed "BindChannels" block or "Bind" lines, assigned
// into the record (pairs the record cannot hold are ignored).
void LoadChannelAssignments(ChannelAssignments& assignments, const ParserChannelBindings& bindings);

class SubProgram
{
public:
    // Asks the device for the GPU program of the text; it may give none.
    SubProgram(const std::string& text, ShaderErrors& errors);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    // One parameter set, or four (one per fog variant) when the device's
    // program asks for them.
    void SetParameterSetCount(bool four);
    int GetParameterSetCount() const { return m_Record.paramTableCount; }
    GpuParamTable& GetParameterSet(int index) { return m_Record.GetParamTable(index); }

    ChannelAssignments& GetChannels() { return m_Record.channels; }
    const ChannelAssignments& GetChannels() const { return m_Record.channels; }
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // The program is usable only while its device lives; the device frees it.
    void ReleaseGpuProgram();

private:
    // The device's program keeps a reference to this record.
    GpuProgramRecord m_Record;
    GpuProgram* m_GpuProgram = nullptr;
};

class Program : public ThreadSharedObject
{
public:
    explicit Program(int capacity);
    ~Program() override;

    // Takes the sub-program; a null one changes nothing, one without a usable
    // GPU program marks the program failed and is destroyed.
    void AddSubProgram(SubProgram* subProgram, uint32_t maskLow, uint32_t maskHigh);
    bool IsSupported() const { return m_AnythingAdded && !m_Failed; }
    // The variant for the enabled keywords, cached per keyword set.
    SubProgram* GetMatchingSubProgram();
    // The same choice for a given keyword set, always scored.
    int ScoreSubPrograms(uint64_t keywords) const;
    bool UsesShadowKeywords();
    int GetChannelTypeMask();
    // Every variant's texture inputs, by their environments' texgen modes,
    // become requirements in the assignments.
    void AddChannelRequirements(ChannelAssignments& assignments, const PropertySheet* sheet) const;

    int GetSubProgramCount() const { return int(m_SubPrograms.size()); }
    SubProgram* GetSubProgram(int index) const { return m_SubPrograms[index]; }
    uint64_t GetKeywordMask(int index) const { return m_KeywordMasks[index]; }
    int GetCachedChoice() const { return m_CachedChoice; }

private:
    std::vector<SubProgram*> m_SubPrograms;
    std::vector<uint64_t> m_KeywordMasks;
    int m_Capacity;
    uint64_t m_CachedKeywords = 0;
    int m_CachedChoice = -1;
    bool m_AnythingAdded = false;
    bool m_Failed = false;
    bool m_UsesShadowKeywords = false;
};
} // namespace Lumerka
