using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// Assets in memory: unloading one and listing every object of a type.
    public sealed class Resources
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnloadAsset(Object assetToUnload);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeAll(Type type);
    }
}
