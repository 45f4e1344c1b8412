#pragma once

// The device's view of shader property values. The shader side's property
// sheets implement this interface; the device asks it by property-name ID
// for the values of a program's parameters and of texture stages. Built-in
// names (tagged IDs) never reach a sheet: the device answers them itself.

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

// What a texture property binds on a unit.
struct TextureBinding
{
    TextureName textureName = 0;
    int dimension = kTexDim2D;
    float mipBias = 0.0F;
    int texGen = kTexGenDisabled;
    bool identityMatrix = true;
    Matrix4x4f matrix;
};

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

// A plain sheet of values set by name ID; the global sheet and tests use it.
class SimplePropertySheet : public ShaderPropertySheet
{
public:
    bool GetFloat(int nameID, float& out) const override;
    bool GetVector(int nameID, Vector4f& out) const override;
    bool GetMatrix(int nameID, Matrix4x4f& out) const override;
    bool GetTexture(int nameID, int dimension, TextureBinding& out) const override;

    void SetFloat(int nameID, float value);
    void SetVector(int nameID, const Vector4f& value);
    void SetMatrix(int nameID, const Matrix4x4f& value);
    void SetTexture(int nameID, const TextureBinding& binding);
    void Clear();

private:
    struct Entry;
    const Entry* Find(int nameID, int kind) const;
    Entry* FindOrAdd(int nameID, int kind);
    std::vector<Entry*> m_Entries;

public:
    ~SimplePropertySheet() override { Clear(); }
};

// The process-wide sheet of global shader properties, read when no sheet is
// bound to a draw.
SimplePropertySheet& GetGlobalPropertySheet();
