// Internal calls of TavroEngine.Rigidbody, ConstantForce, Joint, HingeJoint,
// SpringJoint, ConfigurableJoint and CharacterJoint. Vectors, quaternions and joint records cross by address
// with their native layouts; the one exception is the motor's free-spin
// flag, a one-byte managed bool copied alone at its managed offset.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <cmath>
#include <cstring>

#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Mono/MonoPhysicsRecords.h"

using Tavro::HingeJoint;
using Tavro::Joint;
using Tavro::SpringJoint;

namespace
{
// Forwards script calls on rigid bodies, constant forces and joints to the native physics
// components. Small helpers such as this one turn the managed self into a native pointer, and
// macros stamp out the many getter and setter pairs around them. When the pointer is null, getters
// return a zero value or leave the output alone, and setters do nothing. Sweep queries first
// reduce the direction to unit length, and the hinge motor is copied field by field because its
// flag has its own place in managed memory. RegisterDynamicsBindings builds the name table from
// the same identifiers.
Rigidbody* Body(ScriptingObjectPtr self)
{
    // The bindings test the result for null even though the lookup is the throwing kind, so a
    // return without a body does not end in a null dereference.
    return ScriptingObjectToObjectOrThrow<Rigidbody>(self);
}

// ---- Rigidbody ----

#define BODY_VECTOR_PROPERTY(name, getter, setter)                                                                    \
    void Rigidbody_INTERNAL_get_##name(ScriptingObjectPtr self, Vector3f* value)                                     \
    {                                                                                                                 \
        if (Rigidbody* body = Body(self))                                                                             \
            *value = body->getter();                                                                                  \
    }                                                                                                                 \
    void Rigidbody_INTERNAL_set_##name(ScriptingObjectPtr self, const Vector3f* value)                               \
    {                                                                                                                 \
        if (Rigidbody* body = Body(self))                                                                             \
            body->setter(*value);                                                                                     \
    }

// Makes Rigidbody_INTERNAL_get_velocity and Rigidbody_INTERNAL_set_velocity, which
// VALUE_PROPERTY(Rigidbody, velocity) picks up in the table, so the first argument must match the
// name used there. The getters write through the pointer only when a body was found; otherwise the
// caller's vector keeps its old contents.
BODY_VECTOR_PROPERTY(velocity, GetVelocity, SetVelocity)
BODY_VECTOR_PROPERTY(angularVelocity, GetAngularVelocity, SetAngularVelocity)
BODY_VECTOR_PROPERTY(centerOfMass, GetCenterOfMass, SetCenterOfMass)
BODY_VECTOR_PROPERTY(inertiaTensor, GetInertiaTensor, SetInertiaTensor)
BODY_VECTOR_PROPERTY(position, GetPosition, SetPosition)
#undef BODY_VECTOR_PROPERTY

void Rigidbody_INTERNAL_get_worldCenterOfMass(ScriptingObjectPtr self, Vector3f* value)
{
    // Written out and not made by the macro, because the macro would also produce a setter. This
    // value has none, and the table lists the getter with CALL alone.
    if (Rigidbody* body = Body(self))
        *value = body->GetWorldCenterOfMass();
}

void Rigidbody_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    // The vector macro is fixed to Vector3f, so the quaternion properties are spelled out. The
    // null behaviour is the same: without a body the output stays as it was.
    if (Rigidbody* body = Body(self))
        *value = body->GetRotation();
}

void Rigidbody_INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    // The quaternion is passed on as the script gave it. Nothing here normalises it, so a script
    // that builds one by hand relies on what SetRotation does with it.
    if (Rigidbody* body = Body(self))
        body->SetRotation(*value);
}

void Rigidbody_INTERNAL_get_inertiaTensorRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    // Belongs together with inertiaTensor, but the two are read and written by separate calls, so
    // a script that sets both passes through a moment when only one has changed.
    if (Rigidbody* body = Body(self))
        *value = body->GetInertiaTensorRotation();
}

void Rigidbody_INTERNAL_set_inertiaTensorRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    // Like the rotation setter, this hands over the script's quaternion without normalising or
    // checking it.
    if (Rigidbody* body = Body(self))
        body->SetInertiaTensorRotation(*value);
}

// Floats travel by value, so these functions use the plain get_ and set_ names, while the vector
// accessors carry the INTERNAL_ prefix. The table has a matching macro for each form: PROPERTY for
// these, VALUE_PROPERTY for the vectors.
#define BODY_FLOAT_PROPERTY(name, getter, setter)                                                                     \
    float Rigidbody_get_##name(ScriptingObjectPtr self)                                                               \
    {                                                                                                                 \
        Rigidbody* body = Body(self);                                                                                 \
        return body != nullptr ? body->getter() : 0.0f;                                                               \
    }                                                                                                                 \
    void Rigidbody_set_##name(ScriptingObjectPtr self, float value)                                                   \
    {                                                                                                                 \
        if (Rigidbody* body = Body(self))                                                                             \
            body->setter(value);                                                                                      \
    }

// A missing body reads as 0, which is also a valid drag, so the number alone does not tell a
// script that the lookup failed. Setters forward negative, infinite and NaN values unchanged; any
// limit has to be kept by the Rigidbody methods.
BODY_FLOAT_PROPERTY(drag, GetDrag, SetDrag)
BODY_FLOAT_PROPERTY(angularDrag, GetAngularDrag, SetAngularDrag)
BODY_FLOAT_PROPERTY(mass, GetMass, SetMass)
BODY_FLOAT_PROPERTY(sleepVelocity, GetSleepVelocity, SetSleepVelocity)
BODY_FLOAT_PROPERTY(sleepAngularVelocity, GetSleepAngularVelocity, SetSleepAngularVelocity)
BODY_FLOAT_PROPERTY(maxAngularVelocity, GetMaxAngularVelocity, SetMaxAngularVelocity)
#undef BODY_FLOAT_PROPERTY

