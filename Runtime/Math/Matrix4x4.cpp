/*
 * Builds, combines, inverts, compares and applies 4x4 transforms. The setters fill the object in
 * place and return it, so calls can be chained; the composite ones start from a simpler form and
 * then adjust single columns, so their steps have a fixed order. The full product and the plain
 * copy go through NEON kernels, while the affine product and both inverses are scalar code. The
 * inverses report a singular matrix through their return value. The array transforms share two
 * templates, one for packed vectors and one for byte strides, with the translation chosen by a
 * template argument.
 */
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>
#include <cstring>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/VectorKernels.h"

namespace
{
Matrix4x4f MakeIdentity4x4()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

void SwapFloats(float& a, float& b)
{
    float t = a;
    a = b;
    b = t;
}
}

// Built by a function call, so code that runs during static initialization in another source file
// may read it while it is still all zeros.
const Matrix4x4f Matrix4x4f::identity = MakeIdentity4x4();

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const
{
    Vector4f r = MultiplyVector4(Vector4f(p, 1.0F));
    // The test uses the absolute value, so a point with negative w is still divided: (2, 4, 6)
    // with w = -2 gives (-1, -2, -3).
    if (std::fabs(r.w) > 1.0e-7F)
    {
        float inv = 1.0F / r.w;
        out = Vector3f(r.x * inv, r.y * inv, r.z * inv);
        return true;
    }
    out = Vector3f(0.0F, 0.0F, 0.0F);
    return false;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        Get(3, c) = 0.0F;
    }
    m_Data[12] = m_Data[13] = m_Data[14] = 0.0F;
    m_Data[15] = 1.0F;
    return *this;
}

