using System;
using System.Collections.Generic;
using System.Text;
using TavroEngine;
using TavroTest;
using TavroTestServer;

namespace TavroGameTests
{
    /// The chat entry and the chat log with the hub and a recording server;
    /// the group also runs as a desktop player, where the entry stays open
    /// after a typed line.
    [TestGroup("LobbyChat")]
    public class LobbyChatTests
    {
        LobbyFixture lobby;
        ChatScreen chat;
        ChatLogScreen log;
        PopupList channels;
        TextInputField input;
        ChatInputKeys keys;
        ScrollingTextList logList;
        readonly List<string> bubbles = new List<string>();
        readonly List<string> voices = new List<string>();

        static readonly string[] Channels = { "世界", "大厅", "喇叭", "第四" };

        [SetUp]
        public void SetUp()
        {
            lobby = new LobbyFixture();
            MessageLogic.Phase = ChatScreen.LobbyPhase;
            TextTable.RecordC = new TextRecordC();
            foreach (string[] p in new[] { new[] { "快点吧！", "hurry" }, new[] { "你好", "hello" } })
                TextTable.RecordC.phrases.Add(new PhraseEntry { phraseText = p[0], voiceName = p[1] });

            GameObject chatRoot = lobby.Root(ChatLogScreen.ChatScreenName);
            lobby.Child(chatRoot, ChatScreen.SendButtonName);
            lobby.Child(chatRoot, ChatScreen.PhraseButtonName);
            input = lobby.Part<TextInputField>(chatRoot, ChatScreen.InputName);
            keys = input.gameObject.AddComponent<ChatInputKeys>();
            lobby.Part<PopupList>(chatRoot, ChatScreen.PhraseListName);
            channels = lobby.Part<PopupList>(chatRoot, ChatScreen.ChannelListName);
            channels.items.AddRange(Channels);
            lobby.Label(chatRoot, ChatScreen.WarningName);
            chat = chatRoot.AddComponent<ChatScreen>();

            log = NewLog();
            ChatLogScreen.SeatBubble = (seat, words, seconds) => bubbles.Add(seat + " " + words + " " + seconds);
            ChatLogScreen.PlayEffect = (clip, channel) => voices.Add(clip + " @" + channel);
            lobby.Hub.Frames(1);
        }

        /// The hall's chat log, as a hall level that loads brings it.
        ChatLogScreen NewLog()
        {
            GameObject logRoot = lobby.Root("Chat Log");
            lobby.Child(logRoot, ChatLogScreen.InputButtonName);
            lobby.Child(logRoot, ChatLogScreen.ToggleButtonName);
            lobby.Part<WidgetPanel>(logRoot, ChatLogScreen.PanelName);
            logList = lobby.Part<ScrollingTextList>(logRoot, ChatLogScreen.ListName);
            return logRoot.AddComponent<ChatLogScreen>();
        }

        [TearDown]
        public void TearDown()
        {
            ChatLogScreen.ForgetSession();
            ChatLogScreen.SeatBubble = null;
            ChatLogScreen.PlayEffect = null;
            TextTable.Load();
            lobby.Dispose();
        }

        static bool Handheld
        {
            get { int p = (int)Application.platform; return p == 8 || p == 11; }
        }

        [Test]
        public void ChannelRights()
        {
            // grade, pass, channel, open
            int[,] cases =
            {
                { 0, 0, 0, 1 }, { 5, 0, 1, 1 }, { 5, 0, 2, 0 }, { 7, 0, 1, 1 }, { 7, 0, 2, 1 }, { 0, 1, 1, 1 },
                { 0, 1, 2, 1 }, { 4, 0, 1, 0 }, { 6, 0, 2, 0 }, { 99, 9, 3, 0 }, { 99, 9, -1, 0 },
            };
            Player p = GameState.seats[0];
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                p.privilegeLevel = cases[i, 0];
                p.infoH = cases[i, 1];
                Assert.AreEqual(cases[i, 3] == 1, chat.CanUseChannel(cases[i, 2]),
                                "grade " + cases[i, 0] + " pass " + cases[i, 1] + " channel " + cases[i, 2]);
            }
        }

