/*
 * Filters render-state changes against cached values and passes surface work to the device's
 * function table. StartUp resets GL and the cache; after that the Make functions hand out cached
 * state objects, and the Switch functions compare them by address with the bound ones to decide
 * whether GL must be called. Code that changes GL behind a bound object, such as Clear, or changes
 * what it depends on, such as BindRenderTarget, nulls the bound pointer so that the next bind goes
 * through. Surface operations first make sure the shared framebuffer exists.
 */
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/MainFramebuffer.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengl/GLApi.h"
#include "Runtime/GfxDevice/opengl/RenderSurfaceGL.h"

unsigned GLCompareFunction(int function)
{
    // Indexed by the engine's value, so the order matters: 2 gives GL_LESS and 4 gives GL_LEQUAL.
    // Values outside the table, such as -1, fall back to GL_ALWAYS.
    static const unsigned kFunctions[kFuncCount] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return function >= 0 && function < kFuncCount ? kFunctions[function] : GL_ALWAYS;
}

// The caller provides room for 6 * quads indices. Quad 1 starts at vertex 4 and gets 5, 6, 4 and
// 6, 7, 4. Indices are 16 bits wide, so 16384 quads (last vertex 65535) are the most before they
// wrap.
void FillQuadIndices(uint16_t* indices, int quads)
{
    for (int q = 0; q < quads; ++q)
    {
        const uint16_t a = uint16_t(4 * q);
        uint16_t* quad = &indices[size_t(q) * 6];
        quad[0] = uint16_t(a + 1);
        quad[1] = uint16_t(a + 2);
        quad[2] = a;
        quad[3] = uint16_t(a + 2);
        quad[4] = uint16_t(a + 3);
        quad[5] = a;
    }
}

GfxDeviceGL::GfxDeviceGL(GLApi& gl, const GLDeviceTraits& traits) : m_GL(gl), m_Traits(traits)
{
    // CurrentVertex has no initial values of its own, so it must be set before the first GLVertex
    // copies it.
    ResetImmediateVertex();
}

GfxDeviceGL::~GfxDeviceGL()
{
    // The name stays 0 if no surface ever needed the framebuffer.
    if (m_Framebuffer != 0 && m_GL.DeleteFramebuffers != nullptr)
        m_GL.DeleteFramebuffers(1, &m_Framebuffer);
    ResetRenderSurfaceStateGL();
}

void GfxDeviceGL::StartUp(int renderer)
{
    // With no current device, null is remembered and put back at the end.
    GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(this);
    ResetRenderSurfaceStateGL();
    InvalidateState();
    SetGfxDevice(previous);
    m_Renderer = renderer;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
}

void GfxDeviceGL::InvalidateStateCache()
{
    // No real setting equals these values, so the next comparison always differs and the call
    // reaches GL.
    m_DepthFunc = m_DepthWrite = -1;
    m_BlendEnabled = m_BlendSrc = m_BlendDst = m_BlendSrcAlpha = m_BlendDstAlpha = -1;
    m_AlphaFunc = -1;
    m_AlphaRef = -1.0F;
    m_CullMode = -1;
    m_ScissorEnabled = -1;
    m_PolygonOffsetFactor = m_PolygonOffsetUnits = -1000.0F;
    m_ColorWriteMask = -1;
    // The bound state objects go too: a reset (or a new context) leaves GL's
    // depth and stencil state unknown, so binding the same object again must
    // reach GL.
    m_BoundBlend = nullptr;
    m_BoundDepth = nullptr;
    m_BoundStencil = nullptr;
    m_BoundRaster = nullptr;
    m_StencilRef = -1;
    // Only the shadow copies are zeroed; GL is not called. GetViewport returns zeros until the
    // next SetViewport.
    memset(m_Viewport, 0, sizeof(m_Viewport));
    memset(m_ScissorRect, 0, sizeof(m_ScissorRect));
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_ImmediateVertices.clear();
}

