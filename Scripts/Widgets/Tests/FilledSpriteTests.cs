using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    [TestGroup("WidgetValues")]
    public class FilledSpriteTests
    {
        WidgetFixture kit;
        SpriteAtlas atlas;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            Material m = SpriteKit.TexturedMaterial(kit, "Kit/Filled", 100, 100);
            // u from 0.5 to 0.7, v from 0 to 1
            atlas = SpriteKit.MakeAtlas(kit, "Atlas", m,
                                        SpriteKit.Sprite("strip", new Rect(50, 0, 20, 100), new Rect(50, 0, 20, 100)));
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        FilledSpriteWidget Make(FillDirection direction, bool invert, float amount)
        {
            GameObject go = kit.MakeChild(null, "filled");
            FilledSpriteWidget w = go.AddComponent<FilledSpriteWidget>();
            w.Atlas = atlas;
            w.SetSource("strip");
            w.RefreshTexRects(true);
            w.Direction = direction;
            w.InvertFill = invert;
            w.FillAmount = amount;
            return w;
        }

        static Vector2 V(float x, float y) { return new Vector2(x, y); }

        [Test]
        public void LinearAndQuarterFillsCutTheQuadAndItsCoordinates()
        {
            // direction, inverted, amount, four corners, four texture coordinates (null: nothing drawn)
            object[][] cases =
            {
                new object[] { FillDirection.Horizontal, false, 0.25f,
                               new[] { V(0.25f, 0), V(0.25f, -1), V(0, -1), V(0, 0) },
                               new[] { V(0.55f, 1), V(0.55f, 0), V(0.5f, 0), V(0.5f, 1) } },
                new object[] { FillDirection.Horizontal, true, 0.25f,
                               new[] { V(1, 0), V(1, -1), V(0.75f, -1), V(0.75f, 0) },
                               new[] { V(0.7f, 1), V(0.7f, 0), V(0.65f, 0), V(0.65f, 1) } },
                new object[] { FillDirection.Vertical, false, 0.5f,
                               new[] { V(1, -0.5f), V(1, -1), V(0, -1), V(0, -0.5f) },
                               new[] { V(0.7f, 0.5f), V(0.7f, 0), V(0.5f, 0), V(0.5f, 0.5f) } },
                new object[] { FillDirection.Vertical, true, 0.5f,
                               new[] { V(1, 0), V(1, -0.5f), V(0, -0.5f), V(0, 0) },
                               new[] { V(0.7f, 1), V(0.7f, 0.5f), V(0.5f, 0.5f), V(0.5f, 1) } },
                new object[] { FillDirection.QuarterRadial, false, 0f, null, null },
                new object[] { FillDirection.QuarterRadial, false, 1f,
                               new[] { V(1, 0), V(1, -1), V(0, -1), V(0, 0) },
                               new[] { V(0.7f, 1), V(0.7f, 0), V(0.5f, 0), V(0.5f, 1) } },
                // half way round the bottom-left corner: the lower right triangle
                new object[] { FillDirection.QuarterRadial, false, 0.5f,
                               new[] { V(1, 0), V(1, -1), V(0, -1), V(1, 0) },
                               new[] { V(0.7f, 1), V(0.7f, 0), V(0.5f, 0), V(0.7f, 1) } },
                new object[] { FillDirection.QuarterRadial, true, 0.5f,
                               new[] { V(1, 0), V(1, 0), V(0, -1), V(0, 0) },
                               new[] { V(0.7f, 1), V(0.7f, 1), V(0.5f, 0), V(0.5f, 1) } },
                new object[] { (FillDirection)7, false, 0.3f,
                               new[] { V(1, 0), V(1, -1), V(0, -1), V(0, 0) },
                               new[] { V(0.7f, 1), V(0.7f, 0), V(0.5f, 0), V(0.5f, 1) } },
            };
            foreach (object[] c in cases)
            {
                string label = c[0] + (((bool)c[1]) ? " inverted " : " ") + c[2];
                FilledSpriteWidget w = Make((FillDirection)c[0], (bool)c[1], (float)c[2]);
                SpriteKit.Buffers b = SpriteKit.Fill(w);
                Vector2[] xy = (Vector2[])c[3], uv = (Vector2[])c[4];
                Assert.AreEqual(xy == null ? 0 : 4, b.v.size, label);
                for (int i = 0; xy != null && i < 4; i++)
                {
                    Assert.IsTrue(SpriteKit.Near((Vector3)xy[i], b.v[i]), label + " corner " + i + ": " + b.v[i]);
                    if (uv != null)
                        Assert.IsTrue(SpriteKit.Near(uv[i], b.uv[i]), label + " coordinate " + i + ": " + b.uv[i]);
                    Assert.AreEqual(w.color, b.c[i]);
                }
            }
        }

        [Test]
        public void TheAmountIsClampedAndOnlyChangesMarkTheWidget()
        {
            FilledSpriteWidget w = Make(FillDirection.Horizontal, false, 1.5f);
            Assert.AreEqual(1f, w.FillAmount);
            SpriteKit.Fill(w);
            ControlFixture.Call(w, "RebuildGeometry", Matrix4x4.identity, false, false);
            Assert.IsFalse(w.IsDirty());
            w.FillAmount = 1f;
            Assert.IsFalse(w.IsDirty(), "the same amount changes nothing");
            w.FillAmount = -2f;
            Assert.AreEqual(0f, w.FillAmount);
            Assert.IsTrue(w.IsDirty());
        }

        // How many of the pieces' triangles cover each point of a grid over
        // the unit rectangle, and whether the texture follows the positions.
        static int[] Coverage(SpriteKit.Buffers b, int n, out bool texturesFollow)
        {
            int[] counts = new int[n * n];
            texturesFollow = true;
            for (int i = 0; i < b.v.size; i++)
            {
                Vector3 p = b.v[i];
                Vector2 expected = new Vector2(0.5f + 0.2f * p.x, 1f + p.y);
                if ((b.uv[i] - expected).magnitude > 1e-4f)
                    texturesFollow = false;
            }
            for (int q = 0; q + 3 < b.v.size; q += 4)
            {
                for (int j = 0; j < n; j++)
                {
                    for (int i = 0; i < n; i++)
                    {
                        Vector2 s = new Vector2((i + 0.37f) / n, -(j + 0.61f) / n);
                        if (Inside(s, b.v[q], b.v[q + 1], b.v[q + 2]))
                            counts[j * n + i]++;
                        if (Inside(s, b.v[q + 2], b.v[q + 3], b.v[q]))
                            counts[j * n + i]++;
                    }
                }
            }
            return counts;
        }

        static float Cross(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

        static bool Inside(Vector2 s, Vector2 a, Vector2 b, Vector2 c)
        {
            float d1 = Cross(a, b, s), d2 = Cross(b, c, s), d3 = Cross(c, a, s);
            return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
        }

        [Test]
        public void RadialPiesTileTheSpriteWithoutGapOrOverlap()
        {
            const int n = 48;
            foreach (FillDirection direction in new[] { FillDirection.HalfRadial, FillDirection.FullRadial })
            {
                foreach (bool invert in new[] { false, true })
                {
                    string label = direction + (invert ? " inverted" : "");
                    int[] previous = new int[n * n];
                    for (int step = 0; step <= 40; step++)
                    {
                        float amount = step / 40f;
                        FilledSpriteWidget w = Make(direction, invert, amount);
                        SpriteKit.Buffers b = SpriteKit.Fill(w);
                        Object.DestroyImmediate(w.gameObject);
                        bool follow;
                        int[] counts = Coverage(b, n, out follow);
                        Assert.IsTrue(follow, label + " at " + amount + ": the texture follows the positions");
                        int covered = 0;
                        for (int k = 0; k < counts.Length; k++)
                        {
                            Assert.IsTrue(counts[k] <= 1, label + " at " + amount + ": a point is covered twice");
                            Assert.IsTrue(counts[k] >= previous[k], label + " at " + amount + ": a covered point was lost");
                            covered += counts[k];
                        }
                        previous = counts;
                        // Whole quarter turns cover whole quarters of the square.
                        if (step % 10 == 0)
                            Assert.AreNear(amount, covered / (double)(n * n), 0.02, label + " area at " + amount);
                    }
                    int missing = 0;
                    foreach (int k in previous)
                        missing += k == 0 ? 1 : 0;
                    Assert.AreEqual(0, missing, label + ": the full pie leaves no gap");
                }
            }
        }
    }
}
