// Internal calls of TavroEngine.Physics, Collider, BoxCollider,
// SphereCollider, CapsuleCollider, MeshCollider and RaycastHit. Vectors cross by address
// with the layout of Vector3f; hit records are written into the caller's
// managed record field by field (Runtime/Mono/MonoPhysicsRecords.h). The
// query calls normalise their direction and answer nothing for one not
// longer than 0.00001, without a log line.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <cmath>

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/MonoPhysicsRecords.h"

namespace
{
// The limit is exclusive: a direction exactly this long is still refused.
const float kMinimumDirection = 0.00001f;

// The unit direction, or false for a (near) zero one. The length is taken in
// double precision: in floats a script's direction of 1e20 squared to
// infinity and was "normalised" to a zero vector. A direction that is not a
// finite vector answers nothing.
bool NormalizeDirection(const Vector3f& direction, Vector3f& unit)
{
    // Widened before squaring. A component of 1e20 squares to 1e40, beyond the float range of
    // about 3.4e38 but well within double.
    const double x = direction.x, y = direction.y, z = direction.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negated comparison so that a NaN length, for which every comparison is false,
    // is refused as well. The second test refuses an infinite length, which would otherwise divide
    // finite components down to zero.
    if (!(length > double(kMinimumDirection)) || !std::isfinite(length))
        return false;
    // The division is also done in double and only the result is narrowed. For (0, 3, 4) the
    // length is 5 and the unit vector (0, 0.6, 0.8). On a refusal unit is left unset, so callers
    // must not use it.
    unit = Vector3f(float(x / length), float(y / length), float(z / length));
    return true;
}

// May be null, so the functions here test it before each use and fall back to zero, false, an
// empty array or no action.
PhysicsManager* Manager()
{
    return GetPhysicsManagerPtr();
}

// Lets the calls that return arrays give an empty array in place of null, so a script can loop
// over the result without a test.
std::vector<RaycastHit> NoHits()
{
    return std::vector<RaycastHit>();
}

// ---- Physics ----

void Physics_INTERNAL_get_gravity(Vector3f* value)
{
    *value = Manager() != nullptr ? Manager()->GetGravity() : Vector3f::zero;
}

// Without a manager the new value is dropped, not remembered for later.
void Physics_INTERNAL_set_gravity(const Vector3f* value)
{
    if (Manager() != nullptr)
        Manager()->SetGravity(*value);
}

// Generates a global setting with no self argument, as these belong to the one manager. Reading
// without a manager gives 0, and writing does nothing.
#define PHYSICS_FLOAT_PROPERTY(name, getter, setter)                                                                 \
    float Physics_get_##name() { return Manager() != nullptr ? Manager()->getter() : 0.0f; }                         \
    void Physics_set_##name(float value)                                                                             \
    {                                                                                                                \
        if (Manager() != nullptr)                                                                                    \
            Manager()->setter(value);                                                                                \
    }

// The first argument forms both the C++ function name and the script-side suffix used in the table
// at the end, so the two must be changed together.
PHYSICS_FLOAT_PROPERTY(minPenetrationForPenalty, GetMinPenetrationForPenalty, SetMinPenetrationForPenalty)
PHYSICS_FLOAT_PROPERTY(bounceThreshold, GetBounceThreshold, SetBounceThreshold)
PHYSICS_FLOAT_PROPERTY(sleepVelocity, GetSleepVelocity, SetSleepVelocity)
PHYSICS_FLOAT_PROPERTY(sleepAngularVelocity, GetSleepAngularVelocity, SetSleepAngularVelocity)
PHYSICS_FLOAT_PROPERTY(maxAngularVelocity, GetMaxAngularVelocity, SetMaxAngularVelocity)
#undef PHYSICS_FLOAT_PROPERTY

int Physics_get_solverIterationCount()
{
    return Manager() != nullptr ? Manager()->GetSolverIterationCount() : 0;
}

void Physics_set_solverIterationCount(int count)
{
    // The count is forwarded unchecked; any limit is up to the manager.
    if (Manager() != nullptr)
        Manager()->SetSolverIterationCount(count);
}

ScriptingBool Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction,
                                                         float distance, int layerMask)
{
    Vector3f unit;
    // The distance and the layer mask pass through unchanged; only the direction is altered before
    // the query. Since it becomes a unit vector, its original length has no influence on how far
    // the ray reaches.
    if (Manager() == nullptr || !NormalizeDirection(*direction, unit))
        return false;
    return Manager()->RaycastTest(*origin, unit, distance, layerMask);
}

