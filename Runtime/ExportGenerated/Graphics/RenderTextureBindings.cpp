// Internal calls of TavroEngine.RenderTexture: the description set before
// the surfaces exist, their creation and release, the pooled temporaries,
// the active target and the buffers handed to Graphics.SetRenderTarget.

#include "Runtime/ExportGenerated/Graphics/RenderBufferBinding.h"

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/ShaderTexture.h"

namespace
{
// The property accessors resolve their wrapper here. Each getter still tests the result for null
// and answers 0, and each setter then leaves the texture alone, so whatever runs after a failed
// lookup must stay harmless.
RenderTexture* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<RenderTexture>(self);
}

// Maps a bit count to one of three depth format numbers: 0 or less gives 0, 1 to 16 gives 1,
// anything above gives 2. So 16 becomes 1, while 17, 24 and 32 all become 2. The kBits table in
// RenderTexture_get_depth is the way back, and the two must be changed together.
int DepthFormatOfBits(int bits)
{
    return bits <= 0 ? 0 : (bits <= 16 ? 1 : 2);
}

// Here the wrapper exists first and the native texture is made for it, the reverse of
// GetTemporary, where a native texture comes first and is then given a wrapper.
void RenderTexture_Internal_CreateRenderTexture(ScriptingObjectPtr self)
{
    RenderTexture* texture = Object::Produce<RenderTexture>();
    // When no object is produced the wrapper stays unconnected, and later calls on it meet the
    // failed lookup in Self.
    if (texture == nullptr)
        return;
    // The order matters: the texture is reset, then tied to its wrapper, and awoken last, so
    // OnAwake runs on an object that has been reset and is already reachable from script.
    texture->Reset();
    ConnectScriptingObjectToNative(self, texture);
    texture->OnAwake(4);
}

// Only the depth is translated, from bits to a format number; size, colour format and read-write
// mode go to the manager as the script gave them. A texture obtained here goes back through
// RenderTexture_ReleaseTemporary, which hands it to the same manager. If the manager has none to
// give, the script receives null.
ScriptingObjectPtr RenderTexture_GetTemporary(int width, int height, int depthBits, int format, int readWrite)
{
    RenderTexture* texture =
        GetRenderBufferManager().GetTempBuffer(width, height, DepthFormatOfBits(depthBits), format, 2, readWrite);
    return texture != nullptr ? GetOrCreateScriptingObject(texture) : nullptr;
}

void RenderTexture_ReleaseTemporary(ScriptingObjectPtr texture)
{
    // Uses the plain lookup instead of Self, so a wrapper that resolves to no native texture is
    // ignored here.
    if (RenderTexture* native = ScriptingObjectToObject<RenderTexture>(texture))
        GetRenderBufferManager().ReleaseTempBuffer(native);
}

int RenderTexture_Internal_GetWidth(ScriptingObjectPtr texture)
{
    RenderTexture* t = Self(texture);
    return t != nullptr ? t->GetWidth() : 0;
}

// The width is passed on as given, with no range check at this level; the same holds for the
// height.
void RenderTexture_Internal_SetWidth(ScriptingObjectPtr texture, int width)
{
    if (RenderTexture* t = Self(texture))
        t->SetWidth(width);
}

int RenderTexture_Internal_GetHeight(ScriptingObjectPtr texture)
{
    RenderTexture* t = Self(texture);
    return t != nullptr ? t->GetHeight() : 0;
}

void RenderTexture_Internal_SetHeight(ScriptingObjectPtr texture, int height)
{
    if (RenderTexture* t = Self(texture))
        t->SetHeight(height);
}

