#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/kinetrel/math/xformOps.h"

using namespace kinetrel;
using namespace kinetrel::math;

TEST(KinetrelMath, RefinedEstimatesMatchExactArithmeticWithinTheirTolerance)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> exponent(-30.0f, 30.0f);
    float worstRcp = 0.0f, worstRsqrt = 0.0f;
    for (int i = 0; i < 20000; i++)
    {
        float x = std::exp2(exponent(random));
        double rcp = 1.0 / (double)x, rsqrt = 1.0 / std::sqrt((double)x);
        worstRcp = std::max(worstRcp, (float)std::fabs((Rcp(x) - rcp) / rcp));
        worstRcp = std::max(worstRcp, (float)std::fabs((Rcp(-x) + rcp) / rcp));
        worstRsqrt = std::max(worstRsqrt, (float)std::fabs((Rsqrt(x) - rsqrt) / rsqrt));
    }
    EXPECT_LT(worstRcp, kRcpTolerance);
    EXPECT_LT(worstRsqrt, kRsqrtTolerance);
    // The estimates alone are coarse: the refinement is what brings them in.
    EXPECT_GT(std::fabs(RcpEstimate(3.0f) - 1.0f / 3.0f), 1e-5f);
    EXPECT_EQ(1.0f / 0.0f, Rcp(0.0f));
}

TEST(KinetrelMath, CompositionAndRelativeTransformAreInverse)
{
    float s = std::sqrt(0.5f);
    xform a(float4(1, 2, 3, 0), float4(0, 0, s, s), float4(2, 1, 1, 1));
    xform b(float4(1, 0, 0, 0.5f), float4(s, 0, 0, s), float4(1, 3, 1, 1));
    xform ab = Mul(a, b);
    // The parent's x scale doubles the child's x translation before the
    // parent's 90° turn about z: (2, 0, 0) becomes (0, 2, 0).
    EXPECT_NEAR(1.0f, ab.t.x, 1e-6f);
    EXPECT_NEAR(4.0f, ab.t.y, 1e-6f);
    EXPECT_NEAR(3.0f, ab.t.z, 1e-6f);
    // The fourth lane composes as a.t.w + a.s.w · b.t.w, unrotated.
    EXPECT_FLOAT_EQ(0.5f, ab.t.w);
    xform back = InvMul(a, ab);
    for (int lane = 0; lane < 4; lane++)
    {
        // Division goes through the refined reciprocal.
        EXPECT_NEAR((&b.t.x)[lane], (&back.t.x)[lane], 4.0f * kRcpTolerance);
        EXPECT_NEAR((&b.q.x)[lane], (&back.q.x)[lane], 1e-6f);
        EXPECT_NEAR((&b.s.x)[lane], (&back.s.x)[lane], 4.0f * kRcpTolerance);
    }
}
