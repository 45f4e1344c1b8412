#pragma once

// Cloth on a skinned character: every frame the skinning stage hands it the
// skinned vertices of its game object's skinned mesh renderer, the kit
// simulates them held to those positions by per-vertex coefficients (how
// far a vertex may leave its skinned place, and a sphere inside the body it
// stays out of), and the result goes back into the skinned buffer the
// renderer draws. It lives in one of the physics manager's cloth scenes,
// stepped in a job, feels the root's motion as drag and inertia, and fades
// between skinned and simulated.

#include <vector>

#include "Runtime/Dynamics/DeformableMesh.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Serialize/SerializeTraits.h"

namespace Tavro
{

struct ClothConstrainCoefficients
{
    DECLARE_SERIALIZE_NO_PPTR(ClothConstrainCoefficients)
    float maxDistance = 0.05f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0.0f;
};

class SkinnedCloth : public Cloth, public SkinnedClothTarget
{
    REGISTER_DERIVED_CLASS(SkinnedCloth, Cloth)
    DECLARE_OBJECT_SERIALIZE(SkinnedCloth)
public:
    SkinnedCloth(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedCloth() override;

    void Reset() override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void Create() override;
    void Cleanup() override;

    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldVelocityScale(float value) { m_WorldVelocityScale = value; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldAccelerationScale(float value) { m_WorldAccelerationScale = value; }
    const std::vector<ClothConstrainCoefficients>& GetCoefficients() const { return m_Coefficients; }
    // As many records as the list holds.
    void SetCoefficients(const ClothConstrainCoefficients* coefficients);
    void SetEnabledFading(bool enabled, float fadeTime);
    void ApplyCoefficients();
    float GetFade() const { return m_Fade; }
    float GetTargetFade() const { return m_TargetFade; }
    float GetFadeTime() const { return m_FadeTime; }
    bool NeedsInitialPositions() const { return m_NeedsInitialPositions; }
    const Vector3f& GetLastRootMotion() const { return m_LastRootMotion; }

    void SetUpSkinnedBuffers(void* positions, void* normals, void* tangents, int stride);
    // After the cloth scene's step, on the job's thread.
    void WriteBackSkinnedBuffers();

    // The skinned mesh renderer's link.
    void SetSkinnedTargets(const void* positions, const void* normals, const void* tangents, int stride) override;
    int GetSuspendCount() const override { return m_SuspendCount; }
    void SetSuspended(bool suspended) override { Cloth::SetSuspended(suspended); }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    SkinnedMeshRenderer* GetRenderer();
    Transform* GetRoot();
    Vector3f RootPosition();

    float m_Fade;
    float m_TargetFade;
    float m_FadeTime;
    bool m_NeedsInitialPositions;
    UInt8* m_SkinnedVertices;
    UInt8* m_SkinnedNormals;
    UInt8* m_SkinnedTangents;
    Matrix3x3f m_InverseRootRotation;
    SInt32 m_SkinnedStride;
    Vector3f m_LastRootPosition;
    Vector3f m_LastRootMotion;
    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    BehaviourListNode m_LateUpdateNode;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
};

} // namespace Tavro
