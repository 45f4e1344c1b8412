// Internal calls of TavroEngine.Texture, Texture2D, Cubemap and Texture3D:
// creation from code, sampler settings, pixel access of readable textures,
// upload, resize, atlas packing, PNG encoding and image loading. Pixel
// arrays are sized and checked here before anything is allocated, so a
// hostile size gives an error and an empty array, never a huge allocation.

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Geometry/TextureAtlas/TextureAtlas.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The %s takes the texture's name; Readable is the one place that raises this.
const char* const kNotReadable = "Texture '%s' is not readable, the texture memory can not be accessed from scripts. "
                                 "You can make the texture readable in the Texture Import Settings.";
// Used by the Create calls of the 2D, cube and 3D types, both when no object is produced and when
// its initialisation fails.
const char* const kInvalidParameters = "Failed to create texture because of invalid parameters.";

// Null when there is no scripting manager, so callers test the result before they read a class
// from it.
const CommonScriptingClasses* Common()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

ScriptingClassPtr ColorClass()
{
    const CommonScriptingClasses* common = Common();
    return common != nullptr ? common->color : nullptr;
}

ScriptingClassPtr Color32Class()
{
    const CommonScriptingClasses* common = Common();
    return common != nullptr ? common->color32 : nullptr;
}

// This and the other receiver helpers can give null, so the bindings test the result and then
// return a default or do nothing. Raising an exception does not replace a return: the branches
// that raise also return right after.
Texture* SelfTexture(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Texture>(self);
}

Texture2D* Self2D(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Texture2D>(self);
}

// The receiver when it is readable; raises the not-readable exception (and
// gives null) when it is not.
Texture2D* Readable(Texture2D* texture)
{
    if (texture == nullptr)
        return nullptr;
    // Tested before any pixel is touched. Bindings that only ask for the format or mip count, and
    // those that bring new contents or a new layout, such as LoadImage and the Resize that takes a
    // format, use Self2D directly and skip this test.
    if (!texture->GetIsReadable())
    {
        RaiseTavroExceptionFormat(kNotReadable, texture->GetName());
        return nullptr;
    }
    return texture;
}

// The element count of a w x h (x d) block, or -1 (after the error) when a
// size is negative or the count does not fit a managed array.
int64_t CheckedPixelCount(int width, int height, int depth, int line)
{
    // Zero is accepted and gives a count of 0, which callers treat as nothing to read. The line
    // argument is the caller's __LINE__, so the report points at the binding rather than at this
    // helper.
    if (width < 0 || height < 0 || depth < 0)
    {
        ReportGraphicsBindingsError("Width and height must be positive", line);
        return -1;
    }
    // Widened before multiplying, so 65536 x 65536 gives 4294967296 instead of overflowing 32
    // bits. With a depth of 1 the product of two ints fits in 64 bits.
    const int64_t count = int64_t(width) * int64_t(height) * int64_t(depth);
    // The limit is on bytes, not elements: with a 16-byte ColorRGBAf, INT_MAX / 16 is 134217727
    // pixels. So 16384 x 8192, which is 134217728, is refused, while 16384 x 8191, which is
    // 134201344, passes.
    if (count > int64_t(INT_MAX) / int64_t(sizeof(ColorRGBAf)))
    {
        ReportGraphicsBindingsError(FormatToString("Texture rectangle is too large (%d x %d)", width, height), line);
        return -1;
    }
    return count;
}

// Length of one side at a mip level: halved per level, rounded down, but at least 1. 256 at level
// 3 gives 32, 5 at level 1 gives 2, and 256 at level 10 shifts down to 0 and so gives 1.
int MipSize(int size, int mipLevel)
{
    // Shifting a 32-bit int by a negative amount or by 32 or more is undefined, so the level is
    // held to 0..31. A negative level therefore gives the full size.
    const int shift = mipLevel < 0 ? 0 : (mipLevel > 31 ? 31 : mipLevel);
    const int value = size >> shift;
    return value > 1 ? value : 1;
}

// The -1 of CheckedPixelCount becomes a length of 0 here, so a refused size still gives script an
// empty array instead of null.
ScriptingArrayPtr NewColorArray(int64_t count)
{
    return NewScriptingArray(ColorClass(), size_t(count < 0 ? 0 : count));
}

