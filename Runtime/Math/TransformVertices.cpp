#include "Runtime/Math/TransformVertices.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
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
// Three floats into the low lanes, reading no byte past them.
inline __m128 LoadThree(const uint8_t* from)
{
    const __m128 xy = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(from)));
    return _mm_movelh_ps(xy, _mm_load_ss(reinterpret_cast<const float*>(from) + 2));
}

// c0 * v.x + c1 * v.y + c2 * v.z, summed in that order as the scalar
// products are, so each lane is what the scalar routine gives.
inline __m128 Rotate(__m128 c0, __m128 c1, __m128 c2, __m128 v)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_shuffle_ps(v, v, 0x00)), _mm_mul_ps(c1, _mm_shuffle_ps(v, v, 0x55))),
                      _mm_mul_ps(c2, _mm_shuffle_ps(v, v, 0xAA)));
}

// Three lanes out; a whole vector when the next channel overwrites the
// fourth.
inline void StoreThree(uint8_t* to, __m128 v, bool more)
{
    if (more)
    {
        _mm_storeu_ps(reinterpret_cast<float*>(to), v);
        return;
    }
    float lanes[4];
    _mm_storeu_ps(lanes, v);
    memcpy(to, lanes, 12);
}
} // namespace
#endif

void TransformVertices(StridedSource positions, StridedSource normals, StridedSource colors, StridedSource uv0,
                       StridedSource uv1, StridedSource tangents, uint8_t* destination, const Matrix4x4f& m,
                       uint32_t count, bool forceGeneric)
{
    (void)forceGeneric;
    const float* e = m.m_Data;
    float length = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    const float inverse = length > 1e-6f ? 1.0f / length : 1.0f;
    const float n[9] = {e[0] * inverse, e[1] * inverse, e[2] * inverse, e[4] * inverse, e[5] * inverse,
                        e[6] * inverse, e[8] * inverse, e[9] * inverse, e[10] * inverse};
    const uint8_t* p = static_cast<const uint8_t*>(positions.pointer);
    const uint8_t* nr = static_cast<const uint8_t*>(normals.pointer);
    const uint8_t* c = static_cast<const uint8_t*>(colors.pointer);
    const uint8_t* t0 = static_cast<const uint8_t*>(uv0.pointer);
    const uint8_t* t1 = static_cast<const uint8_t*>(uv1.pointer);
    const uint8_t* tg = static_cast<const uint8_t*>(tangents.pointer);
    uint8_t* out = destination;
#if defined(__SSE2__)
    if (!forceGeneric)
    {
        // The matrix's columns stay in registers (a store through the byte
        // pointer would make the scalar loop read them again each vertex),
        // each vertex one vector product.
        const __m128 c0 = _mm_loadu_ps(e), c1 = _mm_loadu_ps(e + 4), c2 = _mm_loadu_ps(e + 8),
                     c3 = _mm_loadu_ps(e + 12);
        const __m128 n0 = _mm_setr_ps(n[0], n[1], n[2], 0.0f), n1 = _mm_setr_ps(n[3], n[4], n[5], 0.0f),
                     n2 = _mm_setr_ps(n[6], n[7], n[8], 0.0f);
        const bool afterNormal = c != nullptr || t0 != nullptr || t1 != nullptr || tg != nullptr;
        const bool afterPosition = nr != nullptr || afterNormal;
        for (uint32_t i = 0; i < count; i++)
        {
            StoreThree(out, _mm_add_ps(Rotate(c0, c1, c2, LoadThree(p)), c3), afterPosition);
            p += positions.stride;
            out += 12;
            if (nr != nullptr)
            {
                StoreThree(out, Rotate(n0, n1, n2, LoadThree(nr)), afterNormal);
                nr += normals.stride;
                out += 12;
            }
            CopyChannel(c, colors.stride, 4, out);
            CopyChannel(t0, uv0.stride, 8, out);
            CopyChannel(t1, uv1.stride, 8, out);
            if (tg != nullptr)
            {
                float w;
                memcpy(&w, tg + 12, 4);
                _mm_storeu_ps(reinterpret_cast<float*>(out), Rotate(n0, n1, n2, LoadThree(tg)));
                memcpy(out + 12, &w, 4);
                tg += tangents.stride;
                out += 16;
            }
        }
        return;
    }
#endif
    // The plain routine, for every combination.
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