// Managed booleans count as true when any of their low 16 bits is set.
bool IsTrue(ScriptingBool value)
{
    // The mask drops the upper half of the argument, so leftover bits there do not turn a false
    // into a true. 1 and 0x0100 both give true, while 0x10000 & 0xFFFF is 0 and gives false. The
    // boolean setters of bodies, hinges and configurable joints all go through this test.
    return (UInt32(value) & 0xFFFFu) != 0;
}

// The getter needs no conversion, since a native bool widens to ScriptingBool as 0 or 1. The
// setter has to go through IsTrue, because a bare conversion to bool would also count the upper
// bits.
#define BODY_BOOL_PROPERTY(name, getter, setter)                                                                      \
    ScriptingBool Rigidbody_get_##name(ScriptingObjectPtr self)                                                       \
    {                                                                                                                 \
        Rigidbody* body = Body(self);                                                                                 \
        return body != nullptr && body->getter();                                                                     \
    }                                                                                                                 \
    void Rigidbody_set_##name(ScriptingObjectPtr self, ScriptingBool value)                                           \
    {                                                                                                                 \
        if (Rigidbody* body = Body(self))                                                                             \
            body->setter(IsTrue(value));                                                                              \
    }

// Both freezeRotation here and constraints in the integer group below are exposed. Each calls its
// own native accessor, and keeping the two consistent is not done in the bindings.
BODY_BOOL_PROPERTY(useGravity, GetUseGravity, SetUseGravity)
BODY_BOOL_PROPERTY(isKinematic, GetIsKinematic, SetIsKinematic)
BODY_BOOL_PROPERTY(freezeRotation, GetFreezeRotation, SetFreezeRotation)
BODY_BOOL_PROPERTY(detectCollisions, GetDetectCollisions, SetDetectCollisions)
BODY_BOOL_PROPERTY(useConeFriction, GetUseConeFriction, SetUseConeFriction)
#undef BODY_BOOL_PROPERTY

#define BODY_INT_PROPERTY(name, getter, setter)                                                                       \
    int Rigidbody_get_##name(ScriptingObjectPtr self)                                                                 \
    {                                                                                                                 \
        Rigidbody* body = Body(self);                                                                                 \
        return body != nullptr ? body->getter() : 0;                                                                  \
    }                                                                                                                 \
    void Rigidbody_set_##name(ScriptingObjectPtr self, int value)                                                     \
    {                                                                                                                 \
        if (Rigidbody* body = Body(self))                                                                             \
            body->setter(value);                                                                                      \
    }

BODY_INT_PROPERTY(constraints, GetConstraints, SetConstraints)
BODY_INT_PROPERTY(collisionDetectionMode, GetCollisionDetectionMode, SetCollisionDetectionMode)
BODY_INT_PROPERTY(interpolation, GetInterpolation, SetInterpolation)
BODY_INT_PROPERTY(solverIterationCount, GetSolverIterationCount, SetSolverIterationCount)
#undef BODY_INT_PROPERTY

void Rigidbody_INTERNAL_CALL_SetDensity(ScriptingObjectPtr self, float density)
{
    // Density has a setter but no getter in the table. It is a one-way request to the body and not
    // a property that scripts can read back.
    if (Rigidbody* body = Body(self))
        body->SetDensity(density);
}

// The name serves twice, as the suffix of the binding and as the method called on the body.
// AddForce gives Rigidbody_INTERNAL_CALL_AddForce, which calls body->AddForce(*value, mode).
// Renaming the native method therefore renames the binding too, and the table entry and the
// managed declaration have to follow.
#define BODY_FORCE_CALL(name)                                                                                         \
    void Rigidbody_INTERNAL_CALL_##name(ScriptingObjectPtr self, const Vector3f* value, int mode)                    \
    {                                                                                                                 \
        if (Rigidbody* body = Body(self))                                                                             \
            body->name(*value, mode);                                                                                 \
    }

// These four share one signature, a vector and a mode. Whether the vector is taken in world or
// local space depends only on which native method is called; nothing is transformed here.
BODY_FORCE_CALL(AddForce)
BODY_FORCE_CALL(AddRelativeForce)
BODY_FORCE_CALL(AddTorque)
BODY_FORCE_CALL(AddRelativeTorque)
#undef BODY_FORCE_CALL

void Rigidbody_INTERNAL_CALL_AddForceAtPosition(ScriptingObjectPtr self, const Vector3f* force,
                                                const Vector3f* position, int mode)
{
    // Has a second vector, so it does not fit the force macro. Both vectors are dereferenced only
    // once the body is known to exist.
    if (Rigidbody* body = Body(self))
        body->AddForceAtPosition(*force, *position, mode);
}

void Rigidbody_INTERNAL_CALL_AddExplosionForce(ScriptingObjectPtr self, float force, const Vector3f* position,
                                               float radius, float upwardsModifier, int mode)
{
    // The force is a single number and not a vector, as the direction depends on where the body
    // lies relative to the position. Radius, upwards modifier and mode are passed on unchecked.
    if (Rigidbody* body = Body(self))
        body->AddExplosionForce(force, *position, radius, upwardsModifier, mode);
}

Vector3f Rigidbody_INTERNAL_CALL_ClosestPointOnBounds(ScriptingObjectPtr self, const Vector3f* position)
{
    // Starts at zero so that a missing body gives a defined answer, the zero vector, and not
    // whatever was on the stack.
    Vector3f result = Vector3f::zero;
    Rigidbody* body = Body(self);
    // The early return leaves position unread when there is no body.
    if (body == nullptr)
        return result;
    float squared;
    // The native call fills two outputs, the point and a squared distance. The second is needed
    // only to satisfy the signature and is dropped, so a script that wants the distance works it
    // out from the returned point.
    body->ClosestPointOnBounds(*position, result, squared);
    // The point goes back by value, unlike the vector properties, which write through an address.
    // The managed declaration has to return the vector in the same way.
    return result;
}