// The flag is a request, not the stored result: it takes effect only when the active colour space
// is 1 and the texture does not use the device's default HDR format. The format is read at the
// moment of the call, so the script side has to set the format before it calls this.
void RenderTexture_Internal_SetSRGBReadWrite(ScriptingObjectPtr texture, ScriptingBool sRGB)
{
    // IsGfxDevice is tested before GetGfxDevice so that no device is asked for when there is none.
    // Without a device the format test drops out: a true request in colour space 1 then stores
    // true, whatever the format. In any other colour space the result is false.
    if (RenderTexture* t = Self(texture))
        t->SetSRGB(ScriptingBoolToBool(sRGB) && GetActiveColorSpace() == 1 &&
                   !(IsGfxDevice() && t->GetColorFormat() == GetGfxDevice().DefaultHDRRenderTextureFormat()));
}

int RenderTexture_get_depth(ScriptingObjectPtr self)
{
    RenderTexture* t = Self(self);
    if (t == nullptr)
        return 0;
    // Indexed by the numbers DepthFormatOfBits produces. The trip is not exact: a script that sets
    // 8 reads back 16, and one that sets 32 reads back 24.
    static const int kBits[] = {0, 16, 24};
    const int format = t->GetDepthFormat();
    // The range test keeps a format number outside the table from indexing past it; such a format
    // reads as 0 bits.
    return format >= 0 && format <= 2 ? kBits[format] : 0;
}

void RenderTexture_set_depth(ScriptingObjectPtr self, int bits)
{
    if (RenderTexture* t = Self(self))
        t->SetDepthFormat(DepthFormatOfBits(bits));
}

ScriptingBool RenderTexture_get_isPowerOfTwo(ScriptingObjectPtr self)
{
    RenderTexture* t = Self(self);
    if (t == nullptr)
        return 0;
    const int w = t->GetWidth(), h = t->GetHeight();
    // w & (w - 1) clears the lowest set bit, so the result is 0 when at most one bit was set. For
    // 256 it is 256 & 255 = 0; for 300 it is 300 & 299 = 296, which fails. Both sides must pass,
    // so 256 by 300 answers false. A side of 0 passes as well.
    return BoolToScriptingBool((w & (w - 1)) == 0 && (h & (h - 1)) == 0);
}

// The lookup is kept for its effect alone: assigning through a wrapper that does not resolve fails
// in the same way as with the other setters.
void RenderTexture_set_isPowerOfTwo(ScriptingObjectPtr self, ScriptingBool)
{
    // The size decides; the flag is only read.
    Self(self);
}

ScriptingBool RenderTexture_get_sRGB(ScriptingObjectPtr self)
{
    RenderTexture* t = Self(self);
    return t != nullptr ? BoolToScriptingBool(t->GetSRGB()) : 0;
}

int RenderTexture_get_format(ScriptingObjectPtr self)
{
    RenderTexture* t = Self(self);
    return t != nullptr ? t->GetColorFormat() : 0;
}

void RenderTexture_set_format(ScriptingObjectPtr self, int format)
{
    if (RenderTexture* t = Self(self))
        t->SetFormat(format);
}

ScriptingBool RenderTexture_get_useMipMap(ScriptingObjectPtr self)
{
    RenderTexture* t = Self(self);
    return t != nullptr ? BoolToScriptingBool(t->GetMipMap()) : 0;
}

void RenderTexture_set_useMipMap(ScriptingObjectPtr self, ScriptingBool mipMap)
{
    if (RenderTexture* t = Self(self))
        t->SetMipMap(ScriptingBoolToBool(mipMap));
}

ScriptingBool RenderTexture_get_isCubemap(ScriptingObjectPtr self)
{
    RenderTexture* t = Self(self);
    return t != nullptr ? BoolToScriptingBool(t->GetDimension() == kTexDimCUBE) : 0;
}

// The cube and volume flags are two views of one dimension value, so the last write wins. Passing
// false always selects 2D, even if the texture was a volume: isVolume = true followed by isCubemap
// = false ends as 2D.
void RenderTexture_set_isCubemap(ScriptingObjectPtr self, ScriptingBool cube)
{
    if (RenderTexture* t = Self(self))
        t->SetDimension(ScriptingBoolToBool(cube) ? kTexDimCUBE : kTexDim2D);
}

