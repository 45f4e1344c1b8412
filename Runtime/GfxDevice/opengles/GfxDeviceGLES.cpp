/*
 * Drives the fixed-function OpenGL ES 1.1 pipeline for the engine, turning render state, matrices,
 * lights, fog and texture units into calls through gGLES. Many setters compare with a cached value
 * and call GL on a difference, so GL state changed behind the cache calls for InvalidateState,
 * which applies defaults and marks much of the cache unknown. Texture transforms are merely
 * recorded when set; PrepareDraw turns them into texture matrices just before a draw. Apart from
 * short projection and texture-matrix loads the matrix mode rests at GL_MODELVIEW, and the
 * world-matrix and light code rely on that. The view has to be loaded before the world, because
 * loading a view resets the world to identity.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Utilities/LogAssert.h"

unsigned GLCompareFunctionES1(int function)
{
    return GLCompareFunction(function);
}

unsigned GLBlendSourceFactorES1(int factor)
{
    // ES 1.1 takes no source colour as a source factor.
    static const unsigned kFactors[kBlendModeCount] = {
        GL_ZERO,      GL_ONE, GL_DST_COLOR, 0,         GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, 0, GL_DST_ALPHA,
        GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
    // An out-of-range factor and one ES 1.1 lacks both give 0, which is also the value of GL_ZERO.
    // The result cannot tell an unsupported factor from a real zero, so BindBlendState tests the
    // engine's factors instead.
    return factor >= 0 && factor < kBlendModeCount ? kFactors[factor] : 0;
}

unsigned GLBlendDestinationFactorES1(int factor)
{
    // ... and no destination colour or saturation as a destination factor.
    static const unsigned kFactors[kBlendModeCount] = {
        GL_ZERO, GL_ONE, 0, GL_SRC_COLOR, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA,
        GL_ONE_MINUS_DST_ALPHA, 0, GL_ONE_MINUS_SRC_ALPHA};
    return factor >= 0 && factor < kBlendModeCount ? kFactors[factor] : 0;
}

unsigned GLStencilOpES1(int op)
{
    // The wrapping operations fall back to the saturating ones.
    static const unsigned kOps[kStencilOpCount] = {GL_KEEP, GL_ZERO,   GL_REPLACE, GL_INCR,
                                                   GL_DECR, GL_INVERT, GL_INCR,    GL_DECR};
    // An out-of-range operation leaves the stencil value alone. The fallback for wrapping shows at
    // the ends of the range: incrementing 255 in an 8-bit stencil buffer stays at 255 instead of
    // going to 0.
    return op >= 0 && op < kStencilOpCount ? kOps[op] : GL_KEEP;
}

// Touches the cache alone, so the caller must bring GL to match: enabled becomes false here, and
// ApplyDefaultState disables GL_TEXTURE_2D on the unit just before. The odd starting values are
// markers that ordinary settings do not equal, so the next setting reaches GL. identity is true
// while identityLoaded is false, which makes the next PrepareDraw load an identity matrix once the
// unit is enabled.
void TextureUnitStateGLES::Reset()
{
    boundTexture = -1;
    combinerColor = 0xFFFFFFFFu;
    combinerAlpha = 0xFFFFFFFFu;
    texGen = -1;
    matrix.SetIdentity();
    mipBias = 1000000.0F;
    identity = true;
    identityLoaded = false;
    enabled = false;
    texGenNeedsPosition = false;
    texGenNeedsNormal = false;
}

namespace
{
// A colour without negative components never equals this marker, so the next SameColor test fails
// and the colour is sent.
void SetUnknown(float values[4])
{
    values[0] = values[1] = values[2] = values[3] = -1.0F;
}

// The comparison is exact, with no tolerance: a tiny change is still sent, and a NaN component
// never matches, not even itself.
bool SameColor(const float a[4], const float b[4])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

void Store(float cache[4], const float value[4])
{
    memcpy(cache, value, sizeof(float) * 4);
}

const float kZeroColor[4] = {0.0F, 0.0F, 0.0F, 0.0F};
} // namespace

GfxDevice* CreateGfxDeviceGLES()
{
    // A loaded GetString pointer marks the API table as filled, so a second device skips the
    // loading. If loading fails the result is null; otherwise the caller owns the new device.
    if (gGLES.GetString == nullptr && !InitializeGLESApi())
        return nullptr;
    // Capabilities come before the device because its default state and draw preparation bound
    // their unit loops by DeviceCaps.maxTexUnits.
    DetectCapsGLES();
    return new GfxDeviceGLES();
}

namespace
{
// GL_EXT_texture_format_BGRA8888 wants the same BGRA name as internal format
// and format (a BGRA internal format with RGBA data is refused).
// The device's state is reset after a surface goes.
const GLDeviceTraits kTraitsGLES = {"OpenGLES", GL_BGRA_EXT, false, 2, GfxDeviceGLES::kImmediateFlushVertices,
                                    &kRenderSurfacesGLES, true};
} // namespace

// Ties the struct to the offsets shared with the base class. Position takes bytes 0 to 11, the
// normal 12 to 23, the colour 24 to 27, and eight pairs of floats the 64 bytes from 28, which
// makes 92. A field added or moved on one side alone stops the build instead of feeding GL shifted
// data.
static_assert(sizeof(ImmediateVertexGLES) == GfxDeviceGLES::kImmediateVertexSize &&
                  offsetof(ImmediateVertexGLES, normal) == GfxDeviceGL::kImmediateNormalOffset &&
                  offsetof(ImmediateVertexGLES, color) == GfxDeviceGL::kImmediateColorOffset &&
                  offsetof(ImmediateVertexGLES, texCoords) == GfxDeviceGL::kImmediateTexCoordOffset,
              "immediate vertex layout");

GfxDeviceGLES::GfxDeviceGLES() : GfxDeviceGL(gGLES, kTraitsGLES)
{
    for (TextureUnitStateGLES& unit : m_Units)
        unit.Reset();
    // Six indices a quad: 256 quads fill the 1536 entries of the array exactly, so the count and
    // the array size must change together.
    FillQuadIndices(m_QuadIndices, kImmediateQuads);
    ConsolePrintf("Creating OpenGLES1.x graphics device\n");
    // Comes last, in this constructor's body: virtual calls made from here reach this class's
    // overrides, which they would not do from the base constructor, and the units and the index
    // list are already filled.
    StartUp(kGfxRendererOpenGLES);
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    delete m_StreamingBuffer;
    m_StreamingBuffer = nullptr;
}

// Fog is handled around ApplyDefaultState, which does not touch it. Mode and density end up as
// known values because GL is set to match them, while colour, start and end stay at their markers
// so that the next FogOn sends them.
void GfxDeviceGLES::InvalidateState()
{
    m_FogParams.mode = kFogUnknown;
    m_FogParams.color = ColorRGBAf(-1.0F, -1.0F, -1.0F, -1.0F);
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0F;
    ApplyDefaultState();
    gGLES.Fogf(GL_FOG_DENSITY, 0.0F);
    gGLES.Disable(GL_FOG);
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0F;
}

// Brings GL and the cache to a common starting point. Some values are set in GL and recorded,
// others are just marked unknown so that the next setter goes through. It also deletes the
// streaming buffer, so a reference taken from StreamingVertexBuffer does not survive this call.
void GfxDeviceGLES::ApplyDefaultState()
{
    InvalidateStateCache();
    m_NormalizeMode = m_LightingEnabled = -1;
    SetUnknown(m_MaterialDiffuse);
    SetUnknown(m_MaterialAmbient);
    SetUnknown(m_MaterialSpecular);
    SetUnknown(m_MaterialEmission);
    SetUnknown(m_LightModelAmbient);
    m_Shininess = -1.0F;
    m_ColorMaterialMode = -1;
    SetUnknown(m_CurrentColor);

    // Takes the smaller of what the driver offers and what m_Units can hold; a driver reporting
    // more than 8 units would otherwise index past the array.
    const int units = DeviceCaps.maxTexUnits < kMaxTextureUnits ? DeviceCaps.maxTexUnits : kMaxTextureUnits;
    for (int unit = 0; unit < units; ++unit)
    {
        gGLES.ActiveTexture(GL_TEXTURE0 + GLenum(unit));
        gGLES.Disable(GL_TEXTURE_2D);
        m_Units[unit].Reset();
    }
    gGLES.ActiveTexture(GL_TEXTURE0);
    m_TexGenPositionUnits = m_TexGenNormalUnits = 0;
    for (int light = 0; light < kMaxLights; ++light)
    {
        gGLES.Disable(GL_LIGHT0 + GLenum(light));
        // The spot angle's marker is -1000 because LoadLight records -1 for a light that is not a
        // spot. With -1 here, the first point light would look up to date and its cutoff would not
        // be sent.
        m_Lights[light] = {-1, -1.0F, -1000.0F};
    }
    gGLES.Disable(GL_LIGHTING);
    // The loop called ActiveTexture directly, past ActivateUnit. Marking the unit unknown makes
    // the next ActivateUnit select its unit in GL, even unit 0.
    m_ActiveUnit = -1;
    gGLES.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    gGLES.LightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0F);
    m_Mirrored = m_RevertBackfacing = false;
    ApplyFrontFace();
    delete m_StreamingBuffer;
    m_StreamingBuffer = nullptr;
    // Forget the last combiners as well: the units' combiner words were just reset, so an earlier
    // set no longer describes them.
    m_LastCombinerSet = nullptr;
    m_LastCombinerSheet = nullptr;
    // GL's matrices follow the cache, so what the queries answer is what
    // GL draws with.
    gGLES.MatrixMode(GL_PROJECTION);
    gGLES.LoadIdentity();
    gGLES.MatrixMode(GL_MODELVIEW);
    gGLES.LoadIdentity();
    ResetClientArrays();
}

// Mirroring and the reversal request each flip the winding, and two flips cancel. With neither or
// both set the front is GL_CW, with exactly one it is GL_CCW. Call it after changing either flag.
void GfxDeviceGLES::ApplyFrontFace()
{
    // Clockwise front faces are this engine's default.
    gGLES.FrontFace(m_Mirrored != m_RevertBackfacing ? GL_CCW : GL_CW);
}

void GfxDeviceGLES::SetRevertBackfacing(bool enable)
{
    if (enable == m_RevertBackfacing)
        return;
    m_RevertBackfacing = enable;
    ApplyFrontFace();
}

// Rescaling multiplies normals by one factor taken from the modelview, which restores unit length
// only under uniform scale and unit input normals. Modes other than scale and disabled get full
// normalisation, which handles the rest at a higher cost.
void GfxDeviceGLES::SetNormalizeAndBackface(int mode, bool mirrored)
{
    if (mode != m_NormalizeMode)
    {
        if (mode == kNormalizationScale)
        {
            gGLES.Disable(GL_NORMALIZE);
            gGLES.Enable(GL_RESCALE_NORMAL);
        }
        else if (mode == kNormalizationDisabled)
        {
            gGLES.Disable(GL_NORMALIZE);
            gGLES.Disable(GL_RESCALE_NORMAL);
        }
        else
        {
            gGLES.Enable(GL_NORMALIZE);
            gGLES.Disable(GL_RESCALE_NORMAL);
        }
        m_NormalizeMode = mode;
    }
    if (mirrored != m_Mirrored)
    {
        m_Mirrored = mirrored;
        ApplyFrontFace();
    }
}

// The state lives in m_BlendStates and belongs to the device, so callers must not delete it. Map
// nodes do not move when others are added, so the returned pointer stays good as the map grows.
DeviceBlendState* GfxDeviceGLES::MakeBlendState(const GfxBlendState& state)
{
    return &FindOrMakeState(m_BlendStates, state, [&](DeviceBlendStateGLES& made) {
        made.glSrc = GLBlendSourceFactorES1(state.srcBlend);
        made.glDst = GLBlendDestinationFactorES1(state.dstBlend);
        made.glSrcAlpha = GLBlendSourceFactorES1(state.srcBlendAlpha);
        made.glDstAlpha = GLBlendDestinationFactorES1(state.dstBlendAlpha);
        made.glAlphaFunc = GLCompareFunctionES1(state.alphaTest);
    });
}

void GfxDeviceGLES::BindBlendState(const DeviceBlendState* base, float alphaRef)
{
    if (!SwitchBlendState(base, alphaRef))
        return;
    const DeviceBlendStateGLES* state = static_cast<const DeviceBlendStateGLES*>(base);
    const GfxBlendState& desc = state->sourceState;
    ApplyColorWriteMask(desc);

    // One and zero for both colour and alpha just replace the target, so blending is switched off
    // rather than run with those factors.
    bool blending = !(desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero && desc.srcBlendAlpha == kBlendOne &&
                      desc.dstBlendAlpha == kBlendZero);
    if (blending)
    {
        // A factor the API lacks turns blending off with a warning, so the geometry draws opaque.
        // The destination is checked first, so if both factors are unsupported only that one is
        // reported.
        if (desc.dstBlend == kBlendDstColor || desc.dstBlend == kBlendOneMinusDstColor ||
            desc.dstBlend == kBlendSrcAlphaSaturate)
        {
            WarningString("Blend mode not supported by OpenGLES! Check destination factor");
            blending = false;
        }
        else if (desc.srcBlend == kBlendSrcColor || desc.srcBlend == kBlendOneMinusSrcColor)
        {
            WarningString("Blend mode not supported by OpenGLES! Check source factor");
            blending = false;
        }
    }
    if (!blending)
    {
        if (m_BlendEnabled != 0)
        {
            gGLES.Disable(GL_BLEND);
            m_BlendEnabled = 0;
        }
    }
    else
    {
        if (int(state->glSrc) != m_BlendSrc || int(state->glDst) != m_BlendDst ||
            int(state->glSrcAlpha) != m_BlendSrcAlpha || int(state->glDstAlpha) != m_BlendDstAlpha)
        {
            // ES 1.1 has no separate alpha factors: they are recorded only.
            gGLES.BlendFunc(state->glSrc, state->glDst);
            m_BlendSrc = int(state->glSrc);
            m_BlendDst = int(state->glDst);
            m_BlendSrcAlpha = int(state->glSrcAlpha);
            m_BlendDstAlpha = int(state->glDstAlpha);
        }
        if (m_BlendEnabled != 1)
        {
            gGLES.Enable(GL_BLEND);
            m_BlendEnabled = 1;
        }
    }

    // On PowerVR a test against a reference of 0.01 or less is dropped, since alpha testing is
    // costly on these tile-based chips. Fragments at or below the reference then pass too. For
    // example, Greater with 0.005 runs without a test, while Greater with 0.5 keeps it.
    int alphaFunc = desc.alphaTest;
    if (alphaFunc == kFuncGreater && alphaRef <= 0.01F && DeviceCaps.gles.isPowerVR)
        alphaFunc = kFuncDisabled;
    // Compares the function after the PowerVR substitution, so the cache holds what GL was told.
    // This return ends the method, so state unrelated to the alpha test must be handled above it.
    if (alphaFunc == m_AlphaFunc && alphaRef == m_AlphaRef)
        return;
    if (alphaFunc == kFuncDisabled)
        gGLES.Disable(GL_ALPHA_TEST);
    else
    {
        gGLES.AlphaFunc(GLCompareFunctionES1(alphaFunc), alphaRef);
        gGLES.Enable(GL_ALPHA_TEST);
    }
    m_AlphaFunc = alphaFunc;
    m_AlphaRef = alphaRef;
}

// Binding null only forgets the object: GL and the per-value cache keep their settings and still
// agree. Two different objects with equal values cost no GL calls, as each value is compared as
// well.
void GfxDeviceGLES::BindDepthState(const DeviceDepthState* base)
{
    const DeviceDepthStateGL* state = static_cast<const DeviceDepthStateGL*>(base);
    if (state == m_BoundDepth)
        return;
    m_BoundDepth = state;
    if (state == nullptr)
        return;
    const GfxDepthState& desc = state->sourceState;
    if (desc.depthFunc != m_DepthFunc)
    {
        if (desc.depthFunc == kFuncDisabled)
            gGLES.Disable(GL_DEPTH_TEST);
        else
        {
            gGLES.DepthFunc(state->glFunc);
            gGLES.Enable(GL_DEPTH_TEST);
        }
        m_DepthFunc = desc.depthFunc;
    }
    const int write = desc.depthWrite ? 1 : 0;
    if (write != m_DepthWrite)
    {
        gGLES.DepthMask(write ? GL_TRUE : GL_FALSE);
        m_DepthWrite = write;
    }
}

void GfxDeviceGLES::BindStencilState(const DeviceStencilState* base, int stencilRef)
{
    if (!SwitchStencilState(base, stencilRef))
        return;
    // Front values drive GL; ES 1.1 has no separate back-face stencil.
    const DeviceStencilStateGL* state = static_cast<const DeviceStencilStateGL*>(base);
    const GfxStencilState& desc = state->sourceState;
    if (desc.stencilEnable)
        gGLES.Enable(GL_STENCIL_TEST);
    else
        gGLES.Disable(GL_STENCIL_TEST);
    // There is no per-value cache here: once SwitchStencilState lets a change through, function,
    // operations and write mask are sent together. The reference is not part of the state object,
    // which is why it travels beside it.
    gGLES.StencilFunc(state->glFuncFront, stencilRef, GLuint(desc.readMask));
    gGLES.StencilOp(state->glFailFront, state->glZFailFront, state->glPassFront);
    gGLES.StencilMask(GLuint(desc.writeMask));
    m_StencilRef = stencilRef;
}

void GfxDeviceGLES::BindRasterState(const DeviceRasterState* base)
{
    m_BoundRaster = base;
    if (base == nullptr)
        return;
    const GfxRasterState& desc = base->sourceState;
    if (desc.cullMode != m_CullMode)
    {
        if (desc.cullMode == kCullBack)
        {
            gGLES.CullFace(GL_BACK);
            gGLES.Enable(GL_CULL_FACE);
        }
        else if (desc.cullMode == kCullFront)
        {
            gGLES.CullFace(GL_FRONT);
            gGLES.Enable(GL_CULL_FACE);
        }
        else
            gGLES.Disable(GL_CULL_FACE);
        m_CullMode = desc.cullMode;
    }
    // The offset stays enabled if either part is nonzero: a factor of 0 with units of -1 still
    // needs it. Both parts are compared and sent together because GL takes them in one call.
    const float factor = desc.slopeScaledDepthBias;
    const float units = float(desc.depthBias);
    if (factor != m_PolygonOffsetFactor || units != m_PolygonOffsetUnits)
    {
        gGLES.PolygonOffset(factor, units);
        if (factor == 0.0F && units == 0.0F)
            gGLES.Disable(GL_POLYGON_OFFSET_FILL);
        else
            gGLES.Enable(GL_POLYGON_OFFSET_FILL);
        m_PolygonOffsetFactor = factor;
        m_PolygonOffsetUnits = units;
    }
}

// Starts a new view with an identity world, so a world matrix loaded earlier is dropped and has to
// be loaded again. GL then holds the view alone, which matches m_View times m_World.
void GfxDeviceGLES::LoadViewMatrix(const Matrix4x4f& matrix)
{
    gGLES.MatrixMode(GL_MODELVIEW);
    gGLES.LoadMatrixf(matrix.GetPtr());
    m_World.SetIdentity();
    m_View = matrix;
}

void GfxDeviceGLES::LoadWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    Matrix4x4f modelView;
    MultiplyMatrices4x4(m_View, m_World, modelView);
    // No matrix mode is selected here; GL_MODELVIEW must already be current. Left in another mode,
    // this load would overwrite the projection or a texture matrix.
    gGLES.LoadMatrixf(modelView.GetPtr());
}

void GfxDeviceGLES::LoadProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    gGLES.MatrixMode(GL_PROJECTION);
    gGLES.LoadMatrixf(matrix.GetPtr());
    // Put the mode back, as LoadWorldMatrix and LoadLight load without selecting one.
    gGLES.MatrixMode(GL_MODELVIEW);
}

void GfxDeviceGLES::GetModelView(Matrix4x4f& out)
{
    gGLES.GetFloatv(GL_MODELVIEW_MATRIX, out.GetPtr());
}

// The unnamed flag asks for separate specular, which ES 1.1 cannot do, so it is ignored. Colour
// material in ES 1.1 tracks ambient and diffuse together; another enabled mode gets a warning and
// that same tracking.
void GfxDeviceGLES::SetFixedLighting(bool on, bool, int colorMaterial)
{
    const int enabled = on ? 1 : 0;
    if (enabled != m_LightingEnabled)
    {
        if (on)
            gGLES.Enable(GL_LIGHTING);
        else
            gGLES.Disable(GL_LIGHTING);
        m_LightingEnabled = enabled;
    }
    if (colorMaterial != m_ColorMaterialMode)
    {
        if (colorMaterial != kColorMatDisabled)
        {
            if (colorMaterial != kColorMatAmbientAndDiffuse)
                WarningString("Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!");
            gGLES.Enable(GL_COLOR_MATERIAL);
        }
        else
        {
            gGLES.Disable(GL_COLOR_MATERIAL);
            // Colour material wrote the vertex colours over these.
            SetUnknown(m_MaterialAmbient);
            SetUnknown(m_MaterialDiffuse);
        }
        m_ColorMaterialMode = colorMaterial;
    }
}

void GfxDeviceGLES::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                const float emissive[4], float shininess)
{
    // Ambient, specular and emission are sent with alpha 1 and cached in that form, so a differing
    // input alpha causes no extra call. Diffuse keeps its own alpha, because GL takes the alpha of
    // a lit vertex from the diffuse material.
    const float ambientOpaque[4] = {ambient[0], ambient[1], ambient[2], 1.0F};
    if (!SameColor(ambientOpaque, m_MaterialAmbient))
    {
        gGLES.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambientOpaque);
        Store(m_MaterialAmbient, ambientOpaque);
    }
    if (!SameColor(diffuse, m_MaterialDiffuse))
    {
        gGLES.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        Store(m_MaterialDiffuse, diffuse);
    }
    const float specularOpaque[4] = {specular[0], specular[1], specular[2], 1.0F};
    if (!SameColor(specularOpaque, m_MaterialSpecular))
    {
        gGLES.Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specularOpaque);
        Store(m_MaterialSpecular, specularOpaque);
    }
    const float emissionOpaque[4] = {emissive[0], emissive[1], emissive[2], 1.0F};
    if (!SameColor(emissionOpaque, m_MaterialEmission))
    {
        gGLES.Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, emissionOpaque);
        Store(m_MaterialEmission, emissionOpaque);
    }
    if (shininess != m_Shininess)
    {
        // Maps 0..1 to GL's exponent range of 0..128 and clamps outside it: 0.5 gives 64, 2 gives
        // 128 and -0.2 gives 0. The cache keeps the unclamped input, since that is what the next
        // call is compared with.
        const float exponent = shininess < 0.0F ? 0.0F : (shininess < 1.0F ? shininess : 1.0F) * 128.0F;
        gGLES.Materialf(GL_FRONT_AND_BACK, GL_SHININESS, exponent);
        m_Shininess = shininess;
    }
    // Colour material overwrites what it tracks at every draw.
    if (m_ColorMaterialMode == kColorMatDisabled || m_ColorMaterialMode == kColorMatAmbientAndDiffuse)
    {
        SetUnknown(m_MaterialAmbient);
        SetUnknown(m_MaterialDiffuse);
    }
    else if (m_ColorMaterialMode == kColorMatEmission)
        SetUnknown(m_MaterialEmission);
}

void GfxDeviceGLES::SetColor(const float color[4])
{
    if (SameColor(color, m_CurrentColor))
        return;
    gGLES.Color4f(color[0], color[1], color[2], color[3]);
    Store(m_CurrentColor, color);
    GLColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES::LoadAmbient(const float ambient[4])
{
    if (SameColor(ambient, m_LightModelAmbient))
        return;
    gGLES.LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    Store(m_LightModelAmbient, ambient);
}

void GfxDeviceGLES::LoadLight(int index, const GfxVertexLight& data)
{
    if (index < 0 || index >= kMaxLights || index >= DeviceCaps.maxLights)
        return;
    LightStateGLES& record = m_Lights[index];
    const GLenum light = GL_LIGHT0 + GLenum(index);
    if (record.enabled != 1)
    {
        gGLES.Enable(light);
        record.enabled = 1;
    }
    // GL takes light positions through the current modelview: lights are in
    // world space, so the view alone must be current while they are set.
    const bool objectLoaded = !m_World.IsIdentity();
    if (objectLoaded)
        gGLES.LoadMatrixf(m_View.GetPtr());
    float position[4] = {data.position.x, data.position.y, data.position.z, data.position.w};
    // A w of 0 marks a directional light. GL expects the vector pointing towards the light, so the
    // incoming direction is turned round: (0, -1, 0) is sent as (0, 1, 0).
    if (data.position.w == 0.0F)
    {
        position[0] = -position[0];
        position[1] = -position[1];
        position[2] = -position[2];
    }
    gGLES.Lightfv(light, GL_POSITION, position);
    const bool spot = data.spotAngle > 0.0F;
    if (spot)
    {
        const float direction[4] = {data.spotDirection.x, data.spotDirection.y, data.spotDirection.z, 0.0F};
        gGLES.Lightfv(light, GL_SPOT_DIRECTION, direction);
    }
    // Put view times world back before leaving, or the next object would be drawn without its
    // world matrix.
    if (objectLoaded)
    {
        Matrix4x4f modelView;
        MultiplyMatrices4x4(m_View, m_World, modelView);
        gGLES.LoadMatrixf(modelView.GetPtr());
    }
    const float color[4] = {data.color.r, data.color.g, data.color.b, data.color.a};
    gGLES.Lightfv(light, GL_DIFFUSE, color);
    gGLES.Lightfv(light, GL_SPECULAR, color);
    gGLES.Lightfv(light, GL_AMBIENT, kZeroColor);
    // Only the constant and quadratic terms are set, giving 1 / (1 + q * d * d): with q = 4 at
    // distance 0.5 the light is at half strength.
    if (data.quadAtten != record.quadraticAttenuation)
    {
        gGLES.Lightf(light, GL_CONSTANT_ATTENUATION, 1.0F);
        gGLES.Lightf(light, GL_QUADRATIC_ATTENUATION, data.quadAtten);
        record.quadraticAttenuation = data.quadAtten;
    }
    const float spotAngle = spot ? data.spotAngle : -1.0F;
    if (spotAngle != record.spotAngle)
    {
        if (!spot)
            gGLES.Lightf(light, GL_SPOT_CUTOFF, 180.0F);
        else
        {
            // The engine's angle spans the whole cone while GL's cutoff is measured from the axis,
            // hence the half. An angle of 60 gives a cutoff of 30 and an exponent of 18 - 6 = 12;
            // wider cones get a softer falloff.
            gGLES.Lightf(light, GL_SPOT_CUTOFF, spotAngle * 0.5F);
            gGLES.Lightf(light, GL_SPOT_EXPONENT, 18.0F - 0.1F * spotAngle);
        }
        record.spotAngle = spotAngle;
    }
}

// Switches off the lights from startLight up: 3 leaves lights 0 to 2 alone. A light in the unknown
// state is disabled too, as only a recorded 0 is skipped. LoadLight sends the colours on every
// call, so the black diffuse needs no cache entry.
void GfxDeviceGLES::DisableLightsFrom(int startLight)
{
    const int last = DeviceCaps.maxLights < kMaxLights ? DeviceCaps.maxLights : kMaxLights;
    for (int index = startLight < 0 ? 0 : startLight; index < last; ++index)
    {
        LightStateGLES& record = m_Lights[index];
        if (record.enabled == 0)
            continue;
        const GLenum light = GL_LIGHT0 + GLenum(index);
        gGLES.Lightfv(light, GL_DIFFUSE, kZeroColor);
        gGLES.Disable(light);
        record.enabled = 0;
    }
}

void GfxDeviceGLES::FogOn(const FogParams& fog)
{
    static const GLfixed kModes[4] = {GL_LINEAR, GL_LINEAR, GL_EXP, GL_EXP2};
    FogParams& cache = m_FogParams;
    if (fog.mode != cache.mode)
    {
        // Enabling fog hangs on the mode change. FogOff records kFogDisabled, so the next FogOn
        // with a real mode differs and switches fog back on. A mode outside the table is treated
        // as linear.
        gGLES.Fogx(GL_FOG_MODE, kModes[fog.mode >= 0 && fog.mode < 4 ? fog.mode : 0]);
        gGLES.Enable(GL_FOG);
        cache.mode = fog.mode;
    }
    if (fog.start != cache.start)
    {
        gGLES.Fogf(GL_FOG_START, fog.start);
        cache.start = fog.start;
    }
    if (fog.end != cache.end)
    {
        gGLES.Fogf(GL_FOG_END, fog.end);
        cache.end = fog.end;
    }
    if (fog.density != cache.density)
    {
        gGLES.Fogf(GL_FOG_DENSITY, fog.density);
        cache.density = fog.density;
    }
    if (!(fog.color == cache.color))
    {
        const float color[4] = {fog.color.r, fog.color.g, fog.color.b, fog.color.a};
        gGLES.Fogfv(GL_FOG_COLOR, color);
        cache.color = fog.color;
    }
}

void GfxDeviceGLES::FogOff()
{
    if (m_FogParams.mode == kFogDisabled)
        return;
    // Density is zeroed in GL and cache together, so a later FogOn with a density of 0.02 sees a
    // difference and sends it again.
    gGLES.Fogf(GL_FOG_DENSITY, 0.0F);
    gGLES.Disable(GL_FOG);
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0F;
}

void GfxDeviceGLES::ActivateUnit(int unit)
{
    if (unit == m_ActiveUnit)
        return;
    gGLES.ActiveTexture(GL_TEXTURE0 + GLenum(unit));
    m_ActiveUnit = unit;
}

// Bit n of each mask mirrors the need flag of unit n, which lets the queries over all units be a
// single comparison. Call it whenever a unit's flags change: a sphere map on unit 2 sets bit value
// 4 in the normal mask and clears it in the position mask.
void GfxDeviceGLES::UpdateTexGenMasks(int unit)
{
    const TextureUnitStateGLES& state = m_Units[unit];
    const uint32_t bit = 1u << unit;
    m_TexGenPositionUnits = (m_TexGenPositionUnits & ~bit) | (state.texGenNeedsPosition ? bit : 0u);
    m_TexGenNormalUnits = (m_TexGenNormalUnits & ~bit) | (state.texGenNeedsNormal ? bit : 0u);
}

void GfxDeviceGLES::SetTexture(int, int unit, int, TextureName texture, int, float bias)
{
    if (!IsTextureUnitInUse(unit))
        return;
    ActivateUnit(unit);
    TextureUnitStateGLES& state = m_Units[unit];
    if (state.enabled && state.boundTexture == texture)
        return;
    gGLES.Enable(GL_TEXTURE_2D);
    gGLES.BindTexture(GL_TEXTURE_2D, GLuint(texture));
    state.enabled = true;
    state.boundTexture = texture;
    UpdateTexGenMasks(unit);
    // The bias is sent to the active unit, so it relies on ActivateUnit above. An infinite bias is
    // never sent and leaves the earlier one in place.
    if (DeviceCaps.hasMipLevelBias && bias != state.mipBias && !std::isinf(bias))
    {
        gGLES.TexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
        state.mipBias = bias;
    }
}

// Records the transform without calling GL; PrepareDraw loads it. A null matrix counts as
// identity. The need flags tell the buffers what to feed as texture coordinates: positions for
// object and eye-linear generation, normals for the sphere map.
void GfxDeviceGLES::SetTextureTransform(int unit, int, int texGen, bool identity, const float matrix[16])
{
    if (unit < 0 || unit >= kMaxTextureUnits)
        return;
    TextureUnitStateGLES& state = m_Units[unit];
    state.texGenNeedsPosition = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    state.texGenNeedsNormal = texGen == kTexGenSphereMap;
    state.texGen = texGen;
    if (identity || matrix == nullptr)
        state.matrix.SetIdentity();
    else
        state.matrix = Matrix4x4f(matrix);
    state.identity = identity || matrix == nullptr;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES::LoadTextureMatrix(const Matrix4x4f& matrix)
{
    gGLES.MatrixMode(GL_TEXTURE);
    gGLES.LoadMatrixf(matrix.GetPtr());
}

bool GfxDeviceGLES::PrepareDraw(bool)
{
    // A property block counts for one draw.
    m_PropertyOverrides = nullptr;
    // ES 1.1 has no texture-coordinate generation: the buffers feed
    // positions or normals as texture coordinates and the texture matrix
    // maps them as the generation mode would.
    const int units = DeviceCaps.maxTexUnits < kMaxTextureUnits ? DeviceCaps.maxTexUnits : kMaxTextureUnits;
    bool textureMode = false;
    for (int unit = 0; unit < units; ++unit)
    {
        TextureUnitStateGLES& state = m_Units[unit];
        if (!state.enabled)
            continue;
        const int texGen = state.texGen < 0 ? kTexGenDisabled : state.texGen;
        if (texGen == kTexGenDisabled || texGen == kTexGenObject)
        {
            // An identity matrix is loaded once and then skipped, while other matrices are loaded
            // at each draw. Every path that puts something else into the unit's texture matrix
            // must clear identityLoaded, or a later identity would be skipped wrongly.
            if (state.identity && state.identityLoaded)
                continue;
            ActivateUnit(unit);
            if (state.identity)
            {
                gGLES.MatrixMode(GL_TEXTURE);
                gGLES.LoadIdentity();
            }
            else
                LoadTextureMatrix(state.matrix);
            textureMode = true;
            state.identityLoaded = state.identity;
            continue;
        }
        ActivateUnit(unit);
        textureMode = true;
        state.identityLoaded = false;
        Matrix4x4f modelView;
        MultiplyMatrices4x4(m_View, m_World, modelView);
        if (texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
        {
            gGLES.MatrixMode(GL_TEXTURE);
            gGLES.LoadIdentity();
            WarningString("TexGen cube modes are not supported by OpenGLES!");
        }
        else if (texGen == kTexGenEyeLinear)
            LoadTextureMatrix(state.matrix * modelView);
        else
        {
            // Sphere map from the normals: the eye-space normal's x and y
            // scaled into 0..1. A normal has no position, so the modelview's
            // translation is left out (texture coordinates carry q = 1).
            const Vector3f axis = modelView.GetAxisX();
            // The axis length is the modelview's scale, taken to be uniform, and dividing by it
            // keeps the result in range. At scale 2, s is 0.25: a unit normal along eye x becomes
            // 2 * 0.25 + 0.5 = 1, and one facing the eye gives 0.5, 0.5. A zero axis maps every
            // normal to the centre.
            const float length = sqrtf(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
            const float s = length > 0.0F ? 0.5F / length : 0.0F;
            Matrix4x4f scale;
            scale.SetScale(Vector3f(s, s, 0.0F));
            scale.SetPosition(Vector3f(0.5F, 0.5F, 0.0F));
            modelView.SetPosition(Vector3f(0.0F, 0.0F, 0.0F));
            LoadTextureMatrix(state.matrix * scale * modelView);
        }
    }
    // Restore the resting mode only if a texture matrix was loaded; when the loop skipped every
    // unit, no extra GL call is made.
    if (textureMode)
        gGLES.MatrixMode(GL_MODELVIEW);
    return true;
}

void GfxDeviceGLES::BindShaders(GpuProgram* vertexProgram, const ShaderPropertySheet*)
{
    // A null program is the normal case for fixed-function passes and passes silently.
    if (vertexProgram != nullptr)
        ErrorString("Shaders are not supported by OpenGLES!");
}

void GfxDeviceGLES::FreeProgram(GpuProgram* program)
{
    delete program;
}

VBO* GfxDeviceGLES::NewVertexBuffer()
{
    VBO* vbo = new GLESVBO();
    RegisterVertexBuffer(vbo);
    return vbo;
}

// Created on first use and owned by the device. Fetch it anew for each use rather than keeping the
// reference, since InvalidateState deletes the buffer.
DynamicVBO& GfxDeviceGLES::StreamingVertexBuffer()
{
    if (m_StreamingBuffer == nullptr)
        m_StreamingBuffer = new DynamicGLESVBO();
    return *m_StreamingBuffer;
}

void GfxDeviceGLES::RebuildGpuObjects()
{
    // The flag covers the steps that still deal with GL names from before the rebuild, including
    // the first InvalidateState, which deletes the streaming buffer.
    m_ForgettingLostNames = true;
    RecreateAllVertexBuffers();
    m_Framebuffer = 0;
    ResetRenderSurfaceStateGL();
    // The cache still describes the earlier GL state; without this, the reload could skip calls
    // whose values merely look current.
    InvalidateState();
    ReloadGpuResources(kGpuReloadAll);
    m_ForgettingLostNames = false;
    // Reloading may bind and set state of its own, so drawing starts again from the defaults.
    InvalidateState();
}
