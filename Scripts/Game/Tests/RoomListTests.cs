using System;
using System.Collections.Generic;
using System.Threading;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;

namespace TavroGameTests
{
    /// The room list with the recorded room list of the loopback game
    /// server, the account entry screen, the busy spinner and the system
    /// bar; the full-screen parts also as a desktop player.
    [TestGroup("ScreenRooms")]
    public class RoomListTests
    {
        HubFixture hub;
        SignInFixture f;
        GameObject root;

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            f = new SignInFixture();
        }

        [TearDown]
        public void TearDown()
        {
            f.Dispose();
            hub.Dispose();
        }

        RoomListScreen Rooms()
        {
            root = f.Root(HallController.RoomListName);
            f.Label(root, RoomListScreen.StatusLabelName);
            f.Child(root, RoomListScreen.BackButtonName);
            GameObject box = f.Child(root, RoomListScreen.FullScreenBoxName);
            box.AddComponent<CheckMarkToggle>();
            for (int i = 0; i < 4; i++) f.Child(root, RoomListScreen.PromptPrefix + i);
            for (int i = 0; i < 3; i++)
            {
                GameObject slot = f.Child(root, RoomListScreen.SlotPrefix + i);
                SpriteSwapButton button = slot.AddComponent<SpriteSwapButton>();
                button.targetSprite = slot.AddComponent<SpriteWidget>();
                button.restSpriteName = "Slot";
                button.overSpriteName = "Slot Over";
                button.downSpriteName = "Slot Down";
                button.disabledSprite = "Slot Off";
                slot.AddComponent<BoxCollider>();
                f.Label(slot, "Name");
                f.Label(slot, "Requirement");
                f.Label(slot, "Stake");
                f.Child(slot, "Hot Mark").AddComponent<SpriteWidget>();
                f.Child(slot, "Flag Mark").AddComponent<SpriteWidget>();
            }
            RoomListScreen screen = root.AddComponent<RoomListScreen>();
            RoomListScreen.Init();
            return screen;
        }

        SignInServers SignIn(Func<WirePacket, IEnumerable<WirePacket>> extra)
        {
            SignInServers servers = hub.Own(new SignInServers());
            servers.ExtraAnswers = extra;
            servers.Start();
            ConnectionSettings.LoginPort = servers.LoginPort;
            MessageLogic.Login("player", "pw");
            hub.RunUntil(() => MessageLogic.Phase == 3 && WebRequests.roomTypes.Count == 2, "the room list");
            return servers;
        }

        static IEnumerable<WirePacket> Details(WirePacket request)
        {
            if (request.Command == 2 && request.SubCommand == 12)
            {
                int id = request.Reader().I32();
                yield return RoomAnswers.Details(id, 9, "room " + id, "enter " + id, "blocked " + id);
            }
            if (request.Command == 2 && request.SubCommand == 11)
                yield return RoomAnswers.Entered(request.Reader().U8() == 1 ? RecordedAnswers.RoomA : 0);
            // A busy server, as on a loaded machine: after the details of the
            // first match it reads on only a while later, so that the details
            // requests of the other two, sent at the sign-in, are recorded
            // while the room list's clicks are looked at.
            if (request.Command == 2 && request.SubCommand == 21 && request.Body[0] == 2) Thread.Sleep(BusyServerMs);
        }

        const int BusyServerMs = 50;

