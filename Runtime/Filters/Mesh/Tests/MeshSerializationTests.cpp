/*
 * Writes meshes to bytes, reads them back and compares, both in plain form and packed through
 * CompressedMesh. RoundTrip goes through the object serializer, while other tests call Compress
 * and Decompress directly to look at the packed vectors or to choose the layout of the target.
 * Plain data has to come back bit for bit; packed data may be off by one quantisation step, but
 * must not drift when it is written again. The remaining tests damage the stored bytes or the
 * packed counts and expect the mesh to load empty or the decompression to be refused.
 */
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"

#include <cmath>
#include <cstring>

#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
class MeshSerializationTest : public MeshFixture
{
protected:
    Mesh* RoundTrip(Mesh& mesh, std::vector<UInt8>* bytesOut = nullptr)
    {
        std::vector<UInt8> bytes = WriteObjectBytes(mesh);
        Mesh* back = Object::Produce<Mesh>();
        // A newly produced object is reset before it is read into, so fields start from their
        // defaults.
        back->Reset();
        EXPECT_TRUE(ReadObjectBytes(*back, bytes));
        if (bytesOut)
            *bytesOut = bytes;
        return back;
    }

    // The parameter is a reference to an array of exactly four entries, one for each vertex of the
    // quad, so a skin of another length does not compile.
    Mesh* SkinnedQuad(const BoneInfluence (&skin)[4])
    {
        Mesh* mesh = NewQuad(kVertexChannelMaskAll);
        mesh->SetBoneWeights(skin, 4);
        Matrix4x4f poses[2];
        poses[0].SetIdentity();
        poses[1].SetIdentity();
        // The translation makes the second pose differ from the first, so swapped or repeated
        // poses would be noticed.
        poses[1].Get(0, 3) = 3.0f;
        mesh->SetBindposes(poses, 2);
        mesh->SetMeshUsageFlags(4);
        return mesh;
    }
};

// Each row holds four weights, then four bone indices. The rows use one, two, four and three
// weights, so each length of the packed weight code occurs, and the bones stay within the two
// poses of SkinnedQuad.
const BoneInfluence kSkin[4] = {
    {{1, 0, 0, 0}, {1, 0, 0, 0}},
    {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
    {{0.25f, 0.25f, 0.25f, 0.25f}, {1, 0, 1, 0}},
    {{0.7f, 0.2f, 0.1f, 0}, {0, 1, 1, 0}},
};
} // namespace

TEST_F(MeshSerializationTest, PlainMeshesRoundTripByteExact)
{
    Mesh* mesh = SkinnedQuad(kSkin);
    mesh->SetName("Tile");
    std::vector<UInt8> bytes;
    Mesh* back = RoundTrip(*mesh, &bytes);
    EXPECT_STREQ("Tile", back->GetName());
    EXPECT_EQ(mesh->GetIndexBuffer(), back->GetIndexBuffer());
    EXPECT_EQ(mesh->GetSubMeshCount(), back->GetSubMeshCount());
    EXPECT_EQ(mesh->GetLocalAABB(), back->GetLocalAABB());
    EXPECT_EQ(4, back->GetMeshUsageFlags());
    ASSERT_EQ(4u, back->GetSkin().size());
    EXPECT_EQ(0, memcmp(mesh->GetSkin().data(), back->GetSkin().data(), 4 * sizeof(BoneInfluence)));
    ASSERT_EQ(2u, back->GetBindposes().size());
    EXPECT_EQ(3.0f, back->GetBindposes()[1].Get(0, 3));
    EXPECT_EQ(mesh->GetVertexData().GetDataSize(), back->GetVertexData().GetDataSize());
    EXPECT_EQ(0, memcmp(mesh->GetVertexData().GetDataPtr(), back->GetVertexData().GetDataPtr(),
                        mesh->GetVertexData().GetDataSize()));
    // Writing the copy again also covers stored fields that have no check of their own above.
    EXPECT_EQ(bytes, WriteObjectBytes(*back));
}

