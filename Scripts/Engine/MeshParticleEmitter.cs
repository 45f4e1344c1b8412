namespace TavroEngine
{
    /// A legacy emitter that places particles on the mesh of its game object.
    public sealed class MeshParticleEmitter : ParticleEmitter
    {
    }
}
