/*
 * Runs a physics scene on top of Bullet: it owns the actors, joints, cloths and materials, steps
 * the Bullet world, and turns its raw contact points into trigger, contact and joint break
 * reports. Simulate advances the world with BeforeStep and AfterStep around the Bullet step, and
 * FetchResults then reads the contact manifolds and compares them with the pairs remembered from
 * its previous call. That memory lives in the backend and moves on with each FetchResults, so a
 * second call after the same Simulate sees a new touch as an old one. Release methods clear an
 * object out of these shared lists before deleting it, because the lists hold raw pointers.
 */
#include "Platform/PhysicsKit/PhysicsKitBackends.h"

#include <limits>

#include "Platform/PhysicsKit/ClothKit.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace PhysicsKit
{
namespace
{
// Raises small alignments to 16 bytes, so a request for 4 gets 16 while a request for 32 stays 32.
void* KitAllocate(size_t size, int alignment)
{
    return MemAllocateAligned(size, size_t(alignment < 16 ? 16 : alignment), kMemPhysics, 0, __FILE__, __LINE__);
}

void KitFree(void* memory)
{
    if (memory != nullptr)
        MemFree(memory, kMemPhysics);
}

// Set as the program (or the kit's module) starts, before the kit's first
// allocation, and kept: memory the kit holds is always freed through the
// function that made it.
const bool gKitAllocatorInstalled = [] {
    btAlignedAllocSetCustomAligned(KitAllocate, KitFree);
    // Bodies at rest fall asleep once their wake counter ran out.
    gDeactivationTime = Actor::kDefaultWakeCounter;
    return true;
}();

// Together with the template below, lets one comparison lambda take a touch record or a bare key
// on either side, which std::binary_search needs when it looks up a key in a list of touches.
uint64_t KeyOf(uint64_t key) { return key; }
template<class T>
uint64_t KeyOf(const T& touch) { return touch.key; }
} // namespace

// ---- scenes ----

Scene::Scene(const SDK& sdk)
    : m_SDK(&sdk), m_JointBreakReport(nullptr), m_TriggerReport(nullptr), m_ContactReport(nullptr),
      m_NextActorSerial(1), m_Backend(nullptr)
{
    m_Backend = new Backend(*this);
    // All 32 groups collide with one another until a flag is cleared.
    for (uint32_t& row : m_GroupCollision)
        row = 0xFFFFFFFFu;
    // With no flags set, FetchResults builds no contact events until SetActorGroupPairFlags asks
    // for some.
    for (auto& row : m_ActorGroupPairFlags)
        for (uint32_t& flags : row)
            flags = 0;
    // Slot 0 holds the default material, which CreateMaterial does not reuse and ReleaseMaterial
    // refuses to free.
    m_Materials.push_back(new Material(0, MaterialDesc()));
}

// Cloths and joints go before the actors they may refer to, and the backend goes last because the
// release methods still use its lists. The loops end only because each release takes its object
// out of the scene's list.
Scene::~Scene()
{
    while (!m_Cloths.empty())
        ReleaseCloth(*m_Cloths.back());
    while (!m_Joints.empty())
        ReleaseJoint(*m_Joints.back());
    while (!m_Actors.empty())
        ReleaseActor(*m_Actors.back());
    for (Material* material : m_Materials)
        delete material;
    delete m_Backend;
}

void Scene::SetGravity(const Vector3f& gravity)
{
    m_Backend->world.setGravity(ToBt(gravity));
    for (Actor* actor : m_Actors)
    {
        // Gravity set on the world does not override the per-body choice: a body that disables
        // gravity is left alone here, and a sleeping body gets the new value too.
        if (actor->m_Backend->body != nullptr && (actor->m_Body.flags & kBodyDisableGravity) == 0)
            actor->m_Backend->body->setGravity(ToBt(gravity));
    }
}

// Returns null, with an error logged, when the descriptor is invalid or names an actor of another
// scene. A null actor on a side passes the scene check.
Joint* Scene::CreateJoint(const JointDesc& desc)
{
    if (!desc.IsValid())
    {
        ErrorString("The physics kit refused a joint: its descriptor is not valid");
        return nullptr;
    }
    for (int side = 0; side < 2; side++)
    {
        if (desc.actor[side] != nullptr && &desc.actor[side]->GetScene() != this)
        {
            ErrorString("The physics kit refused a joint: an actor belongs to another scene");
            return nullptr;
        }
    }
    Joint* joint = new Joint(*this, desc);
    m_Joints.push_back(joint);
    joint->Bind();
    return joint;
}

// Does nothing for a joint that is not in this scene's list. A joint waiting in the broken queue
// is taken out of it first, otherwise FetchResults would hand a deleted joint to the break report.
void Scene::ReleaseJoint(Joint& joint)
{
    auto found = std::find(m_Joints.begin(), m_Joints.end(), &joint);
    if (found == m_Joints.end())
        return;
    m_Joints.erase(found);
    std::vector<std::pair<Joint*, float>>& broken = m_Backend->broken;
    broken.erase(std::remove_if(broken.begin(), broken.end(),
                                [&](const std::pair<Joint*, float>& b) { return b.first == &joint; }),
                 broken.end());
    delete &joint;
}

Vector3f Scene::GetGravity() const
{
    return FromBt(m_Backend->world.getGravity());
}

// All checks come before the first allocation, so a refused actor leaves the scene and its serial
// counter unchanged.
Actor* Scene::CreateActor(const ActorDesc& desc)
{
    for (const ShapeDesc& shape : desc.shapes)
    {
        if (!shape.IsValid())
        {
            ErrorString("The physics kit refused an actor: a shape descriptor is not valid");
            return nullptr;
        }
    }
    if (!IsFiniteVector(desc.globalPose.position) || !std::isfinite(desc.mass))
    {
        ErrorString("The physics kit refused an actor: its pose or mass is not finite");
        return nullptr;
    }
    if (desc.body != nullptr && !desc.body->IsValid())
    {
        ErrorString("The physics kit refused an actor: its body descriptor is not valid");
        return nullptr;
    }
    // Serials start at 1 and only count up, so they give actor pairs a stable order that does not
    // depend on memory addresses.
    Actor* actor = new Actor(*this, desc, m_NextActorSerial++);
    m_Actors.push_back(actor);
    for (const ShapeDesc& shape : desc.shapes)
        actor->m_Shapes.push_back(new Shape(*actor, shape));
    // Comes after the shapes are added, since the body is built for the actor as it stands at that
    // moment.
    actor->RebuildBody();
    return actor;
}

// An actor that is not in this scene is ignored. Pairs the actor was touching are dropped without
// an end-touch event, and the erase keeps the remaining touches in key order, which the binary
// searches in FetchResults depend on.
void Scene::ReleaseActor(Actor& actor)
{
    auto found = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (found == m_Actors.end())
        return;
    for (Shape* shape : actor.m_Shapes)
        ForgetShape(*shape);
    std::vector<Backend::Touch>& touching = m_Backend->touching;
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [&](const Backend::Touch& t) { return t.actors[0] == &actor || t.actors[1] == &actor; }),
                   touching.end());
    m_Actors.erase(found);
    delete &actor;
}

