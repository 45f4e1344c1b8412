/*
 * Checks the textures the engine computes for itself: their number, the builtin shader names they
 * are bound to, their texels and the default texture of each dimension. The fixture sets the
 * device capabilities before a test calls CreateGeneratedTextures, because they decide which
 * textures and formats are made. A test that changes a capability later must destroy the set
 * first, as a second creation call does nothing while one exists. Bindings are read back from the
 * recording device's builtin values.
 */
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"

namespace
{
class GeneratedTexturesTest : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        // Needed for the default cube; the test of devices without cube maps turns it off before
        // creating anything.
        DeviceCaps.hasCubeMaps = true;
        // As both ES devices report: no 16-bit alpha.
        DeviceCaps.supportsTextureFormat[kTexFormatAlpha16] = false;
    }
    void TearDown() override
    {
        // Runs before the base TearDown, while the fixture the textures were created under still
        // stands.
        DestroyGeneratedTextures();
        TextureFixture::TearDown();
    }

    std::vector<Texture2D*> Generated2D()
    {
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kTexture2DClassID, &all, false);
        std::vector<Texture2D*> textures;
        // Compares the exact class, because the default cube is a Cubemap, which derives from
        // Texture2D, and would upset the count.
        for (Object* object : all)
            if (object->GetClassID() == kTexture2DClassID)
                textures.push_back(static_cast<Texture2D*>(object));
        return textures;
    }

    const BuiltinTexEnvValue& Builtin(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinTexParam(name, index)) << name;
        return m_Device->GetBuiltinParamValues().texEnvs[index];
    }
};
} // namespace

TEST_F(GeneratedTexturesTest, CreatedOnceHiddenAndBoundToTheBuiltinNames)
{
    CreateGeneratedTextures();
    // The count is taken before the second creation call, which must add nothing to it.
    const size_t count = Generated2D().size();
    EXPECT_EQ(count, 10u);
    CreateGeneratedTextures();
    EXPECT_EQ(Generated2D().size(), count);
    for (Texture2D* texture : Generated2D())
        EXPECT_EQ(texture->GetHideFlags(), 13);

    Texture2D* white = GetWhiteTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(Builtin("white").textureName, white->GetTextureID());
    EXPECT_EQ(white->GetRawImageData()[0], 255);
    // Holds the reciprocal size followed by the size: 1/4, 1/4, 4, 4 describes a texture of 4x4
    // texels.
    const Vector4f& texelSize = m_Device->GetBuiltinParamValues().vectors[85];
    EXPECT_EQ(texelSize, Vector4f(0.25F, 0.25F, 4.0F, 4.0F));
    // The lightmap names share the black texture, so a shader that reads one with no lightmap
    // bound adds no light.
    for (const char* name : {"black", "lightmap", "tavro_Lightmap", "tavro_LightmapInd", "tavro_LightmapThird"})
        EXPECT_EQ(Builtin(name).textureName, GetBlackTextureName()) << name;
    // Both spellings must lead to one texture, not to two equal ones.
    EXPECT_EQ(Builtin("gray").textureName, Builtin("grey").textureName);
    EXPECT_EQ(Builtin("grayscaleRamp").textureName, Builtin("greyscaleRamp").textureName);
    // The same layout for the ramp, 256 texels wide and 2 high.
    EXPECT_EQ(m_Device->GetBuiltinParamValues().vectors[90], Vector4f(1.0F / 256.0F, 0.5F, 256.0F, 2.0F));
    for (const char* name : {"bump", "red", "tavro_RandomRotation16"})
        EXPECT_NE(Builtin(name).textureName, 0) << name;
    // The ES devices have no volumes: no dither mask, no default volume.
    EXPECT_EQ(Builtin("_DitherMaskLOD").textureName, 0);
    EXPECT_EQ(GetDefaultTextureName(kTexDim3D), 0);
    EXPECT_NE(GetDefaultTextureName(kTexDimCUBE), 0);
    EXPECT_EQ(GetDefaultTextureName(kTexDim2D), GetDefaultTextureName(5));
    EXPECT_EQ(GetDefaultTexture(kTexDimCUBE), GetDefaultTextureName(kTexDimCUBE));
    // One upload after two creation calls shows that the default cube was made once too.
    EXPECT_EQ(m_Device->Count("UploadImageCube"), 1);
}

