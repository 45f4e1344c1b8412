/*
 * Checks the mesh class from its data setters to its vertex buffer. The tests change a mesh
 * through setters, then read it back through getters, through submesh records or from the upload
 * that a CountingVBO noted. Refused calls are checked twice, by the console message and by the
 * data that must stay as it was. Uploads are driven by AcquireVBO or OnAwake, so a test has to
 * call one of them before it looks at a buffer.
 */
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"

#include <cstring>

#include "Runtime/BaseClasses/MessageIdentifiers.h"

namespace
{
class MeshTest : public MeshFixture
{
};
} // namespace

TEST_F(MeshTest, ANewMeshIsEmptyAndReadable)
{
    Mesh* mesh = NewMesh();
    // An empty mesh already has submesh 0, so indices can be set without a call to
    // SetSubMeshCount.
    EXPECT_EQ(1, mesh->GetSubMeshCount());
    EXPECT_EQ(0u, mesh->GetVertexCount());
    EXPECT_TRUE(mesh->GetIsReadable());
    EXPECT_FALSE(mesh->IsDynamic());
    EXPECT_EQ(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), mesh->GetLocalAABB());
}

TEST_F(MeshTest, VertexCountLimits)
{
    Mesh* mesh = NewMesh();
    // One vertex past the limit: 65536 is refused and the count stays 0, while 65535 is accepted
    // below.
    std::vector<Vector3f> positions(65536, Vector3f(1, 2, 3));
    ConsoleCapture console;
    mesh->SetVertices(positions.data(), 65536);
    EXPECT_TRUE(console.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(0u, mesh->GetVertexCount());
    mesh->SetVertices(positions.data(), 65535);
    EXPECT_EQ(65535u, mesh->GetVertexCount());

    Mesh* quad = NewQuad(0);
    // The quad's triangles name vertex 3, so cutting it to three vertices would leave an index
    // without a vertex. The call is refused and all four stay.
    quad->SetVertices(positions.data(), 3);
    EXPECT_TRUE(console.Contains("Mesh.vertices is too small."));
    EXPECT_EQ(4u, quad->GetVertexCount());
}

TEST_F(MeshTest, GrowingFillsDefaultsForOtherChannels)
{
    Mesh* mesh = NewQuad(kVertexChannelMaskColor | kVertexChannelMaskUV0 | kVertexChannelMaskUV1);
    std::vector<Vector3f> positions(10, Vector3f(5, 5, 5));
    // Grows the mesh from 4 to 10 vertices through the positions alone; the other channels have to
    // be resized along with them.
    mesh->SetVertices(positions.data(), 10);
    ASSERT_EQ(10u, mesh->GetVertexCount());
    std::vector<ColorRGBA32> colors(10);
    mesh->GetColors32(colors.data());
    std::vector<Vector2f> uv0(10), uv1(10);
    mesh->GetUv(0, uv0.data());
    mesh->GetUv(1, uv1.data());
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255), colors[2]) << "old vertices keep their values";
    EXPECT_EQ(0.5f, uv1[1].x);
    for (int i = 4; i < 10; i++)
    {
        // Vertices 4 to 9 are new: their colour is opaque white.
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), colors[i]);
        // The two UV sets differ on the old vertices, such as 1 against 0.5 at vertex 1, but agree
        // in x on the new ones.
        EXPECT_EQ(uv0[i].x, uv1[i].x);
        EXPECT_EQ(0.0f, uv1[i].y);
    }
}