void CopyMatrix4x4(float* dst, const float* src)
{
    CopyMatrix4x4_NEON(src, dst);
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    m_Data[15] = 1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    m_Data[12] = t.x;
    m_Data[13] = t.y;
    m_Data[14] = t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& row0, const Vector3f& row1, const Vector3f& row2)
{
    // Identity first, since the loop writes just the upper 3x3. With orthonormal rows the result
    // is the inverse of the rotation that has these vectors as columns.
    SetIdentity();
    for (int c = 0; c < 3; ++c)
    {
        Get(0, c) = row0[c];
        Get(1, c) = row1[c];
        Get(2, c) = row2[c];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndBasis(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis,
                                            const Vector3f& zAxis)
{
    m_Data[0] = xAxis.x; m_Data[1] = xAxis.y; m_Data[2] = xAxis.z; m_Data[3] = 0.0F;
    m_Data[4] = yAxis.x; m_Data[5] = yAxis.y; m_Data[6] = yAxis.z; m_Data[7] = 0.0F;
    m_Data[8] = zAxis.x; m_Data[9] = zAxis.y; m_Data[10] = zAxis.z; m_Data[11] = 0.0F;
    m_Data[12] = position.x; m_Data[13] = position.y; m_Data[14] = position.z; m_Data[15] = 1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslationRotation(const Vector3f& position, const Quaternionf& rotation)
{
    // The conversion has to supply row 3 and the corner element, because SetPosition writes
    // elements 12 to 14 alone.
    QuaternionToMatrix4x4(rotation, *this);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslationRotationScale(const Vector3f& position, const Quaternionf& rotation,
                                                    const Vector3f& scale)
{
    QuaternionToMatrix4x4(rotation, *this);
    // Scaling the rotation's columns gives T * R * S, so the scale acts first, along the unrotated
    // axes. A scale.x of 2 doubles elements 0 to 2.
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r] *= scale.x;
        m_Data[4 + r] *= scale.y;
        m_Data[8 + r] *= scale.z;
    }
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetInverseTR(const Vector3f& position, const Quaternionf& rotation)
{
    // Negating x, y and z gives the conjugate, which is the inverse rotation for a unit
    // quaternion. Translate then multiplies on the right, so a point is moved by -position before
    // it is turned back; SetPosition(-position) would apply the offset after the rotation instead.
    QuaternionToMatrix4x4(Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w), *this);
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::ScaleColumns(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    // Column 3 gains the first three columns weighted by t, so the offset follows the matrix's own
    // axes: with a scale of 2 and t = (3, 0, 0), element 12 grows by 6.
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] += m_Data[r] * t.x + m_Data[4 + r] * t.y + m_Data[8 + r] * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& other)
{
    // The product is built in tmp, so both operands stay intact while the kernel reads them, even
    // when other is this same matrix.
    float tmp[16];
    MultiplyMatrices4x4_NEON(m_Data, other.m_Data, tmp);
    CopyMatrix4x4(m_Data, tmp);
    return *this;
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    MultiplyMatrices4x4_NEON(a.m_Data, b.m_Data, out.m_Data);
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // The local buffer lets out be the same matrix as a or b. Row 3 of the inputs is taken as 0 0
    // 0 1 and never read, so a's translation is added to column 3 alone.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 3; ++row)
            r[c * 4 + row] = a.Get(row, 0) * b.Get(0, c) + a.Get(row, 1) * b.Get(1, c) + a.Get(row, 2) * b.Get(2, c);
    r[12] += a.m_Data[12];
    r[13] += a.m_Data[13];
    r[14] += a.m_Data[14];
    r[3] = r[7] = r[11] = 0.0F;
    r[15] = 1.0F;
    std::memcpy(out.m_Data, r, sizeof(r));
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    SwapFloats(m_Data[1], m_Data[4]);
    SwapFloats(m_Data[2], m_Data[8]);
    SwapFloats(m_Data[3], m_Data[12]);
    SwapFloats(m_Data[6], m_Data[9]);
    SwapFloats(m_Data[7], m_Data[13]);
    SwapFloats(m_Data[11], m_Data[14]);
    return *this;
}

// Gauss-Jordan elimination on [M | I] with partial pivoting.
bool InvertMatrix4x4Full(const float* source, float* out)
{
    // Each row holds M on the left and the identity on the right. Working on a copy lets source
    // and out overlap, and the pointers in r make a row exchange cheap.
    float rows[4][8];
    float* r[4];
    for (int i = 0; i < 4; ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[i][c] = source[c * 4 + i];
            rows[i][4 + c] = i == c ? 1.0F : 0.0F;
        }
        r[i] = rows[i];
    }

    for (int c = 0; c < 4; ++c)
    {
        // Taking the largest absolute value limits rounding error and gets past a zero on the
        // diagonal. If M swaps x and y, column 0 has its 1 in row 1, so rows 0 and 1 are
        // exchanged.
        int pivot = c;
        for (int k = c + 1; k < 4; ++k)
            if (std::fabs(r[k][c]) > std::fabs(r[pivot][c]))
                pivot = k;
        float* t = r[c];
        r[c] = r[pivot];
        r[pivot] = t;

        const float p = r[c][c];
        // The pivot is the largest candidate, so zero means M is singular. The test is exact: a
        // nearly singular matrix still passes and can give very large elements.
        if (p == 0.0F)
        {
            for (int i = 0; i < 16; ++i)
                out[i] = 0.0F;
            return false;
        }
        const float inv = 1.0F / p;
        for (int j = 0; j < 8; ++j)
            r[c][j] *= inv;
        // Rows above the pivot are cleared as well as those below, so the left half ends as the
        // identity without back substitution.
        for (int k = 0; k < 4; ++k)
        {
            if (k == c)
                continue;
            const float f = r[k][c];
            if (f == 0.0F)
                continue;
            for (int j = 0; j < 8; ++j)
                r[k][j] -= f * r[c][j];
        }
    }

    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            out[c * 4 + i] = r[i][4 + c];
    return true;
}

bool InvertAffineMatrix4x4(const Matrix4x4f& src, Matrix4x4f& out)
{
    const float m00 = src.Get(0, 0), m01 = src.Get(0, 1), m02 = src.Get(0, 2);
    const float m10 = src.Get(1, 0), m11 = src.Get(1, 1), m12 = src.Get(1, 2);
    const float m20 = src.Get(2, 0), m21 = src.Get(2, 1), m22 = src.Get(2, 2);

    // Rule of Sarrus, the positive and negative products summed apart.
    float positive = 0.0F;
    float negative = 0.0F;
    float t = m00 * m11 * m22;
    (t >= 0.0F ? positive : negative) += t;
    t = m10 * m21 * m02;
    (t >= 0.0F ? positive : negative) += t;
    t = m20 * m01 * m12;
    (t >= 0.0F ? positive : negative) += t;
    t = -m20 * m11 * m02;
    (t >= 0.0F ? positive : negative) += t;
    t = -m10 * m01 * m22;
    (t >= 0.0F ? positive : negative) += t;
    t = -m00 * m21 * m12;
    (t >= 0.0F ? positive : negative) += t;
    const float det = positive + negative;

    // Squaring drops the sign; the limit is a |det| of about 3.2e-13. A uniform scale of 1e-4
    // gives a det of 1e-12 and passes, while 5e-5 gives 1.25e-13 and fails.
    if ((double)det * (double)det < 1e-25)
    {
        out.SetZero();
        return false;
    }

    const float inv = 1.0F / det;
    out.Get(0, 0) = (m11 * m22 - m21 * m12) * inv;
    out.Get(1, 0) = -(m10 * m22 - m20 * m12) * inv;
    out.Get(2, 0) = (m10 * m21 - m20 * m11) * inv;
    out.Get(0, 1) = -(m01 * m22 - m21 * m02) * inv;
    out.Get(1, 1) = (m00 * m22 - m20 * m02) * inv;
    out.Get(2, 1) = -(m00 * m21 - m20 * m01) * inv;
    out.Get(0, 2) = (m01 * m12 - m11 * m02) * inv;
    out.Get(1, 2) = -(m00 * m12 - m10 * m02) * inv;
    out.Get(2, 2) = (m00 * m11 - m10 * m01) * inv;

    const float tx = src.m_Data[12], ty = src.m_Data[13], tz = src.m_Data[14];
    // Solving p' = A p + t for p gives the translation -inverse(A) * t, so the 3x3 part must be
    // finished first. With a scale of 2 and tx = 6, element 0 is 0.5 and element 12 becomes -3.
    out.m_Data[12] = -(out.m_Data[0] * tx + out.m_Data[4] * ty + out.m_Data[8] * tz);
    out.m_Data[13] = -(out.m_Data[1] * tx + out.m_Data[5] * ty + out.m_Data[9] * tz);
    out.m_Data[14] = -(out.m_Data[2] * tx + out.m_Data[6] * ty + out.m_Data[10] * tz);
    out.m_Data[3] = out.m_Data[7] = out.m_Data[11] = 0.0F;
    out.m_Data[15] = 1.0F;
    return true;
}

double Matrix4x4f::GetDeterminant() const
{
    // Widening to double before the products reduces the cancellation error in the differences
    // below.
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);

    // Cofactor expansion along row 0, using 2x2 minors of rows 2 and 3.
    const double s0 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    const double s1 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    const double s2 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    const double s3 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    const double s4 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    const double s5 = m[2][2] * m[3][3] - m[2][3] * m[3][2];

    // Each c value is the 3x3 minor left after removing row 0 and the column of its index; the
    // alternating signs are applied in the return.
    const double c0 = m[1][1] * s5 - m[1][2] * s4 + m[1][3] * s3;
    const double c1 = m[1][0] * s5 - m[1][2] * s2 + m[1][3] * s1;
    const double c2 = m[1][0] * s4 - m[1][1] * s2 + m[1][3] * s0;
    const double c3 = m[1][0] * s3 - m[1][1] * s1 + m[1][2] * s0;

    return m[0][0] * c0 - m[0][1] * c1 + m[0][2] * c2 - m[0][3] * c3;
}

