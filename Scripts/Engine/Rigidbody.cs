namespace TavroEngine
{
    /// A rigid body: the simulated body that the colliders of its game
    /// object and its descendants sit on. This build simulates none yet, so
    /// no rigid body is ever attached to a collider.
    public sealed class Rigidbody : Component
    {
    }
}
