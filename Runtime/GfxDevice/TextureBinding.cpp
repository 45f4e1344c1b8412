/*
 * Turns a texture property into a self-contained TextureBinding and hands that record to the
 * device, so the bind step does no lookups.
 */
#include "Runtime/GfxDevice/TextureBinding.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

bool ResolveTextureBinding(const BuiltinShaderParamValues& builtins, int nameID, int dimension,
                           const ShaderPropertySheet* sheet, TextureBinding& out)
{
    if (IsBuiltinPropertyID(nameID) && BuiltinPropertyKind(nameID) == kShaderPropBuiltinTexEnv)
    {
        const BuiltinTexEnvValue& value = builtins.texEnvs[BuiltinPropertyIndex(nameID)];
        // A built-in of another dimension ends the search here; the sheets are not asked for it.
        if (value.dimension != dimension)
            return false;
        // Resetting the record drops what a reused out still held, so a built-in has zero bias, no
        // coordinate generation and an identity matrix.
        out = TextureBinding();
        out.textureName = value.textureName;
        out.nameID = nameID;
        out.dimension = value.dimension;
        return true;
    }
    // A sheet that holds the name in another dimension counts as a miss, and the global sheet is
    // tried next.
    if (sheet != nullptr && sheet->GetTexture(nameID, dimension, out))
        return true;
    const ShaderPropertySheet* global = GetGlobalShaderPropertySheet();
    return global != nullptr && global->GetTexture(nameID, dimension, out);
}

void ApplyTextureBinding(GfxDevice& device, int unit, int samplerUnit, const TextureBinding& binding)
{
    device.SetTexture(kShaderFragment, unit, samplerUnit, binding.textureName, binding.dimension, binding.mipBias);
    if (unit >= 0 && unit < kMaxTextureTransformUnits)
        device.SetTextureTransform(unit, binding.dimension, binding.texGen, binding.identityMatrix,
                                   binding.matrix.GetPtr());
}