TEST_F(MeshSerializationTest, TheTypeTreeNamesTheStoredFields)
{
    Mesh* mesh = NewQuad(0);
    TypeTree tree;
    GenerateTypeTree(*mesh, tree);
    std::string text = TypeTreeToString(tree);
    for (const char* field : {"m_SubMeshes", "m_MeshCompression", "m_StreamCompression", "m_IsReadable",
                              "m_KeepVertices", "m_KeepIndices", "m_IndexBuffer", "m_Skin", "m_BindPose",
                              "m_VertexData", "m_CurrentChannels", "m_Channels", "m_Streams", "m_DataSize",
                              "m_CompressedMesh", "m_Vertices", "m_UV", "m_BindPoses", "m_Normals", "m_Tangents",
                              "m_Weights", "m_NormalSigns", "m_TangentSigns", "m_BoneIndices", "m_Triangles",
                              "m_Colors", "m_LocalAABB", "m_MeshUsageFlags", "PackedBitVector"})
        EXPECT_NE(std::string::npos, text.find(field)) << field;
}

TEST_F(MeshSerializationTest, CompressedMeshesComeBackWithinTheirSteps)
{
    for (int level = 1; level <= 3; level++)
    {
        Mesh* mesh = SkinnedQuad(kSkin);
        mesh->SetMeshCompression(UInt8(level));
        std::vector<UInt8> bytes;
        Mesh* back = RoundTrip(*mesh, &bytes);
        ASSERT_EQ(4u, back->GetVertexCount()) << level;
        // Indices are whole numbers and come back exactly at every level. Positions, UVs and
        // weights are the values that lose precision.
        EXPECT_EQ(mesh->GetIndexBuffer(), back->GetIndexBuffer());
        EXPECT_EQ(mesh->GetAvailableChannels(), back->GetAvailableChannels());
        std::vector<Vector3f> p0(4), p1(4), n1(4);
        mesh->GetVertices(p0.data());
        back->GetVertices(p1.data());
        back->GetNormals(n1.data());
        // The quad is one unit wide, so a step is 1 / (2^bits - 1): with 10 bits 1/1023, about
        // 0.001, and with 16 bits 1/65535.
        const float positionStep = 1.0f / float((1 << (level == 1 ? 20 : level == 2 ? 16 : 10)) - 1);
        for (int i = 0; i < 4; i++)
        {
            // Packing rounds down, so a decoded x does not exceed the source. That is also why the
            // tolerance below is a whole step and not half of one.
            EXPECT_LE(p1[i].x, p0[i].x + 1e-7f);
            EXPECT_NEAR(p0[i].x, p1[i].x, positionStep + 1e-6f) << level;
            EXPECT_NEAR(p0[i].y, p1[i].y, positionStep + 1e-6f) << level;
            EXPECT_EQ(Vector3f(0, 0, -1), n1[i]) << "a normal along -z comes back exactly";
        }
        std::vector<ColorRGBA32> colors(4);
        back->GetColors32(colors.data());
        EXPECT_EQ(ColorRGBA32(9, 8, 7, 6), colors[3]) << "colours are stored whole";
        std::vector<Vector2f> uv0(4), uv1(4);
        back->GetUv(0, uv0.data());
        back->GetUv(1, uv1.data());
        EXPECT_NEAR(1.0f, uv0[2].y, 0.01f);
        EXPECT_NEAR(0.5f, uv1[2].y, 0.01f) << "each UV set comes back to its own channel";
        ASSERT_EQ(4u, back->GetSkin().size());
        EXPECT_EQ(1.0f, back->GetSkin()[0].weight[0]);
        EXPECT_EQ(1, back->GetSkin()[0].boneIndex[0]);
        // Weights are stored in 31 steps. Half of that is 15.5, kept as 15, and the second weight
        // gets 16, so the pair still adds up to one.
        EXPECT_EQ(15.0f / 31.0f, back->GetSkin()[1].weight[0]);
        EXPECT_EQ(16.0f / 31.0f, back->GetSkin()[1].weight[1]);
        EXPECT_EQ(7.0f / 31.0f, back->GetSkin()[2].weight[2]);
        // 0.25 * 31 = 7.75 is stored as 7 three times. The fourth is not stored but worked out as
        // 31 - 21 = 10, so it takes up what the others lost to rounding.
        EXPECT_EQ(10.0f / 31.0f, back->GetSkin()[2].weight[3]) << "the implied fourth weight";
        EXPECT_EQ(0, back->GetSkin()[2].boneIndex[3]);
        ASSERT_EQ(2u, back->GetBindposes().size());
        // Written again, the decompressed mesh gives the same bytes.
        EXPECT_EQ(bytes, WriteObjectBytes(*back)) << level;
    }
}

