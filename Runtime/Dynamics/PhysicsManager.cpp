/*
 * Runs the physics kit: the main and inactive scenes, the cloth scenes, the settings, the fixed
 * step and the queries. CreateScenes makes the first two on demand and has the context's manager
 * apply its settings. During a step the report objects only fill a manager's queues; FixedUpdate
 * then writes the poses back and sends the queued messages to scripts. Cloth scenes step on job
 * workers between BeginClothUpdate and the wait in UpdateCloth. The kit, the scenes and the owner
 * of the reports are file-level pointers shared by all managers, so order matters at shutdown and
 * when the main scene is replaced.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/PhysicsKit/ClothKit.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/DeformableMesh.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/RaycastInterface.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Deformation/ClothRenderer.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(PhysicsManager, kPhysicsManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

using PhysicsKit::Scene;

namespace
{
// Null until InitializeClass succeeds and again after CleanupClass; CreateScenes then makes
// nothing, so GetPhysicsScene returns null as well.
PhysicsKit::SDK* gSDK = nullptr;
// The manager whose queues the scene's report objects fill; only it may
// release them.
PhysicsManager* gReportsOwner = nullptr;
// The main scene. Code that must not create it reads this pointer directly; GetPhysicsScene is the
// call that makes it on demand.
Scene* gScene = nullptr;
// Made together with the first main scene and kept when ResetSceneIfEmpty replaces that one.
Scene* gInactiveScene = nullptr;
// The first manager made before the scenes were: it takes the reports when
// they are made, as it would have at its making, unless the context has a
// manager of its own by then.
PhysicsManager* gManagerBeforeScenes = nullptr;
// The cloth scenes, made on demand; null slots are not made yet.
std::vector<Scene*> gClothScenes;
// Cleared while simulated or interpolated poses are written to transforms, so that code asking
// AreTransformMessagesEnabled can tell such a write from other moves.
bool gTransformMessagesEnabled = true;
bool gRigidbodyTransformMessagesEnabled = true;

const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);
const float kSweepInfinity = 1e6f;
const int kMaxSweepHits = 128;

// The kit's contact-report bits of the three actor groups: none; enter and
// exit; enter, exit and stay.
const UInt32 kActorGroupEvents[3] = {0, PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch,
                                     PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch |
                                         PhysicsKit::kNotifyOnTouch};

Collider* ColliderOf(const PhysicsKit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->GetUserData()) : nullptr;
}

Rigidbody* RigidbodyOf(const PhysicsKit::Actor* actor)
{
    return actor != nullptr ? static_cast<Rigidbody*>(actor->GetUserData()) : nullptr;
}

void RaycastHitFromKitHit(RaycastHit& out, const PhysicsKit::RaycastHit& hit)
{
    out.m_Point = hit.point;
    out.m_Normal = hit.normal;
    out.m_FaceID = hit.faceID;
    out.m_Distance = hit.distance;
    out.m_UV = Vector2f(hit.u, hit.v);
    out.m_Collider = ColliderOf(hit.shape);
}

// A sweep reports its hit as a fraction of the sweep vector: 0.25 on a sweep of length 8 gives a
// distance of 2. There is no texture coordinate to take over, so the UV is zero.
void RaycastHitFromSweepHit(RaycastHit& out, const PhysicsKit::SweepHit& hit, float sweepLength)
{
    out.m_Point = hit.point;
    out.m_Normal = hit.normal;
    out.m_FaceID = hit.faceID;
    out.m_Distance = sweepLength * hit.t;
    out.m_UV = Vector2f(0.0f, 0.0f);
    out.m_Collider = ColliderOf(hit.shape);
}

// The length is multiplied into the direction and later by the hit fraction, so an infinite one
// has to become finite. Rays go through KitRayDistance instead, which hands over the largest float
// as a separate length.
float SweepLength(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? kSweepInfinity : distance;
}

// The kit's callbacks only queue what they are told; the fixed step sends
// the messages afterwards.
class TriggerMessage : public PhysicsKit::TriggerReport
{
public:
    explicit TriggerMessage(std::vector<TriggerEvent>& queue) : m_Queue(queue) {}
    void OnTrigger(PhysicsKit::Shape& trigger, PhysicsKit::Shape& other, PhysicsKit::TriggerStatus status) override
    {
        TriggerEvent event = {int(status), ColliderOf(&trigger), ColliderOf(&other)};
        // DispatchTriggers follows both pointers without a test, so a pair that lacks a collider
        // must not enter the queue.
        if (event.trigger != nullptr && event.other != nullptr)
            m_Queue.push_back(event);
    }

private:
    std::vector<TriggerEvent>& m_Queue;
};

class ContactMessage : public PhysicsKit::ContactReport
{
public:
    explicit ContactMessage(std::vector<CollisionReport>& queue) : m_Queue(queue) {}
    void OnContact(const PhysicsKit::ContactPair& pair, uint32_t events) override
    {
        m_Queue.push_back(CollisionReport());
        CollisionReport& report = m_Queue.back();
        report.events = events;
        report.receiver = false;
        for (int side = 0; side < 2; side++)
        {
            const PhysicsKit::Actor* actor = pair.actors[side];
            report.rigidbodies[side] = RigidbodyOf(actor);
            // Just the actor's first shape is recorded here; DispatchContacts uses its collider as
            // the receiver when the actor has no Rigidbody.
            report.colliders[side] = actor->GetShapeCount() > 0 ? ColliderOf(actor->GetShape(0)) : nullptr;
        }
        report.normalForceSum = pair.normalForceSum;
        report.frictionForceSum = pair.frictionForceSum;
        report.relativeVelocity = pair.actors[0]->GetLinearVelocity() - pair.actors[1]->GetLinearVelocity();
        report.contacts.reserve(pair.points.size());
        for (const PhysicsKit::ContactPoint& point : pair.points)
        {
            ContactReportPoint contact;
            contact.colliders[0] = ColliderOf(point.shapes[0]);
            contact.colliders[1] = ColliderOf(point.shapes[1]);
            contact.point = point.point;
            contact.normal = point.normal;
            report.contacts.push_back(contact);
        }
    }

private:
    std::vector<CollisionReport>& m_Queue;
};

// Clears the broken joint's kit pointer and queues the event; the kit then
// releases the joint.
class BrokenJointMessage : public PhysicsKit::JointBreakReport
{
public:
    explicit BrokenJointMessage(std::vector<JointBreakEvent>& queue) : m_Queue(queue) {}
    bool OnJointBreak(float breakingImpulse, PhysicsKit::Joint& kitJoint) override
    {
        Tavro::Joint* joint = static_cast<Tavro::Joint*>(kitJoint.GetUserData());
        // The queue keeps the instance ID and not a pointer, since the component may be gone when
        // DispatchJointBreaks looks it up; 0 marks an event with no component.
        JointBreakEvent event = {breakingImpulse, 0};
        if (joint != nullptr)
        {
            joint->ForgetKitJoint();
            event.jointInstanceID = joint->GetInstanceID();
        }
        m_Queue.push_back(event);
        return true;
    }

private:
    std::vector<JointBreakEvent>& m_Queue;
};

// The two scenes are made when a collider, body, joint, material or
// controller first asks for one: a run without physics objects never made
// them (their configurations' pools were most of the engine's physics
// start-up). Queries and steps before then find no scene and nothing in it.
void CreateScenes()
{
    // An existing scene ends the call, and that also stops a recursion: applying the settings
    // below can reach WriteToDefaultKitMaterial, which asks GetPhysicsScene and so comes back
    // here. gScene therefore has to be set before the manager is called.
    if (gSDK == nullptr || gScene != nullptr)
        return;
    if (gInactiveScene == nullptr)
        gInactiveScene = gSDK->CreateScene();
    gScene = gSDK->CreateScene();
    gScene->SetGravity(kDefaultGravity);
    // A pair reports what either of its groups asks for: groups 0 and 2 together give all three
    // bits of group 2, so stay events arrive even against an actor of group 0.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            gScene->SetActorGroupPairFlags(i, j, kActorGroupEvents[i] | kActorGroupEvents[j]);
    // Two further materials after the default one, as the shapes of later
    // kinds (friction-free wheels) expect them at indices 1 and 2.
    PhysicsKit::MaterialDesc zero;
    gScene->CreateMaterial(zero);
    zero.flags = 16;
    gScene->CreateMaterial(zero);
    // ApplySettingsToScene installs the reports as well. The other branch serves a manager that
    // the context does not hold yet, which passes on its default material and, if nobody owns the
    // reports, sets them up.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ApplySettingsToScene();
    else if (gManagerBeforeScenes != nullptr)
    {
        gManagerBeforeScenes->UpdateDefaultMaterial();
        if (gReportsOwner == nullptr)
            gManagerBeforeScenes->SetupReports();
    }
}

void ReleaseClothScenes()
{
    for (Scene*& scene : gClothScenes)
    {
        if (scene != nullptr && gSDK != nullptr)
            gSDK->ReleaseScene(*scene);
        scene = nullptr;
    }
}

// One cloth scene's step, on a job worker: gravity and the cloths'
// accelerations scaled from the fixed step to the frame's smoothed time,
// one step of that time, then the skinned cloths' write-back.
} // namespace

// One job's input. m_ClothJobs holds these by value and each job gets a pointer into that vector,
// so the vector must not grow or be cleared until the group has been waited for.
struct ClothSceneJobData
{
    Scene* scene;
    Vector3f gravity;
    float scale;
    float dt;
};

namespace
{
// Runs on a worker, or on the calling thread when a job could not be submitted. Each job has a
// scene of its own, so two jobs do not step the same cloths. The class ID is tested before the
// cast, as a scene may also hold cloths of another class, which have no skinned buffers to write
// back.
void* ClothSceneJob(void* userData)
{
    ClothSceneJobData& job = *static_cast<ClothSceneJobData*>(userData);
    Scene& scene = *job.scene;
    scene.StepClothFrame(job.gravity, job.scale, job.dt);
    for (int i = 0; i < scene.GetClothCount(); i++)
    {
        Tavro::Cloth* cloth = static_cast<Tavro::Cloth*>(scene.GetCloth(i)->GetUserData());
        if (cloth != nullptr && cloth->GetClassID() == kSkinnedClothClassID)
            static_cast<Tavro::SkinnedCloth*>(cloth)->WriteBackSkinnedBuffers();
    }
    return nullptr;
}

float& StoredSetting(float* settings, int index)
{
    return settings[index];
}
} // namespace

PhysicsKit::SDK* GetPhysicsSDK()
{
    return gSDK;
}

// May create both scenes. Null means that there is no kit: before InitializeClass, after
// CleanupClass, or when loading it failed.
Scene* GetPhysicsScene()
{
    CreateScenes();
    return gScene;
}

Scene* GetInactivePhysicsScene()
{
    CreateScenes();
    return gInactiveScene;
}

float KitRayDistance(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? std::numeric_limits<float>::max() : distance;
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetContextManager(ManagerContext::kPhysicsManager));
}

PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

namespace
{
// The particle systems' batched raycasts. They run on job workers, several
// at once, while the main thread waits for them, so nothing changes the
// scene meanwhile: gathering the candidates only reads the actors' shapes
// and needs no lock. The ray tests share the kit's scratch state, so each
// one is serialised behind the lock, held no longer than that test.
//
// A batch first gathers the shapes inside the bounds of all its segments;
// each segment then tests only the shapes whose boxes its own ray's box meets.
// A batch whose bounds hold more shapes than the candidate list takes casts
// each segment through the whole scene instead: a capped list would drop
// whichever shapes the scene happened to list last, and particles would
// pass through them.
class PhysicsRaycast : public IRaycast
{
public:
    // The gathering asks for one shape more than this, so a 257th result is the sign of a list
    // that would have been cut short.
    static const int kMaxCandidates = 256;

    // Returns how many entries of hits were written. They are packed at the front and carry
    // segmentIndex, because a segment that misses gets no entry: if segments 0 and 3 of 4 hit,
    // hits[0] and hits[1] hold the indices 0 and 3 and the result is 2. hits needs room for one
    // entry per segment, otherwise nothing is cast.
    size_t BatchRaycast(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastSegmentHit>& hits,
                        UInt32 layerMask, bool staticOnly) override
    {
        if (segments.empty() || layerMask == 0 || hits.size() < segments.size())
            return 0;
        Vector3f low, high;
        CalculateSegmentBounds(segments, low, high);
        // Reads the pointer directly, since GetPhysicsScene could create the scenes from a job
        // worker.
        if (gScene == nullptr)
            return 0;
        std::vector<PhysicsKit::Shape*> candidates;
        candidates.reserve(kMaxCandidates + 1);
        gScene->OverlapBoundsShapes(low, high, layerMask, staticOnly, kMaxCandidates + 1, candidates);
        if (int(candidates.size()) > kMaxCandidates)
            return CastThroughScene(segments, hits, layerMask, staticOnly);
        std::vector<Box> boxes;
        boxes.reserve(candidates.size());
        for (PhysicsKit::Shape* shape : candidates)
        {
            Box box;
            shape->GetWorldBounds(box.low, box.high);
            // Widened so that rounding does not separate a flat shape's box from a ray that just
            // touches it.
            box.low = box.low - Vector3f(kBoundsMargin, kBoundsMargin, kBoundsMargin);
            box.high = box.high + Vector3f(kBoundsMargin, kBoundsMargin, kBoundsMargin);
            boxes.push_back(box);
        }
        size_t written = 0;
        for (size_t j = 0; j < segments.size(); ++j)
        {
            const Vector3f from = segments[j].from, to = segments[j].to;
            Box segment = {Min(from, to), Max(from, to)};
            if (!SegmentBoundsOverlapAny(segment, boxes))
                continue;
            const Vector3f delta = to - from;
            const float length = Magnitude(delta);
            // Written as a negation so that a NaN length is skipped too; it also keeps the
            // division below away from zero.
            if (!(length > 1e-6f))
                continue;
            const Vector3f direction = delta / length;
            // The ray's box comes from its centre and half length: from (0, 0, 0) to (4, 0, 0) the
            // centre is (2, 0, 0) and the x extent is 2 plus the margin, so x runs from just below
            // 0 to just above 4.
            const Vector3f centre = from + direction * (length * 0.5f);
            const Vector3f half = direction * (length * 0.5f);
            const Vector3f extents(std::fabs(half.x) + kBoundsMargin, std::fabs(half.y) + kBoundsMargin,
                                   std::fabs(half.z) + kBoundsMargin);
            const Box ray = {centre - extents, centre + extents};
            bool found = false;
            float nearest = 0.0f;
            PhysicsKit::RaycastHit best;
            for (size_t c = 0; c < candidates.size(); ++c)
            {
                if (!Overlap(ray, boxes[c]))
                    continue;
                // Triggers do not stop particles: their shapes take no rays.
                if ((candidates[c]->GetFlags() & PhysicsKit::kDisableRaycasting) != 0)
                    continue;
                PhysicsKit::RaycastHit hit;
                bool struck;
                {
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    struck = candidates[c]->Raycast(from, direction, length, hit);
                }
                if (!struck)
                    continue;
                // Squared distances rank the hits just as well and spare a square root.
                const float distance = SqrMagnitude(hit.point - from);
                if (!found || distance < nearest)
                {
                    best = hit;
                    nearest = distance;
                    found = true;
                }
            }
            if (!found)
                continue;
            RaycastSegmentHit& out = hits[written++];
            out.segmentIndex = SInt32(j);
            out.point = best.point;
            out.normal = best.normal;
        }
        return written;
    }

private:
    static constexpr float kBoundsMargin = 1e-5f;

    struct Box
    {
        Vector3f low, high;
    };

    static Vector3f Min(const Vector3f& a, const Vector3f& b)
    {
        return Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    }
    static Vector3f Max(const Vector3f& a, const Vector3f& b)
    {
        return Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    }
    static bool Overlap(const Box& a, const Box& b)
    {
        return a.low.x <= b.high.x && b.low.x <= a.high.x && a.low.y <= b.high.y && b.low.y <= a.high.y &&
               a.low.z <= b.high.z && b.low.z <= a.high.z;
    }

    // The box around every start and end point, widened by the margin.
    static void CalculateSegmentBounds(const dynamic_array<RaycastSegment>& segments, Vector3f& low, Vector3f& high)
    {
        // Starts from a real point, so the list must not be empty; BatchRaycast has returned by
        // then if it is.
        low = high = segments[0].from;
        for (const RaycastSegment& s : segments)
        {
            low = Min(low, Min(s.from, s.to));
            high = Max(high, Max(s.from, s.to));
        }
        low = low - Vector3f(kBoundsMargin, kBoundsMargin, kBoundsMargin);
        high = high + Vector3f(kBoundsMargin, kBoundsMargin, kBoundsMargin);
    }

    static bool SegmentBoundsOverlapAny(const Box& segment, const std::vector<Box>& boxes)
    {
        for (const Box& box : boxes)
            if (Overlap(segment, box))
                return true;
        return false;
    }

    // Each segment through the whole scene, one scene query at a time.
    size_t CastThroughScene(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastSegmentHit>& hits,
                            UInt32 layerMask, bool staticOnly)
    {
        size_t written = 0;
        for (size_t j = 0; j < segments.size(); ++j)
        {
            const Vector3f delta = segments[j].to - segments[j].from;
            const float length = Magnitude(delta);
            if (!(length > 1e-6f))
                continue;
            const Vector3f direction = delta / length;
            PhysicsKit::RaycastHit hit;
            bool found = false;
            // Held to the end of this pass, so it covers the whole scene query and is let go
            // before the next segment.
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (!staticOnly)
            {
                found = gScene->RaycastClosestShape(segments[j].from, direction, length, layerMask, hit);
            }
            else
            {
                // The closest-shape query above takes no static flag. This path visits the hits
                // and keeps the nearest static one; otherwise a moving body in front would hide
                // the wall behind it.
                NearestStatic report;
                gScene->RaycastAllShapes(segments[j].from, direction, length, layerMask, report);
                found = report.found;
                hit = report.nearest;
            }
            if (!found)
                continue;
            RaycastSegmentHit& out = hits[written++];
            out.segmentIndex = SInt32(j);
            out.point = hit.point;
            out.normal = hit.normal;
        }
        return written;
    }

    // Skipped hits return true as well, so that the search goes on behind them. The hits need not
    // arrive in order of distance: static ones at 5 and then 3 leave the one at 3. found is tested
    // first because nearest holds no real hit before that.
    struct NearestStatic : PhysicsKit::RaycastReport
    {
        bool found = false;
        PhysicsKit::RaycastHit nearest;
        bool OnHit(const PhysicsKit::RaycastHit& hit) override
        {
            if (hit.shape == nullptr || hit.shape->GetActor().IsDynamic())
                return true;
            if (!found || hit.distance < nearest.distance)
                nearest = hit;
            found = true;
            return true;
        }
    };
    std::mutex m_Mutex;
};

std::unique_ptr<PhysicsRaycast> gPhysicsRaycast;
} // namespace

void PhysicsManager::InitializeClass()
{
    RegisterAllowedFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    gSDK = PhysicsKit::SDK::Create();
    // Without the kit neither the cloth slots nor the raycast interface are set up, and later
    // calls find gSDK null.
    if (gSDK == nullptr)
    {
        ErrorString("Couldn't load physics");
        return;
    }
    const int processors = int(std::thread::hardware_concurrency());
    // Four slots per processor, 32 at most: 4 processors give 16 slots and 16 give 32.
    // hardware_concurrency may return 0 when it cannot tell, which gives one slot, as for a single
    // processor. The slots start null and GetClothScene fills them.
    gClothScenes.assign(processors < 2 ? 1 : size_t(std::min(4 * processors, 32)), nullptr);
    gPhysicsRaycast.reset(new PhysicsRaycast);
    SetRaycastInterface(gPhysicsRaycast.get());
    // One controller manager serves every character controller of the run.
    CharacterController::CreateControllerManager();
}

// Takes things down from the dependants to the kit. Joints go before the bodies they connect, and
// colliders clean up before the bodies release their actors; the reports and the cloth scenes
// follow, and the SDK goes last. The pointers are nulled afterwards, so that component destructors
// running later find no scene.
void PhysicsManager::CleanupClass()
{
    // Unset before the object is destroyed, so that the interface does not point at a deleted
    // caster.
    SetRaycastInterface(nullptr);
    gPhysicsRaycast.reset();
    if (gSDK == nullptr)
        return;
    // Components that outlive the kit must not release their kit objects
    // later.
    std::vector<Tavro::Joint*> joints;
    Object::FindObjectsOfType(joints);
    for (Tavro::Joint* joint : joints)
        joint->ReleaseKitJoint();
    std::vector<Tavro::Cloth*> cloths;
    Object::FindObjectsOfType(cloths);
    for (Tavro::Cloth* cloth : cloths)
        cloth->Cleanup();
    std::vector<Collider*> colliders;
    Object::FindObjectsOfType(colliders);
    for (Collider* collider : colliders)
        collider->Cleanup();
    CharacterController::DestroyControllerManager();
    std::vector<Rigidbody*> bodies;
    Object::FindObjectsOfType(bodies);
    for (Rigidbody* body : bodies)
        body->ReleaseActor(false);
    // Has to happen while gScene is set: ReleaseReports returns early without a scene and would
    // leave the report objects allocated.
    if (gReportsOwner != nullptr)
        gReportsOwner->ReleaseReports();
    ReleaseClothScenes();
    gClothScenes.clear();
    gSDK->Release();
    gSDK = nullptr;
    gScene = nullptr;
    gInactiveScene = nullptr;
}

// Returns the first slot without load and makes its scene if the slot is null. A new scene has no
// cloths and is returned at once, so a call makes at most one. When every slot carries particles
// the lightest wins: loads of 300, 120 and 200 give the second slot, and equal loads keep the
// earlier one.
PhysicsKit::Scene* PhysicsManager::GetClothScene()
{
    if (gSDK == nullptr || gClothScenes.empty())
        return nullptr;
    Scene* best = nullptr;
    int bestLoad = 0;
    for (Scene*& slot : gClothScenes)
    {
        if (slot == nullptr)
        {
            slot = gSDK->CreateScene();
            slot->SetGravity(kDefaultGravity);
        }
        if (slot->GetClothCount() == 0)
            return slot;
        int load = 0;
        for (int i = 0; i < slot->GetClothCount(); i++)
            load += slot->GetCloth(i)->GetNumberOfParticles();
        if (load == 0)
            return slot;
        if (best == nullptr || load < bestLoad)
        {
            best = slot;
            bestLoad = load;
        }
    }
    return best;
}

int PhysicsManager::GetClothSceneSlotCount()
{
    return int(gClothScenes.size());
}

PhysicsKit::Scene* PhysicsManager::GetClothSceneSlot(int index)
{
    // The sign is tested before the conversion to size_t, which would turn -1 into a huge number.
    // Null may also mean a valid slot whose scene is not made yet.
    return index >= 0 && size_t(index) < gClothScenes.size() ? gClothScenes[size_t(index)] : nullptr;
}

// Prepares and starts the cloth step; the caller has to wait for m_ClothJobGroup before it touches
// m_ClothJobs or the cloths. A group of -1 with jobs still in the list means that they have
// already run here.
void PhysicsManager::BeginClothUpdate()
{
    const float dt = GetTimeManager().GetDeltaTime();
    // The newest frame gets a weight of 1%, and the first frame is taken as it is. From 0.020 a
    // frame of 0.030 gives 0.0201, so a single slow frame hardly changes the step of the cloths.
    m_SmoothedClothTime = m_SmoothedClothTime == 0.0f ? dt : m_SmoothedClothTime * 0.99f + dt * 0.01f;
    m_ClothJobGroup = -1;
    if (gSDK == nullptr || gClothScenes.empty())
        return;
    Tavro::SkinnedMeshRenderer::UpdateAllSkinnedMeshes(Tavro::SkinnedMeshRenderer::kSkinClothPass);
    m_ClothJobs.clear();
    for (Scene*& slot : gClothScenes)
    {
        if (slot == nullptr)
            continue;
        // A scene left without cloths is released here, and its null slot is free for
        // GetClothScene to fill again.
        if (slot->GetClothCount() == 0)
        {
            gSDK->ReleaseScene(*slot);
            slot = nullptr;
            continue;
        }
        ClothSceneJobData job;
        job.scene = slot;
        job.gravity = m_Gravity;
        job.dt = m_SmoothedClothTime;
        // A fixed step of 0.02 against a smoothed time of 0.01 gives 2. The guard avoids a
        // division by zero, and the test after the loop drops the jobs of such a frame.
        job.scale = m_SmoothedClothTime > 0.0f ? GetTimeManager().GetFixedDeltaTime() / m_SmoothedClothTime : 1.0f;
        m_ClothJobs.push_back(job);
    }
    if (m_ClothJobs.empty() || !(m_SmoothedClothTime > 0.0f))
    {
        m_ClothJobs.clear();
        return;
    }
    JobScheduler& scheduler = GetJobScheduler();
    m_ClothJobGroup = scheduler.BeginGroup(int(m_ClothJobs.size()));
    // Submission starts only once the list is complete: a push_back could move the elements whose
    // addresses the workers hold.
    for (ClothSceneJobData& job : m_ClothJobs)
    {
        // Without a group the job runs here.
        if (m_ClothJobGroup < 0 || !scheduler.SubmitJob(m_ClothJobGroup, ClothSceneJob, &job, nullptr))
            ClothSceneJob(&job);
    }
}

// Waits before the upload, since the workers write the skinned buffers. m_ClothJobs tells whether
// anything was stepped, so it is cleared only after that test.
void PhysicsManager::UpdateCloth()
{
    BeginClothUpdate();
    if (m_ClothJobGroup >= 0)
        GetJobScheduler().WaitForGroup(m_ClothJobGroup);
    m_ClothJobGroup = -1;
    if (!m_ClothJobs.empty())
        Tavro::SkinnedMeshRenderer::UploadSkinnedClothVertices();
    m_ClothJobs.clear();
    Tavro::ClothRenderer::UpdateAllClothRenderers();
}

PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Gravity(kDefaultGravity), m_RaycastsHitTriggers(true),
      m_SolverIterationCount(6), m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
{
    m_StoredKitSettings[0] = 2.0f;
    m_StoredKitSettings[1] = 0.15f;
    m_StoredKitSettings[2] = 0.14f;
    m_StoredKitSettings[3] = 7.0f;
    m_StoredKitSettings[4] = 0.01f;
    if (gSDK != nullptr)
    {
        gSDK->skinWidth = 0.01f;
        if (gScene == nullptr)
        {
            if (gManagerBeforeScenes == nullptr)
                gManagerBeforeScenes = this;
        }
        else
        {
            UpdateDefaultMaterial();
            if (gReportsOwner == nullptr)
                SetupReports();
        }
    }
    Object::FindDerivedClasses(kColliderClassID, m_ColliderClasses, true);
}

// Clears the file-level pointers that may name this object. Reports left behind would push into
// destroyed queues at the next step.
PhysicsManager::~PhysicsManager()
{
    if (gManagerBeforeScenes == this)
        gManagerBeforeScenes = nullptr;
    if (gReportsOwner == this)
        ReleaseReports();
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (gSDK == nullptr)
        return;
    m_Gravity = kDefaultGravity;
    std::fill(m_LayerCollisionMatrix.begin(), m_LayerCollisionMatrix.end(), 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
    gSDK->skinWidth = 0.01f;
}

template<class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The kit keeps five settings itself: written from it, applied on
    // reading; without the kit they are kept as read.
    float settings[5];
    // Starts from the stored values, so that without a kit a write puts out what was last read.
    std::copy(m_StoredKitSettings, m_StoredKitSettings + 5, settings);
    if (transfer.IsWriting() && gSDK != nullptr)
    {
        settings[0] = GetBounceThreshold();
        settings[1] = GetSleepVelocity();
        settings[2] = GetSleepAngularVelocity();
        settings[3] = GetMaxAngularVelocity();
        settings[4] = GetMinPenetrationForPenalty();
    }
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(StoredSetting(settings, 0), "m_BounceThreshold");
    transfer.Transfer(StoredSetting(settings, 1), "m_SleepVelocity");
    transfer.Transfer(StoredSetting(settings, 2), "m_SleepAngularVelocity");
    transfer.Transfer(StoredSetting(settings, 3), "m_MaxAngularVelocity");
    transfer.Transfer(StoredSetting(settings, 4), "m_MinPenetrationForPenalty");
    transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    // Reading keeps the raw settings in m_StoredKitSettings and also sends them through the
    // setters, which convert them to the kit's form. The iteration count is clamped to 1..100 and
    // the matrix brought to its full row count, since the data may hold other values.
    if (transfer.IsReading())
    {
        std::copy(settings, settings + 5, m_StoredKitSettings);
        m_SolverIterationCount = std::min(std::max(m_SolverIterationCount, 1), 100);
        CheckLayerCollisionMatrix();
        if (gSDK != nullptr)
        {
            SetBounceThreshold(settings[0]);
            SetSleepVelocity(settings[1]);
            SetSleepAngularVelocity(settings[2]);
            SetMaxAngularVelocity(settings[3]);
            SetMinPenetrationForPenalty(settings[4]);
        }
    }
}

// Mended: a stored matrix of fewer than 32 rows was read past its end. The
// missing rows collide with every layer; rows beyond 32 are dropped.
void PhysicsManager::CheckLayerCollisionMatrix()
{
    if (m_LayerCollisionMatrix.size() == size_t(kLayerCount))
        return;
    WarningString(FormatToString("The layer collision matrix has %d rows instead of %d; missing rows collide with "
                                 "every layer, extra rows are ignored.",
                                 int(m_LayerCollisionMatrix.size()), int(kLayerCount)));
    // Data with 30 rows get rows 30 and 31 with all bits set; the rows already there keep their
    // values.
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
}

void PhysicsManager::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // An awake must not create the scenes; CreateScenes has the settings applied itself when it
    // makes them.
    if (gScene != nullptr)
        ApplySettingsToScene();
}

// Keyed by instance ID, so that a material no longer alive when the scene is back is skipped by
// the lookup.
struct PhysicsManager::SavedKitMaterial
{
    InstanceID material;
    PhysicsKit::MaterialDesc desc;
};

// Makes the materials let go of their kit objects, which belong to the scene about to be released.
// had is read before the release, because that clears the pointer: a material without a kit object
// is not saved. A null saved releases without keeping the descriptions.
void PhysicsManager::ReleaseMaterials(std::vector<SavedKitMaterial>* saved)
{
    std::vector<PhysicMaterial*> materials;
    Object::FindObjectsOfType(materials);
    for (PhysicMaterial* material : materials)
    {
        SavedKitMaterial entry;
        entry.material = material->GetInstanceID();
        const bool had = material->GetKitMaterial() != nullptr;
        material->ReleaseKitMaterial(entry.desc);
        if (saved != nullptr && had)
            saved->push_back(entry);
    }
}

// Replaces the main scene once nothing of the level is left in it. Materials and reports are let
// go while the old scene still exists; then it is released and gScene nulled, as CreateScenes does
// nothing otherwise. The new scene has its default and two further materials before the saved ones
// come back, so those do not take the indices 0 to 2.
void PhysicsManager::ResetSceneIfEmpty()
{
    // A scene that was never made has nothing left of the level.
    if (gSDK == nullptr || gScene == nullptr)
        return;
    // A kept interactive cloth lives in the main scene: releasing the scene
    // would leave the component holding a freed kit cloth.
    if (gScene->GetActorCount() != 0 || gScene->GetStaticShapeCount() != 0 || gScene->GetJointCount() != 0 ||
        gScene->GetClothCount() != 0)
        return;
    std::vector<SavedKitMaterial> saved;
    ReleaseMaterials(&saved);
    if (gReportsOwner != nullptr)
        gReportsOwner->ReleaseReports();
    // A cloth scene that still simulates a kept skinned cloth stays, for the
    // same reason; the others are released and their slots cleared.
    for (Scene*& scene : gClothScenes)
    {
        if (scene != nullptr && scene->GetClothCount() == 0)
        {
            gSDK->ReleaseScene(*scene);
            scene = nullptr;
        }
    }
    gSDK->ReleaseScene(*gScene);
    gScene = nullptr;
    CreateScenes();
    // CreateScenes may already have given the reports to the context's manager; this makes the
    // present manager their owner in either case.
    SetupReports();
    for (const SavedKitMaterial& entry : saved)
        if (PhysicMaterial* material = dynamic_cast<PhysicMaterial*>(LookUpObjectInIDMap(entry.material)))
        {
            material->CreateKitMaterial(entry.desc);
            // The awake loads the fields again, so a restitution above 1 that was saved from the
            // kit is clamped here.
            material->OnAwake(kDefaultAwakeFromLoad);
        }
    OnAwake(kDefaultAwakeFromLoad);
}

// Gravity and the layer matrix come from whichever manager is called, but the default material and
// the reports only from the one the context holds. The owner test keeps a repeated call from
// deleting the reports and making them again.
void PhysicsManager::ApplySettingsToScene()
{
    if (gScene == nullptr)
        return;
    gScene->SetGravity(m_Gravity);
    ApplyLayerCollisionMatrix();
    if (GetPhysicsManagerPtr() == this)
    {
        UpdateDefaultMaterial();
        if (gReportsOwner != this)
            SetupReports();
    }
}

// Reads the upper half of the matrix with its diagonal: for layers 3 and 5, bit 5 of row 3 decides
// and bit 3 of row 5 is not looked at. IgnoreLayerCollision writes both bits so that the halves
// agree. Needs a scene and a full set of rows; the caller tests for the scene, and reading mends
// the rows.
void PhysicsManager::ApplyLayerCollisionMatrix()
{
    for (int i = 0; i < kLayerCount; i++)
        for (int j = i; j < kLayerCount; j++)
            gScene->SetGroupCollisionFlag(i, j, (m_LayerCollisionMatrix[i] & (1u << j)) != 0);
}

// Loads new values into the kit material at index 0 instead of replacing it, so the index stays
// valid for shapes that use it. Without a chosen material both frictions become 0.6 and the rest
// keeps the description's defaults.
void PhysicsManager::UpdateDefaultMaterial()
{
    if (gScene == nullptr)
        return;
    PhysicMaterial* material = m_DefaultMaterial;
    if (material != nullptr)
    {
        material->WriteToDefaultKitMaterial();
        return;
    }
    PhysicsKit::MaterialDesc desc;
    desc.dynamicFriction = 0.6f;
    desc.staticFriction = 0.6f;
    gScene->GetMaterialFromIndex(0)->LoadFromDesc(desc);
}

void PhysicsManager::SetDefaultMaterial(PPtr<PhysicMaterial> material)
{
    m_DefaultMaterial = material;
    UpdateDefaultMaterial();
}

// The report objects hold references to this manager's queues, and the scene has plain pointers to
// them, so gReportsOwner has to name the manager that will delete them. The former owner releases
// its own first, as overwriting the scene's pointers would leak them.
void PhysicsManager::SetupReports()
{
    if (gScene == nullptr)
        return;
    if (gReportsOwner != nullptr)
        gReportsOwner->ReleaseReports();
    gScene->SetTriggerReport(new TriggerMessage(m_Triggers));
    gScene->SetContactReport(new ContactMessage(m_Contacts));
    gScene->SetJointBreakReport(new BrokenJointMessage(m_JointBreaks));
    gReportsOwner = this;
}

// Does nothing unless this manager owns the reports. Each is detached from the scene before it is
// deleted, so the scene keeps no dangling pointer.
void PhysicsManager::ReleaseReports()
{
    if (gScene == nullptr || gReportsOwner != this)
        return;
    gReportsOwner = nullptr;
    PhysicsKit::TriggerReport* triggers = gScene->GetTriggerReport();
    gScene->SetTriggerReport(nullptr);
    delete triggers;
    PhysicsKit::ContactReport* contacts = gScene->GetContactReport();
    gScene->SetContactReport(nullptr);
    delete contacts;
    PhysicsKit::JointBreakReport* breaks = gScene->GetJointBreakReport();
    gScene->SetJointBreakReport(nullptr);
    delete breaks;
}

// ---- settings ----

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (gScene != nullptr)
        gScene->SetGravity(gravity);
}

float PhysicsManager::GetBounceThreshold() const
{
    // The kit keeps this value negative: a threshold of 2 is -2 there, and the sign is turned back
    // here.
    return gSDK != nullptr ? -gSDK->bounceThreshold : m_StoredKitSettings[0];
}

void PhysicsManager::SetBounceThreshold(float value)
{
    if (gSDK != nullptr)
        gSDK->bounceThreshold = -value;
}

float PhysicsManager::GetSleepVelocity() const
{
    // The kit holds the square, so 0.15 is kept as 0.0225 and the root brings it back.
    return gSDK != nullptr ? std::sqrt(gSDK->sleepLinearVelocitySquared) : m_StoredKitSettings[1];
}

void PhysicsManager::SetSleepVelocity(float value)
{
    if (gSDK != nullptr)
        gSDK->sleepLinearVelocitySquared = value * value;
}

float PhysicsManager::GetSleepAngularVelocity() const
{
    return gSDK != nullptr ? std::sqrt(gSDK->sleepAngularVelocitySquared) : m_StoredKitSettings[2];
}

void PhysicsManager::SetSleepAngularVelocity(float value)
{
    if (gSDK != nullptr)
        gSDK->sleepAngularVelocitySquared = value * value;
}

float PhysicsManager::GetMaxAngularVelocity() const
{
    return gSDK != nullptr ? gSDK->maxAngularVelocity : m_StoredKitSettings[3];
}

void PhysicsManager::SetMaxAngularVelocity(float value)
{
    if (gSDK != nullptr)
        gSDK->maxAngularVelocity = value;
}

float PhysicsManager::GetMinPenetrationForPenalty() const
{
    return gSDK != nullptr ? gSDK->skinWidth : 1.0f;
}

void PhysicsManager::SetMinPenetrationForPenalty(float value)
{
    if (gSDK != nullptr)
        gSDK->skinWidth = value;
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    if (gSDK != nullptr)
        m_SolverIterationCount = std::min(std::max(count, 1), 100);
}

// Both layers are checked first, as they index the rows and a shift by 32 or more is undefined.
// Ignoring layers 2 and 9 clears bit 9 of row 2 and bit 2 of row 9. The scene's flag means that
// the layers collide, so it is the opposite of ignore.
void PhysicsManager::IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(FormatToString("layer numbers must be between 0 and %d", int(kLayerCount)));
        return;
    }
    if (gScene != nullptr)
        gScene->SetGroupCollisionFlag(layer1, layer2, !ignore);
    if (ignore)
    {
        m_LayerCollisionMatrix[layer1] &= ~(1u << layer2);
        m_LayerCollisionMatrix[layer2] &= ~(1u << layer1);
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= 1u << layer2;
        m_LayerCollisionMatrix[layer2] |= 1u << layer1;
    }
}

bool PhysicsManager::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(FormatToString("layer numbers must be between 0 and %d", int(kLayerCount)));
        return false;
    }
    // The live scene decides when there is one; the matrix answers before the scenes are made.
    if (gScene != nullptr)
        return !gScene->GetGroupCollisionFlag(layer1, layer2);
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    // The flag belongs to a pair of kit shapes, so both colliders must have one at the time of the
    // call.
    if (a.GetShape() == nullptr || b.GetShape() == nullptr || gScene == nullptr)
    {
        ErrorString("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision");
        return;
    }
    gScene->SetShapePairIgnored(*a.GetShape(), *b.GetShape(), ignore);
}

// ---- stepping ----

bool PhysicsManager::AreTransformMessagesEnabled()
{
    return gTransformMessagesEnabled;
}

bool PhysicsManager::AreRigidbodyTransformMessagesEnabled()
{
    return gRigidbodyTransformMessagesEnabled;
}

void PhysicsManager::SetTransformMessagesEnabled(bool enabled)
{
    gTransformMessagesEnabled = enabled;
}

// Files a body under its depth in the hierarchy; WriteBackPoses walks these lists from 0 upwards.
// Depths past the last list share that one, where a parent is no longer sure to come before its
// child. Unlinking first lets a node be filed again at a new depth.
void PhysicsManager::AddRigidbodyAtDepth(int depth, LinkedListElement<Rigidbody>& node)
{
    if (depth >= kMaxDepth - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kMaxDepth - 1;
    }
    if (depth < 0)
        depth = 0;
    node.RemoveFromList();
    m_DepthLists[depth].push_back(node);
}

// One fixed step. The start poses for interpolation are taken before the simulation, the new poses
// go to the transforms after it, and scripts hear of triggers, contacts and joint breaks last, so
// that they see the new positions.
void PhysicsManager::FixedUpdate()
{
    if (gSDK == nullptr)
        return;
    for (auto it = m_InterpolationList.begin(); it != m_InterpolationList.end(); ++it)
    {
        RigidbodyInterpolationInfo& info = *(*it);
        // Each step lifts the block on interpolation, so a disabled body is left out only until
        // the next fixed step.
        info.disabled = 0;
        if (info.body->GetInterpolation() == Rigidbody::kInterpolate)
        {
            // The pose before the step; InterpolateTransforms blends from here to the pose after
            // it.
            info.position = info.body->GetPosition();
            info.rotation = info.body->GetRotation();
        }
    }
    if (gScene != nullptr)
    {
        gScene->Simulate(GetTimeManager().GetFixedDeltaTime());
        gScene->FetchResults();
    }
    WriteBackPoses();
    // Scripts may not destroy components immediately while the records
    // still point at them.
    SetImmediateDestroyForbidden(true);
    DispatchTriggers();
    DispatchContacts();
    DispatchJointBreaks();
    SetImmediateDestroyForbidden(false);
}

// Simulated poses go to the transforms, parents before children, so that a
// child body's world pose is not moved again by its parent's.
void PhysicsManager::WriteBackPoses()
{
    SetTransformMessagesEnabled(false);
    for (LinkedList<Rigidbody>& list : m_DepthLists)
    {
        for (auto it = list.begin(); it != list.end();)
        {
            Rigidbody& body = **it;
            // Advanced before the body is handled, since a receiver of the velocity message may
            // take the body out of this list.
            ++it;
            if (body.IsSleeping() || body.IsTransformDriven())
                continue;
            Tavro::GameObject* gameObject = body.GetGameObjectPtr();
            Tavro::Transform* transform =
                gameObject != nullptr ? gameObject->QueryComponent<Tavro::Transform>() : nullptr;
            if (transform == nullptr)
                continue;
            transform->SetPositionAndRotation(body.GetPosition(), body.GetRotation());
            if ((gameObject->GetSupportedMessages() & 0x20) != 0)
            {
                MessageData data;
                // A local variable goes out by pointer, so receivers may use it only while the
                // message is being handled.
                Vector3f velocity = body.GetVelocity();
                data.SetPointer(kMessageParameterVector3, &velocity);
                gameObject->SendMessageToComponents(kDidVelocityChange, data);
            }
        }
    }
    SetTransformMessagesEnabled(true);
}

// InterpolateTransforms leaves transforms at poses between or beyond the steps; this puts the
// simulated ones back through the quiet setter. Both leave sleeping bodies alone.
void PhysicsManager::ResetInterpolatedTransforms()
{
    for (auto it = m_InterpolationList.begin(); it != m_InterpolationList.end(); ++it)
    {
        Rigidbody& body = *(*it)->body;
        if (body.IsSleeping())
            continue;
        Tavro::GameObject* gameObject = body.GetGameObjectPtr();
        if (Tavro::Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Tavro::Transform>()
                                                                : nullptr)
            transform->SetPositionAndRotationQuiet(body.GetPosition(), body.GetRotation());
    }
}

void PhysicsManager::InterpolateTransforms()
{
    if (m_InterpolationList.empty())
        return;
    SetTransformMessagesEnabled(false);
    gRigidbodyTransformMessagesEnabled = false;
    TimeManager& time = GetTimeManager();
    // Time since the last fixed step: at 1.010, with that step at 1.000 and a step length of
    // 0.020, d is 0.010 and t is 0.5. t is clamped to 0..1 for the blend, while extrapolation uses
    // d as it is.
    const float d = float(time.GetCurTime()) - float(time.GetFixedTime());
    const float step = time.GetFixedDeltaTime();
    float t = step > 0.0f ? d / step : 1.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    for (auto it = m_InterpolationList.begin(); it != m_InterpolationList.end(); ++it)
    {
        RigidbodyInterpolationInfo& info = *(*it);
        Rigidbody& body = *info.body;
        if (info.disabled != 0 || body.IsSleeping())
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolation() == Rigidbody::kInterpolate)
        {
            // Blends between two known poses, so the picture runs up to one step behind the
            // simulation.
            position = info.position * (1.0f - t) + body.GetPosition() * t;
            rotation = QuaternionSlerp(info.rotation, body.GetRotation(), t);
        }
        else if (body.GetInterpolation() == Rigidbody::kExtrapolate)
        {
            // Assumes constant velocity from the last pose on, so a body about to hit something
            // may briefly be shown past it.
            position = body.GetPosition() + body.GetVelocity() * d;
            Vector3f w = body.GetAngularVelocity();
            float length = Magnitude(w);
            rotation = body.GetRotation();
            if (length > 1e-5f)
            {
                // A unit quaternion takes half the angle: 2 radians per second over 0.01 seconds
                // turn by 0.02, so h is 0.01. Dividing sin(h) by length turns w into a unit axis
                // scaled by the sine. Very slow spins are left out, which keeps that division away
                // from zero.
                float h = length * d * 0.5f;
                Vector3f axis = w * (std::sin(h) / length);
                Quaternionf q(axis.x, axis.y, axis.z, std::cos(h));
                float n = Magnitude(q);
                q = n < 1e-5f ? Quaternionf(0, 0, 0, 1) : q / n;
                rotation = q * rotation;
            }
        }
        else
            continue;
        Tavro::GameObject* gameObject = body.GetGameObjectPtr();
        if (Tavro::Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Tavro::Transform>()
                                                                : nullptr)
            transform->SetPositionAndRotation(position, rotation);
    }
    gRigidbodyTransformMessagesEnabled = true;
    SetTransformMessagesEnabled(true);
}

// Blanks the ID and leaves the event in the queue, where DispatchJointBreaks passes over it.
void PhysicsManager::ForgetJoint(const Tavro::Joint& joint)
{
    for (JointBreakEvent& event : m_JointBreaks)
    {
        if (event.jointInstanceID == joint.GetInstanceID())
            event.jointInstanceID = 0;
    }
}

void PhysicsManager::DispatchJointBreaks()
{
    std::vector<JointBreakEvent> events;
    // Takes the queue away first, so that events added while the messages run wait in
    // m_JointBreaks for the next pass.
    events.swap(m_JointBreaks);
    for (const JointBreakEvent& event : events)
    {
        if (event.jointInstanceID == 0)
            continue;
        // Looked up anew each time, since the message of an earlier event may have destroyed this
        // joint.
        Tavro::Joint* joint = dynamic_cast<Tavro::Joint*>(LookUpObjectInIDMap(event.jointInstanceID));
        if (joint == nullptr)
            continue;
        Tavro::GameObject* gameObject = joint->GetGameObjectPtr();
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        {
            MessageData data;
            data.SetFloat(event.breakImpulse);
            gameObject->SendMessageToComponents(kJointBreak, data);
        }
        // The message may have destroyed it.
        joint = dynamic_cast<Tavro::Joint*>(LookUpObjectInIDMap(event.jointInstanceID));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            // FixedUpdate forbids immediate destruction around this whole pass; it is allowed for
            // this one call and forbidden again for the remaining events.
            SetImmediateDestroyForbidden(false);
            DestroyObjectImmediate(joint, true);
            SetImmediateDestroyForbidden(true);
        }
    }
}

void PhysicsManager::SimulateZeroTime()
{
    if (gScene == nullptr)
        return;
    // What this finds waits in the queues for the next fixed step.
    gScene->Simulate(0.0f);
    gScene->FetchResults();
}

// Keeps the queues free of pointers to this collider. Events and reports that name it as a side
// are dropped; the remaining reports lose it from their contact points, where null is an allowed
// value.
void PhysicsManager::ForgetCollider(const Collider& collider)
{
    m_Triggers.erase(std::remove_if(m_Triggers.begin(), m_Triggers.end(),
                                    [&](const TriggerEvent& e) {
                                        return e.trigger == &collider || e.other == &collider;
                                    }),
                     m_Triggers.end());
    m_Contacts.erase(std::remove_if(m_Contacts.begin(), m_Contacts.end(),
                                    [&](const CollisionReport& r) {
                                        return r.colliders[0] == &collider || r.colliders[1] == &collider;
                                    }),
                     m_Contacts.end());
    for (CollisionReport& report : m_Contacts)
    {
        for (ContactReportPoint& point : report.contacts)
        {
            if (point.colliders[0] == &collider)
                point.colliders[0] = nullptr;
            if (point.colliders[1] == &collider)
                point.colliders[1] = nullptr;
        }
    }
}

namespace
{
Tavro::GameObject* GameObjectOf(Tavro::Component* component)
{
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

void SendTo(Tavro::GameObject* gameObject, const MessageIdentifier& message, Collider* argument)
{
    if (gameObject == nullptr)
        return;
    MessageData data;
    data.SetObject(argument, kColliderClassID);
    gameObject->SendMessageToComponents(message, data);
}
} // namespace

void PhysicsManager::DispatchTriggers()
{
    // Messages may queue nothing new (no step runs meanwhile), but scripts
    // may deactivate colliders, which forgets their events: walk a copy.
    std::vector<TriggerEvent> events;
    events.swap(m_Triggers);
    for (size_t i = 0; i < events.size(); i++)
    {
        const TriggerEvent& event = events[i];
        // A status other than enter and leave is sent as stay.
        const MessageIdentifier& message =
            event.status == PhysicsKit::kTriggerEnter ? kEnterTrigger
                                                      : (event.status == PhysicsKit::kTriggerLeave ? kExitTrigger
                                                                                                   : kStayTrigger);
        Collider* t = event.trigger;
        Collider* o = event.other;
        Tavro::Component* bt = reinterpret_cast<Tavro::Component*>(t->GetRigidbody());
        Tavro::Component* bo = reinterpret_cast<Tavro::Component*>(o->GetRigidbody());
        Tavro::GameObject* tGO = GameObjectOf(t);
        Tavro::GameObject* oGO = GameObjectOf(o);
        Tavro::GameObject* btGO = bt != nullptr ? GameObjectOf(bt) : tGO;
        Tavro::GameObject* boGO = bo != nullptr ? GameObjectOf(bo) : oGO;
        // Without bodies, the trigger's object is told of the other collider and the other's
        // object of the trigger. A body on the other side takes that second message for its own
        // object, and the collider's object gets one as well if it is itself a trigger. A trigger
        // under a body on another object tells that body's object too. The inequality tests keep
        // an object from hearing twice when it holds both body and collider.
        SendTo(tGO, message, o);
        SendTo(boGO, message, t);
        if (boGO != oGO && o->GetIsTrigger())
            SendTo(oGO, message, t);
        if (btGO != tGO)
            SendTo(btGO, message, o);
    }
}

void PhysicsManager::DispatchContacts()
{
    std::vector<CollisionReport> reports;
    reports.swap(m_Contacts);
    const MessageIdentifier* messages[3] = {&kEnterContact, &kExitContact, &kStayContact};
    const UInt32 bits[3] = {PhysicsKit::kNotifyOnStartTouch, PhysicsKit::kNotifyOnEndTouch,
                            PhysicsKit::kNotifyOnTouch};
    for (CollisionReport& report : reports)
    {
        // events is a set of bits, so one report can send several kinds: with enter and stay set,
        // both sides get the enter message before either gets stay.
        for (int m = 0; m < 3; m++)
        {
            if ((report.events & bits[m]) == 0)
                continue;
            for (int side = 0; side < 2; side++)
            {
                // Set before each send, because both sides get the same report and tell their own
                // side by this flag.
                report.receiver = side == 1;
                Tavro::Component* receiver = reinterpret_cast<Tavro::Component*>(report.rigidbodies[side]);
                // An actor without a body is addressed through its first collider; a side with
                // neither is skipped.
                if (receiver == nullptr)
                    receiver = report.colliders[side];
                Tavro::GameObject* gameObject = GameObjectOf(receiver);
                if (gameObject == nullptr)
                    continue;
                MessageData data;
                data.SetPointer(kMessageParameterCollision, &report);
                gameObject->SendMessageToComponents(*messages[m], data);
            }
        }
    }
}

// ---- queries ----

bool PhysicsManager::Raycast(const Vector3f& origin, const Vector3f& direction, float distance, RaycastHit& hit,
                             int layerMask)
{
    if (gScene == nullptr)
        return false;
    PhysicsKit::RaycastHit kitHit;
    // On a miss, hit stays as the caller passed it.
    if (!gScene->RaycastClosestShape(origin, direction, KitRayDistance(distance), UInt32(layerMask), kitHit))
        return false;
    RaycastHitFromKitHit(hit, kitHit);
    return true;
}

bool PhysicsManager::RaycastTest(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask)
{
    if (gScene == nullptr)
        return false;
    return gScene->RaycastAnyShape(origin, direction, KitRayDistance(distance), UInt32(layerMask));
}

const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Vector3f& origin, const Vector3f& direction,
                                                          float distance, int layerMask)
{
    // Calls share this list and the next one clears it, so a caller that needs the hits for longer
    // has to copy them. Being static also lets the local class below use it.
    static std::vector<RaycastHit> hits;
    hits.clear();
    if (gScene == nullptr)
        return hits;
    class Collector : public PhysicsKit::RaycastReport
    {
    public:
        bool OnHit(const PhysicsKit::RaycastHit& kitHit) override
        {
            hits.push_back(RaycastHit());
            RaycastHitFromKitHit(hits.back(), kitHit);
            return true;
        }
    } collector;
    gScene->RaycastAllShapes(origin, direction, KitRayDistance(distance), UInt32(layerMask), collector);
    return hits;
}

bool PhysicsManager::CapsuleCast(const Vector3f& p1, const Vector3f& p2, float radius, const Vector3f& direction,
                                 float distance, RaycastHit& hit, int layerMask)
{
    if (gScene == nullptr)
        return false;
    float length = SweepLength(distance);
    std::vector<PhysicsKit::SweepHit> hits;
    // The sweep vector is direction times length, so direction has to be of unit length for the
    // reported distance to be right.
    if (gScene->CapsuleSweep(p1, p2, radius, direction * length, UInt32(layerMask), 1, hits) == 0)
        return false;
    RaycastHitFromSweepHit(hit, hits[0], length);
    return true;
}

const std::vector<RaycastHit>& PhysicsManager::CapsuleCastAll(const Vector3f& p1, const Vector3f& p2, float radius,
                                                              const Vector3f& direction, float distance,
                                                              int layerMask)
{
    // Separate from RaycastAll's list, with the same rule: the contents last until the next call.
    // The kit is asked for kMaxSweepHits hits at most.
    static std::vector<RaycastHit> results;
    results.clear();
    if (gScene == nullptr)
        return results;
    float length = SweepLength(distance);
    std::vector<PhysicsKit::SweepHit> hits;
    gScene->CapsuleSweep(p1, p2, radius, direction * length, UInt32(layerMask), kMaxSweepHits, hits);
    results.resize(hits.size());
    for (size_t i = 0; i < hits.size(); i++)
        RaycastHitFromSweepHit(results[i], hits[i], length);
    return results;
}

bool PhysicsManager::CheckSphere(const Vector3f& centre, float radius, int layerMask)
{
    // A capsule whose two ends coincide is a sphere.
    return gScene != nullptr && gScene->CheckOverlapCapsule(centre, centre, radius, UInt32(layerMask));
}

bool PhysicsManager::CheckCapsule(const Vector3f& p1, const Vector3f& p2, float radius, int layerMask)
{
    return gScene != nullptr && gScene->CheckOverlapCapsule(p1, p2, radius, UInt32(layerMask));
}

const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& centre, float radius, int layerMask)
{
    // The caller gets a reference to this member, so the next call changes the result already
    // handed out. Shapes without a collider are left out, which can make the list shorter than
    // what the kit found.
    m_OverlapSphereList.clear();
    if (gScene == nullptr)
        return m_OverlapSphereList;
    std::vector<PhysicsKit::Shape*> shapes;
    gScene->OverlapSphereShapes(centre, radius, UInt32(layerMask), shapes);
    m_OverlapSphereList.reserve(shapes.size());
    for (PhysicsKit::Shape* shape : shapes)
    {
        if (Collider* collider = ColliderOf(shape))
            m_OverlapSphereList.push_back(collider);
    }
    return m_OverlapSphereList;
}
