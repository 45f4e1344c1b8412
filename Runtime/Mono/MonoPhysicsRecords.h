#pragma once

// The managed records of physics results, filled from the native ones.
// A managed TavroEngine.RaycastHit holds a reference to its collider, which
// the moving collector scans and may update: a native collider pointer is
// never stored in it. Each record is written field by field from the
// native one, the collider's wrapper through the write barrier.

#include <vector>

#include "Runtime/Scripting/ScriptingTypes.h"

struct RaycastHit;
struct CollisionReport;
struct ControllerHitRecord;
class CharacterController;
class Collider;

// managedHit is the address of a TavroEngine.RaycastHit value (an out or
// ref argument). False when the scripting classes are not loaded.
bool WriteScriptingRaycastHit(void* managedHit, const RaycastHit& hit);
void ClearScriptingRaycastHitCollider(void* managedHit);
// A new managed array, empty for no hits; null only without the classes.
ScriptingArrayPtr RaycastHitsToScriptingArray(const std::vector<RaycastHit>& hits);
ScriptingArrayPtr CollidersToScriptingArray(const std::vector<Collider*>& colliders);
// A new managed Collision for the report's current receiver.
ScriptingObjectPtr CollisionToScriptingObject(const CollisionReport& report);
// A new managed ControllerColliderHit of the controller's hit, made without
// running a constructor; null without the class.
ScriptingObjectPtr ControllerHitToScriptingObject(CharacterController& controller, const ControllerHitRecord& hit);
