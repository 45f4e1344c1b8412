// Internal calls of TavroEngine.Cloth, InteractiveCloth, SkinnedCloth and
// ClothRenderer. Vectors cross by address with the layout of Vector3f;
// skinning coefficients as raw 16-byte records.

#include <cstring>

#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Filters/Deformation/ClothRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::ClothConstrainCoefficients;
using Tavro::ClothRenderer;
using Tavro::InteractiveCloth;
using Tavro::SkinnedCloth;

namespace
{
// Carries script property reads, writes and method calls on cloth objects over to the native
// components. A binding first turns the managed self into a native pointer through this helper,
// then forwards the call to the component. Where that pointer is null, getters give 0, false or
// null, or leave the output untouched, and setters do nothing. Array getters copy into newly made
// managed arrays, so scripts hold no native storage. RegisterClothBindings at the end ties the
// functions to their managed names, and has to run before scripts can reach them.
template<class T>
T* Self(ScriptingObjectPtr self)
{
    // T has to be named at the call, since it appears only in the return type and cannot be
    // deduced from self. Callers still test the result for null, so they do not rely on the lookup
    // leaving by an exception.
    return ScriptingObjectToObjectOrThrow<T>(self);
}

// Shared by the vertex and normal getters. The elements are copied as one block of bytes, which
// works only while the managed vector has the size and field order of Vector3f; a change to either
// layout would garble every element after the first.
ScriptingArrayPtr Vector3Array(const dynamic_array<Vector3f>& values)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // The managed vector class comes from the manager, so without a manager there is no element
    // type to build an array of, and the caller gets null.
    if (manager == nullptr)
        return nullptr;
    // An empty input still gives an array, of length 0, so null is left to mean that something was
    // missing. The copy is skipped for it because data() of an empty container may be null, which
    // memcpy does not accept even for zero bytes.
    ScriptingArrayPtr array = NewScriptingArray(manager->GetCommonClasses().vector3, values.size());
    if (array != nullptr && !values.empty())
        memcpy(GetScriptingArrayStart(array, int(sizeof(Vector3f))), values.data(), values.size() * sizeof(Vector3f));
    // Null here means the allocation gave nothing; it is passed on as it is, and the copy above
    // has been skipped.
    return array;
}

// ---- Cloth ----

#define CLOTH_FLOAT(name, getter, setter)                                                                            \
    float Cloth_get_##name(ScriptingObjectPtr self)                                                                  \
    {                                                                                                                \
        Tavro::Cloth* c = Self<Tavro::Cloth>(self);                                                                  \
        return c != nullptr ? c->getter() : 0.0f;                                                                    \
    }                                                                                                                \
    void Cloth_set_##name(ScriptingObjectPtr self, float value)                                                      \
    {                                                                                                                \
        if (Tavro::Cloth* c = Self<Tavro::Cloth>(self))                                                              \
            c->setter(value);                                                                                        \
    }

// The first argument becomes part of both function names: bendingStiffness gives
// Cloth_get_bendingStiffness and Cloth_set_bendingStiffness, the names the table at the end takes
// the addresses of. Values pass through without a range check, so limits are left to the native
// setter. A null cloth reads as 0, which a script cannot tell from a real 0.
CLOTH_FLOAT(bendingStiffness, GetBendingStiffness, SetBendingStiffness)
CLOTH_FLOAT(stretchingStiffness, GetStretchingStiffness, SetStretchingStiffness)
CLOTH_FLOAT(damping, GetDamping, SetDamping)
CLOTH_FLOAT(thickness, GetThickness, SetThickness)
#undef CLOTH_FLOAT

#define CLOTH_BOOL(name, getter, setter)                                                                             \
    ScriptingBool Cloth_get_##name(ScriptingObjectPtr self)                                                          \
    {                                                                                                                \
        Tavro::Cloth* c = Self<Tavro::Cloth>(self);                                                                  \
        return c != nullptr && c->getter();                                                                          \
    }                                                                                                                \
    void Cloth_set_##name(ScriptingObjectPtr self, ScriptingBool value)                                              \
    {                                                                                                                \
        if (Tavro::Cloth* c = Self<Tavro::Cloth>(self))                                                              \
            c->setter(value != 0);                                                                                   \
    }

CLOTH_BOOL(useGravity, GetUseGravity, SetUseGravity)
CLOTH_BOOL(selfCollision, GetSelfCollision, SetSelfCollision)
CLOTH_BOOL(enabled, GetEnabled, SetEnabled)
#undef CLOTH_BOOL

