/*
 * Fills the global DeviceCaps for the ES 2.0 device by asking the current GL context, so a context
 * must be current before DetectCapsGLES20 runs. It logs the driver's strings, then combines three
 * sources: extension names, integer limits, and trial framebuffers for render texture formats
 * whose support no extension test here settles. The other code of the device reads the results:
 * DrawImmediate and the GLSL compiler respect maxVertexAttribs, and the fog patching chooses its
 * method by maxVaryingVectors.
 */
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <string>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemInformation.h"

namespace
{
// Hands on the driver's pointer as it is, null included, which is why DetectCapsGLES20 tests it
// before logging.
const char* ExtensionStringFromGL()
{
    return reinterpret_cast<const char*>(gGL.GetString(GL_EXTENSIONS));
}

// Replaces a null answer with a placeholder, because a std::string must not be constructed from a
// null pointer.
std::string GLStringOrUnknown(GLenum name)
{
    const char* text = reinterpret_cast<const char*>(gGL.GetString(name));
    return text != nullptr ? text : "<unknown>";
}

// Tests a format by building a real 8x8 colour texture with a 16-bit depth buffer and asking the
// driver whether that framebuffer is complete. A format that works for colour alone but not
// together with this depth buffer therefore counts as unsupported.
bool ProbeRenderTextureFormat(GLenum format, GLenum type)
{
    // Both bindings are saved because the probe replaces them, and restored below so that the
    // caller's framebuffer stays current.
    GLint previousFramebuffer = 0, previousRenderbuffer = 0;
    gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    gGL.GetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    GLuint framebuffer = 0, depth = 0;
    gGL.GenFramebuffers(1, &framebuffer);
    gGL.GenRenderbuffers(1, &depth);
    // The probe texture takes an engine name, so it cannot collide with one.
    GLuint texture = GLuint(AllocGlobalTextureName());
    gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gGL.BindRenderbuffer(GL_RENDERBUFFER, depth);
    gGL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
    gGL.BindTexture(GL_TEXTURE_2D, texture);
    // The texture has a single level, so the default mipmapping minification filter would leave it
    // incomplete; nearest filtering and edge clamping avoid this.
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gGL.TexImage2D(GL_TEXTURE_2D, 0, GLint(format), 8, 8, 0, format, type, nullptr);
    gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool complete = gGL.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The attachments are released and the earlier framebuffer is bound again before anything is
    // deleted, so no object is deleted while the probe framebuffer still refers to it.
    gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    gGL.DeleteFramebuffers(1, &framebuffer);
    gGL.BindRenderbuffer(GL_RENDERBUFFER, GLuint(previousRenderbuffer));
    gGL.DeleteRenderbuffers(1, &depth);
    gGL.DeleteTextures(1, &texture);
    return complete;
}

// Keeps a driver's unit count within 1 to 8: 32 becomes 8, and 0 becomes 1.
int ClampUnits(int value)
{
    return value < 1 ? 1 : (value > 8 ? 8 : value);
}
} // namespace

