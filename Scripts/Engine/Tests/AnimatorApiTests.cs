using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace AnimatorApiTests
{
    // The "example animator" level of the data build: "Walker", a generic
    // avatar with an arm, plays a controller of two states, "Idle" and
    // "Walk" (which moves the root along z and swings the arm), moved by the
    // bool "Walking".
    [TestGroup("AnimatorApi")]
    public class AnimatorApiTests
    {
        List<Object> made = new List<Object>();

        [TearDown]
        public void TearDown()
        {
            foreach (Object o in made)
                if (o != null)
                    Object.DestroyImmediate(o);
            made.Clear();
        }

        Animator LoadWalker()
        {
            Assert.IsTrue(WidgetTests.WidgetHost.OfferScene("example animator", "Animator Example"),
                          "the data build made \"example animator\"");
            Application.LoadLevelAdditive("Animator Example");
            BehaviourHost.RunFrames(1, 0.02f);
            GameObject walker = GameObject.Find("Walker");
            Assert.IsTrue(walker != null, "the level's walker");
            made.Add(walker);
            Animator animator = walker.GetComponent<Animator>();
            Assert.IsTrue(animator != null, "the walker's animator");
            return animator;
        }

        [Test]
        public void NamesHashAsCrc32()
        {
            Assert.AreEqual(0, Animator.StringToHash(null));
            Assert.AreEqual(0, Animator.StringToHash(""));
            // The CRC-32 check value of the standard.
            Assert.AreEqual(unchecked((int)0xCBF43926), Animator.StringToHash("123456789"));
            // Non-ASCII names hash their UTF-8 bytes ("é" is C3 A9).
            Assert.AreEqual(unchecked((int)0x0E048D3E), Animator.StringToHash("\u00e9"));
            AnimatorStateInfo none = new AnimatorStateInfo();
            Assert.IsTrue(none.IsName(""));
            Assert.IsTrue(none.IsName(null));
            Assert.IsFalse(none.loop);
        }

        [Test]
        public void AParameterMovesTheWalkerFromIdleToWalk()
        {
            Animator animator = LoadWalker();
            Assert.IsFalse(animator.isHuman);
            Assert.AreEqual(1.0f, animator.humanScale);
            Assert.AreEqual(1, animator.layerCount);
            Assert.AreEqual("Base Layer", animator.GetLayerName(0));
            Assert.AreEqual(AnimatorCullingMode.AlwaysAnimate, animator.cullingMode);
            Assert.IsTrue(animator.avatar != null && animator.avatar.isValid && !animator.avatar.isHuman);
            Transform arm = animator.transform.Find("Walker Arm");
            Assert.IsTrue(arm != null && animator.IsControlled(arm), "the arm is bound");

            BehaviourHost.RunFrames(3, 0.1f);
            AnimatorStateInfo idle = animator.GetCurrentAnimatorStateInfo(0);
            Assert.IsTrue(idle.IsName("Base Layer.Idle"), "idle first: " + idle.nameHash);
            Assert.IsTrue(idle.loop);
            Assert.AreNear(1.0, arm.localPosition.y, 1e-4);
            Assert.IsFalse(animator.IsInTransition(0));
            Assert.AreEqual(0, animator.GetNextAnimatorStateInfo(0).nameHash);

            animator.SetBool("Walking", true);
            Assert.IsTrue(animator.GetBool("Walking"));
            BehaviourHost.RunFrames(1, 0.05f);
            Assert.IsTrue(animator.IsInTransition(0), "the transition starts");
            Assert.IsTrue(animator.GetNextAnimatorStateInfo(0).IsName("Base Layer.Walk"));
            BehaviourHost.RunFrames(1, 0.05f);
            Assert.IsTrue(animator.IsInTransition(0), "still blending");
            Assert.IsTrue(animator.GetAnimatorTransitionInfo(0).normalizedTime > 0.0f);
            AnimationInfo[] next = animator.GetNextAnimationClipState(0);
            Assert.AreEqual(1, next.Length);
            Assert.AreEqual("Walker Walk", next[0].clip.name);

            BehaviourHost.RunFrames(4, 0.1f);
            Assert.IsFalse(animator.IsInTransition(0), "the transition ends");
            AnimatorStateInfo walk = animator.GetCurrentAnimatorStateInfo(0);
            Assert.IsTrue(walk.IsName("Base Layer.Walk"));
            Assert.IsTrue(walk.normalizedTime > 0.0f);
            AnimationInfo[] current = animator.GetCurrentAnimationClipState(0);
            Assert.AreEqual(1, current.Length);
            Assert.AreNear(1.0, current[0].weight, 1e-5);
            // The walk carries the root along z; a generic avatar reports
            // no delta of its own.
            Vector3 root = animator.rootPosition;
            Assert.IsTrue(root.z > 0.1f, "the root moved: " + root);
            Assert.AreNear(root.z, animator.transform.position.z, 1e-4);
            Assert.AreEqual(Vector3.zero, animator.deltaPosition);
            Assert.IsTrue(arm.localPosition.y > 1.0f, "the arm swings: " + arm.localPosition);
        }

        [Test]
        public void ParameterMistakesAreWarningsAndReadAsZero()
        {
            Animator animator = LoadWalker();
            BehaviourHost.BeginLogCapture();
            Assert.AreEqual(0.0f, animator.GetFloat("Missing"));
            animator.SetBool("Pace", true);
            Assert.AreEqual(0.0f, animator.GetFloat(Animator.StringToHash("Gone")));
            Assert.IsFalse(animator.IsParameterControlledByCurve("Pace"));
            string log = BehaviourHost.EndLogCapture();
            Assert.IsTrue(log.Contains("Parameter 'Missing' does not exist."), log);
            Assert.IsTrue(log.Contains("Parameter type 'Pace' does not match."), log);
            Assert.IsTrue(log.Contains("Parameter 'Hash " + Animator.StringToHash("Gone") + "' does not exist."), log);
            Assert.AreNear(1.0, animator.GetFloat("Pace"), 1e-6);
            animator.SetFloat("Pace", 0.0f);
            animator.SetFloat("Pace", 1.0f, 0.1f, 0.1f);
            Assert.AreNear(0.5, animator.GetFloat("Pace"), 1e-6);

            animator.speed = -1.0f;
            Assert.AreEqual(0.0f, animator.speed);
            animator.avatar = null;
            Assert.IsTrue(animator.avatar == null);
            Object.DestroyImmediate(animator);
            Assert.Throws<NullReferenceException>(() => animator.SetBool("Walking", true));
            Assert.Throws<NullReferenceException>(() => { float unused = animator.speed; });
        }
    }
}
