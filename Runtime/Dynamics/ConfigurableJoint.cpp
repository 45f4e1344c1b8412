/*
 * Turns the stored motions, limits, drives and targets of a joint with six degrees of freedom into
 * a kit descriptor and keeps a live kit joint in step with them. Motion, limit, drive and
 * projection setters store the value and run UpdateKitJoint, which reads the live descriptor,
 * overlays the settings and loads it back. Axis and anchor setters go through ReloadAxes, which
 * recomputes frames and leaves the settings alone. Targets are handed straight to the kit joint. A
 * change of the world-space or swap flag releases the joint and runs Create again. Without a kit
 * joint, setters just store, and Create applies the fields later.
 */
#include <cmath>
#include <limits>
#include <utility>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(ConfigurableJoint, kConfigurableJointClassID)
IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

namespace
{
// Angular limits are stored in degrees and reach the kit in radians, so 90 becomes about 1.571; a
// linear limit passes unchanged, as do bounciness, spring and damper.
PhysicsKit::JointLimitSoftDesc KitLimit(const SoftJointLimit& limit, bool angular)
{
    return PhysicsKit::JointLimitSoftDesc{angular ? JointDegreesToRadians(limit.limit) : limit.limit,
                                          limit.bounciness, limit.spring, limit.damper};
}

// The braces fill the kit's drive by position, so the order of these four values has to follow the
// order of its members.
PhysicsKit::JointDriveDesc KitDrive(const JointDrive& drive)
{
    return PhysicsKit::JointDriveDesc{drive.mode, drive.positionSpring, drive.positionDamper, drive.maximumForce};
}
} // namespace

// The frames of the parts in which (1 axes and normals, 2 anchors) change
// places, for a kit joint whose actors are swapped.
void SwapJointFrames(PhysicsKit::JointDesc& desc, int which)
{
    // The bits are the ones ReloadAxes gets from the setters: 1 swaps axes and normals, 2 anchors,
    // 3 both.
    if ((which & 1) != 0)
    {
        std::swap(desc.localAxis[0], desc.localAxis[1]);
        std::swap(desc.localNormal[0], desc.localNormal[1]);
    }
    if ((which & 2) != 0)
        std::swap(desc.localAnchor[0], desc.localAnchor[1]);
}

