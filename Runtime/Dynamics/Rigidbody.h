#pragma once

// The component that makes its game object a simulated body. It owns one
// dynamic kit actor without shapes of its own: the colliders of the game
// object and its descendants put theirs on it. The serialized settings live
// in fields; velocities, sleep state, mass frame and solver settings live in
// the actor, which the getters read. While the kit has no actor for the body
// (it refused one, or the object is being destroyed) getters answer the
// stored field or zero and setters only store.

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

namespace PhysicsKit
{
class Actor;
}
namespace Tavro
{
class Transform;
}
class Rigidbody;

// A body's pose at the last fixed step, for drawing between fixed steps.
struct RigidbodyInterpolationInfo
{
    LinkedListElement<RigidbodyInterpolationInfo> node;
    Vector3f position;
    Quaternionf rotation;
    Rigidbody* body;
    // Nonzero: not interpolated until the next fixed step.
    int disabled;

    RigidbodyInterpolationInfo() : node(this), position(Vector3f::zero), rotation(0, 0, 0, 1), body(nullptr), disabled(1) {}
};

// The animator's root motion for one step.
struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    bool didApply;
};

class Rigidbody : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(Rigidbody, Tavro::Component)
    DECLARE_OBJECT_SERIALIZE(Rigidbody)
public:
    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2
    };

    Rigidbody(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody() override;

    void OnAwake(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesDidChange(UInt32 mask) override;
    void Deactivate(DeactivateOperation operation) override;

    static void InitializeClass();

    // Life cycle.
    void Create(bool active);
    void ReleaseActor(bool recreateColliders);
    void SetActorPoseFromTransform();
    void UpdateMassDistribution();
    void AddToDepthList();
    void UpdateInterpolationRecord();
    PhysicsKit::Actor* GetActor() const { return m_Actor; }
    bool IsInMainScene() const { return m_InScene; }

    // Settings.
    float GetMass() const;
    void SetMass(float mass);
    void SetDensity(float density);
    float GetDrag() const;
    void SetDrag(float drag);
    float GetAngularDrag() const;
    void SetAngularDrag(float drag);
    bool GetUseGravity() const;
    void SetUseGravity(bool use);
    bool GetIsKinematic() const;
    void SetIsKinematic(bool kinematic);
    int GetConstraints() const;
    void SetConstraints(int constraints);
    bool GetFreezeRotation() const;
    void SetFreezeRotation(bool freeze);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);
    bool GetDetectCollisions() const;
    void SetDetectCollisions(bool detect);
    bool GetUseConeFriction() const;
    void SetUseConeFriction(bool use);
    int GetSolverIterationCount() const;
    void SetSolverIterationCount(int count);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float value);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float value);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float value);

    // Mass distribution, in the body's space.
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetWorldCenterOfMass() const;
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensor(const Vector3f& tensor);
    Quaternionf GetInertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);

    // Motion.
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& localPoint) const;
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    // Forces; nothing for a kinematic body. Modes as the kit's.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode);

    // Queries.
    void ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& squaredDistance) const;
    bool SweepTest(const Vector3f& direction, float distance, RaycastHit& hit);
    // Valid until the next call.
    const std::vector<RaycastHit>& SweepTestAll(const Vector3f& direction, float distance);

    // For the physics manager.
    LinkedListElement<Rigidbody>& GetDepthNode() { return m_DepthNode; }
    RigidbodyInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo; }
    bool IsTransformDriven() const { return m_TransformDriven != 0; }

private:
    static void OnTransformChangedMessage(void* receiver, int, MessageData& data);
    static void OnAnimatorMoveBuiltinMessage(void* receiver, int, MessageData& data);
    void OnTransformChanged(int flags);
    void OnAnimatorMoveBuiltin(RootMotionData& motion);
    void ApplyConstraints(int constraints);
    Tavro::Transform* GetTransform() const;

    LinkedListElement<Rigidbody> m_DepthNode;
    PhysicsKit::Actor* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InScene;
    bool m_AutomaticMass;
    bool m_UseGravity;
    bool m_IsKinematic;
    int m_Constraints;
    int m_CollisionDetection;
    int m_AppliedCollisionDetection;
    UInt8 m_Interpolate;
    int m_TransformDriven;
    RigidbodyInterpolationInfo* m_InterpolationInfo;
};

// M stored row after row (element (r, c) at 3r + c).
void Matrix3x3ToQuaternion(const float* m, Quaternionf& q);
// The rotation of q as rows, element (r, c) at 3r + c; q is not normalised.
void QuaternionToRows(const Quaternionf& q, float* m);
