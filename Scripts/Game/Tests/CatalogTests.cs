using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using WidgetTests;

namespace TavroGameTests
{
    /// The web catalogue against the loopback web services: documents,
    /// pictures, signed purchases and the payment profile.
    [TestGroup("ScreenCatalog")]
    public class CatalogTests
    {
        HubFixture hub;
        WebServices web;

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            web = hub.Own(new WebServices());
            web.Clock = () => 1700000000;
            DownloadHelper.Reset();
            DownloadHelper.Host = hub.Hub;
            MessageLogic.ServerClock = 1700000000;
            MessageLogic.Account.displayUserId = 4321;
            MessageLogic.Account.loginKind = 7;
            GameConfigTable.PurchaseAddresses = new[] { web.Address(WebServices.ShopPurchasePath) };
            GameConfigTable.ProfileAddresses = new[] { web.Address(WebServices.ShopProfilePath) };
        }

        [TearDown]
        public void TearDown()
        {
            DownloadHelper.Reset();
            DownloadHelper.Host = null;
            GameConfigTable.CatalogAddresses = GameConfigTable.PurchaseAddresses = GameConfigTable.ProfileAddresses = new string[0];
            hub.Dispose();
        }

        static string Item(int n, int id, int list, int currency = 0, string featured = null, string order = null, int price = 100)
        {
            return "<item" + n + " id=\"" + id + "\" name=\"物品" + id + "\" picture=\"p" + id + ".png\" description=\"说明\" currency=\"" +
                   currency + "\" price=\"" + price + "\" payment=\"0\" list=\"" + list + "\"" +
                   (featured != null ? " featured=\"" + featured + "\"" : "") + (order != null ? " order=\"" + order + "\"" : "") + "/>";
        }

        static string Catalog(string servers, params string[] items)
        {
            return "<catalog>" + servers + "<items count=\"" + items.Length + "\">" + string.Join("", items) + "</items></catalog>";
        }

        const string ThreeServers = "<servers count=\"3\"><server1 address=\"http://a/\"/><server2 address=\"http://b/\"/><server3 address=\"http://c/\"/></servers>";

        static List<int> Ids(int list)
        {
            return DownloadHelper.ItemLists[list].ConvertAll(i => i.itemId);
        }

        static string Join(List<int> ids) { return string.Join(",", ids.ConvertAll(i => i.ToString()).ToArray()); }

        [Test]
        public void ListsFeaturedItemsAndSorting()
        {
            Assert.IsTrue(DownloadHelper.ReadCatalog(Catalog(ThreeServers,
                Item(1, 11, 2, 0, "5"), Item(2, 12, 0, 1, "3"), Item(3, 13, 2, 0, "", "9"), Item(4, 14, 2, 0, null, "4"),
                Item(5, 15, 1))));
            Assert.IsTrue(DownloadHelper.CatalogLoaded);
            Assert.IsTrue(Array.IndexOf(new[] { "http://a/", "http://b/", "http://c/" }, CatalogItem.ImageBase) >= 0, CatalogItem.ImageBase);
            Assert.AreEqual("11,12,12", Join(Ids(0)), "featured first, highest rank first; a featured item of list 0 twice");
            Assert.AreEqual("13,14,11", Join(Ids(2)), "by order rank; empty ranks are 0");
            Assert.AreEqual("15", Join(Ids(1)));
            // The hub's web item list: the same items in the catalogue's order,
            // which the item buy screen offers.
            Assert.AreEqual("11,12,13,14,15", string.Join(",", WebRequests.Items.ConvertAll(i => i.id.ToString()).ToArray()));
            Assert.AreEqual("物品12", WebRequests.Items[1].name);
            Assert.AreEqual(1, WebRequests.Items[1].currencyKind);
            Assert.IsTrue(WebRequests.Items[0].available && WebRequests.Items[0].maxQuantity > 1);
            DownloadHelper.Reset();
            Assert.AreEqual(0, WebRequests.Items.Count, "a new session starts without");
        }

        [Test]
        public void BadServerCountsAndItemsAreRefusedWithAnError()
        {
            var servers = new[] { "", "<servers count=\"0\"/>", "<servers count=\"-2\"/>", "<servers count=\"x\"/>" };
            foreach (string s in servers)
            {
                DownloadHelper.Reset();
                CatalogItem.ImageBase = "old";
                string log = HubFixture.Log(() => DownloadHelper.ReadCatalog(Catalog(s, Item(1, 1, 1))));
                Assert.AreEqual("", CatalogItem.ImageBase, "no image base for " + s);
                Assert.IsTrue(log.Contains("no image server"), log);
                Assert.AreEqual("1", Join(Ids(1)), "the items still load");
            }
            DownloadHelper.Reset();
            string skipped = HubFixture.Log(() => DownloadHelper.ReadCatalog(Catalog(ThreeServers,
                Item(1, 1, 4), Item(2, 2, -1), Item(3, 3, 1, 8), Item(4, 4, 1, -1), Item(5, 5, 3, 7))));
            Assert.AreEqual("5", Join(Ids(3)));
            Assert.AreEqual(0, Ids(0).Count + Ids(1).Count + Ids(2).Count);
            Assert.IsTrue(skipped.Contains("item 1 ") && skipped.Contains("item 4 "), skipped);
            string broken = HubFixture.Log(() => Assert.IsFalse(DownloadHelper.ReadCatalog("<catalog><items")));
            Assert.IsTrue(broken.Contains("cannot be read"), broken);
        }