        [Test]
        public void TheSlotsShowTheRoomsTheirDetailsAndHints()
        {
            Rooms();
            SignInServers servers = SignIn(Details);
            hub.RunUntil(() => WebRequests.roomTypes[1].textC == "blocked 2", "the details");
            GameState.seats[0].privilegeLevel = 0;
            RoomListScreen.Show(WebRequests.roomTypes, GameState.seats[0]);
            RoomSlot a = RoomListScreen.slots[0], b = RoomListScreen.slots[1];
            Assert.AreEqual("新手场|高手场", a.nameLabel.Text + "|" + b.nameLabel.Text);
            Assert.IsTrue(a.hotMark.enabled, "counter 20 is hot");
            Assert.IsFalse(a.flagMark.enabled, "flag byte 3");
            Assert.AreEqual("enter 1|blocked 2", a.hint + "|" + b.hint, "room B needs level 3");
            Assert.AreEqual((byte)9, WebRequests.roomTypes[0].byteB);
            Assert.AreEqual("Slot Off", b.button.targetSprite.spriteName, "blocked rooms look disabled");
            Assert.IsTrue(b.collider.enabled, "and stay hoverable");
            RoomListScreen.OnSlotHoverOrPress(b.button.gameObject, true);
            Assert.AreEqual("blocked 2", RoomListScreen.statusLabel.Text);

            // A slot's click enters its room (2/11) and may send the full-screen
            // choice (2/3): only these kinds tell what the clicks sent, for the
            // signed-in client sends on its own clock too, and the while below
            // runs past a keep-alive.
            Predicate<WirePacket> clickKinds = HubFixture.Kinds("2/11", "2/3");
            RoomListScreen.OnSlotClicked(b.button.gameObject);
            MessageLogic.InMatchTable = true;
            RoomListScreen.OnSlotClicked(a.button.gameObject);
            Assert.AreEqual("f145", RoomListScreen.statusLabel.Text, "in a match");
            MessageLogic.InMatchTable = false;
            hub.RunSeconds(MessageLogic.KeepAliveSeconds);
            hub.RunFor(100);
            Assert.AreEqual("", HubFixture.Requests(servers.GameServer, clickKinds),
                            "nothing sent for either click: " + HubFixture.Requests(servers.GameServer));

            RoomListScreen.OnSlotClicked(a.button.gameObject);
            WirePacket enter = HubFixture.WaitForRequest(servers.GameServer, 0, clickKinds);
            Assert.AreEqual("2/11", enter.Command + "/" + enter.SubCommand);
            Assert.AreSequenceEqual(new BodyWriter().U8(1).I32(1).I32(10).U8(0).U8(0).I32(0).U8(0).I32(0).ToArray(),
                                    enter.Body, "mode 1, the room's id and entry argument");
            hub.RunUntil(() => WebRequests.currentRoom.roomId == RecordedAnswers.RoomA, "the room answer");
            Assert.AreEqual(0, servers.Failures.Count, string.Join("; ", servers.Failures.ToArray()));
        }

        [Test]
        public void BackFromATableTheRoomIsLeftWithoutOpeningTheList()
        {
            RoomListScreen screen = Rooms();
            ScriptedServer server = hub.ConnectRecorder();
            MessageLogic.FeatureFlagA = true;
            GameState.seats[0].tableId = 1;
            GameState.tableNumber = 1;
            WebRequests.currentRoom.roomId = 1;
            WebRequests.currentRoom.matchId = 0;
            RoomListScreen.LeaveRoomAfterHand();
            Assert.IsTrue(server.WaitForReceived(2, 5000));
            Assert.AreEqual("3/1 2/11", HubFixture.Requests(server), "the table, then the room");
            Assert.AreEqual(2, (int)server.Received[1].Body[0], "a leave");
            // The seat given up in the hall leaves the player in the lobby, as
            // the game login did: the own chat lines find seat 0 again.
            MessageLogic.Phase = 3;
            hub.Deliver(3, 1, new BodyWriter().U8(1).U8(2).U8(0).I32(0).I32(0).I32(0));
            Assert.IsTrue(GameState.seats[0].atTable, "the lobby byte");
            Assert.AreEqual(0, (int)GameState.SeatOfPosition(0));
            hub.Deliver(2, 11, new BodyWriter().U8(1).U8(2));
            Assert.AreEqual(-1, WebRequests.currentRoom.roomId);
            Assert.IsFalse(screen.isShown, "the hall's own leave opens nothing");

            // A match's room keeps its player; the player's own leave opens the list.
            WebRequests.currentRoom.roomId = 3;
            WebRequests.currentRoom.matchId = 501;
            RoomListScreen.LeaveRoomAfterHand();
            hub.RunFor(100);
            Assert.AreEqual(2, server.Received.Count, "nothing more is sent");
            hub.Deliver(2, 11, new BodyWriter().U8(1).U8(2));
            Assert.IsTrue(screen.isShown, "a leave of the player's own shows the list");
        }

