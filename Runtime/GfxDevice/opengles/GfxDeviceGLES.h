#pragma once

// The graphics device on OpenGL ES 1.1, the fixed-function API. The device
// keeps a shadow copy of every piece of GL state it sets and skips calls
// whose value would not change; a shadowed value of -1 (or -1.0, or -1000
// for the polygon offset) means unknown and forces the next setting through.
// Render state arrives as cached state objects, translated to GL
// enumerations once, when the object is made.
//
// One class in several files: GfxDeviceGLES.cpp holds the core (creation,
// render state, matrices, lighting, fog, texture units, draw preparation);
// _Caps.cpp the capability detection, _Combiners.cpp the texture combiners,
// _Textures.cpp texture upload and read-back, _Surfaces.cpp the render
// surfaces, _Immediate.cpp immediate mode. VBOGLES holds the buffers.

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"

class DynamicGLESVBO;

struct DeviceBlendStateGLES : DeviceBlendState
{
    unsigned glSrc, glDst, glSrcAlpha, glDstAlpha;
    unsigned glAlphaFunc;
};
struct DeviceDepthStateGLES : DeviceDepthState
{
    unsigned glFunc;
};
struct DeviceStencilStateGLES : DeviceStencilState
{
    // Front values drive GL; ES 1.1 has no separate back-face stencil.
    unsigned glFuncFront, glFailFront, glZFailFront, glPassFront;
    unsigned glFuncBack, glFailBack, glZFailBack, glPassBack;
};
struct DeviceRasterStateGLES : DeviceRasterState
{
};

struct TextureUnitStateGLES
{
    int boundTexture;
    uint32_t combinerColor;
    uint32_t combinerAlpha;
    int texGen;
    Matrix4x4f matrix;
    float mipBias;
    bool identity;
    bool identityLoaded;
    bool enabled;
    bool texGenNeedsPosition;
    bool texGenNeedsNormal;
    void Reset();
};

struct LightStateGLES
{
    int enabled;
    float quadraticAttenuation;
    float spotAngle;
};

// The immediate-mode vertex: the layout GL reads with stride 92.
struct ImmediateVertexGLES
{
    float position[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[8][2];
};

// GL enums of the engine's numbering; 0 for a blend factor ES 1.1 lacks.
unsigned GLCompareFunctionES1(int function);
unsigned GLBlendSourceFactorES1(int factor);
unsigned GLBlendDestinationFactorES1(int factor);
unsigned GLStencilOpES1(int op);

class GfxDeviceGLES : public GfxDevice
{
public:
    enum
    {
        kMaxTextureUnits = 8,
        kMaxLights = 8,
        kImmediateVertexSize = 92,
        // Quads of the immediate-mode index list.
        kImmediateQuads = 256,
        // Immediate geometry is drawn in pieces of about this many vertices.
        kImmediateFlushVertices = 252,
    };

    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    void InvalidateState() override;
    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override;

    DeviceBlendState* MakeBlendState(const GfxBlendState& state) override;
    DeviceDepthState* MakeDepthState(const GfxDepthState& state) override;
    DeviceStencilState* MakeStencilState(const GfxStencilState& state) override;
    DeviceRasterState* MakeRasterState(const GfxRasterState& state) override;
    void BindBlendState(const DeviceBlendState* state, float alphaRef) override;
    void BindRasterState(const DeviceRasterState* state) override;
    void BindDepthState(const DeviceDepthState* state) override;
    void BindStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetRevertBackfacing(bool enable) override;

    void LoadWorldMatrix(const Matrix4x4f& matrix) override;
    void LoadViewMatrix(const Matrix4x4f& matrix) override;
    void LoadProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetModelView(Matrix4x4f& outModelView) override;
    const Matrix4x4f& QueryWorldMatrix() const override { return m_World; }
    const Matrix4x4f& QueryViewMatrix() const override { return m_View; }
    const Matrix4x4f& QueryProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetNormalizeAndBackface(int mode, bool backface) override;

