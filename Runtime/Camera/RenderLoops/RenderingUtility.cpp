/*
 * Holds device-side helpers for drawing: it compiles shader programs ahead of use by drawing with
 * them, binds a lightmap together with its keywords, and tests passes against the quality level.
 * The global keyword set is the state they share, since it selects the program variant that a
 * later pass application uses. Warm-up therefore saves and restores that set, while the lightmap
 * functions leave their keywords enabled for the draw that follows. Lightmap textures and vectors
 * go into the device's builtin parameter values, so they too must be set before the pass that
 * reads them is applied.
 */
#include "Runtime/Camera/RenderLoops/RenderingUtility.h"

#include <cstring>
#include <set>
#include <vector>

#include "External/lumerka/Library/GpuProgramVariants.h"
#include "External/lumerka/Library/IntShader.h"
#include "External/lumerka/Library/ShaderPass.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The indices are looked up by name when the one instance is built, which spares each object drawn
// four string lookups.
struct LightmapKeywords
{
    int lightmapOff = ShaderKeywordIndexForName("LIGHTMAP_OFF");
    int lightmapOn = ShaderKeywordIndexForName("LIGHTMAP_ON");
    int dirOff = ShaderKeywordIndexForName("DIRLIGHTMAP_OFF");
    int dirOn = ShaderKeywordIndexForName("DIRLIGHTMAP_ON");
};

const LightmapKeywords& GetLightmapKeywords()
{
    static const LightmapKeywords keywords;
    return keywords;
}

// Of the vertex and fragment programs, the one built for more keyword
// combinations; null for a pass without programs.
Lumerka::Program* ProgramWithMostVariants(const Lumerka::Pass& pass)
{
    Lumerka::Program* vertex = pass.GetProgram(1);
    Lumerka::Program* fragment = pass.GetProgram(2);
    if (vertex == nullptr)
        return fragment;
    if (fragment == nullptr)
        return vertex;
    // On a tie the vertex program is taken. With 4 vertex and 12 fragment variants, the fragment
    // program's 12 keyword masks are the ones walked.
    return fragment->GetSubProgramCount() > vertex->GetSubProgramCount() ? fragment : vertex;
}

void DrawWarmupTriangle(DynamicVBO& vbo, const ChannelBinding* channels)
{
    // Null channels mean that the pass could not be applied, so there is nothing to draw with.
    if (channels != nullptr)
        vbo.DrawChunk(*channels);
}
} // namespace

void WarmupAllShaders()
{
    const double start = GetTimeSinceStartup();
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.StreamingVertexBuffer();
    // Sets the low bit of each channel: three channels would give (1 << 3) - 1 = 7. Asking for all
    // of them gives every vertex program its inputs.
    const uint32_t allChannels = (1u << kShaderChannelCount) - 1;
    void* vertices = nullptr;
    // Nothing on the device has been changed yet, so a failed acquire can simply return.
    if (!vbo.AcquireChunk(allChannels, 3, 0, kDrawTriangleStrip, &vertices, nullptr) || vertices == nullptr)
        return;
    // With all channels requested, a vertex is as large as the sum of their sizes, and the chunk
    // holds three of them.
    size_t stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        stride += size_t(GetVertexChannelByteSize(c));
    // All three at the origin: the triangle covers no pixel.
    memset(vertices, 0, stride * 3);
    vbo.CommitChunk(3, 0);

    ScopedDeviceMatrices matrices;
    LoadUnitOrtho(-1.0f, 100.0f, false);

    // By instance ID: applying a pass may load or free objects.
    std::vector<Shader*> found;
    Object::FindObjectsOfType(found);
    std::vector<InstanceID> ids;
    ids.reserve(found.size());
    for (Shader* shader : found)
        ids.push_back(shader->GetInstanceID());

    std::set<const Lumerka::Pass*> warmedPasses;
    std::set<const Lumerka::Program*> warmedPrograms;
    ShaderKeywordSet& keywords = GetEnabledShaderKeywords();
    int shaderCount = 0;
    int combinationCount = 0;
    for (InstanceID id : ids)
    {
        // Looked up afresh each time: a shader destroyed since the list was made comes back as
        // null and is skipped.
        Shader* shader = dynamic_cast<Shader*>(LookUpObjectInIDMap(id));
        Lumerka::IntShader* parsed = shader != nullptr ? shader->GetIntShader() : nullptr;
        if (parsed == nullptr)
            continue;
        // SetMask below replaces the whole set, so the caller's keywords are put back after each
        // shader.
        const ShaderKeywordSet saved = keywords;
        const Lumerka::PropertySheet* sheet = parsed->GetDefaultProperties();
        int count = 0;
        // Goes through all sub-shaders and not just the active one.
        for (int s = 0; s < parsed->GetSubShaderCount(); ++s)
        {
            Lumerka::SubShader& subShader = parsed->GetSubShader(s);
            for (int p = 0; p < subShader.GetTotalPassCount(); ++p)
            {
                Lumerka::Pass* pass = subShader.GetPass(p);
                if (pass == nullptr || pass->GetKind() != Lumerka::Pass::kNormal)
                    continue;
                // insert reports false for a pass already in the set, so a pass reached through
                // several shaders is drawn once.
                if (!warmedPasses.insert(pass).second)
                    continue;
                Lumerka::Program* program = ProgramWithMostVariants(*pass);
                // Without programs the keywords select nothing, so one draw is enough.
                if (program == nullptr)
                {
                    DrawWarmupTriangle(vbo, pass->ApplyPass(sheet));
                    count++;
                    continue;
                }
                // Passes can share a program; the first one to use it warms all its variants and
                // later ones are skipped.
                if (!warmedPrograms.insert(program).second)
                    continue;
                for (int v = 0; v < program->GetSubProgramCount(); ++v)
                {
                    keywords.SetMask(program->GetKeywordMask(v));
                    DrawWarmupTriangle(vbo, pass->ApplyPass(sheet));
                    count++;
                }
            }
        }
        keywords = saved;
        combinationCount += count;
        // Counts each parsed shader, even one whose passes were all warmed before.
        shaderCount++;
    }
    ConsolePrintf("Shader warmup: %i shaders %i combinations %.3fs\n", shaderCount, combinationCount,
                  GetTimeSinceStartup() - start);
}

