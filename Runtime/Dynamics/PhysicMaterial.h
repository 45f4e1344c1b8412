#pragma once

// How a surface rubs and bounces. Each material owns one kit material in
// the main scene; colliders put its index into their shapes.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"

namespace PhysicsKit
{
class Material;
struct MaterialDesc;
}

class PhysicMaterial : public NamedObject
{
    REGISTER_DERIVED_CLASS(PhysicMaterial, NamedObject)
    DECLARE_OBJECT_SERIALIZE(PhysicMaterial)
public:
    PhysicMaterial(MemLabelId label, ObjectCreationMode mode);
    // Releases the kit material.
    ~PhysicMaterial() override;

    void Reset() override;
    void OnAwake(int mode) override;
    static void InitializeClass();

    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetDynamicFriction(float value);
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetStaticFriction(float value);
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float value);
    float GetDynamicFriction2() const { return m_DynamicFriction2; }
    void SetDynamicFriction2(float value);
    float GetStaticFriction2() const { return m_StaticFriction2; }
    void SetStaticFriction2(float value);
    int GetFrictionCombine() const { return m_FrictionCombine; }
    void SetFrictionCombine(int mode);
    int GetBounceCombine() const { return m_BounceCombine; }
    void SetBounceCombine(int mode);
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& direction);

    int GetMaterialIndex() const { return m_MaterialIndex; }
    // Instance ID of the collider this material was copied for; 0 shared.
    int GetOwner() const { return m_Owner; }
    // The material a collider's script-side material property hands out:
    // the material itself when it is already owner's copy, else a new copy
    // named "<name> (Instance)" ("Default (Instance)" without a material).
    static PhysicMaterial* GetInstantiatedMaterial(PhysicMaterial* material, Object* owner);
    // The kit description of the fields (bounciness clamped to 0..1).
    void FillKitDesc(PhysicsKit::MaterialDesc& desc) const;
    // Loads the fields into the scene's default material (index 0).
    void WriteToDefaultKitMaterial() const;
    // The kit material of the main scene, or null before the first awake
    // and while the scene is made anew.
    PhysicsKit::Material* GetKitMaterial() const { return m_KitMaterial; }
    // Saves the kit material's description, releases it and forgets it.
    void ReleaseKitMaterial(PhysicsKit::MaterialDesc& saved);
    // A new kit material of the current main scene from a saved description.
    void CreateKitMaterial(const PhysicsKit::MaterialDesc& saved);

private:
    void ApplyToKit();
    void UpdateDefaultKitMaterial();

    Vector3f m_FrictionDirection2;
    int m_FrictionCombine;
    int m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    float m_DynamicFriction2;
    float m_StaticFriction2;
    int m_MaterialIndex;
    PhysicsKit::Material* m_KitMaterial;
    int m_Owner;
};
