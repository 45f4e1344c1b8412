#include <gtest/gtest.h>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"

TEST(BuiltinShaderParams, NamedIndicesMatchTheTables)
{
    struct Case
    {
        int index;
        const char* name;
    } cases[] = {
        {kShaderVecLight0Diffuse, "tavro_LightColor0"},
        {kShaderVecLight0Position + 3, "tavro_LightPosition3"},
        {kShaderVecLight0SpotDirection, "glstate_light0_spotDirection"},
        {kShaderVecLight0Atten + 7, "tavro_LightAtten7"},
        {kShaderVecLightModelAmbient, "glstate_lightmodel_ambient"},
        {kShaderVecFFColor, "_glesFFColor"},
        {kShaderVecFFTextureEnvColor0 + 7, "_glesTextureEnvColor7"},
        {kShaderVecFFMatEmission, "_glesFrontMaterial.emission"},
        {kShaderVecFFMatShininess, "_glesFrontMaterial.shininess"},
        {kShaderVecFFAlphaTestRef, "_glesAlphaTestReference"},
        {kShaderVecFFFogParams, "_glesFogParams"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(GetBuiltinVectorParamName(c.index), c.name);
        int found = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(c.name, found));
        EXPECT_EQ(found, c.index) << c.name;
    }
    EXPECT_EQ(kShaderVecFFFogParams, kShaderVecBuiltinCount - 1);
    EXPECT_STREQ(GetBuiltinInstanceMatrixParamName(kShaderInstanceMatNormalMatrix), "_glesNormalMatrix");
    EXPECT_STREQ(GetBuiltinTexParamName(kShaderTexEnvBuiltinCount - 1), "tavro_RandomRotation16");
}

