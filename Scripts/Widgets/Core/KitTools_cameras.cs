using TavroEngine;

public static partial class KitTools
{
    // The object that gets an audio listener when the scene has none.
    static GameObject ListenerHost()
    {
        return null;
    }
}
