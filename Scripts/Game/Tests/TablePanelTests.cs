using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using WidgetTests;

namespace TavroGameTests
{
    /// The hand panel, the turn timer, the notice, status and special-tile
    /// panels, the result board and the seat plates on a scripted scene, at
    /// a fixed time step.
    [TestGroup("TablePanels")]
    public class TablePanelTests
    {
        TableGameFixture t;

        [SetUp]
        public void SetUp() { t = new TableGameFixture(); }

        [TearDown]
        public void TearDown() { t.Dispose(); }

        static List<byte> Codes(string text) { return RulesText.Tiles(text); }

        void Advance(float seconds, float step = 0.05f)
        {
            float start = Time.time;
            while (Time.time - start < seconds - 1e-4f) BehaviourHost.RunFrames(1, step);
        }

        void Offer(string offers)
        {
            TileRules.Offers.Clear();
            TileRules.Offers.AddRange(RulesText.Operations(offers));
        }

        string ShownButtons()
        {
            var shown = new List<string>();
            for (int i = 0; i < 5; i++)
                if (t.ButtonShown(i)) shown.Add(i + "@" + t.handPanel.buttons[i].localPosition.x);
            return string.Join(" ", shown.ToArray());
        }

        [Test]
        public void OffersBecomeButtonsAtTheirPlaces()
        {
            var cases = new[]
            {
                new { offers = "ChowLow:10 ChowHigh:12", shown = "0@-80 4@0" },
                new { offers = "Pung:3 Win:3", shown = "1@-160 3@-80 4@0" },
                new { offers = "AddedKong:9 TileOut:4", shown = "2@-80 4@0" },
                new { offers = "", shown = "" },
            };
            foreach (var c in cases)
            {
                t.handPanel.HideButtons();
                Offer(c.offers);
                t.handPanel.ShowOperationButtons(TileRules.Offers);
                Assert.AreEqual(c.shown, ShownButtons(), c.offers);
            }
        }

        [Test]
        public void ChowChoicesAndSingleKongsAreSent()
        {
            t.Record();
            Offer("ChowLow:10 ChowHigh:12");
            t.handPanel.ShowOperationButtons(TileRules.Offers);
            t.handPanel.OnChowButton();
            Assert.IsTrue(t.handPanel.buttons[TableHandPanel.ChoiceArea].gameObject.activeSelf, "two chows: choose");
            var shown = new List<string>();
            foreach (Majiang m in t.handPanel.choiceTiles)
                if (m.IsShown()) shown.Add(m.GetCode() + ":" + m.stateValue + "@" + m.transform.localPosition.x);
            Assert.AreEqual("10:0@-270 11:0@-225 12:0@-180 12:1@-130 13:1@-85 14:1@-40", string.Join(" ", shown.ToArray()));
            Assert.AreNear(310.0, t.handPanel.choiceFrames[0].transform.localScale.x, 1e-3, "the frame spans the groups");
            Majiang pick = Array.Find(t.handPanel.choiceTiles, m => m.IsShown() && m.stateValue == 1);
            t.handPanel.OnChoiceTileClick(pick);

            // A choice whose offer is gone sends nothing.
            Offer("ChowLow:10");
            pick.stateValue = 3;
            string log = HubFixture.Log(() => t.handPanel.OnChoiceTileClick(pick));
            Assert.AreEqual(1, BehaviourHost.Count(log, "TableHandPanel: the choice tile's offer 3 is gone"));

            Offer("AddedKong:9");
            t.handPanel.ShowOperationButtons(TileRules.Offers);
            t.handPanel.OnKongButton();
            Assert.IsTrue(t.server.WaitForReceived(2, 5000));
            System.Threading.Thread.Sleep(50);
            Assert.AreEqual("21:00-06-0C-00 21:00-09-09-00", t.TableRequests());
            Assert.AreEqual("", ShownButtons());
        }

        [Test]
        public void PassesAreSentOnlyInAClaimWindow()
        {
            t.Record();
            Offer("");
            t.handPanel.OfferOperations(false);
            t.hub.Frames(4);
            Offer("Pung:3");
            t.handPanel.OfferOperations(false);
            t.hub.Frames(4);
            t.handPanel.OnPassButton();
            Offer("");
            t.handPanel.OfferOperations(true);
            t.hub.Frames(4);
            Assert.IsTrue(t.server.WaitForReceived(1, 5000));
            System.Threading.Thread.Sleep(50);
            Assert.AreEqual("21:00-01-00-00", t.TableRequests(), "only the claim window's empty offer passes");
        }

