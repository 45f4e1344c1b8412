/*
 * Checks joint descriptors, keeps a copy in a joint and turns it into a Bullet constraint, or, for
 * distance joints, into forces added before each step. Bind builds the constraint from the stored
 * descriptor and ApplySettings writes limits, motors and drives into it; the setters change the
 * stored copy first, so they also work while nothing is bound. BeforeStep adds what depends on the
 * step length or on current poses: motor impulses, springs, soft limits and distance limits. The
 * stored descriptor, the state and the backend's constraint pointer are shared by all these paths,
 * and each actor keeps a list of the joints that name it.
 */
#include "Platform/PhysicsKit/PhysicsKitBackends.h"

#include <limits>

namespace PhysicsKit
{
// ---- joint descriptors ----

JointDesc::JointDesc(int jointType)
    : type(jointType), maxForce(std::numeric_limits<float>::max()), maxTorque(std::numeric_limits<float>::max()),
      solverExtrapolationFactor(1.0f), useAccelerationSpring(0), userData(nullptr), name(nullptr), jointFlags(2)
{
    for (int side = 0; side < 2; side++)
    {
        // Both actors start null, which IsHeadValid rejects, so a fresh descriptor needs at least
        // one actor before a joint will load it. The axes below are already unit length and
        // perpendicular and pass as they are.
        actor[side] = nullptr;
        localNormal[side] = Vector3f(1, 0, 0);
        localAxis[side] = Vector3f(0, 0, 1);
        localAnchor[side] = Vector3f::zero;
    }
}

// Checks the part shared by all joint types. The float tests are mostly written so that a NaN
// fails them.
bool JointDesc::IsHeadValid() const
{
    // This also catches two null sides, which would tie the world to itself.
    if (actor[0] == actor[1])
        return false;
    for (int side = 0; side < 2; side++)
    {
        // A null side stands for the world and is allowed; a side that names an actor must name a
        // dynamic one.
        if (actor[side] != nullptr && !actor[side]->IsDynamic())
            return false;
    }
    if (type > kD6Joint)
        return false;
    for (int side = 0; side < 2; side++)
    {
        // The tolerance is on the squared length, so lengths from about 0.95 to 1.05 pass. Small
        // errors are harmless because the frame builders orthonormalize the pair again.
        if (std::fabs(SqrMagnitude(localAxis[side]) - 1.0f) > 0.1f ||
            std::fabs(SqrMagnitude(localNormal[side]) - 1.0f) > 0.1f ||
            std::fabs(Dot(localAxis[side], localNormal[side])) > 0.1f)
            return false;
        if (!IsFiniteVector(localAnchor[side]))
            return false;
    }
    // The negated comparison rejects zero, negative values and NaN alike; the default, the largest
    // float, passes.
    if (!(maxForce > 0.0f) || !(maxTorque > 0.0f))
        return false;
    if (!(solverExtrapolationFactor >= 0.5f && solverExtrapolationFactor <= 2.0f))
        return false;
    return useAccelerationSpring == 0 || useAccelerationSpring == 1;
}

// The type field picks the downcast, so it must match the object's real type. The specific checks
// run before the shared ones, and an unknown type is invalid without any cast.
bool JointDesc::IsValid() const
{
    switch (type)
    {
    case kRevoluteJoint:
        return static_cast<const RevoluteJointDesc*>(this)->IsKindValid() && IsHeadValid();
    case kDistanceJoint:
        return static_cast<const DistanceJointDesc*>(this)->IsKindValid() && IsHeadValid();
    case kD6Joint:
        return static_cast<const D6JointDesc*>(this)->IsKindValid() && IsHeadValid();
    }
    return false;
}

RevoluteJointDesc::RevoluteJointDesc()
    : JointDesc(kRevoluteJoint), projectionDistance(1.0f), projectionAngle(0.0872f), flags(0), projectionMode(0)
{
    // Equal low and high values satisfy the ordering test in IsKindValid, so the default limit is
    // valid even though no flag enables it.
    limit.low = limit.high = JointLimitDesc{0.0f, 0.0f, 1.0f};
    motor = MotorDesc{std::numeric_limits<float>::max(), 0.0f, 0};
    spring = SpringDesc{0.0f, 0.0f, 0.0f};
}

namespace
{
bool InUnitRange(float value)
{
    // NaN fails both comparisons and so counts as out of range.
    return value >= 0.0f && value <= 1.0f;
}
} // namespace

bool RevoluteJointDesc::IsKindValid() const
{
    return projectionDistance >= 0.0f && projectionAngle >= 0.02f && InUnitRange(limit.low.restitution) &&
           InUnitRange(limit.high.restitution) && InUnitRange(limit.low.hardness) &&
           InUnitRange(limit.high.hardness) && limit.low.value <= limit.high.value && motor.maxForce >= 0.0f &&
           spring.spring >= 0.0f && spring.damper >= 0.0f;
}

DistanceJointDesc::DistanceJointDesc() : JointDesc(kDistanceJoint), maxDistance(0.0f), minDistance(0.0f), flags(0)
{
    spring = SpringDesc{0.0f, 0.0f, 0.0f};
}

bool DistanceJointDesc::IsKindValid() const
{
    // Both distances are tested even when their flags are off, so an unused one must still be
    // non-negative and not NaN.
    if (!(maxDistance >= 0.0f) || !(minDistance >= 0.0f))
        return false;
    if (flags == (kDistanceMaxEnabled | kDistanceMinEnabled) && minDistance > maxDistance)
        return false;
    return spring.spring >= 0.0f && spring.damper >= 0.0f;
}

D6JointDesc::D6JointDesc()
    : JointDesc(kD6Joint), xMotion(kMotionFree), yMotion(kMotionFree), zMotion(kMotionFree),
      swing1Motion(kMotionFree), swing2Motion(kMotionFree), twistMotion(kMotionFree),
      drivePosition(Vector3f::zero), driveOrientation(0, 0, 0, 1), driveLinearVelocity(Vector3f::zero),
      driveAngularVelocity(Vector3f::zero), projectionMode(0), projectionDistance(0.1f), projectionAngle(0.0872f),
      gearRatio(1.0f), flags(0)
{
    // Every motion starts free and every drive has type 0, so a default joint of this type holds
    // nothing until motions or drives are set.
    const JointLimitSoftDesc none = {0.0f, 0.0f, 0.0f, 0.0f};
    linearLimit = swing1Limit = swing2Limit = none;
    twistLimit.low = twistLimit.high = none;
    const JointDriveDesc off = {0, 0.0f, 0.0f, std::numeric_limits<float>::max()};
    xDrive = yDrive = zDrive = swingDrive = twistDrive = slerpDrive = off;
}

bool D6JointDesc::IsKindValid() const
{
    const float pi = 3.1415927f, halfPi = 1.5707964f;
    // A slerp drive turns all three angular axes together, so none of them may be locked.
    if ((flags & kD6SlerpDrive) != 0 &&
        (swing1Motion == kMotionLocked || swing2Motion == kMotionLocked || twistMotion == kMotionLocked))
        return false;
    // Limit values count only while their motion is limited; a free or locked axis may carry
    // anything here.
    if (swing1Motion == kMotionLimited && !(swing1Limit.value >= 0.0f && swing1Limit.value <= pi))
        return false;
    if (swing2Motion == kMotionLimited && !(swing2Limit.value >= 0.0f && swing2Limit.value <= pi))
        return false;
    if (twistMotion == kMotionLimited &&
        !(twistLimit.low.value >= -pi && twistLimit.high.value <= pi && twistLimit.low.value <= twistLimit.high.value))
        return false;
    // A limited swing beside a free one may open to a quarter turn at most. For example, a swing 1
    // limit of 2.0 is refused with swing 2 free but accepted with swing 2 limited or locked.
    if (swing1Motion == kMotionLimited && swing2Motion == kMotionFree && swing1Limit.value > halfPi)
        return false;
    if (swing2Motion == kMotionLimited && swing1Motion == kMotionFree && swing2Limit.value > halfPi)
        return false;
    if ((flags & kD6Gearing) != 0 && twistMotion == kMotionLocked)
        return false;
    return true;
}

namespace
{
// A side's joint frame in its actor's space: the anchor, the primary axis
// and the normal as the first two axes.
btTransform FrameOf(const JointDesc& desc, int side)
{
    Vector3f axis = desc.localAxis[side], normal = desc.localNormal[side];
    OrthoNormalize(&axis, &normal);
    // Axis, normal and third form a right-handed set in that order. With the default axis (0, 0,
    // 1) and normal (1, 0, 0), third is (0, 1, 0).
    Vector3f third = Cross(axis, normal);
    // Bullet's matrix constructor takes rows, so each vector is spread over three rows to become a
    // column. BeforeStep relies on this when it reads column i as the direction of linear axis i.
    btMatrix3x3 basis(axis.x, normal.x, third.x, axis.y, normal.y, third.y, axis.z, normal.z, third.z);
    return btTransform(basis, ToBt(desc.localAnchor[side]));
}

// The hinge turns about its frame's z axis: axis as z, normal as x.
btTransform HingeFrameOf(const JointDesc& desc, int side)
{
    Vector3f axis = desc.localAxis[side], normal = desc.localNormal[side];
    OrthoNormalize(&axis, &normal);
    Vector3f third = Cross(axis, normal);
    // The same three vectors as in FrameOf, reordered to normal, third, axis. The set stays
    // right-handed, since normal x third gives axis.
    btMatrix3x3 basis(normal.x, third.x, axis.x, normal.y, third.y, axis.y, normal.z, third.z, axis.z);
    return btTransform(basis, ToBt(desc.localAnchor[side]));
}

// A null actor is the world and gets a default Pose, so callers need no special case for a side
// without an actor.
Pose ActorPoseOf(const Actor* actor)
{
    return actor != nullptr ? actor->GetGlobalPose() : Pose();
}
} // namespace

// Stores the descriptor and registers with its actors but binds nothing; the joint stays unbound
// until Bind or LoadFromDesc. The descriptor must really be of the class its type names, because
// Store downcasts it.
Joint::Joint(Scene& scene, const JointDesc& desc) : m_Scene(&scene), m_Type(desc.type), m_State(kJointUnbound),
                                                   m_Backend(new Backend())
{
    m_Backend->constraint = nullptr;
    m_Backend->dangling = false;
    m_Backend->appliedForce = 0.0f;
    // Store first unregisters from the actors of the old descriptor. The stored descriptors still
    // hold null actors here, so that pass finds nothing; m_Type must already be set for it to pick
    // the right one.
    Store(desc);
}

Joint::~Joint()
{
    // The constraint must leave the world before the backend goes, because the backend owns both
    // the pointer to it and the feedback block it writes to.
    Unbind();
    for (int side = 0; side < 2; side++)
    {
        // Without this the actor's list would keep a dangling pointer to the joint.
        if (Actor* actor = Desc().actor[side])
            actor->m_Joints.erase(std::remove(actor->m_Joints.begin(), actor->m_Joints.end(), this),
                                  actor->m_Joints.end());
    }
    delete m_Backend;
}

// Returns the one stored descriptor that m_Type makes current; the others stay at their defaults.
// Anything that is neither revolute nor distance is treated as D6.
const JointDesc& Joint::Desc() const
{
    switch (m_Type)
    {
    case kRevoluteJoint:
        return m_Revolute;
    case kDistanceJoint:
        return m_Distance;
    default:
        return m_D6;
    }
}

JointDesc& Joint::Desc()
{
    // The cast back is valid because this overload runs only on a non-const Joint, so the object
    // behind the reference is not const.
    return const_cast<JointDesc&>(static_cast<const Joint*>(this)->Desc());
}

// Replaces the stored descriptor and keeps the actors' joint lists in step with it. It leaves the
// Bullet constraint alone, so a caller with a bound joint must unbind first and bind again
// afterwards.
void Joint::Store(const JointDesc& desc)
{
    for (int side = 0; side < 2; side++)
    {
        // This must come before the copy, as the old actors are known only from the old
        // descriptor. An actor named by both the old and the new one is removed and added again,
        // so it is listed once.
        if (Actor* actor = Desc().actor[side])
            actor->m_Joints.erase(std::remove(actor->m_Joints.begin(), actor->m_Joints.end(), this),
                                  actor->m_Joints.end());
    }
    switch (m_Type)
    {
    case kRevoluteJoint:
        m_Revolute = static_cast<const RevoluteJointDesc&>(desc);
        break;
    case kDistanceJoint:
        m_Distance = static_cast<const DistanceJointDesc&>(desc);
        break;
    default:
        m_D6 = static_cast<const D6JointDesc&>(desc);
        break;
    }
    for (int side = 0; side < 2; side++)
    {
        if (Actor* actor = Desc().actor[side])
            actor->m_Joints.push_back(this);
    }
}

void Joint::SaveToDesc(JointDesc& desc) const
{
    // A mismatch leaves the caller's descriptor untouched; the downcast below would otherwise
    // write past a smaller object.
    if (desc.type != m_Type)
        return;
    switch (m_Type)
    {
    case kRevoluteJoint:
        static_cast<RevoluteJointDesc&>(desc) = m_Revolute;
        break;
    case kDistanceJoint:
        static_cast<DistanceJointDesc&>(desc) = m_Distance;
        break;
    default:
        static_cast<D6JointDesc&>(desc) = m_D6;
        break;
    }
}

// Replaces the whole setup of a joint with a descriptor of the same type. A broken joint cannot be
// revived this way, and a refused descriptor leaves the old setup and constraint in place.
bool Joint::LoadFromDesc(const JointDesc& desc)
{
    if (desc.type != m_Type || m_State == kJointBroken || !desc.IsValid())
        return false;
    Unbind();
    Store(desc);
    // The new descriptor names its actors afresh, so the mark left by ForgetActor no longer
    // applies; with it still set, Bind would return early.
    m_Backend->dangling = false;
    Bind();
    // True means the descriptor was accepted. Bind may still have left the joint unbound if one of
    // its actors has no body.
    return true;
}

void Joint::SetBreakable(float maxForce, float maxTorque)
{
    Desc().maxForce = maxForce;
    Desc().maxTorque = maxTorque;
}

// Builds the constraint from the stored descriptor. It may be called again at any time, since it
// drops the previous constraint first. Broken and dangling joints end up with no constraint and
// keep their state.
void Joint::Bind()
{
    Unbind();
    if (m_State == kJointBroken || m_Backend->dangling)
        return;
    // Set before the bodies are looked up, so that the early return for a missing body leaves the
    // joint unbound rather than simulating.
    m_State = kJointUnbound;
    const JointDesc& desc = Desc();
    btRigidBody* bodies[2];
    for (int side = 0; side < 2; side++)
    {
        Actor* actor = desc.actor[side];
        // Bullet constraints need two bodies; its shared fixed body, which has no mass, takes the
        // place of the world.
        bodies[side] = actor != nullptr ? actor->m_Backend->body : &btTypedConstraint::getFixedBody();
        if (bodies[side] == nullptr)
            return;
    }
    m_State = kJointSimulating;
    // A distance joint has no Bullet constraint. It counts as simulating with a null constraint
    // pointer, and BeforeStep does its work.
    if (m_Type == kDistanceJoint)
        return;
    // Frames go from actor space into the bodies' mass frames.
    btTransform frames[2];
    for (int side = 0; side < 2; side++)
    {
        btTransform frame = m_Type == kRevoluteJoint ? HingeFrameOf(desc, side) : FrameOf(desc, side);
        Actor* actor = desc.actor[side];
        // Bullet places a body's origin at its centre of mass. With an unrotated mass frame at (0,
        // 1, 0), an anchor at (0, 3, 0) in the actor becomes (0, 2, 0) in the body. The world side
        // needs no such change.
        frames[side] = actor != nullptr ? ToBt(actor->m_Body.massLocalPose.Inverse()) * frame : frame;
    }
    btTypedConstraint* constraint;
    if (m_Type == kRevoluteJoint)
        constraint = new btHingeConstraint(*bodies[0], *bodies[1], frames[0], frames[1]);
    else
        constraint = new btGeneric6DofSpring2Constraint(*bodies[0], *bodies[1], frames[0], frames[1], RO_XYZ);
    // Lets code that holds just the Bullet constraint find this joint again.
    constraint->setUserConstraintPtr(this);
    // Bullet keeps this pointer and writes the solved loads through it, so the block lives in the
    // backend, which outlasts the constraint. Clearing it below keeps loads of an earlier binding
    // out of MeasureLoad.
    constraint->setJointFeedback(&m_Backend->feedback);
    m_Backend->feedback.m_appliedForceBodyA.setZero();
    m_Backend->feedback.m_appliedTorqueBodyA.setZero();
    m_Backend->constraint = constraint;
    // Needs the constraint pointer set just above, else it returns at once. Running it before the
    // constraint joins the world means no step sees default limits.
    ApplySettings();
    // Joint flag 1 lets the two actors collide.
    m_Scene->GetBackend().world.addConstraint(constraint, (desc.jointFlags & 1) == 0);
    for (int side = 0; side < 2; side++)
    {
        // A sleeping body would not respond to the new constraint until something else woke it.
        if (desc.actor[side] != nullptr)
            desc.actor[side]->WakeUp();
    }
}

// Does nothing without a constraint, so it can be called repeatedly. It leaves m_State as it is;
// callers that need another state set it themselves.
void Joint::Unbind()
{
    if (m_Backend->constraint == nullptr)
        return;
    // The world holds a plain pointer to the constraint, so removal has to come before the delete.
    m_Scene->GetBackend().world.removeConstraint(m_Backend->constraint);
    delete m_Backend->constraint;
    m_Backend->constraint = nullptr;
}

// Cuts the joint loose from an actor. The actor's own joint list is not changed here, so that
// remains with the caller.
void Joint::ForgetActor(const Actor& actor)
{
    Unbind();
    for (int side = 0; side < 2; side++)
    {
        if (Desc().actor[side] == &actor)
            Desc().actor[side] = nullptr;
    }
    // A null side otherwise means the world, so a later Bind would pin the remaining actor to a
    // fixed point. This mark prevents that until LoadFromDesc supplies new actors.
    m_Backend->dangling = true;
    if (m_State != kJointBroken)
        m_State = kJointUnbound;
}

// Writes every stored setting into the live constraint. Without a constraint it does nothing, and
// the stored values take effect at the next Bind. Distance joints have no constraint and so leave
// here too.
void Joint::ApplySettings()
{
    btTypedConstraint* constraint = m_Backend->constraint;
    if (constraint == nullptr)
        return;
    if (m_Type == kRevoluteJoint)
    {
        btHingeConstraint& hinge = *static_cast<btHingeConstraint*>(constraint);
        if ((m_Revolute.flags & kRevoluteLimitEnabled) != 0)
        {
            // Bullet's hinge bounces off its stops by its relaxation factor
            // and pulls back into them by the stop's error reduction: the
            // limits' restitution and hardness (full hardness is Bullet's
            // usual reduction). Its bias factor scales both, so it stays 1.
            float restitution = std::max(m_Revolute.limit.low.restitution, m_Revolute.limit.high.restitution);
            // One hinge limit serves both stops, so the bouncier restitution and the softer
            // hardness win. Hardness 0.5, for example, gives an error reduction of 0.1.
            float hardness = std::min(m_Revolute.limit.low.hardness, m_Revolute.limit.high.hardness);
            hinge.setLimit(m_Revolute.limit.low.value, m_Revolute.limit.high.value, 0.9f, 1.0f, restitution);
            hinge.setParam(BT_CONSTRAINT_STOP_ERP, 0.2f * std::min(std::max(hardness, 0.0f), 1.0f));
        }
        else
            hinge.setLimit(1.0f, -1.0f);
        // An enabled motor is left to BeforeStep, because its largest impulse depends on the step
        // length.
        if ((m_Revolute.flags & kRevoluteMotorEnabled) == 0)
            hinge.enableMotor(false);
        return;
    }
    btGeneric6DofSpring2Constraint& d6 = *static_cast<btGeneric6DofSpring2Constraint*>(constraint);
    const int linear[3] = {m_D6.xMotion, m_D6.yMotion, m_D6.zMotion};
    const float limit = m_D6.linearLimit.value;
    for (int i = 0; i < 3; i++)
    {
        // Bullet reads equal limits as locked and a low limit above the high one as free, hence
        // (0, 0) and (1, -1).
        if (linear[i] == kMotionLocked)
            d6.setLimit(i, 0, 0);
        else if (linear[i] == kMotionLimited && m_D6.linearLimit.spring > 0.0f)
            d6.setLimit(i, 1, -1); // soft: the spring of BeforeStep holds it
        else if (linear[i] == kMotionLimited)
            d6.setLimit(i, -limit, limit);
        else
            d6.setLimit(i, 1, -1);
        d6.setBounce(i, m_D6.linearLimit.restitution);
    }
    // Twist about x; swing 1 about y, which Bullet keeps inside a quarter
    // turn; swing 2 about z.
    const int angular[3] = {m_D6.twistMotion, m_D6.swing1Motion, m_D6.swing2Motion};
    // The swing 1 bound stops 0.01 short of a quarter turn. A limit of 2.0 becomes 1.5607964
    // either way, while swing 2 keeps its 2.0.
    const float lows[3] = {m_D6.twistLimit.low.value, -std::min(m_D6.swing1Limit.value, 1.5607964f),
                           -m_D6.swing2Limit.value};
    const float highs[3] = {m_D6.twistLimit.high.value, std::min(m_D6.swing1Limit.value, 1.5607964f),
                            m_D6.swing2Limit.value};
    const float bounces[3] = {std::max(m_D6.twistLimit.low.restitution, m_D6.twistLimit.high.restitution),
                              m_D6.swing1Limit.restitution, m_D6.swing2Limit.restitution};
    for (int i = 0; i < 3; i++)
    {
        if (angular[i] == kMotionLocked)
            d6.setLimit(3 + i, 0, 0);
        else if (angular[i] == kMotionLimited && i == 0 && AngularLimitIsSoft(0) &&
                 !(m_D6.twistLimit.low.spring > 0.0f && m_D6.twistLimit.high.spring > 0.0f))
        {
            // One soft twist side: the other keeps its hard stop.
            const bool lowSoft = m_D6.twistLimit.low.spring > 0.0f;
            // With a soft low side at -0.5 and a hard high side at 0.8, Bullet gets the range from
            // -pi to 0.8, and the spring in ApplyAngularSoftLimits handles angles below -0.5. This
            // case must be tested before the general soft one, which would free both sides.
            d6.setLimit(3, lowSoft ? -SIMD_PI : lows[0], lowSoft ? highs[0] : SIMD_PI);
        }
        else if (angular[i] == kMotionLimited && AngularLimitIsSoft(i))
            d6.setLimit(3 + i, 1, -1); // soft: the axis spring of BeforeStep holds it
        else if (angular[i] == kMotionLimited)
            d6.setLimit(3 + i, lows[i], highs[i]);
        else
            d6.setLimit(3 + i, 1, -1);
        d6.setBounce(3 + i, bounces[i]);
    }
    const bool slerp = (m_D6.flags & kD6SlerpDrive) != 0;
    // Indexed as Bullet numbers its axes: 0 to 2 linear, 3 twist, 4 and 5 the swings. Both swings
    // share one drive, and a slerp drive replaces all three angular ones. SetDriveSpring uses the
    // same table, so the two must stay alike.
    const JointDriveDesc* drives[6] = {&m_D6.xDrive, &m_D6.yDrive, &m_D6.zDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.twistDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.swingDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.swingDrive};
    const float velocities[6] = {m_D6.driveLinearVelocity.x,  m_D6.driveLinearVelocity.y,
                                 m_D6.driveLinearVelocity.z,  m_D6.driveAngularVelocity.x,
                                 m_D6.driveAngularVelocity.y, m_D6.driveAngularVelocity.z};
    for (int i = 0; i < 6; i++)
    {
        const JointDriveDesc& drive = *drives[i];
        // This hands an angular axis back to its drive even if a soft limit was using the spring;
        // the next BeforeStep checks the limit again.
        SetDriveSpring(i);
        // The drive type is a set of bits, so an axis can have a position spring and a velocity
        // motor at once.
        bool velocity = (drive.driveType & kDriveVelocity) != 0;
        d6.enableMotor(i, velocity);
        if (velocity)
        {
            d6.setTargetVelocity(i, velocities[i]);
            d6.setMaxMotorForce(i, drive.forceLimit);
        }
    }
}

// Takes 0 for twist, 1 for swing 1 and 2 for swing 2. A limit is soft only through a positive
// spring; damping alone leaves it hard. For twist, one soft side is enough.
bool Joint::AngularLimitIsSoft(int axis) const
{
    const JointLimitSoftDesc* limits[3] = {&m_D6.twistLimit.low, &m_D6.swing1Limit, &m_D6.swing2Limit};
    if (axis == 0)
        return m_D6.twistLimit.low.spring > 0.0f || m_D6.twistLimit.high.spring > 0.0f;
    return limits[axis]->spring > 0.0f;
}

// Sets the spring of one axis, 0 to 5, from its position drive, or turns it off. A D6 constraint
// must be bound, as the pointer is used unchecked.
void Joint::SetDriveSpring(int axis)
{
    btGeneric6DofSpring2Constraint& d6 = *static_cast<btGeneric6DofSpring2Constraint*>(m_Backend->constraint);
    const bool slerp = (m_D6.flags & kD6SlerpDrive) != 0;
    const JointDriveDesc* drives[6] = {&m_D6.xDrive, &m_D6.yDrive, &m_D6.zDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.twistDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.swingDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.swingDrive};
    const JointDriveDesc& drive = *drives[axis];
    const bool position = (drive.driveType & kDrivePosition) != 0 && drive.spring > 0.0f;
    d6.enableSpring(axis, position);
    if (!position)
        return;
    float target = 0.0f;
    if (axis < 3)
        target = axis == 0 ? m_D6.drivePosition.x : (axis == 1 ? m_D6.drivePosition.y : m_D6.drivePosition.z);
    else
    {
        // The angles use the same XYZ order the constraint was created with, so each component is
        // the target of one axis: axis 4 takes angles[1].
        btVector3 angles(0, 0, 0);
        btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(Normalize(m_D6.driveOrientation))),
                                                         angles);
        target = float(angles[axis - 3]);
    }
    d6.setStiffness(axis, drive.spring);
    d6.setDamping(axis, drive.damping);
    d6.setEquilibriumPoint(axis, target);
}

