// The collision side of meshes: extraction and welding, cooking into the
// stream, the shared kit meshes and when they go stale, pre-cooking.

#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Cooking/MemoryStream.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"

namespace
{
// Keeps one physics kit alive around each test, since the shared kit meshes can only be made while
// it runs. The helpers build a cube with duplicated corners and read a cooked stream back into
// plain arrays.
class CollisionMeshDataTest : public MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        m_SDK = PhysicsKit::SDK::Create();
    }
    void TearDown() override
    {
        // The base fixture is torn down while the kit still exists; the release comes last, the
        // reverse of SetUp.
        MeshFixture::TearDown();
        m_SDK->Release();
    }

    // A unit cube of 24 vertices, four per face, as modelling tools export it.
    Mesh* NewCube()
    {
        static const float corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                           {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        // Each row names the four corners of one face in winding order. Every corner turns up in
        // three faces, so 6 * 4 = 24 vertices hold only 8 distinct positions.
        static const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                        {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
        std::vector<Vector3f> positions;
        std::vector<UInt32> indices;
        for (const auto& face : faces)
        {
            // Taken before the face's corners are added, so it is the index of the first of them.
            // The second face starts at 4 and gets the triangles 4 5 6 and 4 6 7.
            const UInt32 first = UInt32(positions.size());
            for (int k : face)
                positions.push_back(Vector3f(corner[k][0], corner[k][1], corner[k][2]));
            for (UInt32 i : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(first + i);
        }
        Mesh* mesh = NewMesh();
        mesh->SetVertices(positions.data(), positions.size());
        EXPECT_TRUE(mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, kTopologyTriangles, 0));
        return mesh;
    }

    // The kit's view of a stream: tag, flags, counts, points, triangles.
    struct Cooked
    {
        UInt32 flags = 0, vertices = 0, triangles = 0;
        std::vector<Vector3f> points;
        std::vector<UInt16> indices;
    };
    // Reads the fields strictly in the order they were written, from the start of the stream
    // whatever its read position was. The counts must come before the arrays, because they give
    // the arrays their sizes.
    static Cooked ReadCooked(MemoryStream& stream)
    {
        Cooked c;
        stream.SetReadPosition(0);
        // The tag is read only to step over it.
        stream.ReadU32();
        c.flags = stream.ReadU32();
        c.vertices = stream.ReadU32();
        c.triangles = stream.ReadU32();
        c.points.resize(c.vertices);
        // Three 16-bit indices per triangle, hence the factor of 2 bytes in the read below.
        c.indices.resize(size_t(c.triangles) * 3);
        stream.ReadBuffer(c.points.data(), UInt32(c.points.size() * sizeof(Vector3f)));
        stream.ReadBuffer(c.indices.data(), UInt32(c.indices.size() * 2));
        // Catches a stream shorter than its own counts promise, which would leave the arrays
        // partly unfilled.
        EXPECT_FALSE(stream.HasReadPastEnd());
        return c;
    }

    PhysicsKit::SDK* m_SDK = nullptr;
};

// The 6 faces give 12 triangles, so 36 indices survive welding while the vertices drop from 24 to
// 8. The remap keeps one entry per source vertex, not per welded one.
TEST_F(CollisionMeshDataTest, CubeOf24VerticesCooksFrom8WeldedPositions)
{
    Mesh* cube = NewCube();
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> triangles, remap;
    ASSERT_TRUE(ExtractCollisionData(*cube, positions, triangles, remap));
    EXPECT_EQ(8u, positions.size());
    ASSERT_EQ(36u, triangles.size());
    ASSERT_EQ(24u, remap.size());
    // An assertion rather than an expectation, because these values index the 8 positions further
    // down.
    for (size_t i = 0; i < triangles.size(); i++)
        ASSERT_LT(triangles[i], 8) << i;
    // Each welded triangle still names the corners it did.
    std::vector<Vector3f> original(24);
    cube->GetVertices(original.data());
    std::vector<UInt32> source;
    cube->GetTriangles(source, 0);
    // Welding renumbers the vertices, so the triangles are compared by the position each index
    // leads to, not by the index itself.
    for (size_t i = 0; i < source.size(); i++)
        EXPECT_EQ(original[source[i]], positions[triangles[i]]) << i;

    MemoryStream stream(nullptr, 0);
    ASSERT_TRUE(CookCollisionMesh(*cube, false, Matrix4x4f::identity, kNoScaleTransformType, stream));
    Cooked cooked = ReadCooked(stream);
    EXPECT_EQ(8u, cooked.vertices);
    EXPECT_EQ(12u, cooked.triangles);
}

TEST_F(CollisionMeshDataTest, StripsBecomeTrianglesAfterTheListSubmeshes)
{
    Mesh* mesh = NewQuad(0);
    mesh->SetSubMeshCount(2);
    // Four strip indices make 4 - 2 = 2 triangles over the quad's own vertices: 0 1 3, then 1 3 2,
    // which is emitted as 3 1 2.
    const UInt32 strip[4] = {0, 1, 3, 2};
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 1, kTopologyTriangleStrip, 0));
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> triangles, remap;
    ASSERT_TRUE(ExtractCollisionData(*mesh, positions, triangles, remap));
    // The list's two triangles, then the strip's two (the second with its first
    // two indices swapped, as strips alternate their winding).
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 0, 1, 3, 3, 1, 2};
    ASSERT_EQ(12u, triangles.size());
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(expected[i], triangles[i]) << i;
}

