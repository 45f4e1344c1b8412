using System;
using System.Collections.Generic;
using System.Reflection;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;
using RenderingHost = RenderingApiTests.RenderingHost;

namespace GUIElementApiTests
{
    [TestGroup("GUIElementApi")]
    public class GUIElementTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp()
        {
            made = new List<Object>();
            RenderingHost.SetWindowSize(320, 480);
        }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            RenderingHost.SetWindowSize(64, 64);
        }

        GameObject Make(string name)
        {
            var go = new GameObject(name);
            made.Add(go);
            return go;
        }

        GUITexture MakeTexture(Rect inset, float z, int layer = 0)
        {
            GameObject go = Make("texture");
            go.layer = layer;
            go.transform.position = new Vector3(0, 0, z);
            go.transform.localScale = Vector3.zero;
            GUITexture texture = go.AddComponent<GUITexture>();
            texture.pixelInset = inset;
            return texture;
        }

        [Test]
        public void GUITexturePropertiesRoundTripAndBordersAreCopies()
        {
            GUITexture texture = MakeTexture(new Rect(1, 2, 3, 4), 0);
            Assert.AreEqual(new Rect(1, 2, 3, 4), texture.pixelInset);
            Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 0.5f), texture.color, "the default tint");
            texture.color = new Color(1, 0, 0, 1);
            Assert.AreEqual(new Color(1, 0, 0, 1), texture.color);
            Assert.IsNull(texture.texture);
            var image = new Texture2D(4, 4);
            made.Add(image);
            texture.texture = image;
            Assert.AreEqual(image, texture.texture);

            texture.border = new RectOffset(1, 2, 3, 4);
            RectOffset border = texture.border;
            Assert.AreEqual(1, border.left);
            Assert.AreEqual(4, border.bottom);
            border.left = 9;
            Assert.AreEqual(1, texture.border.left, "a read border is a copy until assigned back");
            Assert.IsFalse(object.ReferenceEquals(texture.border, texture.border));
            Assert.Throws<NullReferenceException>(() => texture.border = null);
            Assert.AreEqual(2, texture.border.right, "a refused border changes nothing");
        }

        [Test]
        public void ScreenRectsAndHitTestsWithoutACameraUseTheWindow()
        {
            GameObject go = Make("centred");
            go.transform.position = new Vector3(0.5f, 0.5f, 0);
            GUITexture texture = go.AddComponent<GUITexture>();
            Assert.AreEqual(new Rect(0, 0, 320, 480), texture.GetScreenRect());
            // Half-open: the left and bottom edges are inside, the right and top ones not.
            Assert.IsTrue(texture.HitTest(new Vector3(0, 0, 5)));
            Assert.IsFalse(texture.HitTest(new Vector3(320, 10, 0)));
            Assert.IsFalse(texture.HitTest(new Vector3(10, 480, 0)));
        }

        [Test]
        public void TheLayerHitsTheTopmostElementInsideItsViewportOnly()
        {
            GameObject eye = Make("eye");
            Camera camera = eye.AddComponent<Camera>();
            GUILayer layer = eye.AddComponent<GUILayer>();
            GUITexture low = MakeTexture(new Rect(10, 10, 100, 100), 0);
            GUITexture high = MakeTexture(new Rect(50, 50, 100, 100), 1);
            MakeTexture(new Rect(0, 0, 320, 480), 5, 2);
            Assert.IsNull(layer.HitTest(new Vector3(20, 20, 0)), "not drawn yet, so not a candidate");
            camera.Render();
            Assert.AreEqual(low, layer.HitTest(new Vector3(20, 20, 0)));
            Assert.AreEqual(high, layer.HitTest(new Vector3(60, 60, 0)), "the larger z is on top");
            Assert.IsNull(layer.HitTest(new Vector3(200, 300, 0)), "layer 2 is never hit");
            camera.rect = new Rect(0, 0, 0.5f, 0.5f);
            Assert.IsNull(layer.HitTest(new Vector3(200, 20, 0)), "outside the camera's viewport");
        }

        [Test]
        public void APressedGUITextureGetsItsMouseMessagesThroughTheCamerasLayer()
        {
            Type dispatcher = typeof(Object).Assembly.GetType("TavroEngine.SendMouseEvents");
            Type engineSource = typeof(Object).Assembly.GetType("TavroEngineInternal.EngineMouseEventSource");
            GameObject eye = Make("eye");
            Camera camera = eye.AddComponent<Camera>();
            GUILayer layer = eye.AddComponent<GUILayer>();
            GUITexture button = MakeTexture(new Rect(40, 40, 60, 30), 0);
            button.gameObject.name = "button";
            button.gameObject.AddComponent<MouseEventTests.MouseJournal>();
            camera.Render();
            var engine = (TavroEngineInternal.IMouseEventSource)Activator.CreateInstance(engineSource, true);
            var input = new MouseEventTests.ScriptedInput { cameras = engine.allCameras };
            PropertyInfo source = dispatcher.GetProperty("source", BindingFlags.Static | BindingFlags.NonPublic);
            MethodInfo send = dispatcher.GetMethod("DoSendMouseEvents", BindingFlags.Static | BindingFlags.NonPublic);
            dispatcher.GetMethod("Reset", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, null);
            source.SetValue(null, input, null);
            Func<float, float, bool, bool, string> frame = (x, y, down, held) =>
            {
                input.position = new Vector3(x, y, 0);
                input.down = down;
                input.held = held;
                MouseEventTests.MouseJournal.Events.Clear();
                send.Invoke(null, new object[] { 0, 1 });
                return string.Join(",", MouseEventTests.MouseJournal.Events.ToArray());
            };
            try
            {
                Assert.AreEqual("button.Enter,button.Over", frame(50, 50, false, false));
                Assert.AreEqual("button.Down,button.Over", frame(50, 50, true, true));
                Assert.AreEqual("button.UpAsButton,button.Up,button.Over", frame(52, 51, false, false));
                Assert.AreEqual("button.Exit", frame(100, 50, false, false), "the right edge is outside");
                // A disabled layer still picks the element under the pointer.
                layer.enabled = false;
                Assert.AreEqual("button.Down,button.Enter,button.Over", frame(50, 50, true, true));
                Assert.AreEqual("button.UpAsButton,button.Up,button.Over", frame(50, 50, false, false));
            }
            finally
            {
                source.SetValue(null, null, null);
                MouseEventTests.MouseJournal.Events.Clear();
            }
        }

        [Test]
        public void TheComponentShortcutsFindGUIElementsAndParticleSystemsOfTheirKind()
        {
            GameObject texture = Make("texture");
            GUITexture image = texture.AddComponent<GUITexture>();
            GameObject text = Make("text");
            GUIText label = text.AddComponent<GUIText>();
            GameObject plain = Make("plain");
            Transform transform = plain.transform;
            // guiElement takes any element, guiText and guiTexture only their own class.
            Assert.AreEqual(image, texture.guiTexture);
            Assert.AreEqual(image, texture.guiElement);
            Assert.AreEqual(image, texture.transform.guiElement);
            Assert.IsNull(texture.guiText);
            Assert.AreEqual(label, text.guiText);
            Assert.AreEqual(label, text.transform.guiElement);
            Assert.IsNull(text.transform.guiTexture);
            Assert.IsNull(plain.guiElement);
            Assert.IsNull(transform.particleSystem);
            GameObject smoke = Make("smoke");
            ParticleSystem system = smoke.AddComponent<ParticleSystem>();
            Assert.AreEqual(system, smoke.particleSystem);
            Assert.AreEqual(system, smoke.transform.particleSystem);
            Assert.IsNull(texture.particleSystem);
        }

        [Test]
        public void GUITextReadsBackTheBuiltInFontAndItsOwnMaterialCopy()
        {
            GameObject go = Make("label");
            GUIText text = go.AddComponent<GUIText>();
            Assert.AreEqual("", text.text);
            text.text = "Hello 你好";
            Assert.AreEqual("Hello 你好", text.text);
            Assert.IsNotNull(text.font);
            Assert.AreEqual("Arial.ttf", text.font.name);
            Material first = text.material;
            Assert.IsNotNull(first);
            Assert.AreEqual(first, text.material, "the copy was kept");
            Assert.IsTrue(first.name.EndsWith(" (Instance)"), first.name);
            text.pixelOffset = new Vector2(3, -4);
            Assert.AreEqual(new Vector2(3, -4), text.pixelOffset);
            text.anchor = TextAnchor.MiddleCenter;
            text.alignment = TextAlignment.Right;
            text.fontStyle = FontStyle.Bold;
            text.richText = false;
            Assert.AreEqual(TextAnchor.MiddleCenter, text.anchor);
            Assert.AreEqual(TextAlignment.Right, text.alignment);
            Assert.AreEqual(FontStyle.Bold, text.fontStyle);
            Assert.IsFalse(text.richText);
        }

        [Test]
        public void FontGlyphsAnswerOnlyOnceInTheTexture()
        {
            Font font = Make("label").AddComponent<GUIText>().font;
            CharacterInfo info = new CharacterInfo();
            info.index = -7;
            Assert.IsFalse(font.GetCharacterInfo('Q', out info, 33), "not requested at that size");
            Assert.AreEqual(-7, info.index, "left untouched");
            font.RequestCharactersInTexture("Q", 33);
            Assert.IsTrue(font.GetCharacterInfo('Q', out info, 33));
            Assert.AreEqual((int)'Q', info.index);
            Assert.AreEqual(33, info.size);
            Assert.IsTrue(info.width > 0, "an advance");
            Assert.IsTrue(font.HasCharacter('A'));
        }

        [Test]
        public void TheRebuildCallbackRunsOncePerAddition()
        {
            Font font = Make("label").AddComponent<GUIText>().font;
            int calls = 0;
            Font.FontTextureRebuildCallback count = () => calls++;
            font.textureRebuilt += count;
            font.textureRebuilt += count;
            MethodInfo invoke = typeof(Font).GetMethod("InvokeFontTextureRebuildCallback_Internal",
                                                       BindingFlags.Instance | BindingFlags.NonPublic);
            invoke.Invoke(font, null);
            Assert.AreEqual(2, calls);
            font.textureRebuilt -= count;
            font.textureRebuilt -= count;
            invoke.Invoke(font, null);
            Assert.AreEqual(2, calls);
            Assert.IsNull(font.textureRebuildCallback);
        }
    }

    [TestGroup("GUIElementImage")]
    public class GUIElementImageTests
    {
        static int Pixel(Color32 c)
        {
            return c.r | (c.g << 8) | (c.b << 16) | (c.a << 24);
        }

        [Test]
        public void ANineSliceTextureKeepsItsCornersPixelExact()
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            // 8 x 8 (a power of two, uploaded as it is): a 2-pixel frame of
            // four corner colours around white.
            var image = new Texture2D(8, 8);
            image.filterMode = FilterMode.Point;
            Color[] corners = {Color.red, Color.green, Color.blue, new Color(1, 1, 0, 1)};
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++)
                {
                    bool left = x < 2, right = x >= 6, bottom = y < 2, top = y >= 6;
                    Color c = Color.white;
                    if (left && bottom) c = corners[0];
                    if (right && bottom) c = corners[1];
                    if (left && top) c = corners[2];
                    if (right && top) c = corners[3];
                    image.SetPixel(x, y, c);
                }
            image.Apply();
            var eye = new GameObject("eye");
            Camera camera = eye.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            eye.AddComponent<GUILayer>();
            var go = new GameObject("frame");
            go.transform.localScale = Vector3.zero;
            GUITexture texture = go.AddComponent<GUITexture>();
            texture.texture = image;
            texture.pixelInset = new Rect(10, 10, 40, 30);
            texture.border = new RectOffset(2, 2, 2, 2);
            camera.Render();
            // The default grey tint shows the texture as it is.
            var expected = new[] {
                new { x = 10, y = 10, c = corners[0] }, new { x = 11, y = 11, c = corners[0] },
                new { x = 49, y = 10, c = corners[1] }, new { x = 48, y = 11, c = corners[1] },
                new { x = 10, y = 39, c = corners[2] }, new { x = 49, y = 39, c = corners[3] },
                new { x = 30, y = 25, c = Color.white }, new { x = 12, y = 12, c = Color.white },
                new { x = 9, y = 10, c = Color.black }, new { x = 50, y = 39, c = Color.black },
                new { x = 10, y = 40, c = Color.black },
            };
            foreach (var e in expected)
                Assert.AreEqual(Pixel((Color32)e.c), RenderingHost.ReadPixel(e.x, e.y), "pixel " + e.x + ", " + e.y);
            Object.DestroyImmediate(go);
            Object.DestroyImmediate(eye);
            Object.DestroyImmediate(image);
        }

        [Test]
        public void APixelCorrectTextInksInsideItsGlyphBoxes()
        {
            Assert.IsTrue(RenderingHost.HasRealDevice());
            var eye = new GameObject("eye");
            Camera camera = eye.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            eye.AddComponent<GUILayer>();
            var go = new GameObject("label");
            go.transform.position = new Vector3(0.03f, 0.8f, 0);
            GUIText text = go.AddComponent<GUIText>();
            // Small enough for the whole line to fit the 64 x 64 target.
            text.fontSize = 9;
            text.text = "Hello 你好";
            camera.Render();
            Rect rect = text.GetScreenRect();
            Assert.IsTrue(rect.width > 20 && rect.width < 60, "laid out: " + rect);
            // Every lit pixel lies across the text's width (a pixel of slack
            // for antialiased edges) and within one 9-pixel line of the
            // anchor's row, and the boxes of the first and the last glyph
            // have ink. (The layout reports no height for a line of a size
            // override, so the line's band is taken around the anchor.)
            float top = rect.y + rect.height;
            int inkFirst = 0, inkLast = 0, stray = 0;
            int minX = 64, maxX = -1, minY = 64, maxY = -1;
            CharacterInfo first, last;
            Assert.IsTrue(text.font.GetCharacterInfo('H', out first, 9));
            Assert.IsTrue(text.font.GetCharacterInfo('好', out last, 9));
            for (int y = 0; y < 64; y++)
                for (int x = 0; x < 64; x++)
                {
                    int p = RenderingHost.ReadPixel(x, y) & 0xFFFFFF;
                    if (p == 0)
                        continue;
                    minX = Math.Min(minX, x);
                    maxX = Math.Max(maxX, x);
                    minY = Math.Min(minY, y);
                    maxY = Math.Max(maxY, y);
                    bool inside = x >= rect.x - 1 && x < rect.x + rect.width + 1 && y >= top - 9 - 1 &&
                                  y < top + 9 + 1;
                    if (!inside)
                        stray++;
                    if (x < rect.x + first.width + 1 && inside)
                        inkFirst++;
                    if (x >= rect.x + rect.width - last.width - 1 && inside)
                        inkLast++;
                }
            Assert.AreEqual(0, stray, "ink outside the line of " + rect + ": ink spans x " + minX + ".." + maxX + ", y " +
                                      minY + ".." + maxY);
            Assert.IsTrue(inkFirst > 0, "the first glyph has ink");
            Assert.IsTrue(inkLast > 0, "the last glyph has ink");
            Object.DestroyImmediate(go);
            Object.DestroyImmediate(eye);
        }
    }
}