        [Test]
        public void AWinRefusedShowsTheHintAndTheRestAgain()
        {
            t.Record();
            Offer("Pung:3 Win:3");
            TileRules.winReplyFlag = true;
            t.handPanel.ShowOperationButtons(TileRules.Offers);
            t.handPanel.OnWinButton();
            Assert.AreEqual("1@-80 4@0", ShownButtons(), "the pung stays on offer");
            Assert.IsTrue(t.handPanel.hintLabel.gameObject.activeSelf);
            Advance(1.6f);
            Assert.IsFalse(t.handPanel.hintLabel.gameObject.activeSelf, "the hint is gone after 1.5 s");
            System.Threading.Thread.Sleep(50);
            Assert.AreEqual("", t.TableRequests());
        }

        [Test]
        public void ThePassCountdownTicksThenPassesAndTwoTimeoutsAutoPlay()
        {
            t.Record();
            Offer("Pung:3");
            t.handPanel.sendPassOnSkip = true;
            t.handPanel.ShowOperationButtons(TileRules.Offers);
            var ticks = new List<string>();
            t.timer.StartCountdown(1, 8f);
            t.timer.AddTime(5f);
            Assert.AreEqual(8f, t.timer.length, "a running countdown keeps its length");
            float start = Time.time;
            while (t.timer.running)
            {
                BehaviourHost.RunFrames(1, 0.05f);
                string shown = t.timer.secondsLabel.gameObject.activeSelf ? t.timer.secondsLabel.Text : "";
                if (shown != "" && (ticks.Count == 0 || ticks[ticks.Count - 1] != shown)) ticks.Add(shown);
                Assert.IsTrue(Time.time - start < 9f, "the countdown ends");
            }
            Assert.AreEqual("5 4 3 2 1", string.Join(" ", ticks.ToArray()));
            Assert.IsTrue(Time.time - start >= 8f - 1e-3f);
            Assert.IsTrue(t.server.WaitForReceived(1, 5000), "the timeout passed");
            Assert.AreEqual(1, t.timer.timeoutCount);

            t.timer.StartCountdown(2, 8f);
            Advance(8.2f);
            Assert.IsTrue(t.timer.autoPlay, "two timeouts switch auto-play on");
            Assert.AreEqual(0, t.timer.timeoutCount);
            t.timer.StartCountdown(2, 8f);
            Advance(1.2f);
            Assert.IsFalse(t.timer.running, "in auto-play a countdown lasts one second");
            // A turn shorter than the auto-play second fills the bar and no further.
            FilledSpriteWidget bar = t.timer.gameObject.AddComponent<FilledSpriteWidget>();
            bar.FillAmount = 0f;
            t.timer.progressWidget = bar;
            t.timer.StartCountdown(2, 0.4f);
            float most = 0f;
            for (int i = 0; i < 30 && t.timer.running; i++)
            {
                BehaviourHost.RunFrames(1, 0.05f);
                most = Mathf.Max(most, bar.FillAmount);
            }
            Assert.IsFalse(t.timer.running);
            Assert.AreEqual(1f, most, "the bar ends full, never past it");
            t.timer.progressWidget = null;
            Assert.AreEqual(0, t.timer.timeoutCount, "auto-play counts no further");

            // Frames that do not land on the end: the last one runs past it,
            // and the count still stops at 1.
            foreach (float step in new[] { 0.03f, 0.07f })
            {
                t.timer.SetAutoPlay(false);
                ticks.Clear();
                t.timer.StartCountdown(3, 6f);
                while (t.timer.running)
                {
                    BehaviourHost.RunFrames(1, step);
                    string shown = t.timer.running && t.timer.secondsLabel.gameObject.activeSelf
                                       ? t.timer.secondsLabel.Text : "";
                    if (shown != "" && (ticks.Count == 0 || ticks[ticks.Count - 1] != shown)) ticks.Add(shown);
                }
                Assert.AreEqual("5 4 3 2 1", string.Join(" ", ticks.ToArray()), "frames of " + step + " s");
            }
        }

