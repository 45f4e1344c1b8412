using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// Notes the value controls' change messages and the clicks that reach an object.
    public class ValueJournal : MonoBehaviour
    {
        public static readonly List<string> Heard = new List<string>();
        public int clicks;

        void OnSliderChanged(float v)
        {
            Heard.Add((SliderControl.current != null ? SliderControl.current.name : "none") + "=" + v);
        }

        void OnPopupChanged(string s) { Heard.Add("popup=" + s); }

        void NotifyClick() { clicks++; }

    }

    /// Sprites of a small atlas on the control fixture's panel: "bar" is plain,
    /// "framed" has borders of 4 pixels on each side. The test screen is 64
    /// pixels square, so the panel is scaled to a quarter: 200 units are 50
    /// pixels.
    public sealed class ValueKit
    {
        public readonly ControlFixture fixture = new ControlFixture();
        public readonly SpriteAtlas atlas;

        public ValueKit()
        {
            Material m = SpriteKit.TexturedMaterial(fixture.widgets, "Kit/Values", 64, 64);
            atlas = SpriteKit.MakeAtlas(fixture.widgets, "ValueAtlas", m,
                                        SpriteKit.Sprite("bar", new Rect(0, 0, 16, 16), new Rect(0, 0, 16, 16)),
                                        SpriteKit.Sprite("framed", new Rect(16, 0, 16, 16), new Rect(20, 4, 8, 8)),
                                        SpriteKit.Sprite("light", new Rect(32, 0, 16, 16), new Rect(32, 0, 16, 16)));
            ValueJournal.Heard.Clear();
            fixture.panel.transform.localScale = new Vector3(Scale, Scale, 1);
        }

        public const float Scale = 0.25f;

        public T Sprite<T>(Transform parent, string name, string sprite, float w, float h) where T : SpriteWidget
        {
            GameObject go = fixture.widgets.MakeChild(parent, name);
            go.layer = ControlFixture.Layer;
            go.transform.localScale = new Vector3(w, h, 1);
            T s = go.AddComponent<T>();
            s.Atlas = atlas;
            s.SetSource(sprite);
            return s;
        }

        /// Screen point of a point in the panel's space.
        public static Vector2 Screen(float x, float y)
        {
            return new Vector2(x * Scale + EventScene.W * 0.5f, y * Scale + EventScene.H * 0.5f);
        }

        public void Dispose()
        {
            fixture.Dispose();
            ValueJournal.Heard.Clear();
        }
    }

    [TestGroup("WidgetValues")]
    public class ScrollBarTests
    {
        ValueKit kit;
        UIScrollBar bar;
        int changes;

        [SetUp]
        public void SetUp()
        {
            kit = new ValueKit();
            GameObject go = kit.fixture.Make("bar");
            go.transform.localPosition = new Vector3(-100, 0, 0);
            bar = go.AddComponent<UIScrollBar>();
            // Sliced sprites, as bars use: the plain sprite snaps to its atlas size.
            bar.background = kit.Sprite<SlicedSpriteWidget>(go.transform, "track", "framed", 200, 20);
            bar.foreground = kit.Sprite<SlicedSpriteWidget>(go.transform, "thumb", "framed", 20, 20);
            bar.background.SetPivot(WidgetPivot.Left);
            bar.foreground.SetPivot(WidgetPivot.Left);
            bar.foreground.depth = 1;
            KitTools.FitBoxCollider(bar.background.gameObject);
            KitTools.FitBoxCollider(bar.foreground.gameObject);
            bar.changed += b => changes++;
            changes = 0;
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        Vector3 Thumb { get { return bar.foreground.transform.localPosition; } }

        [Test]
        public void SettersClampAndRaiseOnlyOnChange()
        {
            bar.Value = 1.5f;
            Assert.AreEqual(1f, bar.Value);
            Assert.AreEqual(1, changes);
            bar.Value = 1f;
            bar.Value = 7f;
            Assert.AreEqual(1, changes, "the same clamped value raises nothing");
            bar.BarSize = -1f;
            Assert.AreEqual(0f, bar.BarSize);
            Assert.AreEqual(2, changes);
            bar.Inverted = false;
            bar.Alpha = 0.0005f;
            Assert.IsFalse(bar.background.gameObject.activeSelf || bar.foreground.gameObject.activeSelf);
            bar.Alpha = 0.002f;
            Assert.IsTrue(bar.background.gameObject.activeSelf && bar.foreground.gameObject.activeSelf);
            Assert.AreNear(0.002, bar.Alpha, 1e-6);
        }

        [Test]
        public void TheLayoutPlacesTheThumbForEachOrientationAndDirection()
        {
            // Track 200 x 20 with borders of 4: inner 192 x 12; a quarter-size
            // thumb is 48 inside its own borders and travels 144.
            // orientation, inverted, value, thumb position, thumb scale
            object[][] cases =
            {
                new object[] { BarOrientation.Horizontal, false, 0f, new Vector3(0, 0, 0), new Vector3(56, 20, 1) },
                new object[] { BarOrientation.Horizontal, false, 1f, new Vector3(144, 0, 0), new Vector3(56, 20, 1) },
                new object[] { BarOrientation.Horizontal, true, 0f, new Vector3(144, 0, 0), new Vector3(56, 20, 1) },
                new object[] { BarOrientation.Horizontal, false, 0.5f, new Vector3(72, 0, 0), new Vector3(56, 20, 1) },
                new object[] { BarOrientation.Vertical, false, 0f, new Vector3(0, 0, 0), new Vector3(20, 56, 1) },
                new object[] { BarOrientation.Vertical, false, 1f, new Vector3(0, -144, 0), new Vector3(20, 56, 1) },
                new object[] { BarOrientation.Vertical, true, 0f, new Vector3(0, -144, 0), new Vector3(20, 56, 1) },
                new object[] { BarOrientation.Vertical, false, 0.25f, new Vector3(0, -36, 0), new Vector3(20, 56, 1) },
            };
            bar.BarSize = 0.25f;
            foreach (object[] c in cases)
            {
                string label = c[0] + (((bool)c[1]) ? " inverted " : " ") + c[2];
                bar.Orientation = (BarOrientation)c[0];
                bar.Inverted = (bool)c[1];
                bar.Value = (float)c[2];
                bar.ApplyLayout();
                Assert.IsTrue(SpriteKit.Near((Vector3)c[3], Thumb), label + ": thumb at " + Thumb);
                Vector3 size = bar.foreground.transform.localScale;
                Assert.IsTrue(SpriteKit.Near((Vector3)c[4], size), label + ": thumb size " + size);
            }
            Assert.AreEqual(WidgetPivot.Top, bar.background.GetPivot());
        }

        [Test]
        public void AnOrientationChangeSwapsTheTrackAndRefitsTheColliders()
        {
            bar.Orientation = BarOrientation.Vertical;
            Assert.IsTrue(SpriteKit.Near(new Vector3(20, 200, 1), bar.background.transform.localScale));
            // The boxes are in their widgets' unit space: their world extent and
            // their centre on the new pivot show the refit.
            Bounds track = bar.background.collider.bounds;
            Assert.AreNear(20 * ValueKit.Scale, track.size.x, 1e-3);
            Assert.AreNear(200 * ValueKit.Scale, track.size.y, 1e-3);
            BoxCollider thumb = (BoxCollider)bar.foreground.collider;
            Assert.AreNear(-0.5, thumb.center.y, 1e-4, "the thumb's box hangs below its top pivot");
            Assert.AreNear(0, thumb.center.x, 1e-4);
            Assert.AreEqual(WidgetPivot.Top, bar.foreground.GetPivot());
        }

        [Test]
        public void PointerOnTheTrackJumpsAndTheThumbKeepsItsGrip()
        {
            bar.BarSize = 0.25f;
            ControlFixture.Frame();
            KitTools.FitBoxCollider(bar.background.gameObject);
            KitTools.FitBoxCollider(bar.foreground.gameObject);
            // The track spans world x -100..100 and the thumb is 50 long: the
            // track's middle is value 0.5.
            Vector2 middle = ValueKit.Screen(0, 5);
            kit.fixture.events.Down(middle.x, middle.y);
            Assert.AreNear(0.5, bar.Value, 1e-3);
            kit.fixture.events.Up(middle.x, middle.y);
            Assert.AreNear(0.5, bar.Value, 1e-3);
            // A thumb of full length leaves no range: any point is value 0.
            bar.BarSize = 1f;
            bar.ApplyLayout();
            bar.ValueFromLocalPoint(new Vector2(180, 0));
            Assert.AreEqual(0f, bar.Value);
            bar.BarSize = 0.25f;
            bar.Value = 0.5f;
            ControlFixture.Frame();
            KitTools.FitBoxCollider(bar.background.gameObject);
            KitTools.FitBoxCollider(bar.foreground.gameObject);
            Vector2 onThumb = ValueKit.Screen(-20, 5);
            kit.fixture.events.Down(onThumb.x, onThumb.y);
            Assert.AreNear(0.5, bar.Value, 1e-3, "pressing the thumb does not move it");
            kit.fixture.events.Move(onThumb.x + 3.75f, onThumb.y);
            kit.fixture.events.Move(onThumb.x + 7.5f, onThumb.y + 1.75f);
            Assert.AreNear(102 / 144.0, bar.Value, 1e-3, "the thumb follows the drag from where it was grabbed");
            kit.fixture.events.Up(onThumb.x + 7.5f, onThumb.y + 1.75f);
            bar.Orientation = BarOrientation.Vertical;
            bar.Value = 0f;
            bar.ApplyLayout();
            Assert.IsTrue(SpriteKit.Near(Vector3.zero, Thumb), "a vertical bar's value 0 is the top");
        }
    }

    [TestGroup("WidgetValues")]
    public class SliderTests
    {
        ValueKit kit;
        GameObject receiver;
        List<string> heard;

        [SetUp]
        public void SetUp()
        {
            kit = new ValueKit();
            receiver = kit.fixture.Make("receiver");
            receiver.AddComponent<ValueJournal>();
            heard = ValueJournal.Heard;
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        SliderControl Make(string name, Vector3 colliderSize)
        {
            GameObject go = kit.fixture.Make(name);
            go.transform.localPosition = new Vector3(-100, 0, 0);
            BoxCollider box = go.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.center = new Vector3(colliderSize.x * 0.5f, 0, 0);
            box.size = colliderSize;
            SliderControl s = go.AddComponent<SliderControl>();
            s.foreground = kit.Sprite<SpriteWidget>(go.transform, name + "Bar", "bar", 200, 20).transform;
            s.foreground.GetComponent<UIWidget>().SetPivot(WidgetPivot.Left);
            s.messageTarget = receiver;
            return s;
        }

        [Test]
        public void StepsRoundHalvesToEvenAndOnlyChangesAreAnnounced()
        {
            SliderControl s = Make("steps", new Vector3(200, 20, 1));
            s.stepCount = 5;
            ControlFixture.Frame();
            heard.Clear();
            s.Value = 0.3f;
            s.Value = 0.35f;
            Assert.AreSequenceEqual(new[] { "steps=0.25" }, heard, "0.35 is the same step");
            Assert.AreNear(0.35, s.unsteppedValue, 1e-6);
            ControlFixture.Notify(s.gameObject, UICamera.NotifyKey, KeyCode.RightArrow);
            Assert.AreEqual(0.5f, s.Value, "0.35 + 0.25 = 0.6 is step 2");
            // requested value, stepped value
            float[][] cases = { new[] { 0.375f, 0.5f }, new[] { 0.625f, 0.5f }, new[] { 0.126f, 0.25f }, new[] { 0.124f, 0f },
                                new[] { 0.9f, 1f }, new[] { -3f, 0f } };
            foreach (float[] c in cases)
            {
                s.Value = c[0];
                Assert.AreEqual(c[1], s.Value, "request " + c[0]);
            }
            Assert.IsNull(SliderControl.current, "current names the sender only during its message");
            Assert.AreNear(0f, s.foreground.localScale.x, 1e-6);
        }

        [Test]
        public void KeysStepByAnEighthWithoutStepsAndFollowTheOrientation()
        {
            SliderControl h = Make("h", new Vector3(200, 20, 1));
            SliderControl v = Make("v", new Vector3(200, 20, 1));
            v.orientation = SliderOrientation.Vertical;
            ControlFixture.Frame();
            h.Value = 0.5f;
            v.Value = 0.5f;
            ControlFixture.Notify(h.gameObject, UICamera.NotifyKey, KeyCode.LeftArrow);
            ControlFixture.Notify(h.gameObject, UICamera.NotifyKey, KeyCode.UpArrow);
            ControlFixture.Notify(v.gameObject, UICamera.NotifyKey, KeyCode.UpArrow);
            ControlFixture.Notify(v.gameObject, UICamera.NotifyKey, KeyCode.LeftArrow);
            Assert.AreEqual(0.375f, h.Value);
            Assert.AreEqual(0.625f, v.Value);
            Assert.IsTrue(SpriteKit.Near(new Vector3(200, 12.5f, 1), v.foreground.localScale), "a vertical slider stretches y");
        }

        [Test]
        public void ATinyValueHidesTheBarAndTheThumbFollowsAnInvertedFill()
        {
            SliderControl s = Make("tiny", new Vector3(200, 20, 1));
            ControlFixture.Frame();
            UIWidget bar = s.foreground.GetComponent<UIWidget>();
            s.Value = 0.0009f;
            Assert.AreEqual(0f, s.Value);
            Assert.IsFalse(bar.enabled);
            s.Value = 0.5f;
            Assert.IsTrue(bar.enabled);

            GameObject go = kit.fixture.Make("filled");
            go.AddComponent<BoxCollider>().size = new Vector3(200, 20, 1);
            SliderControl f = go.AddComponent<SliderControl>();
            FilledSpriteWidget fill = kit.Sprite<FilledSpriteWidget>(go.transform, "fill", "bar", 200, 20);
            fill.Direction = FillDirection.Horizontal;
            fill.InvertFill = true;
            f.foreground = fill.transform;
            f.thumb = kit.fixture.Make("thumb").transform;
            f.thumb.parent = go.transform;
            ControlFixture.Frame();
            f.Value = 0.25f;
            Assert.AreEqual(0.25f, fill.FillAmount);
            Assert.AreNear(150, f.thumb.localPosition.x, 1e-4, "the thumb sits where the inverted fill starts");
            Assert.IsTrue(SpriteKit.Near(new Vector3(200, 20, 1), fill.transform.localScale), "a fill is not stretched");
        }

        [Test]
        public void APressMovesTheValueToThePointerWithoutAClick()
        {
            SliderControl s = Make("press", new Vector3(200, 20, 1));
            ValueJournal clicks = s.gameObject.AddComponent<ValueJournal>();
            ControlFixture.Frame();
            heard.Clear();
            Vector2 p = ValueKit.Screen(50, 3);
            kit.fixture.events.Down(p.x, p.y);
            Assert.AreEqual(0.75f, s.Value);
            Assert.AreSequenceEqual(new[] { "press=0.75" }, heard, "the message names its slider through current");
            kit.fixture.events.Up(p.x, p.y);
            Assert.AreEqual(0, clicks.clicks, "the press is not a click");
        }

        [Test]
        public void AFlatColliderIgnoresThePointerInsteadOfStoringNaN()
        {
            SliderControl s = Make("flat", new Vector3(0, 20, 1));
            GameObject thumb = kit.fixture.Make("flatThumb");
            thumb.transform.parent = s.transform;
            thumb.transform.localPosition = new Vector3(0, 0, -1);
            BoxCollider box = thumb.AddComponent<BoxCollider>();
            box.size = new Vector3(40, 40, 1);
            box.isTrigger = true;
            s.thumb = thumb.transform;
            ControlFixture.Frame();
            s.Value = 0.5f;
            Vector2 p = ValueKit.Screen(-95, 0);
            kit.fixture.events.Down(p.x, p.y);
            kit.fixture.events.Move(p.x + 10, p.y);
            kit.fixture.events.Up(p.x + 10, p.y);
            Assert.AreEqual(0.5f, s.Value);
            Vector3 scale = s.foreground.localScale;
            Assert.IsFalse(float.IsNaN(scale.x) || float.IsNaN(s.thumb.localPosition.x), "the widgets stay numbers");
        }
    }

    [TestGroup("WidgetValues")]
    public class SliderTintTests
    {
        ValueKit kit;

        [SetUp]
        public void SetUp() { kit = new ValueKit(); }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        [Test]
        public void TheValueBlendsTheListAndKeepsTheWidgetsAlpha()
        {
            GameObject go = kit.fixture.Make("tinted");
            go.AddComponent<BoxCollider>().size = new Vector3(100, 10, 1);
            SliderControl slider = go.AddComponent<SliderControl>();
            SliderTint tint = go.AddComponent<SliderTint>();
            tint.widget = kit.fixture.Widget<QuadWidget>("swatch");
            tint.widget.color = new Color(1, 1, 1, 0.3f);
            ControlFixture.Frame();
            Color yellow = new Color(1f, 0.9215686f, 0.0156863f, 0.3f);
            // colours, value, expected
            object[][] cases =
            {
                new object[] { null, 0f, new Color(1, 0, 0, 0.3f) },
                new object[] { null, 0.5f, yellow },
                new object[] { null, 1f, new Color(0, 1, 0, 0.3f) },
                new object[] { null, 0.25f, new Color(1, 0.9215686f * 0.5f, 0.0156863f * 0.5f, 0.3f) },
                new object[] { new[] { Color.black, Color.white }, 0.25f, new Color(0.25f, 0.25f, 0.25f, 0.3f) },
                new object[] { new[] { Color.blue }, 0.8f, new Color(0, 0, 1, 0.3f) },
            };
            Color[] defaults = tint.colours;
            foreach (object[] c in cases)
            {
                tint.colours = (Color[])c[0] ?? defaults;
                slider.Value = (float)c[1];
                tint.Refresh();
                Color got = tint.widget.color;
                Color want = (Color)c[2];
                Assert.IsTrue(Mathf.Abs(got.r - want.r) + Mathf.Abs(got.g - want.g) + Mathf.Abs(got.b - want.b) +
                              Mathf.Abs(got.a - want.a) < 1e-4f, "value " + c[1] + ": " + got);
            }
        }

        [Test]
        public void ASliderThatRefreshesTheTintFromItsOwnStartIsFoundAndTintsAtOnce()
        {
            // The slider starts first and sends its value to the tint before
            // the tint's own start has run.
            GameObject go = kit.fixture.Make("early");
            go.AddComponent<BoxCollider>().size = new Vector3(100, 10, 1);
            SliderControl slider = go.AddComponent<SliderControl>();
            slider.messageTarget = go;
            slider.messageName = "Refresh";
            slider.unsteppedValue = 0.5f;
            SliderTint tint = go.AddComponent<SliderTint>();
            tint.widget = kit.fixture.Widget<QuadWidget>("earlySwatch");
            BehaviourHost.BeginLogCapture();
            ControlFixture.Frame();
            string log = BehaviourHost.EndLogCapture();
            Assert.AreEqual(-1, log.IndexOf("slider tint"), "no warning with a slider on the object: " + log);
            Color got = tint.widget.color;
            Assert.IsTrue(Mathf.Abs(got.r - 1f) + Mathf.Abs(got.g - 0.9215686f) + Mathf.Abs(got.b - 0.0156863f) < 1e-4f,
                          "yellow at 0.5: " + got);
        }

        [Test]
        public void WithoutASliderRefreshWarnsOnceAndLeavesTheWidget()
        {
            GameObject go = kit.fixture.Make("lonely");
            SliderTint tint = go.AddComponent<SliderTint>();
            tint.widget = kit.fixture.Widget<QuadWidget>("lonelySwatch");
            BehaviourHost.BeginLogCapture();
            ControlFixture.Frame();
            tint.Refresh();
            string log = BehaviourHost.EndLogCapture();
            Assert.AreEqual(Color.white, tint.widget.color);
            int first = log.IndexOf("slider tint");
            Assert.IsTrue(first >= 0, log);
            Assert.AreEqual(-1, log.IndexOf("slider tint", first + 1), "warned once: " + log);
        }
    }
}
