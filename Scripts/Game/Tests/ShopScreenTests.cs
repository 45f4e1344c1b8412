using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;

namespace TavroGameTests
{
    /// The shop, the menu bars, the match ticker and the state ticker.
    [TestGroup("ScreenShop")]
    public class ShopScreenTests
    {
        HubFixture hub;
        ScreenFixture f;

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            f = new ScreenFixture();
        }

        [TearDown]
        public void TearDown()
        {
            f.Dispose();
            foreach (string n in new[] { ShopScreen.ScreenName, LobbyMenuBar.ScreenName, DesktopMenuBar.ScreenName, "Ticker",
                                         MenuBarNames.ScreenOf(1), MenuBarNames.ScreenOf(5), HallController.MatchListName })
                ScreenBase.Screens.Remove(n);
            MessageLogic.IsBusy = false;
            MessageLogic.Phase = 0;
            hub.Dispose();
        }

        ShopScreen Shop()
        {
            return ScreenBuilder.Screen<ShopScreen>(f, ShopScreen.ScreenName, go =>
            {
                for (int i = 1; i <= ShopScreen.SlotCount; i++)
                {
                    GameObject slot = ScreenBuilder.Child(go, ShopScreen.SlotPrefix + i);
                    foreach (string n in new[] { "Amount", "Bonus", "Level Note", "Level", "Tag" }) ScreenBuilder.Label(slot, n);
                    ScreenBuilder.Label(ScreenBuilder.Child(slot, "Buy"), "Price");
                    ScreenBuilder.Sprite(slot, "Back");
                    ScreenBuilder.Sprite(slot, "Frame");
                }
                foreach (string n in new[] { "Prev", "Next", "Close", "Link" }) ScreenBuilder.Child(go, n);
                ScreenBuilder.Label(go, "Page");
            });
        }

        static InputInfo Product(int id, int level = 0, int bonusKind = 0, long bonus = 0, long amount = 100, int tag = 0)
        {
            return new InputInfo { number = id, byteA = level, byteB = bonusKind, valueA = bonus, valueB = amount, byteC = tag };
        }

        static List<InputInfo> Products(int n)
        {
            List<InputInfo> list = new List<InputInfo>();
            for (int i = 1; i <= n; i++) list.Add(Product(i));
            return list;
        }

        [Test]
        public void AmountsInTheirLargestUnit()
        {
            string u4 = TextTable.Lookup(TextTable.TextList3, 4), u8 = TextTable.Lookup(TextTable.TextList3, 8);
            var cases = new[]
            {
                new { v = 0L, text = "" }, new { v = -5L, text = "" }, new { v = 9999L, text = "9999" },
                new { v = 10000L, text = "1" + u4 }, new { v = 15000L, text = "1" + u4 },
                new { v = 99999999L, text = "9999" + u4 }, new { v = 100000000L, text = "1" + u8 },
                new { v = 123456789L, text = "1" + u8 },
            };
            foreach (var c in cases) Assert.AreEqual(c.text, ShopScreen.FormatAmount(c.v), "amount " + c.v);
            Assert.AreEqual(TextTable.Field(153), ShopScreen.TagText(9));
            Assert.AreEqual(TextTable.Field(158), ShopScreen.TagText(5));
        }

        [Test]
        public void ASlotNamesTheGoldInTheUnitsOfTheTextTable()
        {
            // The servers' first product: 6 yuan for 60000 gold at a rate of
            // 50, which the store's sheet and the payment notice call 3万金币.
            ShopScreen shop = Shop();
            MessageLogic.RatePercentA = 50;
            shop.SetProducts(new List<InputInfo> { Product(6, 0, 0, 0, 60000), Product(588, 5, 1, 150, 500000000) });
            Assert.AreEqual("3万金币", shop.amountLabels[0].Text);
            Assert.AreEqual("6元", shop.priceLabels[0].Text);
            Assert.AreEqual("2亿金币", shop.amountLabels[1].Text);
        }