        [Test]
        public void NoticesStayOrHide()
        {
            var cases = new[]
            {
                new { kind = 1, seconds = 3f, text = "T26", shown = true },
                new { kind = 2, seconds = 3f, text = "T27", shown = false },
                new { kind = 2, seconds = 0f, text = "T27", shown = true },
                new { kind = 3, seconds = 0f, text = "T29", shown = true },
            };
            foreach (var c in cases)
            {
                t.notice.ShowNotice(c.kind, c.seconds);
                Assert.AreEqual(c.text, t.notice.label.Text);
                Advance(3.2f);
                Assert.AreEqual(c.shown, t.notice.gameObject.activeSelf, c.kind + " for " + c.seconds + " s");
            }
            // A click on the sticky notice leaves it: only the table hides it.
            t.notice.ShowNotice(1, 0);
            WidgetEventRelay relay = t.notice.GetComponent<WidgetEventRelay>();
            if (relay != null && relay.clickHandler != null) relay.clickHandler(t.notice.gameObject);
            Advance(3.2f);
            Assert.IsTrue(t.notice.gameObject.activeSelf, "a click does not close the notice");
            t.notice.Hide();
            Assert.IsFalse(t.notice.gameObject.activeSelf);
            t.notice.ShowNotice(2, 0);
            Assert.IsTrue(t.notice.gameObject.activeSelf);
        }

        string StatusShown()
        {
            var shown = new List<string>();
            for (int i = 0; i < 4; i++) if (t.status.IsShown(i)) shown.Add(i.ToString());
            return string.Join(" ", shown.ToArray());
        }

        [Test]
        public void StatusButtonsByModeOnlyInRoomMode3()
        {
            t.Record();
            t.status.ShowButtons(1);
            Assert.AreEqual("", StatusShown(), "room mode 0 shows nothing");
            MessageLogic.RoomMode = 3;
            t.status.ShowButtons(1);
            Assert.AreEqual("0", StatusShown());
            Assert.AreEqual("T30", t.status.labels[0].Text);
            t.status.ShowButtons(2);
            Assert.AreEqual("1 2", StatusShown());
            Assert.IsFalse(t.timer.running, "an open table starts no room countdown");
            GameState.RoomRole = 1;
            GameState.OwnerId = 1;
            t.status.ShowButtons(2);
            Assert.AreEqual("T32", t.status.labels[2].Text);
            Assert.IsTrue(t.timer.running && t.timer.kind == 3, "a kept table's guest must choose in 10 s");
            t.status.ShowButtons(3);
            Assert.AreEqual("3", StatusShown());
            GameState.RoomRole = 0;
            GameState.seats[0].Status = 10;
            t.status.OnButton1();
            Assert.AreEqual("", StatusShown());
            Assert.IsTrue(t.server.WaitForReceived(1, 5000));
            System.Threading.Thread.Sleep(50);
            Assert.AreEqual("1:14", t.TableRequests(), "seated and not ready: the ready request");
        }

        static HandResultRecord Record(int winner)
        {
            var r = new HandResultRecord { title = "Title", subtitle = "Sub", winnerSeat = (byte)winner, specialSeat = 2 };
            r.codesRow2 = Codes("10 10 10 10 11 11 11 11 12");
            r.layDownStarts = Codes("1");
            r.codesRow1 = Codes("21 22");
            for (int s = 0; s < 4; s++)
            {
                r.seatTextsA[s] = "N" + s;
                r.seatScoreChanges[s] = s == winner ? 120 : 0;
                r.seatBadges[s] = (byte)(s == 3 ? 4 : 0);
            }
            r.seatPatternNames[winner].AddRange(new[] { "A", "", "B" });
            r.seatPatternValues[winner].AddRange(new[] { "1", "", "2" });
            r.seatMarkers[3] = true;
            return r;
        }

        static Color32 Rgba(uint v) { return new Color32((byte)(v >> 24), (byte)(v >> 16), (byte)(v >> 8), (byte)v); }