Vector3f Rigidbody_INTERNAL_CALL_GetRelativePointVelocity(ScriptingObjectPtr self, const Vector3f* point)
{
    Rigidbody* body = Body(self);
    // The point is passed on unchanged; the space it is read in is settled by the native method. A
    // missing body gives a zero velocity, the same answer as a body at rest.
    return body != nullptr ? body->GetRelativePointVelocity(*point) : Vector3f::zero;
}

Vector3f Rigidbody_INTERNAL_CALL_GetPointVelocity(ScriptingObjectPtr self, const Vector3f* point)
{
    Rigidbody* body = Body(self);
    // Differs from the relative version above only in the native method it calls. Both are kept as
    // separate internal calls because managed code binds to them by name.
    return body != nullptr ? body->GetPointVelocity(*point) : Vector3f::zero;
}

void Rigidbody_INTERNAL_CALL_MovePosition(ScriptingObjectPtr self, const Vector3f* position)
{
    // Calls MovePosition and not SetPosition, which serves the position property. The two are
    // separate requests to the body, so one must not be swapped for the other to save a binding.
    if (Rigidbody* body = Body(self))
        body->MovePosition(*position);
}

void Rigidbody_INTERNAL_CALL_MoveRotation(ScriptingObjectPtr self, const Quaternionf* rotation)
{
    // Stands to the rotation property as MovePosition stands to position. The quaternion is
    // forwarded without being normalised.
    if (Rigidbody* body = Body(self))
        body->MoveRotation(*rotation);
}

void Rigidbody_INTERNAL_CALL_Sleep(ScriptingObjectPtr self)
{
    // Acts at once on the native body; the binding does not check whether the body is kinematic or
    // already asleep.
    if (Rigidbody* body = Body(self))
        body->Sleep();
}

ScriptingBool Rigidbody_INTERNAL_CALL_IsSleeping(ScriptingObjectPtr self)
{
    Rigidbody* body = Body(self);
    // A missing body answers false, so false means either awake or absent.
    return body != nullptr && body->IsSleeping();
}

void Rigidbody_INTERNAL_CALL_WakeUp(ScriptingObjectPtr self)
{
    // The counterpart of Sleep. Neither call returns a result, so a script that needs to know the
    // state asks IsSleeping afterwards.
    if (Rigidbody* body = Body(self))
        body->WakeUp();
}

// The length is taken in double precision: in floats a script's direction
// of 1e20 squared to infinity and became a zero vector. A direction that is
// not a finite vector answers nothing.
bool UnitDirection(const Vector3f& direction, Vector3f& unit)
{
    // Widening before the multiplication is what matters: 1e20 squared is 1e40, past the float
    // limit of about 3.4e38 but small for a double. Even the largest float squared, about 1.2e77,
    // fits easily, so a finite direction cannot overflow here.
    const double x = direction.x, y = direction.y, z = direction.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negated comparison so that NaN is refused too, since NaN > 1e-5 is false. Zero
    // and very short vectors fail the same test. An infinite component passes it and is caught by
    // the finiteness check.
    if (!(length > double(1e-5f)) || !std::isfinite(length))
        return false;
    // Only here is the result narrowed back to float. The direction (3, 0, 4) has length 5 and
    // gives (0.6, 0, 0.8). When the function returns false, unit is not written, so callers must
    // not use it then.
    unit = Vector3f(float(x / length), float(y / length), float(z / length));
    return true;
}

ScriptingBool Rigidbody_INTERNAL_CALL_SweepTest(ScriptingObjectPtr self, const Vector3f* direction, void* hitInfo,
                                                float distance)
{
    // Comes before the early returns, so a sweep that fails does not leave the collider of an
    // earlier query in a record the script uses again.
    ClearScriptingRaycastHitCollider(hitInfo);
    Vector3f unit;
    // The direction is checked before self is resolved. With a zero direction the call answers
    // false without looking the body up, so a bad self is not reported in that case.
    if (!UnitDirection(*direction, unit))
        return false;
    // Needed only from here on; the record has already had its collider cleared, so a null body
    // can simply answer false.
    Rigidbody* body = Body(self);
    if (body == nullptr)
        return false;
    // Filled by the native sweep and copied to managed memory only on a hit. After a miss the
    // script's record has had nothing but its collider cleared.
    RaycastHit hit;
    // The sweep gets the unit direction and not the script's own vector, so the length of the
    // direction does not change how far the body is swept; distance alone sets that.
    if (!body->SweepTest(unit, distance, hit))
        return false;
    // The result of writing the record is the result of the whole call, so a hit that could not be
    // written is reported as no hit.
    return WriteScriptingRaycastHit(hitInfo, hit);
}

ScriptingArrayPtr Rigidbody_INTERNAL_CALL_SweepTestAll(ScriptingObjectPtr self, const Vector3f* direction,
                                                       float distance)
{
    // Uses the same direction rule as SweepTest, so the two agree on which directions give no
    // answer.
    Vector3f unit;
    if (!UnitDirection(*direction, unit))
        return RaycastHitsToScriptingArray(std::vector<RaycastHit>());
    // Both failure paths convert an empty hit list in place of returning null directly. They
    // therefore give the script the same result as a sweep that ran and met nothing.
    Rigidbody* body = Body(self);
    if (body == nullptr)
        return RaycastHitsToScriptingArray(std::vector<RaycastHit>());
    // The hits are passed on in the order the native sweep returned them. Nothing is sorted here,
    // so a script that wants the nearest hit has to compare distances itself.
    return RaycastHitsToScriptingArray(body->SweepTestAll(unit, distance));
}

// ---- ConstantForce ----

#define FORCE_PROPERTY(name, getter, setter)                                                                          \
    void ConstantForce_INTERNAL_get_##name(ScriptingObjectPtr self, Vector3f* value)                                 \
    {                                                                                                                 \
        if (ConstantForce* c = ScriptingObjectToObjectOrThrow<ConstantForce>(self))                                   \
            *value = c->getter();                                                                                     \
    }                                                                                                                 \
    void ConstantForce_INTERNAL_set_##name(ScriptingObjectPtr self, const Vector3f* value)                           \
    {                                                                                                                 \
        if (ConstantForce* c = ScriptingObjectToObjectOrThrow<ConstantForce>(self))                                   \
            c->setter(*value);                                                                                        \
    }

