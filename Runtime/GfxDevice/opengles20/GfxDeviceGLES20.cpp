/*
 * Implements the ES 2.0 device by remembering the state it is given and turning it into GL calls,
 * most of them issued only when a cached value differs. Blend, depth, stencil, raster and texture
 * state reach GL when they are set, while matrices, material, fog and alpha test wait in members
 * until PrepareDraw. PrepareDraw picks either the bound GLSL program or a generated one keyed on
 * the current state, then uploads the uniforms that depend on the object. The caches hold only
 * while GL state changes go through this device; after a context loss or outside GL calls,
 * InvalidateState has to run before the next draw.
 */
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionProgramGLES20.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GlslGpuProgramGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfaceGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

unsigned GLCompareFunctionES20(int function)
{
    // The depth state turns the test off only for Disabled.
    return GLCompareFunction(function);
}

// The table is indexed by the engine's factor, so its order has to follow that enum. A factor
// outside the table becomes GL_ONE.
unsigned GLBlendFactorES20(int factor)
{
    static const unsigned kFactors[kBlendModeCount] = {
        GL_ZERO,      GL_ONE,           GL_DST_COLOR,           GL_SRC_COLOR,          GL_ONE_MINUS_DST_COLOR,
        GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA,     GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
        GL_ONE_MINUS_SRC_ALPHA};
    return factor >= 0 && factor < kBlendModeCount ? kFactors[factor] : GL_ONE;
}

// Indexed like the factor table, with GL_FUNC_ADD for values out of range. The last two entries
// come from an extension, and BindBlendState checks the capability before sending them.
unsigned GLBlendOpES20(int op)
{
    static const unsigned kOps[kBlendOpCount] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT,
                                                 GL_MIN_EXT, GL_MAX_EXT};
    return op >= 0 && op < kBlendOpCount ? kOps[op] : GL_FUNC_ADD;
}

