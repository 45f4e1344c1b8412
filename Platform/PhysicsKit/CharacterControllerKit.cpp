// The kit's capsule controllers: a kinematic actor with one capsule shape,
// moved by capsule sweeps through its scene. A move runs three passes: up by
// the step offset (and the upward part of the move), sideways with sliding
// along what it meets, and down by what the first pass climbed plus the
// downward part of the move. The capsule keeps the skin width away from
// what it touches.

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/CharacterControllerKit.h"
#include "Runtime/Utilities/LogAssert.h"

namespace PhysicsKit
{
namespace
{
// Tells Slide how to treat a contact: the up pass ends at the first one, the side pass slides on,
// and the down pass ends on ground flat enough to stand on.
enum Pass
{
    kPassUp,
    kPassSide,
    kPassDown
};

// Sliding gives up after this many contacts in one pass.
const int kMaxSlideIterations = 8;
// Shapes one sweep may report before the nearest solid one is picked.
const int kMaxSweepHits = 16;
// Moves shorter than this are done.
const float kNegligibleMove = 1e-6f;
} // namespace

// slopeLimit is compared with the y part of a contact normal, so it is a cosine: 0.707 is about 45
// degrees. The height leaves out the caps, so these defaults make a capsule 2 units tall.
CapsuleControllerDesc::CapsuleControllerDesc()
    : radius(0.5f), height(1.0f), slopeLimit(0.707f), skinWidth(0.1f), stepOffset(0.5f), callback(nullptr),
      interactionFlag(0), userData(nullptr)
{
    position[0] = position[1] = position[2] = 0.0;
}

bool CapsuleControllerDesc::IsValid() const
{
    for (double p : position)
        if (!std::isfinite(p))
            return false;
    // NaN fails these comparisons, so slopeLimit needs no isfinite test of its own.
    return std::isfinite(radius) && radius > 0.0f && std::isfinite(height) && height >= 0.0f &&
           std::isfinite(skinWidth) && skinWidth >= 0.0f && std::isfinite(stepOffset) && stepOffset >= 0.0f &&
           slopeLimit >= 0.0f && slopeLimit <= 1.0f;
}

Controller::Controller(Scene& scene, Actor& actor, const CapsuleControllerDesc& desc)
    : m_Scene(&scene), m_Actor(&actor), m_Desc(desc), m_Collision(true)
{
}

// The controller owns its actor and gives it back through the scene, so the scene must outlive it.
Controller::~Controller()
{
    m_Scene->ReleaseActor(*m_Actor);
}

void Controller::GetPosition(double position[3]) const
{
    for (int i = 0; i < 3; i++)
        position[i] = m_Desc.position[i];
}

bool Controller::SetPosition(const double position[3])
{
    // All three values are checked before any is written, so a bad one leaves the position whole.
    // The jump is not swept and may end inside other shapes.
    for (int i = 0; i < 3; i++)
        if (!std::isfinite(position[i]))
            return false;
    for (int i = 0; i < 3; i++)
        m_Desc.position[i] = position[i];
    PlaceActor();
    return true;
}

// m_Desc.position, in doubles, is the true position; the actor gets a float copy of it. The fixed
// rotation keeps the capsule upright.
void Controller::PlaceActor()
{
    m_Actor->SetGlobalPose(
        Pose(Quaternionf::identity(), Vector3f(float(m_Desc.position[0]), float(m_Desc.position[1]),
                                               float(m_Desc.position[2]))));
}

void Controller::SetRadius(float radius)
{
    if (!(radius > 0.0f) || !std::isfinite(radius))
        return;
    m_Desc.radius = radius;
    // The sweeps read m_Desc and other objects meet the shape, so both must change together. Shape
    // 0 is the one capsule that CreateController made sure of.
    m_Actor->GetShape(0)->SetRadius(radius);
}

void Controller::SetHeight(float height)
{
    if (!(height >= 0.0f) || !std::isfinite(height))
        return;
    m_Desc.height = height;
    m_Actor->GetShape(0)->SetHeight(height);
}

void Controller::SetStepOffset(float offset)
{
    if (offset >= 0.0f && std::isfinite(offset))
        m_Desc.stepOffset = offset;
}

void Controller::SetCollision(bool enabled)
{
    m_Collision = enabled;
    if (enabled)
        m_Actor->ClearActorFlag(kActorDisableCollision);
    else
        m_Actor->RaiseActorFlag(kActorDisableCollision);
}

// A shape is reported once per Move, at its first contact, even if several passes touch it.
// Direction and length describe the whole move, not the current pass.
void Controller::Report(const SweepHit& hit, const Vector3f& direction, float length)
{
    if (m_Desc.callback == nullptr ||
        std::find(m_Reported.begin(), m_Reported.end(), hit.shape) != m_Reported.end())
        return;
    m_Reported.push_back(hit.shape);
    ControllerShapeHit report;
    report.controller = this;
    report.shape = hit.shape;
    report.worldPosition[0] = hit.point.x;
    report.worldPosition[1] = hit.point.y;
    report.worldPosition[2] = hit.point.z;
    report.worldNormal = hit.normal;
    report.direction = direction;
    report.length = length;
    m_Desc.callback->OnShapeHit(report);
}

// Moves m_Desc.position along motion and returns the collision flags. Each round sweeps, advances
// to the contact and turns the rest of the motion along the surface. It ends when the way is
// clear, the rest is too short or the pass has its contact.
uint32_t Controller::Slide(Vector3f motion, int pass, uint32_t activeGroups, float minDistance,
                           const Vector3f& direction, float length)
{
    uint32_t flags = 0;
    const Vector3f original = motion;
    for (int iteration = 0; iteration < kMaxSlideIterations; iteration++)
    {
        float distance = Magnitude(motion);
        if (distance <= kNegligibleMove || distance < minDistance)
            break;
        Vector3f centre(float(m_Desc.position[0]), float(m_Desc.position[1]), float(m_Desc.position[2]));
        Vector3f half(0.0f, m_Desc.height * 0.5f, 0.0f);
        m_Hits.clear();
        m_Scene->CapsuleSweep(centre - half, centre + half, m_Desc.radius, motion, activeGroups, kMaxSweepHits,
                              m_Hits, m_Actor);
        const SweepHit* nearest = nullptr;
        // Taking the first solid hit as the nearest relies on CapsuleSweep listing hits by
        // distance.
        for (const SweepHit& hit : m_Hits)
        {
            if (hit.shape != nullptr && !hit.shape->IsTrigger())
            {
                nearest = &hit;
                break;
            }
        }
        Vector3f unit = motion / distance;
        if (nearest == nullptr)
        {
            for (int i = 0; i < 3; i++)
                m_Desc.position[i] += double(motion[i]);
            break;
        }
        // Stop the skin width short of the contact, measured along the normal.
        float along = nearest->t * distance;
        float facing = -Dot(unit, nearest->normal);
        // Backing off along the path takes skin / facing: with a contact at 1 and a skin of 0.1, a
        // head-on hit travels 0.9 and one with facing 0.5 travels 0.8. Grazing hits skip this to
        // avoid dividing by almost zero.
        float travel = along - (facing > 1e-3f ? m_Desc.skinWidth / facing : 0.0f);
        // A contact already within the skin gives 0 rather than a step backwards.
        travel = std::max(0.0f, std::min(travel, distance));
        for (int i = 0; i < 3; i++)
            m_Desc.position[i] += double(unit[i] * travel);
        Report(*nearest, direction, length);

        Vector3f normal = nearest->normal;
        // The second test keeps vertical walls from counting as ground when slopeLimit is 0.
        const bool walkable = normal.y >= m_Desc.slopeLimit && normal.y > 0.0f;
        if (pass == kPassUp)
        {
            flags |= kControllerCollisionUp;
            break;
        }
        if (pass == kPassDown)
        {
            if (walkable)
            {
                flags |= kControllerCollisionDown;
                break;
            }
            // Too steep to stand on: slide down along it.
            flags |= normal.y > 0.0f ? (kControllerCollisionDown | kControllerCollisionSides)
                                     : kControllerCollisionSides;
        }
        else if (walkable)
            flags |= kControllerCollisionDown;
        else
        {
            flags |= kControllerCollisionSides;
            if (normal.y > 0.0f)
            {
                // A steep slope met sideways is a wall: no climbing it.
                Vector3f flat(normal.x, 0.0f, normal.z);
                // With a limit of 0.707, the normal (0.8,0.6,0) becomes (1,0,0), so the slide
                // stays level.
                float flatLength = Magnitude(flat);
                if (flatLength > 1e-6f)
                    normal = flat / flatLength;
            }
        }
        Vector3f rest = unit * (distance - travel);
        // Removes the part that goes into the surface: a rest of (1,0,1) against the normal
        // (-1,0,0) leaves (0,0,1).
        motion = rest - normal * Dot(rest, normal);
        // Never slide back against the way the pass was going.
        if (Dot(motion, original) <= 0.0f)
            break;
    }
    return flags;
}

// The passes work on m_Desc.position one after another, and the actor is placed once at the end. A
// hit callback therefore sees a position from the middle of the move while the actor still stands
// at its old pose. Invalid or too short moves return with the flags at 0.
void Controller::Move(const Vector3f& displacement, uint32_t activeGroups, float minDistance,
                      uint32_t& collisionFlags, float sharpness)
{
    (void)sharpness;
    collisionFlags = 0;
    m_Reported.clear();
    if (!IsFinite(displacement))
        return;
    float length = Magnitude(displacement);
    if (length <= kNegligibleMove || length < minDistance)
        return;
    Vector3f direction = displacement / length;
    Vector3f sideways(displacement.x, 0.0f, displacement.z);
    const bool movesSideways = SqrMagnitude(sideways) > kNegligibleMove * kNegligibleMove;
    // Solid shapes only: the actor's own capsule is passed by the sweeps.
    uint32_t flags = 0;

    double before = m_Desc.position[1];
    // Lifting by the step offset serves only to get over steps, so a purely vertical move goes
    // without it.
    float climb = movesSideways ? m_Desc.stepOffset : 0.0f;
    float up = climb + std::max(displacement.y, 0.0f);
    if (up > 0.0f)
        flags |= Slide(Vector3f(0.0f, up, 0.0f), kPassUp, activeGroups, 0.0f, direction, length);
    // Only the step part of the rise is taken back later. With a step offset of 0.5 and an upward
    // move of 0.2, a ceiling that stops the capsule after 0.4 leaves 0.2 to give back.
    float climbed = float(m_Desc.position[1] - before) - std::max(displacement.y, 0.0f);
    climbed = std::max(0.0f, std::min(climbed, climb));
    // A ceiling met only by the step lift is not reported, since the caller did not ask to go up.
    if ((flags & kControllerCollisionUp) != 0 && displacement.y <= 0.0f)
        flags &= ~uint32_t(kControllerCollisionUp);

    if (movesSideways)
        flags |= Slide(sideways, kPassSide, activeGroups, minDistance, direction, length);

    // After a climb of 0.5 and a move of -0.1 the pass goes down up to 0.6, and stops early on a
    // step it has reached.
    float down = climbed + std::max(-displacement.y, 0.0f);
    if (down > 0.0f)
        flags |= Slide(Vector3f(0.0f, -down, 0.0f), kPassDown, activeGroups, 0.0f, direction, length);

    PlaceActor();
    collisionFlags = flags;
}

Controller* ControllerManager::CreateController(Scene& scene, const CapsuleControllerDesc& desc)
{
    if (!desc.IsValid())
    {
        ErrorString("The physics kit refused a character controller: its descriptor is not valid");
        return nullptr;
    }
    ActorDesc actorDesc;
    actorDesc.kinematic = true;
    actorDesc.globalPose.position =
        Vector3f(float(desc.position[0]), float(desc.position[1]), float(desc.position[2]));
    ShapeDesc shape(kCapsuleShape);
    shape.radius = desc.radius;
    shape.height = desc.height;
    actorDesc.shapes.push_back(shape);
    Actor* actor = scene.CreateActor(actorDesc);
    // The other methods use GetShape(0) unchecked, so an actor without exactly one shape is
    // released and no controller is made.
    if (actor == nullptr || actor->GetShapeCount() != 1)
    {
        if (actor != nullptr)
            scene.ReleaseActor(*actor);
        return nullptr;
    }
    Controller* controller = new Controller(scene, *actor, desc);
    m_Controllers.push_back(controller);
    return controller;
}

// A controller this manager does not hold is ignored. Deleting it also releases its actor, so
// references to either are dead afterwards.
void ControllerManager::ReleaseController(Controller& controller)
{
    auto found = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (found == m_Controllers.end())
        return;
    m_Controllers.erase(found);
    delete &controller;
}

} // namespace PhysicsKit