        [Test]
        public void AClosedChannelWarnsForThreeSecondsAndFallsBack()
        {
            GameState.seats[0].privilegeLevel = 5;
            TextLabelWidget warning = chat.warningLabel;
            chat.ApplyVisibility(true, false);
            Assert.IsFalse(warning.enabled, "no warning when shown");
            Assert.AreEqual(input.gameObject, UICamera.GetSelection(), "typing goes to the input at once");

            channels.Selection = Channels[1];
            Assert.AreEqual(Channels[1], channels.Selection, "grade 5 may write on channel 1");
            Assert.IsFalse(warning.enabled);
            foreach (string closed in new[] { Channels[2], Channels[3] })
            {
                channels.Selection = closed;
                Assert.AreEqual(Channels[0], channels.Selection, closed + " falls back to the first channel");
                Assert.IsTrue(warning.enabled, closed + " warns");
                Assert.AreEqual(TextTable.Field(84), warning.text);
                lobby.Hub.RunSeconds(3.25f);
                Assert.IsFalse(warning.enabled, "the warning goes after 3 seconds");
            }
            MessageLogic.Phase = 0;
            channels.Selection = Channels[2];
            Assert.AreEqual(Channels[2], channels.Selection, "outside the lobby a change is ignored");
            Assert.AreEqual((byte)0, chat.SelectedChannel, "and counts as channel 0");
        }

        static string ChatBody(int form, int channel, int announce, byte position, string text)
        {
            BodyWriter body = new BodyWriter().U8(3).U8(form).U8(channel).U8(announce).Zeros(15)
                                              .U16(text.Length + 1).Zeros(2).U8(position)
                                              .Bytes(Encoding.UTF8.GetBytes(text));
            return BitConverter.ToString(body.ToArray());
        }

        [Test]
        public void TypedLinesAndPhrasesGoOutAsChatRequests()
        {
            ScriptedServer server = lobby.Hub.ConnectRecorder();
            Player p = GameState.seats[0];
            p.privilegeLevel = 7;
            p.TablePosition = 2;
            chat.ApplyVisibility(true, false);
            channels.Selection = Channels[1];
            input.SetText("[ff0000]大家好[-]");
            LobbyFixture.Click(chat.sendButton);
            Assert.AreEqual("", input.inputText, "the input is cleared");
            Assert.IsTrue(keys.justSubmitted);
            Assert.AreEqual(!Handheld, chat.isShown, "handhelds hide the entry after a typed line");

            chat.ApplyVisibility(true, false);
            channels.Selection = Channels[2];
            chat.OnPhraseButtonClicked(chat.phraseButton);
            chat.OnPhrasePicked(ChatScreen.PhraseListRest);
            Assert.IsTrue(ChatScreen.phraseList.gameObject.active, "the resting selection is no pick");
            chat.OnPhrasePicked("  快点吧！ ");
            Assert.IsFalse(ChatScreen.phraseList.gameObject.active, "a picked phrase closes the list");
            MessageLogic.Phase = 0;
            chat.OnPhrasePicked("你好");
            ChatScreen.SendChat("无人", 1, 0);
            MessageLogic.Phase = ChatScreen.LobbyPhase;
            ChatScreen.SendChat("", 1, 0);

            Assert.IsTrue(server.WaitForReceived(2, 5000));
            lobby.Hub.RunFor(100);
            List<string> sent = LobbyFixture.RequestsOf(server, 3, 10);
            Assert.AreSequenceEqual(new[]
            {
                ChatBody(1, 1, 3, 2, "【阿明】说：大家好"),
                ChatBody(3, 0, 0, 2, "【阿明】说：快点吧！"),
            }, sent);
        }