// The order has to follow the engine's stencil op enum. An unknown op becomes GL_KEEP, which
// leaves the stencil buffer unchanged.
unsigned GLStencilOpES20(int op)
{
    static const unsigned kOps[kStencilOpCount] = {GL_KEEP,   GL_ZERO,   GL_REPLACE,   GL_INCR,
                                                   GL_DECR,   GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op >= 0 && op < kStencilOpCount ? kOps[op] : GL_KEEP;
}

// Puts in values that no real binding has, such as texture name -1, so that the next SetTexture on
// the unit is not taken for a repeat.
void TextureUnitStateGLES20::Reset()
{
    textureName = -1;
    dimension = 0;
    colorCombiner = 0xFFFFFFFFu;
    alphaCombiner = 0xFFFFFFFFu;
    color.Set(-1.0F, -1.0F, -1.0F, -1.0F);
    texGen = kTexGenUnknown;
    matrix.SetIdentity();
    identityMatrix = true;
    needsPosition = false;
    needsNormal = false;
}

GfxDevice* CreateGfxDeviceGLES20()
{
    // A non-null GetString means the table is already filled, for instance by a recording table
    // installed earlier, and it is then left alone. Capabilities are detected before construction,
    // because the constructor already runs StartUp.
    if (gGL.GetString == nullptr && !InitializeGLES20Api())
        return nullptr;
    DetectCapsGLES20();
    return new GfxDeviceGLES20();
}

namespace
{
// GL_APPLE_texture_format_BGRA8888 takes BGRA data into an RGBA texture.
const GLDeviceTraits kTraitsGLES20 = {"OpenGLES 2.0", GL_RGBA, true, 3, GfxDeviceGLES20::kImmediateFlushVertices,
                                      &kRenderSurfacesGLES20, false};
} // namespace

// Eight texture coordinates of three floats, 96 bytes, must end exactly at the vertex size. A
// change to the immediate layout that breaks this stops the build.
static_assert(GfxDeviceGL::kImmediateTexCoordOffset + sizeof(float) * 3 * 8 == GfxDeviceGLES20::kImmediateVertexSize,
              "immediate vertex layout");

GfxDeviceGLES20::GfxDeviceGLES20() : GfxDeviceGL(gGL, kTraitsGLES20)
{
    ConsolePrintf("Creating OpenGLES2.0 graphics device\n");
    for (int& kind : m_LightKinds)
        kind = kLightDirectional;
    StartUp(kGfxRendererOpenGLES20);
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    // The generated programs belong to this device's context; a later device
    // (a new context) must not find their names in the caches.
    if (gGL.DeleteShader != nullptr)
        ClearFixedFunctionCaches();
    // The pointer tests around the GL deletes let a device be destroyed even when the function
    // table was never filled.
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    if (m_QuadIndexBuffer != 0 && gGL.DeleteBuffers != nullptr)
        gGL.DeleteBuffers(1, &m_QuadIndexBuffer);
}

// Sets the cached values to ones that cannot match a real request, so that the next setter of each
// state reaches GL. It deletes no GL objects, which is why it can also run after the context has
// been lost.
void GfxDeviceGLES20::InvalidateState()
{
    m_FogParams.mode = kFogUnknown;
    m_FogParams.color = ColorRGBAf(-1.0F, -1.0F, -1.0F, -1.0F);
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0F;
    InvalidateStateCache();
    m_ViewProjection.SetIdentity();
    m_ModelView.SetIdentity();
    // Bit 1 marks the world matrix, bit 2 the view and bit 4 the projection; 7 marks all three.
    // The model-view product is rebuilt when either of the low two bits is set.
    m_MatrixDirty = 7;

    // The enable flags are compared with 0 or 1, so -1 makes SetGLCapability issue the next call
    // whichever way it goes.
    m_BlendOp = m_BlendOpAlpha = -1;
    m_NormalizationMode = -1;
    m_PolygonOffsetEnabled = -1;
    m_StencilEnabled = -1;
    m_UserBackface = m_InvertBackface = 0;
    // Clearing the cached face first forces ApplyFrontFace to call GL. With both backface flags at
    // 0 it sends GL_CW.
    m_FrontFace = -1;
    ApplyFrontFace();

    for (TextureUnitStateGLES20& unit : m_Textures)
        unit.Reset();
    m_ActiveTextureUnit = -1;
    m_TextureCount = 0;
    m_TexGenPositionMask = m_TexGenNormalMask = 0;
    m_LightCount = 0;
    for (int& kind : m_LightKinds)
        kind = kLightDirectional;
    m_VertexColorsPresent = true;
    m_BoundProgram = nullptr;
    m_BoundSheet = nullptr;
    // This is not 0, because 0 is a valid argument of glUseProgram and would be skipped if the
    // cache already held it.
    m_CurrentProgram = 0xFFFFFFFFu;
    // The recorded bindings belong to a program that a cache clear or a
    // FreeProgram may delete; the defaults are always valid.
    m_BuiltinParamBindings[kShaderVertex] = &m_DefaultBindings;
    ResetImmediateVertex();
    m_QuadIndexBuffer = 0;

    // PrepareDraw writes the material vectors only while lighting is on, and the fog vectors only
    // while fog is on. Until then programs that read them get these defaults.
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    values.SetVector(kShaderVecFFColor, 1, 1, 1, 1);
    values.SetVector(kShaderVecFFMatEmission, 1, 1, 1, 1);
    values.SetVector(kShaderVecFFMatAmbient, 1, 1, 1, 1);
    values.SetVector(kShaderVecFFMatDiffuse, 1, 1, 1, 1);
    values.SetVector(kShaderVecFFMatSpecular, 1, 1, 1, 1);
    values.SetVector(kShaderVecFFMatShininess, 1, 1, 1, 1);
    for (int i = 0; i < 8; ++i)
        values.SetVector(kShaderVecFFTextureEnvColor0 + i, 0, 0, 0, 0);
    values.SetVector(kShaderVecFFAlphaTestRef, 0, 0, 0, 0);
    values.SetVector(kShaderVecFFFogColor, 0, 0, 0, 0);
    values.SetVector(kShaderVecFFFogParams, 0, 0, 0, 0);
    ResetVertexAttributes();
}

namespace
{
// Turns a GL capability on or off unless the cache says it already is.
void SetGLCapability(GLenum capability, int enable, int& cached)
{
    if (enable == cached)
        return;
    if (enable)
        gGL.Enable(capability);
    else
        gGL.Disable(capability);
    cached = enable;
}
} // namespace

void GfxDeviceGLES20::ApplyFrontFace()
{
    // The two flags cancel each other: when both are 0 or both are 1 the front face is GL_CW, and
    // when just one is set it is GL_CCW. A mirrored view of a mirrored object therefore ends up
    // with the normal winding.
    int face = m_UserBackface == m_InvertBackface ? GL_CW : GL_CCW;
    if (face == m_FrontFace)
        return;
    gGL.FrontFace(GLenum(face));
    m_FrontFace = face;
}

// Translates the engine's enums into GL values when the state is made, so BindBlendState can
// compare and send them directly.
DeviceBlendState* GfxDeviceGLES20::MakeBlendState(const GfxBlendState& state)
{
    return &FindOrMakeState(m_BlendStates, state, [&](DeviceBlendStateGLES20& made) {
        made.glSrc = GLBlendFactorES20(state.srcBlend);
        made.glDst = GLBlendFactorES20(state.dstBlend);
        made.glSrcAlpha = GLBlendFactorES20(state.srcBlendAlpha);
        made.glDstAlpha = GLBlendFactorES20(state.dstBlendAlpha);
        made.glOp = GLBlendOpES20(state.blendOp);
        made.glOpAlpha = GLBlendOpES20(state.blendOpAlpha);
    });
}

void GfxDeviceGLES20::BindBlendState(const DeviceBlendState* base, float alphaRef)
{
    // A false answer means there is nothing to apply, and the alpha test members below then keep
    // their values too.
    if (!SwitchBlendState(base, alphaRef))
        return;
    const DeviceBlendStateGLES20* state = static_cast<const DeviceBlendStateGLES20*>(base);
    const GfxBlendState& desc = state->sourceState;
    const bool blendOff = desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero &&
                          desc.srcBlendAlpha == kBlendOne && desc.dstBlendAlpha == kBlendZero;
    ApplyColorWriteMask(desc);
    // Turning blending off leaves the cached factors and equation alone. They still describe what
    // GL holds, so a later blended state sends only what differs.
    if (blendOff)
        SetGLCapability(GL_BLEND, 0, m_BlendEnabled);
    else
    {
        if (int(state->glSrc) != m_BlendSrc || int(state->glDst) != m_BlendDst ||
            int(state->glSrcAlpha) != m_BlendSrcAlpha || int(state->glDstAlpha) != m_BlendDstAlpha)
        {
            gGL.BlendFuncSeparate(state->glSrc, state->glDst, state->glSrcAlpha, state->glDstAlpha);
            m_BlendSrc = int(state->glSrc);
            m_BlendDst = int(state->glDst);
            m_BlendSrcAlpha = int(state->glSrcAlpha);
            m_BlendDstAlpha = int(state->glDstAlpha);
        }
        if (int(state->glOp) != m_BlendOp || int(state->glOpAlpha) != m_BlendOpAlpha)
        {
            // Min and Max are the last two ops, so a single comparison finds them. Without the
            // capability the equation is not sent and the cache is not touched, which keeps it in
            // step with GL's previous equation.
            const bool minMax = desc.blendOp >= kBlendOpMin || desc.blendOpAlpha >= kBlendOpMin;
            if (!minMax || DeviceCaps.hasBlendMinMax)
            {
                gGL.BlendEquationSeparate(state->glOp, state->glOpAlpha);
                m_BlendOp = int(state->glOp);
                m_BlendOpAlpha = int(state->glOpAlpha);
            }
        }
        SetGLCapability(GL_BLEND, 1, m_BlendEnabled);
    }
    // ES 2.0 has no alpha test state, so the function and reference are only stored here; they
    // reach the shader through the fixed-function key and a uniform. On the named GPUs a Greater
    // test with a reference up to 0.01 is dropped: 0.005 gives Disabled, while 0.5 keeps the test.
    // Pixels with alpha at or below such a small reference are then written instead of rejected.
    int alphaFunc = desc.alphaTest;
    if (DeviceCaps.gles20.isPowerVROrAdreno && alphaFunc == kFuncGreater && alphaRef <= 0.01F)
        alphaFunc = kFuncDisabled;
    m_AlphaFunc = alphaFunc;
    m_AlphaRef = alphaRef;
}

void GfxDeviceGLES20::BindDepthState(const DeviceDepthState* base)
{
    const DeviceDepthStateGL* state = static_cast<const DeviceDepthStateGL*>(base);
    if (state == nullptr || state == m_BoundDepth)
        return;
    m_BoundDepth = state;
    // Disabled turns the test off; every other function, Never included, is
    // tested as asked.
    const int func = state->sourceState.depthFunc == kFuncDisabled ? -2 : int(state->glFunc);
    if (func != m_DepthFunc)
    {
        if (func == -2)
            gGL.Disable(GL_DEPTH_TEST);
        else
        {
            // The cached value -2 means the test is off and -1 that its state is not known. Going
            // from one live function to another needs glDepthFunc alone.
            if (m_DepthFunc == -2 || m_DepthFunc == -1)
                gGL.Enable(GL_DEPTH_TEST);
            gGL.DepthFunc(GLenum(func));
        }
        m_DepthFunc = func;
    }
    const int write = state->sourceState.depthWrite ? 1 : 0;
    if (write != m_DepthWrite)
    {
        gGL.DepthMask(write ? GL_TRUE : GL_FALSE);
        m_DepthWrite = write;
    }
}

void GfxDeviceGLES20::BindStencilState(const DeviceStencilState* base, int stencilRef)
{
    if (!SwitchStencilState(base, stencilRef))
        return;
    const DeviceStencilStateGL* state = static_cast<const DeviceStencilStateGL*>(base);
    const GfxStencilState& desc = state->sourceState;
    SetGLCapability(GL_STENCIL_TEST, desc.stencilEnable ? 1 : 0, m_StencilEnabled);
    // Without two-sided support the front settings apply to both faces and the back ones are
    // ignored. The reference is passed with the function, so a new reference means sending the
    // functions again.
    if (DeviceCaps.hasTwoSidedStencil)
    {
        gGL.StencilFuncSeparate(GL_FRONT, state->glFuncFront, stencilRef, GLuint(desc.readMask));
        gGL.StencilOpSeparate(GL_FRONT, state->glFailFront, state->glZFailFront, state->glPassFront);
        gGL.StencilFuncSeparate(GL_BACK, state->glFuncBack, stencilRef, GLuint(desc.readMask));
        gGL.StencilOpSeparate(GL_BACK, state->glFailBack, state->glZFailBack, state->glPassBack);
    }
    else
    {
        gGL.StencilFunc(state->glFuncFront, stencilRef, GLuint(desc.readMask));
        gGL.StencilOp(state->glFailFront, state->glZFailFront, state->glPassFront);
    }
    gGL.StencilMask(GLuint(desc.writeMask));
    m_StencilRef = stencilRef;
}

void GfxDeviceGLES20::BindRasterState(const DeviceRasterState* base)
{
    m_BoundRaster = base;
    if (base == nullptr)
        return;
    const GfxRasterState& desc = base->sourceState;
    if (desc.cullMode != m_CullMode)
    {
        if (desc.cullMode == kCullOff)
            gGL.Disable(GL_CULL_FACE);
        else
        {
            gGL.CullFace(desc.cullMode == kCullFront ? GL_FRONT : GL_BACK);
            // Changing between front and back culling needs only glCullFace. The enable call is
            // made when culling was off, or when the cached mode lies below kCullOff.
            if (m_CullMode <= kCullOff)
                gGL.Enable(GL_CULL_FACE);
        }
        m_CullMode = desc.cullMode;
    }
    // The constant bias is GL's units and the slope-scaled bias its factor, and glPolygonOffset
    // takes the factor first. The offset is enabled if either is non-zero, so factor 0 with units
    // -1 still turns it on.
    const float units = float(desc.depthBias);
    const float factor = desc.slopeScaledDepthBias;
    if (units != m_PolygonOffsetUnits || factor != m_PolygonOffsetFactor)
    {
        gGL.PolygonOffset(factor, units);
        SetGLCapability(GL_POLYGON_OFFSET_FILL, (factor != 0.0F || units != 0.0F) ? 1 : 0, m_PolygonOffsetEnabled);
        m_PolygonOffsetUnits = units;
        m_PolygonOffsetFactor = factor;
    }
}

void GfxDeviceGLES20::SetRevertBackfacing(bool enable)
{
    m_InvertBackface = enable ? 1 : 0;
    ApplyFrontFace();
}

void GfxDeviceGLES20::SetNormalizeAndBackface(int mode, bool backface)
{
    // The mode is only stored. ApplyBuiltinInstanceParams reads it at draw time to decide whether
    // the matrices for normals get rescaled.
    m_NormalizationMode = mode;
    uint8_t value = backface ? 1 : 0;
    if (value != m_UserBackface)
    {
        m_UserBackface = value;
        ApplyFrontFace();
    }
}

// Only marks the model-view as out of date; the product is formed once, in PrepareDraw or
// GetModelView, however often the world matrix changes before that.
void GfxDeviceGLES20::LoadWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= 1;
}

