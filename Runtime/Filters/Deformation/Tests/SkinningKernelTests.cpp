// The skinning kernels against a plain reference loop on seeded data: every
// bones-per-vertex count and channel set, packed and strided layouts, and
// the records that must write nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Math/BoneInfluence.h"
#include "Runtime/Math/MeshSkinning.h"

namespace
{
// Fills output buffers before a kernel runs, so a byte with another value afterwards shows a
// write.
const uint8_t kCanary = 0xA5;

// One interleaved vertex in bytes. The position takes 12 bytes at offset 0, a normal takes 12, and
// a tangent takes 16 with its w last.
struct Layout
{
    int stride;
    int normalOffset; // -1: no normals
    int tangentOffset; // -1: no tangents
};

// The blend and vertex maths written out once, element by element.
void ReferenceMatrix(const std::vector<Matrix4x4f>& bones, int bonesPerVertex, const void* influences, int v,
                     float out[16])
{
    // With one bone the influences are plain bone indices without weights, so the 64-byte matrix
    // is taken over as it is.
    if (bonesPerVertex == 1)
    {
        memcpy(out, bones[size_t(static_cast<const int32_t*>(influences)[v])].m_Data, 64);
        return;
    }
    float weights[4] = {};
    int indices[4] = {};
    int n = 0;
    // Counts other than 1 and 2 are read as four influences, so callers must pass 1, 2 or 4.
    if (bonesPerVertex == 2)
    {
        const TwoBoneInfluence& i = static_cast<const TwoBoneInfluence*>(influences)[v];
        weights[0] = i.weight0, weights[1] = i.weight1, indices[0] = i.index0, indices[1] = i.index1, n = 2;
    }
    else
    {
        const BoneInfluence& i = static_cast<const BoneInfluence*>(influences)[v];
        for (int k = 0; k < 4; ++k)
            weights[k] = i.weight[k], indices[k] = i.boneIndex[k];
        n = 4;
    }
    // Weighted sum per element: weights 0.25 and 0.75 on elements 2 and 4 give 0.5 + 3 = 3.5. The
    // weights are not normalised here; MakeSkinData has done that.
    for (int e = 0; e < 16; ++e)
    {
        out[e] = 0.0f;
        for (int k = 0; k < n; ++k)
            out[e] += weights[k] * bones[size_t(indices[k])].m_Data[e];
    }
}

void ReferenceSkin(const std::vector<Matrix4x4f>& bones, int bonesPerVertex, const void* influences,
                   const std::vector<uint8_t>& in, std::vector<uint8_t>& out, const Layout& layout, int count)
{
    // Writes the deformed fields and nothing else, so out must already have its full size, and
    // gaps between fields keep what the caller put there.
    for (int v = 0; v < count; ++v)
    {
        float m[16];
        ReferenceMatrix(bones, bonesPerVertex, influences, v, m);
        const uint8_t* src = in.data() + size_t(v) * size_t(layout.stride);
        uint8_t* dst = out.data() + size_t(v) * size_t(layout.stride);
        float p[3], r[3];
        memcpy(p, src, 12);
        // Matrices are stored by column: elements 0 to 2, 4 to 6 and 8 to 10 are the axes, and 12
        // to 14 the translation.
        for (int row = 0; row < 3; ++row)
            r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
        memcpy(dst, r, 12);
        // Tangents are skipped along with missing normals, even if the layout has a tangent
        // offset.
        if (layout.normalOffset < 0)
            continue;
        const int vectors[2] = {layout.normalOffset, layout.tangentOffset};
        for (int offset : vectors)
        {
            if (offset < 0)
                continue;
            memcpy(p, src + offset, 12);
            // Directions leave out the translation and are not brought back to unit length, so a
            // scaling matrix changes their length.
            for (int row = 0; row < 3; ++row)
                r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2];
            memcpy(dst + offset, r, 12);
        }
        // The tangent's w is a sign and not a direction, so its four bytes are copied from the
        // input.
        if (layout.tangentOffset >= 0)
            memcpy(dst + layout.tangentOffset + 12, src + layout.tangentOffset + 12, 4);
    }
}