// Only the requested buffers are cleared. A colour-only clear on a target without colour leaves
// bits at 0 and makes no Clear call.
void GfxDeviceGL::Clear(uint32_t flags, const float color[4], float depth, int stencil)
{
    EnsureMainFramebufferKnownGL(m_GL);
    GLbitfield bits = 0;
    // A depth-only target has a placeholder colour buffer nobody reads.
    if ((flags & kGfxClearColor) && CurrentTargetHasColorGL())
    {
        // glClear obeys the colour mask, so a mask left by a blend state would keep channels from
        // being cleared. Dropping the bound blend state makes the next bind restore its own mask.
        if (m_ColorWriteMask != kColorWriteAll)
        {
            m_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_ColorWriteMask = kColorWriteAll;
            m_BoundBlend = nullptr;
        }
        m_GL.ClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kGfxClearDepth)
    {
        // The depth mask limits glClear in the same way, so writing is turned on and the bound
        // depth state forgotten.
        m_GL.DepthMask(GL_TRUE);
        m_DepthWrite = 1;
        m_BoundDepth = nullptr;
        m_GL.ClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kGfxClearStencil)
    {
        m_GL.ClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits != 0)
        m_GL.Clear(bits);
}

bool GfxDeviceGL::SwitchBlendState(const DeviceBlendState* state, float alphaRef)
{
    // The same object with another reference still counts as a change. The reference is compared
    // here but not stored.
    if (state == m_BoundBlend && alphaRef == m_AlphaRef)
        return false;
    m_BoundBlend = state;
    return state != nullptr;
}

bool GfxDeviceGL::SwitchStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_BoundStencil && stencilRef == m_StencilRef)
        return false;
    m_BoundStencil = state;
    return state != nullptr;
}

void GfxDeviceGL::ApplyColorWriteMask(const GfxBlendState& desc)
{
    // A depth-only target has a placeholder colour buffer nobody reads.
    const int mask = CurrentTargetHasColorGL() ? desc.renderTargetWriteMask : 0;
    // Compares the mask in effect, not the one described, so one blend state can need a new call
    // after the target changes.
    if (mask == m_ColorWriteMask)
        return;
    m_GL.ColorMask((mask & kColorWriteR) != 0, (mask & kColorWriteG) != 0, (mask & kColorWriteB) != 0,
                   (mask & kColorWriteA) != 0);
    m_ColorWriteMask = mask;
}

DeviceDepthState* GfxDeviceGL::MakeDepthState(const GfxDepthState& state)
{
    // Map entries do not move when others are added, so the pointer stays valid while the entry
    // exists, and the map keeps ownership. Equal descriptions return the same pointer, which the
    // comparisons with the bound state rely on.
    return &FindOrMakeState(m_DepthStates, state,
                            [&](DeviceDepthStateGL& made) { made.glFunc = GLCompareFunction(state.depthFunc); });
}

DeviceStencilState* GfxDeviceGL::MakeStencilState(const GfxStencilState& state)
{
    return &FindOrMakeState(m_StencilStates, state, [&](DeviceStencilStateGL& made) {
        made.glFuncFront = GLCompareFunction(state.stencilFuncFront);
        made.glFailFront = GLStencilOperation(state.stencilFailOpFront);
        made.glZFailFront = GLStencilOperation(state.stencilZFailOpFront);
        made.glPassFront = GLStencilOperation(state.stencilPassOpFront);
        made.glFuncBack = GLCompareFunction(state.stencilFuncBack);
        made.glFailBack = GLStencilOperation(state.stencilFailOpBack);
        made.glZFailBack = GLStencilOperation(state.stencilZFailOpBack);
        made.glPassBack = GLStencilOperation(state.stencilPassOpBack);
    });
}

DeviceRasterState* GfxDeviceGL::MakeRasterState(const GfxRasterState& state)
{
    // Nothing needs translating to GL, so fill is empty; FindOrMakeState still stores the
    // description.
    return &FindOrMakeState(m_RasterStates, state, [](DeviceRasterStateGL&) {});
}

void GfxDeviceGL::FreeVertexBuffer(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // Unregistered while the object still exists.
    UnregisterVertexBuffer(vbo);
    delete vbo;
}