// Both kinds of shared mesh are requested for each bad input, and both must come back null. A mesh
// without vertices is refused silently, the others with a message.
TEST_F(CollisionMeshDataTest, RefusedMeshesLogTheirReasonAndMakeNoKitMesh)
{
    struct Case
    {
        const char* name;
        int topology; // -1: a non-accessible mesh; -2: no vertices
        const char* message;
    };
    const Case cases[] = {
        {"lines", kTopologyLines, "Failed to extract collision data: non-triangle mesh."},
        {"quads", kTopologyQuads, "Failed to extract collision data: non-triangle mesh."},
        {"non-accessible", -1,
         "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible"},
        {"empty", -2, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = NewQuad(0);
        // Real topologies are zero or above, which leaves the negative values free to select the
        // special cases.
        if (c.topology >= 0)
        {
            const UInt32 indices[4] = {0, 1, 2, 3};
            ASSERT_TRUE(mesh->SetIndices(indices, 4, 0, c.topology, 0));
        }
        else if (c.topology == -1)
        {
            mesh->SetIsReadable(false);
            // The awake is what drops the vertex data of a mesh marked unreadable; the assertion
            // below confirms that it is gone before extraction is tried.
            mesh->OnAwake(0);
            ASSERT_FALSE(mesh->HasVertexData());
        }
        else
            mesh->Clear(false);
        // Capturing starts after the mesh is set up, so only output from the two requests is
        // counted.
        ConsoleCapture console;
        EXPECT_EQ(nullptr, mesh->GetCollisionMeshData().GetSharedTriangleMesh(*mesh));
        EXPECT_EQ(nullptr, mesh->GetCollisionMeshData().GetSharedConvexMesh(*mesh));
        // Two messages are expected because the triangle request and the convex request each
        // report the refusal.
        if (c.message != nullptr)
            EXPECT_EQ(2u, console.Count(c.message)) << console.Text();
        else
            EXPECT_EQ("", console.Text());
    }
}

// A mesh of one triangle comes out with that triangle repeated, in the same winding, so 3 source
// indices become 6 and the kit mesh made from it reports two triangles.
TEST_F(CollisionMeshDataTest, SingleTriangleIsCookedTwice)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 3);
    const UInt32 indices[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(indices, 3, 0, kTopologyTriangles, 0));
    MemoryStream stream(nullptr, 0);
    ASSERT_TRUE(CookCollisionMesh(*mesh, false, Matrix4x4f::identity, kNoScaleTransformType, stream));
    Cooked cooked = ReadCooked(stream);
    ASSERT_EQ(2u, cooked.triangles);
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 0, 1, 2}), cooked.indices);
    PhysicsKit::CollisionMesh* kit = mesh->GetCollisionMeshData().GetSharedTriangleMesh(*mesh);
    ASSERT_NE(nullptr, kit);
    EXPECT_EQ(2, kit->GetTriangleCount());
}

