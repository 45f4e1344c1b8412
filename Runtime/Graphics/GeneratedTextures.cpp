/*
 * Builds the small textures the renderer falls back on or looks values up in, by running a texel
 * function over the image memory of freshly produced objects. CreateGeneratedTextures makes them
 * once a device exists, binds most of them to built-in shader names and hands the device a default
 * texture for each dimension. Objects are remembered by instance ID, both for the getters and for
 * DestroyGeneratedTextures, which frees them and clears the state so that creation can run again.
 * The getters return null or 0 outside that span.
 */
#include "Runtime/Graphics/GeneratedTextures.h"

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/LightAttenuationFalloff.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
// Hidden, not saved, not editable.
const int kGeneratedHideFlags = kHideInHierarchy | kDontSave | kNotEditable;
// Bounds the default texture table, which is indexed directly by texture dimension.
const int kDimensionCount = 6;

bool gGeneratedTexturesCreated = false;
// IDs are kept instead of pointers, so an object destroyed elsewhere is looked up and found
// missing, not reached through a stale address. 0 means not created.
InstanceID gWhiteTextureID = 0;
InstanceID gBlackTextureID = 0;
InstanceID gAttenuationTextureID = 0;
InstanceID gHaloFalloffTextureID = 0;
// An entry stays 0 when the device lacks that kind of texture.
TextureName gDefaultTextureNames[kDimensionCount] = {0, 0, 0, 0, 0, 0};
// Every generated object, freed in reverse at clean-up.
std::vector<InstanceID> gGeneratedObjects;