ScriptingBool Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, void* hitInfo,
                                                     float distance, int layerMask)
{
    // Cleared before the first possible return, so a miss or a refused direction cannot leave the
    // collider of an earlier query in the caller's record.
    ClearScriptingRaycastHitCollider(hitInfo);
    Vector3f unit;
    if (Manager() == nullptr || !NormalizeDirection(*direction, unit))
        return false;
    RaycastHit hit;
    // The hit is collected in a native record first, and the managed one is filled only after a
    // hit is confirmed.
    if (!Manager()->Raycast(*origin, unit, distance, hit, layerMask))
        return false;
    // The answer is that of the write, so a hit is reported as true only when the record was
    // written.
    return WriteScriptingRaycastHit(hitInfo, hit);
}

ScriptingArrayPtr Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction, float distance,
                                                   int layerMask)
{
    Vector3f unit;
    // A refused direction looks to the script like a ray that hit nothing: an empty array and no
    // exception.
    if (Manager() == nullptr || !NormalizeDirection(*direction, unit))
        return RaycastHitsToScriptingArray(NoHits());
    return RaycastHitsToScriptingArray(Manager()->RaycastAll(*origin, unit, distance, layerMask));
}

ScriptingBool Physics_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* p1, const Vector3f* p2, float radius,
                                                         const Vector3f* direction, void* hitInfo, float distance,
                                                         int layerMask)
{
    // As in the raycast, the old collider goes first because three returns without a hit follow.
    ClearScriptingRaycastHitCollider(hitInfo);
    Vector3f unit;
    // Only the sweep direction is normalised. The two points and the radius reach the manager as
    // the script gave them.
    if (Manager() == nullptr || !NormalizeDirection(*direction, unit))
        return false;
    RaycastHit hit;
    // The points p1 and p2 come before the radius, in the same order as the script's arguments.
    if (!Manager()->CapsuleCast(*p1, *p2, radius, unit, distance, hit, layerMask))
        return false;
    return WriteScriptingRaycastHit(hitInfo, hit);
}

ScriptingArrayPtr Physics_INTERNAL_CALL_CapsuleCastAll(const Vector3f* p1, const Vector3f* p2, float radius,
                                                       const Vector3f* direction, float distance, int layerMask)
{
    Vector3f unit;
    // Uses the same refusal as the single cast, but answers with an empty array because there is
    // no record to clear.
    if (Manager() == nullptr || !NormalizeDirection(*direction, unit))
        return RaycastHitsToScriptingArray(NoHits());
    return RaycastHitsToScriptingArray(Manager()->CapsuleCastAll(*p1, *p2, radius, unit, distance, layerMask));
}

ScriptingArrayPtr Physics_INTERNAL_CALL_OverlapSphere(const Vector3f* position, float radius, int layerMask)
{
    // The overlap needs no direction, so a missing manager is the only case answered here with an
    // empty collider list.
    if (Manager() == nullptr)
        return CollidersToScriptingArray(std::vector<Collider*>());
    return CollidersToScriptingArray(Manager()->OverlapSphere(*position, radius, layerMask));
}

ScriptingBool Physics_INTERNAL_CALL_CheckSphere(const Vector3f* position, float radius, int layerMask)
{
    // The null test short-circuits, so without a manager the sphere counts as touching nothing.
    return Manager() != nullptr && Manager()->CheckSphere(*position, radius, layerMask);
}

ScriptingBool Physics_INTERNAL_CALL_CheckCapsule(const Vector3f* start, const Vector3f* end, float radius,
                                                 int layerMask)
{
    // The capsule's end points may coincide as far as this function is concerned; it does not
    // compare them.
    return Manager() != nullptr && Manager()->CheckCapsule(*start, *end, radius, layerMask);
}

void Physics_IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, ScriptingBool ignore)
{
    // The colliders are resolved one after the other, with a return between them, so when both are
    // invalid only the first raises an exception.
    Collider* a = ScriptingObjectToObjectOrThrow<Collider>(collider1);
    if (a == nullptr)
        return;
    Collider* b = ScriptingObjectToObjectOrThrow<Collider>(collider2);
    // The manager is tested after both conversions, so invalid colliders still raise their
    // exceptions when there is no manager.
    if (b == nullptr || Manager() == nullptr)
        return;
    // A script boolean is compared with 0 to obtain a C++ bool. The flag works both ways: false
    // asks for collisions between the pair to be restored.
    Manager()->IgnoreCollision(*a, *b, ignore != 0);
}

