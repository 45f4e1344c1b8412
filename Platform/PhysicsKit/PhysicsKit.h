#pragma once

// Our physics kit: an SDK object with scenes, static and dynamic actors made
// of primitive shapes (sphere, box, capsule) and mesh shapes (a convex hull
// or a triangle surface over a cooked collision mesh), cooking of collision
// meshes into a byte stream, materials, group collision
// flags, contact and trigger reports, and ray, sweep and overlap queries.
// Bullet does the collision detection and the dynamics behind this layer;
// nothing of Bullet is visible here. Every kit allocation goes through the
// engine's memory manager under the physics label, every kit message
// through the engine log.
//
// Height fields: a static grid of 16-bit heights made by the SDK from packed
// samples, shared by the height-field shapes that use it.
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
class Cloth;
class ClothMesh;
class CollisionMesh;
class HeightField;
class Joint;
class Scene;
class SDK;
class Shape;
struct ClothDesc;

enum ShapeType
{
    kSphereShape = 1,
    kBoxShape = 2,
    kCapsuleShape = 3,
    kConvexShape = 5,
    kTriangleMeshShape = 6,
    // A grid of heights: rows along the shape's local x, columns along its
    // local z, heights along y, the first sample at the shape's origin.
    kHeightFieldShape = 7,
    // A wheel: no solid of its own, but a suspension ray along its local -y
    // and tire forces on its actor's body each step.
    kWheelShape = 13,
};

// Slip as a tire function's input: the slip velocities themselves.
enum WheelShapeFlags
{
    kWheelInputLateralSlipVelocity = 2,
    kWheelInputLongitudinalSlipVelocity = 4,
};

struct SpringDesc
{
    float spring, damper, targetValue;
};

// A tire force curve: rising to the extremum, falling to the asymptote,
// flat beyond it, the whole scaled by the stiffness factor.
struct TireFunctionDesc
{
    float extremumSlip;
    float extremumValue;
    float asymptoteSlip;
    float asymptoteValue;
    float stiffnessFactor;

    TireFunctionDesc();
    // Positive extremum slip below the asymptote slip, positive values, a
    // stiffness not negative.
    bool IsValid() const;
    // The force for a slip (signed like it).
    float Evaluate(float slip) const;
};

// What a wheel touches: where, facing where, along which directions, how
// hard and with how much slip.
struct WheelContactData
{
    Vector3f contactPoint;
    Vector3f contactNormal;
    Vector3f longitudalDirection;
    Vector3f lateralDirection;
    float contactForce;
    float longitudalSlip;
    float lateralSlip;
    // How far down its travel the wheel's centre stands.
    float contactPosition;
};

// Flags of a mesh shape.
enum MeshShapeFlags
{
    // Spheres roll smoothly over the mesh's inner edges.
    kMeshSmoothSphereCollisions = 1,
};

// ---- height fields ----

// The one sample format: a signed 16-bit height, then two bytes whose low
// seven bits are the material indices of the cell's two triangles.
enum HeightFieldFormat
{
    kHeightFieldS16TM = 1,
};

struct HeightFieldDesc
{
    uint32_t nbRows;
    uint32_t nbColumns;
    uint32_t format;
    // Bytes from one sample to the next; samples are row by row (a row is
    // one x, its columns run along z).
    uint32_t sampleStride;
    const void* samples;
    float verticalExtent;
    float thickness;
    float convexEdgeThreshold;
    uint32_t flags;

    HeightFieldDesc();
    // At least 2 x 2 samples of the known format, a stride of 4 or more and
    // fewer than 2^28 samples.
    bool IsValid() const;
};

// ---- cooking ----

