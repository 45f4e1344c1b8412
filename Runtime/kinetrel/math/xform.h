#pragma once

// A transform of the animation runtime: translation t, rotation quaternion q
// (x, y, z, w) and scale s. The fourth lane of t and s has no meaning. A new
// one is the identity: t = 0, q = (0, 0, 0, 1), s = 1.

#include "Runtime/kinetrel/math/float4.h"

namespace kinetrel
{

struct xform
{
    float4 t;
    float4 q;
    float4 s;

    xform() : t(0.0f, 0.0f, 0.0f, 0.0f), q(0.0f, 0.0f, 0.0f, 1.0f), s(1.0f, 1.0f, 1.0f, 1.0f) {}
    xform(const float4& t, const float4& q, const float4& s) : t(t), q(q), s(s) {}

    bool operator==(const xform& o) const { return t == o.t && q == o.q && s == o.s; }
    bool operator!=(const xform& o) const { return !(*this == o); }

    DECLARE_SERIALIZE_NO_PPTR(xform)
};

template<class TransferFunction>
void xform::Transfer(TransferFunction& transfer)
{
    TRANSFER(t);
    TRANSFER(q);
    TRANSFER(s);
}

} // namespace kinetrel