int Scene::GetStaticShapeCount() const
{
    int count = 0;
    for (const Actor* actor : m_Actors)
    {
        if (!actor->IsDynamic())
            count += actor->GetShapeCount();
    }
    return count;
}

// Removes every place the scene keeps this shape's address. A later shape allocated at the same
// address would otherwise inherit ignored pairs or count as already inside a trigger. Dropping a
// triggered pair here means no leave event follows for it.
void Scene::ForgetShape(Shape& shape)
{
    for (auto it = m_Backend->ignored.begin(); it != m_Backend->ignored.end();)
    {
        if (it->first == &shape || it->second == &shape)
            it = m_Backend->ignored.erase(it);
        else
            ++it;
    }
    for (auto it = m_Backend->triggered.begin(); it != m_Backend->triggered.end();)
    {
        if (it->first == &shape || it->second == &shape)
            it = m_Backend->triggered.erase(it);
        else
            ++it;
    }
    for (Cloth* cloth : m_Cloths)
        cloth->ForgetShape(shape);
    // No wheel stands on a shape that is gone.
    for (Actor* actor : m_Actors)
        for (Shape* wheel : actor->m_Shapes)
            if (wheel->m_ContactShape == &shape)
                wheel->m_ContactShape = nullptr;
}

// Fills the first freed slot from index 1 up before growing the list. With slots 0 to 3 and slot 2
// freed, the next material gets index 2, and the one after gets index 4.
Material* Scene::CreateMaterial(const MaterialDesc& desc)
{
    for (size_t i = 1; i < m_Materials.size(); i++)
    {
        if (m_Materials[i] == nullptr)
        {
            m_Materials[i] = new Material(uint16_t(i), desc);
            return m_Materials[i];
        }
    }
    // Keeps indices within 16 bits: the highest one handed out is 0xFFFE, and a full list gives
    // null.
    if (m_Materials.size() >= 0xFFFF)
        return nullptr;
    Material* material = new Material(uint16_t(m_Materials.size()), desc);
    m_Materials.push_back(material);
    return material;
}