// The byte stream cooking writes into and mesh creation reads back. Values
// travel byte for byte in the machine's order. A read past the stream's
// data copies nothing, answers 0 from the typed reads and is reported by
// ReadBuffer and by HasReadPastEnd.
class Stream
{
public:
    virtual ~Stream() {}
    virtual uint8_t ReadU8() = 0;
    virtual uint16_t ReadU16() = 0;
    virtual uint32_t ReadU32() = 0;
    virtual float ReadFloat() = 0;
    virtual double ReadDouble() = 0;
    virtual bool ReadBuffer(void* destination, uint32_t size) = 0;
    virtual bool HasReadPastEnd() const = 0;
    virtual Stream& WriteU8(uint8_t value) = 0;
    virtual Stream& WriteU16(uint16_t value) = 0;
    virtual Stream& WriteU32(uint32_t value) = 0;
    virtual Stream& WriteFloat(float value) = 0;
    virtual Stream& WriteDouble(double value) = 0;
    virtual Stream& WriteBuffer(const void* source, uint32_t size) = 0;
};

enum TriangleMeshFlags
{
    // The triangles wind the other way: their normals point inwards.
    kMeshFlipNormals = 1,
    kMesh16BitIndices = 2,
};

enum ConvexMeshFlags
{
    // The hull is computed from the points.
    kConvexComputeHull = 1,
};

struct TriangleMeshDesc
{
    uint32_t numVertices;
    uint32_t numTriangles;
    uint32_t pointStrideBytes;
    uint32_t triangleStrideBytes;
    const void* points;
    const void* triangles;
    uint32_t flags;
    // Not a height field: axis 255, extent 0.
    uint8_t heightFieldVerticalAxis;
    float heightFieldVerticalExtent;
    float convexEdgeThreshold;

    TriangleMeshDesc();
    // 16-bit triangles of three indices, each naming a vertex.
    bool IsValid() const;
};

struct ConvexMeshDesc
{
    uint32_t numVertices;
    uint32_t pointStrideBytes;
    const void* points;
    uint32_t flags;

    ConvexMeshDesc();
    bool IsValid() const;
};

// Write the cooked form of the mesh into the stream; false, with the reason
// logged and nothing written, when the descriptor is not valid (or the
// points span no volume, for a hull).
bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream);
bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream);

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
    // The actor's body sweeps a sphere of half the shape's smallest size
    // along fast moves (continuous collision).
    kShapeSweptSphere = 0x40000000,
    // A capsule that stands for a segment swept along the shape's y axis
    // from `height` behind its origin to the origin; each step the segment
    // is cast from its start and what it crosses pushes back from the hit
    // point. A trigger keeps the volume of the capsule over that segment.
    kShapeSweptCapsule = 0x20000000,
};

// Flags of a dynamic actor's body.
enum BodyFlags
{
    kBodyDisableGravity = 1,
    kBodyFrozenPositionX = 2,
    kBodyFrozenPositionY = 4,
    kBodyFrozenPositionZ = 8,
    kBodyFrozenRotationX = 16,
    kBodyFrozenRotationY = 32,
    kBodyFrozenRotationZ = 64,
    kBodyFrozen = 0x7E,
    kBodyKinematic = 128,
    kBodyDefaultFlags = 0x900,
};

enum ActorFlags
{
    kActorDisableCollision = 1,
    kActorForceConeFriction = 32,
};

enum ForceMode
{
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kSmoothImpulse = 3,
    kSmoothVelocityChange = 4,
    kAcceleration = 5,
};

// Sweep selection: static shapes, dynamic shapes, all hits instead of the
// closest.
enum SweepFlags
{
    kSweepStatics = 1,
    kSweepDynamics = 2,
    kSweepAllHits = 8,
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
    // Convex and triangle mesh shapes: the cooked mesh of the kind
    // (MeshShapeFlags). The shape keeps the mesh alive.
    CollisionMesh* mesh;
    uint32_t meshFlags;
    // Height-field shapes: the field (the shape keeps it alive), the world
    // size of one height unit, of one row step (x) and of one column step (z),
    // and the material bits above the seven the samples carry.
    HeightField* heightField;
    float heightScale;
    float rowScale;
    float columnScale;
    uint16_t materialIndexHighBits;
    uint16_t holeMaterial;
    // Wheel shapes: the radius above, and the suspension travel, spring,
    // tire curves, wheel mass and drive.
    float suspensionTravel;
    SpringDesc suspension;
    TireFunctionDesc longitudalTireForceFunction;
    TireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass;
    uint32_t wheelFlags;
    float motorTorque;
    float brakeTorque;
    float steerAngle;

