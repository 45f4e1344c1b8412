/*
 * Builds a six-degree joint of the physics kit with its linear motion locked and its twist and two
 * swings limited. The fields are the lasting state, with limits in degrees; Create turns them into
 * a kit descriptor and builds or reloads the joint from it. The limit, drive and axis setters
 * store the field first, then, if a kit joint exists, read its descriptor back, change their part
 * and load it again. Target rotation and angular velocity go straight to the joint instead.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(CharacterJoint, kCharacterJointClassID)
IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

namespace
{
// The kit takes angles in radians while the fields keep degrees, so a limit of -20 goes in as
// about -0.349; bounciness, spring and damper pass unchanged.
PhysicsKit::JointLimitSoftDesc KitAngularLimit(const SoftJointLimit& limit)
{
    return PhysicsKit::JointLimitSoftDesc{JointDegreesToRadians(limit.limit), limit.bounciness, limit.spring,
                                          limit.damper};
}

// Create and the setters that reload a descriptor all go through this, so a swing limit of 0 still
// counts as limited with a zero range.
void LimitAngles(PhysicsKit::D6JointDesc& desc)
{
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = PhysicsKit::kMotionLimited;
}

float Clamped(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

CharacterJoint::CharacterJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode), m_UseRotationDrive(false), m_TargetRotation(0, 0, 0, 1),
      m_TargetAngularVelocity(Vector3f::zero), m_JointFrameRotation(0, 0, 0, 1), m_SwingAxis(0, 1, 0)
{
    // Run-time values a loaded joint never gets start at their reset values.
    m_RotationDrive = JointDrive{0, 50.0f, 5.0f, 20.0f};
    // These limits repeat the ones in Reset; change both places together, or a new joint will
    // start out different from a reset one.
    m_LowTwistLimit = SoftJointLimit{-20.0f, 0.0f, 0.0f, 0.0f};
    m_HighTwistLimit = SoftJointLimit{70.0f, 0.0f, 0.0f, 0.0f};
    m_Swing1Limit = SoftJointLimit{40.0f, 0.0f, 0.0f, 0.0f};
    m_Swing2Limit = SoftJointLimit{0.0f, 0.0f, 0.0f, 0.0f};
}

void CharacterJoint::Reset()
{
    Joint::Reset();
    m_RotationDrive.positionSpring = 50.0f;
    m_RotationDrive.positionDamper = 5.0f;
    m_RotationDrive.maximumForce = 20.0f;
    m_LowTwistLimit = SoftJointLimit{-20.0f, 0.0f, 0.0f, 0.0f};
    m_HighTwistLimit = SoftJointLimit{70.0f, 0.0f, 0.0f, 0.0f};
    m_Swing1Limit = SoftJointLimit{40.0f, 0.0f, 0.0f, 0.0f};
    m_Swing2Limit = SoftJointLimit{0.0f, 0.0f, 0.0f, 0.0f};
}

void CharacterJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    // A twist bound may lie on either side of zero, but a swing has a single bound kept at 0 or
    // above. Low may still exceed high after this; WriteTwistLimits orders the pair.
    m_LowTwistLimit.limit = Clamped(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = Clamped(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = Clamped(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = Clamped(m_Swing2Limit.limit, 0.0f, 180.0f);
}

template<class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored binary layout, with this class's fields between the
    // leading and trailing parts, so moving one breaks the reading of existing data. The drive and
    // its targets are not transferred here.
    Component::Transfer(transfer);
    TransferLeading(transfer, true, true);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis");
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    TransferTrailing(transfer);
}

void CharacterJoint::WriteTwistLimits(PhysicsKit::D6JointDesc& desc) const
{
    // The swap moves whole limits, so bounciness, spring and damper travel with their angle: low
    // 30 and high -10 reach the kit as low -10 and high 30. The fields keep the caller's order.
    desc.twistLimit.low = KitAngularLimit(m_LowTwistLimit);
    desc.twistLimit.high = KitAngularLimit(m_HighTwistLimit);
    if (desc.twistLimit.low.value > desc.twistLimit.high.value)
        std::swap(desc.twistLimit.low, desc.twistLimit.high);
}

void CharacterJoint::WriteDrives(PhysicsKit::D6JointDesc& desc) const
{
    const PhysicsKit::JointDriveDesc drive = {m_UseRotationDrive ? int(PhysicsKit::kDrivePosition) : 0,
                                              m_RotationDrive.positionSpring, m_RotationDrive.positionDamper,
                                              m_RotationDrive.maximumForce};
    desc.swingDrive = desc.twistDrive = desc.slerpDrive = drive;
}

void CharacterJoint::Create()
{
    PhysicsKit::D6JointDesc desc;
    // Starting from the live joint's descriptor carries over settings that the lines below do not
    // touch; in any other state the descriptor keeps its defaults.
    if (m_Joint != nullptr && m_Joint->GetState() == PhysicsKit::kJointSimulating)
        m_Joint->SaveToDesc(desc);
    desc.xMotion = desc.yMotion = desc.zMotion = PhysicsKit::kMotionLocked;
    WriteTwistLimits(desc);
    desc.swing1Limit = KitAngularLimit(m_Swing1Limit);
    desc.swing2Limit = KitAngularLimit(m_Swing2Limit);
    LimitAngles(desc);
    desc.driveAngularVelocity = m_TargetAngularVelocity;
    desc.flags = PhysicsKit::kD6SlerpDrive;
    WriteDrives(desc);
    if (!FillJointDesc(desc, false))
        return;
    LoadOrCreate(desc);
    // The owner's present rotation becomes the drive target, replacing one set earlier. This comes
    // after LoadOrCreate because ApplyTargetRotation does nothing without a kit joint.
    if (Transform* transform = GetOwnTransform())
        SetTargetRotation(transform->GetRotation());
}

// The length is taken in double precision: in floats a script's rotation
// with components near 1e20 squared to infinity and was stored as a zero
// quaternion. One that is not finite stores the identity, as a zero one
// does, so that the kit's drive never receives NaN.
void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    const double x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    // The negated comparison also sends a NaN length to the identity branch, since n >= 1e-5 is
    // false for it. Input (0, 0, 0, 2) has length 2 and is stored as (0, 0, 0, 1).
    if (!(n >= 1e-5) || !std::isfinite(n))
        m_TargetRotation = Quaternionf(0, 0, 0, 1);
    else
        m_TargetRotation = Quaternionf(float(x / n), float(y / n), float(z / n), float(w / n));
    ApplyTargetRotation();
}

void CharacterJoint::ApplyTargetRotation()
{
    if (m_Joint == nullptr)
        return;
    // Wrapping the conjugated target in c and its conjugate expresses the turn in another frame. A
    // conjugate equals the inverse for unit quaternions only, so this depends on SetTargetRotation
    // having normalized the target.
    const Quaternionf& c = m_JointFrameRotation;
    m_Joint->SetDriveOrientation(c * Conjugate(m_TargetRotation) * Conjugate(c));
}

void CharacterJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    axis = m_Axis;
    if (SqrMagnitude(axis) < 1e-5f)
        axis = Vector3f(1, 0, 0);
    normal = m_SwingAxis;
    OrthoNormalize(&axis, &normal);
    Transform* transform = GetOwnTransform();
    if (transform == nullptr)
    {
        anchor = m_Anchor;
        return;
    }
    anchor = transform->TransformPoint(m_Anchor);
    axis = transform->TransformDirection(axis);
    normal = transform->TransformDirection(normal);
    Vector3f third = Cross(axis, normal);
    Matrix3x3f rows;
    // Axis, normal and their cross product become the rows, so the matrix takes a world vector to
    // its components along the three joint directions.
    const Vector3f* r[3] = {&axis, &normal, &third};
    for (int row = 0; row < 3; row++)
    {
        rows.Get(row, 0) = r[row]->x;
        rows.Get(row, 1) = r[row]->y;
        rows.Get(row, 2) = r[row]->z;
    }
    Quaternionf m;
    MatrixToQuaternion(rows, m);
    m_JointFrameRotation = m * Conjugate(transform->GetRotation());
}

void CharacterJoint::ReloadAxes(int which)
{
    if (!IsActiveInHierarchy() || m_Joint == nullptr)
        return;
    PhysicsKit::D6JointDesc desc;
    m_Joint->SaveToDesc(desc);
    LimitAngles(desc);
    // The setters pass 1 for a changed axis and 2 for a changed anchor; both axes share 1 because
    // they form one frame.
    SetupAxesAndAnchors(desc, which);
    m_Joint->LoadFromDesc(desc);
}

void CharacterJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ReloadAxes(1);
}

void CharacterJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ReloadAxes(2);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    ReloadAxes(1);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    if (m_Joint == nullptr)
        return;
    PhysicsKit::D6JointDesc desc;
    m_Joint->SaveToDesc(desc);
    LimitAngles(desc);
    // Both twist ends are rewritten though one changed, because the new value may cross the other
    // and need the swap.
    WriteTwistLimits(desc);
    m_Joint->LoadFromDesc(desc);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    if (m_Joint == nullptr)
        return;
    PhysicsKit::D6JointDesc desc;
    m_Joint->SaveToDesc(desc);
    LimitAngles(desc);
    WriteTwistLimits(desc);
    m_Joint->LoadFromDesc(desc);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    if (m_Joint == nullptr)
        return;
    PhysicsKit::D6JointDesc desc;
    m_Joint->SaveToDesc(desc);
    LimitAngles(desc);
    desc.swing1Limit = KitAngularLimit(m_Swing1Limit);
    m_Joint->LoadFromDesc(desc);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    if (m_Joint == nullptr)
        return;
    PhysicsKit::D6JointDesc desc;
    m_Joint->SaveToDesc(desc);
    LimitAngles(desc);
    desc.swing2Limit = KitAngularLimit(m_Swing2Limit);
    m_Joint->LoadFromDesc(desc);
}

void CharacterJoint::SetRotationDrive(const JointDrive& drive)
{
    m_RotationDrive = drive;
    if (m_Joint == nullptr)
        return;
    PhysicsKit::D6JointDesc desc;
    m_Joint->SaveToDesc(desc);
    LimitAngles(desc);
    WriteDrives(desc);
    m_Joint->LoadFromDesc(desc);
}

void CharacterJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    // With no kit joint the velocity just waits in its field until Create copies it into the
    // descriptor.
    if (m_Joint != nullptr)
        m_Joint->SetDriveAngularVelocity(m_TargetAngularVelocity);
}

} // namespace Tavro
