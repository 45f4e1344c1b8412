using TavroEngine;
using TavroTest;
using WidgetTests;

namespace TavroGameTests
{
    /// The hall's chat, open, on the platform the group runs as: the chat
    /// bar and the log's buttons lie inside the area every full-window
    /// screen covers, so a screen opened over them hides them whole.
    [TestGroup("HallLevel")]
    public class HallChatLayoutTests : HallLevelFixture
    {
        // How far inside a screen's edge the chat stays: the edge is the
        // screen's frame line, and a strip drawn onto it shows beside it.
        const float Margin = 2f;

        /// The bar stood 10 units below the screens' lower edge: its lower
        /// edge and corners showed under the profile and every other screen.
        [Test]
        public void TheOpenChatLiesInsideEveryFullWindowScreen()
        {
            MessageLogic.HandleGameLoginResult(1, GameState.seats[0]);
            MessageLogic.Phase = 3;
            ScreenBase.SetScreenVisible(HallController.HallScreenName, true);
            PanelSwitcher.Hide();
            ScreenBase.SetScreenVisible("Chat Log", true);
            ScreenBase.SetScreenVisible("Chat", true);
            BehaviourHost.RunFrames(2, 0.02f);
            ScreenBase chat = ScreenBase.Find("Chat"), log = ScreenBase.Find("Chat Log");
            Assert.IsTrue(chat.isShown && log.isShown, "the chat and its log's buttons are open");
            Transform root = chat.transform.parent;
            // (a screen, its backdrop)
            var screens = new[]
            {
                new { name = "Profile", back = "Profile Background" }, new { name = "Room List", back = "Room List Background" },
                new { name = "Shop", back = "Shop Background" }, new { name = "Sound Settings", back = "Sound Background" },
            };
            Transform[] drawn =
            {
                chat.transform.Find("Chat Background"),
                log.transform.Find(ChatLogScreen.InputButtonName + "/" + ChatLogScreen.InputButtonName + " Back"),
                log.transform.Find(ChatLogScreen.ToggleButtonName + "/" + ChatLogScreen.ToggleButtonName + " Back"),
            };
            foreach (var s in screens)
            {
                float[] covered = Area(root, ScreenBase.Find(s.name).transform.Find(s.back));
                foreach (Transform part in drawn)
                {
                    float[] b = Area(root, part);
                    Assert.IsTrue(b[0] >= covered[0] + Margin && b[1] <= covered[1] - Margin &&
                                  b[2] >= covered[2] + Margin && b[3] <= covered[3] - Margin,
                                  part.name + " " + Text(b) + " lies inside " + s.name + " " + Text(covered));
                }
            }
        }

        /// A sprite's area in the root's space (its scale is its size): x
        /// from, x to, y from, y to.
        static float[] Area(Transform root, Transform sprite)
        {
            Assert.IsNotNull(sprite, "a sprite of the hall");
            Vector3 c = root.InverseTransformPoint(sprite.position);
            Vector3 rootScale = root.lossyScale, size = sprite.lossyScale;
            float w = size.x / rootScale.x, h = size.y / rootScale.y;
            return new[] { c.x - w / 2f, c.x + w / 2f, c.y - h / 2f, c.y + h / 2f };
        }

        static string Text(float[] a) { return "(" + a[0] + ".." + a[1] + ", " + a[2] + ".." + a[3] + ")"; }
    }

    [TestGroup("HallLevelDesktop")]
    public class HallChatLayoutDesktopTests : HallChatLayoutTests { }
}