        [Test]
        public void ProductsPagesAndSlots()
        {
            ShopScreen shop = Shop();
            Assert.AreEqual(0, shop.PageCount(), "no pages before the slots are built");
            int[] pages = { 1, 1, 1, 1, 2, 2, 2 };
            for (int n = 0; n <= 6; n++)
            {
                shop.SetProducts(Products(n));
                Assert.AreEqual(pages[n], shop.PageCount(), n + " products");
            }
            shop.SetProducts(Products(4));
            shop.ApplyVisibility(true, false);
            shop.SetPage(1);
            for (int i = 0; i < 6; i++) Assert.AreEqual(i == 3, shop.slots[i].active, "page 1, slot " + i);
            shop.SetPage(0);
            for (int i = 0; i < 6; i++) Assert.AreEqual(i < 3, shop.slots[i].active, "page 0, slot " + i);
            Assert.AreEqual("1/2", shop.pageLabel.Text);

            // Bonus, level and price texts.
            MessageLogic.RatePercentB = 50;
            shop.SetProducts(new List<InputInfo> { Product(3, 7, 2, 30000, 20000), Product(4, 30, 0, 30000) });
            Assert.AreEqual(TextTable.Field(151) + "15000" + TextTable.Lookup(TextTable.TextList1, 2), shop.bonusLabels[0].Text);
            Assert.AreEqual(TextTable.Field(151) + "1" + TextTable.Lookup(TextTable.TextList3, 4) + TextTable.Lookup(TextTable.TextList1, 0),
                            shop.bonusLabels[1].Text);
            Assert.AreEqual(Player.TierName(7) + "3" + TextTable.Field(150), shop.levelLabels[0].Text);
            Assert.AreEqual(TextTable.Lookup(TextTable.TierNames, 5) + "1" + TextTable.Field(150), shop.levelLabels[1].Text);
            Assert.AreEqual("3" + TextTable.Field(149), shop.priceLabels[0].Text);

            // The press darkens the slot.
            ScreenBuilder.Press(shop.slots[0], true);
            Assert.AreEqual(ShopScreen.PressedColour, shop.slotWidgets[0, 0].GetColor());
            ScreenBuilder.Press(shop.slots[0], false);
            Assert.AreEqual(ShopScreen.NormalColour, shop.slotWidgets[0, 1].GetColor());
        }

        [Test]
        public void TheSignInAnswerFillsTheShopOnceAndCapsItAtSix()
        {
            ShopScreen shop = Shop();
            string log = HubFixture.Log(() => MessageLogic_RaiseProducts(Products(8)));
            Assert.AreEqual(6, shop.products.Count, "the first six products");
            Assert.AreEqual(6, shop.itemCount);
            Assert.IsTrue(log.Contains("8 products"), "the rest is logged: " + log);
            MessageLogic_RaiseProducts(Products(2));
            Assert.AreEqual(6, shop.products.Count, "only the first list is taken");

            // A buy button asks the hub for the product's purchase.
            MessageLogic.Account.loggedIn = true;
            string bought = HubFixture.Log(() => ScreenBuilder.Click(shop.buyButtons[1]));
            Assert.IsTrue(bought.Contains("ShopScreen: buying product 2"), bought);
            // The screen keeps no record of the requests, which would grow for the whole run.
            foreach (System.Reflection.FieldInfo f in typeof(ShopScreen).GetFields(System.Reflection.BindingFlags.Instance |
                     System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.NonPublic))
                Assert.IsFalse(f.FieldType == typeof(List<int>), "a list of requests: " + f.Name);
        }

        static void MessageLogic_RaiseProducts(List<InputInfo> list)
        {
            System.Reflection.FieldInfo field = typeof(MessageLogic).GetField("OnMsg1x1A",
                System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic);
            Delegate handlers = (Delegate)field.GetValue(null);
            if (handlers != null) handlers.DynamicInvoke(list);
        }

        GameObject MenuBar<T>(string name, out T bar) where T : ScreenBase
        {
            GameObject barObject = null;
            bar = ScreenBuilder.Screen<T>(f, name, go =>
            {
                GameObject handle = ScreenBuilder.Child(go, MenuBarNames.Handle);
                handle.AddComponent<PutAwayRecorder>();
                barObject = ScreenBuilder.Child(go, MenuBarNames.Bar);
                for (int i = 1; i <= 9; i++) ScreenBuilder.Child(barObject, MenuBarNames.ButtonPrefix + i);
                ScreenBuilder.Child(barObject, MenuBarNames.Quit);
            });
            return barObject;
        }