// Resets the world matrix to identity, so an object's world matrix has to be loaded after the
// view. The view-projection is built from the projection held at this moment, so the projection
// has to be loaded first.
void GfxDeviceGLES20::LoadViewMatrix(const Matrix4x4f& matrix)
{
    m_MatrixDirty |= 3;
    m_View = matrix;
    MultiplyMatrices4x4(m_Projection, m_View, m_ViewProjection);
    m_BuiltinParamValues.GetWritableMatrix(kShaderMatView) = m_View;
    m_BuiltinParamValues.GetWritableMatrix(kShaderMatViewProj) = m_ViewProjection;
    m_World.SetIdentity();
}

void GfxDeviceGLES20::LoadProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_BuiltinParamValues.GetWritableMatrix(kShaderMatProj) = matrix;
    // The view-projection product is left as it is until the next LoadViewMatrix. The per-object
    // MVP does not depend on it: ApplyBuiltinInstanceParams multiplies by the new projection
    // directly.
    m_MatrixDirty |= 4;
}

void GfxDeviceGLES20::GetModelView(Matrix4x4f& out)
{
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrices4x4(m_View, m_World, m_ModelView);
        // Clears only the world and view bits; the projection bit stays because it has no part in
        // this product.
        m_MatrixDirty &= ~3;
    }
    out = m_ModelView;
}

