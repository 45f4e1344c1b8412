using System;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    [TestGroup("WidgetSprites")]
    public class WidgetHelperTests
    {
        WidgetFixture kit;
        SpriteAtlas atlas;

        [SetUp]
        public void SetUp()
        {
            kit = new WidgetFixture();
            Material m = SpriteKit.TexturedMaterial(kit, "Kit/Helpers", 100, 100);
            atlas = SpriteKit.MakeAtlas(kit, "Atlas", m,
                                        SpriteKit.Sprite("plain", new Rect(50, 0, 50, 25), new Rect(50, 0, 50, 25)),
                                        SpriteKit.Sprite("framed", new Rect(0, 0, 30, 30), new Rect(10, 10, 10, 10)),
                                        SpriteKit.Sprite("lopsided", new Rect(0, 0, 30, 30), new Rect(10, 5, 10, 15)));
        }

        [TearDown]
        public void TearDown() { kit.Dispose(); }

        [Test]
        public void CreatedWidgetsStackAndPickTheirKind()
        {
            GameObject root = kit.MakeChild(null, "Root");
            root.layer = 8;
            Assert.AreEqual(0, KitTools.NextDepth(root), "no widgets");
            kit.MakeQuad(root.transform, "Low", null, 3, 10);
            kit.MakeQuad(root.transform, "High", null, 7, 10);
            Assert.AreEqual(8, KitTools.NextDepth(root));

            SpriteWidget framed = kit.Keep(KitTools.CreateSprite(root, atlas, "framed"));
            Assert.IsTrue(framed is SlicedSpriteWidget, "a sprite with borders is sliced");
            Assert.AreEqual(8, framed.depth);
            Assert.AreEqual(8, framed.gameObject.layer);
            Assert.AreEqual(new Vector3(100, 100, 1), framed.CachedTransform().localScale);
            SpriteWidget plain = kit.Keep(KitTools.CreateSprite(root, atlas, "plain"));
            Assert.IsFalse(plain is SlicedSpriteWidget);
            Assert.AreEqual(9, plain.depth);
            Assert.AreEqual("plain", plain.spriteName);
            plain.SetDepth(int.MaxValue);
            Assert.AreEqual(int.MaxValue, KitTools.NextDepth(root), "the highest depth does not wrap");
        }

        [Test]
        public void FittedColliderCoversTheWidgetsInFront()
        {
            GameObject root = kit.MakeChild(null, "Button");
            root.AddComponent<SphereCollider>();
            QuadWidget w = kit.MakeQuad(root.transform, "Face", null, 1, 1);
            w.CachedTransform().localScale = new Vector3(200, 100, 1);
            w.pivot = WidgetPivot.Center;
            WidgetFixture.Frame();
            BoxCollider box = KitTools.FitBoxCollider(root);
            WidgetFixture.Frame();
            Assert.IsNull(root.GetComponent<SphereCollider>(), "the other collider went");
            Assert.IsTrue(box.isTrigger);
            Assert.IsTrue(SpriteKit.Near(new Vector3(200, 100, 0), box.size), "size " + box.size);
            Assert.IsTrue(SpriteKit.Near(new Vector3(0, 0, -0.5f), box.center), "centre " + box.center);
            Assert.IsNull(KitTools.FitBoxCollider(null));

            w.pivot = WidgetPivot.TopLeft;
            Bounds b = KitTools.GetRelativeWidgetBounds(root.transform);
            Assert.IsTrue(SpriteKit.Near(new Vector3(100, -50, 0), b.center), "a top-left pivot hangs below and right " + b.center);
        }

        [Test]
        public void InnerBoundsLeaveOutTheBorders()
        {
            GameObject root = kit.MakeChild(null, "Root");
            SlicedSpriteWidget s = (SlicedSpriteWidget)kit.Keep(KitTools.CreateSprite(root, atlas, "framed"));
            s.pivot = WidgetPivot.TopLeft;
            s.CachedTransform().localScale = new Vector3(100, 50, 1);
            Bounds inner = KitTools.GetRelativeBoundsOf(root.transform, s);
            Assert.IsTrue(SpriteKit.Near(new Vector3(80, 30, 0), inner.size), "inner size " + inner.size);
            Assert.IsTrue(SpriteKit.Near(new Vector3(50, -25, 0), inner.center), "inner centre " + inner.center);
            // a top border of 5 pixels and a bottom one of 10
            s.SetSource("lopsided");
            inner = KitTools.GetRelativeBoundsOf(root.transform, s);
            Assert.IsTrue(SpriteKit.Near(new Vector3(80, 35, 0), inner.size), "lopsided size " + inner.size);
            Assert.AreNear(-22.5, inner.center.y, 1e-4, "each edge moves in by its own border");
            Bounds world = KitTools.WidgetBoundsWorld(root.transform);
            Assert.IsTrue(SpriteKit.Near(new Vector3(100, 50, 0), world.size), "whole size " + world.size);
        }
    }
}
