using System;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("Ads")]
    public class AdTests
    {
        const string kAds = "{\"ads\": {\"banner\": true, \"interstitial\": true, \"statusBar\": [320, 20]}}";
        const string kBannerEvent = "{\"target\": \"banner\", \"event\": \"";
        const string kInterstitialEvent = "{\"target\": \"interstitial\", \"event\": \"";

        static void Reset(string settings)
        {
            Assert.IsTrue(DeviceKitHost.Configure(settings));
            DeviceKitHost.SetScreenOrientation(1);
            DeviceKitHost.SetScreen(640, 960, 2f);
        }

        [Test]
        public void WithoutTheAdKitEverythingIsInert()
        {
            Reset("{}");
            ADBannerView banner = new ADBannerView();
            banner.Show();
            Assert.IsFalse(banner.visible);
            Assert.IsFalse(banner.loaded);
            Assert.IsNull(banner.error);
            Assert.AreEqual(0, banner.requiredSizeIdentifiers.Length);
            banner.autoSize = true;
            Assert.IsTrue(banner.autoSize);
            Assert.AreEqual(Vector2.zero, ADBannerView.GetSizeFromSizeIdentifier(ADSizeIdentifier.Portrait));
            ADInterstitialAd ad = new ADInterstitialAd();
            Assert.IsFalse(ad.Present());
            Assert.IsFalse(ad.loaded);
        }

        [Test]
        public void ABannerJoinsTheViewWithItsFirstAdAndKeepsItsErrors()
        {
            Reset(kAds);
            ADBannerView banner = new ADBannerView();
            Assert.IsFalse(banner.visible);
            DeviceKitHost.DeliverAdEvent(kBannerEvent + "fail\", \"code\": 3, \"description\": \"no inventory\"}");
            ADError error = banner.error;
            Assert.AreEqual(3, error.code);
            Assert.AreEqual("no inventory", error.description);
            Assert.AreEqual("", error.reason);
            DeviceKitHost.DeliverAdEvent(kBannerEvent + "load\"}");
            Assert.IsTrue(banner.loaded);
            Assert.IsNull(banner.error);
            banner.Show();
            Assert.IsTrue(banner.visible);
            // An action inside the application pauses the player until it ends.
            DeviceKitHost.DeliverAdEvent(kBannerEvent + "actionBegin\"}");
            Assert.IsTrue(banner.actionInProgress);
            Assert.IsTrue(DeviceKitHost.AdPaused());
            banner.CancelAction();
            Assert.IsFalse(banner.actionInProgress);
            Assert.IsFalse(DeviceKitHost.AdPaused());
            banner.Hide();
            Assert.IsFalse(banner.visible);
        }

        [Test]
        public void SizeIdentifiersMapBothWays()
        {
            Reset(kAds);
            ADBannerView banner = new ADBannerView();
            banner.currentSizeIdentifier = ADSizeIdentifier.Landscape;
            Assert.AreEqual(ADSizeIdentifier.Landscape, banner.currentSizeIdentifier);
            banner.currentSizeIdentifier = (ADSizeIdentifier)7;
            Assert.AreEqual((ADSizeIdentifier)0, banner.currentSizeIdentifier);
            banner.requiredSizeIdentifiers = new[] { ADSizeIdentifier.Portrait, (ADSizeIdentifier)5,
                                                     ADSizeIdentifier.Landscape };
            ADSizeIdentifier[] required = banner.requiredSizeIdentifiers;
            Array.Sort(required);
            Assert.AreSequenceEqual(new[] { ADSizeIdentifier.Portrait, ADSizeIdentifier.Landscape }, required);
            // No array sets none.
            banner.requiredSizeIdentifiers = null;
            Assert.AreEqual(0, banner.requiredSizeIdentifiers.Length);
            Assert.AreEqual(new Vector2(320, 50), ADBannerView.GetSizeFromSizeIdentifier(ADSizeIdentifier.Portrait));
            Reset("{\"ads\": {\"banner\": true, \"sizeIdentifiers\": \"legacy\"}}");
            ADBannerView older = new ADBannerView();
            older.currentSizeIdentifier = ADSizeIdentifier.Landscape;
            Assert.AreEqual(ADSizeIdentifier.Landscape, older.currentSizeIdentifier);
            Assert.AreEqual(new Vector2(480, 32), ADBannerView.GetSizeFromSizeIdentifier(ADSizeIdentifier.Landscape));
        }

        [Test]
        public void BannersFollowRotations()
        {
            Reset(kAds);
            ADBannerView banner = new ADBannerView();
            banner.currentSizeIdentifier = ADSizeIdentifier.Portrait;
            banner.autoPosition = ADPosition.Bottom;
            // 960 pixels at scale 2 are 480 points; the banner is 50 high.
            Assert.AreEqual(new Vector2(0, 430), banner.position);
            banner.autoPosition = ADPosition.Top;
            Assert.AreEqual(new Vector2(0, 20), banner.position);

            DeviceKitHost.DeliverAdEvent(kBannerEvent + "load\"}");
            banner.Show();
            banner.autoSize = true;
            DeviceKitHost.Rotate(3);
            // Landscape: the landscape size, and the status bar's width.
            Assert.AreEqual(ADSizeIdentifier.Landscape, banner.currentSizeIdentifier);
            Assert.AreEqual(new Vector2(0, 320), banner.position);
            Assert.IsTrue(banner.visible);
            // Hidden by the script after the rotation: a layout change shows
            // it again, as it was showing when the rotation began.
            banner.Hide();
            banner.autoSize = true;
            Assert.IsTrue(banner.visible);
            DeviceKitHost.Rotate(1);
            banner.position = new Vector2(5, 6);
            Assert.AreEqual(new Vector2(5, 6), banner.position);
            banner.autoPosition = ADPosition.Manual;
            Assert.AreEqual(new Vector2(5, 6), banner.position);
        }

        [Test]
        public void AnInterstitialPresentsOnceAndPausesUntilItUnloads()
        {
            Reset(kAds);
            ADInterstitialAd ad = new ADInterstitialAd();
            Assert.IsFalse(ad.Present());
            DeviceKitHost.DeliverAdEvent(kInterstitialEvent + "load\"}");
            Assert.IsTrue(ad.loaded);
            Assert.IsFalse(ad.visible);
            Assert.IsTrue(ad.Present());
            Assert.IsTrue(ad.visible);
            Assert.IsTrue(DeviceKitHost.AdPaused());
            Assert.IsTrue(ad.Present());
            DeviceKitHost.DeliverAdEvent(kInterstitialEvent + "unload\"}");
            Assert.IsFalse(DeviceKitHost.AdPaused());
            Assert.IsFalse(ad.visible);
            DeviceKitHost.DeliverAdEvent(kInterstitialEvent + "fail\", \"code\": 5, \"reason\": \"throttled\"}");
            Assert.AreEqual(5, ad.error.code);
            Assert.AreEqual("throttled", ad.error.reason);
        }

        [Test]
        public void ScriptedEventsComeWithTheirTime()
        {
            Reset("{\"ads\": {\"banner\": true, \"script\": [{\"time\": 1, \"target\": \"banner\", \"event\": \"load\"}]}}");
            DeviceKitHost.Frame(10.0);
            ADBannerView banner = new ADBannerView();
            DeviceKitHost.Frame(10.5);
            Assert.IsFalse(banner.loaded);
            DeviceKitHost.Frame(11.0);
            Assert.IsTrue(banner.loaded);
        }
    }
}
