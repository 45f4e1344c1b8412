/*
 * Turns a description held in plain fields (size, formats, dimension, flags) into a pair of device
 * surfaces, and binds such pairs as the render target. Most setters refuse to edit the description
 * while a surface exists. Create checks it against the device's abilities, builds both surfaces
 * and counts their memory; Release undoes that but keeps the description, so the texture can be
 * created again. SetActive creates on demand and hands over to SetRenderBuffers, which binds,
 * records the active texture and sets the viewport. The list of awake textures, the global switch
 * and the last bound face are shared by all textures.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/Graphics/RenderBufferManager.h"

#include <algorithm>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Graphics/RenderViewServices.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

// Errors about this texture, with its instance ID.
#define ErrorStringThis(msg) TAVRO_REPORT(msg, kError, GetInstanceID())

namespace
{
// Read through IsEnabled, which also asks for device support. While this is false, Create fails
// and binds go to the back buffer.
bool gRenderTexturesEnabled = true;
// The cube face of the last binding: another face of the same texture is
// another target.
int gBoundFace = -1;
// Every awake render texture, in order of first awakening.
LinkedList<RenderTexture> gAllRenderTextures;

// Colour bytes per pixel by RenderTextureFormat, depth bytes by depth format.
const int kColorBytes[kRTFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4};
const int kDepthBytes[3] = {0, 2, 4};

// Clearing the lowest set bit leaves zero only for a power of two: 256 & 255 is 0, but 6 & 5 is 4.
// The v > 0 test keeps out zero, which would pass the bit test.
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// True when the texture's content is the depth surface itself. Create then gives the main texture
// name to depth, and the memory count leaves colour out.
bool HasNativeDepthFor(int format)
{
    return (format == kRTFormatDepth && DeviceCaps.hasNativeDepthTexture) ||
           (format == kRTFormatShadowMap && DeviceCaps.hasNativeShadowMap);
}

// The range test comes first because the format indexes the caps table and SetFormat stores any
// number it is given.
bool FormatSupported(int format)
{
    return format >= 0 && format < kRTFormatCount && DeviceCaps.supportsRenderTextureFormat[format];
}
} // namespace

IMPLEMENT_CLASS(RenderTexture, kRenderTextureClassID)
IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

RenderTexture* ConstructRenderTexture(void* storage, MemLabelId label, ObjectCreationMode mode)
{
    return new (storage) RenderTexture(label, mode);
}

// The second name is reserved for the object's whole life, so creating the surfaces again reuses
// it. Create uses it only when a colour texture also exposes its depth.
RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode),
      m_SecondaryTexID(IsGfxDevice() ? GetGfxDevice().AllocTextureName() : AllocGlobalTextureName()),
      m_ListNode(this)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

// Whether this texture is bound must be read before Release, which clears the device's active
// texture. The back buffer is bound afterwards on the strength of that saved answer.
RenderTexture::~RenderTexture()
{
    // A destroyed target leaves the back buffer bound, and the pool forgets it.
    const bool active = IsGfxDevice() && GetGfxDevice().GetActiveRenderTexture() == this;
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->Forget(GetInstanceID());
    Release();
    if (active)
        SetActive(nullptr);
    // ReleaseAll and FindAll walk the list through raw pointers, so the node must leave it before
    // the object is gone.
    m_ListNode.RemoveFromList();
    if (IsGfxDevice())
        GetGfxDevice().ReleaseTextureName(m_SecondaryTexID);
}

// Dimension, volume depth, random write and the discard and shadow flags are not serialized; they
// keep whatever the object already holds. The order of the calls is the order of the fields in the
// data, with the alignment placed after the two bools.
template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

void RenderTexture::Reset()
{
    Super::Reset();
    m_TextureSettings = GLTextureSettings();
    // The fresh settings replace the constructor's choice, so clamping has to be set again.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

// Brings loaded or preset fields into a consistent state. The order matters: sizes are raised to
// at least 1 and a cube is made square before the power-of-two test. A 256 by 100 cube becomes 256
// by 256 and may keep repeat wrapping, while a 2D texture of that size is clamped.
void RenderTexture::OnAwake(int mode)
{
    Super::OnAwake(mode);
    if (m_Width < 1)
        m_Width = 1;
    if (m_Height < 1)
        m_Height = 1;
    if (m_VolumeDepth < 1)
        m_VolumeDepth = 1;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == kTexWrapRepeat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // Unlinking first leaves one entry per texture however often it awakes; another awakening
    // moves it to the end of the list.
    m_ListNode.RemoveFromList();
    gAllRenderTextures.push_back(m_ListNode);
    UpdateTexelSize();
}

void RenderTexture::UpdateTexelSize()
{
    m_UVScaleX = m_UVScaleY = 1.0F;
    NotifyUVScaleChanged();
    // A zero side would divide by zero, so the old texel sizes stay until both sides are set. A
    // 256 pixel side gives 1/256 = 0.00390625.
    if (m_Width != 0 && m_Height != 0)
    {
        m_TexelSizeX = 1.0F / float(m_Width);
        m_TexelSizeY = 1.0F / float(m_Height);
    }
}

bool RenderTexture::IsEnabled()
{
    return DeviceCaps.hasRenderToTexture && gRenderTexturesEnabled;
}

void RenderTexture::SetEnabled(bool enabled)
{
    // Everything is released before the flag changes. Turning the switch on creates nothing;
    // textures come back at their next bind, grab or explicit Create.
    if (!enabled)
        ReleaseAll();
    gRenderTexturesEnabled = enabled;
}

void RenderTexture::ReleaseAll()
{
    // Binding the back buffer first means that no texture in the loop is still active, which
    // Release would report as an error.
    SetActive(nullptr);
    for (auto it = gAllRenderTextures.begin(); it != gAllRenderTextures.end(); ++it)
        (*it).GetData()->Release();
}

void RenderTexture::FindAll(std::vector<RenderTexture*>& out)
{
    out.clear();
    for (auto it = gAllRenderTextures.begin(); it != gAllRenderTextures.end(); ++it)
        out.push_back((*it).GetData());
}

RenderTexture* RenderTexture::GetActive()
{
    return IsGfxDevice() ? static_cast<RenderTexture*>(GetGfxDevice().GetActiveRenderTexture()) : nullptr;
}

// Estimates the bytes from the description alone, without looking at the handles. With 4 colour
// bytes and 4 depth bytes, a 256 by 256 2D texture without mipmaps takes 262144 + 262144 = 524288.
// Faces and slices multiply colour only; depth is counted once.
size_t RenderTexture::GetSurfaceMemorySize() const
{
    size_t colorBytes = size_t(m_ColorFormat >= 0 && m_ColorFormat < kRTFormatCount ? kColorBytes[m_ColorFormat] : 4);
    if (HasNativeDepthFor(m_ColorFormat))
        colorBytes = 0;
    size_t size = size_t(m_Width) * size_t(m_Height) * colorBytes;
    if (m_Dimension == kTexDimCUBE)
        size *= 6;
    else if (m_Dimension == kTexDim3D)
        size *= size_t(m_VolumeDepth);
    // Each mip level has a quarter of the pixels of the one above, and 1/4 + 1/16 + ... approaches
    // 1/3.
    if (m_MipMap && DeviceCaps.hasRenderTextureMipMaps)
        size += size / 3;
    const int depth = m_DepthFormat >= 0 && m_DepthFormat <= 2 ? kDepthBytes[m_DepthFormat] : 0;
    return size + size_t(m_Width) * size_t(m_Height) * size_t(depth);
}

int RenderTexture::GetRuntimeMemorySize() const
{
    return int(sizeof(*this) + (IsCreated() ? GetSurfaceMemorySize() : 0));
}

// Does nothing unless surfaces exist, so Create and Release can call it at any time.
void RenderTexture::DestroySurfaces()
{
    if (!IsCreated() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // The amount is worked out again from the fields, so it matches what Create added only if they
    // have not changed since. The setters' refusals on a created texture keep it so.
    device.AddRenderTextureMemory(-int64_t(GetSurfaceMemorySize()));
    device.DestroySurface(m_ColorHandle);
    device.DestroySurface(m_DepthHandle);
    m_ColorHandle = m_DepthHandle = nullptr;
}

// Checks run from cheap description errors to device limits, and surfaces are made only after all
// of them pass. Each failed check returns false after the old surfaces are already gone, so a
// failed call leaves the texture uncreated.
bool RenderTexture::Create()
{
    if (!IsEnabled() || !IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    DestroySurfaces();
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringThis("RenderTexture.Create failed: width & height must be larger than 0");
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!IsPowerOfTwo(m_Width) || m_Width != m_Height))
    {
        ErrorStringThis("RenderTexture.Create failed: cube maps must be power of two and width must match height");
        return false;
    }
    // Oversized power-of-two textures shrink until the device accepts them, and the smaller size
    // stays in the fields. If 2048 is the limit, 4096 by 1024 becomes 2048 by 512. Other sizes
    // fail instead of being halved.
    while (!device.FitsRenderTargetSize(m_Width, m_Height))
    {
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
        {
            ErrorStringThis("RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        // Sides never shrink below 4, so a limit of 3 or less could not be met and the loop would
        // not end.
        if (DeviceCaps.maxRenderTextureSize <= 3)
        {
            ErrorStringThis("RenderTexture.Create failed: maxRenderTextureSize is too small");
            return false;
        }
        // The floor of 4 applies to each side separately, so a thin texture changes shape: 4096 by
        // 4 becomes 2048 by 4.
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    if (!FormatSupported(m_ColorFormat))
    {
        ErrorStringThis("RenderTexture.Create failed: format unsupported.");
        return false;
    }
    const bool powerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!powerOfTwo && DeviceCaps.npotSupport == 0)
    {
        ErrorStringThis("RenderTexture.Create failed: non-power-of-two sizes not supported.");
        return false;
    }
    if (m_Dimension == kTexDimCUBE &&
        (!DeviceCaps.hasRenderToCubemap || !DeviceCaps.hasCubeMaps || IsDepthRenderTextureFormat(m_ColorFormat)))
    {
        ErrorStringThis("RenderTexture.Create failed: cubemap not supported.");
        return false;
    }
    if (m_Dimension == kTexDim3D && (!DeviceCaps.has3DTextures || !DeviceCaps.hasRenderTo3D))
    {
        ErrorStringThis("RenderTexture.Create failed: volume texture not supported.");
        return false;
    }

    // The main name goes to the surface that shaders should see as this texture: normally colour,
    // but depth for native depth and shadow map formats. A 2D colour texture with a depth buffer
    // can also expose depth, under the second name.
    TextureName colorName = m_TexID;
    TextureName depthName = 0;
    m_HasDepthTexture = false;
    if (HasNativeDepthFor(m_ColorFormat))
    {
        colorName = 0;
        depthName = m_TexID;
    }
    else if (m_Dimension == kTexDim2D && DeviceCaps.hasNativeDepthTexture && m_DepthFormat != kDepthFormatNone &&
             !DeviceCaps.depthTextureWorkaround)
    {
        depthName = m_SecondaryTexID;
        m_HasDepthTexture = true;
    }
    // Mipmaps are dropped without an error for other sizes or when the device lacks them; m_MipMap
    // itself is not changed.
    const bool mipMapped = DeviceCaps.hasRenderTextureMipMaps && powerOfTwo && m_MipMap;
    uint32_t colorFlags = 0;
    if (mipMapped)
        colorFlags |= kSurfaceCreateMipmap;
    if (m_SRGB)
        colorFlags |= kSurfaceCreateSRGB;
    if (m_EnableRandomWrite)
        colorFlags |= kSurfaceCreateRandomWrite;
    // Both surfaces are requested for every format. Even a depth-only texture needs a colour
    // handle, here made with name 0, to pass the tests below.
    m_ColorHandle =
        device.CreateColorSurface(colorName, m_Width, m_Height, m_VolumeDepth, m_Dimension, m_ColorFormat, colorFlags);
    uint32_t depthFlags = 0;
    if (m_ShadowCompare)
        depthFlags |= kSurfaceCreateSampleOnly;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= kSurfaceCreateShadowMap;
    m_DepthHandle = device.CreateDepthSurface(depthName, m_Width, m_Height, m_DepthFormat, depthFlags);
    if (m_ColorHandle == nullptr && m_DepthHandle == nullptr)
    {
        ErrorStringThis("RenderTexture.Create failed");
        m_HasDepthTexture = false;
        return false;
    }
    if (m_ColorHandle == nullptr || m_DepthHandle == nullptr)
    {
        // Half a target would bind as the back buffer; drop what was made.
        ErrorStringThis("RenderTexture.Create failed");
        device.DestroySurface(m_ColorHandle);
        device.DestroySurface(m_DepthHandle);
        m_HasDepthTexture = false;
        return false;
    }
    // Counted only once both surfaces exist and after any shrinking, so the figure is that of the
    // final size.
    device.AddRenderTextureMemory(int64_t(GetSurfaceMemorySize()));
    if (m_DiscardOnReuse)
    {
        device.SetSurfaceFlags(m_ColorHandle, kSurfaceDiscardable, uint32_t(-4));
        device.SetSurfaceFlags(m_DepthHandle, kSurfaceDiscardable, uint32_t(-4));
    }
    m_ColorSpace = m_SRGB ? 1 : 0;
    // Needs m_HasDepthTexture to be settled, since that decides whether the second name gets the
    // settings too.
    ApplySettings();
    // The size may have been halved above, which makes the earlier texel sizes stale.
    UpdateTexelSize();
    return true;
}

// Frees the surfaces only. An active texture is reported, and the device's record of it is cleared
// first so that it does not point to a target without surfaces.
void RenderTexture::Release()
{
    if (IsGfxDevice() && GetGfxDevice().GetActiveRenderTexture() == this)
    {
        ErrorStringThis("Releasing render texture that is set to be RenderTexture.active!");
        GetGfxDevice().SetActiveRenderTexture(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::ApplySettings()
{
    // Anisotropy is switched off in the shared settings, so a colour texture that exposes its
    // depth loses it as well.
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_HasDepthTexture)
        m_TextureSettings.m_Aniso = 0;
    ApplySettingsToName(m_TexID);
    if (m_HasDepthTexture)
        ApplySettingsToName(m_SecondaryTexID);
    NotifyMipBiasChanged();
}

void RenderTexture::SetWidth(int width)
{
    if (IsCreated())
    {
        ErrorStringThis("Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        ErrorStringThis("Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int depthFormat)
{
    if (IsCreated())
    {
        ErrorStringThis("Setting depth of render texture that is loaded not supported!");
        return;
    }
    m_DepthFormat = depthFormat;
}

void RenderTexture::SetFormat(int format)
{
    if (IsCreated())
    {
        ErrorStringThis("Changing format of render texture that is loaded not supported!");
        return;
    }
    // The two default formats are resolved to the device's choice now, so GetColorFormat then
    // returns a concrete format.
    if (format == kRTFormatDefault && IsGfxDevice())
        format = GetGfxDevice().DefaultRenderTextureFormat();
    else if (format == kRTFormatDefaultHDR && IsGfxDevice())
        format = GetGfxDevice().DefaultHDRRenderTextureFormat();
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // An unchanged value returns before the created check, so repeating the current setting on a
    // live texture raises no error.
    if (mipMap == m_MipMap)
        return;
    if (IsCreated())
    {
        ErrorStringThis("Setting mipmap mode of render texture that is loaded not supported!");
        return;
    }
    m_MipMap = mipMap && DeviceCaps.hasRenderTextureMipMaps;
}

void RenderTexture::SetEnableRandomWrite(bool enable)
{
    if (enable == m_EnableRandomWrite)
        return;
    if (IsCreated())
    {
        ErrorStringThis("Can't change random write mode of already created render texture!");
        return;
    }
    m_EnableRandomWrite = enable;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (depth == m_VolumeDepth)
        return;
    if (IsCreated())
    {
        ErrorStringThis("Setting volume depth of already created render texture is not supported!");
        return;
    }
    m_VolumeDepth = depth;
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension == m_Dimension)
        return;
    if (IsCreated())
    {
        ErrorStringThis("Setting dimension of already created render texture is not supported!");
        return;
    }
    m_Dimension = dimension;
}

void RenderTexture::SetSRGB(bool sRGB)
{
    if (IsCreated())
    {
        ErrorStringThis("Changing srgb mode of render texture that is loaded not supported!");
        return;
    }
    const int hdr = IsGfxDevice() ? GetGfxDevice().DefaultHDRRenderTextureFormat() : kRTFormatARGBHalf;
    // The result depends on the colour format and colour space at this moment, so set the format
    // first; SetFormat does not work it out again.
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != hdr;
}

// A texture that cannot be used falls through to the back buffer, so the return value tells
// whether the target changed, not whether this texture was bound.
bool RenderTexture::SetActive(RenderTexture* texture, int face, int flags)
{
    if (!IsEnabled())
        texture = nullptr;
    if (texture != nullptr && !texture->IsCreated() && !texture->Create())
        texture = nullptr;
    if (texture == nullptr)
        return SetRenderBuffers(1, nullptr, nullptr, nullptr, 0, 0, face, flags);
    return SetRenderBuffers(1, &texture->m_ColorHandle, texture->m_DepthHandle, texture, texture->m_Width,
                            texture->m_Height, face, flags);
}

bool RenderTexture::SetRenderBuffers(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                     RenderTexture* owner, int width, int height, int face, int flags)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle none = nullptr;
    if (!IsEnabled() || colors == nullptr)
    {
        colors = &none;
        depth = nullptr;
        count = 1;
    }
    // Both must be read before the bind, which replaces them.
    const RenderSurfaceHandle previousColor = device.CurrentColorSurface();
    const RenderSurfaceHandle previousDepth = device.CurrentDepthSurface();
    // Bit 3 stays in place and bits 1 and 2 move down one. Flags of 11 give 8 | 1 = 9, and their
    // bit 0 also keeps the viewport.
    const uint32_t deviceFlags = uint32_t((flags & 8) | ((flags >> 1) & 3));
    device.BindRenderTargets(count, colors, depth, face, deviceFlags);
    const int previousFace = gBoundFace;
    gBoundFace = face;
    // Binding the same texture and face again leaves the active texture, viewport and projection
    // untouched. A null colour never counts as unchanged, so binding the back buffer always
    // refreshes them.
    if (depth == previousDepth && colors[0] == previousColor && colors[0] != nullptr && face == previousFace)
        return false;
    device.SetActiveRenderTexture(owner);
    const bool toTexture = colors[0] != nullptr;
    if ((flags & 1) == 0)
    {
        if (toTexture)
            device.SetViewport(0, 0, width, height);
        else
        {
            // The devices here draw in GL conventions: window coordinates
            // need no flip for the back buffer.
            // An unknown window (no screen yet) leaves the viewport alone.
            const RenderViewRect window = GetRenderViewServices().GetWindowRect();
            if (window.width > 0 && window.height > 0)
                device.SetViewport(window.x, window.y, window.width, window.height);
        }
    }
    device.SetFlipProjection(toTexture && !device.UsesOpenGLTextureCoords());
    return true;
}

void RenderTexture::GrabFramebuffer(int x, int y, int width, int height)
{
    if (!IsCreated() && !Create())
        return;
    // A negative origin is cut off, not shifted: x = -10 with width 100 becomes x = 0 with width
    // 90.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Uses the sizes as they are after Create, which may have shrunk the texture. A rectangle left
    // empty copies nothing.
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    if (width <= 0 || height <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    device.CopyFramebufferToTexture(m_ColorHandle, m_DepthHandle, x, y, width, height);
    device.GetStats().renderTargetChanges++;
}

void RenderTexture::DiscardContents()
{
    if (!IsGfxDevice())
        return;
    if (m_ColorHandle != nullptr)
        GetGfxDevice().DiscardContents(m_ColorHandle);
    if (m_DepthHandle != nullptr)
        GetGfxDevice().DiscardContents(m_DepthHandle);
}

void RenderTexture::ApplySRGBWrite(RenderTexture* texture)
{
    if (!IsGfxDevice())
        return;
    const bool linear = GetActiveColorSpace() == 1;
    GetGfxDevice().SetSRGBOutput(linear && (texture == nullptr || texture->m_SRGB));
}

