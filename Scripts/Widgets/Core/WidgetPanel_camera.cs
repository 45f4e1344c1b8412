using TavroEngine;

public partial class WidgetPanel
{
    void FindRenderCamera()
    {
    }

    float RenderPixelWidth() { return Screen.width; }

    float RenderPixelHeight() { return Screen.height; }
}
