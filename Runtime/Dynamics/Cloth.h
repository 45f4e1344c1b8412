#pragma once

// A stand-alone piece of cloth simulated in the physics manager's main
// scene: built from its own mesh in world space, colliding with the scene's
// colliders (one way, or two way with a collision response), holding a
// pressure, tearing past its tear factor, attached to colliders, and pushed
// by scripts with directed forces. The cloth renderer draws it.

#include <vector>

#include "Runtime/Dynamics/DeformableMesh.h"
#include "Runtime/Serialize/SerializeTraits.h"

class Collider;

namespace Tavro
{

// A collider the cloth is attached to whenever it is built.
struct ClothAttachment
{
    DECLARE_SERIALIZE(ClothAttachment)
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;
};

class InteractiveCloth : public Cloth
{
    REGISTER_DERIVED_CLASS(InteractiveCloth, Cloth)
    DECLARE_OBJECT_SERIALIZE(InteractiveCloth)
public:
    InteractiveCloth(MemLabelId label, ObjectCreationMode mode);
    ~InteractiveCloth() override;

    void OnAwake(int mode) override;
    void Reset() override;
    void FixedUpdate() override;
    void UpdateRenderBuffers() override;
    void PauseSimulation() override;
    void ResumeSimulation() override;
    void Create() override;

    float GetFriction() const { return m_Friction; }
    void SetFriction(float value);
    float GetDensity() const { return m_Density; }
    void SetDensity(float value);
    float GetPressure() const { return m_Pressure; }
    void SetPressure(float value);
    float GetCollisionResponse() const { return m_CollisionResponse; }
    void SetCollisionResponse(float value);
    float GetTearFactor() const { return m_TearFactor; }
    void SetTearFactor(float value);
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    void SetAttachmentTearFactor(float value);
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    void SetAttachmentResponse(float value);
    bool GetIsTeared() const { return m_IsTeared; }
    void SetMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetCreatedMesh() const { return m_CreatedMesh; }

    std::vector<ClothAttachment>& GetAttachedColliders() { return m_AttachedColliders; }
    void AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction);
    void DetachFromCollider(Collider* collider);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius, int mode);
    void CheckTearing();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    float m_Friction;
    float m_Density;
    float m_Pressure;
    float m_CollisionResponse;
    float m_TearFactor;
    float m_AttachmentTearFactor;
    float m_AttachmentResponse;
    std::vector<ClothAttachment> m_AttachedColliders;
    bool m_IsTeared;
    PPtr<Mesh> m_CreatedMesh;
    BehaviourListNode m_InteractiveUpdateNode;
};

} // namespace Tavro
