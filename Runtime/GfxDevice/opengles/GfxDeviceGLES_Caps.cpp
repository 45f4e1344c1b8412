/*
 * Fills the global DeviceCaps for an ES 1.1 context by asking the live driver, so a context must
 * be current. DetectCapsGLES resets the structure, installs the extension reader, records the
 * driver strings, and then derives limits and format support from integer queries and extension
 * names. Where a name alone does not settle the matter, it tries the feature: small framebuffers
 * are built for the 16-bit render formats and one vertex array object is made and bound. These
 * trials change GL state and put back the framebuffer and renderbuffer bindings they found.
 */
#include <string>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemInformation.h"

namespace
{
// Has the signature DetectCommonCaps expects of its string reader. A null from the driver is
// passed on unchanged, so callers have to test for it.
const char* StringFromGL(unsigned name)
{
    return reinterpret_cast<const char*>(gGLES.GetString(GLenum(name)));
}

// Wraps the query without parameters, the form in which SetGLExtensionStringReader takes it.
const char* ExtensionStringFromGL()
{
    return StringFromGL(GL_EXTENSIONS);
}

// Keeps the unit count within 1 to 8: a reported 0 becomes 1, 4 stays 4 and 12 becomes 8.
int ClampUnits(int value)
{
    return value < 1 ? 1 : (value > 8 ? 8 : value);
}

// Whether the driver can render into an 8x8 texture of the format with a
// 16-bit depth renderbuffer.
bool ProbeFormat(unsigned texture, unsigned depth, GLenum format, GLenum type)
{
    // Works on the framebuffer the caller has bound and leaves the texture and depth buffer
    // attached to it; the caller detaches them after the last probe.
    gGLES.Enable(GL_TEXTURE_2D);
    gGLES.BindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter reads mipmaps. This texture only gets level 0, so without a
    // plain filter it would count as incomplete.
    gGLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // ES wants the internal format equal to the pixel format, hence format twice. The null pointer
    // allocates storage without an upload, and a later probe simply redefines the same texture.
    gGLES.TexImage2D(GL_TEXTURE_2D, 0, GLint(format), 8, 8, 0, format, type, nullptr);
    gGLES.FramebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
    gGLES.FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depth);
    const bool complete = gGLES.CheckFramebufferStatus(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    gGLES.BindTexture(GL_TEXTURE_2D, 0);
    return complete;
}
// Mesa's ES 1.1 names GL_OES_vertex_array_object but does not dispatch its
// entry points (each call is an error and does nothing): one object is made
// and bound to see that they really work.
bool VertexArrayObjectsWork()
{
    // Errors left by earlier calls are drained first, or they would be blamed on the vertex array
    // calls. The limit of 16 keeps a driver that reports errors endlessly from hanging the
    // start-up.
    for (int i = 0; i < 16 && gGLES.GetError() != GL_NO_ERROR; ++i)
    {
    }
    GLuint vertexArray = 0;
    gGLES.GenVertexArraysOES(1, &vertexArray);
    gGLES.BindVertexArrayOES(vertexArray);
    gGLES.BindVertexArrayOES(0);
    // Both signs are needed: a name that was really written and no error from generating or
    // binding. With a zero name GetError is not reached, and the loop below clears what is
    // pending.
    const bool works = vertexArray != 0 && gGLES.GetError() == GL_NO_ERROR;
    if (vertexArray != 0)
        gGLES.DeleteVertexArraysOES(1, &vertexArray);
    for (int i = 0; i < 16 && gGLES.GetError() != GL_NO_ERROR; ++i)
    {
    }
    return works;
}
} // namespace

// Gets its strings through the passed reader, so it does not depend on one GL function table. It
// writes into DeviceCaps without clearing it; a caller wanting a fresh structure must reset it
// beforehand.
void DetectCommonCaps(const char* (*getString)(unsigned name))
{
    GfxDeviceCaps& caps = DeviceCaps;
    caps.vendorID = 0;
    caps.deviceID = 0;
    const char* renderer = getString(GL_RENDERER);
    const char* vendor = getString(GL_VENDOR);
    const char* version = getString(GL_VERSION);
    // A failed query gives null, which a string cannot be built from, so a placeholder goes in.
    // Later searches of the renderer string then just find nothing.
    caps.rendererString = renderer != nullptr ? renderer : "<unknown>";
    caps.vendorString = vendor != nullptr ? vendor : "<unknown>";
    caps.versionString = version != nullptr ? version : "<unknown>";
    caps.driverVersionString = caps.versionString;
    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.versionString.c_str());
    const char* extensions = getString(GL_EXTENSIONS);
    if (extensions != nullptr)
        ConsolePrintf("%s\n", extensions);
    else
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
    // The figure is an estimate worked out from system memory, not a value reported by the driver.
    caps.videoMemoryMB = float(EstimateVideoMemoryMB(GetSystemMemoryMB()));
}

