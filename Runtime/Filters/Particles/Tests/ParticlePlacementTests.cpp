// Where the ellipsoid and mesh emitters put new particles, draw by draw.

#include <cmath>
#include <cstring>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/Tests/ParticleTestSupport.h"

using namespace Tavro;

namespace
{
// Fixture that owns the meshes its tests build. It steps one frame of 0.02 seconds before each
// test, so emission sees a known delta time.
class PlacementTest : public ParticleFixture
{
protected:
    void SetUp() override
    {
        ParticleFixture::SetUp();
        m_Time->NextFrame(0.02f);
    }
    void TearDown() override
    {
        // The meshes are deleted before the base teardown, because that ends by cleaning up the
        // object classes they belong to.
        for (Mesh* mesh : m_Meshes)
            DeleteObject(mesh);
        ParticleFixture::TearDown();
    }

    Mesh* MakeMesh(const std::vector<Vector3f>& vertices, const std::vector<UInt32>& indices, int topology,
                   const std::vector<Vector3f>& normals = {})
    {
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->SetVertices(vertices.data(), vertices.size());
        if (!normals.empty())
            mesh->SetNormals(normals.data(), normals.size());
        // EXPECT_TRUE does not return on failure, so the mesh still reaches m_Meshes and is
        // deleted in TearDown.
        EXPECT_TRUE(mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, topology, 0));
        m_Meshes.push_back(mesh);
        return mesh;
    }

    // Emission is switched off so that only EmitFromScript makes particles. Equal size limits fix
    // every size at 1 although the size still costs a draw. A null mesh leaves the filter empty,
    // which one test needs.
    MeshParticleEmitter* MakeMeshEmitter(Mesh* mesh, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* go = Make("mesh emitter", {"MeshFilter", "MeshParticleEmitter"}, position);
        MeshParticleEmitter* emitter = Get<MeshParticleEmitter>(go);
        emitter->SetEmit(false);
        emitter->SetMinSize(1);
        emitter->SetMaxSize(1);
        // The filter hands its mesh to the emitter.
        if (mesh != nullptr)
            Get<MeshFilter>(go)->SetSharedMesh(PPtr<Mesh>(mesh));
        return emitter;
    }

    std::vector<Mesh*> m_Meshes;
};

// A unit square in the xy plane. The lists 0 1 2 and 0 2 3 split it along the diagonal from vertex
// 0 to vertex 2.
const std::vector<Vector3f> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// One +z normal for each of the four vertices of kSquare; the two counts must stay equal.
const std::vector<Vector3f> kUp(4, Vector3f(0, 0, 1));
} // namespace

