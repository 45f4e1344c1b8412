using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace ParticleSystemApiTests
{
    [TestGroup("ParticleSystemApi")]
    public class ParticleSystemTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
        }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
        }

        ParticleSystem Make()
        {
            var go = new GameObject("particles");
            made.Add(go);
            var system = (ParticleSystem)go.AddComponent(typeof(ParticleSystem));
            system.Stop();
            system.Clear();
            return system;
        }

        [Test]
        public void TheParticleRecordKeepsTheEnginesLayout()
        {
            Assert.AreEqual(84, Marshal.SizeOf(typeof(ParticleSystem.Particle)));
            Assert.AreEqual(48, (int)Marshal.OffsetOf(typeof(ParticleSystem.Particle), "m_Rotation"));
            Assert.AreEqual(60, (int)Marshal.OffsetOf(typeof(ParticleSystem.Particle), "m_Color"));
            Assert.AreEqual(80, (int)Marshal.OffsetOf(typeof(ParticleSystem.Particle), "m_EmitAccumulator1"));
        }

        [Test]
        public void ANewSystemBringsItsRenderer()
        {
            var system = Make();
            var renderer = system.GetComponent<ParticleSystemRenderer>();
            Assert.IsNotNull(renderer);
            renderer.renderMode = ParticleSystemRenderMode.Mesh;
            Assert.AreEqual(ParticleSystemRenderMode.Mesh, renderer.renderMode);
            renderer.lengthScale = 3.5f;
            Assert.AreEqual(3.5f, renderer.lengthScale);
            Assert.IsNull(renderer.mesh);
        }

        [Test]
        public void GetParticlesFillsWhatFitsAndSetParticlesTakesTheWholeArray()
        {
            var system = Make();
            system.Emit(25);
            Assert.AreEqual(25, system.particleCount);
            Assert.AreEqual(10, system.GetParticles(new ParticleSystem.Particle[10]));
            var all = new ParticleSystem.Particle[100];
            Assert.AreEqual(25, system.GetParticles(all));

            var records = new ParticleSystem.Particle[3];
            for (int i = 0; i < records.Length; i++)
            {
                records[i].position = new Vector3(i, 0, 0);
                records[i].lifetime = 2;
                records[i].startLifetime = 2;
                records[i].size = 1;
            }
            system.SetParticles(records, -1);
            Assert.AreEqual(3, system.particleCount);
            var back = new ParticleSystem.Particle[3];
            system.GetParticles(back);
            Assert.AreEqual(2.0f, back[2].position.x);
            system.SetParticles(records, 1);
            Assert.AreEqual(1, system.particleCount);
        }

        [Test]
        public void StartColourChannelsAreClampedToBytes()
        {
            var system = Make();
            system.startColor = new Color(1.5f, -0.2f, 0.5f, 1);
            Color c = system.startColor;
            Assert.AreEqual(1.0f, c.r);
            Assert.AreEqual(0.0f, c.g);
            Assert.AreEqual(128 / 255.0f, c.b);
            Assert.AreEqual(1.0f, c.a);
        }

        [Test]
        public void PlaybackAndSettingsReachTheSystem()
        {
            var system = Make();
            Assert.IsTrue(system.isStopped);
            system.Play();
            Assert.IsTrue(system.isPlaying);
            system.Pause();
            Assert.IsTrue(system.isPaused);
            system.playbackSpeed = -2;
            Assert.AreEqual(-2.0f, system.playbackSpeed);
            system.startLifetime = 3;
            Assert.AreEqual(3.0f, system.startLifetime);
            system.randomSeed = 77;
            Assert.AreEqual(77u, system.randomSeed);
            system.playbackSpeed = 1;
            system.Simulate(float.NaN, false);
            system.Simulate(1e9f, false);
            Assert.IsTrue(system.particleCount > 0);
        }

        [Test]
        public void EmittingAParticleWithoutLifeAddsNothing()
        {
            var system = Make();
            var p = new ParticleSystem.Particle();
            p.lifetime = 0;
            p.startLifetime = 1;
            p.size = 10;
            system.Emit(p);
            Assert.AreEqual(0, system.particleCount);
            p.lifetime = 5;
            system.Emit(p);
            Assert.AreEqual(1, system.particleCount);
        }

        ParticleSystem MakeChild(string name, Transform parent, bool withSystem, out GameObject go)
        {
            go = new GameObject(name);
            made.Add(go);
            go.transform.parent = parent;
            if (!withSystem)
                return null;
            var system = (ParticleSystem)go.AddComponent(typeof(ParticleSystem));
            system.Stop(false);
            system.Clear(false);
            return system;
        }

        [Test]
        public void ChildSystemsAreWalkedDepthFirstAndAnObjectWithoutOneHidesItsSubtree()
        {
            var root = Make();
            GameObject a, b, e, f, g;
            MakeChild("A", root.transform, false, out a);
            var systemB = MakeChild("B", a.transform, true, out b);
            var systemE = MakeChild("E", root.transform, true, out e);
            var systemF = MakeChild("F", e.transform, true, out f);
            var systemG = MakeChild("G", root.transform, true, out g);
            Assert.AreSequenceEqual(new[] { root, systemE, systemF, systemG }, ParticleSystem.GetParticleSystems(root));

            root.Play(false);
            Assert.IsTrue(root.isPlaying);
            Assert.IsFalse(systemE.isPlaying);
            root.Play();
            foreach (var played in new[] { systemE, systemF, systemG })
                Assert.IsTrue(played.isPlaying);
            Assert.IsFalse(systemB.isPlaying, "below an object without a system");
            root.Pause();
            Assert.IsTrue(systemF.isPaused);
            Assert.IsFalse(systemB.isPaused);
        }

        [Test]
        public void IsAliveWithChildrenAnswersForTheFirstLiveSystem()
        {
            var root = Make();
            GameObject e;
            var child = MakeChild("E", root.transform, true, out e);
            Assert.IsFalse(root.IsAlive(false));
            Assert.IsFalse(root.IsAlive());
            child.Emit(3);
            Assert.IsFalse(root.IsAlive(false));
            Assert.IsTrue(root.IsAlive());
        }

        [Test]
        public void AWithChildrenCallOnADestroyedRootThrows()
        {
            var system = Make();
            Object.DestroyImmediate(system);
            Assert.IsNull(ParticleSystem.GetParticleSystems(system));
            Assert.Throws<NullReferenceException>(() => system.Stop());
            Assert.Throws<NullReferenceException>(() => system.IsAlive());
        }

        static byte[] Bytes(ParticleSystem.Particle p)
        {
            var bytes = new byte[Marshal.SizeOf(typeof(ParticleSystem.Particle))];
            GCHandle pin = GCHandle.Alloc(bytes, GCHandleType.Pinned);
            Marshal.StructureToPtr(p, pin.AddrOfPinnedObject(), false);
            pin.Free();
            return bytes;
        }

        [Test]
        public void ParticleAnglesAreDegreesOverStoredRadians()
        {
            // degrees set, radians stored at byte 48 (rotation) or 52 (angular velocity)
            var cases = new[] { new { degrees = 180f, radians = 3.1415927f, angular = false },
                                new { degrees = -90f, radians = -1.5707964f, angular = false },
                                new { degrees = 90f, radians = 1.5707964f, angular = true },
                                new { degrees = 0f, radians = 0f, angular = true } };
            foreach (var c in cases)
            {
                var p = new ParticleSystem.Particle();
                if (c.angular)
                    p.angularVelocity = c.degrees;
                else
                    p.rotation = c.degrees;
                float stored = BitConverter.ToSingle(Bytes(p), c.angular ? 52 : 48);
                Assert.AreNear(c.radians, stored, 1e-6, c.degrees.ToString());
                Assert.AreNear(c.degrees, c.angular ? p.angularVelocity : p.rotation, 1e-4, c.degrees.ToString());
            }
        }

        [Test]
        public void RandomValueIsTheSeedsBits()
        {
            var p = new ParticleSystem.Particle();
            p.randomValue = 1.0f;
            Assert.AreEqual(1065353216u, p.randomSeed);
            p.randomSeed = 0x7FC00000u;
            Assert.IsTrue(float.IsNaN(p.randomValue));
            p.randomSeed = 1;
            Assert.AreBitEqual(1.401298E-45f, p.randomValue);
        }

        [Test]
        public void EmittingExplicitValuesGivesSeedFiveAndNoRotation()
        {
            var system = Make();
            system.Emit(new Vector3(1, 2, 3), Vector3.zero, 2, 4, new Color32(1, 2, 3, 4));
            var back = new ParticleSystem.Particle[1];
            Assert.AreEqual(1, system.GetParticles(back));
            Assert.AreEqual(5u, back[0].randomSeed);
            Assert.AreEqual(4.0f, back[0].lifetime);
            Assert.AreEqual(4.0f, back[0].startLifetime);
            Assert.AreEqual(0.0f, back[0].rotation);
            Assert.AreEqual(2.0f, back[0].size);
            Assert.AreEqual(new Vector3(1, 2, 3), back[0].position);
        }

        [Test]
        public void NullArraysReadNothingAndEmptyTheSystem()
        {
            var system = Make();
            system.Emit(5);
            Assert.AreEqual(0, system.GetParticles(null));
            Assert.AreEqual(5, system.particleCount);
            system.SetParticles(null, 3);
            Assert.AreEqual(0, system.particleCount);
        }

        [Test]
        public void SetParticlesClampsTheLifetimesOfTheSystemAndOfTheCallersArray()
        {
            var system = Make();
            var records = new ParticleSystem.Particle[3];
            for (int i = 0; i < records.Length; i++)
            {
                records[i].lifetime = 9;
                records[i].startLifetime = 2;
                records[i].size = 1;
            }
            records[1].lifetime = 1;
            system.SetParticles(records, 5);
            Assert.AreEqual(3, system.particleCount);
            Assert.AreEqual(2.0f, records[0].lifetime);
            Assert.AreEqual(1.0f, records[1].lifetime, "a lifetime within its start lifetime stays");
            Assert.AreEqual(2.0f, records[2].lifetime);
            var read = new ParticleSystem.Particle[6];
            read[5].size = 42;
            Assert.AreEqual(3, system.GetParticles(read));
            Assert.AreEqual(2.0f, read[0].lifetime);
            Assert.AreEqual(2.0f, read[2].lifetime);
            Assert.AreEqual(42.0f, read[5].size);
        }

        [Test]
        public void SimulateLeavesTheSystemPaused()
        {
            var system = Make();
            system.Simulate(0.5f);
            Assert.IsTrue(system.isPaused);
            Assert.IsFalse(system.isPlaying);
        }

        [Test]
        public void ADestroyedSystemThrows()
        {
            var system = Make();
            Object.DestroyImmediate(system);
            Assert.Throws<NullReferenceException>(() => system.Play());
            Assert.Throws<NullReferenceException>(() => { int n = system.particleCount; });
        }
    }
}
