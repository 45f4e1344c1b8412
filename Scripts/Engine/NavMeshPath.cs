using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// A path over the navigation mesh: its polygons live in the engine,
    /// its corner points are computed on first use and kept until cleared.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class NavMeshPath
    {
        internal IntPtr m_Ptr;
        Vector3[] m_Corners;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern NavMeshPath();

        ~NavMeshPath()
        {
            DestroyNavMeshPath();
            m_Ptr = IntPtr.Zero;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyNavMeshPath();

        public Vector3[] corners
        {
            get
            {
                if (m_Corners == null)
                    m_Corners = CalculateCornersInternal();
                return m_Corners;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Vector3[] CalculateCornersInternal();

        public void ClearCorners()
        {
            ClearCornersInternal();
            m_Corners = null;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ClearCornersInternal();

        public extern NavPathStatus status
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