        [Test]
        public void TheLobbyMenuBarTogglesRelaysAndPutsItselfAway()
        {
            PlainScreen first = ScreenBuilder.Screen<PlainScreen>(f, MenuBarNames.ScreenOf(1), null);
            PlainScreen fifth = ScreenBuilder.Screen<PlainScreen>(f, MenuBarNames.ScreenOf(5), null);
            LobbyMenuBar bar;
            GameObject barObject = MenuBar(LobbyMenuBar.ScreenName, out bar);
            Assert.IsFalse(bar.handle.active, "the handle waits for the lobby");
            List<bool> relays = new List<bool>();
            MessageLogic.OnRelayB += relays.Add;

            ScreenBuilder.Click(bar.button1);
            Assert.IsFalse(first.isShown, "outside the lobby button 1 does nothing");
            Assert.AreEqual(10, bar.idleSeconds);
            ScreenBuilder.Click(bar.button5);
            Assert.IsTrue(fifth.isShown, "button 5 works outside the lobby");

            MessageLogic.Phase = 3;
            ScreenBuilder.Click(bar.button1);
            Assert.IsTrue(first.isShown);
            ScreenBuilder.Click(bar.button1);
            Assert.IsFalse(first.isShown, "a toggle");
            for (int i = 0; i < 3; i++) ScreenBuilder.Click(bar.button7);
            Assert.AreEqual("True,False,True", string.Join(",", relays.ConvertAll(b => b.ToString()).ToArray()));

            MessageLogic.FeatureFlagA = MessageLogic.FeatureFlagB = true;
            RaiseLobbyEntered();
            Assert.IsTrue(bar.handle.active);
            Assert.IsFalse(bar.button3.active || bar.button6.active || bar.button8.active, "the login flags hide 3, 6 and 8");

            barObject.transform.localPosition = new Vector3(0f, -50f, 0f);
            bar.idleSeconds = 2;
            hub.RunSeconds(3f);
            Assert.AreEqual(1, bar.handle.GetComponent<PutAwayRecorder>().calls, "put away once at 0 with the bar out");
            ScreenBuilder.Press(bar.button2, true);
            Assert.AreEqual(10, bar.idleSeconds, "a press keeps the bar out");
            barObject.transform.localPosition = new Vector3(0f, 0f, 0f);
            bar.idleSeconds = 1;
            hub.RunSeconds(2f);
            Assert.AreEqual(1, bar.handle.GetComponent<PutAwayRecorder>().calls, "a bar that is in stays");
        }

        // The lobby entry answer as the hub raises it.
        static void RaiseLobbyEntered()
        {
            System.Reflection.FieldInfo field = typeof(MessageLogic).GetField("OnMsg2x1",
                System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic);
            Delegate handlers = (Delegate)field.GetValue(null);
            if (handlers != null) handlers.DynamicInvoke(1, GameState.seats[0]);
        }

        /// The hall level loaded again after a table hand makes a new bar
        /// while the player is in the lobby already: no lobby entry comes,
        /// and the handle shows at once.
        [Test]
        public void AMenuBarMadeInTheLobbyShowsItsHandleAtOnce()
        {
            MessageLogic.Phase = 3;
            LobbyMenuBar bar;
            GameObject barObject = MenuBar(LobbyMenuBar.ScreenName, out bar);
            Assert.IsTrue(bar.handle.active, "the handle of a bar made in the lobby");
            barObject.transform.localPosition = new Vector3(0f, -50f, 0f);
            bar.idleSeconds = 1;
            hub.RunSeconds(2f);
            Assert.AreEqual(1, bar.handle.GetComponent<PutAwayRecorder>().calls, "its idle count runs");
        }

        [Test]
        public void TheDesktopBarHidesItsHandleOnTheDevice()
        {
            DesktopMenuBar bar;
            MenuBar(DesktopMenuBar.ScreenName, out bar);
            Assert.IsFalse(bar.handle.active);
            Assert.IsNull(bar.button1, "nothing is wired on the device");
        }

