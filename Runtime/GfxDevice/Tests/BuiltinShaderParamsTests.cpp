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

TEST(ShaderPropertyName, BuiltinNamesGetTaggedIDs)
{
    const int vector = GetShaderPropertyNameID("_glesFFColor");
    EXPECT_TRUE(IsBuiltinPropertyID(vector));
    EXPECT_EQ(BuiltinPropertyKind(vector), kShaderPropBuiltinVector);
    EXPECT_EQ(BuiltinPropertyIndex(vector), kShaderVecFFColor);
    const int matrix = GetShaderPropertyNameID("tavro_World2Shadow0");
    EXPECT_EQ(BuiltinPropertyKind(matrix), kShaderPropBuiltinMatrix);
    EXPECT_EQ(BuiltinPropertyIndex(matrix), 5);
    const int plain = GetShaderPropertyNameID("_MainTex");
    EXPECT_FALSE(IsBuiltinPropertyID(plain));
    EXPECT_EQ(GetShaderPropertyNameID("_MainTex"), plain);
    EXPECT_STREQ(GetShaderPropertyName(plain), "_MainTex");
    EXPECT_STREQ(GetShaderPropertyName(vector), "_glesFFColor");
    EXPECT_EQ(GetShaderPropertyNameID(""), -1);
}