// xorshift-128 seeded with 0: each further word is 1812433253 times the
// previous one plus 1.
struct GeneratorRandom
{
    uint32_t x = 0, y = 1, z = 1812433254U, w = 1900727103U;
    uint32_t Next()
    {
        // The oldest word is mixed into the newest and the other words move down one place, so
        // each call depends on all the calls before it.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
// Shared state: the texels drawn from it depend on how many numbers were taken since the last
// reset.
GeneratorRandom gGeneratorRandom;

uint8_t UnitToByte(float v)
{
    if (v < 0.0F)
        v = 0.0F;
    if (v > 1.0F)
        return 255;
    // Adding a half before truncation rounds to the nearest byte: 0.5 gives 127.5 + 0.5, which is
    // 128, and 1.0 gives 255.
    return uint8_t(255.0F * v + 0.5F);
}

void Fill4(uint8_t* texel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    texel[0] = r;
    texel[1] = g;
    texel[2] = b;
    texel[3] = a;
}

void FlatNormalTexel(Texture2D*, uint8_t* texel, int, int, int, int)
{
    Fill4(texel, 127, 127, 255, 127);
}
void WhiteTexel(Texture2D*, uint8_t* texel, int, int, int, int)
{
    Fill4(texel, 255, 255, 255, 255);
}
void BlackTexel(Texture2D*, uint8_t* texel, int, int, int, int)
{
    Fill4(texel, 0, 0, 0, 0);
}
void RedTexel(Texture2D*, uint8_t* texel, int, int, int, int)
{
    Fill4(texel, 255, 0, 0, 0);
}
void GreyTexel(Texture2D*, uint8_t* texel, int, int, int, int)
{
    Fill4(texel, 127, 127, 127, 127);
}
void MidGreyTexel(Texture2D*, uint8_t* texel, int, int, int, int)
{
    Fill4(texel, 128, 128, 128, 128);
}
void RampTexel(Texture2D*, uint8_t* texel, int x, int, int, int)
{
    // The byte is the column itself, so a width of 256 covers 0 to 255 exactly; a wider image
    // would start again from 0.
    const uint8_t v = uint8_t(x);
    Fill4(texel, v, v, v, v);
}

// Stores a random 2 x 2 rotation as cos, -sin, sin, cos, each moved from -1..1 to 0..1. An angle
// of 0 gives the bytes 255, 128, 128, 255. The position is ignored; only the order of the calls
// decides which texel gets which angle.
void RandomRotationTexel(Texture2D*, uint8_t* texel, int, int, int, int)
{
    // The low 23 bits times 2 to the power -23 give a value from 0 up to but not including 1,
    // which is then scaled to a full turn.
    const uint32_t bits = gGeneratorRandom.Next() & 0x7FFFFFU;
    const float angle = float(bits) * 1.1920929e-07F * 6.2831855F;
    const float c = std::cos(angle), s = std::sin(angle);
    const uint8_t red = UnitToByte(0.5F + 0.5F * c);
    Fill4(texel, red, UnitToByte(0.5F - 0.5F * s), UnitToByte(0.5F + 0.5F * s), red);
}

void HaloFalloffTexel(Texture2D*, uint8_t* texel, int x, int y, int width, int height)
{
    // Brightness is 1 minus the squared distance from the centre, cut off at distance 1. In a 64 x
    // 64 image texel (32, 32) is 255, (48, 32) is 191 and the corner (0, 0) is 0. Both sides must
    // be at least 2 texels, because the halves are divisors.
    const int hx = width / 2, hy = height / 2;
    const float u = float(x - hx) / float(hx), v = float(y - hy) / float(hy);
    const float d = std::min(1.0F, u * u + v * v);
    texel[0] = uint8_t(255.0F * (1.0F - d) + 0.5F);
}

int RoundFalloff(float scale, float value)
{
    float product = scale * value;
    // Truncation rounds towards zero; a negative product is moved down so
    // that it rounds towards minus infinity like the positive ones.
    if (product < 0.0F)
        product -= 0.99999994F;
    return int(product + 0.5F);
}

// Column x holds the falloff at x / width: with 1024 columns, column 512 holds the value at 0.5,
// and the last one stops just short of 1.
void Attenuation8Texel(Texture2D*, uint8_t* texel, int x, int, int width, int)
{
    texel[0] = uint8_t(RoundFalloff(255.0F, LightAttenuationFalloff(float(x) / float(width))));
}

void Attenuation16Texel(Texture2D*, uint8_t* texel, int x, int, int width, int)
{
    const uint16_t value = uint16_t(RoundFalloff(65535.0F, LightAttenuationFalloff(float(x) / float(width))));
    // The destination is a plain byte pointer, so the two bytes are copied instead of being
    // written through a uint16_t pointer. They land in the byte order of the host.
    memcpy(texel, &value, 2);
}

template<class T>
T* ProduceGenerated()
{
    T* object = Object::Produce<T>();
    object->Reset();
    object->OnAwake(4);
    object->SetHideFlags(kGeneratedHideFlags);
    // Registered before the caller sets a size, so an object whose initialisation fails is still
    // freed by DestroyGeneratedTextures.
    gGeneratedObjects.push_back(object->GetInstanceID());
    return object;
}

// Binds a texture to a built-in texture environment and stores its texel
// size (1 / w, 1 / h, w, h of the device surface) in the built-in vector.
void BindBuiltin(const char* name, int vectorIndex, TextureName texture, int dimension, int width, int height)
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const Vector4f texelSize(1.0F / float(width), 1.0F / float(height), float(width), float(height));
    int index = -1;
    // A name that has no texture environment still gets its texel size vector below. For a 4 x 4
    // texture that is (0.25, 0.25, 4, 4).
    if (FindBuiltinTexParam(name, index))
    {
        values.texEnvs[index].textureName = texture;
        values.texEnvs[index].dimension = dimension;
        values.texEnvs[index].texelSize = texelSize;
    }
    values.vectors[vectorIndex] = texelSize;
}

// The texture name and size are copied at the time of the call, so the texture must be complete by
// then; a later change of its size does not reach the bound values.
void BindBuiltin(const char* name, int vectorIndex, Texture2D* texture)
{
    BindBuiltin(name, vectorIndex, texture->GetTextureID(), kTexDim2D, texture->GetGLWidth(),
                texture->GetGLHeight());
}

// Meant for textures read as a function of their coordinate: without clamping, filtering at one
// end could mix in the value from the other.
void SetClamped(Texture2D* texture)
{
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
}

// The texel must hold at least as many bytes as one pixel of the format. A failed initialisation
// still returns the object, never null, and callers rely on that when they ask it for its name
// directly.
Texture3D* CreateGeneratedVolume(int width, int height, int depth, int format, const uint8_t* texel)
{
    Texture3D* texture = ProduceGenerated<Texture3D>();
    if (!texture->InitTexture3D(width, height, depth, format, false))
        return texture;
    const int bpp = GetBytesPerPixel(format);
    uint8_t* data = texture->GetData();
    for (int64_t i = 0; i < int64_t(width) * height * depth; ++i)
        memcpy(data + i * bpp, texel, size_t(bpp));
    texture->Apply3D(false);
    return texture;
}

// Slice s of 16 has the texels whose threshold is below s on, up to s = 7;
// slices 8 to 15 are the complements of slices 7 to 0.
void CreateDitherMaskLOD()
{
    // A threshold of 9 is never below s, so those eight texels stay off in slices 0 to 7 and on in
    // 8 to 15. Slice 7 has 7 texels on and slice 8 has 9; no slice has exactly 8.
    static const int kThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    Texture3D* texture = ProduceGenerated<Texture3D>();
    if (!texture->InitTexture3D(4, 4, 16, kTexFormatAlpha8, false))
        return;
    texture->GetSettings().m_Aniso = 0;
    // Nearest filtering keeps every sample fully on or off, with no blend between texels or
    // slices.
    texture->GetSettings().m_FilterMode = kTexFilterNearest;
    texture->ApplySettings();
    uint8_t* data = texture->GetData();
    for (int s = 0; s < 8; ++s)
        for (int k = 0; k < 16; ++k)
        {
            const uint8_t on = kThresholds[k] < s ? 255 : 0;
            // Each slice is 16 consecutive bytes. Texel 10 has threshold 1, so it is on in slice 2
            // and off in slice 13.
            data[s * 16 + k] = on;
            data[(15 - s) * 16 + k] = uint8_t(255 - on);
        }
    texture->Apply3D(false);
    BindBuiltin("_DitherMaskLOD", 99, texture->GetTextureID(), kTexDim3D, 4, 4);
}

template<class T>
T* FindGenerated(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(id);
    if (object == nullptr)
        object = LoadPersistentObject(id);
    // The class is checked before the cast, so an ID that now belongs to another kind of object
    // gives null.
    return object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<T*>(object) : nullptr;
}

// Fills only the largest mip level of one image, with rows packed without padding. Texels are
// visited row by row with x fastest, an order that RandomRotationTexel depends on for a repeatable
// result.
void FillTexels(Texture2D* texture, int image, GeneratedTexelFunction* generator)
{
    const int width = texture->GetDataWidth(), height = texture->GetDataHeight();
    const int bpp = GetBytesPerPixel(texture->GetTextureFormat());
    uint8_t* texel = texture->GetRawImageData() + size_t(image) * size_t(texture->GetCompleteImageSize());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, texel += bpp)
            generator(texture, texel, x, y, width, height);
}
} // namespace