// Replays the emitter's arithmetic on a copy of its random generator. Each G call advances that
// copy, so the expectations below cannot be reordered, dropped or doubled without shifting every
// later value.
TEST_F(PlacementTest, AnEllipsoidParticleTakesItsDrawsInOrder)
{
    EllipsoidParticleEmitter* emitter =
        Get<EllipsoidParticleEmitter>(Make("emitter", {"EllipsoidParticleEmitter"}, Vector3f(10, 0, 0)));
    emitter->SetEmit(false);
    emitter->SetMinEnergy(1);
    emitter->SetMaxEnergy(2);
    emitter->SetEllipsoid(Vector3f(1, 2, 3));
    emitter->SetRndVelocity(Vector3f(1, 2, 3));
    emitter->SetRndRotation(true);
    emitter->SetRndAngularVelocity(10);
    emitter->SetMinSize(0.1f);
    emitter->SetMaxSize(0.5f);
    emitter->SetTangentVelocity(Vector3f(0, 0, 1));
    // The copy must be taken before EmitFromScript, while it still stands at the first draw of the
    // particle.
    ParticleRandom G = GetEllipsoidRandom();
    emitter->EmitFromScript(1);
    ASSERT_EQ(1, emitter->GetParticleCount());
    const Particle& p = emitter->GetParticles()[0];
    const float d = m_Time->GetDeltaTime();

    const float e = G.Range(1, 2);
    EXPECT_EQ(e, p.startEnergy);
    // A new particle lives one frame and 0.001 longer than its start energy: a draw of 1.5 with d
    // = 0.02 gives 1.521.
    EXPECT_EQ(e + d + 0.001f, p.energy);
    // These two draws only keep the copy in step; no assertion uses their values.
    G.Range(0, d);
    G.Value01();
    // Declarators are evaluated left to right, so z, a and k take their draws in this order; as
    // arguments of a single call their order would be unspecified. The cube root spreads points
    // evenly by volume: a draw of 0.125 gives k = 0.5, and half the radius encloses an eighth of
    // the volume.
    const float z = G.Range(-1, 1), a = G.Range(0, 6.2831855f), k = std::pow(G.Range(0, 1), 1.0f / 3.0f);
    const float s = std::sqrt(1 - z * z);
    // The point in the unit ball is stretched by the ellipsoid's radii 1, 2 and 3.
    const Vector3f q(s * std::cos(a) * k, s * std::sin(a) * 2 * k, z * 3 * k);
    EXPECT_FLOAT_EQ(10 + q.x, p.position.x);
    EXPECT_FLOAT_EQ(q.y, p.position.y);
    EXPECT_FLOAT_EQ(q.z, p.position.z);
    const float z2 = G.Range(-1, 1), a2 = G.Range(0, 6.2831855f), k2 = std::pow(G.Value01(), 1.0f / 3.0f);
    const float s2 = std::sqrt(1 - z2 * z2);
    const Vector3f random(s2 * std::cos(a2) * k2, s2 * std::sin(a2) * k2 * 2, z2 * k2 * 3);
    // The third tangent term pushes the particle straight out of the centre.
    const Vector3f expectedVelocity = random + q / Magnitude(q);
    EXPECT_NEAR(expectedVelocity.x, p.velocity.x, 1e-5f);
    EXPECT_NEAR(expectedVelocity.y, p.velocity.y, 1e-5f);
    EXPECT_NEAR(expectedVelocity.z, p.velocity.z, 1e-5f);
    EXPECT_EQ(G.Range(0, 6.2831855f), p.rotation);
    // The random spin is set in degrees and reaches to both sides of zero, while the particle
    // stores radians.
    EXPECT_FLOAT_EQ(ParticleDegreesToRadians(G.Range(-10, 10)), p.angularVelocity);
    EXPECT_EQ(G.Range(0.1f, 0.5f), p.size);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255).GetUInt32(), p.color.GetUInt32());
    // Twelve draws, no more.
    EXPECT_EQ(G.Next(), GetEllipsoidRandom().Next());
}

TEST_F(PlacementTest, EllipsoidLimitsAndSpinSettings)
{
    EllipsoidParticleEmitter* emitter = Get<EllipsoidParticleEmitter>(Make("emitter", {"EllipsoidParticleEmitter"}));
    emitter->SetEmit(false);
    struct Case
    {
        Vector3f ellipsoid;
        float minRange;
        float expectedRadius; // < 0: anywhere inside
    };
    // The zero ellipsoid puts everything at the centre. An inner range of 1 leaves only the
    // surface, so radius 2. For the inner range of -5 the test asks only for a finite point within
    // radius 1.
    const Case cases[] = {{{0, 0, 0}, 0.0f, 0.0f}, {{2, 2, 2}, 1.0f, 2.0f}, {{1, 1, 1}, -5.0f, -1.0f}};
    for (const Case& c : cases)
    {
        emitter->ClearParticles();
        emitter->SetEllipsoid(c.ellipsoid);
        emitter->SetMinEmitterRange(c.minRange);
        emitter->EmitFromScript(50);
        for (const Particle& p : emitter->GetParticles())
        {
            const float r = Magnitude(p.position);
            // std::pow with a negative base and an exponent of a third returns NaN, so finiteness
            // is checked before the radius.
            ASSERT_TRUE(std::isfinite(r)) << "a negative inner range gives no NaN";
            if (c.expectedRadius >= 0.0f)
                EXPECT_NEAR(c.expectedRadius, r, 1e-4f);
            else
                EXPECT_LE(r, 1.0001f);
        }
    }
    emitter->ClearParticles();
    emitter->SetAngularVelocity(90);
    emitter->SetRndRotation(false);
    // Copied after the loop above, so the count that follows covers just the one particle emitted
    // next.
    ParticleRandom G = GetEllipsoidRandom();
    emitter->EmitFromScript(1);
    EXPECT_FLOAT_EQ(kParticlePi / 2, emitter->GetParticles()[0].angularVelocity);
    EXPECT_EQ(0.0f, emitter->GetParticles()[0].rotation);
    // Without a random rotation one draw fewer: eleven.
    for (int i = 0; i < 11; i++)
        G.Next();
    EXPECT_EQ(G.Next(), GetEllipsoidRandom().Next());
}

