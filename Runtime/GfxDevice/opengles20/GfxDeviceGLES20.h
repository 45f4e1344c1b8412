#pragma once

// The graphics device on OpenGL ES 2.0. ES 2.0 has no fixed-function
// pipeline, so the device keeps that state itself and turns it, at every
// draw, into a generated program or into uniforms of the pass's own GLSL
// program. Every GL state change is filtered through the caches below; a
// cached value of -1 means unknown and forces the next call through.
//
// One class in several files: GfxDeviceGLES20.cpp holds the core (creation,
// render state, matrices, fixed-function state, programs, draw preparation);
// _Caps.cpp the capability detection, _Textures.cpp texture upload and
// read-back, _Immediate.cpp immediate mode.

#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionShaderGenerator.h"

class DynamicGLES2VBO;
class GpuParamTable;
class GlslGpuProgramGLES20;
struct FixedFunctionProgram;

struct DeviceBlendStateGLES20 : DeviceBlendState
{
    unsigned glSrc, glDst, glSrcAlpha, glDstAlpha, glOp, glOpAlpha;
};
struct DeviceDepthStateGLES20 : DeviceDepthState
{
    unsigned glFunc;
};
struct DeviceStencilStateGLES20 : DeviceStencilState
{
    unsigned glFuncFront, glFailFront, glZFailFront, glPassFront;
    unsigned glFuncBack, glFailBack, glZFailBack, glPassBack;
};
struct DeviceRasterStateGLES20 : DeviceRasterState
{
};

struct TextureUnitStateGLES20
{
    int textureName;
    int dimension;
    uint32_t colorCombiner;
    uint32_t alphaCombiner;
    Vector4f color;
    int texGen;
    Matrix4x4f matrix;
    bool identityMatrix;
    bool needsPosition;
    bool needsNormal;
    void Reset();
};

// GL enums of the device's numbering.
unsigned GLCompareFunctionES20(int function);
unsigned GLBlendFactorES20(int factor);
unsigned GLBlendOpES20(int op);
unsigned GLStencilOpES20(int op);

class GfxDeviceGLES20 : public GfxDevice
{
public:
    enum
    {
        kMaxTextureUnits = 8,
        kMaxLights = 4,
        // Immediate-mode vertex: position, normal, colour, eight texcoords.
        kImmediateVertexSize = 124,
    };

    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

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
    void SetTexture(int shaderStage, int unit, int samplerUnit, TextureName texture, int dimension,
                    float bias) override;
    void SetTextureParams(TextureName texture, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap,
                          int colorSpace) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override;

    void BindShaders(GpuProgram* vertexProgram, const ShaderPropertySheet* sheet) override;
    void SetPropertyOverrides(const ShaderPropertySheet* overrides) override { m_PropertyOverrides = overrides; }
    bool HasActiveShader() const override { return m_BoundProgram != nullptr; }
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
    void DiscardContents(RenderSurfaceHandle surface) override;
    RenderSurfaceHandle CurrentColorSurface() const override;
    RenderSurfaceHandle CurrentDepthSurface() const override;
    void CopyFramebufferToTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                  int height) override;
    // The framebuffer render surfaces are attached to, made on first need.
    unsigned EnsureAuxFramebuffer();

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

    bool TexGenNeedsPosition(int unit) const override { return (m_TexGenPositionMask >> unit) & 1; }
    bool TexGenNeedsNormal(int unit) const override { return (m_TexGenNormalMask >> unit) & 1; }
    bool AnyTexGenNeedsPosition() const override { return m_TexGenPositionMask != 0; }
    bool AnyTexGenNeedsNormal() const override { return m_TexGenNormalMask != 0; }

    void RebuildGpuObjects() override;
    int DefaultRenderTextureFormat() const override;
    int DefaultHDRRenderTextureFormat() const override { return DefaultRenderTextureFormat(); }

    // Functions the buffers and programs call.
    void SetVertexColorsPresent(bool present) { m_VertexColorsPresent = present; }
    void UseGLProgram(unsigned program);
    unsigned GetCurrentGLProgram() const { return m_CurrentProgram; }
    void BuildFixedFunctionKey(FixedFunctionKey& key) const;
    // Values by property-name ID: built-ins from the device, others from the
    // sheet, then the global sheet; zero when nobody has the value.
    Vector4f ResolveVector(int nameID, const ShaderPropertySheet* sheet) const;
    Matrix4x4f ResolveMatrix(int nameID, const ShaderPropertySheet* sheet) const;
    // Uploads a table's value parameters (vectors by column count, 3x3 and
    // 4x4 matrices) from the sheet.
    void UploadValueParams(GpuParamTable& table, const ShaderPropertySheet* sheet);

    // Read by tests and the fixed-function path.
    const TextureUnitStateGLES20& GetTextureUnit(int unit) const { return m_Textures[unit]; }
    int GetActiveStageCount() const { return m_TextureCount; }
    int GetAlphaFunc() const { return m_AlphaFunc; }
    int GetLightCount() const { return m_LightCount; }
    size_t GetFixedFunctionProgramCount() const;