void Physics_IgnoreLayerCollision(int layer1, int layer2, ScriptingBool ignore)
{
    // The layer numbers are not checked for range here.
    if (Manager() != nullptr)
        Manager()->IgnoreLayerCollision(layer1, layer2, ignore != 0);
}

ScriptingBool Physics_GetIgnoreLayerCollision(int layer1, int layer2)
{
    // Answers false, meaning the layers do collide, when there is no manager.
    return Manager() != nullptr && Manager()->GetIgnoreLayerCollision(layer1, layer2);
}

// ---- Collider ----

Collider* SelfCollider(ScriptingObjectPtr self)
{
    // Accepts a wrapper of any class derived from Collider, which lets the functions below serve
    // box, sphere, capsule and mesh colliders alike. Raises the exception on failure and returns
    // null.
    return ScriptingObjectToObjectOrThrow<Collider>(self);
}

ScriptingBool Collider_get_enabled(ScriptingObjectPtr self)
{
    Collider* c = SelfCollider(self);
    // A collider that could not be resolved reads as disabled.
    return c != nullptr && c->GetEnabled();
}

void Collider_set_enabled(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Collider* c = SelfCollider(self))
        c->SetEnabled(value != 0);
}

ScriptingObjectPtr Collider_get_attachedRigidbody(ScriptingObjectPtr self)
{
    Collider* c = SelfCollider(self);
    if (c == nullptr)
        return nullptr;
    // The cast leaves the address unchanged, so it depends on Object lying at the very start of
    // the rigid body class. The collider may have no body, in which case a null pointer is passed
    // on.
    return GetOrCreateScriptingObject(reinterpret_cast<Object*>(c->GetRigidbody()));
}

ScriptingBool Collider_get_isTrigger(ScriptingObjectPtr self)
{
    Collider* c = SelfCollider(self);
    return c != nullptr && c->GetIsTrigger();
}

void Collider_set_isTrigger(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Collider* c = SelfCollider(self))
        c->SetIsTrigger(value != 0);
}

// The collider's own copy of its material, made on first read and kept as
// its material from then on.
ScriptingObjectPtr Collider_get_material(ScriptingObjectPtr self)
{
    Collider* c = SelfCollider(self);
    if (c == nullptr)
        return nullptr;
    // The material before the call is kept for the comparison below, which tells whether a copy
    // was made.
    PhysicMaterial* present = c->GetMaterial();
    PhysicMaterial* own = PhysicMaterial::GetInstantiatedMaterial(present, c);
    // Assigned only when a different material came back. A second read finds the collider's own
    // copy already in place and leaves the collider untouched.
    if (own != present)
        c->SetMaterial(PPtr<PhysicMaterial>(own));
    return GetOrCreateScriptingObject(own);
}

ScriptingObjectPtr Collider_get_sharedMaterial(ScriptingObjectPtr self)
{
    Collider* c = SelfCollider(self);
    if (c == nullptr)
        return nullptr;
    // Hands out the assigned material itself, without a copy, so changes made through it reach
    // every collider that uses it. The cast resolves the stored reference to a pointer, which may
    // be null.
    return GetOrCreateScriptingObject(static_cast<PhysicMaterial*>(c->GetMaterial()));
}

void Collider_set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Collider* c = SelfCollider(self);
    if (c == nullptr)
        return;
    // Uses the conversion that does not raise: only self has to be valid, and a null material
    // clears the assignment. The call table also binds set_material to this function, so both
    // script setters store the given material without copying it.
    c->SetMaterial(PPtr<PhysicMaterial>(ScriptingObjectToObject<PhysicMaterial>(material)));
}

Vector3f Collider_INTERNAL_CALL_ClosestPointOnBounds(ScriptingObjectPtr self, const Vector3f* position)
{
    Collider* c = SelfCollider(self);
    if (c == nullptr)
        return Vector3f::zero;
    // ClosestPointOnBounds also reports a squared distance, which scripts do not receive through
    // this call.
    float squared;
    return c->ClosestPointOnBounds(*position, squared);
}

void Collider_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    // Without a collider the caller's box keeps its contents.
    if (Collider* c = SelfCollider(self))
        *value = c->GetBounds();
}

// Mirrors the managed ray, which arrives by address: the origin first, then the direction. The
// field order is part of the contract with the script side.
struct ScriptingRay
{
    Vector3f origin;
    Vector3f direction;
};