// The type bits, not the matrix, decide whether a scale is applied, and the odd-negative bit
// decides whether the winding is turned.
TEST_F(CollisionMeshDataTest, ScaleIsBakedAndMirroringFlipsTheTriangles)
{
    Mesh* mesh = NewQuad(0);
    struct Case
    {
        Vector3f scale;
        int type;
        bool flipped;
    };
    const Case cases[] = {
        {Vector3f(2, 2, 2), kUniformScaleTransformType, false},
        {Vector3f(-1, 1, 1), kNonUniformScaleTransformType | kOddNegativeScaleTransformType, true},
        // No transform bits: the matrix is not applied.
        {Vector3f(5, 5, 5), kNoScaleTransformType, false},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f scale;
        scale.SetScale(c.scale);
        MemoryStream stream(nullptr, 0);
        ASSERT_TRUE(CookCollisionMesh(*mesh, false, scale, c.type, stream));
        Cooked cooked = ReadCooked(stream);
        // The quad's second vertex is at (1, 0, 0), so its cooked x equals the applied x scale: 2,
        // then -1, and 1 in the last case, where the matrix scales by 5 but is ignored.
        const float factor = c.type == kNoScaleTransformType ? 1.0f : c.scale.x;
        EXPECT_EQ(Vector3f(factor, 0, 0), cooked.points[1]);
        // Comparing the masked flags with 1 relies on the flip flag being the lowest bit.
        EXPECT_EQ(c.flipped ? 1u : 0u, cooked.flags & PhysicsKit::kMeshFlipNormals);
        // Flipping swaps the last two indices of each triangle: 0 1 2 becomes 0 2 1, and 0 2 3
        // becomes 0 3 2.
        const std::vector<UInt16> wound = c.flipped ? std::vector<UInt16>{0, 2, 1, 0, 3, 2}
                                                    : std::vector<UInt16>{0, 1, 2, 0, 2, 3};
        EXPECT_EQ(wound, cooked.indices);
    }
}

TEST_F(CollisionMeshDataTest, SharedMeshesAreMadeOnceAndGoStaleOnGeometryChangesOnly)
{
    Mesh* mesh = NewQuad(kVertexChannelMaskUV0);
    CollisionMeshData& data = mesh->GetCollisionMeshData();
    // Nothing to mark before a shared mesh exists.
    mesh->SetVertices(std::vector<Vector3f>(4, Vector3f(0, 0, 1)).data(), 4);
    EXPECT_FALSE(data.IsDirty());
    // Puts a real quad back, since the previous call moved all four vertices to one point, which
    // would give the kit meshes below no area.
    mesh->SetVertices(std::vector<Vector3f>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}.data(), 4);

    PhysicsKit::CollisionMesh* triangles = data.GetSharedTriangleMesh(*mesh);
    ASSERT_NE(nullptr, triangles);
    EXPECT_FALSE(triangles->IsConvex());
    // A second request returns the same kit mesh instead of cooking another one.
    EXPECT_EQ(triangles, data.GetSharedTriangleMesh(*mesh));
    PhysicsKit::CollisionMesh* hull = data.GetSharedConvexMesh(*mesh);
    ASSERT_NE(nullptr, hull);
    EXPECT_TRUE(hull->IsConvex());
    EXPECT_EQ(4, hull->GetVertexCount());

    // Both kit meshes exist by now, so a change that reached collision would mark the data dirty.
    const Vector2f uvs[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    mesh->SetUv(0, uvs, 4);
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(normals, 4);
    EXPECT_FALSE(data.IsDirty()) << "texture coordinates and normals do not reach collision";

    struct Change
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*apply)(Mesh&);
    };
    const Change changes[] = {
        {"positions",
         [](Mesh& m) { m.SetVertices(std::vector<Vector3f>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}.data(), 4); }},
        {"triangles",
         [](Mesh& m) {
             const UInt32 indices[6] = {0, 2, 1, 0, 3, 2};
             m.SetIndices(indices, 6, 0, kTopologyTriangles, 0);
         }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        // Each change gets a fresh mesh, so the mark left by one cannot hide that the other leaves
        // none.
        Mesh* other = NewQuad(0);
        // The shared mesh has to exist first: without one, a geometry change marks nothing.
        ASSERT_NE(nullptr, other->GetCollisionMeshData().GetSharedTriangleMesh(*other));
        change.apply(*other);
        EXPECT_TRUE(other->GetCollisionMeshData().IsDirty());
    }
}