void GfxDeviceGL::PresentFrame()
{
    // Flushed first, so the frame's commands are on their way to the driver before the shell
    // presents. Without a shell this is all that happens.
    m_GL.Flush();
    if (MainFramebufferShell* shell = GetMainFramebufferShell())
        shell->PresentFrame();
}

void GfxDeviceGL::GLFinish()
{
    // Waits until GL has completed all earlier commands, unlike the Flush in PresentFrame.
    m_GL.Finish();
}

void GfxDeviceGL::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    m_GL.Viewport(x, y, width, height);
}

void GfxDeviceGL::GetViewport(int* values) const
{
    // Copies four ints, so values needs room for x, y, width and height.
    memcpy(values, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceGL::SetScissorRect(int x, int y, int width, int height)
{
    // Testing against 1 rather than 0 also covers the unknown value -1, for which the enable must
    // be sent.
    if (m_ScissorEnabled != 1)
    {
        m_GL.Enable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 1;
    }
    m_ScissorRect[0] = x;
    m_ScissorRect[1] = y;
    m_ScissorRect[2] = width;
    m_ScissorRect[3] = height;
    m_GL.Scissor(x, y, width, height);
}

void GfxDeviceGL::DisableScissor()
{
    if (m_ScissorEnabled != 0)
    {
        m_GL.Disable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 0;
    }
}

void GfxDeviceGL::GetScissorRect(int values[4]) const
{
    memcpy(values, m_ScissorRect, sizeof(m_ScissorRect));
}

unsigned GfxDeviceGL::EnsureFramebuffer()
{
    // Without render-to-texture support the name stays 0, and callers pass that 0 on.
    if (m_Framebuffer == 0 && DeviceCaps.hasRenderToTexture && m_GL.GenFramebuffers != nullptr)
        m_GL.GenFramebuffers(1, &m_Framebuffer);
    return m_Framebuffer;
}

RenderSurfaceHandle GfxDeviceGL::CreateColorSurface(TextureName texture, int width, int height, int, int dimension,
                                                    int format, uint32_t createFlags)
{
    EnsureFramebuffer();
    return m_Traits.surfaces->createColor(texture, width, height, dimension, format, createFlags);
}

RenderSurfaceHandle GfxDeviceGL::CreateDepthSurface(TextureName texture, int width, int height, int depthFormat,
                                                    uint32_t)
{
    EnsureFramebuffer();
    return m_Traits.surfaces->createDepth(texture, width, height, depthFormat);
}

void GfxDeviceGL::DestroySurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    EnsureFramebuffer();
    DestroySurfaceGL(m_GL, surface, m_Traits.surfaces->setTarget);
    if (m_Traits.resetStateAfterSurfaceDestroyed)
        InvalidateState();
}

void GfxDeviceGL::BindRenderTarget(int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                   int face, uint32_t)
{
    const unsigned framebuffer = EnsureFramebuffer();
    // Only the first colour surface is used; a count of 0 or a null array means no colour surface.
    RenderSurfaceGL* color = colorCount > 0 && colors != nullptr ? static_cast<RenderSurfaceGL*>(colors[0]) : nullptr;
    if (m_Traits.surfaces->setTarget(color, static_cast<RenderSurfaceGL*>(depth), face, framebuffer))
    {
        // The colour write mask depends on the target (none on a depth-only
        // one): the next blend state goes through again.
        m_BoundBlend = nullptr;
    }
}

void GfxDeviceGL::CopyFramebufferToTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                           int width, int height)
{
    const unsigned framebuffer = EnsureFramebuffer();
    m_Traits.surfaces->copyToTexture(static_cast<RenderSurfaceGL*>(color), static_cast<RenderSurfaceGL*>(depth), x, y,
                                     width, height, framebuffer);
}

RenderSurfaceHandle GfxDeviceGL::CurrentColorSurface() const
{
    return CurrentColorSurfaceGL();
}

RenderSurfaceHandle GfxDeviceGL::CurrentDepthSurface() const
{
    return CurrentDepthSurfaceGL();
}

int GfxDeviceGL::DefaultRenderTextureFormat() const
{
    return DefaultRenderTextureFormatGL(m_GL);
}
