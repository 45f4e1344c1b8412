using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    [TestGroup("WidgetLayout")]
    public class TableAndGridTests
    {
        ValueKit kit;

        [SetUp]
        public void SetUp() { kit = new ValueKit(); }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        GameObject Cell(Transform parent, string name, float w, float h)
        {
            GameObject go = kit.fixture.Make(name);
            go.transform.parent = parent;
            go.transform.localScale = new Vector3(w, h, 1);
            kit.fixture.Widget<QuadWidget>(go).pivot = WidgetPivot.TopLeft;
            return go;
        }

        static Vector2 At(GameObject go) { return go.transform.localPosition; }

        [Test]
        public void TableColumnsTakeTheirWidestChild()
        {
            GameObject root = kit.fixture.Make("table");
            GameObject a = Cell(root.transform, "a", 10, 10);
            GameObject b = Cell(root.transform, "b", 30, 10);
            GameObject c = Cell(root.transform, "c", 20, 10);
            TableLayout table = root.AddComponent<TableLayout>();
            table.columns = 2;
            table.cellGap = new Vector2(2, 2);
            ControlFixture.Frame();
            Assert.AreEqual(new Vector2(2, -2), At(a));
            Assert.AreEqual(new Vector2(26, -2), At(b), "after the first column, 20 wide, and its gaps");
            Assert.AreEqual(new Vector2(2, -16), At(c), "a second row below the first");

            table.columns = 0;
            table.Reposition();
            Assert.AreEqual(new Vector2(2, -2), At(a));
            Assert.AreEqual(new Vector2(16, -2), At(b));
            Assert.AreEqual(new Vector2(50, -2), At(c), "no columns: one row");

            b.SetActive(false);
            table.repositionRequested = true;
            ControlFixture.Frame();
            Assert.IsFalse(table.repositionRequested);
            Assert.AreEqual(new Vector2(16, -2), At(c), "an inactive child leaves no gap");

            c.name = "0";
            table.sortByName = true;
            table.Reposition();
            Assert.AreEqual(new Vector2(2, -2), At(c), "sorted by name");
        }

        [Test]
        public void AScaleTweenThatRefreshesItsTableMovesTheNeighbours()
        {
            GameObject root = kit.fixture.Make("table");
            GameObject a = Cell(root.transform, "a", 10, 10);
            GameObject b = Cell(root.transform, "b", 10, 10);
            root.AddComponent<TableLayout>();
            ControlFixture.Frame();
            Assert.AreEqual(new Vector2(10, 0), At(b));

            ScaleTween grow = ScaleTween.StartOn(a, 0.1f, new Vector3(30, 10, 1));
            grow.refreshTable = true;
            ControlFixture.Frames(10, 0.02f);
            Assert.AreEqual(new Vector3(30, 10, 1), a.transform.localScale);
            Assert.AreEqual(new Vector2(30, 0), At(b), "laid out again for the grown cell");
            Assert.IsTrue(grow.refreshTable, "a tween inside a table keeps refreshing it");

            // Outside any table there is nothing to refresh: the flag goes.
            GameObject loose = kit.fixture.Make("loose");
            ScaleTween lone = ScaleTween.StartOn(loose, 0.1f, new Vector3(2, 2, 1));
            lone.refreshTable = true;
            ControlFixture.Frames(2, 0.02f);
            Assert.IsFalse(lone.refreshTable);
        }

        [Test]
        public void ATableAndAGridRefreshTheirScrollView()
        {
            ScrollScene scene = new ScrollScene(0, 1);
            UIScrollBar bar = scene.MakeBar("bar", BarOrientation.Vertical);
            scene.view.verticalBar = bar;
            GameObject list = kit.fixture.Make("list");
            list.transform.parent = scene.view.transform;
            list.transform.localPosition = new Vector3(-100, 100, 0);
            for (int i = 0; i < 8; i++)
                Cell(list.transform, "row" + i, 200, 50);
            ChildGrid grid = list.AddComponent<ChildGrid>();
            grid.lineCapacity = 1;
            grid.cellHeight = 50;
            ControlFixture.Frame();
            Assert.AreNear(0.5, bar.BarSize, 1e-4, "the grid's 400 units of rows under a window of 200");

            TableLayout table = list.AddComponent<TableLayout>();
            table.columns = 2;
            table.findOwners = true;
            Object.DestroyImmediate(grid);
            ControlFixture.Frame();
            Assert.AreEqual(scene.view, table.ownerScrollView);
            Assert.AreNear(1, bar.BarSize, 1e-4, "two columns of 50-unit rows fit");
            scene.Dispose();
        }

        [Test]
        public void GridCellsFlowByRowsOrColumns()
        {
            GameObject root = kit.fixture.Make("grid");
            var children = new List<GameObject>();
            for (int i = 0; i < 8; i++)
                children.Add(Cell(root.transform, "g" + i, 10, 10));
            children[7].SetActive(false);
            children[7].transform.localPosition = new Vector3(-5, -5, 0);
            ChildGrid grid = root.AddComponent<ChildGrid>();
            grid.lineCapacity = 3;
            grid.cellWidth = 100;
            grid.cellHeight = 50;
            // flow, positions of the first seven
            object[][] cases =
            {
                new object[] { GridFlow.Horizontal, new[] { 0, 0, 100, 0, 200, 0, 0, -50, 100, -50, 200, -50, 0, -100 } },
                new object[] { GridFlow.Vertical, new[] { 0, 0, 0, -50, 0, -100, 100, 0, 100, -50, 100, -100, 200, 0 } },
            };
            foreach (object[] c in cases)
            {
                grid.flow = (GridFlow)c[0];
                grid.Reposition();
                int[] p = (int[])c[1];
                for (int i = 0; i < 7; i++)
                    Assert.AreEqual(new Vector2(p[2 * i], p[2 * i + 1]), At(children[i]), c[0] + " child " + i);
                Assert.AreEqual(new Vector2(-5, -5), At(children[7]), "an inactive child keeps its place");
            }
            grid.lineCapacity = 0;
            grid.flow = GridFlow.Horizontal;
            grid.Reposition();
            Assert.AreEqual(new Vector2(600, 0), At(children[6]), "no capacity: one endless row");
            grid.skipInactive = false;
            grid.Reposition();
            Assert.AreEqual(new Vector2(700, 0), At(children[7]), "inactive children take cells when asked");
        }
    }

    /// Notes what an event forwarder passes on.
    public class ForwardJournal : MonoBehaviour
    {
        public readonly List<string> heard = new List<string>();
        void NotifyPress(bool p) { heard.Add("press " + p); }
        void NotifyClick() { heard.Add("click"); }
        void NotifyDrag(Vector2 d) { heard.Add("drag " + d.x); }
        void NotifySubmit() { heard.Add("submit"); }
    }

    [TestGroup("WidgetLayout")]
    public class SmallButtonTests
    {
        ValueKit kit;

        [SetUp]
        public void SetUp() { kit = new ValueKit(); }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        [Test]
        public void TheForwarderPassesOnOnlyWhatItIsToldTo()
        {
            GameObject source = kit.fixture.Make("source");
            ForwardJournal target = kit.fixture.Make("target").AddComponent<ForwardJournal>();
            EventForwarder f = source.AddComponent<EventForwarder>();
            f.target = target.gameObject;
            f.forwardClick = true;
            f.forwardDrag = true;
            f.forwardSubmit = true;
            ControlFixture.Notify(source, UICamera.NotifyPress, true);
            ControlFixture.Notify(source, UICamera.NotifyClick);
            ControlFixture.Notify(source, UICamera.NotifyDrag, new Vector2(3, 0));
            ControlFixture.Notify(source, TextInputField.kDefaultSubmitMessage);
            Assert.AreSequenceEqual(new[] { "click", "drag 3", "submit" }, target.heard);
            f.target = null;
            ControlFixture.Notify(source, UICamera.NotifyClick);
            Assert.AreEqual(3, target.heard.Count);
        }

        [Test]
        public void TheSwapButtonShowsEachStatesSprite()
        {
            SpriteWidget sprite = kit.Sprite<SpriteWidget>(kit.fixture.panel.transform, "button", "bar", 16, 16);
            SpriteSwapButton b = sprite.gameObject.AddComponent<SpriteSwapButton>();
            b.restSpriteName = "bar";
            b.overSpriteName = "light";
            b.downSpriteName = "framed";
            b.disabledSprite = "framed";
            ControlFixture.Frame();
            Assert.AreEqual(sprite, b.targetSprite, "found on its own object");
            // notification, state, sprite shown after it
            object[][] steps =
            {
                new object[] { UICamera.NotifyHover, true, "light" },
                new object[] { UICamera.NotifyPress, true, "framed" },
                new object[] { UICamera.NotifyPress, false, "bar" },
                new object[] { UICamera.NotifyHover, false, "bar" },
            };
            foreach (object[] s in steps)
            {
                ControlFixture.Notify(sprite.gameObject, (string)s[0], s[1]);
                Assert.AreEqual(s[2], sprite.spriteName, s[0] + " " + s[1]);
            }
            b.IsEnabled = false;
            Assert.AreEqual("framed", sprite.spriteName);
            ControlFixture.Notify(sprite.gameObject, UICamera.NotifyHover, true);
            Assert.AreEqual("light", sprite.spriteName, "a disabled button still swaps on hover");
            b.IsEnabled = true;
            Assert.AreEqual("bar", sprite.spriteName);
        }

        CheckMarkToggle Toggle(Transform parent, string name, bool on)
        {
            GameObject go = kit.fixture.Make(name);
            go.transform.parent = parent;
            CheckMarkToggle t = go.AddComponent<CheckMarkToggle>();
            t.checkedAtStart = on;
            return t;
        }

        [Test]
        public void ASavedChoiceRestoresClicksAndSavesOnStop()
        {
            // One toggle of its own, named Sound, under the default key.
            CheckMarkToggle sound = Toggle(kit.fixture.panel.transform, "Sound", true);
            SavedChoice single = sound.gameObject.AddComponent<SavedChoice>();
            Assert.AreEqual(SavedChoice.kKeyPrefix + "Sound", single.Key());
            PlayerPrefs.SetString(single.Key(), SavedChoice.kUnchecked);

            // A group: the saved name is checked, the others not.
            GameObject group = kit.fixture.Make("group");
            CheckMarkToggle a = Toggle(group.transform, "A", true);
            CheckMarkToggle b = Toggle(group.transform, "B", false);
            CheckMarkToggle c = Toggle(group.transform, "C", false);
            foreach (CheckMarkToggle t in new[] { a, b, c })
                t.radioGroupRoot = group.transform;
            SavedChoice choice = group.AddComponent<SavedChoice>();
            choice.choiceKey = "difficulty";
            PlayerPrefs.SetString("difficulty", "B");
            BehaviourHost.BeginLogCapture();
            ControlFixture.Frame();
            string log = BehaviourHost.EndLogCapture();
            Assert.IsFalse(sound.IsChecked(), "restored unchecked");
            Assert.IsTrue(b.IsChecked() && !a.IsChecked() && !c.IsChecked(), "restored the saved name");
            Assert.IsTrue(log.Contains("B"), log);

            ControlFixture.Notify(c.gameObject, UICamera.NotifyClick);
            Assert.IsTrue(c.IsChecked());
            Assert.AreEqual("C", PlayerPrefs.GetString("difficulty"), "a click saves at once");

            sound.SetChecked(true);
            single.enabled = false;
            Assert.AreEqual(SavedChoice.kChecked, PlayerPrefs.GetString(single.Key()), "stopping saves");
            c.SetChecked(false);
            a.SetChecked(true);
            Object.DestroyImmediate(choice);
            Assert.AreEqual("A", PlayerPrefs.GetString("difficulty"), "so does going away");
            Assert.AreEqual(1, WidgetEventRelay.ForObject(c.gameObject).clickHandler.GetInvocationList().Length,
                            "subscribed once");
        }
    }
}
