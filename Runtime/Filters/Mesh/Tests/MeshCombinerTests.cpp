/*
 * Joins small meshes with CombineMeshes and reads the result back from the destination. Piece
 * wraps a source mesh and a scale-and-move matrix into an instance, and the instances are appended
 * in list order, so vertex and bone indices of a later piece are raised by what the earlier pieces
 * brought in. The tests cover merged and separate submeshes, channels that one piece lacks,
 * normals and winding under a scale, and skins. The rest check that a refused combine leaves the
 * destination as it was and that a strip too short for a triangle adds no indices.
 */
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"

#include <cmath>

#include "Runtime/Filters/Mesh/MeshCombiner.h"

namespace
{
class MeshCombinerTest : public MeshFixture
{
protected:
    // The scale sits on the diagonal and the move in the fourth column, so a point is scaled first
    // and then moved: x becomes x * scale.x + move.x. A null mesh is allowed, as a test of empty
    // instances needs one.
    CombineInstance Piece(Mesh* mesh, const Vector3f& scale = Vector3f(1, 1, 1), const Vector3f& move = Vector3f(0, 0, 0))
    {
        CombineInstance instance;
        instance.mesh = mesh;
        instance.transform.SetIdentity();
        instance.transform.Get(0, 0) = scale.x;
        instance.transform.Get(1, 1) = scale.y;
        instance.transform.Get(2, 2) = scale.z;
        instance.transform.Get(0, 3) = move.x;
        instance.transform.Get(1, 3) = move.y;
        instance.transform.Get(2, 3) = move.z;
        return instance;
    }
};
} // namespace

TEST_F(MeshCombinerTest, MissingChannelsGetDefaults)
{
    // Each quad lacks the channel the other has, so the result needs both channels and a filler
    // for four vertices in each.
    Mesh* lit = NewQuad(kVertexChannelMaskNormal);
    Mesh* plain = NewQuad(kVertexChannelMaskColor);
    Mesh* destination = NewMesh();
    ASSERT_TRUE(CombineMeshes({Piece(lit), Piece(plain, Vector3f(1, 1, 1), Vector3f(5, 0, 0))}, *destination, true,
                              true));
    ASSERT_EQ(8u, destination->GetVertexCount());
    std::vector<Vector3f> positions(8), normals(8);
    std::vector<ColorRGBA32> colors(8);
    destination->GetVertices(positions.data());
    destination->GetNormals(normals.data());
    destination->GetColors32(colors.data());
    // Vertex 5 is corner 1 of the second piece: (1, 0, 0) moved by 5 along x.
    EXPECT_EQ(Vector3f(6, 0, 0), positions[5]);
    EXPECT_EQ(Vector3f(0, 0, -1), normals[0]);
    EXPECT_EQ(Vector3f(0, 1, 0), normals[6]) << "a piece without normals";
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), colors[1]) << "a piece without colours";
    std::vector<UInt32> triangles;
    destination->GetTriangles(triangles);
    // The second quad's indices are the first's plus 4, the vertices already in place.
    EXPECT_EQ((std::vector<UInt32>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), triangles);
    // The bounds cover both pieces after their transforms: x runs from 0 to 6, with its middle at
    // 3.
    EXPECT_EQ(3.0f, destination->GetLocalAABB().m_Center.x);
}

TEST_F(MeshCombinerTest, NormalsUnderScaleAndMirroring)
{
    Mesh* quad = NewQuad(kVertexChannelMaskNormal);
    // The normal has unit length and leans in both x and y, so a stretch along one axis has to
    // change its direction.
    const Vector3f tilted[4] = {{0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}};
    quad->SetNormals(tilted, 4);
    // Normals follow the inverse of the scale. Doubling y turns (0.6, 0.8) into (0.6, 0.4), which
    // is then divided by its length of about 0.721. A uniform scale leaves the direction alone,
    // and a mirrored axis also turns the triangles round.
    const struct
    {
        Vector3f scale;
        Vector3f normal;
        bool reversed;
    } cases[] = {
        {{2, 2, 2}, {0.6f, 0.8f, 0}, false},
        {{1, 2, 1}, Vector3f(0.6f, 0.4f, 0) / std::sqrt(0.36f + 0.16f), false},
        {{-1, 1, 1}, {-0.6f, 0.8f, 0}, true},
    };
    for (const auto& c : cases)
    {
        Mesh* destination = NewMesh();
        ASSERT_TRUE(CombineMeshes({Piece(quad, c.scale)}, *destination, true, true));
        std::vector<Vector3f> normals(4);
        destination->GetNormals(normals.data());
        EXPECT_NEAR(c.normal.x, normals[0].x, 1e-5f);
        EXPECT_NEAR(c.normal.y, normals[0].y, 1e-5f);
        std::vector<UInt32> triangles;
        destination->GetTriangles(triangles);
        // A mirrored piece has its index list read backwards, {0, 1, 2, 0, 2, 3} becoming {3, 2,
        // 0, 2, 1, 0}. That flips the winding of both triangles, so they still face outward, and
        // swaps their order.
        EXPECT_EQ(c.reversed ? (std::vector<UInt32>{3, 2, 0, 2, 1, 0}) : (std::vector<UInt32>{0, 1, 2, 0, 2, 3}),
                  triangles);
    }
}