#define CLOTH_VECTOR(name, getter, setter)                                                                           \
    void Cloth_INTERNAL_get_##name(ScriptingObjectPtr self, Vector3f* value)                                         \
    {                                                                                                                \
        if (Tavro::Cloth* c = Self<Tavro::Cloth>(self))                                                              \
            *value = c->getter();                                                                                    \
    }                                                                                                                \
    void Cloth_INTERNAL_set_##name(ScriptingObjectPtr self, const Vector3f* value)                                   \
    {                                                                                                                \
        if (Tavro::Cloth* c = Self<Tavro::Cloth>(self))                                                              \
            c->setter(*value);                                                                                       \
    }

CLOTH_VECTOR(externalAcceleration, GetExternalAcceleration, SetExternalAcceleration)
CLOTH_VECTOR(randomAcceleration, GetRandomAcceleration, SetRandomAcceleration)
#undef CLOTH_VECTOR

ScriptingArrayPtr Cloth_get_vertices(ScriptingObjectPtr self)
{
    // The result is a snapshot. Each read allocates and fills another array, so a script that
    // changes an element changes its own copy and not the cloth, and a loop that reads the
    // property on each pass pays for a full copy each time.
    Tavro::Cloth* c = Self<Tavro::Cloth>(self);
    return c != nullptr ? Vector3Array(c->GetVertices()) : nullptr;
}

ScriptingArrayPtr Cloth_get_normals(ScriptingObjectPtr self)
{
    // Normals are copied by a call separate from the vertices. A script that pairs them by index
    // has to read both from the same state of the cloth, since nothing here ties the two arrays
    // together.
    Tavro::Cloth* c = Self<Tavro::Cloth>(self);
    return c != nullptr ? Vector3Array(c->GetNormals()) : nullptr;
}

// ---- InteractiveCloth ----

ScriptingObjectPtr InteractiveCloth_get_mesh(ScriptingObjectPtr self)
{
    // Resolved as InteractiveCloth and not as the general Cloth, because the mesh is reached
    // through that class.
    InteractiveCloth* c = Self<InteractiveCloth>(self);
    if (c == nullptr)
        return nullptr;
    // A cloth without a mesh answers null before the wrapper lookup, so GetOrCreateScriptingObject
    // is not asked to wrap a null pointer.
    Mesh* mesh = c->GetMesh();
    return mesh != nullptr ? GetOrCreateScriptingObject(mesh) : nullptr;
}

void InteractiveCloth_set_mesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    // The mesh is handed over by instance ID and is not resolved to a native Mesh here. A null
    // mesh becomes ID 0, the empty reference, so assigning null from a script clears the mesh and
    // is not an error.
    if (InteractiveCloth* c = Self<InteractiveCloth>(self))
        c->SetMesh(PPtr<Mesh>(mesh != nullptr ? GetInstanceIDFromScriptingObject(mesh) : 0));
}

// Same shape as the float accessors of Cloth above, but self is resolved as InteractiveCloth, so
// the getters and setters may be methods that Cloth itself does not have.
#define INTERACTIVE_FLOAT(name, getter, setter)                                                                      \
    float InteractiveCloth_get_##name(ScriptingObjectPtr self)                                                       \
    {                                                                                                                \
        InteractiveCloth* c = Self<InteractiveCloth>(self);                                                          \
        return c != nullptr ? c->getter() : 0.0f;                                                                    \
    }                                                                                                                \
    void InteractiveCloth_set_##name(ScriptingObjectPtr self, float value)                                           \
    {                                                                                                                \
        if (InteractiveCloth* c = Self<InteractiveCloth>(self))                                                      \
            c->setter(value);                                                                                        \
    }

// The macro leaves the pairing of names to these lines: tearFactor and attachmentTearFactor have
// the same types, so swapping their getters would still compile and would only show up as wrong
// values in scripts.
INTERACTIVE_FLOAT(friction, GetFriction, SetFriction)
INTERACTIVE_FLOAT(density, GetDensity, SetDensity)
INTERACTIVE_FLOAT(pressure, GetPressure, SetPressure)
INTERACTIVE_FLOAT(collisionResponse, GetCollisionResponse, SetCollisionResponse)
INTERACTIVE_FLOAT(tearFactor, GetTearFactor, SetTearFactor)
INTERACTIVE_FLOAT(attachmentTearFactor, GetAttachmentTearFactor, SetAttachmentTearFactor)
INTERACTIVE_FLOAT(attachmentResponse, GetAttachmentResponse, SetAttachmentResponse)
#undef INTERACTIVE_FLOAT

