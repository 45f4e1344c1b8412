/*
 * Emits particles from the vertices or triangles of a mesh's first submesh. InitParticles gathers
 * transform and mesh data into an EmitFrame, picks one mode for the whole batch and checks the
 * mesh once, so the per-particle steps can read without further tests. Each path draws the energy,
 * chooses a point and perhaps a normal, and ends in InitParticleAtPoint, which sets position,
 * velocity and looks. When the mesh cannot be read, particles start at the emitter itself.
 */
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"

#include <cmath>
#include <cstring>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(MeshParticleEmitter, kMeshParticleEmitterClassID)
IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)

// What one emission needs of the emitter, the transform and the mesh.
struct MeshParticleEmitter::EmitFrame
{
    Vector3f velocity;
    Matrix3x3f rotation;
    Matrix4x4f scale;
    Matrix3x3f normalMatrix;
    float deltaTime = 0.0f;
    // Borrowed from the mesh's vertex data for a single InitParticles call. The normals stay null
    // when the mesh has none in float format.
    const UInt8* positions = nullptr;
    UInt32 positionStride = 0;
    const UInt8* normals = nullptr;
    UInt32 normalStride = 0;

    Vector3f Position(UInt32 i) const
    {
        Vector3f v;
        // Vertices are interleaved bytes with a stride, so a copy avoids alignment trouble. The
        // index is not checked here and must be below the vertex count; size_t keeps the offset
        // from wrapping at 32 bits.
        memcpy(&v, positions + size_t(i) * positionStride, sizeof(v));
        return v;
    }
    Vector3f Normal(UInt32 i) const
    {
        Vector3f v;
        memcpy(&v, normals + size_t(i) * normalStride, sizeof(v));
        return v;
    }
};

namespace
{
void HandMeshToEmitter(GameObject& gameObject, PPtr<Mesh> mesh)
{
    // Game objects without this emitter are passed over.
    if (MeshParticleEmitter* emitter = gameObject.QueryComponent<MeshParticleEmitter>())
        emitter->SetMesh(mesh);
}

bool IsDegenerate(const UInt16* indices, UInt32 k)
{
    // k is the last corner of a strip triangle and must be at least 2. Strips repeat an index to
    // join separate pieces, which yields triangles without area.
    const UInt16 a = indices[k - 2], b = indices[k - 1], c = indices[k];
    return a == b || b == c || a == c;
}
} // namespace

MeshParticleEmitter::MeshParticleEmitter(MemLabelId label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}

void MeshParticleEmitter::ListenToMeshFilters()
{
    SetMeshFilterMeshListener(HandMeshToEmitter);
}

