#pragma once

// The physics kit's cloth: cooked cloth meshes and the cloths a scene
// simulates over them (ClothKit.cpp).

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
class Cloth;
class ClothMesh;

enum ClothMeshFlags
{
    kClothMesh16BitIndices = 2,
    // The cooked mesh may be torn by a cloth made from it.
    kClothMeshTearable = 0x100,
};

// The surface a cloth is cooked from: points and 16-bit triangles.
struct ClothMeshDesc
{
    uint32_t numVertices;
    uint32_t numTriangles;
    uint32_t pointStrideBytes;
    uint32_t triangleStrideBytes;
    const void* points;
    const void* triangles;
    uint32_t flags;

    ClothMeshDesc();
    // At least one triangle of three indices naming vertices, 16-bit
    // indices, strides that hold their elements.
    bool IsValid() const;
};

// Writes the cooked cloth mesh; false, with the reason logged and nothing
// written, when the descriptor is not valid or a point is not finite.
bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream);

// A cooked cloth surface. Cloths made from it keep it alive: released while
// a cloth uses it, it goes when the last such cloth does.
class ClothMesh
{
public:
    int GetVertexCount() const { return int(m_Points.size()); }
    int GetTriangleCount() const { return int(m_Triangles.size() / 3); }
    const Vector3f* GetVertices() const { return m_Points.data(); }
    const uint16_t* GetTriangles() const { return m_Triangles.data(); }
    uint32_t GetFlags() const { return m_Flags; }
    int GetReferenceCount() const { return m_References; }

private:
    friend class SDK;
    friend class Cloth;
    ClothMesh() : m_Released(false), m_References(0), m_Flags(0) {}
    bool Load(Stream& stream);
    void AddReference() { m_References++; }
    void RemoveReference();

    bool m_Released;
    int m_References;
    uint32_t m_Flags;
    std::vector<Vector3f> m_Points;
    std::vector<uint16_t> m_Triangles;
};

// Bits of a cloth's flags word.
enum ClothFlags
{
    kClothPressure = 0x1,
    // Not simulated: the cloth keeps its place.
    kClothStatic = 0x2,
    // No collision with the scene's shapes.
    kClothDisableCollision = 0x4,
    kClothSelfCollision = 0x8,
    kClothGravity = 0x20,
    kClothBending = 0x40,
    kClothDamping = 0x100,
    // Collisions push the dynamic bodies the cloth touches.
    kClothCollisionTwoWay = 0x200,
    kClothTearable = 0x1000,
};

enum ClothAttachmentFlags
{
    kClothAttachmentTwoWay = 0x1,
    kClothAttachmentTearable = 0x2,
};

enum ClothMeshDataFlags
{
    kClothMeshData16BitIndices = 1,
};

// The engine's buffers the cloth writes each simulated state into: world
// positions and normals, the triangle list (rewritten when the cloth tears)
// and, per vertex, the vertex it was torn from. The kit never writes past a
// buffer's maximum; the counts it writes are within them.
struct ClothMeshData
{
    void* positions;
    void* normals;
    uint32_t positionStrideBytes;
    uint32_t normalStrideBytes;
    uint32_t maxVertices;
    int32_t* numVerticesPtr;
    void* indices;
    uint32_t indexStrideBytes;
    uint32_t maxIndices;
    uint32_t* numIndicesPtr;
    void* parentIndices;
    uint32_t parentIndexStrideBytes;
    uint32_t maxParentIndices;
    uint32_t* numParentIndicesPtr;
    uint32_t flags;

    ClothMeshData();
};

// How far a skinned vertex may leave its skin position (maxDistance), and
// the sphere inside the body it is kept out of: of collisionSphereRadius,
// centred collisionSphereDistance + radius behind the skin position along
// its normal. maxDistanceBias is kept but does not act.
struct ClothConstraintCoefficients
{
    float maxDistance;
    float maxDistanceBias;
    float collisionSphereRadius;
    float collisionSphereDistance;
};

struct ClothDesc
{
    ClothMesh* clothMesh;
    ClothMeshData meshData;
    Pose globalPose;
    float thickness;
    float selfCollisionThickness;
    float density;
    float bendingStiffness;
    float stretchingStiffness;
    float hardStretchLimitationFactor;
    float dampingCoefficient;
    float friction;
    float pressure;
    // Edges tear past this multiple of their rest length; attachments past
    // the attachment's.
    float tearFactor;
    float attachmentTearFactor;
    float collisionResponseCoefficient;
    float attachmentResponseCoefficient;
    float toFluidResponseCoefficient;
    float fromFluidResponseCoefficient;
    float minAdhereVelocity;
    uint32_t solverIterations;
    uint32_t hierarchicalSolverIterations;
    Vector3f externalAcceleration;
    Vector3f windAcceleration;
    float wakeUpCounter;
    // -1: the kit-wide setting.
    float sleepLinearVelocity;
    uint16_t collisionGroup;
    uint32_t groupsMask[4];
    uint16_t forceFieldMaterial;
    Vector3f validBoundsMin;
    Vector3f validBoundsMax;
    float relativeGridSpacing;
    uint32_t flags;
    void* userData;
    const char* name;
    void* compartment;