void Scene::ReleaseMaterial(Material& material)
{
    if (material.GetIndex() == 0 || material.GetIndex() >= m_Materials.size() ||
        m_Materials[material.GetIndex()] != &material)
        return;
    // The slot is emptied rather than erased, so the other materials keep their indices.
    m_Materials[material.GetIndex()] = nullptr;
    delete &material;
}

// Gives null for an index past the end and also for a slot whose material was released, so callers
// must handle both.
Material* Scene::GetMaterialFromIndex(uint16_t index) const
{
    return index < m_Materials.size() ? m_Materials[index] : nullptr;
}

// Writes both rows so the matrix stays symmetric: for groups 3 and 5 it changes bit 5 of row 3 and
// bit 3 of row 5. The range check also keeps the shifts within 32 bits.
void Scene::SetGroupCollisionFlag(int a, int b, bool collide)
{
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return;
    if (collide)
    {
        m_GroupCollision[a] |= 1u << b;
        m_GroupCollision[b] |= 1u << a;
    }
    else
    {
        m_GroupCollision[a] &= ~(1u << b);
        m_GroupCollision[b] &= ~(1u << a);
    }
}

bool Scene::GetGroupCollisionFlag(int a, int b) const
{
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return false;
    return (m_GroupCollision[a] & (1u << b)) != 0;
}

// Stored both ways round, so the order of the two groups does not matter to a lookup. Only groups
// 0 to 2 exist here; FetchResults maps higher actor groups to 2.
void Scene::SetActorGroupPairFlags(int a, int b, uint32_t events)
{
    if (a < 0 || a >= 3 || b < 0 || b >= 3)
        return;
    m_ActorGroupPairFlags[a][b] = events;
    m_ActorGroupPairFlags[b][a] = events;
}

uint32_t Scene::GetActorGroupPairFlags(int a, int b) const
{
    if (a < 0 || a >= 3 || b < 0 || b >= 3)
        return 0;
    return m_ActorGroupPairFlags[a][b];
}

void Scene::SetShapePairIgnored(Shape& a, Shape& b, bool ignore)
{
    // The lower address goes first, so (a, b) and (b, a) name the same entry in the set.
    std::pair<const Shape*, const Shape*> key = &a < &b ? std::make_pair(&a, &b) : std::make_pair(&b, &a);
    if (ignore)
        m_Backend->ignored.insert(key);
    else
        m_Backend->ignored.erase(key);
}

bool Scene::IsShapePairIgnored(const Shape& a, const Shape& b) const
{
    if (m_Backend->ignored.empty())
        return false;
    std::pair<const Shape*, const Shape*> key = &a < &b ? std::make_pair(&a, &b) : std::make_pair(&b, &a);
    return m_Backend->ignored.count(key) != 0;
}