TEST_F(MeshTest, ChannelSettersCheckSizesAndRemoveOnEmpty)
{
    Mesh* mesh = NewQuad(kVertexChannelMaskNormal);
    ConsoleCapture console;
    const Vector3f three[3] = {};
    // Three normals for four vertices are refused as a whole, and the normals set by NewQuad stay,
    // as the channel check further down shows.
    mesh->SetNormals(three, 3);
    EXPECT_TRUE(console.Contains("Mesh.normals is out of bounds. The supplied array needs to be the same size as "
                                 "the Mesh.vertices array."));
    const Vector2f uvs[3] = {};
    mesh->SetUv(1, uvs, 3);
    EXPECT_TRUE(console.Contains("Mesh.uv2 is out of bounds."));
    EXPECT_TRUE(mesh->GetAvailableChannels() & kVertexChannelMaskNormal);
    // A count of zero is not a size error: it removes the channel.
    mesh->SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh->GetAvailableChannels() & kVertexChannelMaskNormal);
    // A draw that needs normals still uploads, without them.
    VBO* vbo = mesh->AcquireVBO(kVertexChannelMaskPosition | kVertexChannelMaskNormal);
    ASSERT_NE(nullptr, vbo);
    // A dimension of 0 marks a channel as absent in the uploaded layout.
    EXPECT_EQ(0, static_cast<CountingVBO*>(vbo)->lastVertices.channels[kVertexChannelNormal].dimension);

    // Stream compression ignores the channel setters.
    Mesh* compressed = NewMesh();
    compressed->SetStreamCompression(1);
    const Vector3f positions[2] = {};
    compressed->SetVertices(positions, 2);
    // The setter was ignored, so the mesh still has no vertices.
    EXPECT_EQ(0u, compressed->GetVertexCount());
}

TEST_F(MeshTest, IndicesByTopology)
{
    Mesh* mesh = NewQuad(0);
    // Six indices hold one whole quad and two left over. The quad 0,1,2,3 becomes the triangles
    // 0,1,2 and 0,2,3, and the trailing 0,1 add nothing.
    const UInt32 quads[6] = {0, 1, 2, 3, 0, 1};
    ASSERT_TRUE(mesh->SetIndices(quads, 6, 0, kTopologyQuads, 0));
    std::vector<UInt32> triangles;
    mesh->GetTriangles(triangles);
    EXPECT_EQ((std::vector<UInt32>{0, 1, 2, 0, 2, 3}), triangles);

    mesh->SetSubMeshCount(2);
    const UInt32 list[3] = {3, 2, 1};
    ASSERT_TRUE(mesh->SetIndices(list, 3, 1, kTopologyTriangles, 0));
    // Without a submesh argument the triangles of the submeshes are joined in order, here six
    // indices from submesh 0 and three from submesh 1.
    mesh->GetTriangles(triangles);
    EXPECT_EQ((std::vector<UInt32>{0, 1, 2, 0, 2, 3, 3, 2, 1}), triangles);
    // Submesh 0 stores its six indices as given, two bytes each, so submesh 1 starts at byte 12.
    // Its indices 3, 2, 1 span the vertices 1 to 3, hence a first vertex of 1 and a count of 3.
    EXPECT_EQ(12u, mesh->GetSubMesh(1).firstByte);
    EXPECT_EQ(1u, mesh->GetSubMesh(1).firstVertex);
    EXPECT_EQ(3u, mesh->GetSubMesh(1).vertexCount);
    // The quad counts as two triangles and the list adds one.
    EXPECT_EQ(3, mesh->GetPrimitiveCount());

    // Each row breaks one rule and leaves the others intact, so the message identifies the check
    // that fired. Vertex 4 is the first index out of range for a quad.
    const struct
    {
        std::vector<SInt32> indices;
        int topology;
        UInt32 submesh;
        const char* message;
    } refused[] = {
        {{0, 1}, kTopologyTriangles, 0, "must be a multiple of 3"},
        {{0, 1, 4}, kTopologyTriangles, 0, "Some indices are referencing out of bounds vertices."},
        // -1 is compared unsigned: refused, not cut to 65535.
        {{0, 1, -1}, kTopologyTriangles, 0, "Some indices are referencing out of bounds vertices."},
        {{0, 1, 2}, kTopologyTriangles, 5, "Submesh index is out of bounds."},
        {{0, 1, 2}, 6, 0, "Unknown topology"},
    };
    for (const auto& r : refused)
    {
        // A new capture for each row, since two rows expect the same message and an earlier one
        // must not satisfy a later check.
        ConsoleCapture console;
        EXPECT_FALSE(mesh->SetIndices32(r.indices.data(), UInt32(r.indices.size()), r.submesh, r.topology));
        EXPECT_TRUE(console.Contains(r.message)) << r.message;
    }
    mesh->GetTriangles(triangles);
    EXPECT_EQ(9u, triangles.size()) << "refused calls change nothing";

    ConsoleCapture console;
    // Filled beforehand to show that a failed call empties the output and does not leave old
    // indices in it.
    std::vector<UInt32> out = {1};
    mesh->GetIndices(out, 4);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(console.Contains("Failed getting indices. Submesh index is out of bounds."));
}