    ClothDesc();
    // A cloth mesh, position and index buffers that hold it, a positive
    // density, stiffness and coefficients within 0..1, at least one solver
    // iteration; all finite.
    bool IsValid() const;
};

// A cloth: particles joined along the cooked surface's edges, stepped with
// its scene, writing every simulated state into the engine's buffers.
class Cloth
{
public:
    Scene& GetScene() const { return *m_Scene; }
    ClothMesh* GetClothMesh() const { return m_Mesh; }
    void* GetUserData() const { return m_Desc.userData; }
    uint32_t GetFlags() const { return m_Desc.flags; }
    void SetFlags(uint32_t flags);
    float GetBendingStiffness() const { return m_Desc.bendingStiffness; }
    void SetBendingStiffness(float value);
    float GetStretchingStiffness() const { return m_Desc.stretchingStiffness; }
    void SetStretchingStiffness(float value);
    float GetDampingCoefficient() const { return m_Desc.dampingCoefficient; }
    void SetDampingCoefficient(float value);
    float GetThickness() const { return m_Desc.thickness; }
    void SetThickness(float value) { m_Desc.thickness = value; }
    float GetSelfCollisionThickness() const { return m_Desc.selfCollisionThickness; }
    void SetSelfCollisionThickness(float value) { m_Desc.selfCollisionThickness = value; }
    float GetFriction() const { return m_Desc.friction; }
    void SetFriction(float value) { m_Desc.friction = value; }
    float GetPressure() const { return m_Desc.pressure; }
    void SetPressure(float value);
    float GetCollisionResponseCoefficient() const { return m_Desc.collisionResponseCoefficient; }
    void SetCollisionResponseCoefficient(float value) { m_Desc.collisionResponseCoefficient = value; }
    float GetTearFactor() const { return m_Desc.tearFactor; }
    void SetTearFactor(float value) { m_Desc.tearFactor = value; }
    float GetAttachmentTearFactor() const { return m_Desc.attachmentTearFactor; }
    void SetAttachmentTearFactor(float value) { m_Desc.attachmentTearFactor = value; }
    float GetAttachmentResponseCoefficient() const { return m_Desc.attachmentResponseCoefficient; }
    void SetAttachmentResponseCoefficient(float value) { m_Desc.attachmentResponseCoefficient = value; }
    float GetDensity() const { return m_Desc.density; }
    const Vector3f& GetExternalAcceleration() const { return m_Desc.externalAcceleration; }
    void SetExternalAcceleration(const Vector3f& acceleration) { m_Desc.externalAcceleration = acceleration; }

    // A sleeping cloth is not simulated until woken; it falls asleep by
    // itself once it rested for its wake counter.
    void WakeUp(float wakeCounter = Actor::kDefaultWakeCounter);
    void PutToSleep();
    bool IsSleeping() const { return m_Sleeping; }

    // Pins the vertices that lie inside the shape (within the thickness) to
    // it; they follow the shape from then on. ClothAttachmentFlags.
    void AttachToShape(Shape& shape, uint32_t flags);
    void DetachFromShape(Shape& shape);
    int GetAttachedVertexCount() const;

    // A push of the vertices within radius of position, at the next step.
    void AddDirectedForceAtPos(const Vector3f& position, const Vector3f& force, float radius, ForceMode mode);

    // Skinned cloths: the vertices moved to the positions (velocities
    // cleared), and the skin positions, normals and coefficients the
    // vertices are held to. Strides in bytes; one entry per vertex.
    void SetPositions(const void* positions, uint32_t strideBytes);
    void SetConstrainPositions(const void* positions, uint32_t strideBytes);
    void SetConstrainNormals(const void* normals, uint32_t strideBytes);
    void SetConstrainCoefficients(const ClothConstraintCoefficients* coefficients, uint32_t strideBytes);
    // The coefficients last set, one per particle (empty when none were).
    const std::vector<ClothConstraintCoefficients>& GetConstrainCoefficients() const;

    int GetNumberOfParticles() const;

    struct Backend;

private:
    friend class Scene;
    Cloth(Scene& scene, const ClothDesc& desc);
    ~Cloth();
    void Build();
    void Step(float dt);
    void Collide(float dt);
    void CollideSelf();
    void Tear();
    void WriteMeshData();
    void ForgetShape(const Shape& shape);

    Scene* m_Scene;
    ClothMesh* m_Mesh;
    ClothDesc m_Desc;
    bool m_Sleeping;
    float m_WakeCounter;
    Backend* m_Backend;
};
} // namespace PhysicsKit
