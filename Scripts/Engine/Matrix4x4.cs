using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// 4x4 float matrix, column-major as the native Matrix4x4f: element (row,
    /// column) is stored at row + 4 * column. Vectors are columns, so A * B
    /// applies B first.
    public struct Matrix4x4
    {
        public float m00, m10, m20, m30;
        public float m01, m11, m21, m31;
        public float m02, m12, m22, m32;
        public float m03, m13, m23, m33;

        const string kIndexMessage = "Invalid matrix index!";

        public float this[int row, int column]
        {
            get { return this[row + column * 4]; }
            set { this[row + column * 4] = value; }
        }

        public float this[int index]
        {
            get
            {
                switch ((uint)index)
                {
                    case 0: return m00;
                    case 1: return m10;
                    case 2: return m20;
                    case 3: return m30;
                    case 4: return m01;
                    case 5: return m11;
                    case 6: return m21;
                    case 7: return m31;
                    case 8: return m02;
                    case 9: return m12;
                    case 10: return m22;
                    case 11: return m32;
                    case 12: return m03;
                    case 13: return m13;
                    case 14: return m23;
                    case 15: return m33;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
            set
            {
                switch ((uint)index)
                {
                    case 0: m00 = value; break;
                    case 1: m10 = value; break;
                    case 2: m20 = value; break;
                    case 3: m30 = value; break;
                    case 4: m01 = value; break;
                    case 5: m11 = value; break;
                    case 6: m21 = value; break;
                    case 7: m31 = value; break;
                    case 8: m02 = value; break;
                    case 9: m12 = value; break;
                    case 10: m22 = value; break;
                    case 11: m32 = value; break;
                    case 12: m03 = value; break;
                    case 13: m13 = value; break;
                    case 14: m23 = value; break;
                    case 15: m33 = value; break;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
        }

        public Vector4 GetColumn(int i)
        {
            return new Vector4(this[0, i], this[1, i], this[2, i], this[3, i]);
        }

        public Vector4 GetRow(int i)
        {
            return new Vector4(this[i, 0], this[i, 1], this[i, 2], this[i, 3]);
        }

        public void SetColumn(int i, Vector4 v)
        {
            this[0, i] = v.x;
            this[1, i] = v.y;
            this[2, i] = v.z;
            this[3, i] = v.w;
        }

        public void SetRow(int i, Vector4 v)
        {
            this[i, 0] = v.x;
            this[i, 1] = v.y;
            this[i, 2] = v.z;
            this[i, 3] = v.w;
        }

        public static Matrix4x4 zero { get { return new Matrix4x4(); } }

        public static Matrix4x4 identity
        {
            get
            {
                Matrix4x4 m = new Matrix4x4();
                m.m00 = 1f;
                m.m11 = 1f;
                m.m22 = 1f;
                m.m33 = 1f;
                return m;
            }
        }

        public static Matrix4x4 FromScale(Vector3 v)
        {
            Matrix4x4 m = new Matrix4x4();
            m.m00 = v.x;
            m.m11 = v.y;
            m.m22 = v.z;
            m.m33 = 1f;
            return m;
        }

        public static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale)
        {
            return INTERNAL_CALL_TRS(ref position, ref rotation, ref scale);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 INTERNAL_CALL_TRS(ref Vector3 pos, ref Quaternion q, ref Vector3 s);

        public void SetTRS(Vector3 pos, Quaternion q, Vector3 s)
        {
            this = TRS(pos, q, s);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

        public static Matrix4x4 Inverse(Matrix4x4 m)
        {
            return INTERNAL_CALL_Inverse(ref m);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 INTERNAL_CALL_Inverse(ref Matrix4x4 m);

        public static Matrix4x4 Transpose(Matrix4x4 m)
        {
            return INTERNAL_CALL_Transpose(ref m);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Matrix4x4 INTERNAL_CALL_Transpose(ref Matrix4x4 m);

        public static bool Invert(Matrix4x4 m, out Matrix4x4 result)
        {
            return INTERNAL_CALL_Invert(ref m, out result);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Invert(ref Matrix4x4 inMatrix, out Matrix4x4 dest);

        public Matrix4x4 inverted { get { return Inverse(this); } }
        public Matrix4x4 transposed { get { return Transpose(this); } }

        public extern bool isIdentity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Vector3 MultiplyPointProjective(Vector3 p)
        {
            float s = (float)((double)m30 * p.x + (double)m31 * p.y + (double)m32 * p.z + m33);
            float w = 1f / s;
            Vector3 result;
            result.x = (float)((double)m00 * p.x + (double)m01 * p.y + (double)m02 * p.z + m03) * w;
            result.y = (float)((double)m10 * p.x + (double)m11 * p.y + (double)m12 * p.z + m13) * w;
            result.z = (float)((double)m20 * p.x + (double)m21 * p.y + (double)m22 * p.z + m23) * w;
            return result;
        }

        public Vector3 MultiplyPointAffine(Vector3 p)
        {
            Vector3 result;
            result.x = (float)((double)m00 * p.x + (double)m01 * p.y + (double)m02 * p.z + m03);
            result.y = (float)((double)m10 * p.x + (double)m11 * p.y + (double)m12 * p.z + m13);
            result.z = (float)((double)m20 * p.x + (double)m21 * p.y + (double)m22 * p.z + m23);
            return result;
        }

        public Vector3 MultiplyDirection(Vector3 v)
        {
            Vector3 result;
            result.x = (float)((double)m00 * v.x + (double)m01 * v.y + (double)m02 * v.z);
            result.y = (float)((double)m10 * v.x + (double)m11 * v.y + (double)m12 * v.z);
            result.z = (float)((double)m20 * v.x + (double)m21 * v.y + (double)m22 * v.z);
            return result;
        }

        public static Matrix4x4 operator *(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            Matrix4x4 result = new Matrix4x4();
            for (int r = 0; r < 4; r++)
            {
                for (int c = 0; c < 4; c++)
                {
                    result[r, c] = (float)((double)lhs[r, 0] * rhs[0, c] + (double)lhs[r, 1] * rhs[1, c] +
                                           (double)lhs[r, 2] * rhs[2, c] + (double)lhs[r, 3] * rhs[3, c]);
                }
            }
            return result;
        }

        public static Vector4 operator *(Matrix4x4 lhs, Vector4 v)
        {
            Vector4 result;
            result.x = (float)((double)lhs.m00 * v.x + (double)lhs.m01 * v.y + (double)lhs.m02 * v.z + (double)lhs.m03 * v.w);
            result.y = (float)((double)lhs.m10 * v.x + (double)lhs.m11 * v.y + (double)lhs.m12 * v.z + (double)lhs.m13 * v.w);
            result.z = (float)((double)lhs.m20 * v.x + (double)lhs.m21 * v.y + (double)lhs.m22 * v.z + (double)lhs.m23 * v.w);
            result.w = (float)((double)lhs.m30 * v.x + (double)lhs.m31 * v.y + (double)lhs.m32 * v.z + (double)lhs.m33 * v.w);
            return result;
        }

        public static bool operator ==(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            return lhs.GetColumn(0) == rhs.GetColumn(0) && lhs.GetColumn(1) == rhs.GetColumn(1) &&
                   lhs.GetColumn(2) == rhs.GetColumn(2) && lhs.GetColumn(3) == rhs.GetColumn(3);
        }

        public static bool operator !=(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            return !(lhs == rhs);
        }

        public override bool Equals(object other)
        {
            if (!(other is Matrix4x4))
                return false;
            Matrix4x4 m = (Matrix4x4)other;
            return GetColumn(0).Equals(m.GetColumn(0)) && GetColumn(1).Equals(m.GetColumn(1)) &&
                   GetColumn(2).Equals(m.GetColumn(2)) && GetColumn(3).Equals(m.GetColumn(3));
        }

        public override int GetHashCode()
        {
            return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^
                   (GetColumn(2).GetHashCode() >> 2) ^ (GetColumn(3).GetHashCode() >> 1);
        }

        public override string ToString()
        {
            return String.Format(
                "{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n" +
                "{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n",
                new object[] { m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33 });
        }

        public string ToString(string format)
        {
            return String.Format(
                "{0}\t{1}\t{2}\t{3}\n{4}\t{5}\t{6}\t{7}\n{8}\t{9}\t{10}\t{11}\n{12}\t{13}\t{14}\t{15}\n",
                new object[] {
                    m00.ToString(format), m01.ToString(format), m02.ToString(format), m03.ToString(format),
                    m10.ToString(format), m11.ToString(format), m12.ToString(format), m13.ToString(format),
                    m20.ToString(format), m21.ToString(format), m22.ToString(format), m23.ToString(format),
                    m30.ToString(format), m31.ToString(format), m32.ToString(format), m33.ToString(format) });
        }
    }
}