TEST_F(MeshTest, StripsExpandWithAlternatingWinding)
{
    Mesh* mesh = NewQuad(0);
    // The strip gives the triangles 0,1,3 and 1,3,2. The second has the opposite winding, so its
    // first two indices are swapped and it comes out as 3,1,2.
    const UInt32 strip[4] = {0, 1, 3, 2};
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 0, kTopologyTriangleStrip, 0));
    std::vector<UInt32> triangles;
    mesh->GetTriangles(triangles, 0);
    EXPECT_EQ((std::vector<UInt32>{0, 1, 3, 3, 1, 2}), triangles);
    // Returns the strip as it was stored, not expanded, and replaces the six indices still in the
    // vector.
    mesh->GetStripIndices(triangles, 0);
    EXPECT_EQ((std::vector<UInt32>{0, 1, 3, 2}), triangles);
}

TEST_F(MeshTest, BoneWeightsMoveColoursAndUVsToTheSecondStream)
{
    Mesh* mesh = NewQuad(kVertexChannelMaskNormal | kVertexChannelMaskUV0 | kVertexChannelMaskColor);
    std::vector<Vector2f> uvBefore(4);
    mesh->GetUv(0, uvBefore.data());
    BoneInfluence skin[4] = {};
    // Full weight on the first bone, so the weights of each vertex add up to 1.
    for (auto& s : skin)
        s.weight[0] = 1;
    ConsoleCapture console;
    // The number of influences has to equal the vertex count; three for four vertices is refused.
    EXPECT_FALSE(mesh->SetBoneWeights(skin, 3));
    EXPECT_TRUE(console.Contains("Mesh.boneWeights is out of bounds."));
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 4));
    // With a skin the UVs and colours are in stream 1, while the normals stay in stream 0.
    EXPECT_EQ(1, mesh->GetVertexData().GetChannel(kVertexChannelUV0).stream);
    EXPECT_EQ(1, mesh->GetVertexData().GetChannel(kVertexChannelColor).stream);
    EXPECT_EQ(0, mesh->GetVertexData().GetChannel(kVertexChannelNormal).stream);
    std::vector<Vector2f> uvAfter(4);
    mesh->GetUv(0, uvAfter.data());
    // The move changes strides and offsets, so the values are compared byte for byte to show that
    // each one was carried over.
    EXPECT_EQ(0, memcmp(uvBefore.data(), uvAfter.data(), sizeof(Vector2f) * 4));
    // A null array with a count of zero removes the skin, and the layout goes back to a single
    // stream.
    ASSERT_TRUE(mesh->SetBoneWeights(nullptr, 0));
    EXPECT_EQ(0, mesh->GetVertexData().GetChannel(kVertexChannelUV0).stream);
}

TEST_F(MeshTest, UploadsAreLazyAndIncremental)
{
    Mesh* mesh = NewQuad(kVertexChannelMaskNormal);
    mesh->MarkDynamic();
    // Setting channels and indices does not create a buffer; the first AcquireVBO does.
    EXPECT_EQ(nullptr, mesh->GetVBO());
    CountingVBO* vbo = static_cast<CountingVBO*>(mesh->AcquireVBO(kVertexChannelMaskPosition));
    ASSERT_NE(nullptr, vbo);
    EXPECT_EQ(1, vbo->vertexUploads);
    EXPECT_EQ(1, vbo->indexUploads);
    EXPECT_EQ(kStreamModeDynamic, vbo->GetStreamMode(0));
    mesh->AcquireVBO(kVertexChannelMaskPosition);
    EXPECT_EQ(1, vbo->vertexUploads) << "nothing changed";
    // Normals were not part of the first upload, so the buffer has to be filled again although the
    // mesh itself has not changed.
    mesh->AcquireVBO(kVertexChannelMaskNormal);
    EXPECT_EQ(2, vbo->vertexUploads) << "a new channel uploads";
    mesh->AcquireVBO(kVertexChannelMaskPosition);
    EXPECT_EQ(2, vbo->vertexUploads) << "fewer channels never re-upload";
    const Vector3f normals[4] = {};
    // Any changed channel makes the vertex data stale, even one the next request does not ask for.
    // The indices are tracked apart from it, so their count stays at 1.
    mesh->SetNormals(normals, 4);
    mesh->AcquireVBO(kVertexChannelMaskPosition);
    EXPECT_EQ(3, vbo->vertexUploads);
    EXPECT_EQ(1, vbo->indexUploads);
    // A colour request on a mesh without colours adds opaque white.
    mesh->AcquireVBO(kVertexChannelMaskColor);
    std::vector<ColorRGBA32> colors(4);
    // The white is written into the mesh and not just into the upload, which is why the getter can
    // read it back.
    mesh->GetColors32(colors.data());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), colors[3]);
    // A request for uv1 on a mesh with only uv0 reads uv0.
    Mesh* textured = NewQuad(kVertexChannelMaskUV0);
    CountingVBO* second = static_cast<CountingVBO*>(textured->AcquireVBO(kVertexChannelMaskUV1));
    // Both entries describe the same place in the vertex data, so a shader that reads the second
    // set gets the first and no data is duplicated.
    EXPECT_EQ(0, memcmp(&second->lastVertices.channels[kVertexChannelUV0],
                        &second->lastVertices.channels[kVertexChannelUV1], sizeof(ChannelInfo)));
}