        [Test]
        public void TheReturnKeySelectsTheInputAndSendsOnce()
        {
            const int Return = 13;
            ScriptedServer server = lobby.Hub.ConnectRecorder();
            chat.ApplyVisibility(true, false);
            UICamera.SetSelection(null);
            Action press = () =>
            {
                WidgetTests.WidgetHost.SetKey(Return, true);
                lobby.Hub.Frames(1);
                WidgetTests.WidgetHost.EndInputFrame();
                WidgetTests.WidgetHost.SetKey(Return, false);
                lobby.Hub.Frames(1);
                WidgetTests.WidgetHost.EndInputFrame();
            };
            press();
            Assert.IsTrue(input.IsFocused(), "the first Return selects the input");
            input.SetText("一");
            keys.Submit();
            Assert.IsFalse(input.IsFocused(), "submitting deselects it");
            // Handhelds hide the entry after a line; the player opens it again.
            chat.ApplyVisibility(true, false);
            UICamera.SetSelection(null);
            press();
            Assert.IsFalse(input.IsFocused(), "the release after the submit does not select it again");
            press();
            Assert.IsTrue(input.IsFocused(), "the next release does");
            keys.Submit();
            Assert.IsTrue(server.WaitForReceived(1, 5000));
            lobby.Hub.RunFor(100);
            List<string> sent = LobbyFixture.RequestsOf(server, 3, 10);
            Assert.AreEqual(1, sent.Count, "an empty input sends nothing: " + string.Join(" | ", sent.ToArray()));
        }

        [Test]
        public void OpeningTheEntrySendsNoPhrase()
        {
            ScriptedServer server = lobby.Hub.ConnectRecorder();
            chat.ApplyVisibility(true, false);
            lobby.Hub.Frames(3);
            Assert.AreEqual(ChatScreen.PhraseListRest, ChatScreen.phraseList.Selection, "the list rests on no phrase");
            MessageLogic.RequestMsg2x10();
            Assert.IsTrue(server.WaitForReceived(1, 5000));
            lobby.Hub.RunFor(100);
            Assert.AreEqual("2/10", HubFixture.Requests(server), "and sends no chat line");
        }

        [Test]
        public void PhrasesAreFoundByTheirTrimmedText()
        {
            Assert.AreEqual(0, ChatScreen.FindPhrase(" 快点吧！  "));
            Assert.AreEqual(1, ChatScreen.FindPhrase("你好"));
            Assert.AreEqual(-1, ChatScreen.FindPhrase("不是短语"));
            Assert.AreEqual(-1, ChatScreen.FindPhrase(null));
        }

