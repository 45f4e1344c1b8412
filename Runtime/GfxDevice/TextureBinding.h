#pragma once

// What a texture property binds on a texture unit, where the device finds
// it, and how it is bound. Both GL devices bind their texture stages and
// their GLSL programs' samplers through these two functions, and so does the
// shader library's texture environment: the one place that decides which
// texture a unit gets and which units take a texture matrix.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"

class GfxDevice;
class ShaderPropertySheet;
struct BuiltinShaderParamValues;

// Units 0 to 7 have a texture matrix and coordinate generation; the others
// only sample.
enum
{
    kMaxTextureTransformUnits = 8
};

struct TextureBinding
{
    TextureName textureName = 0;
    int nameID = -1; // the texture property
    int dimension = kTexDim2D;
    float mipBias = 0.0F;
    int texGen = kTexGenDisabled;
    bool identityMatrix = true;
    Matrix4x4f matrix;
};

// The binding of texture property nameID of the wanted dimension: a built-in
// texture name reads the device's built-in texture (of that dimension only,
// with no matrix); other names the draw's sheet, then the global sheet.
// False, and out untouched, when none of them holds it.
bool ResolveTextureBinding(const BuiltinShaderParamValues& builtins, int nameID, int dimension,
                           const ShaderPropertySheet* sheet, TextureBinding& out);

// Binds the record on unit (read through samplerUnit): the texture with its
// dimension and mip bias, then, on units with a texture matrix, its matrix and
// coordinate generation.
void ApplyTextureBinding(GfxDevice& device, int unit, int samplerUnit, const TextureBinding& binding);