TEST_F(MeshTest, NonReadableMeshesDropTheirCopyAfterUpload)
{
    Mesh* mesh = NewQuad(kVertexChannelMaskNormal);
    mesh->SetIsReadable(false);
    // Waking the mesh uploads it and then frees the copy in memory, so the buffer exists below
    // without a call to AcquireVBO.
    mesh->OnAwake(0);
    EXPECT_FALSE(mesh->HasVertexData());
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    EXPECT_NE(nullptr, mesh->GetVBO());
    EXPECT_EQ(4u, mesh->GetVertexCount()) << "the layout stays";

    Mesh* kept = NewQuad(kVertexChannelMaskNormal);
    kept->SetIsReadable(false);
    // The two flags override the readable setting, one for the vertices and one for the indices.
    kept->SetKeepVertices(true);
    kept->SetKeepIndices(true);
    kept->OnAwake(0);
    EXPECT_TRUE(kept->HasVertexData());
    EXPECT_FALSE(kept->GetIndexBuffer().empty());
}

TEST_F(MeshTest, BoundsFollowVertexCountAndSubmeshes)
{
    Mesh* mesh = NewQuad(0);
    // The box is given as centre and half size, so a unit quad has 0.5 in both.
    EXPECT_EQ(AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0)), mesh->GetLocalAABB());
    EXPECT_EQ(mesh->GetLocalAABB(), mesh->GetSubMesh(0).localAABB);
    // Moving vertices does not recompute bounds; RecalculateBounds does.
    const Vector3f moved[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    mesh->SetVertices(moved, 4);
    // The half extent doubled is the full width: still 1, although the vertices now span 2.
    EXPECT_EQ(1.0f, mesh->GetLocalAABB().m_Extent.x * 2);
    mesh->RecalculateBounds();
    EXPECT_EQ(2.0f, mesh->GetLocalAABB().m_Extent.x * 2);
}