ScriptingBool RenderTexture_get_isVolume(ScriptingObjectPtr self)
{
    RenderTexture* t = Self(self);
    return t != nullptr ? BoolToScriptingBool(t->GetDimension() == kTexDim3D) : 0;
}

// Passing true replaces a cube dimension, after which isCubemap reads false; passing false gives
// 2D, not the earlier dimension.
void RenderTexture_set_isVolume(ScriptingObjectPtr self, ScriptingBool volume)
{
    if (RenderTexture* t = Self(self))
        t->SetDimension(ScriptingBoolToBool(volume) ? kTexDim3D : kTexDim2D);
}

int RenderTexture_get_volumeDepth(ScriptingObjectPtr self)
{
    RenderTexture* t = Self(self);
    return t != nullptr ? t->GetVolumeDepth() : 0;
}

void RenderTexture_set_volumeDepth(ScriptingObjectPtr self, int depth)
{
    if (RenderTexture* t = Self(self))
        t->SetVolumeDepth(depth);
}

ScriptingBool RenderTexture_get_enableRandomWrite(ScriptingObjectPtr self)
{
    RenderTexture* t = Self(self);
    return t != nullptr ? BoolToScriptingBool(t->GetEnableRandomWrite()) : 0;
}

void RenderTexture_set_enableRandomWrite(ScriptingObjectPtr self, ScriptingBool enable)
{
    if (RenderTexture* t = Self(self))
        t->SetEnableRandomWrite(ScriptingBoolToBool(enable));
}

// The result of Create goes back to the script, so a failure shows up as false, as does a wrapper
// with no native texture.
ScriptingBool RenderTexture_INTERNAL_CALL_Create(ScriptingObjectPtr self)
{
    RenderTexture* t = Self(self);
    return t != nullptr ? BoolToScriptingBool(t->Create()) : 0;
}

void RenderTexture_INTERNAL_CALL_Release(ScriptingObjectPtr self)
{
    if (RenderTexture* t = Self(self))
        t->Release();
}

ScriptingBool RenderTexture_INTERNAL_CALL_IsCreated(ScriptingObjectPtr self)
{
    RenderTexture* t = Self(self);
    return t != nullptr ? BoolToScriptingBool(t->IsCreated()) : 0;
}

void RenderTexture_INTERNAL_CALL_DiscardContents(ScriptingObjectPtr self)
{
    if (RenderTexture* t = Self(self))
        t->DiscardContents();
}

// Shared by the colour and depth getters. Both fields are cleared first, so when the wrapper does
// not resolve the caller holds a null texture with a null handle, the pair IsCurrentRenderBuffer
// accepts as needing no owner.
void GetBuffer(ScriptingObjectPtr self, ScriptingRenderBuffer* out, bool color)
{
    out->texture = nullptr;
    out->handle = nullptr;
    RenderTexture* t = ScriptingObjectToObject<RenderTexture>(self);
    if (t == nullptr)
        return;
    // Asking for a buffer creates the surfaces on demand, because the handles are read just below.
    // The result of Create is not passed on; a handle that is still null is turned down later by
    // IsCurrentRenderBuffer.
    if (!t->IsCreated())
        t->Create();
    // The wrapper is stored, not the native pointer, so that IsCurrentRenderBuffer can resolve it
    // afresh and compare the handle with the texture's surfaces at that time.
    out->texture = self;
    out->handle = color ? t->GetColorSurfaceHandle() : t->GetDepthSurfaceHandle();
}

void RenderTexture_GetColorBuffer(ScriptingObjectPtr self, ScriptingRenderBuffer* out)
{
    GetBuffer(self, out, true);
}

void RenderTexture_GetDepthBuffer(ScriptingObjectPtr self, ScriptingRenderBuffer* out)
{
    GetBuffer(self, out, false);
}

