#pragma once

// The graphics device on OpenGL ES 2.0. ES 2.0 has no fixed-function
// pipeline, so the device keeps that state itself and turns it, at every
// draw, into a generated program or into uniforms of the pass's own GLSL
// program. Every GL state change is filtered through the caches below; a
// cached value of -1 means unknown and forces the next call through.
//
// What both ES devices do the same way (the state cache, texture upload,
// render-surface queries, immediate-mode batching) is GfxDeviceGL's.
//
// One class in several files: GfxDeviceGLES20.cpp holds the core (creation,
// render state, matrices, fixed-function state, programs, draw preparation);
// _Caps.cpp the capability detection, _Textures.cpp the texture units' part
// of uploads and deletion, _Surfaces.cpp discarding surface contents, _Immediate.cpp
// the immediate-mode draw.

#include <map>

#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionShaderGenerator.h"

class DynamicGLES2VBO;
class GpuParamTable;
class GlslGpuProgramGLES20;
struct FixedFunctionProgram;

struct DeviceBlendStateGLES20 : DeviceBlendState
{
    unsigned glSrc, glDst, glSrcAlpha, glDstAlpha, glOp, glOpAlpha;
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

class GfxDeviceGLES20 : public GfxDeviceGL
{
public:
    enum
    {
        kMaxTextureUnits = 8,
        kMaxLights = 4,
        // Immediate-mode vertex: position, normal, colour, eight texcoords.
        kImmediateVertexSize = 124,
        // Immediate geometry is drawn in pieces of about this many vertices.
        kImmediateFlushVertices = 2044,
        // Quads of the immediate-mode index buffer.
        kImmediateQuads = 1024,
    };

    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    void InvalidateState() override;

    DeviceBlendState* MakeBlendState(const GfxBlendState& state) override;
    void BindBlendState(const DeviceBlendState* state, float alphaRef) override;
    void BindRasterState(const DeviceRasterState* state) override;
    void BindDepthState(const DeviceDepthState* state) override;
    void BindStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetRevertBackfacing(bool enable) override;

    void LoadWorldMatrix(const Matrix4x4f& matrix) override;
    void LoadViewMatrix(const Matrix4x4f& matrix) override;
    void LoadProjectionMatrix(const Matrix4x4f& matrix) override;
    void GetModelView(Matrix4x4f& outModelView) override;
    void SetNormalizeAndBackface(int mode, bool backface) override;

    void SetFixedLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;

    TextureCombinersHandle* CreateCombiners(int count, const ShaderTexStage* stages, const ShaderPropertySheet* sheet,
                                            bool vertexColorOrLighting, bool separateSpecular) override;
    void DeleteCombiners(TextureCombinersHandle*& combiners) override;
    void SetCombiners(TextureCombinersHandle* combiners, const ShaderPropertySheet* sheet) override;
    void SetTexture(int shaderStage, int unit, int samplerUnit, TextureName texture, int dimension,
                    float bias) override;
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
    DynamicVBO& StreamingVertexBuffer() override;

    void DeleteTextureName(TextureName texture) override;

    void DiscardContents(RenderSurfaceHandle surface) override;


    bool PrepareDraw(bool immediate) override;

    bool TexGenNeedsPosition(int unit) const override { return (m_TexGenPositionMask >> unit) & 1; }
    bool TexGenNeedsNormal(int unit) const override { return (m_TexGenNormalMask >> unit) & 1; }
    bool AnyTexGenNeedsPosition() const override { return m_TexGenPositionMask != 0; }
    bool AnyTexGenNeedsNormal() const override { return m_TexGenNormalMask != 0; }

    void RebuildGpuObjects() override;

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

protected:
    unsigned GLStencilOperation(int op) const override { return GLStencilOpES20(op); }
    // Uploads go to unit 0, which SetTexture leaves inactive when the
    // texture is already bound there.
    void BindTextureForUpload(TextureName texture, int dimension) override;
    int ImmediateTexCoordUnits() const override;
    void DrawImmediate() override;

private:
    // A GLSL program for a "!!GLES" text (the GLSL follows the prefix).
    GpuProgram* CreateDeviceGpuProgram(GpuProgramRecord& record, const std::string& source) override;
    void ApplyFrontFace();
    void ActivateTextureUnit(int unit);
    // The unit's bits of the tex-gen masks from its needsPosition/needsNormal.
    void UpdateTexGenMasks(int unit);
    void ApplyBuiltinInstanceParams(const BuiltinParamBindings& bindings);

    // Render-state cache beyond GfxDeviceGL's.
    int m_BlendOp = -1, m_BlendOpAlpha = -1;
    uint8_t m_UserBackface = 0;
    uint8_t m_InvertBackface = 0;
    int m_FrontFace = -1;
    int m_NormalizationMode = -1;
    int m_PolygonOffsetEnabled = -1;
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

    Matrix4x4f m_ModelView, m_ViewProjection;
    int m_MatrixDirty = 7;

    DynamicGLES2VBO* m_DynamicVBO = nullptr;
    bool m_VertexColorsPresent = true;
    GlslGpuProgramGLES20* m_BoundProgram = nullptr;
    const ShaderPropertySheet* m_BoundSheet = nullptr;
    const ShaderPropertySheet* m_PropertyOverrides = nullptr;
    unsigned m_CurrentProgram = 0xFFFFFFFFu;

    std::map<GfxBlendState, DeviceBlendStateGLES20, BytesLess> m_BlendStates;

    // Immediate mode: the index buffer of its quads.
    unsigned m_QuadIndexBuffer = 0;
};

GfxDevice* CreateGfxDeviceGLES20();
// Fills DeviceCaps from the current ES 2.0 context.
void DetectCapsGLES20();