    explicit ShapeDesc(ShapeType shapeType);
    // Finite, non-negative dimensions; group below 32.
    bool IsValid() const;
};

// The simulated state of a dynamic actor. A value of -1 for the maximum
// angular velocity or a sleep velocity stands for the kit-wide setting.
struct BodyDesc
{
    // The mass frame (centre of mass and principal axes) in actor space.
    Pose massLocalPose;
    Vector3f massSpaceInertia;
    float mass;
    Vector3f linearVelocity;
    Vector3f angularVelocity;
    float wakeUpCounter;
    float linearDamping;
    float angularDamping;
    float maxAngularVelocity;
    float ccdMotionThreshold;
    uint32_t flags;
    float sleepLinearVelocity;
    float sleepAngularVelocity;
    float sleepEnergyThreshold;
    float sleepDamping;
    float contactReportThreshold;
    int solverIterationCount;

    BodyDesc();
    bool IsValid() const;
};

struct ActorDesc
{
    Pose globalPose;
    // Without a body: zero mass makes a static actor that never moves by
    // simulation; a mass (or kinematic) makes a simple dynamic one.
    float mass;
    bool kinematic;
    // A dynamic actor with this body state; mass and kinematic are unused.
    const BodyDesc* body;
    uint32_t flags;
    std::vector<ShapeDesc> shapes;
    uint16_t group;
    void* userData;

    ActorDesc() : mass(0.0f), kinematic(false), body(nullptr), flags(0), group(0), userData(nullptr) {}
};

// ---- joints ----

enum JointType
{
    kRevoluteJoint = 1,
    kDistanceJoint = 6,
    kD6Joint = 9,
};

enum JointState
{
    kJointUnbound = 0,
    kJointSimulating = 1,
    kJointBroken = 2,
};

enum RevoluteJointFlags
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
};

enum DistanceJointFlags
{
    kDistanceMaxEnabled = 1,
    kDistanceMinEnabled = 2,
    kDistanceSpringEnabled = 4,
};

enum D6Motion
{
    kMotionLocked = 0,
    kMotionLimited = 1,
    kMotionFree = 2,
};

enum D6JointFlags
{
    kD6SlerpDrive = 1,
    kD6Gearing = 2,
};

enum D6DriveType
{
    kDrivePosition = 1,
    kDriveVelocity = 2,
};

struct JointLimitDesc
{
    float value, restitution, hardness;
};

struct JointLimitPairDesc
{
    JointLimitDesc low, high;
};

struct MotorDesc
{
    float velTarget, maxForce;
    int freeSpin;
};

struct JointLimitSoftDesc
{
    float value, restitution, spring, damping;
};

struct JointLimitSoftPairDesc
{
    JointLimitSoftDesc low, high;
};

struct JointDriveDesc
{
    int driveType;
    float spring, damping, forceLimit;
};

// The head every joint kind shares. Frames are in the actors' spaces (the
// world for a missing actor): the anchor, the primary axis and a normal
// perpendicular to it.
struct JointDesc
{
    int type;
    Actor* actor[2];
    Vector3f localNormal[2];
    Vector3f localAxis[2];
    Vector3f localAnchor[2];
    float maxForce;
    float maxTorque;
    float solverExtrapolationFactor;
    int useAccelerationSpring;
    void* userData;
    const char* name;
    uint32_t jointFlags;

    // The checks of the head, after the kind's own.
    bool IsValid() const;

protected:
    explicit JointDesc(int jointType);
    bool IsHeadValid() const;
};

