using TavroEngine;

/// The avatar picker of a new account: five avatars of each of two kinds;
/// OK submits the shown one and, once the service took it, signs the new
/// account in. A refused or failed submission leaves the picker busy until
/// its scene is loaded again.
public class AvatarPicker : MonoBehaviour
{
    public const string PreviewName = "Avatar Preview";
    public const string PreviousName = "Avatar Previous";
    public const string NextName = "Avatar Next";
    public const string Kind1Name = "Avatar Kind 1";
    public const string Kind2Name = "Avatar Kind 2";
    public const string OkName = "Avatar Ok";
    /// The hall's sign-in screen, hidden once the new account signs in.
    public const string SignInScreenName = "Sign In";

    public static bool initialised;
    public static SpriteWidget preview;
    public static GameObject previousButton, nextButton, kind1Button, kind2Button, okButton;
    public static GameObject pickerObject;
    public static readonly string[] kind1Sprites = { "Avatar A1", "Avatar A2", "Avatar A3", "Avatar A4", "Avatar A5" };
    public static readonly string[] kind2Sprites = { "Avatar B1", "Avatar B2", "Avatar B3", "Avatar B4", "Avatar B5" };
    public static int avatarKind = 1;
    public static int avatarIndex;
    public static string pendingAccount = "", pendingPassword = "", pendingChannel = "", pendingNickname = "";
    public static bool busy;
    static AvatarPicker instance;

    void Awake()
    {
        pickerObject = gameObject;
        instance = this;
        initialised = false;
        Init();
    }

    void OnDestroy()
    {
        if (instance == this)
        {
            instance = null;
            pickerObject = null;
            initialised = false;
            busy = false;
        }
    }

    public static void Init()
    {
        if (initialised || pickerObject == null) return;
        Transform root = pickerObject.transform;
        Transform p = root.Find(PreviewName);
        preview = p != null ? p.GetComponent<SpriteWidget>() : null;
        previousButton = Wire(root, PreviousName, OnPrevious);
        nextButton = Wire(root, NextName, OnNext);
        kind1Button = Wire(root, Kind1Name, OnKind1);
        kind2Button = Wire(root, Kind2Name, OnKind2);
        okButton = Wire(root, OkName, OnOk);
        initialised = true;
    }

    static GameObject Wire(Transform root, string name, RelayHandler handler)
    {
        Transform t = root.Find(name);
        if (t == null) return null;
        ScreenParts.Relay(t.gameObject).clickHandler = handler;
        return t.gameObject;
    }

    public static void Show(string account, string password, string nickname, string channel)
    {
        pendingAccount = account ?? "";
        pendingPassword = password ?? "";
        pendingNickname = nickname ?? "";
        pendingChannel = channel ?? "";
        AccountEntryScreen.SetOptionsVisible(false);
        AccountEntryScreen.HidePanels();
        if (pickerObject != null)
        {
            pickerObject.SetActiveRecursively(true);
            WidgetPanel view = pickerObject.GetComponent<WidgetPanel>();
            if (view != null) view.enabled = true;
        }
        Init();
        avatarKind = 1;
        avatarIndex = 0;
        ShowCurrent();
        Debug.Log("AvatarPicker: shown for the new account");
    }

    public static void Hide()
    {
        if (pickerObject != null) pickerObject.SetActiveRecursively(false);
    }

    static string[] CurrentList { get { return avatarKind == 1 ? kind1Sprites : kind2Sprites; } }

    /// The sprite the preview shows now; after OK the index is the avatar's
    /// number (1 to 5), which the next step through the list wraps.
    public static string CurrentSprite { get { return CurrentList[avatarIndex % 5]; } }

    static void ShowCurrent()
    {
        if (preview != null) preview.SetSource(CurrentSprite);
    }

    public static void OnPrevious(GameObject ignored)
    {
        avatarIndex = (avatarIndex - 1) % 5;
        if (avatarIndex < 0) avatarIndex = 4;
        ShowCurrent();
    }

    public static void OnNext(GameObject ignored)
    {
        avatarIndex = (avatarIndex + 1) % 5;
        ShowCurrent();
    }

    public static void OnKind1(GameObject ignored) { SetKind(1); }

    public static void OnKind2(GameObject ignored) { SetKind(2); }

    static void SetKind(int kind)
    {
        avatarKind = kind;
        avatarIndex = 0;
        ShowCurrent();
    }

    /// Submits the shown avatar: the index becomes its number, 1 to 5.
    public static void OnOk(GameObject ignored)
    {
        if (busy) return;
        busy = true;
        avatarIndex++;
        SubmitAvatar(instance, pendingAccount, pendingChannel, avatarKind, avatarIndex, pendingNickname,
                     pendingPassword);
    }

    public static void SubmitAvatar(MonoBehaviour owner, string account, string channel, int kind, int number,
                                    string nickname, string password)
    {
        AccountFormRules.Run(WebRequests.SubmitAvatar(account, channel, kind, number, nickname, password, OnAvatarAnswer),
                             owner);
    }

    public static void OnAvatarAnswer(Reg_Type ignored, int code)
    {
        if (code != 0)
        {
            Debug.Log("AvatarPicker: the avatar was not taken (code " + code + ")");
            return;
        }
        Debug.Log("AvatarPicker: avatar " + avatarIndex + " of kind " + avatarKind + " taken; the new account signs in");
        MessageLogic.Login(pendingAccount, pendingPassword);
        ScreenBase.SetScreenVisible(SignInScreenName, false);
        busy = false;
    }
}
