using TavroEngine;

namespace Tavro.Game.Boot
{
    // Logs where its game object's Animation has moved it after a number of
    // frames, at a fixed 30 frames a second of game time, so that the line
    // is the same on every machine.
    public class AnimationProbe : MonoBehaviour
    {
        // Stored with the behaviour in the level data.
        public int logAtFrame = 30;
        int frames;

        void Awake()
        {
            Time.captureFramerate = 30;
        }

        void LateUpdate()
        {
            frames++;
            if (frames != logAtFrame)
                return;
            Animation animation = this.animation;
            AnimationState state = animation != null ? animation["Slide"] : null;
            Vector3 p = transform.localPosition;
            Debug.Log("AnimationProbe: frame " + frames + " playing " + (animation != null && animation.isPlaying) +
                      " time " + (state != null ? state.time.ToString("F3") : "none") + " position " +
                      p.x.ToString("F3") + " " + p.y.ToString("F3") + " " + p.z.ToString("F3"));
        }
    }
}
