namespace TavroEngine
{
    /// How a surface rubs and bounces; colliders name one as their material.
    public class PhysicMaterial : Object
    {
    }

    /// How the values of the two touching materials are combined.
    public enum PhysicMaterialCombine
    {
        Average = 0,
        Minimum = 1,
        Multiply = 2,
        Maximum = 3,
    }
}
