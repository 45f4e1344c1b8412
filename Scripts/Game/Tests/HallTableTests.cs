using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using WidgetTests;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// The hall level beside its level switch, through tables loaded in its
    /// place and left: the hall is kept at the table, so its play reward
    /// panel counts the series' hands when they end (on a desktop) and its
    /// table reward popup comes in when the table is left; nothing of it
    /// keeps the keys there. The group runs as the device and as a desktop
    /// player.
    [TestGroup("HallTable")]
    public class HallTableTests
    {
        const string HallFile = "level3";
        const string HallName = "Hall Beside Tables";
        // The game's table level and the empty level that follows a table,
        // under the name its switch loads.
        const string TableFile = "../GameData/level0";
        const string TableName = "Table Beside The Hall";
        const string AfterTableFile = "../GameData/level7";
        const string AfterTableName = "AfterTable";
        const string RewardShown = "TableRewardPopup: the table's reward is shown";

        HubFixture hub;
        ScriptedServer server;
        int savedSeries;
        SceneRoots roots;

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            server = hub.ConnectRecorder();
            savedSeries = GameConfigTable.Config.serverLimit;
            // A series of two hands, read by the hall's panel when it is made.
            GameConfigTable.Config.serverLimit = 2;
            roots = new SceneRoots();
            Assert.IsTrue(WidgetHost.OfferScene(HallFile, HallName), "the data build made \"" + HallFile + "\"");
            Assert.IsTrue(WidgetHost.OfferScene(TableFile, TableName), "the game's data build made \"" + TableFile + "\"");
            Assert.IsTrue(WidgetHost.OfferScene(AfterTableFile, AfterTableName),
                          "the game's data build made \"" + AfterTableFile + "\"");
            Application.LoadLevelAdditive(HallName);
            BehaviourHost.RunFrames(6, 0.02f);
        }

        [TearDown]
        public void TearDown()
        {
            roots.DestroyBrought();
            GameConfigTable.Config.serverLimit = savedSeries;
            MessageLogic.Phase = 0;
            MessageLogic.AtTableLevel = false;
            TableRewardPopup.isShowing = false;
            GameState.tableNumber = 0;
            TableGameFixture.ResetTableStatics();
            hub.Dispose();
        }

        /// The hall's level switch, as the player's hall carries it: it keeps
        /// the level's objects, loads the table in the hall's place and the
        /// empty level after it.
        TableLevelSwitch HallSwitch()
        {
            List<GameObject> hall = roots.BroughtRoots();
            GameObject switchObject = new GameObject("Table Level Switch");
            hall.Add(switchObject);
            TableLevelSwitch hallSwitch = switchObject.AddComponent<TableLevelSwitch>();
            hallSwitch.tableLevel = TableName;
            hallSwitch.hallObjects = hall.ToArray();
            hallSwitch.hallCamera = SceneLookup.Find("Interface Camera");
            Assert.IsNotNull(hallSwitch.hallCamera, "the hall's camera");
            BehaviourHost.RunFrames(2, 0.02f);
            return hallSwitch;
        }

        /// The hall's one component of the type, active or not.
        T Only<T>() where T : Component
        {
            var found = new List<T>();
            foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(T)))
            {
                T c = o as T;
                if (roots.Brought(c)) found.Add(c);
            }
            Assert.AreEqual(1, found.Count, typeof(T).Name + "s in the hall");
            return found[0];
        }

        /// Seated at a table: the table level comes in the hall's place and
        /// its switch starts (the first lines of its start are the table's).
        void SitDown(TableLevelSwitch hallSwitch, int table)
        {
            GameState.tableNumber = table;
            LobbyFixture.Raise("OnGameStateEventB", TableLevelSwitch.SeatTakenEvent, "");
            BehaviourHost.RunFrames(4, 0.02f);
            Assert.IsNotNull(TableController.Instance, "the table level is loaded");
            Assert.IsTrue(hallSwitch.IsAway, "the hall steps aside at table " + table);
            Assert.IsFalse(hallSwitch.hallCamera.activeInHierarchy, "the hall's camera draws nothing and takes no click");
            // The table's interface follows the table's own camera: pinned to
            // the hall's, its plates and panels lay where that camera looks,
            // out of the table's sight.
            int anchored = 0;
            foreach (Object o in Object.FindObjectsOfType(typeof(ScreenAnchor)))
            {
                var anchor = (ScreenAnchor)o;
                if (anchor.gameObject.layer == hallSwitch.hallCamera.layer) continue;
                anchored++;
                Assert.IsNotNull(anchor.anchorCamera, anchor.name + " has a camera");
                Assert.AreNotEqual(hallSwitch.hallCamera, anchor.anchorCamera.gameObject,
                    anchor.name + " follows the table's camera, not the hall's");
            }
            Assert.IsTrue(anchored > 0, "the table's anchored plates");
        }

        /// The table's hand, dealt and over.
        static void PlayHand()
        {
            MessageLogic.OnHandStarted();
            MessageLogic.OnHandFinished();
        }

        /// The table is left; the level after it takes the table's objects away.
        void StandUp(TableLevelSwitch hallSwitch)
        {
            MessageLogic.OnTableClosed();
            // Nothing of the hall over the table's last frame: it comes back
            // once the level after the table has taken the table away.
            Assert.IsTrue(hallSwitch.IsAway, "the hall waits for the table level to go");
            Assert.IsFalse(hallSwitch.hallCamera.activeInHierarchy, "its camera is still off");
            BehaviourHost.RunFrames(4, 0.02f);
            Assert.IsTrue(TableController.Instance == null, "the table level is gone");
            Assert.IsFalse(hallSwitch.IsAway, "the hall is back");
            Assert.IsTrue(hallSwitch.hallCamera.activeInHierarchy, "the hall's camera is on again");
        }

        [Test]
        public void TheChatEntryAndTheLogOpenInTheHallAreClosedAtTheTableAndStaySoAfterIt()
        {
            MessageLogic.Phase = 3;
            TableLevelSwitch hallSwitch = HallSwitch();
            ChatLogScreen log = Only<ChatLogScreen>();
            ScreenBase chat = ScreenBase.Find(ChatLogScreen.ChatScreenName);
            Assert.IsNotNull(chat, "the hall's chat entry");
            // In the lobby the player opens the chat entry and folds the log
            // out, then enters a room.
            log.ApplyVisibility(true, true);
            ScreenBase.SetScreenVisible(ChatLogScreen.ChatScreenName, true);
            log.SetLogOpen(true);
            GameObject panel = ChatLogScreen.logPanel.gameObject;
            Assert.IsTrue(chat.isShown && panel.activeInHierarchy, "open in the hall");
            GameObject typing = UICamera.GetSelection();
            Assert.IsNotNull(typing, "the keys go to the hall");

            SitDown(hallSwitch, 7);
            Assert.IsFalse(chat.isShown || chat.gameObject.activeSelf, "the chat entry is closed at the table");
            Assert.IsFalse(panel.activeSelf, "the log is folded in");
            GameObject selected = UICamera.GetSelection();
            Assert.IsTrue(selected == null || !selected.transform.IsChildOf(chat.transform),
                          "the hidden entry keeps no keys typed at the table");
            PlayHand();
            StandUp(hallSwitch);
            Assert.IsFalse(chat.isShown, "the hall after the hand has its chat entry closed");
            Assert.IsFalse(panel.activeSelf, "and its log folded in");
            Assert.IsTrue(log.gameObject.activeInHierarchy, "with the log's buttons shown");
        }

        /// Typing as the player does: on a desktop the keyboard's text goes to
        /// the event camera's selection, Return as "\n"; on the device into
        /// the open on-screen keyboard, whose done key is Return.
        static void Type(string text, bool submit)
        {
            if (Player.IsMobileOrEditorPlatform())
            {
                CoreApiHost.TypeText(text);
                if (submit) CoreApiHost.PressKey(0);
            }
            else
            {
                WidgetHost.TypeOnKeyboard(submit ? text + "\n" : text);
            }
            WidgetHost.BeginInputFrame();
            BehaviourHost.RunFrames(1, 0.02f);
            WidgetHost.EndInputFrame();
            BehaviourHost.RunFrames(2, 0.02f);
        }

        /// A hall field other than the chat's that holds the keys when a table
        /// is taken (the safe box's password, half typed) lets go of them
        /// without submitting: what is typed at the table reaches no hall
        /// field, and Return sends nothing. The table's event camera sent the
        /// field the keys, and Return unlocked the safe unseen.
        [Test]
        public void AHallFieldThatHeldTheKeysGivesThemUpWhenATableIsTaken()
        {
            MessageLogic.Phase = 3;
            TableLevelSwitch hallSwitch = HallSwitch();
            try
            {
                ScreenBase.SetScreenVisible("Safe Box", true);
                BehaviourHost.RunFrames(2, 0.02f);
                TextInputField field = SafeUnlockPanel.passwordInput;
                Assert.IsTrue(field != null && field.gameObject.activeInHierarchy, "the safe box asks for its password");
                UICamera.SetSelection(field.gameObject);
                Type("12", false);
                Assert.AreEqual("12", field.inputText, "in the hall the keys reach the field");

                SitDown(hallSwitch, 7);
                GameObject selected = UICamera.GetSelection();
                Assert.IsTrue(selected == null || !selected.transform.IsChildOf(field.transform.root),
                              "no hall object holds the keys at the table: " + (selected != null ? selected.name : ""));
                Assert.IsFalse(TouchScreenKeyboard.visible, "no keyboard of the hall is open over the table");
                Type("3456", true);
                hub.RunFor(200);
                Assert.AreEqual("12", field.inputText, "the keys typed at the table reach no hall field");
                Assert.AreSequenceEqual(new string[0], LobbyFixture.RequestsOf(server, 2, 31),
                                        "and Return submits nothing of the hall");
                PlayHand();
                StandUp(hallSwitch);
            }
            finally
            {
                TouchScreenKeyboard closer = TouchScreenKeyboard.Open("");
                closer.active = false;
                closer.Destroy();
                UICamera.SetSelection(null);
            }
        }

        [Test]
        public void TheSeriesRewardIsAskedForAtTheHandThatReachesItAndShownWhenItsTableIsLeft()
        {
            if (Player.IsMobileOrEditorPlatform()) return;
            MessageLogic.Phase = 3;
            TableLevelSwitch hallSwitch = HallSwitch();
            PlayRewardScreen panel = Only<PlayRewardScreen>();
            TableRewardPopup popup = Only<TableRewardPopup>();
            var log = new System.Text.StringBuilder();

            // The first hand of the series: counted, nothing asked for, nothing shown.
            SitDown(hallSwitch, 7);
            Assert.IsTrue(panel != null && popup != null, "the hall's panel and popup live at the table");
            log.Append(HubFixture.Log(() => PlayHand()));
            // The presence countdown takes the label again at its next second.
            Assert.AreEqual("1/2", panel.progressLabel.text.Substring(0, 3), "the first hand is counted at its end");
            hub.RunFor(200);
            Assert.AreSequenceEqual(new string[0], LobbyFixture.RequestsOf(server, 2, 50), "no reward before the target");
            log.Append(HubFixture.Log(() => StandUp(hallSwitch)));
            Assert.IsFalse(TableRewardPopup.isShowing, "nothing to show after the first hand");

            // The second reaches the target: the reward is asked for at its
            // end, its answer comes at the table, and the popup comes in as
            // the table is left.
            SitDown(hallSwitch, 8);
            Assert.IsTrue(panel != null && popup != null, "the same panel and popup at the next table");
            log.Append(HubFixture.Log(() => PlayHand()));
            HubFixture.SpinUntil(() => LobbyFixture.RequestsOf(server, 2, 50).Count > 0, 2000);
            Assert.AreSequenceEqual(new[] { "02" }, LobbyFixture.RequestsOf(server, 2, 50),
                                    "the series reward is asked for once, at the end of the hand that reached it");
            hub.Deliver(2, 50, LobbyFixture.Amounts(2, 0, 0, 7));
            Assert.IsTrue(popup.rewardPending, "the answer waits for the table to be left");
            Assert.IsFalse(TableRewardPopup.isShowing, "not over the table");
            log.Append(HubFixture.Log(() => StandUp(hallSwitch)));
            Assert.IsTrue(TableRewardPopup.isShowing && popup.gameObject.activeInHierarchy, "shown over the hall");
            Assert.IsFalse(popup.rewardPending);
            Assert.IsTrue(popup.amountLabel.text.Contains("7" + TextTable.UnitName(2)), popup.amountLabel.text);
            hub.RunFor(200);
            string all = log.ToString();
            int shown = all.Split(new[] { RewardShown }, StringSplitOptions.None).Length - 1;
            Assert.AreEqual(1, shown, "the popup shows once, after the second hand: " + all);
            Assert.AreEqual(1, LobbyFixture.RequestsOf(server, 2, 50).Count, "and nothing is asked for again");
        }
    }

    [TestGroup("HallTableDesktop")]
    public class HallTableDesktopTests : HallTableTests { }
}
