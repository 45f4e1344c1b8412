#include "Runtime/Math/TransformVertices.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr int kLayoutCount = kTransformChannelsMask + 1;

// A channel taken over as it is (colour, UVs), when present.
inline void CopyChannel(const uint8_t*& from, size_t stride, size_t bytes, uint8_t*& out)
{
    if (from == nullptr)
        return;
    memcpy(out, from, bytes);
    from += stride;
    out += bytes;
}
} // namespace

// Four components go through at once where the processor has vector
// registers, with the same results as the plain routine, which forceGeneric
// picks.
#if defined(__SSE2__)
namespace
{
// The normals' scale: one over the length of the matrix's first column
// (1 for a degenerate one).
inline float InverseColumnLength(const float* e)
{
    // The processor's square root, as std::sqrt gives it, without the
    // library's error handling for negative arguments (a sum of squares
    // never is).
    const float length = _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(e[0] * e[0] + e[1] * e[1] + e[2] * e[2])));
    return length > 1e-6f ? 1.0f / length : 1.0f;
}

// One float of the source in every lane. Where the processor has the AVX
// encoding this is a single load (vbroadcastss); without it a load and a
// shuffle.
#define TAVRO_BROADCAST(from, index) _mm_set1_ps(LoadFloat(from, index))

inline float LoadFloat(const uint8_t* from, int index)
{
    float value;
    memcpy(&value, from + 4 * index, 4);
    return value;
}

// c0 * v.x + c1 * v.y + c2 * v.z, summed in that order as the scalar
// products are, so each lane is what the scalar routine gives.
#define TAVRO_ROTATE(c0, c1, c2, from)                                                                            \
    _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, TAVRO_BROADCAST(from, 0)), _mm_mul_ps(c1, TAVRO_BROADCAST(from, 1))),   \
               _mm_mul_ps(c2, TAVRO_BROADCAST(from, 2)))

// Three lanes out; a whole vector when the next channel overwrites the
// fourth.
template <bool kMore>
__attribute__((always_inline)) inline void StoreThree(uint8_t* to, __m128 v)
{
    if constexpr (kMore)
    {
        _mm_storeu_ps(reinterpret_cast<float*>(to), v);
    }
    else
    {
        float lanes[4];
        _mm_storeu_ps(lanes, v);
        memcpy(to, lanes, 12);
    }
}


// One routine per set of channels: the loop then carries no test of which
// channels are there, and each store knows whether a later channel of the
// same vertex overwrites its spare lane. The matrix's columns stay in
// registers (a store through the byte pointer would make a scalar loop read
// them again each vertex).
template <int kLayout>
__attribute__((always_inline)) inline void TransformLayoutBody(const StridedSource* sources, uint8_t* out,
                                                               const Matrix4x4f& matrix, uint32_t count)
{
    const float* e = matrix.m_Data;
    constexpr bool kNormal = (kLayout & kTransformNormal) != 0;
    constexpr bool kAfterNormal = (kLayout & (kTransformColor | kTransformUV0 | kTransformUV1 | kTransformTangent)) != 0;
    constexpr bool kAfterPosition = kNormal || kAfterNormal;
    const __m128 c0 = _mm_loadu_ps(e), c1 = _mm_loadu_ps(e + 4), c2 = _mm_loadu_ps(e + 8), c3 = _mm_loadu_ps(e + 12);
    // The normals' columns, each lane as the plain routine scales it (the
    // fourth lanes are never stored).
    const __m128 scale = _mm_set1_ps(kNormal || (kLayout & kTransformTangent) != 0 ? InverseColumnLength(e) : 1.0f);
    const __m128 n0 = _mm_mul_ps(c0, scale), n1 = _mm_mul_ps(c1, scale), n2 = _mm_mul_ps(c2, scale);
    // Only the set's sources are read: the others may be left unfilled.
    const auto pointer = [sources](int channel, int index) {
        return (kLayout & channel) != 0 ? static_cast<const uint8_t*>(sources[index].pointer) : nullptr;
    };
    const auto stride = [sources](int channel, int index) {
        return (kLayout & channel) != 0 ? sources[index].stride : 0;
    };
    const uint8_t* p = static_cast<const uint8_t*>(sources[0].pointer);
    const uint8_t* nr = pointer(kTransformNormal, 1);
    const uint8_t* c = pointer(kTransformColor, 2);
    const uint8_t* t0 = pointer(kTransformUV0, 3);
    const uint8_t* t1 = pointer(kTransformUV1, 4);
    const uint8_t* tg = pointer(kTransformTangent, 5);
    const size_t ps = sources[0].stride, ns = stride(kTransformNormal, 1), cs = stride(kTransformColor, 2),
                 s0 = stride(kTransformUV0, 3), s1 = stride(kTransformUV1, 4), ts = stride(kTransformTangent, 5);
    for (uint32_t i = 0; i < count; i++)
    {
        StoreThree<kAfterPosition>(out, _mm_add_ps(TAVRO_ROTATE(c0, c1, c2, p), c3));
        p += ps;
        out += 12;
        if constexpr (kNormal)
        {
            StoreThree<kAfterNormal>(out, TAVRO_ROTATE(n0, n1, n2, nr));
            nr += ns;
            out += 12;
        }
        if constexpr ((kLayout & kTransformColor) != 0)
        {
            memcpy(out, c, 4);
            c += cs;
            out += 4;
        }
        if constexpr ((kLayout & kTransformUV0) != 0)
        {
            memcpy(out, t0, 8);
            t0 += s0;
            out += 8;
        }
        if constexpr ((kLayout & kTransformUV1) != 0)
        {
            memcpy(out, t1, 8);
            t1 += s1;
            out += 8;
        }
        if constexpr ((kLayout & kTransformTangent) != 0)
        {
            float w;
            memcpy(&w, tg + 12, 4);
            _mm_storeu_ps(reinterpret_cast<float*>(out), TAVRO_ROTATE(n0, n1, n2, tg));
            memcpy(out + 12, &w, 4);
            tg += ts;
            out += 16;
        }
    }
}

