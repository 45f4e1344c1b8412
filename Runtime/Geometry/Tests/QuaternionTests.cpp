/*
 * Checks quaternion conversions to and from matrices and Euler angles, interpolation, and the two
 * ways of building a rotation from directions. Many cases go through two independent routes, such
 * as axis-angle to quaternion to matrix against axis-angle straight to matrix, and compare the
 * results. Degenerate input gets equal attention: half turns, the Euler poles, parallel or zero
 * look vectors and opposite directions. Outputs are often preset to odd values so that a check can
 * tell whether a failing call wrote them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/Quaternion.h"

namespace
{
const float kPi = 3.14159265358979F;

// Compares component by component, so q and -q count as different here although they are the same
// rotation.
void ExpectQuatNear(const Quaternionf& a, const Quaternionf& b, float tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
    EXPECT_NEAR(a.w, b.w, tol);
}

void ExpectVecNear(const Vector3f& a, const Vector3f& b, float tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}

// A default-constructed quaternion is not a rotation; code that wants "no rotation" has to ask for
// identity().
TEST(Quaternion, DefaultIsZeroNotIdentity)
{
    Quaternionf q;
    EXPECT_EQ(q, Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf::identity(), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(sizeof(Quaternionf), 16u);
}

TEST(Quaternion, ToMatrixMatchesAxisAngle)
{
    const Vector3f axis = Normalize(Vector3f(1, 2, -0.5F));
    const float angle = 1.2F;
    Matrix3x3f fromQuat, fromAxis;
    // The quaternion route and the direct axis-angle route must agree on both handedness and
    // element order.
    QuaternionToMatrix3x3(AxisAngleToQuaternion(axis, angle), fromQuat);
    fromAxis.SetAxisAngle(axis, angle);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(fromQuat[i], fromAxis[i], 1e-6F);

    // Rodrigues' signs: +90 degrees about z takes x to y.
    Matrix3x3f rz;
    rz.SetAxisAngle(Vector3f(0, 0, 1), kPi / 2);
    ExpectVecNear(rz.MultiplyVector3(Vector3f(1, 0, 0)), Vector3f(0, 1, 0), 1e-6F);
}

TEST(Quaternion, MatrixToQuaternionBranches)
{
    struct Case
    {
        Vector3f axis;
        float angle;
    };
    // Small angles take the trace branch; half turns about each axis take
    // the i = 0, 1, 2 branches.
    const Case cases[] = {
        {Vector3f(0, 1, 0), 0.3F},        {Vector3f(1, 0, 0), kPi},       {Vector3f(0, 1, 0), kPi},
        {Vector3f(0, 0, 1), kPi},         {Normalize(Vector3f(1, 1, 1)), 2.5F},
        {Normalize(Vector3f(-1, 3, 2)), 3.0F},
    };
    for (const Case& c : cases)
    {
        Quaternionf q = AxisAngleToQuaternion(c.axis, c.angle);
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        EXPECT_TRUE(CompareApproximately(back, q, 1e-5F)) << c.angle;
        EXPECT_NEAR(Magnitude(back), 1.0F, 1e-6F);
    }

    // A half turn about x: trace -1, exactly (1, 0, 0, 0).
    Matrix3x3f halfX;
    halfX.SetScale(Vector3f(1, -1, -1));
    // The nines show that all four components are written.
    Quaternionf q(9, 9, 9, 9);
    MatrixToQuaternion(halfX, q);
    EXPECT_EQ(q, Quaternionf(1, 0, 0, 0));
}

TEST(Quaternion, EulerRoundTripAndComposition)
{
    // The angles are chosen to survive the round trip. Results come back in the range 0 to 2pi,
    // and x must lie within a quarter turn of zero: 5.9 qualifies because it is -0.38 after
    // wrapping.
    const Vector3f angles[] = {Vector3f(0.3F, 1.1F, 2.0F), Vector3f(5.9F, 0.2F, 4.0F), Vector3f(0.0F, 3.0F, 0.0F)};
    for (const Vector3f& e : angles)
    {
        Quaternionf q = EulerToQuaternion(e);
        Vector3f back;
        EXPECT_TRUE(QuaternionToEuler(back, q));
        ExpectVecNear(back, e, 1e-4F);
    }

    // z is applied first, then x, then y.
    Quaternionf q = EulerToQuaternion(Vector3f(0.4F, 0.9F, -0.3F));
    Vector3f p(1, 2, 3);
    Vector3f expected = RotateVectorByQuat(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.9F),
                                           RotateVectorByQuat(AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.4F),
                                                              RotateVectorByQuat(AxisAngleToQuaternion(
                                                                                     Vector3f(0, 0, 1), -0.3F),
                                                                                 p)));
    ExpectVecNear(RotateVectorByQuat(q, p), expected, 1e-5F);
}

TEST(Quaternion, EulerWrapsAndReportsGimbalLock)
{
    Vector3f e;
    // -30 degrees about y comes back as 2pi - pi/6.
    EXPECT_TRUE(QuaternionToEuler(e, AxisAngleToQuaternion(Vector3f(0, 1, 0), -kPi / 6)));
    EXPECT_NEAR(e.y, 5.7595865F, 1e-5F);

    // +90 degrees about x looks straight down: M(1,2) = -1.
    e = Vector3f(7, 7, 7);
    // At the pole, y and z turn about the same axis and cannot be told apart. The call returns
    // false but still fills in the angles, with z fixed at 0, which the preset 7 confirms.
    EXPECT_FALSE(QuaternionToEuler(e, AxisAngleToQuaternion(Vector3f(1, 0, 0), kPi / 2)));
    EXPECT_FLOAT_EQ(e.x, 1.5707964F);
    EXPECT_EQ(e.z, 0.0F);

    // -90 degrees about x: the other pole.
    EXPECT_FALSE(QuaternionToEuler(e, AxisAngleToQuaternion(Vector3f(1, 0, 0), -kPi / 2)));
    // -pi/2 is wrapped to 3pi/2.
    EXPECT_FLOAT_EQ(e.x, 4.712389F);
    EXPECT_EQ(e.z, 0.0F);
}

TEST(Quaternion, Slerp)
{
    Quaternionf a = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.2F);
    Quaternionf b = AxisAngleToQuaternion(Vector3f(0, 1, 0), 2.2F);
    // Both ends turn about the same axis, so the angle is interpolated linearly: 0.2 + 0.5 * 2.0 =
    // 1.2. By the same sum t = 1.5 gives 3.2.
    ExpectQuatNear(QuaternionSlerp(a, b, 0.5F), AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.2F), 1e-6F);
    ExpectQuatNear(QuaternionSlerp(a, b, 0.0F), a, 1e-6F);
    ExpectQuatNear(QuaternionSlerp(a, b, 1.0F), b, 1e-6F);
    // t is not clamped.
    ExpectQuatNear(QuaternionSlerp(a, b, 1.5F), AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.2F), 1e-5F);
    // The opposite sign is the same rotation: the arc is empty.
    ExpectQuatNear(QuaternionSlerp(a, -a, 0.5F), a, 1e-6F);
    // Close quaternions take the normalised linear path.
    Quaternionf c = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.25F);
    Quaternionf mid = QuaternionSlerp(a, c, 0.5F);
    EXPECT_NEAR(Magnitude(mid), 1.0F, 1e-6F);
    // Halfway between two unit quaternions the normalised linear blend falls on the arc, at (0.2 +
    // 0.25) / 2 = 0.225.
    ExpectQuatNear(mid, AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.225F), 1e-5F);
}

TEST(Quaternion, LookRotation)
{
    Matrix3x3f m;
    EXPECT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 1), Vector3f(0, 1, 0), m));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], Matrix3x3f::identity[i]);

    m.SetScale(Vector3f(5, 5, 5));
    // A forward parallel to up leaves no sideways axis. The matrix form then returns false and
    // overwrites its output with identity, replacing the scale of 5.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 1, 0), Vector3f(0, 1, 0), m));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], Matrix3x3f::identity[i]);
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 0), Vector3f(0, 1, 0), m));

    Quaternionf q(1, 2, 3, 4);
    // Unlike the matrix form, the quaternion form leaves its output untouched on failure.
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 1, 0), Vector3f(0, 1, 0), q));
    EXPECT_EQ(q, Quaternionf(1, 2, 3, 4));

    // +z goes to forward, +y to the orthogonalised up, +x to up x forward.
    const Vector3f forward = Normalize(Vector3f(1, 0.5F, -1));
    // The factor 3 shows that forward need not be a unit vector.
    ASSERT_TRUE(LookRotationToQuaternion(forward * 3.0F, Vector3f(0, 1, 0), q));
    ExpectVecNear(RotateVectorByQuat(q, Vector3f(0, 0, 1)), forward, 1e-5F);
    Vector3f up = RotateVectorByQuat(q, Vector3f(0, 1, 0));
    EXPECT_NEAR(Dot(up, forward), 0.0F, 1e-5F);
    EXPECT_GT(up.y, 0.0F);
    ExpectVecNear(RotateVectorByQuat(q, Vector3f(1, 0, 0)), Cross(up, forward), 1e-5F);
}

TEST(Quaternion, FromToRotation)
{
    Matrix3x3f m;
    m.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(1, 0, 0));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], Matrix3x3f::identity[i]);

    // Opposite vectors: a half turn about y.
    m.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    EXPECT_EQ(m.Get(0, 0), -1.0F);
    EXPECT_EQ(m.Get(1, 1), 1.0F);
    EXPECT_EQ(m.Get(2, 2), -1.0F);

    const Vector3f pairs[][2] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-2, 0.5F, 1))},
        {Normalize(Vector3f(0, 0, 1)), Normalize(Vector3f(0.01F, 0, -1))},
    };
    for (const auto& p : pairs)
    {
        m.SetFromToRotation(p[0], p[1]);
        ExpectVecNear(m.MultiplyVector3(p[0]), p[1], 1e-4F);
    }

    Quaternionf q;
    // A zero vector has no direction, so the result falls back to identity. The next call shows
    // that the lengths 5 and 3 are ignored.
    FromToRotation(q, Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    EXPECT_EQ(q, Quaternionf(0, 0, 0, 1));
    FromToRotation(q, Vector3f(0, 0, 5), Vector3f(0, 3, 0));
    ExpectVecNear(RotateVectorByQuat(q, Vector3f(0, 0, 1)), Vector3f(0, 1, 0), 1e-6F);
}