// The four vectors are independent settings on the component, each with its own native accessor.
// Writing one only stores that setting through its setter; the binding applies no force to a body
// itself.
FORCE_PROPERTY(force, GetForce, SetForce)
FORCE_PROPERTY(relativeForce, GetRelativeForce, SetRelativeForce)
FORCE_PROPERTY(torque, GetTorque, SetTorque)
FORCE_PROPERTY(relativeTorque, GetRelativeTorque, SetRelativeTorque)
#undef FORCE_PROPERTY

// ---- Joint ----

Joint* SelfJoint(ScriptingObjectPtr self)
{
    // Resolves self as Joint, the class that holds what joints share: connected body, axis, anchor
    // and break limits. The specific joint sections below each resolve their own class for the
    // properties they add.
    return ScriptingObjectToObjectOrThrow<Joint>(self);
}

ScriptingObjectPtr Joint_get_connectedBody(ScriptingObjectPtr self)
{
    // Self is checked here, but the connected body is handed to the wrapper lookup as it comes.
    // For a joint with no connected body, the answer is therefore whatever
    // GetOrCreateScriptingObject gives for null.
    Joint* joint = SelfJoint(self);
    if (joint == nullptr)
        return nullptr;
    Rigidbody* body = joint->GetConnectedBody();
    return GetOrCreateScriptingObject(body);
}

void Joint_set_connectedBody(ScriptingObjectPtr self, ScriptingObjectPtr body)
{
    // The body is an optional argument and goes through the plain lookup, while self uses the
    // throwing one. The result is wrapped in a PPtr, so the joint is given an object reference and
    // not a bare pointer.
    if (Joint* joint = SelfJoint(self))
        joint->SetConnectedBody(PPtr<Rigidbody>(ScriptingObjectToObject<Rigidbody>(body)));
}

void Joint_INTERNAL_get_axis(ScriptingObjectPtr self, Vector3f* value)
{
    // As with the body vectors, the output is written only when the joint was found.
    if (Joint* joint = SelfJoint(self))
        *value = joint->GetAxis();
}

void Joint_INTERNAL_set_axis(ScriptingObjectPtr self, const Vector3f* value)
{
    // The axis is stored as given, without being normalised here, so reading it back depends on
    // what the native setter did with it.
    if (Joint* joint = SelfJoint(self))
        joint->SetAxis(*value);
}

void Joint_INTERNAL_get_anchor(ScriptingObjectPtr self, Vector3f* value)
{
    if (Joint* joint = SelfJoint(self))
        *value = joint->GetAnchor();
}

void Joint_INTERNAL_set_anchor(ScriptingObjectPtr self, const Vector3f* value)
{
    // The anchor is one point passed as it is. The binding does not adjust the axis or the
    // connected body to go with it.
    if (Joint* joint = SelfJoint(self))
        joint->SetAnchor(*value);
}

float Joint_get_breakForce(ScriptingObjectPtr self)
{
    // The fallback of 0 stands for a missing joint, not for a joint that breaks at once. A script
    // should not read it as a real limit without knowing that the joint exists.
    Joint* joint = SelfJoint(self);
    return joint != nullptr ? joint->GetBreakForce() : 0.0f;
}

void Joint_set_breakForce(ScriptingObjectPtr self, float value)
{
    // No range check, so infinity passes through unchanged and can serve as a limit that is not
    // reached, if the native joint accepts it.
    if (Joint* joint = SelfJoint(self))
        joint->SetBreakForce(value);
}

float Joint_get_breakTorque(ScriptingObjectPtr self)
{
    Joint* joint = SelfJoint(self);
    return joint != nullptr ? joint->GetBreakTorque() : 0.0f;
}

void Joint_set_breakTorque(ScriptingObjectPtr self, float value)
{
    // Force and torque limits are set one at a time; changing this one leaves the break force as
    // it was.
    if (Joint* joint = SelfJoint(self))
        joint->SetBreakTorque(value);
}

// ---- HingeJoint ----

HingeJoint* Hinge(ScriptingObjectPtr self)
{
    // Used by the motor, limits, spring, flag and read-out bindings of the hinge, which need
    // methods that Joint does not offer.
    return ScriptingObjectToObjectOrThrow<HingeJoint>(self);
}

// The managed motor: two floats and a one-byte bool, at the offset the
// runtime gave it (read once).
size_t FreeSpinOffset()
{
    // A function-local static, so the lambda runs on the first call and later calls return the
    // stored number. If the class or field could not be found at that first call, the fallback
    // stays in use for the life of the process.
    static size_t offset = [] {
        // Field offsets count from the start of a boxed value, past the
        // object header (vtable and synchronisation pointers).
        const int header = int(2 * sizeof(void*));
        // The fallback places the flag directly after the two floats: 2 * 4 = 8. It applies when
        // either the class or the field lookup comes back null.
        size_t found = 2 * sizeof(float);
        if (ScriptingClassPtr klass = FindEngineClass("JointMotor", true))
        {
            // The header is subtracted because the bindings get a pointer to the bare struct, not
            // to a boxed object. With 8-byte pointers the header is 16 bytes, so a reported offset
            // of 24 becomes 8; with 4-byte pointers the header is 8, and 16 becomes 8.
            if (ScriptingFieldPtr field = GetScriptingField(klass, "m_FreeSpin"))
                found = size_t(GetScriptingFieldOffset(field) - header);
        }
        return found;
    }();
    return offset;
}

