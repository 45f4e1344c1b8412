/*
 * Declares the component side of the physics constraints: an abstract base with the lifecycle and
 * the shared fields, and five kinds that each supply Create. Control enters through the component
 * callbacks or a setter and ends in Create or in a smaller change to the live kit joint. The state
 * they share is m_Joint, which can be null for long stretches, so it is tested before use. The
 * small records for motors, springs, limits and drives are plain values that transfer their own
 * fields inside the joint's data.
 */
#pragma once

// The joints: a joint ties the rigid body of its own game object to a
// connected body, or to the world, through one kit joint. The base owns the
// connected body, anchor and primary axis (in the own transform's space,
// scale included), the break limits and the kit joint; each kind fills its
// kit descriptor and decides whether to load an existing kit joint or make
// a new one. Values are always stored first; the kit joint gets them when
// it exists, and every creation sends them all again.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"

namespace PhysicsKit
{
// Forward declarations are enough, as this header uses the kit types only through pointers and
// references; users of the header do not pull in the kit.
class Joint;
struct JointDesc;
struct D6JointDesc;
}
// Declared outside Tavro on purpose: a first declaration inside the namespace would name a
// different class.
class Rigidbody;

namespace Tavro
{

class Transform;

// A kind has to supply Create and, if its live kit joint should follow changes to the frame,
// override SetAxis and SetAnchor, which only store the value here.
class Joint : public Component
{
    REGISTER_DERIVED_CLASS(Joint, Component)
    DECLARE_OBJECT_SERIALIZE(Joint)
public:
    Joint(MemLabelId label, ObjectCreationMode mode);
    ~Joint() override;

    void OnAwake(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    // Takes effect at once on an active object through Create; a null body means the world.
    void SetConnectedBody(PPtr<Rigidbody> body);
    const Vector3f& GetAnchor() const { return m_Anchor; }
    virtual void SetAnchor(const Vector3f& anchor);
    const Vector3f& GetAxis() const { return m_Axis; }
    virtual void SetAxis(const Vector3f& axis);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);

    // Null while the object is inactive, has no rigid body or has no physics scene, so callers
    // have to test it.
    PhysicsKit::Joint* GetKitJoint() const { return m_Joint; }
    // Gives the joint back to the scene. After the kit has released a joint by itself
    // ForgetKitJoint is the one to call, since this would hand over a pointer that is no longer
    // valid.
    void ReleaseKitJoint();
    // The kit released a broken joint itself.
    void ForgetKitJoint() { m_Joint = nullptr; }

    // The results are in world space. SetupAxesAndAnchors goes through this virtual call, so an
    // override changes the frames on both sides.
    virtual void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    // May be called repeatedly: it builds the descriptor from the stored values and updates the
    // present kit joint or makes one.
    virtual void Create() = 0;

protected:
    // Bit 1 the axes and normals, bit 2 the anchors.
    void SetupAxesAndAnchors(PhysicsKit::JointDesc& desc, int which);
    // False, with one warning, when the game object has no rigid body.
    bool FillJointDesc(PhysicsKit::JointDesc& desc, bool swap);
    // The kit joint gets desc: loaded into the present one, else made.
    void LoadOrCreate(const PhysicsKit::JointDesc& desc);
    // The frames of a live kit joint recomputed from the transforms.
    void ReloadFrames(PhysicsKit::JointDesc& desc, int which);
    // False without a game object, so setters that ask this first only store their value then.
    bool IsActiveInHierarchy();
    Rigidbody* GetOwnBody();
    Transform* GetOwnTransform();

    // The two flags say which of anchor and axis belong to the kind's stored data: the hinge has
    // both, the spring only the anchor, the fixed joint neither.
    template<class TransferFunction>
    void TransferLeading(TransferFunction& transfer, bool anchor, bool axis);
    template<class TransferFunction>
    void TransferTrailing(TransferFunction& transfer);

    // Made by the scene's CreateJoint and given back through ReleaseJoint, not deleted here.
    PhysicsKit::Joint* m_Joint;
    Vector3f m_Anchor;
    Vector3f m_Axis;
    // Makes FillJointDesc compute the frames on its first successful pass even if a kit joint
    // exists.
    bool m_DidSetupAxes;
    // Infinity, the default for both limits, is kept as such here and turned into the largest
    // finite float on its way to the kit.
    float m_BreakForce;
    float m_BreakTorque;
    // Must not refer to the joint's own body; CheckConsistency clears it in that case.
    PPtr<Rigidbody> m_ConnectedBody;
    // Set with the first warning, so that repeated calls of Create do not report the missing body
    // again.
    bool m_WarnedNoBody;
    // The last FillJointDesc computed the frames afresh.
    bool m_FramesComputed;
};

// The hinge's records; angles in degrees.
struct JointMotor
{
    static const char* GetTypeString() { return "JointMotor"; }
    // False because the record holds numbers only and no reference to another object.
    static bool MightContainPPtr() { return false; }
    // In degrees per second, converted to radians when the motor is sent to the kit.
    float targetVelocity;
    float force;
    int freeSpin;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity");
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin");
    }
};