void Joint::ApplyAngularSoftLimits()
{
    // A limited angular motion whose soft limit has a spring is free in
    // Bullet (ApplySettings). Past the limit the constraint's own spring on
    // that axis pulls it back to the limit with the limit's spring and
    // damper; inside it the axis spring is the drive's again.
    const int motions[3] = {m_D6.twistMotion, m_D6.swing1Motion, m_D6.swing2Motion};
    btGeneric6DofSpring2Constraint* d6 = nullptr;
    for (int i = 0; i < 3; i++)
    {
        if (motions[i] != kMotionLimited || !AngularLimitIsSoft(i))
            continue;
        if (d6 == nullptr)
        {
            d6 = static_cast<btGeneric6DofSpring2Constraint*>(m_Backend->constraint);
            // Bullet keeps the angles it last computed. This refreshes them from the bodies'
            // present poses, once and only if some axis has a soft limit.
            d6->calculateTransforms();
        }
        const float angle = float(d6->getAngle(i));
        JointLimitSoftDesc limit;
        // Each twist side has its own spring, and the sign of the angle picks the side.
        if (i == 0)
            limit = angle < 0.0f ? m_D6.twistLimit.low : m_D6.twistLimit.high;
        else
        {
            // Swing 1 stays inside the quarter turn Bullet's y angle spans.
            limit = i == 1 ? m_D6.swing1Limit : m_D6.swing2Limit;
            const float bound = i == 1 ? std::min(limit.value, 1.5607964f) : limit.value;
            // A swing limit is symmetric, so its bound takes the sign of the angle. With a limit
            // of 0.4 and an angle of -0.6 it becomes -0.4; the angle is past it and the spring
            // pulls back to -0.4.
            limit.value = angle < 0.0f ? -bound : bound;
        }
        const bool past = angle < 0.0f ? angle < limit.value : angle > limit.value;
        if (!past || !(limit.spring > 0.0f))
        {
            // Restores the drive once the angle is back inside, since the axis has one spring for
            // both uses. A hard twist side lands here too, as its spring is zero.
            SetDriveSpring(3 + i);
            continue;
        }
        d6->enableSpring(3 + i, true);
        d6->setStiffness(3 + i, limit.spring);
        d6->setDamping(3 + i, std::max(limit.damping, 0.0f));
        d6->setEquilibriumPoint(3 + i, limit.value);
    }
}