    void SetFixedLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int* values) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    void GetScissorRect(int values[4]) const override;

    TextureCombinersHandle* CreateCombiners(int count, const ShaderTexStage* stages, const ShaderPropertySheet* sheet,
                                            bool vertexColorOrLighting, bool separateSpecular) override;
    void DeleteCombiners(TextureCombinersHandle*& combiners) override;
    void SetCombiners(TextureCombinersHandle* combiners, const ShaderPropertySheet* sheet) override;
    void ResetCachedBuffers() override;
    void SetTexture(int shaderStage, int unit, int samplerUnit, TextureName texture, int dimension,
                    float bias) override;
    void SetTextureParams(TextureName texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap,
                          int colorSpace) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override;

    void BindShaders(GpuProgram* vertexProgram, const ShaderPropertySheet* sheet) override;
    void SetPropertyOverrides(const ShaderPropertySheet*) override {}
    bool HasActiveShader() const override { return false; }
    void FreeProgram(GpuProgram* program) override;

    void DisableLightsFrom(int startLight) override;
    void LoadLight(int light, const GfxVertexLight& data) override;
    void LoadAmbient(const float ambient[4]) override;
    void FogOn(const FogParams& fog) override;
    void FogOff() override;

    VBO* NewVertexBuffer() override;
    void FreeVertexBuffer(VBO* vbo) override;
    DynamicVBO& StreamingVertexBuffer() override;