        [Test]
        public void ReceivedLinesGoToBubblesVoicesTheMarqueeAndTheLog()
        {
            GameConfigTable.ValueTable = new[,] { { 10, 11, 12, 13 }, { 20, 21, 22, 23 } };
            GameState.seats[2].appearance = 2;
            GameState.seats[2].tablePosition = 1;
            string own = "【阿明】说：我来了";
            string f82 = TextTable.Field(82), f83 = TextTable.Field(83);
            var cases = new[]
            {
                // A phrase from seat 2: bubble, the voice of seat 2, the whole line logged.
                new { kind = 3, form = 3, seat = 2, flags = 0, text = "【小红】说：快点吧！",
                      bubble = "2 快点吧！ 10", voice = "21_3_hurry @6", marquee = (string)null, line = "【小红】说：快点吧！" },
                // A typed line back with the announce bit: no bubble, marquee and log prefixed.
                new { kind = 3, form = 1, seat = 1, flags = 2, text = "【小兰】说：喇叭",
                      bubble = (string)null, voice = (string)null, marquee = f83 + "【小兰】说：喇叭", line = f83 + "【小兰】说：喇叭" },
                // Form 2 may reach the marquee but never the log.
                new { kind = 3, form = 2, seat = 255, flags = 2, text = "隐藏",
                      bubble = (string)null, voice = (string)null, marquee = f83 + "隐藏", line = (string)null },
                // The system notice.
                new { kind = 1, form = 1, seat = 0, flags = 3, text = "系统维护",
                      bubble = (string)null, voice = (string)null, marquee = f82 + "系统维护", line = f82 + "系统维护" },
                // The own line, its name part rewritten.
                new { kind = 3, form = 1, seat = 0, flags = 0, text = own,
                      bubble = "0 我来了 10", voice = (string)null, marquee = (string)null, line = "【我·阿明】说：我来了" },
                // A sender elsewhere: no bubble, no voice, logged.
                new { kind = 3, form = 3, seat = 255, flags = 0, text = "【远方】说：你好",
                      bubble = (string)null, voice = (string)null, marquee = (string)null, line = "【远方】说：你好" },
                // An unknown phrase: bubble without voice.
                new { kind = 3, form = 3, seat = 1, flags = 0, text = "【小兰】说：不是短语",
                      bubble = "1 不是短语 10", voice = (string)null, marquee = (string)null, line = "【小兰】说：不是短语" },
                // Lines without the marker are logged as they are: one character,
                // and the own line.
                new { kind = 3, form = 1, seat = 3, flags = 0, text = "嗨",
                      bubble = "3 嗨 10", voice = (string)null, marquee = (string)null, line = "嗨" },
                new { kind = 3, form = 1, seat = 0, flags = 0, text = "没有标记的话",
                      bubble = "0 标记的话 10", voice = (string)null, marquee = (string)null, line = "没有标记的话" },
                new { kind = 2, form = 0, seat = 0, flags = 0, text = "",
                      bubble = (string)null, voice = (string)null, marquee = (string)null, line = "" },
            };
            // Each line in a stretch of its own, so that each reaches the engine log.
            double now = 0;
            ChatLineLog.Clock = () => now;
            foreach (var c in cases)
            {
                now += ChatLineLog.WindowSeconds;
                bubbles.Clear();
                voices.Clear();
                int queued = AnnouncementMarquee.Queued;
                int lines = logList.Entries.Count;
                string text = null;
                string engineLog = HubFixture.Log(() => log.OnChatLine(c.kind, c.form, c.seat, c.flags, c.text));
                string name = c.kind + "/" + c.form + "/" + c.seat + "/" + c.flags + " " + c.text;
                Assert.AreEqual(c.bubble ?? "", string.Join("|", bubbles.ToArray()), name + ": bubble");
                Assert.AreEqual(c.voice ?? "", string.Join("|", voices.ToArray()), name + ": voice");
                Assert.AreEqual(c.marquee != null ? queued + 1 : queued, AnnouncementMarquee.Queued, name + ": marquee");
                Assert.AreEqual(c.line != null ? lines + 1 : lines, logList.Entries.Count, name + ": log");
                if (c.line != null)
                {
                    text = logList.Entries[logList.Entries.Count - 1].text;
                    Assert.AreEqual(c.line, text, name + ": log line");
                    Assert.IsTrue(engineLog.Contains("ChatLogScreen: " + c.line), name + ": engine log");
                }
            }
        }