void Scene::Simulate(float dt)
{
    btDiscreteDynamicsWorld& world = m_Backend->world;
    // FetchResults divides impulses by this to get forces; zero tells it to leave the force sums
    // at zero.
    m_Backend->lastStep = dt > 0.0f ? dt : 0.0f;
    if (dt > 0.0f)
    {
        BeforeStep(dt);
        // With zero substeps Bullet takes exactly one step of length dt instead of splitting it
        // into fixed steps, so BeforeStep and AfterStep each match one solver step.
        world.stepSimulation(dt, 0);
        AfterStep(dt);
        for (Cloth* cloth : m_Cloths)
            cloth->Step(dt);
    }
    else
    {
        // A step of no time still finds what touches.
        world.updateAabbs();
        world.performDiscreteCollisionDetection();
    }
    // Triggers of moving actors follow their bodies.
    for (Actor* actor : m_Actors)
    {
        if (actor->m_Backend->body == nullptr)
            continue;
        btTransform pose = actor->m_Backend->body->getWorldTransform();
        for (Shape* shape : actor->m_Shapes)
        {
            if (shape->m_Backend->object != nullptr)
                shape->m_Backend->object->setWorldTransform(pose * ToBt(shape->GetLocalPose()));
        }
    }
}

// Works in two halves: it first gathers all events and stores the new pair state, then calls the
// reports. Triggers are reported first, then contacts, then broken joints.
void Scene::FetchResults()
{
    Backend& backend = *m_Backend;
    btDispatcher& dispatcher = backend.dispatcher;
    const float dt = backend.lastStep;
    // The step's buffers keep their storage from step to step: a resting
    // world reports without allocating.
    std::vector<Backend::PairPoint>& found = backend.found;
    std::vector<std::pair<Shape*, Shape*>>& triggers = backend.triggerPairs;
    found.clear();
    triggers.clear();

    for (int i = 0; i < dispatcher.getNumManifolds(); i++)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        ObjectShapes s0 = Resolve(o0), s1 = Resolve(o1);
        if (s0.actor == nullptr || s1.actor == nullptr)
            continue;
        // When Resolve finds an actor but no single shape, the body is made of several, and the
        // contact point's index has to be looked up in the actor's child list.
        const std::vector<Shape*>* c0 = s0.shape == nullptr ? &s0.actor->m_Backend->children : nullptr;
        const std::vector<Shape*>* c1 = s1.shape == nullptr ? &s1.actor->m_Backend->children : nullptr;
        for (int p = 0; p < manifold->getNumContacts(); p++)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Bullet keeps points in a manifold while the surfaces are still slightly apart, so a
            // manifold alone does not mean a touch.
            if (point.getDistance() > kTouchDistance)
                continue;
            Shape* a = ShapeOf(o0, point.m_index0, c0);
            Shape* b = ShapeOf(o1, point.m_index1, c1);
            if (a == nullptr || b == nullptr)
                continue;
            if (!GetGroupCollisionFlag(a->GetGroup(), b->GetGroup()) || IsShapePairIgnored(*a, *b))
                continue;
            // Exactly one trigger makes a trigger pair, stored trigger first whichever body Bullet
            // listed first. Two triggers meeting give nothing.
            if (a->IsTrigger() != b->IsTrigger())
            {
                triggers.push_back(a->IsTrigger() ? std::make_pair(a, b) : std::make_pair(b, a));
                continue;
            }
            if (a->IsTrigger())
                continue;
            Backend::PairPoint entry;
            // Bullet may list the same two bodies in either order, so the actor with the lower
            // serial is put first to give the pair one fixed key.
            bool swap = s0.actor->m_Serial > s1.actor->m_Serial;
            entry.actors[0] = swap ? s1.actor : s0.actor;
            entry.actors[1] = swap ? s0.actor : s1.actor;
            // The lower serial fills the high 32 bits. Actors 7 and 3 are swapped to 3 and 7 and
            // give (3 << 32) | 7, the same key as when Bullet lists them as 3 and 7.
            entry.key = (uint64_t(entry.actors[0]->m_Serial) << 32) | entry.actors[1]->m_Serial;
            // Remembers the position before sorting, so events can later go out in the order the
            // pairs were found.
            entry.order = uint32_t(found.size());
            entry.contact.shapes[0] = swap ? b : a;
            entry.contact.shapes[1] = swap ? a : b;
            entry.contact.point = FromBt(point.getPositionWorldOnB());
            // Bullet's normal points from the second object to the first.
            Vector3f normal = FromBt(point.m_normalWorldOnB);
            // Flipped along with the shapes, so the normal still points from the second shape of
            // the entry to the first.
            entry.contact.normal = swap ? -normal : normal;
            entry.normalImpulse = point.getAppliedImpulse();
            entry.frictionImpulse = FromBt(point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                           point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2);
            found.push_back(entry);
        }
    }

    // Triggers, each pair once, in the order first found: enter for new
    // pairs, stay for pairs that go on, leave for pairs that ended, each as
    // the trigger shape asks.
    std::vector<std::pair<std::pair<Shape*, Shape*>, TriggerStatus>> triggerEvents;
    std::set<std::pair<Shape*, Shape*>> nowTriggered;
    for (const auto& key : triggers)
    {
        // A pair with several contact points is found several times but counts once.
        if (!nowTriggered.insert(key).second)
            continue;
        bool was = backend.triggered.count(key) != 0;
        if ((key.first->GetFlags() & (was ? kTriggerOnStay : kTriggerOnEnter)) != 0)
            triggerEvents.push_back(std::make_pair(key, was ? kTriggerStay : kTriggerEnter));
    }
    for (const auto& key : backend.triggered)
    {
        if (nowTriggered.count(key) == 0 && (key.first->GetFlags() & kTriggerOnLeave) != 0)
            triggerEvents.push_back(std::make_pair(key, kTriggerLeave));
    }
    // Must come after the leave pass, which needs the old set. Pairs are stored even when no flag
    // asked for an event, so a stay is told from an enter correctly later on.
    backend.triggered.swap(nowTriggered);

    // Contacts: the points grouped by actor pair (pairs in the order first
    // found, points in kit order), compared with the pairs of the last step.
    std::stable_sort(found.begin(), found.end(),
                     [](const Backend::PairPoint& a, const Backend::PairPoint& b) { return a.key < b.key; });
    std::vector<Backend::Touch>& now = backend.nowTouching;
    now.clear();
    // Holds the found order and the index in the touch list. If pairs B, A, B are found and A has
    // the lower key, sorting gives A, B, B and the touch list A, B; this list then sorts to (0,
    // B), (1, A), so B is reported first again.
    std::vector<std::pair<uint32_t, size_t>> firstSeen;
    for (size_t i = 0; i < found.size(); i++)
    {
        if (i == 0 || found[i].key != found[i - 1].key)
        {
            // Entries are added in rising key order, so the list can be searched by key once it
            // becomes the remembered one. The last value is where the pair's points start in the
            // sorted list.
            now.push_back({found[i].key, {found[i].actors[0], found[i].actors[1]}, i});
            firstSeen.push_back(std::make_pair(found[i].order, now.size() - 1));
        }
    }
    std::sort(firstSeen.begin(), firstSeen.end());

    std::vector<std::pair<ContactPair, uint32_t>> contactEvents;
    const std::vector<Backend::Touch>& before = backend.touching;
    // Relies on the previous touches being sorted by key.
    auto wasTouching = [&before](uint64_t key) {
        return std::binary_search(before.begin(), before.end(), key,
                                  [](const auto& x, const auto& y) { return KeyOf(x) < KeyOf(y); });
    };
    for (const auto& seen : firstSeen)
    {
        const Backend::Touch& touch = now[seen.second];
        // Actor groups above 2 share the flags of group 2, so group 7 is looked up as 2.
        uint32_t wanted = GetActorGroupPairFlags(std::min<int>(touch.actors[0]->GetGroup(), 2),
                                                 std::min<int>(touch.actors[1]->GetGroup(), 2));
        // A pair gets either the start or the ongoing event, never both, and only if its groups
        // asked for it.
        uint32_t events = (wasTouching(touch.key) ? kNotifyOnTouch : kNotifyOnStartTouch) & wanted;
        if (events == 0)
            continue;
        ContactPair pair;
        pair.actors[0] = touch.actors[0];
        pair.actors[1] = touch.actors[1];
        pair.normalForceSum = pair.frictionForceSum = Vector3f::zero;
        for (size_t i = touch.first; i < found.size() && found[i].key == touch.key; i++)
        {
            pair.points.push_back(found[i].contact);
            if (dt > 0.0f)
            {
                // An impulse spread over the step gives the mean force: 0.2 over a step of 0.02 is
                // 10.
                pair.normalForceSum += found[i].contact.normal * (found[i].normalImpulse / dt);
                pair.frictionForceSum += found[i].frictionImpulse / dt;
            }
        }
        contactEvents.push_back(std::make_pair(pair, events));
    }
    // Ended pairs, in the order of their serials.
    for (const Backend::Touch& touch : before)
    {
        bool still = std::binary_search(now.begin(), now.end(), touch.key,
                                        [](const auto& x, const auto& y) { return KeyOf(x) < KeyOf(y); });
        if (still)
            continue;
        uint32_t wanted = GetActorGroupPairFlags(std::min<int>(touch.actors[0]->GetGroup(), 2),
                                                 std::min<int>(touch.actors[1]->GetGroup(), 2));
        if ((wanted & kNotifyOnEndTouch) == 0)
            continue;
        // An ended pair has no points left, so it is reported with an empty list and zero forces.
        ContactPair pair;
        pair.actors[0] = touch.actors[0];
        pair.actors[1] = touch.actors[1];
        pair.normalForceSum = pair.frictionForceSum = Vector3f::zero;
        contactEvents.push_back(std::make_pair(pair, uint32_t(kNotifyOnEndTouch)));
    }
    // The name bound to the old touches refers to this same list, so the swap has to wait until
    // the ended pairs are done. The old storage becomes the buffer for the next call.
    backend.touching.swap(now);

    if (m_TriggerReport != nullptr)
    {
        for (const auto& event : triggerEvents)
            m_TriggerReport->OnTrigger(*event.first.first, *event.first.second, event.second);
    }
    if (m_ContactReport != nullptr)
    {
        for (const auto& event : contactEvents)
            m_ContactReport->OnContact(event.first, event.second);
    }

    // Broken joints: a report that answers true has the joint released.
    std::vector<std::pair<Joint*, float>> broken;
    // Taken out of the backend first, because ReleaseJoint erases from that queue and would
    // otherwise change the list being walked. With no report set, or one that answers false, the
    // joint stays in the scene in its broken state.
    broken.swap(backend.broken);
    for (const auto& entry : broken)
    {
        if (m_JointBreakReport != nullptr && m_JointBreakReport->OnJointBreak(entry.second, *entry.first))
            ReleaseJoint(*entry.first);
    }
}

