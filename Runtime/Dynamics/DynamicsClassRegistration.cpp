/*
 * Hands Object one entry per physics class: the class ID, the function that registers the class,
 * and the optional class-level callbacks. The work is one straight run of calls in
 * RegisterDynamicsClasses, which keeps no state and checks no result. The third and fifth
 * arguments go together: a class passes a function for both or null for both, while the fourth is
 * null in each call. A new physics class needs its header included here and a call of its own.
 */
#include "Runtime/Dynamics/DynamicsClassRegistration.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/WheelCollider.h"

// This function is in the global namespace, so the joint and cloth classes have to be written with
// their Tavro prefix, while the colliders and Rigidbody are global names and need none.
void RegisterDynamicsClasses()
{
    Object::RegisterClassCallbacks(kPhysicMaterialClassID, PhysicMaterial::RegisterClass,
                                   PhysicMaterial::InitializeClass, nullptr, EmptyClassCallback);
    // The one entry with a cleanup function of its own; the other classes that pass an
    // InitializeClass put EmptyClassCallback in that place.
    Object::RegisterClassCallbacks(kPhysicsManagerClassID, PhysicsManager::RegisterClass,
                                   PhysicsManager::InitializeClass, nullptr, PhysicsManager::CleanupClass);
    Object::RegisterClassCallbacks(kColliderClassID, Collider::RegisterClass, Collider::InitializeClass, nullptr,
                                   EmptyClassCallback);
    // Box, sphere and capsule have no class-level setup, so both callback slots are null instead
    // of EmptyClassCallback.
    Object::RegisterClassCallbacks(kBoxColliderClassID, BoxCollider::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kSphereColliderClassID, SphereCollider::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kCapsuleColliderClassID, CapsuleCollider::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kCharacterControllerClassID, CharacterController::RegisterClass,
                                   CharacterController::InitializeClass, nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kRaycastColliderClassID, RaycastCollider::RegisterClass,
                                   RaycastCollider::InitializeClass, nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kWheelColliderClassID, WheelCollider::RegisterClass, WheelCollider::InitializeClass,
                                   nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kMeshColliderClassID, MeshCollider::RegisterClass, MeshCollider::InitializeClass,
                                   nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kRigidbodyClassID, Rigidbody::RegisterClass, Rigidbody::InitializeClass, nullptr,
                                   EmptyClassCallback);
    Object::RegisterClassCallbacks(kConstantForceClassID, ConstantForce::RegisterClass, nullptr, nullptr, nullptr);
    // Joint is abstract, as its Create is pure virtual, yet it has an entry under its own class
    // ID, placed before the kinds that derive from it.
    Object::RegisterClassCallbacks(kJointClassID, Tavro::Joint::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kHingeJointClassID, Tavro::HingeJoint::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kSpringJointClassID, Tavro::SpringJoint::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kFixedJointClassID, Tavro::FixedJoint::RegisterClass, nullptr, nullptr, nullptr);
    // Unlike the other joint kinds, this one fills both callback slots, though with
    // EmptyClassCallback and no function of its own.
    Object::RegisterClassCallbacks(kConfigurableJointClassID, Tavro::ConfigurableJoint::RegisterClass,
                                   EmptyClassCallback, nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kClothClassID, Tavro::Cloth::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kInteractiveClothClassID, Tavro::InteractiveCloth::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kSkinnedClothClassID, Tavro::SkinnedCloth::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kCharacterJointClassID, Tavro::CharacterJoint::RegisterClass, nullptr, nullptr,
                                   nullptr);
}
