using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// Whole hands against the scripted table of the loopback game server,
    /// at a fixed time step: the deal and its requests, claims, kongs,
    /// lay-outs, a win and its board, a hand without winner and a rejoin.
    [TestGroup("TableHand")]
    public class TableHandTests
    {
        TableGameFixture t;

        [SetUp]
        public void SetUp() { t = new TableGameFixture(); }

        [TearDown]
        public void TearDown() { t.Dispose(); }

        static List<byte> Codes(string text) { return RulesText.Tiles(text); }

        static List<byte>[] Hands(string client)
        {
            return new[] { Codes(client), null, null, null };
        }

        ScriptedTable Start(string clientHand, string draws, Action<ScriptedTable> setUp = null)
        {
            var table = new ScriptedTable(ScriptedTable.ArrangedWall(Hands(clientHand), Codes(draws), 11)) { DealerChair = 1 };
            if (setUp != null) setUp(table);
            t.Play(table);
            t.handler.SendReady(true);
            t.RunUntil(() => t.controller.State() == TableController.InPlay, "the deal");
            return table;
        }

        /// Runs fixed steps until that much game time has passed.
        void Advance(float seconds)
        {
            float start = Time.time;
            while (Time.time - start < seconds) BehaviourHost.RunFrames(1, 0.05f);
        }

        [Test]
        public void AHandDealtPlayedWonAndContinued()
        {
            // The dealer (chair 1) discards Bamboo 5, which the client pungs (a
            // win needs an open meld); the client discards Dots 2; chair 2
            // draws Red, a bar tile, and lays it out; the client then draws
            // its winning tile (the pair must be a 2, 5 or 8).
            Start("10 11 12 13 14 15 16 17 18 22 25 25 33", "25 1 5 2 3 22", table =>
            {
                table.Bar = Codes("5");
                table.OthersClaim = false;
            });
            Assert.AreEqual(20, GameState.seats[0].Status == 30 ? 20 : GameState.seats[0].Status, "4/1 before the deal");
            float dealt = Time.time;
            Advance(4.6f);
            System.Threading.Thread.Sleep(100);
            Assert.AreEqual(0, t.CountRequests(4, 10), "the deal is still on its way");
            t.RunUntil(() => t.CountRequests(4, 10) == 1, "request 4/10");
            Assert.IsTrue(Time.time - dealt >= 4.8f - 1e-3f, "4/10 after the deal's 4.8 s");
            Assert.AreEqual(13, t.ShownTiles(2), "the others' rows are dealt");
            Assert.AreEqual(14, t.ShownTiles(1), "the dealer's row holds 14");

            t.RunUntil(() => t.controller.wildTiles != null, "the special tiles");
            float special = Time.time;
            Assert.IsTrue(t.special.gameObject.activeSelf, "the special tile shows");
            Assert.AreEqual(7, (int)t.special.tile.GetCode());
            t.RunUntil(() => t.CountRequests(4, 11) == 1, "request 4/11");
            Assert.IsTrue(Time.time - special >= 0.5f - 1e-3f, "4/11 after 0.5 s");

            t.RunUntil(() => t.ButtonShown(TableHandPanel.PungButton), "the pung offer");
            t.handPanel.OnPungButton();
            t.RunUntil(() => t.timer.running && t.timer.kind == 2, "the discard after the claim");
            Majiang dots2 = t.hands.hands[0].Find(m => m.IsShown() && m.GetCode() == 33);
            t.controller.OnTileDiscardRequested(dots2);
            t.RunUntil(() => t.ButtonShown(TableHandPanel.WinButton), "the win offer", 30000);
            Assert.IsTrue(t.ButtonShown(TableHandPanel.PassButton));
            Assert.AreNear(0.0, t.handPanel.buttons[TableHandPanel.PassButton].localPosition.x, 1e-4);
            Assert.AreNear(-80.0, t.handPanel.buttons[TableHandPanel.WinButton].localPosition.x, 1e-4);
            Assert.AreEqual(1, (int)t.controller.setAsideArea.setAsideCounts[2], "chair 2 laid out its bar tile");
            Assert.IsTrue(t.timer.running && t.timer.kind == 2, "the discard countdown runs");
            t.handPanel.OnWinButton();
            Assert.IsFalse(t.ButtonShown(TableHandPanel.PassButton), "the buttons are hidden");

            t.RunUntil(() => t.controller.State() == TableController.Ended, "the result");
            HandResultRecord r = t.controller.lastResult;
            Assert.AreEqual(0, (int)r.winnerSeat);
            Assert.AreEqual("T0", r.title);
            Assert.AreEqual(14, r.codesRow1.Count, "the winner's revealed hand");
            t.RunUntil(() => t.board.resultAvailable, "the board", 30000);
            Assert.AreEqual("T0", t.board.titleLabel.Text);
            Assert.AreEqual("+150", t.board.seatScoreLabels[0].Text);
            Assert.AreEqual("-50", t.board.seatScoreLabels[2].Text);
            Assert.AreEqual("P0", t.board.seatNameLabels[0].Text);
            t.RunUntil(() => t.CountRequests(4, 100) == 1 && t.table.Log.Contains("continue"), "the player stays: 4/100");
            t.hub.RunFor(200);
            Assert.AreEqual(TableController.Idle, t.controller.State(), "reset for the next hand");
            Assert.AreEqual(1, t.CountRequests(4, 100));
            Assert.AreEqual(0, t.ShownTiles(0), "the table is cleared");
            var operations = new List<string>();
            foreach (WirePacket p in t.server.Received)
                if (p.Command == 4 && p.SubCommand == 21 && p.Body[1] != 1) operations.Add(p.Body[1] + ":" + p.Body[2]);
            Assert.AreEqual("7:25 3:33 16:22", string.Join(" ", operations.ToArray()), "besides passes: the pung, a discard and the win");
            Assert.AreEqual(0, t.server.Failures.Count, string.Join("; ", t.server.Failures.ToArray()));
        }

        [Test]
        public void AReadyUnderTheResultBoardPlaysTheNextHandAtTheTable()
        {
            // The won hand above; the player's ready (坐下) while its board shows.
            Start("10 11 12 13 14 15 16 17 18 22 25 25 33", "25 1 5 2 3 22", table =>
            {
                table.Bar = Codes("5");
                table.OthersClaim = false;
            });
            int left = 0;
            MessageLogic.OnTableRelayB += code => { if (code == 3) left++; };
            t.RunUntil(() => t.ButtonShown(TableHandPanel.PungButton), "the pung offer", 30000);
            t.handPanel.OnPungButton();
            t.RunUntil(() => t.timer.running && t.timer.kind == 2, "the discard after the claim");
            t.controller.OnTileDiscardRequested(t.hands.hands[0].Find(m => m.IsShown() && m.GetCode() == 33));
            t.RunUntil(() => t.ButtonShown(TableHandPanel.WinButton), "the win offer", 30000);
            t.handPanel.OnWinButton();
            t.RunUntil(() => t.board.titleLabel.Text == "T0", "the board", 30000);
            t.handler.SendReady(true);
            t.RunUntil(() => t.table.HandsStarted == 2 && t.controller.State() == TableController.InPlay, "the next deal");
            // Past the board's whole presentation: its close never comes.
            Advance(12f);
            Assert.AreEqual(TableController.InPlay, t.controller.State(), "the next hand plays on");
            Assert.IsFalse(t.board.IsBoardDrawn, "the board went with the deal");
            Assert.AreEqual(0, t.CountRequests(4, 100), "no continue for the hand before");
            Assert.AreEqual(0, left, "the table is not left for the hall");
            Assert.IsTrue(t.ShownTiles(0) >= 13, "the new hand's tiles stay dealt");
        }

        [Test]
        public void AClaimedPungAndAnExposedKong()
        {
            var cases = new[]
            {
                new { hand = "10 11 12 13 14 15 16 17 18 25 25 32 33", button = TableHandPanel.PungButton, kind = PaiOper.Pung },
                new { hand = "10 11 12 13 14 15 16 17 18 25 25 25 33", button = TableHandPanel.KongButton, kind = PaiOper.ExposedKong },
            };
            foreach (var c in cases)
            {
                if (t.server != null)
                {
                    t.Dispose();
                    t = new TableGameFixture();
                }
                Start(c.hand, "25 1 2");
                t.RunUntil(() => t.ButtonShown(c.button), "the " + c.kind + " offer", 30000);
                Assert.IsTrue(t.timer.running && t.timer.kind == 1, "the pass countdown runs");
                if (c.button == TableHandPanel.PungButton) t.handPanel.OnPungButton();
                else t.handPanel.OnKongButton();
                t.RunUntil(() => t.controller.rules.melds.Count == 1, "the claim's echo");
                Assert.AreEqual(c.kind, t.controller.rules.melds[0].kind);
                Assert.AreEqual(25, (int)t.controller.rules.melds[0].tile);
                Assert.AreEqual((int)c.kind, t.controller.meldArea.meldGroups[0][0].kind);
                // The player discards next (after the kong's replacement draw).
                t.RunUntil(() => t.timer.running && t.timer.kind == 2, "the discard countdown");
                t.RunUntil(() => t.CountRequests(4, 21) == 2, "the discard on timeout", 30000, 0.25f);
                WirePacket discard = t.server.Received.FindLast(p => p.Command == 4 && p.SubCommand == 21);
                Assert.AreEqual(3, (int)discard.Body[1]);
            }
        }

        [Test]
        public void AHandWithoutWinnerEndsAndTheTableResets()
        {
            Start("", "", table => table.WallReserve = 136 - 53 - 6);
            t.RunUntil(() => t.table.HandOver, "the wall to run out", 60000, 0.25f);
            t.RunUntil(() => t.controller.State() == TableController.Idle && t.CountRequests(4, 100) == 1,
                       "the continue request and the reset", 60000, 0.25f);
            Assert.IsFalse(t.board.resultAvailable, "nothing was shown on the board");
            Assert.IsNull(t.controller.lastResult);
            Assert.IsTrue(t.timer.autoPlay || t.timer.timeoutCount > 0, "the player's turns ran out on the timers");
        }

        // Each kind of win as the scripted table reports it and the board
        // shows it. The dealer (chair 1) discards Bamboo 5, which the client
        // pungs, and the client discards Dots 2; it then waits on Bamboo 2.
        // On its own draw each of the three others pays a share and none has
        // the discarder's badge; on a discard the discarder alone pays and
        // has it. Either way the losses add up to the winner's gain.
        [Test]
        public void TheResultOfEachKindOfWin()
        {
            var cases = new[]
            {
                // Chair 2 draws Red, a bar tile, and lays it out; the client draws Bamboo 2.
                new { kind = "self-drawn", draws = "25 1 5 2 3 22", discarder = -1, title = "T0", selfSeat = 0, selfRow = "T14",
                      losses = new[] { 0, 5, 5, 5 } },
                // Chair 1 draws Bamboo 2 and throws it.
                new { kind = "on a discard", draws = "25 22", discarder = 1, title = "T1", selfSeat = 1, selfRow = "T15",
                      losses = new[] { 0, 15, 0, 0 } },
            };
            foreach (var c in cases)
            {
                if (t.server != null)
                {
                    t.Dispose();
                    t = new TableGameFixture();
                }
                Start("10 11 12 13 14 15 16 17 18 22 25 25 33", c.draws, table =>
                {
                    table.Bar = Codes("5");
                    table.OthersClaim = false;
                });
                t.RunUntil(() => t.ButtonShown(TableHandPanel.PungButton), c.kind + ": the pung offer", 30000);
                t.handPanel.OnPungButton();
                t.RunUntil(() => t.timer.running && t.timer.kind == 2, c.kind + ": the discard after the claim");
                t.controller.OnTileDiscardRequested(t.hands.hands[0].Find(m => m.IsShown() && m.GetCode() == 33));
                t.RunUntil(() => t.ButtonShown(TableHandPanel.WinButton), c.kind + ": the win offer", 30000);
                t.handPanel.OnWinButton();
                t.RunUntil(() => t.controller.State() == TableController.Ended, c.kind + ": the result");

                HandResultRecord r = t.controller.lastResult;
                Assert.AreEqual(0, (int)r.winnerSeat, c.kind);
                Assert.AreEqual(c.title, r.title, c.kind + ": the title");
                Assert.AreEqual("15T19T20", r.seatTextsC[0], c.kind + ": the winner's gain");
                Assert.AreEqual(15, TableMessageTests.RowsFigure(r, 0), c.kind + ": the winner's rows make its gain");
                Assert.AreEqual(150L, r.seatScoreChanges[0], c.kind + ": the winner's coins");
                int lost = 0;
                long paid = 0;
                for (int s = 1; s < 4; s++)
                {
                    Assert.AreEqual("T18" + c.losses[s] + "T19", r.seatTextsC[s], c.kind + ": seat " + s + "'s loss");
                    Assert.AreEqual(10L * c.losses[s], r.seatScoreChanges[s], c.kind + ": seat " + s + "'s coins");
                    Assert.AreEqual(c.losses[s], TableMessageTests.RowsFigure(r, s), c.kind + ": seat " + s + "'s rows make its loss");
                    Assert.AreEqual(s == c.discarder ? 1 : 0, (int)r.seatBadges[s], c.kind + ": seat " + s + "'s badge");
                    lost += c.losses[s];
                    paid += r.seatScoreChanges[s];
                }
                Assert.AreEqual(15, lost, c.kind + ": the losses add up to the gain");
                Assert.AreEqual(150L, paid, c.kind + ": the coins paid add up to the coins won");
                for (int s = 0; s < 4; s++)
                    Assert.AreEqual(s == c.selfSeat ? c.selfRow : "", r.seatPatternNames[s][5],
                                    c.kind + ": seat " + s + "'s row of the winning tile's seat");

                t.RunUntil(() => t.board.resultAvailable, c.kind + ": the board", 30000);
                Assert.AreEqual(c.title, t.board.titleLabel.Text, c.kind);
                for (int s = 0; s < 4; s++)
                {
                    SpriteWidget badge = t.board.seatBadgeSprites[s];
                    Assert.AreEqual(s == c.discarder, badge.enabled, c.kind + ": seat " + s + "'s badge on the board");
                    if (badge.enabled) Assert.AreEqual(TableUiController.BadgePrefix + "1", badge.spriteName);
                    string rolled = s == 0 ? "+150" : c.losses[s] > 0 ? "-" + 10 * c.losses[s] : "";
                    Assert.AreEqual(rolled, t.board.seatScoreLabels[s].Text, c.kind + ": seat " + s + "'s rolled coins");
                }
                Assert.AreEqual(0, t.server.Failures.Count, string.Join("; ", t.server.Failures.ToArray()));
            }
        }

        // The music comes up to half volume when a hand is dealt and back to
        // its own volume once the hand is over and the table reset.
        [Test]
        public void TheMusicRisesOnTheDealAndReturnsAfterTheHand()
        {
            AudioHost.StartAudio(AudioHost.TempWav("table-hand-music"));
            SoundManager sound = null;
            try
            {
                sound = t.AddSound(0.8f);
                AudioSource music = sound.sources[0];
                music.volume = 0f;
                Start("", "", table => table.WallReserve = 136 - 53 - 6);
                BehaviourHost.RunFrames(110, 0.02f);
                Assert.AreNear(0.5, music.volume, 1e-3, "the music during the hand");
                t.RunUntil(() => t.table.HandOver, "the wall to run out", 60000, 0.25f);
                t.RunUntil(() => t.controller.State() == TableController.Idle && t.CountRequests(4, 100) == 1,
                           "the continue request and the reset", 60000, 0.25f);
                BehaviourHost.RunFrames(110, 0.02f);
                Assert.AreNear(0.8, music.volume, 1e-3, "the music between hands");
            }
            finally
            {
                if (sound != null) Object.DestroyImmediate(sound.gameObject);
                AudioHost.StopAudio();
            }
        }

        static WirePacket Rejoin(byte mode)
        {
            // Chair 1 discards 12, which chair 2 chows with 10 and 11; chair 3
            // makes an exposed kong of 33 on chair 0's discard; two discards.
            var history = new List<byte[]>
            {
                new byte[] { 3, 0, 33 }, new byte[] { 8, 0, 33 }, new byte[] { 0, 3, 33 }, new byte[] { 0, 3, 33 }, new byte[] { 0, 3, 33 },
                new byte[] { 3, 1, 12 }, new byte[] { 4, 1, 12 }, new byte[] { 0, 2, 10 }, new byte[] { 0, 2, 11 },
                new byte[] { 3, 2, 15 },
            };
            return ScriptedTable.Restore(new byte[] { 13, 13, 11, 10 }, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24"),
                                         Codes("7"), Codes("5 7"), history, mode, 1, 3);
        }

        [Test]
        public void ARejoinRebuildsTheHand()
        {
            var table = new ScriptedTable(ScriptedTable.ShuffledWall(3));
            t.Play(table, Rejoin(2));
            t.RunUntil(() => t.CountRequests(4, 21) == 1, "the pass of a restored claim window");
            Assert.AreEqual("21:00-01-00-00", t.TableRequests());
            Assert.AreEqual(TableController.Idle, t.controller.State(), "a restore keeps the table state");
            Assert.AreEqual(13, t.ShownTiles(0));
            Assert.AreEqual((int)PaiOper.ChowLow, t.controller.meldArea.meldGroups[2][0].kind);
            Assert.AreEqual(10, (int)t.controller.meldArea.meldGroups[2][0].tiles[0].GetCode(), "the chow's lowest tile");
            Assert.AreEqual((int)PaiOper.ExposedKong, t.controller.meldArea.meldGroups[3][0].kind);
            Assert.AreEqual(1, (int)t.controller.discardArea.discardCounts[0], "a claimed tile stays in its pool");
            Assert.AreEqual(1, (int)t.controller.discardArea.discardCounts[2]);
            Assert.AreEqual(3, t.controller.tableCounter);
            Assert.AreSequenceEqual(Codes("5"), t.controller.barTiles, "bar codes of the wild list are left out");
            Assert.IsTrue(t.special.gameObject.activeSelf);

            // Mode 1: the player must discard; the countdown runs.
            t.Deliver(Rejoin(1));
            Assert.IsTrue(t.timer.running && t.timer.kind == 2);
        }

        [Test]
        public void ARoutineStartedBeforeAResetEnds()
        {
            t.Record();
            t.Deliver(ScriptedTable.Deal(0, 1, new byte[] { 2, 3, 0, 0 }, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24")));
            Advance(3.35f);
            Assert.IsTrue(t.ShownTiles(1) > 0, "the deal is under way");
            t.controller.ResetTable();
            Advance(3f);
            System.Threading.Thread.Sleep(100);
            Assert.AreEqual(0, t.ShownTiles(1) + t.ShownTiles(2) + t.ShownTiles(3), "no tile of the stale deal shows");
            Assert.AreEqual("", t.TableRequests(), "no 4/10 for a deal of the last hand");
        }
    }
}