        [Test]
        public void AFloodOfChatLinesFillsTheChatLogNotTheEngineLog()
        {
            double now = 100;
            ChatLineLog.Clock = () => now;
            const int flood = 200;
            string engineLog = HubFixture.Log(() =>
            {
                for (int i = 0; i < flood; i++) log.OnChatLine(3, 3, 255, 0, "【远方】说：刷屏" + i);
                now += ChatLineLog.WindowSeconds;
                lobby.Hub.Frames(1);
                log.OnChatLine(3, 3, 255, 0, "【远方】说：过后");
            });
            string[] lines = engineLog.Split('\n');
            int chat = Array.FindAll(lines, l => l.Contains("ChatLogScreen: ")).Length;
            Assert.AreEqual(ChatLineLog.LinesPerWindow + 1, chat, "the first lines of the stretch and the one after it");
            Assert.IsTrue(engineLog.Contains("ChatLogScreen: 【远方】说：刷屏0"), engineLog);
            Assert.IsFalse(engineLog.Contains("ChatLogScreen: 【远方】说：刷屏" + ChatLineLog.LinesPerWindow), engineLog);
            Assert.IsTrue(engineLog.Contains((flood - ChatLineLog.LinesPerWindow) + " more chat lines"), engineLog);
            Assert.IsTrue(engineLog.Contains("ChatLogScreen: 【远方】说：过后"), "a later stretch is logged again");
            Assert.AreEqual("【远方】说：过后", logList.Entries[logList.Entries.Count - 1].text);
            Assert.AreEqual("【远方】说：刷屏" + (flood - 1), logList.Entries[logList.Entries.Count - 2].text,
                            "every line is in the chat log");
        }

        [Test]
        public void TheLogOpensInTheLobbyClosesAtTheTableAndFoldsEachShow()
        {
            GameObject panel = ChatLogScreen.logPanel.gameObject;
            Assert.IsFalse(log.isShown, "hidden until the lobby is entered");
            LobbyFixture.Raise("OnMsg2x1", 2, GameState.seats[0]);
            Assert.IsFalse(log.isShown);
            for (int i = 0; i < 2; i++)
            {
                LobbyFixture.Raise("OnMsg2x1", 1, GameState.seats[0]);
                Assert.IsTrue(log.isShown);
                Assert.IsFalse(panel.active, "the panel is folded at each show");
                LobbyFixture.Click(ChatLogScreen.toggleButton);
                Assert.IsTrue(panel.active && ChatLogScreen.logPanel.enabled, "the toggle opens it");
                Assert.AreEqual(logList.gameObject, UICamera.GetSelection(), "and gives it the wheel");
                LobbyFixture.Raise("OnLoggedOut");
                Assert.IsFalse(log.isShown, "placed at a table");
            }
            LobbyFixture.Raise("OnMsg2x1", 1, GameState.seats[0]);
            string opened = HubFixture.Log(() => LobbyFixture.Click(ChatLogScreen.inputButton));
            Assert.IsTrue(chat.isShown, "the input button opens the chat entry: " + opened);
        }

        // The table scene's switches gate the log: the first the input
        // button's chat entry, the second the log's opening at a lobby entry.
        [Test]
        public void TheSceneSwitchesGateTheChatEntryAndTheLogsOpening()
        {
            Assert.IsTrue(SceneCameraSwitch.SwitchOne && SceneCameraSwitch.SwitchTwo && !SceneCameraSwitch.SwitchThree,
                          "both chat switches start on");
            TavroEngine.Object.DestroyImmediate(log.gameObject);
            try
            {
                SceneCameraSwitch.SwitchOne = false;
                SceneCameraSwitch.SwitchTwo = false;
                log = NewLog();
                lobby.Hub.Frames(1);
                LobbyFixture.Raise("OnMsg2x1", 1, GameState.seats[0]);
                Assert.IsFalse(log.isShown, "no log at a lobby entry with the second switch off");
                log.ApplyVisibility(true, true);
                LobbyFixture.Click(ChatLogScreen.inputButton);
                Assert.IsFalse(chat.isShown, "no chat entry with the first switch off");
                SceneCameraSwitch.SwitchOne = true;
                LobbyFixture.Click(ChatLogScreen.inputButton);
                Assert.IsTrue(chat.isShown, "the first switch on: the button opens the entry");
            }
            finally
            {
                SceneCameraSwitch.SwitchOne = true;
                SceneCameraSwitch.SwitchTwo = true;
            }
        }

        static string[] Texts(ScrollingTextList list)
        {
            var texts = new List<string>();
            foreach (TextListEntry e in list.Entries) texts.Add(e.text);
            return texts.ToArray();
        }

