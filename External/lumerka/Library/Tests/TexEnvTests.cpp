/*
 * Checks how a TexEnv builds its texture matrix, picks the texture to show, and stays in step with
 * the texture bound to it. Placement setters feed the env's own matrix, which PrepareBinding
 * combines with the texture's UV scale into a TextureBinding that ApplyBinding sends to the
 * recording device. A bound texture keeps a list of the envs using it and passes scale and bias
 * changes on to them, so several tests follow an env joining and leaving that list. Default
 * textures, the global property sheet and the device caps are shared beyond a single test, so
 * values written there can outlive it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/TexEnv.h"
#include "External/lumerka/Library/Tests/LumerkaTestSupport.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"

using namespace Lumerka;

namespace
{
// Sheets, bindings and the builtin lookup are all keyed by this index rather than by the string.
int Name(const char* name) { return FastPropertyName(name).index; }

// (u, v) through a column-major texture matrix.
void Map(const float* m, float u, float v, float& outU, float& outV)
{
    // Elements 0, 4 and 12 are the first row, with 12 as the translation. The point is taken at z
    // = 0 and w = 1, so the third column drops out.
    outU = m[0] * u + m[4] * v + m[12];
    outV = m[1] * u + m[5] * v + m[13];
}

// The base for the tests below; gtest constructs a new fixture object for each test, so the scope
// is set up before the body and torn down after it.
class TexEnvTest : public ::testing::Test
{
protected:
    RecordingDeviceScope scope;
};
} // namespace

TEST_F(TexEnvTest, PlacementBuildsTheMatrix)
{
    // A point maps to pivot + offset + the rotated and scaled distance from the pivot. For 90
    // degrees about (0.5, 0.5), the point (0, 0) lies at (-0.5, -0.5) from the pivot, turns to
    // (-0.5, 0.5) and lands on (0, 1), which fixes the direction of turning. In the last row the
    // distance is zero, so scale and rotation cancel out and (0.3, 0.4) + (0.1, 0.2) = (0.4, 0.6)
    // remains.
    struct Case
    {
        const char* what;
        float scaleX, scaleY, offsetX, offsetY, pivotX, pivotY, rotation;
        float u, v, mappedU, mappedV;
    } cases[] = {
        {"rotation about the pivot", 1, 1, 0, 0, 0.5F, 0.5F, 90, 0, 0, 0, 1},
        {"the pivot stays", 1, 1, 0, 0, 0.5F, 0.5F, 90, 0.5F, 0.5F, 0.5F, 0.5F},
        {"scale about the pivot", 2, 2, 0, 0, 0.5F, 0.5F, 0, 0.5F, 0.5F, 0.5F, 0.5F},
        {"scale and offset", 2, 3, 0.25F, 0.5F, 0, 0, 0, 1, 1, 2.25F, 3.5F},
        {"the pivot maps to pivot plus offset", 3, 0.5F, 0.1F, 0.2F, 0.3F, 0.4F, 30, 0.3F, 0.4F, 0.4F, 0.6F},
    };
    for (const Case& c : cases)
    {
        TexEnv env;
        env.SetOffset(c.offsetX, c.offsetY);
        env.SetScale(c.scaleX, c.scaleY);
        env.SetPivot(c.pivotX, c.pivotY);
        env.SetRotation(c.rotation);
        float u = 0, v = 0;
        Map(env.GetOwnMatrix(), c.u, c.v, u, v);
        // The tolerance absorbs the rounding of the rotation terms in float arithmetic.
        EXPECT_NEAR(u, c.mappedU, 1e-5F) << c.what;
        EXPECT_NEAR(v, c.mappedV, 1e-5F) << c.what;
        // The flag speaks of the whole matrix, not of this point: it is false even for the rows
        // whose point does not move.
        EXPECT_FALSE(env.IsIdentity()) << c.what;
    }
}

TEST_F(TexEnvTest, NearlyNeutralPlacementKeepsTheIdentity)
{
    TexEnv env;
    // This literal is a float slightly above 1, so the exact comparison below shows that the
    // setter snaps values this close to neutral.
    env.SetScale(1.0000005F, 1.0F);
    EXPECT_EQ(env.GetScaleX(), 1.0F);
    env.SetOffset(0.0000005F, -0.0000005F);
    EXPECT_EQ(env.GetOffsetX(), 0.0F);
    // With scale 1 and no rotation the pivot is subtracted and added back, so it alone does not
    // end the identity.
    env.SetPivot(0.5F, 0.5F);
    env.SetRotation(0.0000001F);
    EXPECT_TRUE(env.IsIdentity());
    env.SetRotation(0.5F);
    EXPECT_FALSE(env.IsIdentity());
    // Resetting also clears the stored rotation, so a later setter cannot bring the old angle
    // back.
    env.ResetMatrix();
    EXPECT_TRUE(env.IsIdentity());
    EXPECT_EQ(env.GetRotation(), 0.0F);
    EXPECT_EQ(env.GetOwnMatrix()[12], 0.0F);
}

TEST_F(TexEnvTest, ScaleOffsetComponentSkipsThePivotWithoutRotation)
{
    TexEnv byComponent;
    byComponent.SetPivot(0.5F, 0.5F);
    // Component 0 is the x scale and lands in element 0; component 2 is the x offset and lands in
    // element 12. Without a rotation both are written straight in, so the pivot set before has no
    // effect on the translation.
    byComponent.SetScaleOffsetComponent(0, 2.0F);
    byComponent.SetScaleOffsetComponent(2, 0.25F);
    EXPECT_EQ(byComponent.GetOwnMatrix()[0], 2.0F);
    EXPECT_EQ(byComponent.GetOwnMatrix()[12], 0.25F);
    EXPECT_FALSE(byComponent.IsIdentity());

    TexEnv byScale;
    byScale.SetPivot(0.5F, 0.5F);
    byScale.SetOffset(0.25F, 0.0F);
    byScale.SetScale(2.0F, 1.0F);
    // The same scale, offset and pivot through SetScale give 0.5 + 0.25 - 1 = -0.25, against 0.25
    // by component. The two ways of setting are therefore not interchangeable once a pivot is set.
    EXPECT_FLOAT_EQ(byScale.GetOwnMatrix()[12], 0.5F + 0.25F - 2.0F * 0.5F);

    TexEnv rotated;
    rotated.SetRotation(90);
    rotated.SetPivot(0.5F, 0.5F);
    rotated.SetScaleOffsetComponent(2, 0.0F); // with a rotation the whole matrix is made again
    // The offset value is still zero, so the 1 in the v translation comes from the pivot: a
    // quarter turn about (0.5, 0.5) carries the origin to (0, 1).
    EXPECT_NEAR(rotated.GetOwnMatrix()[13], 1.0F, 1e-6F);
}

TEST_F(TexEnvTest, BindingRecordCarriesTextureMatrixAndFlags)
{
    FakeTexture texture(31, 2, 8, 8);
    texture.SetUVScale(0.5F, 1.0F);
    texture.SetMipBias(-0.5F);
    TexEnv env(nullptr, "", 2, 3);
    // The env's own matrix is still the identity here, so what the binding's matrix shows below
    // comes from the texture's UV scale alone.
    env.SetTexture(texture.GetTextureID(), 2, &texture, nullptr);
    TextureBinding binding;
    env.PrepareBinding(Name("_MainTex"), nullptr, binding);
    EXPECT_EQ(binding.textureName, 31);
    EXPECT_EQ(binding.nameID, Name("_MainTex"));
    EXPECT_EQ(binding.mipBias, -0.5F);
    EXPECT_EQ(binding.dimension, 2);
    EXPECT_EQ(binding.texGen, 3);
    // The texture's UV scale halves the first row and clears the identity bit.
    EXPECT_FALSE(binding.identityMatrix);
    EXPECT_EQ(binding.matrix[0], 0.5F);
    EXPECT_EQ(binding.matrix[5], 1.0F);

    TexEnv::ApplyBinding(2, 2, binding);
    TexEnv::ApplyBinding(8, 8, binding);
    EXPECT_EQ(scope.device.Count("SetTexture(2, 31)"), 1);
    EXPECT_EQ(scope.device.Count("SetTexture(8, 31)"), 1);
    // Presence is asserted before the subscripts below, because subscripting a map adds an empty
    // entry for a missing unit and would hide the absence.
    ASSERT_EQ(scope.device.textureTransforms.count(2), 1u);
    EXPECT_EQ(scope.device.textureTransforms.count(8), 0u); // units past 7 get no transform
    EXPECT_EQ(scope.device.textureTransforms[2].texGen, 3);
    EXPECT_FALSE(scope.device.textureTransforms[2].identity);
    EXPECT_EQ(scope.device.textureTransforms[2].matrix[0], 0.5F);
}

TEST_F(TexEnvTest, AnEnvironmentWithoutTextureTakesTheDefaultOfItsDimension)
{
    // Distinct names for the two dimensions show which default was chosen; the 2D one also serves
    // an env that names no dimension.
    SetDefaultTexture(2, 101);
    SetDefaultTexture(4, 104);
    TexEnv any;
    TextureBinding binding;
    any.PrepareBinding(-1, nullptr, binding);
    EXPECT_EQ(binding.textureName, 101); // "any" takes the 2D default
    EXPECT_EQ(binding.dimension, 2);
    TexEnv cube(nullptr, "", 4, 0);
    cube.PrepareBinding(-1, nullptr, binding);
    EXPECT_EQ(binding.textureName, 104);
    EXPECT_EQ(binding.dimension, 4);
    // The defaults are global, so they go back to 0 to keep these names out of later tests.
    SetDefaultTexture(2, 0);
    SetDefaultTexture(4, 0);
}

TEST_F(TexEnvTest, MatrixPropertyComesFromTheSheetThenTheGlobalSheetThenIdentity)
{
    // Element 0 alone tells the sources apart: 2 for the sheet, 3 for the global sheet, 1 for the
    // identity fallback.
    float sheetMatrix[16] = {};
    sheetMatrix[0] = 2.0F;
    float globalMatrix[16] = {};
    globalMatrix[0] = 3.0F;
    PropertySheet sheet;
    sheet.SetFloatBlock(Name("_TexMatrix"), 16, sheetMatrix);
    GetGlobalProperties()->SetFloatBlock(Name("_GlobalMatrix"), 16, globalMatrix);
    // Four floats cannot fill a matrix, so this block is passed over and the lookup ends at the
    // identity.
    const float shortBlock[4] = {9, 9, 9, 9};
    sheet.SetFloatBlock(Name("_Short"), 4, shortBlock);

    struct Case
    {
        const char* matrixName;
        float element0;
    } cases[] = {{"_TexMatrix", 2.0F}, {"_GlobalMatrix", 3.0F}, {"_Short", 1.0F}, {"_Nowhere", 1.0F}};
    for (const Case& c : cases)
    {
        TexEnv env(c.matrixName, "", 2, 0);
        // Naming a matrix is enough to make the env non-identity, even where the name resolves to
        // nothing, since the value is looked up afresh when the matrix is requested.
        EXPECT_FALSE(env.IsIdentity()) << c.matrixName;
        float matrix[16];
        // Starts as true so that the check for false proves GetMatrix wrote the flag.
        bool identity = true;
        env.GetMatrix(&sheet, matrix, identity);
        EXPECT_EQ(matrix[0], c.element0) << c.matrixName;
        EXPECT_FALSE(identity) << c.matrixName;
    }
    Matrix4x4f builtin;
    builtin.SetIdentity();
    builtin[0] = 7.0F;
    int index = BuiltinPropertyIndex(Name("tavro_LightmapMatrix"));
    // Neither sheet holds this name, so the 7 can only come from the device's builtin values.
    scope.device.GetBuiltinParamValues().GetWritableMatrix(index) = builtin;
    TexEnv fromDevice("tavro_LightmapMatrix", "", 2, 0);
    float matrix[16];
    bool identity = true;
    fromDevice.GetMatrix(&sheet, matrix, identity);
    EXPECT_EQ(matrix[0], 7.0F);
}

TEST_F(TexEnvTest, UserListFollowsTheBoundTextureOnly)
{
    PropertySheet sheet;
    FakeTexture first(41, 2, 4, 4);
    FakeTexture second(42, 2, 4, 4);
    sheet.SetTexture(Name("_MainTex"), &first);
    // The pointer stays in use after the second SetTexture: the sheet keeps the same env and only
    // swaps the texture it refers to.
    TexEnv* env = sheet.GetTexEnv(Name("_MainTex"));
    EXPECT_EQ(first.GetTexEnvUsers().GetCount(), 1u);
    sheet.SetTexture(Name("_MainTex"), &second);
    EXPECT_EQ(first.GetTexEnvUsers().GetCount(), 0u);
    EXPECT_EQ(second.GetTexEnvUsers().GetCount(), 1u);
    second.SetUVScale(0.5F, 0.5F);
    second.SetMipBias(1.5F);
    EXPECT_EQ(env->GetUVScaleX(), 0.5F);
    EXPECT_EQ(env->GetMipBias(), 1.5F);
    // The sheet's scale and offset vector is updated along with the env: a scale of 1 times the
    // texture's 0.5 gives 0.5.
    const Vector4f* st = sheet.FindVector(Name("_MainTex_ST"));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->x, 0.5F);
    first.SetUVScale(0.25F, 0.25F);
    EXPECT_EQ(env->GetUVScaleX(), 0.5F);
}

// An environment given a texture name without its object shows that name:
// the texture it showed before can neither rescale it nor, when destroyed,
// take the name away.
TEST_F(TexEnvTest, ANameWithoutItsTextureLeavesTheTexturesUsers)
{
    // Declared outside the inner block so that the sheet and its env outlive the texture.
    PropertySheet sheet;
    TexEnv* env = nullptr;
    {
        FakeTexture first(61, 2, 4, 4);
        sheet.SetTexture(Name("_MainTex"), &first);
        env = sheet.GetTexEnv(Name("_MainTex"));
        ASSERT_TRUE(env->IsInUserList());
        // Only a name is given, with no object behind it, so the env has to leave the first
        // texture's list and drop the scale and bias taken from it.
        env->SetTexture(77, 2, nullptr, nullptr);
        EXPECT_FALSE(env->IsInUserList());
        EXPECT_EQ(first.GetTexEnvUsers().GetCount(), 0u);
        first.SetUVScale(0.25F, 0.25F);
        first.SetMipBias(2.0F);
        EXPECT_EQ(env->GetUVScaleX(), 1.0F);
        EXPECT_EQ(env->GetMipBias(), 0.0F);
    }
    EXPECT_EQ(env->GetTextureID(), 77);
    EXPECT_EQ(env->GetTextureIDInUse(), 77);
}

TEST_F(TexEnvTest, ADestroyedTextureLeavesTheDefaultNotItsName)
{
    SetDefaultTexture(2, 111);
    PropertySheet sheet;
    TexEnv* env = nullptr;
    {
        FakeTexture texture(51, 2, 4, 4);
        texture.SetUVScale(0.5F, 0.5F);
        sheet.SetTexture(Name("_MainTex"), &texture);
        env = sheet.GetTexEnv(Name("_MainTex"));
        EXPECT_EQ(env->GetTextureIDInUse(), 51);
    }
    // The texture died while still bound, so its destruction has to detach the env; otherwise the
    // env would hold a dangling link and a stale name.
    EXPECT_FALSE(env->IsInUserList());
    EXPECT_EQ(env->GetTextureID(), 0);
    TextureBinding binding;
    env->PrepareBinding(Name("_MainTex"), &sheet, binding);
    EXPECT_EQ(binding.textureName, 111);
    EXPECT_EQ(binding.mipBias, 0.0F);
    EXPECT_EQ(binding.matrix[0], 1.0F); // the dead texture's UV scale is gone too
    SetDefaultTexture(2, 0);
}

TEST_F(TexEnvTest, DefaultTextureNameStandsInWhenNothingIsBound)
{
    PropertySheet* global = GetGlobalProperties();
    FakeTexture grey(61, 2, 2, 2);
    global->SetTexture(Name("_MyDefault"), &grey);
    TexEnv fromGlobal(nullptr, "_MyDefault", 2, 0);
    // Name 0 means nothing is bound, which lets the default name decide: here it is found in the
    // global sheet, below among the device's builtin textures.
    fromGlobal.SetTexture(0, 2, nullptr, nullptr);
    EXPECT_EQ(fromGlobal.GetTextureIDInUse(), 61);

    int white = BuiltinPropertyIndex(Name("white"));
    scope.device.GetBuiltinParamValues().texEnvs[white].textureName = 62;
    TexEnv fromDevice(nullptr, "white", 2, 0);
    fromDevice.SetTexture(0, 2, nullptr, nullptr);
    EXPECT_EQ(fromDevice.GetTextureIDInUse(), 62);
}

TEST_F(TexEnvTest, CopiesJoinTheTexturesUsersBeforeTheSource)
{
    FakeTexture texture(71, 2, 4, 4);
    TexEnv original;
    original.SetTexture(71, 2, &texture, nullptr);
    TexEnv copy(original);
    EXPECT_TRUE(copy.IsInUserList());
    EXPECT_EQ(copy.GetOwner(), nullptr);
    EXPECT_EQ(copy.GetScaleOffsetVector(), nullptr);
    EXPECT_EQ(texture.GetTexEnvUsers().GetCount(), 2u);
    // New users go to the front of the list. Comparing addresses is what tells the copy from its
    // source, since both show the same texture.
    EXPECT_EQ(texture.GetTexEnvUsers().GetList().front().GetData(), &copy);
}

TEST_F(TexEnvTest, DimensionSupportFollowsTheDeviceCaps)
{
    // The caps are global and are put back at the end. The checks between are expectations, not
    // assertions, so a failing one does not skip the restore.
    const bool cubes = DeviceCaps.hasCubeMaps;
    const bool volumes = DeviceCaps.has3DTextures;
    DeviceCaps.hasCubeMaps = false;
    DeviceCaps.has3DTextures = true;
    EXPECT_FALSE(TexEnv::IsDimensionSupported(4));
    EXPECT_TRUE(TexEnv::IsDimensionSupported(3));
    EXPECT_TRUE(TexEnv::IsDimensionSupported(2));
    DeviceCaps.hasCubeMaps = cubes;
    DeviceCaps.has3DTextures = volumes;
}
