using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// The modular particle system: playback, the start values and emission
    /// rate, and its particles as records. Its renderer is a
    /// ParticleSystemRenderer on the same game object.
    public sealed class ParticleSystem : Component
    {
        /// One particle as the engine stores it (84 bytes): position and
        /// velocities in the system's simulation space, rotation in radians,
        /// lifetime in seconds left.
        [StructLayout(LayoutKind.Sequential)]
        public struct Particle
        {
            private Vector3 m_Position;
            private Vector3 m_Velocity;
            private Vector3 m_AnimatedVelocity;
            private Vector3 m_AxisOfRotation;
            private float m_Rotation;
            private float m_AngularVelocity;
            private float m_Size;
            private Color32 m_Color;
            private uint m_RandomSeed;
            private float m_Lifetime;
            private float m_StartLifetime;
            private float m_EmitAccumulator0;
            private float m_EmitAccumulator1;

            public Vector3 position { get { return m_Position; } set { m_Position = value; } }
            public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }
            public float lifetime { get { return m_Lifetime; } set { m_Lifetime = value; } }
            public float startLifetime { get { return m_StartLifetime; } set { m_StartLifetime = value; } }
            public float size { get { return m_Size; } set { m_Size = value; } }
            /// Degrees; the engine keeps radians.
            public float rotation { get { return m_Rotation * 57.29578f; } set { m_Rotation = value * 0.017453292f; } }
            /// Degrees per second; the engine keeps radians per second.
            public float angularVelocity
            {
                get { return m_AngularVelocity * 57.29578f; }
                set { m_AngularVelocity = value * 0.017453292f; }
            }
            public Color32 color { get { return m_Color; } set { m_Color = value; } }
            /// The seed's 32 bits read as a float, bit for bit.
            public float randomValue
            {
                get { return BitConverter.ToSingle(BitConverter.GetBytes(m_RandomSeed), 0); }
                set { m_RandomSeed = BitConverter.ToUInt32(BitConverter.GetBytes(value), 0); }
            }
            public uint randomSeed { get { return m_RandomSeed; } set { m_RandomSeed = value; } }
        }

        public extern float startDelay
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isStopped { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isPaused { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool loop
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool playOnAwake
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float time
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float duration { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern float playbackSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int particleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool enableEmission
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float emissionRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float startSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float startSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Color startColor
        {
            get { Color c; INTERNAL_get_startColor(out c); return c; }
            set { INTERNAL_set_startColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_startColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_startColor(ref Color value);

        public extern float startRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float startLifetime
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float gravityModifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern uint randomSeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        /// Replaces the particles by the first size records (all of them when
        /// size is negative or too large).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetParticles(Particle[] particles, int size);

        /// Copies as many particles as fit; returns how many.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetParticles(Particle[] particles);

        public void Simulate(float t) { Simulate(t, true, true); }
        public void Simulate(float t, bool withChildren) { Simulate(t, withChildren, true); }
        public void Simulate(float t, bool withChildren, bool restart)
        {
            if (!withChildren)
            {
                Internal_Simulate(t, restart);
                return;
            }
            foreach (ParticleSystem system in GetParticleSystems(this))
                system.Internal_Simulate(t, restart);
        }

        public void Play() { Play(true); }
        public void Play(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Play();
                return;
            }
            foreach (ParticleSystem system in GetParticleSystems(this))
                system.Internal_Play();
        }

        public void Stop() { Stop(true); }
        public void Stop(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Stop();
                return;
            }
            foreach (ParticleSystem system in GetParticleSystems(this))
                system.Internal_Stop();
        }

        public void Pause() { Pause(true); }
        public void Pause(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Pause();
                return;
            }
            foreach (ParticleSystem system in GetParticleSystems(this))
                system.Internal_Pause();
        }

        public void Clear() { Clear(true); }
        public void Clear(bool withChildren)
        {
            if (!withChildren)
            {
                Internal_Clear();
                return;
            }
            foreach (ParticleSystem system in GetParticleSystems(this))
                system.Internal_Clear();
        }

        public bool IsAlive() { return IsAlive(true); }
        /// With children, the first live system in the walk answers; the
        /// rest are not asked.
        public bool IsAlive(bool withChildren)
        {
            if (!withChildren)
                return Internal_IsAlive();
            foreach (ParticleSystem system in GetParticleSystems(this))
                if (system.Internal_IsAlive())
                    return true;
            return false;
        }

        /// The root and every particle system below it, depth first with each
        /// system before its descendants. An object without a system hides its
        /// whole subtree. Null for a destroyed root.
        internal static ParticleSystem[] GetParticleSystems(ParticleSystem root)
        {
            if (!root)
                return null;
            var systems = new List<ParticleSystem>();
            systems.Add(root);
            GetChildParticleSystemsRecursive(root.transform, systems);
            return systems.ToArray();
        }

        static void GetChildParticleSystemsRecursive(Transform transform, List<ParticleSystem> systems)
        {
            for (int i = 0; i < transform.childCount; ++i)
            {
                Transform child = transform.GetChild(i);
                ParticleSystem system = child.gameObject.GetComponent<ParticleSystem>();
                if (system != null)
                {
                    systems.Add(system);
                    GetChildParticleSystemsRecursive(child, systems);
                }
            }
        }

        public void Emit(int count) { INTERNAL_CALL_Emit(this, count); }

        /// Adds one particle; a lifetime above its start lifetime is lowered
        /// to it, and a particle without life adds nothing.
        public void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color)
        {
            var p = new Particle();
            p.position = position;
            p.velocity = velocity;
            p.lifetime = lifetime;
            p.startLifetime = lifetime;
            p.size = size;
            p.rotation = 0;
            p.angularVelocity = 0;
            p.color = color;
            p.randomSeed = 5;
            Internal_Emit(ref p);
        }

        public void Emit(Particle particle) { Internal_Emit(ref particle); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Simulate(float t, bool restart);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Play();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Stop();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Pause();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Clear();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool Internal_IsAlive();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Emit(ParticleSystem self, int count);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_Emit(ref Particle particle);
    }
}