TEST_F(GeneratedTexturesTest, TexelsOfTheGenerators)
{
    CreateGeneratedTextures();
    Texture2D* halo = GetHaloFalloffTexture();
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(halo->GetWrapMode(), kTexWrapClamp);
    // The falloff is centred on texel (32, 32) of a 64 wide texture. Texel (32, 16) lies half the
    // radius away and gives 255 * (1 - 0.5 * 0.5) = 191.25, stored as 191; at the full radius,
    // (32, 0), it is 0.
    struct Texel
    {
        int x, y, value;
    } falloff[] = {{0, 0, 0}, {32, 0, 0}, {32, 32, 255}, {32, 16, 191}};
    for (const Texel& t : falloff)
        EXPECT_EQ(halo->GetRawImageData()[t.y * 64 + t.x], t.value) << t.x << "," << t.y;

    Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->GetDataWidth(), 1024);
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha8);
    const uint8_t* a = attenuation->GetRawImageData();
    EXPECT_EQ(a[0], 255);
    // Texel 256 of 1024 stands for 0.25, so the value is 255 / 7.25 = 35.2, stored as 35.
    EXPECT_EQ(a[256], uint8_t(255.0F / (1.0F + 25.0F * 0.25F) + 0.5F));
    // The formula alone would still give about 10 here; the last texel must be 0 so that light
    // ends at its range instead of stopping at a visible step.
    EXPECT_EQ(a[1023], 0);

    // The random rotations start from the generator's first step: texel 0
    // is the first new w of xorshift-128 seeded (0, 1, 1812433254, 1900727103).
    uint32_t x = 0, w = 1900727103U;
    // With x at 0, t is 0 as well, so the new w comes from w ^ (w >> 19) alone.
    const uint32_t t = x ^ (x << 11);
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    // The low 23 bits times 2^-23 give a fraction from 0 up to but not including 1, scaled here to
    // a full turn in radians.
    const float angle = float(w & 0x7FFFFF) * 1.1920929e-07F * 6.2831855F;
    int index = -1;
    ASSERT_TRUE(FindBuiltinTexParam("tavro_RandomRotation16", index));
    Texture2D* rotation = nullptr;
    // The binding holds just a device name, so the texture object is found by comparing names.
    for (Texture2D* texture : Generated2D())
        if (texture->GetTextureID() == m_Device->GetBuiltinParamValues().texEnvs[index].textureName)
            rotation = texture;
    ASSERT_NE(rotation, nullptr);
    const uint8_t* r = rotation->GetRawImageData();
    // Cosine and sine are moved from -1..1 to 0..255 and rounded: an angle of 0 would store 255
    // and 128. The cosine appears twice, in bytes 0 and 3, as in a 2x2 rotation matrix.
    EXPECT_EQ(r[0], uint8_t(255.0F * (0.5F + 0.5F * std::cos(angle)) + 0.5F));
    EXPECT_EQ(r[2], uint8_t(255.0F * (0.5F + 0.5F * std::sin(angle)) + 0.5F));
    EXPECT_EQ(r[3], r[0]);
    // Copied because r points into the texture that is destroyed next.
    std::vector<uint8_t> first(r, r + 16 * 16 * 4);

    // The same texels on every run.
    DestroyGeneratedTextures();
    CreateGeneratedTextures();
    ASSERT_TRUE(FindBuiltinTexParam("tavro_RandomRotation16", index));
    for (Texture2D* texture : Generated2D())
    {
        // The recreated texture may have another device name, so it is found through the current
        // binding again.
        if (texture->GetTextureID() == m_Device->GetBuiltinParamValues().texEnvs[index].textureName)
        {
            EXPECT_EQ(0, memcmp(texture->GetRawImageData(), first.data(), first.size()));
        }
    }

    // A device with 16-bit alpha gets the finer attenuation lookup.
    DestroyGeneratedTextures();
    // Set between destroying and creating, since the format is chosen at creation.
    DeviceCaps.supportsTextureFormat[kTexFormatAlpha16] = true;
    CreateGeneratedTextures();
    attenuation = GetAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha16);
    uint16_t value = 0;
    // Texel 256 starts at byte 512 now that each takes two bytes; memcpy reads it without relying
    // on alignment. The expected value is 65535 / 7.25 = 9039.3, stored as 9039.
    memcpy(&value, attenuation->GetRawImageData() + 2 * 256, 2);
    EXPECT_EQ(value, uint16_t(65535.0F / (1.0F + 25.0F * 0.25F) + 0.5F));
}

TEST_F(GeneratedTexturesTest, WithoutCubeMapsThereIsNoDefaultCube)
{
    DeviceCaps.hasCubeMaps = false;
    CreateGeneratedTextures();
    // A missing capability costs the default cube alone; the 2D default and the fallback for
    // dimension 5 remain.
    EXPECT_EQ(GetDefaultTextureName(kTexDimCUBE), 0);
    EXPECT_NE(GetDefaultTextureName(kTexDim2D), 0);
    EXPECT_EQ(GetDefaultTextureName(5), GetDefaultTextureName(kTexDim2D));
    EXPECT_EQ(m_Device->Count("UploadImageCube"), 0);
}