void DetectCapsGLES20()
{
    GfxDeviceCaps& caps = DeviceCaps;
    // Registered ahead of the first QueryGLExtension call below, so that extension lookups have a
    // source for the string.
    SetGLExtensionStringReader(&ExtensionStringFromGL);
    caps.rendererString = GLStringOrUnknown(GL_RENDERER);
    caps.vendorString = GLStringOrUnknown(GL_VENDOR);
    caps.versionString = GLStringOrUnknown(GL_VERSION);
    caps.driverVersionString = caps.versionString;
    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.versionString.c_str());
    // The common part of the detection, as on the ES 1.1 device: the
    // extension string in the log and the video memory estimate (it stayed
    // at its default of 16 MB here, which the shadow budget and the scripts'
    // graphicsMemorySize read).
    const char* extensions = ExtensionStringFromGL();
    if (extensions != nullptr)
        ConsolePrintf("%s\n", extensions);
    else
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
    caps.vendorID = 0;
    caps.deviceID = 0;
    caps.videoMemoryMB = float(EstimateVideoMemoryMB(GetSystemMemoryMB()));

    caps.shaderCaps = 30;
    caps.maxLights = 4;
    caps.hasAnisoFilter = QueryGLExtension("GL_EXT_texture_filter_anisotropic");
    // A level of 1 means no anisotropy. It stays when the extension is missing, since the limit
    // may be queried only where the extension exists.
    caps.maxAnisoLevel = 1;
    if (caps.hasAnisoFilter)
    {
        GLfloat maxAniso = 1.0F;
        gGL.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
        caps.maxAnisoLevel = int(maxAniso);
    }
    GLint units = 8;
    gGL.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // One clamped number serves all three limits. GlslGpuProgramGLES20 compares a program's
    // sampler count with maxProgramTextureUnits, so a shader with nine samplers is refused even on
    // a driver that reports 32 units.
    caps.maxProgramTextureUnits = caps.maxTexCoords = caps.maxTexUnits = ClampUnits(units);
    // Each size query starts from the value already in caps, because a failing glGetIntegerv
    // leaves its output untouched and the earlier value then survives.
    GLint size = caps.maxTextureSize;
    gGL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    caps.maxTextureSize = size;
    size = caps.maxCubeMapSize;
    gGL.GetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &size);
    caps.maxCubeMapSize = size;
    size = caps.maxRenderTextureSize;
    gGL.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
    caps.maxRenderTextureSize = size;

    caps.hasMipLevelBias = QueryGLExtension("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = QueryGLExtension("GL_APPLE_texture_max_level");
    caps.hasMultiSample = QueryGLExtension("GL_APPLE_framebuffer_multisample");
    caps.hasBlendMinMax = QueryGLExtension("GL_EXT_blend_minmax");
    caps.hasBlendSubtract = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSrcColorFactors = true;
    caps.hasVertexPrograms = true;
    caps.hasShadows = true;
    caps.npotSupport = DetectNpotSupport(true);
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.hasCubeMaps = true;
    // Packed depth-stencil is the one source of stencil considered here, so the three flags rise
    // and fall together.
    caps.hasPackedDepthStencil = caps.hasStencil = caps.hasTwoSidedStencil =
        QueryGLExtension("GL_OES_packed_depth_stencil");

    caps.supportsTextureFormat[5] = caps.supportsTextureFormat[8] = caps.supportsTextureFormat[9] = false;
    // The general S3TC extension covers all three DXT entries; without it, each is looked up under
    // its own narrower extension.
    const bool s3tc = QueryGLExtension("GL_EXT_texture_compression_s3tc");
    caps.supportsTextureFormat[10] = s3tc || QueryGLExtension("GL_EXT_texture_compression_dxt1");
    caps.supportsTextureFormat[11] = s3tc || QueryGLExtension("GL_CHROMIUM_texture_compression_dxt3");
    caps.supportsTextureFormat[12] = s3tc || QueryGLExtension("GL_CHROMIUM_texture_compression_dxt5");
    const bool pvrtc = QueryGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int f = 30; f <= 33; ++f)
        caps.supportsTextureFormat[f] = pvrtc;
    caps.supportsTextureFormat[34] = QueryGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    const bool atc =
        QueryGLExtension("GL_AMD_compressed_ATC_texture") || QueryGLExtension("GL_ATI_texture_compression_atitc");
    caps.supportsTextureFormat[35] = caps.supportsTextureFormat[36] = atc;
    caps.supportsTextureFormat[37] = QueryGLExtension("GL_APPLE_texture_format_BGRA8888");

    // ARGB32 is taken as given, while the 16-bit formats below are probed because drivers differ
    // on them.
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    caps.supportsRenderTextureFormat[kRTFormatRGB565] = ProbeRenderTextureFormat(GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    caps.supportsRenderTextureFormat[kRTFormatARGB4444] =
        ProbeRenderTextureFormat(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    caps.supportsRenderTextureFormat[kRTFormatARGB1555] =
        ProbeRenderTextureFormat(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    caps.hasNativeDepthTexture =
        QueryGLExtension("GL_OES_depth_texture") || QueryGLExtension("GL_GOOGLE_depth_texture");
    caps.supportsRenderTextureFormat[kRTFormatDepth] = caps.hasNativeDepthTexture;
    // Stencil within a depth texture needs both abilities: depth textures and the packed format.
    caps.hasStencilInDepthTexture = caps.hasNativeDepthTexture && caps.hasPackedDepthStencil;
    caps.supportsRenderTextureFormat[2] = caps.supportsRenderTextureFormat[8] =
        caps.supportsRenderTextureFormat[10] = false;
    caps.forwardShadowSwitch = false;
    // The receivers sample the depth map with one tap: no soft shadows.
    caps.softShadowsUnsupported = true;
    caps.renderLoopTexUnitSwitch = false;
    caps.forwardObjectSwitch = true;
    caps.hasVertexHalfFloat = QueryGLExtension("GL_OES_vertex_half_float");

    GfxDeviceCaps::GLES20Caps& es = caps.gles20;
    es.hasGLSL = true;
    es.hasDepth24 = QueryGLExtension("GL_OES_depth24");
    // An extension name alone is not enough: the entry points must have been loaded too, or a
    // later call would go through a null pointer.
    es.hasVertexArrayObjects =
        QueryGLExtension("GL_OES_vertex_array_object") && gGL.BindVertexArrayOES != nullptr &&
        gGL.GenVertexArraysOES != nullptr && gGL.DeleteVertexArraysOES != nullptr;
    es.hasMapBuffer = QueryGLExtension("GL_OES_mapbuffer") && gGL.MapBufferOES != nullptr;
    es.singleMappedStreamBuffer = false;
    es.clientMemoryDynamicGeometry = true;
    es.hasDebugMarker = QueryGLExtension("GL_EXT_debug_marker");
    es.hasDiscardFramebuffer = QueryGLExtension("GL_EXT_discard_framebuffer");
    // The GPU family is recognised by a substring of the renderer name. If the driver gave no
    // name, the placeholder matches none of them and all family flags stay false.
    const std::string& renderer = caps.rendererString;
    const bool powerVR = renderer.find("PowerVR") != std::string::npos;
    const bool adreno = renderer.find("Adreno") != std::string::npos;
    const bool mali = renderer.find("Mali") != std::string::npos;
    es.isPowerVROrAdreno = powerVR || adreno;
    es.isPowerVRAdrenoOrMali = powerVR || adreno || mali;
    es.partialColorMaskWorkaround = DetectPartialColorMaskWorkaround();
    GLint attribs = 16;
    gGL.GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attribs);
    es.maxVertexAttribs = attribs;
    // VaryingRoomForFog compares a shader's varyings with this limit, so the value decides between
    // per-vertex and per-pixel fog blending.
    GLint varyings = es.maxVaryingVectors;
    gGL.GetIntegerv(GL_MAX_VARYING_VECTORS, &varyings);
    es.maxVaryingVectors = varyings;
}