void MeshParticleEmitter::Reset()
{
    // The mesh reference and the position of the systematic walk are kept.
    ParticleEmitter::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

void MeshParticleEmitter::InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                                        size_t first)
{
    EmitFrame frame;
    frame.velocity = velocity;
    frame.rotation = rotation;
    // Identity stands in when there is no transform, so points are then not scaled.
    frame.scale.SetIdentity();
    GameObject* go = GetGameObjectPtr();
    if (Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr)
        transform->GetWorldScaleMatrix(frame.scale);
    // Normals need the inverse transpose to stay perpendicular under uneven scale: with scale (2,
    // 1, 1) and no rotation, (1, 1, 0) becomes (0.5, 1, 0). InitParticleAtPoint restores unit
    // length.
    frame.normalMatrix = rotation * Matrix3x3f(frame.scale);
    frame.normalMatrix.InvertTranspose();
    frame.deltaTime = GetTimeManager().GetDeltaTime();
    EmitterFrameInfo& info = GetFrameInfo();

    Mesh* mesh = m_Mesh;
    const VertexData* vertexData = mesh != nullptr ? &mesh->GetVertexData() : nullptr;
    const UInt32 vertexCount = mesh != nullptr ? mesh->GetVertexCount() : 0;
    // Position() copies raw floats, so any other vertex format counts as having no positions.
    const bool hasPositions = vertexData != nullptr && vertexData->HasChannel(kVertexChannelPosition) &&
                              vertexData->GetChannelPointer(kVertexChannelPosition) != nullptr &&
                              vertexData->GetChannel(kVertexChannelPosition).format == kVertexFormatFloat32;
    if (hasPositions)
    {
        frame.positions = static_cast<const UInt8*>(vertexData->GetChannelPointer(kVertexChannelPosition));
        frame.positionStride = vertexData->GetChannelStride(kVertexChannelPosition);
        if (vertexData->HasChannel(kVertexChannelNormal) && vertexData->GetChannelPointer(kVertexChannelNormal) &&
            vertexData->GetChannel(kVertexChannelNormal).format == kVertexFormatFloat32)
        {
            frame.normals = static_cast<const UInt8*>(vertexData->GetChannelPointer(kVertexChannelNormal));
            frame.normalStride = vertexData->GetChannelStride(kVertexChannelNormal);
        }
    }
    const SubMesh* submesh = mesh != nullptr && mesh->GetSubMeshCount() > 0 ? &mesh->GetSubMesh(0) : nullptr;
    const bool usable = submesh != nullptr && submesh->indexCount != 0;

    // The default covers a missing mesh, no submesh and an empty one. kLeaveZero instead returns
    // before the loop, leaving the new particles and the bounding box untouched.
    enum { kAtEmitter, kSystematic, kList, kStrip, kRandomVertex, kLeaveZero } mode = kAtEmitter;
    const UInt16* indices = nullptr;
    if (usable)
    {
        // Systematic mode wins over triangle interpolation. The vertex count must not be zero,
        // because kRandomVertex takes a remainder by it.
        if (m_Systematic)
            mode = vertexCount > 0 ? kSystematic : kLeaveZero;
        else if (m_InterpolateTriangles)
        {
            if (submesh->topology == kTopologyTriangles)
                mode = kList;
            else if (submesh->topology == kTopologyTriangleStrip)
                mode = kStrip;
            else
                mode = kLeaveZero;
        }
        else
            mode = vertexCount > 0 ? kRandomVertex : kLeaveZero;
        // Vertices are read only from a mesh that has positions; triangles
        // only from index data that is there, holds a triangle and names
        // existing vertices. Anything else emits at the emitter.
        if (mode != kLeaveZero && !hasPositions)
            mode = kAtEmitter;
        if (mode == kList || mode == kStrip)
        {
            // In bytes, two per index: a submesh at byte 12 with 6 indices ends at 24, which must
            // fit in the index buffer. The sum is done in size_t so that it cannot wrap at 32 bits
            // on 64-bit platforms.
            const size_t end = size_t(submesh->firstByte) + size_t(submesh->indexCount) * 2;
            indices = end <= mesh->GetIndexBuffer().size() ? mesh->GetSubMeshIndices16(0) : nullptr;
            // Three indices are the least a triangle needs, and the strip search takes a remainder
            // by count - 2. Checking the index values once here spares a test for each particle.
            if (indices == nullptr || submesh->indexCount < 3 ||
                !mesh->IndicesBelow(vertexCount, indices, submesh->indexCount))
                mode = kAtEmitter;
        }
    }
    if (mode == kLeaveZero)
        return;

    for (size_t i = first; i < particles.size(); i++)
    {
        Particle& p = particles[i];
        switch (mode)
        {
            case kSystematic:
                // The counter lives on between emissions, and the mesh may have been exchanged for
                // a smaller one since, so it is checked before use.
                if (UInt32(m_NextVertex) >= vertexCount || m_NextVertex < 0)
                    m_NextVertex = 0;
                InitParticleEnergy(GetMeshEmitterRandom(), p, frame.deltaTime);
                InitParticleAtVertex(p, frame, UInt32(m_NextVertex));
                // Wraps at the end: four vertices give 0, 1, 2, 3, 0.
                m_NextVertex = UInt32(m_NextVertex + 1) >= vertexCount ? 0 : m_NextVertex + 1;
                break;
            case kRandomVertex:
            {
                // The vertex is drawn first; the particle at it then takes
                // its energy draw like every other.
                ParticleRandom& G = GetMeshEmitterRandom();
                const UInt32 vertex = G.Next() % vertexCount;
                InitParticleEnergy(G, p, frame.deltaTime);
                InitParticleAtVertex(p, frame, vertex);
                break;
            }
            case kList:
                // Rounding down drops an incomplete last triangle: 7 indices count as 2 triangles.
                InitParticleOnTriangleList(p, frame, indices, submesh->indexCount / 3);
                break;
            case kStrip:
                InitParticleOnTriangleStrip(p, frame, indices, submesh->indexCount);
                break;
            default:
                InitParticleEnergy(GetMeshEmitterRandom(), p, frame.deltaTime);
                // The origin is unaffected by scale and rotation, so the mesh adds no offset, and
                // without a normal there is no speed along one.
                InitParticleAtPoint(p, frame, Vector3f(0, 0, 0), nullptr);
                break;
        }
        info.aabb.Encapsulate(p.position);
    }
}

// After the energy draw.
void MeshParticleEmitter::InitParticleAtVertex(Particle& p, const EmitFrame& frame, UInt32 vertex)
{
    if (frame.normals != nullptr)
    {
        // The normal is passed on as stored; its length is corrected after the transform.
        const Vector3f normal = frame.Normal(vertex);
        InitParticleAtPoint(p, frame, frame.Position(vertex), &normal);
    }
    else
        InitParticleAtPoint(p, frame, frame.Position(vertex), nullptr);
}

