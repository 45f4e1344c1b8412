/*
 * Turns native physics results into managed values, arrays and objects that scripts can read.
 * Raycast hits go through one cached table of field offsets, used both for a single value filled
 * in place and for an array whose elements hold the hits inline. Collider arrays, collisions and
 * controller hits look up their class in the ScriptingManager's common classes on each call.
 * Native colliders and bodies are first exchanged for wrappers by GetOrCreateScriptingObject, and
 * the wrappers are what gets stored. When a needed class is absent, the functions return null or
 * false, or do nothing, before any managed object is allocated.
 */
#include "Runtime/Mono/MonoPhysicsRecords.h"

#include <cstring>

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsEvents.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

namespace
{
// Offsets of a value type's fields within its value (no object header).
int ValueFieldOffset(MonoClass* klass, const char* name)
{
    // Mono counts a field's offset from the start of a boxed object, so the header is subtracted
    // to index into a bare value. With a 16-byte header, a reported offset of 28 becomes 12. A
    // name the class lacks gives -1, which callers must test before adding it to an address.
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    return field != nullptr ? int(mono_field_get_offset(field)) - int(sizeof(MonoObject)) : -1;
}

// Byte offsets of the raycast hit's fields, valid only for the class in klass; -1 marks a field
// that was not found.
struct HitLayout
{
    MonoClass* klass;
    int point, normal, faceID, distance, uv, collider;
};

// Read from the loaded class once per loaded domain's class.
const HitLayout* GetHitLayout()
{
    // The null klass differs from any loaded class, so the first successful lookup fills the
    // table.
    static HitLayout layout = {nullptr, -1, -1, -1, -1, -1, -1};
    ScriptingManager* manager = GetScriptingManagerPtr();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().raycastHit : nullptr;
    if (klass == nullptr)
        return nullptr;
    // The class pointer is the cache key: after a reload yields a different class, the offsets are
    // resolved again instead of being reused.
    if (layout.klass != klass)
    {
        layout.klass = klass;
        layout.point = ValueFieldOffset(klass, "m_Point");
        layout.normal = ValueFieldOffset(klass, "m_Normal");
        layout.faceID = ValueFieldOffset(klass, "m_FaceID");
        layout.distance = ValueFieldOffset(klass, "m_Distance");
        layout.uv = ValueFieldOffset(klass, "m_UV");
        layout.collider = ValueFieldOffset(klass, "m_Collider");
    }
    // One missing field rejects the whole layout, so callers may use every offset unchecked. The
    // test runs on each call because klass is already recorded by then, and a failed lookup is not
    // repeated for the same class.
    if (layout.point < 0 || layout.normal < 0 || layout.faceID < 0 || layout.distance < 0 || layout.uv < 0 ||
        layout.collider < 0)
        return nullptr;
    return &layout;
}

// Stores a reference and informs the collector of it. A plain copy into an older heap object could
// leave a young wrapper unknown to a minor collection.
void StoreReference(void* slot, MonoObject* value)
{
    mono_gc_wbarrier_generic_store(slot, value);
}

// Expects a layout accepted by GetHitLayout. The copy sizes come from the native types, so the
// managed fields must have the same sizes: four bytes for the face ID, for instance.
void WriteHit(char* record, const HitLayout& layout, const RaycastHit& hit)
{
    memcpy(record + layout.point, &hit.m_Point, sizeof(Vector3f));
    memcpy(record + layout.normal, &hit.m_Normal, sizeof(Vector3f));
    memcpy(record + layout.faceID, &hit.m_FaceID, sizeof(UInt32));
    memcpy(record + layout.distance, &hit.m_Distance, sizeof(float));
    memcpy(record + layout.uv, &hit.m_UV, sizeof(Vector2f));
    // The wrapper may be made here, which may collect: the record's address
    // is taken again after it.
    MonoObject* wrapper = GetOrCreateScriptingObject(hit.m_Collider);
    StoreReference(record + layout.collider, wrapper);
}
} // namespace