ScriptingBool InteractiveCloth_get_isTeared(ScriptingObjectPtr self)
{
    // There is a getter alone, with no setter in the table, so scripts can read this state but
    // cannot reset it through a binding.
    InteractiveCloth* c = Self<InteractiveCloth>(self);
    return c != nullptr && c->GetIsTeared();
}

void InteractiveCloth_INTERNAL_CALL_AddForceAtPosition(ScriptingObjectPtr self, const Vector3f* force,
                                                       const Vector3f* position, float radius, int mode)
{
    // Force and position are read through their addresses only after self has been resolved, so a
    // missing cloth leaves both pointers untouched. The mode goes on as a plain integer; its
    // meaning and any check of its range belong to the native method.
    if (InteractiveCloth* c = Self<InteractiveCloth>(self))
        c->AddForceAtPosition(*force, *position, radius, mode);
}

void InteractiveCloth_AttachToCollider(ScriptingObjectPtr self, ScriptingObjectPtr collider, ScriptingBool tearable,
                                       ScriptingBool twoWayInteraction)
{
    // The collider is converted with the plain lookup, unlike self, which uses the throwing one.
    // Its result is passed on without a null test, so the native method decides what an absent
    // collider means. The flags are reduced to true or false before they cross.
    if (InteractiveCloth* c = Self<InteractiveCloth>(self))
        c->AttachToCollider(ScriptingObjectToObject<Collider>(collider), tearable != 0, twoWayInteraction != 0);
}

void InteractiveCloth_DetachFromCollider(ScriptingObjectPtr self, ScriptingObjectPtr collider)
{
    // The collider is resolved in the same way as for attaching, so the same managed collider
    // leads to the same lookup in both calls.
    if (InteractiveCloth* c = Self<InteractiveCloth>(self))
        c->DetachFromCollider(ScriptingObjectToObject<Collider>(collider));
}

// ---- SkinnedCloth ----

ScriptingArrayPtr SkinnedCloth_get_coefficients(ScriptingObjectPtr self)
{
    // Coefficients are copied out, so editing the returned array has no effect on the cloth until
    // the script assigns the array back through the setter.
    SkinnedCloth* c = Self<SkinnedCloth>(self);
    if (c == nullptr)
        return nullptr;
    // This element class is looked up by its name on each call, not taken from the common classes
    // as the vector class is. Renaming the managed type without changing this string makes the
    // getter return null.
    ScriptingClassPtr klass = FindEngineClass("ClothSkinningCoefficient");
    if (klass == nullptr)
        return nullptr;
    // Held by reference, so the list is copied once, straight into the managed array, and not a
    // second time into a local vector.
    const std::vector<ClothConstrainCoefficients>& coefficients = c->GetCoefficients();
    // The byte count is elements times record size: 100 coefficients of 16 bytes give a copy of
    // 1600 bytes. The managed record must keep exactly that size and field order. As with the
    // vectors, an empty list gives an empty array and skips the copy.
    ScriptingArrayPtr array = NewScriptingArray(klass, coefficients.size());
    if (array != nullptr && !coefficients.empty())
        memcpy(GetScriptingArrayStart(array, int(sizeof(ClothConstrainCoefficients))), coefficients.data(),
               coefficients.size() * sizeof(ClothConstrainCoefficients));
    return array;
}

// Replaces the whole set or nothing. Both refusals return before SetCoefficients is called, so
// after an error the cloth still has the coefficients it had before.
void SkinnedCloth_set_coefficients(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    // The cloth is resolved first, since its current coefficient count is needed for the length
    // check below.
    SkinnedCloth* c = Self<SkinnedCloth>(self);
    if (c == nullptr)
        return;
    // A null array has no length to compare: refused before it is read.
    if (values == nullptr)
    {
        // The return after this call keeps the null array from reaching the size query, should
        // raising the exception come back to this point.
        RaiseNullReferenceExceptionFormat("%s", "(null)");
        return;
    }
    // The length is compared with the number of coefficients the cloth holds now, which the
    // message calls vertices. For a cloth with 100 of them, arrays of 99 and 101 are both refused.
    // The cast makes both sides unsigned.
    if (size_t(GetScriptingArraySize(values)) != c->GetCoefficients().size())
    {
        // A wrong length is logged and is not raised as an exception, so the script carries on
        // after the assignment.
        ErrorString("Number of coefficients must match number of vertices!");
        return;
    }
    // Only an address is passed, without a count, so the equal length checked above is what ties
    // the array to the cloth. The pointer leads into the managed array itself, not to a copy. An
    // empty array for a cloth with no coefficients also gets this far.
    c->SetCoefficients(static_cast<const ClothConstrainCoefficients*>(
        GetScriptingArrayStart(values, int(sizeof(ClothConstrainCoefficients)))));
}