void HingeJoint_INTERNAL_get_motor(ScriptingObjectPtr self, void* value)
{
    HingeJoint* hinge = Hinge(self);
    if (hinge == nullptr)
        return;
    // Read by reference and copied in pieces, since assigning the native record whole would place
    // the flag by the native layout and not by the managed one.
    const Tavro::JointMotor& motor = hinge->GetMotor();
    unsigned char* out = static_cast<unsigned char*>(value);
    // memcpy moves the floats as bytes, so the untyped managed address need not be treated as a
    // native JointMotor. Target velocity goes to byte 0 and force to byte 4; swapping the two
    // fields in the managed struct would swap their values without an error.
    std::memcpy(out, &motor.targetVelocity, sizeof(float));
    std::memcpy(out + sizeof(float), &motor.force, sizeof(float));
    // Writes exactly one byte and reduces the flag to 0 or 1. A wider store would run over the
    // bytes that follow the managed bool.
    out[FreeSpinOffset()] = motor.freeSpin != 0 ? 1 : 0;
}

void HingeJoint_INTERNAL_set_motor(ScriptingObjectPtr self, const void* value)
{
    // The managed record is not read until the hinge has been found.
    HingeJoint* hinge = Hinge(self);
    if (hinge == nullptr)
        return;
    const unsigned char* in = static_cast<const unsigned char*>(value);
    // The fields are filled one by one below before the record goes to SetMotor. A field added to
    // JointMotor needs a line here and in the getter, or it will not travel between scripts and
    // the hinge.
    Tavro::JointMotor motor;
    std::memcpy(&motor.targetVelocity, in, sizeof(float));
    std::memcpy(&motor.force, in + sizeof(float), sizeof(float));
    // Reads the single flag byte, since the bytes around it are not part of the bool and may hold
    // anything. Any nonzero value becomes 1, which matches what the getter writes.
    motor.freeSpin = in[FreeSpinOffset()] != 0 ? 1 : 0;
    // The motor is replaced as a whole. A script that wants to change only the force has to read
    // the motor, change that field and assign it back.
    hinge->SetMotor(motor);
}

void HingeJoint_INTERNAL_get_limits(ScriptingObjectPtr self, Tavro::JointLimits* value)
{
    // Copied as one native record, unlike the motor, so the managed struct must match
    // Tavro::JointLimits in size, field order and padding.
    if (HingeJoint* hinge = Hinge(self))
        *value = hinge->GetLimits();
}

void HingeJoint_INTERNAL_set_limits(ScriptingObjectPtr self, const Tavro::JointLimits* value)
{
    // The limits are not compared with each other here; a minimum above the maximum reaches the
    // native setter as it is.
    if (HingeJoint* hinge = Hinge(self))
        hinge->SetLimits(*value);
}

void HingeJoint_INTERNAL_get_spring(ScriptingObjectPtr self, Tavro::JointSpring* value)
{
    // The same whole-record copy as for the limits, here with the layout of JointSpring. This
    // spring is a struct passed by address, whereas the spring of SpringJoint further down is one
    // float.
    if (HingeJoint* hinge = Hinge(self))
        *value = hinge->GetSpring();
}

void HingeJoint_INTERNAL_set_spring(ScriptingObjectPtr self, const Tavro::JointSpring* value)
{
    // Setting the spring does not switch it on; useSpring is a separate property with its own
    // setter.
    if (HingeJoint* hinge = Hinge(self))
        hinge->SetSpring(*value);
}

// The hinge version of the boolean accessors of Rigidbody, with the same IsTrue conversion, so
// both classes judge managed booleans alike.
#define HINGE_BOOL_PROPERTY(name, getter, setter)                                                                     \
    ScriptingBool HingeJoint_get_##name(ScriptingObjectPtr self)                                                      \
    {                                                                                                                 \
        HingeJoint* hinge = Hinge(self);                                                                              \
        return hinge != nullptr && hinge->getter();                                                                   \
    }                                                                                                                 \
    void HingeJoint_set_##name(ScriptingObjectPtr self, ScriptingBool value)                                          \
    {                                                                                                                 \
        if (HingeJoint* hinge = Hinge(self))                                                                          \
            hinge->setter(IsTrue(value));                                                                             \
    }

// These switches are separate from the records they govern. A script can fill in motor, limits or
// spring first and turn the feature on afterwards, or turn it off without this layer clearing the
// record.
HINGE_BOOL_PROPERTY(useMotor, GetUseMotor, SetUseMotor)
HINGE_BOOL_PROPERTY(useLimits, GetUseLimits, SetUseLimits)
HINGE_BOOL_PROPERTY(useSpring, GetUseSpring, SetUseSpring)
#undef HINGE_BOOL_PROPERTY

float HingeJoint_get_velocity(ScriptingObjectPtr self)
{
    // Velocity and angle are read-only: no setters exist, and the table lists them with CALL,
    // because PROPERTY would refer to a set_ function that is not defined.
    HingeJoint* hinge = Hinge(self);
    return hinge != nullptr ? hinge->GetVelocity() : 0.0f;
}

float HingeJoint_get_angle(ScriptingObjectPtr self)
{
    // A missing hinge gives 0, which is also the answer of a hinge at angle 0.
    HingeJoint* hinge = Hinge(self);
    return hinge != nullptr ? hinge->GetAngle() : 0.0f;
}

// ---- SpringJoint ----

#define SPRING_PROPERTY(name, getter, setter)                                                                         \
    float SpringJoint_get_##name(ScriptingObjectPtr self)                                                             \
    {                                                                                                                 \
        SpringJoint* joint = ScriptingObjectToObjectOrThrow<SpringJoint>(self);                                       \
        return joint != nullptr ? joint->getter() : 0.0f;                                                             \
    }                                                                                                                 \
    void SpringJoint_set_##name(ScriptingObjectPtr self, float value)                                                 \
    {                                                                                                                 \
        if (SpringJoint* joint = ScriptingObjectToObjectOrThrow<SpringJoint>(self))                                   \
            joint->setter(value);                                                                                     \
    }

// All four are plain floats and use the by-value names, so spring gives SpringJoint_get_spring,
// while the hinge record of the same name is read through HingeJoint_INTERNAL_get_spring.
// minDistance and maxDistance are set separately and are not checked against each other.
SPRING_PROPERTY(spring, GetSpring, SetSpring)
SPRING_PROPERTY(damper, GetDamper, SetDamper)
SPRING_PROPERTY(minDistance, GetMinDistance, SetMinDistance)
SPRING_PROPERTY(maxDistance, GetMaxDistance, SetMaxDistance)
#undef SPRING_PROPERTY

