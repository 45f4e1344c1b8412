#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const kVectorNames[kShaderVecBuiltinCount] = {
    "tavro_LightColor0", "tavro_LightColor1", "tavro_LightColor2", "tavro_LightColor3",
    "tavro_LightColor4", "tavro_LightColor5", "tavro_LightColor6", "tavro_LightColor7",
    "tavro_LightPosition0", "tavro_LightPosition1", "tavro_LightPosition2", "tavro_LightPosition3",
    "tavro_LightPosition4", "tavro_LightPosition5", "tavro_LightPosition6", "tavro_LightPosition7",
    "glstate_light0_spotDirection", "glstate_light1_spotDirection", "glstate_light2_spotDirection",
    "glstate_light3_spotDirection", "glstate_light4_spotDirection", "glstate_light5_spotDirection",
    "glstate_light6_spotDirection", "glstate_light7_spotDirection",
    "tavro_LightAtten0", "tavro_LightAtten1", "tavro_LightAtten2", "tavro_LightAtten3",
    "tavro_LightAtten4", "tavro_LightAtten5", "tavro_LightAtten6", "tavro_LightAtten7",
    "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos",
    "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "_LightPositionRange", "tavro_Ambient",
    "tavro_LightmapFade", "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3",
    "_LightShadowData", "tavro_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar",
    "tavro_ShadowSplitSpheres0", "tavro_ShadowSplitSpheres1", "tavro_ShadowSplitSpheres2",
    "tavro_ShadowSplitSpheres3", "tavro_ShadowSplitSqRadii", "tavro_ShadowFadeCenterAndType",
    "tavro_SHAr", "tavro_SHAg", "tavro_SHAb", "tavro_SHBr", "tavro_SHBg", "tavro_SHBb", "tavro_SHC",
    "_Time", "_SinTime", "_CosTime", "_PiTime", "tavro_DeltaTime",
    "tavro_4LightPosX0", "tavro_4LightPosY0", "tavro_4LightPosZ0", "tavro_4LightAtten0",
    "tavro_LightmapST", "tavro_FogStart", "tavro_FogEnd", "tavro_FogDensity", "tavro_FogColor",
    "tavro_ColorSpaceGrey", "tavro_NPOTScale",
    "tavro_CameraWorldClipPlanes0", "tavro_CameraWorldClipPlanes1", "tavro_CameraWorldClipPlanes2",
    "tavro_CameraWorldClipPlanes3", "tavro_CameraWorldClipPlanes4", "tavro_CameraWorldClipPlanes5",
    "white_TexelSize", "black_TexelSize", "red_TexelSize", "gray_TexelSize", "grey_TexelSize",
    "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize", "bump_TexelSize", "lightmap_TexelSize",
    "tavro_Lightmap_TexelSize", "tavro_LightmapInd_TexelSize", "tavro_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize", "_DitherMaskLOD_TexelSize",
    "tavro_RandomRotation16_TexelSize", "_glesFFColor",
    "_glesTextureEnvColor0", "_glesTextureEnvColor1", "_glesTextureEnvColor2", "_glesTextureEnvColor3",
    "_glesTextureEnvColor4", "_glesTextureEnvColor5", "_glesTextureEnvColor6", "_glesTextureEnvColor7",
    "_glesFrontMaterial.emission", "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse",
    "_glesFrontMaterial.specular", "_glesFrontMaterial.shininess", "_glesAlphaTestReference", "_glesFogColor",
    "_glesFogParams",
};

const char* const kMatrixNames[kShaderMatBuiltinCount] = {
    "tavro_MatrixV", "glstate_matrix_projection", "tavro_MatrixVP", "_WorldToCamera", "_CameraToWorld",
    "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "tavro_LightmapMatrix",
    "_Projector", "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0",
};

const char* const kTexEnvNames[kShaderTexEnvBuiltinCount] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "lightmap",
    "tavro_Lightmap", "tavro_LightmapInd", "tavro_LightmapThird", "_DitherMaskLOD", "tavro_RandomRotation16",
};

const char* const kInstanceMatrixNames[kShaderInstanceMatrixCount] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
    "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0", "glstate_matrix_texture1", "glstate_matrix_texture2", "glstate_matrix_texture3",
    "glstate_matrix_texture4", "glstate_matrix_texture5", "glstate_matrix_texture6", "glstate_matrix_texture7",
    "_glesNormalMatrix",
};

const char* const kInstanceVectorNames[kShaderInstanceVectorCount] = {"tavro_Scale"};

struct NameIndex
{
    const char* name;
    int index;
};

struct Alias
{
    const char* name;
    int index;
};

const Alias kVectorAliases[] = {
    {"glstate_light0_diffuse", 0}, {"glstate_light1_diffuse", 1}, {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3}, {"glstate_light0_position", 8}, {"glstate_light1_position", 9},
    {"glstate_light2_position", 10}, {"glstate_light3_position", 11}, {"glstate_light0_attenuation", 24},
    {"glstate_light1_attenuation", 25}, {"glstate_light2_attenuation", 26}, {"glstate_light3_attenuation", 27},
};

