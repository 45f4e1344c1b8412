using TavroEngine;

namespace Tavro.Game.Effects
{
    // Starts the particle emitter of its game object after a delay, then
    // fades its emission out linearly over one second, starting fadeLead
    // seconds after the emission began.
    public class EmitterTimer : MonoBehaviour
    {
        // Seconds before emission starts; set in the scene.
        public float delay;
        // Seconds of full emission before the fade; set in the scene.
        public float fadeLead;
        float fadeFactor = 1.0f;
        float savedMinEmission;
        float savedMaxEmission;

        void Start()
        {
            ParticleEmitter emitter = particleEmitter;
            savedMinEmission = emitter.minEmission;
            savedMaxEmission = emitter.maxEmission;
            emitter.emit = false;
        }

        void Update()
        {
            ParticleEmitter emitter = particleEmitter;
            if (delay + fadeLead > 0)
                delay -= Time.deltaTime;
            if (delay <= 0 && !emitter.emit)
                emitter.emit = true;
            if (delay + fadeLead <= 0)
            {
                emitter.minEmission = savedMinEmission * fadeFactor;
                emitter.maxEmission = savedMaxEmission * fadeFactor;
                fadeFactor -= Time.deltaTime;
                if (fadeFactor < 0)
                    fadeFactor = 0;
            }
        }
    }
}
