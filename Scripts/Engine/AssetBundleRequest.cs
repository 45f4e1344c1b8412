using System;
using System.Runtime.InteropServices;

namespace TavroEngine
{
    /// The asynchronous load of one asset of a bundle; the asset is looked up
    /// by name and type once the objects it needs are in memory.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest : AsyncOperation
    {
        internal AssetBundle m_AssetBundle;
        internal string m_Path;
        internal Type m_Type;

        AssetBundleRequest()
        {
        }

        public Object asset
        {
            get { return m_AssetBundle.Load(m_Path, m_Type); }
        }
    }
}
