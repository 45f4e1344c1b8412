using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;

namespace TavroGameTests
{
    /// The table's requests as the server receives them, and the parsers of
    /// the table messages: what each gives the controller, and bad bodies
    /// that are dropped whole.
    [TestGroup("TableMessages")]
    public class TableMessageTests
    {
        TableGameFixture t;

        [SetUp]
        public void SetUp() { t = new TableGameFixture(); }

        [TearDown]
        public void TearDown() { t.Dispose(); }

        static List<byte> Codes(string text) { return RulesText.Tiles(text); }

        [Test]
        public void RequestsAreByteExact()
        {
            ScriptedServer server = t.Record();
            GameState.seats[0].tablePosition = 2;
            TableMessageHandler h = t.handler;
            h.SendReady(true);
            h.SendReady(false);
            h.SendDealShown();
            h.SendSpecialTilesShown();
            h.SendOperation(7, 23);
            h.SendOperation(0x107 & 0xFF, 0);
            h.SendWinAnnouncement();
            h.SendContinue();
            Assert.IsTrue(server.WaitForReceived(8, 5000), "requests arrived");
            Assert.AreEqual("1:14 1:0A 10:02 11:02 21:02-07-17-00 21:02-07-00-00 22:02-00 100:01", t.TableRequests());
        }

        [Test]
        public void MessagesReachTheControllerAndTheRules()
        {
            // 4/20: another seat draws a tile with a wall count of 15.
            t.Deliver(ScriptedTable.Draw(2, 0, 12, 15));
            Assert.IsTrue(t.controller.lateWallFlag, "15 tiles left is a late wall");
            t.Deliver(ScriptedTable.Draw(1, 0, 12, 16));
            // 4/12: the counter value.
            t.Deliver(ScriptedTable.Counter(7));
            Assert.AreEqual(7, t.controller.tableCounter);
            // 4/1: a seat's state.
            t.Deliver(ScriptedTable.SeatState(3, 20));
            Assert.AreEqual(20, GameState.seats[3].Status);
            // 4/11: bar codes that list A holds are left out.
            t.Deliver(new WirePacket(4, 11, new BodyWriter().U8(0).U8(1).U8(2).U8(7).U8(8).U8(3).U8(8).U8(9).U8(7)));
            Assert.AreSequenceEqual(Codes("7 8"), t.controller.wildTiles);
            Assert.AreSequenceEqual(Codes("9"), t.controller.barTiles);
            Assert.IsTrue(ReferenceEquals(t.controller.wildTiles, t.controller.rules.wildTiles), "one list object");
            // 4/22: a reply of 2 withdraws a trailing win offer.
            TileRules.Offers.Add(new TileOperation(PaiOper.Pung, 3));
            TileRules.Offers.Add(new TileOperation(PaiOper.Win, 3));
            t.Deliver(ScriptedTable.WinReply(2));
            Assert.AreEqual("Pung:3", RulesText.Show(TileRules.Offers));
            TileRules.Offers.Clear();
        }

        [Test]
        public void TheRulesRefusalsAreEngineErrorsWhileTheTableLives()
        {
            TileRules rules = RulesText.Position("11 12", "", "25", "33");
            string log = BehaviourHost.Capture(() => rules.AddTile(200));
            Assert.AreEqual(1, BehaviourHost.Count(log, "; the hand is unchanged"), log);
            Assert.AreEqual("11 12", RulesText.ShowCounts(rules.counts));
            t.Dispose();
            Assert.AreEqual(TileRules.StandardErrorLog, TileRules.ErrorLog, "standard error again once the table goes");
            t = new TableGameFixture();
        }