// Each pair is switched together, so exactly one keyword of on and off is enabled; leaving both on
// would make the variant choice ambiguous.
void SetNoLightmapKeywords()
{
    const LightmapKeywords& keys = GetLightmapKeywords();
    ShaderKeywordSet& keywords = GetEnabledShaderKeywords();
    keywords.Enable(keys.lightmapOff);
    keywords.Disable(keys.lightmapOn);
    keywords.Enable(keys.dirOff);
    keywords.Disable(keys.dirOn);
}

bool SetupLightmap(const LightmapSettings* settings, int index, const Vector4f& tiling, bool setMatrix)
{
    // The order matters: the settings are checked before they are read, and the index before it is
    // used in the name array. An entry without its first texture counts as having no lightmap.
    if (settings == nullptr || index < 0 || index >= settings->GetLightmapTextureCount() ||
        settings->GetLightmapTextureNames()[index].names[0] == 0)
    {
        SetNoLightmapKeywords();
        return false;
    }
    const LightmapKeywords& keys = GetLightmapKeywords();
    ShaderKeywordSet& keywords = GetEnabledShaderKeywords();
    keywords.Enable(keys.lightmapOn);
    keywords.Disable(keys.lightmapOff);
    const bool directional = settings->GetLightmapsMode() == kDirectionalLightmapsMode;
    keywords.Enable(directional ? keys.dirOn : keys.dirOff);
    keywords.Disable(directional ? keys.dirOff : keys.dirOn);

    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    static const char* const kNames[3] = {"tavro_Lightmap", "tavro_LightmapInd", "tavro_LightmapThird"};
    const LightmapSettings::TextureNames& names = settings->GetLightmapTextureNames()[index];
    for (int i = 0; i < 3; i++)
    {
        int slot = -1;
        if (!FindBuiltinTexParam(kNames[i], slot) || slot < 0)
            continue;
        // A missing texture is replaced with black, so the slot does not keep the texture of the
        // object drawn before.
        TextureName name = names.names[i];
        if (name == 0)
            name = GetBlackTextureName();
        values.texEnvs[slot].textureName = name;
        values.texEnvs[slot].dimension = kTexDim2D;
    }
    // Tiling holds the scale in x and y and the offset in z and w. With (0.25, 0.25, 0.5, 0), the
    // coordinate (0.5, 0.5) maps to (0.625, 0.125); the matrix below expresses the same mapping.
    int st = -1;
    if (FindBuiltinVectorParam("tavro_LightmapST", st))
        values.SetVector(st, tiling.x, tiling.y, tiling.z, tiling.w);
    int matrix = -1;
    if (setMatrix && FindBuiltinMatrixParam("tavro_LightmapMatrix", matrix))
    {
        // Starts from identity because only four elements are written and the rest may hold older
        // values.
        Matrix4x4f& m = values.GetWritableMatrix(matrix);
        m.SetIdentity();
        m.Get(0, 0) = tiling.x;
        m.Get(1, 1) = tiling.y;
        m.Get(0, 3) = tiling.z;
        m.Get(1, 3) = tiling.w;
    }
    return true;
}

bool IsSoftVegetationEnabled()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the feature counts as off.
    return quality != nullptr && quality->GetCurrent().softVegetation;
}

int GetSupportedPassOptions()
{
    return IsSoftVegetationEnabled() ? kPassOptionSoftVegetation : 0;
}

// A material without a shader, or with one that was not parsed, has no usable pass and gives
// false.
bool IsPassRequireOptionsMet(int passIndex, const Material& material)
{
    Shader* shader = material.GetShader();
    Lumerka::IntShader* parsed = shader != nullptr ? shader->GetIntShader() : nullptr;
    if (parsed == nullptr)
        return false;
    Lumerka::SubShader& subShader = parsed->GetActiveSubShader();
    if (passIndex < 0 || passIndex >= subShader.GetTotalPassCount() || subShader.GetPass(passIndex) == nullptr)
        return false;
    // The low 16 bits hold the options. All required bits must be supported: required 1 with
    // supported 0 fails, required 0 passes at any quality level, and required 3 fails even with
    // soft vegetation on, as bit 1 is not offered.
    const int required = subShader.GetPass(passIndex)->GetLightModeAndOptions() & 0xFFFF;
    return (required & GetSupportedPassOptions()) == required;
}

void SetWorldMatrixOnDevice(const Matrix4x4f& matrix, int transformKind)
{
    GetGfxDevice().SetWorldMatrixWithFlags(matrix, transformKind);
}