        [Test]
        public void TheCatalogueTriesThreeOfItsFourAddresses()
        {
            string[] bases = { web.Address("/shop/a/"), web.Address("/shop/b/"), web.Address("/shop/c/"), web.Address("/shop/d/") };
            GameConfigTable.CatalogAddresses = bases;
            foreach (string b in new[] { "/shop/a/7/catalog.xml", "/shop/b/7/catalog.xml" }) web.Standing(b, WebAnswer.Fail(500));
            web.Standing("/shop/c/7/catalog.xml", WebAnswer.Text(Catalog(ThreeServers, Item(1, 1, 1))));
            web.Standing("/shop/d/7/catalog.xml", WebAnswer.Text(Catalog(ThreeServers, Item(1, 2, 1))));
            bool finished = false;
            hub.Hub.StartCoroutine(Then(DownloadHelper.LoadCatalog(), () => finished = true));
            hub.RunUntil(() => finished, "the catalogue");
            Assert.AreEqual("1", Join(Ids(1)), "the third address answered");

            web.Standing("/shop/c/7/catalog.xml", WebAnswer.Fail(500));
            finished = false;
            hub.Hub.StartCoroutine(Then(DownloadHelper.LoadCatalog(), () => finished = true));
            hub.RunUntil(() => finished, "the failed catalogue");
            Assert.AreEqual(0, Ids(1).Count, "the fourth address is never asked");
            Assert.AreEqual(0, web.Received.FindAll(r => r.Path.StartsWith("/shop/d/")).Count);
        }

        static System.Collections.IEnumerator Then(System.Collections.IEnumerator routine, Action after)
        {
            while (routine.MoveNext()) yield return routine.Current;
            after();
        }

        [Test]
        public void OnlyAPictureOfThePlaceholdersSizeIsNoPicture()
        {
            // (answer bytes, whether the item gets its icon): real pictures a
            // byte either side of the placeholder's size are pictures.
            var cases = new[]
            {
                new { bytes = DownloadHelper.PlaceholderBytes - 1, icon = true },
                new { bytes = DownloadHelper.PlaceholderBytes, icon = false },
                new { bytes = DownloadHelper.PlaceholderBytes + 1, icon = true },
            };
            CatalogItem.ImageBase = web.Address("/shop/img/");
            foreach (var c in cases)
            {
                string name = "p" + c.bytes + ".png";
                byte[] picture = ShopCatalog.PngOfSize(c.bytes, 200, 80, 40);
                Assert.AreEqual(c.bytes, picture.Length);
                web.Standing("/shop/img/" + name, WebAnswer.Binary(picture));
                CatalogItem item = new CatalogItem { picturePath = name };
                int raised = 0;
                Action<CatalogItem> onIcon = i => { if (i == item) raised++; };
                DownloadHelper.IconLoaded += onIcon;
                int before = web.Received.Count;
                DownloadHelper.RequestIcon(item);
                hub.RunUntil(() => web.Received.Count == before + 1, "the picture request of " + c.bytes + " bytes");
                hub.RunFor(200);
                DownloadHelper.IconLoaded -= onIcon;
                Assert.AreEqual(c.icon, item.icon != null, c.bytes + " bytes");
                Assert.AreEqual(c.icon ? 1 : 0, raised, c.bytes + " bytes");
                if (c.icon)
                {
                    Assert.AreEqual(16, item.icon.width, c.bytes + " bytes");
                    Assert.AreEqual(16, item.icon.height, c.bytes + " bytes");
                }
            }
        }

