using TavroEngine;

namespace Tavro.Game.Effects
{
    // A diagnostics script of the effects level: it steps game time at a
    // fixed rate and logs the particle count of its game object's emitter
    // every few frames, so a run shows an effect start, peak and fade.
    public class ParticleCountLogger : MonoBehaviour
    {
        // Frames of game time per second; set in the scene.
        public int framesPerSecond = 30;
        // Frames between lines; set in the scene.
        public int logEveryFrames = 10;
        int frames;

        void Awake()
        {
            Time.captureFramerate = framesPerSecond;
        }

        void LateUpdate()
        {
            frames++;
            if (logEveryFrames <= 0 || frames % logEveryFrames != 0)
                return;
            ParticleEmitter emitter = particleEmitter;
            if (emitter == null)
                return;
            Debug.Log("ParticleCountLogger: frame " + frames + " particles " + emitter.particleCount + " emit " +
                      (emitter.emit ? "on" : "off") + " rate " + (int)emitter.maxEmission);
        }
    }
}
