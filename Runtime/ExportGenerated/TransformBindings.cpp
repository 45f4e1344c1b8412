// Internal calls of TavroEngine.Transform. Vector3, Quaternion and Matrix4x4
// values cross by address with the layouts of Vector3f, Quaternionf and
// Matrix4x4f. A null or destroyed receiver raises a NullReferenceException
// before anything else is done.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Transform.h"

using Tavro::Transform;

namespace
{
// Raising the exception does not leave the native function: control comes back here with null.
// Every caller therefore tests the result and returns without touching the transform, and the
// exception is seen once the call is back in managed code.
Transform* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Transform>(self);
}

// The getters that answer through an address write to it only when there is a receiver. After a
// raised exception the caller's value is left as it was.
void Transform_INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* value)
{
    if (Transform* t = Self(self))
        *value = t->GetPosition();
}

void Transform_INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f* value)
{
    if (Transform* t = Self(self))
        t->SetPosition(*value);
}

void Transform_INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f* value)
{
    if (Transform* t = Self(self))
        *value = t->GetLocalPosition();
}

// The local setters store values relative to the parent, the world setters values in the scene's
// space; for a transform under a moved parent the same vector gives two different places.
void Transform_INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    if (Transform* t = Self(self))
        t->SetLocalPosition(*value);
}

// Angles pass through without any change of unit, here and in the setter, so both directions use
// the unit of the native transform. The rotation calls further down take radians instead.
void Transform_INTERNAL_get_localEulerAngles(ScriptingObjectPtr self, Vector3f* value)
{
    if (Transform* t = Self(self))
        *value = t->GetLocalEulerAngles();
}

void Transform_INTERNAL_set_localEulerAngles(ScriptingObjectPtr self, const Vector3f* value)
{
    if (Transform* t = Self(self))
        t->SetLocalEulerAngles(*value);
}

void Transform_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    if (Transform* t = Self(self))
        *value = t->GetRotation();
}

// The world rotation goes in through SetRotationNormalized, the same entry that LookAt ends with,
// while the local setter below uses SetLocalRotation.
void Transform_INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    if (Transform* t = Self(self))
        t->SetRotationNormalized(*value);
}

void Transform_INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    if (Transform* t = Self(self))
        *value = t->GetLocalRotation();
}

void Transform_INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    if (Transform* t = Self(self))
        t->SetLocalRotation(*value);
}

void Transform_INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f* value)
{
    if (Transform* t = Self(self))
        *value = t->GetLocalScale();
}

void Transform_INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3f* value)
{
    if (Transform* t = Self(self))
        t->SetLocalScale(*value);
}

// There is no matching setter in the table. Three numbers cannot hold the shear that a rotated
// child gets under an unevenly scaled parent, so the world scale is an approximation that could
// not be written back exactly.
void Transform_INTERNAL_get_lossyScale(ScriptingObjectPtr self, Vector3f* value)
{
    if (Transform* t = Self(self))
        *value = t->GetWorldScaleLossy();
}

// Both matrices are copied whole into the caller's memory and have no setter, so a script that
// changes its copy does not move the transform.
void Transform_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    if (Transform* t = Self(self))
        *value = t->GetWorldToLocalMatrix();
}

void Transform_INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    if (Transform* t = Self(self))
        *value = t->GetLocalToWorldMatrix();
}

// The result is the managed object that belongs to the native parent, which
// GetOrCreateScriptingObject creates when there is none yet.
ScriptingObjectPtr Transform_get_parent(ScriptingObjectPtr self)
{
    Transform* t = Self(self);
    return t != nullptr ? GetOrCreateScriptingObject(t->GetParent()) : nullptr;
}

// The receiver is looked up with the raising helper and the parent with the quiet one, because
// null is a valid parent. The world pose is kept and the local values change: a child at world (5,
// 0, 0) put under an unrotated, unscaled parent at (2, 0, 0) ends with local position (3, 0, 0).
void Transform_set_parent(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform* t = Self(self);
    if (t == nullptr)
        return;
    // A null or destroyed parent makes the transform a root; a refusal is
    // reported by the hierarchy itself where it warrants a message.
    t->SetParent(ScriptingObjectToObject<Transform>(parent), Transform::kWorldPositionStays);
}

ScriptingObjectPtr Transform_get_root(ScriptingObjectPtr self)
{
    Transform* t = Self(self);
    return t != nullptr ? GetOrCreateScriptingObject(t->GetRoot()) : nullptr;
}