// The same kit mesh goes through two awakes. Mode 1 carries the load bit and leaves it valid; the
// create-from-code mode lacks that bit and marks it stale.
TEST_F(CollisionMeshDataTest, AwakeWithoutTheLoadBitMarksExistingMeshesStale)
{
    Mesh* mesh = NewQuad(0);
    ASSERT_NE(nullptr, mesh->GetCollisionMeshData().GetSharedTriangleMesh(*mesh));
    mesh->OnAwake(1);
    EXPECT_FALSE(mesh->GetCollisionMeshData().IsDirty());
    mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_TRUE(mesh->GetCollisionMeshData().IsDirty());
}

// Cooking happens in two steps: the threaded awake leaves cooked streams for the colliders named
// by the usage flags, and the later awake turns them into kit meshes and drops the streams.
TEST_F(CollisionMeshDataTest, PrecookedStreamsBecomeKitMeshesAtTheThreadedAwake)
{
    struct Case
    {
        int usage;
        bool triangles, convex;
    };
    const Case cases[] = {
        {kMeshUsageTriangleCollider, true, false},
        {kMeshUsageConvexCollider, false, true},
        {kMeshUsageTriangleCollider | kMeshUsageConvexCollider, true, true},
        {0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.usage);
        Mesh* mesh = NewQuad(0);
        // The usage has to be set before the threaded awake, which reads it to choose what to
        // cook.
        mesh->SetMeshUsageFlags(c.usage);
        CollisionMeshData& data = mesh->GetCollisionMeshData();
        mesh->ThreadAwake();
        EXPECT_EQ(c.triangles, data.HasPrecookedTriangles());
        EXPECT_EQ(c.convex, data.HasPrecookedConvex());
        // At this stage only streams exist; no kit mesh has been made from them yet.
        EXPECT_FALSE(data.HasSharedTriangleMesh());
        mesh->OnAwake(3);
        EXPECT_FALSE(data.HasPrecookedTriangles());
        EXPECT_FALSE(data.HasPrecookedConvex());
        EXPECT_EQ(c.triangles, data.HasSharedTriangleMesh());
        EXPECT_EQ(c.convex, data.HasSharedConvexMesh());
        // Turning streams into kit meshes during an awake must not leave the new meshes marked
        // stale.
        EXPECT_FALSE(data.IsDirty());
    }
}

// An awake without a running kit keeps the cooked stream, and so does a request that returns null.
// The first request after the kit is back uses the stream up.
TEST_F(CollisionMeshDataTest, PrecookedStreamsWaitForTheKitWhenPhysicsIsNotRunning)
{
    Mesh* mesh = NewQuad(0);
    mesh->SetMeshUsageFlags(kMeshUsageTriangleCollider);
    mesh->ThreadAwake();
    m_SDK->Release();
    mesh->OnAwake(3);
    EXPECT_TRUE(mesh->GetCollisionMeshData().HasPrecookedTriangles());
    EXPECT_EQ(nullptr, mesh->GetCollisionMeshData().GetSharedTriangleMesh(*mesh));
    // Stored in the member so that TearDown releases this kit and not the one already released
    // above.
    m_SDK = PhysicsKit::SDK::Create();
    EXPECT_NE(nullptr, mesh->GetCollisionMeshData().GetSharedTriangleMesh(*mesh));
    EXPECT_FALSE(mesh->GetCollisionMeshData().HasPrecookedTriangles());
}
} // namespace