// Points at the managed array's own elements, so what a texture writes through it is what script
// finds in the array.
ColorRGBAf* ColorsOf(ScriptingArrayPtr array)
{
    return static_cast<ColorRGBAf*>(GetScriptingArrayStart(array, sizeof(ColorRGBAf)));
}

// ---- Texture -------------------------------------------------------------

int Texture_get_masterTextureLimit()
{
    // This call and the anisotropic ones below take no receiver: they read or change settings
    // shared by all textures.
    return Texture::GetMasterTextureLimit();
}

void Texture_set_masterTextureLimit(int limit)
{
    Texture::SetMasterTextureLimit(limit, true);
}

int Texture_get_anisotropicFiltering()
{
    return GetAnisotropicFilteringMode();
}

void Texture_set_anisotropicFiltering(int mode)
{
    Texture::SetAnisotropicFilteringMode(mode);
}

void Texture_SetGlobalAnisotropicFilteringLimits(int forcedMinimum, int globalMaximum)
{
    Texture::SetGlobalAnisotropicFilteringLimits(forcedMinimum, globalMaximum);
}

// Gives the size of the stored data. Like the other getters below, it returns zero when there is
// no texture behind the receiver.
int Texture_Internal_GetWidth(ScriptingObjectPtr texture)
{
    Texture* t = SelfTexture(texture);
    return t != nullptr ? t->GetDataWidth() : 0;
}

int Texture_Internal_GetHeight(ScriptingObjectPtr texture)
{
    Texture* t = SelfTexture(texture);
    return t != nullptr ? t->GetDataHeight() : 0;
}

int Texture_get_filterMode(ScriptingObjectPtr self)
{
    Texture* t = SelfTexture(self);
    return t != nullptr ? t->GetFilterMode() : 0;
}

// A setter has no value to fall back on, so without a texture it does nothing. The mode is handed
// on as given, and the same holds for the aniso level, wrap mode and bias setters.
void Texture_set_filterMode(ScriptingObjectPtr self, int mode)
{
    if (Texture* t = SelfTexture(self))
        t->SetFilterMode(mode);
}

int Texture_get_anisoLevel(ScriptingObjectPtr self)
{
    Texture* t = SelfTexture(self);
    return t != nullptr ? t->GetAnisoLevel() : 0;
}

void Texture_set_anisoLevel(ScriptingObjectPtr self, int level)
{
    if (Texture* t = SelfTexture(self))
        t->SetAnisoLevel(level);
}

int Texture_get_wrapMode(ScriptingObjectPtr self)
{
    Texture* t = SelfTexture(self);
    return t != nullptr ? t->GetWrapMode() : 0;
}

void Texture_set_wrapMode(ScriptingObjectPtr self, int mode)
{
    if (Texture* t = SelfTexture(self))
        t->SetWrapMode(mode);
}

float Texture_get_mipMapBias(ScriptingObjectPtr self)
{
    Texture* t = SelfTexture(self);
    return t != nullptr ? t->GetMipMapBias() : 0.0F;
}

void Texture_set_mipMapBias(ScriptingObjectPtr self, float bias)
{
    if (Texture* t = SelfTexture(self))
        t->SetMipMapBias(bias);
}

// The result goes out through the pointer; without a texture, *value stays as the caller set it.
void Texture_Internal_GetTexelSize(ScriptingObjectPtr texture, Vector2f* value)
{
    if (Texture* t = SelfTexture(texture))
        *value = Vector2f(t->GetTexelSizeX(), t->GetTexelSizeY());
}

intptr_t Texture_GetNativeTexturePtr(ScriptingObjectPtr self)
{
    Texture* t = SelfTexture(self);
    return t != nullptr ? t->GetNativeTexturePtr() : 0;
}

int Texture_GetNativeTextureID(ScriptingObjectPtr self)
{
    Texture* t = SelfTexture(self);
    return t != nullptr ? int(t->GetTextureID()) : 0;
}

// ---- Texture2D -----------------------------------------------------------