// Submesh bounds read the positions the indices name, whether the
// positions stand alone or interleaved with other channels.
TEST_F(MeshTest, SubmeshBoundsCoverTheirIndexedPositions)
{
    // The first layout holds positions alone; the second puts other channels between them, so the
    // stride is larger than a position.
    const UInt32 layouts[] = {0, kVertexChannelMaskNormal | kVertexChannelMaskUV0 | kVertexChannelMaskColor};
    const Vector3f positions[6] = {{-3, 1, 0}, {4, -2, 1}, {0.5f, 7, -1}, {2, 2, 2}, {-8, -8, 5}, {1, 0, -6}};
    // The box each index list has to give, as its lowest and highest corners.
    struct Case
    {
        std::vector<SInt32> indices;
        Vector3f min, max;
    };
    // The first row reads (-3,1,0), (4,-2,1) and (0.5,7,-1), so x runs from -3 to 4, y from -2 to
    // 7 and z from -1 to 1. The second names one vertex three times and gives a box of no size.
    // The last starts at vertex 1, so a scan that began at vertex 0 would wrongly take in x = -3.
    const Case cases[] = {
        {{0, 1, 2}, {-3, -2, -1}, {4, 7, 1}},
        {{3, 3, 3}, {2, 2, 2}, {2, 2, 2}},
        {{5, 4, 3, 0, 1, 2}, {-8, -8, -6}, {4, 7, 5}},
        {{1, 5, 2}, {0.5f, -2, -6}, {4, 7, 1}},
    };
    for (UInt32 layout : layouts)
    {
        Mesh* mesh = NewQuad(layout);
        const Vector3f normals[6] = {};
        const Vector2f uvs[6] = {};
        const ColorRGBA32 colors[6] = {};
        // Grows the quad to six vertices, which has to happen before the setters below hand over
        // arrays of six.
        mesh->SetVertices(positions, 6);
        if (layout != 0)
        {
            mesh->SetNormals(normals, 6);
            mesh->SetUv(0, uvs, 6);
            mesh->SetColors32(colors, 6);
        }
        for (const Case& c : cases)
        {
            // Replaces the indices of submesh 0, and its box is computed anew from them.
            ASSERT_TRUE(mesh->SetIndices32(c.indices.data(), UInt32(c.indices.size()), 0, kTopologyTriangles));
            // Turns corners into centre and half size: the first row gives (0.5,2.5,0) and
            // (3.5,4.5,1). Halves are exact in floating point, so the comparison can be exact.
            EXPECT_EQ(AABB(Vector3f((c.min + c.max) * 0.5f), Vector3f((c.max - c.min) * 0.5f)),
                      mesh->GetSubMesh(0).localAABB)
                << "layout " << layout << ", first index " << c.indices[0];
        }
    }
}

TEST_F(MeshTest, RecalculatedNormalsFaceOutOfTheWinding)
{
    Mesh* mesh = NewQuad(0);
    // The quad has no normals, so this also adds the channel. For 0,1,2 the edges (1,0,0) and
    // (1,1,0) have the cross product (0,0,1).
    mesh->RecalculateNormals();
    std::vector<Vector3f> normals(4);
    mesh->GetNormals(normals.data());
    for (const Vector3f& n : normals)
        EXPECT_EQ(Vector3f(0, 0, 1), n);
}

TEST_F(MeshTest, CopyWithTransformRenormalises)
{
    Mesh* source = NewQuad(kVertexChannelMaskNormal);
    // Unit length, as 0.36 + 0.64 = 1, and tilted, because a normal along an axis would keep its
    // direction under the scale.
    const Vector3f tilted[4] = {{0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}};
    source->SetNormals(tilted, 4);
    Matrix4x4f scale;
    scale.SetIdentity();
    scale.Get(0, 0) = 2.0f;
    Mesh* copy = NewMesh();
    copy->CopyWithTransform(*source, scale);
    std::vector<Vector3f> positions(4), normals(4);
    copy->GetVertices(positions.data());
    copy->GetNormals(normals.data());
    EXPECT_EQ(2.0f, positions[1].x);
    EXPECT_NEAR(1.0f, Magnitude(normals[0]), 1e-6f);
    // Normals go through the inverse transpose: x is halved to 0.3 while z stays 0.8, and dividing
    // by the length gives about 0.351. Scaling them like positions would give about 0.832.
    EXPECT_NEAR(0.3f / std::sqrt(0.09f + 0.64f), normals[0].x, 1e-6f);
    EXPECT_EQ(source->GetIndexBuffer(), copy->GetIndexBuffer());
}

TEST_F(MeshTest, OwnedInstancesAreMadeOnce)
{
    Mesh* shared = NewQuad(0);
    shared->SetName("Tile");
    // The second argument is the owner the copy is made for; here a plain mesh takes that role.
    Mesh* filterStandIn = NewMesh();
    Mesh* owned = Mesh::GetOwnedInstance(shared, *filterStandIn);
    ASSERT_NE(shared, owned);
    EXPECT_STREQ("Tile Instance", owned->GetName());
    EXPECT_EQ(shared->GetIndexBuffer(), owned->GetIndexBuffer());
    // Asking again with the owned copy and the same owner returns that copy; a new one each time
    // would pile up meshes.
    EXPECT_EQ(owned, Mesh::GetOwnedInstance(owned, *filterStandIn));
}
