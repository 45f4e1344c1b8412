using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// The scroll wheel under a desktop platform code: the event camera sends
    /// its turn to the object under the mouse.
    [TestGroup("WidgetControlsDesktop")]
    public class WheelTests
    {
        ScrollScene scene;

        [TearDown]
        public void TearDown()
        {
            if (scene != null)
                scene.Dispose();
            scene = null;
        }

        static void Hover(float x, float y)
        {
            Vector2 p = ValueKit.Screen(x, y);
            WidgetHost.SetMouse(p.x, p.y);
            EventScene.Step();
        }

        // A turn as the wheel axis reads it: the input manager's wheel axis
        // gives a tenth of the raw turn.
        static void Turn(float amount)
        {
            WidgetHost.Wheel(amount * 10f);
            EventScene.Step();
        }

        [Test]
        public void TheWheelOverAnItemScrollsTheView()
        {
            scene = new ScrollScene(10, 1);
            scene.view.wheelFactor = 0.5f;
            scene.view.releaseMotion = DragRelease.KeepMomentum;
            // The wheel pushes along every axis the view may move on: a list
            // that scrolls only vertically says so.
            scene.view.axisScale = new Vector3(0, 1, 0);
            ControlFixture.Frame();
            // Half way down, clear of both edges.
            scene.view.ScrollToFraction(0, 0.5f, false);
            float middle = scene.Y;
            Hover(0, -40);
            Turn(1f);
            Turn(1f);
            Assert.AreNear(1, scene.view.WheelAccumulator, 1e-3, "two turns of the wheel");
            ControlFixture.Frames(30, 0.02f);
            Assert.IsTrue(scene.Y < middle - 0.01f, "turning away from the user moves the content down: " + (scene.Y - middle));
            Turn(1f);
            Turn(-1f);
            Assert.AreNear(-0.5, scene.view.WheelAccumulator, 1e-3, "a reversal starts afresh");
        }

        [Test]
        public void TheWheelOverATextListPagesIt()
        {
            scene = new ScrollScene(0, 1);
            GameObject go = scene.kit.fixture.Make("log");
            go.transform.localScale = new Vector3(1, 1, 1);
            BoxCollider box = go.AddComponent<BoxCollider>();
            box.size = new Vector3(100, 50, 1);
            box.isTrigger = true;
            TextLabelWidget label = scene.kit.fixture.Make("logText").AddComponent<TextLabelWidget>();
            label.transform.parent = go.transform;
            label.transform.localScale = new Vector3(10, 10, 1);
            label.Font = FontKit.MakeFont(scene.kit.fixture.widgets, "Font", 10);
            ScrollingTextList list = go.AddComponent<ScrollingTextList>();
            list.style = TextListStyle.FromEnd;
            ControlFixture.Frame();
            for (int i = 1; i <= 12; i++)
                list.AddLine("L" + i);
            Assert.AreEqual("L8\nL9\nL10\nL11\nL12", list.textLabel.Text);
            Hover(0, 0);
            Turn(0.3f);
            Assert.AreEqual(3f, list.scrollOffset);
            Assert.AreEqual("L5\nL6\nL7\nL8\nL9", list.textLabel.Text);
            Hover(0, 200);
            Turn(0.3f);
            Assert.AreEqual(3f, list.scrollOffset, "the wheel away from the list does nothing");
        }
    }
}
