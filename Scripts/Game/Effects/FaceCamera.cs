using TavroEngine;

/// Keeps a picture turned to the camera that shows it, so an effect's text
/// reads upright from every seat's side of the table.
public class FaceCamera : MonoBehaviour
{
    public Camera viewer;

    void Start() { Turn(); }

    void LateUpdate() { Turn(); }

    void Turn()
    {
        if (viewer == null) viewer = Camera.main;
        if (viewer != null) transform.rotation = viewer.transform.rotation;
    }
}
