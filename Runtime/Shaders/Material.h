#pragma once

// The material asset: a shader and the values its passes read. The values
// live twice: as authored in the saved properties (what is serialized), and
// in a property sheet built lazily from the shader's defaults with the saved
// values applied, colours in the active colour space. Every setter writes
// both; drawing goes through SetPass.

#include <map>
#include <string>

#include "External/lumerka/Library/PropertySheet.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/LinkedList.h"

class Shader;
class Texture;

struct ChannelBinding;
namespace Lumerka
{
typedef ::ChannelBinding ChannelAssignments;
}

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
    // Run time only.
    Vector2f m_Pivot;
    float m_Rotation = 0.0F;

    static const char* GetTypeString() { return "TavroTexEnv"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct TavroPropertySheet
{
    typedef std::map<SavedPropertyName, TavroTexEnv> TexEnvs;
    typedef std::map<SavedPropertyName, float> Floats;
    typedef std::map<SavedPropertyName, ColorRGBAf> Colors;
    TexEnvs m_TexEnvs;
    Floats m_Floats;
    Colors m_Colors;

    static const char* GetTypeString() { return "TavroPropertySheet"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    TavroTexEnv* FindTexEnv(FastPropertyName name);
    float* FindFloat(FastPropertyName name);
    ColorRGBAf* FindColor(FastPropertyName name);
};

// Moving values between saved properties and a shader's sheet.
void AddShaderPropertyDefaults(TavroPropertySheet& saved, const Lumerka::PropertySheet& shaderSheet);
void ApplySavedProperties(const TavroPropertySheet& saved, Lumerka::PropertySheet& sheet);
void AddMissingSavedProperties(TavroPropertySheet& saved, const TavroPropertySheet& other);

// The colour-space conversions of colour properties (alpha never converts).
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);

class Material : public NamedObject, public Lumerka::PropertySheetOwner
{
    REGISTER_DERIVED_CLASS(Material, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Material)
public:
    enum
    {
        kRenderQueueDefault = 2000,
        kRenderQueueCustomBit = int(0x80000000U),
    };

    Material(MemLabelId label, ObjectCreationMode mode);
    ~Material() override;

    void Reset() override;
    void OnAwake(int mode) override;
    int GetRuntimeMemorySize() const override;

    // Creation.
    static Material* CreateObject(int awakeMode = 4);
    static Material* CreateFromShader(Shader* shader, int hideFlags);
    static Material* CreateFromShaderText(const std::string& text, int hideFlags);
    static Material* CreateFromMaterial(const Material& source, int hideFlags);
    // The renderer's own copy (Object* keeps this layer free of renderers;
    // the renderer's instance ID is what is recorded).
    static Material* InstantiateForRenderer(Material* material, Object* renderer);
    static Material* GetDefaultMaterial();
    void CopyPropertiesFromMaterial(Material& source);

    // Shader.
    Shader* GetShader() const;
    InstanceID GetShaderReference() const { return m_Shader.GetInstanceID(); }
    void SetShader(Shader* shader);
    int GetRenderQueue();
    // Bits 0-30 the queue, bit 31 set when a script pinned it.
    int GetRawRenderQueue() const { return m_RenderQueue; }
    void SetCustomRenderQueue(int queue) { m_RenderQueue = queue | kRenderQueueCustomBit; }
    bool HasCustomRenderQueue() const { return (m_RenderQueue & kRenderQueueCustomBit) != 0; }
    // The shader's queue, unless a script pinned one.
    void SetRenderQueueFromShader(int queue);
    int GetPassCount() const;
    std::string GetTag(const std::string& tag, bool activeOnly, const std::string& defaultValue) const;

    // Drawing.
    const Lumerka::ChannelAssignments* SetPass(int pass, int subShader = 0);
    const Lumerka::ChannelAssignments* SetPassWithShader(int pass, Shader* shader, int subShader = 0);
    const Lumerka::ChannelAssignments* ApplyShadowCasterPass();
    void ClearCachedPassState();
    bool IsDirty() const { return m_Dirty; }

    // Values.
    void SetFloat(FastPropertyName name, float value);
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    void SetColorComponent(FastPropertyName name, int index, float value);
    void SetTexture(FastPropertyName name, Texture* texture);
    void SetTextureScale(FastPropertyName name, const Vector2f& scale);
    void SetTextureOffset(FastPropertyName name, const Vector2f& offset);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value);
    void SetTextureRotation(FastPropertyName name, float degrees);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& matrix);
    void SetBuffer(FastPropertyName name, int handle);

    float GetFloat(FastPropertyName name);
    ColorRGBAf GetColor(FastPropertyName name);
    Matrix4x4f GetMatrix(FastPropertyName name);
    Texture* GetTexture(FastPropertyName name) const;
    Vector2f GetTextureScale(FastPropertyName name);
    Vector2f GetTextureOffset(FastPropertyName name);
    Vector2f GetTexturePivot(FastPropertyName name);
    bool HasProperty(FastPropertyName name);

    // The built sheet (built now when there is none).
    Lumerka::PropertySheet& GetProperties();
    const Lumerka::PropertySheet* GetPropertiesIfBuilt() const { return m_Properties; }
    TavroPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const TavroPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    void BuildProperties();
    void ClearProperties();
    InstanceID GetInstanceOwner() const { return m_InstanceOwner; }

    // PropertySheetOwner: a texture of the sheet changed its placement.
    void OnPropertiesChanged() override { m_Dirty = true; }

    // The shader's list of the materials that use it.
    typedef LinkedListElement<Material> ShaderListNode;
    ShaderListNode& GetShaderListNode() { return m_ShaderNode; }

    // Every material's pass state goes (the shaders were unloaded).
    static void ClearAllCachedPassStates();

private:
    void EnsureProperties()
    {
        if (m_Properties == nullptr)
            BuildProperties();
    }
    void ReleaseProperties();
    void AdoptProperties(Lumerka::PropertySheet* sheet);
    void LinkToShader();
    Shader* ResolvedShaderOrNull() const;

    PPtr<Object> m_Shader;
    Lumerka::PropertySheet* m_Properties = nullptr;
    bool m_Dirty = false;
    int m_RenderQueue = kRenderQueueDefault;
    InstanceID m_InstanceOwner = 0;
    TavroPropertySheet m_SavedProperties;
    ShaderListNode m_ShaderNode;
};