void Texture2D_Internal_Create(ScriptingObjectPtr self, int width, int height, int format, ScriptingBool mipMap,
                               ScriptingBool linear)
{
    // The order matters: the object is produced and reset, then its storage is set up, and only
    // after that succeeds is it connected to the managed object and awoken. A failure on the way
    // leaves self unconnected.
    Texture2D* texture = Object::Produce<Texture2D>();
    if (texture == nullptr)
    {
        RaiseTavroExceptionFormat("%s", kInvalidParameters);
        return;
    }
    texture->Reset();
    // Sizes and format are left for InitTexture to accept or refuse. The last argument is 1 here,
    // where a cube passes its face count.
    if (!texture->InitTexture(width, height, format, ScriptingBoolToBool(mipMap) ? kTextureMipMap : 0, 1))
    {
        // Nothing is connected to the object yet, so it has to be deleted here or it would leak.
        DeleteObject(texture);
        RaiseTavroExceptionFormat("%s", kInvalidParameters);
        return;
    }
    // Set before OnAwake, so the colour space is already in place when the texture wakes.
    texture->SetStoredColorSpace(ScriptingBoolToBool(linear) ? 1 : 0);
    ConnectScriptingObjectToNative(self, texture);
    texture->OnAwake(4);
}

int Texture2D_get_mipmapCount(ScriptingObjectPtr self)
{
    Texture2D* t = Self2D(self);
    return t != nullptr ? t->CountMipmaps() : 0;
}

int Texture2D_get_format(ScriptingObjectPtr self)
{
    Texture2D* t = Self2D(self);
    return t != nullptr ? t->GetTextureFormat() : 0;
}

// The colour comes in by pointer and is read only once the texture has passed Readable. The first
// argument of SetPixel is 0 here, where the cube version passes a face.
void Texture2D_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int x, int y, const ColorRGBAf* color)
{
    if (Texture2D* t = Readable(Self2D(self)))
        t->SetPixel(0, x, y, *color);
}

// A colour struct has no null, so opaque white is returned when Readable gives no texture.
// GetPixelBilinear and the cube's GetPixel do the same.
ColorRGBAf Texture2D_GetPixel(ScriptingObjectPtr self, int x, int y)
{
    Texture2D* t = Readable(Self2D(self));
    return t != nullptr ? t->GetPixel(0, x, y) : ColorRGBAf(1, 1, 1, 1);
}

ColorRGBAf Texture2D_GetPixelBilinear(ScriptingObjectPtr self, float u, float v)
{
    Texture2D* t = Readable(Self2D(self));
    return t != nullptr ? t->GetPixelBilinear(0, u, v) : ColorRGBAf(1, 1, 1, 1);
}

void Texture2D_SetPixels(ScriptingObjectPtr self, int x, int y, int width, int height, ScriptingArrayPtr colors,
                         int mipLevel)
{
    // The receiver is checked before the array, so an unreadable texture raises the not-readable
    // exception even when colors is null as well.
    Texture2D* t = Readable(Self2D(self));
    if (t == nullptr)
        return;
    if (colors == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    // The array's real length goes along with the block size, so the callee knows how many colours
    // lie behind the pointer.
    t->SetPixels(x, y, width, height, GetScriptingArraySize(colors), ColorsOf(colors), mipLevel);
}

void Texture2D_SetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors, int mipLevel)
{
    Texture2D* t = Readable(Self2D(self));
    if (t == nullptr)
        return;
    if (colors == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    // The elements are ColorRGBA32, not the float colours of SetPixels, so the start pointer is
    // taken with that element size. No rectangle is given, only the mip level and the array
    // length.
    t->SetPixels32(mipLevel, static_cast<const ColorRGBA32*>(GetScriptingArrayStart(colors, sizeof(ColorRGBA32))),
                   GetScriptingArraySize(colors));
}

ScriptingBool Texture2D_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr bytes)
{
    Texture2D* t = Self2D(self);
    if (t == nullptr)
        return 0;
    // A null array and an empty one are treated alike: the loader gets a null pointer and a count
    // of 0, and its result goes back to script. No exception is raised here for either.
    const int count = bytes != nullptr ? GetScriptingArraySize(bytes) : 0;
    const uint8_t* data = count > 0 ? static_cast<const uint8_t*>(GetScriptingArrayStart(bytes, 1)) : nullptr;
    // Read before the load, so the choice rests on the format the texture has now: one in a DXT
    // format asks for the loaded image to be compressed, any other does not.
    const int format = t->GetTextureFormat();
    const bool compress = format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
    return BoolToScriptingBool(LoadImageIntoTexture(*t, data, size_t(count), compress, false));
}

