// Internal calls of TavroEngine.CharacterController, RaycastCollider and
// WheelCollider.
// Vectors cross by address with the layout of Vector3f. Registering them
// also installs the maker of the managed controller-hit records.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <cstring>

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoPhysicsRecords.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

namespace
{
template<class T>
T* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<T>(self);
}

MonoObject* MakeHitObject(CharacterController& controller, const ControllerHitRecord& hit)
{
    return ControllerHitToScriptingObject(controller, hit);
}

// ---- CharacterController ----

ScriptingBool CharacterController_INTERNAL_CALL_SimpleMove(ScriptingObjectPtr self, const Vector3f* speed)
{
    CharacterController* c = Self<CharacterController>(self);
    return c != nullptr && c->SimpleMove(*speed);
}

int CharacterController_INTERNAL_CALL_Move(ScriptingObjectPtr self, const Vector3f* motion)
{
    CharacterController* c = Self<CharacterController>(self);
    return c != nullptr ? c->Move(*motion) : 0;
}

ScriptingBool CharacterController_get_isGrounded(ScriptingObjectPtr self)
{
    CharacterController* c = Self<CharacterController>(self);
    return c != nullptr && c->IsGrounded();
}

void CharacterController_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f* value)
{
    if (CharacterController* c = Self<CharacterController>(self))
        *value = c->GetVelocity();
}

int CharacterController_get_collisionFlags(ScriptingObjectPtr self)
{
    CharacterController* c = Self<CharacterController>(self);
    return c != nullptr ? int(c->GetCollisionFlags()) : 0;
}

#define CONTROLLER_FLOAT(name, getter, setter)                                                                       \
    float CharacterController_get_##name(ScriptingObjectPtr self)                                                    \
    {                                                                                                                \
        CharacterController* c = Self<CharacterController>(self);                                                    \
        return c != nullptr ? c->getter() : 0.0f;                                                                    \
    }                                                                                                                \
    void CharacterController_set_##name(ScriptingObjectPtr self, float value)                                        \
    {                                                                                                                \
        if (CharacterController* c = Self<CharacterController>(self))                                                \
            c->setter(value);                                                                                        \
    }

CONTROLLER_FLOAT(radius, GetRadius, SetRadius)
CONTROLLER_FLOAT(height, GetHeight, SetHeight)
CONTROLLER_FLOAT(slopeLimit, GetSlopeLimit, SetSlopeLimit)
CONTROLLER_FLOAT(stepOffset, GetStepOffset, SetStepOffset)
#undef CONTROLLER_FLOAT

void CharacterController_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value)
{
    if (CharacterController* c = Self<CharacterController>(self))
        *value = c->GetCenter();
}

void CharacterController_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    if (CharacterController* c = Self<CharacterController>(self))
        c->SetCenter(*value);
}

ScriptingBool CharacterController_get_detectCollisions(ScriptingObjectPtr self)
{
    CharacterController* c = Self<CharacterController>(self);
    return c != nullptr && c->GetDetectCollisions();
}

void CharacterController_set_detectCollisions(ScriptingObjectPtr self, ScriptingBool value)
{
    if (CharacterController* c = Self<CharacterController>(self))
        c->SetDetectCollisions(value != 0);
}

// ---- RaycastCollider ----

void RaycastCollider_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value)
{
    if (RaycastCollider* c = Self<RaycastCollider>(self))
        *value = c->GetCenter();
}

void RaycastCollider_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    if (RaycastCollider* c = Self<RaycastCollider>(self))
        c->SetCenter(*value);
}

float RaycastCollider_get_length(ScriptingObjectPtr self)
{
    RaycastCollider* c = Self<RaycastCollider>(self);
    return c != nullptr ? c->GetLength() : 0.0f;
}

void RaycastCollider_set_length(ScriptingObjectPtr self, float value)
{
    if (RaycastCollider* c = Self<RaycastCollider>(self))
        c->SetLength(value);
}

// ---- WheelCollider ----

void WheelCollider_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value)
{
    if (WheelCollider* c = Self<WheelCollider>(self))
        *value = c->GetCenter();
}

void WheelCollider_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    if (WheelCollider* c = Self<WheelCollider>(self))
        c->SetCenter(*value);
}

#define WHEEL_FLOAT(name, getter, setter)                                                                            \
    float WheelCollider_get_##name(ScriptingObjectPtr self)                                                          \
    {                                                                                                                \
        WheelCollider* c = Self<WheelCollider>(self);                                                                \
        return c != nullptr ? c->getter() : 0.0f;                                                                    \
    }                                                                                                                \
    void WheelCollider_set_##name(ScriptingObjectPtr self, float value)                                              \
    {                                                                                                                \
        if (WheelCollider* c = Self<WheelCollider>(self))                                                            \
            c->setter(value);                                                                                        \
    }

