/*
 * Checks how a texture property is resolved to a binding and how that binding reaches the device.
 * The fixture fills the built-in values, a draw's own sheet and the global sheet with different
 * texture names, so the name that comes back tells which source answered. The first test walks the
 * lookup order, hits and misses alike. The second resolves one binding and applies it on several
 * units of a device that keeps the arguments it was given.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureBinding.h"

namespace
{
// A sheet holding textures by (name, dimension); it answers only those.
class TextureSheet : public ShaderPropertySheet
{
public:
    void Add(int nameID, int dimension, TextureName texture)
    {
        TextureBinding binding;
        binding.textureName = texture;
        binding.nameID = nameID;
        binding.dimension = dimension;
        // Bias, coordinate generation and matrix all differ from TextureBinding's defaults, so a
        // test can tell a copied record from one left at its defaults.
        binding.mipBias = 0.25F;
        binding.texGen = kTexGenSphereMap;
        binding.identityMatrix = false;
        binding.matrix.SetIdentity();
        binding.matrix[12] = 0.5F;
        m_Textures[std::make_pair(nameID, dimension)] = binding;
    }
    bool GetFloat(int, float&) const override { return false; }
    bool GetVector(int, Vector4f&) const override { return false; }
    bool GetMatrix(int, Matrix4x4f&) const override { return false; }
    bool GetTexture(int nameID, int dimension, TextureBinding& out) const override
    {
        // out is written only on a hit. ResolveTextureBinding passes its own out straight through,
        // so a sheet that wrote on a miss would break the promise that out stays untouched.
        auto found = m_Textures.find(std::make_pair(nameID, dimension));
        if (found == m_Textures.end())
            return false;
        out = found->second;
        return true;
    }

private:
    // The dimension is part of the key, so one name can hold a 2D and a cube texture at once, or
    // be missing for just one of them.
    std::map<std::pair<int, int>, TextureBinding> m_Textures;
};

// Keeps every argument of SetTexture, which the recording device drops.
class BindingDevice : public GfxDeviceRecording
{
public:
    // The members follow the parameter order of SetTexture, which the brace initialization below
    // depends on.
    struct Bound
    {
        int stage, unit, sampler;
        TextureName texture;
        int dimension;
        float bias;
    };
    std::vector<Bound> bound;
    void SetTexture(int stage, int unit, int sampler, TextureName texture, int dimension, float bias) override
    {
        bound.push_back(Bound{stage, unit, sampler, texture, dimension, bias});
        // Forwarding keeps the base class's own record of the call.
        GfxDeviceRecording::SetTexture(stage, unit, sampler, texture, dimension, bias);
    }
};

const int kMainTex = 7;
// A built-in id combines its kind with an index; this one leads to texEnvs[3], the entry SetUp
// fills.
const int kBuiltinTex = kShaderPropBuiltinTexEnv | 3;
const int kBuiltinVector = kShaderPropBuiltinVector | 3;

class TextureBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Builtins.texEnvs[3].textureName = 90;
        m_Builtins.texEnvs[3].dimension = kTexDim2D;
        m_Own.Add(kMainTex, kTexDim2D, 40);
        m_Global.Add(kMainTex, kTexDimCUBE, 50);
        m_Global.Add(kMainTex + 1, kTexDim2D, 60);
        // The global sheet is a plain pointer to a fixture member, so TearDown must clear it
        // before m_Global is destroyed.
        SetGlobalShaderPropertySheet(&m_Global);
    }
    void TearDown() override { SetGlobalShaderPropertySheet(nullptr); }

    BuiltinShaderParamValues m_Builtins;
    TextureSheet m_Own, m_Global;
};
} // namespace

TEST_F(TextureBindingTest, ResolvesBuiltinsThenTheDrawsSheetThenTheGlobalSheet)
{
    struct Case
    {
        const char* what;
        int nameID, dimension;
        bool ownSheet;
        bool found;
        TextureName texture;
        bool identity;
    };
    // kMainTex is 2D in the own sheet and cube in the global one, so asking for the cube must pass
    // over the own sheet. The built-in misses must not fall through to a hit in either sheet.
    const Case cases[] = {
        {"own sheet first", kMainTex, kTexDim2D, true, true, 40, false},
        {"global sheet when the own has not that dimension", kMainTex, kTexDimCUBE, true, true, 50, false},
        {"global sheet without an own sheet", kMainTex + 1, kTexDim2D, false, true, 60, false},
        {"nobody holds it", kMainTex + 2, kTexDim2D, true, false, 0, true},
        {"built-in texture of its dimension", kBuiltinTex, kTexDim2D, true, true, 90, true},
        {"built-in texture of another dimension", kBuiltinTex, kTexDimCUBE, true, false, 0, true},
        {"a built-in vector is no texture", kBuiltinVector, kTexDim2D, true, false, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new record for each case makes the defaults (name 0, nameID -1, identity matrix) proof
        // that a miss wrote nothing.
        TextureBinding binding;
        const bool found =
            ResolveTextureBinding(m_Builtins, c.nameID, c.dimension, c.ownSheet ? &m_Own : nullptr, binding);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(binding.textureName, c.texture);
        EXPECT_EQ(binding.identityMatrix, c.identity);
        if (found)
        {
            EXPECT_EQ(binding.nameID, c.nameID);
            EXPECT_EQ(binding.dimension, c.dimension);
        }
        else
            EXPECT_EQ(binding.nameID, -1); // untouched
    }
}

TEST_F(TextureBindingTest, BindsTheTextureAndOnUnitsZeroToSevenItsTransform)
{
    TextureBinding binding;
    // The own sheet has this name only as 2D, so the cube texture 50 comes from the global sheet,
    // with its bias and matrix.
    ASSERT_TRUE(ResolveTextureBinding(m_Builtins, kMainTex, kTexDimCUBE, &m_Own, binding));
    struct Case
    {
        int unit, sampler;
        bool transform;
    };
    // Unit 7 is the last with a transform and 8 the first without. In {7, 3} and {15, 2} the
    // sampler differs from the unit, so swapped arguments would be noticed.
    const Case cases[] = {{0, 0, true}, {7, 3, true}, {8, 8, false}, {15, 2, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        // A new device per case starts with no bindings or transforms, so the sizes below count
        // this call alone.
        BindingDevice device;
        ApplyTextureBinding(device, c.unit, c.sampler, binding);
        ASSERT_EQ(device.bound.size(), 1u);
        const BindingDevice::Bound& bound = device.bound[0];
        EXPECT_EQ(bound.stage, int(kShaderFragment));
        EXPECT_EQ(bound.unit, c.unit);
        EXPECT_EQ(bound.sampler, c.sampler);
        EXPECT_EQ(bound.texture, 50);
        EXPECT_EQ(bound.dimension, kTexDimCUBE);
        EXPECT_EQ(bound.bias, 0.25F);
        // The count is asserted before operator[] is used below, since operator[] on a map would
        // insert a missing entry and hide its absence.
        ASSERT_EQ(device.textureTransforms.count(c.unit), c.transform ? 1u : 0u);
        EXPECT_EQ(device.textureTransforms.size(), c.transform ? 1u : 0u);
        if (!c.transform)
            continue;
        const GfxDeviceRecording::TextureTransform& transform = device.textureTransforms[c.unit];
        EXPECT_EQ(transform.dimension, kTexDimCUBE);
        EXPECT_EQ(transform.texGen, int(kTexGenSphereMap));
        EXPECT_FALSE(transform.identity);
        EXPECT_EQ(transform.matrix[12], 0.5F);
        // The texture is bound before its transform is set.
        EXPECT_EQ(device.log.back(), "SetTextureTransform(" + std::to_string(c.unit) + ")");
    }
}