        [Test]
        public void AShortDetailsAnswerIsLoggedAndIgnored()
        {
            Rooms();
            WebRequests.roomTypes.Add(new RoomType { id = 5, name = "r" });
            byte[] full = RoomAnswers.Details(5, 1, "d", "e", "b").Body;
            Assert.AreEqual(RoomAnswers.DetailsBodyBytes, full.Length);
            byte[] shorter = new byte[full.Length - 1];
            Array.Copy(full, shorter, shorter.Length);
            string log = HubFixture.Log(() => hub.Hub.OnPacket(HubFixture.Message(2, 12, shorter)));
            Assert.IsTrue(log.Contains("396 bytes"), log);
            Assert.AreEqual("", WebRequests.roomTypes[0].textB);
            hub.Hub.OnPacket(HubFixture.Message(2, 12, full));
            Assert.AreEqual("e|b", WebRequests.roomTypes[0].textB + "|" + WebRequests.roomTypes[0].textC);
        }

        [Test]
        public void WithoutRoomsTheSlotsAreOffAndWithoutAnEnterableRoomAPromptShows()
        {
            Rooms();
            RoomListScreen.rooms = null;
            GameObject prompt0 = RoomListScreen.promptObjects[0];
            prompt0.SetActiveRecursively(true);
            Assert.IsTrue(RoomListScreen.Refresh());
            foreach (RoomSlot slot in RoomListScreen.slots)
                Assert.IsFalse(slot.collider.enabled || slot.button.IsEnabled, "slots off");
            Assert.IsTrue(prompt0.active, "prompts untouched");

            Player p = GameState.seats[0];
            List<RoomType> rooms = new List<RoomType> { new RoomType { id = 1, name = "r", valueD = 9 } };
            // display id, kind-2 amount, feature flag: the prompts shown and the text
            object[,] cases =
            {
                { 5000, 0L, false, "0010", "f138" }, { 200000, 0L, false, "1100", "f140" }, { 200000, 0L, true, "1000", "f147" },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                p.userId = (int)cases[i, 0];
                p.SetAmount(2, (long)cases[i, 1]);
                MessageLogic.FeatureFlagA = (bool)cases[i, 2];
                RoomListScreen.Show(rooms, p);
                string shown = "";
                foreach (GameObject o in RoomListScreen.promptObjects) shown += o.active ? "1" : "0";
                Assert.AreEqual((string)cases[i, 3] + " " + cases[i, 4], shown + " " + RoomListScreen.statusLabel.Text, "case " + i);
                Assert.IsFalse(RoomListScreen.slots[0].collider.enabled, "case " + i);
            }
        }

        [Test]
        public void EnteringOnADesktopSwitchesFullScreenAndSendsThePreference()
        {
            Rooms();
            ScriptedServer server = hub.ConnectRecorder();
            Player p = GameState.seats[0];
            p.flagK = false;
            RoomListScreen.player = p;
            RoomListScreen.fullScreenBox.SetChecked(true);
            RoomListScreen.EnterRoom(1, 7, 3);
            if (Player.IsMobileOrEditorPlatform())
            {
                Assert.IsTrue(server.WaitForReceived(1, 5000));
                hub.RunFor(100);
                Assert.AreEqual("2/11", HubFixture.Requests(server));
                return;
            }
            Assert.IsTrue(server.WaitForReceived(2, 5000));
            Assert.AreEqual("2/11 2/3", HubFixture.Requests(server));
            Assert.AreSequenceEqual(new BodyWriter().U8(1).I32(0).ToArray(), server.Received[1].Body);
            Assert.IsTrue(p.flagK, "the box is the new preference");
            RoomListScreen.EnterRoom(1, 7, 3);
            hub.RunFor(100);
            Assert.AreEqual("2/11 2/11", HubFixture.Requests(server).Replace(" 2/3", ""), "no second 2/3");
            Assert.AreEqual(3, server.Received.Count);
        }

