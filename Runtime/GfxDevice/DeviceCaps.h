#pragma once

// The capabilities record the device fills when it is created and the whole
// engine reads. Defaults are the values before any device runs.

#include <string>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct GfxDeviceCaps
{
    GfxDeviceCaps();

    // The render-texture formats an image effect can run in: the colour
    // formats of the table (a depth or shadow-map texture holds no image for
    // the next effect to read). Image effects need at least one.
    int CountImageEffectRenderTextureFormats() const;

    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    std::string driverVersionString;
    int vendorID = 0;
    int deviceID = 0;
    int shaderCaps = 5; // above 19: programmable shading
    float videoMemoryMB = 16.0F;
    int maxLights = 8;
    int maxAnisoLevel = 1;
    int maxProgramTextureUnits = 1;
    int maxTexCoords = 1;
    int maxTexUnits = 1;
    int maxTextureSize = 1024;
    int maxCubeMapSize = 64;
    int maxRenderTextureSize = 128;
    int maxMRTs = 1;

    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasFixedFunction = true;
    bool hasVertexPrograms = false;
    bool hasShadows = false;
    bool hasMultiSample = false;
    bool hasBlendSrcColorFactors = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSubtract = false;
    bool hasBlendMinMax = false;
    bool canCompressLoadedImages = false;
    bool hasRenderTextureMipMaps = false;
    bool supportsTextureFormat[kTexFormatCount];
    bool supportsRenderTextureFormat[kRTFormatCount];
    bool hasCubeMaps = false;
    bool has3DTextures = false;
    // Rendering into the slices of a volume texture; no OpenGL ES device
    // here can, even one that samples volume textures.
    bool hasRenderTo3D = false;
    int npotSupport = 0; // 0 none, 1 restricted, 2 full
    bool hasSRGBReadWrite = false;
    bool hasComputeShaders = false;
    bool hasInstancing = false;
    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool hasPackedDepthStencil = false;
    bool hasNativeDepthTexture = false;
    bool hasStencilInDepthTexture = false;
    bool hasNativeShadowMap = false;
    // Set by a driver that cannot draw into a colour target with a depth
    // texture beside it: the depth then stays a plain buffer.
    bool depthTextureWorkaround = false;
    // Collecting a directional light's shadows into a screen-space texture
    // before the receivers draw; neither OpenGL ES device offers it.
    bool hasScreenSpaceShadows = false;
    // Set by a device whose shadow receivers cannot take the soft (blurred)
    // form: the render loops then draw soft-shadowed lights with hard ones.
    bool softShadowsUnsupported = false;
    bool forwardShadowSwitch = true;
    bool hasStencil = false;
    bool hasTwoSidedStencil = false;
    bool renderLoopTexUnitSwitch = true;
    bool hasVertexHalfFloat = false;
    bool meshChannelSwitch = false;
    bool fontUploadSwitch = false;
    bool hasGrabPass = true;

    struct GLES20Caps
    {
        bool hasGLSL = false;
        int maxVertexAttribs = 16;
        int maxVaryingVectors = 8;
        bool hasDepth24 = false;
        bool hasVertexArrayObjects = false;
        bool hasMapBuffer = false;
        bool singleMappedStreamBuffer = false;
        bool hasDebugMarker = false;
        bool hasDiscardFramebuffer = false;
        bool isPowerVROrAdreno = false;
        bool isPowerVRAdrenoOrMali = false;
        bool partialColorMaskWorkaround = false;
        bool clientMemoryDynamicGeometry = true;
    } gles20;

    struct GLESCaps
    {
        bool hasVertexArrayObjects = false; // GL_OES_vertex_array_object
        bool hasDepth24 = false;            // GL_OES_depth24
        bool isPowerVR = false;             // the renderer string names PowerVR
    } gles;

    bool disallowFullscreen = false;
    bool forwardObjectSwitch = false;
    bool cubemapRenderSwitch = false;
    bool meshBatchSwitch = false;
};

extern GfxDeviceCaps DeviceCaps;

// Whether `name` occurs in GL_EXTENSIONS as a whole word. The string is read
// once (a null answer is retried on the next call).
bool QueryGLExtension(const char* name);
// Whole-word search in a given extension string (the rule QueryGLExtension uses).
bool FindGLExtension(const char* extensions, const char* name);
// Replaces the extension string source; tests and the device use it. With a
// null reader the cached string is dropped and read again from GL.
typedef const char* (*GLExtensionStringReader)();
void SetGLExtensionStringReader(GLExtensionStringReader reader);

// Non-power-of-two support from the extensions: 2 full, 1 restricted, 0
// none. ES 2.0 always has the restricted form; ES 1.1 only by extension.
int DetectNpotSupport(bool es2);

// Optional GL entry points: first the running program's own symbols, then
// the resolver the platform layer installed (EGL's, as libglvnd exports no
// extension entry points).
typedef void* (*GLProcResolver)(const char* name);
void SetGLProcResolver(GLProcResolver resolver);
void* GetGLProcAddress(const char* name);

// What the shell knows of the handheld it runs on: the device generation
// and whether the system version lies in [minimum, maximum), compared
// numerically. Until the shell installs them the generation is 0 (unknown)
// and no version range matches.
typedef int (*DeviceGenerationReader)();
typedef bool (*SystemVersionRangeTest)(const char* minimum, const char* maximum);
void SetDeviceFactReaders(DeviceGenerationReader generation, SystemVersionRangeTest versionInRange);

// Whether the ES 2.0 device takes the partial colour-mask workaround: only
// on generation 10 (iPad 2) with a system from 4.3 up to, not including, 5.0.
bool DetectPartialColorMaskWorkaround();

// max(min(p − m, p / 4), m / 16) with p the smallest power of two ≥ m.
int EstimateVideoMemoryMB(int systemMemoryMB);