ScriptingBool Collider_INTERNAL_CALL_Internal_Raycast(ScriptingObjectPtr self, const ScriptingRay* ray, void* hitInfo,
                                                      float distance)
{
    // Resolved before the record is touched, so an invalid self raises its exception and leaves
    // hitInfo as it was.
    Collider* c = SelfCollider(self);
    if (c == nullptr)
        return false;
    // From here on a false result always goes with a cleared collider field.
    ClearScriptingRaycastHitCollider(hitInfo);
    Vector3f unit;
    if (!NormalizeDirection(ray->direction, unit))
        return false;
    RaycastHit hit;
    // Asks this one collider directly, so neither the physics manager nor a layer mask takes part.
    if (!c->Raycast(ray->origin, unit, distance, hit))
        return false;
    return WriteScriptingRaycastHit(hitInfo, hit);
}

// ---- Primitive colliders ----

template<class T>
T* Self(ScriptingObjectPtr self)
{
    // The template argument sets which class the wrapper must hold; a wrapper of another class
    // fails the conversion and yields null.
    return ScriptingObjectToObjectOrThrow<T>(self);
}

// One body serves the box, sphere and capsule colliders, each instantiated by its row in the call
// table. T needs a GetCenter whose result can be assigned to Vector3f.
template<class T>
void INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value)
{
    if (T* c = Self<T>(self))
        *value = c->GetCenter();
}

// The counterpart for writing; the vector is read only after self has been resolved.
template<class T>
void INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    if (T* c = Self<T>(self))
        c->SetCenter(*value);
}

void BoxCollider_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f* value)
{
    if (BoxCollider* c = Self<BoxCollider>(self))
        *value = c->GetSize();
}

void BoxCollider_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* value)
{
    // The size is forwarded as given, including zero or negative components.
    if (BoxCollider* c = Self<BoxCollider>(self))
        c->SetSize(*value);
}

// Shared by the sphere and capsule colliders, the two instantiated below with a radius. A failed
// conversion returns 0.
template<class T>
float get_radius(ScriptingObjectPtr self)
{
    T* c = Self<T>(self);
    return c != nullptr ? c->GetRadius() : 0.0f;
}

template<class T>
void set_radius(ScriptingObjectPtr self, float value)
{
    // No lower limit is applied here.
    if (T* c = Self<T>(self))
        c->SetRadius(value);
}

// ---- MeshCollider ----

ScriptingObjectPtr MeshCollider_get_sharedMesh(ScriptingObjectPtr self)
{
    MeshCollider* c = Self<MeshCollider>(self);
    if (c == nullptr)
        return nullptr;
    // The stored reference is resolved to a pointer first, so a collider without a mesh passes
    // null on.
    return GetOrCreateScriptingObject(static_cast<Mesh*>(c->GetSharedMesh()));
}

void MeshCollider_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    MeshCollider* c = Self<MeshCollider>(self);
    if (c == nullptr)
        return;
    // The wrapper's ID as it is: a destroyed mesh's no longer resolves.
    c->SetSharedMesh(PPtr<Mesh>(mesh != nullptr ? GetInstanceIDFromScriptingObject(mesh) : 0));
}

ScriptingBool MeshCollider_get_convex(ScriptingObjectPtr self)
{
    MeshCollider* c = Self<MeshCollider>(self);
    // False stands both for a mesh collider that is not convex and for a wrapper that failed to
    // resolve.
    return c != nullptr && c->GetConvex();
}

void MeshCollider_set_convex(ScriptingObjectPtr self, ScriptingBool value)
{
    // Any nonzero script boolean counts as true.
    if (MeshCollider* c = Self<MeshCollider>(self))
        c->SetConvex(value != 0);
}

ScriptingBool MeshCollider_get_smoothSphereCollisions(ScriptingObjectPtr self)
{
    MeshCollider* c = Self<MeshCollider>(self);
    return c != nullptr && c->GetSmoothSphereCollisions();
}

void MeshCollider_set_smoothSphereCollisions(ScriptingObjectPtr self, ScriptingBool value)
{
    // The setter is reached only with a resolved mesh collider; otherwise the flag is dropped
    // after the exception is raised.
    if (MeshCollider* c = Self<MeshCollider>(self))
        c->SetSmoothSphereCollisions(value != 0);
}

float CapsuleCollider_get_height(ScriptingObjectPtr self)
{
    CapsuleCollider* c = Self<CapsuleCollider>(self);
    // Only the capsule has a height, so this is a plain function and not a template like the
    // radius.
    return c != nullptr ? c->GetHeight() : 0.0f;
}

