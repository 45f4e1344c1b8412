// Texture combiners on ES 1.1: each stage of a fixed-function pass becomes
// the GL_COMBINE texture environment of one unit, programmed from the
// stage's colour and alpha combiner words (CombinerWord.h).

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/CombinerWord.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace
{
const GLint kSources[4] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR};
const GLint kFunctions[8] = {GL_REPLACE,  GL_MODULATE,    GL_ADD,     GL_ADD_SIGNED,
                             GL_SUBTRACT, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};

GLint ColorOperand(int modifier)
{
    // Bit 0 takes the alpha, bit 1 one minus.
    static const GLint kOperands[4] = {GL_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA};
    return kOperands[modifier & 3];
}

GLint AlphaOperand(int modifier)
{
    return (modifier & 2) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
}

struct CombinerNames
{
    GLenum combine, source0, operand0, source1, operand1, source2, operand2, scale;
};
const CombinerNames kColorNames = {GL_COMBINE_RGB, GL_SRC0_RGB, GL_OPERAND0_RGB, GL_SRC1_RGB, GL_OPERAND1_RGB,
                                   GL_SRC2_RGB,    GL_OPERAND2_RGB, GL_RGB_SCALE};
const CombinerNames kAlphaNames = {GL_COMBINE_ALPHA, GL_SRC0_ALPHA, GL_OPERAND0_ALPHA, GL_SRC1_ALPHA,
                                   GL_OPERAND1_ALPHA, GL_SRC2_ALPHA, GL_OPERAND2_ALPHA, GL_ALPHA_SCALE};

void ProgramCombiner(const CombinerNames& names, uint32_t word, bool alpha)
{
    GLint (*operand)(int) = alpha ? &AlphaOperand : &ColorOperand;
    const int function = CombinerIsBlend(word) ? kCombinerInterpolate : (CombinerFunctionOf(word) & 7);
    gGLES.TexEnvi(GL_TEXTURE_ENV, names.combine, kFunctions[function]);
    gGLES.TexEnvi(GL_TEXTURE_ENV, names.source0, kSources[CombinerSourceA(word)]);
    gGLES.TexEnvi(GL_TEXTURE_ENV, names.operand0, operand(CombinerModifierA(word)));
    gGLES.TexEnvi(GL_TEXTURE_ENV, names.source1, kSources[CombinerSourceB(word)]);
    gGLES.TexEnvi(GL_TEXTURE_ENV, names.operand1, operand(CombinerModifierB(word)));
    if (CombinerIsBlend(word))
    {
        // The factor is always an alpha: one minus it when bit 11 is set.
        gGLES.TexEnvi(GL_TEXTURE_ENV, names.source2, kSources[CombinerFactorSource(word)]);
        gGLES.TexEnvi(GL_TEXTURE_ENV, names.operand2,
                      (word & kCombinerFactorOneMinusBit) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA);
    }
    gGLES.TexEnvf(GL_TEXTURE_ENV, names.scale, float(CombinerScale(word)));
}

Vector4f ResolveColor(const BuiltinShaderParamValues& builtins, const ShaderTexStage& stage,
                      const ShaderPropertySheet* sheet)
{
    const int nameID = stage.constantColorNameID;
    if (nameID < 0)
        return stage.constantColor;
    if (IsBuiltinPropertyID(nameID))
        return BuiltinPropertyKind(nameID) == kShaderPropBuiltinVector
                   ? builtins.GetVector(BuiltinPropertyIndex(nameID))
                   : Vector4f();
    Vector4f value;
    if (sheet != nullptr && sheet->GetVector(nameID, value))
        return value;
    const ShaderPropertySheet* global = GetGlobalShaderPropertySheet();
    if (global != nullptr && global->GetVector(nameID, value))
        return value;
    return Vector4f();
}
} // namespace

void GfxDeviceGLES::ApplyCombinerWords(TextureUnitStateGLES& unit, uint32_t colorWord, uint32_t alphaWord)
{
    if (colorWord != unit.combinerColor)
    {
        gGLES.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        ProgramCombiner(kColorNames, colorWord, false);
        unit.combinerColor = colorWord;
        // Dot-3 writes all four channels: the alpha combiner is not used,
        // so it is left as it is and only recorded.
        if (CombinerIsDot3(colorWord))
        {
            unit.combinerAlpha = alphaWord;
            return;
        }
    }
    if (alphaWord != unit.combinerAlpha)
    {
        ProgramCombiner(kAlphaNames, alphaWord, true);
        unit.combinerAlpha = alphaWord;
    }
}

