#pragma once

// Where in the emitter a new particle starts and which way it moves: in or
// on a sphere or hemisphere, in a cone's base, rim, volume or wall, in a
// box, or on a mesh. It moves the start position by its offset and replaces
// the start direction, keeping the speed.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;

enum ParticleShapeType
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemisphere = 2,
    kShapeHemisphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
};

// What mesh placement copies from the mesh, so emission never touches it.
struct ShapeMeshVertex
{
    Vector3f position;
    Vector3f normal;    // zero without normals
    ColorRGBA32 colour; // opaque white without colours
};

struct ShapeMeshTriangle
{
    float area;
    UInt16 index0, index1, index2;
};

struct ShapeMeshSample
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 colour;
};

class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule();

    SInt32 type;
    float radius;
    float angle;
    float length;
    float boxX, boxY, boxZ;
    SInt32 placementMode;
    PPtr<Mesh> m_Mesh;
    // The bound mesh's local box (of its first sub-mesh), for the bounds.
    AABB meshBounds;
    bool hasMeshBounds = false;
    bool randomDirection;
    ParticleRandom random;

    // Mesh placement: the mesh m_Mesh resolved to (null once destroyed), its
    // caches (triangles of the first sub-mesh, largest first) and the
    // module's entry in the mesh's user list.
    Mesh* mesh = nullptr;
    dynamic_array<ShapeMeshVertex> vertexCache;
    dynamic_array<ShapeMeshTriangle> triangleCache;
    float totalArea = 0.0f;
    LinkedListElement<Object> meshUser;

    // owner: the system the mesh tells about its changes.
    void AwakeFromLoad(Object* owner, const ParticleSystemPlaybackSettings& settings);
    void RebuildMeshCache();
    void DropMesh();
    ShapeMeshSample SampleMeshVertex(ParticleRandom& generator) const;
    ShapeMeshSample SampleMeshTriangle(ParticleRandom& generator, bool onEdge) const;

    void ResetSeed(const ParticleSystemPlaybackSettings& settings);
    // Drops or rebuilds the cached data of the bound mesh.
    void ClearMeshData();
    void BindMesh();
    void Start(const ParticleSystemState& state, ParticleSystemParticles& particles, const Matrix4x4f& matrix,
               size_t from);
    static void ApplySample(const Matrix4x4f& matrix, const Vector3f& scale, ParticleSystemParticles& particles,
                            size_t index, const Vector3f& position, Vector3f direction, ParticleRandom& generator,
                            bool randomDirection);
    void CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& scale, float nearReach,
                                   float farReach) const;

    static const char* GetTypeString() { return "ShapeModule"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
    }
    void CheckConsistency();
};
