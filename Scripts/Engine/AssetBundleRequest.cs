using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// The request `AssetBundle.LoadAsync` answers, under the name the
    /// engine's class table gives it; its `asset` is the load request's
    /// `GetAsset`, so scripts may use either name.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest : AssetBundleLoadRequest
    {
        AssetBundleRequest()
        {
        }

        public Object asset
        {
            get { return GetAsset(); }
        }
    }
}