// Decides the three 16-bit formats by building a framebuffer for each. They are set false first,
// so the early return without framebuffer entry points leaves them unsupported.
void ProbeRenderTextureFormats()
{
    GfxDeviceCaps& caps = DeviceCaps;
    caps.supportsRenderTextureFormat[kRTFormatRGB565] = false;
    caps.supportsRenderTextureFormat[kRTFormatARGB4444] = false;
    caps.supportsRenderTextureFormat[kRTFormatARGB1555] = false;
    if (gGLES.GenFramebuffers == nullptr || gGLES.GenRenderbuffers == nullptr)
        return;
    // The bindings found here are restored at the end, because the framebuffer in use need not be
    // number 0.
    GLint previousFramebuffer = 0, previousRenderbuffer = 0;
    gGLES.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previousFramebuffer);
    gGLES.GetIntegerv(GL_RENDERBUFFER_BINDING_OES, &previousRenderbuffer);
    GLuint framebuffer = 0, depth = 0;
    gGLES.GenFramebuffers(1, &framebuffer);
    gGLES.BindFramebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    gGLES.GenRenderbuffers(1, &depth);
    gGLES.BindRenderbuffer(GL_RENDERBUFFER_OES, depth);
    // The size matches the 8x8 probe texture: ES 1.1 framebuffer objects need attachments of equal
    // dimensions to be complete.
    gGLES.RenderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, 8, 8);
    // The probe texture takes an engine name, so it cannot collide with one.
    const GLuint texture = GLuint(AllocGlobalTextureName());
    caps.supportsRenderTextureFormat[kRTFormatRGB565] = ProbeFormat(texture, depth, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    caps.supportsRenderTextureFormat[kRTFormatARGB4444] =
        ProbeFormat(texture, depth, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    caps.supportsRenderTextureFormat[kRTFormatARGB1555] =
        ProbeFormat(texture, depth, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    // Detaching must come while the probe framebuffer is still bound, since these calls act on the
    // current binding.
    gGLES.FramebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
    gGLES.FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
    // The old framebuffer is bound before the probe one is deleted; deleting a bound framebuffer
    // would drop the binding to 0. The renderbuffer below follows the same order.
    gGLES.BindFramebuffer(GL_FRAMEBUFFER_OES, GLuint(previousFramebuffer));
    gGLES.DeleteFramebuffers(1, &framebuffer);
    gGLES.BindRenderbuffer(GL_RENDERBUFFER_OES, GLuint(previousRenderbuffer));
    gGLES.DeleteRenderbuffers(1, &depth);
    gGLES.DeleteTextures(1, &texture);
}

// The order matters: the reset comes first because it wipes everything, and the extension reader
// is installed before the first QueryGLExtension call.
void DetectCapsGLES()
{
    GfxDeviceCaps& caps = DeviceCaps;
    caps = GfxDeviceCaps();
    SetGLExtensionStringReader(&ExtensionStringFromGL);
    DetectCommonCaps(&StringFromGL);

    caps.shaderCaps = 6;
    caps.maxLights = 8;
    caps.hasAnisoFilter = QueryGLExtension("GL_EXT_texture_filter_anisotropic");
    caps.maxAnisoLevel = 1;
    if (caps.hasAnisoFilter)
    {
        // Starts at 1, the value for no anisotropy, which stays if the query writes nothing. The
        // cast below truncates, so 16.0 becomes 16.
        GLfloat maxAniso = 1.0F;
        gGLES.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
        caps.maxAnisoLevel = int(maxAniso);
    }
    caps.maxProgramTextureUnits = 0;
    caps.maxTexCoords = 2;
    // A failed GetIntegerv leaves its output alone, so the initial value serves as the fallback: 2
    // units here, 1024 for the sizes below.
    GLint units = 2;
    gGLES.GetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    caps.maxTexUnits = ClampUnits(units);
    GLint size = 1024;
    gGLES.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    caps.maxTextureSize = size;
    caps.maxCubeMapSize = 0;
    // Set back to 1024 so that a failed renderbuffer query does not inherit the texture size just
    // read.
    size = 1024;
    gGLES.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE_OES, &size);
    caps.maxRenderTextureSize = size;
    caps.hasMipLevelBias = QueryGLExtension("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = QueryGLExtension("GL_APPLE_texture_max_level");
    caps.hasMultiSample = false;
    caps.hasBlendSrcColorFactors = true;
    caps.hasSeparateAlphaBlend = false;
    caps.hasRenderTextureMipMaps = false;
    caps.hasVertexPrograms = caps.hasShadows = false;
    // CreateCombiners reads these two flags and refuses a stage whose texture resolves to a cube
    // map or a volume.
    caps.hasCubeMaps = caps.has3DTextures = false;
    caps.npotSupport = DetectNpotSupport(false);
    // Every ES 1.1 driver this device runs on renders into textures; only a
    // table without the framebuffer entry points (they resolve null when the
    // driver has none) could not, and would call through null.
    caps.hasRenderToTexture = gGLES.GenFramebuffers != nullptr;
    caps.hasRenderToCubemap = false;
    caps.hasStencil = caps.renderLoopTexUnitSwitch = caps.hasPackedDepthStencil = false;
    caps.hasNativeDepthTexture = caps.hasStencilInDepthTexture = caps.hasNativeShadowMap = false;

    caps.supportsTextureFormat[kTexFormatARGB32] = false;
    caps.supportsTextureFormat[kTexFormatARGBFloat] = false;
    caps.supportsTextureFormat[kTexFormatRGB24Alias] = caps.supportsTextureFormat[kTexFormatAlpha16] = false;
    const bool s3tc = QueryGLExtension("GL_EXT_texture_compression_s3tc");
    // The S3TC extension covers DXT1, DXT3 and DXT5 together, while a driver may also offer DXT1
    // alone under its own name.
    caps.supportsTextureFormat[kTexFormatDXT1] = s3tc || QueryGLExtension("GL_EXT_texture_compression_dxt1");
    // Mesa's ES 1.1 names DXT3 and DXT5 only under the ANGLE extensions, which
    // take the same compressed formats.
    caps.supportsTextureFormat[kTexFormatDXT3] = s3tc || QueryGLExtension("GL_ANGLE_texture_compression_dxt3");
    caps.supportsTextureFormat[kTexFormatDXT5] = s3tc || QueryGLExtension("GL_ANGLE_texture_compression_dxt5");
    const bool pvrtc = QueryGLExtension("GL_IMG_texture_compression_pvrtc");
    // Relies on the PVRTC enumerators being consecutive from RGB2 to RGBA4; a format inserted
    // between them would be switched along.
    for (int f = kTexFormatPVRTC_RGB2; f <= kTexFormatPVRTC_RGBA4; ++f)
        caps.supportsTextureFormat[f] = pvrtc;
    caps.supportsTextureFormat[kTexFormatETC_RGB4] = QueryGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    const bool atc =
        QueryGLExtension("GL_AMD_compressed_ATC_texture") || QueryGLExtension("GL_ATI_texture_compression_atitc");
    caps.supportsTextureFormat[kTexFormatATC_RGB4] = caps.supportsTextureFormat[kTexFormatATC_RGBA8] = atc;
    caps.supportsTextureFormat[kTexFormatBGRA32] = true;

    // Clears the whole table before single entries are turned on. It has to run before
    // ProbeRenderTextureFormats, whose results it would otherwise erase.
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = false;
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = caps.hasRenderToTexture;
    // The device's default formats stand for one of the above, as on the
    // ES 2.0 device: clearing them told scripts this device renders into no
    // default-format texture.
    caps.supportsRenderTextureFormat[kRTFormatDefault] = caps.hasRenderToTexture;
    caps.supportsRenderTextureFormat[kRTFormatDefaultHDR] = caps.hasRenderToTexture;
    if (caps.hasRenderToTexture)
        ProbeRenderTextureFormats();
    caps.meshChannelSwitch = false;
    caps.fontUploadSwitch = false;
    caps.forwardObjectSwitch = caps.cubemapRenderSwitch = caps.meshBatchSwitch = false;

    GfxDeviceCaps::GLESCaps& es = caps.gles;
    // The order of the tests is a guard: VertexArrayObjectsWork calls the three entry points
    // directly, so it runs only once they are known not to be null.
    es.hasVertexArrayObjects = QueryGLExtension("GL_OES_vertex_array_object") &&
                               gGLES.BindVertexArrayOES != nullptr && gGLES.GenVertexArraysOES != nullptr &&
                               gGLES.DeleteVertexArraysOES != nullptr && VertexArrayObjectsWork();
    es.hasDepth24 = QueryGLExtension("GL_OES_depth24");
    es.isPowerVR = caps.rendererString.find("PowerVR") != std::string::npos;
}
