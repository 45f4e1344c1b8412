using System;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// The asynchronous load of one asset of a bundle. The native side fills
    /// the bundle, name and type when it makes the request; the asset is
    /// looked up by them, on the calling thread, whether or not the
    /// background load has finished.
    [StructLayout(LayoutKind.Sequential)]
    public class AssetBundleLoadRequest : AsyncOperation
    {
        internal AssetBundle m_AssetBundle;
        internal string m_Path;
        internal Type m_Type;

        internal AssetBundleLoadRequest()
        {
        }

        public Object GetAsset()
        {
            return m_AssetBundle.Load(m_Path, m_Type);
        }
    }
}