// ---- ConfigurableJoint ----

using Tavro::CharacterJoint;
using Tavro::ConfigurableJoint;

// Besides being called directly, this function is passed by name as the Self argument of
// JOINT_VALUE and JOINT_SCALAR, so those uses must change with it if it is renamed.
ConfigurableJoint* Configurable(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<ConfigurableJoint>(self);
}

// Six properties share one native accessor pair and differ only in the selector. The second
// argument is looked up inside ConfigurableJoint, so xMotion reads
// GetMotion(ConfigurableJoint::kXMotion).
#define CONFIGURABLE_MOTION(name, which)                                                                              \
    int ConfigurableJoint_get_##name(ScriptingObjectPtr self)                                                         \
    {                                                                                                                 \
        ConfigurableJoint* joint = Configurable(self);                                                                \
        return joint != nullptr ? joint->GetMotion(ConfigurableJoint::which) : 0;                                     \
    }                                                                                                                 \
    void ConfigurableJoint_set_##name(ScriptingObjectPtr self, int value)                                             \
    {                                                                                                                 \
        if (ConfigurableJoint* joint = Configurable(self))                                                            \
            joint->SetMotion(ConfigurableJoint::which, value);                                                        \
    }

// The name and the selector are paired by hand. Giving yMotion the selector kXMotion would compile
// and make the script's y setting change x. Motion values cross as integers and are not checked
// here; a missing joint reads as 0.
CONFIGURABLE_MOTION(xMotion, kXMotion)
CONFIGURABLE_MOTION(yMotion, kYMotion)
CONFIGURABLE_MOTION(zMotion, kZMotion)
CONFIGURABLE_MOTION(angularXMotion, kAngularXMotion)
CONFIGURABLE_MOTION(angularYMotion, kAngularYMotion)
CONFIGURABLE_MOTION(angularZMotion, kAngularZMotion)
#undef CONFIGURABLE_MOTION

#define CONFIGURABLE_RECORD(name, Type, getter, setter, which)                                                        \
    void ConfigurableJoint_INTERNAL_get_##name(ScriptingObjectPtr self, Tavro::Type* value)                          \
    {                                                                                                                 \
        if (ConfigurableJoint* joint = Configurable(self))                                                            \
            *value = joint->getter(ConfigurableJoint::which);                                                         \
    }                                                                                                                 \
    void ConfigurableJoint_INTERNAL_set_##name(ScriptingObjectPtr self, const Tavro::Type* value)                    \
    {                                                                                                                 \
        if (ConfigurableJoint* joint = Configurable(self))                                                            \
            joint->setter(ConfigurableJoint::which, *value);                                                          \
    }

CONFIGURABLE_RECORD(linearLimit, SoftJointLimit, GetLimit, SetLimit, kLinearLimit)
CONFIGURABLE_RECORD(lowAngularXLimit, SoftJointLimit, GetLimit, SetLimit, kLowAngularXLimit)
CONFIGURABLE_RECORD(highAngularXLimit, SoftJointLimit, GetLimit, SetLimit, kHighAngularXLimit)
CONFIGURABLE_RECORD(angularYLimit, SoftJointLimit, GetLimit, SetLimit, kAngularYLimit)
CONFIGURABLE_RECORD(angularZLimit, SoftJointLimit, GetLimit, SetLimit, kAngularZLimit)
CONFIGURABLE_RECORD(xDrive, JointDrive, GetDrive, SetDrive, kXDrive)
CONFIGURABLE_RECORD(yDrive, JointDrive, GetDrive, SetDrive, kYDrive)
CONFIGURABLE_RECORD(zDrive, JointDrive, GetDrive, SetDrive, kZDrive)
CONFIGURABLE_RECORD(angularXDrive, JointDrive, GetDrive, SetDrive, kAngularXDrive)
CONFIGURABLE_RECORD(angularYZDrive, JointDrive, GetDrive, SetDrive, kAngularYZDrive)
CONFIGURABLE_RECORD(slerpDrive, JointDrive, GetDrive, SetDrive, kSlerpDrive)
#undef CONFIGURABLE_RECORD

#define JOINT_VALUE(cls, Self, name, Type, getter, setter)                                                            \
    void cls##_INTERNAL_get_##name(ScriptingObjectPtr self, Type* value)                                             \
    {                                                                                                                 \
        if (cls* joint = Self(self))                                                                                  \
            *value = joint->getter();                                                                                 \
    }                                                                                                                 \
    void cls##_INTERNAL_set_##name(ScriptingObjectPtr self, const Type* value)                                       \
    {                                                                                                                 \
        if (cls* joint = Self(self))                                                                                  \
            joint->setter(*value);                                                                                    \
    }

JOINT_VALUE(ConfigurableJoint, Configurable, secondaryAxis, Vector3f, GetSecondaryAxis, SetSecondaryAxis)
JOINT_VALUE(ConfigurableJoint, Configurable, targetPosition, Vector3f, GetTargetPosition, SetTargetPosition)
JOINT_VALUE(ConfigurableJoint, Configurable, targetVelocity, Vector3f, GetTargetVelocity, SetTargetVelocity)
JOINT_VALUE(ConfigurableJoint, Configurable, targetRotation, Quaternionf, GetTargetRotation, SetTargetRotation)
JOINT_VALUE(ConfigurableJoint, Configurable, targetAngularVelocity, Vector3f, GetTargetAngularVelocity,
            SetTargetAngularVelocity)

#define JOINT_SCALAR(cls, Self, name, Type, getter, setter)                                                           \
    Type cls##_get_##name(ScriptingObjectPtr self)                                                                    \
    {                                                                                                                 \
        cls* joint = Self(self);                                                                                      \
        return joint != nullptr ? Type(joint->getter()) : Type();                                                     \
    }                                                                                                                 \
    void cls##_set_##name(ScriptingObjectPtr self, Type value)                                                        \
    {                                                                                                                 \
        if (cls* joint = Self(self))                                                                                  \
            joint->setter(value);                                                                                     \
    }

