/*
 * Keeps the parameter table of a program and decides from the prefix of a program text whether a
 * device can take it. Appended vectors and matrices are offered to the built-in bindings first and
 * reach the table only when the bindings decline the name. Adding a value marks the name lookup as
 * stale, and Ready or LookupValue rebuilds it on demand. The text rules stand apart from the
 * table: a lenient check and a strict one share the same prefix helpers.
 */
#include "Runtime/Graphics/GpuProgram.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Utilities/LogAssert.h"

void GpuParamTable::AppendVector(int index, int dimension, const char* name)
{
    // A true result means the built-in bindings took the parameter, so it gets no table entry and
    // adds nothing to m_ValuesSize.
    if (m_BuiltinBindings.AddInstanceVector(name, index, dimension))
        return;
    AppendVectorByID(index, dimension, FastPropertyName(name).index);
}

void GpuParamTable::AppendVectorByID(int index, int dimension, int nameID)
{
    m_ValueParams.push_back(ValueParamEntry{nameID, index, 1, 1, uint8_t(dimension)});
    m_ValuesSize += 16;
    m_Status = kNeedsLookup;
}

void GpuParamTable::AppendMatrix(int index, const char* name, int rows, int columns)
{
    if (m_BuiltinBindings.AddInstanceMatrix(name, index, rows, columns))
        return;
    m_ValueParams.push_back(
        ValueParamEntry{FastPropertyName(name).index, index, 1, uint8_t(rows), uint8_t(columns)});
    m_ValuesSize += 68;
    m_Status = kNeedsLookup;
}

void GpuParamTable::AppendTexture(int index, int samplerIndex, const char* name, int dimension)
{
    m_TextureParams.push_back(TextureParamEntry{FastPropertyName(name).index, index, samplerIndex, dimension});
    // The status stays as it is: the name lookup covers value parameters only, so textures and
    // buffers never make it stale.
    m_ValuesSize += 80;
}

void GpuParamTable::AppendBuffer(int index, const char* name)
{
    m_BufferParams.push_back(BufferParamEntry{FastPropertyName(name).index, index});
    m_ValuesSize += 4;
}

void GpuParamTable::BuildLookup()
{
    if (m_Status == kNeedsLookup)
    {
        std::vector<ParamLookupEntry>().swap(m_NameLookup);
        std::sort(m_ValueParams.begin(), m_ValueParams.end(),
                  [](const ValueParamEntry& a, const ValueParamEntry& b) { return a.nameID < b.nameID; });
        // Positions are taken after the sort, because sorting moves the entries. Name IDs 9, 4, 7
        // end up as 4, 7, 9 at positions 0, 1, 2.
        for (size_t p = 0; p < m_ValueParams.size(); ++p)
            m_NameLookup.push_back(ParamLookupEntry{m_ValueParams[p].nameID, -1, uint16_t(p)});
        std::sort(m_NameLookup.begin(), m_NameLookup.end(),
                  [](const ParamLookupEntry& a, const ParamLookupEntry& b) { return a.nameID < b.nameID; });
    }
    m_Status = kReady;
}

GpuParamTable& GpuParamTable::Ready()
{
    if (m_Status == kNeedsLookup)
        BuildLookup();
    return *this;
}

const ValueParamEntry* GpuParamTable::LookupValue(int nameID)
{
    if (m_Status == kNeedsLookup)
        BuildLookup();
    // The result points into m_ValueParams, so it must not be kept across a later append, rebuild
    // or Clear.
    for (const ParamLookupEntry& entry : m_NameLookup)
        if (entry.nameID == nameID)
            return &m_ValueParams[entry.position];
    return nullptr;
}

void GpuParamTable::Clear()
{
    m_ValueParams.clear();
    m_NameLookup.clear();
    m_TextureParams.clear();
    m_BufferParams.clear();
    m_BuiltinBindings = BuiltinParamBindings();
    m_ValuesSize = 0;
    // An empty table and an empty lookup agree, so LookupValue returns null here without a build.
    m_Status = kReady;
}

namespace
{
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, strlen(prefix), prefix) == 0;
}

bool IsARBOrDesktopGLSL(const std::string& text)
{
    return StartsWith(text, "!!ARBvp1.0") || StartsWith(text, "3.0-!!ARBvp1.0") || StartsWith(text, "!!ARBfp1.0") ||
           StartsWith(text, "3.0-!!ARBfp1.0") || StartsWith(text, "!!GLSL");
}

bool IsOtherPlatformProgram(const std::string& text)
{
    static const char* const kPrefixes[] = {
        "vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11",
        "vs_4_0", "vs_5_0", "ps_dx11", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0", "vs_360",
        "ps_360", "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps",
    };
    // A prefix also covers its longer forms: "vs_4_0" alone would match "vs_4_0_level_9".
    for (const char* prefix : kPrefixes)
        if (StartsWith(text, prefix))
            return true;
    return false;
}
} // namespace

bool CanUseProgramText(const std::string& text, int renderer)
{
    if (IsARBOrDesktopGLSL(text))
        return false;
    if (StartsWith(text, "!!GLES"))
        return renderer == kGfxRendererOpenGLES20;
    if (StartsWith(text, "!!ATIfs1.0"))
    {
        ConsolePrintf("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return false;
    }
    if (IsOtherPlatformProgram(text))
        return false;
    // Text that no rule recognizes is accepted here, even empty text and "!!error";
    // IsProgramTextForDevice refuses both.
    return true;
}

bool IsProgramTextForDevice(const std::string& text, int renderer, ShaderErrors& errors)
{
    if (IsARBOrDesktopGLSL(text))
        return false;
    if (StartsWith(text, "!!GLES"))
        return renderer == kGfxRendererOpenGLES20;
    if (StartsWith(text, "!!ATIfs1.0"))
    {
        ConsolePrintf("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return false;
    }
    if (IsOtherPlatformProgram(text))
        return false;
    // Only the exact text matches; a longer one that starts this way is reported as unrecognized
    // below.
    if (text == "!!error")
    {
        ConsolePrintf("Shader had programs with errors, disabling subshader\n");
        return false;
    }
    if (text.empty())
    {
        errors.AddError("Empty program string");
        return false;
    }
    errors.AddError(FormatToString("Unrecognized program string: %s ...", text.substr(0, 10).c_str()));
    return false;
}