struct RevoluteJointDesc : JointDesc
{
    JointLimitPairDesc limit;
    MotorDesc motor;
    SpringDesc spring;
    float projectionDistance;
    float projectionAngle;
    uint32_t flags;
    int projectionMode;

    RevoluteJointDesc();
    bool IsKindValid() const;
};

struct DistanceJointDesc : JointDesc
{
    float maxDistance;
    float minDistance;
    SpringDesc spring;
    uint32_t flags;

    DistanceJointDesc();
    bool IsKindValid() const;
};

struct D6JointDesc : JointDesc
{
    int xMotion, yMotion, zMotion;
    int swing1Motion, swing2Motion, twistMotion;
    JointLimitSoftDesc linearLimit;
    JointLimitSoftDesc swing1Limit;
    JointLimitSoftDesc swing2Limit;
    JointLimitSoftPairDesc twistLimit;
    JointDriveDesc xDrive, yDrive, zDrive;
    JointDriveDesc swingDrive, twistDrive, slerpDrive;
    Vector3f drivePosition;
    Quaternionf driveOrientation;
    Vector3f driveLinearVelocity;
    Vector3f driveAngularVelocity;
    int projectionMode;
    float projectionDistance;
    float projectionAngle;
    float gearRatio;
    uint32_t flags;

    D6JointDesc();
    bool IsKindValid() const;
};

// Told from Scene::FetchResults when a joint's force or torque passed its
// limit; true lets the scene release the joint at once.
class JointBreakReport
{
public:
    virtual ~JointBreakReport() {}
    virtual bool OnJointBreak(float breakingImpulse, Joint& joint) = 0;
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

// A cooked mesh made from a stream by the SDK: a triangle surface or a
// convex hull, in the space of the points it was cooked from. Shapes that
// use it hold a reference; a release while shapes still use it takes
// effect when the last of them goes.
class CollisionMesh
{
public:
    bool IsConvex() const { return m_Convex; }
    // Triangle surfaces: the points and 16-bit triangles as cooked (already
    // wound the other way when cooked with flipped normals). Hulls: the
    // hull's points, no triangles.
    int GetVertexCount() const { return int(m_Points.size()); }
    int GetTriangleCount() const { return int(m_Triangles.size() / 3); }
    const Vector3f* GetVertices() const { return m_Points.data(); }
    const uint16_t* GetTriangles() const { return m_Triangles.data(); }
    uint32_t GetFlags() const { return m_Flags; }
    int GetReferenceCount() const { return m_References; }

    struct Backend;
    Backend& GetBackend() const { return *m_Backend; }

private:
    friend class SDK;
    friend class Shape;
    CollisionMesh();
    ~CollisionMesh();
    bool Load(Stream& stream);
    void AddReference() { m_References++; }
    void RemoveReference();

    bool m_Convex;
    bool m_Released;
    int m_References;
    uint32_t m_Flags;
    std::vector<Vector3f> m_Points;
    std::vector<uint16_t> m_Triangles;
    Backend* m_Backend;
};

// A grid of heights made by the SDK. Its shapes read the samples in place: a
// block modify shows in them at once, a reload rebuilds them.
class HeightField
{
public:
    uint32_t GetNbRows() const { return m_Rows; }
    uint32_t GetNbColumns() const { return m_Columns; }
    int16_t GetHeight(uint32_t row, uint32_t column) const { return m_Heights[column * m_Rows + row]; }
    uint8_t GetMaterialIndex0(uint32_t row, uint32_t column) const { return m_Materials[2 * (column * m_Rows + row)]; }
    float GetConvexEdgeThreshold() const { return m_ConvexEdgeThreshold; }
    int GetReferenceCount() const { return int(m_Users.size()); }
    // Replaces every sample (the size may change); false, nothing changed,
    // for an invalid description.
    bool LoadFromDesc(const HeightFieldDesc& desc);
    // Replaces the samples of the block whose first sample is (startRow,
    // startColumn) and whose size is the description's; false, nothing
    // changed, when the block is invalid or reaches past the field.
    bool ModifySamples(uint32_t startRow, uint32_t startColumn, const HeightFieldDesc& block);
    // The samples as the shapes read them: rows fastest.
    const int16_t* GetHeightData() const { return m_Heights.data(); }

private:
    friend class SDK;
    friend class Shape;
    HeightField() : m_Rows(0), m_Columns(0), m_ConvexEdgeThreshold(0.0f), m_Released(false) {}
    void AddUser(Shape& shape) { m_Users.push_back(&shape); }
    void RemoveUser(Shape& shape);