struct JointSpring
{
    static const char* GetTypeString() { return "JointSpring"; }
    static bool MightContainPPtr() { return false; }
    float spring;
    float damper;
    // The only angle in this record; spring and damper reach the kit unconverted.
    float targetPosition;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring");
        transfer.Transfer(damper, "damper");
        transfer.Transfer(targetPosition, "targetPosition");
    }
};

struct JointLimits
{
    static const char* GetTypeString() { return "JointLimits"; }
    static bool MightContainPPtr() { return false; }
    // May be larger than max: the pair is put in order on its way to the kit, and the record keeps
    // the values as set.
    float min;
    float minBounce;
    // Since the hardness is not stored, a newly made hinge has 0 here until SetLimits brings
    // another value.
    float minHardness;
    float max;
    float maxBounce;
    float maxHardness;

    // The hardness fields are not stored.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Both angles come before both bounces, unlike the order of the fields above; the stored
        // layout follows these calls.
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(minBounce, "minBounce");
        transfer.Transfer(maxBounce, "maxBounce");
    }
};

// Turns about the primary axis. Motor, limits and spring each have a record and a separate switch,
// so a record can be set while its switch is off and is kept for later.
class HingeJoint : public Joint
{
    REGISTER_DERIVED_CLASS(HingeJoint, Joint)
    DECLARE_OBJECT_SERIALIZE(HingeJoint)
public:
    HingeJoint(MemLabelId label, ObjectCreationMode mode);

    const JointMotor& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor);
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring);
    const JointLimits& GetLimits() const { return m_Limits; }
    void SetLimits(const JointLimits& limits);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    bool GetUseSpring() const { return m_UseSpring; }
    void SetUseSpring(bool use);
    // Read live from the kit joint and given in degrees; 0 when there is no kit joint.
    float GetAngle() const;
    float GetVelocity() const;

    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

private:
    // Changes one option bit in a live kit joint; the matching bool has to be stored by the
    // caller.
    void SetFlag(uint32_t flag, bool value);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;
};

// Holds the two anchors between a minimum and a maximum distance, with a spring and damper acting
// as well.
class SpringJoint : public Joint
{
    REGISTER_DERIVED_CLASS(SpringJoint, Joint)
    DECLARE_OBJECT_SERIALIZE(SpringJoint)
public:
    SpringJoint(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;

    float GetSpring() const { return m_Spring; }
    void SetSpring(float spring);
    float GetDamper() const { return m_Damper; }
    void SetDamper(float damper);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);

    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

private:
    // True sends the two distances, false the spring and damper; does nothing without a kit joint.
    void Reload(bool distances);

    // Kept as set, even if larger than m_MaxDistance; the two are ordered only in the descriptor.
    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
};

// Has no settings of its own beyond the base. The pose the two bodies have when the frames are
// computed is the one it holds.
class FixedJoint : public Joint
{
    REGISTER_DERIVED_CLASS(FixedJoint, Joint)
    DECLARE_OBJECT_SERIALIZE(FixedJoint)
public:
    FixedJoint(MemLabelId label, ObjectCreationMode mode);

    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;
};

// Limits: angles in degrees for angular limits, a distance for the linear
// one.
struct SoftJointLimit
{
    static const char* GetTypeString() { return "SoftJointLimit"; }
    static bool MightContainPPtr() { return false; }
    float limit;
    float bounciness;
    float spring;
    float damper;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
    }
};

struct JointDrive
{
    static const char* GetTypeString() { return "JointDrive"; }
    static bool MightContainPPtr() { return false; }
    // Bit 0 position drive, bit 1 velocity drive.
    int mode;
    float positionSpring;
    float positionDamper;
    float maximumForce;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Marks the stored layout of this record as version 2, so data of an earlier layout can be
        // told apart.
        transfer.SetVersion(2);
        transfer.Transfer(mode, "mode", 0x800);
        transfer.Transfer(positionSpring, "positionSpring", 0x800);
        transfer.Transfer(positionDamper, "positionDamper", 0x800);
        transfer.Transfer(maximumForce, "maximumForce", 0x800);
    }
};

