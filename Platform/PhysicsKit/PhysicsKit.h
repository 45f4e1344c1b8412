#pragma once

// Our physics kit: an SDK object with scenes, static and dynamic actors made
// of primitive shapes (sphere, box, capsule), materials, group collision
// flags, contact and trigger reports, and ray, sweep and overlap queries.
// Bullet does the collision detection and the dynamics behind this layer;
// nothing of Bullet is visible here. Every kit allocation goes through the
// engine's memory manager under the physics label, every kit message
// through the engine log.
//
// Ownership: the SDK owns its scenes, a scene its actors and materials, an
// actor its shapes. Released objects are gone at once; reports delivered
// later never name them.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace PhysicsKit
{

class Actor;
class Scene;
class Shape;

enum ShapeType
{
    kSphereShape = 1,
    kBoxShape = 2,
    kCapsuleShape = 3,
};

enum ShapeFlags
{
    kTriggerOnEnter = 1,
    kTriggerOnLeave = 2,
    kTriggerOnStay = 4,
    kTriggerEnable = kTriggerOnEnter | kTriggerOnLeave | kTriggerOnStay,
    // Ray and sweep queries pass through the shape.
    kDisableRaycasting = 0x40,
    kDynamicDynamicCCD = 0x2000,
    kDefaultShapeFlags = 0x120008,
};

enum TriggerStatus
{
    kTriggerEnter = 1,
    kTriggerLeave = 2,
    kTriggerStay = 4,
};

// Contact report bits of an actor-group pair and of a reported pair.
enum ContactEvents
{
    kNotifyOnStartTouch = 2,
    kNotifyOnEndTouch = 4,
    kNotifyOnTouch = 8,
};

// Rotation and position, no scale.
struct Pose
{
    Quaternionf rotation;
    Vector3f position;

    Pose() : rotation(Quaternionf::identity()), position(Vector3f::zero) {}
    Pose(const Quaternionf& r, const Vector3f& p) : rotation(r), position(p) {}
    Vector3f Apply(const Vector3f& point) const;
    Pose operator*(const Pose& local) const;
    Pose Inverse() const;
};

struct ShapeDesc
{
    ShapeType type;
    // Box: half extents. Sphere and capsule: radius. Capsule: the distance
    // between its cap centres, along the shape's local y axis.
    Vector3f dimensions;
    float radius;
    float height;
    Pose localPose;
    uint32_t flags;
    uint16_t group;
    uint16_t materialIndex;
    void* userData;

    explicit ShapeDesc(ShapeType shapeType);
    // Finite, non-negative dimensions; group below 32.
    bool IsValid() const;
};

struct ActorDesc
{
    Pose globalPose;
    // Zero: a static actor that never moves by simulation.
    float mass;
    bool kinematic;
    std::vector<ShapeDesc> shapes;
    uint16_t group;
    void* userData;

    ActorDesc() : mass(0.0f), kinematic(false), group(0), userData(nullptr) {}
};

struct MaterialDesc
{
    float dynamicFriction;
    float staticFriction;
    float restitution;
    float dynamicFrictionV;
    float staticFrictionV;
    Vector3f dirOfAnisotropy;
    uint32_t flags;
    int frictionCombineMode;
    int restitutionCombineMode;

    MaterialDesc();
};

struct RaycastHit
{
    Shape* shape;
    Vector3f point;
    Vector3f normal;
    float distance;
    uint32_t faceID;
    float u, v;
};

struct SweepHit
{
    Shape* shape;
    Vector3f point;
    Vector3f normal;
    // Fraction of the motion travelled.
    float t;
    uint32_t faceID;
};

struct ContactPoint
{
    Shape* shapes[2];
    Vector3f point;
    // Points from the second actor towards the first.
    Vector3f normal;
};

struct ContactPair
{
    Actor* actors[2];
    Vector3f normalForceSum;
    Vector3f frictionForceSum;
    std::vector<ContactPoint> points;
};

// Callbacks the scene calls from Scene::FetchResults, on the stepping thread.
class TriggerReport
{
public:
    virtual ~TriggerReport() {}
    virtual void OnTrigger(Shape& triggerShape, Shape& otherShape, TriggerStatus status) = 0;
};

class ContactReport
{
public:
    virtual ~ContactReport() {}
    virtual void OnContact(const ContactPair& pair, uint32_t events) = 0;
};

// All-hits queries hand each hit here; false stops the query.
class RaycastReport
{
public:
    virtual ~RaycastReport() {}
    virtual bool OnHit(const RaycastHit& hit) = 0;
};

class Material
{
public:
    uint16_t GetIndex() const { return m_Index; }
    void LoadFromDesc(const MaterialDesc& desc) { m_Desc = desc; }
    void SaveToDesc(MaterialDesc& desc) const { desc = m_Desc; }
    void SetDynamicFriction(float value) { m_Desc.dynamicFriction = value; }
    void SetStaticFriction(float value) { m_Desc.staticFriction = value; }
    void SetRestitution(float value) { m_Desc.restitution = value; }
    const MaterialDesc& GetDesc() const { return m_Desc; }

private:
    friend class Scene;
    Material(uint16_t index, const MaterialDesc& desc) : m_Index(index), m_Desc(desc) {}
    uint16_t m_Index;
    MaterialDesc m_Desc;
};

class Shape
{
public:
    ShapeType GetType() const { return m_Desc.type; }
    Actor& GetActor() const { return *m_Actor; }
    void* GetUserData() const { return m_Desc.userData; }
    uint32_t GetFlags() const { return m_Desc.flags; }
    bool IsTrigger() const { return (m_Desc.flags & kTriggerEnable) != 0; }
    uint16_t GetGroup() const { return m_Desc.group; }
    uint16_t GetMaterialIndex() const { return m_Desc.materialIndex; }
    const Vector3f& GetDimensions() const { return m_Desc.dimensions; }
    float GetRadius() const { return m_Desc.radius; }
    float GetHeight() const { return m_Desc.height; }
    const Pose& GetLocalPose() const { return m_Desc.localPose; }
    Pose GetGlobalPose() const;

    void SetFlag(uint32_t flag, bool value);
    void SetGroup(uint16_t group);
    void SetMaterialIndex(uint16_t index) { m_Desc.materialIndex = index; }
    void SetLocalPose(const Pose& pose);
    // Places the shape in the world: the local pose follows its actor's.
    void SetGlobalPose(const Pose& pose);
    void SetDimensions(const Vector3f& halfExtents);
    void SetRadius(float radius);
    void SetHeight(float height);

    // World bounds as minimum and maximum.
    void GetWorldBounds(Vector3f& min, Vector3f& max) const;
    // The shape alone; distance is the largest the hit may lie at.
    bool Raycast(const Vector3f& origin, const Vector3f& unitDirection, float distance, RaycastHit& hit) const;

    // The layer's own state behind the shape; opaque outside the kit.
    struct Backend;
    Backend& GetBackend() const { return *m_Backend; }

private:
    friend class Actor;
    friend class Scene;
    Shape(Actor& actor, const ShapeDesc& desc);
    ~Shape();
    void Rebuild();

    Actor* m_Actor;
    ShapeDesc m_Desc;
    Backend* m_Backend;
};

class Actor
{
public:
    Scene& GetScene() const { return *m_Scene; }
    void* GetUserData() const { return m_UserData; }
    bool IsDynamic() const { return m_Mass > 0.0f || m_Kinematic; }
    int GetShapeCount() const { return int(m_Shapes.size()); }
    Shape* GetShape(int index) const { return m_Shapes[index]; }
    uint16_t GetGroup() const { return m_Group; }
    void SetGroup(uint16_t group) { m_Group = group; }

    Pose GetGlobalPose() const;
    void SetGlobalPose(const Pose& pose);
    void SetGlobalPosition(const Vector3f& position);
    void SetGlobalOrientation(const Quaternionf& rotation);
    Vector3f GetLinearVelocity() const;
    void SetLinearVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    bool IsSleeping() const;
    void WakeUp();
    float GetMass() const { return m_Mass; }
    // Recomputes the inertia from the shapes, keeping the total mass.
    void UpdateMassFromShapes(float totalMass);

    // Null when the descriptor is not valid.
    Shape* CreateShape(const ShapeDesc& desc);
    void ReleaseShape(Shape& shape);

    struct Backend;
    Backend& GetBackend() const { return *m_Backend; }
    uint32_t GetSerial() const { return m_Serial; }

private:
    friend class Scene;
    friend class Shape;
    Actor(Scene& scene, const ActorDesc& desc, uint32_t serial);
    ~Actor();
    void RebuildBody();

    Scene* m_Scene;
    void* m_UserData;
    float m_Mass;
    bool m_Kinematic;
    uint16_t m_Group;
    uint32_t m_Serial;
    std::vector<Shape*> m_Shapes;
    Backend* m_Backend;
};

class Scene
{
public:
    void SetGravity(const Vector3f& gravity);
    Vector3f GetGravity() const;

    // Null, with an error logged, when the descriptor is not valid.
    Actor* CreateActor(const ActorDesc& desc);
    void ReleaseActor(Actor& actor);
    int GetActorCount() const { return int(m_Actors.size()); }
    int GetStaticShapeCount() const;

    Material* CreateMaterial(const MaterialDesc& desc);
    void ReleaseMaterial(Material& material);
    // Index 0 is the default material and always exists.
    Material* GetMaterialFromIndex(uint16_t index) const;

    // Shapes of groups a and b meet only while this flag is set (default).
    void SetGroupCollisionFlag(int a, int b, bool collide);
    bool GetGroupCollisionFlag(int a, int b) const;
    // Contact events reported for actors of groups a and b.
    void SetActorGroupPairFlags(int a, int b, uint32_t events);
    uint32_t GetActorGroupPairFlags(int a, int b) const;
    // A pair of shapes that never meets; forgotten when either is released.
    void SetShapePairIgnored(Shape& a, Shape& b, bool ignore);
    bool IsShapePairIgnored(const Shape& a, const Shape& b) const;

    void SetTriggerReport(TriggerReport* report) { m_TriggerReport = report; }
    TriggerReport* GetTriggerReport() const { return m_TriggerReport; }
    void SetContactReport(ContactReport* report) { m_ContactReport = report; }
    ContactReport* GetContactReport() const { return m_ContactReport; }

    // One step: Simulate advances the world by dt (0: collision detection
    // only), FetchResults delivers the step's trigger and contact reports.
    void Simulate(float dt);
    void FetchResults();

    // Ray queries over the shapes whose group bit is set in groupMask;
    // distance is the farthest hit accepted.
    bool RaycastClosestShape(const Vector3f& origin, const Vector3f& unitDirection, float distance, uint32_t groupMask,
                             RaycastHit& hit) const;
    bool RaycastAnyShape(const Vector3f& origin, const Vector3f& unitDirection, float distance,
                         uint32_t groupMask) const;
    int RaycastAllShapes(const Vector3f& origin, const Vector3f& unitDirection, float distance, uint32_t groupMask,
                         RaycastReport& report) const;
    // A capsule between p1 and p2 (a sphere when they meet) swept along
    // motion; hits are appended, at most maxHits, nearest first.
    int CapsuleSweep(const Vector3f& p1, const Vector3f& p2, float radius, const Vector3f& motion, uint32_t groupMask,
                     int maxHits, std::vector<SweepHit>& hits) const;
    bool CheckOverlapCapsule(const Vector3f& p1, const Vector3f& p2, float radius, uint32_t groupMask) const;
    // Shapes that overlap the sphere, appended.
    void OverlapSphereShapes(const Vector3f& centre, float radius, uint32_t groupMask,
                             std::vector<Shape*>& shapes) const;
    // Shapes whose world bounds meet the box; static ones only when asked.
    void OverlapBoundsShapes(const Vector3f& min, const Vector3f& max, uint32_t groupMask, bool staticOnly,
                             int maxShapes, std::vector<Shape*>& shapes) const;

    struct Backend;
    Backend& GetBackend() const { return *m_Backend; }

private:
    friend class SDK;
    friend class Actor;
    friend class Shape;
    Scene();
    ~Scene();
    void ForgetShape(Shape& shape);

    std::vector<Actor*> m_Actors;
    std::vector<Material*> m_Materials;
    uint32_t m_GroupCollision[32];
    uint32_t m_ActorGroupPairFlags[3][3];
    TriggerReport* m_TriggerReport;
    ContactReport* m_ContactReport;
    uint32_t m_NextActorSerial;
    Backend* m_Backend;
};

class SDK
{
public:
    // Null, with the reason logged, when the kit cannot start.
    static SDK* Create();
    void Release();

    Scene* CreateScene();
    void ReleaseScene(Scene& scene);
    // Kit-wide settings.
    float skinWidth;
    float bounceThreshold;
    float sleepLinearVelocitySquared;
    float sleepAngularVelocitySquared;
    float maxAngularVelocity;

private:
    SDK();
    ~SDK();
    std::vector<Scene*> m_Scenes;
};

} // namespace PhysicsKit
