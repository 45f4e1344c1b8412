using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// The asynchronous opening of an asset bundle from bytes in memory.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleCreateRequest : AsyncOperation
    {
        AssetBundleCreateRequest()
        {
        }

        public extern AssetBundle assetBundle { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