ScriptingArrayPtr Texture2D_GetPixels(ScriptingObjectPtr self, int x, int y, int width, int height, int mipLevel)
{
    Texture2D* t = Readable(Self2D(self));
    if (t == nullptr)
        return nullptr;
    const int64_t count = CheckedPixelCount(width, height, 1, __LINE__);
    // The count is -1 after an error, 0 for an empty block, or positive. The first two both return
    // an empty array; GetPixels is called just for the last.
    ScriptingArrayPtr array = NewColorArray(count);
    if (count > 0)
        t->GetPixels(x, y, width, height, mipLevel, ColorsOf(array));
    return array;
}

ScriptingArrayPtr Texture2D_GetPixels32(ScriptingObjectPtr self, int mipLevel)
{
    Texture2D* t = Readable(Self2D(self));
    if (t == nullptr)
        return nullptr;
    // Levels run from 0 to CountMipmaps() - 1. The test has to come before the sizes are worked
    // out, because MipSize accepts any level: it would turn one far past the end into 1 x 1 and a
    // negative one into the full size.
    if (mipLevel < 0 || mipLevel >= t->CountMipmaps())
    {
        ReportGraphicsBindingsError("Invalid mip level", __LINE__);
        return NewScriptingArray(Color32Class(), 0);
    }
    // A 256 x 128 texture at level 3 gives 32 x 16 = 512 elements. The array must have this
    // length, since GetPixels32 is given only the level and a pointer, not a count.
    const int64_t count = int64_t(MipSize(t->GetDataWidth(), mipLevel)) * MipSize(t->GetDataHeight(), mipLevel);
    ScriptingArrayPtr array = NewScriptingArray(Color32Class(), size_t(count));
    t->GetPixels32(mipLevel, static_cast<ColorRGBA32*>(GetScriptingArrayStart(array, sizeof(ColorRGBA32))));
    return array;
}

void Texture2D_Apply(ScriptingObjectPtr self, ScriptingBool updateMipMaps, ScriptingBool makeNoLongerReadable)
{
    // Apply needs a readable texture too, so once GetIsReadable gives false, a further Apply
    // raises the not-readable exception.
    if (Texture2D* t = Readable(Self2D(self)))
        t->Apply(ScriptingBoolToBool(updateMipMaps), ScriptingBoolToBool(makeNoLongerReadable));
}

ScriptingBool Texture2D_Resize(ScriptingObjectPtr self, int width, int height, int format, ScriptingBool mipMap)
{
    Texture2D* t = Self2D(self);
    return t != nullptr ? BoolToScriptingBool(t->Resize(width, height, format, ScriptingBoolToBool(mipMap))) : 0;
}

ScriptingBool Texture2D_Internal_ResizeWH(ScriptingObjectPtr self, int width, int height)
{
    // Changes the size alone and passes the current format and mip map setting back in. Unlike
    // Resize it goes through Readable, so an unreadable texture raises and gives 0.
    Texture2D* t = Readable(Self2D(self));
    return t != nullptr ? BoolToScriptingBool(t->Resize(width, height, t->GetTextureFormat(), t->HasMipMap())) : 0;
}

void Texture2D_INTERNAL_CALL_Compress(ScriptingObjectPtr self, ScriptingBool highQuality)
{
    if (Texture2D* t = Self2D(self))
        t->Compress(ScriptingBoolToBool(highQuality));
}