void Joint::SetLimits(const JointLimitPairDesc& limits)
{
    if (m_Type != kRevoluteJoint)
        return;
    // The stored copy changes whether or not the joint is bound; an existing hinge gets the new
    // limits at once.
    m_Revolute.limit = limits;
    ApplySettings();
}

void Joint::SetMotor(const MotorDesc& motor)
{
    if (m_Type != kRevoluteJoint)
        return;
    m_Revolute.motor = motor;
    ApplySettings();
}

void Joint::SetSpring(const SpringDesc& spring)
{
    if (m_Type != kRevoluteJoint)
        return;
    // No ApplySettings is needed, because BeforeStep reads the spring anew each step and applies
    // it as a torque.
    m_Revolute.spring = spring;
}

uint32_t Joint::GetFlags() const
{
    return m_Type == kRevoluteJoint ? m_Revolute.flags : 0;
}

void Joint::SetFlags(uint32_t flags)
{
    if (m_Type != kRevoluteJoint)
        return;
    m_Revolute.flags = flags;
    ApplySettings();
}

namespace
{
// World axis and normal of a revolute side.
void HingeAxes(const JointDesc& desc, int side, Vector3f& axis, Vector3f& normal)
{
    axis = desc.localAxis[side];
    normal = desc.localNormal[side];
    OrthoNormalize(&axis, &normal);
    // The rotation comes from the actor's current pose, so the results are valid only for the
    // moment of the call.
    Quaternionf rotation = ActorPoseOf(desc.actor[side]).rotation;
    axis = RotateVectorByQuat(rotation, axis);
    normal = RotateVectorByQuat(rotation, normal);
}
} // namespace

