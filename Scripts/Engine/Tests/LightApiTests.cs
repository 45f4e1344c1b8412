using System;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace LightApiTests
{
    [TestGroup("LightApi")]
    public class LightApiTests
    {
        GameObject go;

        [SetUp]
        public void SetUp()
        {
            go = new GameObject("Light");
        }

        [TearDown]
        public void TearDown()
        {
            if (go != null)
                Object.DestroyImmediate(go);
        }

        Light Make()
        {
            return (Light)go.AddComponent(typeof(Light));
        }

        [Test]
        public void SettersClampIntensityAndRangeAndKeepOtherValues()
        {
            Light light = Make();
            float[,] intensities = { { 9f, 8f }, { -1f, 0f }, { float.NaN, 0f }, { 2.5f, 2.5f } };
            for (int i = 0; i < intensities.GetLength(0); i++)
            {
                light.intensity = intensities[i, 0];
                Assert.AreEqual(intensities[i, 1], light.intensity);
            }
            float[,] ranges = { { -5f, 0f }, { -3f, 0f }, { float.NaN, 0f }, { 12f, 12f } };
            for (int i = 0; i < ranges.GetLength(0); i++)
            {
                light.range = ranges[i, 0];
                Assert.AreEqual(ranges[i, 1], light.range);
            }
            light.spotAngle = 0f;
            Assert.AreEqual(1f, light.spotAngle);
            light.shadowBias = 20f;
            Assert.AreEqual(20f, light.shadowBias);
            light.spotAngle = 40f;
            Assert.AreEqual(10f, light.shadowBias);
            light.type = LightType.Spot;
            light.shadows = LightShadows.Soft;
            light.renderMode = LightRenderMode.ForceVertex;
            light.cullingMask = 5;
            Assert.AreEqual(LightType.Spot, light.type);
            Assert.AreEqual(LightShadows.Soft, light.shadows);
            Assert.AreEqual(LightRenderMode.ForceVertex, light.renderMode);
            Assert.AreEqual(5, light.cullingMask);
            Assert.IsTrue(light.cookie == null);
            Assert.IsTrue(light.flare == null);
        }

        [Test]
        public void ShadowSoftnessValuesAreTheLightsOwn()
        {
            Light light = Make();
            Assert.AreEqual(4f, light.shadowSoftness, "the stored default");
            Assert.AreEqual(1f, light.shadowSoftnessFade, "the stored default");
            light.shadowSoftness = 2f;
            light.shadowSoftnessFade = 20f;
            Assert.AreEqual(2f, light.shadowSoftness);
            Assert.AreEqual(20f, light.shadowSoftnessFade, "stored unchanged");
            Light other = (Light)new GameObject("Other light").AddComponent(typeof(Light));
            try
            {
                Assert.AreEqual(4f, other.shadowSoftness);
            }
            finally
            {
                Object.DestroyImmediate(other.gameObject);
            }
        }

        [Test]
        public void PixelLightCountBelongsToTheCurrentQualityLevel()
        {
            int level = QualitySettings.GetQualityLevel();
            try
            {
                QualitySettings.SetQualityLevel(0, false);
                int first = Light.pixelLightCount;
                QualitySettings.SetQualityLevel(1, false);
                int second = Light.pixelLightCount;
                Light.pixelLightCount = second + 5;
                Assert.AreEqual(second + 5, Light.pixelLightCount);
                Assert.AreEqual(second + 5, QualitySettings.pixelLightCount);
                QualitySettings.SetQualityLevel(0, false);
                Assert.AreEqual(first, Light.pixelLightCount, "level 0 keeps its own count");
                QualitySettings.SetQualityLevel(1, false);
                Assert.AreEqual(second + 5, Light.pixelLightCount);
                Light.pixelLightCount = second;
            }
            finally
            {
                QualitySettings.SetQualityLevel(level, false);
            }
        }

        [Test]
        public void ColourReadsBackAsSetUnclamped()
        {
            Light light = Make();
            light.color = new Color(1f, 0.5f, 0f, 1f);
            Assert.AreEqual(new Color(1f, 0.5f, 0f, 1f), light.color);
            light.color = new Color(2f, -1f, 0f, 1f);
            Assert.AreEqual(new Color(2f, -1f, 0f, 1f), light.color);
        }

        [Test]
        public void GetLightsFindsTheTypeOnTheLayerOnly()
        {
            Light light = Make();
            light.type = LightType.Directional;
            light.cullingMask = 1 << 4;
            Light[] found = Light.GetLights(LightType.Directional, 4);
            Assert.AreEqual(1, found.Length);
            Assert.IsTrue(found[0] == light);
            Assert.AreEqual(0, Light.GetLights(LightType.Directional, 3).Length);
            Assert.AreEqual(0, Light.GetLights(LightType.Point, 4).Length);
            Assert.AreEqual(0, Light.GetLights(LightType.Directional, 40).Length);
            Assert.AreEqual(0, Light.GetLights(LightType.Directional, -28).Length);
        }

        [Test]
        public void ADestroyedLightRaises()
        {
            Light light = Make();
            Object.DestroyImmediate(light);
            Assert.Throws<NullReferenceException>(() => { float unused = light.intensity; });
            Assert.Throws<NullReferenceException>(() => light.range = 3f);
        }
    }
}
