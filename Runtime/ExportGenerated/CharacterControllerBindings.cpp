// Internal calls of TavroEngine.CharacterController and RaycastCollider.
// Vectors cross by address with the layout of Vector3f. Registering them
// also installs the maker of the managed controller-hit records.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Mono/MonoPhysicsRecords.h"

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
    };
    RegisterInternalCalls(kCalls);
}
