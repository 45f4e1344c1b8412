using TavroEngine;

/// Sends chosen notifications of the event camera on to another object,
/// under the same names and with the same argument.
public class EventForwarder : MonoBehaviour
{
    public GameObject target;
    public bool forwardHover;
    public bool forwardPress;
    public bool forwardClick;
    public bool forwardSelect;
    public bool forwardDrag;
    public bool forwardDrop;
    public bool forwardInput;
    public bool forwardSubmit;

    void Forward(bool wanted, string name, object argument)
    {
        if (wanted && target != null)
            target.SendMessage(name, argument, SendMessageOptions.DontRequireReceiver);
    }

    void NotifyHover(bool over) { Forward(forwardHover, UICamera.NotifyHover, over); }

    void NotifyPress(bool pressed) { Forward(forwardPress, UICamera.NotifyPress, pressed); }

    void NotifyClick() { Forward(forwardClick, UICamera.NotifyClick, null); }

    void NotifySelect(bool selected) { Forward(forwardSelect, UICamera.NotifySelect, selected); }

    void NotifyDrag(Vector2 delta) { Forward(forwardDrag, UICamera.NotifyDrag, delta); }

    void NotifyDrop(GameObject dropped) { Forward(forwardDrop, UICamera.NotifyDrop, dropped); }

    void NotifyInput(string text) { Forward(forwardInput, UICamera.NotifyInput, text); }

    void NotifySubmit() { Forward(forwardSubmit, TextInputField.kDefaultSubmitMessage, null); }
}