// Owns the bones, influences and vertices. Records made from it point into these vectors, so it
// has to outlive them and stay unchanged while they are in use.
struct SkinData
{
    std::vector<Matrix4x4f> bones;
    std::vector<BoneInfluence> four;
    std::vector<TwoBoneInfluence> two;
    std::vector<int32_t> one;
    std::vector<uint8_t> vertices;

    const void* Influences(int bonesPerVertex) const
    {
        // Picks the array in the format that goes with the count. Anything other than 4 or 2 gets
        // the single-bone indices, including 3.
        return bonesPerVertex == 4 ? static_cast<const void*>(four.data())
                                   : bonesPerVertex == 2 ? static_cast<const void*>(two.data()) : one.data();
    }
};

SkinData MakeSkinData(unsigned seed, int boneCount, int vertexCount, int stride)
{
    // The seed makes runs repeatable. The standard does not fix the exact output of the
    // distributions, so values may differ between libraries, but the kernel and the reference
    // share one set.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::uniform_real_distribution<float> weight(0.0f, 1.0f);
    std::uniform_int_distribution<int> bone(0, boneCount - 1);
    SkinData data;
    data.bones.resize(size_t(boneCount));
    for (Matrix4x4f& m : data.bones)
    {
        for (float& e : m.m_Data)
            e = value(random);
        // Forces the bottom row to 0, 0, 0, 1. That keeps the matrices affine, which the reference
        // loop assumes when it computes three rows and no divide.
        m.m_Data[3] = m.m_Data[7] = m.m_Data[11] = 0.0f;
        m.m_Data[15] = 1.0f;
    }
    for (int v = 0; v < vertexCount; ++v)
    {
        BoneInfluence b;
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            b.weight[k] = weight(random);
            sum += b.weight[k];
            b.boneIndex[k] = bone(random);
        }
        // Scales the four weights to sum to 1.
        for (float& w : b.weight)
            w /= sum;
        data.four.push_back(b);
        // The first two influences are normalised again by themselves: 0.3 and 0.1 become 0.75 and
        // 0.25. The one-bone form takes the first index, whichever weight is largest.
        const float pair = b.weight[0] + b.weight[1];
        data.two.push_back({b.weight[0] / pair, b.weight[1] / pair, b.boneIndex[0], b.boneIndex[1]});
        data.one.push_back(b.boneIndex[0]);
    }
    data.vertices.resize(size_t(vertexCount) * size_t(stride));
    // Fills the whole buffer with floats, including bytes outside the position, normal and
    // tangent, so all of it can be compared as floats later.
    for (size_t f = 0; f + 4 <= data.vertices.size(); f += 4)
    {
        const float x = value(random);
        memcpy(&data.vertices[f], &x, 4);
    }
    return data;
}

// A record over data, writing into out (the skin matrices aligned as the
// kernels require).
SkinMeshInfo MakeRecord(const SkinData& data, int bonesPerVertex, const Layout& layout, int count, void* out)
{
    // The record owns its matrix memory, and the caller must call Release after the kernel has
    // run. Influences, input and output are borrowed.
    SkinMeshInfo info;
    info.AllocateBoneMatrices(int(data.bones.size()));
    memcpy(info.skinMatrices, data.bones.data(), data.bones.size() * sizeof(Matrix4x4f));
    info.bonesPerVertex = bonesPerVertex;
    info.influences = data.Influences(bonesPerVertex);
    info.inVertices = data.vertices.data();
    info.outVertices = out;
    info.inStride = info.outStride = layout.stride;
    info.hasNormals = layout.normalOffset >= 0;
    info.hasTangents = layout.tangentOffset >= 0;
    // A missing channel is -1 in Layout but offset 0 here, so the flags alone say whether it
    // exists.
    info.normalOffset = info.hasNormals ? layout.normalOffset : 0;
    info.tangentOffset = info.hasTangents ? layout.tangentOffset : 0;
    info.vertexCount = count;
    return info;
}

