using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

#pragma warning disable 649

namespace TavroEngine
{
    /// The managed side of every engine object. Native code reads and writes
    /// the two fields directly, at offsets it takes from the runtime at
    /// start-up. Equality compares instance IDs, and a wrapper whose native
    /// object is gone compares equal to null.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        int m_InstanceID;
        IntPtr m_NativePointer;

        public int GetInstanceID()
        {
            return m_InstanceID;
        }

        public int FetchInstanceID()
        {
            return m_InstanceID;
        }

        public override int GetHashCode()
        {
            return m_InstanceID;
        }

        public override bool Equals(object o)
        {
            return CompareBaseObjects(this, o as Object);
        }

        public static implicit operator bool(Object exists)
        {
            return !CompareBaseObjects(exists, null);
        }

        public static bool operator ==(Object x, Object y)
        {
            return CompareBaseObjects(x, y);
        }

        public static bool operator !=(Object x, Object y)
        {
            return !CompareBaseObjects(x, y);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool CompareBaseObjects(Object lhs, Object rhs);

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern HideFlags hideFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public override extern string ToString();

        public static Object CloneChecked(Object source)
        {
            EnsureArgumentPresent(source, "The thing you want to instantiate is null.");
            return Internal_CloneSingle(source);
        }

        public static Object CloneChecked(Object source, Vector3 position, Quaternion rotation)
        {
            EnsureArgumentPresent(source, "The prefab you want to instantiate is null.");
            return Internal_InstantiateSingle(source, position, rotation);
        }

        public static Object Instantiate(Object original)
        {
            return CloneChecked(original);
        }

        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
        {
            return CloneChecked(original, position, rotation);
        }

        static Object Internal_InstantiateSingle(Object data, Vector3 position, Quaternion rotation)
        {
            return INTERNAL_CALL_Internal_InstantiateSingle(data, ref position, ref rotation);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_CloneSingle(Object data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot);

        static void EnsureArgumentPresent(object argument, string message)
        {
            if (argument == null)
                throw new ArgumentException(message);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Destroy(Object obj, float t);

        public static void Destroy(Object obj)
        {
            Destroy(obj, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyObject(Object obj, float t);

        public static void DestroyObject(Object obj)
        {
            DestroyObject(obj, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyImmediate(Object obj, bool allowDestroyingAssets);

        public static void DestroyImmediate(Object obj)
        {
            DestroyImmediate(obj, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfType(Type t);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindSceneObjectsOfType(Type t);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeIncludingAssets(Type t);

        public static Object FindFirstObjectOfType(Type t)
        {
            Object[] found = FindObjectsOfType(t);
            return found.Length > 0 ? found[0] : null;
        }

        public static Object FindObjectOfType(Type type)
        {
            Object[] found = FindObjectsOfType(type);
            return found != null && found.Length > 0 ? found[0] : null;
        }

        public static Object[] ListAllObjectsOfType(Type t)
        {
            return Resources.FindObjectsOfTypeAll(t);
        }
    }
}