void GfxDeviceGLES20::SetFixedLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_Lighting = on;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    // Only the diffuse colour keeps the alpha it is given; the others get 1.
    m_MatAmbient.Set(ambient[0], ambient[1], ambient[2], 1.0F);
    m_MatDiffuse.Set(diffuse[0], diffuse[1], diffuse[2], diffuse[3]);
    m_MatSpecular.Set(specular[0], specular[1], specular[2], 1.0F);
    m_MatEmission.Set(emissive[0], emissive[1], emissive[2], 1.0F);
    // Maps 0 to 1 onto the exponent range 0 to 128 and clamps at both ends: 0.5 gives 64, 2 gives
    // 128 and -1 gives 0.
    m_Shininess = shininess < 0.0F ? 0.0F : (shininess < 1.0F ? shininess : 1.0F) * 128.0F;
}

void GfxDeviceGLES20::SetColor(const float color[4])
{
    m_ConstantColor.Set(color[0], color[1], color[2], color[3]);
    GLColor(color[0], color[1], color[2], color[3]);
}

TextureCombinersHandle* GfxDeviceGLES20::CreateCombiners(int count, const ShaderTexStage* stages,
                                                         const ShaderPropertySheet*, bool, bool)
{
    // The generated programs take lighting, vertex colours and specular from
    // the draw's own state (the fixed-function key), not from the set.
    if (count + 3 >= DeviceCaps.gles20.maxVertexAttribs || count < 0)
        return nullptr;
    TextureCombinersHandle* handle = new TextureCombinersHandle();
    handle->count = count;
    // Only the pointer to the stage array is kept, so the array has to stay valid for as long as
    // SetCombiners may use this handle.
    handle->stages = stages;
    return handle;
}

void GfxDeviceGLES20::DeleteCombiners(TextureCombinersHandle*& combiners)
{
    delete combiners;
    combiners = nullptr;
}

// Makes the next draw use a generated program with these stages, unless BindShaders binds a usable
// program afterwards. A null handle counts as zero stages.
void GfxDeviceGLES20::SetCombiners(TextureCombinersHandle* combiners, const ShaderPropertySheet* sheet)
{
    int count = combiners != nullptr ? combiners->count : 0;
    if (count > DeviceCaps.maxTexUnits)
        count = DeviceCaps.maxTexUnits;
    if (count > kMaxTextureUnits)
        count = kMaxTextureUnits;
    for (int i = 0; i < count; ++i)
    {
        const ShaderTexStage& stage = combiners->stages[i];
        TextureBinding binding;
        // The stage does not say which kind of texture its name refers to, so a 2D texture is
        // looked up first and a cube map only when that fails.
        if (!ResolveTextureBinding(m_BuiltinParamValues, stage.textureNameID, kTexDim2D, sheet, binding))
            ResolveTextureBinding(m_BuiltinParamValues, stage.textureNameID, kTexDimCUBE, sheet, binding);
        ApplyTextureBinding(*this, i, i, binding);
        Vector4f color = stage.constantColor;
        if (stage.hasConstantColor && stage.constantColorNameID >= 0)
            color = ResolveVector(stage.constantColorNameID, sheet);
        m_Textures[i].color = color;
        m_Textures[i].colorCombiner = stage.colorCombiner;
        m_Textures[i].alphaCombiner = stage.alphaCombiner;
    }
    // Units past the last stage lose their bits in both masks, so they no longer ask for positions
    // or normals to generate coordinates from.
    for (int i = count; i < kMaxTextureUnits; ++i)
    {
        m_TexGenPositionMask &= ~(1u << i);
        m_TexGenNormalMask &= ~(1u << i);
    }
    m_TextureCount = count;
    m_BoundProgram = nullptr;
    ActivateTextureUnit(0);
}