// Damping, kinematic targets and the joints' own forces, before a step.
void Scene::BeforeStep(float dt)
{
    for (Actor* actor : m_Actors)
    {
        btRigidBody* body = actor->m_Backend->body;
        if (body == nullptr)
            continue;
        if (actor->m_Kinematic)
        {
            if (actor->m_HasMoveTarget)
            {
                // Bullet takes the kinematic velocity from the move.
                body->setWorldTransform(ToBt(actor->m_MoveTarget * actor->m_Body.massLocalPose));
                actor->m_Backend->pose = actor->m_MoveTarget;
                // A target is used for one step; without a new one the actor is not moved again
                // here.
                actor->m_HasMoveTarget = false;
            }
            continue;
        }
        for (Shape* shape : actor->m_Shapes)
            if (shape->GetType() == kWheelShape)
                shape->StepWheel(dt);
        // Smooth impulses act as this step's force (Bullet clears forces
        // after every step).
        if (actor->m_SmoothImpulse != Vector3f::zero || actor->m_SmoothAngularImpulse != Vector3f::zero)
        {
            // Divided by dt so that the force acting over the step adds up to the stored impulse.
            // This needs dt above zero, which Simulate ensures.
            body->applyCentralForce(ToBt(actor->m_SmoothImpulse / dt));
            body->applyTorque(ToBt(actor->m_SmoothAngularImpulse / dt));
            actor->m_SmoothImpulse = actor->m_SmoothAngularImpulse = Vector3f::zero;
        }
        if (!body->isActive())
            continue;
        // This form of damping slows a body but cannot reverse it, however large the damping or
        // the step. Damping 0.5 with a step of 0.02 gives 1 / 1.01, about 0.99 of the velocity.
        // Negative damping counts as zero.
        float linear = 1.0f / (1.0f + dt * std::max(actor->m_Body.linearDamping, 0.0f));
        float angular = 1.0f / (1.0f + dt * std::max(actor->m_Body.angularDamping, 0.0f));
        body->setLinearVelocity(body->getLinearVelocity() * linear);
        body->setAngularVelocity(body->getAngularVelocity() * angular);
    }
    for (Joint* joint : m_Joints)
        joint->BeforeStep(dt);
    // Bullet solves every island with one count: the scene runs the largest
    // count of its awake bodies, and each joint keeps its own (above).
    int iterations = 0;
    for (Actor* actor : m_Actors)
    {
        btRigidBody* body = actor->m_Backend->body;
        if (body != nullptr && !actor->m_Kinematic && body->isActive())
            iterations = std::max(iterations, SolverIterationsOf(actor));
    }
    // The default count stands in when no awake, non-kinematic body asks for one.
    m_Backend->world.getSolverInfo().m_numIterations = iterations > 0 ? iterations : kDefaultSolverIterations;
}