// Sets the same values as Reset without calling it, so a changed default has to be changed in both
// places.
ConfigurableJoint::ConfigurableJoint(MemLabelId label, ObjectCreationMode mode) : Joint(label, mode)
{
    // Every field starts at its reset value; loading replaces them.
    for (int& motion : m_Motions)
        motion = PhysicsKit::kMotionFree;
    for (SoftJointLimit& limit : m_Limits)
        limit = SoftJointLimit{0.0f, 0.0f, 0.0f, 0.0f};
    // A drive starts with no spring and no damper. Its force limit is the largest finite float, so
    // a spring set later is not capped until a smaller limit is given.
    for (JointDrive& drive : m_Drives)
        drive = JointDrive{0, 0.0f, 0.0f, std::numeric_limits<float>::max()};
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = Vector3f::zero;
    m_TargetRotation = Quaternionf(0, 0, 0, 1);
    m_TargetVelocity = Vector3f::zero;
    m_TargetAngularVelocity = Vector3f::zero;
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

// The base resets its part first. The lines after it touch fields alone; they pass nothing on to
// an existing kit joint.
void ConfigurableJoint::Reset()
{
    Joint::Reset();
    for (int& motion : m_Motions)
        motion = PhysicsKit::kMotionFree;
    for (SoftJointLimit& limit : m_Limits)
        limit = SoftJointLimit{0.0f, 0.0f, 0.0f, 0.0f};
    for (JointDrive& drive : m_Drives)
        drive = JointDrive{0, 0.0f, 0.0f, std::numeric_limits<float>::max()};
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = Vector3f::zero;
    m_TargetRotation = Quaternionf(0, 0, 0, 1);
    m_TargetVelocity = Vector3f::zero;
    m_TargetAngularVelocity = Vector3f::zero;
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

template<class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    // Component's Transfer is called directly, because the fields of Joint are split:
    // TransferLeading and TransferTrailing place them before and after the fields of this class.
    // The order of the calls is the order in the stream, so moving a line changes the data layout.
    Component::Transfer(transfer);
    TransferLeading(transfer, true, true);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    transfer.Transfer(m_Motions[kXMotion], "m_XMotion");
    transfer.Transfer(m_Motions[kYMotion], "m_YMotion");
    transfer.Transfer(m_Motions[kZMotion], "m_ZMotion");
    transfer.Transfer(m_Motions[kAngularXMotion], "m_AngularXMotion");
    transfer.Transfer(m_Motions[kAngularYMotion], "m_AngularYMotion");
    transfer.Transfer(m_Motions[kAngularZMotion], "m_AngularZMotion");
    transfer.Transfer(m_Limits[kLinearLimit], "m_LinearLimit");
    transfer.Transfer(m_Limits[kLowAngularXLimit], "m_LowAngularXLimit");
    transfer.Transfer(m_Limits[kHighAngularXLimit], "m_HighAngularXLimit");
    transfer.Transfer(m_Limits[kAngularYLimit], "m_AngularYLimit");
    transfer.Transfer(m_Limits[kAngularZLimit], "m_AngularZLimit");
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_Drives[kXDrive], "m_XDrive");
    transfer.Transfer(m_Drives[kYDrive], "m_YDrive");
    transfer.Transfer(m_Drives[kZDrive], "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_Drives[kAngularXDrive], "m_AngularXDrive");
    transfer.Transfer(m_Drives[kAngularYZDrive], "m_AngularYZDrive");
    transfer.Transfer(m_Drives[kSlerpDrive], "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    // Two bools come just before; aligning here keeps the fields that follow on an aligned offset.
    // Reader and writer share this function and so agree on the padding.
    transfer.Align();
    TransferTrailing(transfer);
}

// Overwrites settings but no axis, normal, anchor or actor. That lets UpdateKitJoint apply it to a
// descriptor saved from a live joint without moving the joint's frames.
void ConfigurableJoint::ApplyToDesc(PhysicsKit::D6JointDesc& desc) const
{
    desc.xMotion = m_Motions[kXMotion];
    desc.yMotion = m_Motions[kYMotion];
    desc.zMotion = m_Motions[kZMotion];
    // Twist is the rotation about X, swing1 about Y and swing2 about Z. The limits and drives
    // below follow the same mapping and have to change with it.
    desc.swing1Motion = m_Motions[kAngularYMotion];
    desc.swing2Motion = m_Motions[kAngularZMotion];
    desc.twistMotion = m_Motions[kAngularXMotion];
    desc.linearLimit = KitLimit(m_Limits[kLinearLimit], false);
    desc.swing1Limit = KitLimit(m_Limits[kAngularYLimit], true);
    desc.swing2Limit = KitLimit(m_Limits[kAngularZLimit], true);
    desc.twistLimit.low = KitLimit(m_Limits[kLowAngularXLimit], true);
    desc.twistLimit.high = KitLimit(m_Limits[kHighAngularXLimit], true);
    // The kit gets the twist range in ascending order. With low 30 and high -20 the two change
    // places as whole limits, spring and damper included, giving -20 to 30. The stored fields keep
    // the order the user gave.
    if (desc.twistLimit.low.value > desc.twistLimit.high.value)
        std::swap(desc.twistLimit.low, desc.twistLimit.high);
    desc.xDrive = KitDrive(m_Drives[kXDrive]);
    desc.yDrive = KitDrive(m_Drives[kYDrive]);
    desc.zDrive = KitDrive(m_Drives[kZDrive]);
    // One stored drive serves both swing axes.
    desc.swingDrive = KitDrive(m_Drives[kAngularYZDrive]);
    desc.twistDrive = KitDrive(m_Drives[kAngularXDrive]);
    desc.slerpDrive = KitDrive(m_Drives[kSlerpDrive]);
    desc.projectionMode = m_ProjectionMode;
    desc.projectionDistance = m_ProjectionDistance;
    desc.projectionAngle = JointDegreesToRadians(m_ProjectionAngle);
    // Any mode other than 0 selects the slerp flag. Swing, twist and slerp drives are all filled
    // in above whatever the mode is, so a change of mode needs no more than this flag.
    desc.flags = m_RotationDriveMode != 0 ? PhysicsKit::kD6SlerpDrive : 0;
    desc.drivePosition = m_TargetPosition;
    desc.driveOrientation = m_TargetRotation;
    desc.driveLinearVelocity = m_TargetVelocity;
    desc.driveAngularVelocity = m_TargetAngularVelocity;
}

// Saving first brings the actors and frames of the live joint into the descriptor, so just the
// settings change. A broken joint is left as it is; without a joint the fields wait for Create.
void ConfigurableJoint::UpdateKitJoint()
{
    if (m_Joint == nullptr || m_Joint->GetState() == PhysicsKit::kJointBroken)
        return;
    PhysicsKit::D6JointDesc desc;
    m_Joint->SaveToDesc(desc);
    ApplyToDesc(desc);
    m_Joint->LoadFromDesc(desc);
}

// A simulating joint supplies the starting descriptor; otherwise the defaults do. An existing
// joint is reloaded in place, and is replaced by a new one from the scene if it is broken after
// the load.
void ConfigurableJoint::Create()
{
    PhysicsKit::D6JointDesc desc;
    if (m_Joint != nullptr && m_Joint->GetState() == PhysicsKit::kJointSimulating)
        m_Joint->SaveToDesc(desc);
    ApplyToDesc(desc);
    // When the descriptor cannot be filled, any existing kit joint stays untouched.
    if (!FillJointDesc(desc, m_SwapBodies))
        return;
    // Frames computed just now are the own body's first; with swapped
    // bodies they go where the actors are. Frames read back from a live
    // kit joint are in its order already.
    if (m_SwapBodies && m_FramesComputed)
        SwapJointFrames(desc, 3);
    if (m_Joint != nullptr)
    {
        m_Joint->LoadFromDesc(desc);
        if (m_Joint->GetState() != PhysicsKit::kJointBroken)
            return;
        ReleaseKitJoint();
    }
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
        m_Joint = scene->CreateJoint(desc);
}

// Releasing first means Create has no live joint to read frames from and starts from a default
// descriptor. UpdateKitJoint, in contrast, keeps the frames.
void ConfigurableJoint::RebuildKitJoint()
{
    ReleaseKitJoint();
    Create();
}

void ConfigurableJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    axis = m_Axis;
    // The test is on the squared length, so axes shorter than about 0.0032 count as zero and
    // become X: 0.003 squared is 0.000009 and is replaced, 0.004 squared is 0.000016 and is kept.
    // This has to come before the normalization below.
    if (SqrMagnitude(axis) < 1e-5f)
        axis = Vector3f(1, 0, 0);
    normal = m_SecondaryAxis;
    // The axis keeps its direction and the normal is bent to be perpendicular: axis (1, 0, 0) with
    // secondary axis (1, 1, 0) gives normal (0, 1, 0).
    OrthoNormalize(&axis, &normal);
    Transform* transform = GetOwnTransform();
    anchor = transform != nullptr ? transform->TransformPoint(m_Anchor) : m_Anchor;
    // The world-space flag concerns the two directions. The anchor above is taken as local in both
    // modes.
    if (!m_ConfiguredInWorldSpace && transform != nullptr)
    {
        axis = transform->TransformDirection(axis);
        normal = transform->TransformDirection(normal);
    }
}

// The mask is 1 for axis and normal, 2 for the anchor. On an inactive object or without a kit
// joint the new value simply stays in its field.
void ConfigurableJoint::ReloadAxes(int which)
{
    if (!IsActiveInHierarchy() || m_Joint == nullptr)
        return;
    PhysicsKit::D6JointDesc desc;
    m_Joint->SaveToDesc(desc);
    SetupAxesAndAnchors(desc, which);
    // The recomputed frames are the own body's first, while the rest came back from the kit in
    // actor order. Swapping with the same mask turns the new ones and leaves the others.
    if (m_SwapBodies)
        SwapJointFrames(desc, which);
    m_Joint->LoadFromDesc(desc);
}

void ConfigurableJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ReloadAxes(1);
}

void ConfigurableJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ReloadAxes(2);
}

// Uses the same bit as SetAxis, because the axis and the normal are made perpendicular together
// and one cannot be reloaded alone.
void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    ReloadAxes(1);
}

// An index outside 0 to 5 is ignored without a message; the motion value itself is not checked.
// The literal bound has to follow the number of motions.
void ConfigurableJoint::SetMotion(int which, int motion)
{
    if (which < 0 || which >= 6)
        return;
    m_Motions[which] = motion;
    UpdateKitJoint();
}

// There are five limits, so index 4 is the last accepted one.
void ConfigurableJoint::SetLimit(int which, const SoftJointLimit& limit)
{
    if (which < 0 || which >= 5)
        return;
    m_Limits[which] = limit;
    UpdateKitJoint();
}

void ConfigurableJoint::SetDrive(int which, const JointDrive& drive)
{
    if (which < 0 || which >= 6)
        return;
    m_Drives[which] = drive;
    UpdateKitJoint();
}

void ConfigurableJoint::SetRotationDriveMode(int mode)
{
    m_RotationDriveMode = mode;
    UpdateKitJoint();
}

void ConfigurableJoint::SetProjectionMode(int mode)
{
    m_ProjectionMode = mode;
    UpdateKitJoint();
}

void ConfigurableJoint::SetProjectionDistance(float distance)
{
    m_ProjectionDistance = distance;
    UpdateKitJoint();
}

// Kept in degrees; ApplyToDesc converts it for the kit.
void ConfigurableJoint::SetProjectionAngle(float degrees)
{
    m_ProjectionAngle = degrees;
    UpdateKitJoint();
}

// Goes to the kit joint directly, with no descriptor round trip. If there is no joint yet,
// ApplyToDesc delivers the target when Create runs.
void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    if (m_Joint != nullptr)
        m_Joint->SetDrivePosition(m_TargetPosition);
}

// The quaternion is stored and passed on as given, without being normalized here.
void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = rotation;
    if (m_Joint != nullptr)
        m_Joint->SetDriveOrientation(m_TargetRotation);
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = velocity;
    if (m_Joint != nullptr)
        m_Joint->SetDriveLinearVelocity(m_TargetVelocity);
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    if (m_Joint != nullptr)
        m_Joint->SetDriveAngularVelocity(m_TargetAngularVelocity);
}

// The flag changes how CalculateGlobalFrame reads both axes, so frames held by the live joint
// would be stale; hence a rebuild instead of UpdateKitJoint.
void ConfigurableJoint::SetConfiguredInWorldSpace(bool value)
{
    m_ConfiguredInWorldSpace = value;
    RebuildKitJoint();
}

// Swapping changes which body is which actor, and the frames have to change places with them.
void ConfigurableJoint::SetSwapBodies(bool value)
{
    m_SwapBodies = value;
    RebuildKitJoint();
}

} // namespace Tavro
