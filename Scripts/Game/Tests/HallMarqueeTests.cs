using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using WidgetTests;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// The hall level's announcement marquee on the platform the group runs
    /// as: it scrolls across the top the platform leaves free. A phone has
    /// only the menu bar's 菜单 handle at the top's right end; a desktop
    /// player's system bar takes the top's right half.
    [TestGroup("HallLevel")]
    public class HallMarqueeTests : HallLevelFixture
    {
        // How far from the hall's left edge and from what stands at the top's
        // right the clip area may end.
        const float Reach = 40f;

        /// The left and right edge of the part's widgets in the space of the root.
        static float[] Span(Transform root, Transform part)
        {
            Bounds b = KitTools.GetRelativeWidgetBounds(root, part);
            return new[] { b.min.x, b.max.x };
        }

        /// The level's object of the name, or the child at the rest of the path under it.
        Transform Named(string path)
        {
            string[] parts = path.Split(new[] { '/' }, 2);
            foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(GameObject)))
            {
                var go = (GameObject)o;
                if (go == null || go.name != parts[0] || roots.Kept(go.transform.root.gameObject)) continue;
                Transform found = parts.Length > 1 ? go.transform.Find(parts[1]) : go.transform;
                Assert.IsNotNull(found, path);
                return found;
            }
            Assert.Fail("the level has no " + path);
            return null;
        }

        /// The clip area spans the top from the hall's left edge to what
        /// stands at its right (on the phone the 菜单 handle, on a desktop the
        /// system bar, which starts at the hall's middle), clear of it, and a
        /// text enters just beyond its right edge. The desktop's clip stood
        /// on the phone too: the texts came out of nothing in the middle of
        /// the window and the top's right half stayed empty.
        [Test]
        public void TheMarqueeScrollsAcrossTheTopThePlatformLeavesFree()
        {
            Assert.IsNotNull(AnnouncementMarquee.Instance, "the hall's marquee");
            TextLabelWidget label = AnnouncementMarquee.Instance.scrollingLabel;
            WidgetPanel panel = WidgetPanel.FindFor(label.transform, false);
            Assert.IsNotNull(panel, "the marquee's clipping panel");
            Transform root = Named("Interface Root");
            Vector4 clip = panel.ClipRect;
            float centre = root.InverseTransformPoint(panel.transform.TransformPoint(new Vector3(clip.x, clip.y, 0f))).x;
            float left = centre - clip.z / 2f, right = centre + clip.z / 2f;
            float[] hall = Span(root, Named("Hall Background"));
            bool phone = Player.IsMobileOrEditorPlatform();
            // What stands at the top's right end: the phone's handle (shown
            // once the lobby is entered; its backdrop's scale is its size), or
            // the system bar of the desktop's hall, from its middle on.
            Transform handle = Named("Lobby Menu Bar/Handle/Handle Back");
            float first = phone ? root.InverseTransformPoint(handle.position).x - handle.localScale.x / 2f : 0f;
            string area = (phone ? "the phone's" : "the desktop's") + " clip area " + left + " to " + right;
            Assert.IsTrue(left <= hall[0] + Reach, area + " starts right of the hall's left edge " + hall[0]);
            Assert.IsTrue(right <= first, area + " reaches under what stands at the top's right from " + first);
            Assert.IsTrue(right >= first - Reach, area + " ends well left of what stands at the top's right from " + first);

            AnnouncementMarquee.Enqueue("【系统】欢迎来到麻将大厅");
            BehaviourHost.RunFrames(1, 0.02f);
            float[] text = Span(root, label.transform);
            Assert.IsTrue(Mathf.Abs(text[0] - right) <= 2f, "the text enters at " + text[0] + ", not at the clip area's right edge " + right);
        }
    }

    [TestGroup("HallLevelDesktop")]
    public class HallMarqueeDesktopTests : HallMarqueeTests { }
}