        [Test]
        public void PurchasesAreSignedAndAlwaysAnswered()
        {
            DownloadHelper.Profile[0] = "13800000000";
            DownloadHelper.Profile[3] = "100000";
            CatalogItem item = new CatalogItem { itemId = 77, price = 10 };
            var cases = new[]
            {
                new { answer = WebAnswer.Text("<result code=\"3\" amount=\"1200\"/>"), code = 3 },
                new { answer = WebAnswer.Text("<result code=\"2\" amount=\"5\"/>"), code = 2 },
                new { answer = WebAnswer.Fail(500), code = -1 },
                new { answer = WebAnswer.Text("<result code=\"x\"/>"), code = -1 },
                new { answer = WebAnswer.Text("not xml"), code = -1 },
            };
            foreach (var c in cases)
            {
                web.Script(WebServices.ShopPurchasePath, c.answer);
                int? got = null;
                DownloadHelper.Purchase(item, code => got = code);
                hub.RunUntil(() => got.HasValue, "the purchase callback");
                Assert.AreEqual(c.code, got.Value, c.answer.Body);
                // A second later: the services take each signed form once.
                MessageLogic.ServerClock++;
            }
            Assert.AreEqual(1200L, GameState.seats[0].GetAmount(DownloadHelper.BalanceKind), "code 3 sets the balance");
            Assert.AreEqual("", web.Refusals);
            WebServiceRequest first = web.Received[0];
            Assert.AreEqual("user,item,p1,p2,p3,p4,p5,p6,time,sign", first.FieldNames());
            Assert.AreEqual("4321", first.Field("user"));
            Assert.AreEqual("77", first.Field("item"));
            Assert.AreEqual("1700000000", first.Field("time"));
        }

        [Test]
        public void SignedFormsWithATimeFarFromTheServicesClockAreRefused()
        {
            // (the client's clock, whether the purchase form is taken); the
            // services' clock is 1700000000 and a form may be 300 s off.
            var cases = new[]
            {
                new { clock = 1700000000, taken = true }, new { clock = 1700000000 - 300, taken = true },
                new { clock = 1700000000 + 300, taken = true }, new { clock = 1, taken = false },
                new { clock = 1700000000 + 301, taken = false }, new { clock = 1700000000 - 3600, taken = false },
            };
            CatalogItem item = new CatalogItem { itemId = 77, price = 10 };
            web.Standing(WebServices.ShopPurchasePath, WebAnswer.Text("<result code=\"2\" amount=\"5\"/>"));
            foreach (var c in cases)
            {
                MessageLogic.ServerClock = c.clock;
                int before = web.Refusals.Length;
                int? got = null;
                DownloadHelper.Purchase(item, code => got = code);
                hub.RunUntil(() => got.HasValue, "the purchase callback");
                Assert.AreEqual(c.taken ? 2 : -1, got.Value, "clock " + c.clock);
                Assert.AreEqual(c.taken, web.Refusals.Length == before, "clock " + c.clock + ": " + web.Refusals);
            }
            Assert.IsTrue(web.Refusals.Contains("the time 1 is too far from the clock 1700000000"), web.Refusals);
            // The profile form's time is checked the same way.
            MessageLogic.ServerClock = 1000;
            web.Script(WebServices.ShopProfilePath, WebAnswer.Text("<result code=\"1\" p1=\"a\"/>"));
            DownloadHelper.LoadProfile();
            hub.RunUntil(() => web.ReceivedAt(WebServices.ShopProfilePath).Count == 1, "the profile request");
            hub.RunFor(100);
            Assert.IsTrue(web.Refusals.Contains(WebServices.ShopProfilePath + ": the time 1000 is too far"), web.Refusals);
            Assert.AreEqual("", DownloadHelper.Profile[0], "a refused profile fills nothing");
        }

        [Test]
        public void TheProfileAnswerFillsTheProfile()
        {
            web.Script(WebServices.ShopProfilePath,
                WebAnswer.Text("<result code=\"1\" p1=\"a\" p2=\"b\" p3=\"c\" p4=\"d\" p5=\"e\" p6=\"f\"/>"));
            DownloadHelper.LoadProfile();
            hub.RunUntil(() => DownloadHelper.Profile[5] == "f", "the profile");
            Assert.AreEqual("a,b,c,d,e,f", string.Join(",", DownloadHelper.Profile.texts));
            Assert.AreEqual("", web.Refusals);
        }

        [Test]
        public void AnAnswerWithoutABundleClearsTheAtlas()
        {
            web.Standing("/shop/atlas.bundle", WebAnswer.Binary(System.Text.Encoding.ASCII.GetBytes("no bundle here")));
            WWW finished = null;
            string log = HubFixture.Log(() =>
            {
                BundleLoader.StartBundleLoad(web.Address("/shop/atlas.bundle"), hub.Hub, w => finished = w);
                hub.RunUntil(() => finished != null, "the bundle callback");
            });
            Assert.IsNull(BundleLoader.LoadedAtlas);
            Assert.IsTrue(log.Contains("carries no bundle"), log);
            SpriteAtlas atlas;
            Assert.IsNull(BundleLoader.GetBundleSprite(3, out atlas));
            Assert.IsNull(atlas);
        }

