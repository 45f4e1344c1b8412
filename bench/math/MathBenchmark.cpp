/*
 * Measures the math kernels on fixed data: points, packed vertices and skinned vertices go through
 * a kernel in one benchmark and a plain loop in the next, while the matrix products, the inverses
 * and the slerp run on their own. Apart from the slerp, the benchmarks read one Data instance,
 * built on first use, and write to buffers of their own. Setup stays outside the timed loops.
 * Items are vertices for the batches and single operations for the rest, so a kernel's rate
 * compares directly with its reference.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/VectorKernels.h"

namespace
{
const int kPoints = 4096;

// The fixed seed and the order of the draws decide the values, so a draw added in the constructor
// changes everything filled after it.
struct Data
{
    std::vector<Vector3f> points;
    std::vector<float> vertices; // position, normal, colour: 7 floats
    std::vector<BoneInfluence> influences;
    std::vector<Matrix4x4f> bones;
    Matrix4x4f matrix;

    Data()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> d(-10.0F, 10.0F);
        points.resize(kPoints);
        for (Vector3f& p : points)
            p = Vector3f(d(rng), d(rng), d(rng));
        vertices.resize(kPoints * 7);
        for (float& f : vertices)
            f = d(rng);
        // The raw quaternion has a squared length of 0.01 + 0.04 + 0.09 + 0.81 = 0.95, hence the
        // normalising. The nonzero scale keeps the matrix invertible for the two inversion
        // benchmarks.
        matrix.SetTranslationRotationScale(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1F, 0.2F, 0.3F, 0.9F)),
                                           Vector3f(2, 2, 2));
        bones.resize(32);
        for (Matrix4x4f& m : bones)
            m.SetTranslationRotation(Vector3f(d(rng), d(rng), d(rng)),
                                     Normalize(Quaternionf(d(rng), d(rng), d(rng), d(rng))));
        influences.resize(kPoints);
        // Both ends are inclusive, so 0 to 31 matches the 32 bones; fewer bones with the same
        // range would index past the vector.
        std::uniform_int_distribution<int> bone(0, 31);
        for (BoneInfluence& b : influences)
            b = BoneInfluence{{0.4F, 0.3F, 0.2F, 0.1F}, {bone(rng), bone(rng), bone(rng), bone(rng)}};
    }
};

Data& SharedData()
{
    static Data data;
    return data;
}

void BM_TransformPoints3x4_Kernel(benchmark::State& state)
{
    Data& d = SharedData();
    std::vector<Vector3f> out(kPoints);
    for (auto _ : state)
    {
        TransformPoints3x4(d.matrix, d.points.data(), out.data(), kPoints);
        // Nothing reads the results, so the buffer is marked as used and memory as clobbered;
        // without this the compiler could drop the writes.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_TransformPoints3x4_Reference(benchmark::State& state)
{
    Data& d = SharedData();
    std::vector<Vector3f> out(kPoints);
    for (auto _ : state)
    {
        for (int i = 0; i < kPoints; ++i)
            out[i] = d.matrix.MultiplyPoint3(d.points[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_TransformVerticesPN1_Kernel(benchmark::State& state)
{
    Data& d = SharedData();
    std::vector<float> out(kPoints * 7);
    const float* src = d.vertices.data();
    for (auto _ : state)
    {
        // The end pointer lies 4096 * 7 = 28672 floats past the start, src + 6 is the first
        // vertex's seventh float, and 28 is the vertex size in bytes (7 floats of 4).
        TransformVerticesPositionNormal_NEON[1](src, src + kPoints * 7, src + 6, d.matrix.m_Data, out.data(), 28);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_TransformVerticesPN1_Reference(benchmark::State& state)
{
    Data& d = SharedData();
    std::vector<float> out(kPoints * 7);
    for (auto _ : state)
    {
        for (int i = 0; i < kPoints; ++i)
        {
            const float* s = &d.vertices[i * 7];
            float* o = &out[i * 7];
            Vector3f p = d.matrix.MultiplyPoint3(Vector3f(s));
            // The normal takes the vector form and is stored without normalising; the seventh
            // float is copied as it is.
            Vector3f n = d.matrix.MultiplyVector3(Vector3f(s + 3));
            o[0] = p.x; o[1] = p.y; o[2] = p.z;
            o[3] = n.x; o[4] = n.y; o[5] = n.z;
            o[6] = s[6];
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_Skin4BonesPN_Kernel(benchmark::State& state)
{
    Data& d = SharedData();
    // PN source: the first six floats of every 7-float vertex, repacked.
    std::vector<float> src(kPoints * 6), out(kPoints * 6);
    for (int i = 0; i < kPoints * 6; ++i)
        src[i] = d.vertices[i];
    for (auto _ : state)
    {
        SkinVertices4BonesPN_NEON(d.bones.data(), src.data(), src.data() + src.size(), d.influences.data(),
                                  out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_Skin4BonesPN_Reference(benchmark::State& state)
{
    Data& d = SharedData();
    std::vector<float> src(kPoints * 6), out(kPoints * 6);
    for (int i = 0; i < kPoints * 6; ++i)
        src[i] = d.vertices[i];
    for (auto _ : state)
    {
        for (int i = 0; i < kPoints; ++i)
        {
            const BoneInfluence& b = d.influences[i];
            Matrix4x4f m;
            // Blends all sixteen elements into one matrix per vertex, then transforms position and
            // normal with it. The weights add up to 1, so four equal bone indices would give that
            // bone's matrix back, apart from rounding.
            for (int e = 0; e < 16; ++e)
                m[e] = d.bones[b.boneIndex[0]][e] * b.weight[0] + d.bones[b.boneIndex[1]][e] * b.weight[1] +
                       d.bones[b.boneIndex[2]][e] * b.weight[2] + d.bones[b.boneIndex[3]][e] * b.weight[3];
            Vector3f p = m.MultiplyPoint3(Vector3f(&src[i * 6]));
            Vector3f n = m.MultiplyVector3(Vector3f(&src[i * 6 + 3]));
            float* o = &out[i * 6];
            o[0] = p.x; o[1] = p.y; o[2] = p.z;
            o[3] = n.x; o[4] = n.y; o[5] = n.z;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_MultiplyMatrices4x4(benchmark::State& state)
{
    Data& d = SharedData();
    Matrix4x4f a = d.matrix, b = d.bones[0], out;
    for (auto _ : state)
    {
        MultiplyMatrices4x4_NEON(a.m_Data, b.m_Data, out.m_Data);
        benchmark::DoNotOptimize(out);
        // The input is passed as well as the result, so that the compiler does not take it as
        // unchanging and compute the product once for all iterations.
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_InvertMatrix4x4Full(benchmark::State& state)
{
    Data& d = SharedData();
    Matrix4x4f m = d.matrix, out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(InvertMatrix4x4Full(m, out));
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_InvertAffineMatrix4x4(benchmark::State& state)
{
    Data& d = SharedData();
    // The same matrix as in the full inversion, so the two times compare directly. It is built
    // from translation, rotation and scale alone, as the affine form needs.
    Matrix4x4f m = d.matrix, out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(InvertAffineMatrix4x4(m, out));
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_QuaternionSlerp(benchmark::State& state)
{
    // Once normalised, the two have a dot product of about 0.73, so the timing covers an ordinary
    // interpolation and not nearly equal or opposed inputs.
    Quaternionf a = Normalize(Quaternionf(0.1F, 0.2F, 0.3F, 0.9F));
    Quaternionf b = Normalize(Quaternionf(-0.4F, 0.5F, 0.1F, 0.6F));
    float t = 0.3F;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(QuaternionSlerp(a, b, t));
        benchmark::DoNotOptimize(t);
    }
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(BM_TransformPoints3x4_Kernel);
BENCHMARK(BM_TransformPoints3x4_Reference);
BENCHMARK(BM_TransformVerticesPN1_Kernel);
BENCHMARK(BM_TransformVerticesPN1_Reference);
BENCHMARK(BM_Skin4BonesPN_Kernel);
BENCHMARK(BM_Skin4BonesPN_Reference);
BENCHMARK(BM_MultiplyMatrices4x4);
BENCHMARK(BM_InvertMatrix4x4Full);
BENCHMARK(BM_InvertAffineMatrix4x4);
BENCHMARK(BM_QuaternionSlerp);

BENCHMARK_MAIN();
