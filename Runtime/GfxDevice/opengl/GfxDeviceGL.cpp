#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"

#include "Runtime/GfxDevice/opengl/GLApi.h"
#include "Runtime/GfxDevice/opengl/RenderSurfaceGL.h"

unsigned GLCompareFunction(int function)
{
    static const unsigned kFunctions[kFuncCount] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return function >= 0 && function < kFuncCount ? kFunctions[function] : GL_ALWAYS;
}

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
    ResetImmediateVertex();
}

GfxDeviceGL::~GfxDeviceGL() = default;

void GfxDeviceGL::InvalidateStateCache()
{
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
    memset(m_Viewport, 0, sizeof(m_Viewport));
    memset(m_ScissorRect, 0, sizeof(m_ScissorRect));
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_ImmediateVertices.clear();
}

void GfxDeviceGL::Clear(uint32_t flags, const float color[4], float depth, int stencil)
{
    EnsureMainFramebufferKnownGL(m_GL);
    GLbitfield bits = 0;
    // A depth-only target has a placeholder colour buffer nobody reads.
    if ((flags & kGfxClearColor) && CurrentTargetHasColorGL())
    {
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

DeviceDepthState* GfxDeviceGL::MakeDepthState(const GfxDepthState& state)
{
    auto inserted = m_DepthStates.insert(std::make_pair(state, DeviceDepthStateGL()));
    DeviceDepthStateGL& result = inserted.first->second;
    if (inserted.second)
    {
        result.sourceState = state;
        result.glFunc = GLCompareFunction(state.depthFunc);
    }
    return &result;
}

DeviceStencilState* GfxDeviceGL::MakeStencilState(const GfxStencilState& state)
{
    auto inserted = m_StencilStates.insert(std::make_pair(state, DeviceStencilStateGL()));
    DeviceStencilStateGL& result = inserted.first->second;
    if (inserted.second)
    {
        result.sourceState = state;
        result.glFuncFront = GLCompareFunction(state.stencilFuncFront);
        result.glFailFront = GLStencilOperation(state.stencilFailOpFront);
        result.glZFailFront = GLStencilOperation(state.stencilZFailOpFront);
        result.glPassFront = GLStencilOperation(state.stencilPassOpFront);
        result.glFuncBack = GLCompareFunction(state.stencilFuncBack);
        result.glFailBack = GLStencilOperation(state.stencilFailOpBack);
        result.glZFailBack = GLStencilOperation(state.stencilZFailOpBack);
        result.glPassBack = GLStencilOperation(state.stencilPassOpBack);
    }
    return &result;
}

DeviceRasterState* GfxDeviceGL::MakeRasterState(const GfxRasterState& state)
{
    auto inserted = m_RasterStates.insert(std::make_pair(state, DeviceRasterStateGL()));
    if (inserted.second)
        inserted.first->second.sourceState = state;
    return &inserted.first->second;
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
    memcpy(values, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceGL::SetScissorRect(int x, int y, int width, int height)
{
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