// Measures the turn of side 0 against side 1 about side 0's axis. The result lies between -pi and
// pi and does not count full turns; a joint that is not a simulating hinge gives 0.
float Joint::GetAngle() const
{
    if (m_Type != kRevoluteJoint || m_State != kJointSimulating)
        return 0.0f;
    Vector3f axis0, normal0, axis1, normal1;
    HingeAxes(m_Revolute, 0, axis0, normal0);
    HingeAxes(m_Revolute, 1, axis1, normal1);
    // With the axis along z, normal1 at (1, 0, 0) and normal0 at (0, 1, 0), the sine part is 1 and
    // the cosine part 0, so the angle is a positive quarter turn.
    return std::atan2(Dot(Cross(normal1, normal0), axis0), Dot(normal0, normal1));
}

float Joint::GetVelocity() const
{
    if (m_Type != kRevoluteJoint || m_State != kJointSimulating)
        return 0.0f;
    Vector3f axis, normal;
    HingeAxes(m_Revolute, 0, axis, normal);
    Vector3f w0 = m_Revolute.actor[0] != nullptr ? m_Revolute.actor[0]->GetAngularVelocity() : Vector3f::zero;
    Vector3f w1 = m_Revolute.actor[1] != nullptr ? m_Revolute.actor[1]->GetAngularVelocity() : Vector3f::zero;
    // Side 0 relative to side 1, the same sense as GetAngle. The hinge spring in BeforeStep
    // combines the two and needs their signs to agree.
    return Dot(w0 - w1, axis);
}

