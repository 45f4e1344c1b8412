using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// What a ray or sweep hit. The engine fills these fields one by one; the
    /// collider is always a reference to its wrapper.
    public struct RaycastHit
    {
        // Filled by the engine.
#pragma warning disable 649
        Vector3 m_Point;
        Vector3 m_Normal;
        int m_FaceID;
        float m_Distance;
        Vector2 m_UV;
        Collider m_Collider;
#pragma warning restore 649

        public Vector3 point { get { return m_Point; } set { m_Point = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }

        public Vector3 barycentricCoordinate
        {
            get { return new Vector3(1.0f - (m_UV.y + m_UV.x), m_UV.x, m_UV.y); }
            set { m_UV = new Vector2(value.x, value.y); }
        }

        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public int triangleIndex { get { return m_FaceID; } }

        static void CalculateRaycastTexCoord(out Vector2 output, Collider col, Vector2 uv, Vector3 point, int face,
                                             int index)
        {
            INTERNAL_CALL_CalculateRaycastTexCoord(out output, col, ref uv, ref point, face, index);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_CalculateRaycastTexCoord(out Vector2 output, Collider col, ref Vector2 uv,
                                                                  ref Vector3 point, int face, int index);

        public Vector2 textureCoord
        {
            get
            {
                Vector2 coord;
                CalculateRaycastTexCoord(out coord, m_Collider, m_UV, m_Point, m_FaceID, 0);
                return coord;
            }
        }

        public Vector2 textureCoord2
        {
            get
            {
                Vector2 coord;
                CalculateRaycastTexCoord(out coord, m_Collider, m_UV, m_Point, m_FaceID, 1);
                return coord;
            }
        }

        public Vector2 textureCoord2Alias { get { return textureCoord2; } }

        /// The second texture coordinate placed in the lightmap by the hit
        /// renderer's tiling and offset (unchanged without a renderer).
        public Vector2 lightmapCoord
        {
            get
            {
                Vector2 coord;
                CalculateRaycastTexCoord(out coord, m_Collider, m_UV, m_Point, m_FaceID, 1);
                if (m_Collider != null && m_Collider.renderer != null)
                {
                    Vector4 s = m_Collider.renderer.lightmapTilingOffset;
                    coord.x = coord.x * s.x + s.z;
                    coord.y = coord.y * s.y + s.w;
                }
                return coord;
            }
        }

        public Collider collider { get { return m_Collider; } }

        public Rigidbody rigidbody { get { return m_Collider != null ? m_Collider.attachedRigidbody : null; } }

        public Transform transform
        {
            get
            {
                Rigidbody body = rigidbody;
                if (body != null)
                    return body.transform;
                if (m_Collider != null)
                    return m_Collider.transform;
                return null;
            }
        }
    }
}
