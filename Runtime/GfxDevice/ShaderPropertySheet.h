#pragma once

// The device's view of shader property values. The shader library's property
// sheets implement this interface; the device asks it by property-name ID
// for the values of a program's parameters and of texture stages. Built-in
// names (tagged IDs) never reach a sheet: the device answers them itself.

#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class ShaderPropertySheet
{
public:
    virtual ~ShaderPropertySheet() {}
    // Each returns false when the sheet has no such property.
    virtual bool GetFloat(int nameID, float& out) const = 0;
    virtual bool GetVector(int nameID, Vector4f& out) const = 0;
    virtual bool GetMatrix(int nameID, Matrix4x4f& out) const = 0;
    virtual bool GetTexture(int nameID, int dimension, TextureBinding& out) const = 0;
};

// The sheet of global shader properties, read after a draw's own sheet. The
// shader library installs its global sheet at start-up and removes it at
// shutdown; null while there is none.
const ShaderPropertySheet* GetGlobalShaderPropertySheet();
void SetGlobalShaderPropertySheet(const ShaderPropertySheet* sheet);