        [Test]
        public void TheBoardShowsRowsBadgesAndRolledScoresThenCloses()
        {
            t.Record();
            t.board.continueAfterResult = true;
            t.board.ShowHandResult(Record(1), false);
            Advance(0.35f);
            Assert.AreEqual("Title", t.board.titleLabel.Text);
            var shown = new List<string>();
            for (int i = 0; i < t.board.tilesRow2.Count; i++)
            {
                Majiang m = t.board.tilesRow2[i];
                if (m.IsShown()) shown.Add(i + (IsLaidDown(m) ? "d" : ""));
            }
            Assert.AreEqual("0 1 2 3 4d 5d 6d 7 8", string.Join(" ", shown.ToArray()), "group 1 lies down: tiles 4-6");
            Assert.AreEqual(2, CountShown(t.board.tilesRow1), "a short code list leaves the rest hidden");
            Advance(1.1f);
            Assert.IsTrue(t.board.seatRows[1][0].gameObject.activeSelf && !t.board.seatRows[1][1].gameObject.activeSelf &&
                          t.board.seatRows[1][2].gameObject.activeSelf, "the winner's named rows");
            Advance(1.1f);
            // label, its first and second colour (RGBA)
            var colours = new[]
            {
                new { label = t.board.titleLabel, first = 0xFFEF8FFFu, second = 0x0AFF98FFu },
                new { label = t.board.seatNameLabels[1], first = 0xB7FEFFFFu, second = 0xB7FFFFFFu },
                new { label = t.board.seatNameLabels[0], first = 0xB7FEFFFFu, second = 0xB7FFFFFFu },
                new { label = t.board.seatTextLabelsB[1], first = 0xF9FF1DFFu, second = 0xFF5B00FFu },
                new { label = t.board.seatTextLabelsC[1], first = 0xFFFB00FFu, second = 0xFF5B00FFu },
                new { label = t.board.seatTextLabelsB[0], first = 0xCFFBFFFFu, second = 0x56FFFFFFu },
                new { label = t.board.seatTextLabelsC[0], first = 0x00A9FFFFu, second = 0x005FFFFFu },
                new { label = t.board.seatTextLabelsC[3], first = 0x00A9FFFFu, second = 0x005FFFFFu },
            };
            foreach (var c in colours)
            {
                Assert.AreEqual(Rgba(c.first), (Color32)c.label.FirstColor, c.label.name + "'s first colour");
                Assert.AreEqual(Rgba(c.second), (Color32)c.label.SecondColor, c.label.name + "'s second colour");
            }
            Assert.IsTrue(t.board.seatMarkerSprites[3].enabled);
            Assert.IsTrue(t.board.seatBadgeSprites[3].enabled && t.board.seatBadgeSprites[3].transform.localScale.y == 64f);
            Assert.IsTrue(t.board.seatBadgeSprites[2].enabled, "the special seat's badge");
            Advance(2.5f);
            Assert.AreEqual(TableUiController.WinnerScorePrefix + "120", t.board.seatScoreLabels[1].Text);
            Assert.AreEqual("", t.board.seatScoreLabels[0].Text, "no change rolls nothing");
            Advance(6f);
            Assert.IsTrue(t.board.resultAvailable);
            Assert.IsTrue(t.server.WaitForReceived(1, 5000));
            Assert.AreEqual("100:01", t.TableRequests(), "the player stays");
        }

        [Test]
        public void TheHiddenBoardDrawsNothing()
        {
            t.Record();
            // The board's tween runs on real time (see the fixture).
            System.Threading.Thread.Sleep(5);
            Advance(0.1f);
            Assert.IsFalse(t.board.IsBoardDrawn, "hidden from the start");
            t.board.ShowHandResult(Record(1), false);
            Advance(0.1f);
            Assert.IsTrue(t.board.IsBoardDrawn, "drawn while it grows");
            Advance(12f);
            Assert.IsTrue(t.board.resultAvailable);
            System.Threading.Thread.Sleep(5);
            Advance(0.1f);
            Assert.IsFalse(t.board.IsBoardDrawn, "hidden again once it has shrunk");
            t.board.ToggleResultPanel(false);
            Assert.IsTrue(t.board.IsBoardDrawn, "toggled back on");
        }

        static bool IsLaidDown(Majiang m)
        {
            Quaternion down = Quaternion.FromEulerDegrees(Majiang.LaidDownAngles);
            float dot = Quaternion.Dot(m.faceRenderer.transform.localRotation, down);
            return dot > 0.999f || dot < -0.999f;
        }

        static int CountShown(List<Majiang> row)
        {
            int n = 0;
            foreach (Majiang m in row) if (m.IsShown()) n++;
            return n;
        }

        [Test]
        public void RollingAScoreColumnByColumn()
        {
            TextLabelWidget label = t.board.seatScoreLabels[0];
            t.board.StartCoroutine(t.board.RollNumberRoutine(label, 0, 120, "+", 2.2f));
            Advance(0.3f);
            Assert.IsTrue(label.Text.StartsWith("+"), label.Text);
            Advance(2.2f / 3 * 2 + 0.1f);
            Advance(0.4f);
            Assert.AreEqual("+120", label.Text);
        }