    bool UploadImage2D(TextureName texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                       int format, int mipCount, uint32_t uploadFlags, int skipMipLevels) override;
    bool UpdateImage2DRect(TextureName texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                           int width, int height, int format) override;
    bool UploadImageCube(TextureName texture, const uint8_t* data, int dataSize, int faceDataSize, int faceSize,
                         int format, int mipCount, uint32_t uploadFlags) override;
    void UploadImage3D(TextureName texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                       int format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTextureName(TextureName texture) override;

    RenderSurfaceHandle CreateColorSurface(TextureName texture, int width, int height, int volumeDepth, int dimension,
                                           int format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateDepthSurface(TextureName texture, int width, int height, int depthFormat,
                                           uint32_t createFlags) override;
    void DestroySurface(RenderSurfaceHandle& surface) override;
    void BindRenderTarget(int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int face,
                          uint32_t flags) override;
    void DiscardContents(RenderSurfaceHandle) override {}
    RenderSurfaceHandle CurrentColorSurface() const override;
    RenderSurfaceHandle CurrentDepthSurface() const override;
    void CopyFramebufferToTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                  int height) override;
    // The framebuffer render surfaces are attached to, made on first need.
    unsigned EnsureFramebuffer();

    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override;
    void GLFinish() override;

    void GLVertex(float x, float y, float z) override;
    void GLNormal(float x, float y, float z) override;
    void GLColor(float r, float g, float b, float a) override;
    void GLTexCoord(float x, float y, float z) override;
    void GLMultiTexCoord(int unit, float x, float y, float z) override;
    void GLBegin(int primitive) override;
    void GLEnd() override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadPixelsToImage(const PixelImageRef& image, int x, int y, int width, int height, int destinationX,
                           int destinationY) override;
    bool PrepareDraw(bool immediate) override;

    bool TexGenNeedsPosition(int unit) const override
    {
        return m_Units[unit].enabled && m_Units[unit].texGenNeedsPosition;
    }
    bool TexGenNeedsNormal(int unit) const override
    {
        return m_Units[unit].enabled && m_Units[unit].texGenNeedsNormal;
    }
    bool AnyTexGenNeedsPosition() const override { return m_TexGenPositionUnits != 0; }
    bool AnyTexGenNeedsNormal() const override { return m_TexGenNormalUnits != 0; }

    void RebuildGpuObjects() override;
    int DefaultRenderTextureFormat() const override;
    int DefaultHDRRenderTextureFormat() const override { return DefaultRenderTextureFormat(); }

    // Read by tests and the buffers.
    const TextureUnitStateGLES& GetTextureUnit(int unit) const { return m_Units[unit]; }
    int GetActiveUnit() const { return m_ActiveUnit; }
    // Programs GL_COMBINE of the active unit from the words (skipping what
    // the unit's cache already holds).
    static void ApplyCombinerWords(TextureUnitStateGLES& unit, uint32_t colorWord, uint32_t alphaWord);

private:
    void ApplyDefaultState();
    void ApplyFrontFace();
    void ActivateUnit(int unit);
    void UpdateTexGenMasks(int unit);
    void LoadTextureMatrix(const Matrix4x4f& matrix);
    void DrawImmediate();

    // Render-state cache.
    unsigned m_Framebuffer = 0;
    int m_DepthFunc = -1;
    int m_DepthWrite = -1;
    int m_BlendEnabled = -1;
    int m_BlendSrc = -1, m_BlendDst = -1, m_BlendSrcAlpha = -1, m_BlendDstAlpha = -1;
    int m_AlphaFunc = -1;
    float m_AlphaRef = -1.0F;
    int m_CullMode = -1;
    bool m_Mirrored = false;
    bool m_RevertBackfacing = false;
    int m_NormalizeMode = -1;
    int m_ScissorEnabled = -1;
    int m_LightingEnabled = -1;
    float m_MaterialDiffuse[4], m_MaterialAmbient[4], m_MaterialSpecular[4], m_MaterialEmission[4];
    float m_LightModelAmbient[4];
    float m_Shininess = -1.0F;
    int m_ColorMaterialMode = -1;
    float m_PolygonOffsetFactor = -1000.0F;
    float m_PolygonOffsetUnits = -1000.0F;
    int m_ColorWriteMask = -1;
    float m_CurrentColor[4];

    TextureUnitStateGLES m_Units[kMaxTextureUnits];
    int m_ActiveUnit = -1;
    uint32_t m_TexGenPositionUnits = 0;
    uint32_t m_TexGenNormalUnits = 0;
    LightStateGLES m_Lights[kMaxLights];

    DynamicGLESVBO* m_StreamingBuffer = nullptr;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_ScissorRect[4] = {0, 0, 0, 0};
    const TextureCombinersHandle* m_LastCombinerSet = nullptr;
    const ShaderPropertySheet* m_LastCombinerSheet = nullptr;

    struct BytesLess
    {
        template <class T> bool operator()(const T& a, const T& b) const { return memcmp(&a, &b, sizeof(T)) < 0; }
    };
    std::map<GfxBlendState, DeviceBlendStateGLES, BytesLess> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthStateGLES, BytesLess> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilStateGLES, BytesLess> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterStateGLES, BytesLess> m_RasterStates;
    const DeviceBlendStateGLES* m_BoundBlend = nullptr;
    const DeviceDepthStateGLES* m_BoundDepth = nullptr;
    const DeviceStencilStateGLES* m_BoundStencil = nullptr;
    int m_StencilRef = -1;
    const DeviceRasterStateGLES* m_BoundRaster = nullptr;

    // Immediate mode.
    std::vector<ImmediateVertexGLES> m_Vertices;
    ImmediateVertexGLES m_Current;
    int m_Primitive = kPrimitiveTriangles;
    uint16_t m_QuadIndices[kImmediateQuads * 6];

    Matrix4x4f m_View, m_World, m_Projection;
};

// How a TextureFormat reaches GL: unchanged, as its fallback (converted on
// the CPU) or decompressed to RGBA32 when the driver lacks the format.
struct UploadFormatGLES
{
    int format;
    bool compressed;
    bool decompress;
};
UploadFormatGLES ChooseUploadFormat(int format);

GfxDevice* CreateGfxDeviceGLES();
// Fills DeviceCaps from the current ES 1.1 context.
void DetectCapsGLES();
// The capabilities both ES devices read the same way: the GL strings, the
// extension string in the log and the video memory estimate.
void DetectCommonCaps(const char* (*getString)(unsigned name));
// Which of the 16-bit render-texture formats the driver can render into.
void ProbeRenderTextureFormats();
