#pragma once

// The animation runtime's four-lane float vector, 16-byte aligned so that
// records holding one keep it on a vector boundary.

#include "Runtime/Serialize/SerializeTraits.h"

namespace kinetrel
{

struct alignas(16) float4
{
    float x, y, z, w;

    float4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    float4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    bool operator==(const float4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const float4& o) const { return !(*this == o); }

    DECLARE_SERIALIZE_NO_PPTR(float4)
};

template<class TransferFunction>
void float4::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
    TRANSFER(w);
}

} // namespace kinetrel