template <int kLayout>
void TransformLayout(const StridedSource* sources, uint8_t* out, const Matrix4x4f& matrix, uint32_t count)
{
    TransformLayoutBody<kLayout>(sources, out, matrix, count);
}

using TransformRoutine = TransformVerticesRoutine;

template <int... kLayouts>
constexpr std::array<TransformRoutine, sizeof...(kLayouts)> MakeRoutines(std::integer_sequence<int, kLayouts...>)
{
    return {{&TransformLayout<kLayouts>...}};
}

// The routines every x86-64 processor runs.
constexpr std::array<TransformRoutine, kLayoutCount> kBaselineRoutines =
    MakeRoutines(std::make_integer_sequence<int, kLayoutCount>());

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>

// The same routines in the AVX encoding, for processors that have it: the
// broadcasts become plain loads, which halves the work per vertex. Still
// no fused multiply-add, so the sums round as the plain routine's do.
template <int kLayout>
__attribute__((target("avx"))) void TransformLayoutAvx(const StridedSource* sources, uint8_t* out,
                                                       const Matrix4x4f& matrix, uint32_t count)
{
    TransformLayoutBody<kLayout>(sources, out, matrix, count);
}

template <int... kLayouts>
constexpr std::array<TransformRoutine, sizeof...(kLayouts)> MakeAvxRoutines(std::integer_sequence<int, kLayouts...>)
{
    return {{&TransformLayoutAvx<kLayouts>...}};
}

// Asked on the first transform, of the processor itself: the compiler's
// feature table would add a start-up constructor whose processor queries
// each leave a virtual machine for its host.
bool HasAvx()
{
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || (ecx & bit_AVX) == 0 || (ecx & bit_OSXSAVE) == 0)
        return false;
    // The system must save the vector registers' upper halves.
    unsigned low, high;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 6) == 6;
}

const std::array<TransformRoutine, kLayoutCount>& VectorRoutines()
{
    static const std::array<TransformRoutine, kLayoutCount> routines =
        HasAvx() ? MakeAvxRoutines(std::make_integer_sequence<int, kLayoutCount>()) : kBaselineRoutines;
    return routines;
}
#else
const std::array<TransformRoutine, kLayoutCount>& VectorRoutines()
{
    return kBaselineRoutines;
}
#endif
} // namespace
#endif

#if !defined(__SSE2__)
namespace
{
template <int kLayout>
void TransformPlainLayout(const StridedSource* s, uint8_t* out, const Matrix4x4f& m, uint32_t count)
{
    const auto pick = [s](int channel, int index) { return (kLayout & channel) ? s[index] : StridedSource(); };
    TransformVertices(s[0], pick(kTransformNormal, 1), pick(kTransformColor, 2), pick(kTransformUV0, 3),
                      pick(kTransformUV1, 4), pick(kTransformTangent, 5), out, m, count, true);
}

template <int... kLayouts>
std::array<TransformVerticesRoutine, sizeof...(kLayouts)> MakePlainRoutines(std::integer_sequence<int, kLayouts...>)
{
    return {{&TransformPlainLayout<kLayouts>...}};
}

const std::array<TransformVerticesRoutine, kLayoutCount>& PlainRoutines()
{
    static const std::array<TransformVerticesRoutine, kLayoutCount> routines =
        MakePlainRoutines(std::make_integer_sequence<int, kLayoutCount>());
    return routines;
}
} // namespace
#endif

