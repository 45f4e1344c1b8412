#pragma once

// The material asset as far as the graphics side needs it: the shader
// reference and the saved property values (textures with scale and offset,
// floats and colours) with their serialized form. Procedural materials
// build on it; drawing through a material belongs to the shader library.

#include <map>
#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"

class Texture;

// A property name as materials store it: by its text in files, by its
// number in memory (maps are ordered by the number, so by first use).
struct SavedPropertyName
{
    FastPropertyName name;

    static const char* GetTypeString() { return "FastPropertyName"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    bool operator<(const SavedPropertyName& other) const { return name < other.name; }
};

struct TavroTexEnv
{
    PPtr<Texture> m_Texture;
    Vector2f m_Scale = Vector2f(1.0F, 1.0F);
    Vector2f m_Offset;

    static const char* GetTypeString() { return "TavroTexEnv"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct TavroPropertySheet
{
    std::map<SavedPropertyName, TavroTexEnv> m_TexEnvs;
    std::map<SavedPropertyName, float> m_Floats;
    std::map<SavedPropertyName, ColorRGBAf> m_Colors;

    static const char* GetTypeString() { return "TavroPropertySheet"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Material : public NamedObject
{
    REGISTER_DERIVED_CLASS(Material, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Material)
public:
    Material(MemLabelId label, ObjectCreationMode mode);
    ~Material() override;

    void Reset() override;

    InstanceID GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    void SetShaderInstanceID(InstanceID id) { m_Shader.SetInstanceID(id); }
    TavroPropertySheet& GetSavedProperties() { return m_SavedProperties; }

protected:
    PPtr<Object> m_Shader;
    TavroPropertySheet m_SavedProperties;
};
