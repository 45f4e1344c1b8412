using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace WidgetTests
{
    [TestGroup("WidgetKit")]
    public class KitUtilTests
    {
        [Test]
        public void AnglesAndHexDigits()
        {
            float[,] angles = { { 540, 180 }, { -190, 170 }, { 180, 180 }, { -180, -180 }, { 725, 5 }, { -540, -180 } };
            for (int i = 0; i < angles.GetLength(0); i++)
                Assert.AreEqual(angles[i, 1], KitUtil.NormalizeAngle(angles[i, 0]), "angle " + angles[i, 0]);
            string digits = "09AFafGg-";
            int[] values = { 0, 9, 10, 15, 10, 15, 15, 15, 15 };
            for (int i = 0; i < digits.Length; i++)
                Assert.AreEqual(values[i], KitUtil.HexDigitValue(digits[i]), "digit " + digits[i]);
            Assert.AreEqual(175f, KitUtil.TurnTowards(170, -170, 5));
            Assert.AreEqual(-165f, KitUtil.TurnTowards(-170, -160, 5));
            Assert.AreEqual(12f, KitUtil.TurnTowards(10, 12, 5));
        }

        [Test]
        public void ColoursPackAsSignedBytesAndBack()
        {
            Assert.AreEqual(-16776961, KitUtil.PackColor(new Color(1, 0, 0, 1)));
            Assert.AreEqual(0x00FF8040 | 0, KitUtil.PackColor(new Color(0, 1, 128f / 255f, 64f / 255f)));
            Color c = KitUtil.UnpackColor(-16776961);
            Assert.AreEqual(new Color(1, 0, 0, 1), c);
            int packed = KitUtil.PackColor(new Color(0.2f, 0.4f, 0.6f, 0.8f));
            Assert.AreEqual(packed, KitUtil.PackColor(KitUtil.UnpackColor(packed)), "a packed colour survives the trip");
            Assert.AreEqual("1 00000000 00000000 00000011", KitUtil.BitString(0x1000003, 25));
            Assert.AreEqual("101", KitUtil.BitString(5, 3));
        }

        [Test]
        public void RectanglesConvertBetweenPixelsAndTexCoords()
        {
            Rect t = KitUtil.PixelsToTexCoords(new Rect(0, 0, 32, 32), 128, 64);
            Assert.AreEqual(new Rect(0, 0.5f, 0.25f, 0.5f), t);
            Rect same = new Rect(1, 2, 3, 4);
            Assert.AreEqual(same, KitUtil.PixelsToTexCoords(same, 0, 64), "a zero size leaves the rectangle");
            Assert.AreEqual(new Rect(0, 0, 32, 32), KitUtil.TexCoordsToPixels(t, 128, 64, false));
            Rect rough = KitUtil.TexCoordsToPixels(new Rect(0.1f, 0.1f, 0.3f, 0.3f), 10, 10, true);
            Assert.AreEqual(new Rect(1, 6, 3, 3), rough, "edges are rounded before the size is derived");
            Assert.AreEqual(new Rect(2, 2, 2, 1), KitUtil.RoundRect(new Rect(1.6f, 2.4f, 2.2f, 0.8f)));
            Rect snapped = KitUtil.RoundTexRect(new Rect(0.002f, 0.502f, 0.25f, 0.497f), 128, 64);
            Assert.AreEqual(t, snapped);
        }

        [Test]
        public void FitRectOffsetMovesTheRectangleInside()
        {
            // rect min, rect max, area min, area max, expected offset
            float[][] cases =
            {
                new float[] { 0, 0, 10, 10, 5, 0, 20, 20, 5, 0 },
                new float[] { 15, 15, 25, 25, 0, 0, 20, 20, -5, -5 },
                new float[] { 2, 2, 8, 8, 0, 0, 20, 20, 0, 0 },
                // content wider than the area: the area widens by the difference on both sides
                new float[] { -20, 0, 20, 10, 0, 0, 30, 10, 10, 0 },
            };
            foreach (float[] c in cases)
            {
                Vector2 offset = KitUtil.FitRectOffset(new Vector2(c[0], c[1]), new Vector2(c[2], c[3]),
                                                       new Vector2(c[4], c[5]), new Vector2(c[6], c[7]));
                Assert.AreEqual(new Vector2(c[8], c[9]), offset, "rect " + c[0] + "," + c[1]);
            }
        }

        [Test]
        public void SpringsStepInWholeMilliseconds()
        {
            Assert.AreEqual(0f, KitUtil.SpringFactor(100, 0.0004f));
            Assert.AreNear(0.19, KitUtil.SpringFactor(100, 0.0016f), 1e-6);
            Assert.AreNear(0.19, KitUtil.SpringFactor(100, 0.0025f), 1e-6, "2.5 ms is two steps");
            Assert.AreNear(1.9, KitUtil.SpringBlend(0f, 10f, 100, 0.002f), 1e-5);
            Assert.AreEqual(new Vector3(1.9f, 0, 0), KitUtil.SpringBlend(Vector3.zero, new Vector3(10, 0, 0), 100, 0.002f));
            Vector3 velocity = new Vector3(100, 0, 0);
            Vector3 moved = KitUtil.DampedStep(ref velocity, 500, 0.002f);
            Assert.AreNear(9.0, moved.x, 1e-4, "6 then 3");
            Assert.AreNear(25.0, velocity.x, 1e-4, "the velocity is left halved twice");
            Vector2 v2 = new Vector2(0, 10);
            Assert.AreEqual(Vector2.zero, KitUtil.DampedStep(ref v2, 500, 0f));
            Assert.AreEqual(new Vector2(0, 10), v2);
        }

        [Test]
        public void HalfPixelShiftIsOffOnTheDevice()
        {
            Assert.AreEqual(8, (int)Application.platform);
            Vector3 p = new Vector3(3, 4, 5);
            Assert.AreEqual(p, KitUtil.HalfPixelShift(p));
            Assert.AreEqual(p, KitUtil.HalfPixelShift(p, new Vector3(2, 2, 0)));
        }
    }

    [TestGroup("WidgetKit")]
    public class KitToolsTests
    {
        readonly List<GameObject> made = new List<GameObject>();

        [TearDown]
        public void TearDown()
        {
            foreach (GameObject go in made)
                TavroEngine.Object.DestroyImmediate(go);
            made.Clear();
        }

        GameObject Make(string name)
        {
            var go = new GameObject(name);
            made.Add(go);
            return go;
        }

        [Test]
        public void ColourCodesParseAndPop()
        {
            var colors = new List<Color> { new Color(1, 1, 1, 0.5f) };
            Assert.AreEqual(8, KitTools.ParseColorSymbol("[ff0000]red", 0, colors));
            Assert.AreEqual(2, colors.Count);
            Assert.AreEqual(new Color(1, 0, 0, 0.5f), colors[1], "the code takes the alpha of the previous colour");
            Assert.AreEqual(3, KitTools.ParseColorSymbol("[-]", 0, colors));
            Assert.AreEqual(1, colors.Count);
            Assert.AreEqual(3, KitTools.ParseColorSymbol("[-]", 0, colors));
            Assert.AreEqual(1, colors.Count, "the last colour is never popped");
            // text, index, code length
            object[,] cases =
            {
                { "[ff0000", 0, 0 }, { "[-", 0, 0 }, { "[-x]", 0, 0 }, { "[ff00000", 0, 0 }, { "ab[00ff00]", 2, 8 },
                { "[zzzzzz]", 0, 8 }, { "[", 0, 0 },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
                Assert.AreEqual(cases[i, 2], KitTools.ParseColorSymbol((string)cases[i, 0], (int)cases[i, 1], null),
                                (string)cases[i, 0]);
            var empty = new List<Color>();
            Assert.AreEqual(8, KitTools.ParseColorSymbol("[00ff00]", 0, empty), "a list without colours takes an opaque one");
            Assert.AreEqual(new Color(0, 1, 0, 1), empty[0]);
            Assert.AreEqual(new Color(1, 1, 1, 1), KitTools.ReadColorCode("zzzzzz", 0), "non-digits read as 15");
            Assert.AreEqual("FF8000", KitTools.FormatColorCode(new Color(1, 0.5f, 0, 0.2f)));
        }

        [Test]
        public void RemoveColorSymbolsCutsEveryCode()
        {
            string[,] cases =
            {
                { "[ff0000]red[-]", "red" }, { "[ff0000][-]x", "x" }, { "plain", "plain" }, { "[a]b", "[a]b" },
                { "[-][-][-]", "" }, { "x[00ff00", "x[00ff00" }, { "", "" },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
                Assert.AreEqual(cases[i, 1], KitTools.RemoveColorSymbols(cases[i, 0]), cases[i, 0]);
            Assert.IsNull(KitTools.RemoveColorSymbols(null));
        }

        [Test]
        public void HierarchyHelpers()
        {
            GameObject root = Make("Root");
            root.layer = 5;
            GameObject child = KitTools.CreateChild(root);
            GameObject grandChild = KitTools.CreateChild(child);
            grandChild.name = "Leaf";
            child.name = "Mid";
            Assert.AreEqual(5, grandChild.layer, "children take the parent's layer");
            Assert.AreEqual(Vector3.one, child.transform.localScale);
            Assert.IsTrue(KitTools.IsDescendant(root.transform, grandChild.transform));
            Assert.IsTrue(KitTools.IsDescendant(child.transform, child.transform));
            Assert.IsFalse(KitTools.IsDescendant(grandChild.transform, root.transform));
            Assert.IsFalse(KitTools.IsDescendant(null, root.transform));
            Assert.AreEqual("\"Root/Mid/Leaf\"", KitTools.HierarchyPath(grandChild));
            Assert.AreEqual(3, KitTools.RandomInclusive(3, 3));
            for (int i = 0; i < 50; i++)
            {
                int r = KitTools.RandomInclusive(1, 2);
                Assert.IsTrue(r == 1 || r == 2, "the maximum is included");
                int top = KitTools.RandomInclusive(int.MaxValue - 1, int.MaxValue);
                Assert.IsTrue(top == int.MaxValue - 1 || top == int.MaxValue, "the largest maximum does not wrap: " + top);
            }

            ActivationJournal.Events.Clear();
            foreach (GameObject go in new[] { root, child, grandChild })
                go.AddComponent<ActivationJournal>();
            ActivationJournal.Events.Clear();
            KitTools.SetTreeActive(root, false);
            Assert.AreSequenceEqual(new[] { "Leaf-", "Mid-", "Root-" }, ActivationJournal.Events, "children first");
            ActivationJournal.Events.Clear();
            KitTools.SetTreeActive(root, true);
            Assert.AreSequenceEqual(new[] { "Root+", "Mid+", "Leaf+" }, ActivationJournal.Events, "parents first");
            Assert.AreEqual(child.GetComponent<ActivationJournal>(), KitTools.FindUpward<ActivationJournal>(child));
            Assert.IsNull(KitTools.FindUpward<ActivationJournal>(null));
            Assert.AreEqual("Widget", KitTools.TypeDisplayName<UIWidget>());
            Assert.AreEqual("Transform", KitTools.TypeDisplayName<Transform>());
            Assert.AreEqual("WidgetTests.ActivationJournal", KitTools.TypeDisplayName<ActivationJournal>());
        }

        [Test]
        public void LogOverlayKeepsTheLastLines()
        {
            string log = BehaviourHost.Capture(() =>
            {
                for (int i = 0; i < 25; i++)
                    KitLogOverlay.Log("line " + i);
            });
            Assert.AreEqual(-1, log.IndexOf("line 2"), "the overlay's lines are shown, not logged: " + log);
            Assert.AreEqual(21, KitLogOverlay.Lines.Count);
            Assert.AreEqual("line 4", KitLogOverlay.Lines[0]);
            Assert.AreEqual("line 24", KitLogOverlay.Lines[20]);
        }
    }

    /// Notes when its object is enabled or disabled.
    public class ActivationJournal : MonoBehaviour
    {
        public static List<string> Events = new List<string>();
        void OnEnable() { Events.Add(gameObject.name + "+"); }
        void OnDisable() { Events.Add(gameObject.name + "-"); }
    }
}
