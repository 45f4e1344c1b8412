using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace EffectsApiTests
{
    [TestGroup("EffectsApi")]
    public class LineTrailFlareTests
    {
        List<Object> made;
        List<string> errors;

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
            errors = new List<string>();
            Application.SetLogHandler((condition, trace, type) =>
            {
                if (type == LogType.Error)
                    errors.Add(condition);
            });
        }

        [TearDown]
        public void TearDown()
        {
            Application.SetLogHandler(null);
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
        }

        T Make<T>(string name) where T : Component
        {
            var go = new GameObject(name);
            made.Add(go);
            return go.AddComponent<T>();
        }

        const string kOutOfBounds = "LineRenderer.SetPosition index out of bounds!";
        const string kNegative = "LineRenderer.SetVertexCount: Vertex count can't be set to negative value!";

        // How many points the line holds, found from which indices it takes
        // without the out-of-bounds error.
        int PointCount(LineRenderer line)
        {
            int count = 0;
            while (count < 64)
            {
                errors.Clear();
                line.SetPosition(count, Vector3.zero);
                if (errors.Contains(kOutOfBounds))
                    break;
                count++;
            }
            errors.Clear();
            return count;
        }

        [Test]
        public void VertexCountsAndIndicesAreCheckedWithTheirMessages()
        {
            LineRenderer line = Make<LineRenderer>("line");
            // count set -> errors logged, points held
            var cases = new[]
            {
                new { count = 3, error = (string)null, held = 3 },
                new { count = -3, error = kNegative, held = 0 },
                new { count = 2, error = (string)null, held = 2 },
                // Too many points to draw or allocate: refused, the line
                // keeps its two.
                new { count = int.MaxValue, error = "LineRenderer.SetVertexCount: Vertex count 2147483647 is too large!", held = 2 },
                new { count = 50000000, error = "LineRenderer.SetVertexCount: Vertex count 50000000 is too large!", held = 2 },
                new { count = 1, error = (string)null, held = 1 },
            };
            foreach (var c in cases)
            {
                errors.Clear();
                line.SetVertexCount(c.count);
                if (c.error == null)
                    Assert.AreEqual(0, errors.Count, c.count + ": " + string.Join("|", errors.ToArray()));
                else
                    Assert.AreSequenceEqual(new[] { c.error }, errors, "count " + c.count);
                Assert.AreEqual(c.held, PointCount(line), "count " + c.count);
            }
            line.SetPosition(-1, Vector3.one);
            Assert.AreSequenceEqual(new[] { kOutOfBounds }, errors, "a negative index");
        }

        [Test]
        public void PointsWidthsAndSpaceShapeTheLinesBounds()
        {
            LineRenderer line = Make<LineRenderer>("line");
            line.transform.position = new Vector3(10, 0, 0);
            line.SetWidth(0, 0);
            line.SetVertexCount(3);
            line.SetPosition(0, new Vector3(1, 0, 0));
            line.SetPosition(1, new Vector3(3, 2, 0));
            line.SetPosition(2, new Vector3(9, 9, 9));
            line.useWorldSpace = true;
            Assert.IsTrue(line.useWorldSpace);
            Bounds world = line.bounds;
            Assert.AreEqual(new Vector3(5, 4.5f, 4.5f), world.center);
            // Shrinking keeps the first points; in local space they follow
            // the transform.
            line.SetVertexCount(2);
            line.useWorldSpace = false;
            Bounds local = line.bounds;
            Assert.AreEqual(new Vector3(12, 1, 0), local.center);
            Assert.AreEqual(new Vector3(1, 1, 0), local.extents);
            // Growing again adds points at the origin.
            line.SetVertexCount(3);
            Assert.AreEqual(new Vector3(11.5f, 1, 0), line.bounds.center);
            line.SetColors(new Color(1.5f, -0.2f, 0.5f, 1), Color.white);
            Assert.AreEqual(0, errors.Count);
        }

        [Test]
        public void TrailSettingsReadBackAsSet()
        {
            TrailRenderer trail = Make<TrailRenderer>("trail");
            trail.time = 2.5f;
            trail.startWidth = 0.75f;
            trail.endWidth = -1;
            trail.autodestruct = true;
            Assert.AreEqual(2.5f, trail.time);
            Assert.AreEqual(0.75f, trail.startWidth);
            Assert.AreEqual(-1f, trail.endWidth, "stored unchanged");
            Assert.IsTrue(trail.autodestruct);
            Assert.AreEqual(trail, trail.GetComponent<Renderer>(), "a renderer like the others");
        }

        [Test]
        public void ALensFlareStoresItsSettings()
        {
            LensFlare flare = Make<LensFlare>("flare");
            Assert.IsNull(flare.flare);
            flare.flare = null;
            Assert.IsNull(flare.flare);
            flare.brightness = 3.5f;
            flare.color = new Color(0.25f, 2, -1, 0.5f);
            Assert.AreEqual(3.5f, flare.brightness);
            Assert.IsTrue(flare.color.Equals(new Color(0.25f, 2, -1, 0.5f)), "the four floats unchanged");
            flare.enabled = false;
            flare.brightness = 1;
            Assert.AreEqual(1f, flare.brightness, "stored while not registered");
        }

        [Test]
        public void DestroyedComponentsThrow()
        {
            LineRenderer line = Make<LineRenderer>("line");
            TrailRenderer trail = Make<TrailRenderer>("trail");
            LensFlare flare = Make<LensFlare>("flare");
            TextMesh text = Make<TextMesh>("text");
            Object.DestroyImmediate(line);
            Object.DestroyImmediate(trail);
            Object.DestroyImmediate(flare);
            Object.DestroyImmediate(text);
            var calls = new Action[]
            {
                () => line.SetVertexCount(2), () => line.SetPosition(0, Vector3.zero), () => { bool b = line.useWorldSpace; },
                () => trail.time = 1, () => { float t = trail.startWidth; }, () => flare.brightness = 1,
                () => { Color c = flare.color; }, () => text.text = "x", () => { Font f = text.font; },
            };
            for (int i = 0; i < calls.Length; i++)
            {
                bool threw = false;
                try
                {
                    calls[i]();
                }
                catch (NullReferenceException)
                {
                    threw = true;
                }
                Assert.IsTrue(threw, "call " + i);
            }
        }
    }

    [TestGroup("EffectsApi")]
    public class TextMeshTests
    {
        List<Object> made = new List<Object>();

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            made.Clear();
        }

        TextMesh Make()
        {
            var go = new GameObject("text");
            made.Add(go);
            go.AddComponent<MeshRenderer>();
            return go.AddComponent<TextMesh>();
        }

        [Test]
        public void TheMeshIsRebuiltWhenTheTextChanges()
        {
            TextMesh text = Make();
            Assert.AreEqual(1f, text.characterSize);
            Assert.AreEqual(4f, text.tabSize);
            text.text = "i";
            float narrow = text.renderer.bounds.size.x;
            text.text = "iiiiiiii";
            float wide = text.renderer.bounds.size.x;
            Assert.IsTrue(wide > narrow * 3, "rebuilt before the setter returned");
            text.characterSize = 2;
            Assert.AreNear(wide * 2, text.renderer.bounds.size.x, wide * 0.01f);
            // A null text from a script is the empty text.
            text.text = null;
            Assert.AreEqual("", text.text);
            Assert.AreEqual(0f, text.renderer.bounds.size.x);
        }

        [Test]
        public void SettingsReadBackAndTheFontFallsBackToTheBuiltInOne()
        {
            TextMesh text = Make();
            Font builtIn = text.font;
            Assert.IsNotNull(builtIn, "the built-in font");
            text.font = null;
            Assert.AreEqual(builtIn, text.font);
            text.fontSize = 24;
            text.fontStyle = FontStyle.Bold;
            text.offsetZ = -2;
            text.alignment = TextAlignment.Right;
            text.anchor = TextAnchor.UpperCenter;
            text.lineSpacing = 1.5f;
            text.tabSize = 8;
            text.richText = false;
            Assert.AreEqual(24, text.fontSize);
            Assert.AreEqual(FontStyle.Bold, text.fontStyle);
            Assert.AreEqual(-2f, text.offsetZ);
            Assert.AreEqual(TextAlignment.Right, text.alignment);
            Assert.AreEqual(TextAnchor.UpperCenter, text.anchor);
            Assert.AreEqual(1.5f, text.lineSpacing);
            Assert.AreEqual(8f, text.tabSize);
            Assert.IsFalse(text.richText);
        }

        [Test]
        public void NullStringsFromScriptsCountAsEmpty()
        {
            var go = new GameObject("label");
            made.Add(go);
            GUIText label = go.AddComponent<GUIText>();
            label.text = null;
            Assert.AreEqual("", label.text);
            Font font = Make().font;
            font.RequestCharactersInTexture(null);
            font.RequestCharactersInTexture(null, 20, FontStyle.Normal);
            CharacterInfo info;
            Assert.IsFalse(font.GetCharacterInfo('\u0001', out info), "nothing was added for a null string");
            string[] names = font.fontNames;
            font.fontNames = new[] { "Sans", null };
            Assert.AreSequenceEqual(new[] { "Sans", "" }, font.fontNames);
            font.fontNames = names;
        }
    }

    [TestGroup("EffectsApi")]
    public class SkinnedMeshRendererTests
    {
        List<Object> made = new List<Object>();

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            made.Clear();
        }

        SkinnedMeshRenderer Make()
        {
            var go = new GameObject("skin");
            made.Add(go);
            return go.AddComponent<SkinnedMeshRenderer>();
        }

        [Test]
        public void BonesRootQualityAndBoundsReadBack()
        {
            SkinnedMeshRenderer skin = Make();
            var hip = new GameObject("hip");
            var knee = new GameObject("knee");
            made.Add(hip);
            made.Add(knee);
            skin.bones = new[] { hip.transform, null, knee.transform };
            Transform[] bones = skin.bones;
            Assert.AreEqual(3, bones.Length);
            Assert.AreEqual(hip.transform, bones[0]);
            Assert.IsNull(bones[1], "a null bone stays null");
            Assert.AreEqual(knee.transform, bones[2]);
            Object.DestroyImmediate(knee);
            Assert.IsTrue(skin.bones[2] == null, "a bone whose object is gone reads null");
            skin.bones = null;
            Assert.AreEqual(0, skin.bones.Length);

            skin.rootBone = hip.transform;
            Assert.AreEqual(hip.transform, skin.rootBone);
            skin.rootBone = null;
            Assert.IsNull(skin.rootBone);
            skin.quality = (SkinQuality)7;
            Assert.AreEqual((SkinQuality)7, skin.quality, "stored without a range test");
            skin.normalsSkinned = false;
            Assert.IsTrue(skin.normalsSkinned);

            skin.updateWhenOffscreen = false;
            var box = new Bounds(new Vector3(1, 2, 3), new Vector3(4, 6, 8));
            skin.localBounds = box;
            Assert.AreEqual(box, skin.localBounds);
            Assert.IsFalse(skin.updateWhenOffscreen);
        }

        [Test]
        public void BakingIntoANullOrDestroyedMeshThrowsAndChangesNothing()
        {
            SkinnedMeshRenderer skin = Make();
            Mesh source = new Mesh();
            made.Add(source);
            source.vertices = new[] { Vector3.zero, Vector3.right, Vector3.up };
            source.triangles = new[] { 0, 1, 2 };
            // One bone at the renderer's origin carries every vertex.
            var weights = new BoneWeight[3];
            for (int i = 0; i < weights.Length; i++)
                weights[i].weight0 = 1;
            source.boneWeights = weights;
            source.bindposes = new[] { Matrix4x4.identity };
            var bone = new GameObject("bone");
            made.Add(bone);
            bone.transform.parent = skin.transform;
            skin.bones = new[] { bone.transform };
            skin.sharedMesh = source;
            Assert.AreEqual(source, skin.sharedMesh);
            Assert.Throws<NullReferenceException>(() => skin.BakeMesh(null));
            Mesh gone = new Mesh();
            Object.DestroyImmediate(gone);
            Assert.Throws<NullReferenceException>(() => skin.BakeMesh(gone));
            Mesh target = new Mesh();
            made.Add(target);
            skin.BakeMesh(target);
            Assert.AreEqual(3, target.vertexCount, "the pose of the three vertices");
            Assert.AreEqual(Vector3.right, target.vertices[1]);
            Assert.AreEqual(3, source.vertexCount, "the source is untouched");
            skin.sharedMesh = null;
            Assert.IsNull(skin.sharedMesh);
        }
    }
}