void GfxDeviceGLES20::SetTexture(int, int unit, int, TextureName texture, int dimension, float)
{
    if (!IsTextureUnitInUse(unit))
        return;
    TextureUnitStateGLES20& state = m_Textures[unit];
    // A matching name is not enough to skip the call: a unit at or above m_TextureCount has been
    // dropped from the active set, and binding it again must raise the count. Binding unit 2 while
    // the count is 1 makes it 3, so unit 1 counts as active as well.
    if (unit < m_TextureCount && state.textureName == texture)
        return;
    // glBindTexture acts on the active unit, so the unit has to be selected first.
    ActivateTextureUnit(unit);
    gGL.BindTexture(dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, GLuint(texture));
    if (unit + 1 > m_TextureCount)
        m_TextureCount = unit + 1;
    state.textureName = texture;
    state.dimension = dimension;
    if (state.texGen == kTexGenUnknown)
        state.texGen = kTexGenDisabled;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES20::ActivateTextureUnit(int unit)
{
    if (m_ActiveTextureUnit == unit)
        return;
    gGL.ActiveTexture(GL_TEXTURE0 + GLenum(unit));
    m_ActiveTextureUnit = unit;
}

void GfxDeviceGLES20::UpdateTexGenMasks(int unit)
{
    const TextureUnitStateGLES20& state = m_Textures[unit];
    // Clears the unit's bit and sets it again if needed, leaving the other units alone; unit 2
    // owns the bit with value 4.
    m_TexGenPositionMask = (m_TexGenPositionMask & ~(1u << unit)) | (state.needsPosition ? 1u << unit : 0u);
    m_TexGenNormalMask = (m_TexGenNormalMask & ~(1u << unit)) | (state.needsNormal ? 1u << unit : 0u);
}

void GfxDeviceGLES20::SetTextureTransform(int unit, int, int texGen, bool identity, const float matrix[16])
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    TextureUnitStateGLES20& state = m_Textures[unit];
    state.texGen = texGen;
    state.identityMatrix = identity;
    if (identity || matrix == nullptr)
        state.matrix.SetIdentity();
    else
        state.matrix = Matrix4x4f(matrix);
    // Object and eye-linear coordinates are generated from the position, the sphere and cube modes
    // from the normal. The masks tell which units need which.
    state.needsPosition = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    state.needsNormal = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    UpdateTexGenMasks(unit);
}

// Returns null for text without the "!!GLES" prefix. The six prefix characters are not GLSL, so
// they are cut off before the text goes to the program.
GpuProgram* GfxDeviceGLES20::CreateDeviceGpuProgram(GpuProgramRecord& record, const std::string& source)
{
    if (source.compare(0, 6, "!!GLES") != 0)
        return nullptr;
    // A GLSL text holds both stages, so the fragment slot of a pass gets an
    // empty "!!GLES": a usable placeholder that is never bound.
    if (source.find_first_not_of(" \t\r\n", 6) == std::string::npos)
        return new GlslPairedStageGLES20();
    return new GlslGpuProgramGLES20(record, source.substr(6));
}

void GfxDeviceGLES20::BindShaders(GpuProgram* vertexProgram, const ShaderPropertySheet* sheet)
{
    // An unusable program (compile or link failure, logged when it was
    // built) is never drawn with: the draw falls back to the fixed-function
    // program of the current state.
    GlslGpuProgramGLES20* program = nullptr;
    // The kind has to be tested before the cast, since the pointer may refer to another class of
    // program.
    if (vertexProgram != nullptr && vertexProgram->GetKind() == kGpuProgramGLES && vertexProgram->IsUsable())
        program = static_cast<GlslGpuProgramGLES20*>(vertexProgram);
    m_BoundProgram = program;
    // The sheet is kept by pointer and read again in PrepareDraw, so it has to outlive the draws
    // made with it.
    m_BoundSheet = sheet;
}

void GfxDeviceGLES20::FreeProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // The pointer is dropped before the delete, so a draw that follows without a new BindShaders
    // uses the generated program and not freed memory.
    if (program == m_BoundProgram)
        m_BoundProgram = nullptr;
    // The GL program may be the current one; its name can come back from
    // glCreateProgram, so the cache must not skip the next glUseProgram.
    m_CurrentProgram = 0xFFFFFFFFu;
    m_BuiltinParamBindings[kShaderVertex] = &m_DefaultBindings;
    delete program;
}

void GfxDeviceGLES20::DisableLightsFrom(int startLight)
{
    // This is the only place that raises the light count, as LoadLight just fills slots. The
    // argument is clamped to the range 0 to kMaxLights.
    m_LightCount = startLight < kMaxLights ? (startLight < 0 ? 0 : startLight) : kMaxLights;
    for (int i = m_LightCount; i < kMaxLights; ++i)
    {
        // Unused lights become black and directional. The key may round the light count up, and
        // the additional lights then add no colour.
        m_BuiltinParamValues.SetVector(kShaderVecLight0Diffuse + i, 0, 0, 0, 0);
        m_BuiltinParamValues.SetVector(kShaderVecLight0Position + i, 0, 0, 1, 0);
    }
}

// Stores the light in eye space, using the view matrix of this moment, so the view has to be
// loaded before the lights. An index out of range is ignored.
void GfxDeviceGLES20::LoadLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= kMaxLights)
        return;
    m_LightKinds[light] = data.type;
    m_BuiltinParamValues.SetVector(kShaderVecLight0Diffuse + light, data.color.r, data.color.g, data.color.b,
                                   data.color.a);
    const Vector3f p(data.position.x, data.position.y, data.position.z);
    Vector4f position;
    // A directional light is stored as the reversed direction with w = 0, and other lights as a
    // point with w = 1, so a shader can tell them apart by w.
    if (data.type == kLightDirectional)
        position = Vector4f(-m_View.MultiplyVector3(p), 0.0F);
    else
        position = Vector4f(m_View.MultiplyPoint3(p), 1.0F);
    m_BuiltinParamValues.GetWritableVector(kShaderVecLight0Position + light) = position;
    Vector4f spotDirection(0.0F, 0.0F, 1.0F, 0.0F);
    if (data.spotAngle > 0.0F)
        spotDirection = Vector4f(-m_View.MultiplyVector3(data.spotDirection), 0.0F);
    m_BuiltinParamValues.GetWritableVector(kShaderVecLight0SpotDirection + light) = spotDirection;
    Vector4f atten(-1.0F, 1.0F, data.quadAtten, data.range * data.range);
    // For a 60 degree spot r is 1.047 radians, so c1 = cos 30 = 0.866 and c2 = cos 15 = 0.966.
    // That stores x = 0.866 and y = 1 / 0.1, about 10, a ramp from 0 at the edge of the cone to 1
    // at half its angle. When an angle is so small that both cosines are equal, y is 1 and the
    // division by zero is avoided.
    if (data.spotAngle > 0.0F)
    {
        const float r = data.spotAngle / 360.0F * 2.0F * float(M_PI);
        const float c1 = cosf(r / 2.0F);
        const float c2 = cosf(r / 4.0F);
        atten.x = c1;
        atten.y = c2 != c1 ? 1.0F / (c2 - c1) : 1.0F;
    }
    m_BuiltinParamValues.GetWritableVector(kShaderVecLight0Atten + light) = atten;
}