void MeshParticleEmitter::InitParticleAtPoint(Particle& p, const EmitFrame& frame, const Vector3f& point,
                                              const Vector3f* normal)
{
    ParticleRandom& G = GetMeshEmitterRandom();
    // Scale is applied here and rotation further down, when the point is added to the particle's
    // position.
    const Vector3f local = frame.scale.MultiplyPoint3(point);
    Vector3f n(0, 0, 0);
    if (normal != nullptr)
    {
        const Vector3f turned = frame.normalMatrix.MultiplyVector3(*normal);
        const float length = Magnitude(turned);
        // A zero normal, such as opposite corner normals cancelling out, leaves n at zero instead
        // of dividing by zero.
        if (length > 0.0f)
            n = turned / length;
    }
    SpreadAlongFrame(G, p, frame.velocity, frame.deltaTime);
    p.position += frame.rotation.MultiplyVector3(local);
    // The speed is drawn even when n is zero, so a particle uses this draw with or without normals
    // and later draws keep their place in the sequence.
    p.velocity = frame.velocity + n * G.Range(m_MinNormalVelocity, m_MaxNormalVelocity);
    p.velocity += RandomBallVelocity(G, frame.rotation);
    InitSpinColorAndSize(G, p);
}

void MeshParticleEmitter::InitParticleOnTriangle(Particle& p, const EmitFrame& frame, UInt32 i0, UInt32 i1, UInt32 i2)
{
    ParticleRandom& G = GetMeshEmitterRandom();
    // Two statements fix the order of the draws, which function arguments would not.
    float a = G.Value01();
    float b = G.Value01();
    // Folds the far half of the unit square back, so points spread evenly over the triangle and no
    // weight is negative: 0.75 and 0.5 become 0.25 and 0.5, leaving 0.25 for c.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    const float c = 1.0f - a - b;
    const Vector3f point = frame.Position(i0) * a + frame.Position(i1) * b + frame.Position(i2) * c;
    if (frame.normals != nullptr)
    {
        const Vector3f normal = frame.Normal(i0) * a + frame.Normal(i1) * b + frame.Normal(i2) * c;
        InitParticleAtPoint(p, frame, point, &normal);
    }
    else
        InitParticleAtPoint(p, frame, point, nullptr);
}

void MeshParticleEmitter::InitParticleOnTriangleList(Particle& p, const EmitFrame& frame, const UInt16* indices,
                                                     UInt32 triangles)
{
    ParticleRandom& G = GetMeshEmitterRandom();
    InitParticleEnergy(G, p, frame.deltaTime);
    // Triangles are picked by index and not by area, so small ones receive as many particles as
    // large ones. Triangle 2 uses indices 6, 7 and 8. The test avoids a remainder by zero.
    const UInt32 t = triangles >= 1 ? G.Next() % triangles : 0;
    InitParticleOnTriangle(p, frame, indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]);
}

void MeshParticleEmitter::InitParticleOnTriangleStrip(Particle& p, const EmitFrame& frame, const UInt16* indices,
                                                      UInt32 count)
{
    ParticleRandom& G = GetMeshEmitterRandom();
    InitParticleEnergy(G, p, frame.deltaTime);
    // Yields the last corner of a triangle: with 5 indices, a value from 2 to 4. The count must
    // exceed 2, which InitParticles has checked.
    auto draw = [&G, count]() { return 2 + G.Next() % (count - 2); };
    UInt32 k = draw();
    bool found = !IsDegenerate(indices, k);
    // Each search starts at a new random corner and walks to the end of the strip. The limit on
    // searches ends the loop even if the whole strip is degenerate.
    for (int search = 0; !found && search < kMaxStripSearches; search++)
    {
        for (k = draw(); k < count; k++)
            if (!IsDegenerate(indices, k))
            {
                found = true;
                break;
            }
    }
    // With three equal corners the weights, which add up to 1, give back that vertex, and the same
    // two draws are still used.
    if (!found)
    {
        // Every triangle met was degenerate: the strip's first vertex.
        InitParticleOnTriangle(p, frame, indices[0], indices[0], indices[0]);
        return;
    }
    // Every second triangle of a strip has reversed winding, which does not matter here because
    // only a point and stored normals are taken from it.
    InitParticleOnTriangle(p, frame, indices[k - 2], indices[k - 1], indices[k]);
}

template<class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    ParticleEmitter::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    // Pads after the two bools so that the floats start aligned. The position of the systematic
    // walk is not stored.
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

} // namespace Tavro
