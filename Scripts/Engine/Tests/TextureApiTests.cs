using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace TextureApiTests
{
    [TestGroup("TextureApi")]
    public class Texture2DTests
    {
        List<Object> made;

        [SetUp]
        public void SetUp() { made = new List<Object>(); }

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
        }

        T Keep<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        [Test]
        public void CreationDefaultsAndRefusals()
        {
            Texture2D t = Keep(new Texture2D(4, 4));
            Assert.AreEqual(TextureFormat.ARGB32, t.format);
            Assert.AreEqual(3, t.mipmapCount);
            Assert.AreEqual(4, t.width);
            Assert.AreNear(0.25, t.texelSize.x, 1e-6);
            t.SetPixel(0, 0, Color.red);
            Assert.AreEqual(Color.red, t.GetPixel(0, 0), "new textures are readable");
            Assert.AreEqual(IntPtr.Zero, t.GetNativeTexturePtr());
            Assert.Throws<Exception>(() => t.width = 8);

            var ex = Assert.Throws<TavroException>(() => new Texture2D(10001, 4));
            Assert.AreEqual("Failed to create texture because of invalid parameters.", ex.Message);
            Assert.Throws<TavroException>(() => new Texture2D(4, 4, (TextureFormat)99, false));
            Assert.Throws<TavroException>(() => new Texture2D(-1, 4));
        }

        [Test]
        public void PixelBlocksAndMipLevels()
        {
            Texture2D t = Keep(new Texture2D(4, 2, TextureFormat.RGBA32, true));
            Assert.AreEqual(8, t.GetPixels().Length);
            Assert.AreEqual(1, t.GetPixels(2).Length, "both sizes clamp to 1");
            var colors = new Color[8];
            for (int i = 0; i < 8; i++)
                colors[i] = new Color(i / 8.0f, 0, 0, 1);
            t.SetPixels(colors);
            Color[] back = t.GetPixels(1, 0, 2, 2);
            Assert.AreNear(1 / 8.0, back[0].r, 1e-2);
            Assert.AreNear(6 / 8.0, back[3].r, 1e-2);

            Color32[] bytes = t.GetPixels32();
            Assert.AreEqual(8, bytes.Length);
            var fewer = new Color32[7];
            t.SetPixels32(fewer);
            Assert.AreEqual((int)bytes[5].r, (int)t.GetPixels32()[5].r, "one element too few changes nothing");
            var zeros = new Color32[8];
            t.SetPixels32(zeros);
            Assert.AreEqual(0, (int)t.GetPixels32()[5].r);
        }

        // Sizes that must never reach the allocator: an empty array, no crash.
        [Test]
        public void HostileBlockSizesGiveEmptyArrays()
        {
            Texture2D t = Keep(new Texture2D(4, 4));
            var cases = new[] {
                new { w = -1, h = 4 }, new { w = 4, h = -1 }, new { w = 100000, h = 100000 },
                new { w = int.MaxValue, h = 2 }, new { w = -2, h = -2 },
            };
            foreach (var c in cases)
                Assert.AreEqual(0, t.GetPixels(0, 0, c.w, c.h).Length, c.w + " x " + c.h);
            Assert.AreEqual(0, t.GetPixels32(7).Length, "a mip level the texture lacks");
            Assert.AreEqual(4, t.GetPixels(-1, 0, 2, 2).Length, "out of bounds: zero colours");
            Assert.AreEqual(new Color(0, 0, 0, 0), t.GetPixels(-1, 0, 2, 2)[0]);
        }

        [Test]
        public void NoLongerReadableRaises()
        {
            Texture2D t = Keep(new Texture2D(2, 2));
            t.Apply(false, true);
            var ex = Assert.Throws<TavroException>(() => t.GetPixel(0, 0));
            Assert.IsTrue(ex.Message.Contains("is not readable"), ex.Message);
            Assert.Throws<TavroException>(() => t.GetPixels());
            Assert.Throws<TavroException>(() => t.EncodeToPNG());
            Assert.Throws<TavroException>(() => t.Resize(8, 8));
        }

        [Test]
        public void ResizeDiscardsAndRefusesCompressedTargets()
        {
            Texture2D t = Keep(new Texture2D(2, 2, TextureFormat.RGBA32, false));
            t.SetPixel(0, 0, Color.green);
            Assert.IsTrue(t.Resize(8, 8));
            Assert.AreEqual(8, t.width);
            Assert.AreEqual(64, t.GetPixels().Length);
            Assert.IsFalse(t.Resize(8, 8, TextureFormat.DXT1, false));
            Assert.AreEqual(TextureFormat.RGBA32, t.format);
        }

        [Test]
        public void EncodeToPNGThenLoadImageRoundTrips()
        {
            Texture2D source = Keep(new Texture2D(3, 2, TextureFormat.RGBA32, false));
            var colors = new Color32[6];
            for (int i = 0; i < 6; i++)
                colors[i] = new Color32((byte)(40 * i), (byte)(255 - 30 * i), 7, (byte)(100 + i));
            source.SetPixels32(colors);
            byte[] png = source.EncodeToPNG();
            Assert.IsNotNull(png);
            Assert.AreEqual(0x89, (int)png[0]);

            Texture2D loaded = Keep(new Texture2D(1, 1));
            Assert.IsTrue(loaded.LoadImage(png));
            Assert.AreEqual(3, loaded.width);
            Assert.AreEqual(2, loaded.height);
            Color32[] back = loaded.GetPixels32();
            for (int i = 0; i < 6; i++)
            {
                Assert.AreEqual((int)colors[i].r, (int)back[i].r, "r " + i);
                Assert.AreEqual((int)colors[i].g, (int)back[i].g, "g " + i);
                Assert.AreEqual((int)colors[i].a, (int)back[i].a, "a " + i);
            }
        }

        // Hostile bytes: never the end of the process; the placeholder and false.
        [Test]
        public void HostileImageBytesLeaveThePlaceholder()
        {
            byte[] png = Keep(new Texture2D(4, 4)).EncodeToPNG();
            byte[] truncated = new byte[png.Length / 2];
            Array.Copy(png, truncated, truncated.Length);
            byte[] huge = (byte[])png.Clone();
            // IHDR width and height (big-endian, after the 8-byte signature and chunk header): 60000 x 60000.
            huge[16] = 0; huge[17] = 0; huge[18] = 0xEA; huge[19] = 0x60;
            huge[20] = 0; huge[21] = 0; huge[22] = 0xEA; huge[23] = 0x60;
            byte[] jpegStart = { 0xFF, 0xD8, 0xFF, 0xE0, 0, 16, (byte)'J', (byte)'F', (byte)'I', (byte)'F', 0, 1 };
            var cases = new[] { new byte[0], new byte[] { 1, 2, 3 }, truncated, huge, jpegStart };
            foreach (byte[] bytes in cases)
            {
                Texture2D t = Keep(new Texture2D(2, 2));
                Assert.IsFalse(t.LoadImage(bytes), bytes.Length + " bytes");
                Assert.AreEqual(8, t.width, "the placeholder");
                Assert.AreEqual(8, t.height);
            }
        }

        [Test]
        public void PackTexturesSharesRepeatsAndSkipsNulls()
        {
            Texture2D a = Keep(new Texture2D(8, 8));
            Texture2D b = Keep(new Texture2D(16, 4));
            Texture2D atlas = Keep(new Texture2D(1, 1));
            Rect[] rects = atlas.PackTextures(new[] { a, null, b, a }, 2);
            Assert.IsNotNull(rects);
            Assert.AreEqual(4, rects.Length);
            Assert.AreEqual(rects[0], rects[3]);
            Assert.AreEqual(new Rect(0, 0, 0, 0), rects[1]);
            Assert.IsTrue(rects[2].width > 0);
        }

        [Test]
        public void SamplerSettingsAndGlobalLimits()
        {
            Texture2D t = Keep(new Texture2D(4, 4));
            t.filterMode = FilterMode.Point;
            t.wrapMode = TextureWrapMode.Clamp;
            t.anisoLevel = 4;
            t.mipMapBias = -0.5f;
            Assert.AreEqual(FilterMode.Point, t.filterMode);
            Assert.AreEqual(TextureWrapMode.Clamp, t.wrapMode);
            Assert.AreEqual(4, t.anisoLevel);
            Assert.AreEqual(-0.5f, t.mipMapBias);
            AnisotropicFiltering before = Texture.anisotropicFiltering;
            Texture.anisotropicFiltering = AnisotropicFiltering.ForceEnable;
            Assert.AreEqual(AnisotropicFiltering.ForceEnable, Texture.anisotropicFiltering);
            Texture.SetGlobalAnisotropicFilteringLimits(-1, -1);
            Texture.anisotropicFiltering = before;
            int limit = Texture.masterTextureLimit;
            Texture.masterTextureLimit = 1;
            Assert.AreEqual(1, Texture.masterTextureLimit);
            Texture.masterTextureLimit = limit;
        }
    }

    [TestGroup("TextureApi")]
    public class VolumeAndCubeTests
    {
        [Test]
        public void CubemapFacesAndRefusals()
        {
            var cube = new Cubemap(64, TextureFormat.ARGB32, true);
            try
            {
                Assert.AreEqual(256, cube.GetPixels(CubemapFace.NegativeY, 2).Length);
                cube.SetPixel(CubemapFace.PositiveZ, 3, 4, Color.blue);
                Assert.AreEqual(Color.blue, cube.GetPixel(CubemapFace.PositiveZ, 3, 4));
                Assert.AreEqual(Color.white, cube.GetPixel((CubemapFace)6, 0, 0), "an undefined face reads white");
                var face = new Color[64 * 64];
                face[0] = Color.green;
                cube.SetPixels(face, CubemapFace.NegativeX);
                Assert.AreEqual(Color.green, cube.GetPixels(CubemapFace.NegativeX)[0]);
                cube.SetPixels(face, (CubemapFace)9);
                cube.Apply();
                Assert.AreEqual(TextureFormat.ARGB32, cube.format);
            }
            finally
            {
                Object.DestroyImmediate(cube);
            }
            Assert.Throws<TavroException>(() => new Cubemap(48, TextureFormat.ARGB32, false));
        }

        // Zero passes the power-of-two test: such a texture is refused when it
        // is made, or it has no pixels to touch.
        [Test]
        public void ZeroSizedTexturesTouchNoMemory()
        {
            Cubemap cube = null;
            Texture3D volume = null;
            try { cube = new Cubemap(0, TextureFormat.ARGB32, false); } catch (TavroException) { }
            try { volume = new Texture3D(0, 0, 0, TextureFormat.ARGB32, false); } catch (TavroException) { }
            if (cube != null)
            {
                Assert.AreEqual(Color.white, cube.GetPixel(CubemapFace.PositiveX, 0, 0));
                cube.SetPixel(CubemapFace.PositiveX, 0, 0, Color.red);
                cube.SetPixels(new Color[1], CubemapFace.PositiveX);
                Assert.AreEqual(new Color(0, 0, 0, 0), cube.GetPixels(CubemapFace.PositiveX)[0]);
                Object.DestroyImmediate(cube);
            }
            if (volume != null)
            {
                Assert.AreEqual(new Color(0, 0, 0, 0), volume.GetPixels()[0]);
                volume.SetPixels(new Color[1]);
                volume.Apply();
                Object.DestroyImmediate(volume);
            }
        }

        [Test]
        public void Texture3DSlicesAndRefusals()
        {
            var volume = new Texture3D(16, 16, 16, TextureFormat.ARGB32, false);
            try
            {
                Assert.AreEqual(16, volume.depth);
                Color[] pixels = volume.GetPixels();
                Assert.AreEqual(4096, pixels.Length);
                pixels[16 * 16 * 3 + 5] = Color.red;
                volume.SetPixels(pixels);
                Assert.AreEqual(Color.red, volume.GetPixels()[16 * 16 * 3 + 5], "slice 3, x 5");
                volume.SetPixels(new Color[0]);
                volume.Apply();
            }
            finally
            {
                Object.DestroyImmediate(volume);
            }
            var bad = new[] { new { w = 16, h = 16, d = 2048, f = TextureFormat.ARGB32 },
                              new { w = 12, h = 16, d = 16, f = TextureFormat.ARGB32 },
                              new { w = 16, h = 16, d = 16, f = TextureFormat.DXT1 } };
            foreach (var b in bad)
                Assert.Throws<TavroException>(() => new Texture3D(b.w, b.h, b.d, b.f, false), b.w + "x" + b.h + "x" + b.d);
        }
    }

    [TestGroup("TextureApi")]
    public class QualitySettingsTests
    {
        [Test]
        public void LevelsClampAndSettingsValidate()
        {
            int level = QualitySettings.GetQualityLevel();
            try
            {
                Assert.AreEqual(6, QualitySettings.names.Length);
                Assert.AreEqual("Good", QualitySettings.names[3]);
                QualitySettings.SetQualityLevel(-5);
                Assert.AreEqual(0, QualitySettings.GetQualityLevel());
                QualitySettings.DecreaseLevel();
                Assert.AreEqual(QualityLevel.Fastest, QualitySettings.currentLevel);
                QualitySettings.SetQualityLevel(100, false);
                Assert.AreEqual(5, QualitySettings.GetQualityLevel());
                QualitySettings.IncreaseLevel();
                Assert.AreEqual(5, QualitySettings.GetQualityLevel());
                Assert.AreEqual(5, PlayerPrefs.GetInt("TavroGraphicsQuality", -1), "the level is saved");
                Assert.AreEqual(4, QualitySettings.shadowCascades, "the level's own values");

                var clamped = new[] {
                    new { set = (Action)(() => QualitySettings.antiAliasing = 3), read = (Func<float>)(() => QualitySettings.antiAliasing), expected = 2f },
                    new { set = (Action)(() => QualitySettings.antiAliasing = 16), read = (Func<float>)(() => QualitySettings.antiAliasing), expected = 8f },
                    new { set = (Action)(() => QualitySettings.antiAliasing = 1), read = (Func<float>)(() => QualitySettings.antiAliasing), expected = 0f },
                    new { set = (Action)(() => QualitySettings.shadowCascades = 3), read = (Func<float>)(() => QualitySettings.shadowCascades), expected = 2f },
                    new { set = (Action)(() => QualitySettings.shadowCascades = 0), read = (Func<float>)(() => QualitySettings.shadowCascades), expected = 1f },
                    new { set = (Action)(() => QualitySettings.shadowCascades = 9), read = (Func<float>)(() => QualitySettings.shadowCascades), expected = 4f },
                    new { set = (Action)(() => QualitySettings.blendWeights = (BlendWeights)3), read = (Func<float>)(() => (float)QualitySettings.blendWeights), expected = 2f },
                    new { set = (Action)(() => QualitySettings.maximumLODLevel = 12), read = (Func<float>)(() => QualitySettings.maximumLODLevel), expected = 7f },
                    new { set = (Action)(() => QualitySettings.masterTextureLimit = -2), read = (Func<float>)(() => QualitySettings.masterTextureLimit), expected = 0f },
                    new { set = (Action)(() => QualitySettings.lodBias = -1), read = (Func<float>)(() => QualitySettings.lodBias), expected = 0f },
                    new { set = (Action)(() => QualitySettings.shadowDistance = -10), read = (Func<float>)(() => QualitySettings.shadowDistance), expected = 0f },
                    new { set = (Action)(() => QualitySettings.maxQueuedFrames = 50), read = (Func<float>)(() => QualitySettings.maxQueuedFrames), expected = 10f },
                    new { set = (Action)(() => QualitySettings.maxQueuedFrames = -7), read = (Func<float>)(() => QualitySettings.maxQueuedFrames), expected = -1f },
                };
                for (int i = 0; i < clamped.Length; i++)
                {
                    clamped[i].set();
                    Assert.AreEqual(clamped[i].expected, clamped[i].read(), "case " + i);
                }
                QualitySettings.anisotropicFiltering = AnisotropicFiltering.Disable;
                QualitySettings.SetQualityLevel(5, false);
                Assert.AreEqual(AnisotropicFiltering.ForceEnable, QualitySettings.anisotropicFiltering,
                                "applying the level sets the mode back to the level's");
                Assert.AreEqual(ColorSpace.Gamma, QualitySettings.activeColorSpace);
            }
            finally
            {
                QualitySettings.SetQualityLevel(level, false);
            }
        }
    }
}
