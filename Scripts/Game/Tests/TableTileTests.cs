using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// The tile object, the layer walk, the faces and the small holders.
    [TestGroup("TableScene")]
    public class TableTileTests
    {
        [Test]
        public void SortGroupsShownFacesAndTheRaisedOffset()
        {
            using (var scene = new TableSceneFixture())
            {
                Majiang tile = scene.Tile();
                foreach (int[] c in new[] { new[] { 3, 7 }, new[] { 12, 6 }, new[] { 21, 5 }, new[] { 35, 4 }, new[] { 41, 1 } })
                {
                    tile.SetCode((byte)c[0]);
                    Assert.AreEqual(c[1], tile.sortGroup, "code " + c[0]);
                }
                tile.SetShown(true);
                tile.SetMarkerShown(true);
                tile.SetRaised(true);
                Assert.AreNear(-0.06, tile.faceRenderer.transform.localPosition.z, 1e-6);
                tile.SetShown(false);
                Assert.AreNear(0.0, tile.faceRenderer.transform.localPosition.z, 1e-6, "lowered before hiding");
                Assert.IsFalse(tile.marker.activeSelf);
                tile.SetShown(true);
                Assert.IsTrue(tile.gameObject.activeSelf && tile.faceRenderer.gameObject.activeSelf);
                Assert.IsFalse(tile.marker.activeSelf, "the marker keeps its state");

                tile.SetHomePosition(new Vector3(1, 2, 3));
                tile.SetHomePosition(new Vector3(4, 5, 6));
                Assert.AreEqual(new Vector3(1, 2, 3), tile.GetHomePosition());
                tile.SetSelectable(true);
                tile.transform.localPosition = Vector3.zero;
                tile.ResetTile();
                Assert.AreEqual(new Vector3(1, 2, 3), tile.transform.localPosition);
                Assert.IsFalse(tile.IsShown() || tile.IsSelectable() || tile.tileCollider.enabled);
                Assert.AreEqual(0, (int)tile.GetCode());
                Assert.AreEqual(0, tile.sortGroup);
            }
        }

        [Test]
        public void PointerEntryPointsRaiseTheEventsOfTheTilesFlags()
        {
            using (var scene = new TableSceneFixture())
            {
                Majiang tile = scene.Tile();
                var seen = new List<string>();
                TileHandler discard = t => seen.Add("discard"), choice = t => seen.Add("choice"),
                            raised = t => seen.Add("raised"), lowered = t => seen.Add("lowered");
                Majiang.DiscardRequested += discard;
                Majiang.ChoiceClicked += choice;
                Majiang.TileRaised += raised;
                Majiang.TileLowered += lowered;
                try
                {
                    tile.OnTileClick();
                    tile.OnTileEnter();
                    Assert.AreEqual(0, seen.Count, "neither selectable nor a choice tile");
                    tile.isChoiceTile = true;
                    tile.OnTileClick();
                    tile.SetSelectable(true);
                    tile.OnTileClick();
                    tile.OnTileEnter();
                    tile.OnTileExit();
                    tile.SendMessage("NotifyHover", true);
                    tile.SendMessage("NotifyClick");
                    Assert.AreEqual("choice discard choice raised lowered raised discard choice", string.Join(" ", seen.ToArray()));
                }
                finally
                {
                    Majiang.DiscardRequested -= discard;
                    Majiang.ChoiceClicked -= choice;
                    Majiang.TileRaised -= raised;
                    Majiang.TileLowered -= lowered;
                }
            }
        }

        [Test]
        public void SmoothMovesEndExactlyOnTheTargetAndJumpWhenTheyCannotRun()
        {
            using (var scene = new TableSceneFixture())
            {
                Majiang tile = scene.Tile();
                tile.SetShown(true);
                Vector3 target = new Vector3(1f, 0.5f, -0.25f);
                tile.MoveTo(target, 0.3f);
                TableSceneFixture.Frames(2);
                Assert.AreNotEqual(target, tile.transform.localPosition, "still on its way");
                TableSceneFixture.Frames(20);
                Assert.AreEqual(target, tile.transform.localPosition);

                tile.MoveAndScaleTo(Vector3.zero, new Vector3(2, 2, 2), 0.2f);
                TableSceneFixture.Frames(15);
                Assert.AreEqual(Vector3.zero, tile.transform.localPosition);
                Assert.AreEqual(new Vector3(2, 2, 2), tile.transform.localScale);

                foreach (float s in new[] { 0f, -1f, float.NaN })
                {
                    tile.MoveTo(new Vector3(s, 1, 1), s);
                    Assert.AreEqual(new Vector3(s, 1, 1).y, tile.transform.localPosition.y, "jumps for " + s);
                }
                tile.SetShown(false);
                tile.MoveTo(new Vector3(3, 3, 3), 1f);
                Assert.AreEqual(new Vector3(3, 3, 3), tile.transform.localPosition, "an inactive tile jumps");
            }
        }

        // Library without the clip, and a tile without an animation: nothing
        // is added and one line says why.
        [Test]
        public void AMissingLibraryClipOrAnimationAddsNothingWithOneLine()
        {
            using (var scene = new TableSceneFixture())
            {
                Majiang tile = scene.Tile();
                string log = BehaviourHost.Capture(() => tile.AddAnimationClip("no such clip"));
                Assert.AreEqual(1, BehaviourHost.Count(log, "no clip no such clip"), log);
                Assert.AreEqual(0, tile.GetComponent<Animation>().GetClipCount());
                tile.AddAnimationClip(TableHandArea.LayDownClip);
                tile.AddAnimationClip(TableHandArea.LayDownClip);
                Assert.AreEqual(1, tile.GetComponent<Animation>().GetClipCount(), "copied once");

                GameObject bare = scene.Keep(new GameObject("bare"));
                Majiang plain = bare.AddComponent<Majiang>();
                log = BehaviourHost.Capture(() => plain.AddAnimationClip(TableHandArea.LayDownClip));
                Assert.AreEqual(1, BehaviourHost.Count(log, "has no animation"), log);
            }
        }

        [Test]
        public void LayersMoveWholeHierarchiesAndAnUndefinedLayerChangesNothing()
        {
            TableSceneFixture.RegisterProjectSettings();
            var made = new List<Object>();
            try
            {
                GameObject a = new GameObject("a"), b = new GameObject("b"), c = new GameObject("c");
                made.AddRange(new Object[] { a, b, c });
                b.transform.parent = a.transform;
                c.transform.parent = b.transform;
                Assert.AreNotEqual(TableSceneUtil.HandLayer, TableSceneUtil.TableLayer);
                TableSceneUtil.SetLayerRecursively(a.transform, true);
                Assert.AreSequenceEqual(new[] { 8, 8, 8 }, new[] { a.layer, b.layer, c.layer });
                TableSceneUtil.SetLayerRecursively(a.transform, false);
                Assert.AreSequenceEqual(new[] { 9, 9, 9 }, new[] { a.layer, b.layer, c.layer });
                TableSceneUtil.SetLayerRecursively(c.transform, true);
                Assert.AreSequenceEqual(new[] { 9, 9, 8 }, new[] { a.layer, b.layer, c.layer }, "a leaf alone");
                string log = BehaviourHost.Capture(() => TableSceneUtil.SetLayerRecursively(a.transform, -1));
                Assert.AreEqual(3, BehaviourHost.Count(log, "can only be in one layer"), log);
                Assert.AreSequenceEqual(new[] { 9, 9, 8 }, new[] { a.layer, b.layer, c.layer });
            }
            finally
            {
                foreach (Object o in made) Object.DestroyImmediate(o);
            }
        }

        // A face of another type or a missing face counts as missing, logged
        // once; everything else loads, once.
        [Test]
        public void FacesLoadOnceAndAWrongTypedFaceCountsAsMissing()
        {
            var made = new List<Object>();
            try
            {
                TableResourceLoader.Forget();
                Texture2D five = new Texture2D(4, 4), fiveAlt = new Texture2D(4, 4), late = new Texture2D(4, 4);
                GameObject wrong = new GameObject("not a face");
                made.AddRange(new Object[] { five, fiveAlt, late, wrong });
                CoreApiHost.AddResource(TableResourceLoader.FacePrefix + "5", five);
                CoreApiHost.AddResource(TableResourceLoader.FacePrefix + "5" + TableResourceLoader.AlternativeSuffix, fiveAlt);
                CoreApiHost.AddResource(TableResourceLoader.FacePrefix + "6", wrong);
                string log = BehaviourHost.Capture(() => Assert.AreEqual(five, TableResourceLoader.GetTileTexture(5, false)));
                Assert.AreEqual(1, BehaviourHost.Count(log, "tile_6 is a"), log);
                Assert.IsTrue(TableResourceLoader.TexturesLoaded);
                Assert.AreEqual(fiveAlt, TableResourceLoader.GetTileTexture(5, true));
                Assert.IsNull(TableResourceLoader.GetTileTexture(6, false));
                Assert.IsNull(TableResourceLoader.GetTileTexture(99, false), "not a tile code");
                // Loaded once: a face added later is not read, and nothing more is logged.
                CoreApiHost.AddResource(TableResourceLoader.FacePrefix + "7", late);
                log = BehaviourHost.Capture(() => Assert.IsNull(TableResourceLoader.GetTileTexture(7, false)));
                Assert.AreEqual("", log);
                Assert.AreEqual(42, TableResourceLoader.TileCodeList.Length);
            }
            finally
            {
                TableResourceLoader.Forget();
                foreach (Object o in made) Object.DestroyImmediate(o);
            }
        }

        [Test]
        public void HintsMarkWildTilesFirstAndUnknownListsCountAsEmpty()
        {
            using (var scene = new TableSceneFixture())
            {
                Majiang tile = scene.Tile();
                tile.SetShown(true);
                tile.SetCode(12);
                TableSceneData.SetSpecialTiles(null, null);
                TableSceneData.ApplyHint(tile);
                Assert.AreEqual(6, tile.sortGroup, "no lists yet");
                TableSceneData.SetSpecialTiles(new List<byte> { 12 }, new List<byte> { 12, 13 });
                TableSceneData.ApplyHint(tile);
                Assert.AreEqual(3, tile.sortGroup);
                Assert.IsTrue(tile.marker.activeSelf);
                Majiang bar = scene.Tile("bar");
                bar.SetShown(true);
                bar.SetCode(13);
                TableSceneData.ApplyHint(bar);
                Assert.AreEqual(2, bar.sortGroup);
                Assert.IsFalse(bar.marker.activeSelf);
                bar.SetCode(14);
                TableSceneData.ApplyHint(bar);
                Assert.AreEqual(6, bar.sortGroup);
            }
        }

        [Test]
        public void HoldersKeepTheFirstSingletonAndClearItWhenDestroyed()
        {
            using (var scene = new TableSceneFixture(withLibrary: false))
            {
                GameObject one = scene.Keep(new GameObject("holder one")), two = scene.Keep(new GameObject("holder two"));
                TableObjectHolder first = one.AddComponent<TableObjectHolder>();
                TableObjectHolder second = two.AddComponent<TableObjectHolder>();
                Assert.AreEqual(first, TableObjectHolder.Instance);
                Assert.IsNull(TableObjectHolder.FirstObject, "no entries");
                first.objects = new Object[] { two };
                Assert.AreEqual(two, TableObjectHolder.FirstObject);
                Object.DestroyImmediate(first);
                Assert.IsNull(TableObjectHolder.Instance, "a destroyed holder leaves no singleton");
                Assert.IsNotNull(second);

                TableClipLibrary lib = scene.MakeLibrary("a");
                Assert.AreEqual(lib, TableClipLibrary.Instance);
                Assert.IsNotNull(lib.GetClip("a"));
                Assert.IsNull(lib.GetClip("b"));
                Object.DestroyImmediate(lib.gameObject);
                Assert.IsNull(TableClipLibrary.Instance);
            }
        }

        [Test]
        public void LabelBoardIndexesOutsideTheLabelsShowNothing()
        {
            using (var scene = new TableSceneFixture(withLibrary: false))
            {
                GameObject go = scene.Keep(new GameObject("labels"));
                go.SetActive(false);
                TableBubbleRegistry board = go.AddComponent<TableBubbleRegistry>();
                board.labels = new TextBubble[] { null };
                go.SetActive(true);
                string log = BehaviourHost.Capture(() =>
                {
                    foreach (int index in new[] { -1, 0, 1, int.MinValue })
                        TableBubbleRegistry.ShowText(index, "x");
                });
                Assert.AreEqual("", log);
            }
        }
    }
}
