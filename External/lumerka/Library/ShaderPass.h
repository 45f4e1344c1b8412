#pragma once

// A runtime pass: what it sets on the graphics device before geometry is
// drawn (render state, fixed-function lighting, fog, texture combiners or
// GPU programs), and which mesh channels feed which shader inputs. A grab
// pass copies the current screen into a texture instead of drawing. Passes
// are reference-counted: use-passes and fallbacks share them between
// shaders.

#include <string>
#include <vector>

#include "External/lumerka/Library/GpuProgramVariants.h"
#include "External/lumerka/Library/ParserShader.h"
#include "External/lumerka/Library/ShaderTags.h"
#include "Runtime/GfxDevice/GfxDevice.h"

class ShaderErrors;

namespace Lumerka
{
class PropertySheet;
class TexEnvTexture;

// A value written in the text, or the property that gives it (the literal
// is then 0).
struct ValuePair
{
    float value = 0.0F;
    int property = -1;
};

struct RuntimeColor
{
    ValuePair components[4];
    int whole = -1;
};

enum
{
    kProgramSlotCount = 6, // slot 0 unused, then "vp", "fp", "gp", "hp", "dp"
};

struct ShaderState
{
    ShaderState();

    DeviceBlendState* blendState = nullptr;
    DeviceDepthState* depthState = nullptr;
    DeviceRasterState* rasterState = nullptr;
    ValuePair alphaReference;
    ValuePair shininess;
    bool lighting = false;
    bool alphaToMask = false;
    RuntimeColor color, diffuse, ambient, specular, emission;
    int separateSpecular = 0;
    ValuePair fogStart, fogEnd, fogDensity;
    RuntimeColor fogColor;
    int fogMode = 0; // -1: the global fog mode
    int colorMaterial = 0;
    Program* programs[kProgramSlotCount] = {};
    bool programFailed = false;
    // Kept for the support test: the description the blend state was made from.
    GfxBlendState blendDescription;
};

struct TextureStage
{
    int textureProperty = -1;
    int matrixProperty = -1;
    uint32_t colorCombiner = 0;
    uint32_t alphaCombiner = 0;
    RuntimeColor constantColor;
    bool hasConstantColor = false;
};

enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrePassBase,
    kLightModePrePassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount,
};

// The light-mode names, upper-case, by light mode.
const char* LightModeName(int lightMode);
// The light mode a "LightMode" tag value names (any case), or -1.
int LightModeFromName(const char* value);

// What a grab pass needs of the cameras and render textures: the camera
// being rendered, the render-texture pool and the framebuffer copy.
class FrameGrabHost
{
public:
    virtual ~FrameGrabHost() {}
    virtual bool RenderTexturesEnabled() const = 0;
    virtual bool HasCurrentCamera() const = 0;
    // The camera's pixel rectangle.
    virtual void GetCameraPixelRect(float& x, float& y, float& width, float& height) const = 0;
    virtual bool CameraUsesHDR() const = 0;
    virtual Matrix4x4f GetCameraProjection() const = 0;
    // The active render texture's size, false when drawing to the screen.
    virtual bool GetActiveRenderTextureSize(int& width, int& height) const = 0;
    virtual TexEnvTexture* GetTemporary(int width, int height, int depth, int format) = 0;
    virtual void ReleaseTemporary(TexEnvTexture* texture) = 0;
    // Copies the rectangle of the current framebuffer into the texture.
    virtual void GrabPixels(TexEnvTexture* texture, int x, int y, int width, int height) = 0;
    virtual void SetTexelSizeYSign(TexEnvTexture* texture, bool flipped) = 0;
    virtual void SetBilinearFilter(TexEnvTexture* texture) = 0;
};

// The cameras install theirs; null: grab passes do nothing.
void SetFrameGrabHost(FrameGrabHost* host);
FrameGrabHost* GetFrameGrabHost();

// The fog of the scene, for passes whose fog mode follows it ("Fog { Mode
// Global }" and passes without a fog block); off until the scene sets it.
void SetGlobalFogParams(const FogParams& fog);
const FogParams& GetGlobalFogParams();

class Pass
{
public:
    enum Kind
    {
        kNormal = 0,
        kUse = 1, // never at run time
        kGrab = 2,
    };

    static Pass* BuildPass(const ParserPass& node, ShaderErrors& errors, std::vector<int>& referencedProperties);
    static Pass* BuildGrabPass(const ParserGrabPass& node);

    void AddRef() { ++m_RefCount; }
    void Release();
    int GetRefCount() const { return m_RefCount; }

    int UpdateLightMode();
    bool CanApply(const PropertySheet* sheet);
    // Lighting, a vertex program, a bound vertex colour or a colour-material
    // mode: the first stage's primary colour is not the constant colour.
    bool FeedsVertexColorOrLighting() const;
    int GetChannelMask(const PropertySheet* sheet);
    // The channel assignments to draw with, or null (a grab pass).
    const ChannelAssignments* ApplyPass(const PropertySheet* sheet);

    int GetKind() const { return m_Kind; }
    const std::string& GetName() const { return m_Name; }
    const ShaderTagMap& GetTags() const { return m_Tags; }
    // The tag's value ID, or -1.
    int GetTag(int tagID) const;
    int GetLightMode() const { return m_LightModeAndOptions >> 16; }
    int GetLightModeAndOptions() const { return m_LightModeAndOptions; }
    bool RequiresSoftVegetation() const { return (m_LightModeAndOptions & 1) != 0; }
    const ShaderState& GetState() const { return m_State; }
    const ChannelAssignments& GetChannels() const { return m_Channels; }
    int GetProgramChannelMask() const { return m_ProgramChannelMask; }
    const std::vector<TextureStage>& GetStages() const { return m_Stages; }
    int GetGrabTexture() const { return m_GrabTexture; }
    bool HasCombiners() const { return m_Combiners != nullptr; }
    Program* GetProgram(int slot) const { return m_State.programs[slot]; }

private:
    Pass(int kind);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    const ChannelAssignments* ApplyGrab();
    void BuildPrograms(const ParserPass& node, ShaderErrors& errors);

    ShaderState m_State;
    ChannelAssignments m_Channels;
    int m_ProgramChannelMask = 0;
    std::string m_Name;
    int m_Kind;
    std::vector<TextureStage> m_Stages;
    // The device's view of the stages, resolved once.
    std::vector<ShaderTexStage> m_DeviceStages;
    TextureCombinersHandle* m_Combiners = nullptr;
    int m_RefCount = 1;
    int m_LightModeAndOptions = 0;
    ShaderTagMap m_Tags;
    int m_GrabTexture = -1;
};

// After each camera render: the frame's named grabs go back to the
// render-texture pool. Forget empties the list, the last unnamed grab too,
// without releasing (the pool dropped them all).
void ReleaseFrameGrabs();
void ForgetFrameGrabs();
} // namespace Lumerka