void GfxDeviceGLES20::LoadAmbient(const float ambient[4])
{
    m_AmbientLight.Set(ambient[0], ambient[1], ambient[2], ambient[3]);
    m_BuiltinParamValues.SetVector(kShaderVecLightModelAmbient, ambient[0], ambient[1], ambient[2], ambient[3]);
}

void GfxDeviceGLES20::FogOn(const FogParams& fog)
{
    m_FogParams = fog;
}

void GfxDeviceGLES20::FogOff()
{
    if (m_FogParams.mode != kFogDisabled)
    {
        m_FogParams.mode = kFogDisabled;
        m_FogParams.density = 0.0F;
    }
}

VBO* GfxDeviceGLES20::NewVertexBuffer()
{
    VBO* vbo = new GLES2VBO();
    RegisterVertexBuffer(vbo);
    return vbo;
}

DynamicVBO& GfxDeviceGLES20::StreamingVertexBuffer()
{
    // Created on first use, reused by later calls and deleted with the device.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = new DynamicGLES2VBO();
    return *m_DynamicVBO;
}

void GfxDeviceGLES20::UseGLProgram(unsigned program)
{
    // Relies on m_CurrentProgram matching GL, so a direct glUseProgram elsewhere would make this
    // skip a switch that is needed.
    if (program == m_CurrentProgram)
        return;
    gGL.UseProgram(program);
    m_CurrentProgram = program;
}

size_t GfxDeviceGLES20::GetFixedFunctionProgramCount() const
{
    return GetFixedFunctionProgramCacheSize();
}

// A built-in ID is answered from the device's own values alone. Other names are looked up in the
// given sheet first and then in the global one, so the sheet wins; a name found in neither gives a
// default vector.
Vector4f GfxDeviceGLES20::ResolveVector(int nameID, const ShaderPropertySheet* sheet) const
{
    if (IsBuiltinPropertyID(nameID))
    {
        if (BuiltinPropertyKind(nameID) == kShaderPropBuiltinVector)
            return m_BuiltinParamValues.GetVector(BuiltinPropertyIndex(nameID));
        return Vector4f();
    }
    Vector4f value;
    if (sheet != nullptr && sheet->GetVector(nameID, value))
        return value;
    const ShaderPropertySheet* global = GetGlobalShaderPropertySheet();
    if (global != nullptr && global->GetVector(nameID, value))
        return value;
    return Vector4f();
}

// Follows the same order as ResolveVector; a built-in ID that is not a matrix gives a default
// matrix.
Matrix4x4f GfxDeviceGLES20::ResolveMatrix(int nameID, const ShaderPropertySheet* sheet) const
{
    if (IsBuiltinPropertyID(nameID))
    {
        if (BuiltinPropertyKind(nameID) == kShaderPropBuiltinMatrix)
            return m_BuiltinParamValues.GetMatrix(BuiltinPropertyIndex(nameID));
        return Matrix4x4f();
    }
    Matrix4x4f value;
    if (sheet != nullptr && sheet->GetMatrix(nameID, value))
        return value;
    const ShaderPropertySheet* global = GetGlobalShaderPropertySheet();
    if (global != nullptr && global->GetMatrix(nameID, value))
        return value;
    return Matrix4x4f();
}

namespace
{
void UploadMatrix(int location, int columns, const Matrix4x4f& m)
{
    if (columns == 3)
    {
        // The matrix is stored by columns, four floats each, so indices 3, 7 and 11 and the last
        // column are left out. The transpose argument has to be GL_FALSE in ES 2.0.
        const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
        gGL.UniformMatrix3fv(location, 1, GL_FALSE, m3);
    }
    else
        gGL.UniformMatrix4fv(location, 1, GL_FALSE, m.GetPtr());
}

void UploadVector(int location, int columns, const float* v)
{
    switch (columns)
    {
    case 1: gGL.Uniform1fv(location, 1, v); break;
    case 2: gGL.Uniform2fv(location, 1, v); break;
    case 3: gGL.Uniform3fv(location, 1, v); break;
    default: gGL.Uniform4fv(location, 1, v); break;
    }
}

// Leaves the translation and the bottom row untouched.
void ScaleUpper3x3(Matrix4x4f& m, float s)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) *= s;
}
} // namespace

void GfxDeviceGLES20::UploadValueParams(GpuParamTable& table, const ShaderPropertySheet* sheet)
{
    for (const ValueParamEntry& param : table.Ready().GetValueParams())
    {
        // A single row that is not an array is a vector; everything else is uploaded as one
        // matrix.
        if (param.rowCount == 1 && param.arraySize == 1)
        {
            Vector4f value = ResolveVector(param.nameID, sheet);
            UploadVector(param.index, param.columnCount, value.GetPtr());
        }
        else
            UploadMatrix(param.index, param.columnCount, ResolveMatrix(param.nameID, sheet));
    }
}

