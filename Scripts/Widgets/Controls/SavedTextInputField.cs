using TavroEngine;

/// A text field that loads its text from the saved settings at start and
/// stores it there on submit. A masked field (a password) keeps its value in
/// the protected store instead, never in the plain saved settings.
public class SavedTextInputField : TextInputField
{
    public string prefsKey;

    protected override void Start()
    {
        Init();
        if (string.IsNullOrEmpty(prefsKey))
            return;
        if (hideInput)
        {
            // A value an older build left in the plain settings moves over.
            if (!ProtectedStore.HasKey(prefsKey) && PlayerPrefs.HasKey(prefsKey))
            {
                ProtectedStore.SetString(prefsKey, PlayerPrefs.GetString(prefsKey));
                PlayerPrefs.DeleteKey(prefsKey);
            }
            if (ProtectedStore.HasKey(prefsKey))
                SetText(ProtectedStore.GetString(prefsKey));
            return;
        }
        if (PlayerPrefs.HasKey(prefsKey))
            SetText(PlayerPrefs.GetString(prefsKey));
    }

    void NotifySubmit()
    {
        if (string.IsNullOrEmpty(prefsKey))
            return;
        if (hideInput)
            ProtectedStore.SetString(prefsKey, inputText);
        else
            PlayerPrefs.SetString(prefsKey, inputText);
    }
}
