using TavroEngine;

/// Keeps a check-mark toggle's state, or the name of the checked toggle of
/// a group below it, in the saved settings and restores it at start.
public class SavedChoice : MonoBehaviour
{
    public const string kKeyPrefix = "SavedChoice.";
    public const string kChecked = "true";
    public const string kUnchecked = "false";

    public string choiceKey = "";

    public string Key() { return string.IsNullOrEmpty(choiceKey) ? kKeyPrefix + name : choiceKey; }

    void Start() { RestoreChoice(); }

    public void RestoreChoice()
    {
        string s = PlayerPrefs.GetString(Key());
        if (string.IsNullOrEmpty(s))
            return;
        CheckMarkToggle own = GetComponent<CheckMarkToggle>();
        if (own != null)
        {
            own.SetChecked(s == kChecked);
            return;
        }
        CheckMarkToggle[] toggles = gameObject.GetComponentsInTree<CheckMarkToggle>(true);
        for (int i = 0; i < toggles.Length; i++)
        {
            CheckMarkToggle toggle = toggles[i];
            WidgetEventRelay relay = WidgetEventRelay.ForObject(toggle.gameObject);
            relay.clickHandler -= SaveChoice;
            toggle.SetChecked(toggle.name == s);
            Debug.Log(s);
            relay.clickHandler += SaveChoice;
        }
    }

    public void SaveChoice(GameObject ignored)
    {
        CheckMarkToggle own = GetComponent<CheckMarkToggle>();
        if (own != null)
        {
            PlayerPrefs.SetString(Key(), own.IsChecked() ? kChecked : kUnchecked);
            return;
        }
        CheckMarkToggle[] toggles = gameObject.GetComponentsInTree<CheckMarkToggle>(true);
        for (int i = 0; i < toggles.Length; i++)
        {
            if (toggles[i].IsChecked())
            {
                PlayerPrefs.SetString(Key(), toggles[i].name);
                return;
            }
        }
    }

    // Leaving the scene disables every component first, so this also saves
    // on destruction.
    void OnDisable() { SaveChoice(null); }
}