JOINT_SCALAR(ConfigurableJoint, Configurable, rotationDriveMode, int, GetRotationDriveMode, SetRotationDriveMode)
JOINT_SCALAR(ConfigurableJoint, Configurable, projectionMode, int, GetProjectionMode, SetProjectionMode)
JOINT_SCALAR(ConfigurableJoint, Configurable, projectionDistance, float, GetProjectionDistance, SetProjectionDistance)
JOINT_SCALAR(ConfigurableJoint, Configurable, projectionAngle, float, GetProjectionAngle, SetProjectionAngle)
#undef JOINT_SCALAR

ScriptingBool ConfigurableJoint_get_configuredInWorldSpace(ScriptingObjectPtr self)
{
    // A missing joint reads as false, the same answer as a joint configured in local space.
    ConfigurableJoint* joint = Configurable(self);
    return joint != nullptr && joint->GetConfiguredInWorldSpace();
}

void ConfigurableJoint_set_configuredInWorldSpace(ScriptingObjectPtr self, ScriptingBool value)
{
    // Spelled out because JOINT_SCALAR hands its value to the setter unconverted, while a managed
    // boolean has to pass through IsTrue first.
    if (ConfigurableJoint* joint = Configurable(self))
        joint->SetConfiguredInWorldSpace(IsTrue(value));
}

ScriptingBool ConfigurableJoint_get_swapBodies(ScriptingObjectPtr self)
{
    // Follows the same pattern as configuredInWorldSpace, with both a getter and a setter, so the
    // table can list it with PROPERTY.
    ConfigurableJoint* joint = Configurable(self);
    return joint != nullptr && joint->GetSwapBodies();
}

void ConfigurableJoint_set_swapBodies(ScriptingObjectPtr self, ScriptingBool value)
{
    // Changes only the stored flag from the binding's side; the connected body is not touched
    // here.
    if (ConfigurableJoint* joint = Configurable(self))
        joint->SetSwapBodies(IsTrue(value));
}

// ---- CharacterJoint ----

CharacterJoint* Character(ScriptingObjectPtr self)
{
    // The lookup that the CharacterJoint lines below pass as their Self argument, as Configurable
    // is for the section above.
    return ScriptingObjectToObjectOrThrow<CharacterJoint>(self);
}

// JOINT_VALUE comes from the ConfigurableJoint section, so it is undefined only after this block.
// Here cls is CharacterJoint and Self is Character, which gives
// CharacterJoint_INTERNAL_get_swingAxis and its setter. The limits and the drive are copied as
// whole records, so their managed structs must match the native layouts.
JOINT_VALUE(CharacterJoint, Character, swingAxis, Vector3f, GetSwingAxis, SetSwingAxis)
JOINT_VALUE(CharacterJoint, Character, lowTwistLimit, Tavro::SoftJointLimit, GetLowTwistLimit, SetLowTwistLimit)
JOINT_VALUE(CharacterJoint, Character, highTwistLimit, Tavro::SoftJointLimit, GetHighTwistLimit, SetHighTwistLimit)
JOINT_VALUE(CharacterJoint, Character, swing1Limit, Tavro::SoftJointLimit, GetSwing1Limit, SetSwing1Limit)
JOINT_VALUE(CharacterJoint, Character, swing2Limit, Tavro::SoftJointLimit, GetSwing2Limit, SetSwing2Limit)
JOINT_VALUE(CharacterJoint, Character, targetRotation, Quaternionf, GetTargetRotation, SetTargetRotation)
JOINT_VALUE(CharacterJoint, Character, targetAngularVelocity, Vector3f, GetTargetAngularVelocity,
            SetTargetAngularVelocity)
JOINT_VALUE(CharacterJoint, Character, rotationDrive, Tavro::JointDrive, GetRotationDrive, SetRotationDrive)
#undef JOINT_VALUE
} // namespace

// Builds the managed name and the function address from the same two words, so they cannot drift
// apart. CALL(HingeJoint, get_angle) becomes "TavroEngine.HingeJoint::get_angle" paired with the
// address of HingeJoint_get_angle.
#define CALL(cls, name) {"TavroEngine." #cls "::" #name, (const void*)&cls##_##name}
// Expands to two entries, so both functions must exist or the table does not compile.
// PROPERTY(Rigidbody, drag) registers get_drag and set_drag.
#define PROPERTY(cls, name) CALL(cls, get_##name), CALL(cls, set_##name)
// The same pair for values that cross by address. Choosing the wrong one of these two macros
// normally fails to compile, since it would name functions that do not exist.
#define VALUE_PROPERTY(cls, name) CALL(cls, INTERNAL_get_##name), CALL(cls, INTERNAL_set_##name)