void CapsuleCollider_set_height(ScriptingObjectPtr self, float value)
{
    if (CapsuleCollider* c = Self<CapsuleCollider>(self))
        c->SetHeight(value);
}

int CapsuleCollider_get_direction(ScriptingObjectPtr self)
{
    CapsuleCollider* c = Self<CapsuleCollider>(self);
    // The axis crosses as an int. The fallback 0 is also an ordinary int value, so the result
    // alone does not show that the conversion failed.
    return c != nullptr ? c->GetDirection() : 0;
}

void CapsuleCollider_set_direction(ScriptingObjectPtr self, int value)
{
    // The number is passed on without a check that it names an existing axis.
    if (CapsuleCollider* c = Self<CapsuleCollider>(self))
        c->SetDirection(value);
}

// ---- PhysicMaterial ----

void PhysicMaterial_Internal_CreateDynamicsMaterial(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // On failure the managed object stays without a native partner, and the functions below then
    // treat it as an invalid self.
    PhysicMaterial* material = Object::Produce<PhysicMaterial>(0, kMemBaseObject);
    if (material == nullptr)
        return;
    // Defaults are set before the material is woken, so OnAwake runs on initialised values. The
    // name comes after both, so Reset cannot overwrite it.
    material->Reset();
    material->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // A null name becomes an empty one. The temporary string lives until SetName has returned,
    // which keeps the pointer from c_str valid for the whole call.
    material->SetName(name != nullptr ? ScriptingStringToStdString(name).c_str() : "");
    // Connected last, so the script object is linked only to a material that has been fully set
    // up.
    ConnectScriptingObjectToNative(self, material);
}

// Generates the float properties of a material. Unlike the physics settings above they belong to
// an object, so each function takes self and resolves it.
#define PHYSIC_MATERIAL_FLOAT(name, getter, setter)                                                                  \
    float PhysicMaterial_get_##name(ScriptingObjectPtr self)                                                         \
    {                                                                                                                \
        PhysicMaterial* m = Self<PhysicMaterial>(self);                                                              \
        return m != nullptr ? m->getter() : 0.0f;                                                                    \
    }                                                                                                                \
    void PhysicMaterial_set_##name(ScriptingObjectPtr self, float value)                                             \
    {                                                                                                                \
        if (PhysicMaterial* m = Self<PhysicMaterial>(self))                                                          \
            m->setter(value);                                                                                        \
    }

// The names ending in 2 are separate values with native accessors of their own, as is
// frictionDirection2 further down.
PHYSIC_MATERIAL_FLOAT(dynamicFriction, GetDynamicFriction, SetDynamicFriction)
PHYSIC_MATERIAL_FLOAT(staticFriction, GetStaticFriction, SetStaticFriction)
PHYSIC_MATERIAL_FLOAT(bounciness, GetBounciness, SetBounciness)
PHYSIC_MATERIAL_FLOAT(dynamicFriction2, GetDynamicFriction2, SetDynamicFriction2)
PHYSIC_MATERIAL_FLOAT(staticFriction2, GetStaticFriction2, SetStaticFriction2)
#undef PHYSIC_MATERIAL_FLOAT

int PhysicMaterial_get_frictionCombine(ScriptingObjectPtr self)
{
    PhysicMaterial* m = Self<PhysicMaterial>(self);
    // The combine mode crosses as an int, and 0 is returned when the material is missing.
    return m != nullptr ? m->GetFrictionCombine() : 0;
}

void PhysicMaterial_set_frictionCombine(ScriptingObjectPtr self, int mode)
{
    // The mode is not checked against the known values here.
    if (PhysicMaterial* m = Self<PhysicMaterial>(self))
        m->SetFrictionCombine(mode);
}

int PhysicMaterial_get_bounceCombine(ScriptingObjectPtr self)
{
    PhysicMaterial* m = Self<PhysicMaterial>(self);
    return m != nullptr ? m->GetBounceCombine() : 0;
}

void PhysicMaterial_set_bounceCombine(ScriptingObjectPtr self, int mode)
{
    // Set apart from the friction mode; changing one does not touch the other here.
    if (PhysicMaterial* m = Self<PhysicMaterial>(self))
        m->SetBounceCombine(mode);
}

void PhysicMaterial_INTERNAL_get_frictionDirection2(ScriptingObjectPtr self, Vector3f* value)
{
    // A material that cannot be resolved leaves the caller's vector unwritten.
    if (PhysicMaterial* m = Self<PhysicMaterial>(self))
        *value = m->GetFrictionDirection2();
}