bool Matrix4x4f::IsIdentity(float tolerance) const
{
    return CompareApproximately(*this, Matrix4x4f::identity, tolerance);
}

bool Matrix4x4f::operator==(const Matrix4x4f& o) const
{
    // The comparison is exact: 0 equals -0, and a matrix holding a NaN is unequal even to itself.
    for (int i = 0; i < 16; ++i)
        if (m_Data[i] != o.m_Data[i])
            return false;
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    // The negated test makes a NaN difference count as unequal. It is also strict, so a tolerance
    // of 0 rejects even identical matrices.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < tolerance))
            return false;
    return true;
}

int ClassifyMatrixScale(const Matrix4x4f& m, float& outUniformScale, float tolerance)
{
    // Lengths carry no sign, so a mirror such as (-1, 1, 1) is classed as having no scale.
    const float lx = Magnitude(m.GetAxisX());
    const float ly = Magnitude(m.GetAxisY());
    const float lz = Magnitude(m.GetAxisZ());
    const float minLength = std::fmin(lx, std::fmin(ly, lz));
    const float maxLength = std::fmax(lx, std::fmax(ly, lz));
    outUniformScale = 1.0F;
    if ((double)minLength >= 1.0 - tolerance && (double)maxLength <= 1.0 + tolerance)
        return kNoScaleTransform;
    if (minLength == 0.0F)
        return kNonUniformScaleTransform;
    // The ratio makes the tolerance relative to size. Lengths 2, 2, 2 give 1 and a uniform scale
    // of 2; lengths 1, 2, 2 give 2 and are non-uniform.
    if ((double)maxLength / (double)minLength < 1.0 + tolerance)
    {
        outUniformScale = minLength;
        return kUniformScaleTransform;
    }
    return kNonUniformScaleTransform;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    const float angle = ((fovy * 0.5F) / 360.0F) * 2.0F * 3.14159265358979F;
    const float cotangent = std::cos(angle) / std::sin(angle);
    // This has to come first: it clears the matrix and puts the bare cotangent in (0, 0), which is
    // then replaced by the aspect-corrected value.
    SetPerspectiveCotan(cotangent, zNear, zFar);
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    const float deltaZ = zNear - zFar;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    // Depth -zNear maps to -1 and -zFar to 1 after division by w, which is -z. With near 1 and far
    // 3 the two terms are -2 and -3, so z = -1 gives -1 / 1 and z = -3 gives 3 / 3.
    Get(2, 2) = (zNear + zFar) / deltaZ;
    Get(2, 3) = 2.0F * zNear * zFar / deltaZ;
    Get(3, 2) = -1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    const float dx = right - left;
    const float dy = top - bottom;
    const float dz = zFar - zNear;
    // Each range is scaled to length 2 and shifted to run from -1 to 1. Left 0 and right 4 give
    // 0.5 and -1, so x = 0 maps to -1 and x = 4 to 1. Equal bounds divide by zero.
    Get(0, 0) = 2.0F / dx;
    Get(1, 1) = 2.0F / dy;
    Get(2, 2) = -2.0F / dz;
    Get(0, 3) = -(right + left) / dx;
    Get(1, 3) = -(top + bottom) / dy;
    Get(2, 3) = -(zFar + zNear) / dz;
    Get(3, 3) = 1.0F;
    return *this;
}