bool WriteScriptingRaycastHit(void* managedHit, const RaycastHit& hit)
{
    const HitLayout* layout = GetHitLayout();
    // On false the caller's value is left exactly as it was.
    if (layout == nullptr || managedHit == nullptr)
        return false;
    WriteHit(static_cast<char*>(managedHit), *layout, hit);
    return true;
}

// Only the collider reference becomes null; the point, normal, distance and other plain fields
// keep their contents.
void ClearScriptingRaycastHitCollider(void* managedHit)
{
    const HitLayout* layout = GetHitLayout();
    if (layout != nullptr && managedHit != nullptr)
        StoreReference(static_cast<char*>(managedHit) + layout->collider, nullptr);
}

ScriptingArrayPtr RaycastHitsToScriptingArray(const std::vector<RaycastHit>& hits)
{
    const HitLayout* layout = GetHitLayout();
    if (layout == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), layout->klass, hits.size());
    // Elements are whole values, not references, so the stride is the value's size: if that were
    // 44 bytes, element 2 would begin 88 bytes after element 0.
    int size = mono_array_element_size(mono_object_get_class((MonoObject*)array));
    for (size_t i = 0; i < hits.size(); i++)
    {
        // The array is held by this frame and pinned by the collector's
        // scan of native stacks; each element's address is taken afresh.
        MonoObject* wrapper = GetOrCreateScriptingObject(hits[i].m_Collider);
        // The wrapper is obtained before this address, so no call that may allocate comes between
        // taking the address and the last write through it.
        char* record = mono_array_addr_with_size(array, size, i);
        memcpy(record + layout->point, &hits[i].m_Point, sizeof(Vector3f));
        memcpy(record + layout->normal, &hits[i].m_Normal, sizeof(Vector3f));
        memcpy(record + layout->faceID, &hits[i].m_FaceID, sizeof(UInt32));
        memcpy(record + layout->distance, &hits[i].m_Distance, sizeof(float));
        memcpy(record + layout->uv, &hits[i].m_UV, sizeof(Vector2f));
        StoreReference(record + layout->collider, wrapper);
    }
    return array;
}

ScriptingArrayPtr CollidersToScriptingArray(const std::vector<Collider*>& colliders)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().collider : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, colliders.size());
    for (size_t i = 0; i < colliders.size(); i++)
    {
        MonoObject* wrapper = GetOrCreateScriptingObject(colliders[i]);
        // These elements are references, so the macro stores them with the write barrier; order
        // and duplicates follow the input vector.
        mono_array_setref(array, i, wrapper);
    }
    return array;
}