        [Test]
        public void FullScreenWithoutResolutionsKeepsTheCurrentSize()
        {
            Resolution fitted;
            bool listed = Player.TryFitResolution(1.6f, out fitted);
            Assert.IsTrue(listed || fitted.width == 0, "an empty list gives no fit");
            int width = Screen.width, height = Screen.height;
            string log = HubFixture.Log(() => SystemBar.SetFullScreen(true));
            if (!listed) Assert.IsTrue(log.Contains("no display resolutions"), log);
            Assert.AreEqual(width + "x" + height, SystemBar.savedWidth + "x" + SystemBar.savedHeight);
            Assert.IsTrue(Screen.width > 0 && Screen.height > 0, "a size remains");
            SystemBar.SetFullScreen(false);
            Assert.AreEqual("" + 32, "" + SystemBar.RechargeDigest(new string('d', 32)).Length);
            Assert.AreEqual(new string('d', 32), SystemBar.RechargeDigest(new string('d', 32)), "a digest already");
            Assert.AreEqual(MessageDate.SaltedMd5("pw"), SystemBar.RechargeDigest("pw"));
        }

        /// The bar's toggles wait for the lobby entry; a bar made when the
        /// player is in the lobby already (the hall loaded again after a
        /// table hand, with no new lobby entry) answers at once.
        [Test]
        public void TheSystemBarTogglesAnswerInTheLobbyAndAfterTheTable()
        {
            if (Player.IsMobileOrEditorPlatform()) return;
            foreach (int phase in new[] { 1, 3 })
            {
                MessageLogic.Phase = phase;
                GameObject bar = f.Root("System Bar " + phase);
                foreach (string name in new[] { SystemBar.ToggleAName, SystemBar.ToggleBName, SystemBar.ToggleCName,
                                                SystemBar.FullScreenName, SystemBar.QuitName, SystemBar.RechargeName })
                    f.Child(bar, name);
                SystemBar screen = bar.AddComponent<SystemBar>();
                Assert.IsNotNull(screen.toggleButtonB.collider, "a wired toggle has a box");
                Assert.AreEqual(phase == 3, screen.toggleButtonB.collider.enabled, "phase " + phase);
                MessageLogic.HandleGameLoginResult(1, GameState.seats[0]);
                Assert.IsTrue(screen.toggleButtonB.collider.enabled, "the lobby entry enables it");
                foreach (int code in new[] { 1, 2 })
                {
                    LobbyFixture.Raise("OnTableRelayB", code);
                    Assert.IsTrue(screen.toggleButtonB.collider.enabled, "a hand's start and end leave it (" + code + ")");
                }
                LobbyFixture.Raise("OnLoggedOut");
                Assert.IsFalse(screen.toggleButtonB.collider.enabled, "the sign-out disables it");
                MessageLogic.HandleGameLoginResult(1, GameState.seats[0]);
                Assert.IsTrue(screen.toggleButtonB.collider.enabled, "the next lobby entry enables it again");
            }
            Assert.AreEqual(3, MessageLogic.RoomMode, "the table reads the lobby state as its room mode");
            MessageLogic.Phase = 0;
        }