    uint32_t m_Rows;
    uint32_t m_Columns;
    float m_ConvexEdgeThreshold;
    bool m_Released;
    std::vector<int16_t> m_Heights;
    std::vector<uint8_t> m_Materials;
    std::vector<Shape*> m_Users;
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
    // Mesh shapes: their cooked mesh and flags.
    CollisionMesh* GetMesh() const { return m_Desc.mesh; }
    uint32_t GetMeshFlags() const { return m_Desc.meshFlags; }
    HeightField* GetHeightField() const { return m_Desc.heightField; }

    void SetFlag(uint32_t flag, bool value);
    void SetGroup(uint16_t group);
    void SetMaterialIndex(uint16_t index) { m_Desc.materialIndex = index; }
    void SetUserData(void* data) { m_Desc.userData = data; }
    void SetLocalPose(const Pose& pose);
    // Places the shape in the world: the local pose follows its actor's.
    void SetGlobalPose(const Pose& pose);
    void SetDimensions(const Vector3f& halfExtents);
    void SetRadius(float radius);
    void SetHeight(float height);

    // Wheel shapes; other shapes ignore these and answer 0.
    void SetSuspensionTravel(float travel);
    float GetSuspensionTravel() const { return m_Desc.suspensionTravel; }
    void SetSuspension(const SpringDesc& spring) { m_Desc.suspension = spring; }
    void SetLongitudalTireForceFunction(const TireFunctionDesc& curve) { m_Desc.longitudalTireForceFunction = curve; }
    void SetLateralTireForceFunction(const TireFunctionDesc& curve) { m_Desc.lateralTireForceFunction = curve; }
    void SetInverseWheelMass(float inverseMass);
    void SetMotorTorque(float torque) { m_Desc.motorTorque = torque; }
    float GetMotorTorque() const { return m_Desc.motorTorque; }
    void SetBrakeTorque(float torque) { m_Desc.brakeTorque = torque; }
    float GetBrakeTorque() const { return m_Desc.brakeTorque; }
    // Radians about the wheel's local y axis.
    void SetSteerAngle(float angle) { m_Desc.steerAngle = angle; }
    float GetSteerAngle() const { return m_Desc.steerAngle; }
    // Radians per second about the axle.
    float GetAxleSpeed() const { return m_AxleSpeed; }
    // The shape the wheel stands on after the last step, with the contact;
    // null when it touches nothing.
    Shape* GetContact(WheelContactData& contact) const;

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
    friend class HeightField;
    Shape(Actor& actor, const ShapeDesc& desc);
    ~Shape();
    void Rebuild();
    // A wheel's suspension and tire forces for a step of dt.
    void StepWheel(float dt);

    Actor* m_Actor;
    ShapeDesc m_Desc;
    Backend* m_Backend;
    float m_AxleSpeed;
    Shape* m_ContactShape;
    WheelContactData m_Contact;
};

class Actor
{
public:
    Scene& GetScene() const { return *m_Scene; }
    void* GetUserData() const { return m_UserData; }
    bool IsDynamic() const { return m_HasBody || m_Mass > 0.0f || m_Kinematic; }
    // Made with a body descriptor: every body operation below applies.
    bool HasBody() const { return m_HasBody; }
    int GetShapeCount() const { return int(m_Shapes.size()); }
    Shape* GetShape(int index) const { return m_Shapes[index]; }
    uint16_t GetGroup() const { return m_Group; }
    void SetGroup(uint16_t group) { m_Group = group; }
    uint32_t GetFlags() const { return m_Flags; }
    void RaiseActorFlag(uint32_t flag) { m_Flags |= flag; }
    void ClearActorFlag(uint32_t flag) { m_Flags &= ~flag; }

