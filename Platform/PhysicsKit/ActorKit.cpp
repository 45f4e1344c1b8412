/*
 * Runs the actors of a physics kit on Bullet: their shapes, mass, pose, velocity, sleep and
 * forces. The constructor only stores the descriptor's state; RebuildBody turns it into Bullet
 * objects, and adding or releasing a shape, changing the mass frame or switching the kinematic
 * state comes back to it. Smaller changes go through ApplyBodySettings, which writes flags and
 * thresholds to the body that exists. Bullet's body sits in the mass frame while callers speak of
 * the actor frame, so poses are converted through massLocalPose in both directions. Many setters
 * need a body descriptor or a non-kinematic body and quietly do nothing without it.
 */
#include "Platform/PhysicsKit/PhysicsKitBackends.h"

namespace PhysicsKit
{
// No Bullet object is made here: until RebuildBody runs, the pose and the start velocities wait in
// the backend. The comparison with zero also turns a NaN mass into zero.
Actor::Actor(Scene& scene, const ActorDesc& desc, uint32_t serial)
    : m_Scene(&scene), m_UserData(desc.userData), m_Mass(desc.mass > 0.0f ? desc.mass : 0.0f),
      m_Kinematic(desc.kinematic), m_HasBody(desc.body != nullptr), m_Group(desc.group), m_Flags(desc.flags),
      m_Serial(serial), m_SmoothImpulse(Vector3f::zero), m_SmoothAngularImpulse(Vector3f::zero),
      m_WakeCounter(kDefaultWakeCounter), m_HasMoveTarget(false), m_Backend(new Backend())
{
    m_Backend->body = nullptr;
    m_Backend->compound = nullptr;
    m_Backend->pose = desc.globalPose;
    m_Backend->startLinear = m_Backend->startAngular = Vector3f::zero;
    // A body descriptor overrides the actor descriptor: an actor mass of 5 with a body mass of 2
    // gives 2. Its velocities are kept aside for the first RebuildBody, as there is no body yet to
    // hold them.
    if (desc.body != nullptr)
    {
        m_Body = *desc.body;
        m_Mass = m_Body.mass;
        m_Kinematic = (m_Body.flags & kBodyKinematic) != 0;
        m_WakeCounter = m_Body.wakeUpCounter;
        m_Backend->startLinear = m_Body.linearVelocity;
        m_Backend->startAngular = m_Body.angularVelocity;
    }
    else
    {
        // Without a descriptor m_Body still mirrors mass and kinematic state, because
        // ApplyBodySettings and the flag methods read m_Body.flags. m_HasBody stays false, which
        // makes SetMass and the mass frame setters return early.
        m_Body.mass = m_Mass;
        m_Body.flags = m_Kinematic ? kBodyKinematic : 0;
        m_Body.angularDamping = 0.0f;
    }
}

Actor::~Actor()
{
    btDiscreteDynamicsWorld& world = m_Scene->GetBackend().world;
    // Joints let go first, while the body they may be bound to still exists.
    for (Joint* joint : m_Joints)
        joint->ForgetActor(*this);
    for (Shape* shape : m_Shapes)
    {
        // The world holds raw pointers, so an object has to leave it before its memory goes.
        if (shape->m_Backend->object != nullptr)
            world.removeCollisionObject(shape->m_Backend->object);
        delete shape;
    }
    if (m_Backend->body != nullptr)
    {
        world.removeRigidBody(m_Backend->body);
        delete m_Backend->body;
    }
    // The body refers to the compound, so the compound goes after it. Deleting a btCompoundShape
    // does not delete its child shapes.
    delete m_Backend->compound;
    delete m_Backend;
}

// The mass the simulation gets: none for kinematic and static actors, a
// tiny one for a dynamic body whose mass was set to zero or less.
float Actor::KitMass() const
{
    // Bullet treats a mass of zero as immovable, hence the small floor for dynamic bodies: a mass
    // of 0 or -3 gives 1e-7, a mass of 2 stays 2.
    if (m_Kinematic || !IsDynamic())
        return 0.0f;
    return m_Mass > 1e-7f ? m_Mass : 1e-7f;
}

// The simulation objects are made again from the shapes: static shapes and
// triggers each get an object of their own, the solid shapes of a dynamic
// actor become the children of its body's compound, placed in the mass
// frame. Joints on the actor are bound again to the new body.
void Actor::RebuildBody()
{
    btDiscreteDynamicsWorld& world = m_Scene->GetBackend().world;
    // Joints must drop the old body before it is deleted; Bind at the end attaches them to the new
    // one.
    for (Joint* joint : m_Joints)
        joint->Unbind();
    // Read while the old body is alive: its transform is where the simulation took it, and
    // m_Backend->pose can lag behind that.
    Pose pose = GetGlobalPose();
    btVector3 linear = ToBt(m_Backend->startLinear), angular = ToBt(m_Backend->startAngular);
    bool sleeping = false;
    if (m_Backend->body != nullptr)
    {
        linear = m_Backend->body->getLinearVelocity();
        angular = m_Backend->body->getAngularVelocity();
        // A new body starts awake, so a sleeping one is noted here and put back to sleep after the
        // rebuild.
        sleeping = !m_Backend->body->isActive();
        world.removeRigidBody(m_Backend->body);
        delete m_Backend->body;
        m_Backend->body = nullptr;
    }
    delete m_Backend->compound;
    m_Backend->compound = nullptr;
    m_Backend->children.clear();
    m_Backend->pose = pose;

    const bool dynamic = IsDynamic();
    const Pose toMassFrame = m_Body.massLocalPose.Inverse();
    for (Shape* shape : m_Shapes)
    {
        Shape::Backend& sb = *shape->m_Backend;
        if (sb.object != nullptr)
        {
            world.removeCollisionObject(sb.object);
            delete sb.object;
            sb.object = nullptr;
        }
        // -1 says the shape is no child of the compound. Wheels, triggers and the shapes of static
        // actors keep this value.
        sb.child = -1;
        if (shape->GetType() == kWheelShape)
            continue;
        const Material* material = m_Scene->GetMaterialFromIndex(shape->GetMaterialIndex());
        if (!dynamic || shape->IsTrigger())
        {
            btCollisionObject* object = new btCollisionObject();
            object->setCollisionShape(sb.shape);
            // The user index tells what the user pointer leads to: a Shape for these objects, an
            // Actor for the body made further down.
            object->setUserIndex(kShapeObject);
            object->setUserPointer(shape);
            object->setWorldTransform(ToBt(pose * shape->GetLocalPose()));
            // A trigger on a dynamic actor is not part of the body, so the body does not carry it
            // along. It is a kinematic object whose transform has to be set separately, as
            // SetGlobalPose does.
            int flags = dynamic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            if (shape->IsTrigger())
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            object->setCollisionFlags(flags);
            if (material != nullptr)
            {
                object->setFriction(material->GetDesc().dynamicFriction);
                object->setRestitution(material->GetDesc().restitution);
            }
            sb.object = object;
            if (dynamic)
            {
                // The kinematic group with a full mask lets these triggers pair with static
                // shapes, whose mask leaves out only the static group. Static shapes therefore
                // never pair with each other.
                object->setActivationState(DISABLE_DEACTIVATION);
                world.addCollisionObject(object, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
            }
            else
                world.addCollisionObject(object, btBroadphaseProxy::StaticFilter,
                                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        else
        {
            if (m_Backend->compound == nullptr)
                m_Backend->compound = new btCompoundShape();
            // The child count before the add is the new child's index. The children list grows in
            // step, so children[i] is the shape behind compound child i; keep both in the same
            // order.
            sb.child = m_Backend->compound->getNumChildShapes();
            // The body's origin is the mass frame, not the actor's. With a mass offset of (0,1,0)
            // and no rotation, a shape at (0,3,0) becomes a child at (0,2,0).
            m_Backend->compound->addChildShape(ToBt(toMassFrame * shape->GetLocalPose()), sb.shape);
            m_Backend->children.push_back(shape);
        }
    }
    if (dynamic)
    {
        // An actor without solid shapes still gets a body, and an empty compound gives that body a
        // collision shape.
        if (m_Backend->compound == nullptr)
            m_Backend->compound = new btCompoundShape();
        btVector3 inertia(0, 0, 0);
        float mass = KitMass();
        // A descriptor's inertia wins over one computed from the shapes. With neither descriptor
        // nor solid shapes the mass stands in on each axis, so a mass of 2 gives (2,2,2) and the
        // body can still turn.
        if (m_HasBody)
            inertia = ToBt(m_Body.massSpaceInertia);
        else if (mass > 0 && m_Backend->compound->getNumChildShapes() > 0)
            m_Backend->compound->calculateLocalInertia(mass, inertia);
        else if (mass > 0)
            inertia = btVector3(mass, mass, mass);
        if (mass == 0.0f)
            inertia.setZero();
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, m_Backend->compound, inertia);
        info.m_startWorldTransform = ToBt(pose * m_Body.massLocalPose);
        if (!m_Backend->children.empty())
        {
            // A Bullet body has one friction and one restitution, so the first solid shape's
            // material speaks for the whole compound.
            const Material* material = m_Scene->GetMaterialFromIndex(m_Backend->children[0]->GetMaterialIndex());
            if (material != nullptr)
            {
                info.m_friction = material->GetDesc().dynamicFriction;
                info.m_restitution = material->GetDesc().restitution;
            }
        }
        btRigidBody* body = new btRigidBody(info);
        body->setUserIndex(kBodyObject);
        body->setUserPointer(this);
        // Set before addRigidBody, which picks the collision group and mask by whether the body is
        // static or kinematic.
        if (m_Kinematic)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        m_Backend->body = body;
        world.addRigidBody(body);
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
        // This has to follow addRigidBody, which gives the body the world's gravity;
        // ApplyBodySettings may then take it away again.
        ApplyBodySettings();
        // PutToSleep clears the velocities, so it comes after the lines that set them.
        if (sleeping && !m_Kinematic)
            PutToSleep();
    }
    // The start velocities serve one build only. Later rebuilds read them from the body being
    // replaced.
    m_Backend->startLinear = m_Backend->startAngular = Vector3f::zero;
    for (Joint* joint : m_Joints)
        joint->Bind();
}

// Gravity, freezing, kinematic state and continuous collision of the body.
void Actor::ApplyBodySettings()
{
    btRigidBody* body = m_Backend->body;
    if (body == nullptr)
        return;
    const uint32_t flags = m_Body.flags;
    if ((flags & kBodyDisableGravity) != 0)
    {
        // The flag keeps later changes of the world's gravity off this body; setting zero removes
        // the gravity it already holds.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(m_Scene->GetBackend().world.getGravity());
    }
    // A factor of 0 stops forces and impulses from changing the velocity on that axis. Freezing X
    // alone gives (0,1,1).
    body->setLinearFactor(btVector3((flags & kBodyFrozenPositionX) ? 0 : 1, (flags & kBodyFrozenPositionY) ? 0 : 1,
                                    (flags & kBodyFrozenPositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3((flags & kBodyFrozenRotationX) ? 0 : 1, (flags & kBodyFrozenRotationY) ? 0 : 1,
                                     (flags & kBodyFrozenRotationZ) ? 0 : 1));
    body->setDamping(0, 0);
    // A kinematic body must not fall asleep. Leaving that state takes forceActivationState,
    // because Bullet's setActivationState does not change a body marked DISABLE_DEACTIVATION.
    if (m_Kinematic)
        body->setActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION)
        body->forceActivationState(ACTIVE_TAG);
    body->setSleepingThresholds(GetSleepLinearVelocity(), GetSleepAngularVelocity());
    // Continuous collision: shapes that ask for it sweep a sphere of half
    // their smallest size once the body moves farther than that in a step.
    float swept = 0.0f;
    for (Shape* shape : m_Backend->children)
    {
        if ((shape->GetFlags() & kShapeSweptSphere) == 0)
            continue;
        btVector3 lo, hi;
        shape->m_Backend->shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 extent = hi - lo;
        float size = 0.25f * std::min(extent.x(), std::min(extent.y(), extent.z()));
        // The smallest radius among the asking shapes wins, and zero means none found yet. A
        // smallest extent of 1 gives 0.25; a second shape with 0.4 lowers that to 0.1.
        swept = swept == 0.0f ? size : std::min(swept, size);
    }
    // A threshold set by the caller beats the one derived from the shapes. If there is neither,
    // zero leaves Bullet's continuous collision off.
    float threshold = m_Body.ccdMotionThreshold > 0.0f ? m_Body.ccdMotionThreshold : swept;
    body->setCcdMotionThreshold(swept > 0.0f || m_Body.ccdMotionThreshold > 0.0f ? threshold : 0.0f);
    body->setCcdSweptSphereRadius(swept);
}

// The body keeps its place when the mass frame moves under it.
void Actor::ApplyMassFrame()
{
    // Before the first build there is nothing to update, since RebuildBody reads the current mass
    // frame itself. Afterwards the compound's children hold poses relative to that frame, so they
    // have to be placed anew.
    if (m_Backend->body == nullptr)
        return;
    RebuildBody();
}

// Undoes the mass offset: a body at (5,1,0) with an offset of (0,1,0) and no rotation means an
// actor at (5,0,0). Without a body the stored pose is the answer, as for static actors.
Pose Actor::GetGlobalPose() const
{
    if (m_Backend->body != nullptr)
        return FromBt(m_Backend->body->getWorldTransform()) * m_Body.massLocalPose.Inverse();
    return m_Backend->pose;
}

// Teleports the actor: no sweep, no change of velocity and no waking. The body and each separate
// shape object are moved, since Bullet does not link them.
void Actor::SetGlobalPose(const Pose& pose)
{
    m_Backend->pose = pose;
    btDiscreteDynamicsWorld& world = m_Scene->GetBackend().world;
    if (m_Backend->body != nullptr)
    {
        btTransform transform = ToBt(pose * m_Body.massLocalPose);
        m_Backend->body->setWorldTransform(transform);
        // Bullet derives a kinematic body's velocity from the step between these two transforms.
        // Setting both keeps a teleport from looking like fast motion.
        m_Backend->body->setInterpolationWorldTransform(transform);
        // Refreshes the broadphase box at once, so queries made before the next step find the body
        // at its new place.
        world.updateSingleAabb(m_Backend->body);
    }
    for (Shape* shape : m_Shapes)
    {
        if (shape->m_Backend->object != nullptr)
        {
            shape->m_Backend->object->setWorldTransform(ToBt(pose * shape->GetLocalPose()));
            world.updateSingleAabb(shape->m_Backend->object);
        }
    }
}

void Actor::SetGlobalPosition(const Vector3f& position)
{
    SetGlobalPose(Pose(GetGlobalPose().rotation, position));
}

void Actor::SetGlobalOrientation(const Quaternionf& rotation)
{
    SetGlobalPose(Pose(Normalize(rotation), GetGlobalPose().position));
}

// Only records a target; the pose stays as it is on return. A second call replaces the first, and
// actors that are not kinematic ignore it.
void Actor::MoveGlobalPose(const Pose& pose)
{
    if (!m_Kinematic)
        return;
    m_HasMoveTarget = true;
    m_MoveTarget = Pose(Normalize(pose.rotation), pose.position);
}

void Actor::MoveGlobalPosition(const Vector3f& position)
{
    // Builds on a pending target, so MoveGlobalPosition followed by MoveGlobalOrientation keeps
    // both halves. Reading the current pose instead would drop the first call.
    MoveGlobalPose(Pose(m_HasMoveTarget ? m_MoveTarget.rotation : GetGlobalPose().rotation, position));
}

void Actor::MoveGlobalOrientation(const Quaternionf& rotation)
{
    MoveGlobalPose(Pose(rotation, m_HasMoveTarget ? m_MoveTarget.position : GetGlobalPose().position));
}

Vector3f Actor::GetLinearVelocity() const
{
    return m_Backend->body != nullptr ? FromBt(m_Backend->body->getLinearVelocity()) : Vector3f::zero;
}

void Actor::SetLinearVelocity(const Vector3f& velocity)
{
    if (m_Backend->body != nullptr && IsFiniteVector(velocity))
    {
        m_Backend->body->setLinearVelocity(ToBt(velocity));
        // Setting a zero velocity does not wake a sleeping body, so callers may clear velocities
        // freely.
        if (!m_Kinematic && velocity != Vector3f::zero)
            WakeUp();
    }
}

Vector3f Actor::GetAngularVelocity() const
{
    return m_Backend->body != nullptr ? FromBt(m_Backend->body->getAngularVelocity()) : Vector3f::zero;
}

void Actor::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Backend->body != nullptr && IsFiniteVector(velocity))
    {
        m_Backend->body->setAngularVelocity(ToBt(velocity));
        if (!m_Kinematic && velocity != Vector3f::zero)
            WakeUp();
    }
}

// Gives the linear velocity plus the angular velocity crossed with the arm from the centre of
// mass. Spinning at (0,2,0) without linear motion, a point at arm (1,0,0) moves at (0,0,-2).
Vector3f Actor::GetPointVelocity(const Vector3f& worldPoint) const
{
    btRigidBody* body = m_Backend->body;
    if (body == nullptr)
        return Vector3f::zero;
    return FromBt(body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getCenterOfMassPosition()));
}

Vector3f Actor::GetLocalPointVelocity(const Vector3f& localPoint) const
{
    return GetPointVelocity(GetGlobalPose().Apply(localPoint));
}

// An actor without a body, such as a static one, counts as asleep.
bool Actor::IsSleeping() const
{
    return m_Backend->body == nullptr || !m_Backend->body->isActive();
}

// The counter is stored even when there is no body or it is kinematic; only the activation is
// skipped. A counter equal to the default starts the rest time at 0, half the default starts it
// halfway, and larger values are clamped to 0.
void Actor::WakeUp(float wakeCounter)
{
    m_WakeCounter = wakeCounter;
    btRigidBody* body = m_Backend->body;
    if (body == nullptr || m_Kinematic)
        return;
    body->forceActivationState(ACTIVE_TAG);
    // Bullet counts the time at rest up to its deactivation time; the
    // counter is what is left of it.
    body->setDeactivationTime(std::max(0.0f, kDefaultWakeCounter - wakeCounter));
}

void Actor::PutToSleep()
{
    m_WakeCounter = 0.0f;
    btRigidBody* body = m_Backend->body;
    if (body == nullptr || m_Kinematic)
        return;
    // The velocities are cleared first so the body does not carry on with old motion when it
    // wakes. Forcing the state skips Bullet's wait for the rest time.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(ISLAND_SLEEPING);
}

float Actor::GetWakeCounter() const
{
    return IsSleeping() ? 0.0f : m_WakeCounter;
}

// Works only for actors made with a body descriptor. For a kinematic actor the mass is just
// stored, and it takes effect when ClearBodyFlag rebuilds the body.
void Actor::SetMass(float mass)
{
    if (!m_HasBody || !std::isfinite(mass))
        return;
    m_Mass = m_Body.mass = mass;
    if (m_Backend->body != nullptr && !m_Kinematic)
    {
        float kit = KitMass();
        m_Backend->body->setMassProps(kit, ToBt(m_Body.massSpaceInertia));
        // setMassProps changes the local inverse inertia only; the world-space tensor has to be
        // recomputed from it.
        m_Backend->body->updateInertiaTensor();
    }
}

namespace
{
// Box dimensions are half extents, so (0.5,1,2) gives 8. A capsule's height is its straight part
// without the caps: radius 0.5 and height 1 give about 1.31. Meshes, height fields and wheels
// count as zero and so get no share of the mass.
float ShapeVolume(const Shape& shape)
{
    const float pi = 3.1415927f;
    switch (shape.GetType())
    {
    case kBoxShape:
        return 8.0f * shape.GetDimensions().x * shape.GetDimensions().y * shape.GetDimensions().z;
    case kSphereShape:
        return 4.0f / 3.0f * pi * shape.GetRadius() * shape.GetRadius() * shape.GetRadius();
    case kCapsuleShape:
        return pi * shape.GetRadius() * shape.GetRadius() * (shape.GetHeight() + 4.0f / 3.0f * shape.GetRadius());
    case kConvexShape:
    {
        // The hull's box: enough to share a body's mass among its shapes.
        const CollisionMesh& mesh = *shape.GetMesh();
        // The first vertex seeds the bounds, so the mesh must have at least one.
        Vector3f lo = mesh.GetVertices()[0], hi = lo;
        for (int i = 1; i < mesh.GetVertexCount(); i++)
        {
            lo = Min(lo, mesh.GetVertices()[i]);
            hi = Max(hi, mesh.GetVertices()[i]);
        }
        Vector3f size = hi - lo;
        return size.x * size.y * size.z;
    }
    case kTriangleMeshShape:
    case kHeightFieldShape:
    case kWheelShape:
        return 0.0f;
    }
    return 0.0f;
}
} // namespace

void Actor::UpdateMassFromShapes(float totalMass)
{
    if (m_HasBody)
    {
        UpdateMassFromShapes(0.0f, totalMass);
        return;
    }
    // Written as a negated comparison so that a NaN mass is refused along with zero and negative
    // ones.
    if (!IsDynamic() || m_Kinematic || !(totalMass > 0.0f))
        return;
    m_Mass = totalMass;
    // The same fallback as in RebuildBody: equal inertia on each axis when there is no solid shape
    // to compute it from.
    btVector3 inertia(totalMass, totalMass, totalMass);
    if (m_Backend->compound != nullptr && m_Backend->compound->getNumChildShapes() > 0)
        m_Backend->compound->calculateLocalInertia(totalMass, inertia);
    m_Backend->body->setMassProps(totalMass, inertia);
    m_Backend->body->updateInertiaTensor();
}

// A positive totalMass wins, otherwise density times volume decides. This replaces the mass, the
// mass frame and the inertia together, then rebuilds the body. If no positive mass comes out,
// nothing changes.
void Actor::UpdateMassFromShapes(float density, float totalMass)
{
    if (!m_HasBody || !std::isfinite(density) || !std::isfinite(totalMass))
        return;
    // The solid shapes in actor space, each with its share of the mass.
    btCompoundShape solids;
    std::vector<btScalar> masses;
    float volume = 0.0f;
    for (Shape* shape : m_Shapes)
    {
        if (shape->IsTrigger() || shape->GetType() == kWheelShape)
            continue;
        solids.addChildShape(ToBt(shape->GetLocalPose()), shape->m_Backend->shape);
        float v = ShapeVolume(*shape);
        masses.push_back(v);
        volume += v;
    }
    // Guards the division by volume below: an actor with only triggers, wheels or triangle meshes
    // keeps its old mass.
    if (masses.empty() || !(volume > 0.0f))
        return;
    float mass = totalMass > 0.0f ? totalMass : density * volume;
    if (!(mass > 0.0f))
        return;
    // Volumes become masses: volumes 1 and 3 with a total mass of 8 give shares of 2 and 6.
    for (btScalar& m : masses)
        m = m / volume * mass;
    btTransform principal;
    btVector3 inertia;
    // Finds the centre of mass and the axes in which the inertia is diagonal. The diagonal alone
    // is enough for Bullet because the body is then placed in that frame.
    solids.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    m_Mass = m_Body.mass = mass;
    m_Body.massLocalPose = FromBt(principal);
    m_Body.massSpaceInertia = FromBt(inertia);
    ApplyMassFrame();
}

Vector3f Actor::GetCMassGlobalPosition() const
{
    return GetGlobalPose().Apply(m_Body.massLocalPose.position);
}

void Actor::SetCMassOffsetLocalPosition(const Vector3f& position)
{
    if (!m_HasBody || !IsFiniteVector(position))
        return;
    m_Body.massLocalPose.position = position;
    ApplyMassFrame();
}

void Actor::SetCMassOffsetLocalOrientation(const Quaternionf& rotation)
{
    // The negated test refuses a zero quaternion, which cannot be normalized, and a NaN one.
    if (!m_HasBody || !(SqrMagnitude(rotation) > 0.0f))
        return;
    m_Body.massLocalPose.rotation = Normalize(rotation);
    ApplyMassFrame();
}

void Actor::SetMassSpaceInertiaTensor(const Vector3f& inertia)
{
    if (!m_HasBody || !IsFiniteVector(inertia))
        return;
    m_Body.massSpaceInertia = inertia;
    // A kinematic body keeps zero inertia. The new value stays in m_Body for the rebuild that
    // makes it dynamic again.
    if (m_Backend->body != nullptr && !m_Kinematic)
    {
        m_Backend->body->setMassProps(KitMass(), ToBt(inertia));
        m_Backend->body->updateInertiaTensor();
    }
}

// Only a real change to kinematic needs a rebuild, since mass, collision flags and collision group
// all depend on it. Raising the flag again just refreshes the settings. A pending move target is
// dropped with the change.
void Actor::RaiseBodyFlag(uint32_t flags)
{
    uint32_t before = m_Body.flags;
    m_Body.flags |= flags;
    if ((flags & kBodyKinematic) != 0 && (before & kBodyKinematic) == 0)
    {
        m_Kinematic = true;
        m_HasMoveTarget = false;
        RebuildBody();
    }
    else
        ApplyBodySettings();
}

void Actor::ClearBodyFlag(uint32_t flags)
{
    uint32_t before = m_Body.flags;
    m_Body.flags &= ~flags;
    // The flags and m_Kinematic are updated before the rebuild because KitMass and RebuildBody
    // read them to give the body its mass back.
    if ((flags & kBodyKinematic) != 0 && (before & kBodyKinematic) != 0)
    {
        m_Kinematic = false;
        m_HasMoveTarget = false;
        RebuildBody();
    }
    else
        ApplyBodySettings();
}

float Actor::GetMaxAngularVelocity() const
{
    return m_Body.maxAngularVelocity >= 0.0f ? m_Body.maxAngularVelocity : m_Scene->m_SDK->maxAngularVelocity;
}

// A negative value means "use the SDK's default"; zero is a real setting. The SDK stores the
// square, so 0.0225 there comes back as 0.15.
float Actor::GetSleepLinearVelocity() const
{
    return m_Body.sleepLinearVelocity >= 0.0f ? m_Body.sleepLinearVelocity
                                              : std::sqrt(m_Scene->m_SDK->sleepLinearVelocitySquared);
}

void Actor::SetSleepLinearVelocity(float value)
{
    m_Body.sleepLinearVelocity = value;
    ApplyBodySettings();
}

float Actor::GetSleepAngularVelocity() const
{
    return m_Body.sleepAngularVelocity >= 0.0f ? m_Body.sleepAngularVelocity
                                               : std::sqrt(m_Scene->m_SDK->sleepAngularVelocitySquared);
}

void Actor::SetSleepAngularVelocity(float value)
{
    m_Body.sleepAngularVelocity = value;
    ApplyBodySettings();
}

void Actor::SetCCDMotionThreshold(float threshold)
{
    m_Body.ccdMotionThreshold = threshold;
    ApplyBodySettings();
}

// Starts from the stored settings and overwrites what the simulation may have changed. The
// constructor reads these same fields, so the result can describe a new actor.
void Actor::SaveBodyToDesc(BodyDesc& desc) const
{
    desc = m_Body;
    desc.mass = m_Mass;
    desc.linearVelocity = GetLinearVelocity();
    desc.angularVelocity = GetAngularVelocity();
    desc.wakeUpCounter = GetWakeCounter();
}

namespace
{
// One NaN or infinite value would spread through the body's velocity and pose, so such input is
// dropped before it reaches Bullet.
bool AcceptsForce(const btRigidBody* body, bool kinematic, const Vector3f& value)
{
    return body != nullptr && !kinematic && IsFiniteVector(value);
}
} // namespace

// Plain forces and impulses go to Bullet now, while the smooth modes add up in m_SmoothImpulse and
// leave the body untouched here. Refused input returns before the wake-up too.
void Actor::AddForce(const Vector3f& force, ForceMode mode, bool wakeUp)
{
    btRigidBody* body = m_Backend->body;
    if (!AcceptsForce(body, m_Kinematic, force))
        return;
    btVector3 f = ToBt(force);
    switch (mode)
    {
    case kForce:
        body->applyCentralForce(f);
        break;
    case kAcceleration:
        body->applyCentralForce(f * KitMass());
        break;
    case kImpulse:
        body->applyCentralImpulse(f);
        break;
    case kSmoothImpulse:
        m_SmoothImpulse += force;
        break;
    case kVelocityChange:
        // Writing the velocity directly skips the factor Bullet applies to impulses, so it is
        // multiplied in here to keep frozen axes still.
        body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
        break;
    case kSmoothVelocityChange:
        // Turned into an impulse so both smooth modes share one sum: a change of 3 on a mass of 2
        // adds 6.
        m_SmoothImpulse += force * KitMass();
        break;
    }
    // Bullet's apply calls do not wake a body themselves.
    if (wakeUp)
        WakeUp();
}

void Actor::AddLocalForce(const Vector3f& force, ForceMode mode, bool wakeUp)
{
    AddForce(RotateVectorByQuat(GetGlobalPose().rotation, force), mode, wakeUp);
}

void Actor::AddTorque(const Vector3f& torque, ForceMode mode, bool wakeUp)
{
    btRigidBody* body = m_Backend->body;
    if (!AcceptsForce(body, m_Kinematic, torque))
        return;
    btVector3 t = ToBt(torque);
    switch (mode)
    {
    case kForce:
        body->applyTorque(t);
        break;
    case kAcceleration:
    {
        // The torque needed is inertia times acceleration, but Bullet keeps the inverse, so it is
        // inverted back: an inverse of 0.5 per axis and an acceleration of 3 give a torque of 6. A
        // zero determinant means some axis cannot turn; then no torque is added.
        btMatrix3x3 inertia = body->getInvInertiaTensorWorld();
        btScalar det = inertia.determinant();
        if (det != btScalar(0))
            body->applyTorque(inertia.inverse() * t);
        break;
    }
    case kImpulse:
        body->applyTorqueImpulse(t);
        break;
    case kSmoothImpulse:
        m_SmoothAngularImpulse += torque;
        break;
    case kVelocityChange:
        body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
        break;
    case kSmoothVelocityChange:
    {
        // The angular impulse that gives this change: the inertia times it.
        btMatrix3x3 inertia = body->getInvInertiaTensorWorld();
        if (inertia.determinant() != btScalar(0))
            m_SmoothAngularImpulse += FromBt(inertia.inverse() * t);
        break;
    }
    }
    if (wakeUp)
        WakeUp();
}

void Actor::AddLocalTorque(const Vector3f& torque, ForceMode mode, bool wakeUp)
{
    AddTorque(RotateVectorByQuat(GetGlobalPose().rotation, torque), mode, wakeUp);
}

void Actor::AddForceAtPos(const Vector3f& force, const Vector3f& position, ForceMode mode, bool wakeUp)
{
    btRigidBody* body = m_Backend->body;
    if (!AcceptsForce(body, m_Kinematic, force) || !IsFiniteVector(position))
        return;
    btVector3 f = ToBt(force);
    // Bullet wants the point relative to the centre of mass, in world axes.
    btVector3 arm = ToBt(position) - body->getCenterOfMassPosition();
    switch (mode)
    {
    case kForce:
        body->applyForce(f, arm);
        break;
    case kAcceleration:
        body->applyForce(f * KitMass(), arm);
        break;
    case kImpulse:
        body->applyImpulse(f, arm);
        break;
    case kVelocityChange:
        body->applyImpulse(f * KitMass(), arm);
        break;
    case kSmoothImpulse:
    case kSmoothVelocityChange:
    {
        // Splits the push into a linear part and a turning part. An impulse of (0,0,4) at arm
        // (1,0,0) adds (0,-4,0) to the angular sum.
        btVector3 impulse = mode == kSmoothImpulse ? f : f * KitMass();
        m_SmoothImpulse += FromBt(impulse);
        m_SmoothAngularImpulse += FromBt(arm.cross(impulse));
        break;
    }
    }
    if (wakeUp)
        WakeUp();
}

// The mass felt when pushing at this point along direction, which must have unit length. With mass
// 2 and an inverse inertia of 0.5 per axis, a push through the centre feels 2; at arm (1,0,0)
// along (0,0,1) the inverses add up to 1, so it feels 1. Zero means the actor cannot be pushed.
float Actor::GetEffectiveMass(const Vector3f& worldPoint, const Vector3f& direction) const
{
    btRigidBody* body = m_Backend->body;
    if (body == nullptr || m_Kinematic || !(body->getInvMass() > 0.0f))
        return 0.0f;
    btVector3 r = ToBt(worldPoint) - body->getCenterOfMassPosition();
    btVector3 d = ToBt(direction);
    btScalar k = body->getInvMass() + d.dot((body->getInvInertiaTensorWorld() * r.cross(d)).cross(r));
    return k > 0.0f ? float(1.0f / k) : 0.0f;
}

// The actor owns the shape and deletes it in ReleaseShape or its destructor. Each call rebuilds
// the whole body and rebinds its joints.
Shape* Actor::CreateShape(const ShapeDesc& desc)
{
    if (!desc.IsValid())
        return nullptr;
    Shape* shape = new Shape(*this, desc);
    m_Shapes.push_back(shape);
    RebuildBody();
    return shape;
}

// A shape that is not on this actor is ignored. After a successful call the reference is dead.
void Actor::ReleaseShape(Shape& shape)
{
    auto found = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (found == m_Shapes.end())
        return;
    m_Scene->ForgetShape(shape);
    if (shape.m_Backend->object != nullptr)
        m_Scene->GetBackend().world.removeCollisionObject(shape.m_Backend->object);
    // Out of the list before RebuildBody, which would otherwise put the shape into the new
    // compound.
    m_Shapes.erase(found);
    // The compound still names the shape's collision shape: rebuild first.
    btCollisionShape* keep = shape.m_Backend->shape;
    shape.m_Backend->shape = nullptr;
    RebuildBody();
    DeleteShape(keep);
    delete &shape;
}

} // namespace PhysicsKit