void ExpectFloatsNear(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual, size_t bytes,
                      const char* what)
{
    // Both buffers must hold at least this many bytes, read as consecutive floats.
    for (size_t f = 0; f + 4 <= bytes; f += 4)
    {
        float e, a;
        memcpy(&e, &expected[f], 4);
        memcpy(&a, &actual[f], 4);
        // The tolerance grows with the value: 1e-5 around 0 and 1e-4 around 9. A failed assertion
        // leaves this helper only, and the calling test carries on.
        ASSERT_NEAR(e, a, 1e-5f * (1.0f + std::fabs(e))) << what << " at byte " << f;
    }
}
} // namespace

// Every kernel, packed and strided, over one seeded mesh; the output buffer
// has guard bytes past its end that no kernel may touch.
TEST(SkinningKernels, MatchTheReferenceLoopForEveryBoneCountAndLayout)
{
    struct Case
    {
        const char* name;
        Layout layout;
    };
    const Case cases[] = {
        {"packed P", {12, -1, -1}},
        {"packed PN", {24, 12, -1}},
        {"packed PNT", {40, 12, 24}},
        // Stream 0 with a UV pair behind the tangent.
        {"strided PNT", {48, 12, 24}},
        // Normal and tangent moved: only the offsets say where they are.
        {"strided PN moved", {32, 16, -1}},
        {"strided PNT moved", {56, 20, 36}},
        {"strided P", {20, -1, -1}},
    };
    // One more than 256, so a kernel that works in groups of 2, 4 or 8 has a vertex left over to
    // handle.
    const int kVertices = 257;
    const int bonesPerVertexCases[] = {1, 2, 4};
    for (const Case& c : cases)
        for (int bonesPerVertex : bonesPerVertexCases)
        {
            SCOPED_TRACE(std::string(c.name) + ", bones " + std::to_string(bonesPerVertex));
            // The strides in the table all differ, so each layout gets its own seed, while the
            // three bone counts of a layout share the same data.
            const SkinData data = MakeSkinData(7u + unsigned(c.layout.stride), 17, kVertices, c.layout.stride);
            const size_t bytes = data.vertices.size();
            // Both the expected and the actual buffer start as copies of the input, so bytes that
            // neither side writes compare equal.
            std::vector<uint8_t> expected = data.vertices;
            ReferenceSkin(data.bones, bonesPerVertex, data.Influences(bonesPerVertex), data.vertices, expected,
                          c.layout, kVertices);
            // 64 guard bytes follow the last vertex; the copy below covers the vertices and leaves
            // the guard as it is.
            std::vector<uint8_t> out(bytes + 64, kCanary);
            memcpy(out.data(), data.vertices.data(), bytes);
            SkinMeshInfo info = MakeRecord(data, bonesPerVertex, c.layout, kVertices, out.data());
            DeformSkinnedMesh(info);
            info.Release();
            ExpectFloatsNear(expected, out, bytes, "skinned");
            for (size_t b = bytes; b < out.size(); ++b)
                ASSERT_EQ(kCanary, out[b]) << "written past the last vertex at " << b;
        }
}

// The strided kernels and the packed ones agree on the packed layout.
TEST(SkinningKernels, GenericAndPackedKernelsAgree)
{
    // 12 + 12 + 16 bytes fill the stride of 40 without a gap, which is the packed form with
    // normals and tangents.
    const Layout layout = {40, 12, 24};
    const SkinData data = MakeSkinData(99u, 5, 64, layout.stride);
    for (int bonesPerVertex : {1, 2, 4})
    {
        std::vector<uint8_t> packed(data.vertices.size()), generic(data.vertices.size());
        SkinMeshInfo a = MakeRecord(data, bonesPerVertex, layout, 64, packed.data());
        SkinMeshInfo b = MakeRecord(data, bonesPerVertex, layout, 64, generic.data());
        // The return value says whether a packed kernel took the record. Calling both functions
        // directly avoids the choice that DeformSkinnedMesh makes between them.
        EXPECT_TRUE(DeformSkinnedMeshVector(a));
        DeformSkinnedMeshGeneric(b);
        a.Release();
        b.Release();
        ExpectFloatsNear(packed, generic, packed.size(), "generic against packed");
    }
}