// Every corner has its own x, so a position tells which vertex was drawn. One particle's ten draws
// are all taken before the next particle's first.
TEST_F(PlacementTest, ARandomVertexIsDrawnBeforeTheParticlesEnergy)
{
    const std::vector<Vector3f> corners = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    MeshParticleEmitter* emitter = MakeMeshEmitter(MakeMesh(corners, {0, 1, 2, 2, 3, 4}, kTopologyTriangles));
    emitter->SetMinEnergy(1);
    emitter->SetMaxEnergy(2);
    ParticleRandom G = GetMeshEmitterRandom();
    emitter->EmitFromScript(8);
    ASSERT_EQ(8, emitter->GetParticleCount());
    for (const Particle& p : emitter->GetParticles())
    {
        // Vertex, energy, the frame spread (2), the normal speed, the random
        // velocity (3), the spin and the size.
        const UInt32 vertex = G.Next() % 5;
        EXPECT_EQ(G.Range(1, 2), p.startEnergy);
        // Eight draws remain: 2 + 1 + 3 + 1 + 1. The normal speed costs its draw even though this
        // mesh has no normals.
        for (int k = 0; k < 8; k++)
            G.Next();
        EXPECT_EQ(corners[vertex], p.position);
    }
}

TEST_F(PlacementTest, SystematicEmissionWalksTheVerticesAndRestartsOnAShorterMesh)
{
    MeshParticleEmitter* emitter = MakeMeshEmitter(MakeMesh(kSquare, {0, 1, 2, 0, 2, 3}, kTopologyTriangles));
    emitter->SetSystematic(true);
    emitter->EmitFromScript(6);
    // Six particles over four vertices wrap once, which leaves vertex 2 as the next one.
    const int expected[6] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(kSquare[size_t(expected[i])], emitter->GetParticles()[size_t(i)].position) << i;
    EXPECT_EQ(2, emitter->GetNextVertex());
    emitter->EmitFromScript(1);
    // Earlier particles stay in the array, so the seventh is at index 6.
    EXPECT_EQ(kSquare[2], emitter->GetParticles()[6].position);
    // Vertex 3 is next; a two-vertex mesh starts over at 0.
    emitter->SetMesh(PPtr<Mesh>(MakeMesh({{5, 0, 0}, {6, 0, 0}, {7, 0, 0}}, {0, 1, 2}, kTopologyTriangles)));
    // The new mesh has the vertices 0 to 2, so the remembered index 3 is past its end and the walk
    // restarts at vertex 0.
    emitter->EmitFromScript(1);
    EXPECT_EQ(Vector3f(5, 0, 0), emitter->GetParticles()[7].position);
}

