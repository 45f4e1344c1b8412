using TavroEngine;

public static partial class KitTools
{
    /// The first scene camera whose culling mask draws the layer.
    public static Camera CameraForLayer(int layer)
    {
        int bit = 1 << (layer & 31);
        Camera[] cameras = FindAllOfType<Camera>();
        for (int i = 0; i < cameras.Length; i++)
        {
            if (cameras[i] != null && (cameras[i].cullingMask & bit) != 0)
                return cameras[i];
        }
        return null;
    }

    // The object that gets an audio listener when the scene has none: the
    // main camera's, else the first loaded camera's.
    static GameObject ListenerHost()
    {
        Camera camera = Camera.main;
        if (camera == null)
            camera = Object.FindFirstObjectOfType(typeof(Camera)) as Camera;
        return camera != null ? camera.gameObject : null;
    }
}
