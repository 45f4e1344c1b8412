using System;
using System.Collections.Generic;
using System.Text;
using TavroEngine;
using TavroTest;
using TavroTestServer;

namespace TavroGameTests
{
    /// A lobby run against the scripted game server: the match list arrives,
    /// the player opens it from the menu bar, signs up for a match and buys
    /// a product in the shop through the simulated store; checked by the log.
    [TestGroup("LobbyRun")]
    public class LobbyRunTests
    {
        const int MatchId = 501;

        static byte[] Text(string text, int width)
        {
            byte[] field = new byte[width];
            byte[] bytes = Encoding.UTF8.GetBytes(text);
            Array.Copy(bytes, field, Math.Min(bytes.Length, width));
            return field;
        }

        static WirePacket MatchList(int now)
        {
            BodyWriter b = new BodyWriter().U8(0).U8(1).U8(3).I32(MatchId);
            int[] values = { 7, now - 60, now + 3600, now + 7200, 4, 64, 0, 0, 0 };
            foreach (int v in values) b.I32(v);
            return new WirePacket(2, 20, b.Bytes(Text("周末积分赛", 32)));
        }

        static IEnumerable<WirePacket> Answer(WirePacket request)
        {
            if (request.Command == 2 && request.SubCommand == 21)
            {
                BodyWriter b = new BodyWriter().U8(3).I32(MatchId).I32(0).I32(12).I32(3).Bytes(Text("每周末开放", 100));
                for (int i = 0; i < 7; i++) b.I32(i == 0 ? 100000 : 0);
                for (int i = 0; i < 7; i++) b.I32(i == 0 ? 500 : 0);
                for (int i = 0; i < 7; i++) b.I32(0);
                yield return new WirePacket(2, 21, b.Bytes(5, 3, 1, 1).I32(10).Bytes(Text("", 32)));
            }
            else if (request.Command == 2 && request.SubCommand == 23)
            {
                yield return new WirePacket(2, 23, new BodyWriter().U8(1).U8(1).U8(3).I32(MatchId).I32(0).I32(0));
            }
        }

        [Test]
        public void ListSignUpAndBuy()
        {
            HubFixture hub = new HubFixture();
            ScreenFixture f = new ScreenFixture();
            try
            {
                Run(hub, f);
            }
            finally
            {
                f.Dispose();
                foreach (string n in new[] { HallController.MatchListName, HallController.HallScreenName, ShopScreen.ScreenName,
                                             LobbyMenuBar.ScreenName })
                    ScreenBase.Screens.Remove(n);
                HallController.MatchItemPrefab = null;
                hub.Dispose();
            }
        }

        static void Run(HubFixture hub, ScreenFixture f)
        {
            MessageLogic.ServerClock = 1700000000;
            MessageLogic.Phase = 3;
            MessageLogic.Account.account = "guest";
            MessageLogic.Account.loggedIn = true;
            GameState.seats[0].SetAmount(0, 100000);
            GameObject row = f.Keep(new GameObject("Row"));
            ScreenBuilder.Label(row, "Name");
            row.AddComponent<MatchListItem>();
            HallController.MatchItemPrefab = row;
            MatchListScreen list = ScreenBuilder.Screen<MatchListScreen>(f, HallController.MatchListName, go =>
            {
                ScreenBuilder.Child(go, MatchListScreen.ListRootName);
                for (int i = 1; i <= 3; i++) ScreenBuilder.Child(go, MatchListScreen.TabPrefix + i);
                ScreenBuilder.Child(ScreenBuilder.Child(go, "Detail"), MatchDetailPanel.SignUpName);
            });
            list.transform.Find("Detail").gameObject.AddComponent<MatchDetailPanel>();
            LobbyMenuBar bar = ScreenBuilder.Screen<LobbyMenuBar>(f, LobbyMenuBar.ScreenName, go =>
            {
                GameObject b = ScreenBuilder.Child(go, MenuBarNames.Bar);
                ScreenBuilder.Child(go, MenuBarNames.Handle);
                for (int i = 1; i <= 9; i++) ScreenBuilder.Child(b, MenuBarNames.ButtonPrefix + i);
            });
            ShopScreen shop = ScreenBuilder.Screen<ShopScreen>(f, ShopScreen.ScreenName, go =>
            {
                for (int i = 1; i <= 6; i++) ScreenBuilder.Child(ScreenBuilder.Child(go, ShopScreen.SlotPrefix + i), "Buy");
            });
            HallController hall = f.Object("Hall").AddComponent<HallController>();
            hall.matchItemPrefab = row;

            hub.Frames(1);
            Assert.AreEqual(hall, DownloadHelper.Host, "the hall hosts the catalogue's downloads");
            ScriptedServer server = hub.Connect(new ScriptedServer(
                new ServerScript().Send(MatchList(MessageLogic.ServerClock)).AnswerAll(Answer)));
            string log = HubFixture.Log(() =>
            {
                hub.RunUntil(() => NetDataCache.listsLoaded && NetDataCache.matchesKind3.Count == 1 &&
                                   NetDataCache.matchesKind3[0].description != null, "the match list and its details");
                ScreenBuilder.Click(bar.button2);
                Assert.IsTrue(list.isShown, "the menu bar opened the match list");
                MatchListScreen.SelectTab(MatchListScreen.Tab(1), false);
                Assert.AreEqual(1, MatchListScreen.Items.Count, "the match's row, at " + MessageLogic.ServerClock);
                ScreenBuilder.Click(list.transform.Find("Detail/" + MatchDetailPanel.SignUpName).gameObject);
                hub.RunUntil(() => PanelSwitcher.IsShown, "the sign-up answer");
                PanelSwitcher.Hide();

                List<InputInfo> products = new List<InputInfo> { new InputInfo { number = 18, valueB = 60000 } };
                shop.OnProductsReceived(products);
                ScreenBuilder.Click(shop.buyButtons[0]);
                WebServiceHost.DeliverNativeMessages();
                hub.Frames(2);
            });
            foreach (string expected in new[]
            {
                "MatchListScreen: 1 of 1 matches listed",
                "MatchDetailPanel: sign-up for match " + MatchId + " gives 0",
                "ShopScreen: buying product 18",
                "MessageLogic: purchase answer 18",
            })
                Assert.IsTrue(log.Contains(expected), "the run logs \"" + expected + "\":\n" + log);
            Assert.IsTrue(list.isShown, "the menu bar opened the match list");
            Assert.IsTrue(HubFixture.Requests(server).Contains("2/23"), HubFixture.Requests(server));
            Assert.AreEqual(1, NetDataCache.matchesKind3[0].EntryState, "the match is entered");
            Assert.AreEqual("周末积分赛", MatchDetailPanel.current.DisplayName, "the name without its padding");
        }
    }
}
