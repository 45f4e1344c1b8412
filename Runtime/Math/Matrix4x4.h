#pragma once

// 4x4 matrix of sixteen floats, column-major (serialized as "Matrix4x4f"):
// element (row r, column c) is m_Data[c * 4 + r], the translation is
// elements 12, 13, 14. Matrices act on column vectors; A * B applies B first.

#include <cstddef>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Matrix3x3f;
struct Quaternionf;

class Matrix4x4f
{
public:
    float m_Data[16];

    // All zeros; call SetIdentity for an identity.
    Matrix4x4f() : m_Data() {}
    explicit Matrix4x4f(const float data[16]);
    explicit Matrix4x4f(const Matrix3x3f& m) { FromMatrix3x3(m); }

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int i) { return m_Data[i]; }
    const float& operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& p) { m_Data[12] = p.x; m_Data[13] = p.y; m_Data[14] = p.z; }
    Vector4f GetRow(int r) const { return Vector4f(m_Data[r], m_Data[4 + r], m_Data[8 + r], m_Data[12 + r]); }
    Vector4f GetColumn(int c) const { return Vector4f(m_Data + c * 4); }

    // M * (p, 1), x, y, z only (no division by w).
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // Upper 3x3 times v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return Vector4f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
                        m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w);
    }
    // Full projection of (p, 1) with division by w; false (and the origin)
    // when |w| is too small to divide by.
    bool PerspectiveMultiplyPoint3(const Vector3f& p, Vector3f& out) const;

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetBasisTransposed(const Vector3f& row0, const Vector3f& row1, const Vector3f& row2);
    Matrix4x4f& SetPositionAndBasis(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis,
                                    const Vector3f& zAxis);
    Matrix4x4f& SetTranslationRotation(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTranslationRotationScale(const Vector3f& position, const Quaternionf& rotation,
                                            const Vector3f& scale);
    // The inverse of translate-then-rotate.
    Matrix4x4f& SetInverseTR(const Vector3f& position, const Quaternionf& rotation);
    // this = this * Scale(s)
    Matrix4x4f& ScaleColumns(const Vector3f& s);
    // this = this * Translate(t)
    Matrix4x4f& Translate(const Vector3f& t);
    // this = this * other
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& other);
    Matrix4x4f& Transpose();

    // Vertical field of view in degrees; near == far or fovy == 0 divide by zero.
    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    double GetDeterminant() const;
    bool IsIdentity(float tolerance = 0.00001F) const;

    bool operator==(const Matrix4x4f& o) const;
    bool operator!=(const Matrix4x4f& o) const { return !(*this == o); }

    static const Matrix4x4f identity;

    static const char* GetTypeString() { return "Matrix4x4f"; }
    static bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Held column by column; stored row by row (e00, e01, e02, e03, e10, ...).
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(m_Data[column * 4 + row], kNames[row * 4 + column]);
    }
};

inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r = a;
    r.MultiplyInPlace(b);
    return r;
}

void CopyMatrix4x4(float* dst, const float* src);
inline void CopyMatrix4x4(Matrix4x4f& dst, const Matrix4x4f& src) { CopyMatrix4x4(dst.m_Data, src.m_Data); }
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// Affine product: rows 0-2 (translation included); out row 3 = 0 0 0 1.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// General inverse; source and out may be the same matrix. On failure out is all zeros.
bool InvertMatrix4x4Full(const float* source, float* out);
inline bool InvertMatrix4x4Full(const Matrix4x4f& source, Matrix4x4f& out)
{
    return InvertMatrix4x4Full(source.m_Data, out.m_Data);
}
// Affine inverse; source and out must be different matrices. On failure out is all zeros.
bool InvertAffineMatrix4x4(const Matrix4x4f& source, Matrix4x4f& out);
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = 0.00001F);

enum MatrixScaleClass
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
};
// Writes the uniform scale (1 unless the result is kUniformScaleTransform).
int ClassifyMatrixScale(const Matrix4x4f& m, float& outUniformScale, float tolerance = 0.00001F);

// out = M * (p, 1) (x, y, z) for each point; the strided forms take byte strides.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count);
// out = upper 3x3 of M * v for each vector.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride,
                        int count);
