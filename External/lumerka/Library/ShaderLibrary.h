#pragma once

// Services the parser, the runtime shader, the passes and the device share:
// the global property sheet, the default texture environments, the global
// maximum level of detail, and the chain that resolves a property reference
// to a value: the given sheet, then the global sheet, then the device's
// built-in parameters, then a default.

#include "External/lumerka/Library/ParserShader.h"

namespace Lumerka
{
class PropertySheet;
class TexEnv;

// Where a lookup found its value.
enum LookupSource
{
    kLookupSheet = 0,
    kLookupGlobal = 1,
    kLookupBuiltin = 2,
    kLookupNoProperty = 3, // -1: the caller's literal applies
    kLookupDefault = 4,
};

// Once; further calls return at once. Installs the global sheet as the
// device's global sheet.
void InitShaderLibrary();
// Releases the global sheet and the default environments, frees the name
// table, empties the tag registry and frees the keyword registry.
void ShutdownShaderLibrary();
bool IsShaderLibraryInitialized();

// Null before InitShaderLibrary.
PropertySheet* GetGlobalProperties();
// One per dimension code 0 to 5, without a texture.
TexEnv& GetDefaultTexEnv(int dimension);
int GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int lod);

// A zero value, (0, 0, 0, 0) or the identity where nothing holds the property.
const float* LookupFloat(const PropertySheet* sheet, int property, int& outSource);
const float* LookupVector(const PropertySheet* sheet, int property, int& outSource);
// An entry counts when it holds at least wantedCount floats (any entry for
// more than 16); outCount is the smaller of its count and wantedCount.
const float* LookupFloatBlock(const PropertySheet* sheet, int property, int wantedCount, int& outCount,
                              int& outSource);
// (dimension, texgen mode) of the environment the property names, or (-1, -1).
void LookupTexGen(const PropertySheet* sheet, int property, int& outDimension, int& outMode);
// wantedDimension 5 accepts any dimension.
TexEnv* LookupTexEnv(const PropertySheet* sheet, int property, int wantedDimension, int& outSource);

float ResolveValue(const ParserValue& value, const PropertySheet* sheet);
void ResolveColor(const ParserColor& color, const PropertySheet* sheet, float out[4]);
void ResolveMatrix(int property, const float ownMatrix[16], const PropertySheet* sheet, float out[16]);

// A texture stage's texture: its (dimension, texgen mode), and its
// environment for any dimension with the stage's matrix property, when it
// has one, written into it.
void GetStageTexGen(int textureProperty, const PropertySheet* sheet, int& outDimension, int& outMode);
TexEnv* GetStageTexEnv(int textureProperty, int matrixProperty, const PropertySheet* sheet);
} // namespace Lumerka