void Joint::SetDrivePosition(const Vector3f& position)
{
    if (m_Type != kD6Joint)
        return;
    m_D6.drivePosition = position;
    // Reapplies all settings, not just the target, so it also resets the angular springs to their
    // drives until the next BeforeStep.
    ApplySettings();
}

void Joint::SetDriveOrientation(const Quaternionf& orientation)
{
    if (m_Type != kD6Joint)
        return;
    m_D6.driveOrientation = orientation;
    ApplySettings();
}

void Joint::SetDriveLinearVelocity(const Vector3f& velocity)
{
    if (m_Type != kD6Joint)
        return;
    m_D6.driveLinearVelocity = velocity;
    ApplySettings();
}

void Joint::SetDriveAngularVelocity(const Vector3f& velocity)
{
    if (m_Type != kD6Joint)
        return;
    m_D6.driveAngularVelocity = velocity;
    ApplySettings();
}

// Zero means the actor has no wish of its own; BeforeStep then takes the other side's count or the
// solver's default.
int SolverIterationsOf(const Actor* actor)
{
    if (actor == nullptr || !actor->HasBody())
        return 0;
    return std::max(actor->GetSolverIterationCount(), 0);
}

// What the simulation's constraints do not cover: the hinge's motor impulse
// for this step, its free spin and spring, and the distance joint.