        /// A desktop player has no hosting page to recharge on: its 充值
        /// does nothing, in the lobby or before it.
        [Test]
        public void TheDesktopRechargeButtonDoesNothing()
        {
            if (Player.IsMobileOrEditorPlatform() || Player.IsWebPlayer()) return;
            ScreenBase.Screens.Remove(SystemBar.TargetBName);
            GameObject shop = f.Root(SystemBar.TargetBName);
            PlainScreen shopScreen = shop.AddComponent<PlainScreen>();
            shopScreen.ApplyVisibility(false, false);
            GameObject bar = f.Root("System Bar");
            f.Child(bar, SystemBar.RechargeName);
            SystemBar screen = bar.AddComponent<SystemBar>();
            try
            {
                Assert.IsTrue(screen.rechargeButton.active, "the desktop bar shows 充值");
                foreach (int phase in new[] { 2, 3 })
                {
                    MessageLogic.Phase = phase;
                    string log = HubFixture.Log(() => SignInFixture.Click(screen.rechargeButton));
                    Assert.IsFalse(shopScreen.isShown, "phase " + phase + ": no screen opens");
                    Assert.IsTrue(log.Contains("SystemBar: recharging needs the hosting web page"), "phase " + phase + " logs why: " + log);
                    Assert.IsFalse(log.Contains("is shown"), log);
                }
            }
            finally
            {
                MessageLogic.Phase = 0;
                ScreenBase.Screens.Remove(SystemBar.TargetBName);
            }
        }

        [Test]
        public void TheSpinnerTurnsFiveDegreesAFrameWithOneRoutine()
        {
            GameObject spinner = f.Root("Spinner");
            spinner.AddComponent<WidgetPanel>();
            GameObject image = f.Child(spinner, BusySpinner.SpinnerPartName);
            spinner.AddComponent<BusySpinner>();
            int started = BusySpinner.routinesStarted;
            BusySpinner.Show();
            BusySpinner.Show();
            Assert.AreEqual(started + 1, BusySpinner.routinesStarted, "one routine");
            Assert.IsTrue(BusySpinner.indicator.enabled);
            hub.Frames(18);
            float angle = image.transform.localEulerAngles.z;
            Assert.IsTrue(Math.Abs(angle - 90f) < 6f, "about a quarter turn after 18 frames: " + angle);
            BusySpinner.Hide();
            hub.Frames(2);
            float stopped = image.transform.localEulerAngles.z;
            hub.Frames(5);
            Assert.AreEqual(stopped, image.transform.localEulerAngles.z, "stopped");
            Assert.IsFalse(BusySpinner.indicator.enabled);
        }

        [Test]
        public void TheEntryScreenOpensOnItsDefaultPanelAndEachOptionShowsItsOwn()
        {
            GameObject entry = f.Root("Account Entry");
            WidgetPanel first = f.Child(entry, AccountEntryScreen.FirstPanelName).AddComponent<WidgetPanel>();
            WidgetPanel second = f.Child(entry, AccountEntryScreen.SecondPanelName).AddComponent<WidgetPanel>();
            WidgetPanel standard = f.Child(entry, AccountEntryScreen.DefaultPanelName).AddComponent<WidgetPanel>();
            f.Child(entry, AccountEntryScreen.FirstOptionName).AddComponent<CheckMarkToggle>();
            f.Child(entry, AccountEntryScreen.SecondOptionName).AddComponent<CheckMarkToggle>();
            f.Child(entry, AccountEntryScreen.HallButtonName);
            f.Child(entry, AccountEntryScreen.CloseButtonName);
            AccountEntryScreen screen = entry.AddComponent<AccountEntryScreen>();
            entry.SetActiveRecursively(false);
            screen.ApplyVisibility(true, true);
            Assert.AreEqual("False False True", first.gameObject.active + " " + second.gameObject.active + " " + standard.gameObject.active);
            Assert.IsFalse(AccountEntryScreen.firstOption.gameObject.active, "options hidden");
            screen.ShowSecondPanel(true);
            screen.ShowFirstPanel(true);
            Assert.AreEqual("True True", first.gameObject.active + " " + second.gameObject.active);
            screen.ShowSecondPanel(false);
            Assert.AreEqual("True False", first.gameObject.active + " " + second.gameObject.active);
            screen.ApplyVisibility(false, false);
            screen.ApplyVisibility(true, true);
            Assert.AreEqual("False False True", first.gameObject.active + " " + second.gameObject.active + " " + standard.gameObject.active);
        }
    }

    [TestGroup("ScreenRoomsDesktop")]
    public class RoomListDesktopTests : RoomListTests { }
}
