using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace LegacyParticleApiTests
{
    [TestGroup("LegacyParticles")]
    public class LegacyParticleTests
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

        GameObject Make(params Type[] components)
        {
            var go = new GameObject("particles");
            made.Add(go);
            foreach (Type type in components)
                go.AddComponent(type);
            return go;
        }

        ParticleEmitter Emitter()
        {
            var emitter = Make(typeof(EllipsoidParticleEmitter)).particleEmitter;
            emitter.emit = false;
            return emitter;
        }

        static Particle Record(float energy, float startEnergy)
        {
            var p = new Particle();
            p.energy = energy;
            p.startEnergy = startEnergy;
            p.size = 1;
            return p;
        }

        [Test]
        public void TheShortcutFindsAnyKindOfEmitter()
        {
            var go = Make(typeof(EllipsoidParticleEmitter), typeof(ParticleAnimator));
            Assert.IsTrue(go.particleEmitter is EllipsoidParticleEmitter);
            Assert.AreEqual(go.particleEmitter, go.GetComponent<ParticleAnimator>().particleEmitter);
            Assert.IsNull(Make().particleEmitter);
        }

        [Test]
        public void SettersClampWhatMustNotBeNegative()
        {
            var e = Emitter();
            e.minSize = -1; e.maxSize = -1; e.minEnergy = -1; e.maxEnergy = -1;
            e.minEmission = -1; e.maxEmission = -1; e.rndAngularVelocity = -1;
            e.emitterVelocityScale = -1; e.angularVelocity = -1;
            foreach (float value in new[] { e.minSize, e.maxSize, e.minEnergy, e.maxEnergy, e.minEmission,
                                            e.maxEmission, e.rndAngularVelocity })
                Assert.AreEqual(0.0f, value);
            Assert.AreEqual(-1.0f, e.emitterVelocityScale);
            Assert.AreEqual(-1.0f, e.angularVelocity);
            e.worldVelocity = new Vector3(1, 2, 3);
            Assert.AreEqual(new Vector3(1, 2, 3), e.worldVelocity);
            e.useWorldSpace = false;
            Assert.IsFalse(e.useWorldSpace);
        }

        [Test]
        public void AParticleValueKeepsWhatItIsGiven()
        {
            var p = new Particle();
            p.size = -2; p.energy = 5; p.startEnergy = 1; p.rotation = 720;
            p.color = new Color(2, -1, 0.5f, 1);
            Assert.AreEqual(-2.0f, p.size);
            Assert.AreEqual(5.0f, p.energy);
            Assert.AreEqual(1.0f, p.startEnergy);
            Assert.AreEqual(720.0f, p.rotation);
            Assert.AreEqual(2.0f, p.color.r);
        }

        [Test]
        public void AssigningParticlesDropsTheDeadAndConvertsOnTheWay()
        {
            var e = Emitter();
            Particle[] records = { Record(1, 1), Record(0, 1), Record(3, 1), Record(-1, 1) };
            records[0].rotation = 90;
            records[0].color = new Color(0.5f, 1.5f, -1, 1);
            records[2].position = new Vector3(7, 0, 0);
            e.particles = records;
            Particle[] back = e.particles;
            Assert.AreEqual(2, back.Length);
            Assert.AreEqual(2, e.particleCount);
            Assert.AreNear(90.0, back[0].rotation, 1e-4);
            Assert.AreNear(128.0 / 255.0, back[0].color.r, 1e-6);
            Assert.AreEqual(1.0f, back[0].color.g);
            Assert.AreEqual(0.0f, back[0].color.b);
            Assert.AreEqual(new Vector3(7, 0, 0), back[1].position);
            Assert.AreEqual(3.0f, back[1].startEnergy, "start energy raised to the energy");
            // Changing a copy changes nothing until it is assigned back.
            back[1].energy = 100;
            Assert.AreEqual(3.0f, e.particles[1].energy);
            e.particles = new Particle[20000];
            Assert.AreEqual(0, e.particleCount, "records without energy are dropped");
            var many = new Particle[20000];
            for (int i = 0; i < many.Length; i++)
                many[i] = Record(1, 1);
            BehaviourHost.BeginLogCapture();
            e.particles = many;
            string log = BehaviourHost.EndLogCapture();
            Assert.AreEqual(16250, e.particleCount);
            Assert.AreEqual(1, log.Split(new[] { "You are assigning more than 16250 particles" }, StringSplitOptions.None).Length - 1, log);
            e.particles = null;
            Assert.AreEqual(0, e.particles.Length);
        }

        [Test]
        public void EmittingByCountRangeAndValue()
        {
            var e = Emitter();
            e.minEmission = 3.9f;
            e.maxEmission = 3.9f;
            e.Emit();
            Assert.AreEqual(3, e.particleCount);
            e.Emit(0);
            e.Emit(-5);
            Assert.AreEqual(3, e.particleCount);
            e.ClearParticles();
            e.Emit(new Vector3(1, 2, 3), Vector3.up, 0.5f, 2, Color.red);
            Particle p = e.particles[0];
            Assert.AreEqual(0.0f, p.rotation);
            Assert.AreEqual(0.0f, p.angularVelocity);
            Assert.AreEqual(2.0f, p.energy);
            Assert.AreEqual(2.0f, p.startEnergy);
            e.Emit(Vector3.zero, Vector3.zero, 1, 1, Color.white, 45, 90);
            Assert.AreNear(45.0, e.particles[1].rotation, 1e-4);
            Assert.AreNear(90.0, e.particles[1].angularVelocity, 1e-4);
            var full = new Particle[16245];
            for (int i = 0; i < full.Length; i++)
                full[i] = Record(1, 1);
            e.particles = full;
            e.Emit(10);
            Assert.AreEqual(16250, e.particleCount);
        }

        [Test]
        public void SimulateStepsOnlyAnEnabledEmitterOnAnActiveObject()
        {
            var go = Make(typeof(EllipsoidParticleEmitter), typeof(ParticleAnimator));
            var e = go.particleEmitter;
            e.emit = false;
            e.Emit(Vector3.zero, new Vector3(1, 0, 0), 1, 5, Color.white);
            e.enabled = false;
            e.Simulate(0.5f);
            Assert.AreEqual(Vector3.zero, e.particles[0].position);
            e.enabled = true;
            go.active = false;
            e.Simulate(0.5f);
            Assert.AreEqual(Vector3.zero, e.particles[0].position);
            go.active = true;
            e.Simulate(0.5f);
            Assert.AreNear(0.5, e.particles[0].position.x, 1e-6);
        }

        [Test]
        public void ADestroyedEmitterRaisesNullReference()
        {
            var e = Emitter();
            Object.DestroyImmediate(e);
            var error = Assert.Throws<NullReferenceException>(() => { int n = e.particleCount; });
            Assert.AreEqual("", error.Message);
            Assert.Throws<NullReferenceException>(() => e.Emit(3));
        }

        [Test]
        public void ColourKeysMustBeFiveAndConvertToBytes()
        {
            var animator = Make(typeof(EllipsoidParticleEmitter), typeof(ParticleAnimator)).GetComponent<ParticleAnimator>();
            Color[] before = animator.colorAnimation;
            Assert.AreEqual(5, before.Length);
            Assert.AreNear(10.0 / 255.0, before[0].a, 1e-6);
            var error = Assert.Throws<TavroException>(() => animator.colorAnimation = new Color[4]);
            Assert.AreEqual(" Array needs to contain exactly 5 Colors for colorAnimation.", error.Message);
            Assert.AreSequenceEqual(before, animator.colorAnimation);
            var nullError = Assert.Throws<NullReferenceException>(() => animator.colorAnimation = null);
            Assert.AreEqual("(null)", nullError.Message);
            animator.colorAnimation = new[] { new Color(0.5f, -1, 2, 1), Color.white, Color.white, Color.white, Color.black };
            Color key = animator.colorAnimation[0];
            Assert.AreNear(128.0 / 255.0, key.r, 1e-6);
            Assert.AreEqual(0.0f, key.g);
            Assert.AreEqual(1.0f, key.b);
            animator.autodestruct = true;
            Assert.AreEqual(true, animator.autodestruct);
            animator.damping = 0.25f;
            Assert.AreEqual(0.25f, animator.damping);
            animator.force = new Vector3(0, -9, 0);
            Assert.AreEqual(new Vector3(0, -9, 0), animator.force);
        }

        [Test]
        public void TileCountsRebuildTheTilesOnlyWhenTheyChange()
        {
            var renderer = Make(typeof(EllipsoidParticleEmitter), typeof(ParticleRenderer)).GetComponent<ParticleRenderer>();
            renderer.uvAnimationXTile = 0;
            Assert.AreEqual(1, renderer.uvAnimationXTile);
            Assert.AreEqual(0, renderer.uvTiles.Length, "1 x 1 has no tiles");
            renderer.uvAnimationXTile = 2;
            renderer.uvAnimationYTile = 2;
            Rect[] tiles = renderer.uvTiles;
            Assert.AreEqual(4, tiles.Length);
            Assert.AreEqual(new Rect(0, 0.5f, 0.5f, 0.5f), tiles[0]);
            Assert.AreEqual(new Rect(0.5f, 0.5f, 0.5f, 0.5f), tiles[1]);
            Assert.AreEqual(new Rect(0, 0, 0.5f, 0.5f), tiles[2]);
            Assert.AreEqual(new Rect(0.5f, 0, 0.5f, 0.5f), tiles[3]);
            renderer.uvTiles = new[] { new Rect(0.1f, 0.2f, 0.3f, 0.4f) };
            renderer.uvAnimationXTile = 2;
            Assert.AreEqual(1, renderer.uvTiles.Length, "setting the same count keeps assigned tiles");
            var error = Assert.Throws<NullReferenceException>(() => renderer.uvTiles = null);
            Assert.AreEqual("(null)", error.Message);
            renderer.uvAnimationCycles = -3;
            Assert.AreEqual(0.0f, renderer.uvAnimationCycles);
            renderer.particleRenderMode = ParticleRenderMode.Stretch;
            Assert.AreEqual(ParticleRenderMode.Stretch, renderer.particleRenderMode);
            renderer.uvTileColumns = 3;
            Assert.AreEqual(3, renderer.uvAnimationXTile);
            renderer.lengthScale = 4;
            Assert.AreEqual(4.0f, renderer.lengthScale);
        }

        [Test]
        public void RendererBoundsFollowTheParticles()
        {
            var go = Make(typeof(EllipsoidParticleEmitter), typeof(ParticleRenderer));
            var e = go.particleEmitter;
            e.emit = false;
            e.maxSize = 0;
            Assert.AreEqual(Vector3.zero, go.renderer.bounds.size, "no particles: the zero box");
            e.Emit(new Vector3(2, 0, 0), Vector3.zero, 0, 5, Color.white);
            e.Emit(new Vector3(6, 0, 0), Vector3.zero, 0, 5, Color.white);
            BehaviourHost.RunFrames(1, 0.1f);
            Assert.AreNear(4.0, go.renderer.bounds.center.x, 1e-5);
            Assert.AreNear(2.0, go.renderer.bounds.extents.x, 1e-5);
        }
    }
}