        [Test]
        public void TheHallLoadedAgainAfterAHandShowsTheSessionsLines()
        {
            // The game login begins the session.
            LobbyFixture.Raise("OnMsg2x1", 1, GameState.seats[0]);
            Assert.AreEqual(0, logList.Entries.Count, "a session starts with an empty log");
            log.OnChatLine(3, 1, 255, 0, "【小兰】说：一");
            log.OnChatLine(1, 1, 0, 3, "系统维护");
            log.OnChatLine(3, 2, 255, 0, "【小兰】说：不记");
            // The hall goes with the table's level; the table's registry hands
            // on the lines said at the table.
            TavroEngine.Object.DestroyImmediate(log.gameObject);
            ChatLogScreen.AppendChat(3, 1, 2, 0, "【小红】说：二");
            string[] said = { "【小兰】说：一", TextTable.Field(82) + "系统维护", "【小红】说：二" };
            for (int hand = 1; hand <= 2; hand++)
            {
                log = NewLog();
                lobby.Hub.Frames(1);
                Assert.AreSequenceEqual(said, Texts(logList), "the hall after hand " + hand);
                TavroEngine.Object.DestroyImmediate(log.gameObject);
            }

            // The log keeps as many lines as its list: the newest.
            for (int i = 0; i < ChatLogScreen.KeptLines + 5; i++) ChatLogScreen.AppendChat(3, 1, 255, 0, "【远方】说：" + i);
            log = NewLog();
            lobby.Hub.Frames(1);
            string[] kept = Texts(logList);
            Assert.AreEqual(ChatLogScreen.KeptLines, kept.Length);
            Assert.AreEqual("【远方】说：5", kept[0]);
            Assert.AreEqual("【远方】说：" + (ChatLogScreen.KeptLines + 4), kept[kept.Length - 1]);

            // The next game login is a session of its own.
            LobbyFixture.Raise("OnMsg2x1", 1, GameState.seats[0]);
            Assert.AreEqual(0, logList.Entries.Count, "the log of a new session");
            TavroEngine.Object.DestroyImmediate(log.gameObject);
            log = NewLog();
            lobby.Hub.Frames(1);
            Assert.AreEqual(0, logList.Entries.Count, "and of the halls after its hands");
        }

        [Test]
        public void ServerLinesReachTheLogThroughTheHub()
        {
            GameState.seats[0].TablePosition = 0;
            GameState.UpdatePresence(new byte[] { 1, 1, 0, 0 });
            GameState.seats[1].TablePosition = 3;
            byte[] words = Encoding.UTF8.GetBytes("【小兰】说：你好");
            string engineLog = HubFixture.Log(() =>
                lobby.Hub.Deliver(3, 10, new BodyWriter().U8(3).U8(3).U8(0).I32(0).I32(0).I32(1).I32(0).I32(0).U8(3).Bytes(words)));
            Assert.IsTrue(engineLog.Contains("ChatLogScreen: 【小兰】说：你好"), engineLog);
            Assert.AreEqual("1 你好 10", string.Join("|", bubbles.ToArray()));
            Assert.AreEqual(1, voices.Count, "the phrase is spoken");
        }

        /// The table's bubble registry with its four seat bubbles, as the
        /// table level brings it.
        TextBubble[] NewRegistry(out GameObject board)
        {
            board = lobby.Root("Seat Bubbles");
            board.SetActive(false);
            var registry = board.AddComponent<TableBubbleRegistry>();
            var seatBubbles = new TextBubble[4];
            for (int k = 0; k < 4; k++)
            {
                GameObject b = lobby.Child(board, "Bubble " + k);
                b.AddComponent<WidgetPanel>();
                seatBubbles[k] = b.AddComponent<TextBubble>();
                seatBubbles[k].label = lobby.Label(b, "Text");
            }
            registry.labels = seatBubbles;
            board.SetActive(true);
            lobby.Hub.Frames(1);
            return seatBubbles;
        }

