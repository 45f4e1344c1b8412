using TavroEngine;

namespace Tavro.Game.Boot
{
    // Logs, at two frames, how its figure's Animator has posed the human
    // bones: the state's normalized time, the local rotations of both upper
    // legs and of the left upper arm, the height of the hips and how far
    // root motion has carried the figure. Game time runs at a fixed 30
    // frames a second so that the lines are the same on every machine.
    public class HumanoidProbe : MonoBehaviour
    {
        // Stored with the behaviour in the level data.
        public int firstFrame = 8;
        public int secondFrame = 16;
        int frames;

        void Awake()
        {
            Time.captureFramerate = 30;
        }

        static string Rotation(Transform bone)
        {
            if (bone == null)
                return "none";
            Quaternion q = bone.localRotation;
            return q.x.ToString("F4") + " " + q.y.ToString("F4") + " " + q.z.ToString("F4") + " " + q.w.ToString("F4");
        }

        void LateUpdate()
        {
            frames++;
            if (frames != firstFrame && frames != secondFrame)
                return;
            Animator animator = GetComponent<Animator>();
            if (animator == null)
            {
                Debug.Log("HumanoidProbe: " + name + " has no animator");
                return;
            }
            AnimatorStateInfo state = animator.GetCurrentAnimatorStateInfo(0);
            Transform hips = animator.GetBoneTransform(HumanBodyBones.Hips);
            Debug.Log("HumanoidProbe: " + name + " frame " + frames + " human " + animator.isHuman + " scale " +
                      animator.humanScale.ToString("F4") + " time " + state.normalizedTime.ToString("F4") +
                      " leftLeg " + Rotation(animator.GetBoneTransform(HumanBodyBones.LeftUpperLeg)) +
                      " rightLeg " + Rotation(animator.GetBoneTransform(HumanBodyBones.RightUpperLeg)) +
                      " leftArm " + Rotation(animator.GetBoneTransform(HumanBodyBones.LeftUpperArm)) +
                      " hips " + (hips != null ? hips.position.y.ToString("F4") : "none") +
                      " travel " + transform.position.z.ToString("F4"));
        }
    }
}
