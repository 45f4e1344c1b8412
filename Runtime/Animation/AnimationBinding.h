#pragma once

// Curve binding: each distinct animated value of a component's clips (a
// curve ID of path, class, attribute and script) bound once to where it is
// written. Material properties and script fields live in the layers above
// this one, which fill the two contracts at the end of this file.

#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class AnimationClip;
namespace Tavro
{
class Component;
class GameObject;
class Renderer;
class Transform;
}

enum CurveBindingKind
{
    kBindFloat = 1,
    kBindTransformRotation = 2,
    kBindTransformPosition = 3,
    kBindTransformScale = 4,
    kBindBool = 5,
    kBindMaterialFloat = 6,
    kBindMaterialColor = 7,
    kBindMaterialTextureRotation = 8,
    kBindMaterialScaleOffset = 9,
    kBindKindMask = 0xF,
};

// The kind word of material bindings: kind in bits 0-3, the shader property
// ID in bits 4-27, the component in bits 28-31.
inline UInt32 MakeMaterialKind(int kind, int propertyID, int component)
{
    return UInt32(kind) | (UInt32(propertyID) << 4) | (UInt32(component) << 28);
}
inline int MaterialPropertyID(UInt32 kindWord)
{
    return int((kindWord >> 4) & 0xFFFFFF);
}
inline int MaterialComponent(UInt32 kindWord)
{
    return int(kindWord >> 28);
}

// H(path) ^ classID ^ H(attribute) with the ELF hash H; never below 2.
UInt32 CurveHash(const std::string& path, int classID, const std::string& attribute);

struct CurveID
{
    const std::string* path;
    int classID;
    const std::string* attribute;
    Object* script;
    UInt32 hash;
    int bindingIndex;
    bool erased;
};

// The distinct curve IDs of one rebuild, numbered in order of first sight.
class CurveIDTable
{
public:
    // The ID's binding index, adding it with the next index when new.
    int Insert(const std::string& path, int classID, const std::string& attribute, Object* script, UInt32 hash);
    // The live ID equal to the key, or null.
    CurveID* Find(const std::string& path, int classID, const std::string& attribute, Object* script,
                  UInt32 hash);
    std::vector<CurveID>& GetIDs() { return m_IDs; }

private:
    std::vector<CurveID> m_IDs;
    std::unordered_multimap<UInt32, size_t> m_ByHash;
};

struct CurveBinding
{
    // The value's address (fields), the transform (kinds 2-4), or null for
    // materials and script fields, which use targetIndex.
    void* target = nullptr;
    // Index into the component's material targets, or a script field's
    // offset inside the script instance.
    int targetIndex = 0;
    UInt32 kind = 0;
    UInt32 stateMask = 0;
    // The component that holds the value.
    Object* targetObject = nullptr;
    // Where a sample blends the value before writing it: the component's
    // transform slot (kinds 2-4) or scalar slot (the other kinds).
    int slot = -1;
    bool scriptField = false;
};

struct MaterialTarget
{
    int materialIndex;
    Tavro::Renderer* renderer;
    bool operator==(const MaterialTarget& other) const
    {
        return materialIndex == other.materialIndex && renderer == other.renderer;
    }
};

// One state's part in a blend: its curve table (one curve pointer per
// binding), its time and its final weight.
struct AnimationBlendSource
{
    void* const* curves;
    float time;
    float weight;
};

// A blended or sampled value of any kind.
struct BlendValue
{
    Quaternionf rotation;
    Vector3f vector;
    float scalar = 0.0f;
};

// Resolves the curve's path below root, finds the component of its class
// and binds the attribute; false when any step fails. Changes nothing.
bool BindSingleCurve(const std::string& path, int classID, const std::string& attribute, Object* script,
                     Tavro::Transform& root, CurveBinding& out);

// Writes one value through a binding: transforms (without notification),
// fields (followed by the object's awake with mode 0 when notify is set),
// materials and script fields through the contracts below.
void WriteBoundValue(const CurveBinding& binding, Tavro::Renderer* materialRenderer, int materialIndex,
                     const BlendValue& value, bool notify);

// One property value for a material; kindWord as MakeMaterialKind.
struct MaterialPropertyWrite
{
    UInt32 kindWord;
    float value;
};

// Material properties of a renderer's instantiated materials (the shader
// layer installs it; without it material curves bind but write nothing).
class AnimationMaterialWriter
{
public:
    virtual ~AnimationMaterialWriter() {}
    // The ID of a shader property name; -1 when it cannot have one.
    virtual int PropertyNameToID(const std::string& name) = 0;
    // Writes through the renderer's instantiated material at the index, if
    // the renderer has one there; kindWord as MakeMaterialKind.
    virtual void Write(Tavro::Renderer& renderer, int materialIndex, UInt32 kindWord, float value) = 0;
    // All of a sample's values for one material at once, so the material is
    // looked up and instantiated once rather than for every property.
    virtual void WriteAll(Tavro::Renderer& renderer, int materialIndex, const MaterialPropertyWrite* writes,
                          int count)
    {
        for (int i = 0; i < count; i++)
            Write(renderer, materialIndex, writes[i].kindWord, writes[i].value);
    }
};
void SetAnimationMaterialWriter(AnimationMaterialWriter* writer);
AnimationMaterialWriter* GetAnimationMaterialWriter();

// Float and bool fields of script instances. Script instances live in the
// managed heap and move, so a binding keeps the field's offset and the
// write resolves the instance each time.
class AnimationScriptFields
{
public:
    virtual ~AnimationScriptFields() {}
    // The offset of the float or bool field at the dotted path, and whether
    // it is a bool; false when there is no such field.
    virtual bool FindField(Tavro::Component& script, const std::string& attribute, int& offset, bool& isBool) = 0;
    virtual void WriteField(Tavro::Component& script, int offset, bool isBool, float value) = 0;
    // The script's instance data, which FindField's offsets address; valid
    // only until managed code next runs (the heap may move then). Null when
    // there is no instance or the fields are only reached through WriteField.
    virtual char* InstanceData(Tavro::Component&) { return nullptr; }
    // The game object's first script component (class 114) running that
    // script, or null.
    virtual Tavro::Component* FindScriptComponent(Tavro::GameObject& go, Object* script) = 0;
};
void SetAnimationScriptFields(AnimationScriptFields* fields);
AnimationScriptFields* GetAnimationScriptFields();