// Records that must leave the output as it was.
TEST(SkinningKernels, RecordsWithNothingToSkinWriteNothing)
{
    struct Case
    {
        const char* name;
        int bonesPerVertex;
        int vertexCount;
        Layout layout;
    };
    const Case cases[] = {
        {"three bones per vertex, packed", 3, 8, {40, 12, 24}},
        {"three bones per vertex, strided", 3, 8, {48, 12, 24}},
        {"zero vertices, packed", 4, 0, {24, 12, -1}},
        {"zero vertices, strided", 2, 0, {36, 12, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // There are always 8 vertices of data, so even the cases with a count of zero have a
        // filled buffer where a stray write would show.
        const SkinData data = MakeSkinData(3u, 4, 8, c.layout.stride);
        std::vector<uint8_t> out(data.vertices.size() + 16, kCanary);
        // No influence format exists for three bones, so the record is built with four-bone data
        // and its count is changed afterwards. The pointers stay valid and only the count is
        // unsupported.
        SkinMeshInfo info = MakeRecord(data, c.bonesPerVertex == 3 ? 4 : c.bonesPerVertex, c.layout, c.vertexCount,
                                       out.data());
        info.bonesPerVertex = c.bonesPerVertex;
        DeformSkinnedMesh(info);
        info.Release();
        for (uint8_t b : out)
            ASSERT_EQ(kCanary, b);
    }
}

// Tangents without normals have no packed form: positions move, the
// tangents in the output stay as they were.
TEST(SkinningKernels, TangentsWithoutNormalsMovePositionsOnly)
{
    // The tangent follows the position directly: 12 + 16 = 28 bytes.
    const Layout layout = {28, -1, 12};
    const SkinData data = MakeSkinData(11u, 3, 16, layout.stride);
    std::vector<uint8_t> out(data.vertices.size(), kCanary);
    SkinMeshInfo info = MakeRecord(data, 4, layout, 16, out.data());
    EXPECT_FALSE(DeformSkinnedMeshVector(info)) << "the packed kernels refuse the layout";
    DeformSkinnedMesh(info);
    info.Release();
    std::vector<uint8_t> expected(data.vertices.size(), kCanary);
    // The reference gets the same stride without a tangent offset, so it moves the positions and
    // leaves the filler in the other 16 bytes.
    ReferenceSkin(data.bones, 4, data.Influences(4), data.vertices, expected, {28, -1, -1}, 16);
    for (int v = 0; v < 16; ++v)
    {
        const size_t at = size_t(v) * 28;
        // Compares the position bytes exactly, without the tolerance used elsewhere, so the kernel
        // has to round just as the reference does.
        EXPECT_EQ(0, memcmp(&expected[at], &out[at], 12)) << "position of vertex " << v;
        for (size_t b = at + 12; b < at + 28; ++b)
            ASSERT_EQ(kCanary, out[b]) << "tangent bytes of vertex " << v;
    }
}

// The copy run of the strided kernels takes words unchanged from input to
// output; other bytes outside the deformed fields are left alone.
TEST(SkinningKernels, TheCopyRunComesOverUnchanged)
{
    // Position and normal end at byte 24, which leaves bytes 24 to 31 of each vertex outside the
    // deformed fields.
    const Layout layout = {32, 12, -1};
    const SkinData data = MakeSkinData(5u, 2, 4, layout.stride);
    std::vector<uint8_t> out(data.vertices.size(), kCanary);
    SkinMeshInfo info = MakeRecord(data, 1, layout, 4, out.data());
    // The run covers bytes 24 to 29. Bytes 24 to 27 form the whole word that is copied, and 28 to
    // 31 must keep the filler.
    info.copyOffset = 24;
    info.copySize = 6; // one whole word; the partial one is not copied
    DeformSkinnedMesh(info);
    info.Release();
    for (int v = 0; v < 4; ++v)
    {
        const size_t at = size_t(v) * 32;
        EXPECT_EQ(0, memcmp(&data.vertices[at + 24], &out[at + 24], 4));
        for (size_t b = at + 28; b < at + 32; ++b)
            EXPECT_EQ(kCanary, out[b]);
    }
}