    Pose GetGlobalPose() const;
    void SetGlobalPose(const Pose& pose);
    void SetGlobalPosition(const Vector3f& position);
    void SetGlobalOrientation(const Quaternionf& rotation);
    // Kinematic actors reach these at the next step, moving what they push.
    void MoveGlobalPose(const Pose& pose);
    void MoveGlobalPosition(const Vector3f& position);
    void MoveGlobalOrientation(const Quaternionf& rotation);

    Vector3f GetLinearVelocity() const;
    void SetLinearVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetLocalPointVelocity(const Vector3f& localPoint) const;
    bool IsSleeping() const;
    // The counter is the time the actor stays awake while at rest.
    void WakeUp(float wakeCounter = kDefaultWakeCounter);
    void PutToSleep();
    float GetWakeCounter() const;
    static constexpr float kDefaultWakeCounter = 20.0f * 0.02f;

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    // Recomputes the inertia from the shapes, keeping the total mass.
    void UpdateMassFromShapes(float totalMass);
    // Mass frame and inertia from the shapes' volumes: a total mass above 0
    // is spread over them, else each gets density times its volume.
    void UpdateMassFromShapes(float density, float totalMass);
    Pose GetCMassLocalPose() const { return m_Body.massLocalPose; }
    Vector3f GetCMassGlobalPosition() const;
    void SetCMassOffsetLocalPosition(const Vector3f& position);
    void SetCMassOffsetLocalOrientation(const Quaternionf& rotation);
    Vector3f GetMassSpaceInertiaTensor() const { return m_Body.massSpaceInertia; }
    void SetMassSpaceInertiaTensor(const Vector3f& inertia);

    uint32_t GetBodyFlags() const { return m_Body.flags; }
    void RaiseBodyFlag(uint32_t flags);
    void ClearBodyFlag(uint32_t flags);
    float GetLinearDamping() const { return m_Body.linearDamping; }
    void SetLinearDamping(float damping) { m_Body.linearDamping = damping; }
    float GetAngularDamping() const { return m_Body.angularDamping; }
    void SetAngularDamping(float damping) { m_Body.angularDamping = damping; }
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float value) { m_Body.maxAngularVelocity = value; }
    float GetSleepLinearVelocity() const;
    void SetSleepLinearVelocity(float value);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float value);
    int GetSolverIterationCount() const { return m_Body.solverIterationCount; }
    void SetSolverIterationCount(int count) { m_Body.solverIterationCount = count; }
    float GetCCDMotionThreshold() const { return m_Body.ccdMotionThreshold; }
    void SetCCDMotionThreshold(float threshold);
    // The full present state, as a later actor would be made with it.
    void SaveBodyToDesc(BodyDesc& desc) const;

    // Forces of kinematic or static actors are ignored. The smooth modes
    // spread their impulse or velocity change over the next step, as a force
    // of that step: the velocity changes during the step, not at the call.
    void AddForce(const Vector3f& force, ForceMode mode, bool wakeUp = true);
    void AddLocalForce(const Vector3f& force, ForceMode mode, bool wakeUp = true);
    void AddTorque(const Vector3f& torque, ForceMode mode, bool wakeUp = true);
    void AddLocalTorque(const Vector3f& torque, ForceMode mode, bool wakeUp = true);
    void AddForceAtPos(const Vector3f& force, const Vector3f& position, ForceMode mode, bool wakeUp = true);
    // The mass a push at the world point along the unit direction meets:
    // the body's mass less what turning it gives way.
    float GetEffectiveMass(const Vector3f& worldPoint, const Vector3f& direction) const;

    // Every shape of the actor swept along motion against the others' shapes
    // (SweepFlags); hits appended nearest first, at most maxHits.
    int LinearSweep(const Vector3f& motion, uint32_t flags, int maxHits, std::vector<SweepHit>& hits) const;

    // Null when the descriptor is not valid.
    Shape* CreateShape(const ShapeDesc& desc);
    void ReleaseShape(Shape& shape);

    struct Backend;
    Backend& GetBackend() const { return *m_Backend; }
    uint32_t GetSerial() const { return m_Serial; }

