#pragma once

// The legacy emitter that places new particles on a mesh: at random
// vertices, at the vertices in order, or at random points of the triangles
// of its first submesh, optionally pushed out along the surface normals.
// The mesh filter of its game object hands it the mesh it shows.

#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/BaseClasses/PPtr.h"

class Mesh;

namespace Tavro
{

class MeshParticleEmitter : public ParticleEmitter
{
    REGISTER_DERIVED_CLASS(MeshParticleEmitter, ParticleEmitter)
    DECLARE_OBJECT_SERIALIZE(MeshParticleEmitter)
public:
    MeshParticleEmitter(MemLabelId label, ObjectCreationMode mode);

    // Mesh filters hand their mesh to the emitter on their game object from
    // now on (installed once, where the engine wires its libraries).
    static void ListenToMeshFilters();
    void Reset() override;

    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    bool GetInterpolateTriangles() const { return m_InterpolateTriangles; }
    void SetInterpolateTriangles(bool value) { m_InterpolateTriangles = value; }
    bool GetSystematic() const { return m_Systematic; }
    void SetSystematic(bool value) { m_Systematic = value; }
    float GetMinNormalVelocity() const { return m_MinNormalVelocity; }
    void SetMinNormalVelocity(float value) { m_MinNormalVelocity = value; }
    float GetMaxNormalVelocity() const { return m_MaxNormalVelocity; }
    void SetMaxNormalVelocity(float value) { m_MaxNormalVelocity = value; }
    int GetNextVertex() const { return m_NextVertex; }

    // A strip whose triangles are all degenerate gives up after this many
    // searches and emits at the strip's first vertex.
    static const int kMaxStripSearches = 32;

    struct EmitFrame;

protected:
    void InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                       size_t first) override;

private:
    void InitParticleAtPoint(Particle& p, const EmitFrame& frame, const Vector3f& point, const Vector3f* normal);
    void InitParticleAtVertex(Particle& p, const EmitFrame& frame, UInt32 vertex);
    void InitParticleOnTriangleList(Particle& p, const EmitFrame& frame, const UInt16* indices, UInt32 triangles);
    void InitParticleOnTriangleStrip(Particle& p, const EmitFrame& frame, const UInt16* indices, UInt32 count);
    void InitParticleOnTriangle(Particle& p, const EmitFrame& frame, UInt32 i0, UInt32 i1, UInt32 i2);

    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;
    SInt32 m_NextVertex = 0;
    PPtr<Mesh> m_Mesh;
};

} // namespace Tavro