void GfxDeviceGLES20::BuildFixedFunctionKey(FixedFunctionKey& key) const
{
    // The caller passes an uninitialised key, and the code below skips fields, such as the light
    // ones when lighting is off. The reset gives those a fixed value, so equal states give equal
    // keys.
    ResetFixedFunctionKey(key);
    if (m_Lighting)
    {
        key.lighting = true;
        const int n = m_LightCount;
        bool allDirectional = true;
        for (int i = 0; i < n && i < kMaxLights; ++i)
            if (m_LightKinds[i] != kLightDirectional)
                allDirectional = false;
        key.allDirectional = n < 1 || allDirectional;
        // Directional-only sets keep their exact count, while mixed sets are rounded up to a
        // multiple of four so that fewer programs are generated: 3 becomes 4 and 5 becomes 8.
        key.lightCount = int8_t(key.allDirectional ? n : ((n + 3) & ~3));
        key.specular = m_SeparateSpecular;
        if (m_ColorMaterial == kColorMatEmission)
            key.emissionFromVertex = true;
        else if (m_ColorMaterial == kColorMatAmbientAndDiffuse)
            key.ambientDiffuseFromVertex = true;
        else if (m_ColorMaterial != kColorMatDisabled)
            ErrorString("Unsupported color material mode");
    }
    key.useConstantColour = !m_VertexColorsPresent;
    key.stageCount = m_TextureCount;
    for (int i = 0; i < m_TextureCount && i < kMaxTextureUnits; ++i)
    {
        key.cubeMap[i] = m_Textures[i].dimension == kTexDimCUBE;
        key.colourCombiner[i] = m_Textures[i].colorCombiner;
        key.alphaCombiner[i] = m_Textures[i].alphaCombiner;
        key.texGen[i] = m_Textures[i].texGen < 0 ? 0 : m_Textures[i].texGen;
    }
    key.fogMode = int8_t(m_FogParams.mode > 0 ? m_FogParams.mode : 0);
    const int alpha = m_AlphaFunc;
    // Always rejects nothing, so it shares the value 0 with the functions up to kFuncNever and
    // does not lead to a program of its own.
    key.alphaFunc = int8_t((alpha <= kFuncNever || alpha == kFuncAlways) ? 0 : alpha);
}