        TableButtonsPanel MakePlates()
        {
            var go = t.scene.Keep(new GameObject("Seat Plates"));
            for (int k = 0; k < 4; k++)
            {
                var plate = new GameObject(TableButtonsPanel.PlatePrefix + k);
                plate.transform.parent = go.transform;
                plate.AddComponent<BoxCollider>();
                foreach (string n in new[] { TableButtonsPanel.PlateLabelName })
                {
                    var c = new GameObject(n);
                    c.transform.parent = plate.transform;
                    c.AddComponent<TextLabelWidget>();
                }
                var bg = new GameObject(TableButtonsPanel.PlateBackgroundName);
                bg.transform.parent = plate.transform;
                bg.AddComponent<SpriteWidget>();
                var detail = new GameObject(TableButtonsPanel.DetailPanelPrefix + k);
                detail.transform.parent = go.transform;
                foreach (string n in new[] { TableButtonsPanel.DetailIdName, TableButtonsPanel.DetailNameName,
                                             TableButtonsPanel.DetailAmountName, TableButtonsPanel.DetailSecondAmountName })
                {
                    var c = new GameObject(n);
                    c.transform.parent = detail.transform;
                    c.AddComponent<TextLabelWidget>();
                }
                var names = new List<string> { TableButtonsPanel.DetailAvatarName, TableButtonsPanel.DetailRankName };
                for (int st = 0; st < 5; st++) names.Add(TableButtonsPanel.StarPrefix + st);
                foreach (string n in names)
                {
                    var c = new GameObject(n);
                    c.transform.parent = detail.transform;
                    c.AddComponent<SpriteWidget>();
                }
            }
            var panel = go.AddComponent<TableButtonsPanel>();
            BehaviourHost.RunFrames(1, 0.02f);
            return panel;
        }

        [Test]
        public void SeatPlatesShowDetailsAndIgnoreBadSeatsAndShortRecords()
        {
            // Nobody is seated when the plates start.
            foreach (Player seat in GameState.seats) seat.atTable = false;
            TableButtonsPanel plates = MakePlates();
            Assert.IsFalse(plates.plateColliders[1].enabled, "plates start empty");
            Player p = GameState.seats[1];
            p.displayName = "Kim";
            p.userId = 4321;
            p.SetAmount(0, 900);
            p.SetAmount(5, 12);
            p.SetAmount(6, 0);
            plates.ShowSeat(1);
            Assert.IsTrue(plates.plateColliders[1].enabled);
            Assert.AreEqual(string.Format(TableButtonsPanel.PlateFormat, "Kim", 900), plates.plateLabels[1].Text);
            Assert.AreEqual("900", plates.detailAmountLabels[1].Text);
            Assert.AreEqual("12", plates.detailSecondAmountLabels[1].Text);
            Assert.AreEqual(string.Format(TableButtonsPanel.IdFormat, p.DisplayUserId()), plates.detailIdLabels[1].Text);
            Assert.AreEqual(TableButtonsPanel.FullStarName, plates.detailStars[1][0].SpriteName);
            Assert.AreEqual(TableButtonsPanel.EmptyStarName, plates.detailStars[1][1].SpriteName, "one star");

            plates.ToggleDetails();
            Assert.IsTrue(plates.detailPanels[1].gameObject.activeSelf && !plates.detailPanels[2].gameObject.activeSelf,
                          "only occupied seats open");

            long[] amounts = p.amounts;
            p.amounts = new long[] { 50, 1 };
            string log;
            try
            {
                log = HubFixture.Log(() =>
                {
                    plates.ShowSeat(1);
                    plates.ShowSeat(7);
                    plates.ClearSeat(9);
                });
            }
            finally
            {
                p.amounts = amounts;
            }
            Assert.AreEqual("0", plates.detailSecondAmountLabels[1].Text, "a short record shows 0");
            Assert.AreEqual(1, BehaviourHost.Count(log, "TableButtonsPanel: seat 7 is no seat"), log);
            Assert.IsFalse(log.Contains("Exception"), log);
            plates.ClearSeat(1);
            Assert.IsFalse(plates.plateColliders[1].enabled);
        }

        // The plate's background is as wide as the plate's text, measured in
        // the plate's space, plus a margin of 20, and always 20 high. The
        // font's glyphs all advance one unit of the label's scale.
        [Test]
        public void APlateBackgroundIsItsTextsWidthAndAMarginOf20()
        {
            TableButtonsPanel plates = MakePlates();
            var kit = new WidgetFixture();
            try
            {
                BitmapFont font = FontKit.MakeFont(kit, "Plate Font", 10);
                for (char c = '0'; c <= '9'; c++) font.fontData.FindGlyph(c, true).advance = 10;
                TextLabelWidget label = plates.plateLabels[1];
                label.Font = font;
                Player p = GameState.seats[1];
                p.displayName = "Kim";
                p.SetAmount(WebRequests.currentRoom.byteB, 900);
                // label scale x, background width: "Kim 900" is seven glyphs
                float[,] cases = { { 20f, 160f }, { 10f, 90f }, { 0f, 20f } };
                for (int i = 0; i < cases.GetLength(0); i++)
                {
                    label.transform.localScale = new Vector3(cases[i, 0], 20f, 1f);
                    plates.ShowSeat(1);
                    Vector3 back = plates.plateBackgrounds[1].transform.localScale;
                    Assert.AreNear(cases[i, 1], back.x, 1e-3, "a label of scale " + cases[i, 0]);
                    Assert.AreNear(20.0, back.y, 1e-6);
                    // The plate's click box is its background.
                    var box = (BoxCollider)plates.plateColliders[1];
                    Assert.AreEqual(new Vector2(cases[i, 1], 20f).ToString(), new Vector2(box.size.x, box.size.y).ToString(),
                                    "the click box of a label of scale " + cases[i, 0]);
                }
            }
            finally
            {
                kit.Dispose();
            }
        }

