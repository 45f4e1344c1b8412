/*
 * Keeps a surface's friction and bounce fields in step with a kit material in the main scene.
 * OnAwake creates the kit material or reloads it from FillKitDesc; after that the setters write
 * their field first and then push it through ApplyToKit. Field and kit may differ on bounciness,
 * as the description clamps it to 0..1 while SetBounciness passes the raw value on.
 * ReleaseKitMaterial and CreateKitMaterial carry the kit's description across a rebuild of the
 * scene.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include <algorithm>
#include <string>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(PhysicMaterial, kPhysicMaterialClassID)
IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

namespace
{
// The meta flag stored with the friction direction's type-tree node.
const int kFrictionDirectionMetaFlag = 0x200000;
} // namespace

PhysicMaterial::PhysicMaterial(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_FrictionDirection2(Vector3f::zero), m_FrictionCombine(0), m_BounceCombine(0),
      m_DynamicFriction(0.4f), m_StaticFriction(0.4f), m_Bounciness(0.0f), m_DynamicFriction2(0.0f),
      m_StaticFriction2(0.0f), m_MaterialIndex(-1), m_KitMaterial(nullptr), m_Owner(0)
{
}

PhysicMaterial::~PhysicMaterial()
{
    // Once the kit has been shut down GetPhysicsScene returns null and the release is skipped.
    if (m_KitMaterial != nullptr && GetPhysicsScene() != nullptr)
        GetPhysicsScene()->ReleaseMaterial(*m_KitMaterial);
}

void PhysicMaterial::InitializeClass()
{
    RegisterAllowedFieldRename("PhysicMaterial", "bouncyness", "bounciness");
}

template<class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", 2048);
    transfer.Transfer(m_StaticFriction, "staticFriction", 2048);
    transfer.Transfer(m_Bounciness, "bounciness", 2048);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
    transfer.Transfer(m_FrictionDirection2, "frictionDirection2", kFrictionDirectionMetaFlag);
    transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_StaticFriction2, "staticFriction2");
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    m_DynamicFriction = 0.4f;
    m_StaticFriction = 0.4f;
    m_Bounciness = 0.0f;
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_FrictionDirection2 = Vector3f::zero;
    m_DynamicFriction2 = 0.0f;
    m_StaticFriction2 = 0.0f;
}

void PhysicMaterial::FillKitDesc(PhysicsKit::MaterialDesc& desc) const
{
    desc = PhysicsKit::MaterialDesc();
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    desc.restitution = std::min(std::max(m_Bounciness, 0.0f), 1.0f);
    desc.dynamicFrictionV = m_DynamicFriction2;
    desc.staticFrictionV = m_StaticFriction2;
    desc.frictionCombineMode = m_FrictionCombine;
    desc.restitutionCombineMode = m_BounceCombine;
    // A direction shorter than 0.1 switches anisotropic friction off and
    // leaves no direction in the kit.
    float length = Magnitude(m_FrictionDirection2);
    if (length >= 0.1f)
    {
        desc.dirOfAnisotropy = m_FrictionDirection2 / length;
        desc.flags |= 1;
    }
    else
    {
        desc.dirOfAnisotropy = Vector3f::zero;
        desc.flags &= ~1u;
    }
}

void PhysicMaterial::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // GetPhysicsScene makes the scenes on first use, so null here means that there is no kit.
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    PhysicsKit::MaterialDesc desc;
    FillKitDesc(desc);
    if (m_KitMaterial == nullptr)
    {
        m_KitMaterial = scene->CreateMaterial(desc);
        m_MaterialIndex = m_KitMaterial != nullptr ? m_KitMaterial->GetIndex() : -1;
    }
    else
        m_KitMaterial->LoadFromDesc(desc);
    // Comes last because the default is copied from the kit material just loaded.
    UpdateDefaultKitMaterial();
}

// Fills saved in either case: from the fields when there is no kit material, otherwise from the
// kit itself, whose restitution may be unclamped. Clearing the pointer and the index lets
// CreateKitMaterial or the next awake make a new one.
void PhysicMaterial::ReleaseKitMaterial(PhysicsKit::MaterialDesc& saved)
{
    FillKitDesc(saved);
    if (m_KitMaterial == nullptr)
        return;
    m_KitMaterial->SaveToDesc(saved);
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
        scene->ReleaseMaterial(*m_KitMaterial);
    m_KitMaterial = nullptr;
    m_MaterialIndex = -1;
}

void PhysicMaterial::CreateKitMaterial(const PhysicsKit::MaterialDesc& saved)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    // An existing kit material is kept, as overwriting the pointer would lose it unreleased.
    if (scene == nullptr || m_KitMaterial != nullptr)
        return;
    m_KitMaterial = scene->CreateMaterial(saved);
    m_MaterialIndex = m_KitMaterial != nullptr ? m_KitMaterial->GetIndex() : -1;
}

// The scene's default takes this material's kit material as it stands (a
// bounciness set since the last awake unclamped), or the fields before the
// kit material exists.
void PhysicMaterial::WriteToDefaultKitMaterial() const
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    PhysicsKit::MaterialDesc desc;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->SaveToDesc(desc);
    else
        FillKitDesc(desc);
    scene->GetMaterialFromIndex(0)->LoadFromDesc(desc);
}

void PhysicMaterial::UpdateDefaultKitMaterial()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetDefaultMaterial().GetInstanceID() == GetInstanceID())
        WriteToDefaultKitMaterial();
}

// Every setter changes its own value only: the restitution stays what the
// kit holds (clamped by the last awake), so that a friction change after an
// awake does not bring back a bounciness above 1.
void PhysicMaterial::ApplyToKit()
{
    if (m_KitMaterial != nullptr)
    {
        PhysicsKit::MaterialDesc desc;
        FillKitDesc(desc);
        // After SetBounciness(1.5) the kit holds 1.5; a later friction change keeps that value
        // instead of the 1 that FillKitDesc gives.
        desc.restitution = m_KitMaterial->GetDesc().restitution;
        m_KitMaterial->LoadFromDesc(desc);
    }
}

void PhysicMaterial::SetDynamicFriction(float value)
{
    m_DynamicFriction = value;
    ApplyToKit();
}

void PhysicMaterial::SetStaticFriction(float value)
{
    m_StaticFriction = value;
    ApplyToKit();
}

void PhysicMaterial::SetBounciness(float value)
{
    m_Bounciness = value;
    // This pass loads the old restitution back, so the new value needs its own call below.
    ApplyToKit();
    // The restitution reaches the kit as set until the next awake.
    if (m_KitMaterial != nullptr)
        m_KitMaterial->SetRestitution(value);
    UpdateDefaultKitMaterial();
}

void PhysicMaterial::SetDynamicFriction2(float value)
{
    m_DynamicFriction2 = value;
    ApplyToKit();
    UpdateDefaultKitMaterial();
}

void PhysicMaterial::SetStaticFriction2(float value)
{
    m_StaticFriction2 = value;
    ApplyToKit();
    UpdateDefaultKitMaterial();
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    m_FrictionCombine = mode;
    ApplyToKit();
    UpdateDefaultKitMaterial();
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    m_BounceCombine = mode;
    ApplyToKit();
    UpdateDefaultKitMaterial();
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& direction)
{
    m_FrictionDirection2 = direction;
    ApplyToKit();
    UpdateDefaultKitMaterial();
}

// Compares the owner's ID with m_Owner, so passing in the copy made for that owner returns it as
// it is. A null owner has ID 0, which a shared material matches, so that comes back uncopied too.
// Another owner's copy is copied again: "Ice (Instance)" turns into "Ice (Instance) (Instance)".
PhysicMaterial* PhysicMaterial::GetInstantiatedMaterial(PhysicMaterial* material, Object* owner)
{
    const int ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    if (material != nullptr && material->m_Owner == ownerID)
        return material;
    PhysicMaterial* copy = Object::Produce<PhysicMaterial>();
    // Without a source material these reset values remain: friction 0.4 and no bounce, not the 0.6
    // that the manager uses when it has no default material.
    copy->Reset();
    if (material == nullptr)
        copy->SetName("Default (Instance)");
    else
    {
        copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
        copy->m_FrictionCombine = material->m_FrictionCombine;
        copy->m_BounceCombine = material->m_BounceCombine;
        copy->m_DynamicFriction = material->m_DynamicFriction;
        copy->m_StaticFriction = material->m_StaticFriction;
        copy->m_Bounciness = material->m_Bounciness;
        copy->m_DynamicFriction2 = material->m_DynamicFriction2;
        copy->m_StaticFriction2 = material->m_StaticFriction2;
        copy->m_FrictionDirection2 = material->m_FrictionDirection2;
    }
    copy->m_Owner = ownerID;
    // Creates the copy's kit material, so the fields have to be filled before this.
    copy->OnAwake(0);
    return copy;
}