void Joint::Project()
{
    // Distance joints keep mode 0 and so are never projected. Any other mode is treated alike, and
    // only the anchor gap is corrected, not the angle.
    int mode = 0;
    float distance = 0.0f;
    if (m_Type == kRevoluteJoint)
        mode = m_Revolute.projectionMode, distance = m_Revolute.projectionDistance;
    else if (m_Type == kD6Joint)
        mode = m_D6.projectionMode, distance = m_D6.projectionDistance;
    if (mode == 0 || m_State != kJointSimulating || m_Backend->constraint == nullptr)
        return;
    const JointDesc& desc = Desc();
    const Vector3f anchor0 = ActorPoseOf(desc.actor[0]).Apply(desc.localAnchor[0]);
    const Vector3f anchor1 = ActorPoseOf(desc.actor[1]).Apply(desc.localAnchor[1]);
    const Vector3f gap = anchor1 - anchor0;
    const float length = Magnitude(gap);
    const float tolerance = std::max(distance, 0.0f);
    // Past this test the length is above zero, so the division below is defined. With a gap of 0.5
    // and a tolerance of 0.1 the factor is 0.8: the body moves 0.4 and the tolerance remains.
    if (!(length > tolerance))
        return;
    // The joint's own body moves to its partner; a body held by a static or
    // kinematic one has nothing else to move.
    const Vector3f shift = gap * (1.0f - tolerance / length);
    auto movable = [](const Actor* actor) { return actor != nullptr && actor->HasBody() && !actor->m_Kinematic; };
    // The gap runs from anchor 0 to anchor 1, so body 0 moves along it and body 1 against it. Just
    // one of them moves; moving both by the full shift would open the gap again.
    if (movable(desc.actor[0]))
        desc.actor[0]->SetGlobalPosition(desc.actor[0]->GetGlobalPose().position + shift);
    else if (movable(desc.actor[1]))
        desc.actor[1]->SetGlobalPosition(desc.actor[1]->GetGlobalPose().position - shift);
}

