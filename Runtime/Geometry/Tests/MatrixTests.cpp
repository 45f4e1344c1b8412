/*
 * Pins down the matrix conventions that callers depend on: column-major storage, products that
 * apply the right operand first, and inverses that report failure by returning false and writing
 * zeros. Results are compared with hand-computed elements, with a second route to the same matrix,
 * or with the identity after multiplying by an inverse. Tolerances carry meaning: zero or
 * EXPECT_EQ is used where exact equality is required, and a small epsilon where rounding may
 * differ.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
// Values are taken in storage order, column by column, so the first four form column 0 and not row
// 0. Callers pass exactly sixteen.
Matrix4x4f FromElements(std::initializer_list<float> e)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : e)
        m[i++] = v;
    return m;
}

// A tolerance of 0 demands equal values, though 0 and -0 still match.
void ExpectMatrixNear(const Matrix4x4f& a, const Matrix4x4f& b, float tol)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

// A general, well-conditioned matrix with a projective last row.
Matrix4x4f SampleMatrix()
{
    // The last row is elements 3, 7, 11 and 15, here (0.25, 0, 0.5, 1), so code that assumes an
    // affine matrix gives wrong answers on it.
    return FromElements({2, 0.5F, -1, 0.25F, 1, 3, 0.5F, 0, -0.5F, 1, 4, 0.5F, 3, -2, 1, 1});
}
}

TEST(Matrix4x4, ElementLayoutIsColumnMajor)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    EXPECT_EQ(m[12], 1.0F);
    EXPECT_EQ(m[13], 2.0F);
    EXPECT_EQ(m[14], 3.0F);
    // Get takes row, then column: (0, 3) is element 3 * 4 + 0 = 12.
    EXPECT_EQ(m.Get(0, 3), 1.0F);
    EXPECT_EQ(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(2, 3, 4));
    EXPECT_EQ(sizeof(Matrix4x4f), 64u);
    EXPECT_EQ(sizeof(Matrix3x3f), 36u);
}

TEST(Matrix4x4, ProductAppliesRightOperandFirst)
{
    Matrix4x4f translate, scale;
    translate.SetTranslate(Vector3f(1, 2, 3));
    scale.SetScale(Vector3f(2, 2, 2));

    // Scaling happens first, so the translation stays (1, 2, 3). In the other order below it is
    // scaled too and becomes (2, 4, 6).
    Matrix4x4f ts = translate * scale;
    EXPECT_EQ(ts[0], 2.0F);
    EXPECT_EQ(ts[5], 2.0F);
    EXPECT_EQ(ts[10], 2.0F);
    EXPECT_EQ(ts.GetPosition(), Vector3f(1, 2, 3));

    Matrix4x4f st = scale * translate;
    EXPECT_EQ(st.GetPosition(), Vector3f(2, 4, 6));

    // Translate and ScaleColumns are right-multiplications in place.
    Matrix4x4f m = SampleMatrix();
    // The product has to be taken before the in-place call overwrites m.
    Matrix4x4f expected = m * translate;
    m.Translate(Vector3f(1, 2, 3));
    ExpectMatrixNear(m, expected, 1e-5F);
    m = SampleMatrix();
    expected = m * scale;
    m.ScaleColumns(Vector3f(2, 2, 2));
    // Doubling is exact in binary floating point, so no tolerance is needed here.
    ExpectMatrixNear(m, expected, 0.0F);
}

TEST(Matrix4x4, AffineProductMatchesFullProductOnAffineMatrices)
{
    Matrix4x4f a, b;
    a.SetTranslationRotationScale(Vector3f(1, -2, 3), Normalize(Quaternionf(0.1F, 0.7F, -0.2F, 0.6F)),
                                  Vector3f(2, 1, 0.5F));
    b.SetTranslationRotation(Vector3f(-4, 5, 0.5F), Normalize(Quaternionf(-0.3F, 0.2F, 0.5F, 0.8F)));
    Matrix4x4f full = a * b;
    Matrix4x4f affine;
    MultiplyMatrices3x4(a, b, affine);
    ExpectMatrixNear(affine, full, 1e-5F);
    // The last row has to be exactly (0, 0, 0, 1), not merely close to it.
    EXPECT_EQ(affine[3], 0.0F);
    EXPECT_EQ(affine[15], 1.0F);
}

TEST(Matrix4x4, FullInverseTimesMatrixIsIdentity)
{
    Matrix4x4f m = SampleMatrix();
    Matrix4x4f inv;
    ASSERT_TRUE(InvertMatrix4x4Full(m, inv));
    EXPECT_TRUE((m * inv).IsIdentity(1e-5F));
    EXPECT_TRUE((inv * m).IsIdentity(1e-5F));

    // In place: source and output the same matrix.
    Matrix4x4f same = m;
    // The result must equal the one written to a separate matrix, so the source has to be consumed
    // before its elements are overwritten.
    ASSERT_TRUE(InvertMatrix4x4Full(same.m_Data, same.m_Data));
    ExpectMatrixNear(same, inv, 0.0F);

    // A zero pivot on the diagonal is handled by pivoting.
    Matrix4x4f swap = FromElements({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    ASSERT_TRUE(InvertMatrix4x4Full(swap, inv));
    ExpectMatrixNear(inv, swap, 0.0F);
}

TEST(Matrix4x4, SingularInversesReturnFalseAndZeros)
{
    Matrix4x4f zeroColumn = SampleMatrix();
    // Elements 4 to 7 are the second column.
    zeroColumn[4] = zeroColumn[5] = zeroColumn[6] = zeroColumn[7] = 0.0F;
    // Starting from non-zero contents proves that the zeros are written by the failing call.
    Matrix4x4f out = SampleMatrix();
    EXPECT_FALSE(InvertMatrix4x4Full(zeroColumn, out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], 0.0F);

    Matrix4x4f tiny;
    // Mathematically invertible, but its determinant is about 1e-15, which the affine inverse
    // treats as singular.
    tiny.SetScale(Vector3f(1e-5F, 1e-5F, 1e-5F));
    out = SampleMatrix();
    EXPECT_FALSE(InvertAffineMatrix4x4(tiny, out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], 0.0F);

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1, 0, 1));
    EXPECT_FALSE(singular.Invert());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(singular[i], 0.0F);
}

TEST(Matrix4x4, AffineInverseMatchesFullInverse)
{
    Matrix4x4f m;
    m.SetTranslationRotationScale(Vector3f(3, -1, 2), Normalize(Quaternionf(0.2F, -0.4F, 0.1F, 0.9F)),
                                  Vector3f(0.5F, 2, 3));
    Matrix4x4f affine, full;
    ASSERT_TRUE(InvertAffineMatrix4x4(m, affine));
    ASSERT_TRUE(InvertMatrix4x4Full(m, full));
    ExpectMatrixNear(affine, full, 1e-5F);

    Matrix4x4f inverseTR, tr;
    Quaternionf q = Normalize(Quaternionf(0.3F, 0.1F, -0.5F, 0.8F));
    tr.SetTranslationRotation(Vector3f(1, 2, 3), q);
    // Builds the inverse directly from the translation and rotation, without inverting a matrix.
    inverseTR.SetInverseTR(Vector3f(1, 2, 3), q);
    EXPECT_TRUE((tr * inverseTR).IsIdentity(1e-5F));
}

TEST(Matrix3x3, InvertTransposeIsTheNormalMatrix)
{
    Matrix3x3f m;
    m.SetScale(Vector3f(2, 4, 8));
    Matrix3x3f rot;
    rot.SetAxisAngle(Normalize(Vector3f(1, 1, 0)), 0.7F);
    // A rotation alone is its own inverse transpose, and a scale alone is symmetric. Combining
    // them makes a missing inversion or a missing transpose show up.
    m = rot * m;
    Matrix3x3f n = m;
    ASSERT_TRUE(n.InvertTranspose());
    // (M^-1)^T M^T = I
    Matrix3x3f mt = m;
    mt.Transpose();
    Matrix3x3f product = n * mt;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(product.Get(r, c), r == c ? 1.0F : 0.0F, 1e-5F);
}

TEST(Matrix4x4, DeterminantInDoublePrecision)
{
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 3, 4));
    EXPECT_EQ(scale.GetDeterminant(), 24.0);
    Matrix4x4f m = SampleMatrix();
    Matrix4x4f inv;
    ASSERT_TRUE(InvertMatrix4x4Full(m, inv));
    // The determinant of an inverse is the reciprocal, so the product is 1 whatever the matrix.
    EXPECT_NEAR(m.GetDeterminant() * inv.GetDeterminant(), 1.0, 1e-5);
    Matrix4x4f swap = FromElements({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // A single exchange of two rows flips the sign.
    EXPECT_EQ(swap.GetDeterminant(), -1.0);
}

TEST(Matrix4x4, ClassifyScale)
{
    struct Case
    {
        Vector3f scale;
        int expected;
        float uniform;
    };
    const Case cases[] = {
        {Vector3f(1, 1, 1), kNoScaleTransform, 1.0F},
        {Vector3f(2, 2, 2), kUniformScaleTransform, 2.0F},
        {Vector3f(1, 2, 1), kNonUniformScaleTransform, 1.0F},
        {Vector3f(0, 0, 0), kNonUniformScaleTransform, 1.0F},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetTranslationRotationScale(Vector3f(5, 6, 7), Normalize(Quaternionf(0.3F, 0.2F, 0.1F, 0.9F)), c.scale);
        // Preset to a value no case expects, so the check fails if the call leaves it untouched.
        float uniform = -1.0F;
        EXPECT_EQ(ClassifyMatrixScale(m, uniform, 1e-5F), c.expected) << c.scale.x << " " << c.scale.y;
        EXPECT_NEAR(uniform, c.uniform, 1e-5F);
    }
}

TEST(Matrix4x4, Projections)
{
    Matrix4x4f p;
    p.SetPerspective(90.0F, 2.0F, 1.0F, 3.0F);
    // cot(45 degrees) in single precision.
    const float angle = ((90.0F * 0.5F) / 360.0F) * 2.0F * 3.14159265358979F;
    const float cot = std::cos(angle) / std::sin(angle);
    // Compared exactly, so the setter must round in the same way as the single-precision steps
    // above.
    EXPECT_EQ(p.Get(0, 0), cot / 2.0F);
    EXPECT_EQ(p.Get(1, 1), cot);
    // With near 1 and far 3: -(3 + 1) / (3 - 1) = -2, and the next element is -2 * 3 * 1 / (3 - 1)
    // = -3.
    EXPECT_EQ(p.Get(2, 2), -2.0F);
    EXPECT_EQ(p.Get(2, 3), -3.0F);
    EXPECT_EQ(p.Get(3, 2), -1.0F);
    EXPECT_EQ(p.Get(3, 3), 0.0F);
    // The near plane maps to depth -1, the far plane to +1.
    Vector3f nearPoint, farPoint;
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 0, -1), nearPoint));
    // At z = -3 the numerator is 6 - 3 = 3 and w is -z = 3, so the depth is 1.
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 0, -3), farPoint));
    EXPECT_FLOAT_EQ(nearPoint.z, -1.0F);
    EXPECT_FLOAT_EQ(farPoint.z, 1.0F);

    Matrix4x4f o;
    // The arguments are left, right, bottom, top, near, far. The x range -1 to 3 gives scale 2 / 4
    // = 0.5 and offset -(3 - 1) / 4 = -0.5.
    o.SetOrtho(-1, 3, -2, 2, 1, 3);
    EXPECT_EQ(o.Get(0, 0), 0.5F);
    EXPECT_EQ(o.Get(1, 1), 0.5F);
    EXPECT_EQ(o.Get(2, 2), -1.0F);
    EXPECT_EQ(o.Get(0, 3), -0.5F);
    EXPECT_EQ(o.Get(1, 3), 0.0F);
    EXPECT_EQ(o.Get(2, 3), -2.0F);
    EXPECT_EQ(o.Get(3, 3), 1.0F);
}

TEST(Matrix4x4, BasisSetters)
{
    Vector3f x(0, 1, 0), y(-1, 0, 0), z(0, 0, 1), pos(4, 5, 6);
    Matrix4x4f m;
    m.SetPositionAndBasis(pos, x, y, z);
    EXPECT_EQ(m.GetAxisX(), x);
    EXPECT_EQ(m.GetAxisY(), y);
    EXPECT_EQ(m.GetPosition(), pos);
    EXPECT_EQ(m[3], 0.0F);
    EXPECT_EQ(m[15], 1.0F);

    Matrix4x4f t;
    // The axes become rows here and not columns, which for orthonormal axes is the inverse
    // rotation.
    t.SetBasisTransposed(x, y, z);
    EXPECT_EQ(t.GetRow(0).xyz(), x);
    EXPECT_EQ(t.GetRow(1).xyz(), y);
    EXPECT_EQ(t.GetPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(t[15], 1.0F);

    Matrix3x3f r;
    r.SetAxisAngle(Vector3f(0, 0, 1), 1.5707964F);
    Matrix4x4f widened(r);
    EXPECT_EQ(widened[15], 1.0F);
    EXPECT_EQ(widened[12], 0.0F);
    EXPECT_TRUE(CompareApproximately(widened.MultiplyVector3(Vector3f(1, 0, 0)), Vector3f(0, 1, 0)));
}

TEST(Matrix4x4, IsIdentityAndCompareAreStrict)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m[12] = 0.5F;
    // A difference equal to the tolerance is rejected; it has to be smaller.
    EXPECT_FALSE(m.IsIdentity(0.5F));
    EXPECT_TRUE(m.IsIdentity(0.5001F));
    EXPECT_FALSE(CompareApproximately(m, Matrix4x4f::identity, 0.5F));
}

TEST(Matrix4x4, TransformPointsStridedAndPacked)
{
    Matrix4x4f m = SampleMatrix();
    // Clearing the last row makes the sample affine, the form the 3x4 and 3x3 routines work with.
    m[3] = m[7] = m[11] = 0.0F;
    m[15] = 1.0F;
    struct Vertex
    {
        Vector3f p;
        float pad;
    };
    Vertex in[5];
    for (int i = 0; i < 5; ++i)
        in[i] = Vertex{Vector3f(i * 1.5F, -i * 0.5F, i + 0.25F), 99.0F};
    Vector3f out3x4[5], out3x3[5];
    // Strides are in bytes. The pad float makes the input stride 16 against 12 for the output, so
    // mixing the two up gives wrong points.
    TransformPoints3x4(m, &in[0].p, sizeof(Vertex), out3x4, sizeof(Vector3f), 5);
    TransformPoints3x3(m, &in[0].p, sizeof(Vertex), out3x3, sizeof(Vector3f), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(out3x4[i], m.MultiplyPoint3(in[i].p));
        EXPECT_EQ(out3x3[i], m.MultiplyVector3(in[i].p));
    }
    Vector3f packed[5];
    for (int i = 0; i < 5; ++i)
        packed[i] = in[i].p;
    // The packed overload runs in place and must match the strided results exactly.
    TransformPoints3x4(m, packed, packed, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(packed[i], out3x4[i]);
}
