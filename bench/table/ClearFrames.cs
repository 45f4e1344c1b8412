using System;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

/// The table and lobby benches' paired frame on its own: the bench camera's
/// clear of a 1024x768 render texture of 16-bit depth with nothing culled
/// in, and one pixel read back, frame after frame. Prints "first frame at
/// <ns>" after the warm-up's last frame and "last frame at <ns>" after the
/// last one on the wall clock, as the bare EGL program does, so that
/// ClearFrameBench.sh can pair the two and a profiler can take the frames'
/// window.
[TestGroup("ClearFrames")]
public class ClearFrames
{
    const int Frames = 600;
    const int WarmUpFrames = 20;

    static long WallClockNanoseconds()
    {
        return (DateTime.UtcNow.Ticks - 621355968000000000L) * 100;
    }

    [Test]
    public void ClearAndReadBackFrames()
    {
        GameObject cameraObject = new GameObject("Bench Camera");
        cameraObject.transform.position = new Vector3(0, 12.05f, -10.5f);
        cameraObject.transform.localEulerAngles = new Vector3(50, 0, 0);
        Camera camera = cameraObject.AddComponent<Camera>();
        camera.fieldOfView = 30;
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = new Color(0.06f, 0.2f, 0.14f, 1);
        camera.cullingMask = 0;
        RenderTexture target = new RenderTexture(1024, 768, 16);
        camera.targetTexture = target;
        Texture2D readBack = new Texture2D(1, 1, TextureFormat.RGBA32, false);
        for (int i = 0; i < WarmUpFrames; i++) Draw(camera, readBack);
        Console.WriteLine("first frame at " + WallClockNanoseconds());
        for (int i = 1; i < Frames; i++) Draw(camera, readBack);
        Console.WriteLine("last frame at " + WallClockNanoseconds());
        camera.targetTexture = null;
        Object.DestroyImmediate(cameraObject);
        Object.DestroyImmediate(target);
        Object.DestroyImmediate(readBack);
    }

    // As PairedFrames draws its clear frame.
    static void Draw(Camera camera, Texture2D readBack)
    {
        camera.Render();
        RenderTexture.active = camera.targetTexture;
        readBack.ReadPixels(new Rect(0, 0, 1, 1), 0, 0, false);
        RenderTexture.active = null;
    }
}