        [Test]
        public void BesideTheHallsLogATableLineIsLoggedOnceAndShownInItsSeatsBubble()
        {
            // The hall is kept beside the table: its log and the table's
            // registry both live, and both hear the hub.
            GameObject board;
            TextBubble[] seatBubbles = NewRegistry(out board);
            Assert.IsTrue(ChatLogScreen.HearsTheHub, "the hall's log hears the hub");
            GameState.UpdatePresence(new byte[] { 1, 1, 1, 1 });
            for (int k = 0; k < 4; k++) GameState.seats[k].TablePosition = (byte)k;
            lobby.Hub.Deliver(HallSession.SeatLine(1, "电脑1", "大家好，多多关照！"));
            Assert.AreSequenceEqual(new[] { "【电脑1】说：大家好，多多关照！" }, Texts(logList), "the hall's log holds the line once");
            Assert.AreEqual(1, ChatLogScreen.SessionLines.Count, "and the session keeps it once");
            Assert.IsTrue(seatBubbles[1].view.enabled, "the sender's bubble shows it");
            Assert.AreEqual("大家好，多多关照！", seatBubbles[1].label.text);
            TavroEngine.Object.DestroyImmediate(board);
            TavroEngine.Object.DestroyImmediate(log.gameObject);
            Assert.IsFalse(ChatLogScreen.HearsTheHub, "a log that goes hears nothing");
        }

        [Test]
        public void AtTheTableTheBubbleRegistryShowsALineInTheSendersBubbleForTenSeconds()
        {
            // A table level without the hall's log: the table's registry takes the lines.
            TavroEngine.Object.DestroyImmediate(log.gameObject);
            GameObject board;
            TextBubble[] seatBubbles = NewRegistry(out board);
            // The own seat at position 2; the seats after it at 3, 0 and 1.
            GameState.UpdatePresence(new byte[] { 1, 1, 1, 1 });
            for (int k = 0; k < 4; k++) GameState.seats[k].TablePosition = (byte)((2 + k) % 4);
            var cases = new[]
            {
                new { position = (byte)1, seat = 3 },
                new { position = (byte)3, seat = 1 },
                new { position = (byte)2, seat = 0 },
            };
            // Each line in a stretch of its own, so that each reaches the engine log.
            double now = 0;
            ChatLineLog.Clock = () => now;
            foreach (var c in cases)
            {
                now += ChatLineLog.WindowSeconds;
                string engineLog = HubFixture.Log(() => lobby.Hub.Deliver(HallSession.SeatLine(c.position, "电脑", "大家好")));
                // The own line (seat 0) is logged with its name part rewritten.
                Assert.IsTrue(engineLog.Contains(c.seat == 0 ? "ChatLogScreen: 【我·电脑】说：大家好" : "ChatLogScreen: 【电脑】说：大家好"),
                              "logged: " + engineLog);
                for (int k = 0; k < 4; k++)
                    Assert.AreEqual(k == c.seat, seatBubbles[k].view.enabled, "position " + c.position + ": bubble " + k);
                Assert.AreEqual("大家好", seatBubbles[c.seat].label.text);
                lobby.Hub.RunSeconds(9.5f);
                Assert.IsTrue(seatBubbles[c.seat].view.enabled, "shown for 10 seconds");
                lobby.Hub.RunSeconds(1f);
                Assert.IsFalse(seatBubbles[c.seat].view.enabled, "then gone");
            }
            TavroEngine.Object.DestroyImmediate(board);
            Assert.IsNull(ChatLogScreen.SeatBubble, "a registry that goes takes its bubbles with it");
            string after = HubFixture.Log(() => lobby.Hub.Deliver(HallSession.SeatLine(1, "电脑", "再见")));
            Assert.IsFalse(after.Contains("再见"), "nobody listens once the table is gone: " + after);
        }
    }

    [TestGroup("LobbyChatDesktop")]
    public class LobbyChatDesktopTests : LobbyChatTests { }
}