ScriptingArrayPtr Texture2D_PackTextures(ScriptingObjectPtr self, ScriptingArrayPtr textures, int padding,
                                         int maximumAtlasSize, ScriptingBool makeNoLongerReadable)
{
    // Only the inputs are tested for readability below, not the atlas itself.
    Texture2D* atlas = Self2D(self);
    if (atlas == nullptr)
        return nullptr;
    if (textures == nullptr)
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    const int count = GetScriptingArraySize(textures);
    // Slots start as null and keep the index of their texture, so a missing or dropped entry does
    // not shift the others, and the result has one rectangle per entry.
    std::vector<Texture2D*> inputs(size_t(count), nullptr);
    for (int i = 0; i < count; i++)
    {
        Texture2D* input = ScriptingObjectToObject<Texture2D>(GetScriptingArrayObject(textures, size_t(i)));
        // An unreadable input is reported and replaced by null, but the call goes on with the
        // rest.
        if (input != nullptr && !input->GetIsReadable())
        {
            ReportGraphicsBindingsError("Texture atlas needs textures to have Readable flag set!", __LINE__);
            input = nullptr;
        }
        inputs[size_t(i)] = input;
    }
    const CommonScriptingClasses* common = Common();
    ScriptingArrayPtr rects = NewScriptingArray(common != nullptr ? common->rect : nullptr, size_t(count));
    // Without a positive device limit the requested size is compared with itself and wins.
    // Otherwise the smaller is taken: with a limit of 4096, a request for 8192 gives 4096 and a
    // request for 1024 stays 1024.
    const int deviceMaximum = DeviceCaps.maxTextureSize > 0 ? DeviceCaps.maxTextureSize : maximumAtlasSize;
    const int atlasSize = maximumAtlasSize < deviceMaximum ? maximumAtlasSize : deviceMaximum;
    // The packer writes its rectangles straight into the managed array, so rects needs no copy
    // afterwards. When packing fails, the array is dropped and script gets null.
    Rectf* out = static_cast<Rectf*>(GetScriptingArrayStart(rects, sizeof(Rectf)));
    if (!PackTexturesUnique(*atlas, atlasSize, count, inputs.data(), out, padding, true,
                            ScriptingBoolToBool(makeNoLongerReadable)))
        return nullptr;
    return rects;
}

// The source rectangle comes in as floats and is cut towards zero to ints: an x of 10.7 starts at
// 10 and a width of 99.9 reads 99 pixels.
void Texture2D_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const Rectf* source, int destinationX,
                                        int destinationY, ScriptingBool recalculateMipMaps)
{
    Texture2D* t = Readable(Self2D(self));
    if (t == nullptr)
        return;
    // Asked before anything is read, so a refusal leaves the texture as it was.
    if (!Texture2D::IsScreenReadAllowed())
    {
        RaiseSecurityExceptionFormat("Reading from the screen is not allowed when you have used a downloaded texture "
                                     "without proper crossdomain.xml authorization");
        return;
    }
    // Whole pixels of the source, as the device reads them.
    const int x = int(source->x), y = int(source->y), width = int(source->width), height = int(source->height);
    // GL targets keep their bottom row first, as textures do: nothing to flip.
    t->ReadPixels(0, x, y, width, height, destinationX, destinationY, false, ScriptingBoolToBool(recalculateMipMaps));
}

ScriptingArrayPtr Texture2D_EncodeToPNG(ScriptingObjectPtr self)
{
    Texture2D* t = Readable(Self2D(self));
    if (t == nullptr)
        return nullptr;
    // Encoded into a native buffer first, because the size is known only afterwards; the managed
    // array is then allocated to exactly that length.
    std::vector<uint8_t> png;
    if (!t->EncodeToPNG(png))
        return nullptr;
    ScriptingArrayPtr bytes = NewScriptingArray(GetSystemByteClass(), png.size());
    // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
    // a length of 0.
    if (!png.empty())
        memcpy(GetScriptingArrayStart(bytes, 1), png.data(), png.size());
    return bytes;
}

// ---- Cubemap -------------------------------------------------------------

Cubemap* SelfCube(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Cubemap>(self);
}

Cubemap* ReadableCube(ScriptingObjectPtr self)
{
    // The downcast is valid because Readable returns either null or the pointer it was given, and
    // that one came from SelfCube as a Cubemap.
    return static_cast<Cubemap*>(Readable(SelfCube(self)));
}