        // A seat's plate shows from ShowSeat to ClearSeat, and its details
        // from the player's click to the next: a won hand's end, the winner's
        // view and the board, or a drawn hand's end, leave both as they are.
        // A seat cleared meanwhile goes.
        [Test]
        public void PlatesAndOpenDetailsStayThroughTheHandsEnd()
        {
            // The table's plates are those made here, filled.
            TavroEngine.Object.DestroyImmediate(t.plates.gameObject);
            foreach (bool won in new[] { true, false })
            {
                string hand = won ? "a won hand" : "a drawn hand";
                foreach (Player seat in GameState.seats) seat.atTable = false;
                TableButtonsPanel plates = MakePlates();
                Assert.IsTrue(TableButtonsPanel.Instance == plates, "the table's plates");
                for (byte k = 1; k <= 3; k++) plates.ShowSeat(k);
                plates.ShowDetail(1);
                if (won) t.controller.ShowHandResult(Record(1), Codes("21 22"), 22);
                else t.controller.StartDrawGameRoutine();
                var seen = new List<string>();
                // The view, the board growing, showing, closed; seat 2 leaves
                // after the first.
                foreach (float step in new[] { 3f, 3.5f, 4f, 10f })
                {
                    Advance(step);
                    if (seen.Count == 1) plates.ClearSeat(2);
                    var shown = new List<string>();
                    for (int k = 0; k < 4; k++)
                        if (plates.plateLabels[k].enabled && plates.plateBackgrounds[k].enabled && plates.plateColliders[k].enabled)
                            shown.Add("plate " + k);
                    for (int k = 0; k < 4; k++)
                        if (plates.detailPanels[k].gameObject.activeSelf) shown.Add("details " + k);
                    seen.Add(string.Join(", ", shown.ToArray()));
                }
                Assert.AreEqual(TableController.Idle, t.controller.State(), hand + ": the table is reset after the board");
                Assert.AreEqual("plate 1, plate 2, plate 3, details 1 | plate 1, plate 3, details 1 | " +
                                "plate 1, plate 3, details 1 | plate 1, plate 3, details 1",
                                string.Join(" | ", seen.ToArray()), hand);
                TavroEngine.Object.DestroyImmediate(plates.gameObject);
            }
        }

        // The detail panel shows the player's own choice of avatar: one of two
        // prefixes by look set, followed by the avatar's number.
        [Test]
        public void TheDetailsAvatarIsThePlayersChosenOne()
        {
            TableButtonsPanel plates = MakePlates();
            Player p = GameState.seats[2];
            p.userId = 4321;
            p.tablePosition = 2;
            var cases = new[]
            {
                new { look = 0, number = 3, sprite = "head_3" },
                new { look = 1, number = 5, sprite = "head_5" },
                new { look = 2, number = 1, sprite = "headB_1" },
                new { look = 3, number = 4, sprite = "headB_4" },
            };
            foreach (var c in cases)
            {
                p.appearance = (byte)c.look;
                p.portraitNumber = c.number;
                plates.ShowSeat(2);
                Assert.AreEqual(c.sprite, plates.detailAvatars[2].SpriteName, "look " + c.look);
            }
        }

        // A seat that is cleared closes the open details of seat 0 too; screen
        // kinds outside 1..5 leave the plates' scale.
        [Test]
        public void AClearedSeatClosesTheOpenDetailsAndOddScreenKindsKeepTheScale()
        {
            TableButtonsPanel plates = MakePlates();
            plates.ShowDetail(0);
            plates.ShowDetail(2);
            plates.ClearSeat(2);
            Assert.IsFalse(plates.detailPanels[2].gameObject.activeSelf);
            Assert.IsFalse(plates.detailPanels[0].gameObject.activeSelf, "seat 0's details close with the cleared seat");
            var cases = new[]
            {
                new { kind = 1, scale = 1.25f }, new { kind = 4, scale = 1.25f }, new { kind = 5, scale = 1f },
                new { kind = 0, scale = 1f }, new { kind = 6, scale = 1f },
            };
            plates.transform.localScale = Vector3.one;
            foreach (var c in cases)
            {
                plates.OnScreenSizeChanged(c.kind);
                Assert.AreNear(c.scale, plates.transform.localScale.x, 1e-6, "kind " + c.kind);
            }
            plates.OnScreenSizeChanged(1);
            plates.OnScreenSizeChanged(0);
            plates.OnScreenSizeChanged(6);
            Assert.AreNear(1.25, plates.transform.localScale.x, 1e-6, "kinds 0 and 6 keep the scale kind 1 set");
        }

