namespace TavroEngine
{
    /// Bounces the legacy particles of its game object off physics colliders.
    public sealed class WorldParticleCollider : Component
    {
    }
}