void Cubemap_Internal_Create(ScriptingObjectPtr self, int size, int format, ScriptingBool mipMap)
{
    Cubemap* cube = Object::Produce<Cubemap>();
    if (cube == nullptr)
    {
        RaiseTavroExceptionFormat("%s", kInvalidParameters);
        return;
    }
    cube->Reset();
    // A cube has a single size, used as both width and height, and is set up with kFaceCount
    // images. Failure is handled as for Texture2D: the object is deleted, then the exception
    // raised.
    if (!cube->InitTexture(size, size, format, ScriptingBoolToBool(mipMap) ? kTextureMipMap : 0, Cubemap::kFaceCount))
    {
        DeleteObject(cube);
        RaiseTavroExceptionFormat("%s", kInvalidParameters);
        return;
    }
    ConnectScriptingObjectToNative(self, cube);
    cube->OnAwake(4);
}

void Cubemap_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int face, int x, int y, const ColorRGBAf* color)
{
    if (Cubemap* c = ReadableCube(self))
        c->SetPixel(face, x, y, *color);
}

ColorRGBAf Cubemap_GetPixel(ScriptingObjectPtr self, int face, int x, int y)
{
    Cubemap* c = ReadableCube(self);
    return c != nullptr ? c->GetPixel(face, x, y) : ColorRGBAf(1, 1, 1, 1);
}

ScriptingArrayPtr Cubemap_GetPixels(ScriptingObjectPtr self, int face, int mipLevel)
{
    Cubemap* c = ReadableCube(self);
    if (c == nullptr)
        return nullptr;
    // Faces are square, so the width alone gives the size: 128 at level 2 is 32, which makes 1024
    // colours.
    const int size = MipSize(c->GetDataWidth(), mipLevel);
    ScriptingArrayPtr array = NewColorArray(int64_t(size) * size);
    // A face outside 0 to kFaceCount - 1 skips the read, and script gets the array at full length,
    // as it was allocated.
    if (face >= 0 && face < Cubemap::kFaceCount)
        c->GetPixels(0, 0, size, size, mipLevel, ColorsOf(array), face);
    return array;
}