        [Test]
        public void ADealForAnotherSeatIsIgnoredWhole()
        {
            string log = HubFixture.Log(() =>
                t.Deliver(ScriptedTable.Deal(1, 1, new byte[] { 1, 2, 0, 0 }, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24"))));
            Assert.AreEqual(TableController.Idle, t.controller.State());
            Assert.AreEqual(0, BehaviourHost.Count(log, "TableMessageHandler"));
            t.Deliver(ScriptedTable.Deal(0, 1, new byte[] { 1, 2, 0, 0 }, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24")));
            Assert.AreEqual(TableController.InPlay, t.controller.State());
            Assert.AreEqual(13, t.controller.rules.ToString().Length > 0 ? CountTiles(t.controller.rules) : 0);
        }

        [Test]
        public void AnotherSeatsImpossibleMeldIsDroppedWithAnError()
        {
            t.Deliver(ScriptedTable.Deal(0, 1, new byte[] { 1, 2, 0, 0 }, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24")));
            t.hub.Frames(3);
            // operation of seat 1 (kind, tile), taken or dropped, seat 1's tiles of the code afterwards
            var cases = new[]
            {
                new { kind = PaiOper.Pung, tile = (byte)35, taken = true, laid = 3 },
                new { kind = PaiOper.Pung, tile = (byte)35, taken = false, laid = 3 },
                new { kind = PaiOper.Pung, tile = (byte)35, taken = false, laid = 3 },
                new { kind = PaiOper.ExposedKong, tile = (byte)35, taken = false, laid = 3 },
                new { kind = PaiOper.AddedKong, tile = (byte)35, taken = true, laid = 4 },
                new { kind = PaiOper.AddedKong, tile = (byte)35, taken = false, laid = 4 },
                new { kind = PaiOper.AddedKong, tile = (byte)33, taken = false, laid = 0 },
                new { kind = PaiOper.ChowLow, tile = (byte)17, taken = true, laid = 1 },
                new { kind = PaiOper.ChowHigh, tile = (byte)1, taken = false, laid = 0 },
                new { kind = PaiOper.ExposedKong, tile = (byte)17, taken = false, laid = 1 },
            };
            foreach (var c in cases)
            {
                string name = c.kind + " of " + c.tile;
                string log = HubFixture.Log(() =>
                {
                    t.Deliver(ScriptedTable.Operation(1, (byte)c.kind, c.tile));
                    t.hub.Frames(3);
                });
                Assert.AreEqual(c.taken ? 0 : 1, BehaviourHost.Count(log, "the operation of seat 1 is dropped"), name + ": " + log);
                Assert.AreEqual(c.laid, t.controller.seatMelds.Count(1, c.tile), name);
            }
            // Nothing the server says lays more than four of a tile in one seat's melds.
            List<byte> laid = t.controller.meldArea.GetMeldCodes(1);
            Assert.AreEqual(4, laid.FindAll(code => code == 35).Count, "seat 1's melds: " + string.Join(" ", laid.ConvertAll(x => x.ToString()).ToArray()));
        }

        static int CountTiles(TileRules rules)
        {
            int n = 0;
            foreach (byte c in rules.counts) n += c;
            return n;
        }

        static WirePacket Raw(ushort sub, BodyWriter body) { return new WirePacket(4, sub, body); }

        static BodyWriter ResultHead(int entries)
        {
            return new BodyWriter().U8(1).U8(0).I32(8).I32(2).I32(0).U8(0).U8(0).U8(0).U8(0).I64(0x40).I64(0).I64(0)
                                   .U8(2).U8(10).U8(2).U8(10).U8(4).U8(0).U8(entries);
        }

        static BodyWriter RestoreWith(byte ownSize, byte[][] history)
        {
            var b = new BodyWriter().U8(0).U8(ownSize).U8(13).U8(13).U8(13);
            if (ownSize <= 14) b.U8(10).U8(ownSize);
            b.Zeros(4).U8(0).U8(1).U8(7).U8(0).U8(history.Length);
            foreach (byte[] r in history) b.U8(r[0]).U8(r[1]).U8(r[2]).U8(0);
            return b.U8(0).U8(0).U8(0).I32(1);
        }

        static byte[][] Discards(int n, byte chair)
        {
            var list = new byte[n][];
            for (int i = 0; i < n; i++) list[i] = new byte[] { 3, chair, 10 };
            return list;
        }

        static byte[][] LayOuts(int n)
        {
            var list = new byte[n][];
            for (int i = 0; i < n; i++) list[i] = new byte[] { 11, 1, 41 };
            return list;
        }

        // Every bad body is dropped with one error and leaves the table as it
        // was: no state, no tiles, no counts, no routine, no request.
        [Test]
        public void BadBodiesAreDroppedWhole()
        {
            t.Record();
            GameState.seats[3].atTable = false;
            var cases = new[]
            {
                new { name = "a deal without tiles", p = Raw(10, new BodyWriter().U8(0).U8(0).Zeros(4).U8(0).U8(0)) },
                new { name = "a deal of 15 tiles", p = Raw(10, new BodyWriter().U8(0).U8(0).Zeros(4).U8(0).U8(15).Bytes(new byte[15])) },
                new { name = "a deal cut short", p = Raw(10, new BodyWriter().U8(0).U8(0).Zeros(4).U8(0).U8(13).Bytes(10, 11, 12)) },
                new { name = "a deal by an absent dealer", p = Raw(10, new BodyWriter().U8(0).U8(3).Zeros(4).U8(0).U8(1).U8(10)) },
                new { name = "a deal of code 46", p = Raw(10, new BodyWriter().U8(0).U8(0).Zeros(4).U8(0).U8(1).U8(46)) },
                new { name = "a draw by an absent seat", p = ScriptedTable.Draw(3, 0, 10, 40) },
                new { name = "a draw by seat 255", p = ScriptedTable.Draw(255, 0, 10, 40) },
                new { name = "a draw cut short", p = Raw(20, new BodyWriter().U8(0).I32(0).U8(10)) },
                new { name = "an operation by seat 255", p = ScriptedTable.Operation(255, 3, 10) },
                new { name = "an operation on code 200", p = ScriptedTable.Operation(1, 3, 200) },
                new { name = "reveal pairs of count 0", p = Raw(49, new BodyWriter().U8(1).U8(1).U8(5).U8(10).U8(0).U8(11).U8(0)) },
                new { name = "reveal pairs past 14", p = Raw(49, new BodyWriter().U8(1).U8(1).U8(14).U8(10).U8(4).U8(11).U8(4).U8(12).U8(4).U8(13).U8(4)) },
                new { name = "reveal of an absent seat", p = Raw(49, new BodyWriter().U8(1).U8(3).U8(1).U8(10).U8(1).U8(0).U8(0)) },
                new { name = "reveal of five seats", p = Raw(49, new BodyWriter().U8(5)) },
                new { name = "a result cut short", p = Raw(50, ResultHead(4).I32(1)) },
                new { name = "a result of an absent seat", p = Raw(50, ResultHead(4).Zeros(4 * 30)) },
                new { name = "a result whose winner has no entry", p = Raw(50, ResultHead(0)) },
                new { name = "a restore of 15 tiles", p = Raw(60, RestoreWith(15, new byte[0][])) },
                new { name = "a chow without followers", p = Raw(60, RestoreWith(13, new[] { new byte[] { 4, 1, 10 }, new byte[] { 0, 0, 11 } })) },
                new { name = "a kong without followers", p = Raw(60, RestoreWith(13, new[] { new byte[] { 8, 1, 10 }, new byte[] { 0, 0, 10 }, new byte[] { 0, 0, 10 } })) },
                new { name = "25 discards", p = Raw(60, RestoreWith(13, Discards(25, 1))) },
                new { name = "13 lay-outs", p = Raw(60, RestoreWith(13, LayOuts(13))) },
                new { name = "a history of an absent seat", p = Raw(60, RestoreWith(13, Discards(1, 3))) },
            };
            foreach (var c in cases)
            {
                int frames = 0;
                string log = HubFixture.Log(() => t.Deliver(c.p));
                Assert.AreEqual(1, BehaviourHost.Count(log, "TableMessageHandler: message 4/" + c.p.SubCommand + " dropped"),
                                c.name + ": " + log);
                if (c.name.EndsWith("cut short"))
                    Assert.IsTrue(System.Text.RegularExpressions.Regex.IsMatch(
                                      log, "its body holds " + c.p.Body.Length + " bytes, .* needs [0-9]+"),
                                  c.name + " names both lengths: " + log);
                t.hub.Frames(3);
                frames++;
                Assert.AreEqual(TableController.Idle, t.controller.State(), c.name);
                Assert.AreEqual(0, CountTiles(t.controller.rules), c.name);
                Assert.IsFalse(t.controller.lateWallFlag, c.name);
                Assert.AreEqual(0, t.ShownTiles(0) + t.ShownTiles(1) + t.ShownTiles(2), c.name);
                Assert.AreEqual(0, (int)t.controller.discardArea.discardCounts[1], c.name);
                Assert.IsFalse(t.board.gameObject.activeSelf && t.board.resultAvailable, c.name);
            }
            System.Threading.Thread.Sleep(50);
            Assert.AreEqual("", t.TableRequests(), "nothing was sent");
        }

        [Test]
        public void SpecialTilesWithoutAWildTileShowNoTile()
        {
            string log = HubFixture.Log(() => t.Deliver(new WirePacket(4, 11, new BodyWriter().U8(0).U8(1).U8(0).U8(1).U8(9))));
            t.hub.Frames(2);
            Assert.IsFalse(log.Contains("Exception"), log);
            Assert.IsFalse(t.special.gameObject.activeSelf, "no special tile is shown");
            Assert.AreSequenceEqual(Codes("9"), t.controller.barTiles);
        }

        /// A seat's figure of the hand from its pattern rows: (底分 + 杠分 +
        /// 花分 + 连庄) × 番数, each row's value text a number and T19, or empty.
        public static int RowsFigure(HandResultRecord r, int seat)
        {
            var v = new int[5];
            for (int j = 0; j < 5; j++)
            {
                string text = r.seatPatternValues[seat][j];
                v[j] = text == "" ? 0 : int.Parse(text.Substring(0, text.Length - "T19".Length));
            }
            return (v[0] + v[1] + v[2] + v[4]) * v[3];
        }

        // The figures of a result come from the hand that was played: the
        // winner's kongs (the special tile laid out among them) and laid-out
        // bar tiles enter its 杠分 and 花分, each seat's rows make its figure
        // of the hand, the losses make the gain, and the coins are the points
        // at the stake.
        [Test]
        public void AResultsFiguresComeFromTheHandPlayed()
        {
            var cases = new[]
            {
                // (kind, tile) of the winner's moves before its win
                new { what = "a plain win", moves = new byte[0], kongRow = "", flowerRow = "", share = 5 },
                new { what = "the special tile laid out", moves = new byte[] { 12, 7 }, kongRow = "6T19", flowerRow = "", share = 7 },
                new { what = "a bar tile and a concealed kong", moves = new byte[] { 11, 5, 10, 7 }, kongRow = "6T19",
                      flowerRow = "6T19", share = 9 },
            };
            foreach (var c in cases)
            {
                var dealt = new List<byte>[] { Codes("7 7 7 7 5 10 11 12 13 14 15 16 17"), null, null, null };
                var table = new ScriptedTable(ScriptedTable.ArrangedWall(dealt, Codes("21 22 23"), 3));
                var packets = new List<WirePacket>(table.Respond(new WirePacket(4, 1, new byte[] { 1 })));
                for (int m = 0; m < c.moves.Length; m += 2)
                    packets.AddRange(table.Respond(new WirePacket(4, 21, new byte[] { 0, c.moves[m], c.moves[m + 1], 0 })));
                packets.AddRange(table.Respond(new WirePacket(4, 21, new byte[] { 0, 16, 23, 0 })));
                WirePacket result = packets.Find(p => p.Command == 4 && p.SubCommand == 50);
                Assert.IsNotNull(result, c.what + ": the result");
                t.controller.lastResult = null;
                t.Deliver(result);
                HandResultRecord r = t.controller.lastResult;
                Assert.IsNotNull(r, c.what);
                int gain = 3 * c.share;
                Assert.AreEqual(c.kongRow, r.seatPatternValues[0][1], c.what + ": the winner's 杠分");
                Assert.AreEqual(c.flowerRow, r.seatPatternValues[0][2], c.what + ": the winner's 花分");
                Assert.AreEqual(gain + "T19T20", r.seatTextsC[0], c.what + ": the winner's figure");
                Assert.AreEqual(gain, RowsFigure(r, 0), c.what + ": the winner's rows make its figure");
                Assert.AreEqual("T21" + TableMessageHandler.Separator + (gain * ScriptedTable.Stake), r.seatTextsB[0],
                                c.what + ": the winner's coins");
                Assert.AreEqual("T24" + TableMessageHandler.Separator + ScriptedTable.Stake + "T25", r.subtitle);
                long paid = 0;
                for (int s = 1; s < 4; s++)
                {
                    Assert.AreEqual("T18" + c.share + "T19", r.seatTextsC[s], c.what + ": seat " + s + " pays a share");
                    Assert.AreEqual(c.share, RowsFigure(r, s), c.what + ": seat " + s + "'s rows make its loss");
                    Assert.AreEqual((long)c.share * ScriptedTable.Stake, r.seatScoreChanges[s], c.what + ": seat " + s + "'s coins");
                    Assert.AreEqual("T23" + TableMessageHandler.Separator + (-c.share * ScriptedTable.Stake), r.seatTextsB[s],
                                    c.what + ": seat " + s + "'s coin line carries the payment's sign");
                    paid += r.seatScoreChanges[s];
                }
                Assert.AreEqual(r.seatScoreChanges[0], paid, c.what + ": the coins paid are the coins won");
            }
        }

        [Test]
        public void ResultTextsFlagsAndCoinMagnitudes()
        {
            HandResultRecord seen;
            var entries = ScriptedTable.Entries(1, ScriptedTable.SelfDrawn);
            entries[0].Coins = long.MinValue;
            entries[1].Coins = 16777217;
            entries[2].Coins = -16777219;
            entries[3].Coins = 0;
            entries[1].P3 = 2;
            // Winner chair 1 (seat 1), self seat chair 2, flag seat chair 1, special seat chair 3.
            WirePacket p = ScriptedTable.Result(1, 1, 2, 3, 8, 2, 0x1, unchecked((long)0x80000000L), Codes("10 10 11"), 11, entries);
            t.Deliver(p);
            seen = t.controller.lastResult;
            Assert.IsNotNull(seen, "the record reached the controller");
            Assert.AreEqual("T7", seen.title);
            Assert.IsTrue(seen.titleFlagA && seen.titleFlagB);
            Assert.AreEqual(1, (int)seen.winnerSeat);
            Assert.AreEqual(3, seen.specialSeat);
            Assert.AreSequenceEqual(new[] { long.MaxValue, 16777217L, 16777219L, 0L }, seen.seatScoreChanges);
            Assert.AreEqual("+16777217", seen.seatTextsD[1]);
            Assert.AreEqual("-16777219", seen.seatTextsD[2]);
            Assert.AreEqual("T24" + TableMessageHandler.Separator + "2T25", seen.subtitle);
            Assert.AreEqual("T21" + TableMessageHandler.Separator + "8", seen.seatTextsB[1]);
            Assert.AreEqual("T23" + TableMessageHandler.Separator + entries[0].ValueV, seen.seatTextsB[0]);
            Assert.AreEqual("15T19T20", seen.seatTextsC[1]);
            Assert.AreEqual("T185T19", seen.seatTextsC[0], "the winner's score plus the seat's");
            Assert.AreEqual("P2", seen.seatTextsA[2]);
            // Winner rows: T9 15, T10 0, T11 4, T12 1, T13 0, empty self, T17, T16 (flag seat).
            Assert.AreSequenceEqual(new[] { "T9", "T10", "T11", "T12", "T13", "", "T17", "T16" }, seen.seatPatternNames[1].ToArray());
            Assert.AreSequenceEqual(new[] { "15T19", "", "4T19", "1T19", "", "", "1T19", "1T19" }, seen.seatPatternValues[1].ToArray());
            Assert.AreEqual("T15", seen.seatPatternNames[2][5], "the self seat's row");
            Assert.AreEqual("1T19", seen.seatPatternValues[2][5]);
        }
    }
}
