using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Plays an animator controller on the character an avatar describes.
    /// Parameters are named by their name or by its hash (StringToHash); a
    /// parameter that does not exist, has another type or is driven by a
    /// clip curve is reported as a warning and reads as zero.
    public sealed class Animator : Behaviour
    {
        public Animator()
        {
        }

        public extern bool isHuman
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float humanScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        /// Root motion of the last evaluation.
        public extern Vector3 deltaPosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Quaternion deltaRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Vector3 rootPosition
        {
            get
            {
                Vector3 value = new Vector3();
                INTERNAL_get_rootPosition(out value);
                return value;
            }
            set { INTERNAL_set_rootPosition(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rootPosition(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_rootPosition(ref Vector3 value);

        public Quaternion rootRotation
        {
            get
            {
                Quaternion value = new Quaternion();
                INTERNAL_get_rootRotation(out value);
                return value;
            }
            set { INTERNAL_set_rootRotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rootRotation(out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_rootRotation(ref Quaternion value);

        public Vector3 bodyPosition
        {
            get
            {
                Vector3 value = new Vector3();
                INTERNAL_get_bodyPosition(out value);
                return value;
            }
            set { INTERNAL_set_bodyPosition(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_bodyPosition(out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_bodyPosition(ref Vector3 value);

        public Quaternion bodyRotation
        {
            get
            {
                Quaternion value = new Quaternion();
                INTERNAL_get_bodyRotation(out value);
                return value;
            }
            set { INTERNAL_set_bodyRotation(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_bodyRotation(out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_bodyRotation(ref Quaternion value);

        public extern bool applyRootMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool animatePhysics
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        /// 0 before the animator is initialised.
        public extern float gravityWeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Vector3 GetIKPosition(AvatarIKGoal goal);

        public void SetIKPosition(AvatarIKGoal goal, Vector3 position)
        {
            INTERNAL_CALL_SetIKPosition(this, goal, ref position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetIKPosition(Animator self, AvatarIKGoal goal, ref Vector3 goalPosition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Quaternion GetIKRotation(AvatarIKGoal goal);

        public void SetIKRotation(AvatarIKGoal goal, Quaternion rotation)
        {
            INTERNAL_CALL_SetIKRotation(this, goal, ref rotation);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetIKRotation(Animator self, AvatarIKGoal goal, ref Quaternion goalRotation);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetIKPositionWeight(AvatarIKGoal goal);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetIKPositionWeight(AvatarIKGoal goal, float weight);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetIKRotationWeight(AvatarIKGoal goal);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetIKRotationWeight(AvatarIKGoal goal, float weight);

        public void SetLookAtPosition(Vector3 position)
        {
            INTERNAL_CALL_SetLookAtPosition(this, ref position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetLookAtPosition(Animator self, ref Vector3 lookAtPosition);

        public void SetLookAtWeight(float w1, float w2, float w3, float w4)
        {
            SetLookAtWeight(w1, w2, w3, w4, 0.5f);
        }

        public void SetLookAtWeight(float w1, float w2, float w3)
        {
            SetLookAtWeight(w1, w2, w3, 0.0f, 0.5f);
        }

        public void SetLookAtWeight(float w1, float w2)
        {
            SetLookAtWeight(w1, w2, 1.0f, 0.0f, 0.5f);
        }

        public void SetLookAtWeight(float w1)
        {
            SetLookAtWeight(w1, 0.0f, 1.0f, 0.0f, 0.5f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLookAtWeight(float w1, float w2, float w3, float w4, float w5);

        public extern bool stabilizeFeet
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int layerCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetLayerName(int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetLayerWeight(int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLayerWeight(int layer, float weight);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimatorStateInfo GetNextAnimatorStateInfo(int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer);

        /// A new array on every call.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationInfo[] GetCurrentAnimationClipState(int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationInfo[] GetNextAnimationClipState(int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsInTransition(int layer);

        public extern float feetPivotActive
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float pivotWeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Vector3 pivotPosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget targetBodyPart,
                                MatchTargetWeightMask weightMask, float startNormalizedTime)
        {
            MatchTarget(matchPosition, matchRotation, targetBodyPart, weightMask, startNormalizedTime, 1.0f);
        }

        public void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget targetBodyPart,
                                MatchTargetWeightMask weightMask, float startNormalizedTime, float targetNormalizedTime)
        {
            INTERNAL_CALL_MatchTarget(this, ref matchPosition, ref matchRotation, targetBodyPart, ref weightMask,
                                      startNormalizedTime, targetNormalizedTime);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_MatchTarget(Animator self, ref Vector3 matchPosition,
                                                     ref Quaternion matchRotation, AvatarTarget targetBodyPart,
                                                     ref MatchTargetWeightMask weightMask, float startNormalizedTime,
                                                     float targetNormalizedTime);

        /// Completes the running match in the next evaluation.
        public void InterruptMatchTarget()
        {
            InterruptMatchTarget(true);
        }

        /// True finishes the match in the next evaluation, false stops it at once.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InterruptMatchTarget(bool completeMatch);

        public extern bool isMatchingTarget
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        /// Values that are not above 0 are stored as 0.
        public extern float speed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ForceStateNormalizedTime(float normalizedTime);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTarget(AvatarTarget targetIndex, float targetNormalizedTime);

        public extern Vector3 targetPosition
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Quaternion targetRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsControlled(Transform transform);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform GetBoneTransform(HumanBodyBones humanBoneId);

        public extern AnimatorCullingMode cullingMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        /// The CRC-32 of the name's UTF-8 bytes; 0 for null and the empty name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StringToHash(string name);

        /// Setting null unbinds the avatar.
        public extern Avatar avatar
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool layersAffectMassCenter
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public float GetFloat(string name)
        {
            return GetFloatString(name);
        }

        public float GetFloat(int id)
        {
            return GetFloatID(id);
        }

        public void SetFloat(string name, float value)
        {
            SetFloatString(name, value);
        }

        public void SetFloat(int id, float value)
        {
            SetFloatID(id, value);
        }

        public bool GetBool(string name)
        {
            return GetBoolString(name);
        }

        public bool GetBool(int id)
        {
            return GetBoolID(id);
        }

        public void SetBool(string name, bool value)
        {
            SetBoolString(name, value);
        }

        public void SetBool(int id, bool value)
        {
            SetBoolID(id, value);
        }

        public int GetInteger(string name)
        {
            return GetIntegerString(name);
        }

        public int GetInteger(int id)
        {
            return GetIntegerID(id);
        }

        public void SetInteger(string name, int value)
        {
            SetIntegerString(name, value);
        }

        public void SetInteger(int id, int value)
        {
            SetIntegerID(id, value);
        }

        public void SetFloat(string name, float value, float dampTime, float deltaTime)
        {
            SetFloatStringDamp(name, value, dampTime, deltaTime);
        }

        public void SetFloat(int id, float value, float dampTime, float deltaTime)
        {
            SetFloatIDDamp(id, value, dampTime, deltaTime);
        }

        public Vector3 GetVector(string name)
        {
            return GetVectorString(name);
        }

        public Vector3 GetVector(int id)
        {
            return GetVectorID(id);
        }

        public void SetVector(string name, Vector3 value)
        {
            SetVectorString(name, value);
        }

        public void SetVector(int id, Vector3 value)
        {
            SetVectorID(id, value);
        }

        internal void SetVectorString(string name, Vector3 value)
        {
            INTERNAL_CALL_SetVectorString(this, name, ref value);
        }

        internal void SetVectorID(int id, Vector3 value)
        {
            INTERNAL_CALL_SetVectorID(this, id, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetVectorString(Animator self, string name, ref Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetVectorID(Animator self, int id, ref Vector3 value);

        public Quaternion GetQuaternion(string name)
        {
            return GetQuaternionString(name);
        }

        public Quaternion GetQuaternion(int id)
        {
            return GetQuaternionID(id);
        }

        public void SetQuaternion(string name, Quaternion value)
        {
            SetQuaternionString(name, value);
        }

        public void SetQuaternion(int id, Quaternion value)
        {
            SetQuaternionID(id, value);
        }

        internal void SetQuaternionString(string name, Quaternion value)
        {
            INTERNAL_CALL_SetQuaternionString(this, name, ref value);
        }

        internal void SetQuaternionID(int id, Quaternion value)
        {
            INTERNAL_CALL_SetQuaternionID(this, id, ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetQuaternionString(Animator self, string name, ref Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetQuaternionID(Animator self, int id, ref Quaternion value);

        public bool IsParameterControlledByCurve(string name)
        {
            return IsParameterControlledByCurveString(name);
        }

        public bool IsParameterControlledByCurve(int id)
        {
            return IsParameterControlledByCurveID(id);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void SetFloatString(string name, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void SetFloatID(int id, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern float GetFloatString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern float GetFloatID(int id);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void SetBoolString(string name, bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void SetBoolID(int id, bool value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool GetBoolString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool GetBoolID(int id);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void SetIntegerString(string name, int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void SetIntegerID(int id, int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern int GetIntegerString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern int GetIntegerID(int id);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern Vector3 GetVectorString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern Vector3 GetVectorID(int id);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern Quaternion GetQuaternionString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern Quaternion GetQuaternionID(int id);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool IsParameterControlledByCurveString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool IsParameterControlledByCurveID(int id);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void SetFloatStringDamp(string name, float value, float dampTime, float deltaTime);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void SetFloatIDDamp(int id, float value, float dampTime, float deltaTime);
    }
}