void Cubemap_SetPixels(ScriptingObjectPtr self, ScriptingArrayPtr colors, int face, int mipLevel)
{
    Cubemap* c = ReadableCube(self);
    if (c == nullptr)
        return;
    if (colors == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    // A face out of range is ignored without an error. The null test comes first, so a null array
    // raises whatever the face is.
    if (face < 0 || face >= Cubemap::kFaceCount)
        return;
    const int size = MipSize(c->GetDataWidth(), mipLevel);
    // The block starts at 0, 0 and spans the whole face at this level, so part of a face cannot be
    // set through this call.
    c->SetPixels(0, 0, size, size, GetScriptingArraySize(colors), ColorsOf(colors), mipLevel, face);
}

void Cubemap_Apply(ScriptingObjectPtr self, ScriptingBool updateMipMaps, ScriptingBool makeNoLongerReadable)
{
    if (Cubemap* c = ReadableCube(self))
        c->Apply(ScriptingBoolToBool(updateMipMaps), ScriptingBoolToBool(makeNoLongerReadable));
}

int Cubemap_get_format(ScriptingObjectPtr self)
{
    Cubemap* c = SelfCube(self);
    return c != nullptr ? c->GetTextureFormat() : 0;
}

// Uses SelfCube rather than ReadableCube, as get_format does, so no not-readable exception is
// raised from here.
void Cubemap_SmoothEdges(ScriptingObjectPtr self, int smoothRegionWidthInPixels)
{
    if (Cubemap* c = SelfCube(self))
        c->SmoothEdges(smoothRegionWidthInPixels);
}

// ---- Texture3D -----------------------------------------------------------

Texture3D* Self3D(ScriptingObjectPtr self)
{
    // The Texture3D bindings use this result directly; none of them goes through Readable.
    return ScriptingObjectToObjectOrThrow<Texture3D>(self);
}

void Texture3D_Internal_Create(ScriptingObjectPtr self, int width, int height, int depth, int format,
                               ScriptingBool mipMap)
{
    Texture3D* texture = Object::Produce<Texture3D>();
    if (texture == nullptr)
    {
        RaiseTavroExceptionFormat("%s", kInvalidParameters);
        return;
    }
    texture->Reset();
    // Takes the mip map choice as a bool, where InitTexture of the other two types takes the
    // kTextureMipMap flag or 0.
    if (!texture->InitTexture3D(width, height, depth, format, ScriptingBoolToBool(mipMap)))
    {
        DeleteObject(texture);
        RaiseTavroExceptionFormat("%s", kInvalidParameters);
        return;
    }
    ConnectScriptingObjectToNative(self, texture);
    texture->OnAwake(4);
}

int Texture3D_get_depth(ScriptingObjectPtr self)
{
    Texture3D* t = Self3D(self);
    return t != nullptr ? t->GetDepth() : 0;
}

int Texture3D_get_format(ScriptingObjectPtr self)
{
    Texture3D* t = Self3D(self);
    return t != nullptr ? t->GetTextureFormat() : 0;
}

ScriptingArrayPtr Texture3D_GetPixels(ScriptingObjectPtr self, int mipLevel)
{
    Texture3D* t = Self3D(self);
    if (t == nullptr)
        return nullptr;
    // Depth shrinks with the level just as width and height do: 64 x 64 x 32 at level 2 is 16 x 16
    // x 8, or 2048 colours. A count over the limit comes back as -1, which gives an empty array
    // and no read.
    const int64_t count = CheckedPixelCount(MipSize(t->GetDataWidth(), mipLevel),
                                            MipSize(t->GetDataHeight(), mipLevel), MipSize(t->GetDepth(), mipLevel),
                                            __LINE__);
    ScriptingArrayPtr array = NewColorArray(count);
    if (count > 0)
        t->GetPixels3D(ColorsOf(array), mipLevel);
    return array;
}

void Texture3D_SetPixels(ScriptingObjectPtr self, ScriptingArrayPtr colors, int mipLevel)
{
    Texture3D* t = Self3D(self);
    // A null array is silently ignored here, where the 2D and cube versions raise a null reference
    // exception.
    if (t == nullptr || colors == nullptr)
        return;
    const int count = GetScriptingArraySize(colors);
    // An empty array ends the call before a pointer to its elements is taken.
    if (count == 0)
        return;
    t->SetPixels3D(count, ColorsOf(colors), mipLevel);
}

void Texture3D_Apply(ScriptingObjectPtr self, ScriptingBool updateMipMaps)
{
    if (Texture3D* t = Self3D(self))
        t->Apply3D(ScriptingBoolToBool(updateMipMaps));
}
} // namespace