namespace
{
// Vectors are copied in and out with memcpy, so the addresses need no float alignment, and bytes
// between output vectors stay untouched. Each vector is read in full before it is written, so
// equal strides allow in-place use.
template <bool Translate>
void TransformStrided(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                      int count)
{
    const float* d = m.m_Data;
    const float m0 = d[0], m1 = d[1], m2 = d[2], m4 = d[4], m5 = d[5], m6 = d[6], m8 = d[8], m9 = d[9], m10 = d[10];
    const float t0 = Translate ? d[12] : 0.0F, t1 = Translate ? d[13] : 0.0F, t2 = Translate ? d[14] : 0.0F;
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in);
    unsigned char* dst = reinterpret_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        float p[3];
        std::memcpy(p, src, sizeof(p));
        float r[3];
        if (Translate)
        {
            r[0] = m0 * p[0] + m4 * p[1] + m8 * p[2] + t0;
            r[1] = m1 * p[0] + m5 * p[1] + m9 * p[2] + t1;
            r[2] = m2 * p[0] + m6 * p[1] + m10 * p[2] + t2;
        }
        else
        {
            r[0] = m0 * p[0] + m4 * p[1] + m8 * p[2];
            r[1] = m1 * p[0] + m5 * p[1] + m9 * p[2];
            r[2] = m2 * p[0] + m6 * p[1] + m10 * p[2];
        }
        std::memcpy(dst, r, sizeof(r));
    }
}

// The packed loops read the source whole before storing, so in may equal out.
template <bool Translate>
void TransformPacked(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    const float* d = m.m_Data;
    const float m0 = d[0], m1 = d[1], m2 = d[2], m4 = d[4], m5 = d[5], m6 = d[6], m8 = d[8], m9 = d[9], m10 = d[10];
    const float t0 = Translate ? d[12] : 0.0F, t1 = Translate ? d[13] : 0.0F, t2 = Translate ? d[14] : 0.0F;
    for (int i = 0; i < count; ++i)
    {
        const float x = in[i].x, y = in[i].y, z = in[i].z;
        if (Translate)
        {
            out[i].x = m0 * x + m4 * y + m8 * z + t0;
            out[i].y = m1 * x + m5 * y + m9 * z + t1;
            out[i].z = m2 * x + m6 * y + m10 * z + t2;
        }
        else
        {
            out[i].x = m0 * x + m4 * y + m8 * z;
            out[i].y = m1 * x + m5 * y + m9 * z;
            out[i].z = m2 * x + m6 * y + m10 * z;
        }
    }
}
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPacked<true>(m, in, out, count);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count)
{
    TransformStrided<true>(m, in, inStride, out, outStride, count);
}

// Leaves out the translation, as directions need; the results are not renormalised.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPacked<false>(m, in, out, count);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count)
{
    TransformStrided<false>(m, in, inStride, out, outStride, count);
}
