using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using WidgetTests;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// The table level of the game's data build, loaded beside a message hub
    /// as the player loads it, at a fixed time step: the panels find the
    /// parts the level gives them, the hand panel's choice tiles pick among
    /// chows or kongs the loopback server's scripted table offers, the board
    /// shows its tile rows, and the seat plates open their details.
    [TestGroup("TableLevel")]
    public class TableLevelTests
    {
        // The game's data folder beside the player's (the test host's).
        const string LevelFile = "../GameData/level0";
        const string LevelName = "Table Level Under Test";

        HubFixture hub;
        ScriptedServer server;
        ScriptedTable table;
        SceneRoots roots;

        [SetUp]
        public void SetUp() { Begin(); }

        [TearDown]
        public void TearDown() { End(); }

        void Begin()
        {
            hub = new HubFixture();
            TableGameFixture.ResetTableStatics();
            TableSceneFixture.RegisterProjectSettings();
            for (int i = 0; i < 4; i++)
            {
                Player p = GameState.seats[i];
                p.atTable = true;
                p.tablePosition = (byte)i;
                p.displayName = "P" + i;
            }
            GameState.seats[0].tableId = 5;
            roots = new SceneRoots();
        }

        void End()
        {
            // The level's objects go with the test; the hub's go with the hub.
            roots.DestroyBrought();
            hub.Dispose();
            server = null;
            table = null;
            TableController.TextSet = null;
            TableGameFixture.ResetTableStatics();
            foreach (Player p in GameState.seats) p.atTable = false;
        }

        /// Loads the level beside the hub; with a table, the hub is first
        /// connected to it, so the level's switch announces the seat ready and
        /// the hand is dealt.
        void Load(ScriptedTable scripted = null)
        {
            if (scripted != null)
            {
                table = scripted;
                table.ClientChair = 0;
                ServerScript script = new ServerScript().Do(c => c.ReadTimeoutMs = 0);
                script.AnswerAll(table.Respond);
                server = hub.Connect(new ScriptedServer(script));
            }
            else
            {
                server = hub.ConnectRecorder();
            }
            Assert.IsTrue(WidgetHost.OfferScene(LevelFile, LevelName), "the game's data build made \"" + LevelFile + "\"");
            Application.LoadLevelAdditive(LevelName);
            BehaviourHost.RunFrames(3, 0.02f);
            Assert.IsTrue(TableController.Instance != null && TableHandPanel.Instance != null && TableUiController.Instance != null &&
                          TableButtonsPanel.Instance != null && TableSpecialTilePanel.Instance != null, "the level's panels started");
        }

        void RunUntil(Func<bool> condition, string what, int timeoutMs = 30000)
        {
            hub.RunUntil(condition, what + "; server log: " + (table != null ? string.Join(", ", table.Log.ToArray()) : ""),
                         timeoutMs, 0.05f);
        }

        void Advance(float seconds)
        {
            float start = Time.time;
            while (Time.time - start < seconds - 1e-4f) BehaviourHost.RunFrames(1, 0.05f);
        }

        static List<byte> Codes(string text) { return RulesText.Tiles(text); }

        static bool Shown(Transform t) { return t.gameObject.activeSelf; }

        static bool ButtonShown(int i) { return Shown(TableHandPanel.Instance.buttons[i]); }

        // The face's renderer draws on the tile's (the interface's) layer.
        // The host has no tile face resources: the textures themselves are
        // the player's to show.
        static bool HasFace(Majiang m)
        {
            return m.faceRenderer != null && m.faceRenderer.gameObject.layer == m.gameObject.layer &&
                   m.faceRenderer.gameObject.activeInHierarchy;
        }

        static BodyWriter SeatList(int players)
        {
            BodyWriter w = new BodyWriter().I32(5).I32(0).I32(0).I32(0).U8(0).U8(0).U8(players);
            for (int pos = 0; pos < players; pos++)
                w.U8(pos).I32(0).I32(10).I32(100 + pos).Text("P" + pos, 32).Zeros(122 - 45);
            return w;
        }

        static int Readies(ScriptedServer s)
        {
            System.Threading.Thread.Sleep(100);
            int n = 0;
            foreach (WirePacket p in s.Received)
                if (p.Command == 4 && p.SubCommand == 1) n++;
            return n;
        }

        [Test]
        public void TheReadyAnswersTheSeatListThatFillsTheTableOnce()
        {
            // No seat list yet: the level waits for it.
            foreach (Player p in GameState.seats) p.atTable = false;
            Load();
            Assert.AreEqual(0, Readies(server), "no ready before any seat list");
            hub.Deliver(3, 3, SeatList(3));
            Assert.AreEqual(0, Readies(server), "nor for a table not yet full");
            hub.Deliver(3, 3, SeatList(4));
            Assert.AreEqual(1, Readies(server), "the full table's seat list is answered");
            hub.Deliver(3, 3, SeatList(4));
            BehaviourHost.RunFrames(3, 0.02f);
            Assert.AreEqual(1, Readies(server), "once");
            End();
            Begin();
            // The seat list came in the hall: the level answers it at start, once.
            Load();
            BehaviourHost.RunFrames(3, 0.02f);
            Assert.AreEqual(1, Readies(server), "the hall's seat list is answered at start");
        }

        [Test]
        public void ThePanelsFindTheirPartsInTheLevel()
        {
            Load();
            TableHandPanel panel = TableHandPanel.Instance;
            Assert.AreEqual(9, panel.choiceTiles.Length, "three chows of three tiles to choose from");
            foreach (Majiang m in panel.choiceTiles)
                Assert.IsTrue(m.isChoiceTile && m.tileCollider != null && m.faceRenderer != null, m.name);
            Assert.IsTrue(panel.choiceFrames[0] != null && panel.choiceFrames[1] != null, "the choice area's frames");
            Assert.IsTrue(panel.hintLabel != null && !Shown(panel.hintLabel.transform), "the hint waits hidden");
            Assert.IsTrue(TableSpecialTilePanel.Instance.tile != null, "the special tile");
            TableUiController board = TableUiController.Instance;
            // The board's root, not the board its tween scales, follows the screen size.
            Assert.IsTrue(board.boardRoot != null && board.boardRoot != board.transform, "the board's root");
            board.OnScreenSizeChanged(2);
            Assert.AreNear(0.9, board.boardRoot.localScale.x, 1e-6);
            Assert.AreEqual("14 16 8", board.tilesRow1.Count + " " + board.tilesRow2.Count + " " + board.tilesRow3.Count,
                            "the hand, four groups of four, the laid-out tiles");
            for (int s = 0; s < 4; s++)
                for (int j = 0; j < HandResultRecord.PatternRowLimit; j++)
                    Assert.IsTrue(board.seatRows[s][j] != null && board.seatRowNameLabels[s][j] != null &&
                                  board.seatRowValueLabels[s][j] != null, "seat " + s + " pattern row " + j);
            TableButtonsPanel plates = TableButtonsPanel.Instance;
            for (int k = 0; k < 4; k++)
            {
                Assert.IsTrue(plates.detailPanels[k] != null && !Shown(plates.detailPanels[k]), "detail panel " + k + " waits hidden");
                Assert.IsTrue(plates.detailIdLabels[k] != null && plates.detailNameLabels[k] != null && plates.detailAmountLabels[k] != null &&
                              plates.detailSecondAmountLabels[k] != null && plates.detailAvatars[k] != null &&
                              plates.detailRankBadges[k] != null, "detail panel " + k + "'s parts");
                Assert.AreEqual(-1, plates.detailStars[k].IndexOf(null), "detail panel " + k + "'s five stars");
            }

            // A refused win floats the level's hint up and away.
            TileRules.Offers.AddRange(RulesText.Operations("Pung:3 Win:3"));
            TileRules.winReplyFlag = true;
            panel.ShowOperationButtons(TileRules.Offers);
            panel.OnWinButton();
            Assert.IsTrue(Shown(panel.hintLabel.transform) && panel.hintLabel.Text.Length > 0, "the hint shows its text");
            Assert.IsTrue(ButtonShown(TableHandPanel.PungButton), "the rest is offered again");
            Advance(1.6f);
            Assert.IsFalse(Shown(panel.hintLabel.transform), "the hint is gone after 1.5 s");
        }

        [Test]
        public void SeveralChowsOrKongsArePickedOnTheChoiceTiles()
        {
            // Chow: the dealer, chair 3 (the seat before the client), throws
            // 12 to a hand of 10 11 13 14: three chows. Kong: the client deals
            // with four 10s and four 11s: two concealed kongs on its first turn.
            var cases = new[]
            {
                new { name = "chows", dealer = (byte)3, hand = "10 11 13 14 21 22 23 25 26 32 33 34 35", draws = "12",
                      button = TableHandPanel.ChowButton,
                      choices = "10:0@-410 11:0@-365 12:0@-320 11:1@-270 12:1@-225 13:1@-180 12:2@-130 13:2@-85 14:2@-40",
                      pick = 1, kind = PaiOper.ChowMiddle, tile = 11 },
                new { name = "kongs", dealer = (byte)0, hand = "10 10 10 10 11 11 11 11 21 22 23 25 26", draws = "33",
                      button = TableHandPanel.KongButton, choices = "10:0@-90 11:1@-40",
                      pick = 1, kind = PaiOper.ConcealedKong, tile = 11 },
            };
            bool first = true;
            foreach (var c in cases)
            {
                if (!first)
                {
                    End();
                    Begin();
                }
                first = false;
                var hands = new[] { Codes(c.hand), null, null, null };
                Load(new ScriptedTable(ScriptedTable.ArrangedWall(hands, Codes(c.draws), 11)) { DealerChair = c.dealer });
                TableController controller = TableController.Instance;
                TableHandPanel panel = TableHandPanel.Instance;
                RunUntil(() => ButtonShown(c.button), "the " + c.name + " offer");
                Majiang special = TableSpecialTilePanel.Instance.tile;
                Assert.IsTrue(special.gameObject.activeInHierarchy && special.GetCode() == 7 && HasFace(special),
                              c.name + ": the special tile shows the wild tile");
                if (c.button == TableHandPanel.ChowButton) panel.OnChowButton();
                else panel.OnKongButton();
                Assert.IsTrue(Shown(panel.buttons[TableHandPanel.ChoiceArea]), c.name + ": the choice area");
                Assert.IsFalse(ButtonShown(c.button), c.name + ": the button gives way to the choice");
                Assert.IsTrue(ButtonShown(TableHandPanel.PassButton), c.name + ": passing stays possible");
                var shown = new List<string>();
                foreach (Majiang m in panel.choiceTiles)
                {
                    if (!m.IsShown()) continue;
                    shown.Add(m.GetCode() + ":" + m.stateValue + "@" + m.transform.localPosition.x);
                    Assert.IsTrue(HasFace(m) && m.gameObject.activeInHierarchy, c.name + ": choice tile " + m.name + " is drawn");
                }
                Assert.AreEqual(c.choices, string.Join(" ", shown.ToArray()), c.name);
                int before = CountRequests(4, 21);
                // The toolkit's click reaches the tile as on the device; a
                // desktop delivers it twice, which must not claim twice.
                Majiang pick = Array.Find(panel.choiceTiles, m => m.IsShown() && m.stateValue == c.pick);
                pick.gameObject.SendMessage("NotifyClick");
                pick.gameObject.SendMessage("NotifyClick");
                Assert.IsFalse(Shown(panel.buttons[TableHandPanel.ChoiceArea]), c.name + ": the choice closes");
                RunUntil(() => controller.rules.melds.Count == 1, c.name + ": the claim's echo");
                WirePacket sent = server.Received.FindLast(p => p.Command == 4 && p.SubCommand == 21);
                Assert.AreEqual(before + 1, CountRequests(4, 21), c.name + ": one request for the pick");
                Assert.AreEqual((int)c.kind + ":" + c.tile, sent.Body[1] + ":" + sent.Body[2], c.name + ": the picked offer is sent");
                Assert.AreEqual(c.kind, controller.rules.melds[0].kind, c.name);
                Assert.AreEqual(c.tile, (int)controller.rules.melds[0].tile, c.name);
                Assert.AreEqual((int)c.kind, controller.meldArea.meldGroups[0][0].kind, c.name + ": the meld is laid");
                Assert.AreEqual(0, server.Failures.Count, string.Join("; ", server.Failures.ToArray()));
            }
        }

        int CountRequests(ushort command, ushort sub)
        {
            int n = 0;
            foreach (WirePacket p in server.Received)
                if (p.Command == command && p.SubCommand == sub) n++;
            return n;
        }

        static string ShownTiles(List<Majiang> row)
        {
            var shown = new List<string>();
            for (int i = 0; i < row.Count; i++)
            {
                Majiang m = row[i];
                if (!m.IsShown()) continue;
                Assert.IsTrue(HasFace(m) && m.gameObject.activeInHierarchy, m.name + " is drawn with its face");
                bool down = Quaternion.Dot(m.faceRenderer.transform.localRotation, Quaternion.FromEulerDegrees(Majiang.LaidDownAngles)) > 0.999f;
                shown.Add(i + ":" + m.GetCode() + (down ? "d" : ""));
            }
            return string.Join(" ", shown.ToArray());
        }

        // At a hand's end every seat's tiles lie face up on the table, their
        // tops towards its middle: the laying clip had stood the side seats'
        // rows edge-on to the view (and the far seat's upside down).
        [Test]
        public void LaidDownHandsLieFaceUpAtEverySeat()
        {
            Load();
            TableHandArea hands = TableController.Instance.handArea;
            hands.DealHands(new byte[] { 13, 13, 13, 13 }, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24"));
            hands.LayDownHand(0);
            hands.LayDownOtherHands(0);
            Advance(0.5f);
            for (int s = 0; s < 4; s++)
                foreach (int k in new[] { 1, 7, 13 })
                {
                    Transform face = hands.hands[s][k].faceRenderer.transform;
                    // The face mesh looks along its x axis; its top is at -z.
                    Assert.IsTrue(face.rightAxis.y > 0.99f, "seat " + s + " slot " + k + " faces " + face.rightAxis);
                    Vector3 middle = -face.position;
                    middle.y = 0f;
                    Assert.IsTrue(Vector3.Dot(-face.forwardAxis, middle.normalized) > 0.7f,
                                  "seat " + s + " slot " + k + "'s top points " + (-face.forwardAxis));
                }
        }

        /// Whether a camera of the level that draws the tile's layer has the
        /// tile's face in its view.
        static bool InView(Majiang m)
        {
            Transform face = m.faceRenderer.transform;
            foreach (Camera cam in Camera.allCameras)
            {
                if (!cam.enabled || (cam.cullingMask & (1 << face.gameObject.layer)) == 0) continue;
                Vector3 v = cam.WorldToViewportPoint(face.position);
                if (v.z > cam.nearClipPlane && v.z < cam.farClipPlane && v.x > 0f && v.x < 1f && v.y > 0f && v.y < 1f)
                    return true;
            }
            return false;
        }

        static string OutOfView(List<Majiang> row)
        {
            var missing = new List<string>();
            for (int i = 0; i < row.Count; i++)
                if (row[i].IsShown() && !InView(row[i]))
                    missing.Add(i + " at " + row[i].faceRenderer.transform.position + " on layer " + row[i].gameObject.layer);
            return string.Join(", ", missing.ToArray());
        }

        // At a drawn game the own hand stays in the view from the draw-game
        // effect until it is laid down with the others: the hand's camera
        // looks at the own row on the table's near edge, where the table's
        // camera sees it once it is on the table's layer. The row used to
        // stand in front of the hand's camera, out of the table's view, and
        // vanished for those three seconds.
        [Test]
        public void AtADrawnGameTheOwnHandStaysInViewUntilItIsLaidDown()
        {
            Load();
            TableHandArea hands = TableController.Instance.handArea;
            hands.DealHands(new byte[] { 13, 13, 13, 13 }, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24"));
            Advance(0.1f);
            Assert.AreEqual("", OutOfView(hands.hands[0]), "the dealt hand");
            TableController.Instance.StartDrawGameRoutine();
            // The lay-down comes 3 seconds after the effect; the board 2 after it.
            foreach (float t in new[] { 0.1f, 1.4f, 1.4f, 0.6f })
            {
                Advance(t);
                Assert.AreEqual("", OutOfView(hands.hands[0]), "the own hand at " + Time.time);
            }
            Transform face = hands.hands[0][7].faceRenderer.transform;
            Assert.IsTrue(face.rightAxis.y > 0.99f, "then laid down face up: " + face.rightAxis);
        }

        static List<byte> Repeated(string codes, int times)
        {
            var list = new List<byte>();
            for (int i = 0; i < times; i++) list.AddRange(Codes(codes));
            return list;
        }

        static bool Apart(Bounds a, Bounds b)
        {
            // Neighbours in a row may touch; tiles of two areas may not cross.
            const float Touch = 0.01f;
            return a.max.x <= b.min.x + Touch || b.max.x <= a.min.x + Touch || a.max.y <= b.min.y + Touch ||
                   b.max.y <= a.min.y + Touch || a.max.z <= b.min.z + Touch || b.max.z <= a.min.z + Touch;
        }

        static Rect ScreenRect(Camera cam, Bounds b)
        {
            float x0 = float.MaxValue, y0 = float.MaxValue, x1 = float.MinValue, y1 = float.MinValue;
            for (int k = 0; k < 8; k++)
            {
                var corner = new Vector3((k & 1) != 0 ? b.max.x : b.min.x, (k & 2) != 0 ? b.max.y : b.min.y,
                                         (k & 4) != 0 ? b.max.z : b.min.z);
                Vector3 p = cam.WorldToScreenPoint(corner);
                x0 = Math.Min(x0, p.x);
                y0 = Math.Min(y0, p.y);
                x1 = Math.Max(x1, p.x);
                y1 = Math.Max(y1, p.y);
            }
            return new Rect(x0, y0, x1 - x0, y1 - y0);
        }

        static string PathOf(Transform t)
        {
            string path = t.name;
            for (Transform up = t.parent; up != null; up = up.parent) path = up.name + "/" + path;
            return path;
        }

        // The screen rectangle of an interface part's widgets.
        static Rect InterfaceRect(Camera cam, Transform root, Transform part)
        {
            Bounds d = KitTools.GetRelativeWidgetBounds(root, part);
            Vector3 a = root.TransformPoint(d.min), b = root.TransformPoint(d.max);
            var world = new Bounds((a + b) * 0.5f, new Vector3(Math.Abs(b.x - a.x), Math.Abs(b.y - a.y), Math.Abs(b.z - a.z)));
            return ScreenRect(cam, world);
        }

        static bool Overlap(Rect a, Rect b)
        {
            return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        }

        static Camera DrawingLayer(int layer)
        {
            foreach (Camera cam in Camera.allCameras)
                if (cam.enabled && (cam.cullingMask & (1 << layer)) != 0) return cam;
            return null;
        }

        // The table late in a long hand: full hands, four kongs at every seat
        // and every pool holding its 24 tiles.
        static void FillTheTable(TableController controller)
        {
            var melds = new List<byte>[4];
            var kinds = new List<PaiOper>[4];
            var pools = new List<byte>[4];
            for (int s = 0; s < 4; s++)
            {
                melds[s] = Codes("10 11 12 13");
                kinds[s] = new List<PaiOper> { PaiOper.ExposedKong, PaiOper.ExposedKong, PaiOper.ExposedKong, PaiOper.ExposedKong };
                pools[s] = Repeated("21 22 23 24 25 26", 4);
            }
            controller.handArea.DealHands(new byte[] { 14, 14, 14, 14 }, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24 25"));
            controller.meldArea.RestoreMelds(melds, kinds);
            controller.discardArea.RestorePools(pools, 100);
        }

        // Each seat's laid-out tiles, all twelve beside full hands, four
        // kongs and full pools at every seat, lie in the table's view where
        // nothing else is: no other tile crosses them, none stands between
        // them and the table's camera, and the own hand, drawn over the
        // table by its own camera, covers none. The first tile of a seat
        // used to lie under the next seat's hand, the player's own at the
        // table's right edge.
        [Test]
        public void LaidOutTilesLieInViewWhereNoOtherTileIs()
        {
            Load();
            TableController controller = TableController.Instance;
            FillTheTable(controller);
            var laidOut = new List<byte>[4];
            for (int s = 0; s < 4; s++) laidOut[s] = Repeated("5 6 7", 4);
            controller.setAsideArea.SetSeatTiles(laidOut);
            Advance(1f);

            var others = new List<KeyValuePair<string, Majiang>>();
            for (int s = 0; s < 4; s++)
            {
                for (int i = 0; i < controller.handArea.hands[s].Count; i++)
                    others.Add(new KeyValuePair<string, Majiang>("seat " + s + "'s hand " + i, controller.handArea.hands[s][i]));
                for (int g = 0; g < controller.meldArea.meldGroups[s].Count; g++)
                    foreach (Majiang m in controller.meldArea.meldGroups[s][g].tiles)
                        others.Add(new KeyValuePair<string, Majiang>("seat " + s + "'s meld " + g, m));
                for (int i = 0; i < controller.discardArea.pools[s].Count; i++)
                    others.Add(new KeyValuePair<string, Majiang>("seat " + s + "'s pool " + i, controller.discardArea.pools[s][i]));
            }
            Camera tableCamera = DrawingLayer(TableSceneUtil.TableLayer);
            Camera handCamera = DrawingLayer(TableSceneUtil.HandLayer);
            Assert.IsTrue(tableCamera != null && handCamera != null && tableCamera != handCamera, "the table's and the hand's cameras");
            var faults = new List<string>();
            for (int s = 0; s < 4; s++)
            {
                List<Majiang> row = controller.setAsideArea.tiles[s];
                for (int i = 0; i < row.Count; i++)
                {
                    Majiang tile = row[i];
                    string what = "seat " + s + "'s laid-out tile " + i + " at " + tile.faceRenderer.transform.position;
                    Assert.IsTrue(tile.IsShown() && HasFace(tile) && tile.gameObject.layer == TableSceneUtil.TableLayer, what + " is shown");
                    if (!InView(tile)) faults.Add(what + " is out of the table's view");
                    Bounds own = tile.faceRenderer.bounds;
                    FindCovers(what, own, tableCamera, handCamera, others, faults);
                    for (int q = 0; q < 4; q++)
                        if (q != s)
                            foreach (Majiang m in controller.setAsideArea.tiles[q])
                                if (!Apart(own, m.faceRenderer.bounds)) faults.Add(what + " crosses seat " + q + "'s laid-out tiles");
                }
            }
            Assert.AreEqual("", string.Join("\n", faults.ToArray()));
        }

        // A discard stays at its seat's drop point until the next seat draws,
        // and at a hand's end nobody does: late in a long hand, with every
        // pool nearly full, each seat's last discard lies there in view,
        // crossing no tile and hidden behind none. The drop points lay in the
        // pools' third and fourth rows, so the last discard of a drawn hand
        // stood among their tiles, its lower half under them, until 流局.
        [Test]
        public void TheLastDiscardCrossesNoTileOfTheFullTable()
        {
            Load();
            TableController controller = TableController.Instance;
            FillTheTable(controller);
            Camera tableCamera = DrawingLayer(TableSceneUtil.TableLayer);
            var faults = new List<string>();
            for (int s = 0; s < 4; s++)
            {
                var pools = new List<byte>[4];
                for (int q = 0; q < 4; q++) pools[q] = Repeated("21 22 23 24 25 26", 4);
                controller.discardArea.ResetPools();
                controller.discardArea.RestorePools(pools, (byte)s);
                Advance(0.1f);
                Majiang last = TableSceneData.CurrentTile;
                Assert.IsTrue(last != null && last == controller.discardArea.pools[s][23] && last.IsShown(),
                              "seat " + s + "'s last discard is the current tile");
                string what = "seat " + s + "'s last discard at " + last.faceRenderer.transform.position;
                if (!InView(last)) faults.Add(what + " is out of the table's view");
                var others = new List<KeyValuePair<string, Majiang>>();
                for (int q = 0; q < 4; q++)
                {
                    for (int i = 0; i < controller.discardArea.pools[q].Count; i++)
                        if (controller.discardArea.pools[q][i] != last)
                            others.Add(new KeyValuePair<string, Majiang>("seat " + q + "'s pool tile " + i, controller.discardArea.pools[q][i]));
                    for (int i = 0; i < controller.handArea.hands[q].Count; i++)
                        if (q != 0) others.Add(new KeyValuePair<string, Majiang>("seat " + q + "'s hand " + i, controller.handArea.hands[q][i]));
                    for (int g = 0; g < controller.meldArea.meldGroups[q].Count; g++)
                        foreach (Majiang m in controller.meldArea.meldGroups[q][g].tiles)
                            others.Add(new KeyValuePair<string, Majiang>("seat " + q + "'s meld " + g, m));
                }
                FindCovers(what, last.faceRenderer.bounds, tableCamera, null, others, faults);
            }
            Assert.AreEqual("", string.Join("\n", faults.ToArray()));
        }

        // The tile's faults against the others, as the table's camera sees
        // it: one that crosses it, or stands between it and the camera's
        // eye. With the hand's camera, a tile that camera draws covers it
        // where the tile's top falls in that tile's rectangle on the screen.
        static void FindCovers(string what, Bounds own, Camera tableCamera, Camera handCamera,
                               List<KeyValuePair<string, Majiang>> others, List<string> faults)
        {
            Vector3 top = new Vector3(own.center.x, own.max.y, own.center.z);
            Vector3 eye = tableCamera.transform.position;
            var sight = new Ray(eye, top - eye);
            float toTile = (top - eye).magnitude;
            foreach (KeyValuePair<string, Majiang> o in others)
            {
                if (!o.Value.IsShown()) continue;
                Bounds b = o.Value.faceRenderer.bounds;
                if (handCamera != null && o.Value.gameObject.layer == TableSceneUtil.HandLayer)
                {
                    if (ScreenRect(handCamera, b).Contains(tableCamera.WorldToScreenPoint(top)))
                        faults.Add(what + " is drawn under " + o.Key);
                    continue;
                }
                float hit;
                if (!Apart(own, b)) faults.Add(what + " crosses " + o.Key + " at " + b.center);
                else if (b.IntersectRay(sight, out hit) && hit < toTile - 0.01f)
                    faults.Add(what + " is hidden behind " + o.Key + " at " + b.center);
            }
        }

        // Seen from above, as the table's camera sees the felt: two boxes
        // share some of the table's surface.
        static bool CoverOnTheTable(Bounds a, Bounds b)
        {
            const float Touch = 0.01f;
            return a.min.x < b.max.x - Touch && b.min.x < a.max.x - Touch && a.min.z < b.max.z - Touch &&
                   b.min.z < a.max.z - Touch;
        }

        // Late in a long hand every pool holds its 24 tiles: none of them lies
        // on the compass (its base, the seats' marks, the dealer's mark, the
        // turn lights, the wall's count) nor on another pool, a meld or a
        // hand. The pools' last rows grew onto the compass and covered the
        // dealer's mark, and the corners of two neighbouring pools crossed.
        [Test]
        public void FullPoolsLieClearOfTheCompassAndOfEachOther()
        {
            Load();
            TableController controller = TableController.Instance;
            FillTheTable(controller);
            TableCompass compass = TableCompass.Instance;
            // Every mark of the compass drawn at once: the dealer's marks beside the seats'.
            foreach (Transform side in compass.sideObjects) side.gameObject.SetActiveRecursively(true);
            foreach (Transform light in compass.turnLights) light.gameObject.SetActiveRecursively(true);
            foreach (Renderer digit in compass.digitRenderers) digit.enabled = true;
            Advance(1f);

            var marks = new List<KeyValuePair<string, Bounds>>();
            foreach (Renderer r in compass.transform.parent.gameObject.GetComponentsInTree<Renderer>())
                if (r.enabled && r.gameObject.activeInHierarchy && r.gameObject.name.StartsWith("Compass"))
                    marks.Add(new KeyValuePair<string, Bounds>(r.gameObject.name, r.bounds));
            Assert.IsTrue(marks.Count >= 15, "the compass's base, marks, lights and digits: " + marks.Count);
            for (int s = 0; s < 4; s++)
            {
                for (int i = 0; i < controller.handArea.hands[s].Count; i++)
                    if (s != 0)
                        marks.Add(new KeyValuePair<string, Bounds>("seat " + s + "'s hand " + i,
                                                                   controller.handArea.hands[s][i].faceRenderer.bounds));
                for (int g = 0; g < controller.meldArea.meldGroups[s].Count; g++)
                    foreach (Majiang m in controller.meldArea.meldGroups[s][g].tiles)
                        if (m.IsShown()) marks.Add(new KeyValuePair<string, Bounds>("seat " + s + "'s meld " + g, m.faceRenderer.bounds));
            }
            var faults = new List<string>();
            for (int s = 0; s < 4; s++)
            {
                List<Majiang> pool = controller.discardArea.pools[s];
                for (int i = 0; i < pool.Count; i++)
                {
                    Assert.IsTrue(pool[i].IsShown() && InView(pool[i]), "seat " + s + "'s pool tile " + i + " is shown in view");
                    Bounds own = pool[i].faceRenderer.bounds;
                    string what = "seat " + s + "'s pool tile " + i + " " + own;
                    foreach (KeyValuePair<string, Bounds> o in marks)
                        if (CoverOnTheTable(own, o.Value)) faults.Add(what + " lies on " + o.Key + " " + o.Value);
                    for (int q = s + 1; q < 4; q++)
                        for (int k = 0; k < controller.discardArea.pools[q].Count; k++)
                            if (CoverOnTheTable(own, controller.discardArea.pools[q][k].faceRenderer.bounds))
                                faults.Add(what + " crosses seat " + q + "'s pool tile " + k);
                }
            }
            Assert.AreEqual("", string.Join("\n", faults.ToArray()));
        }

        [Test]
        public void TheBoardShowsItsTileRowsAndPatternRows()
        {
            Load();
            TableUiController board = TableUiController.Instance;
            // A pung and a concealed kong in groups of four; the hand and one
            // laid-out tile end before their rows do.
            var r = new HandResultRecord { title = "Title", winnerSeat = 2, specialSeat = 4 };
            r.codesRow1 = Codes("21 22 23 24 24");
            r.codesRow2 = Codes("10 10 10 0 33 33 33 33");
            r.layDownStarts = Codes("1");
            r.codesRow3 = Codes("5");
            r.seatPatternNames[2].AddRange(new[] { "A", "B" });
            r.seatPatternValues[2].AddRange(new[] { "1", "2" });
            board.ShowHandResult(r, false);
            Advance(0.35f);
            Assert.AreEqual("0:21 1:22 2:23 3:24 4:24", ShownTiles(board.tilesRow1), "the rest of the row stays hidden");
            Assert.AreEqual("0:10 1:10 2:10 4:33d 5:33d 6:33d 7:33", ShownTiles(board.tilesRow2),
                            "group 1 lies down: tiles 4-6; a code 0 leaves its slot hidden");
            Assert.AreEqual("0:5", ShownTiles(board.tilesRow3));
            Advance(1.1f);
            Assert.IsTrue(Shown(board.seatRows[2][0]) && Shown(board.seatRows[2][1]) && !Shown(board.seatRows[2][2]),
                          "the winner's two pattern rows");
            Assert.AreEqual("B 2", board.seatRowNameLabels[2][1].Text + " " + board.seatRowValueLabels[2][1].Text);
            // Each row slid in with its clip at four times its speed and came
            // to rest at its place.
            AnimationState state = board.seatRows[2][1].GetComponent<Animation>()[TableUiController.RowStateName];
            Assert.IsTrue(state != null && state.speed == 4f, "the row's show clip at 4 times its speed");
            Assert.AreNear(18.0, board.seatRowNameLabels[2][1].transform.localPosition.x, 1e-3);
            Assert.AreNear(22.0, board.seatRowValueLabels[2][1].transform.localPosition.x, 1e-3);
        }

        // The board's tile row reads group by group: each meld's tiles stand
        // side by side and a gap parts one meld from the next and the melds
        // from the hand, whatever the melds (a kong fills its four places, a
        // chow or pung leaves the fourth empty). A concealed kong and the
        // chow after it read as one run of seven tiles.
        [Test]
        public void TheBoardsMeldsStandApartFromEachOtherAndFromTheHand()
        {
            int savedWidth = Screen.width, savedHeight = Screen.height;
            ScreenKit.SetScreen(1024, 768);
            try { BoardsMeldsStandApart(); }
            finally { ScreenKit.SetScreen(savedWidth, savedHeight); }
        }

        void BoardsMeldsStandApart()
        {
            Load();
            TableUiController board = TableUiController.Instance;
            Camera cam = ShownBy(board.gameObject.layer);
            Func<Majiang, Rect> rect = m => ScreenRect(cam, m.faceRenderer.bounds);
            var faults = new List<string>();
            // Four melds each: a concealed kong, a chow, an exposed kong, a
            // chow; then a chow, a pung and two kongs, the last beside the hand.
            var cases = new[]
            {
                new { melds = "33 33 33 33 21 22 23 0 10 10 10 10 14 15 16 0", concealed = "0" },
                new { melds = "21 22 23 0 34 34 34 0 10 10 10 10 33 33 33 33", concealed = "3" },
            };
            foreach (var c in cases)
            {
                var r = new HandResultRecord { title = "Title", winnerSeat = 0, specialSeat = 4 };
                r.codesRow1 = Codes("21 22 23 24 24");
                r.codesRow2 = Codes(c.melds);
                r.layDownStarts = Codes(c.concealed);
                r.codesRow3 = Codes("5 6");
                board.ShowHandResult(r, false);
                Advance(0.35f);
                board.boardTween.progress = 1f;
                BehaviourHost.RunFrames(1, 0.02f);
                float width = rect(board.tilesRow1[0]).width;
                Assert.IsTrue(width > 4f, "a tile is drawn " + width + " pixels wide");
                Rect back = Widgets("", cam, TableButtonsPanel.Instance.transform.parent, board.transform.Find("Background")).rects[0];
                List<Majiang> melds = board.tilesRow2;
                Majiang lastMeld = null;
                for (int i = 0; i < melds.Count; i++)
                {
                    if (!melds[i].IsShown()) continue;
                    lastMeld = melds[i];
                    if (i + 1 == melds.Count || !melds[i + 1].IsShown()) continue;
                    float gap = rect(melds[i + 1]).left - rect(melds[i]).right;
                    bool sameGroup = i / TableUiController.GroupWidth == (i + 1) / TableUiController.GroupWidth;
                    if (sameGroup && Math.Abs(gap) > 0.1f * width)
                        faults.Add(c.melds + ": meld tiles " + i + " and " + (i + 1) + " of one group stand " + gap + " apart");
                    if (!sameGroup && gap < 0.25f * width)
                        faults.Add(c.melds + ": meld tiles " + i + " and " + (i + 1) + " of two groups stand " + gap + " apart");
                }
                float toHand = rect(board.tilesRow1[0]).left - rect(lastMeld).right;
                if (toHand < 0.25f * width) faults.Add(c.melds + ": the last meld stands " + toHand + " from the hand");
                float toLaidOut = rect(board.tilesRow3[0]).left - rect(board.tilesRow1[board.tilesRow1.Count - 1]).right;
                if (toLaidOut < 0.25f * width) faults.Add("the hand's last place stands " + toLaidOut + " from the laid-out tiles");
                foreach (List<Majiang> row in new[] { board.tilesRow1, melds, board.tilesRow3 })
                    foreach (Majiang m in row)
                    {
                        Rect t = rect(m);
                        if (t.left < back.left || t.right > back.right) faults.Add(m.name + " " + t + " reaches past the board " + back);
                    }
            }
            Assert.AreEqual("", string.Join("\n", faults.ToArray()));
        }

        // The table's counter pops up in the table's middle and comes to rest
        // in the special tile's panel; when the table is reset after the
        // board (the player's 坐下 follows) it goes with the panel. It stayed
        // alone at the empty table's corner until the next special tile.
        [Test]
        public void TheCounterGoesWithTheSpecialTilesPanel()
        {
            Load();
            TableController controller = TableController.Instance;
            TableSpecialTilePanel panel = TableSpecialTilePanel.Instance;
            TableCounterLabel counter = TableCounterLabel.Instance;
            Assert.IsFalse(Shown(counter.transform), "the counter waits hidden");
            controller.OnSpecialTiles(0, Codes("7"), Codes(""));
            Advance(2.5f);
            Assert.IsTrue(Shown(panel.transform) && Shown(counter.transform), "the panel and its counter show");
            // The counter's tween runs on the real clock: at its end.
            Assert.IsTrue(counter.companion != null && counter.companion.enabled, "the counter's tween has taken over");
            counter.companion.progress = 1f;
            BehaviourHost.RunFrames(1, 0.02f);
            Camera cam = ShownBy(counter.gameObject.layer);
            Transform root = counter.transform.parent;
            Rect count = InterfaceRect(cam, root, counter.transform);
            Rect box = InterfaceRect(cam, root, panel.transform);
            Assert.IsTrue(count.left >= box.left && count.right <= box.right && count.top >= box.top && count.bottom <= box.bottom,
                          "the counter " + count + " rests inside the panel " + box);
            controller.ResetTable();
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.IsFalse(Shown(panel.transform), "the panel is hidden");
            Assert.IsFalse(Shown(counter.transform), "the counter is hidden with its panel");
            // The next hand's special tiles bring both back.
            controller.OnSpecialTiles(0, Codes("7"), Codes(""));
            Advance(2.5f);
            Assert.IsTrue(Shown(panel.transform) && Shown(counter.transform), "the next hand's panel and counter");
        }

        // Two time-outs put the player on auto-play: the status panel's
        // button 3 says so, and a click on it hands the turns back.
        [Test]
        public void AutoPlayShowsItsSignAndAClickOnItEndsIt()
        {
            Load();
            int phase = MessageLogic.RoomMode;
            try
            {
                MessageLogic.RoomMode = 3;
                TableTurnTimer timer = TableTurnTimer.Instance;
                TableStatusPanel status = TableStatusPanel.Instance;
                Assert.IsNotNull(timer, "the level's turn timer");
                for (int i = 0; i < 2; i++)
                {
                    timer.StartCountdown(2, 0.1f);
                    Advance(0.3f);
                }
                Assert.IsTrue(timer.autoPlay, "two time-outs");
                Assert.IsTrue(status.IsShown(3), "the sign of auto-play");
                Assert.AreEqual("托管中·取消", status.labels[3].Text);
                string log = HubFixture.Log(() => status.buttons[3].SendMessage("NotifyClick"));
                Assert.IsFalse(timer.autoPlay, "the click ends auto-play: " + log);
                Assert.IsFalse(status.IsShown(3), "and the sign goes");
                timer.StartCountdown(2, 5f);
                Advance(1.5f);
                Assert.IsTrue(timer.running, "the next countdown runs its whole length again");
                timer.StopCountdown();
            }
            finally
            {
                MessageLogic.RoomMode = phase;
            }
        }

        // The seats' details open beside the plates: none covers a plate, the
        // special tile's panel, the table's counter under it, the clock or
        // another seat's details.
        [Test]
        public void TheSeatsDetailsCoverNoPlateNorTheSpecialTileAndItsCount()
        {
            Load();
            TableButtonsPanel plates = TableButtonsPanel.Instance;
            Transform root = plates.transform.parent;
            TableSpecialTilePanel.Instance.gameObject.SetActiveRecursively(true);
            TableCounterLabel.Instance.gameObject.SetActiveRecursively(true);
            var others = new List<KeyValuePair<string, Transform>>();
            for (int k = 0; k < 4; k++)
                others.Add(new KeyValuePair<string, Transform>("plate " + k, plates.transform.Find(TableButtonsPanel.PlatePrefix + k)));
            others.Add(new KeyValuePair<string, Transform>("the special tile", TableSpecialTilePanel.Instance.transform));
            others.Add(new KeyValuePair<string, Transform>("the counter", TableCounterLabel.Instance.transform));
            others.Add(new KeyValuePair<string, Transform>("the clock", GameObject.Find("Table Clock").transform));
            for (byte k = 0; k < 4; k++) plates.ShowDetail(k);
            // The details follow their anchors from their first frame shown.
            Advance(0.1f);
            for (int k = 0; k < 4; k++)
                others.Add(new KeyValuePair<string, Transform>("details " + k, plates.detailPanels[k]));
            var faults = new List<string>();
            for (int k = 0; k < 4; k++)
            {
                Bounds d = KitTools.GetRelativeWidgetBounds(root, plates.detailPanels[k]);
                Assert.IsTrue(d.size.x > 100f && d.size.y > 100f, "details " + k + " are drawn: " + d);
                foreach (KeyValuePair<string, Transform> o in others)
                {
                    if (o.Value == plates.detailPanels[k]) continue;
                    Bounds b = KitTools.GetRelativeWidgetBounds(root, o.Value);
                    Assert.IsTrue(b.size.x > 0f, o.Key + " has widgets");
                    bool overlap = d.min.x < b.max.x && b.min.x < d.max.x && d.min.y < b.max.y && b.min.y < d.max.y;
                    if (overlap) faults.Add("details " + k + " " + d + " cover " + o.Key + " " + b);
                }
            }
            Assert.AreEqual(0, faults.Count, string.Join("\n", faults.ToArray()));
        }

        // The seats' details open off the felt's middle: none lies over a
        // tile of a full pool, as the table's camera draws the pools under
        // the interface. The own seat's details opened over the own pool.
        [Test]
        public void NoSeatsDetailsLieOverAPool()
        {
            Load();
            TableController controller = TableController.Instance;
            var pools = new List<byte>[4];
            for (int s = 0; s < 4; s++) pools[s] = Repeated("21 22 23 24 25 26", 4);
            controller.discardArea.RestorePools(pools, 100);
            TableButtonsPanel plates = TableButtonsPanel.Instance;
            for (byte k = 0; k < 4; k++) plates.ShowDetail(k);
            Advance(0.5f);
            Camera tableCamera = DrawingLayer(TableSceneUtil.TableLayer);
            Camera interfaceCamera = DrawingLayer(plates.gameObject.layer);
            Assert.IsTrue(tableCamera != null && interfaceCamera != null && tableCamera != interfaceCamera,
                          "the table's and the interface's cameras");
            Transform root = plates.transform.parent;
            var faults = new List<string>();
            for (int k = 0; k < 4; k++)
            {
                Rect details = InterfaceRect(interfaceCamera, root, plates.detailPanels[k]);
                Assert.IsTrue(details.width > 0f && details.height > 0f, "details " + k + " are drawn: " + details);
                for (int s = 0; s < 4; s++)
                    for (int i = 0; i < controller.discardArea.pools[s].Count; i++)
                    {
                        Rect tile = ScreenRect(tableCamera, controller.discardArea.pools[s][i].faceRenderer.bounds);
                        if (Overlap(details, tile))
                            faults.Add("details " + k + " " + details + " lie over seat " + s + "'s pool tile " + i + " " + tile);
                    }
            }
            Assert.AreEqual("", string.Join("\n", faults.ToArray()));
        }

        // In the winner's view at a hand's end, the table zoomed onto the own
        // row, the table's notice ("请准备") lies clear of every tile the view
        // shows: it lay across the zoomed table, over the pools and the melds.
        [Test]
        public void TheNoticeLiesClearOfTheTilesInTheWinnersView()
        {
            Load();
            TableController controller = TableController.Instance;
            var melds = new List<byte>[4];
            var kinds = new List<PaiOper>[4];
            var pools = new List<byte>[4];
            for (int s = 0; s < 4; s++)
            {
                melds[s] = Codes("10");
                kinds[s] = new List<PaiOper> { PaiOper.Pung };
                pools[s] = Repeated("21 22 23 24 25 26", 2);
            }
            controller.handArea.DealHands(new byte[] { 14, 11, 11, 11 }, Codes("13 14 15 16 17 18 21 22 23 24 25"));
            controller.meldArea.RestoreMelds(melds, kinds);
            controller.discardArea.RestorePools(pools, 100);
            // The hand is over: the own row shows on the table, every row lies down.
            foreach (Majiang t in controller.handArea.hands[0])
                if (t.IsShown()) t.ShowOnTableLayer(true);
            controller.handArea.LayDownHand(0);
            controller.handArea.LayDownOtherHands(0);
            TableCameraMover.Instance.FocusOnWinner(0);
            Advance(1.5f);
            TableNoticePanel.Instance.ShowNotice(3, 0f);
            BehaviourHost.RunFrames(1, 0.02f);
            Camera tableCamera = DrawingLayer(TableSceneUtil.TableLayer);
            Camera handCamera = DrawingLayer(TableSceneUtil.HandLayer);
            Camera interfaceCamera = DrawingLayer(TableNoticePanel.Instance.gameObject.layer);
            Rect notice = InterfaceRect(interfaceCamera, TableNoticePanel.Instance.transform.parent, TableNoticePanel.Instance.transform);
            Assert.IsTrue(notice.width > 0f && notice.height > 0f, "the notice is drawn: " + notice);
            var faults = new List<string>();
            foreach (Majiang m in Object.FindObjectsOfType(typeof(Majiang)))
            {
                if (!m.IsShown() || m.faceRenderer == null || !m.faceRenderer.gameObject.activeInHierarchy) continue;
                int layer = m.gameObject.layer;
                Camera cam = layer == TableSceneUtil.TableLayer ? tableCamera : layer == TableSceneUtil.HandLayer ? handCamera : null;
                if (cam == null) continue;
                Vector3 v = cam.WorldToViewportPoint(m.faceRenderer.bounds.center);
                if (v.z <= 0f || v.x < 0f || v.x > 1f || v.y < 0f || v.y > 1f) continue;
                Rect tile = ScreenRect(cam, m.faceRenderer.bounds);
                if (Overlap(notice, tile)) faults.Add("the notice " + notice + " lies over " + PathOf(m.transform) + " " + tile);
            }
            Assert.AreEqual("", string.Join("\n", faults.ToArray()));
        }

        // At the window sizes a player gets (the shell's default 960x640, an
        // iPhone 5's 1136x640 and the pad's 1024x768) every part of the
        // table's interface lies inside the window: the four seats' plates
        // and details, the greetings' bubbles, the operation and status
        // buttons, the room plate, the special tile and the clock. The plates
        // and details, drawn at 1.25 times their size outside 4:3 about the
        // window's middle, ran off its left, right and top edges.
        [Test]
        public void TheTablesInterfaceLiesInsideTheWindowAtEverySize()
        {
            int savedClass = ScreenSizeWatcher.SizeClass;
            int savedWidth = Screen.width, savedHeight = Screen.height;
            var faults = new List<string>();
            try
            {
                foreach (int[] size in new[] { new[] { 960, 640 }, new[] { 1136, 640 }, new[] { 1024, 768 } })
                {
                    ScreenKit.SetScreen(size[0], size[1]);
                    // The hall's watcher sorted the window before the table loads.
                    int sizeClass = ScreenSizeWatcher.Classify(size[0], size[1]);
                    ScreenSizeWatcher.SizeClass = sizeClass;
                    for (int i = 0; i < 4; i++)
                    {
                        GameState.seats[i].displayName = i == 0 ? "游客1002" : "电脑" + i;
                        GameState.seats[i].SetAmount(0, 123456);
                    }
                    Load();
                    Advance(0.1f);
                    TableButtonsPanel plates = TableButtonsPanel.Instance;
                    Assert.AreNear(sizeClass == 5 ? 1f : 1.25f, plates.transform.localScale.x, 1e-4, "the plates' size at " + size[0] + "x" + size[1]);
                    for (byte k = 0; k < 4; k++)
                    {
                        plates.ShowSeat(k);
                        plates.ShowDetail(k);
                        TableBubbleRegistry.ShowText(k, "大家好，多多关照！");
                    }
                    for (int i = 0; i < 5; i++) TableHandPanel.Instance.buttons[i].gameObject.SetActive(true);
                    foreach (GameObject b in TableStatusPanel.Instance.buttons) b.SetActive(true);
                    TableSpecialTilePanel.Instance.Show();
                    TableCounterLabel.Instance.gameObject.SetActive(true);
                    TableCounterLabel.Instance.label.SetText("135");
                    Advance(0.5f);
                    Transform root = plates.transform.parent;
                    Camera cam = DrawingLayer(plates.gameObject.layer);
                    Rect window = cam.pixelRect;
                    Assert.AreEqual(size[0] + "x" + size[1], window.width + "x" + window.height, "the interface's camera");
                    var parts = new List<Transform>();
                    for (int k = 0; k < 4; k++)
                    {
                        parts.Add(plates.transform.Find(TableButtonsPanel.PlatePrefix + k));
                        parts.Add(plates.detailPanels[k]);
                        parts.Add(root.Find("Seat Bubbles/Bubble " + k));
                    }
                    for (int i = 0; i < 5; i++) parts.Add(TableHandPanel.Instance.buttons[i]);
                    foreach (GameObject b in TableStatusPanel.Instance.buttons) parts.Add(b.transform);
                    parts.Add(TableSpecialTilePanel.Instance.transform);
                    parts.Add(TableCounterLabel.Instance.transform);
                    parts.Add(root.Find("Table Clock"));
                    foreach (Transform part in parts)
                    {
                        Assert.IsTrue(part != null, "a part of the table's interface is missing at " + window);
                        Rect r = InterfaceRect(cam, root, part);
                        if (r.width <= 0f || r.height <= 0f)
                            faults.Add(size[0] + "x" + size[1] + ": " + PathOf(part) + " is not drawn");
                        else if (r.left < window.left || r.right > window.right || r.top < window.top || r.bottom > window.bottom)
                            faults.Add(size[0] + "x" + size[1] + ": " + PathOf(part) + " " + r + " runs off the window");
                    }
                    End();
                    Begin();
                }
            }
            finally
            {
                ScreenKit.SetScreen(savedWidth, savedHeight);
                ScreenSizeWatcher.SizeClass = savedClass;
            }
            Assert.AreEqual("", string.Join("\n", faults.ToArray()));
        }

        [Test]
        public void APlateClickOpensTheSeatsDetailsAndADetailClickClosesIt()
        {
            Player p = GameState.seats[1];
            p.displayName = "电脑1";
            p.SetAmount(0, 900);
            Load();
            TableButtonsPanel plates = TableButtonsPanel.Instance;
            Assert.IsTrue(plates.plateColliders[1].enabled, "the seated players' plates show at start");
            Assert.IsTrue(plates.plateLabels[1].Text.StartsWith("电脑1 "), plates.plateLabels[1].Text);
            // The plate's background fits its text, drawn in the level's font,
            // with a margin of 20: a longer name gives a wider plate by the
            // width of the added characters.
            var widths = new List<float>();
            foreach (string name in new[] { "电脑1", "电脑1电脑1" })
            {
                p.displayName = name;
                plates.ShowSeat(1);
                TextLabelWidget label = plates.plateLabels[1];
                float text = label.GetUnitSize().x * label.transform.localScale.x;
                Assert.IsTrue(text > 40f, "the level's font draws " + name + ": " + text);
                Assert.AreNear(text + 20f, plates.plateBackgrounds[1].transform.localScale.x, 0.5, name);
                widths.Add(plates.plateBackgrounds[1].transform.localScale.x);
            }
            Assert.IsTrue(widths[1] > widths[0] + 30f, "the longer name's plate is wider: " + widths[0] + " " + widths[1]);
            p.displayName = "电脑1";
            plates.ShowSeat(1);
            // The toolkit's click on a plate reaches its relay: the plate
            // opens its own seat's details, not every seat's.
            plates.plateColliders[1].gameObject.SendMessage("NotifyClick");
            for (int k = 0; k < 4; k++) Assert.AreEqual(k == 1, Shown(plates.detailPanels[k]), "seat " + k + "'s details");
            Assert.AreEqual("电脑1 900", plates.detailNameLabels[1].Text + " " + plates.detailAmountLabels[1].Text);
            plates.plateColliders[2].gameObject.SendMessage("NotifyClick");
            Assert.IsTrue(Shown(plates.detailPanels[1]) && Shown(plates.detailPanels[2]), "a second plate opens its details beside");
            plates.detailPanels[1].gameObject.SendMessage("NotifyClick");
            Assert.IsFalse(Shown(plates.detailPanels[1]), "a click on a detail panel closes it");
            Assert.IsTrue(Shown(plates.detailPanels[2]), "the others stay");
        }
    
        // ---- The table's window at every size ----

        /// What one part of the table draws: the window rectangles of its
        /// widgets, or of its tiles as the camera that shows them projects
        /// them. Standing rows and the board are held only against widgets:
        /// a row stands behind its melds as tiles do on a table, and the
        /// board is drawn over the table.
        sealed class Drawn
        {
            public readonly string name;
            public readonly bool widgets;
            public readonly bool againstWidgetsOnly;
            public readonly List<Rect> rects = new List<Rect>();
            public Drawn(string name, bool widgets, bool againstWidgetsOnly)
            {
                this.name = name;
                this.widgets = widgets;
                this.againstWidgetsOnly = againstWidgetsOnly;
            }
        }

        static Drawn Widgets(string name, Camera cam, Transform root, params Transform[] parts)
        {
            var d = new Drawn(name, true, false);
            foreach (Transform part in parts)
            {
                if (part == null || !part.gameObject.activeInHierarchy) continue;
                foreach (UIWidget w in part.gameObject.GetComponentsInTree<UIWidget>())
                {
                    if (!w.enabled) continue;
                    Rect r = InterfaceRect(cam, root, w.transform);
                    if (r.width > 0.5f && r.height > 0.5f) d.rects.Add(r);
                }
            }
            return d;
        }

        // The camera whose picture of a layer the player sees: of those that
        // draw it, the one drawn last (the depth camera under the table's
        // view draws the table's layer too, and stays home in the winner's
        // view).
        static Camera ShownBy(int layer)
        {
            Camera shown = null;
            foreach (Camera cam in Camera.allCameras)
                if (cam.enabled && (cam.cullingMask & (1 << layer)) != 0 && (shown == null || cam.depth > shown.depth)) shown = cam;
            return shown;
        }

        static bool InWindow(Camera cam, Bounds b, out Rect r)
        {
            r = ScreenRect(cam, b);
            return cam.WorldToViewportPoint(b.center).z > cam.nearClipPlane && r.right > 0f && r.bottom > 0f &&
                   r.left < cam.pixelWidth && r.top < cam.pixelHeight;
        }

        static Drawn Tiles(string name, IEnumerable<Majiang> tiles, bool standing)
        {
            var d = new Drawn(name, false, standing);
            foreach (Majiang m in tiles)
            {
                if (m == null || !m.IsShown() || m.faceRenderer == null || !m.faceRenderer.gameObject.activeInHierarchy) continue;
                Camera cam = ShownBy(m.faceRenderer.gameObject.layer);
                Rect r;
                if (cam != null && InWindow(cam, m.faceRenderer.bounds, out r)) d.rects.Add(r);
            }
            return d;
        }

        static List<Drawn> TableTiles(TableController c, bool againstWidgetsOnly)
        {
            var parts = new List<Drawn>();
            // The own row is drawn over the table by its own camera until
            // it is laid down on the table.
            parts.Add(Tiles("the own hand", c.handArea.hands[0], againstWidgetsOnly));
            for (int s = 1; s < 4; s++) parts.Add(Tiles("seat " + s + "'s hand", c.handArea.hands[s], true));
            for (int s = 0; s < 4; s++)
            {
                var melds = new List<Majiang>();
                foreach (var g in c.meldArea.meldGroups[s]) melds.AddRange(g.tiles);
                parts.Add(Tiles("seat " + s + "'s melds", melds, againstWidgetsOnly));
                parts.Add(Tiles("seat " + s + "'s pool", c.discardArea.pools[s], againstWidgetsOnly));
            }
            var compass = new Drawn("the compass", false, againstWidgetsOnly);
            Camera cam = ShownBy(TableSceneUtil.TableLayer);
            foreach (Renderer r in TableCompass.Instance.transform.parent.gameObject.GetComponentsInTree<Renderer>())
            {
                Rect rect;
                if (r.enabled && r.gameObject.name.StartsWith("Compass") && InWindow(cam, r.bounds, out rect)) compass.rects.Add(rect);
            }
            parts.Add(compass);
            return parts;
        }

        static void Overlaps(string when, List<Drawn> parts, List<string> faults)
        {
            for (int i = 0; i < parts.Count; i++)
                for (int j = i + 1; j < parts.Count; j++)
                {
                    Drawn a = parts[i], b = parts[j];
                    if (!a.widgets && !b.widgets && (a.againstWidgetsOnly || b.againstWidgetsOnly)) continue;
                    string found = null;
                    foreach (Rect ra in a.rects)
                        foreach (Rect rb in b.rects)
                            if (found == null && Overlap(ra, rb)) found = a.name + " " + ra + " and " + b.name + " " + rb;
                    if (found != null) faults.Add(when + ": " + found);
                }
        }

        // At the sizes a player gets (960x640, 1024x768, 1136x640), late in a
        // long hand, with every pool full and all four seats' details open,
        // nothing the table draws lies over another: the operation buttons
        // of an offer, the own melds, the turn timer and its seconds,
        // auto-play's sign, the plates and details, the special tile, the
        // clock, the own hand, the pools, the melds and the compass. Then the
        // player closes the details and each seat in turn wins: the plates
        // stay shown, clear of the winner's hand and melds in the zoomed view
        // and of the board. The buttons lay over the third own meld,
        // auto-play's sign over 过, the timer over the own hand's tops at
        // 1136x640, the own pool's last row on the compass, the opposite
        // plate, the clock and the notice over a side seat's laid-down hand,
        // the board under the side plates and over the own plate.
        [Test]
        public void NothingTheTableDrawsLiesOverAnotherPartAtEverySize()
        {
            // Each seat in turn wins the first case's hand (-1: nobody).
            var offers = new[]
            {
                new { name = "three melds and an offer", melds = "10 14 21", hand = "32 33 34 35",
                      kinds = new[] { PaiOper.Pung, PaiOper.ChowLow, PaiOper.ExposedKong }, offer = "ChowLow:32 Pung:34 Win:34", winner = 0 },
                new { name = "two melds and an offer of every kind", melds = "10 14", hand = "32 33 34 34 34 36 37",
                      kinds = new[] { PaiOper.Pung, PaiOper.ChowLow }, offer = "ChowLow:32 Pung:34 ExposedKong:34 Win:34", winner = -1 },
                new { name = "a full hand and its own draw", melds = "", hand = "10 10 10 10 11 12 13 14 15 16 17 18 21 21",
                      kinds = new PaiOper[0], offer = "ConcealedKong:10 Win:21", winner = -1 },
                new { name = "three melds and seat 1's win", melds = "10 14 21", hand = "32 33 34 35",
                      kinds = new[] { PaiOper.Pung, PaiOper.ChowLow, PaiOper.ExposedKong }, offer = "ChowLow:32 Pung:34 Win:34", winner = 1 },
                new { name = "three melds and seat 2's win", melds = "10 14 21", hand = "32 33 34 35",
                      kinds = new[] { PaiOper.Pung, PaiOper.ChowLow, PaiOper.ExposedKong }, offer = "ChowLow:32 Pung:34 Win:34", winner = 2 },
                new { name = "three melds and seat 3's win", melds = "10 14 21", hand = "32 33 34 35",
                      kinds = new[] { PaiOper.Pung, PaiOper.ChowLow, PaiOper.ExposedKong }, offer = "ChowLow:32 Pung:34 Win:34", winner = 3 },
            };
            int savedClass = ScreenSizeWatcher.SizeClass;
            int savedWidth = Screen.width, savedHeight = Screen.height;
            int savedMode = MessageLogic.RoomMode;
            var faults = new List<string>();
            try
            {
                foreach (int[] size in new[] { new[] { 960, 640 }, new[] { 1024, 768 }, new[] { 1136, 640 } })
                    foreach (var o in offers)
                    {
                        string at = size[0] + "x" + size[1] + ", " + o.name;
                        ScreenKit.SetScreen(size[0], size[1]);
                        ScreenSizeWatcher.SizeClass = ScreenSizeWatcher.Classify(size[0], size[1]);
                        for (int i = 0; i < 4; i++)
                        {
                            GameState.seats[i].displayName = i == 0 ? "游客1002" : "电脑" + i;
                            GameState.seats[i].SetAmount(0, 123456);
                        }
                        Load();
                        MessageLogic.RoomMode = 3;
                        TableController controller = TableController.Instance;
                        TableButtonsPanel plates = TableButtonsPanel.Instance;
                        TableHandPanel hand = TableHandPanel.Instance;
                        Transform root = plates.transform.parent;
                        Camera cam = ShownBy(plates.gameObject.layer);
                        var melds = new List<byte>[4];
                        var kinds = new List<PaiOper>[4];
                        var pools = new List<byte>[4];
                        for (int s = 0; s < 4; s++)
                        {
                            melds[s] = Codes(s == 0 ? o.melds : "36 38");
                            kinds[s] = s == 0 ? new List<PaiOper>(o.kinds) : new List<PaiOper> { PaiOper.Pung, PaiOper.Pung };
                            pools[s] = Repeated("1 2 3 4 5 6", 4);
                        }
                        controller.handArea.DealHands(new byte[] { 0, 7, 7, 7 }, Codes(o.hand));
                        controller.meldArea.RestoreMelds(melds, kinds);
                        controller.discardArea.RestorePools(pools, 100);
                        for (byte k = 0; k < 4; k++)
                        {
                            plates.ShowSeat(k);
                            plates.ShowDetail(k);
                        }
                        TableSpecialTilePanel.Instance.Show();
                        TableCounterLabel.Instance.gameObject.SetActive(true);
                        TableCounterLabel.Instance.label.SetText("135");
                        // The offer's countdown in its last seconds, and
                        // auto-play's sign after two time-outs.
                        TileRules.Offers.Clear();
                        TileRules.Offers.AddRange(RulesText.Operations(o.offer));
                        hand.ShowOperationButtons(TileRules.Offers);
                        TableTurnTimer.Instance.StartCountdown(1, 8f);
                        TableStatusPanel.Instance.ShowButtons(3);
                        Advance(3.2f);
                        Assert.IsTrue(Shown(TableTurnTimer.Instance.secondsLabel.transform), at + ": the seconds show");
                        var parts = new List<Drawn>();
                        string[] buttonNames = { "吃", "碰", "杠", "胡", "过" };
                        for (int i = 0; i < 5; i++)
                            if (Shown(hand.buttons[i])) parts.Add(Widgets("the button " + buttonNames[i], cam, root, hand.buttons[i]));
                        Transform timer = TableTurnTimer.Instance.transform;
                        parts.Add(Widgets("the timer", cam, root, timer.Find("Progress Back"), timer.Find("Progress")));
                        parts.Add(Widgets("the timer's seconds", cam, root, TableTurnTimer.Instance.secondsLabel.transform));
                        parts.Add(Widgets("auto-play's sign", cam, root, TableStatusPanel.Instance.buttons[3].transform));
                        parts.AddRange(EdgeParts(plates, cam, root));
                        parts.AddRange(TableTiles(controller, false));
                        foreach (Drawn d in parts)
                            if (d.rects.Count == 0 && d.name != "seat 0's melds") faults.Add(at + ": " + d.name + " is not drawn");
                        Overlaps(at, parts, faults);
                        // The plates' click boxes are the plates as drawn.
                        for (int k = 0; k < 4; k++)
                        {
                            Rect plate = Widgets("", cam, root, plates.plateBackgrounds[k].transform).rects[0];
                            Rect box = ScreenRect(cam, plates.plateColliders[k].bounds);
                            if (box.left < plate.left - 0.5f || box.right > plate.right + 0.5f || box.top < plate.top - 0.5f ||
                                box.bottom > plate.bottom + 0.5f)
                                faults.Add(at + ": plate " + k + "'s click box " + box + " reaches past the plate " + plate);
                        }
                        if (o.winner >= 0) WinnersView(at, o.winner, controller, plates, cam, root, faults);
                        End();
                        Begin();
                    }
            }
            finally
            {
                MessageLogic.RoomMode = savedMode;
                ScreenKit.SetScreen(savedWidth, savedHeight);
                ScreenSizeWatcher.SizeClass = savedClass;
            }
            Assert.AreEqual("", string.Join("\n", faults.ToArray()));
        }

        // What the interface draws at the table's edges whatever the moment:
        // the plates with their details, the special tile with the table's
        // count (which stands in its panel) and the clock.
        static List<Drawn> EdgeParts(TableButtonsPanel plates, Camera cam, Transform root)
        {
            var parts = new List<Drawn>();
            for (int k = 0; k < 4; k++)
            {
                parts.Add(Widgets("plate " + k, cam, root, plates.transform.Find(TableButtonsPanel.PlatePrefix + k)));
                parts.Add(Widgets("details " + k, cam, root, plates.detailPanels[k]));
            }
            parts.Add(Widgets("the special tile and its count", cam, root, TableSpecialTilePanel.Instance.transform,
                              TableCounterLabel.Instance.transform));
            parts.Add(Widgets("the clock", cam, root, root.Find("Table Clock")));
            return parts;
        }

        // A seat wins the hand laid out: the zoomed view, then the board.
        void WinnersView(string at, int winner, TableController controller, TableButtonsPanel plates, Camera cam, Transform root,
                         List<string> faults)
        {
            TableHandPanel.Instance.HideButtons();
            TableTurnTimer.Instance.StopCountdown();
            for (byte k = 0; k < 4; k++) plates.HideDetail(k);
            foreach (Majiang t in controller.handArea.hands[0])
                if (t.IsShown()) t.ShowOnTableLayer(true);
            var record = new HandResultRecord { title = "自摸", winnerSeat = (byte)winner, specialSeat = 4 };
            for (int s = 0; s < 4; s++)
            {
                record.seatTextsA[s] = GameState.seats[s].displayName;
                record.seatScoreChanges[s] = 40;
            }
            if (winner == 0) controller.ShowHandResult(record, Codes("32 33 34 35 35"), 35);
            else controller.ShowHandResult(record, Codes("11 12 13 14 15 16 17"), 17);
            // The hand's end brings the notice and the seat's choice, as the
            // servers' first notice after a hand does.
            TableNoticePanel.Instance.ShowNotice(3, 0f);
            TableStatusPanel.Instance.ShowButtons(1);
            Func<string, List<Drawn>> interfaceParts = when =>
            {
                var parts = EdgeParts(plates, cam, root);
                parts.Add(Widgets("the notice", cam, root, TableNoticePanel.Instance.transform));
                parts.Add(Widgets("the seat's choice", cam, root, TableStatusPanel.Instance.buttons[0].transform));
                return parts;
            };
            // The view has come to rest on the winner's laid-down hand.
            Advance(3.5f);
            List<Drawn> edges = interfaceParts("the winner's view");
            PlatesDrawn(at + ", the winner's view", edges, faults);
            // Near the tiles the view sees each one's edge over the one
            // behind it: only the interface is held against them here. The
            // winner's hand and melds, which the view looks at, lie clear of
            // all of it.
            List<Drawn> tiles = TableTiles(controller, true);
            string hand = winner == 0 ? "the own hand" : "seat " + winner + "'s hand";
            Drawn won = tiles.Find(d => d.name == hand);
            int laid = controller.handArea.hands[winner].FindAll(m => m.IsShown()).Count;
            if (won.rects.Count != laid) faults.Add(at + ": " + won.rects.Count + " of the winner's " + laid + " tiles are in the view");
            var view = new List<Drawn>(edges);
            view.AddRange(tiles.FindAll(d => d.name == hand || d.name == "seat " + winner + "'s melds"));
            Overlaps(at + ", the winner's view", view, faults);
            // The own seat's view, the one the player's own win brings, also
            // keeps the notice, the seat's choice, the special tile and the
            // clock clear of the zoomed table around the hand. The plates
            // at the window's side edges and top cannot be: the view looks
            // from the table's home toward the hand's marker tile, turned
            // off the table's axis, and at any distance the next seat's row
            // and melds or the far seats' pool reach the side or the top
            // plate, as the window's edges cut into them there.
            if (winner == 0)
            {
                view = edges.FindAll(d => !d.name.StartsWith("plate ") && !d.name.StartsWith("details "));
                view.AddRange(tiles);
                Overlaps(at + ", the winner's view", view, faults);
            }
            // The board, come to rest (its tween runs on the real clock).
            Advance(2.5f);
            TableUiController board = TableUiController.Instance;
            Assert.IsTrue(board.IsBoardDrawn, at + ": the board shows");
            board.boardTween.progress = 1f;
            BehaviourHost.RunFrames(1, 0.02f);
            List<Drawn> atBoard = interfaceParts("the board");
            var drawnBoard = new Drawn("the board", true, false);
            drawnBoard.rects.AddRange(Widgets("", cam, root, board.transform.Find("Background")).rects);
            atBoard.Add(drawnBoard);
            PlatesDrawn(at + ", the board", atBoard, faults);
            Overlaps(at + ", the board", atBoard, faults);
            Advance(10f);
            Assert.AreEqual(TableController.Idle, controller.State(), at + ": the board has closed and the table is reset");
            PlatesDrawn(at + ", after the board", interfaceParts("after the board"), faults);
        }

        // Every seated player's plate is among the parts drawn.
        static void PlatesDrawn(string when, List<Drawn> parts, List<string> faults)
        {
            for (int k = 0; k < 4; k++)
                if (parts.Find(d => d.name == "plate " + k).rects.Count == 0) faults.Add(when + ": plate " + k + " is not drawn");
        }
    }
}