void PhysicMaterial_INTERNAL_set_frictionDirection2(ScriptingObjectPtr self, const Vector3f* value)
{
    // The direction is stored as the script gave it; unlike the query directions above, it is not
    // normalised here.
    if (PhysicMaterial* m = Self<PhysicMaterial>(self))
        m->SetFrictionDirection2(*value);
}

// ---- RaycastHit ----

// The texture coordinate of a hit on a mesh collider: the triangle's
// coordinates weighted by the hit's barycentric (u, v); on a terrain
// collider the point's place across the terrain; (0, 0) for every other hit.
void RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord(Vector2f* output, ScriptingObjectPtr col, const Vector2f* uv,
                                                       const Vector3f* point, int face, int index)
{
    *output = Vector2f(0.0f, 0.0f);
    // The conversion that does not raise is used on purpose of the contract: a hit without a
    // collider gives (0, 0), not an exception.
    Collider* collider = ScriptingObjectToObject<Collider>(col);
    // The collider gets the first chance to answer from the hit point alone. Only when it declines
    // does the mesh path below use the face and the barycentric pair.
    if (collider != nullptr && collider->GetHitTextureCoord(*point, *output))
        return;
    // This class test is what makes the static_cast to MeshCollider below valid.
    if (collider == nullptr || collider->GetClassID() != kMeshColliderClassID)
        return;
    Mesh* mesh = static_cast<MeshCollider*>(collider)->GetSharedMesh();
    UInt32 corner[3];
    // The sign is tested before the conversion, because a face of -1 would become 4294967295 as a
    // UInt32. GetTriangleAt then refuses a face it cannot supply.
    if (mesh == nullptr || face < 0 || !mesh->GetTriangleAt(UInt32(face), corner))
        return;
    // Chooses the coordinate set. Index 1 uses the second set when the mesh has one and otherwise
    // falls back to the first; any other index uses the first. A mesh with only the second set,
    // asked for index 0, leaves the result at (0, 0).
    const UInt32 channels = mesh->GetAvailableChannels();
    int set;
    if (index == 1 && (channels & kVertexChannelMaskUV1) != 0)
        set = 1;
    else if ((channels & kVertexChannelMaskUV0) != 0)
        set = 0;
    else
        return;
    // Sized to the full vertex count, because GetUv gets no length and fills a whole channel,
    // although only three entries are needed.
    std::vector<Vector2f> coords(mesh->GetVertexCount());
    mesh->GetUv(set, coords.data());
    // The corner numbers come from the triangle data, so each is compared with the array size
    // before it is used as an index.
    if (!mesh->HasVertexData() || corner[0] >= coords.size() || corner[1] >= coords.size() ||
        corner[2] >= coords.size())
        return;
    // The three weights add up to 1. With u = 0.25 and v = 0.5 the first corner weighs 0.25, so
    // corners at (0, 0), (1, 0) and (0, 1) give (0.25, 0.5).
    const float u = uv->x, v = uv->y;
    *output = coords[corner[0]] * (1.0f - u - v) + coords[corner[1]] * u + coords[corner[2]] * v;
}
} // namespace

