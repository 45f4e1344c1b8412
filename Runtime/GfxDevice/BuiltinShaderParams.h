#pragma once

// Built-in shader parameters: values the engine itself supplies to every
// shader. Five name tables fix the index of each built-in value; the index of
// a name in its table is the index of its value in BuiltinShaderParamValues
// and of its binding in BuiltinParamBindings.

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

enum BuiltinShaderVectorParam
{
    kShaderVecLight0Diffuse = 0,       // "tavro_LightColor0" .. 7
    kShaderVecLight0Position = 8,      // "tavro_LightPosition0" .. 7
    kShaderVecLight0SpotDirection = 16, // "glstate_light0_spotDirection" .. 7
    kShaderVecLight0Atten = 24,        // "tavro_LightAtten0" .. 7
    kShaderVecLightModelAmbient = 32,
    kShaderVecFFColor = 101,           // "_glesFFColor"
    kShaderVecFFTextureEnvColor0 = 102, // "_glesTextureEnvColor0" .. 7
    kShaderVecFFMatEmission = 110,
    kShaderVecFFMatAmbient = 111,
    kShaderVecFFMatDiffuse = 112,
    kShaderVecFFMatSpecular = 113,
    kShaderVecFFMatShininess = 114,
    kShaderVecFFAlphaTestRef = 115,
    kShaderVecFFFogColor = 116,
    kShaderVecFFFogParams = 117,
    kShaderVecBuiltinCount = 118,
};

enum BuiltinShaderMatrixParam
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatBuiltinCount = 15,
};

enum BuiltinShaderTexEnvParam
{
    kShaderTexEnvBuiltinCount = 14,
};

enum BuiltinShaderInstanceMatrixParam
{
    kShaderInstanceMatMVP = 0,
    kShaderInstanceMatMV = 1,
    kShaderInstanceMatM = 2,
    kShaderInstanceMatInvM = 3,
    kShaderInstanceMatTransMV = 4,
    kShaderInstanceMatInvTransMV = 5,
    kShaderInstanceMatTexture0 = 6, // .. 13
    kShaderInstanceMatNormalMatrix = 14,
    kShaderInstanceMatrixCount = 15,
};

enum BuiltinShaderInstanceVectorParam
{
    kShaderInstanceVecScale = 0,
    kShaderInstanceVectorCount = 1,
};

// The stored value of a built-in texture environment: which texture it binds.
struct BuiltinTexEnvValue
{
    int32_t textureName = 0;
    int32_t dimension = 2;
    Vector4f texelSize;
};

struct BuiltinShaderParamValues
{
    BuiltinShaderParamValues();

    Vector4f vectors[kShaderVecBuiltinCount];
    Matrix4x4f matrices[kShaderMatBuiltinCount];
    BuiltinTexEnvValue texEnvs[kShaderTexEnvBuiltinCount];
    Vector4f instanceVectorValue; // "tavro_Scale"; w = inverse uniform scale

    const Vector4f& GetVector(int index) const { return vectors[index]; }
    Vector4f& GetWritableVector(int index) { return vectors[index]; }
    void SetVector(int index, float x, float y, float z, float w) { vectors[index].Set(x, y, z, w); }
    const Matrix4x4f& GetMatrix(int index) const { return matrices[index]; }
    Matrix4x4f& GetWritableMatrix(int index) { return matrices[index]; }
};

struct BuiltinMatrixParamBinding
{
    int32_t location = -1; // -1: not used by the program
    int16_t rows = 0;
    int16_t cols = 0;
};

struct BuiltinVectorParamBinding
{
    int32_t location = -1;
    int16_t dim = 0;
};

// Where the current program reads the per-draw built-ins.
struct BuiltinParamBindings
{
    BuiltinMatrixParamBinding instanceMatrices[kShaderInstanceMatrixCount];
    BuiltinVectorParamBinding instanceVector;

    bool HasAnyBinding() const;
    // True (and stored) when the name is a built-in instance matrix (vector);
    // false lets the caller treat it as an ordinary parameter.
    bool AddInstanceMatrix(const char* name, int location, int rows, int cols);
    bool AddInstanceVector(const char* name, int location, int dim);
};

// Lookups by exact name, aliases included. Found → true and the index.
bool FindBuiltinVectorParam(const char* name, int& outIndex);
bool FindBuiltinMatrixParam(const char* name, int& outIndex);
bool FindBuiltinTexParam(const char* name, int& outIndex);
bool FindBuiltinInstanceMatrixParam(const char* name, int& outIndex);
bool FindBuiltinInstanceVectorParam(const char* name, int& outIndex);

const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexParamName(int index);
const char* GetBuiltinInstanceMatrixParamName(int index);
const char* GetBuiltinInstanceVectorParamName(int index);

// The sorted name maps behind the lookups; the property-name registry builds
// and destroys them. The lookups build them on first use when it has not.
void BuildBuiltinParamMaps();
void DestroyBuiltinParamMaps();
