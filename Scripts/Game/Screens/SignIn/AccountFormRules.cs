using System.Collections;
using TavroEngine;

/// What the account forms share: their coroutine host, the field rules'
/// hint texts and the keys they answer.
public static class AccountFormRules
{
    public const string HintPrefix = "Hint ";
    public const string NameInputName = "Name Input";
    public const string PasswordInputName = "Password Input";
    public const string ConfirmInputName = "Confirm Input";
    public const string NicknameInputName = "Nickname Input";
    public const string SubmitButtonName = "Submit Button";
    /// The fixed text the form without a verification code registers with.
    public const string RegisterText = "form";

    /// Starts the request on the hall, the lobby's coroutine host, or on the
    /// caller when there is no hall.
    public static void Run(IEnumerator routine, MonoBehaviour fallback)
    {
        MonoBehaviour host = HallController.Instance != null ? (MonoBehaviour)HallController.Instance : fallback;
        if (host != null) host.StartCoroutine(routine);
        else Debug.LogError("AccountForms: no behaviour to run a request on");
    }

    /// The first component of the type on the object or under it.
    public static T InTree<T>(GameObject go) where T : Component
    {
        if (go == null) return null;
        T[] found = go.GetComponentsInTree<T>(true);
        return found.Length > 0 ? found[0] : null;
    }

    public static string Text(TextInputField input)
    {
        return input != null ? input.inputText ?? "" : "";
    }

    public static string Name(TextInputField input)
    {
        return Text(input).Trim().ToLowerInvariant();
    }

    /// The hint field of a validator's result: onLength for 1, onContent for
    /// 2, none (0) for a valid text.
    public static int HintField(int result, int onLength, int onContent)
    {
        return result == 1 ? onLength : result == 2 ? onContent : 0;
    }

    public static TextInputField FindInput(Transform root, string name)
    {
        Transform t = root.Find(name);
        return t != null ? t.GetComponent<TextInputField>() : null;
    }

    public static TextLabelWidget FindLabel(Transform root, string name)
    {
        Transform t = root.Find(name);
        return t != null ? t.GetComponent<TextLabelWidget>() : null;
    }

    public static void SetLabel(TextLabelWidget label, string text)
    {
        if (label != null) label.SetText(text ?? "");
    }

    /// The index of the selected object among the inputs, -1 when none is.
    public static int SelectedIndex(System.Collections.Generic.List<GameObject> order)
    {
        GameObject selected = UICamera.GetSelection();
        return selected == null ? -1 : order.IndexOf(selected);
    }
}