// The kind with the widest choice of settings, kept in arrays that the enums below index. Its
// descriptor is a D6JointDesc, the type FixedJoint fills with all motions locked.
class ConfigurableJoint : public Joint
{
    REGISTER_DERIVED_CLASS(ConfigurableJoint, Joint)
    DECLARE_OBJECT_SERIALIZE(ConfigurableJoint)
public:
    ConfigurableJoint(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;

    // Settings: stored, then pushed into a live kit joint.
    enum Motion
    {
        // The values 0 to 5 are positions in m_Motions, so their order and the array's size have
        // to change together.
        kXMotion,
        kYMotion,
        kZMotion,
        kAngularXMotion,
        kAngularYMotion,
        kAngularZMotion
    };
    // The index is not checked; it has to be one of the Motion values.
    int GetMotion(int which) const { return m_Motions[which]; }
    void SetMotion(int which, int motion);
    enum Limit
    {
        // Positions in m_Limits. Entry 0 is a distance and the other four are angles in degrees,
        // though they share one record type.
        kLinearLimit,
        kLowAngularXLimit,
        kHighAngularXLimit,
        kAngularYLimit,
        kAngularZLimit
    };
    const SoftJointLimit& GetLimit(int which) const { return m_Limits[which]; }
    void SetLimit(int which, const SoftJointLimit& limit);
    enum Drive
    {
        // Positions in m_Drives, 0 to 5, in an order of their own: kAngularYZDrive comes before
        // kAngularXDrive, so a Motion value must not be used as a drive index.
        kXDrive,
        kYDrive,
        kZDrive,
        kAngularYZDrive,
        kAngularXDrive,
        kSlerpDrive
    };
    const JointDrive& GetDrive(int which) const { return m_Drives[which]; }
    void SetDrive(int which, const JointDrive& drive);
    int GetRotationDriveMode() const { return m_RotationDriveMode; }
    void SetRotationDriveMode(int mode);
    int GetProjectionMode() const { return m_ProjectionMode; }
    void SetProjectionMode(int mode);
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    void SetProjectionDistance(float distance);
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    void SetProjectionAngle(float degrees);

    // Targets.
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    void SetTargetPosition(const Vector3f& position);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetRotation(const Quaternionf& rotation);
    const Vector3f& GetTargetVelocity() const { return m_TargetVelocity; }
    void SetTargetVelocity(const Vector3f& velocity);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);

    // Build options: the kit joint is made again at once.
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    void SetConfiguredInWorldSpace(bool value);
    bool GetSwapBodies() const { return m_SwapBodies; }
    void SetSwapBodies(bool value);

    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }
    virtual void SetSecondaryAxis(const Vector3f& axis);

    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;

    // Const, so it leaves the component alone and writes only to the caller's descriptor.
    void ApplyToDesc(PhysicsKit::D6JointDesc& desc) const;

private:
    void UpdateKitJoint();
    void RebuildKitJoint();
    void ReloadAxes(int which);

    // The sizes of these three arrays match the number of values in Motion, Limit and Drive.
    int m_Motions[6];
    SoftJointLimit m_Limits[5];
    JointDrive m_Drives[6];
    int m_ProjectionMode;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
    int m_RotationDriveMode;
    bool m_ConfiguredInWorldSpace;
    bool m_SwapBodies;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis;
};

// Also built on a D6JointDesc, but with named twist and swing limits and a single rotation drive
// in place of the arrays of ConfigurableJoint.
class CharacterJoint : public Joint
{
    REGISTER_DERIVED_CLASS(CharacterJoint, Joint)
    DECLARE_OBJECT_SERIALIZE(CharacterJoint)
public:
    CharacterJoint(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    virtual void SetSwingAxis(const Vector3f& axis);
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    void SetLowTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    void SetHighTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    void SetSwing1Limit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    void SetSwing2Limit(const SoftJointLimit& limit);
    const JointDrive& GetRotationDrive() const { return m_RotationDrive; }
    void SetRotationDrive(const JointDrive& drive);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetRotation(const Quaternionf& rotation);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);

    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;

private:
    void ApplyTargetRotation();
    void ReloadAxes(int which);
    void WriteTwistLimits(PhysicsKit::D6JointDesc& desc) const;
    void WriteDrives(PhysicsKit::D6JointDesc& desc) const;

    bool m_UseRotationDrive;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetAngularVelocity;
    Quaternionf m_JointFrameRotation;
    Vector3f m_SwingAxis;
    JointDrive m_RotationDrive;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};

// The fields every joint kind transfers first and last.
template<class TransferFunction>
inline void Joint::TransferLeading(TransferFunction& transfer, bool anchor, bool axis)
{
    // Defined in the header, as each source file that implements a joint kind has to instantiate
    // the template. A skipped field takes no place in the stored data, so a kind's flags are part
    // of its layout.
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody");
    if (anchor)
        transfer.Transfer(m_Anchor, "m_Anchor");
    if (axis)
        transfer.Transfer(m_Axis, "m_Axis");
}

template<class TransferFunction>
inline void Joint::TransferTrailing(TransferFunction& transfer)
{
    // Has to be called after the kind's own fields, since the call order sets the stored order.
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

// Exchanges the frames of the two sides (1 axes and normals, 2 anchors).
void SwapJointFrames(PhysicsKit::JointDesc& desc, int which);

// Degrees to the kit's radians and back, with pi in single precision.
inline float JointDegreesToRadians(float degrees)
{
    // 90 degrees are a quarter of a turn, 0.25, which times 2 pi gives about 1.5708.
    return degrees / 360.0f * 2.0f * 3.1415927f;
}

inline float JointRadiansToDegrees(float radians)
{
    // The same steps backwards: 1.5708 halved and divided by pi is 0.25 of a turn, or 90 degrees.
    // Rounding in single precision means that a round trip need not return the exact number.
    return radians * 0.5f / 3.1415927f * 360.0f;
}

} // namespace Tavro
