#pragma once

// The global manager of physics (slot 10 of the manager context): the kit's
// SDK object and scenes, the project-wide settings and their serialized
// form, the layer collision matrix, one kit step per fixed step with the
// queued trigger and contact messages dispatched afterwards, and the scene
// queries of scripts and engine code.

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicsEvents.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

namespace PhysicsKit
{
class Scene;
class SDK;
class Material;
}
class PhysicMaterial;
class Rigidbody;
struct RigidbodyInterpolationInfo;
struct ClothSceneJobData;
namespace Tavro
{
class Joint;
}

class PhysicsManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PhysicsManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(PhysicsManager)
public:
    enum
    {
        kLayerCount = 32,
        kDefaultRaycastLayers = -5,
        kAllLayers = -1
    };

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    void Reset() override;
    void OnAwake(int mode) override;

    static void InitializeClass();
    static void CleanupClass();

    // Settings.
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetBounceThreshold() const;
    void SetBounceThreshold(float value);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float value);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float value);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float value);
    float GetMinPenetrationForPenalty() const;
    void SetMinPenetrationForPenalty(float value);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    void SetSolverIterationCount(int count);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }
    PPtr<PhysicMaterial> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<PhysicMaterial> material);
    UInt32 GetLayerCollisionMask(int layer) const { return m_LayerCollisionMatrix[layer]; }

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);

    // The player loop's hooks.
    void UpdateAtZeroTimeScale() { SimulateZeroTime(); }
    void PrepareFixedSteps() { ResetInterpolatedTransforms(); }
    void FixedUpdate();
    void FinishFixedSteps() { InterpolateTransforms(); }
    // The manager hooks the player loop and the level loader call.
    void FrameTick() override { ResetInterpolatedTransforms(); }
    void PreRender() override { UpdateCloth(); }
    void FixedUpdateTick() override { FixedUpdate(); }
    void LastFixedUpdateTick() override { InterpolateTransforms(); }
    void LevelLoaded() override { ResetSceneIfEmpty(); }
    void PausedTick() override { SimulateZeroTime(); }
    // After a level's objects were destroyed: an emptied main scene is
    // released and made again, its materials carried over.
    void ResetSceneIfEmpty();
    // Every PhysicMaterial lets go of its kit material; those that had one
    // leave its description in `saved`, to make a new one from.
    struct SavedKitMaterial;
    static void ReleaseMaterials(std::vector<SavedKitMaterial>* saved);
    void ResetInterpolatedTransforms();
    void InterpolateTransforms();
    // The simulation steps on the calling thread: nothing is left to wait for.
    void WaitForSimulation() override {}
    // The frame's cloth step: the skinned cloths' skinning, one job per cloth
    // scene while the main thread waits, then the cloth renderers' buffers.
    void UpdateCloth();
    void BeginClothUpdate();
    float GetSmoothedClothTime() const { return m_SmoothedClothTime; }
    // The cloth scene for a new cloth: a scene without cloths, else the one
    // with the fewest particles; made on demand.
    static PhysicsKit::Scene* GetClothScene();
    static int GetClothSceneSlotCount();
    static PhysicsKit::Scene* GetClothSceneSlot(int index);
    void SimulateZeroTime();

    // Queries; directions have unit length, a layer mask selects shapes by
    // their game object's layer, +infinity is the largest distance.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float distance, RaycastHit& hit, int layerMask);
    bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask);
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask) override
    {
        return RaycastTest(origin, direction, distance, layerMask);
    }
    // Valid until the next call.
    const std::vector<RaycastHit>& RaycastAll(const Vector3f& origin, const Vector3f& direction, float distance,
                                              int layerMask);
    bool CapsuleCast(const Vector3f& p1, const Vector3f& p2, float radius, const Vector3f& direction, float distance,
                     RaycastHit& hit, int layerMask);
    const std::vector<RaycastHit>& CapsuleCastAll(const Vector3f& p1, const Vector3f& p2, float radius,
                                                  const Vector3f& direction, float distance, int layerMask);
    bool CheckSphere(const Vector3f& centre, float radius, int layerMask);
    bool CheckCapsule(const Vector3f& p1, const Vector3f& p2, float radius, int layerMask);
    const std::vector<Collider*>& OverlapSphere(const Vector3f& centre, float radius, int layerMask);

    // Queued reports; the kit's callbacks fill them during a step.
    std::vector<TriggerEvent>& GetTriggerQueue() { return m_Triggers; }
    std::vector<CollisionReport>& GetContactQueue() { return m_Contacts; }
    // Queued events that name the collider are dropped: it goes away.
    void ForgetCollider(const Collider& collider);

    // Bodies are written back after every shallower one; depth 63 holds the
    // deeper ones too.
    enum { kMaxDepth = 64 };
    void AddRigidbodyAtDepth(int depth, LinkedListElement<Rigidbody>& node);
    LinkedList<RigidbodyInterpolationInfo>& GetInterpolationList() { return m_InterpolationList; }
    // Off while the manager writes simulated poses to transforms: colliders
    // and awake bodies leave those changes alone.
    void SetTransformMessagesEnabled(bool enabled);
    static bool AreTransformMessagesEnabled();
    // Off while poses are interpolated.
    static bool AreRigidbodyTransformMessagesEnabled();
    // A broken joint's event is dropped when the joint goes away first.
    void ForgetJoint(const Tavro::Joint& joint);

    void SetupReports();
    void ReleaseReports();
    void UpdateDefaultMaterial();
    // The scenes are made when something first needs them; the manager's
    // settings go to them then.
    void ApplySettingsToScene();

private:
    void ApplyLayerCollisionMatrix();
    void CheckLayerCollisionMatrix();
    void DispatchTriggers();
    void DispatchContacts();
    void DispatchJointBreaks();
    void WriteBackPoses();

    Vector3f m_Gravity;
    bool m_RaycastsHitTriggers;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    std::vector<Collider*> m_OverlapSphereList;
    std::vector<TriggerEvent> m_Triggers;
    std::vector<CollisionReport> m_Contacts;
    std::vector<JointBreakEvent> m_JointBreaks;
    int m_SolverIterationCount;
    std::vector<ClassID> m_ColliderClasses;
    std::vector<UInt32> m_LayerCollisionMatrix;
    LinkedList<RigidbodyInterpolationInfo> m_InterpolationList;
    LinkedList<Rigidbody> m_DepthLists[kMaxDepth];
    // Kit settings as read while the kit was missing; written back as read.
    float m_StoredKitSettings[5];
    float m_SmoothedClothTime = 0.0f;
    int m_ClothJobGroup = -1;
    std::vector<ClothSceneJobData> m_ClothJobs;
};

// The manager of slot 10, or null.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();

// Null when the kit did not start.
PhysicsKit::SDK* GetPhysicsSDK();
PhysicsKit::Scene* GetPhysicsScene();
PhysicsKit::Scene* GetInactivePhysicsScene();

// Largest finite float for +infinity.
float KitRayDistance(float distance);