TEST_F(PlacementTest, NormalSpeedsScaleAndTriangleInterpolation)
{
    MeshParticleEmitter* emitter = MakeMeshEmitter(MakeMesh(kSquare, {0, 1, 2, 0, 2, 3}, kTopologyTriangles, kUp));
    // Equal limits make the drawn normal speed exactly 2.
    emitter->SetMinNormalVelocity(2);
    emitter->SetMaxNormalVelocity(2);
    emitter->GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    emitter->EmitFromScript(20);
    for (const Particle& p : emitter->GetParticles())
    {
        EXPECT_NEAR(2.0f, p.velocity.z, 1e-5f) << "the normal stays unit length under the scale";
        // Scaling by 2 turns the coordinates 0 and 1 into exactly 0 and 2, so plain float
        // comparison works here.
        const bool atScaledVertex = (p.position.x == 0 || p.position.x == 2) && (p.position.y == 0 || p.position.y == 2);
        EXPECT_TRUE(atScaledVertex) << p.position.x << " " << p.position.y;
    }
    emitter->ClearParticles();
    emitter->SetInterpolateTriangles(true);
    emitter->EmitFromScript(100);
    for (const Particle& p : emitter->GetParticles())
    {
        // Interpolated points may lie anywhere in a triangle, so only the bounds of the scaled
        // square are checked, with a margin for rounding.
        EXPECT_GE(p.position.x, -1e-5f);
        EXPECT_LE(p.position.x, 2.00001f);
        EXPECT_GE(p.position.y, -1e-5f);
        EXPECT_LE(p.position.y, 2.00001f);
    }

    // Without normals there is no normal speed.
    MeshParticleEmitter* bare = MakeMeshEmitter(MakeMesh(kSquare, {0, 1, 2}, kTopologyTriangles));
    bare->SetMinNormalVelocity(2);
    bare->SetMaxNormalVelocity(2);
    bare->EmitFromScript(5);
    for (const Particle& p : bare->GetParticles())
        EXPECT_EQ(Vector3f(0, 0, 0), p.velocity);
}

TEST_F(PlacementTest, MeshesThatCannotBeReadEmitAtTheEmitter)
{
    // No mesh, a two-index strip, a strip of degenerate triangles only, and
    // a list whose indices name vertices the mesh does not have.
    Mesh* shortStrip = MakeMesh(kSquare, {0, 1}, kTopologyTriangleStrip);
    // Vertex 2 is (1, 1, 0); with the emitter at (3, 0, 0) that gives the expected (4, 1, 0).
    Mesh* degenerate = MakeMesh(kSquare, {2, 2, 2, 2, 2, 2}, kTopologyTriangleStrip);
    Mesh* outOfRange = MakeMesh(kSquare, {0, 1, 2}, kTopologyTriangles);
    // SetIndices is given a valid list first, and the stored 16-bit indices are then changed in
    // place. That way the emitter meets index 4000 in a mesh of four vertices.
    UInt16* indices = reinterpret_cast<UInt16*>(const_cast<UInt8*>(outOfRange->GetIndexBuffer().data()));
    indices[1] = 4000;
    struct Case
    {
        Mesh* mesh;
        Vector3f expected;
    };
    const Case cases[] = {{nullptr, Vector3f(3, 0, 0)},
                          {shortStrip, Vector3f(3, 0, 0)},
                          {degenerate, Vector3f(4, 1, 0)}, // the strip's first vertex
                          {outOfRange, Vector3f(3, 0, 0)}};
    for (const Case& c : cases)
    {
        MeshParticleEmitter* emitter = MakeMeshEmitter(c.mesh, Vector3f(3, 0, 0));
        emitter->SetInterpolateTriangles(true);
        emitter->EmitFromScript(3);
        ASSERT_EQ(3, emitter->GetParticleCount());
        for (const Particle& p : emitter->GetParticles())
        {
            EXPECT_EQ(c.expected, p.position);
            EXPECT_EQ(Vector3f(0, 0, 0), p.velocity);
            // Even without a usable mesh the particles are alive, not merely counted.
            EXPECT_GT(p.energy, 0.0f);
        }
    }
}