        [Test]
        public void TheStateTickerAlternatesEveryFiveSeconds()
        {
            StateTicker ticker = ScreenBuilder.Screen<StateTicker>(f, "Ticker", go =>
                ScreenBuilder.Label(ScreenBuilder.Child(go, StateTicker.RootName), StateTicker.LabelName, "本局奖励{n}"));
            Assert.IsFalse(ticker.Shown);
            hub.Frames(1);
            GameState.tableActive = 1;
            GameState.tableValueB = 300;
            GameState.tableValueC = 7;
            ticker.OnStateEvent(1, "");
            Assert.IsTrue(ticker.Shown);
            Assert.AreEqual("本局奖励300", ticker.tickerLabel.Text);
            hub.RunSeconds(5f);
            Assert.AreEqual(TextTable.Field(36) + StateTicker.Separator + "7", ticker.tickerLabel.Text);
            hub.RunSeconds(5f);
            Assert.AreEqual("本局奖励300", ticker.tickerLabel.Text);
            ticker.OnStateEvent(2, "");
            ticker.OnStateEvent(5, "");
            Assert.IsTrue(ticker.Shown, "codes 2 and 5 change nothing");
            ticker.OnStateEvent(4, "");
            Assert.IsFalse(ticker.Shown);
            GameState.tableActive = 0;
            ticker.OnStateEvent(1, "");
            Assert.IsFalse(ticker.Shown, "no purchase value keeps it hidden");
            // A seat at a numbered table (whose kind is the same value) shows nothing in the hall.
            GameState.tableActive = 1;
            GameState.tableNumber = 1;
            try
            {
                ticker.OnStateEvent(1, "");
                Assert.IsFalse(ticker.Shown, "a table's seat answer");
            }
            finally
            {
                GameState.tableNumber = 0;
            }
        }
    }

    /// The handle's receiver of the put-away message.
    public class PutAwayRecorder : MonoBehaviour
    {
        public int calls;
        void PutAway() { calls++; }
    }

    [TestGroup("ScreenShopDesktop")]
    public class DesktopMenuBarTests
    {
        ScreenFixture f;

        [SetUp] public void SetUp() { f = new ScreenFixture(); }

        [TearDown]
        public void TearDown()
        {
            f.Dispose();
            ScreenBase.Screens.Remove(DesktopMenuBar.ScreenName);
            ScreenBase.Screens.Remove(HallController.MatchListName);
            NetDataCache.ClearAll();
            MessageLogic.Phase = 0;
        }

        /// As on the device: a bar made in the lobby (after a table hand)
        /// shows its handle without a new lobby entry; before it, not.
        [Test]
        public void TheDesktopBarMadeInTheLobbyShowsItsHandleAtOnce()
        {
            foreach (int phase in new[] { 2, 3 })
            {
                MessageLogic.Phase = phase;
                ScreenBase.Screens.Remove(DesktopMenuBar.ScreenName);
                DesktopMenuBar bar = ScreenBuilder.Screen<DesktopMenuBar>(f, DesktopMenuBar.ScreenName, go =>
                {
                    ScreenBuilder.Child(go, MenuBarNames.Handle);
                    GameObject b = ScreenBuilder.Child(go, MenuBarNames.Bar);
                    for (int i = 1; i <= 7; i++) ScreenBuilder.Child(b, MenuBarNames.ButtonPrefix + i);
                });
                Assert.AreEqual(phase == 3, bar.handle.active, "phase " + phase);
            }
        }

        [Test]
        public void TheDesktopBarOutSlidesAwayAfterTenIdleSecondsAndABarInStays()
        {
            MessageLogic.Phase = 3;
            DesktopMenuBar bar = ScreenBuilder.Screen<DesktopMenuBar>(f, DesktopMenuBar.ScreenName, go =>
            {
                ScreenBuilder.Child(go, MenuBarNames.Handle).AddComponent<PutAwayRecorder>();
                GameObject b = ScreenBuilder.Child(go, MenuBarNames.Bar);
                for (int i = 1; i <= 7; i++) ScreenBuilder.Child(b, MenuBarNames.ButtonPrefix + i);
            });
            PutAwayRecorder recorder = bar.handle.GetComponent<PutAwayRecorder>();
            Transform strip = bar.button7.transform.parent;
            // bar's height, seconds idle after a press, put-away messages then
            object[][] cases =
            {
                new object[] { 48f, 9.5f, 0 },
                new object[] { 48f, 10.5f, 1 },
                new object[] { 48f, 25f, 1 },
                new object[] { 0f, 12f, 0 },
            };
            foreach (object[] c in cases)
            {
                recorder.calls = 0;
                strip.localPosition = new Vector3(0f, (float)c[0], 0f);
                ScreenBuilder.Press(bar.button3, true);
                BehaviourHost.RunFrames(Mathf.RoundToInteger((float)c[1] / 0.25f), 0.25f);
                Assert.AreEqual((int)c[2], recorder.calls, "bar at " + c[0] + ", " + c[1] + " s idle");
            }
        }

        [Test]
        public void TheDesktopBarTogglesAndRelays()
        {
            Assert.AreEqual(13, (int)Application.platform);
            MatchListScreen list = ScreenBuilder.Screen<MatchListScreen>(f, HallController.MatchListName, null);
            DesktopMenuBar bar = ScreenBuilder.Screen<DesktopMenuBar>(f, DesktopMenuBar.ScreenName, go =>
            {
                ScreenBuilder.Child(go, MenuBarNames.Handle).AddComponent<PutAwayRecorder>();
                GameObject b = ScreenBuilder.Child(go, MenuBarNames.Bar);
                for (int i = 1; i <= 7; i++) ScreenBuilder.Child(b, MenuBarNames.ButtonPrefix + i);
            });
            ScreenBuilder.Press(bar.button2, true);
            ScreenBuilder.Click(bar.button2);
            Assert.IsFalse(list.isShown, "no matches: nothing opens");
            Assert.AreEqual(10, bar.idleSeconds, "the press counts");
            bar.idleSeconds = 0;
            ScreenBuilder.Click(bar.button2);
            Assert.AreEqual(0, bar.idleSeconds, "a click alone does not");
            List<bool> relays = new List<bool>();
            MessageLogic.OnRelayB += relays.Add;
            for (int i = 0; i < 3; i++) ScreenBuilder.Click(bar.button7);
            MessageLogic.OnRelayB -= relays.Add;
            Assert.AreEqual("True,False,True", string.Join(",", relays.ConvertAll(v => v.ToString()).ToArray()));
        }
    }
}