        [Test]
        public void SeatsTakenBeforeTheTableShowTheirPlatesAtStart()
        {
            // The fixture seats all four players; seat 3 is left empty.
            GameState.seats[3].atTable = false;
            TableButtonsPanel plates = MakePlates();
            Assert.IsTrue(plates.plateColliders[2].enabled, "a seat at the table when the plates start");
            Assert.IsTrue(plates.plateLabels[2].Text.StartsWith("P2 "), plates.plateLabels[2].Text);
            Assert.IsFalse(plates.plateColliders[3].enabled, "an empty seat");
        }

        [Test]
        public void DiceFacesAndAThrow()
        {
            foreach (int v in new[] { 0, 1, 7 })
            {
                Quaternion q = DiceRoller.GetFaceRotation(v);
                Vector3 up = q * new Vector3(0f, 1f, 0f);
                Assert.AreNear(1.0, up.y, 1e-4, "value " + v + " turns about the up axis only");
            }
            Vector3 six = DiceRoller.GetFaceRotation(6) * new Vector3(0f, 1f, 0f);
            Assert.AreNear(-1.0, six.y, 1e-4, "six is upside down");

            var go = t.scene.Keep(new GameObject("Dice"));
            foreach (string n in new[] { DiceRoller.DieAName, DiceRoller.DieBName })
                new GameObject(n).transform.parent = go.transform;
            DiceRoller dice = go.AddComponent<DiceRoller>();
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.IsFalse(dice.dieA.gameObject.activeSelf);
            dice.Roll(3, 5, 1.5f);
            Advance(1.0f);
            Assert.IsTrue(dice.dieA.gameObject.activeSelf && dice.dieB.gameObject.activeSelf);
            Advance(3.6f);
            Assert.IsFalse(dice.dieA.gameObject.activeSelf, "the dice vanish 3 s after they settle");
            Assert.AreNear(-0.13, dice.dieA.localPosition.z, 0.02);
        }

        [Test]
        public void TheCounterPopsUpThenHandsOver()
        {
            var go = t.scene.Keep(new GameObject("Counter"));
            go.AddComponent<TextLabelWidget>();
            var target = t.scene.Keep(new GameObject("Counter Target"));
            target.transform.position = new Vector3(1f, 2f, 3f);
            var tween = go.AddComponent<PositionTween>();
            TableCounterLabel counter = go.AddComponent<TableCounterLabel>();
            counter.companion = tween;
            tween.enabled = false;
            counter.popTarget = target.transform;
            counter.SetValue(12);
            Assert.AreEqual("12", counter.label.Text);
            Assert.IsFalse(go.activeSelf, "setting the value keeps it hidden");
            counter.Appear();
            Assert.AreNear(2.0, go.transform.position.y, 1e-4);
            Assert.IsTrue(go.transform.localScale.x < 0.1f, "it starts at a hundredth of its size");
            Advance(0.2f);
            float growing = go.transform.localScale.x;
            Assert.IsTrue(growing > 0.3f && growing < 1f, "growing: " + growing);
            Advance(0.3f);
            Assert.AreNear(1.0, go.transform.localScale.x, 1e-4);
            Assert.IsFalse(tween.enabled);
            Advance(1.05f);
            Assert.IsTrue(tween.enabled, "the tween takes over after a second");
            counter.Hide();
            Assert.IsFalse(go.activeSelf);
        }