// Ties each managed method name to its native function and hands the whole table over in one call.
// A new binding needs a row here, or script cannot reach it through this table.
void RegisterTextureBindings()
{
    // The casts to const void* drop the function types, so the compiler cannot check a row: the
    // name, the parameters and the return type must be kept in step with the managed declaration
    // by hand. The table is static, so its rows stay valid after this function returns.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Texture::get_masterTextureLimit", (const void*)&Texture_get_masterTextureLimit},
        {"TavroEngine.Texture::set_masterTextureLimit", (const void*)&Texture_set_masterTextureLimit},
        {"TavroEngine.Texture::get_anisotropicFiltering", (const void*)&Texture_get_anisotropicFiltering},
        {"TavroEngine.Texture::set_anisotropicFiltering", (const void*)&Texture_set_anisotropicFiltering},
        {"TavroEngine.Texture::SetGlobalAnisotropicFilteringLimits",
         (const void*)&Texture_SetGlobalAnisotropicFilteringLimits},
        {"TavroEngine.Texture::Internal_GetWidth", (const void*)&Texture_Internal_GetWidth},
        {"TavroEngine.Texture::Internal_GetHeight", (const void*)&Texture_Internal_GetHeight},
        {"TavroEngine.Texture::get_filterMode", (const void*)&Texture_get_filterMode},
        {"TavroEngine.Texture::set_filterMode", (const void*)&Texture_set_filterMode},
        {"TavroEngine.Texture::get_anisoLevel", (const void*)&Texture_get_anisoLevel},
        {"TavroEngine.Texture::set_anisoLevel", (const void*)&Texture_set_anisoLevel},
        {"TavroEngine.Texture::get_wrapMode", (const void*)&Texture_get_wrapMode},
        {"TavroEngine.Texture::set_wrapMode", (const void*)&Texture_set_wrapMode},
        {"TavroEngine.Texture::get_mipMapBias", (const void*)&Texture_get_mipMapBias},
        {"TavroEngine.Texture::set_mipMapBias", (const void*)&Texture_set_mipMapBias},
        {"TavroEngine.Texture::Internal_GetTexelSize", (const void*)&Texture_Internal_GetTexelSize},
        {"TavroEngine.Texture::GetNativeTexturePtr", (const void*)&Texture_GetNativeTexturePtr},
        {"TavroEngine.Texture::GetNativeTextureID", (const void*)&Texture_GetNativeTextureID},
        {"TavroEngine.Texture2D::Internal_Create", (const void*)&Texture2D_Internal_Create},
        {"TavroEngine.Texture2D::get_mipmapCount", (const void*)&Texture2D_get_mipmapCount},
        {"TavroEngine.Texture2D::get_format", (const void*)&Texture2D_get_format},
        {"TavroEngine.Texture2D::INTERNAL_CALL_SetPixel", (const void*)&Texture2D_INTERNAL_CALL_SetPixel},
        {"TavroEngine.Texture2D::GetPixel", (const void*)&Texture2D_GetPixel},
        {"TavroEngine.Texture2D::GetPixelBilinear", (const void*)&Texture2D_GetPixelBilinear},
        {"TavroEngine.Texture2D::SetPixels", (const void*)&Texture2D_SetPixels},
        {"TavroEngine.Texture2D::SetPixels32", (const void*)&Texture2D_SetPixels32},
        {"TavroEngine.Texture2D::LoadImage", (const void*)&Texture2D_LoadImage},
        {"TavroEngine.Texture2D::GetPixels", (const void*)&Texture2D_GetPixels},
        {"TavroEngine.Texture2D::GetPixels32", (const void*)&Texture2D_GetPixels32},
        {"TavroEngine.Texture2D::Apply", (const void*)&Texture2D_Apply},
        {"TavroEngine.Texture2D::Resize", (const void*)&Texture2D_Resize},
        {"TavroEngine.Texture2D::Internal_ResizeWH", (const void*)&Texture2D_Internal_ResizeWH},
        {"TavroEngine.Texture2D::INTERNAL_CALL_Compress", (const void*)&Texture2D_INTERNAL_CALL_Compress},
        {"TavroEngine.Texture2D::PackTextures", (const void*)&Texture2D_PackTextures},
        {"TavroEngine.Texture2D::INTERNAL_CALL_ReadPixels", (const void*)&Texture2D_INTERNAL_CALL_ReadPixels},
        {"TavroEngine.Texture2D::EncodeToPNG", (const void*)&Texture2D_EncodeToPNG},
        {"TavroEngine.Cubemap::Internal_Create", (const void*)&Cubemap_Internal_Create},
        {"TavroEngine.Cubemap::INTERNAL_CALL_SetPixel", (const void*)&Cubemap_INTERNAL_CALL_SetPixel},
        {"TavroEngine.Cubemap::GetPixel", (const void*)&Cubemap_GetPixel},
        {"TavroEngine.Cubemap::GetPixels", (const void*)&Cubemap_GetPixels},
        {"TavroEngine.Cubemap::SetPixels", (const void*)&Cubemap_SetPixels},
        {"TavroEngine.Cubemap::Apply", (const void*)&Cubemap_Apply},
        {"TavroEngine.Cubemap::get_format", (const void*)&Cubemap_get_format},
        {"TavroEngine.Cubemap::SmoothEdges", (const void*)&Cubemap_SmoothEdges},
        {"TavroEngine.Texture3D::Internal_Create", (const void*)&Texture3D_Internal_Create},
        {"TavroEngine.Texture3D::get_depth", (const void*)&Texture3D_get_depth},
        {"TavroEngine.Texture3D::get_format", (const void*)&Texture3D_get_format},
        {"TavroEngine.Texture3D::GetPixels", (const void*)&Texture3D_GetPixels},
        {"TavroEngine.Texture3D::SetPixels", (const void*)&Texture3D_SetPixels},
        {"TavroEngine.Texture3D::Apply", (const void*)&Texture3D_Apply},
    };
    RegisterInternalCalls(entries);
}
