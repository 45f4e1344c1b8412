namespace TavroEngine
{
    /// A legacy emitter that places particles in an ellipsoid around itself.
    public sealed class EllipsoidParticleEmitter : ParticleEmitter
    {
    }
}