float SkinnedCloth_get_worldVelocityScale(ScriptingObjectPtr self)
{
    SkinnedCloth* c = Self<SkinnedCloth>(self);
    return c != nullptr ? c->GetWorldVelocityScale() : 0.0f;
}

void SkinnedCloth_set_worldVelocityScale(ScriptingObjectPtr self, float value)
{
    // The scale is forwarded as given, negative or above 1 included; this layer sets no range.
    if (SkinnedCloth* c = Self<SkinnedCloth>(self))
        c->SetWorldVelocityScale(value);
}

float SkinnedCloth_get_worldAccelerationScale(ScriptingObjectPtr self)
{
    SkinnedCloth* c = Self<SkinnedCloth>(self);
    return c != nullptr ? c->GetWorldAccelerationScale() : 0.0f;
}

void SkinnedCloth_set_worldAccelerationScale(ScriptingObjectPtr self, float value)
{
    // Separate from the velocity scale: setting one does not touch the other here, so a script
    // that wants both damped has to assign both.
    if (SkinnedCloth* c = Self<SkinnedCloth>(self))
        c->SetWorldAccelerationScale(value);
}

void SkinnedCloth_SetEnabledFading(ScriptingObjectPtr self, ScriptingBool enabled, float interpolationTime)
{
    // Does more than the plain enabled property of Cloth: the target state and the time for
    // reaching it travel together in one call. The time is not checked here, so zero and negative
    // values reach the native method.
    if (SkinnedCloth* c = Self<SkinnedCloth>(self))
        c->SetEnabledFading(enabled != 0, interpolationTime);
}

// ---- ClothRenderer ----

ScriptingBool ClothRenderer_get_pauseWhenNotVisible(ScriptingObjectPtr self)
{
    ClothRenderer* r = Self<ClothRenderer>(self);
    return r != nullptr && r->GetPauseWhenNotVisible();
}

void ClothRenderer_set_pauseWhenNotVisible(ScriptingObjectPtr self, ScriptingBool value)
{
    // Any nonzero managed value counts as true, so the native setter gets a clean bool whatever
    // integer the runtime passed.
    if (ClothRenderer* r = Self<ClothRenderer>(self))
        r->SetPauseWhenNotVisible(value != 0);
}
} // namespace