// Decompressed, a mesh's vertices are laid out as the mesh itself lays them
// out: a skinned mesh in the skinned streams, and in halves or signed bytes
// where its stream compression and the device call for them, the decoded
// values converted rather than lost.
TEST_F(MeshSerializationTest, ADecompressedMeshTakesTheLayoutsOfItsKind)
{
    // A null formats pointer marks a mix of formats that no single layout describes; that case is
    // checked channel by channel further down.
    struct Case
    {
        const char* what;
        bool skinned;
        bool halfFloats;
        UInt8 streamCompression;
        const VertexFormatLayout* formats;
    } cases[] = {
        {"skinned", true, false, 0, &kFormatLayoutFloat},
        {"not skinned", false, false, 0, &kFormatLayoutFloat},
        {"halves", false, true, 1, &kFormatLayoutHalf},
        {"halves and bytes", false, true, 2, &kFormatLayoutHalfByte},
        {"halves asked for, none on the device", false, false, 1, &kFormatLayoutFloat},
        // Skinned: the deformed channels stay floats, the UVs take halves.
        {"skinned halves", true, true, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        // The device capability is global and decides which formats a mesh may use, so each case
        // sets it before making its meshes.
        DeviceCaps.hasVertexHalfFloat = c.halfFloats;
        Mesh* mesh = c.skinned ? SkinnedQuad(kSkin) : NewQuad(kVertexChannelMaskAll);
        CompressedMesh packed;
        packed.Compress(*mesh, 2);
        Mesh* back = NewMesh();
        // Set before decompressing, because the target's own setting chooses the formats the
        // decoded values are written in.
        back->SetStreamCompression(c.streamCompression);
        ConsoleCapture console;
        ASSERT_TRUE(packed.Decompress(*back)) << c.what;
        EXPECT_EQ("", console.Text()) << c.what;
        EXPECT_EQ(c.skinned, !back->GetSkin().empty()) << c.what;
        const VertexData& data = back->GetVertexData();
        EXPECT_TRUE(data.StreamsFitLayout(c.skinned ? kStreamLayoutSkinned : kStreamLayoutSingle)) << c.what;
        if (c.formats != nullptr)
        {
            EXPECT_TRUE(data.ChannelsMatchFormats(*c.formats)) << c.what;
        }
        else
        {
            EXPECT_EQ(kVertexFormatFloat32, data.GetChannel(kVertexChannelNormal).format) << c.what;
            EXPECT_EQ(kVertexFormatFloat16, data.GetChannel(kVertexChannelUV0).format) << c.what;
        }
        const UInt32 channels = data.GetChannelMask();
        // Asking for the same vertices and channels without naming a layout makes the mesh apply
        // its own choice. A result of 0 means that nothing had to change.
        EXPECT_EQ(0u, back->ResizeVertices(4, channels)) << c.what << ": already in the mesh's layouts";
        std::vector<Vector3f> normalsBefore(4), normalsAfter(4), positionsBefore(4), positionsAfter(4);
        std::vector<Vector2f> uvBefore(4), uvAfter(4);
        mesh->GetNormals(normalsBefore.data());
        back->GetNormals(normalsAfter.data());
        mesh->GetVertices(positionsBefore.data());
        back->GetVertices(positionsAfter.data());
        mesh->GetUv(0, uvBefore.data());
        back->GetUv(0, uvAfter.data());
        for (int i = 0; i < 4; i++)
        {
            // The tolerance has to cover both the packing and, in the last formats, signed bytes,
            // whose steps are about 1/127 or 0.008.
            EXPECT_NEAR(normalsBefore[i].z, normalsAfter[i].z, 0.03f) << c.what << " normal " << i;
            EXPECT_NEAR(positionsBefore[i].x, positionsAfter[i].x, 0.01f) << c.what << " position " << i;
            EXPECT_NEAR(uvBefore[i].x, uvAfter[i].x, 0.01f) << c.what << " uv " << i;
            EXPECT_NEAR(uvBefore[i].y, uvAfter[i].y, 0.01f) << c.what << " uv " << i;
        }
    }
}

TEST_F(MeshSerializationTest, SkinWeightCodes)
{
    Mesh* mesh = SkinnedQuad(kSkin);
    CompressedMesh packed;
    packed.Compress(*mesh, 2);
    std::vector<UInt32> weights(packed.m_Weights.m_NumItems), bones(packed.m_BoneIndices.m_NumItems);
    packed.m_Weights.UnpackInts(weights.data());
    packed.m_BoneIndices.UnpackInts(bones.data());
    // (1,0,0,0): one 31; (.5,.5): 15 and 16; (.25 x4): three 7s and four bones;
    // (.7,.2,.1): 21, 6, 4 (sum 31 reached after three codes: no fourth bone).
    EXPECT_EQ((std::vector<UInt32>{31, 15, 16, 7, 7, 7, 21, 6, 3}), weights);
    // A vertex stores one bone for each weight code, plus a fourth when three codes stay below 31.
    // The vertices take 1, 2, 4 and 4 entries, 11 in all; the codes 21, 6 and 3 of the last add up
    // to 30, so its fourth bone is written too.
    EXPECT_EQ((std::vector<UInt32>{1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0}), bones);
}

TEST_F(MeshSerializationTest, UVOnlyInTheSecondSetIsDropped)
{
    Mesh* mesh = NewQuad(kVertexChannelMaskUV1);
    ConsoleCapture console;
    CompressedMesh packed;
    packed.Compress(*mesh, 1);
    EXPECT_TRUE(console.Contains("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 "
                                 "channel. UVs will be dropped."));
    EXPECT_EQ(0u, packed.m_UV.m_NumItems);
}

TEST_F(MeshSerializationTest, DamagedMeshesLoadEmpty)
{
    Mesh* mesh = NewQuad(kVertexChannelMaskNormal);
    // A second submesh adds three indices to the quad's six, giving 9 indices or 18 bytes, with
    // submesh 1 starting at byte 12.
    mesh->SetSubMeshCount(2);
    const UInt32 more[3] = {0, 1, 2};
    mesh->SetIndices(more, 3, 1, kTopologyTriangles, 0);
    std::vector<UInt8> bytes = WriteObjectBytes(*mesh);
    // Name "": 4 bytes; submesh count 4; each submesh 5 words then 6 floats.
    const size_t kSubMesh0 = 8, kSubMesh1 = kSubMesh0 + 44;
    // These come to 96 and 104. A change to any field written before the indices moves them, and
    // the damage would then land on the wrong value.
    const size_t kFlags = kSubMesh1 + 44, kIndices = kFlags + 8;
    // Each entry overwrites one 32-bit word. Four indices from byte 12 would need 20 bytes where
    // the buffer has 18. The last entry covers two 16-bit indices, and its upper half of 4 is one
    // past the quad's last vertex, 3.
    const struct
    {
        const char* what;
        size_t offset;
        UInt32 value;
    } damage[] = {
        {"odd first byte", kSubMesh1, 13},
        {"submesh past the index buffer", kSubMesh1 + 4, 4},
        {"topology 6", kSubMesh0 + 8, 6},
        {"topology -1", kSubMesh0 + 8, 0xFFFFFFFFu},
        {"index at the vertex count", kIndices + 4, 0x00040000u | 0x0000},
    };
    for (const auto& d : damage)
    {
        std::vector<UInt8> bad = bytes;
        memcpy(&bad[d.offset], &d.value, 4);
        Mesh* back = Object::Produce<Mesh>();
        back->Reset();
        ConsoleCapture console;
        // The return value is not looked at: the test judges a damaged mesh by the console message
        // and by what is left in it.
        ReadObjectBytes(*back, bad);
        EXPECT_TRUE(console.Contains("is damaged")) << d.what;
        EXPECT_EQ(0u, back->GetVertexCount()) << d.what;
        EXPECT_TRUE(back->GetIndexBuffer().empty()) << d.what;
        // An emptied mesh still has one submesh, not zero.
        EXPECT_EQ(1, back->GetSubMeshCount()) << d.what;
    }
}

TEST_F(MeshSerializationTest, DamagedCompressedVectorsAreRefused)
{
    Mesh* mesh = NewQuad(kVertexChannelMaskNormal | kVertexChannelMaskUV0);
    CompressedMesh good;
    good.Compress(*mesh, 2);
    // The damage functions capture nothing, so they convert to plain function pointers. Four
    // vertices need 12 position values; 11 is not a multiple of three, and the counts of 6 no
    // longer match four vertices.
    const struct
    {
        const char* what;
        void (*damage)(CompressedMesh&);
    } cases[] = {
        {"bit size above 32", [](CompressedMesh& c) { c.m_Vertices.m_BitSize = 33; }},
        {"too few bytes", [](CompressedMesh& c) { c.m_Vertices.m_Data.pop_back(); }},
        {"items not whole vertices", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 11; }},
        {"normals of another count", [](CompressedMesh& c) { c.m_Normals.m_NumItems = 6; }},
        {"UVs of another count", [](CompressedMesh& c) { c.m_UV.m_NumItems = 6; }},
        {"a huge index count", [](CompressedMesh& c) {
             // At 0 bits an item any count needs 0 bytes, so comparing the count with the stored
             // bytes would not catch this; the count needs a limit of its own.
             c.m_Triangles.m_NumItems = 0x7FFFFFFF;
             c.m_Triangles.m_BitSize = 0;
         }},
        // Counts within the limits, of 0 bits an item: no stored byte backs
        // them, so they would decode into memory far beyond the mesh's size.
        {"indices of no bits, more than the mesh stores", [](CompressedMesh& c) {
             c.m_Triangles.m_NumItems = 1u << 24;
             c.m_Triangles.m_BitSize = 0;
             c.m_Triangles.m_Data.clear();
         }},
        {"vertices of no bits, more than the mesh stores", [](CompressedMesh& c) {
             c = CompressedMesh();
             // 65535 whole vertices of three values each, so the multiple-of-three rule holds. The
             // object was emptied first so that no other vector disagrees with this count.
             c.m_Vertices.m_NumItems = 3 * 65535;
             c.m_Vertices.m_BitSize = 0;
         }},
    };
    for (const auto& c : cases)
    {
        // Each case damages a fresh copy, so one kind of damage cannot hide another.
        CompressedMesh bad = good;
        c.damage(bad);
        Mesh* target = NewMesh();
        EXPECT_FALSE(bad.Decompress(*target)) << c.what;
    }
    // A range of 0 or a bit size of 0 decodes as the start, never NaN.
    CompressedMesh flat = good;
    flat.m_Vertices.m_Range = 0.0f;
    // With 0 bits the largest code is 2^0 - 1 = 0, and scaling a code by it would be 0 / 0. The
    // decoder has to treat this case apart and return m_Start.
    flat.m_Vertices.m_BitSize = 0;
    flat.m_Vertices.m_Start = 2.5f;
    Mesh* target = NewMesh();
    ASSERT_TRUE(flat.Decompress(*target));
    std::vector<Vector3f> positions(4);
    target->GetVertices(positions.data());
    EXPECT_EQ(Vector3f(2.5f, 2.5f, 2.5f), positions[3]);
}

TEST_F(MeshSerializationTest, NarrowUVRangesNeverGiveNegativeBitSizes)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[2] = {{0, 0, 0}, {1, 1, 1}};
    mesh->SetVertices(positions, 2);
    // Floats just above 0.5 are about 6e-8 apart, so adding 1e-12 is lost and the two UVs are
    // equal. The range handed to the packer is therefore 0, the extreme case for working out a bit
    // size from it.
    const Vector2f tiny[2] = {{0.5f, 0.5f}, {0.5f, 0.5f + 1e-12f}};
    mesh->SetUv(0, tiny, 2);
    CompressedMesh packed;
    packed.Compress(*mesh, 3);
    // A negative size kept in an unsigned byte would wrap to a large number, -3 to 253 for
    // example, and break this upper bound.
    EXPECT_LE(packed.m_UV.m_BitSize, 32);
    Mesh* back = NewMesh();
    ASSERT_TRUE(packed.Decompress(*back));
    std::vector<Vector2f> uvs(2);
    back->GetUv(0, uvs.data());
    // An exact match is possible because a range of 0 decodes to its start value, with no step to
    // round to.
    EXPECT_EQ(0.5f, uvs[0].x);
    EXPECT_FALSE(std::isnan(uvs[1].y));
}