void RegisterPhysicsBindings()
{
    // Each row ties a managed method name to an address whose signature is erased by the cast, so
    // the parameters must be kept in step with the script declaration by hand. Template functions
    // are instantiated by being named here, which is why a new collider type with a centre or
    // radius needs its own rows.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Physics::INTERNAL_get_gravity", (const void*)&Physics_INTERNAL_get_gravity},
        {"TavroEngine.Physics::INTERNAL_set_gravity", (const void*)&Physics_INTERNAL_set_gravity},
        {"TavroEngine.Physics::get_minPenetrationForPenalty", (const void*)&Physics_get_minPenetrationForPenalty},
        {"TavroEngine.Physics::set_minPenetrationForPenalty", (const void*)&Physics_set_minPenetrationForPenalty},
        {"TavroEngine.Physics::get_bounceThreshold", (const void*)&Physics_get_bounceThreshold},
        {"TavroEngine.Physics::set_bounceThreshold", (const void*)&Physics_set_bounceThreshold},
        {"TavroEngine.Physics::get_sleepVelocity", (const void*)&Physics_get_sleepVelocity},
        {"TavroEngine.Physics::set_sleepVelocity", (const void*)&Physics_set_sleepVelocity},
        {"TavroEngine.Physics::get_sleepAngularVelocity", (const void*)&Physics_get_sleepAngularVelocity},
        {"TavroEngine.Physics::set_sleepAngularVelocity", (const void*)&Physics_set_sleepAngularVelocity},
        {"TavroEngine.Physics::get_maxAngularVelocity", (const void*)&Physics_get_maxAngularVelocity},
        {"TavroEngine.Physics::set_maxAngularVelocity", (const void*)&Physics_set_maxAngularVelocity},
        {"TavroEngine.Physics::get_solverIterationCount", (const void*)&Physics_get_solverIterationCount},
        {"TavroEngine.Physics::set_solverIterationCount", (const void*)&Physics_set_solverIterationCount},
        {"TavroEngine.Physics::INTERNAL_CALL_Internal_RaycastTest",
         (const void*)&Physics_INTERNAL_CALL_Internal_RaycastTest},
        {"TavroEngine.Physics::INTERNAL_CALL_Internal_Raycast", (const void*)&Physics_INTERNAL_CALL_Internal_Raycast},
        {"TavroEngine.Physics::INTERNAL_CALL_RaycastAll", (const void*)&Physics_INTERNAL_CALL_RaycastAll},
        {"TavroEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast",
         (const void*)&Physics_INTERNAL_CALL_Internal_CapsuleCast},
        {"TavroEngine.Physics::INTERNAL_CALL_CapsuleCastAll", (const void*)&Physics_INTERNAL_CALL_CapsuleCastAll},
        {"TavroEngine.Physics::INTERNAL_CALL_OverlapSphere", (const void*)&Physics_INTERNAL_CALL_OverlapSphere},
        {"TavroEngine.Physics::INTERNAL_CALL_CheckSphere", (const void*)&Physics_INTERNAL_CALL_CheckSphere},
        {"TavroEngine.Physics::INTERNAL_CALL_CheckCapsule", (const void*)&Physics_INTERNAL_CALL_CheckCapsule},
        {"TavroEngine.Physics::IgnoreCollision", (const void*)&Physics_IgnoreCollision},
        {"TavroEngine.Physics::IgnoreLayerCollision", (const void*)&Physics_IgnoreLayerCollision},
        {"TavroEngine.Physics::GetIgnoreLayerCollision", (const void*)&Physics_GetIgnoreLayerCollision},

        {"TavroEngine.Collider::get_enabled", (const void*)&Collider_get_enabled},
        {"TavroEngine.Collider::set_enabled", (const void*)&Collider_set_enabled},
        {"TavroEngine.Collider::get_attachedRigidbody", (const void*)&Collider_get_attachedRigidbody},
        {"TavroEngine.Collider::get_isTrigger", (const void*)&Collider_get_isTrigger},
        {"TavroEngine.Collider::set_isTrigger", (const void*)&Collider_set_isTrigger},
        {"TavroEngine.Collider::get_material", (const void*)&Collider_get_material},
        {"TavroEngine.Collider::set_material", (const void*)&Collider_set_sharedMaterial},
        {"TavroEngine.Collider::get_sharedMaterial", (const void*)&Collider_get_sharedMaterial},
        {"TavroEngine.Collider::set_sharedMaterial", (const void*)&Collider_set_sharedMaterial},
        {"TavroEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds",
         (const void*)&Collider_INTERNAL_CALL_ClosestPointOnBounds},
        {"TavroEngine.Collider::INTERNAL_get_bounds", (const void*)&Collider_INTERNAL_get_bounds},
        {"TavroEngine.Collider::INTERNAL_CALL_Internal_Raycast", (const void*)&Collider_INTERNAL_CALL_Internal_Raycast},

        {"TavroEngine.BoxCollider::INTERNAL_get_center", (const void*)&INTERNAL_get_center<BoxCollider>},
        {"TavroEngine.BoxCollider::INTERNAL_set_center", (const void*)&INTERNAL_set_center<BoxCollider>},
        {"TavroEngine.BoxCollider::INTERNAL_get_size", (const void*)&BoxCollider_INTERNAL_get_size},
        {"TavroEngine.BoxCollider::INTERNAL_set_size", (const void*)&BoxCollider_INTERNAL_set_size},
        {"TavroEngine.SphereCollider::INTERNAL_get_center", (const void*)&INTERNAL_get_center<SphereCollider>},
        {"TavroEngine.SphereCollider::INTERNAL_set_center", (const void*)&INTERNAL_set_center<SphereCollider>},
        {"TavroEngine.SphereCollider::get_radius", (const void*)&get_radius<SphereCollider>},
        {"TavroEngine.SphereCollider::set_radius", (const void*)&set_radius<SphereCollider>},
        {"TavroEngine.CapsuleCollider::INTERNAL_get_center", (const void*)&INTERNAL_get_center<CapsuleCollider>},
        {"TavroEngine.CapsuleCollider::INTERNAL_set_center", (const void*)&INTERNAL_set_center<CapsuleCollider>},
        {"TavroEngine.CapsuleCollider::get_radius", (const void*)&get_radius<CapsuleCollider>},
        {"TavroEngine.CapsuleCollider::set_radius", (const void*)&set_radius<CapsuleCollider>},
        {"TavroEngine.MeshCollider::get_sharedMesh", (const void*)&MeshCollider_get_sharedMesh},
        {"TavroEngine.MeshCollider::set_sharedMesh", (const void*)&MeshCollider_set_sharedMesh},
        {"TavroEngine.MeshCollider::get_convex", (const void*)&MeshCollider_get_convex},
        {"TavroEngine.MeshCollider::set_convex", (const void*)&MeshCollider_set_convex},
        {"TavroEngine.MeshCollider::get_smoothSphereCollisions",
         (const void*)&MeshCollider_get_smoothSphereCollisions},
        {"TavroEngine.MeshCollider::set_smoothSphereCollisions",
         (const void*)&MeshCollider_set_smoothSphereCollisions},
        {"TavroEngine.CapsuleCollider::get_height", (const void*)&CapsuleCollider_get_height},
        {"TavroEngine.CapsuleCollider::set_height", (const void*)&CapsuleCollider_set_height},
        {"TavroEngine.CapsuleCollider::get_direction", (const void*)&CapsuleCollider_get_direction},
        {"TavroEngine.CapsuleCollider::set_direction", (const void*)&CapsuleCollider_set_direction},

        {"TavroEngine.PhysicMaterial::Internal_CreateDynamicsMaterial", (const void*)&PhysicMaterial_Internal_CreateDynamicsMaterial},
        {"TavroEngine.PhysicMaterial::get_dynamicFriction", (const void*)&PhysicMaterial_get_dynamicFriction},
        {"TavroEngine.PhysicMaterial::set_dynamicFriction", (const void*)&PhysicMaterial_set_dynamicFriction},
        {"TavroEngine.PhysicMaterial::get_staticFriction", (const void*)&PhysicMaterial_get_staticFriction},
        {"TavroEngine.PhysicMaterial::set_staticFriction", (const void*)&PhysicMaterial_set_staticFriction},
        {"TavroEngine.PhysicMaterial::get_bounciness", (const void*)&PhysicMaterial_get_bounciness},
        {"TavroEngine.PhysicMaterial::set_bounciness", (const void*)&PhysicMaterial_set_bounciness},
        {"TavroEngine.PhysicMaterial::get_dynamicFriction2", (const void*)&PhysicMaterial_get_dynamicFriction2},
        {"TavroEngine.PhysicMaterial::set_dynamicFriction2", (const void*)&PhysicMaterial_set_dynamicFriction2},
        {"TavroEngine.PhysicMaterial::get_staticFriction2", (const void*)&PhysicMaterial_get_staticFriction2},
        {"TavroEngine.PhysicMaterial::set_staticFriction2", (const void*)&PhysicMaterial_set_staticFriction2},
        {"TavroEngine.PhysicMaterial::get_frictionCombine", (const void*)&PhysicMaterial_get_frictionCombine},
        {"TavroEngine.PhysicMaterial::set_frictionCombine", (const void*)&PhysicMaterial_set_frictionCombine},
        {"TavroEngine.PhysicMaterial::get_bounceCombine", (const void*)&PhysicMaterial_get_bounceCombine},
        {"TavroEngine.PhysicMaterial::set_bounceCombine", (const void*)&PhysicMaterial_set_bounceCombine},
        {"TavroEngine.PhysicMaterial::INTERNAL_get_frictionDirection2", (const void*)&PhysicMaterial_INTERNAL_get_frictionDirection2},
        {"TavroEngine.PhysicMaterial::INTERNAL_set_frictionDirection2", (const void*)&PhysicMaterial_INTERNAL_set_frictionDirection2},

        {"TavroEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord",
         (const void*)&RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord},
    };
    // Passes the whole array, so an added row is registered without any count to update.
    RegisterInternalCalls(kCalls);
}