// Registered under two managed names, get_childCount and GetChildCount, so a change here shows in
// both. A missing receiver answers 0 after the exception has been raised.
int Transform_get_childCount(ScriptingObjectPtr self)
{
    Transform* t = Self(self);
    return t != nullptr ? t->GetChildrenCount() : 0;
}

ScriptingObjectPtr Transform_GetChild(ScriptingObjectPtr self, int index)
{
    Transform* t = Self(self);
    if (t == nullptr)
        return nullptr;
    // With three children the indices 0 to 2 pass, while -1 and 3 raise. The return after the
    // raise is needed because raising comes back here, and the native GetChild must not be reached
    // with such an index.
    if (index < 0 || index >= t->GetChildrenCount())
    {
        RaiseTavroExceptionFormat("Transform child out of bounds");
        return nullptr;
    }
    return GetOrCreateScriptingObject(t->GetChild(index));
}

void Transform_DetachChildren(ScriptingObjectPtr self)
{
    if (Transform* t = Self(self))
        t->DetachChildren();
}

// A null name gives null without an exception, but only after the receiver has been checked, so a
// destroyed transform still raises.
ScriptingObjectPtr Transform_Find(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Transform* t = Self(self);
    if (t == nullptr || name == nullptr)
        return nullptr;
    // The converted string must be a local that outlives the search, since FindByPath gets a
    // pointer into it.
    std::string path = ScriptingStringToStdString(name);
    return GetOrCreateScriptingObject(t->FindByPath(path.c_str()));
}

// Unlike set_parent, this treats a null or destroyed parent as an error and raises. The receiver
// is checked first and ends the call, so a call with both missing raises once. A transform asked
// about itself answers true through IsChildOrSame.
ScriptingBool Transform_IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform* t = Self(self);
    if (t == nullptr)
        return false;
    Transform* other = ScriptingObjectToObjectOrThrow<Transform>(parent);
    return other != nullptr && t->IsChildOrSame(other);
}

void Transform_INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3f* direction, Vector3f* value)
{
    if (Transform* t = Self(self))
        *value = t->TransformDirection(*direction);
}

void Transform_INTERNAL_CALL_InverseTransformDirection(ScriptingObjectPtr self, const Vector3f* direction,
                                                       Vector3f* value)
{
    if (Transform* t = Self(self))
        *value = t->InverseTransformDirection(*direction);
}

void Transform_INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* value)
{
    if (Transform* t = Self(self))
        *value = t->TransformPoint(*point);
}

void Transform_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* value)
{
    if (Transform* t = Self(self))
        *value = t->InverseTransformPoint(*point);
}

// The angle is in radians and is not converted here, so a quarter turn arrives as about 1.5708.
void Transform_INTERNAL_CALL_RotateAround(ScriptingObjectPtr self, const Vector3f* axis, float radians)
{
    if (Transform* t = Self(self))
        t->RotateAround(*axis, radians);
}

// Differs from RotateAround in the space of the axis: here it is given in the transform's local
// space.
void Transform_INTERNAL_CALL_RotateAroundLocal(ScriptingObjectPtr self, const Vector3f* axis, float radians)
{
    if (Transform* t = Self(self))
        t->RotateAroundLocalAxis(*axis, radians);
}

// Turns the transform so that its forward axis (0, 0, 1) points at the target, with worldUp
// settling the roll. When up cannot settle it, a plain turn from the forward axis to the target
// direction is used, and a target at the transform's own position leaves the rotation alone.
void Transform_INTERNAL_CALL_LookAt(ScriptingObjectPtr self, const Vector3f* worldPosition, const Vector3f* worldUp)
{
    Transform* t = Self(self);
    if (t == nullptr)
        return;
    Vector3f forward = *worldPosition - t->GetPosition();
    Quaternionf rotation(0, 0, 0, 1);
    // This fails when the two vectors define no rotation. From the origin with up (0, 1, 0), a
    // target at (0, 5, 0) gives a forward of length 5 that is parallel to up, so the fallback runs
    // and turns (0, 0, 1) onto (0, 1, 0).
    if (!LookRotationToQuaternion(forward, *worldUp, rotation))
    {
        float length = Magnitude(forward);
        // Written as a negated comparison so that a NaN length returns as well; a plain "length <=
        // epsilon" would let NaN through into the rotation. It also keeps the division below away
        // from zero.
        if (!(length > Vector3f::epsilon))
            return;
        // Forward along the up vector: still look along forward.
        Matrix3x3f m;
        // Both directions have to be unit vectors, hence the division by the length. The up vector
        // takes no part here, so the roll is whatever the shortest turn gives.
        m.SetFromToRotation(Vector3f(0, 0, 1), forward / length);
        MatrixToQuaternion(m, rotation);
    }
    // The direction was taken between world positions, so the result is a world rotation; set as a
    // local one it would be wrong under a rotated parent.
    t->SetRotationNormalized(rotation);
}
} // namespace

