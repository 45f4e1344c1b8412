using System;
using System.Collections.Generic;
using System.IO;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// The atlas, font and shaders the data build made, loaded from the data
    /// folder's "widgets.assets" at the ids its sources give them.
    public static class BakedAssets
    {
        public const string kFile = "widgets.assets";
        public const int kFirstShader = 5110;
        public const int kShaderCount = 5;
        // Behaviours sit four ids after their asset's id.
        public const int kAtlas = 5124;
        public const int kFont = 5134;

        public static SpriteAtlas Atlas() { return WidgetHost.LoadDataAsset(kFile, kAtlas) as SpriteAtlas; }

        public static BitmapFont Font() { return WidgetHost.LoadDataAsset(kFile, kFont) as BitmapFont; }

        /// Makes the toolkit's shaders findable by name, as the player's name registry has them.
        public static void RegisterShaders()
        {
            for (int i = 0; i < kShaderCount; i++)
            {
                Shader s = WidgetHost.LoadDataAsset(kFile, kFirstShader + i) as Shader;
                if (s != null)
                    WidgetHost.RegisterShader(s);
            }
        }
    }

    [TestGroup("WidgetText")]
    public class BakedAssetTests
    {
        [Test]
        public void TheAtlasHoldsItsPackedSprites()
        {
            SpriteAtlas atlas = BakedAssets.Atlas();
            Assert.IsTrue(atlas != null, "the atlas prefab's behaviour loads");
            Assert.AreEqual("badge_1,badge_2,badge_3,badge_4,badge_special,Board Panel,Board Row,Button,Glow,group_1,group_2,group_3,"
                + "kind_0,kind_1,List Highlight,Match Badge Fee,Match Badge Free,Match Badge Full,Match Tier Bronze,Match Tier Gold,"
                + "Match Tier Silver,Mute Mark,Panel,rank_0,rank_1,rank_2,rank_3,rank_4,rank_5,Slider Knob,Slider Track,Spinner,"
                + "star_empty,star_full,star_off,star_on,Tab Frame,Tile,White",
                string.Join(",", atlas.SpriteNames().ToArray()));
            Texture t = atlas.Texture;
            Assert.IsTrue(t != null, "its material has the packed texture");
            Assert.AreEqual("Kit/Unlit Transparent Colored", atlas.AtlasMaterial.shader.name);
            var placed = new List<Rect>();
            // sprite, frame size, border (left, top, right, bottom), margins (left, top, right, bottom)
            object[][] cases =
            {
                new object[] { "Button", new Vector2(32, 32), new Vector4(8, 8, 8, 8), Vector4.zero },
                new object[] { "Panel", new Vector2(24, 24), new Vector4(6, 6, 6, 6), Vector4.zero },
                new object[] { "Tile", new Vector2(16, 16), Vector4.zero, Vector4.zero },
                new object[] { "Glow", new Vector2(16, 16), Vector4.zero, new Vector4(0.5f, 0.25f, 0.5f, 0.25f) },
            };
            foreach (object[] c in cases)
            {
                AtlasSprite s = atlas.FindSprite((string)c[0]);
                Rect f = s.frameRect, n = s.innerRect;
                Vector2 size = (Vector2)c[1];
                Vector4 border = (Vector4)c[2], margins = (Vector4)c[3];
                Assert.AreEqual(size, new Vector2(f.width, f.height), c[0] + " frame " + f);
                Assert.IsTrue(f.x >= 0 && f.y >= 0 && f.x + f.width <= t.width && f.y + f.height <= t.height, c[0] + " inside");
                Assert.AreEqual(border, new Vector4(n.x - f.x, n.y - f.y, f.x + f.width - n.x - n.width, f.y + f.height - n.y - n.height),
                                c[0] + " inner " + n);
                Assert.AreEqual(margins, new Vector4(s.marginLeft, s.marginTop, s.marginRight, s.marginBottom), c[0] + " margins");
                foreach (Rect other in placed)
                    Assert.IsFalse(f.x < other.x + other.width && other.x < f.x + f.width && f.y < other.y + other.height &&
                                   other.y < f.y + f.height, c[0] + " overlaps another sprite");
                placed.Add(f);
            }
        }

        [Test]
        public void TheFontHasLatinAndChineseGlyphs()
        {
            BitmapFont font = BakedAssets.Font();
            Assert.IsTrue(font != null, "the font prefab's behaviour loads");
            BitmapFontData d = font.FontData;
            Assert.IsTrue(d.IsValid);
            Assert.IsTrue(font.Size >= 20 && font.Size <= 30, "a 20-pixel face's line: " + font.Size);
            Assert.IsTrue(font.Texture != null && font.Texture.width == d.textureWidth, "its texture");
            // character, from the Chinese face
            string text = "Mahjong 麻将大厅，胡 电脑";
            foreach (char c in text)
            {
                BMGlyph g = d.FindGlyph(c);
                Assert.IsTrue(g != null, "a glyph for U+" + ((int)c).ToString("X4"));
                Assert.IsTrue(g.advance > 0, "U+" + ((int)c).ToString("X4") + " advances");
                Assert.IsTrue(g.srcX + g.srcWidth <= d.textureWidth && g.srcY + g.srcHeight <= d.textureHeight);
            }
            Assert.IsTrue(d.FindGlyph('麻').advance > d.FindGlyph('i').advance, "ideographs are wide");
            // Names, addresses and server notices are open text: the whole
            // common Chinese set is there, its last character too.
            foreach (char c in "张三北京市朝阳区1号服务器维护中齄")
                Assert.IsTrue(d.FindGlyph(c) != null, "a glyph for " + c);
            Assert.IsTrue(d.GlyphCount > 7400, d.GlyphCount + " glyphs");
            Assert.IsTrue(d.FindGlyph(' ').srcWidth == 0, "the space draws nothing");
            int kerned = 0;
            foreach (BMGlyph g in d.glyphList)
                if (g.kerningPairs != null)
                    kerned += g.kerningPairs.Count;
            Assert.IsTrue(kerned > 0, "the Latin face's kerning pairs are kept");
            Vector2 size = font.MeasureText("麻将", false);
            Assert.IsTrue(size.x > 1.2f && size.y == 1f, "two ideographs measure " + size);
        }
    }
}