void TransformVertices(StridedSource positions, StridedSource normals, StridedSource colors, StridedSource uv0,
                       StridedSource uv1, StridedSource tangents, uint8_t* destination, const Matrix4x4f& m,
                       uint32_t count, bool forceGeneric)
{
    const float* e = m.m_Data;
    const uint8_t* p = static_cast<const uint8_t*>(positions.pointer);
    const uint8_t* nr = static_cast<const uint8_t*>(normals.pointer);
    const uint8_t* c = static_cast<const uint8_t*>(colors.pointer);
    const uint8_t* t0 = static_cast<const uint8_t*>(uv0.pointer);
    const uint8_t* t1 = static_cast<const uint8_t*>(uv1.pointer);
    const uint8_t* tg = static_cast<const uint8_t*>(tangents.pointer);
    uint8_t* out = destination;
    if (!forceGeneric)
    {
        const StridedSource sources[6] = {positions, normals, colors, uv0, uv1, tangents};
        const int layout = (nr != nullptr ? kTransformNormal : 0) | (c != nullptr ? kTransformColor : 0) |
                           (t0 != nullptr ? kTransformUV0 : 0) | (t1 != nullptr ? kTransformUV1 : 0) |
                           (tg != nullptr ? kTransformTangent : 0);
        GetTransformVerticesRoutine(layout)(sources, destination, m, count);
        return;
    }
    // The plain routine, for every combination.
    const float length = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    const float inverse = length > 1e-6f ? 1.0f / length : 1.0f;
    const float n[9] = {e[0] * inverse, e[1] * inverse, e[2] * inverse, e[4] * inverse, e[5] * inverse,
                        e[6] * inverse, e[8] * inverse, e[9] * inverse, e[10] * inverse};
    for (uint32_t i = 0; i < count; i++)
    {
        float v[4];
        memcpy(v, p, 12);
        p += positions.stride;
        float r[4];
        r[0] = e[0] * v[0] + e[4] * v[1] + e[8] * v[2] + e[12];
        r[1] = e[1] * v[0] + e[5] * v[1] + e[9] * v[2] + e[13];
        r[2] = e[2] * v[0] + e[6] * v[1] + e[10] * v[2] + e[14];
        memcpy(out, r, 12);
        out += 12;
        if (nr != nullptr)
        {
            memcpy(v, nr, 12);
            nr += normals.stride;
            r[0] = n[0] * v[0] + n[3] * v[1] + n[6] * v[2];
            r[1] = n[1] * v[0] + n[4] * v[1] + n[7] * v[2];
            r[2] = n[2] * v[0] + n[5] * v[1] + n[8] * v[2];
            memcpy(out, r, 12);
            out += 12;
        }
        CopyChannel(c, colors.stride, 4, out);
        CopyChannel(t0, uv0.stride, 8, out);
        CopyChannel(t1, uv1.stride, 8, out);
        if (tg != nullptr)
        {
            memcpy(v, tg, 16);
            tg += tangents.stride;
            r[0] = n[0] * v[0] + n[3] * v[1] + n[6] * v[2];
            r[1] = n[1] * v[0] + n[4] * v[1] + n[7] * v[2];
            r[2] = n[2] * v[0] + n[5] * v[1] + n[8] * v[2];
            r[3] = v[3];
            memcpy(out, r, 16);
            out += 16;
        }
    }
}

TransformVerticesRoutine GetBaselineTransformVerticesRoutine(int channels)
{
#if defined(__SSE2__)
    return kBaselineRoutines[size_t(channels & kTransformChannelsMask)];
#else
    return PlainRoutines()[size_t(channels & kTransformChannelsMask)];
#endif
}

TransformVerticesRoutine GetTransformVerticesRoutine(int channels)
{
#if defined(__SSE2__)
    return VectorRoutines()[size_t(channels & kTransformChannelsMask)];
#else
    return PlainRoutines()[size_t(channels & kTransformChannelsMask)];
#endif
}
