#pragma once

// One wheel of a vehicle: a kit wheel shape on the actor of the rigid body
// on its game object or an ancestor, with a suspension spring, two tire
// friction curves and a mass. Motor torque, brake torque and steering live
// only in the kit shape and start at 0 whenever it is built.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"

// A tire force curve: the extremum and asymptote points and a stiffness.
struct WheelFrictionCurve
{
    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    static bool MightContainPPtr() { return false; }
    float extremumSlip;
    float extremumValue;
    float asymptoteSlip;
    float asymptoteValue;
    float stiffnessFactor;

    WheelFrictionCurve()
        : extremumSlip(1.0f), extremumValue(0.02f), asymptoteSlip(2.0f), asymptoteValue(0.01f),
          stiffnessFactor(1000000.0f)
    {
    }
    WheelFrictionCurve(float es, float ev, float as, float av, float stiffness)
        : extremumSlip(es), extremumValue(ev), asymptoteSlip(as), asymptoteValue(av), stiffnessFactor(stiffness)
    {
    }
    bool operator!=(const WheelFrictionCurve& o) const
    {
        return extremumSlip != o.extremumSlip || extremumValue != o.extremumValue || asymptoteSlip != o.asymptoteSlip ||
               asymptoteValue != o.asymptoteValue || stiffnessFactor != o.stiffnessFactor;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "extremumSlip", 0x800);
        transfer.Transfer(extremumValue, "extremumValue", 0x800);
        transfer.Transfer(asymptoteSlip, "asymptoteSlip", 0x800);
        transfer.Transfer(asymptoteValue, "asymptoteValue", 0x800);
        transfer.Transfer(stiffnessFactor, "stiffnessFactor", 0x800);
    }
};

// Where a wheel stands, laid out like the managed TavroEngine.WheelHit
// without its collider.
struct WheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force;
    float forwardSlip;
    float sidewaysSlip;
    Collider* collider;
};

class WheelCollider : public Collider
{
    REGISTER_DERIVED_CLASS(WheelCollider, Collider)
    DECLARE_OBJECT_SERIALIZE(WheelCollider)
public:
    WheelCollider(MemLabelId label, ObjectCreationMode mode);

    // Moves of the transform reach TransformChanged.
    static void InitializeClass();

    void Reset() override;
    // A component added at run time fits its game object.
    void ResetToContextDefaults() override { FitToBounds(); }
    void FitToBounds();
    void OnAwake(int mode) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    const Tavro::JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const Tavro::JointSpring& spring);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);

    // These live in the kit shape: without one they are dropped, and read 0.
    float GetMotorTorque() const;
    void SetMotorTorque(float torque);
    float GetBrakeTorque() const;
    void SetBrakeTorque(float torque);
    // Degrees.
    float GetSteerAngle() const;
    void SetSteerAngle(float degrees);
    float GetRpm() const;
    bool IsGrounded() const;
    // False, with hit untouched, when the wheel touches nothing.
    bool GetGroundHit(WheelHit& hit) const;

protected:
    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    void TransformChanged(int mask) override;
    void UpdateStaticPose() override { UpdateStaticPoseWithCenter(m_Center); }
    bool GetRelativeToParentPositionAndRotation(Tavro::Transform& own, Tavro::Transform& body,
                                                Matrix4x4f& matrix) override
    {
        return GetRelativePoseWithCenter(own, body, m_Center, matrix);
    }
    PhysicsKit::Pose ShapeWorldPose() override;

private:
    float KitRadius();
    float KitSuspensionTravel();
    void WakeActor();

    Vector3f m_Center;
    Tavro::JointSpring m_SuspensionSpring;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius;
    float m_SuspensionDistance;
    float m_Mass;
};