TextureCombinersHandle* GfxDeviceGLES::CreateCombiners(int count, const ShaderTexStage* stages,
                                                       const ShaderPropertySheet* sheet, bool, bool)
{
    if (count < 0 || count > DeviceCaps.maxTexUnits || count > kMaxTextureUnits || (count > 0 && stages == nullptr))
        return nullptr;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t word = stages[i].colorCombiner;
        // Only the interpolating form of the three-argument functions
        // exists in GL_COMBINE.
        if (CombinerIsBlend(word) && CombinerBlendFunctionOf(word) != kCombinerBlendInterpolate)
            return nullptr;
        // A stage sampling a cube map or a volume this device has not got
        // cannot be drawn (lighting and separate specular need nothing of the
        // combiners here: the fixed-function lighting and its colour material
        // feed the primary colour, and ES 1.1 has no separate specular sum).
        TextureBinding binding;
        if (!DeviceCaps.hasCubeMaps &&
            ResolveTextureBinding(m_BuiltinParamValues, stages[i].textureNameID, kTexDimCUBE, sheet, binding))
            return nullptr;
        if (!DeviceCaps.has3DTextures &&
            ResolveTextureBinding(m_BuiltinParamValues, stages[i].textureNameID, kTexDim3D, sheet, binding))
            return nullptr;
    }
    TextureCombinersHandle* handle = new TextureCombinersHandle();
    handle->count = count;
    handle->stages = stages;
    return handle;
}

void GfxDeviceGLES::DeleteCombiners(TextureCombinersHandle*& combiners)
{
    if (combiners == m_LastCombinerSet)
        m_LastCombinerSet = nullptr;
    delete combiners;
    combiners = nullptr;
}

void GfxDeviceGLES::ResetCachedBuffers()
{
    m_LastCombinerSet = nullptr;
    m_LastCombinerSheet = nullptr;
}

void GfxDeviceGLES::SetCombiners(TextureCombinersHandle* combiners, const ShaderPropertySheet* sheet)
{
    const bool reuse = renderLoopStateReuse && combiners == m_LastCombinerSet && sheet == m_LastCombinerSheet;
    if (!reuse)
    {
        m_LastCombinerSet = combiners;
        m_LastCombinerSheet = sheet;
        const int count = combiners != nullptr ? combiners->count : 0;
        const int units = DeviceCaps.maxTexUnits < kMaxTextureUnits ? DeviceCaps.maxTexUnits : kMaxTextureUnits;
        for (int u = 0; u < units; ++u)
        {
            if (u >= count)
            {
                for (int rest = u; rest < units; ++rest)
                {
                    TextureUnitStateGLES& state = m_Units[rest];
                    if (!state.enabled)
                        continue;
                    ActivateUnit(rest);
                    gGLES.Disable(GL_TEXTURE_2D);
                    state.enabled = false;
                    m_TexGenPositionUnits &= ~(1u << rest);
                    m_TexGenNormalUnits &= ~(1u << rest);
                }
                break;
            }
            const ShaderTexStage& stage = combiners->stages[u];
            TextureBinding binding;
            ResolveTextureBinding(m_BuiltinParamValues, stage.textureNameID, kTexDim2D, sheet, binding);
            ApplyTextureBinding(*this, u, u, binding);
            ActivateUnit(u);
            if (stage.hasConstantColor)
            {
                const Vector4f color = ResolveColor(m_BuiltinParamValues, stage, sheet);
                gGLES.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color.GetPtr());
            }
            ApplyCombinerWords(m_Units[u], stage.colorCombiner, stage.alphaCombiner);
        }
    }
    // The sheet held a property block's values for this draw: the same
    // combiners with the same sheet must be applied again for the next one.
    if (m_PropertyOverrides != nullptr)
        m_LastCombinerSet = nullptr;
    ActivateUnit(0);
}