const Alias kMatrixAliases[] = {
    {"tavro_World2Shadow", 5}, {"tavro_World2Shadow0", 5}, {"tavro_World2Shadow1", 6},
    {"tavro_World2Shadow2", 7}, {"tavro_World2Shadow3", 8},
};

enum MapKind
{
    kMapInstanceMatrix,
    kMapInstanceVector,
    kMapVector,
    kMapMatrix,
    kMapTexture,
    kMapCount
};

struct BuiltinMaps
{
    std::vector<NameIndex> maps[kMapCount];
};

BuiltinMaps* gMaps = nullptr;

void AddTable(std::vector<NameIndex>& map, const char* const* names, int count, const Alias* aliases,
              int aliasCount)
{
    for (int i = 0; i < count; ++i)
        map.push_back(NameIndex{names[i], i});
    for (int i = 0; i < aliasCount; ++i)
        map.push_back(NameIndex{aliases[i].name, aliases[i].index});
    std::sort(map.begin(), map.end(),
              [](const NameIndex& a, const NameIndex& b) { return strcmp(a.name, b.name) < 0; });
}

bool Find(MapKind kind, const char* name, int& outIndex)
{
    if (name == nullptr)
        return false;
    if (gMaps == nullptr)
        BuildBuiltinParamMaps();
    for (const NameIndex& entry : gMaps->maps[kind])
    {
        if (strcmp(entry.name, name) == 0)
        {
            outIndex = entry.index;
            return true;
        }
    }
    return false;
}
} // namespace

void BuildBuiltinParamMaps()
{
    if (gMaps != nullptr)
        return;
    gMaps = new BuiltinMaps();
    AddTable(gMaps->maps[kMapInstanceMatrix], kInstanceMatrixNames, kShaderInstanceMatrixCount, nullptr, 0);
    AddTable(gMaps->maps[kMapInstanceVector], kInstanceVectorNames, kShaderInstanceVectorCount, nullptr, 0);
    AddTable(gMaps->maps[kMapVector], kVectorNames, kShaderVecBuiltinCount, kVectorAliases,
             int(sizeof(kVectorAliases) / sizeof(kVectorAliases[0])));
    AddTable(gMaps->maps[kMapMatrix], kMatrixNames, kShaderMatBuiltinCount, kMatrixAliases,
             int(sizeof(kMatrixAliases) / sizeof(kMatrixAliases[0])));
    AddTable(gMaps->maps[kMapTexture], kTexEnvNames, kShaderTexEnvBuiltinCount, nullptr, 0);
}

void DestroyBuiltinParamMaps()
{
    delete gMaps;
    gMaps = nullptr;
}

bool FindBuiltinVectorParam(const char* name, int& outIndex) { return Find(kMapVector, name, outIndex); }
bool FindBuiltinMatrixParam(const char* name, int& outIndex) { return Find(kMapMatrix, name, outIndex); }
bool FindBuiltinTexParam(const char* name, int& outIndex) { return Find(kMapTexture, name, outIndex); }
bool FindBuiltinInstanceMatrixParam(const char* name, int& outIndex)
{
    return Find(kMapInstanceMatrix, name, outIndex);
}
bool FindBuiltinInstanceVectorParam(const char* name, int& outIndex)
{
    return Find(kMapInstanceVector, name, outIndex);
}

const char* GetBuiltinVectorParamName(int index)
{
    return index >= 0 && index < kShaderVecBuiltinCount ? kVectorNames[index] : "";
}
const char* GetBuiltinMatrixParamName(int index)
{
    return index >= 0 && index < kShaderMatBuiltinCount ? kMatrixNames[index] : "";
}
const char* GetBuiltinTexParamName(int index)
{
    return index >= 0 && index < kShaderTexEnvBuiltinCount ? kTexEnvNames[index] : "";
}
const char* GetBuiltinInstanceMatrixParamName(int index)
{
    return index >= 0 && index < kShaderInstanceMatrixCount ? kInstanceMatrixNames[index] : "";
}
const char* GetBuiltinInstanceVectorParamName(int index)
{
    return index >= 0 && index < kShaderInstanceVectorCount ? kInstanceVectorNames[index] : "";
}

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    // The first four light positions point down +z, as a directional light
    // seen by a shader before any light is loaded.
    for (int i = 0; i < 4; ++i)
        vectors[kShaderVecLight0Position + i].x = 1.0F;
}

bool BuiltinParamBindings::HasAnyBinding() const
{
    for (const BuiltinMatrixParamBinding& binding : instanceMatrices)
        if (binding.location >= 0)
            return true;
    return instanceVector.location >= 0;
}

bool BuiltinParamBindings::AddInstanceMatrix(const char* name, int location, int rows, int cols)
{
    int index = -1;
    if (!FindBuiltinInstanceMatrixParam(name, index))
        return false;
    instanceMatrices[index].location = location;
    instanceMatrices[index].rows = int16_t(rows);
    instanceMatrices[index].cols = int16_t(cols);
    return true;
}

bool BuiltinParamBindings::AddInstanceVector(const char* name, int location, int dim)
{
    int index = -1;
    if (!FindBuiltinInstanceVectorParam(name, index))
        return false;
    instanceVector.location = location;
    instanceVector.dim = int16_t(dim);
    return true;
}
