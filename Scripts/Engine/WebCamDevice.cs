namespace TavroEngine
{
    /// One camera of the device, as WebCamTexture.devices lists them.
    public struct WebCamDevice
    {
        // Filled by the engine.
#pragma warning disable 649
        string m_Name;
        int m_Flags;
#pragma warning restore 649

        /// The camera's name, made unique within the list.
        public string name { get { return m_Name; } }

        /// True for a camera that faces the user.
        public bool isFrontFacing { get { return (m_Flags & 1) == 1; } }
    }
}
