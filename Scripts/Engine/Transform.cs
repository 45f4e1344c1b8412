using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Position, rotation and scale of a game object, local and in the world,
    /// its parent and its ordered children. Angles are in degrees except in
    /// RotateAround and RotateAroundLocal, which take radians.
    public class Transform : Component, IEnumerable
    {
        const float kRadiansPerDegree = 0.017453292f;

        // The degree-to-radian product is taken in double and rounded once,
        // so a turn of a given angle is the same whatever the caller's
        // expression precision.
        static float ToRadians(float degrees)
        {
            return (float)((double)degrees * (double)kRadiansPerDegree);
        }

        public Vector3 position
        {
            get { Vector3 value; INTERNAL_get_position(out value); return value; }
            set { INTERNAL_set_position(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_position(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_position(ref Vector3 value);

        public Vector3 localPosition
        {
            get { Vector3 value; INTERNAL_get_localPosition(out value); return value; }
            set { INTERNAL_set_localPosition(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localPosition(ref Vector3 value);

        public Vector3 localEulerAngles
        {
            get { Vector3 value; INTERNAL_get_localEulerAngles(out value); return value; }
            set { INTERNAL_set_localEulerAngles(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localEulerAngles(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localEulerAngles(ref Vector3 value);

        public Quaternion rotation
        {
            get { Quaternion value; INTERNAL_get_rotation(out value); return value; }
            set { INTERNAL_set_rotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_rotation(ref Quaternion value);

        public Quaternion localRotation
        {
            get { Quaternion value; INTERNAL_get_localRotation(out value); return value; }
            set { INTERNAL_set_localRotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localRotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localRotation(ref Quaternion value);

        public Vector3 localScale
        {
            get { Vector3 value; INTERNAL_get_localScale(out value); return value; }
            set { INTERNAL_set_localScale(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localScale(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localScale(ref Vector3 value);

        /// The world scale as far as a rotated, non-uniformly scaled parent
        /// lets it be told apart from the rotation.
        public Vector3 lossyScale
        {
            get { Vector3 value; INTERNAL_get_lossyScale(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_lossyScale(out Vector3 value);

        public Matrix4x4 worldToLocalMatrix
        {
            get { Matrix4x4 value = new Matrix4x4(); INTERNAL_get_worldToLocalMatrix(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value);

        public Matrix4x4 localToWorldMatrix
        {
            get { Matrix4x4 value = new Matrix4x4(); INTERNAL_get_localToWorldMatrix(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value);

        public Vector3 worldEulerAngles
        {
            get { return rotation.eulerDegrees; }
            set { rotation = Quaternion.FromEulerDegrees(value); }
        }

        public Vector3 rightAxis
        {
            get { return rotation * new Vector3(1f, 0f, 0f); }
            set { rotation = Quaternion.FromToRotation(new Vector3(1f, 0f, 0f), value); }
        }

        public Vector3 upAxis
        {
            get { return rotation * new Vector3(0f, 1f, 0f); }
            set { rotation = Quaternion.FromToRotation(new Vector3(0f, 1f, 0f), value); }
        }

        public Vector3 forwardAxis
        {
            get { return rotation * new Vector3(0f, 0f, 1f); }
            set { rotation = Quaternion.LookRotation(value); }
        }

        /// Setting it keeps the world position, rotation and scale; null (or
        /// a destroyed transform) makes this transform a root.
        public extern Transform parent
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Transform root
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int childCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetChildCount();

        /// Raises TavroException "Transform child out of bounds" outside
        /// 0 to childCount - 1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform GetChild(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DetachChildren();

        /// True also when parent is this transform.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsChildOf(Transform parent);

        /// A "/"-separated path of child names; ".." is the parent, and a
        /// path that starts with "/" is searched from the active roots.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform Find(string name);

        public Transform FindByName(string name)
        {
            return Find(name);
        }

        public IEnumerator GetEnumerator()
        {
            return new ChildCursor(this);
        }

        public Vector3 TransformDirection(Vector3 direction)
        {
            Vector3 value;
            INTERNAL_CALL_TransformDirection(this, ref direction, out value);
            return value;
        }

        public Vector3 TransformDirection(float x, float y, float z)
        {
            return TransformDirection(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_TransformDirection(Transform self, ref Vector3 direction, out Vector3 value);

        public Vector3 InverseTransformDirection(Vector3 direction)
        {
            Vector3 value;
            INTERNAL_CALL_InverseTransformDirection(this, ref direction, out value);
            return value;
        }

        public Vector3 InverseTransformDirection(float x, float y, float z)
        {
            return InverseTransformDirection(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_InverseTransformDirection(Transform self, ref Vector3 direction,
                                                                   out Vector3 value);

        public Vector3 TransformPoint(Vector3 point)
        {
            Vector3 value;
            INTERNAL_CALL_TransformPoint(this, ref point, out value);
            return value;
        }

        public Vector3 TransformPoint(float x, float y, float z)
        {
            return TransformPoint(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_TransformPoint(Transform self, ref Vector3 point, out Vector3 value);

        public Vector3 InverseTransformPoint(Vector3 point)
        {
            Vector3 value;
            INTERNAL_CALL_InverseTransformPoint(this, ref point, out value);
            return value;
        }

        public Vector3 InverseTransformPoint(float x, float y, float z)
        {
            return InverseTransformPoint(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_InverseTransformPoint(Transform self, ref Vector3 point, out Vector3 value);

        public void Move(Vector3 translation)
        {
            Move(translation, RelativeSpace.OwnAxes);
        }

        /// Any space but WorldAxes moves along this transform's own axes.
        public void Move(Vector3 translation, RelativeSpace space)
        {
            if (space == RelativeSpace.WorldAxes)
                position = position + translation;
            else
                position = position + TransformDirection(translation);
        }

        public void Move(float x, float y, float z)
        {
            Move(x, y, z, RelativeSpace.OwnAxes);
        }

        public void Move(float x, float y, float z, RelativeSpace space)
        {
            Move(new Vector3(x, y, z), space);
        }

        /// Along the reference's axes; along the world axes without one.
        public void Move(Vector3 translation, Transform reference)
        {
            if (reference)
                position = position + reference.TransformDirection(translation);
            else
                position = position + translation;
        }

        public void Move(float x, float y, float z, Transform reference)
        {
            Move(new Vector3(x, y, z), reference);
        }

        public void Turn(Vector3 degrees)
        {
            Turn(degrees, RelativeSpace.OwnAxes);
        }

        /// Any space but OwnAxes turns about the world axes.
        public void Turn(Vector3 degrees, RelativeSpace space)
        {
            Quaternion q = Quaternion.FromEulerDegrees(degrees.x, degrees.y, degrees.z);
            if (space == RelativeSpace.OwnAxes)
            {
                localRotation = localRotation * q;
            }
            else
            {
                Quaternion r = rotation;
                Quaternion inverse = Quaternion.Inverse(rotation);
                Quaternion current = rotation;
                rotation = r * ((inverse * q) * current);
            }
        }

        public void Turn(float x, float y, float z)
        {
            Turn(x, y, z, RelativeSpace.OwnAxes);
        }

        public void Turn(float x, float y, float z, RelativeSpace space)
        {
            Turn(new Vector3(x, y, z), space);
        }

        public void Turn(Vector3 axis, float angle)
        {
            Turn(axis, angle, RelativeSpace.OwnAxes);
        }

        public void Turn(Vector3 axis, float angle, RelativeSpace space)
        {
            if (space == RelativeSpace.OwnAxes)
                RotateAround(TransformDirection(axis), ToRadians(angle));
            else
                RotateAround(axis, ToRadians(angle));
        }

        /// Moves this transform about the world point and axis by the angle in
        /// degrees, and turns it by the same angle.
        public void OrbitAround(Vector3 point, Vector3 axis, float angle)
        {
            Quaternion q = Quaternion.AngleAxis(angle, axis);
            Vector3 offset = position - point;
            offset = q * offset;
            position = point + offset;
            RotateAround(axis, ToRadians(angle));
        }

        /// The axis is in world space; a (near) zero axis changes nothing.
        public void RotateAround(Vector3 axis, float angleRadians)
        {
            INTERNAL_CALL_RotateAround(this, ref axis, angleRadians);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RotateAround(Transform self, ref Vector3 axis, float angleRadians);

        public void RotateAroundLocal(Vector3 axis, float angleRadians)
        {
            INTERNAL_CALL_RotateAroundLocal(this, ref axis, angleRadians);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RotateAroundLocal(Transform self, ref Vector3 axis, float angleRadians);

        public void LookAt(Transform target)
        {
            LookAt(target, new Vector3(0f, 1f, 0f));
        }

        /// Nothing happens without a live target.
        public void LookAt(Transform target, Vector3 worldUp)
        {
            if (target)
                LookAt(target.position, worldUp);
        }

        public void LookAt(Vector3 worldPosition, Vector3 worldUp)
        {
            INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp);
        }

        public void LookAt(Vector3 worldPosition)
        {
            Vector3 up = new Vector3(0f, 1f, 0f);
            INTERNAL_CALL_LookAt(this, ref worldPosition, ref up);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_LookAt(Transform self, ref Vector3 worldPosition, ref Vector3 worldUp);

        /// Walks the children by index, reading the count on every step, so
        /// children added or removed meanwhile move where the walk ends.
        sealed class ChildCursor : IEnumerator
        {
            Transform m_Parent;
            int m_Position = -1;

            internal ChildCursor(Transform parent)
            {
                m_Parent = parent;
            }

            public object Current
            {
                get { return m_Parent.GetChild(m_Position); }
            }

            public bool MoveNext()
            {
                int count = m_Parent.childCount;
                return ++m_Position < count;
            }

            public void Reset()
            {
                m_Position = -1;
            }
        }
    }
}
