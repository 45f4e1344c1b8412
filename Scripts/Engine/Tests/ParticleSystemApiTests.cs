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