TEST_F(MeshCombinerTest, UnmergedPiecesKeepTheirOwnSubmeshes)
{
    Mesh* quad = NewQuad(0);
    Mesh* destination = NewMesh();
    ConsoleCapture console;
    ASSERT_TRUE(CombineMeshes({Piece(quad), Piece(nullptr), Piece(quad)}, *destination, false, false));
    EXPECT_TRUE(console.Contains("Combine mesh instance 1 is null."));
    // The null piece keeps its place as an empty submesh, so submesh numbers still match instance
    // numbers. It adds no vertices, which is why the third piece starts at index 4.
    ASSERT_EQ(3, destination->GetSubMeshCount());
    EXPECT_EQ(6u, destination->GetSubMesh(0).indexCount);
    EXPECT_EQ(0u, destination->GetSubMesh(1).indexCount);
    std::vector<UInt32> indices;
    destination->GetIndices(indices, 2);
    EXPECT_EQ((std::vector<UInt32>{4, 5, 6, 4, 6, 7}), indices);
}

TEST_F(MeshCombinerTest, SkinsAndBindPosesAreJoined)
{
    Matrix4x4f poses[3];
    for (auto& p : poses)
        p.SetIdentity();
    Mesh* a = NewQuad(0);
    Mesh* b = NewQuad(0);
    BoneInfluence skin[4] = {};
    for (auto& s : skin)
    {
        s.weight[0] = 1;
        s.boneIndex[0] = 1;
    }
    a->SetBoneWeights(skin, 4);
    a->SetBindposes(poses, 3);
    b->SetBoneWeights(skin, 4);
    b->SetBindposes(poses, 2);
    Mesh* destination = NewMesh();
    ASSERT_TRUE(CombineMeshes({Piece(a), Piece(b)}, *destination, true, true));
    // The poses are all identity and still add up to 3 + 2: equal poses are not shared between
    // pieces.
    EXPECT_EQ(5u, destination->GetBindposes().size());
    ASSERT_EQ(8u, destination->GetSkin().size());
    EXPECT_EQ(1, destination->GetSkin()[0].boneIndex[0]);
    // Bone 1 of the second piece becomes 1 + 3 = 4, because its poses follow the three of the
    // first.
    EXPECT_EQ(4, destination->GetSkin()[4].boneIndex[0]);
}

TEST_F(MeshCombinerTest, RefusedCombinesLeaveTheDestinationAlone)
{
    Mesh* quad = NewQuad(0);
    Mesh* destination = NewQuad(0);
    const std::vector<UInt8> before = destination->GetIndexBuffer();

    Mesh* locked = NewQuad(0);
    locked->SetIsReadable(false);
    ConsoleCapture console;
    // The readable quad comes first in the list, so the check on the second piece has to happen
    // before the first is written.
    EXPECT_FALSE(CombineMeshes({Piece(quad), Piece(locked)}, *destination, true, true));
    EXPECT_TRUE(console.Contains("Cannot combine mesh that does not allow access"));

    // More vertices than 16-bit indices reach.
    std::vector<Vector3f> positions(40000, Vector3f(0, 0, 0));
    Mesh* big = NewMesh();
    big->SetVertices(positions.data(), positions.size());
    // Twice 40000 is 80000 vertices, while a 16-bit index has 65536 values. One copy alone would
    // fit.
    EXPECT_FALSE(CombineMeshes({Piece(big), Piece(big)}, *destination, true, true));
    EXPECT_EQ(4u, destination->GetVertexCount());
    EXPECT_EQ(before, destination->GetIndexBuffer());

    // This comes last because the checks above still read the destination.
    destination->SetIsReadable(false);
    EXPECT_FALSE(CombineMeshes({Piece(quad)}, *destination, true, true));
    EXPECT_TRUE(console.Contains("Cannot combine into mesh that does not allow access"));
}

TEST_F(MeshCombinerTest, ShortStripsSizeAsNothing)
{
    Mesh* quad = NewQuad(0);
    // A strip of n indices holds n - 2 triangles. For n = 1 that is -1, which would wrap to a huge
    // size in unsigned arithmetic, so short strips have to count as zero.
    const UInt32 strip[1] = {0};
    ASSERT_TRUE(quad->SetIndices(strip, 1, 0, kTopologyTriangleStrip, 0));
    Mesh* destination = NewMesh();
    ASSERT_TRUE(CombineMeshes({Piece(quad)}, *destination, true, false));
    EXPECT_EQ(0u, destination->GetSubMesh(0).indexCount);
}
