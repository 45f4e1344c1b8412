using System.Collections.Generic;
using TavroEngine;
using Object = TavroEngine.Object;

/// The toolkit's localisation: the key-to-text table of the current language.
/// A language is a text asset of key = value lines named after the language;
/// the choice is remembered in the saved settings, and a change is broadcast
/// to every game object so that shown texts are translated again.
public class StringLookup : MonoBehaviour
{
    public const string kLanguageKey = "Language";
    public const string kLanguageChanged = "NotifyLanguageChanged";
    const string kObjectName = "_StringLookup";

    static StringLookup instance;

    public string initialLanguage;
    public TextAsset[] languageAssets;
    Dictionary<string, string> table = new Dictionary<string, string>();
    [SerializeField] string activeLanguage;

    public static StringLookup Instance
    {
        get
        {
            if (instance == null)
            {
                instance = Object.FindFirstObjectOfType(typeof(StringLookup)) as StringLookup;
                if (instance == null)
                {
                    GameObject go = new GameObject(kObjectName);
                    Object.DontDestroyOnLoad(go);
                    instance = go.AddComponent<StringLookup>();
                }
            }
            return instance;
        }
    }

    public string ActiveLanguage
    {
        get
        {
            if (string.IsNullOrEmpty(activeLanguage))
            {
                string saved = PlayerPrefs.GetString(kLanguageKey);
                if (string.IsNullOrEmpty(saved))
                    saved = initialLanguage;
                if (string.IsNullOrEmpty(saved) && languageAssets != null && languageAssets.Length > 0 &&
                    languageAssets[0] != null)
                    saved = languageAssets[0].name;
                if (!string.IsNullOrEmpty(saved))
                    ActiveLanguage = saved;
            }
            return activeLanguage;
        }
        set
        {
            if (value == activeLanguage)
                return;
            if (!string.IsNullOrEmpty(value))
            {
                if (languageAssets != null)
                {
                    for (int i = 0; i < languageAssets.Length; i++)
                    {
                        TextAsset asset = languageAssets[i];
                        if (asset != null && asset.name == value)
                        {
                            Load(asset);
                            return;
                        }
                    }
                }
                TextAsset loaded = Resources.Load(value, typeof(TextAsset)) as TextAsset;
                if (loaded != null)
                {
                    Load(loaded);
                    return;
                }
            }
            table.Clear();
            PlayerPrefs.DeleteKey(kLanguageKey);
        }
    }

    /// The text of the key in the current language, or the key itself.
    public string Translate(string key)
    {
        string value;
        if (key != null && table.TryGetValue(key, out value))
            return value;
        return key;
    }

    void Load(TextAsset asset)
    {
        activeLanguage = asset.name;
        PlayerPrefs.SetString(kLanguageKey, activeLanguage);
        table = new TextByteReader(asset).ReadTable();
        KitTools.BroadcastMessage(kLanguageChanged, this);
    }

    void Awake()
    {
        if (instance == null)
            instance = this;
    }

    void OnEnable()
    {
        if (instance == null)
            instance = this;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }
}