private:
    friend class Scene;
    friend class Shape;
    friend class Joint;
    Actor(Scene& scene, const ActorDesc& desc, uint32_t serial);
    ~Actor();
    void RebuildBody();
    void ApplyBodySettings();
    void ApplyMassFrame();
    float KitMass() const;

    Scene* m_Scene;
    void* m_UserData;
    float m_Mass;
    bool m_Kinematic;
    bool m_HasBody;
    uint16_t m_Group;
    uint32_t m_Flags;
    uint32_t m_Serial;
    BodyDesc m_Body;
    // Smooth impulses waiting for the next step (linear, angular).
    Vector3f m_SmoothImpulse;
    Vector3f m_SmoothAngularImpulse;
    float m_WakeCounter;
    bool m_HasMoveTarget;
    Pose m_MoveTarget;
    std::vector<Shape*> m_Shapes;
    std::vector<Joint*> m_Joints;
    Backend* m_Backend;
};

class Joint
{
public:
    int GetType() const { return m_Type; }
    JointState GetState() const { return m_State; }
    void* GetUserData() const { return Desc().userData; }
    Scene& GetScene() const { return *m_Scene; }
    Actor* GetActor(int side) const { return Desc().actor[side]; }

    // Writes the joint's description into desc when desc is of its kind.
    void SaveToDesc(JointDesc& desc) const;
    // Refused (false, joint unchanged) when desc is of another kind, not
    // valid, or the joint is broken.
    bool LoadFromDesc(const JointDesc& desc);
    void SetBreakable(float maxForce, float maxTorque);

    // Revolute joints.
    void SetLimits(const JointLimitPairDesc& limits);
    void SetMotor(const MotorDesc& motor);
    void SetSpring(const SpringDesc& spring);
    uint32_t GetFlags() const;
    void SetFlags(uint32_t flags);
    // Of side 0 against side 1 about the axis: radians, radians per second.
    float GetAngle() const;
    float GetVelocity() const;

    // Six-degree joints: the drives' targets.
    void SetDrivePosition(const Vector3f& position);
    void SetDriveOrientation(const Quaternionf& orientation);
    void SetDriveLinearVelocity(const Vector3f& velocity);
    void SetDriveAngularVelocity(const Vector3f& velocity);

    struct Backend;

private:
    friend class Scene;
    friend class Actor;
    Joint(Scene& scene, const JointDesc& desc);
    ~Joint();
    const JointDesc& Desc() const;
    JointDesc& Desc();
    void Store(const JointDesc& desc);
    // The simulation's constraint, made again from the description.
    void Bind();
    void Unbind();
    void ApplySettings();
    // A six-degree joint's angular soft limits and the drive springs they
    // share the constraint's axis springs with.
    bool AngularLimitIsSoft(int axis) const;
    void SetDriveSpring(int axis);
    void ApplyAngularSoftLimits();
    void BeforeStep(float dt);
    // Projection: after a step, a joint whose anchors drifted further apart
    // than its projection distance moves its body back to that distance.
    void Project();
    // The force and torque the joint carried in the last step.
    void MeasureLoad(float& force, float& torque) const;
    // An actor of the joint goes away: the joint stops acting.
    void ForgetActor(const Actor& actor);

    Scene* m_Scene;
    int m_Type;
    JointState m_State;
    RevoluteJointDesc m_Revolute;
    DistanceJointDesc m_Distance;
    D6JointDesc m_D6;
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

