#pragma once

// The half of the OpenGL ES devices that both do the same way: the shadow
// copy of the render state GL has (a value of -1, or -1.0, or -1000 for the
// polygon offset, means unknown and forces the next setting through) and its
// reset, the cached depth, stencil and raster state objects, viewport and
// scissor, the GL-level texture upload and read-back with its format table,
// the render-surface operations (over each device's surface functions,
// RenderSurfaceGL.h) and immediate-mode batching. The ES 1.1 device
// (opengles/) and the ES 2.0 device (opengles20/) derive from it and keep
// what differs: fixed-function state and texture combiners against
// generated programs, and how each binds blending, depth, stencil and
// raster state and draws.
//
// One class in several files: GfxDeviceGL.cpp holds the state cache and the
// render-surface operations, _Textures.cpp texture upload and read-back,
// _Immediate.cpp immediate mode.

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"

struct GLApi;
struct RenderSurfaceFunctionsGL;

struct DeviceDepthStateGL : DeviceDepthState
{
    unsigned glFunc;
};
struct DeviceStencilStateGL : DeviceStencilState
{
    unsigned glFuncFront, glFailFront, glZFailFront, glPassFront;
    unsigned glFuncBack, glFailBack, glZFailBack, glPassBack;
};
struct DeviceRasterStateGL : DeviceRasterState
{
};

// The GL compare function of the engine's numbering. Disabled behaves as
// always; Never is a real never-pass test.
unsigned GLCompareFunction(int function);

// How a TextureFormat reaches GL: unchanged, as its fallback (converted on
// the CPU) or decompressed to RGBA32 when the driver lacks the format.
struct UploadFormatGL
{
    int format;
    bool compressed;
    bool decompress;
};
UploadFormatGL ChooseUploadFormatGL(int format);

// What the devices differ in below the shared half.
struct GLDeviceTraits
{
    const char* apiName;         // names the device in upload errors
    unsigned bgraInternalFormat; // the internal format BGRA32 uploads with
    bool hasCubeMaps;
    int immediateTexCoordSize;   // floats of each texture coordinate an immediate vertex keeps
    int immediateFlushVertices;  // immediate geometry is drawn in pieces of about this many vertices
    const RenderSurfaceFunctionsGL* surfaces;
    bool resetStateAfterSurfaceDestroyed;
};

// Fills the index list of `quads` quads (two triangles each, four vertices apart).
void FillQuadIndices(uint16_t* indices, int quads);

// State objects are cached by the bytes of their description.
struct BytesLess
{
    template <class T> bool operator()(const T& a, const T& b) const { return memcmp(&a, &b, sizeof(T)) < 0; }
};

class GfxDeviceGL : public GfxDevice
{
public:
    enum
    {
        kMaxImmediateTexCoords = 8,
        // The immediate vertex: position, normal, colour, then the texture
        // coordinates of the eight units.
        kImmediatePositionOffset = 0,
        kImmediateNormalOffset = 12,
        kImmediateColorOffset = 24,
        kImmediateTexCoordOffset = 28,
    };

    ~GfxDeviceGL() override;

    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override;
    DeviceDepthState* MakeDepthState(const GfxDepthState& state) override;
    DeviceStencilState* MakeStencilState(const GfxStencilState& state) override;
    DeviceRasterState* MakeRasterState(const GfxRasterState& state) override;

    const Matrix4x4f& QueryWorldMatrix() const override { return m_World; }
    const Matrix4x4f& QueryViewMatrix() const override { return m_View; }
    const Matrix4x4f& QueryProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }

    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int* values) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    void GetScissorRect(int values[4]) const override;

    void SetTextureParams(TextureName texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap,
                          int colorSpace) override;
    bool UploadImage2D(TextureName texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                       int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int lightmapFormat = 0,
                       int colorSpace = 0) override;
    bool UpdateImage2DRect(TextureName texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                           int width, int height, int format) override;
    bool UploadImageCube(TextureName texture, const uint8_t* data, int dataSize, int faceDataSize, int faceSize,
                         int format, int mipCount, uint32_t uploadFlags) override;
    void UploadImage3D(TextureName texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                       int format, int mipCount, uint32_t uploadFlags) override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadPixelsToImage(const PixelImageRef& image, int x, int y, int width, int height, int destinationX,
                           int destinationY) override;

    void FreeVertexBuffer(VBO* vbo) override;

    RenderSurfaceHandle CreateColorSurface(TextureName texture, int width, int height, int volumeDepth, int dimension,
                                           int format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateDepthSurface(TextureName texture, int width, int height, int depthFormat,
                                           uint32_t createFlags) override;
    void DestroySurface(RenderSurfaceHandle& surface) override;
    void BindRenderTarget(int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int face,
                          uint32_t flags) override;
    void CopyFramebufferToTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                  int height) override;
    // The framebuffer render surfaces are attached to, made on first need.
    unsigned EnsureFramebuffer();
    RenderSurfaceHandle CurrentColorSurface() const override;
    RenderSurfaceHandle CurrentDepthSurface() const override;
    int DefaultRenderTextureFormat() const override;
    int DefaultHDRRenderTextureFormat() const override { return DefaultRenderTextureFormat(); }

    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    // The shell presents the main renderbuffer; the device only hands the
    // frame's commands to the driver.
    void PresentFrame() override;
    void GLFinish() override;

    void GLBegin(int primitive) override;
    void GLVertex(float x, float y, float z) override;
    void GLNormal(float x, float y, float z) override;
    void GLColor(float r, float g, float b, float a) override;
    void GLTexCoord(float x, float y, float z) override;
    void GLMultiTexCoord(int unit, float x, float y, float z) override;
    void GLEnd() override;

    // The number of immediate vertices drawn at most in one piece (a little
    // more where the primitive's boundary comes later).
    int GetImmediateFlushVertices() const { return m_Traits.immediateFlushVertices; }
    // The GL entry points of a texture format: internal format (0: cannot
    // be uploaded unchanged), pixel format, type and the fallback format.
    struct TextureFormatGL
    {
        unsigned internalFormat;
        unsigned format;
        unsigned type;
        int fallback;
    };
    TextureFormatGL GetTextureFormatGL(int format) const;
    // The table of GL entry points the device calls.
    GLApi& GetGLApi() const { return m_GL; }

