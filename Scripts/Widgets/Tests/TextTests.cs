using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    public static class FontKit
    {
        /// A font whose glyphs A..Z, a..z, the space and the brackets all
        /// advance 10 pixels and sit in 8 x 10 cells of a 128 x 128 texture.
        public static BitmapFont MakeFont(WidgetFixture kit, string name, int lineHeight)
        {
            GameObject go = kit.Keep(new GameObject(name));
            BitmapFont font = go.AddComponent<BitmapFont>();
            font.fontMaterial = SpriteKit.TexturedMaterial(kit, "Kit/Font " + name, 128, 128);
            BitmapFontData d = font.fontData;
            d.lineHeight = lineHeight;
            d.textureWidth = 128;
            d.textureHeight = 128;
            string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz []-";
            for (int i = 0; i < chars.Length; i++)
            {
                BMGlyph g = d.FindGlyph(chars[i], true);
                g.srcX = (i % 16) * 8;
                g.srcY = (i / 16) * 10;
                g.srcWidth = 8;
                g.srcHeight = 10;
                g.drawOffsetX = 1;
                g.drawOffsetY = 2;
                g.advance = 10;
            }
            return font;
        }
    }

    [TestGroup("WidgetText")]
    public class FontDataTests
    {
        [Test]
        public void LegacyGlyphsLookupsKerningAndClipping()
        {
            var d = new BitmapFontData();
            d.legacyGlyphs = new BMGlyph[256];
            d.legacyGlyphs[65] = new BMGlyph();
            d.legacyGlyphs[66] = new BMGlyph();
            Assert.IsTrue(d.IsValid);
            Assert.IsNull(d.legacyGlyphs, "the legacy array is converted once");
            Assert.AreEqual(2, d.GlyphCount);
            Assert.AreEqual(66, d.glyphList[1].code);
            Assert.AreEqual(d.glyphList[0], d.FindGlyph(65));
            Assert.IsNull(d.FindGlyph(9999));
            Assert.AreEqual(2, d.GlyphCount, "a plain lookup adds nothing");
            Assert.AreEqual(9999, d.FindGlyph(9999, true).code);
            Assert.AreEqual(3, d.GlyphCount);

            BMGlyph g = d.FindGlyph(65);
            g.SetKerningWith(65, -1);
            g.SetKerningWith(65, -2);
            Assert.AreEqual(1, g.kerningPairs.Count);
            Assert.AreEqual(-2, g.KerningWith(65));
            Assert.AreEqual(0, g.KerningWith(66));

            // src x, width, clip min, clip max -> src x, width, offset change
            int[][] clips =
            {
                new[] { 10, 20, 12, 25, 12, 13, 2 },
                new[] { 10, 20, 0, 100, 10, 20, 0 },
                new[] { 10, 20, 40, 50, 40, 0, 30 },
                // A far edge past the int range is still past the clip.
                new[] { int.MaxValue - 10, 100, 0, 1024, int.MaxValue - 10, 0, 0 },
            };
            foreach (int[] c in clips)
            {
                var glyph = new BMGlyph();
                glyph.srcX = c[0];
                glyph.srcWidth = c[1];
                glyph.srcHeight = 5;
                glyph.Clip(c[2], 0, c[3], 100);
                Assert.AreEqual(c[4], glyph.srcX, "x of clip " + c[2] + ".." + c[3]);
                Assert.AreEqual(c[5], glyph.srcWidth, "width of clip " + c[2] + ".." + c[3]);
                Assert.AreEqual(c[6], glyph.drawOffsetX, "offset of clip " + c[2] + ".." + c[3]);
                Assert.AreEqual(5, glyph.srcHeight);
            }
            d.Clear();
            Assert.IsFalse(d.IsValid);
            Assert.IsNull(d.FindGlyph(65));
        }
    }

    [TestGroup("WidgetText")]
    public class BitmapFontTests
    {
        WidgetFixture kit;
        BitmapFont font;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            font = FontKit.MakeFont(kit, "Font", 10);
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        [Test]
        public void MeasuringCountsAdvancesKerningAndLines()
        {
            BitmapFont f = FontKit.MakeFont(kit, "Twenty", 20);
            f.fontData.FindGlyph('A').SetKerningWith('A', -2);
            Assert.IsTrue(SpriteKit.Near(new Vector2(18 / 20f, 1), f.MeasureText("AA", false)), "kerned pair");
            // text, encoding, size in units of the line height 10
            object[][] cases =
            {
                new object[] { "ab", false, new Vector2(2, 1) },
                new object[] { "ab\nabcd", false, new Vector2(4, 2) },
                new object[] { "[ff0000]ab[-]", true, new Vector2(2, 1) },
                new object[] { "[ff0000]ab[-]", false, new Vector2(9, 1) },  // no glyphs for the digits
                new object[] { "a\u4e00b\t", false, new Vector2(2, 1) },
                new object[] { "", false, new Vector2(0, 0) },
            };
            foreach (object[] c in cases)
            {
                Vector2 size = font.MeasureText((string)c[0], (bool)c[1]);
                Assert.IsTrue(SpriteKit.Near((Vector2)c[2], size), "measure \"" + c[0] + "\": " + size);
            }
            font.SpacingY = 5;
            Assert.IsTrue(SpriteKit.Near(new Vector2(1, 3), font.MeasureText("a\nb", false)), "line spacing counts per line");
        }

        [Test]
        public void BreakingMovesWordsAndCutsLongOnes()
        {
            // text, max width (units of 10 pixels), multiline, encoding, result
            object[][] cases =
            {
                new object[] { "hello world", 7f, true, false, "hello\nworld" },
                new object[] { "abcdefghij", 4f, true, false, "abcd\nefgh\nij" },
                new object[] { "ab cd\nef", 10f, true, false, "ab cd\nef" },
                new object[] { "ab cd\nef", 10f, false, false, "ab cd" },
                new object[] { "hello world", 7f, false, false, "hello w" },
                new object[] { "[ff0000]abcd[-] ef", 4f, true, true, "[ff0000]abcd[-]\nef" },
                new object[] { "[ff0000]abcd", 4f, true, false, "[ff0000]\nabcd" },
                new object[] { "anything", 0.01f, true, false, "anything" },
            };
            foreach (object[] c in cases)
            {
                string result = font.BreakIntoLines((string)c[0], (float)c[1], (bool)c[2], (bool)c[3]);
                Assert.AreEqual(c[4], result, "break \"" + c[0] + "\" at " + c[1]);
            }
        }

        [Test]
        public void QuadsCarryColourCodesAndAlignment()
        {
            var v = new KitList<Vector3>();
            var uv = new KitList<Vector2>();
            var col = new KitList<Color>();
            Color top = new Color(1, 1, 1, 0.5f), bottom = new Color(0.5f, 0.5f, 0.5f, 0.5f);
            font.BuildGlyphQuads("[ff0000]A[-]B C", top, bottom, v, uv, col, true, 0, 0);
            Assert.AreEqual(12, v.size, "A, B and C; the space draws nothing");
            Color red = new Color(1, 0, 0, 0.5f);
            Assert.AreEqual(red * top, col[0], "coloured top-right");
            Assert.AreEqual(red * bottom, col[1], "coloured bottom-right");
            Assert.AreEqual(top, col[4], "B after the pop takes the top colour");
            Assert.AreEqual(bottom, col[5]);
            // A's quad: pen at 0, offset (1, 2), 8 x 10 pixels, line height 10
            Assert.IsTrue(SpriteKit.Near(new Vector3(0.9f, -0.2f, 0), v[0]), "A top-right " + v[0]);
            Assert.IsTrue(SpriteKit.Near(new Vector3(0.1f, -1.2f, 0), v[2]), "A bottom-left " + v[2]);
            Assert.IsTrue(SpriteKit.Near(new Vector3(3.1f, -0.2f, 0), v[11]), "C top-left after the space " + v[11]);
            Assert.IsTrue(SpriteKit.Near(new Vector2(8 / 128f, 1), uv[0]), "A's texture corner " + uv[0]);
            Assert.IsTrue(SpriteKit.Near(new Vector2(0, 1 - 10 / 128f), uv[2]), "A's far texture corner " + uv[2]);

            // alignment, line width in pixels -> shift of a 40-pixel line
            int[][] shifts = { new[] { 1, 100, 3 }, new[] { 2, 100, 6 }, new[] { 0, 100, 0 }, new[] { 2, 20, 0 } };
            foreach (int[] s in shifts)
            {
                v.Clear();
                uv.Clear();
                col.Clear();
                font.BuildGlyphQuads("abcd", Color.white, v, uv, col, false, s[0], s[1]);
                Assert.AreNear(0.1 + s[2], v[3].x, 1e-4, "alignment " + s[0] + " in " + s[1]);
            }
        }

        [Test]
        public void BadFontDataDrawsNothing()
        {
            var v = new KitList<Vector3>();
            var uv = new KitList<Vector2>();
            var col = new KitList<Color>();
            font.fontData.textureWidth = 0;
            string log = BehaviourHost.Capture(() => font.BuildGlyphQuads("abc", Color.white, v, uv, col, false, 0, 0));
            Assert.AreEqual(0, v.size);
            Assert.AreEqual(1, BehaviourHost.Count(log, "no texture size"), log);
            font.fontData.Clear();
            log = BehaviourHost.Capture(() => font.BuildGlyphQuads("abc", Color.white, v, uv, col, false, 0, 0));
            Assert.AreEqual(0, v.size);
            Assert.AreEqual(1, BehaviourHost.Count(log, "has no glyphs"), log);
            Assert.AreEqual(Vector2.zero, font.MeasureText("abc", false));
        }

        [Test]
        public void RedirectChainsEndAndCyclesAreRefused()
        {
            BitmapFont a = FontKit.MakeFont(kit, "A", 20);
            BitmapFont b = FontKit.MakeFont(kit, "B", 30);
            a.FontRedirect = b;
            font.FontRedirect = a;
            Assert.AreEqual(30, font.Size, "the end of the chain answers");
            Assert.IsTrue(SpriteKit.Near(new Vector2(1 / 3f, 1), font.MeasureText("a", false)));
            string log = BehaviourHost.Capture(() => b.FontRedirect = font);
            Assert.AreEqual(1, BehaviourHost.Count(log, "leads back to it"), log);
            Assert.IsNull(b.fontRedirect);
            Assert.IsTrue(BitmapFont.AreLinked(b, font));
            b.FontRedirect = a;
            Assert.IsNull(a.fontRedirect, "a direct back-reference is cleared");
            Assert.AreEqual(a, b.fontRedirect);
        }

        [Test]
        public void AnAtlasSpriteGivesTheGlyphArea()
        {
            Material m = SpriteKit.TexturedMaterial(kit, "Kit/Font Atlas", 256, 256);
            AtlasSprite s = SpriteKit.Sprite("Glyphs", new Rect(128, 0, 128, 128), new Rect(128, 0, 128, 128));
            SpriteAtlas atlas = SpriteKit.MakeAtlas(kit, "Atlas", m, s);
            font.AtlasSpriteName = "Glyphs";
            font.FontAtlas = atlas;
            Assert.AreEqual(m, font.FontMaterial);
            Assert.AreEqual(new Rect(0.5f, 0.5f, 0.5f, 0.5f), font.GlyphUVRect);
            font.FontAtlas = null;
            Assert.AreEqual(m, font.FontMaterial, "without its atlas the font keeps drawing as it did");
            Assert.AreEqual(new Rect(0.5f, 0.5f, 0.5f, 0.5f), font.GlyphUVRect);

            font.AtlasSpriteName = "Missing";
            font.FontAtlas = atlas;
            string log = BehaviourHost.Capture(() => font.FindFontSprite());
            Assert.AreEqual(1, BehaviourHost.Count(log, "is not in the atlas"), log);
            Assert.AreEqual("", font.AtlasSpriteName, "the unknown name is forgotten");
        }
    }

    [TestGroup("WidgetText")]
    public class TextLabelTests
    {
        WidgetFixture kit;
        BitmapFont font;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            font = FontKit.MakeFont(kit, "Font", 10);
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        TextLabelWidget MakeLabel(string text, WidgetPivot pivot)
        {
            GameObject go = kit.MakeChild(null, "Label");
            go.transform.localScale = new Vector3(10, 10, 1);
            TextLabelWidget label = go.AddComponent<TextLabelWidget>();
            label.pivot = pivot;
            label.Font = font;
            label.SetText(text);
            return label;
        }

        [Test]
        public void SettingsAndMaskingShapeTheShownText()
        {
            TextLabelWidget label = MakeLabel("abc", WidgetPivot.TopLeft);
            Assert.AreEqual("abc", label.ShownText);
            Assert.IsFalse(label.SettingsChanged(), "prepared");
            label.SetText("abc");
            label.SetText(null);
            Assert.IsFalse(label.SettingsChanged(), "the same text and null change nothing");
            Assert.AreEqual("abc", label.text);

            // text, mask, reveal last -> shown
            object[][] masks =
            {
                new object[] { "abc", true, false, "***" },
                new object[] { "abc", true, true, "**c" },
                new object[] { "", true, true, "" },
                // unmasking leaves line breaks off: the text stops at its first one
                new object[] { "a\\nb", false, false, "a" },
            };
            foreach (object[] c in masks)
            {
                label.SetText((string)c[0]);
                label.MaskText = (bool)c[1];
                label.RevealLastChar = (bool)c[2];
                Assert.AreEqual(c[3], label.ShownText, "shown for \"" + c[0] + "\"");
            }
            label.MaskText = true;
            Assert.IsFalse(label.AllowLineBreaks || label.ParseColorCodes, "masking turns codes and breaks off");
            label.AllowLineBreaks = true;
            Assert.IsFalse(label.MaskText, "line breaks turn masking off");

            label.SetText("hello world");
            label.WrapWidth = 70;
            Assert.AreEqual("hello\nworld", label.ShownText, "wrapped at 70 pixels");
            label.CachedTransform().localScale = new Vector3(5, 5, 1);
            Assert.AreEqual("hello world", label.ShownText, "the wrap width counts in the label's pixels");
        }

        [Test]
        public void EffectsCopyTheTextUnderneath()
        {
            // effect kind -> vertex factor
            int[][] kinds = { new[] { 0, 1 }, new[] { 1, 2 }, new[] { 2, 5 } };
            TextLabelWidget label = MakeLabel("ab", WidgetPivot.TopLeft);
            label.EffectTint = new Color(0, 0, 1, 0.5f);
            label.SetAlpha(0.5f);
            foreach (int[] k in kinds)
            {
                label.EffectKind = k[0];
                SpriteKit.Buffers b = SpriteKit.Fill(label);
                Assert.AreEqual(8 * k[1], b.v.size, "effect " + k[0]);
                int text = b.v.size - 8;
                Assert.IsTrue(SpriteKit.Near(new Vector3(0.9f, -0.2f, 0), b.v[text]), "the text itself comes last " + b.v[text]);
                Assert.AreEqual(new Color(1, 1, 1, 0.5f), b.c[text], "the text in its colours");
                if (k[0] == 0)
                    continue;
                Assert.AreEqual(new Color(0, 0, 1, 0.25f), b.c[0], "the effect's tint, faded with the widget");
                Assert.IsTrue(SpriteKit.Near(new Vector3(1.05f, -0.35f, 0), b.v[0]), "shadow down and right " + b.v[0]);
            }
        }

        [Test]
        public void PivotsAlignLinesAndSnapOnlyWholeFontSizes()
        {
            TextLabelWidget right = MakeLabel("abcd\nab", WidgetPivot.TopRight);
            SpriteKit.Buffers b = SpriteKit.Fill(right);
            Assert.AreNear(0.1, b.v[3].x, 1e-4, "the widest line stays");
            Assert.AreNear(2.1, b.v[19].x, 1e-4, "the short line moves to the right edge");
            TextLabelWidget left = MakeLabel("abcd\nab", WidgetPivot.TopLeft);
            b = SpriteKit.Fill(left);
            Assert.AreNear(0.1, b.v[19].x, 1e-4, "left pivots do not shift");

            // scale, position -> position after a fill
            float[][] cases =
            {
                new float[] { 10, 3.4f, 2.2f, 3, 3 },
                new float[] { 12, 3.4f, 2.2f, 3.4f, 2.2f },
            };
            foreach (float[] c in cases)
            {
                left.CachedTransform().localScale = new Vector3(c[0], c[0], 1);
                left.CachedTransform().localPosition = new Vector3(c[1], c[2], 0);
                SpriteKit.Fill(left);
                Vector3 p = left.CachedTransform().localPosition;
                Assert.IsTrue(SpriteKit.Near(new Vector3(c[3], c[4], 0), p), "scale " + c[0] + " at " + p);
            }
            Assert.AreEqual(new Vector2(4, 2), left.UnitSize());
        }
    }
}