    // Null, with an error logged, when the descriptor is not valid.
    Joint* CreateJoint(const JointDesc& desc);
    void ReleaseJoint(Joint& joint);
    int GetJointCount() const { return int(m_Joints.size()); }
    void SetJointBreakReport(JointBreakReport* report) { m_JointBreakReport = report; }
    JointBreakReport* GetJointBreakReport() const { return m_JointBreakReport; }

    // Null, with an error logged, when the descriptor is not valid. The
    // cloths are stepped with the scene, after its bodies.
    Cloth* CreateCloth(const ClothDesc& desc);
    void ReleaseCloth(Cloth& cloth);
    int GetClothCount() const { return int(m_Cloths.size()); }
    // A cloth scene's step of a rendered frame: the gravity and every
    // cloth's external acceleration scaled, one step of dt, the results
    // fetched. Touches this scene and its cloths only, so the scenes may be
    // stepped on several threads at once.
    void StepClothFrame(const Vector3f& gravity, float scale, float dt);
    Cloth* GetCloth(int index) const { return m_Cloths[size_t(index)]; }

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
    // The shapes of skip, when given, are passed through.
    bool RaycastClosestShape(const Vector3f& origin, const Vector3f& unitDirection, float distance, uint32_t groupMask,
                             RaycastHit& hit, const Actor* skip = nullptr) const;
    bool RaycastAnyShape(const Vector3f& origin, const Vector3f& unitDirection, float distance,
                         uint32_t groupMask) const;
    int RaycastAllShapes(const Vector3f& origin, const Vector3f& unitDirection, float distance, uint32_t groupMask,
                         RaycastReport& report) const;
    // A capsule between p1 and p2 (a sphere when they meet) swept along
    // motion; hits are appended, at most maxHits, nearest first.
    // The shapes of skip, when given, are passed through.
    int CapsuleSweep(const Vector3f& p1, const Vector3f& p2, float radius, const Vector3f& motion, uint32_t groupMask,
                     int maxHits, std::vector<SweepHit>& hits, const Actor* skip = nullptr) const;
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
    friend class Cloth;
    friend class Actor;
    friend class Shape;
    friend class Joint;
    explicit Scene(const SDK& sdk);
    ~Scene();
    void ForgetShape(Shape& shape);
    void BeforeStep(float dt);
    void AfterStep(float dt);

    const SDK* m_SDK;
    std::vector<Actor*> m_Actors;
    std::vector<Joint*> m_Joints;
    std::vector<Material*> m_Materials;
    std::vector<Cloth*> m_Cloths;
    JointBreakReport* m_JointBreakReport;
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

    // Meshes from cooked data read at the stream's position; null, with the
    // reason logged, when the data are not a cooked mesh of the kind.
    CollisionMesh* CreateTriangleMesh(Stream& stream);
    CollisionMesh* CreateConvexMesh(Stream& stream);
    // A cloth mesh from cooked data; null, with the reason logged, when the
    // data are not a cooked cloth mesh.
    ClothMesh* CreateClothMesh(Stream& stream);
    static void ReleaseClothMesh(ClothMesh& mesh);
    // Meshes do not depend on the SDK that made them: they may be released
    // after it.
    static void ReleaseTriangleMesh(CollisionMesh& mesh) { ReleaseMesh(mesh); }
    static void ReleaseConvexMesh(CollisionMesh& mesh) { ReleaseMesh(mesh); }
    // Null, with the reason logged, for an invalid description. Released
    // fields go when their last shape does.
    HeightField* CreateHeightField(const HeightFieldDesc& desc);
    static void ReleaseHeightField(HeightField& field);
    // The SDK that exists (the last one created and not yet released), for
    // the engine's mesh services; null when there is none.
    static SDK* GetInstance();

    // Kit-wide settings.
    float skinWidth;
    float bounceThreshold;
    float sleepLinearVelocitySquared;
    float sleepAngularVelocitySquared;
    float maxAngularVelocity;

private:
    SDK();
    ~SDK();
    static void ReleaseMesh(CollisionMesh& mesh);
    std::vector<Scene*> m_Scenes;
};

} // namespace PhysicsKit