// Call this once the scripting side can accept internal calls and before managed code uses the
// cloth classes. Adding a binding takes two steps: the function above and its line in this table.
void RegisterClothBindings()
{
    // The casts to const void* drop the signatures, so the compiler cannot compare a function with
    // its managed declaration. A changed parameter list or return type has to be changed on both
    // sides. The names are typed by hand: a misspelt function fails to compile, but a misspelt
    // string does not.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.ClothRenderer::get_pauseWhenNotVisible", (const void*)&ClothRenderer_get_pauseWhenNotVisible},
        {"TavroEngine.ClothRenderer::set_pauseWhenNotVisible", (const void*)&ClothRenderer_set_pauseWhenNotVisible},

        {"TavroEngine.SkinnedCloth::get_coefficients", (const void*)&SkinnedCloth_get_coefficients},
        {"TavroEngine.SkinnedCloth::set_coefficients", (const void*)&SkinnedCloth_set_coefficients},
        {"TavroEngine.SkinnedCloth::get_worldVelocityScale", (const void*)&SkinnedCloth_get_worldVelocityScale},
        {"TavroEngine.SkinnedCloth::set_worldVelocityScale", (const void*)&SkinnedCloth_set_worldVelocityScale},
        {"TavroEngine.SkinnedCloth::get_worldAccelerationScale",
         (const void*)&SkinnedCloth_get_worldAccelerationScale},
        {"TavroEngine.SkinnedCloth::set_worldAccelerationScale",
         (const void*)&SkinnedCloth_set_worldAccelerationScale},
        {"TavroEngine.SkinnedCloth::SetEnabledFading", (const void*)&SkinnedCloth_SetEnabledFading},

        {"TavroEngine.InteractiveCloth::get_mesh", (const void*)&InteractiveCloth_get_mesh},
        {"TavroEngine.InteractiveCloth::set_mesh", (const void*)&InteractiveCloth_set_mesh},
        {"TavroEngine.InteractiveCloth::get_friction", (const void*)&InteractiveCloth_get_friction},
        {"TavroEngine.InteractiveCloth::set_friction", (const void*)&InteractiveCloth_set_friction},
        {"TavroEngine.InteractiveCloth::get_density", (const void*)&InteractiveCloth_get_density},
        {"TavroEngine.InteractiveCloth::set_density", (const void*)&InteractiveCloth_set_density},
        {"TavroEngine.InteractiveCloth::get_pressure", (const void*)&InteractiveCloth_get_pressure},
        {"TavroEngine.InteractiveCloth::set_pressure", (const void*)&InteractiveCloth_set_pressure},
        {"TavroEngine.InteractiveCloth::get_collisionResponse", (const void*)&InteractiveCloth_get_collisionResponse},
        {"TavroEngine.InteractiveCloth::set_collisionResponse", (const void*)&InteractiveCloth_set_collisionResponse},
        {"TavroEngine.InteractiveCloth::get_tearFactor", (const void*)&InteractiveCloth_get_tearFactor},
        {"TavroEngine.InteractiveCloth::set_tearFactor", (const void*)&InteractiveCloth_set_tearFactor},
        {"TavroEngine.InteractiveCloth::get_attachmentTearFactor",
         (const void*)&InteractiveCloth_get_attachmentTearFactor},
        {"TavroEngine.InteractiveCloth::set_attachmentTearFactor",
         (const void*)&InteractiveCloth_set_attachmentTearFactor},
        {"TavroEngine.InteractiveCloth::get_attachmentResponse",
         (const void*)&InteractiveCloth_get_attachmentResponse},
        {"TavroEngine.InteractiveCloth::set_attachmentResponse",
         (const void*)&InteractiveCloth_set_attachmentResponse},
        {"TavroEngine.InteractiveCloth::get_isTeared", (const void*)&InteractiveCloth_get_isTeared},
        {"TavroEngine.InteractiveCloth::INTERNAL_CALL_AddForceAtPosition",
         (const void*)&InteractiveCloth_INTERNAL_CALL_AddForceAtPosition},
        {"TavroEngine.InteractiveCloth::AttachToCollider", (const void*)&InteractiveCloth_AttachToCollider},
        {"TavroEngine.InteractiveCloth::DetachFromCollider", (const void*)&InteractiveCloth_DetachFromCollider},

        {"TavroEngine.Cloth::get_bendingStiffness", (const void*)&Cloth_get_bendingStiffness},
        {"TavroEngine.Cloth::set_bendingStiffness", (const void*)&Cloth_set_bendingStiffness},
        {"TavroEngine.Cloth::get_stretchingStiffness", (const void*)&Cloth_get_stretchingStiffness},
        {"TavroEngine.Cloth::set_stretchingStiffness", (const void*)&Cloth_set_stretchingStiffness},
        {"TavroEngine.Cloth::get_damping", (const void*)&Cloth_get_damping},
        {"TavroEngine.Cloth::set_damping", (const void*)&Cloth_set_damping},
        {"TavroEngine.Cloth::get_thickness", (const void*)&Cloth_get_thickness},
        {"TavroEngine.Cloth::set_thickness", (const void*)&Cloth_set_thickness},
        {"TavroEngine.Cloth::INTERNAL_get_externalAcceleration", (const void*)&Cloth_INTERNAL_get_externalAcceleration},
        {"TavroEngine.Cloth::INTERNAL_set_externalAcceleration", (const void*)&Cloth_INTERNAL_set_externalAcceleration},
        {"TavroEngine.Cloth::INTERNAL_get_randomAcceleration", (const void*)&Cloth_INTERNAL_get_randomAcceleration},
        {"TavroEngine.Cloth::INTERNAL_set_randomAcceleration", (const void*)&Cloth_INTERNAL_set_randomAcceleration},
        {"TavroEngine.Cloth::get_useGravity", (const void*)&Cloth_get_useGravity},
        {"TavroEngine.Cloth::set_useGravity", (const void*)&Cloth_set_useGravity},
        {"TavroEngine.Cloth::get_selfCollision", (const void*)&Cloth_get_selfCollision},
        {"TavroEngine.Cloth::set_selfCollision", (const void*)&Cloth_set_selfCollision},
        {"TavroEngine.Cloth::get_enabled", (const void*)&Cloth_get_enabled},
        {"TavroEngine.Cloth::set_enabled", (const void*)&Cloth_set_enabled},
        {"TavroEngine.Cloth::get_vertices", (const void*)&Cloth_get_vertices},
        {"TavroEngine.Cloth::get_normals", (const void*)&Cloth_get_normals},
    };
    // The array is passed with no count and no end marker. It has to be handed over as an array,
    // since a plain pointer would lose its length.
    RegisterInternalCalls(kCalls);
}