protected:
    GfxDeviceGL(GLApi& gl, const GLDeviceTraits& traits);
    // Resets GL and the caches for a new device of the renderer, the device
    // current meanwhile (buffers, surfaces and programs call back into it).
    void StartUp(int renderer);

    // Forgets what GL holds: every cached value unknown, no state object
    // bound, identity matrices, no viewport or scissor, no immediate geometry.
    void InvalidateStateCache();
    // Whether the blend (stencil) state and reference must reach GL: false
    // for the bound one again, and for none; the state is bound either way.
    bool SwitchBlendState(const DeviceBlendState* state, float alphaRef);
    bool SwitchStencilState(const DeviceStencilState* state, int stencilRef);
    // The blend state's colour write mask on the current target (none on a
    // depth-only one), unless GL has it.
    void ApplyColorWriteMask(const GfxBlendState& desc);
    // The cached state object of the description, made by fill the first
    // time it is asked for.
    template <class Object, class Desc, class Fill>
    static Object& FindOrMakeState(std::map<Desc, Object, BytesLess>& states, const Desc& desc, Fill fill);

    // The GL stencil operation of the engine's numbering.
    virtual unsigned GLStencilOperation(int op) const = 0;
    // Binds the texture for an upload: on unit 0, and unit 0 active.
    virtual void BindTextureForUpload(TextureName texture, int dimension);
    // How many units GLTexCoord sets.
    virtual int ImmediateTexCoordUnits() const { return kMaxImmediateTexCoords; }
    // Draws the collected immediate vertices.
    virtual void DrawImmediate() = 0;
    // The draw call of the collected immediate vertices, once their arrays
    // are set up and the draw prepared; quads index through quadIndices
    // (client memory, or an offset into the bound index buffer).
    void IssueImmediateDraw(const void* quadIndices);

    const uint8_t* ImmediateVertexData() const { return m_ImmediateVertices.data(); }
    int ImmediateVertexCount() const { return int(m_ImmediateVertices.size() / ImmediateVertexSize()); }
    int ImmediatePrimitive() const { return m_ImmediatePrimitive; }
    size_t ImmediateVertexSize() const
    {
        return kImmediateTexCoordOffset + sizeof(float) * size_t(m_Traits.immediateTexCoordSize) * kMaxImmediateTexCoords;
    }
    // The current immediate vertex back to zero.
    void ResetImmediateVertex();

    GLApi& m_GL;
    const GLDeviceTraits m_Traits;
    unsigned m_Framebuffer = 0;

    // Render-state cache.
    int m_DepthFunc = -1;
    int m_DepthWrite = -1;
    int m_BlendEnabled = -1;
    int m_BlendSrc = -1, m_BlendDst = -1, m_BlendSrcAlpha = -1, m_BlendDstAlpha = -1;
    int m_AlphaFunc = -1;
    float m_AlphaRef = -1.0F;
    int m_CullMode = -1;
    int m_ScissorEnabled = -1;
    float m_PolygonOffsetFactor = -1000.0F;
    float m_PolygonOffsetUnits = -1000.0F;
    int m_ColorWriteMask = -1;
    int m_StencilRef = -1;
    const DeviceBlendState* m_BoundBlend = nullptr;
    const DeviceDepthState* m_BoundDepth = nullptr;
    const DeviceStencilState* m_BoundStencil = nullptr;
    const DeviceRasterState* m_BoundRaster = nullptr;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_ScissorRect[4] = {0, 0, 0, 0};
    Matrix4x4f m_World, m_View, m_Projection;

private:
    std::map<GfxDepthState, DeviceDepthStateGL, BytesLess> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilStateGL, BytesLess> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterStateGL, BytesLess> m_RasterStates;

    // Immediate mode: the collected vertices, each ImmediateVertexSize()
    // bytes, and the one the next GLVertex adds.
    struct CurrentVertex
    {
        float position[3];
        float normal[3];
        uint8_t color[4];
        float texCoords[kMaxImmediateTexCoords][3];
    };
    std::vector<uint8_t> m_ImmediateVertices;
    CurrentVertex m_CurrentVertex;
    int m_ImmediatePrimitive = kPrimitiveTriangles;
};

template <class Object, class Desc, class Fill>
Object& GfxDeviceGL::FindOrMakeState(std::map<Desc, Object, BytesLess>& states, const Desc& desc, Fill fill)
{
    auto inserted = states.insert(std::make_pair(desc, Object()));
    Object& result = inserted.first->second;
    if (inserted.second)
    {
        result.sourceState = desc;
        fill(result);
    }
    return result;
}