// Binds the functions above to their managed names. Signatures are lost in the cast to const
// void*, so parameter order, the by-address values and the return types must agree with the
// managed declarations without help from the compiler.
void RegisterTransformBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Transform::INTERNAL_get_position", (const void*)&Transform_INTERNAL_get_position},
        {"TavroEngine.Transform::INTERNAL_set_position", (const void*)&Transform_INTERNAL_set_position},
        {"TavroEngine.Transform::INTERNAL_get_localPosition", (const void*)&Transform_INTERNAL_get_localPosition},
        {"TavroEngine.Transform::INTERNAL_set_localPosition", (const void*)&Transform_INTERNAL_set_localPosition},
        {"TavroEngine.Transform::INTERNAL_get_localEulerAngles", (const void*)&Transform_INTERNAL_get_localEulerAngles},
        {"TavroEngine.Transform::INTERNAL_set_localEulerAngles", (const void*)&Transform_INTERNAL_set_localEulerAngles},
        {"TavroEngine.Transform::INTERNAL_get_rotation", (const void*)&Transform_INTERNAL_get_rotation},
        {"TavroEngine.Transform::INTERNAL_set_rotation", (const void*)&Transform_INTERNAL_set_rotation},
        {"TavroEngine.Transform::INTERNAL_get_localRotation", (const void*)&Transform_INTERNAL_get_localRotation},
        {"TavroEngine.Transform::INTERNAL_set_localRotation", (const void*)&Transform_INTERNAL_set_localRotation},
        {"TavroEngine.Transform::INTERNAL_get_localScale", (const void*)&Transform_INTERNAL_get_localScale},
        {"TavroEngine.Transform::INTERNAL_set_localScale", (const void*)&Transform_INTERNAL_set_localScale},
        {"TavroEngine.Transform::get_parent", (const void*)&Transform_get_parent},
        {"TavroEngine.Transform::set_parent", (const void*)&Transform_set_parent},
        {"TavroEngine.Transform::INTERNAL_get_worldToLocalMatrix",
         (const void*)&Transform_INTERNAL_get_worldToLocalMatrix},
        {"TavroEngine.Transform::INTERNAL_get_localToWorldMatrix",
         (const void*)&Transform_INTERNAL_get_localToWorldMatrix},
        {"TavroEngine.Transform::INTERNAL_CALL_LookAt", (const void*)&Transform_INTERNAL_CALL_LookAt},
        {"TavroEngine.Transform::INTERNAL_CALL_TransformDirection",
         (const void*)&Transform_INTERNAL_CALL_TransformDirection},
        {"TavroEngine.Transform::INTERNAL_CALL_InverseTransformDirection",
         (const void*)&Transform_INTERNAL_CALL_InverseTransformDirection},
        {"TavroEngine.Transform::INTERNAL_CALL_TransformPoint", (const void*)&Transform_INTERNAL_CALL_TransformPoint},
        {"TavroEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
         (const void*)&Transform_INTERNAL_CALL_InverseTransformPoint},
        {"TavroEngine.Transform::get_root", (const void*)&Transform_get_root},
        {"TavroEngine.Transform::get_childCount", (const void*)&Transform_get_childCount},
        {"TavroEngine.Transform::GetChildCount", (const void*)&Transform_get_childCount},
        {"TavroEngine.Transform::GetChild", (const void*)&Transform_GetChild},
        {"TavroEngine.Transform::DetachChildren", (const void*)&Transform_DetachChildren},
        {"TavroEngine.Transform::Find", (const void*)&Transform_Find},
        {"TavroEngine.Transform::INTERNAL_get_lossyScale", (const void*)&Transform_INTERNAL_get_lossyScale},
        {"TavroEngine.Transform::IsChildOf", (const void*)&Transform_IsChildOf},
        {"TavroEngine.Transform::INTERNAL_CALL_RotateAround", (const void*)&Transform_INTERNAL_CALL_RotateAround},
        {"TavroEngine.Transform::INTERNAL_CALL_RotateAroundLocal",
         (const void*)&Transform_INTERNAL_CALL_RotateAroundLocal},
    };
    // The array is passed without a separate count, so a new entry needs no other change.
    RegisterInternalCalls(kCalls);
}