WHEEL_FLOAT(radius, GetRadius, SetRadius)
WHEEL_FLOAT(suspensionDistance, GetSuspensionDistance, SetSuspensionDistance)
WHEEL_FLOAT(mass, GetMass, SetMass)
WHEEL_FLOAT(motorTorque, GetMotorTorque, SetMotorTorque)
WHEEL_FLOAT(brakeTorque, GetBrakeTorque, SetBrakeTorque)
WHEEL_FLOAT(steerAngle, GetSteerAngle, SetSteerAngle)
#undef WHEEL_FLOAT

void WheelCollider_INTERNAL_get_suspensionSpring(ScriptingObjectPtr self, Tavro::JointSpring* value)
{
    if (WheelCollider* c = Self<WheelCollider>(self))
        *value = c->GetSuspensionSpring();
}

void WheelCollider_INTERNAL_set_suspensionSpring(ScriptingObjectPtr self, const Tavro::JointSpring* value)
{
    if (WheelCollider* c = Self<WheelCollider>(self))
        c->SetSuspensionSpring(*value);
}

void WheelCollider_INTERNAL_get_forwardFriction(ScriptingObjectPtr self, WheelFrictionCurve* value)
{
    if (WheelCollider* c = Self<WheelCollider>(self))
        *value = c->GetForwardFriction();
}

void WheelCollider_INTERNAL_set_forwardFriction(ScriptingObjectPtr self, const WheelFrictionCurve* value)
{
    if (WheelCollider* c = Self<WheelCollider>(self))
        c->SetForwardFriction(*value);
}

void WheelCollider_INTERNAL_get_sidewaysFriction(ScriptingObjectPtr self, WheelFrictionCurve* value)
{
    if (WheelCollider* c = Self<WheelCollider>(self))
        *value = c->GetSidewaysFriction();
}

void WheelCollider_INTERNAL_set_sidewaysFriction(ScriptingObjectPtr self, const WheelFrictionCurve* value)
{
    if (WheelCollider* c = Self<WheelCollider>(self))
        c->SetSidewaysFriction(*value);
}

ScriptingBool WheelCollider_get_isGrounded(ScriptingObjectPtr self)
{
    WheelCollider* c = Self<WheelCollider>(self);
    return c != nullptr && c->IsGrounded();
}

float WheelCollider_get_rpm(ScriptingObjectPtr self)
{
    WheelCollider* c = Self<WheelCollider>(self);
    return c != nullptr ? c->GetRpm() : 0.0f;
}

int FieldOffset(MonoClass* klass, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    return field != nullptr ? int(mono_field_get_offset(field)) - int(sizeof(MonoObject)) : -1;
}

// Fills the caller's WheelHit field by field; on failure it is not written.
ScriptingBool WheelCollider_GetGroundHit(ScriptingObjectPtr self, void* managedHit)
{
    WheelCollider* c = Self<WheelCollider>(self);
    WheelHit hit;
    if (c == nullptr || managedHit == nullptr || !c->GetGroundHit(hit))
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr ? manager->GetEngineMonoClass("WheelHit", true) : nullptr;
    if (klass == nullptr)
        return false;
    struct Field
    {
        const char* name;
        const void* value;
        size_t size;
    } fields[] = {
        {"m_Point", &hit.point, sizeof(Vector3f)},
        {"m_Normal", &hit.normal, sizeof(Vector3f)},
        {"m_ForwardDir", &hit.forwardDir, sizeof(Vector3f)},
        {"m_SidewaysDir", &hit.sidewaysDir, sizeof(Vector3f)},
        {"m_Force", &hit.force, sizeof(float)},
        {"m_ForwardSlip", &hit.forwardSlip, sizeof(float)},
        {"m_SidewaysSlip", &hit.sidewaysSlip, sizeof(float)},
    };
    int colliderOffset = FieldOffset(klass, "m_Collider");
    if (colliderOffset < 0)
        return false;
    char* record = static_cast<char*>(managedHit);
    for (const Field& field : fields)
    {
        int offset = FieldOffset(klass, field.name);
        if (offset < 0)
            return false;
        memcpy(record + offset, field.value, field.size);
    }
    mono_gc_wbarrier_generic_store(record + colliderOffset, GetOrCreateScriptingObject(hit.collider));
    return true;
}
} // namespace