void RenderTexture_SetGlobalShaderProperty(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    RenderTexture* t = Self(self);
    if (t == nullptr)
        return;
    // Writes to the same global sheet as Shader.SetGlobalTexture, so the two overwrite each other
    // under one name.
    Lumerka::GetGlobalProperties()->SetTexture(ScriptingStringToPropertyName(name).index, GetShaderTexture(t));
}

ScriptingObjectPtr RenderTexture_get_active()
{
    RenderTexture* active = RenderTexture::GetActive();
    return active != nullptr ? GetOrCreateScriptingObject(active) : nullptr;
}

void RenderTexture_set_active(ScriptingObjectPtr texture)
{
    // Null is a valid argument here and must not throw: it becomes a null native texture, which
    // SetActive receives as the request for no active texture.
    RenderTexture* native = ScriptingObjectToObject<RenderTexture>(texture);
    RenderTexture::SetActive(native);
    // Asks for the active texture again instead of using native, so the sRGB write state follows
    // whatever SetActive left in place.
    RenderTexture::ApplySRGBWrite(RenderTexture::GetActive());
}

ScriptingBool RenderTexture_get_enabled()
{
    return BoolToScriptingBool(RenderTexture::IsEnabled());
}

void RenderTexture_set_enabled(ScriptingBool enabled)
{
    // The active texture is dropped before the switch goes off, so that none is left active while
    // render textures are disabled.
    if (!ScriptingBoolToBool(enabled))
        RenderTexture::SetActive(nullptr);
    RenderTexture::SetEnabled(ScriptingBoolToBool(enabled));
}

// When the lookup fails the caller's offset is left untouched, so it has to be initialised
// beforehand.
void RenderTexture_Internal_GetTexelOffset(ScriptingObjectPtr texture, Vector2f* offset)
{
    // Neither GL device needs a half-texel offset.
    if (Self(texture) != nullptr)
        *offset = Vector2f(0, 0);
}
} // namespace

// Tells whether a buffer a script kept still names a live surface. The result and owner are read
// together: true with a null owner means the buffer belongs to no render texture, true with an
// owner means the handle matches that texture's present surface.
bool IsCurrentRenderBuffer(const ScriptingRenderBuffer& buffer, bool color, RenderTexture** owner)
{
    *owner = nullptr;
    // A buffer without a texture counts only if its handle is null too; a handle with no texture
    // to check it against is refused.
    if (buffer.texture == nullptr)
        return buffer.handle == nullptr;
    RenderTexture* texture = ScriptingObjectToObject<RenderTexture>(buffer.texture);
    if (texture == nullptr || buffer.handle == nullptr)
        return false;
    *owner = texture;
    // The handle is compared with the surface the texture has now, so one taken before a release
    // and a new creation fails if the surface differs. The owner is already set at this point,
    // which means a false result can still come with a non-null owner.
    return buffer.handle == (color ? texture->GetColorSurfaceHandle() : texture->GetDepthSurfaceHandle());
}

