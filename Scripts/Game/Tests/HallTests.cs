using System;
using System.Collections.Generic;
using System.Reflection;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// A room list and a match list that record what the hall asks of them.
    public class FakeListScreen : ScreenBase, IRoomListScreen, IMatchListScreen
    {
        public readonly List<string> calls = new List<string>();
        public bool IsInitialised { get { return true; } }
        public void Show(List<RoomType> rooms, Player local) { calls.Add("rooms " + rooms.Count); }
        public void Clear() { calls.Add("clear"); }
        public void Init() { calls.Add("init"); }
        public void Reset() { calls.Add("reset"); }
        public void RemoveExpired(int now) { calls.Add("sweep " + now); }
        public void CreateItem(GameObject prefab, GameMatchInfo match) { calls.Add("item " + match.id); }
    }

    /// The hall on the hub's object with a lobby group of screens; the group
    /// also runs as a desktop player.
    [TestGroup("ScreenHall")]
    public class HallTests
    {
        HubFixture hub;
        ScreenFixture f;
        HallController hall;
        PlainScreen hallScreen, menuBar, outside;
        FakeListScreen rooms, matches;
        GameObject group;

        static readonly string[] FixedNames =
        {
            HallController.HallScreenName, HallController.CompanionScreenName, HallController.RoomListName,
            HallController.MatchListName,
        };

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            f = new ScreenFixture();
            HallController.ResetSession();
            foreach (string name in FixedNames) ScreenBase.Screens.Remove(name);
            group = f.Object("Lobby");
            hallScreen = Named<PlainScreen>(HallController.HallScreenName);
            menuBar = Named<PlainScreen>(HallController.CompanionScreenName);
            rooms = Named<FakeListScreen>(HallController.RoomListName);
            matches = Named<FakeListScreen>(HallController.MatchListName);
            outside = f.Screen<PlainScreen>("Outside");
            hall = f.Object("Hall Controller").AddComponent<HallController>();
            hall.lobbyGroup = group;
            hub.Frames(1);
        }

        [TearDown]
        public void TearDown()
        {
            f.Dispose();
            foreach (string name in FixedNames) ScreenBase.Screens.Remove(name);
            HallController.ResetSession();
            hub.Dispose();
        }

        T Named<T>(string name) where T : ScreenBase
        {
            GameObject go = f.Keep(new GameObject(name));
            T screen = go.AddComponent<T>();
            screen.group = group;
            go.SetActiveRecursively(false);
            return screen;
        }

        // The hub's events as its parsers and timers raise them.
        static void RaiseHubEvent(string name, params object[] arguments)
        {
            FieldInfo field = typeof(MessageLogic).GetField(name, BindingFlags.Static | BindingFlags.NonPublic);
            Delegate handlers = (Delegate)field.GetValue(null);
            if (handlers != null) handlers.DynamicInvoke(arguments);
        }

        [Test]
        public void TheHallShowsTheHallScreenAndHidesTheLobby()
        {
            Assert.AreEqual(hall, HallController.Instance);
            Assert.AreEqual(group, HallController.LobbyGroup);
            Assert.IsTrue(hallScreen.isShown && hallScreen.gameObject.active);
            HallController.SetCompanionVisible(true);
            Assert.IsTrue(menuBar.isShown);
            Assert.IsFalse(hallScreen.isShown, "one screen of the group at a time");
            outside.ApplyVisibility(true, false);
            HallController.HideLobbyScreens();
            Assert.IsFalse(menuBar.isShown || menuBar.gameObject.active);
            Assert.IsTrue(outside.isShown, "a screen outside the lobby stays");
        }

        [Test]
        public void OnTheSignInRoadTheCompanionBarWaitsForTheLobby()
        {
            const string signInName = "Sign In";
            ScreenBase.Screens.Remove(signInName);
            PlainScreen signIn = Named<PlainScreen>(signInName);
            HallController road = f.Object("Sign-in Hall").AddComponent<HallController>();
            road.lobbyGroup = group;
            road.firstScreen = signInName;
            hub.Frames(2);
            try
            {
                Assert.IsTrue(signIn.isShown, "the road begins with the sign-in");
                Assert.IsFalse(HallController.CompanionAllowed);
                // The sign-in screen shown again (返回登录) passes its companion flag on.
                HallController.SetCompanionVisible(true);
                Assert.IsFalse(menuBar.isShown || menuBar.gameObject.active, "no lobby shortcuts before the lobby");
                RaiseHubEvent("OnMsg2x1", 1, GameState.seats[0]);
                Assert.IsTrue(menuBar.isShown, "the bar comes with the hall");
                Assert.IsFalse(signIn.isShown, "the sign-in is closed");
            }
            finally
            {
                ScreenBase.Screens.Remove(signInName);
            }
        }

        [Test]
        public void SignInResultsShowTheirNotices()
        {
            Player local = GameState.seats[0];
            for (int code = 1; code <= 6; code++)
                RaiseHubEvent("OnLoginResult", code, local, "x");
            Assert.IsFalse(PanelSwitcher.IsShown, "codes 1 to 6 are the sign-in screen's");
            RaiseHubEvent("OnLoginResult", 7, local, "请更新");
            Assert.IsTrue(PanelSwitcher.IsShown && PanelSwitcher.IsChoice, "download or quit, off the web player");
            Assert.AreEqual("请更新", PanelSwitcher.Text);
            PanelSwitcher.Hide();
            RaiseHubEvent("OnLoginResult", 100, local, "维护中");
            Assert.IsTrue(PanelSwitcher.IsShown && !PanelSwitcher.IsChoice);
            Assert.AreEqual("维护中", PanelSwitcher.Text);
            PanelSwitcher.Hide();
            RaiseHubEvent("OnLoginResult", 8, local, "x");
            RaiseHubEvent("OnConnectResult", true, 1);
            RaiseHubEvent("OnConnectResult", false, 3);
            Assert.IsFalse(PanelSwitcher.IsShown);
            RaiseHubEvent("OnConnectResult", false, 2);
            Assert.AreEqual(TextTable.Field(1), PanelSwitcher.Text);
        }

        [Test]
        public void ReliefAnswersShowTheirTexts()
        {
            hub.ConnectRecorder();
            var cases = new[]
            {
                new { phase = 1, result = 0, text = TextTable.Field(88).Replace(HallController.AmountPlaceholder, "1200") },
                new { phase = 1, result = 3, text = TextTable.Field(89) },
                new { phase = 1, result = 2, text = TextTable.Field(90) },
                new { phase = 1, result = 1, text = (string)null },
                new { phase = 0, result = 0, text = (string)null },
            };
            Assert.IsTrue(TextTable.Field(88).Contains(HallController.AmountPlaceholder));
            foreach (var c in cases)
            {
                PanelSwitcher.Hide();
                hub.Deliver(2, 30, new BodyWriter().U8(c.phase).U8(c.result).I64(1200).U8(0));
                string name = c.phase + "/" + c.result;
                Assert.AreEqual(c.text != null, PanelSwitcher.IsShown, name);
                if (c.text != null) Assert.AreEqual(c.text, PanelSwitcher.Text, name);
            }
        }

        [Test]
        public void AKickOutSilencesTheBackKey()
        {
            RaiseHubEvent("OnConnectionLost", 1);
            Assert.IsFalse(PanelSwitcher.IsShown, "only code 2 is the back key");
            RaiseHubEvent("OnConnectionLost", 2);
            Assert.IsTrue(PanelSwitcher.IsShown);
            bool android = (int)Application.platform == Player.AndroidPlatform;
            TextRecord t = TextTable.Texts;
            Assert.AreEqual(android ? t.connectionChoiceText : t.connectionNoticeText, PanelSwitcher.Text,
                            "the connection-lost notice, not the quit question");
            Assert.AreEqual(android, PanelSwitcher.IsChoice);
            // Its button (the cancel of the question) quits, as the notice says.
            Action button = (Action)typeof(PanelSwitcher).GetField(android ? "onCancel" : "onConfirm",
                                                                   BindingFlags.NonPublic | BindingFlags.Static).GetValue(null);
            Assert.AreEqual("Player.QuitApplication", button.Method.DeclaringType.Name + "." + button.Method.Name);
            PanelSwitcher.Hide();

            hub.Deliver(2, 2, new BodyWriter());
            Assert.IsTrue(HallController.KickedOut);
            Assert.AreEqual(TextTable.Field(12), PanelSwitcher.Text);
            PanelSwitcher.Hide();
            int shows = PanelSwitcher.ShowCount;
            RaiseHubEvent("OnConnectionLost", 2);
            Assert.AreEqual(shows, PanelSwitcher.ShowCount, "the back key does nothing after a kick-out");
        }

        [Test]
        public void TheEscapeKeyAsksTheQuitQuestionOnTheDeviceOnly()
        {
            PanelSwitcher.Hide();
            const int Escape = 27;
            WidgetTests.WidgetHost.SetKey(Escape, true);
            hub.Frames(1);
            bool device = Player.IsMobileOrEditorPlatform();
            Assert.AreEqual(device, PanelSwitcher.IsShown, "the question comes on the device and the editors only");
            if (device)
            {
                Assert.AreEqual(TextTable.Texts.quitQuestion, PanelSwitcher.Text);
                Assert.IsTrue(PanelSwitcher.IsChoice, "a question with an answer that quits");
            }
            PanelSwitcher.Hide();
            WidgetTests.WidgetHost.EndInputFrame();
            hub.Frames(1);
            Assert.IsFalse(PanelSwitcher.IsShown, "a key held down asks once");
            WidgetTests.WidgetHost.SetKey(Escape, false);
            WidgetTests.WidgetHost.EndInputFrame();
        }

        [Test]
        public void RoomListsAndMatches()
        {
            Player local = GameState.seats[0];
            local.atTable = true;
            RaiseHubEvent("OnMsg2x10", new List<RoomType> { new RoomType(), new RoomType() });
            Assert.AreEqual("rooms 2", string.Join(",", rooms.calls.ToArray()));
            Assert.IsFalse(rooms.isShown, "in a room the list is updated, not shown");
            local.atTable = false;
            // On the sign-in road (before the lobby) a list never opens over the sign-in.
            MessageLogic.Phase = 1;
            RaiseHubEvent("OnMsg2x10", new List<RoomType>());
            Assert.IsFalse(rooms.isShown, "a list before the lobby is not shown");
            MessageLogic.Phase = 3;
            RaiseHubEvent("OnMsg2x10", new List<RoomType>());
            Assert.IsTrue(rooms.isShown);

            MessageLogic.ServerClock = 1000;
            GameMatchInfo closed = new GameMatchInfo { id = 7 };
            closed.values[GameMatchInfo.OpeningTime] = 2000;
            closed.values[GameMatchInfo.StartTime] = 3000;
            int delayed = BehaviourHost.PendingDelayedCalls();
            MessageLogic.RaiseRelayA(closed);
            MessageLogic.RaiseRelayA(null);
            Assert.AreEqual(0, matches.calls.Count, "a match not listed now adds nothing");
            Assert.IsFalse(hall.IsInvoking("SweepMatches"));

            GameMatchInfo open = new GameMatchInfo { id = 8 };
            open.values[GameMatchInfo.OpeningTime] = 500;
            open.values[GameMatchInfo.StartTime] = 3000;
            MessageLogic.RaiseRelayA(open);
            MessageLogic.RaiseRelayA(open);
            Assert.IsTrue(hall.IsInvoking("SweepMatches"));
            Assert.AreEqual(delayed + 1, BehaviourHost.PendingDelayedCalls(), "one repeating sweep");
            hub.Frames(1);
            Assert.AreEqual("item 8,item 8,sweep 1000", string.Join(",", matches.calls.ToArray()));

            RaiseHubEvent("OnLoggedOut");
            Assert.IsFalse(hall.IsInvoking("SweepMatches"));
            Assert.AreEqual("reset", matches.calls[matches.calls.Count - 1]);
            Assert.AreEqual("clear", rooms.calls[rooms.calls.Count - 1]);
        }

        [Test]
        public void MatchSignUpAnswers()
        {
            RaiseHubEvent("OnMsg2x23", null, (byte)0, "名额已满");
            Assert.AreEqual("名额已满", PanelSwitcher.Text);
            GameMatchInfo match = new GameMatchInfo { id = 3 };
            RaiseHubEvent("OnMsg2x23", match, (byte)1, "");
            Assert.AreEqual(TextTable.Field(59), PanelSwitcher.Text);
            RaiseHubEvent("OnMsg2x23", match, (byte)0, "");
            Assert.AreEqual(TextTable.Field(77), PanelSwitcher.Text);
        }

        [Test]
        public void TheGuestSignInUsesThePasswordSetting()
        {
            GameObject go = f.Object("Shortcuts");
            HallShortcutScreen shortcuts = go.AddComponent<HallShortcutScreen>();
            GameConfigTable.Config.guestPassword = "secret-of-the-test";
            string log = HubFixture.Log(() =>
            {
                shortcuts.QuickGuestSignIn();
                hub.Frames(3);
            });
            Assert.IsTrue(MessageLogic.Phase != 0, "a sign-in started");
            Assert.IsFalse(log.Contains("secret-of-the-test"), "the password is never logged");
            shortcuts.OpenHall();
            Assert.IsTrue(hallScreen.isShown);
        }

        /// Signed in, the hub refuses a second sign-in: the quick guest
        /// sign-in then does nothing: no room request, no screen.
        [Test]
        public void TheGuestSignInOfASignedInPlayerDoesNothing()
        {
            GameObject go = f.Object("Shortcuts");
            HallShortcutScreen shortcuts = go.AddComponent<HallShortcutScreen>();
            ScriptedServer server = hub.ConnectRecorder();
            MessageLogic.Phase = 3;
            try
            {
                string log = HubFixture.Log(() =>
                {
                    shortcuts.QuickGuestSignIn();
                    hub.RunFor(200);
                });
                Assert.IsFalse(HubFixture.Requests(server).Contains("2/11"), "no room request: " + HubFixture.Requests(server));
                Assert.AreEqual(3, MessageLogic.Phase, "the session goes on");
                Assert.IsTrue(ConnectionManager.IsConnected(), "on its connection");
                Assert.IsFalse(rooms.isShown, "no room list opens");
                Assert.IsFalse(log.Contains("HallShortcutScreen"), log);
            }
            finally
            {
                MessageLogic.Phase = 0;
            }
        }
    }

    [TestGroup("ScreenHallDesktop")]
    public class HallDesktopTests : HallTests { }
}
