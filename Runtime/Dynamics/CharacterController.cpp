/*
 * Drives a kit capsule controller and copies its resulting position back to the transform.
 * SimpleMove and the animator's root motion both work out a displacement and hand it to Move,
 * which runs the kit, sends the collected hits to scripts and only then stores flags, velocity and
 * position. The fall speed and collision flags carry over from one move to the next, which is how
 * gravity builds up and ground contact is known. The controller manager and hit report are shared
 * by all characters, so Move takes the hits out before any script runs.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/CharacterControllerKit.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/ColliderSupport.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(CharacterController, kCharacterControllerClassID)
IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

using Tavro::GameObject;
using Tavro::Transform;

namespace
{
const float kPi = 3.1415927f;

// Collects the shapes a kit move touches, for the messages sent after it.
class ControllerHitReport : public PhysicsKit::ControllerHitReport
{
public:
    // Runs inside the kit's move, so it only records the hit; Move sends the messages later, when
    // scripts may change the scene. Objects with no handler for the message are dropped here,
    // which saves the record and the later send.
    int OnShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
    {
        // Create stores the component as the kit controller's user data, which makes this cast
        // valid.
        CharacterController* controller = static_cast<CharacterController*>(hit.controller->GetUserData());
        GameObject* gameObject = controller != nullptr ? controller->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr || !gameObject->CanHandleMessage(kControllerColliderHit))
            return 0;
        ControllerHitRecord record;
        record.collider = static_cast<Collider*>(hit.shape->GetUserData());
        record.point = Vector3f(float(hit.worldPosition[0]), float(hit.worldPosition[1]), float(hit.worldPosition[2]));
        record.normal = hit.worldNormal;
        record.moveDirection = hit.direction;
        record.moveLength = hit.length;
        hits.push_back(record);
        return 0;
    }
    int OnControllerHit(PhysicsKit::Controller&, PhysicsKit::Controller&) override { return 0; }

    std::vector<ControllerHitRecord> hits;
};

// One report serves every controller. Its records hold plain collider pointers, so they are meant
// to last no longer than the move that made them.
ControllerHitReport gHitReport;
PhysicsKit::ControllerManager* gControllerManager = nullptr;
CharacterController::HitObjectMaker gHitObjectMaker = nullptr;
// While a controller moves its own transform it does not hear of it.
bool gMovingOwnTransform = false;

Transform* TransformOf(Tavro::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}
} // namespace

// With the flags at 0 the character counts as airborne until a move finds ground. A first
// SimpleMove therefore uses the zero last grounded velocity and goes straight down, whatever x and
// z it is given.
CharacterController::CharacterController(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_KitController(nullptr), m_MinMoveDistance(0.0f), m_SkinWidth(0.08f),
      m_SlopeLimit(45.0f), m_StepOffset(0.3f), m_Height(2.0f), m_Radius(0.3f), m_Center(Vector3f::zero),
      m_DetectCollisions(true), m_FallSpeed(0.0f), m_Velocity(Vector3f::zero),
      m_LastGroundedVelocity(Vector3f::zero), m_CollisionFlags(0)
{
}

CharacterController::~CharacterController()
{
    Cleanup();
}

template<class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    // The collider's material, trigger and enabled flags are not stored.
    Tavro::Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", 0x800);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 0x800);
    transfer.Transfer(m_StepOffset, "m_StepOffset", 0x800);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", 0x800);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}

void CharacterController::InitializeClass()
{
    RegisterMessageCallback(kCharacterControllerClassID, kAnimatorMoveBuiltin,
                            &CharacterController::OnAnimatorMoveBuiltinMessage, kMessageParameterRootMotion);
}

void CharacterController::CreateControllerManager()
{
    if (gControllerManager == nullptr)
        gControllerManager = PhysicsKit::ControllerManager::Create();
}

// Clearing the pointer matters beyond this function: Cleanup tests it, so a character that
// outlives the manager does not hand its controller to a released one.
void CharacterController::DestroyControllerManager()
{
    if (gControllerManager != nullptr)
        gControllerManager->Release();
    gControllerManager = nullptr;
    gHitReport.hits.clear();
}

PhysicsKit::ControllerManager* CharacterController::GetControllerManager()
{
    return gControllerManager;
}

void CharacterController::SetHitObjectMaker(HitObjectMaker maker)
{
    gHitObjectMaker = maker;
}

void CharacterController::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
}

void CharacterController::FitToBounds()
{
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        Vector3f c = bounds.GetCenter(), e = bounds.GetExtent();
        // The center is left alone, so the sizes are measured from the object's origin to the far
        // side of the bounds. With a bounds center of (0, 1, 0) and extents of (0.5, 1, 0.5), the
        // radius is 0.5 and the height 4, which reaches the top at y = 2 from a center at zero.
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight((c.y + e.y) * 2.0f);
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}

void CharacterController::OnAwake(int mode)
{
    GameObject* gameObject = GetGameObjectPtr();
    // An active object gets a new kit controller on each awake. Create releases the old one, so
    // freshly loaded fields take effect here.
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        Create(nullptr);
    Super::OnAwake(mode);
}

void CharacterController::GetKitExtents(float& radius, float& height)
{
    Vector3f s = LossyScaleOf(*this);
    float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    radius = std::max(r, kSmallestKitSize);
    // Uses the radius before its lower bound, and subtracts both caps from the scaled length. The
    // defaults of height 2 and radius 0.3 at scale 1 give 2 - 0.6 = 1.4.
    height = std::max(std::max(std::fabs(m_Height * s.y), kSmallestKitSize) - 2.0f * r, kSmallestKitSize);
}

Vector3f CharacterController::WorldCenter()
{
    Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

// Builds the kit controller from the present fields and transform, replacing any that exists.
// Without a scene or game object it returns early and leaves the present state untouched.
void CharacterController::Create(Rigidbody*)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    GameObject* gameObject = GetGameObjectPtr();
    if (scene == nullptr || gameObject == nullptr)
        return;
    CreateControllerManager();
    PhysicsKit::CapsuleControllerDesc desc;
    Vector3f centre = WorldCenter();
    for (int i = 0; i < 3; i++)
        desc.position[i] = double(centre[i]);
    // The kit takes the limit as a cosine: 45 degrees becomes about 0.707 and 60 becomes 0.5. Past
    // 90 degrees the cosine turns negative and is held at 0.
    desc.slopeLimit = std::max(std::cos(m_SlopeLimit / 360.0f * 2.0f * kPi), 0.0f);
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = &gHitReport;
    desc.interactionFlag = 2;
    desc.userData = this;
    GetKitExtents(desc.radius, desc.height);
    // The old controller goes before the new one is made. Otherwise its pointer would be
    // overwritten and it could no longer be released.
    if (m_KitController != nullptr)
        Cleanup();
    m_KitController = gControllerManager->CreateController(*scene, desc);
    if (m_KitController == nullptr)
    {
        // The kit refuses negative step offsets and skin widths: the
        // character stays without a controller and its moves do nothing.
        TAVRO_REPORT("The character controller could not be created: its step offset and skin width must not be "
                     "negative.",
                     kError, GetInstanceID());
        return;
    }
    // The shape belongs to the kit controller, so m_Shape is valid only as long as that controller
    // is. Cleanup clears both together.
    m_Shape = m_KitController->GetActor()->GetShape(0);
    // Hit reports read the collider back from the shape's user data, so this lets another
    // character's move name this one as the collider it touched.
    m_Shape->SetUserData(this);
    m_Shape->SetGroup(uint16_t(gameObject->GetLayer()));
    // The descriptor doesn't carry this setting, so it is applied again after each rebuild.
    m_KitController->SetCollision(m_DetectCollisions);
}

void CharacterController::Cleanup()
{
    if (m_KitController == nullptr)
        return;
    // The manager may already be gone at shutdown, in which case only the pointers are dropped.
    if (gControllerManager != nullptr)
        gControllerManager->ReleaseController(*m_KitController);
    m_KitController = nullptr;
    m_Shape = nullptr;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetCollider(*this);
}

void CharacterController::ApplyKitSize()
{
    if (m_KitController == nullptr)
        return;
    float radius, height;
    GetKitExtents(radius, height);
    m_KitController->SetRadius(radius);
    m_KitController->SetHeight(height);
}

void CharacterController::ScaleChanged()
{
    ApplyKitSize();
}

void CharacterController::SetSlopeLimit(float degrees)
{
    // The limit reaches the kit only through the descriptor, so a live controller has to be
    // rebuilt. The step offset below has a direct setter and needs no rebuild.
    m_SlopeLimit = degrees;
    if (m_KitController != nullptr)
        Create(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    if (m_KitController != nullptr)
        m_KitController->SetStepOffset(offset);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // Rebuilding recomputes the kit's position from the transform and the new center.
    if (m_KitController != nullptr)
        Create(nullptr);
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ApplyKitSize();
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ApplyKitSize();
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (m_KitController != nullptr)
        m_KitController->SetCollision(detect);
}

AABB CharacterController::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    Vector3f s = LossyScaleOf(*this);
    float scale = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    float e = std::max(std::fabs(m_Radius * scale), kSmallestKitSize);
    return AABB(WorldCenter(), Vector3f(e, e, e));
}

// Returns 0 without a kit controller and then leaves flags, velocity and transform as they were.
// Otherwise the steps run in a fixed order: kit move, messages, stored results, transform. Scripts
// handling a hit thus still see the previous move's flags and velocity and the old position.
int CharacterController::Move(const Vector3f& motion)
{
    if (m_KitController == nullptr)
        return 0;
    double old[3];
    m_KitController->GetPosition(old);
    m_KitController->ReportSceneChanged();
    // Without a manager or game object there is no layer to look up, so every mask bit stays set.
    UInt32 mask = 0xFFFFFFFFu;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    GameObject* gameObject = GetGameObjectPtr();
    if (manager != nullptr && gameObject != nullptr)
        mask = manager->GetLayerCollisionMask(gameObject->GetLayer());
    uint32_t flags = 0;
    gHitReport.hits.clear();
    m_KitController->Move(motion, mask, m_MinMoveDistance, flags, 1.0f);

    std::vector<ControllerHitRecord> hits;
    // A script may call Move again from its handler, which clears and refills the shared report.
    // Swapping the records into a local vector keeps this loop's iterators valid.
    hits.swap(gHitReport.hits);
    // The earlier value is kept and put back because moves can nest: an inner move must not lift
    // the ban while the outer one is still sending messages.
    bool wasForbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    for (const ControllerHitRecord& hit : hits)
    {
        // Fetched again for each hit, since the handler of the previous one may have changed what
        // this component belongs to.
        gameObject = GetGameObjectPtr();
        if (gameObject != nullptr)
        {
            MessageData data;
            data.SetMonoObject(gHitObjectMaker != nullptr ? gHitObjectMaker(*this, hit) : nullptr);
            gameObject->SendMessageToComponents(kControllerColliderHit, data);
        }
        if (m_KitController == nullptr)
        {
            // A script disabled or destroyed the controller: the move ends
            // here, with nothing of it applied.
            SetImmediateDestroyForbidden(wasForbidden);
            return int(flags);
        }
    }
    SetImmediateDestroyForbidden(wasForbidden);

    m_CollisionFlags = flags;
    // Landing stops the fall, but an upward speed is kept even when the ground was touched.
    if ((flags & kCollidedBelow) != 0 && m_FallSpeed < 0.0f)
        m_FallSpeed = 0.0f;
    double now[3];
    m_KitController->GetPosition(now);
    float inverse = GetTimeManager().GetInvDeltaTime();
    // Measured from the positions before and after, so it shows what the kit allowed and not what
    // was asked. A change of 0.1 units at an inverse delta time of 50 gives 5 units per second.
    m_Velocity = Vector3f((float(now[0]) - float(old[0])) * inverse, (float(now[1]) - float(old[1])) * inverse,
                          (float(now[2]) - float(old[2])) * inverse);
    if (Transform* transform = TransformOf(*this))
    {
        // Without this flag the transform change would come back to TransformChanged, which sets
        // the kit position again and zeroes the fall speed. Gravity could then never build up over
        // several moves.
        gMovingOwnTransform = true;
        transform->SetPositionWithLocalOffset(Vector3f(float(now[0]), float(now[1]), float(now[2])), m_Center);
        gMovingOwnTransform = false;
    }
    return int(flags);
}

bool CharacterController::SimpleMove(const Vector3f& speed)
{
    float dt = GetTimeManager().GetDeltaTime();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    float gravity = manager != nullptr ? manager->GetGravity().y : 0.0f;
    // Added on the ground as well, so each call presses down slightly and the kit can report
    // contact below again. At -9.81 and a step of 0.02 a call adds -0.1962 to the speed.
    m_FallSpeed += gravity * dt;
    float x, z;
    // These flags come from the previous move. In the air the given speed is ignored and the
    // character keeps the x and z it last had on the ground.
    if ((m_CollisionFlags & kCollidedBelow) != 0)
    {
        x = speed.x;
        z = speed.z;
        m_LastGroundedVelocity = Vector3f(speed.x, m_FallSpeed, speed.z);
    }
    else
    {
        x = m_LastGroundedVelocity.x;
        z = m_LastGroundedVelocity.z;
    }
    Move(Vector3f(x * dt, m_FallSpeed * dt, z * dt));
    // Reads the flags Move has just stored. If Move did nothing or was cut short by a script, they
    // are still those of an earlier move.
    return (m_CollisionFlags & kCollidedBelow) != 0;
}

void CharacterController::OnAnimatorMoveBuiltinMessage(void* receiver, int, MessageData& data)
{
    if (data.data != 0)
        static_cast<CharacterController*>(receiver)->HandleAnimatorMoveBuiltin(
            *reinterpret_cast<RootMotionData*>(data.data));
}

void CharacterController::HandleAnimatorMoveBuiltin(RootMotionData& motion)
{
    float dt = GetTimeManager().GetDeltaTime();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    m_FallSpeed += (manager != nullptr ? manager->GetGravity().y : 0.0f) * dt;
    // The clamped weight blends the vertical motion from the animation's own at 0 to gravity's at
    // 1. With weight 0.25, fall speed -2, a step of 0.02 and an animated rise of 0.04, y is -0.01
    // + 0.03 = 0.02. The fall speed grows whatever the weight is.
    float w = std::min(std::max(motion.gravityWeight, 0.0f), 1.0f);
    Vector3f delta = motion.deltaPosition;
    delta.y = dt * m_FallSpeed * w + motion.deltaPosition.y * (1.0f - w);
    Move(delta);
    if (Transform* transform = TransformOf(*this))
        transform->SetRotation(motion.targetRotation);
    // The struct is the sender's own, passed by reference, so this flag tells it that the motion
    // was taken over here.
    motion.didApply = true;
}

void CharacterController::TransformChanged(int mask)
{
    if (gMovingOwnTransform)
        return;
    Collider::TransformChanged(mask);
    if (m_KitController == nullptr)
        return;
    if ((mask & kScaleChanged) != 0)
        ApplyKitSize();
    if ((mask & kPositionChanged) != 0)
    {
        Vector3f centre = WorldCenter();
        double position[3] = {double(centre.x), double(centre.y), double(centre.z)};
        m_KitController->SetPosition(position);
        // A position set from outside counts as a fresh placement, so the speed of an earlier fall
        // is not carried into it.
        m_FallSpeed = 0.0f;
    }
}