void RegisterRenderTextureBindings()
{
    // Each entry ties a managed method name to its function. The cast to const void* drops the
    // function's type, so the compiler cannot notice a mismatch: a changed parameter list here
    // must be matched in the managed declaration, and a renamed method in the string.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.RenderTexture::Internal_CreateRenderTexture",
         (const void*)&RenderTexture_Internal_CreateRenderTexture},
        {"TavroEngine.RenderTexture::GetTemporary", (const void*)&RenderTexture_GetTemporary},
        {"TavroEngine.RenderTexture::ReleaseTemporary", (const void*)&RenderTexture_ReleaseTemporary},
        {"TavroEngine.RenderTexture::Internal_GetWidth", (const void*)&RenderTexture_Internal_GetWidth},
        {"TavroEngine.RenderTexture::Internal_SetWidth", (const void*)&RenderTexture_Internal_SetWidth},
        {"TavroEngine.RenderTexture::Internal_GetHeight", (const void*)&RenderTexture_Internal_GetHeight},
        {"TavroEngine.RenderTexture::Internal_SetHeight", (const void*)&RenderTexture_Internal_SetHeight},
        {"TavroEngine.RenderTexture::Internal_SetSRGBReadWrite", (const void*)&RenderTexture_Internal_SetSRGBReadWrite},
        {"TavroEngine.RenderTexture::get_depth", (const void*)&RenderTexture_get_depth},
        {"TavroEngine.RenderTexture::set_depth", (const void*)&RenderTexture_set_depth},
        {"TavroEngine.RenderTexture::get_isPowerOfTwo", (const void*)&RenderTexture_get_isPowerOfTwo},
        {"TavroEngine.RenderTexture::set_isPowerOfTwo", (const void*)&RenderTexture_set_isPowerOfTwo},
        {"TavroEngine.RenderTexture::get_sRGB", (const void*)&RenderTexture_get_sRGB},
        {"TavroEngine.RenderTexture::get_format", (const void*)&RenderTexture_get_format},
        {"TavroEngine.RenderTexture::set_format", (const void*)&RenderTexture_set_format},
        {"TavroEngine.RenderTexture::get_useMipMap", (const void*)&RenderTexture_get_useMipMap},
        {"TavroEngine.RenderTexture::set_useMipMap", (const void*)&RenderTexture_set_useMipMap},
        {"TavroEngine.RenderTexture::get_isCubemap", (const void*)&RenderTexture_get_isCubemap},
        {"TavroEngine.RenderTexture::set_isCubemap", (const void*)&RenderTexture_set_isCubemap},
        {"TavroEngine.RenderTexture::get_isVolume", (const void*)&RenderTexture_get_isVolume},
        {"TavroEngine.RenderTexture::set_isVolume", (const void*)&RenderTexture_set_isVolume},
        {"TavroEngine.RenderTexture::get_volumeDepth", (const void*)&RenderTexture_get_volumeDepth},
        {"TavroEngine.RenderTexture::set_volumeDepth", (const void*)&RenderTexture_set_volumeDepth},
        {"TavroEngine.RenderTexture::get_enableRandomWrite", (const void*)&RenderTexture_get_enableRandomWrite},
        {"TavroEngine.RenderTexture::set_enableRandomWrite", (const void*)&RenderTexture_set_enableRandomWrite},
        {"TavroEngine.RenderTexture::INTERNAL_CALL_Create", (const void*)&RenderTexture_INTERNAL_CALL_Create},
        {"TavroEngine.RenderTexture::INTERNAL_CALL_Release", (const void*)&RenderTexture_INTERNAL_CALL_Release},
        {"TavroEngine.RenderTexture::INTERNAL_CALL_IsCreated", (const void*)&RenderTexture_INTERNAL_CALL_IsCreated},
        {"TavroEngine.RenderTexture::INTERNAL_CALL_DiscardContents",
         (const void*)&RenderTexture_INTERNAL_CALL_DiscardContents},
        {"TavroEngine.RenderTexture::GetColorBuffer", (const void*)&RenderTexture_GetColorBuffer},
        {"TavroEngine.RenderTexture::GetDepthBuffer", (const void*)&RenderTexture_GetDepthBuffer},
        {"TavroEngine.RenderTexture::SetGlobalShaderProperty", (const void*)&RenderTexture_SetGlobalShaderProperty},
        {"TavroEngine.RenderTexture::get_active", (const void*)&RenderTexture_get_active},
        {"TavroEngine.RenderTexture::set_active", (const void*)&RenderTexture_set_active},
        {"TavroEngine.RenderTexture::get_enabled", (const void*)&RenderTexture_get_enabled},
        {"TavroEngine.RenderTexture::set_enabled", (const void*)&RenderTexture_set_enabled},
        {"TavroEngine.RenderTexture::Internal_GetTexelOffset", (const void*)&RenderTexture_Internal_GetTexelOffset},
    };
    RegisterInternalCalls(entries);
}
