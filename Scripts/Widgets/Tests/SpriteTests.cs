using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// Atlases, fonts and geometry buffers made for the sprite and text tests.
    public static class SpriteKit
    {
        public static Material TexturedMaterial(WidgetFixture kit, string shader, int width, int height)
        {
            Material m = kit.MakeMaterial(shader);
            m.SetPrimaryTexture(kit.Keep(new Texture2D(width, height)));
            return m;
        }

        public static AtlasSprite Sprite(string name, Rect frame, Rect inner)
        {
            var s = new AtlasSprite();
            s.spriteName = name;
            s.frameRect = frame;
            s.innerRect = inner;
            return s;
        }

        public static SpriteAtlas MakeAtlas(WidgetFixture kit, string name, Material material, params AtlasSprite[] sprites)
        {
            GameObject go = kit.Keep(new GameObject(name));
            SpriteAtlas atlas = go.AddComponent<SpriteAtlas>();
            atlas.atlasMaterial = material;
            atlas.spriteRecords = new List<AtlasSprite>(sprites);
            return atlas;
        }

        public sealed class Buffers
        {
            public KitList<Vector3> v = new KitList<Vector3>();
            public KitList<Vector2> uv = new KitList<Vector2>();
            public KitList<Color> c = new KitList<Color>();
        }

        public static Buffers Fill(UIWidget w)
        {
            var b = new Buffers();
            w.FillGeometry(b.v, b.uv, b.c);
            return b;
        }

        public static bool Near(Vector3 a, Vector3 b) { return (a - b).magnitude < 1e-4f; }

        public static bool Near(Vector2 a, Vector2 b) { return (a - b).magnitude < 1e-4f; }
    }

    [TestGroup("WidgetSprites")]
    public class AtlasTests
    {
        WidgetFixture kit;

        [SetUp]
        public void SetUp() { kit = new WidgetFixture(); }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        [Test]
        public void RedirectedAtlasAnswersFromTheEndOfItsChain()
        {
            Material m = SpriteKit.TexturedMaterial(kit, "Kit/Atlas B", 64, 64);
            SpriteAtlas a = SpriteKit.MakeAtlas(kit, "A", null);
            SpriteAtlas b = SpriteKit.MakeAtlas(kit, "B", m, SpriteKit.Sprite("b", new Rect(0, 0, 8, 8), new Rect(0, 0, 8, 8)),
                                                SpriteKit.Sprite("a", new Rect(8, 0, 8, 8), new Rect(8, 0, 8, 8)),
                                                SpriteKit.Sprite("", new Rect(0, 8, 8, 8), new Rect(0, 8, 8, 8)));
            a.Redirect = b;
            Assert.AreEqual(b.spriteRecords[1], a.FindSprite("a"), "A finds B's records");
            Assert.IsNull(a.FindSprite("A"), "names are case-sensitive");
            Assert.AreEqual(m, a.AtlasMaterial);
            Assert.AreEqual("a,b", string.Join(",", a.SpriteNames().ToArray()), "named sprites, sorted");
            a.PixelScale = 2;
            Assert.AreEqual(2f, b.pixelScale, "A's pixel scale is B's");
            Assert.IsTrue(a.DependsOn(b) && !b.DependsOn(a) && SpriteAtlas.AreLinked(b, a));

            b.Redirect = a;
            Assert.IsNull(a.redirect, "the back-reference is cleared first");
            Assert.AreEqual(a, b.redirect);

            string log = BehaviourHost.Capture(() => Assert.IsNull(a.FindSprite("")));
            Assert.AreEqual(1, BehaviourHost.Count(log, "without a name"), log);
        }

        [Test]
        public void ALongerRedirectCycleIsRefused()
        {
            SpriteAtlas a = SpriteKit.MakeAtlas(kit, "A", null);
            SpriteAtlas b = SpriteKit.MakeAtlas(kit, "B", null);
            SpriteAtlas c = SpriteKit.MakeAtlas(kit, "C", null, SpriteKit.Sprite("c", new Rect(0, 0, 1, 1), new Rect(0, 0, 1, 1)));
            a.Redirect = b;
            b.Redirect = c;
            string log = BehaviourHost.Capture(() => c.Redirect = a);
            Assert.AreEqual(1, BehaviourHost.Count(log, "leads back to it"), log);
            Assert.IsNull(c.redirect, "the old value stays");
            Assert.AreEqual(c.spriteRecords[0], a.FindSprite("c"), "queries still end");
            Assert.IsTrue(a.DependsOn(c) && !c.DependsOn(a));
        }

        [Test]
        public void PixelScaleIsClampedAndUnitsRoundTrip()
        {
            Material m = SpriteKit.TexturedMaterial(kit, "Kit/Atlas Units", 256, 128);
            Rect[] frames = { new Rect(0, 0, 32, 32), new Rect(17, 5, 100, 60), new Rect(255, 127, 1, 1) };
            SpriteAtlas atlas = SpriteKit.MakeAtlas(kit, "Units", m);
            foreach (Rect f in frames)
                atlas.spriteRecords.Add(SpriteKit.Sprite("s" + f.x, f, new Rect(f.x + 1, f.y, f.width - 1, f.height)));
            float[,] scales = { { 10, 4 }, { 0.1f, 0.25f }, { 1.5f, 1.5f } };
            for (int i = 0; i < scales.GetLength(0); i++)
            {
                atlas.PixelScale = scales[i, 0];
                Assert.AreEqual(scales[i, 1], atlas.pixelScale, "pixel scale " + scales[i, 0]);
            }

            atlas.RectUnits = RectUnits.Normalized;
            Assert.AreEqual(new Rect(0, 0.75f, 0.125f, 0.25f), atlas.spriteRecords[0].frameRect, "y flips");
            atlas.RectUnits = RectUnits.Pixels;
            for (int i = 0; i < frames.Length; i++)
                Assert.AreEqual(frames[i], atlas.spriteRecords[i].frameRect, "frame " + i + " is back on whole pixels");

            SpriteAtlas bare = SpriteKit.MakeAtlas(kit, "Bare", null);
            string log = BehaviourHost.Capture(() => bare.RectUnits = RectUnits.Normalized);
            Assert.AreEqual(RectUnits.Pixels, bare.RectUnits, "no texture, no change");
            Assert.AreEqual(1, BehaviourHost.Count(log, "without a texture"), log);
        }

        [Test]
        public void ChangingTheAtlasRebuildsItsWidgets()
        {
            Material first = SpriteKit.TexturedMaterial(kit, "Kit/Atlas First", 64, 64);
            Material second = SpriteKit.TexturedMaterial(kit, "Kit/Atlas Second", 64, 64);
            SpriteAtlas target = SpriteKit.MakeAtlas(kit, "Target", first, SpriteKit.Sprite("x", new Rect(0, 0, 8, 8), new Rect(0, 0, 8, 8)));
            SpriteAtlas front = SpriteKit.MakeAtlas(kit, "Front", null);
            front.Redirect = target;
            WidgetPanel panel = kit.MakePanel("Panel");
            SpriteWidget w = kit.MakeChild(panel.transform, "Sprite").AddComponent<SpriteWidget>();
            w.Atlas = front;
            Assert.AreEqual("x", w.spriteName, "an atlas on a nameless sprite picks its first record");
            Assert.AreEqual(first, w.GetMaterial());
            target.AtlasMaterial = second;
            Assert.AreEqual(second, w.GetMaterial(), "the widget took the new material through the redirect");
        }
    }

    [TestGroup("WidgetSprites")]
    public class SpriteGeometryTests
    {
        WidgetFixture kit;
        SpriteAtlas atlas;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            Material m = SpriteKit.TexturedMaterial(kit, "Kit/Sprites", 100, 100);
            atlas = SpriteKit.MakeAtlas(kit, "Atlas", m,
                                        SpriteKit.Sprite("plain", new Rect(50, 0, 50, 25), new Rect(50, 0, 50, 25)),
                                        SpriteKit.Sprite("framed", new Rect(0, 0, 30, 30), new Rect(10, 10, 10, 10)),
                                        SpriteKit.Sprite("tile", new Rect(0, 50, 20, 20), new Rect(0, 50, 20, 20)));
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        T Make<T>(string sprite, float w, float h, WidgetPivot pivot) where T : SpriteWidget
        {
            GameObject go = kit.MakeChild(null, sprite);
            go.transform.localScale = new Vector3(w, h, 1);
            T widget = go.AddComponent<T>();
            widget.pivot = pivot;
            widget.Atlas = atlas;
            widget.SetSource(sprite);
            widget.RefreshTexRects(true);
            return widget;
        }

        [Test]
        public void PlainSpriteIsOneQuadOfItsFrame()
        {
            SpriteWidget w = Make<SpriteWidget>("plain", 50, 25, WidgetPivot.Center);
            SpriteKit.Buffers b = SpriteKit.Fill(w);
            Vector3[] corners = { new Vector3(1, 0, 0), new Vector3(1, -1, 0), new Vector3(0, -1, 0), new Vector3(0, 0, 0) };
            Vector2[] coords = { new Vector2(1, 1), new Vector2(1, 0.75f), new Vector2(0.5f, 0.75f), new Vector2(0.5f, 1) };
            Assert.AreEqual(4, b.v.size);
            for (int i = 0; i < 4; i++)
            {
                Assert.IsTrue(SpriteKit.Near(corners[i], b.v[i]), "corner " + i + ": " + b.v[i]);
                Assert.IsTrue(SpriteKit.Near(coords[i], b.uv[i]), "coordinate " + i + ": " + b.uv[i]);
                Assert.AreEqual(w.color, b.c[i]);
            }
            w.SetSource("no such sprite");
            BehaviourHost.BeginLogCapture();
            AtlasSprite missing = w.Sprite;
            AtlasSprite again = w.Sprite;
            string log = BehaviourHost.EndLogCapture();
            AtlasSprite first = w.atlas.SpriteRecords[0];
            Assert.IsTrue(missing == first && again == first, "an unknown name falls back to the atlas's first sprite");
            Assert.AreEqual(first.spriteName, w.spriteName, "which the widget then names");
            Assert.AreEqual("", log, "quietly");
            Assert.IsTrue(w.material == w.atlas.AtlasMaterial, "the fallback is drawn with the atlas's material");
        }

        [Test]
        public void SlicedSpriteCellsFollowBordersAndPivot()
        {
            // width, height, pivot, fill centre, vertices, columns, rows
            object[][] cases =
            {
                new object[] { 100f, 50f, WidgetPivot.TopLeft, true, 36, new[] { 0, 0.1f, 0.9f, 1 }, new[] { 0, -0.2f, -0.8f, -1 } },
                new object[] { 100f, 50f, WidgetPivot.Center, false, 32, new[] { 0, 0.1f, 0.9f, 1 }, new[] { 0, -0.2f, -0.8f, -1 } },
                // narrower than its borders: they overlap, a right pivot keeps the right edge
                new object[] { 15f, 50f, WidgetPivot.Left, true, 36, new[] { 0, 2 / 3f, 2 / 3f, 4 / 3f }, new[] { 0, -0.2f, -0.8f, -1 } },
                new object[] { 15f, 50f, WidgetPivot.Right, true, 36, new[] { -1 / 3f, 1 / 3f, 1 / 3f, 1 }, new[] { 0, -0.2f, -0.8f, -1 } },
                new object[] { 100f, 10f, WidgetPivot.BottomLeft, true, 36, new[] { 0, 0.1f, 0.9f, 1 }, new[] { 1f, 0, 0, -1 } },
                // no room at all: nothing, rather than vertices that are not numbers
                new object[] { 0f, 50f, WidgetPivot.Center, true, 0, null, null },
                new object[] { 100f, 0f, WidgetPivot.Center, true, 0, null, null },
            };
            foreach (object[] c in cases)
            {
                string label = "size " + c[0] + "x" + c[1] + " " + c[2] + " centre " + c[3];
                SlicedSpriteWidget w = Make<SlicedSpriteWidget>("framed", (float)c[0], (float)c[1], (WidgetPivot)c[2]);
                w.FillCentre = (bool)c[3];
                SpriteKit.Buffers b = SpriteKit.Fill(w);
                Assert.AreEqual((int)c[4], b.v.size, label);
                if (c[5] == null)
                    continue;
                float[] xs = (float[])c[5], ys = (float[])c[6];
                // The first column's cells come first: bottom-left of the top-left cell, then of the cells below.
                for (int r = 0; r < 3; r++)
                {
                    Vector3 topLeft = b.v[r * 4 + 3];
                    Vector3 bottomRight = b.v[r * 4 + 1];
                    Assert.AreNear(xs[0], topLeft.x, 1e-4, label + " column 0");
                    Assert.AreNear(xs[1], bottomRight.x, 1e-4, label + " column 1");
                    Assert.AreNear(ys[r], topLeft.y, 1e-4, label + " row " + r);
                    Assert.AreNear(ys[r + 1], bottomRight.y, 1e-4, label + " row " + (r + 1));
                }
                Vector3 lastCorner = b.v[b.v.size - 3];
                Assert.AreNear(xs[3], lastCorner.x, 1e-4, label + " right edge");
                Assert.AreNear(ys[3], lastCorner.y, 1e-4, label + " bottom edge");
                Assert.IsTrue(SpriteKit.Near(new Vector2(0, 1), b.uv[3]), label + " outer top-left " + b.uv[3]);
                Assert.IsTrue(SpriteKit.Near(new Vector2(0.1f, 0.9f), b.uv[1]), label + " inner corner " + b.uv[1]);
            }
            Assert.AreEqual(new Vector4(10, 10, 10, 10), Make<SlicedSpriteWidget>("framed", 100, 50, WidgetPivot.Center).BorderSize());
            SlicedSpriteWidget flat = Make<SlicedSpriteWidget>("plain", 100, 50, WidgetPivot.Center);
            Assert.AreEqual(4, SpriteKit.Fill(flat).v.size, "without borders it draws as a plain sprite");
        }

        [Test]
        public void TiledSpriteCutsItsLastTiles()
        {
            // width, height, columns, rows, width of the last column's texture range
            float[][] cases =
            {
                new float[] { 50, 20, 3, 1, 0.1f },
                new float[] { 40, 40, 2, 2, 0.2f },
                new float[] { 30, 50, 2, 3, 0.1f },
            };
            foreach (float[] c in cases)
            {
                string label = "size " + c[0] + "x" + c[1];
                TiledSpriteWidget w = Make<TiledSpriteWidget>("tile", c[0], c[1], WidgetPivot.TopLeft);
                SpriteKit.Buffers b = SpriteKit.Fill(w);
                int columns = (int)c[2], rows = (int)c[3];
                Assert.AreEqual(columns * rows * 4, b.v.size, label);
                int last = (columns - 1) * 4;
                Assert.AreNear(1, b.v[last].x, 1e-4, label + " the last column ends at the edge");
                Assert.AreNear(c[4], b.uv[last].x - b.uv[last + 3].x, 1e-4, label + " cut texture range");
                Assert.AreNear(0.5f, b.uv[3].y, 1e-4, label + " tile top");
                Vector3 end = b.v[b.v.size - 3];
                Assert.AreNear(-1, end.y, 1e-4, label + " the last row ends at the bottom");
            }
        }

        [Test]
        public void SourceAndAtlasChangesMarkTheWidget()
        {
            SpriteWidget w = kit.MakeChild(null, "Loose").AddComponent<SpriteWidget>();
            w.SetSource("");
            Assert.IsNull(w.spriteName, "an empty name on an empty sprite marks nothing");
            w.Atlas = atlas;
            Assert.AreEqual("plain", w.spriteName);
            w.SetSource("tile");
            Assert.IsTrue(w.IsDirty());
            Assert.AreEqual("tile", w.Sprite.spriteName);
            Assert.IsTrue(w.WantsRebuild(), "a new name asks for a rebuild once");
            Assert.IsFalse(w.WantsRebuild());
        }
    }
}