void RegisterCharacterControllerBindings()
{
    CharacterController::SetHitObjectMaker(&MakeHitObject);
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.CharacterController::INTERNAL_CALL_SimpleMove",
         (const void*)&CharacterController_INTERNAL_CALL_SimpleMove},
        {"TavroEngine.CharacterController::INTERNAL_CALL_Move", (const void*)&CharacterController_INTERNAL_CALL_Move},
        {"TavroEngine.CharacterController::get_isGrounded", (const void*)&CharacterController_get_isGrounded},
        {"TavroEngine.CharacterController::INTERNAL_get_velocity",
         (const void*)&CharacterController_INTERNAL_get_velocity},
        {"TavroEngine.CharacterController::get_collisionFlags", (const void*)&CharacterController_get_collisionFlags},
        {"TavroEngine.CharacterController::get_radius", (const void*)&CharacterController_get_radius},
        {"TavroEngine.CharacterController::set_radius", (const void*)&CharacterController_set_radius},
        {"TavroEngine.CharacterController::get_height", (const void*)&CharacterController_get_height},
        {"TavroEngine.CharacterController::set_height", (const void*)&CharacterController_set_height},
        {"TavroEngine.CharacterController::INTERNAL_get_center", (const void*)&CharacterController_INTERNAL_get_center},
        {"TavroEngine.CharacterController::INTERNAL_set_center", (const void*)&CharacterController_INTERNAL_set_center},
        {"TavroEngine.CharacterController::get_slopeLimit", (const void*)&CharacterController_get_slopeLimit},
        {"TavroEngine.CharacterController::set_slopeLimit", (const void*)&CharacterController_set_slopeLimit},
        {"TavroEngine.CharacterController::get_stepOffset", (const void*)&CharacterController_get_stepOffset},
        {"TavroEngine.CharacterController::set_stepOffset", (const void*)&CharacterController_set_stepOffset},
        {"TavroEngine.CharacterController::get_detectCollisions",
         (const void*)&CharacterController_get_detectCollisions},
        {"TavroEngine.CharacterController::set_detectCollisions",
         (const void*)&CharacterController_set_detectCollisions},

        {"TavroEngine.RaycastCollider::INTERNAL_get_center", (const void*)&RaycastCollider_INTERNAL_get_center},
        {"TavroEngine.RaycastCollider::INTERNAL_set_center", (const void*)&RaycastCollider_INTERNAL_set_center},
        {"TavroEngine.RaycastCollider::get_length", (const void*)&RaycastCollider_get_length},
        {"TavroEngine.RaycastCollider::set_length", (const void*)&RaycastCollider_set_length},

        {"TavroEngine.WheelCollider::INTERNAL_get_center", (const void*)&WheelCollider_INTERNAL_get_center},
        {"TavroEngine.WheelCollider::INTERNAL_set_center", (const void*)&WheelCollider_INTERNAL_set_center},
        {"TavroEngine.WheelCollider::get_radius", (const void*)&WheelCollider_get_radius},
        {"TavroEngine.WheelCollider::set_radius", (const void*)&WheelCollider_set_radius},
        {"TavroEngine.WheelCollider::get_suspensionDistance", (const void*)&WheelCollider_get_suspensionDistance},
        {"TavroEngine.WheelCollider::set_suspensionDistance", (const void*)&WheelCollider_set_suspensionDistance},
        {"TavroEngine.WheelCollider::INTERNAL_get_suspensionSpring",
         (const void*)&WheelCollider_INTERNAL_get_suspensionSpring},
        {"TavroEngine.WheelCollider::INTERNAL_set_suspensionSpring",
         (const void*)&WheelCollider_INTERNAL_set_suspensionSpring},
        {"TavroEngine.WheelCollider::get_mass", (const void*)&WheelCollider_get_mass},
        {"TavroEngine.WheelCollider::set_mass", (const void*)&WheelCollider_set_mass},
        {"TavroEngine.WheelCollider::INTERNAL_get_forwardFriction",
         (const void*)&WheelCollider_INTERNAL_get_forwardFriction},
        {"TavroEngine.WheelCollider::INTERNAL_set_forwardFriction",
         (const void*)&WheelCollider_INTERNAL_set_forwardFriction},
        {"TavroEngine.WheelCollider::INTERNAL_get_sidewaysFriction",
         (const void*)&WheelCollider_INTERNAL_get_sidewaysFriction},
        {"TavroEngine.WheelCollider::INTERNAL_set_sidewaysFriction",
         (const void*)&WheelCollider_INTERNAL_set_sidewaysFriction},
        {"TavroEngine.WheelCollider::get_motorTorque", (const void*)&WheelCollider_get_motorTorque},
        {"TavroEngine.WheelCollider::set_motorTorque", (const void*)&WheelCollider_set_motorTorque},
        {"TavroEngine.WheelCollider::get_brakeTorque", (const void*)&WheelCollider_get_brakeTorque},
        {"TavroEngine.WheelCollider::set_brakeTorque", (const void*)&WheelCollider_set_brakeTorque},
        {"TavroEngine.WheelCollider::get_steerAngle", (const void*)&WheelCollider_get_steerAngle},
        {"TavroEngine.WheelCollider::set_steerAngle", (const void*)&WheelCollider_set_steerAngle},
        {"TavroEngine.WheelCollider::get_isGrounded", (const void*)&WheelCollider_get_isGrounded},
        {"TavroEngine.WheelCollider::GetGroundHit", (const void*)&WheelCollider_GetGroundHit},
        {"TavroEngine.WheelCollider::get_rpm", (const void*)&WheelCollider_get_rpm},
    };
    RegisterInternalCalls(kCalls);
}