// Uploads what changes per object. A negative location means the program does not use the value,
// and its matrix is then not computed. m_ModelView has to be up to date, which PrepareDraw sees to
// before calling this.
void GfxDeviceGLES20::ApplyBuiltinInstanceParams(const BuiltinParamBindings& bindings)
{
    const BuiltinMatrixParamBinding* m = bindings.instanceMatrices;
    const float invScale = m_BuiltinParamValues.instanceVectorValue.w;
    const bool rescale = m_NormalizationMode == kNormalizationScale;
    if (m[kShaderInstanceMatMVP].location >= 0)
    {
        Matrix4x4f mvp;
        MultiplyMatrices4x4(m_Projection, m_ModelView, mvp);
        UploadMatrix(m[kShaderInstanceMatMVP].location, m[kShaderInstanceMatMVP].cols, mvp);
    }
    if (m[kShaderInstanceMatMV].location >= 0)
        UploadMatrix(m[kShaderInstanceMatMV].location, m[kShaderInstanceMatMV].cols, m_ModelView);
    if (m[kShaderInstanceMatM].location >= 0)
        UploadMatrix(m[kShaderInstanceMatM].location, m[kShaderInstanceMatM].cols, m_World);
    if (m[kShaderInstanceMatInvM].location >= 0)
    {
        Matrix4x4f inverse;
        InvertAffineMatrix4x4(m_World, inverse);
        if (rescale)
            ScaleUpper3x3(inverse, invScale);
        UploadMatrix(m[kShaderInstanceMatInvM].location, m[kShaderInstanceMatInvM].cols, inverse);
    }
    if (m[kShaderInstanceMatTransMV].location >= 0)
    {
        Matrix4x4f transposed = m_ModelView;
        transposed.Transpose();
        UploadMatrix(m[kShaderInstanceMatTransMV].location, m[kShaderInstanceMatTransMV].cols, transposed);
    }
    if (m[kShaderInstanceMatInvTransMV].location >= 0)
    {
        Matrix4x4f inverse;
        // The inverse transpose keeps normals perpendicular to the surface even under non-uniform
        // scale. The rescale comes after the transpose and touches only the 3x3 part.
        InvertMatrix4x4Full(m_ModelView, inverse);
        inverse.Transpose();
        if (rescale)
            ScaleUpper3x3(inverse, invScale);
        UploadMatrix(m[kShaderInstanceMatInvTransMV].location, m[kShaderInstanceMatInvTransMV].cols, inverse);
    }
    if (m[kShaderInstanceMatNormalMatrix].location >= 0)
    {
        // Takes the model-view's own 3x3 part, without an inverse transpose; the two agree in
        // direction only for rotation and uniform scale. The upload is always 3x3, whatever the
        // binding's column count.
        Matrix4x4f normal = m_ModelView;
        if (rescale)
            ScaleUpper3x3(normal, invScale);
        UploadMatrix(m[kShaderInstanceMatNormalMatrix].location, 3, normal);
    }
    if (bindings.instanceVector.location >= 0)
        UploadVector(bindings.instanceVector.location, bindings.instanceVector.dim,
                     m_BuiltinParamValues.instanceVectorValue.GetPtr());

    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
    {
        const BuiltinMatrixParamBinding& binding = m[kShaderInstanceMatTexture0 + unit];
        if (binding.location < 0)
            continue;
        Matrix4x4f matrix;
        // Units without an active texture still get an identity matrix if the program has a
        // uniform for them, so no matrix of an earlier draw remains.
        matrix.SetIdentity();
        if (unit < m_TextureCount)
        {
            const TextureUnitStateGLES20& state = m_Textures[unit];
            switch (state.texGen < 0 ? 0 : state.texGen)
            {
            case kTexGenDisabled:
            case kTexGenObject: matrix = state.matrix; break;
            case kTexGenSphereMap:
            {
                Matrix4x4f rotation = m_ModelView;
                // Turns the normal into eye space and maps its x and y from -1..1 to 0..1.
                // Dividing by the length of the X axis cancels the object's scale: at scale 2, s
                // is 0.25, so a normal along x becomes 2 * 0.25 + 0.5 = 1. The texture matrix is
                // applied last.
                rotation.SetPosition(Vector3f(0, 0, 0));
                const Vector3f axis = m_ModelView.GetAxisX();
                const float length = sqrtf(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
                const float s = length > 0.0F ? 0.5F / length : 0.0F;
                Matrix4x4f scale;
                scale.SetScale(Vector3f(s, s, 0.0F));
                scale.SetPosition(Vector3f(0.5F, 0.5F, 0.0F));
                matrix = state.matrix * scale * rotation;
                break;
            }
            case kTexGenEyeLinear: matrix = state.matrix * m_ModelView; break;
            case kTexGenCubeReflect:
            case kTexGenCubeNormal:
            {
                // Cube lookups need a direction, so the object's scale is divided out and the
                // translation removed. The unit's own texture matrix is not applied in these
                // modes.
                matrix = m_ModelView;
                const Vector3f axis = m_World.GetAxisX();
                const float length = sqrtf(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
                if (length > 0.0F)
                    ScaleUpper3x3(matrix, 1.0F / length);
                matrix.SetPosition(Vector3f(0, 0, 0));
                break;
            }
            default: ErrorString(FormatToString("Unknown TexGen mode %d", state.texGen)); break;
            }
        }
        UploadMatrix(binding.location, binding.cols, matrix);
    }
}

// Brings the GL program and its uniforms in line with the recorded state. The result is false when
// there is no GL program to draw with, and the per-object uniforms are then not uploaded.
bool GfxDeviceGLES20::PrepareDraw(bool)
{
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrices4x4(m_View, m_World, m_ModelView);
        m_MatrixDirty &= ~3;
    }
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    if (m_Lighting)
    {
        values.GetWritableVector(kShaderVecFFMatEmission) = m_MatEmission;
        values.GetWritableVector(kShaderVecFFMatAmbient) = m_MatAmbient;
        values.GetWritableVector(kShaderVecFFMatDiffuse) = m_MatDiffuse;
        values.GetWritableVector(kShaderVecFFMatSpecular) = m_MatSpecular;
        values.SetVector(kShaderVecFFMatShininess, m_Shininess, m_Shininess, m_Shininess, m_Shininess);
    }
    if (m_FogParams.mode > kFogDisabled)
    {
        values.SetVector(kShaderVecFFFogColor, m_FogParams.color.r, m_FogParams.color.g, m_FogParams.color.b,
                         m_FogParams.color.a);
        float params[4];
        ComputeFogShaderParams(m_FogParams, params);
        values.SetVector(kShaderVecFFFogParams, params[0], params[1], params[2], params[3]);
    }
    values.SetVector(kShaderVecFFAlphaTestRef, m_AlphaRef, m_AlphaRef, m_AlphaRef, m_AlphaRef);

    const BuiltinParamBindings* bindings = nullptr;
    bool usable = true;
    if (m_BoundProgram == nullptr)
    {
        // These values have to be in place before ApplyFixedFunctionProgram runs, as the generated
        // program takes its colours from them.
        values.GetWritableVector(kShaderVecFFColor) = m_ConstantColor;
        for (int i = 0; i < m_TextureCount && i < kMaxTextureUnits; ++i)
            values.GetWritableVector(kShaderVecFFTextureEnvColor0 + i) = m_Textures[i].color;
        FixedFunctionKey key;
        BuildFixedFunctionKey(key);
        FixedFunctionProgram* program = GetFixedFunctionProgram(key);
        ApplyFixedFunctionProgram(*program, m_BoundSheet != nullptr ? m_BoundSheet : GetGlobalShaderPropertySheet());
        bindings = &program->params.GetBuiltinBindings();
        usable = program->program != 0;
    }
    else
    {
        int variant = ApplyGlslProgram(*m_BoundProgram, m_BoundSheet);
        bindings = &m_BoundProgram->GetRecord().GetParamTable(variant).GetBuiltinBindings();
        usable = m_BoundProgram->GetGLProgram(variant) != 0;
    }
    // The pointer leads into the program's own parameter table, so FreeProgram and InvalidateState
    // put the defaults back before it can dangle.
    m_BuiltinParamBindings[kShaderVertex] = bindings;
    if (usable)
        ApplyBuiltinInstanceParams(*bindings);

    if (m_BoundProgram != nullptr && m_PropertyOverrides != nullptr && usable)
    {
        // Material property block values for this draw only.
        m_BoundProgram->GetRecord().GetParamTable(0).Ready();
        // glUniform calls write to the current program, so the table has to belong to the variant
        // in use. The overrides come after the sheet's values and replace them; a name the block
        // does not hold keeps the value already uploaded.
        GpuParamTable& table =
            m_BoundProgram->GetRecord().GetParamTable(m_BoundProgram->MakeFogVariant(m_FogParams.mode));
        for (const ValueParamEntry& param : table.Ready().GetValueParams())
        {
            if (param.rowCount == 1 && param.arraySize == 1)
            {
                Vector4f value;
                if (m_PropertyOverrides->GetVector(param.nameID, value))
                    UploadVector(param.index, param.columnCount, value.GetPtr());
            }
            else
            {
                Matrix4x4f value;
                if (m_PropertyOverrides->GetMatrix(param.nameID, value))
                    UploadMatrix(param.index, param.columnCount, value);
            }
        }
    }
    // Cleared on every path, even when no override was applied, so that the block cannot leak into
    // the next draw.
    m_PropertyOverrides = nullptr;
    return usable;
}

void GfxDeviceGLES20::RebuildGpuObjects()
{
    m_ForgettingLostNames = true;
    RecreateAllVertexBuffers();
    // The generated programs go before the shaders are reloaded: their names
    // died with the old context, and the reload's new programs may get the
    // same numbers.
    ClearFixedFunctionCaches();
    // The names are set to zero and not deleted, because they belonged to the lost context.
    m_Framebuffer = 0;
    m_QuadIndexBuffer = 0;
    ResetRenderSurfaceStateGL();
    // Runs before the reload, so that stale cache entries cannot suppress the GL calls it makes,
    // and again afterwards, because the reload may itself leave state bound.
    InvalidateState();
    ReloadGpuResources(kGpuReloadAll);
    m_ForgettingLostNames = false;
    InvalidateState();
}