// Has to run before managed code calls into these classes. The functions have internal linkage, so
// this table is the way the scripting runtime comes to know them.
void RegisterDynamicsBindings()
{
    // The cast to const void* in CALL hides the signatures. The macros keep names and functions
    // together, but nothing checks parameters or return types against the managed declarations. A
    // function left out of this list still compiles, yet scripts have no entry through which to
    // reach it.
    static const InternalCallEntry kCalls[] = {
        VALUE_PROPERTY(Rigidbody, velocity),
        VALUE_PROPERTY(Rigidbody, angularVelocity),
        PROPERTY(Rigidbody, drag),
        PROPERTY(Rigidbody, angularDrag),
        PROPERTY(Rigidbody, mass),
        CALL(Rigidbody, INTERNAL_CALL_SetDensity),
        PROPERTY(Rigidbody, useGravity),
        PROPERTY(Rigidbody, isKinematic),
        PROPERTY(Rigidbody, freezeRotation),
        PROPERTY(Rigidbody, constraints),
        PROPERTY(Rigidbody, collisionDetectionMode),
        CALL(Rigidbody, INTERNAL_CALL_AddForce),
        CALL(Rigidbody, INTERNAL_CALL_AddRelativeForce),
        CALL(Rigidbody, INTERNAL_CALL_AddTorque),
        CALL(Rigidbody, INTERNAL_CALL_AddRelativeTorque),
        CALL(Rigidbody, INTERNAL_CALL_AddForceAtPosition),
        CALL(Rigidbody, INTERNAL_CALL_AddExplosionForce),
        CALL(Rigidbody, INTERNAL_CALL_ClosestPointOnBounds),
        CALL(Rigidbody, INTERNAL_CALL_GetRelativePointVelocity),
        CALL(Rigidbody, INTERNAL_CALL_GetPointVelocity),
        VALUE_PROPERTY(Rigidbody, centerOfMass),
        CALL(Rigidbody, INTERNAL_get_worldCenterOfMass),
        VALUE_PROPERTY(Rigidbody, inertiaTensorRotation),
        VALUE_PROPERTY(Rigidbody, inertiaTensor),
        PROPERTY(Rigidbody, detectCollisions),
        PROPERTY(Rigidbody, useConeFriction),
        VALUE_PROPERTY(Rigidbody, position),
        VALUE_PROPERTY(Rigidbody, rotation),
        CALL(Rigidbody, INTERNAL_CALL_MovePosition),
        CALL(Rigidbody, INTERNAL_CALL_MoveRotation),
        PROPERTY(Rigidbody, interpolation),
        CALL(Rigidbody, INTERNAL_CALL_Sleep),
        CALL(Rigidbody, INTERNAL_CALL_IsSleeping),
        CALL(Rigidbody, INTERNAL_CALL_WakeUp),
        PROPERTY(Rigidbody, solverIterationCount),
        PROPERTY(Rigidbody, sleepVelocity),
        PROPERTY(Rigidbody, sleepAngularVelocity),
        PROPERTY(Rigidbody, maxAngularVelocity),
        CALL(Rigidbody, INTERNAL_CALL_SweepTest),
        CALL(Rigidbody, INTERNAL_CALL_SweepTestAll),

        VALUE_PROPERTY(ConstantForce, force),
        VALUE_PROPERTY(ConstantForce, relativeForce),
        VALUE_PROPERTY(ConstantForce, torque),
        VALUE_PROPERTY(ConstantForce, relativeTorque),

        PROPERTY(Joint, connectedBody),
        VALUE_PROPERTY(Joint, axis),
        VALUE_PROPERTY(Joint, anchor),
        PROPERTY(Joint, breakForce),
        PROPERTY(Joint, breakTorque),

        VALUE_PROPERTY(HingeJoint, motor),
        VALUE_PROPERTY(HingeJoint, limits),
        VALUE_PROPERTY(HingeJoint, spring),
        PROPERTY(HingeJoint, useMotor),
        PROPERTY(HingeJoint, useLimits),
        PROPERTY(HingeJoint, useSpring),
        CALL(HingeJoint, get_velocity),
        CALL(HingeJoint, get_angle),

        PROPERTY(SpringJoint, spring),
        PROPERTY(SpringJoint, damper),
        PROPERTY(SpringJoint, minDistance),
        PROPERTY(SpringJoint, maxDistance),

        VALUE_PROPERTY(ConfigurableJoint, secondaryAxis),
        PROPERTY(ConfigurableJoint, xMotion),
        PROPERTY(ConfigurableJoint, yMotion),
        PROPERTY(ConfigurableJoint, zMotion),
        PROPERTY(ConfigurableJoint, angularXMotion),
        PROPERTY(ConfigurableJoint, angularYMotion),
        PROPERTY(ConfigurableJoint, angularZMotion),
        VALUE_PROPERTY(ConfigurableJoint, linearLimit),
        VALUE_PROPERTY(ConfigurableJoint, lowAngularXLimit),
        VALUE_PROPERTY(ConfigurableJoint, highAngularXLimit),
        VALUE_PROPERTY(ConfigurableJoint, angularYLimit),
        VALUE_PROPERTY(ConfigurableJoint, angularZLimit),
        VALUE_PROPERTY(ConfigurableJoint, targetPosition),
        VALUE_PROPERTY(ConfigurableJoint, targetVelocity),
        VALUE_PROPERTY(ConfigurableJoint, xDrive),
        VALUE_PROPERTY(ConfigurableJoint, yDrive),
        VALUE_PROPERTY(ConfigurableJoint, zDrive),
        VALUE_PROPERTY(ConfigurableJoint, targetRotation),
        VALUE_PROPERTY(ConfigurableJoint, targetAngularVelocity),
        PROPERTY(ConfigurableJoint, rotationDriveMode),
        VALUE_PROPERTY(ConfigurableJoint, angularXDrive),
        VALUE_PROPERTY(ConfigurableJoint, angularYZDrive),
        VALUE_PROPERTY(ConfigurableJoint, slerpDrive),
        PROPERTY(ConfigurableJoint, projectionMode),
        PROPERTY(ConfigurableJoint, projectionDistance),
        PROPERTY(ConfigurableJoint, projectionAngle),
        PROPERTY(ConfigurableJoint, configuredInWorldSpace),
        PROPERTY(ConfigurableJoint, swapBodies),

        VALUE_PROPERTY(CharacterJoint, swingAxis),
        VALUE_PROPERTY(CharacterJoint, lowTwistLimit),
        VALUE_PROPERTY(CharacterJoint, highTwistLimit),
        VALUE_PROPERTY(CharacterJoint, swing1Limit),
        VALUE_PROPERTY(CharacterJoint, swing2Limit),
        VALUE_PROPERTY(CharacterJoint, targetRotation),
        VALUE_PROPERTY(CharacterJoint, targetAngularVelocity),
        VALUE_PROPERTY(CharacterJoint, rotationDrive),
    };
    // The table is static, so its entries stay valid after this function returns. It is passed as
    // an array, which keeps its length part of its type.
    RegisterInternalCalls(kCalls);
}
