using System;
using TavroEngine;

/// Shows the local time of day, refreshed every minute.
public class ClockLabel : MonoBehaviour
{
    public const string ClockFormat = "HH:mm";
    public TextLabelWidget label;

    void Start()
    {
        label = GetComponent<TextLabelWidget>();
        InvokeRepeating("UpdateClock", 0f, 60f);
    }

    public void UpdateClock()
    {
        if (label != null) label.SetText(DateTime.Now.ToString(ClockFormat));
    }
}

/// Clears its camera with a solid colour and draws everything with one
/// replacement shader; later clears nothing.
public class CameraShaderSwitch : MonoBehaviour
{
    public Camera targetCamera;
    public Shader replacementShader;

    void Awake()
    {
        if (targetCamera == null) return;
        targetCamera.clearFlags = CameraClearFlags.SolidColor;
        if (replacementShader != null) targetCamera.SetReplacementShader(replacementShader, "");
    }

    void Start()
    {
        if (targetCamera != null) targetCamera.clearFlags = CameraClearFlags.Nothing;
    }
}

/// Switches the game screens read.
public static class SceneCameraSwitch
{
    public static bool SwitchOne = true;
    public static bool SwitchTwo = true;
    public static bool SwitchThree;
}
