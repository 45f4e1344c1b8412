using TavroEngine;

public partial class WidgetPanel
{
    Camera renderCamera;

    public Camera RenderCamera { get { return renderCamera; } }

    // The camera that draws this panel's layer: the event camera's that serves
    // it, else the first camera that draws the layer.
    void FindRenderCamera()
    {
        int layer = gameObject.layer;
        UICamera events = UICamera.EventCameraForLayer(layer);
        renderCamera = events != null ? events.OwnCamera() : KitTools.CameraForLayer(layer);
    }

    float RenderPixelWidth() { return renderCamera != null ? renderCamera.pixelWidth : Screen.width; }

    float RenderPixelHeight() { return renderCamera != null ? renderCamera.pixelHeight : Screen.height; }
}