private:
    // A GLSL program for a "!!GLES" text (the GLSL follows the prefix).
    GpuProgram* CreateDeviceGpuProgram(GpuProgramRecord& record, const std::string& source) override;
    void ApplyFrontFace();
    void ActivateTextureUnit(int unit);
    // The unit's bits of the tex-gen masks from its needsPosition/needsNormal.
    void UpdateTexGenMasks(int unit);
    void ApplyBuiltinInstanceParams(const BuiltinParamBindings& bindings);
    void DrawImmediate();

    // Render-state cache.
    unsigned m_AuxFramebuffer = 0;
    int m_DepthFunc = -1;
    int m_DepthWrite = -1;
    int m_Blending = -1;
    int m_SrcBlend = -1, m_DstBlend = -1, m_SrcBlendAlpha = -1, m_DstBlendAlpha = -1;
    int m_BlendOp = -1, m_BlendOpAlpha = -1;
    int m_AlphaFunc = -1;
    float m_AlphaRef = -1.0F;
    int m_CullMode = -1;
    uint8_t m_UserBackface = 0;
    uint8_t m_InvertBackface = 0;
    int m_FrontFace = -1;
    int m_NormalizationMode = -1;
    int m_ScissorEnabled = -1;
    float m_PolygonOffsetFactor = -1000.0F;
    float m_PolygonOffsetUnits = -1000.0F;
    int m_PolygonOffsetEnabled = -1;
    int m_ColorWriteMask = -1;
    int m_StencilEnabled = -1;

    // Fixed-function state.
    bool m_Lighting = false;
    bool m_SeparateSpecular = false;
    int m_ColorMaterial = 0;
    Vector4f m_MatDiffuse, m_MatAmbient, m_MatSpecular, m_MatEmission;
    Vector4f m_AmbientLight;
    float m_Shininess = 0.0F;
    Vector4f m_ConstantColor;

    TextureUnitStateGLES20 m_Textures[kMaxTextureUnits];
    int m_TextureCount = 0;
    int m_ActiveTextureUnit = -1;
    uint32_t m_TexGenPositionMask = 0;
    uint32_t m_TexGenNormalMask = 0;
    int m_LightCount = 0;
    int m_LightKinds[kMaxLights];

    Matrix4x4f m_World, m_View, m_Projection, m_ModelView, m_ViewProjection;
    int m_MatrixDirty = 7;

    DynamicGLES2VBO* m_DynamicVBO = nullptr;
    bool m_VertexColorsPresent = true;
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_Scissor[4] = {0, 0, 0, 0};
    GlslGpuProgramGLES20* m_BoundProgram = nullptr;
    const ShaderPropertySheet* m_BoundSheet = nullptr;
    const ShaderPropertySheet* m_PropertyOverrides = nullptr;
    unsigned m_CurrentProgram = 0xFFFFFFFFu;

    struct BytesLess
    {
        template <class T> bool operator()(const T& a, const T& b) const { return memcmp(&a, &b, sizeof(T)) < 0; }
    };
    std::map<GfxBlendState, DeviceBlendStateGLES20, BytesLess> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthStateGLES20, BytesLess> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilStateGLES20, BytesLess> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterStateGLES20, BytesLess> m_RasterStates;
    const DeviceBlendStateGLES20* m_CurrBlendState = nullptr;
    const DeviceDepthStateGLES20* m_CurrDepthState = nullptr;
    const DeviceStencilStateGLES20* m_CurrStencilState = nullptr;
    int m_StencilRef = 0;
    const DeviceRasterStateGLES20* m_CurrRasterState = nullptr;

    // Immediate mode.
    struct ImmediateVertex
    {
        float position[3];
        float normal[3];
        uint8_t color[4];
        float texCoords[8][3];
    };
    std::vector<ImmediateVertex> m_ImmediateVertices;
    ImmediateVertex m_CurrentVertex;
    int m_ImmediatePrimitive = kPrimitiveTriangles;
    unsigned m_QuadIndexBuffer = 0;
};

// How a TextureFormat reaches GL: unchanged, as its fallback (converted on
// the CPU) or decompressed to RGBA32 when the driver lacks the format.
struct UploadFormatGLES20
{
    int format;
    bool compressed;
    bool decompress;
};
UploadFormatGLES20 ChooseUploadFormatGLES20(int format);
// The GL internal format of a compressed level and its byte size.
int CompressedImageSizeGLES20(int format, int width, int height, unsigned& internalFormat);

GfxDevice* CreateGfxDeviceGLES20();
// Fills DeviceCaps from the current ES 2.0 context.
void DetectCapsGLES20();