// Applies limits that need the solved velocities and loads, so it runs after the Bullet step.
// Joints that break are only queued here; FetchResults reports them.
void Scene::AfterStep(float dt)
{
    for (Actor* actor : m_Actors)
    {
        btRigidBody* body = actor->m_Backend->body;
        if (body == nullptr || actor->m_Kinematic)
            continue;
        float maxAngular = actor->GetMaxAngularVelocity();
        btVector3 w = body->getAngularVelocity();
        // Scales the spin down without changing its axis: a speed of 10 with a limit of 7 is
        // multiplied by 0.7. A negative limit means no limit.
        if (maxAngular >= 0.0f && w.length2() > maxAngular * maxAngular)
            body->setAngularVelocity(w * (maxAngular / w.length()));
        // Bullet's deactivation time counts up while a body rests, and its sleep threshold was set
        // to the default wake counter, so this counter reaches zero just as the body becomes ready
        // to sleep.
        if (body->isActive())
            actor->m_WakeCounter =
                std::max(0.0f, Actor::kDefaultWakeCounter - float(body->getDeactivationTime()));
        else
            actor->m_WakeCounter = 0.0f;
    }
    for (Joint* joint : m_Joints)
    {
        const JointDesc& desc = joint->Desc();
        // A joint with both limits at the largest float cannot break, so its load is not measured.
        if (joint->m_State != kJointSimulating ||
            (desc.maxForce >= std::numeric_limits<float>::max() && desc.maxTorque >= std::numeric_limits<float>::max()))
            continue;
        float force, torque;
        joint->MeasureLoad(force, torque);
        if (force > desc.maxForce || torque > desc.maxTorque)
        {
            joint->Unbind();
            joint->m_State = kJointBroken;
            // What the joint held moves on its own from now.
            for (int side = 0; side < 2; side++)
            {
                if (desc.actor[side] != nullptr)
                    desc.actor[side]->WakeUp();
            }
            // The force is passed on if it went over its limit, even when the torque did too;
            // otherwise the value is the torque.
            m_Backend->broken.push_back(std::make_pair(joint, force > desc.maxForce ? force : torque));
        }
    }
    for (Joint* joint : m_Joints)
        joint->Project();
    (void)dt;
}

} // namespace PhysicsKit
