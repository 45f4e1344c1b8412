#pragma once

// The graphics device on OpenGL ES 1.1, the fixed-function API. The device
// keeps a shadow copy of every piece of GL state it sets and skips calls
// whose value would not change; a shadowed value of -1 (or -1.0, or -1000
// for the polygon offset) means unknown and forces the next setting through.
// Render state arrives as cached state objects, translated to GL
// enumerations once, when the object is made.
//
// What both ES devices do the same way (the state cache, texture upload,
// render-surface queries, immediate-mode batching) is GfxDeviceGL's.
//
// One class in several files: GfxDeviceGLES.cpp holds the core (creation,
// render state, matrices, lighting, fog, texture units, draw preparation);
// _Caps.cpp the capability detection, _Combiners.cpp the texture combiners,
// _Textures.cpp the texture units' part of texture deletion, _Immediate.cpp
// the immediate-mode draw. RenderSurfaceGLES makes and binds the render
// surfaces, VBOGLES holds the buffers.

#include <map>

#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"

class DynamicGLESVBO;

struct DeviceBlendStateGLES : DeviceBlendState
{
    unsigned glSrc, glDst, glSrcAlpha, glDstAlpha;
    unsigned glAlphaFunc;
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

// The immediate-mode vertex: the layout GL reads with stride 92 (GfxDeviceGL's
// with two floats a texture coordinate).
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

class GfxDeviceGLES : public GfxDeviceGL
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
    void ResetCachedBuffers() override;
    void SetTexture(int shaderStage, int unit, int samplerUnit, TextureName texture, int dimension,
                    float bias) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16]) override;

    void BindShaders(GpuProgram* vertexProgram, const ShaderPropertySheet* sheet) override;
    // The block stays until the next draw; passes applied meanwhile resolve
    // their fixed-function values through it.
    void SetPropertyOverrides(const ShaderPropertySheet* overrides) override { m_PropertyOverrides = overrides; }
    const ShaderPropertySheet* GetPassPropertyOverrides() const override { return m_PropertyOverrides; }
    bool HasActiveShader() const override { return false; }
    void FreeProgram(GpuProgram* program) override;

    void DisableLightsFrom(int startLight) override;
    void LoadLight(int light, const GfxVertexLight& data) override;
    void LoadAmbient(const float ambient[4]) override;
    void FogOn(const FogParams& fog) override;
    void FogOff() override;

    VBO* NewVertexBuffer() override;
    DynamicVBO& StreamingVertexBuffer() override;

    void DeleteTextureName(TextureName texture) override;

    void DiscardContents(RenderSurfaceHandle) override {}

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

    // Read by tests and the buffers.
    const TextureUnitStateGLES& GetTextureUnit(int unit) const { return m_Units[unit]; }
    int GetActiveUnit() const { return m_ActiveUnit; }
    // Programs GL_COMBINE of the active unit from the words (skipping what
    // the unit's cache already holds).
    static void ApplyCombinerWords(TextureUnitStateGLES& unit, uint32_t colorWord, uint32_t alphaWord);

protected:
    unsigned GLStencilOperation(int op) const override { return GLStencilOpES1(op); }
    void DrawImmediate() override;
private:
    void ApplyDefaultState();
    void ApplyFrontFace();
    void ActivateUnit(int unit);
    void UpdateTexGenMasks(int unit);
    void LoadTextureMatrix(const Matrix4x4f& matrix);

    // Render-state cache beyond GfxDeviceGL's.
    bool m_Mirrored = false;
    bool m_RevertBackfacing = false;
    int m_NormalizeMode = -1;
    int m_LightingEnabled = -1;
    float m_MaterialDiffuse[4], m_MaterialAmbient[4], m_MaterialSpecular[4], m_MaterialEmission[4];
    float m_LightModelAmbient[4];
    float m_Shininess = -1.0F;
    int m_ColorMaterialMode = -1;
    float m_CurrentColor[4];

    TextureUnitStateGLES m_Units[kMaxTextureUnits];
    int m_ActiveUnit = -1;
    uint32_t m_TexGenPositionUnits = 0;
    uint32_t m_TexGenNormalUnits = 0;
    LightStateGLES m_Lights[kMaxLights];

    DynamicGLESVBO* m_StreamingBuffer = nullptr;
    const TextureCombinersHandle* m_LastCombinerSet = nullptr;
    const ShaderPropertySheet* m_LastCombinerSheet = nullptr;
    const ShaderPropertySheet* m_PropertyOverrides = nullptr;

    std::map<GfxBlendState, DeviceBlendStateGLES, BytesLess> m_BlendStates;

    // Immediate mode: the index list of its quads.
    uint16_t m_QuadIndices[kImmediateQuads * 6];
};

GfxDevice* CreateGfxDeviceGLES();
// Fills DeviceCaps from the current ES 1.1 context.
void DetectCapsGLES();
// The capabilities both ES devices read the same way: the GL strings, the
// extension string in the log and the video memory estimate.
void DetectCommonCaps(const char* (*getString)(unsigned name));
// Which of the 16-bit render-texture formats the driver can render into.
void ProbeRenderTextureFormats();
