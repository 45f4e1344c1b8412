/*
 * Drives the matrix, skinning and vertex-transform kernels and compares them with scalar reference
 * code. Random input comes from one seeded generator that the helpers share by reference, so each
 * draw affects the data that follows. Most comparisons are exact, which makes the order of the
 * additions in the reference code part of the expected result. Output buffers in the array,
 * skinning and vertex tests are followed by guard values that must survive the call. RunSkinning
 * and RunTransform each check one combination, and the tests loop over the combinations.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Math/VectorKernels.h"

// Each kernel is checked against a plain loop written from its contract, on
// seeded random data and on every count from 1 to 9 so that lengths that
// are not a multiple of any vector width are covered.

namespace
{
// The fixed seed makes a failure repeatable with the same standard library; the distributions may
// map the engine's output differently in another one.
struct Random
{
    std::mt19937 engine{12345};
    float Next(float lo = -4.0F, float hi = 4.0F) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
    // The upper bound of an integer distribution is inclusive, hence n - 1.
    int NextIndex(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); }
    // All sixteen elements are random, so the last row is not that of an affine matrix.
    Matrix4x4f NextMatrix()
    {
        Matrix4x4f m;
        for (int i = 0; i < 16; ++i)
            m[i] = Next();
        return m;
    }
};

// Column-major a * b. The output must not overlap an input, since elements are written while the
// inputs are still being read. The four products are added from left to right; a kernel that adds
// them in another order, or fuses multiply and add, may differ in the last bit and fail the exact
// comparison.
void ReferenceMultiply(const float* a, const float* b, float* out)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[c * 4 + r] = a[r] * b[c * 4] + a[4 + r] * b[c * 4 + 1] + a[8 + r] * b[c * 4 + 2] +
                             a[12 + r] * b[c * 4 + 3];
}

// The blended 4x4 (weighted sum, weights in order), then M (p, 1) and M v.
struct ReferenceSkin
{
    float m[16];
    void Point(const float* p, float* out) const
    {
        for (int r = 0; r < 3; ++r)
            out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    }
    // Leaves out the translation column, so directions do not move with the bone.
    void Vector(const float* v, float* out) const
    {
        for (int r = 0; r < 3; ++r)
            out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
    }
};

const int kGuardFloats = 8;
// Exactly representable and out of reach for the kernels: with inputs between -4 and 4 even base *
// a * b stays within 4 * 4 * 64 = 1024.
const float kGuard = 12345.5F;
}

TEST(VectorKernels, MatrixProductExamples)
{
    Matrix4x4f translate, scale, out;
    translate.SetTranslate(Vector3f(1, 2, 3));
    scale.SetScale(Vector3f(2, 2, 2));
    MultiplyMatrices4x4_NEON(translate.m_Data, scale.m_Data, out.m_Data);
    EXPECT_EQ(out[0], 2.0F);
    EXPECT_EQ(out[5], 2.0F);
    EXPECT_EQ(out[10], 2.0F);
    EXPECT_EQ(out.GetPosition(), Vector3f(1, 2, 3));
    MultiplyMatrices4x4_NEON(scale.m_Data, translate.m_Data, out.m_Data);
    EXPECT_EQ(out.GetPosition(), Vector3f(2, 4, 6));

    Matrix4x4f seq;
    for (int i = 0; i < 16; ++i)
        seq[i] = (float)i;
    // Source and destination are the same matrix, so elements must be read before their mirror
    // positions are overwritten.
    TransposeMatrix4x4_NEON(seq.m_Data, seq.m_Data);
    const float expected[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(seq[i], expected[i]);
}

TEST(VectorKernels, MatrixProductsMatchReferenceAndAllowAliasing)
{
    Random rnd;
    for (int trial = 0; trial < 20; ++trial)
    {
        Matrix4x4f a = rnd.NextMatrix(), b = rnd.NextMatrix(), ref, out;
        // Computed before the aliasing calls below, each of which destroys its own copy of one
        // operand.
        ReferenceMultiply(a.m_Data, b.m_Data, ref.m_Data);
        MultiplyMatrices4x4_NEON(a.m_Data, b.m_Data, out.m_Data);
        EXPECT_EQ(out, ref);
        Matrix4x4f aliasA = a;
        MultiplyMatrices4x4_NEON(aliasA.m_Data, b.m_Data, aliasA.m_Data);
        EXPECT_EQ(aliasA, ref);
        Matrix4x4f aliasB = b;
        MultiplyMatrices4x4_NEON(a.m_Data, aliasB.m_Data, aliasB.m_Data);
        EXPECT_EQ(aliasB, ref);
    }

    for (size_t count = 1; count <= 9; ++count)
    {
        // One extra matrix at the end of each output holds the guard in its first element.
        std::vector<Matrix4x4f> a(count), b(count), out(count + 1), outBase(count + 1);
        for (size_t i = 0; i < count; ++i)
        {
            a[i] = rnd.NextMatrix();
            b[i] = rnd.NextMatrix();
        }
        Matrix4x4f base = rnd.NextMatrix();
        out[count][0] = kGuard;
        outBase[count][0] = kGuard;
        MultiplyMatrixArray4x4_NEON(a.data(), b.data(), out.data(), count);
        MultiplyMatrixArrayWithBase4x4_NEON(base, a.data(), b.data(), outBase.data(), count);
        for (size_t i = 0; i < count; ++i)
        {
            Matrix4x4f ab, ref;
            ReferenceMultiply(a[i].m_Data, b[i].m_Data, ab.m_Data);
            EXPECT_EQ(out[i], ab);
            // The grouping is base * (a * b). (base * a) * b is equal in exact arithmetic but can
            // round differently.
            ReferenceMultiply(base.m_Data, ab.m_Data, ref.m_Data);
            EXPECT_EQ(outBase[i], ref);
        }
        EXPECT_EQ(out[count][0], kGuard);
        EXPECT_EQ(outBase[count][0], kGuard);
    }
}

namespace
{
enum InfluenceKind
{
    kOneBone,
    kTwoBones,
    kFourBones
};

// Skins count random vertices with one kernel and checks each output float. The channel count
// selects the layout: 1 is position (3 floats), 2 adds a normal (6), 3 adds a four-float tangent
// (10). A failing ASSERT leaves only this helper, so the calling loops carry on with the next
// combination.
void RunSkinning(InfluenceKind kind, int channels, int count, Random& rnd)
{
    const int floatsPerVertex = channels == 1 ? 3 : (channels == 2 ? 6 : 10);
    const int kBones = 5;
    std::vector<Matrix4x4f> bones(kBones);
    for (Matrix4x4f& m : bones)
        m = rnd.NextMatrix();

    std::vector<float> src(count * floatsPerVertex);
    for (float& f : src)
        f = rnd.Next();
    std::vector<int32_t> one(count);
    std::vector<TwoBoneInfluence> two(count);
    std::vector<BoneInfluence> four(count);
    for (int i = 0; i < count; ++i)
    {
        one[i] = rnd.NextIndex(kBones);
        // The weights are drawn independently and rarely sum to 1. The kernels are expected to use
        // them as given.
        two[i] = TwoBoneInfluence{rnd.Next(0, 1), rnd.Next(0, 1), rnd.NextIndex(kBones), rnd.NextIndex(kBones)};
        for (int k = 0; k < 4; ++k)
        {
            four[i].weight[k] = rnd.Next(0, 1);
            four[i].boneIndex[k] = rnd.NextIndex(kBones);
        }
    }

    std::vector<float> dst(count * floatsPerVertex + kGuardFloats, kGuard);
    // The kernels get no count: they stop at this pointer, one past the last source float.
    const float* end = src.data() + src.size();
    typedef void (*OneFn)(const Matrix4x4f*, const void*, const void*, const int32_t*, void*);
    typedef void (*TwoFn)(const Matrix4x4f*, const void*, const void*, const TwoBoneInfluence*, void*);
    typedef void (*FourFn)(const Matrix4x4f*, const void*, const void*, const BoneInfluence*, void*);
    // The influence record differs by kind, so each kind needs its own function type. Entry
    // channels - 1 picks the layout.
    const OneFn oneFns[3] = {SkinVertices1BoneP_NEON, SkinVertices1BonePN_NEON, SkinVertices1BonePNT_NEON};
    const TwoFn twoFns[3] = {SkinVertices2BonesP_NEON, SkinVertices2BonesPN_NEON, SkinVertices2BonesPNT_NEON};
    const FourFn fourFns[3] = {SkinVertices4BonesP_NEON, SkinVertices4BonesPN_NEON, SkinVertices4BonesPNT_NEON};
    if (kind == kOneBone)
        oneFns[channels - 1](bones.data(), src.data(), end, one.data(), dst.data());
    else if (kind == kTwoBones)
        twoFns[channels - 1](bones.data(), src.data(), end, two.data(), dst.data());
    else
        fourFns[channels - 1](bones.data(), src.data(), end, four.data(), dst.data());

    for (int i = 0; i < count; ++i)
    {
        ReferenceSkin ref;
        // Blends the matrices first and transforms afterwards. Transforming by each bone and
        // blending the results would be equal on paper but would round differently.
        for (int e = 0; e < 16; ++e)
        {
            if (kind == kOneBone)
                ref.m[e] = bones[one[i]][e];
            else if (kind == kTwoBones)
                ref.m[e] = bones[two[i].index0][e] * two[i].weight0 + bones[two[i].index1][e] * two[i].weight1;
            else
                ref.m[e] = bones[four[i].boneIndex[0]][e] * four[i].weight[0] +
                           bones[four[i].boneIndex[1]][e] * four[i].weight[1] +
                           bones[four[i].boneIndex[2]][e] * four[i].weight[2] +
                           bones[four[i].boneIndex[3]][e] * four[i].weight[3];
        }
        const float* s = &src[i * floatsPerVertex];
        const float* d = &dst[i * floatsPerVertex];
        float expected[10];
        ref.Point(s, expected);
        if (channels >= 2)
            ref.Vector(s + 3, expected + 3);
        if (channels >= 3)
        {
            ref.Vector(s + 6, expected + 6);
            // The tangent's fourth float is copied unchanged; only its xyz part is transformed.
            expected[9] = s[9];
        }
        for (int f = 0; f < floatsPerVertex; ++f)
            ASSERT_EQ(d[f], expected[f]) << "kind " << kind << " channels " << channels << " count " << count
                                         << " vertex " << i << " float " << f;
    }
    for (int g = 0; g < kGuardFloats; ++g)
        ASSERT_EQ(dst[count * floatsPerVertex + g], kGuard) << "wrote past the destination";
}
}

// Three influence kinds, three layouts and nine counts make 81 runs.
TEST(VectorKernels, SkinningMatchesReferenceForEveryMember)
{
    Random rnd;
    for (InfluenceKind kind : {kOneBone, kTwoBones, kFourBones})
        for (int channels = 1; channels <= 3; ++channels)
            for (int count = 1; count <= 9; ++count)
                RunSkinning(kind, channels, count, rnd);
}

TEST(VectorKernels, TwoBoneSkinningExamples)
{
    Matrix4x4f bones[2];
    bones[0].SetIdentity();
    bones[1].SetTranslate(Vector3f(2, 0, 0));
    const float src[10] = {0, 0, 0, 0, 1, 0, 1, 0, 0, -1};
    float dst[10];
    // Half of the identity plus half of a translation by 2 is a translation by 1. It moves the
    // position to (1, 0, 0) and leaves the normal and tangent alone.
    TwoBoneInfluence half{0.5F, 0.5F, 0, 1};
    SkinVertices2BonesPNT_NEON(bones, src, src + 10, &half, dst);
    EXPECT_EQ(Vector3f(dst), Vector3f(1, 0, 0));
    EXPECT_EQ(Vector3f(dst + 3), Vector3f(0, 1, 0));
    EXPECT_EQ(dst[9], -1.0F);

    // Weights are not normalised: the sum scales the result.
    const float p[3] = {1, 1, 1};
    // Both weights point at the identity bone and sum to 2, so the point doubles.
    TwoBoneInfluence heavy{1.0F, 1.0F, 0, 0};
    SkinVertices2BonesP_NEON(bones, p, p + 3, &heavy, dst);
    EXPECT_EQ(Vector3f(dst), Vector3f(2, 2, 2));
}

namespace
{
// Runs one table entry on strided input and checks its packed output. The extra word count is both
// the index into the table and the number of 4-byte words copied for each vertex. A tangent is
// only exercised together with a normal, so callers never pass tangent without normal.
void RunTransform(int extraWords, bool normal, bool tangent, int count, int strideFloats, Random& rnd)
{
    const int stride = strideFloats * 4;
    std::vector<float> src(count * strideFloats);
    for (float& f : src)
        f = rnd.Next();
    // The extra block sits after position and normal inside the same vertex;
    // the tangent at the end of the vertex.
    const int extraOffset = normal ? 6 : 3;
    // For 3 extra words the stride is 14: the extra block fills floats 6 to 8, float 9 is spare
    // and the tangent starts at 10. The gap catches a kernel that assumes the tangent follows
    // directly.
    const int tangentOffset = strideFloats - 4;
    Matrix4x4f m = rnd.NextMatrix();

    // Output is packed in the order position, normal, extra, tangent. With 3 extra words and both
    // optional channels that is 3 + 3 + 3 + 4 = 13 floats.
    const int outFloats = 3 + (normal ? 3 : 0) + extraWords + (tangent ? 4 : 0);
    std::vector<float> dst(count * outFloats + kGuardFloats, kGuard);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(src.data());
    // The end is measured in whole strides from the first position, not from the extra or tangent
    // pointers.
    const uint8_t* end = base + count * stride;
    if (tangent)
        TransformVerticesPositionNormalTangent_NEON[extraWords](base, end, src.data() + extraOffset, m.m_Data,
                                                                dst.data(), stride, src.data() + tangentOffset);
    else if (normal)
        TransformVerticesPositionNormal_NEON[extraWords](base, end, src.data() + extraOffset, m.m_Data, dst.data(),
                                                         stride);
    else
        TransformVerticesPosition_NEON[extraWords](base, end, src.data() + extraOffset, m.m_Data, dst.data(),
                                                   stride);

    for (int i = 0; i < count; ++i)
    {
        const float* s = &src[i * strideFloats];
        const float* d = &dst[i * outFloats];
        Vector3f p(s);
        ASSERT_EQ(Vector3f(d), m.MultiplyPoint3(p));
        int o = 3;
        if (normal)
        {
            ASSERT_EQ(Vector3f(d + 3), m.MultiplyVector3(Vector3f(s + 3)));
            o = 6;
        }
        // Compared as raw bytes because the block may hold data that is not float, such as packed
        // colours; with zero words there is nothing to compare.
        ASSERT_EQ(std::memcmp(d + o, s + extraOffset, extraWords * 4), 0) << "extra block copied byte for byte";
        o += extraWords;
        if (tangent)
        {
            ASSERT_EQ(Vector3f(d + o), m.MultiplyVector3(Vector3f(s + tangentOffset)));
            ASSERT_EQ(d[o + 3], s[tangentOffset + 3]);
        }
    }
    for (int g = 0; g < kGuardFloats; ++g)
        ASSERT_EQ(dst[count * outFloats + g], kGuard) << "wrote past the destination";
}
}

TEST(VectorKernels, VertexTransformsMatchReferenceForEveryTableEntry)
{
    Random rnd;
    // The bound is inclusive: the tables have an entry for zero extra words as well as for the
    // maximum.
    for (int e = 0; e <= kTransformVerticesMaxExtraWords; ++e)
        for (int count = 1; count <= 9; ++count)
        {
            // Stride: position, normal, extra, tangent, and one spare float.
            const int strideFloats = 6 + e + 4 + 1;
            RunTransform(e, false, false, count, strideFloats, rnd);
            RunTransform(e, true, false, count, strideFloats, rnd);
            RunTransform(e, true, true, count, strideFloats, rnd);
        }
}

TEST(VectorKernels, ScalarTablesGiveTheSameResults)
{
    Random rnd;
    const int count = 7, strideFloats = 16, e = 3;
    std::vector<float> src(count * strideFloats);
    for (float& f : src)
        f = rnd.Next();
    Matrix4x4f m = rnd.NextMatrix();
    // 17 floats per vertex is more than the 13 written. The vectors start as zeros, so the unused
    // tail is equal in both unless one kernel writes there.
    std::vector<float> a(count * 17), b(count * 17);
    TransformVerticesPositionNormalTangent_NEON[e](src.data(), src.data() + src.size(), src.data() + 6, m.m_Data,
                                                   a.data(), strideFloats * 4, src.data() + 12);
    // Same arguments as the call above, so the two tables are interchangeable entry by entry.
    TransformVerticesPositionNormalTangent_VFP[e](src.data(), src.data() + src.size(), src.data() + 6, m.m_Data,
                                                  b.data(), strideFloats * 4, src.data() + 12);
    EXPECT_EQ(a, b);
}

TEST(VectorKernels, ExtraBlockIndexFromChannels)
{
    EXPECT_EQ(TransformVerticesExtraWords(false, false, false), 0);
    // The channels add 1, 2 and 2 words, which gives 1 + 2 = 3 and 1 + 2 + 2 = 5.
    EXPECT_EQ(TransformVerticesExtraWords(true, false, false), 1);
    EXPECT_EQ(TransformVerticesExtraWords(true, true, false), 3);
    EXPECT_EQ(TransformVerticesExtraWords(true, true, true), 5);
    EXPECT_EQ(TransformVerticesExtraWords(false, true, true), 4);
    // The first and third channel without the second would also add up to 3, but this combination
    // is reported as -1. Callers have to check for that before using the result as a table index.
    EXPECT_EQ(TransformVerticesExtraWords(true, false, true), -1);
}
