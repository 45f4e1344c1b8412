using System;

namespace TavroEngine
{
    /// The platform's remote notification kinds, as a bit mask.
    [Flags]
    public enum RemoteNotificationType
    {
        None = 0,
        Badge = 1,
        Sound = 2,
        Alert = 4
    }
}
