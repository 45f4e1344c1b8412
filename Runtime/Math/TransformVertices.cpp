#include "Runtime/Math/TransformVertices.h"

#include <cmath>
#include <cstring>

void TransformVertices(StridedSource positions, StridedSource normals, StridedSource colors, StridedSource uv0,
                       StridedSource uv1, StridedSource tangents, uint8_t* destination, const Matrix4x4f& m,
                       uint32_t count, bool)
{
    // The scalar routine serves every combination; the compiler vectorises
    // its inner products.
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
        if (c != nullptr)
        {
            memcpy(out, c, 4);
            c += colors.stride;
            out += 4;
        }
        if (t0 != nullptr)
        {
            memcpy(out, t0, 8);
            t0 += uv0.stride;
            out += 8;
        }
        if (t1 != nullptr)
        {
            memcpy(out, t1, 8);
            t1 += uv1.stride;
            out += 8;
        }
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
