using TavroEngine;
using TavroEngineInternal;

namespace TavroTest
{
    /// A stand-in camera for the tests until the engine's cameras exist: a
    /// perspective camera at a position, looking along +z with +y up, whose
    /// rays through screen points are cast by the engine's pointer raycast.
    public class TestRayCamera : IPointerCamera
    {
        readonly Component owner;
        public Vector3 position;
        public float fieldOfView = 60.0f;

        public TestRayCamera(Component owner, Vector3 position, Rect pixelRect)
        {
            this.owner = owner;
            this.position = position;
            this.pixelRect = pixelRect;
            farClipPlane = 1000.0f;
            cullingMask = -1;
        }

        public Component camera { get { return owner; } }
        public bool hasTargetTexture { get; set; }
        public Rect pixelRect { get; set; }
        public float farClipPlane { get; set; }
        public int cullingMask { get; set; }
        public int clearFlags { get; set; }

        public Ray ScreenPointToRay(Vector3 screen)
        {
            Rect r = pixelRect;
            float x = (screen.x - r.x) / r.width * 2.0f - 1.0f;
            float y = (screen.y - r.y) / r.height * 2.0f - 1.0f;
            float t = Mathf.Tan(fieldOfView * 0.5f * 0.017453292f);
            return new Ray(position, new Vector3(x * t * r.width / r.height, y * t, 1.0f));
        }

        // Where a world point shows on the screen.
        public Vector3 WorldToScreenPoint(Vector3 world)
        {
            Rect r = pixelRect;
            Vector3 d = world - position;
            float t = Mathf.Tan(fieldOfView * 0.5f * 0.017453292f);
            float x = d.x / d.z / (t * r.width / r.height);
            float y = d.y / d.z / t;
            return new Vector3(r.x + (x + 1.0f) * 0.5f * r.width, r.y + (y + 1.0f) * 0.5f * r.height, d.z);
        }

        public GameObject HitTestGUI(Vector3 screen) { return null; }

        public GameObject Raycast(Vector3 screen, float distance, int layerMask)
        {
            return PointerRaycast.Raycast(ScreenPointToRay(screen), distance, layerMask);
        }
    }
}
