using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// The five tile areas, the compass and the effects on a scene built as
    /// the data build lays it out, at a fixed time step.
    [TestGroup("TableScene")]
    public class TableAreaTests
    {
        static int Lines(string log)
        {
            return BehaviourHost.Count(log, "(Filename:");
        }

        static void AreNear(Quaternion a, Quaternion b, string message)
        {
            float dot = Math.Abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
            Assert.IsTrue(dot > 0.9999f, message + ": " + a + " and " + b);
        }

        static void NotNear(Quaternion a, Quaternion b, string message)
        {
            float dot = Math.Abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
            Assert.IsTrue(dot < 0.9999f, message + ": " + a + " and " + b);
        }

        static List<byte> Codes(string text) { return RulesText.Tiles(text); }

        static List<byte>[] Seats(params string[] texts)
        {
            var lists = new List<byte>[4];
            for (int i = 0; i < 4; i++) lists[i] = Codes(i < texts.Length ? texts[i] : "");
            return lists;
        }

        [Test]
        public void TilesTakeTheScaleOfTheirSeat()
        {
            using (var scene = new TableSceneFixture())
            {
                scene.anchors[0].localScale = new Vector3(0.5f, 0.5f, 0.5f);
                TableHandArea hand = scene.Area<TableHandArea>();
                TableSceneFixture.Frames(1);
                Transform tile = hand.hands[0][3].transform;
                Assert.AreEqual(Vector3.one, tile.localScale, "made at its slot's scale, as a reset leaves it");
                Assert.AreNear(0.5, tile.lossyScale.x, 1e-5);
                Assert.AreEqual(Vector3.one, hand.hands[1][3].transform.localScale);
            }
        }

        [Test]
        public void HandsAreLaidDownWhereTheyStandAndTheViewLooksAtFixedSlots()
        {
            using (var scene = new TableSceneFixture())
            {
                TableHandArea hand = scene.Area<TableHandArea>();
                scene.anchors[0].localScale = new Vector3(0.85f, 0.85f, 0.85f);
                // The table's scenes once carried a place on the table's near
                // edge that the own row was moved to when it was laid down; a
                // scene that still names it leaves the row where it stands.
                GameObject place = scene.Keep(new GameObject("Own Laid Down"));
                place.transform.position = new Vector3(2f, 0.2f, -3f);
                place.transform.localEulerAngles = new Vector3(-90f, 0f, 0f);
                TableSceneFixture.SetSceneField(hand, "ownLaidDownPlace", place.transform);
                TableSceneFixture.Frames(1);
                // The own row shows slots 3 to 13, seat 1 slots 1 to 13, seat 2 nothing.
                hand.DealHands(new byte[] { 0, 13, 0, 13 }, Codes("10 11 12 13 14 15 16 17 18 21 22"));
                Vector3 home = scene.anchors[0].position;
                Quaternion pose = scene.anchors[0].rotation;
                Vector3 tile = hand.hands[0][7].transform.position;
                string laid = BehaviourHost.Capture(() => hand.LayDownHand(0));
                Assert.AreEqual(0, Lines(laid), "laying down is quiet: " + laid);
                AreNear(pose, scene.anchors[0].rotation, "the own hand keeps its pose");
                Assert.AreNear(0.0, (scene.anchors[0].position - home).magnitude, 1e-6, "the own hand stays at its seat");
                Assert.AreNear(0.0, (hand.hands[0][7].transform.position - tile).magnitude, 1e-6);
                Assert.AreNear(0.85, scene.anchors[0].localScale.x, 1e-6);
                for (int k = 0; k < TableHandArea.SlotCount; k++)
                {
                    Animation anim = hand.hands[0][k].GetComponent<Animation>();
                    Assert.AreEqual(k >= 3, anim.IsPlaying(TableHandArea.LayDownClip), "own slot " + k + " lies down");
                }
                Assert.AreEqual(TableSceneUtil.HandLayerName, LayerMask.LayerToName(hand.hands[0][7].gameObject.layer),
                                "laying down leaves the layer to the controller");

                // seat, the slot the view looks at, whatever the row shows
                int[,] markers = { { 0, 3 }, { 1, 5 }, { 2, 4 }, { 3, 7 } };
                for (int i = 0; i < markers.GetLength(0); i++)
                    Assert.AreEqual(hand.hands[markers[i, 0]][markers[i, 1]], hand.GetSeatMarkerTile(markers[i, 0]),
                                    "seat " + markers[i, 0]);
                string log = BehaviourHost.Capture(() => Assert.IsNull(hand.GetSeatMarkerTile(4)));
                Assert.AreEqual(1, Lines(log), log);
            }
        }

        [Test]
        public void HandSlotsSortAndTheDrawnTileApart()
        {
            using (var scene = new TableSceneFixture())
            {
                TableHandArea hand = scene.Area<TableHandArea>();
                TableSceneFixture.Frames(1);
                Assert.AreEqual(14, hand.hands[0].Count);
                Assert.AreNear(-3.9, hand.handSlots[1].x, 1e-5);
                Assert.AreNear(-0.3, hand.handSlots[13].x, 1e-5);
                Assert.AreNear(0.15, hand.handSlots[0].x, 1e-5);
                Assert.AreEqual(TableTouchController.OwnTileTag, hand.hands[0][5].gameObject.tag);
                Assert.AreEqual(3, hand.hands[0][5].GetComponent<Animation>().GetClipCount());

                // (sort group, code): (6,12) (7,3) (5,20) (6,9) and a hidden tile.
                List<Majiang> row = hand.hands[1];
                byte[] codes = { 12, 3, 20, 9 };
                for (int i = 0; i < 4; i++)
                {
                    row[i + 1].SetShown(true);
                    row[i + 1].SetCode(codes[i]);
                }
                row[2].sortGroup = 7;
                row[3].sortGroup = 5;
                hand.SortHand(1);
                var sorted = new List<string>();
                for (int i = 9; i < 14; i++) sorted.Add(row[i].shown ? row[i].sortGroup + ":" + row[i].code : "hidden");
                Assert.AreEqual("hidden 5:20 6:9 6:12 7:3", string.Join(" ", sorted.GetRange(0, 1).ToArray()) + " " +
                                string.Join(" ", sorted.GetRange(1, 4).ToArray()));

                hand.DealHands(new byte[] { 0, 13, 13, 13 }, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24 25"));
                Assert.IsTrue(hand.IsOwnTurnToDiscard());
                hand.ArrangeHand(0, true);
                Assert.AreEqual(18, (int)hand.hands[0][0].GetCode(), "the highest-sorting tile stands apart");
                Assert.AreEqual(21, (int)hand.hands[0][1].GetCode());
                Assert.AreNear(0.15, hand.hands[0][0].transform.localPosition.x, 1e-5);
                Assert.AreEqual(TableSceneUtil.HandLayer, hand.hands[0][0].gameObject.layer);
                hand.RemoveFromHand(0, 18);
                Assert.IsFalse(hand.IsOwnTurnToDiscard());
                hand.ArrangeHand(0, true);
                Assert.IsFalse(hand.hands[0][0].IsShown(), "13 tiles leave slot 0 empty");

                hand.RemoveMeldTiles(0, 5, 12);
                Assert.IsNull(hand.FindShownTile(12, 0));
                Assert.IsNull(hand.FindShownTile(14, 0));
                Assert.IsNotNull(hand.FindShownTile(13, 0));
                hand.RemoveMeldTiles(2, 5, 12);
                Assert.AreEqual(11, hand.GetShownSlots(2).Count);
            }
        }

        // A seat outside the table, or lists longer than the rows or shorter
        // than the tiles they must cover: the call is refused whole with one
        // engine error.
        [Test]
        public void BadSeatsAndListsAreRefusedWholeWithOneError()
        {
            using (var scene = new TableSceneFixture())
            {
                TableHandArea hand = scene.Area<TableHandArea>();
                TableSetAsideArea aside = scene.Area<TableSetAsideArea>();
                TableMeldArea melds = scene.Area<TableMeldArea>();
                TableSceneFixture.Frames(1);
                hand.DealHands(new byte[] { 0, 13, 13, 13 }, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24"));
                List<byte> before = hand.GetHandCodes(0);
                var calls = new Dictionary<string, Action>
                {
                    { "draw seat 4", () => hand.DrawTile(4, 0, 10) },
                    { "deal 15", () => hand.DealHands(new byte[] { 0, 13, 13, 15 }, Codes("10")) },
                    { "own 15", () => hand.DealHands(new byte[] { 0, 1, 1, 1 }, Codes("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1")) },
                    { "codes 14 from slot 1", () => hand.SetOwnHandCodes(0, Codes("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1")) },
                    { "reveal short", () => hand.RevealHand(1, Codes("1 2 3"), 0) },
                    { "opponents short", () => hand.RevealOpponentHands(Seats("", "1 2", "", "")) },
                    { "aside seat 9", () => aside.AddTile(9, 11, 5) },
                    { "aside 13", () => aside.SetSeatTiles(Seats("5", "1 1 1 1 1 1 1 1 1 1 1 1 1")) },
                    { "meld seat 255", () => melds.ShowMeld(255, 7, 10) },
                    { "five melds", () => melds.RestoreMelds(Seats("10 11 12 13 14"),
                          new[] { new List<PaiOper> { PaiOper.Pung, PaiOper.Pung, PaiOper.Pung, PaiOper.Pung, PaiOper.Pung },
                                  new List<PaiOper>(), new List<PaiOper>(), new List<PaiOper>() }) },
                    { "codes short", () => melds.RestoreMelds(Seats("", "10"),
                          new[] { new List<PaiOper>(), new List<PaiOper> { PaiOper.Pung, PaiOper.Pung }, new List<PaiOper>(), new List<PaiOper>() }) },
                };
                foreach (var call in calls)
                {
                    string log = BehaviourHost.Capture(call.Value);
                    Assert.AreEqual(1, Lines(log), call.Key + ": " + log);
                }
                Assert.AreSequenceEqual(before, hand.GetHandCodes(0));
                Assert.AreEqual(13, hand.GetShownSlots(1).Count);
                Assert.AreSequenceEqual(new byte[12], aside.GetSeatCodes(0));
                Assert.AreSequenceEqual(new byte[16], melds.GetMeldCodes(0));
                Assert.AreSequenceEqual(new byte[16], melds.GetMeldCodes(1));
            }
        }

        [Test]
        public void SetAsideRowsAndTheThirteenthTile()
        {
            using (var scene = new TableSceneFixture())
            {
                TableSetAsideArea aside = scene.Area<TableSetAsideArea>();
                TableSceneFixture.Frames(1);
                Assert.AreNear(0.9, aside.slots[0].x, 1e-5);
                Assert.AreNear(0.0, aside.slots[3].x, 1e-5);
                // Each slot's shift along the rows is a whole draw: none, or 0.03 of a row step nearer.
                for (int i = 0; i < 12; i++)
                {
                    float shift = aside.slots[i].z + 0.4f * (i / 4);
                    Assert.IsTrue(Math.Abs(shift) < 1e-6 || Math.Abs(shift + 0.012f) < 1e-6, "slot " + i + " shifted by " + shift);
                }
                for (int i = 0; i < 13; i++) aside.AddTile(2, 11, (byte)(i + 1));
                List<byte> codes = aside.GetSeatCodes(2);
                Assert.AreEqual(12, codes.Count);
                Assert.AreEqual(12, (int)codes[11]);
                Assert.AreEqual(12, (int)aside.setAsideCounts[2]);
                Assert.AreEqual(2, (int)aside.tiles[2][0].GetOwnerSeat());
                Assert.AreEqual(aside.tiles[2][3], aside.GetLastShownTile(2), "never past slot 3");
                Assert.AreEqual(aside.tiles[1][0], aside.GetLastShownTile(1));
                aside.ResetTiles();
                Assert.AreSequenceEqual(new byte[12], aside.GetSeatCodes(2));
            }
        }

        [Test]
        public void DiscardsSettleAndClaimsTakeBackOnlyPoolTiles()
        {
            using (var scene = new TableSceneFixture())
            {
                TableDiscardArea pools = scene.Area<TableDiscardArea>();
                TableMeldArea melds = scene.Area<TableMeldArea>();
                for (int i = 0; i < 4; i++)
                {
                    GameObject origin = scene.Keep(new GameObject("drop " + i));
                    origin.transform.position = new Vector3(0, 1, 0);
                    origin.transform.localScale = new Vector3(1.5f, 1.5f, 1.5f);
                    pools.discardOrigins[i] = origin.transform;
                }
                TableSceneFixture.Frames(1);
                Assert.AreNear(0.0, pools.poolSlots[6].x, 1e-5, "the seventh tile starts row 1");
                Assert.AreNear(0.4, pools.poolSlots[6].z, 0.0121);

                pools.PlaceDiscard(2, 15);
                Majiang first = pools.pools[2][0];
                Assert.AreEqual(first, TableSceneData.CurrentTile);
                Assert.AreEqual(new Vector3(1.5f, 1.5f, 1.5f), first.transform.localScale);
                pools.SettleDiscard();
                Assert.IsNull(TableSceneData.CurrentTile);
                TableSceneFixture.Frames(25);
                Assert.AreEqual(first.GetHomePosition(), first.transform.localPosition);
                Assert.AreEqual(Vector3.one, first.transform.localScale);

                pools.PlaceDiscard(2, 16);
                pools.TakeBackDiscard();
                Assert.AreEqual(1, (int)pools.discardCounts[2]);
                Assert.IsFalse(pools.pools[2][1].IsShown());
                pools.TakeBackDiscard();
                Assert.AreEqual(1, (int)pools.discardCounts[2], "without a current tile nothing changes");

                // An added kong's tile is current but lies in no pool.
                melds.ShowMeld(1, 7, 33);
                melds.ShowMeld(1, 9, 33);
                Assert.AreEqual(melds.meldGroups[1][0].tiles[3], TableSceneData.CurrentTile);
                string log = BehaviourHost.Capture(() => pools.TakeBackDiscard());
                Assert.AreEqual(1, BehaviourHost.Count(log, "nothing is taken back"), log);
                Assert.AreSequenceEqual(new byte[] { 1, 0, 0, 0 }, new[] { pools.discardCounts[2], pools.discardCounts[1], pools.discardCounts[0], pools.discardCounts[3] });
                Assert.IsTrue(melds.meldGroups[1][0].tiles[3].IsShown());

                // A claim on a seat's first discard at count 0 never wraps.
                TableSceneData.CurrentTile = pools.pools[3][0];
                pools.pools[3][0].SetOwnerSeat(3);
                pools.TakeBackDiscard();
                Assert.AreEqual(0, (int)pools.discardCounts[3]);
            }
        }

        [Test]
        public void TheTwentyFifthDiscardIsNotShownAndTheSequenceGoesOn()
        {
            using (var scene = new TableSceneFixture())
            {
                TableDiscardArea pools = scene.Area<TableDiscardArea>();
                TableSceneFixture.Frames(1);
                for (int i = 0; i < 24; i++)
                {
                    pools.PlaceDiscard(0, 10);
                    pools.SettleDiscard();
                }
                string log = BehaviourHost.Capture(() => pools.PlaceDiscard(0, 11));
                Assert.AreEqual(1, BehaviourHost.Count(log, "is full"), log);
                Assert.AreEqual(24, (int)pools.discardCounts[0]);
                Assert.IsNull(TableSceneData.CurrentTile);
                pools.PlaceDiscard(1, 12);
                Assert.AreEqual(pools.pools[1][0], TableSceneData.CurrentTile, "the other seats go on");
            }
        }

        [Test]
        public void RestoredPoolsPutTheLastDiscardAtTheDropPoint()
        {
            using (var scene = new TableSceneFixture())
            {
                TableDiscardArea pools = scene.Area<TableDiscardArea>();
                TableSceneFixture.Frames(1);
                pools.RestorePools(Seats("1 2", "10 11 12", "", ""), 1);
                Assert.AreEqual(3, (int)pools.discardCounts[1]);
                Assert.AreEqual(2, (int)pools.discardCounts[0]);
                Assert.AreEqual(pools.pools[1][2], TableSceneData.CurrentTile);
                Assert.AreEqual(12, (int)TableSceneData.CurrentTile.GetCode());
                pools.ResetPools();
                Assert.IsNull(TableSceneData.CurrentTile);
                // The last seat without a discard places nothing.
                string log = BehaviourHost.Capture(() => pools.RestorePools(Seats("1", "", "", ""), 1));
                Assert.AreEqual("", log);
                Assert.AreSequenceEqual(new byte[] { 1, 0, 0, 0 }, pools.discardCounts);
                Assert.IsNull(TableSceneData.CurrentTile);
                log = BehaviourHost.Capture(() => pools.RestorePools(Seats("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"), 100));
                Assert.AreEqual(1, BehaviourHost.Count(log, "25 discards"), log);
                Assert.AreSequenceEqual(new byte[] { 1, 0, 0, 0 }, pools.discardCounts);
            }
        }

        [Test]
        public void MeldLayoutsKindsAndTheFlyIn()
        {
            using (var scene = new TableSceneFixture())
            {
                TableMeldArea melds = scene.Area<TableMeldArea>();
                TableDiscardArea pools = scene.Area<TableDiscardArea>();
                TableSceneFixture.Frames(1);
                Assert.AreNear(0.975, melds.meldSlots[4].x, 1e-5);
                Assert.AreNear(1.575, melds.meldSlots[6].x, 1e-5);
                Assert.AreNear(melds.meldSlots[5].x, melds.meldSlots[7].x, 1e-5);
                Assert.AreNear(-0.22, melds.meldSlots[7].y, 1e-5);

                pools.PlaceDiscard(0, 22);
                Majiang discard = TableSceneData.CurrentTile;
                discard.transform.position = new Vector3(5, 5, 5);
                melds.ShowMeld(1, 5, 21);
                Majiang flying = melds.meldGroups[1][0].tiles[0];
                Assert.AreSequenceEqual(Codes("22 21 23 0"), melds.GetMeldCodes(1).GetRange(0, 4));
                TableSceneFixture.Frames(1);
                Assert.IsTrue(Vector3.Distance(flying.transform.position, new Vector3(5, 5, 5)) < 1f, "starts at the discard");
                TableSceneFixture.Frames(20);
                Assert.AreNear(melds.meldSlots[0].x, flying.transform.localPosition.x, 1e-4);

                melds.ShowMeld(0, 10, 7);
                melds.ShowMeld(2, 10, 7);
                MeldGroup own = melds.meldGroups[0][0], other = melds.meldGroups[2][0];
                AreNear(own.tiles[3].faceRenderer.transform.localRotation, Quaternion.FromEulerDegrees(Majiang.StandingAngles), "the own fourth tile stands");
                AreNear(own.tiles[0].faceRenderer.transform.localRotation, Quaternion.FromEulerDegrees(Majiang.LaidDownAngles), "laid down");
                AreNear(other.tiles[3].faceRenderer.transform.localRotation, Quaternion.FromEulerDegrees(Majiang.LaidDownAngles), "all four laid down");
                Assert.AreSequenceEqual(new byte[] { 0 }, melds.GetConcealedKongGroups(0));

                for (int i = 0; i < 4; i++) melds.ShowMeld(3, 7, (byte)(10 + i));
                melds.ShowMeld(3, 7, 30);
                Assert.IsFalse(melds.GetMeldCodes(3).Contains(30), "a fifth meld shows nothing");
                melds.ResetMelds();
                Assert.AreSequenceEqual(new byte[16], melds.GetMeldCodes(3));
            }
        }

        [Test]
        public void NoTileObjectIsMadeAfterStartUpAcrossAScriptedHand()
        {
            using (var scene = new TableSceneFixture())
            {
                TableHandArea hand = scene.Area<TableHandArea>();
                TableDiscardArea pools = scene.Area<TableDiscardArea>();
                TableMeldArea melds = scene.Area<TableMeldArea>();
                TableSetAsideArea aside = scene.Area<TableSetAsideArea>();
                TableSpareArea spare = scene.Area<TableSpareArea>();
                TableSceneFixture.Frames(1);
                int tiles = TableSceneFixture.TileCount();
                for (int p = 0; p < 3; p++)
                    for (int s = 0; s < 4; s++) hand.ShowDealtTiles(s, (byte)(4 * p + 1), 4);
                hand.SetOwnHandCodes(0, Codes("10 11 12 13 14 15 16 17 18 21 22 23 24"));
                for (int s = 0; s < 4; s++) hand.ShowDealtTiles(s, 13, 1);
                for (int turn = 0; turn < 40; turn++)
                {
                    int seat = turn % 4;
                    pools.SettleDiscard();
                    hand.DrawTile(seat, 0, (byte)(10 + turn % 9));
                    hand.RemoveFromHand(seat, (byte)(10 + turn % 9));
                    pools.PlaceDiscard(seat, (byte)(10 + turn % 9));
                    hand.ArrangeHand(seat, seat != 0);
                    if (turn % 10 == 5)
                    {
                        melds.ShowMeld((seat + 1) % 4, 7, (byte)(10 + turn % 9));
                        pools.TakeBackDiscard();
                    }
                    if (turn % 13 == 0) aside.AddTile(seat, 11, 5);
                    TableSceneFixture.Frames(3);
                }
                spare.StartSpareRoutine(null);
                hand.RevealOpponentHands(Seats("", "1 1 1 1 1 1 1 1 1 1 1 1 1 1", "2 2 2 2 2 2 2 2 2 2 2 2 2 2", "3 3 3 3 3 3 3 3 3 3 3 3 3 3"));
                hand.LayDownOtherHands(0);
                TableSceneFixture.Frames(30);
                Assert.AreEqual(tiles, TableSceneFixture.TileCount());
                hand.ResetHands();
                pools.ResetPools();
                melds.ResetMelds();
                aside.ResetTiles();
                Assert.AreEqual(0, hand.GetShownSlots(1).Count);
                Assert.AreEqual(tiles, TableSceneFixture.TileCount());
                Assert.AreEqual(1 + 4 * (14 + 24 + 16 + 12), tiles, "the prefab and the areas' tiles");
            }
        }

        [Test]
        public void CompassTurnsMarksTheDealerAndCountsTheWall()
        {
            using (var scene = new TableSceneFixture())
            {
                GameObject go = scene.Keep(new GameObject("Compass"));
                go.SetActive(false);
                TableCompass compass = go.AddComponent<TableCompass>();
                for (int i = 0; i < 8; i++)
                {
                    GameObject side = scene.Keep(new GameObject("side " + i));
                    side.transform.parent = go.transform;
                    compass.sideObjects[i] = side.transform;
                }
                for (int i = 0; i < 4; i++)
                {
                    GameObject light = scene.Keep(new GameObject("light " + i));
                    light.transform.parent = go.transform;
                    compass.turnLights[i] = light.transform;
                }
                for (int i = 0; i < 2; i++)
                {
                    GameObject digit = scene.Keep(new GameObject("digit " + i));
                    digit.AddComponent<MeshRenderer>().sharedMaterial = scene.Keep(new Material(RenderingApiTests.Shaders.Tinted));
                    compass.digitRenderers[i] = digit.renderer;
                }
                go.SetActive(true);
                Assert.AreEqual(compass, TableCompass.Instance);
                Assert.IsFalse(compass.sideObjects[5].gameObject.activeSelf || compass.turnLights[0].gameObject.activeSelf);
                Assert.IsFalse(compass.digitRenderers[0].enabled);

                Player[] saved = GameState.seats;
                try
                {
                    GameState.seats = new Player[4];
                    GameState.seats[0] = new Player { tablePosition = 2 };
                    compass.ShowDealer(3);
                    Assert.IsFalse(compass.sideObjects[1].gameObject.activeSelf);
                    Assert.IsTrue(compass.sideObjects[5].gameObject.activeSelf);
                    AreNear(Quaternion.FromEulerDegrees(270, 0, 0), compass.transform.rotation, "own chair 2");
                }
                finally
                {
                    GameState.seats = saved;
                }
                compass.SetTurn(2);
                Assert.IsTrue(compass.turnLights[2].gameObject.activeSelf);
                compass.SetTurn(1);
                Assert.IsFalse(compass.turnLights[2].gameObject.activeSelf);
                Assert.AreEqual(1, (int)compass.turnSeat);

                compass.ShowCount(11);
                Assert.IsTrue(compass.digitRenderers[0].enabled);
                Assert.AreNear(compass.digitOffsets[0], compass.digitRenderers[0].material.mainTextureOffset.x, 1e-6);
                Assert.AreNear(compass.digitOffsets[1], compass.digitRenderers[1].material.mainTextureOffset.x, 1e-6);
                foreach (int value in new[] { 10, 110 })
                {
                    compass.ShowCount(value);
                    Assert.IsFalse(compass.digitRenderers[0].enabled || compass.digitRenderers[1].enabled, "count " + value);
                }
                compass.ResetCompass();
                Assert.AreEqual(TableCompass.NoTurn, compass.turnSeat);
                Assert.IsTrue(compass.sideObjects[1].gameObject.activeSelf);
                Object.DestroyImmediate(go);
                Assert.IsNull(TableCompass.Instance);
            }
        }

        [Test]
        public void EffectsSpawnByKindAndTheMarkerFollowsTheDiscard()
        {
            using (var scene = new TableSceneFixture())
            {
                GameObject go = scene.Keep(new GameObject("Effects"));
                go.SetActive(false);
                TableEffects effects = go.AddComponent<TableEffects>();
                effects.effects = new GameObject[8];
                for (int i = 0; i < 8; i++) effects.effects[i] = scene.Keep(new GameObject("effect prefab " + i));
                GameObject markerPrefab = effects.effects[0];
                // The marker is drawn by a child, as in the table scene.
                GameObject arrow = new GameObject("Discard Marker Arrow");
                arrow.transform.parent = markerPrefab.transform;
                for (int i = 0; i < 4; i++) effects.seatAnchors[i] = scene.anchors[i];
                go.SetActive(true);
                Assert.AreNotEqual(markerPrefab, effects.Marker, "the marker is a scene instance");
                scene.Keep(effects.Marker);
                Assert.IsFalse(effects.Marker.activeSelf);
                Transform markerArrow = effects.Marker.transform.Find("Discard Marker Arrow");
                Assert.IsNotNull(markerArrow, "the marker's instance carries its arrow");
                Assert.IsFalse(markerArrow.gameObject.activeSelf, "the marker's instance is off as a whole");

                Func<int> clones = () => GameObject.FindObjectsOfType(typeof(Transform)).Length;
                int before = clones();
                foreach (int kind in new[] { 3, 13, 14 }) effects.ShowOperation(1, kind);
                effects.SpawnAt(5, scene.anchors[0], 0f);
                Assert.AreEqual(before, clones(), "nothing spawned");
                effects.ShowOperation(1, 12);
                effects.SpawnAt(7, scene.anchors[2], 0.1f);
                Assert.AreEqual(before + 2, clones());
                Assert.AreEqual(5, TableEffects.EffectIndexOf(12));
                Assert.AreEqual(6, TableEffects.EffectIndexOf(16));
                TableSceneFixture.Frames(100);
                Assert.AreEqual(before, clones(), "the clones go after their lifetimes");

                Majiang tile = scene.Tile();
                tile.SetShown(true);
                effects.AttachMarker(tile.transform);
                Assert.IsTrue(effects.Marker.activeSelf);
                Assert.IsTrue(markerArrow.gameObject.activeInHierarchy, "the marker's arrow shows on the discard");
                Assert.AreEqual(tile.transform, effects.Marker.transform.parent);
                effects.HideMarker();
                Assert.IsFalse(effects.Marker.activeSelf);
                Assert.IsFalse(markerArrow.gameObject.activeInHierarchy);
                effects.AttachMarker(tile.transform);
                Assert.IsTrue(markerArrow.gameObject.activeInHierarchy, "the marker shows again on the next discard");
                Object.DestroyImmediate(go);
                Assert.IsNull(TableEffects.Instance);
            }
        }
    }
}
