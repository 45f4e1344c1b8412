using System;
using Object = TavroEngine.Object;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("TerrainApi")]
    public class WindZoneApiTests
    {
        [Test]
        public void AZoneStoresItsSixSettingsAsGiven()
        {
            var go = new GameObject("wind");
            WindZone zone = go.AddComponent<WindZone>();
            Assert.IsTrue(zone.enabled);
            Assert.AreEqual(WindZoneMode.Directional, zone.mode);
            Assert.AreBitEqual(20f, zone.radius);
            Assert.AreBitEqual(1f, zone.windMain);
            Assert.AreBitEqual(1f, zone.windTurbulence);
            Assert.AreBitEqual(0.5f, zone.windPulseMagnitude);
            Assert.AreBitEqual(0.01f, zone.windPulseFrequency);

            // Values outside any sensible range are stored unchanged.
            zone.mode = WindZoneMode.Spherical;
            Assert.AreEqual(WindZoneMode.Spherical, zone.mode);
            zone.mode = (WindZoneMode)7;
            Assert.AreEqual(7, (int)zone.mode);
            zone.radius = -3.5f;
            zone.windMain = 0.25f;
            zone.windTurbulence = 1e6f;
            zone.windPulseMagnitude = -2f;
            zone.windPulseFrequency = 0f;
            Assert.AreBitEqual(-3.5f, zone.radius);
            Assert.AreBitEqual(0.25f, zone.windMain);
            Assert.AreBitEqual(1e6f, zone.windTurbulence);
            Assert.AreBitEqual(-2f, zone.windPulseMagnitude);
            Assert.AreBitEqual(0f, zone.windPulseFrequency);
            // A zone is switched off as any behaviour is.
            zone.enabled = false;
            Assert.IsFalse(zone.enabled);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void ATreeCarriesNoData()
        {
            var go = new GameObject("tree");
            Tree tree = go.AddComponent<Tree>();
            Assert.IsNull(tree.data);
            GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
            tree.data = skin;
            Assert.IsNull(tree.data, "setting data changes nothing");
            tree.data = null;
            Assert.IsNull(tree.data);
            Object.DestroyImmediate(skin);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void CallsOnADestroyedZoneOrTreeRaise()
        {
            var go = new GameObject("gone");
            WindZone zone = go.AddComponent<WindZone>();
            Tree tree = go.AddComponent<Tree>();
            Object.DestroyImmediate(go);
            var calls = new Action[] {
                () => { WindZoneMode m = zone.mode; },
                () => zone.mode = WindZoneMode.Spherical,
                () => { float f = zone.radius; },
                () => zone.radius = 1,
                () => { float f = zone.windMain; },
                () => zone.windMain = 1,
                () => { float f = zone.windTurbulence; },
                () => zone.windTurbulence = 1,
                () => { float f = zone.windPulseMagnitude; },
                () => zone.windPulseMagnitude = 1,
                () => { float f = zone.windPulseFrequency; },
                () => zone.windPulseFrequency = 1,
                () => { ScriptableObject d = tree.data; },
                () => tree.data = null,
            };
            for (int i = 0; i < calls.Length; i++)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);
        }
    }
}