        [Test]
        public void TheCameraFocusesOnTheWinnerAndReturns()
        {
            var go = t.scene.Keep(new GameObject("Table Camera"));
            go.transform.position = new Vector3(0f, 10f, -10f);
            TableCameraMover mover = go.AddComponent<TableCameraMover>();
            mover.OnScreenSizeChanged(3);
            Assert.AreNear(10.0, mover.homePosition.y, 1e-4, "kind 3 keeps the home pose");
            t.hands.DealHands(new byte[] { 13, 13, 13, 13 }, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24"));
            mover.FocusOnWinner(2);
            Advance(1.2f);
            Vector3 tile = t.controller.GetSeatMarkerTile(2).transform.position;
            float distance = (go.transform.position - tile).magnitude;
            Assert.AreNear(TableCameraMover.FocusDistances[2], distance, 1e-3, "in front of the marker tile");
            Advance(2.5f);
            Assert.AreNear(10.0, go.transform.position.y, 1e-4, "back home");
            mover.OnScreenSizeChanged(5);
            Assert.AreNear(12.05, mover.homePosition.y, 1e-4);
        }

        [Test]
        public void TheClockShowsTheTimeAtOnce()
        {
            var go = t.scene.Keep(new GameObject("Clock"));
            go.AddComponent<TextLabelWidget>();
            go.AddComponent<ClockLabel>();
            TextLabelWidget label = go.GetComponent<TextLabelWidget>();
            string before = DateTime.Now.ToString(ClockLabel.ClockFormat);
            BehaviourHost.RunFrames(2, 0.02f);
            string after = DateTime.Now.ToString(ClockLabel.ClockFormat);
            Assert.IsTrue(label.Text == before || label.Text == after, "the time of day at start: " + label.Text);
            // Every minute the label is written again.
            label.SetText("--");
            BehaviourHost.RunFrames(120, 0.25f);
            Assert.AreEqual("--", label.Text, "not before the minute is over");
            BehaviourHost.RunFrames(124, 0.25f);
            Assert.AreEqual(5, label.Text.Length, label.Text);
            Assert.AreNotEqual("--", label.Text, "refreshed after a minute");
        }

        // The camera clears with its colour and draws with the replacement
        // shader when it wakes, and clears nothing from its start on.
        [Test]
        public void TheCameraShaderSwitchClearsOnceAndThenDrawsOver()
        {
            var go = t.scene.Keep(new GameObject("Shader Camera"));
            go.SetActive(false);
            Camera camera = go.AddComponent<Camera>();
            camera.clearFlags = CameraClearFlags.Skybox;
            CameraShaderSwitch sw = go.AddComponent<CameraShaderSwitch>();
            sw.targetCamera = camera;
            sw.replacementShader = Shader.Find("Kit/Depth Pass");
            go.SetActive(true);
            Assert.AreEqual(CameraClearFlags.SolidColor, camera.clearFlags, "at its awake");
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.AreEqual(CameraClearFlags.Nothing, camera.clearFlags, "from its start on");
        }

        [Test]
        public void HubEventsOpenAndCloseThePanels()
        {
            t.Record();
            MessageLogic.RoomMode = 3;
            GameState.tableActive = 1;
            t.controller.OnGameStateEventB(1, "");
            Assert.IsTrue(t.notice.gameObject.activeSelf && t.notice.label.Text == "T29");
            Assert.IsTrue(t.status.IsShown(0));
            t.controller.OnMsg2x11(1, 2, null, "");
            Assert.IsFalse(t.status.IsShown(0) || t.notice.gameObject.activeSelf);
            GameState.WaitingFlag = 1;
            t.controller.OnGameStateEventB(4, "");
            Assert.AreEqual("T33", t.notice.label.Text);
            Assert.IsTrue(t.status.IsShown(0));
            t.controller.OnGameStateEventB(5, "");
            Assert.IsTrue(t.notice.sticky && !t.status.IsShown(0));
            t.controller.OnGameStateEventB(2, "");
            Assert.IsTrue(t.server.WaitForReceived(1, 5000));
            Assert.AreEqual("1:14", t.TableRequests());
        }

        [Test]
        public void AMissingTextSetGivesEmptyTextsWithOneError()
        {
            TableController.TextSet = null;
            TableTextSet.ResetReport();
            string log = HubFixture.Log(() =>
            {
                t.notice.ShowNotice(2, 0);
                t.notice.ShowNotice(1, 0);
                new HandResultRecord().BuildTitle(0x40, 0, 0);
            });
            Assert.AreEqual("", t.notice.label.Text);
            Assert.AreEqual(1, BehaviourHost.Count(log, "TableTextSet: entry"), log);
        }

        [Test]
        public void ControllerAndHandlerLetGoOnDestroy()
        {
            Assert.IsTrue(TableController.Instance == t.controller && TableMessageHandler.Instance == t.handler);
            TavroEngine.Object.DestroyImmediate(t.handler);
            TavroEngine.Object.DestroyImmediate(t.controller);
            Assert.IsTrue(TableController.Instance == null && TableMessageHandler.Instance == null);
            string log = HubFixture.Log(() => t.Deliver(ScriptedTable.Draw(1, 0, 12, 40)));
            Assert.IsFalse(log.Contains("Exception"), log);
            Assert.IsNull(TileRules.WinAnnouncement);
        }
    }
}