ScriptingObjectPtr CollisionToScriptingObject(const CollisionReport& report)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return nullptr;
    MonoClass* collisionClass = manager->GetCommonClasses().collision;
    MonoClass* contactClass = manager->GetCommonClasses().contactPoint;
    if (collisionClass == nullptr || contactClass == nullptr)
        return nullptr;
    // The receiver picks the side the collision is described from. When it is false, self is index
    // 0 and the other side is 1; when true, self is 1 and the other is 0.
    const bool flip = report.receiver;
    const int other = flip ? 0 : 1;
    // Negated when not flipped, whereas the contact normals below are negated when flipped. With
    // the receiver false, a reported (0, -3, 0) is stored as (0, 3, 0).
    Vector3f velocity = flip ? report.relativeVelocity : -report.relativeVelocity;

    MonoArray* contacts = mono_array_new(mono_domain_get(), contactClass, report.contacts.size());
    int size = mono_array_element_size(mono_object_get_class((MonoObject*)contacts));
    // Contact offsets are resolved on every call, not cached; one missing field makes the whole
    // conversion return null.
    int point = ValueFieldOffset(contactClass, "m_Point");
    int normal = ValueFieldOffset(contactClass, "m_Normal");
    int thisCollider = ValueFieldOffset(contactClass, "m_ThisCollider");
    int otherCollider = ValueFieldOffset(contactClass, "m_OtherCollider");
    if (point < 0 || normal < 0 || thisCollider < 0 || otherCollider < 0)
        return nullptr;
    for (size_t i = 0; i < report.contacts.size(); i++)
    {
        const ContactReportPoint& contact = report.contacts[i];
        MonoObject* self = GetOrCreateScriptingObject(contact.colliders[flip ? 1 : 0]);
        MonoObject* them = GetOrCreateScriptingObject(contact.colliders[flip ? 0 : 1]);
        char* record = mono_array_addr_with_size(contacts, size, i);
        // A contact normal of (0, 1, 0) reaches the flipped receiver as (0, -1, 0); the contact
        // point is the same for both sides.
        Vector3f n = flip ? -contact.normal : contact.normal;
        memcpy(record + point, &contact.point, sizeof(Vector3f));
        memcpy(record + normal, &n, sizeof(Vector3f));
        StoreReference(record + thisCollider, self);
        StoreReference(record + otherCollider, them);
    }

    // The new object's memory is zeroed and no constructor runs, so a field whose lookup fails
    // below is skipped and keeps its zero or null.
    MonoObject* collision = mono_object_new(mono_domain_get(), collisionClass);
    if (collision == nullptr)
        return nullptr;
    MonoObject* body = GetOrCreateScriptingObject(reinterpret_cast<Object*>(report.rigidbodies[other]));
    MonoObject* collider = GetOrCreateScriptingObject(report.colliders[other]);
    // For a value-type field mono_field_set_value takes the address of the data, hence &velocity;
    // for the reference fields that follow it takes the object pointer itself.
    if (MonoClassField* field = mono_class_get_field_from_name(collisionClass, "m_RelativeVelocity"))
        mono_field_set_value(collision, field, &velocity);
    if (MonoClassField* field = mono_class_get_field_from_name(collisionClass, "m_Rigidbody"))
        mono_field_set_value(collision, field, body);
    if (MonoClassField* field = mono_class_get_field_from_name(collisionClass, "m_Collider"))
        mono_field_set_value(collision, field, collider);
    if (MonoClassField* field = mono_class_get_field_from_name(collisionClass, "m_Contacts"))
        mono_field_set_value(collision, field, contacts);
    return collision;
}

// Unlike the raycast layout, fields are found by name one at a time, and a missing one is skipped
// without failing the conversion.
ScriptingObjectPtr ControllerHitToScriptingObject(CharacterController& controller, const ControllerHitRecord& hit)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    MonoClass* hitClass = manager != nullptr ? manager->GetCommonClasses().controllerColliderHit : nullptr;
    if (hitClass == nullptr)
        return nullptr;
    MonoObject* record = mono_object_new(mono_domain_get(), hitClass);
    if (record == nullptr)
        return nullptr;
    MonoObject* self = GetOrCreateScriptingObject(&controller);
    MonoObject* other = GetOrCreateScriptingObject(hit.collider);
    float push = 0.0f;
    if (MonoClassField* field = mono_class_get_field_from_name(hitClass, "m_Controller"))
        mono_field_set_value(record, field, self);
    if (MonoClassField* field = mono_class_get_field_from_name(hitClass, "m_Collider"))
        mono_field_set_value(record, field, other);
    // The const_cast only satisfies the void* parameter; the call copies from the hit and does not
    // change it.
    if (MonoClassField* field = mono_class_get_field_from_name(hitClass, "m_Point"))
        mono_field_set_value(record, field, const_cast<Vector3f*>(&hit.point));
    if (MonoClassField* field = mono_class_get_field_from_name(hitClass, "m_Normal"))
        mono_field_set_value(record, field, const_cast<Vector3f*>(&hit.normal));
    if (MonoClassField* field = mono_class_get_field_from_name(hitClass, "m_MoveDirection"))
        mono_field_set_value(record, field, const_cast<Vector3f*>(&hit.moveDirection));
    if (MonoClassField* field = mono_class_get_field_from_name(hitClass, "m_MoveLength"))
        mono_field_set_value(record, field, const_cast<float*>(&hit.moveLength));
    if (MonoClassField* field = mono_class_get_field_from_name(hitClass, "m_Push"))
        mono_field_set_value(record, field, &push);
    return record;
}
