using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// A message hub and a whole table scene as the data build lays it out:
    /// the five areas, the controller and the message handler on one object,
    /// the hand panel, the turn timer, the status, notice and special-tile
    /// panels, the counter label and the result board. Seat k of the game
    /// state sits at chair (ClientChair + k) mod 4. Dispose destroys it all
    /// and clears the statics the table set.
    sealed class TableGameFixture : IDisposable
    {
        public const byte ClientChair = 0;
        public readonly HubFixture hub;
        public readonly TableSceneFixture scene;
        public readonly TableController controller;
        public readonly TableMessageHandler handler;
        public readonly TableHandPanel handPanel;
        public readonly TableTurnTimer timer;
        public readonly TableStatusPanel status;
        public readonly TableNoticePanel notice;
        public readonly TableSpecialTilePanel special;
        public readonly TableUiController board;
        public readonly TableButtonsPanel plates;
        public TableHandArea hands { get { return controller.handArea; } }
        public ScriptedServer server;
        public ScriptedTable table;

        public TableGameFixture()
        {
            hub = new HubFixture();
            ResetTableStatics();
            scene = new TableSceneFixture();
            for (int i = 0; i < 4; i++)
            {
                Player p = GameState.seats[i];
                p.atTable = true;
                p.tablePosition = (byte)((ClientChair + i) % 4);
                p.displayName = "P" + i;
            }
            GameState.seats[0].tableId = 5;
            TableController.TextSet = Texts(40);

            scene.Area<TableSpareArea>();
            scene.Area<TableHandArea>();
            scene.Area<TableDiscardArea>();
            scene.Area<TableMeldArea>();
            scene.Area<TableSetAsideArea>();
            controller = scene.root.AddComponent<TableController>();
            handler = scene.root.AddComponent<TableMessageHandler>();

            handPanel = MakeHandPanel();
            timer = Panel<TableTurnTimer>("Turn Timer", "Seconds");
            timer.secondsLabel = timer.transform.Find("Seconds").gameObject.AddComponent<TextLabelWidget>();
            status = MakeStatusPanel();
            notice = Panel<TableNoticePanel>("Notice", TableNoticePanel.LabelName);
            notice.label = notice.transform.Find(TableNoticePanel.LabelName).gameObject.AddComponent<TextLabelWidget>();
            special = MakeSpecialPanel();
            board = MakeBoard();
            plates = Panel<TableButtonsPanel>("Plates");
            TableSceneFixture.Frames(1);
            // The board loaded the scene's text asset at its start; the tests
            // read numbered entries.
            TableController.TextSet = Texts(40);
        }

        public static TableTextSet Texts(int n)
        {
            var set = new TableTextSet { entries = new string[n] };
            for (int i = 0; i < n; i++) set.entries[i] = "T" + i;
            return set;
        }

        public static void ResetTableStatics()
        {
            TileRules.Offers.Clear();
            TileRules.winReplyFlag = false;
            TileRules.OnWinReply(0);
            MessageLogic.RoomMode = 0;
            GameState.OwnerId = GameState.RoomRole = GameState.WaitingFlag = 0;
            TableTextSet.ResetReport();
        }

        GameObject Child(GameObject parent, string name)
        {
            var go = new GameObject(name);
            go.transform.parent = parent.transform;
            return go;
        }

        T Panel<T>(string name, params string[] children) where T : Component
        {
            GameObject go = scene.Keep(new GameObject(name));
            foreach (string c in children) Child(go, c);
            return go.AddComponent<T>();
        }

        Majiang Tile(Transform parent, string name)
        {
            Majiang t = scene.Tile(name);
            t.transform.parent = parent;
            return t;
        }

        TableHandPanel MakeHandPanel()
        {
            GameObject go = scene.Keep(new GameObject("Hand Panel"));
            var panel = go.AddComponent<TableHandPanel>();
            for (int i = 0; i < 6; i++) panel.buttons[i] = Child(go, "Button" + i).transform;
            for (int i = 0; i < 9; i++) Tile(panel.buttons[5], "Choice " + i);
            Child(panel.buttons[5].gameObject, TableHandPanel.FrameAName).AddComponent<SpriteWidget>();
            Child(panel.buttons[5].gameObject, TableHandPanel.FrameBName).AddComponent<SpriteWidget>();
            panel.hintLabel = Child(go, "Hint").AddComponent<TextLabelWidget>();
            return panel;
        }

        TableStatusPanel MakeStatusPanel()
        {
            GameObject go = scene.Keep(new GameObject("Status"));
            for (int i = 0; i < 4; i++)
                Child(Child(go, TableStatusPanel.ButtonPrefix + i), TableStatusPanel.LabelName).AddComponent<TextLabelWidget>();
            return go.AddComponent<TableStatusPanel>();
        }

        TableSpecialTilePanel MakeSpecialPanel()
        {
            GameObject go = scene.Keep(new GameObject("Special Tile"));
            Child(go, TableSpecialTilePanel.CountName).AddComponent<TextLabelWidget>();
            Child(go, TableSpecialTilePanel.TitleName).AddComponent<TextLabelWidget>();
            Child(go, TableSpecialTilePanel.FlashName);
            Tile(go.transform, TableSpecialTilePanel.TileName);
            return go.AddComponent<TableSpecialTilePanel>();
        }

        TableUiController MakeBoard()
        {
            GameObject go = scene.Keep(new GameObject("Board"));
            Child(go, TableUiController.TitleName).AddComponent<TextLabelWidget>();
            Child(go, TableUiController.SubtitleName).AddComponent<TextLabelWidget>();
            string[] rows = { TableUiController.Row1Name, TableUiController.Row2Name, TableUiController.Row3Name };
            foreach (string r in rows)
            {
                GameObject row = Child(go, r);
                for (int i = 0; i < 16; i++) Tile(row.transform, r + " " + i);
            }
            for (int s = 0; s < 4; s++)
            {
                GameObject seat = Child(go, TableUiController.SeatPrefix + s);
                foreach (string n in new[] { TableUiController.SeatNameName, TableUiController.SeatTextBName,
                                             TableUiController.SeatTextCName, TableUiController.SeatScoreName })
                    Child(seat, n).AddComponent<TextLabelWidget>();
                Child(seat, TableUiController.SeatBadgeName).AddComponent<SpriteWidget>();
                Child(seat, TableUiController.SeatMarkerName).AddComponent<SpriteWidget>();
                for (int j = 0; j < 8; j++)
                {
                    GameObject row = Child(seat, TableUiController.RowPrefix + j);
                    Child(row, TableUiController.RowNameName).AddComponent<TextLabelWidget>();
                    Child(row, TableUiController.RowValueName).AddComponent<TextLabelWidget>();
                }
            }
            go.AddComponent<WidgetPanel>();
            ScaleTween grow = go.AddComponent<ScaleTween>();
            // The tween keeps real time: a thousandth of a second passes in any
            // frame run after a short sleep.
            grow.duration = 0.001f;
            grow.from = new Vector3(0.01f, 0.01f, 1f);
            grow.to = Vector3.one;
            return go.AddComponent<TableUiController>();
        }

        /// A sound manager with seven silent sources (no music clip is played)
        /// and the given music volume; the caller starts and stops the audio.
        public SoundManager AddSound(float musicVolume)
        {
            GameObject go = scene.Keep(new GameObject("Sound Manager"));
            go.SetActive(false);
            SoundManager sound = go.AddComponent<SoundManager>();
            sound.sources = new AudioSource[7];
            for (int i = 0; i < 7; i++) sound.sources[i] = Child(go, "Channel " + i).AddComponent<AudioSource>();
            sound.musicOn = false;
            sound.musicVolume = musicVolume;
            go.SetActive(true);
            TableSceneFixture.Frames(1);
            return sound;
        }

        /// Starts a scripted table on a loopback server and connects; the server
        /// sends first at once.
        public ScriptedTable Play(ScriptedTable scripted, params WirePacket[] first)
        {
            table = scripted;
            table.ClientChair = ClientChair;
            // The client thinks for game-time seconds between requests.
            ServerScript script = new ServerScript().Do(c => c.ReadTimeoutMs = 0);
            if (first.Length > 0) script.Send(first);
            script.AnswerAll(table.Respond);
            server = hub.Connect(new ScriptedServer(script));
            return table;
        }

        public ScriptedServer Record()
        {
            server = hub.ConnectRecorder();
            return server;
        }

        /// The requests of command 4 the server received, as "sub:body" texts.
        public string TableRequests()
        {
            var names = new List<string>();
            foreach (WirePacket p in server.Received)
                if (p.Command == 4) names.Add(p.SubCommand + ":" + BitConverter.ToString(p.Body));
            return string.Join(" ", names.ToArray());
        }

        public int CountRequests(ushort command, ushort sub)
        {
            int n = 0;
            foreach (WirePacket p in server.Received)
                if (p.Command == command && p.SubCommand == sub) n++;
            return n;
        }

        /// Runs fixed steps of game time until the condition holds.
        public void RunUntil(Func<bool> condition, string what, int timeoutMs = 20000, float step = 0.05f)
        {
            hub.RunUntil(condition, what + "; server log: " + (table != null ? string.Join(", ", table.Log.ToArray()) : "") +
                         (server != null ? "; server failures: " + string.Join("; ", server.Failures.ToArray()) : ""),
                         timeoutMs, step);
        }

        public void Deliver(WirePacket p) { hub.Deliver(p); }

        public int ShownTiles(int seat)
        {
            int n = 0;
            foreach (Majiang t in hands.hands[seat]) if (t.IsShown()) n++;
            return n;
        }

        public bool ButtonShown(int i) { return handPanel.buttons[i].gameObject.activeSelf; }

        public void Dispose()
        {
            scene.Dispose();
            hub.Dispose();
            TableController.TextSet = null;
            ResetTableStatics();
            foreach (Player p in GameState.seats) p.atTable = false;
        }
    }
}