void Joint::BeforeStep(float dt)
{
    if (m_State != kJointSimulating)
        return;
    // The joint is solved as often as the more demanding of its bodies asks.
    if (btTypedConstraint* constraint = m_Backend->constraint)
    {
        const int iterations =
            std::max(SolverIterationsOf(Desc().actor[0]), SolverIterationsOf(Desc().actor[1]));
        // Bullet takes -1 as no override and falls back to the solver's own iteration count.
        constraint->setOverrideNumSolverIterations(iterations > 0 ? iterations : -1);
    }
    if (m_Type == kD6Joint)
    {
        // Must run before the linear part, which returns early when the linear limit has no
        // spring.
        ApplyAngularSoftLimits();
        // A limited linear motion whose soft limit has a spring is free in
        // Bullet (ApplySettings); past the limit the spring and damper pull
        // the anchors back along that axis of side 1's frame.
        const JointLimitSoftDesc& soft = m_D6.linearLimit;
        if (!(soft.spring > 0.0f))
            return;
        const int motions[3] = {m_D6.xMotion, m_D6.yMotion, m_D6.zMotion};
        const btTransform frame = FrameOf(m_D6, 1);
        const Pose pose1 = ActorPoseOf(m_D6.actor[1]);
        const Vector3f anchor0 = ActorPoseOf(m_D6.actor[0]).Apply(m_D6.localAnchor[0]);
        const Vector3f anchor1 = pose1.Apply(m_D6.localAnchor[1]);
        // Velocity of anchor 0 relative to anchor 1; a world side adds nothing.
        Vector3f velocity = Vector3f::zero;
        if (m_D6.actor[0] != nullptr)
            velocity += m_D6.actor[0]->GetPointVelocity(anchor0);
        if (m_D6.actor[1] != nullptr)
            velocity -= m_D6.actor[1]->GetPointVelocity(anchor1);
        for (int i = 0; i < 3; i++)
        {
            if (motions[i] != kMotionLimited)
                continue;
            // The frame's columns are in actor 1's space, so the actor's rotation takes them to
            // world space.
            const Vector3f axis = RotateVectorByQuat(pose1.rotation, FromBt(frame.getBasis().getColumn(i)));
            const float offset = Dot(anchor0 - anchor1, axis);
            // The excess is signed and zero inside the limit. With a limit of 0.2 and an offset of
            // -0.5 it is -0.3; a spring of 100 then pushes actor 0 by +30 along the axis and actor
            // 1 by the opposite.
            const float excess = offset > soft.value ? offset - soft.value
                                                     : (offset < -soft.value ? offset + soft.value : 0.0f);
            // Inside the limit the damper must not act either, or free motion would be slowed.
            if (excess == 0.0f)
                continue;
            const Vector3f force = axis * -(soft.spring * excess + std::max(soft.damping, 0.0f) * Dot(velocity, axis));
            if (m_D6.actor[0] != nullptr)
                m_D6.actor[0]->AddForceAtPos(force, anchor0, kForce, true);
            if (m_D6.actor[1] != nullptr)
                m_D6.actor[1]->AddForceAtPos(-force, anchor1, kForce, true);
        }
        (void)dt;
        return;
    }
    if (m_Type == kRevoluteJoint)
    {
        // A simulating hinge has a constraint, because Bind sets that state and then builds one,
        // so the pointer needs no test here.
        btHingeConstraint& hinge = *static_cast<btHingeConstraint*>(m_Backend->constraint);
        const uint32_t flags = m_Revolute.flags;
        Vector3f axis, normal;
        HingeAxes(m_Revolute, 0, axis, normal);
        if ((flags & kRevoluteMotorEnabled) != 0)
        {
            const MotorDesc& motor = m_Revolute.motor;
            float velocity = GetVelocity();
            // A free-spinning motor only drives; it never brakes.
            bool coasting = motor.freeSpin != 0 && ((motor.velTarget >= 0.0f && velocity > motor.velTarget) ||
                                                    (motor.velTarget < 0.0f && velocity < motor.velTarget));
            // Bullet expects an impulse per step, hence force times dt: a maximum of 50 at a step
            // of 0.02 allows 1.0. This runs every step, so changes to dt or to coasting take
            // effect at once.
            hinge.enableAngularMotor(!coasting, motor.velTarget, motor.maxForce * dt);
        }
        if ((flags & kRevoluteSpringEnabled) != 0 && m_Revolute.spring.spring + m_Revolute.spring.damper > 0.0f)
        {
            // The torque opposes both the distance from the target angle and the turning speed.
            // Actors 0 and 1 get it with opposite signs, matching GetAngle's sense. A damper
            // without a spring also works.
            float torque = -(m_Revolute.spring.spring * (GetAngle() - m_Revolute.spring.targetValue) +
                             m_Revolute.spring.damper * GetVelocity());
            if (m_Revolute.actor[0] != nullptr)
                m_Revolute.actor[0]->AddTorque(axis * torque, kForce, false);
            if (m_Revolute.actor[1] != nullptr)
                m_Revolute.actor[1]->AddTorque(axis * -torque, kForce, false);
        }
        return;
    }
    if (m_Type != kDistanceJoint)
        return;
    // The distance between the anchors is kept inside the limits, softly
    // with the spring, else by an impulse that stops the separation.
    Actor* a = m_Distance.actor[0];
    Actor* b = m_Distance.actor[1];
    Vector3f pa = ActorPoseOf(a).Apply(m_Distance.localAnchor[0]);
    Vector3f pb = ActorPoseOf(b).Apply(m_Distance.localAnchor[1]);
    Vector3f delta = pa - pb;
    float distance = Magnitude(delta);
    // Cleared before the early returns, so a slack joint reports no load from an earlier step.
    m_Backend->appliedForce = 0.0f;
    // Coincident anchors give no direction to push along, and the division below would fail.
    if (!(distance > 1e-6f))
        return;
    Vector3f dir = delta / distance;
    // Positive when the anchors are too far apart, negative when they are too close, and zero when
    // nothing needs doing.
    float excess = 0.0f;
    if ((m_Distance.flags & kDistanceMaxEnabled) != 0 && distance > m_Distance.maxDistance)
        excess = distance - m_Distance.maxDistance;
    else if ((m_Distance.flags & kDistanceMinEnabled) != 0 && distance < m_Distance.minDistance)
        excess = distance - m_Distance.minDistance;
    if (excess == 0.0f)
        return;
    Vector3f va = a != nullptr ? a->GetPointVelocity(pa) : Vector3f::zero;
    Vector3f vb = b != nullptr ? b->GetPointVelocity(pb) : Vector3f::zero;
    // Positive while the anchors move apart, since dir points from b's anchor to a's.
    float closing = Dot(va - vb, dir);
    float force;
    if ((m_Distance.flags & kDistanceSpringEnabled) != 0)
        force = -(m_Distance.spring.spring * excess + m_Distance.spring.damper * closing);
    else
    {
        float inverseMass = 0.0f;
        for (Actor* actor : {a, b})
        {
            if (actor != nullptr && actor->m_Backend->body != nullptr)
                inverseMass += actor->m_Backend->body->getInvMass();
        }
        // With nothing movable on either side, or an empty step, the divisions below would be by
        // zero.
        if (!(inverseMass > 0.0f) || !(dt > 0.0f))
            return;
        // Remove the separating velocity and a share of the excess.
        float wanted = -closing - 0.2f * excess / dt;
        // A limit may only push back towards its range. If the anchors already return faster than
        // the correction asks, a force would brake them, so none is applied.
        if ((excess > 0.0f && wanted > 0.0f) || (excess < 0.0f && wanted < 0.0f))
            return;
        // With an excess of 0.1, a separating speed of 0.5 and dt 0.02, wanted is -0.5 - 1.0 =
        // -1.5; an inverse mass of 0.5 then gives a force of -150 along dir.
        force = wanted / inverseMass / dt;
    }
    m_Backend->appliedForce = std::fabs(force);
    if (a != nullptr)
        a->AddForceAtPos(dir * force, pa, kForce, false);
    if (b != nullptr)
        b->AddForceAtPos(dir * -force, pb, kForce, false);
}

// Gives the size of the load on the joint, without direction. Distance joints report the force
// BeforeStep last applied and no torque; the others report what Bullet's solver left for the first
// body, or zero while unbound.
void Joint::MeasureLoad(float& force, float& torque) const
{
    if (m_Type == kDistanceJoint || m_Backend->constraint == nullptr)
    {
        force = m_Type == kDistanceJoint ? m_Backend->appliedForce : 0.0f;
        torque = 0.0f;
        return;
    }
    force = m_Backend->feedback.m_appliedForceBodyA.length();
    torque = m_Backend->feedback.m_appliedTorqueBodyA.length();
}

} // namespace PhysicsKit