TEST(BuiltinShaderParams, AliasesResolveToTheirTargets)
{
    struct Case
    {
        bool (*find)(const char*, int&);
        const char* name;
        int index;
    } cases[] = {
        {FindBuiltinMatrixParam, "tavro_World2Shadow0", 5}, {FindBuiltinMatrixParam, "_World2Shadow", 5},
        {FindBuiltinMatrixParam, "tavro_World2Shadow", 5},  {FindBuiltinMatrixParam, "tavro_World2Shadow3", 8},
        {FindBuiltinVectorParam, "glstate_light2_diffuse", 2}, {FindBuiltinVectorParam, "glstate_light3_position", 11},
        {FindBuiltinVectorParam, "glstate_light0_attenuation", 24},
        {FindBuiltinInstanceMatrixParam, "glstate_matrix_texture7", 13},
        {FindBuiltinInstanceVectorParam, "tavro_Scale", 0}, {FindBuiltinTexParam, "grey", 4},
    };
    for (const Case& c : cases)
    {
        int index = -1;
        EXPECT_TRUE(c.find(c.name, index)) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
    int index = -1;
    EXPECT_FALSE(FindBuiltinVectorParam("glstate_light4_diffuse", index));
    EXPECT_FALSE(FindBuiltinMatrixParam("tavro_world2shadow0", index)); // byte-wise, case counts
    EXPECT_FALSE(FindBuiltinVectorParam(nullptr, index));
}

TEST(BuiltinShaderParams, ValuesStartZeroWithTheFirstFourLightsPointingAlongX)
{
    BuiltinShaderParamValues values;
    for (int i = 0; i < kShaderVecBuiltinCount; ++i)
    {
        const bool light = i >= kShaderVecLight0Position && i < kShaderVecLight0Position + 4;
        EXPECT_EQ(values.GetVector(i), Vector4f(light ? 1.0F : 0.0F, 0, 0, 0)) << i;
    }
    EXPECT_EQ(values.instanceVectorValue, Vector4f());
}

TEST(BuiltinShaderParams, BindingsAcceptOnlyBuiltinInstanceNames)
{
    BuiltinParamBindings bindings;
    EXPECT_FALSE(bindings.HasAnyBinding());
    EXPECT_TRUE(bindings.AddInstanceMatrix("glstate_matrix_mvp", 7, 4, 4));
    EXPECT_EQ(bindings.instanceMatrices[kShaderInstanceMatMVP].location, 7);
    EXPECT_EQ(bindings.instanceMatrices[kShaderInstanceMatMVP].cols, 4);
    EXPECT_FALSE(bindings.AddInstanceMatrix("_MyMatrix", 8, 4, 4));
    EXPECT_TRUE(bindings.AddInstanceVector("tavro_Scale", 3, 4));
    EXPECT_FALSE(bindings.AddInstanceVector("glstate_matrix_mvp", 3, 4));
    EXPECT_TRUE(bindings.HasAnyBinding());
}

TEST(ShaderPropertyName, BuiltinNamesGetTaggedIDsInTheTablesOrder)
{
    struct Case
    {
        const char* name;
        int kind;
        int index;
    } cases[] = {
        {"_glesFFColor", kShaderPropBuiltinVector, kShaderVecFFColor},
        {"tavro_LightColor0", kShaderPropBuiltinVector, 0},
        {"glstate_light1_position", kShaderPropBuiltinVector, 9}, // an alias
        {"tavro_World2Shadow0", kShaderPropBuiltinMatrix, 5},
        {"glstate_matrix_projection", kShaderPropBuiltinMatrix, kShaderMatProj},
        {"white", kShaderPropBuiltinTexEnv, 0},
        {"tavro_RandomRotation16", kShaderPropBuiltinTexEnv, 13},
    };
    for (const Case& c : cases)
    {
        FastPropertyName name(c.name);
        EXPECT_TRUE(name.IsBuiltin()) << c.name;
        EXPECT_EQ(BuiltinPropertyKind(name.index), c.kind) << c.name;
        EXPECT_EQ(BuiltinPropertyIndex(name.index), c.index) << c.name;
    }
    EXPECT_EQ(unsigned(FastPropertyName("_glesFFColor").index), 0x40000000u + kShaderVecFFColor);
    EXPECT_EQ(unsigned(FastPropertyName("tavro_World2Shadow0").index), 0x80000005u);
    EXPECT_EQ(unsigned(FastPropertyName("white").index), 0xC0000000u);
    EXPECT_STREQ(FastPropertyName("_glesFFColor").GetName(), "_glesFFColor");
    EXPECT_STREQ(FastPropertyName("tavro_World2Shadow0").GetName(), "_World2Shadow");
}

TEST(ShaderPropertyName, UserNamesCountUpAndNeverTakeBuiltinBits)
{
    FastPropertyName first("_NameTestFirst");
    FastPropertyName builtin("_glesFogParams");
    FastPropertyName second("_NameTestSecond");
    EXPECT_FALSE(first.IsBuiltin());
    EXPECT_EQ(second.index, first.index + 1); // the built-in took no number
    EXPECT_EQ(FastPropertyName("_NameTestFirst").index, first.index);
    EXPECT_STREQ(first.GetName(), "_NameTestFirst");
    EXPECT_STREQ(FastPropertyName().GetName(), "<noninit>");
    FastPropertyName unknown;
    unknown.index = 0x3FFFFFF0;
    EXPECT_STREQ(unknown.GetName(), "<noninit>");
    EXPECT_FALSE(IsBuiltinPropertyID(-1));
    EXPECT_EQ(FastPropertyName(nullptr).index, -1);
}

TEST(ShaderPropertyName, ReleasedTableGivesNewNumbersThatNeverRepeatOldOnes)
{
    FastPropertyName before("_NameTestBeforeRelease");
    FastPropertyName::ReleaseNameTable();
    FastPropertyName other("_NameTestAfterRelease");
    FastPropertyName again("_NameTestBeforeRelease");
    EXPECT_GT(other.index, before.index);
    EXPECT_NE(again.index, before.index);
    EXPECT_EQ(unsigned(FastPropertyName("_glesFFColor").index), 0x40000000u + kShaderVecFFColor);
}