        [Test]
        public void PaymentKindsNameTheMissingForm()
        {
            var cases = new[]
            {
                new { kind = 3, set = new[] { 4 }, form = 3 }, new { kind = 3, set = new[] { 2, 3, 4, 5 }, form = 0 },
                new { kind = 1, set = new[] { 0 }, form = 1 }, new { kind = 1, set = new[] { 1 }, form = 0 },
                new { kind = 2, set = new int[0], form = 2 }, new { kind = 0, set = new int[0], form = 0 },
                new { kind = 9, set = new int[0], form = -1 },
            };
            foreach (var c in cases)
            {
                DownloadHelper.Profile = new PaymentProfile();
                foreach (int i in c.set) DownloadHelper.Profile[i] = "x";
                Assert.AreEqual(c.form, DownloadHelper.PaymentKind(new CatalogItem { paymentKind = c.kind }),
                                "kind " + c.kind + " with " + c.set.Length + " texts");
            }
            Assert.AreEqual(TextTable.Field(110), DownloadHelper.PriceText(new CatalogItem { price = 0 }));
            Assert.IsFalse(DownloadHelper.IsUnaffordable(new CatalogItem { currencyKind = 9, price = 5 }, GameState.seats[0]));
        }
    }

    /// The data build's badge bundle, served by the web service and loaded
    /// by the hub at its start as a desktop player does.
    [TestGroup("ScreenCatalogDesktop")]
    public class CatalogBundleTests
    {
        const string BundleFile = "badges.tavro3d";

        [Test]
        public void TheHubLoadsTheServedBundleAndItsNumberedSprites()
        {
            Assert.IsFalse(Player.IsMobileOrEditorPlatform(), "a desktop platform code");
            // The data folder holds the bundle beside the game's assemblies' "Managed".
            string managed = Path.GetDirectoryName(typeof(MessageLogic).Assembly.Location);
            byte[] bundle = File.ReadAllBytes(Path.Combine(Path.GetDirectoryName(managed), BundleFile));
            // The bundle's atlas names its script and shader in the data
            // files, which the host then finds as the player does.
            Assert.IsTrue(WidgetHost.OfferScene("level3", "Bundle Test Shared Files"));
            var saved = new Dictionary<System.Reflection.FieldInfo, object>();
            foreach (var f in typeof(GameConfigTable).GetFields(System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.Public))
                if (!f.IsLiteral && !f.IsInitOnly) saved[f] = f.GetValue(null);
            using (WebServices web = new WebServices())
            {
                web.Standing(ShopCatalog.BundlePath, WebAnswer.Binary(bundle));
                BundleLoader.LoadedAtlas = null;
                HubFixture hub = null;
                string log = HubFixture.Log(() =>
                {
                    // The addresses as the launcher's web service gives them.
                    hub = new HubFixture(() => Assert.IsTrue(ServerSettings.Apply(null, web.Address(""))));
                    hub.RunUntil(() => web.ReceivedAt(ShopCatalog.BundlePath).Count == 1, "the bundle's request");
                    for (int i = 0; i < 400 && BundleLoader.LoadedAtlas == null; i++) hub.RunFor(10);
                });
                try
                {
                    Assert.IsNotNull(BundleLoader.LoadedAtlas, log);
                    Assert.AreEqual(1, web.ReceivedAt(ShopCatalog.BundlePath).Count, log);
                    Assert.IsTrue(log.Contains("BundleLoader: the atlas of " + web.Address(ShopCatalog.BundlePath) + " holds 4 sprites"), log);
                    for (int number = 1; number <= 4; number++)
                    {
                        SpriteAtlas atlas;
                        AtlasSprite sprite = BundleLoader.GetBundleSprite(number, out atlas);
                        Assert.IsNotNull(sprite, "sprite " + number);
                        Assert.AreEqual(number.ToString(), sprite.spriteName);
                        Assert.IsTrue(atlas == BundleLoader.LoadedAtlas, "the atlas of sprite " + number);
                        Assert.AreEqual(48f, sprite.frameRect.width, "sprite " + number);
                    }
                    Texture texture = BundleLoader.LoadedAtlas.Texture;
                    Assert.IsNotNull(texture, "the atlas's material and texture come with the bundle");
                    Assert.IsTrue(texture.width >= 96 && texture.height >= 96, texture.width + "x" + texture.height);
                    SpriteAtlas none;
                    Assert.IsNull(BundleLoader.GetBundleSprite(5, out none));
                    Assert.IsTrue(none == BundleLoader.LoadedAtlas, "the atlas is given even for a missing sprite");
                }
                finally
                {
                    BundleLoader.LoadedAtlas = null;
                    if (hub != null) hub.Dispose();
                    foreach (var f in saved) f.Key.SetValue(null, f.Value);
                }
            }
        }
    }
}