Texture2D* CreateGeneratedTexture2D(int width, int height, int format, GeneratedTexelFunction* generator,
                                    bool buildMipMaps)
{
    Texture2D* texture = ProduceGenerated<Texture2D>();
    if (!texture->InitTexture(width, height, format, buildMipMaps ? kTextureMipMap : 0, 1))
        return texture;
    texture->GetSettings().m_Aniso = 0;
    FillTexels(texture, 0, generator);
    if (buildMipMaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// The edge has to be a power of two, or Cubemap::InitTexture refuses it and the object comes back
// without texels.
Cubemap* CreateGeneratedCubemap(int edge, int format, GeneratedTexelFunction* generator)
{
    Cubemap* texture = ProduceGenerated<Cubemap>();
    if (!texture->InitTexture(edge, edge, format, 0, Cubemap::kFaceCount))
        return texture;
    texture->GetSettings().m_Aniso = 0;
    for (int face = 0; face < Cubemap::kFaceCount; ++face)
        FillTexels(texture, face, generator);
    // The cube upload itself clamps and applies the sampler settings.
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

void CreateGeneratedTextures()
{
    if (gGeneratedTexturesCreated || !IsGfxDevice())
        return;
    // Set only when a device is there, so an earlier call without one does not block a later one.
    gGeneratedTexturesCreated = true;
    // Starting from the seed again gives the same rotation texture each time the set is rebuilt.
    gGeneratorRandom = GeneratorRandom();

    BindBuiltin("bump", 92, CreateGeneratedTexture2D(4, 4, kTexFormatRGBA32, FlatNormalTexel, false));

    Texture2D* white = CreateGeneratedTexture2D(4, 4, kTexFormatRGBA32, WhiteTexel, false);
    gWhiteTextureID = white->GetInstanceID();
    BindBuiltin("white", 85, white);

    Texture2D* black = CreateGeneratedTexture2D(4, 4, kTexFormatRGBA32, BlackTexel, false);
    gBlackTextureID = black->GetInstanceID();
    BindBuiltin("black", 86, black);
    // The lightmap names share the one black texture, so a shader that samples them without a real
    // lightmap reads zeros.
    BindBuiltin("lightmap", 93, black);
    BindBuiltin("tavro_Lightmap", 94, black);
    BindBuiltin("tavro_LightmapInd", 95, black);
    BindBuiltin("tavro_LightmapThird", 96, black);

    BindBuiltin("tavro_RandomRotation16", 100,
                CreateGeneratedTexture2D(16, 16, kTexFormatRGBA32, RandomRotationTexel, false));
    BindBuiltin("red", 87, CreateGeneratedTexture2D(4, 4, kTexFormatRGBA32, RedTexel, true));

    Texture2D* grey = CreateGeneratedTexture2D(4, 4, kTexFormatRGBA32, GreyTexel, false);
    BindBuiltin("gray", 88, grey);
    BindBuiltin("grey", 89, grey);

    Texture2D* ramp = CreateGeneratedTexture2D(256, 2, kTexFormatRGBA32, RampTexel, false);
    SetClamped(ramp);
    BindBuiltin("grayscaleRamp", 90, ramp);
    BindBuiltin("greyscaleRamp", 91, ramp);

    Texture2D* halo = CreateGeneratedTexture2D(64, 64, kTexFormatAlpha8, HaloFalloffTexel, false);
    SetClamped(halo);
    gHaloFalloffTextureID = halo->GetInstanceID();

    // Format and texel function have to be chosen together: the 16-bit function writes two bytes
    // per texel, which in an 8-bit image would spill into the next texel and past the end at the
    // last one.
    const bool alpha16 = DeviceCaps.supportsTextureFormat[kTexFormatAlpha16];
    Texture2D* attenuation = CreateGeneratedTexture2D(1024, 1, alpha16 ? kTexFormatAlpha16 : kTexFormatAlpha8,
                                                      alpha16 ? Attenuation16Texel : Attenuation8Texel, false);
    SetClamped(attenuation);
    gAttenuationTextureID = attenuation->GetInstanceID();

    Texture2D* defaultTexture = CreateGeneratedTexture2D(16, 16, kTexFormatRGBA32, MidGreyTexel, false);
    gDefaultTextureNames[kTexDim2D] = defaultTexture->GetTextureID();
    // Dimension 5 shares the 2D texture instead of having an object of its own.
    gDefaultTextureNames[5] = defaultTexture->GetTextureID();

    if (DeviceCaps.hasCubeMaps)
        gDefaultTextureNames[kTexDimCUBE] = CreateGeneratedCubemap(1, kTexFormatRGBA32, MidGreyTexel)->GetTextureID();
    if (DeviceCaps.has3DTextures)
    {
        const uint8_t midGrey[4] = {128, 128, 128, 128};
        gDefaultTextureNames[kTexDim3D] = CreateGeneratedVolume(1, 1, 1, kTexFormatRGBA32, midGrey)->GetTextureID();
        CreateDitherMaskLOD();
    }
    // Every dimension is passed on, including those left at 0, so no older default remains set in
    // the device.
    for (int dimension = 0; dimension < kDimensionCount; ++dimension)
        SetDefaultTexture(dimension, gDefaultTextureNames[dimension]);
}

void DestroyGeneratedTextures()
{
    // Objects go in the reverse order of their creation. One that was already destroyed elsewhere
    // is not found by its ID and is passed over.
    for (auto it = gGeneratedObjects.rbegin(); it != gGeneratedObjects.rend(); ++it)
        if (Object* object = LookUpObjectInIDMap(*it))
            Object::DestroyAndFree(object);
    gGeneratedObjects.clear();
    for (int dimension = 0; dimension < kDimensionCount; ++dimension)
    {
        gDefaultTextureNames[dimension] = 0;
        SetDefaultTexture(dimension, 0);
    }
    gWhiteTextureID = gBlackTextureID = gAttenuationTextureID = gHaloFalloffTextureID = 0;
    gGeneratedTexturesCreated = false;
}

TextureName GetDefaultTextureName(int dimension)
{
    // A dimension outside the table gives 0, the same answer as one that has no default texture.
    return dimension >= 0 && dimension < kDimensionCount ? gDefaultTextureNames[dimension] : 0;
}

TextureName GetBlackTextureName()
{
    Texture2D* black = FindGenerated<Texture2D>(gBlackTextureID);
    return black != nullptr ? black->GetTextureID() : 0;
}

Texture2D* GetWhiteTexture()
{
    return FindGenerated<Texture2D>(gWhiteTextureID);
}

Texture2D* GetAttenuationTexture()
{
    return FindGenerated<Texture2D>(gAttenuationTextureID);
}

Texture2D* GetHaloFalloffTexture()
{
    return FindGenerated<Texture2D>(gHaloFalloffTextureID);
}
