using System.Collections.Generic;
using TavroEngine;

/// One of the room list's three slots.
public sealed class RoomSlot
{
    public SpriteSwapButton button;
    public Collider collider;
    public SpriteWidget iconSprite;
    public SpriteWidget hotMark;
    public SpriteWidget flagMark;
    public TextLabelWidget nameLabel, requirementLabel, stakeLabel;
    public string hint = "";
}

/// The lobby's rooms in three slots with their requirements, stake and
/// marks; a room the player meets can be entered (request 2/11); when none
/// can, one of four prompts leads to where the player can change that.
/// A room's field counter is its valueC, its entry argument valueB, its
/// featured flag flag, its flag byte byteC and its detail byte byteB; the
/// details answer (2/12) fills its description (textD) and its two hints
/// (textB on entry, textC when blocked).
public class RoomListScreen : ScreenBase, IRoomListScreen
{
    public const string StatusLabelName = "Room Status";
    public const string BackButtonName = "Room Back";
    public const string ExtraAName = "Room Extra A";
    public const string ExtraBName = "Room Extra B";
    public const string FullScreenBoxName = "Full Screen Box";
    public const string ShopLinkName = "Room Shop Link";
    public const string PromptPrefix = "Room Prompt ";
    public const string SlotPrefix = "Room Slot ";
    public const string ShopScreenName = "Shop";
    public const string SafeBoxScreenName = "Safe Box";
    public const string SignInScreenName = "Sign In";
    public const string ExtraScreenAName = "Match List";
    public const string ExtraScreenBName = "Profile";
    public const int SlotCount = 3;
    public const int DetailsBodyBytes = 397;
    const int DetailTextBytes = 128;

    public static bool initialised;
    public static RoomSlot[] slots;
    public static List<RoomType> rooms;
    public static Player player;
    public static GameObject screenObject;
    public static TextLabelWidget statusLabel;
    public static SpriteSwapButton extraButtonA, extraButtonB;
    public static CheckMarkToggle fullScreenBox;
    public static GameObject[] promptObjects = new GameObject[4];
    public static string[] slotSprites = new string[4];

    public bool IsInitialised { get { return initialised; } }

    void IRoomListScreen.Show(List<RoomType> list, Player local) { Show(list, local); }

    void IRoomListScreen.Clear() { Clear(); }

    void OnDestroy()
    {
        if (screenObject != gameObject) return;
        MessageLogic.OnGameStateEventA -= OnPlayerChanged;
        MessageLogic.OnMsg2x11 -= OnRoomAnswer;
        MessageLogic.OnMessageReceived -= OnRoomDetails;
        initialised = false;
        quietLeaves = 0;
        slots = null;
        rooms = null;
        player = null;
        screenObject = null;
    }

    static Transform Under(Transform root, string name) { return root != null ? root.Find(name) : null; }

    static T At<T>(Transform root, string name) where T : Component
    {
        Transform t = Under(root, name);
        return t != null ? t.GetComponent<T>() : null;
    }

    static GameObject Wire(Transform root, string name, RelayHandler handler)
    {
        Transform t = Under(root, name);
        if (t == null) return null;
        ScreenParts.Relay(t.gameObject).clickHandler = handler;
        return t.gameObject;
    }

    public static void Init()
    {
        if (initialised) return;
        ScreenBase screen = Find(HallController.RoomListName);
        if (screen == null) return;
        MessageLogic.OnGameStateEventA += OnPlayerChanged;
        MessageLogic.OnMsg2x11 += OnRoomAnswer;
        MessageLogic.OnMessageReceived += OnRoomDetails;
        slots = new RoomSlot[SlotCount];
        Transform root = screen.transform;
        screenObject = screen.gameObject;
        statusLabel = At<TextLabelWidget>(root, StatusLabelName);
        Wire(root, BackButtonName, OnBackClicked);
        GameObject a = Wire(root, ExtraAName, OnExtraClickedA);
        extraButtonA = a != null ? a.GetComponent<SpriteSwapButton>() : null;
        GameObject b = Wire(root, ExtraBName, OnExtraClickedB);
        extraButtonB = b != null ? b.GetComponent<SpriteSwapButton>() : null;
        fullScreenBox = At<CheckMarkToggle>(root, FullScreenBoxName);
        Wire(root, ShopLinkName, OnShopLinkClicked);
        RelayHandler[] prompts = { OnPromptClicked0, OnPromptClicked1, OnPromptClicked2, OnPromptClicked3 };
        for (int i = 0; i < 4; i++) promptObjects[i] = Wire(root, PromptPrefix + i, prompts[i]);
        bool onDevice = (int)Application.platform == 11 || (int)Application.platform == 8;
        for (int i = 0; i < SlotCount; i++)
        {
            RoomSlot slot = new RoomSlot();
            slots[i] = slot;
            Transform t = Under(root, SlotPrefix + i);
            if (t == null) continue;
            slot.button = t.GetComponent<SpriteSwapButton>();
            slot.collider = t.GetComponent<Collider>();
            slot.iconSprite = At<SpriteWidget>(t, "Icon");
            slot.nameLabel = At<TextLabelWidget>(t, "Name");
            slot.requirementLabel = At<TextLabelWidget>(t, "Requirement");
            slot.stakeLabel = At<TextLabelWidget>(t, "Stake");
            slot.hotMark = At<SpriteWidget>(t, "Hot Mark");
            slot.flagMark = At<SpriteWidget>(t, "Flag Mark");
            WidgetEventRelay relay = ScreenParts.Relay(t.gameObject);
            relay.clickHandler = OnSlotClicked;
            if (onDevice) relay.pressHandler = OnSlotHoverOrPress;
            else relay.hoverHandler = OnSlotHoverOrPress;
        }
        SpriteSwapButton first = slots[0].button;
        if (first != null)
        {
            slotSprites[0] = first.restSpriteName;
            slotSprites[1] = first.overSpriteName;
            slotSprites[2] = first.downSpriteName;
            slotSprites[3] = first.disabledSprite;
        }
        initialised = true;
    }

    public static void Show(List<RoomType> list, Player local)
    {
        Init();
        rooms = list;
        player = local;
        if (slots != null && list != null)
        {
            for (int i = 0; i < list.Count && i < SlotCount; i++)
            {
                RoomType room = list[i];
                RoomSlot slot = slots[i];
                SetLabel(slot.nameLabel, Cut(room.name ?? ""));
                SetLabel(slot.requirementLabel, WebRequests.EntryConditionText(room));
                SetLabel(slot.stakeLabel, WebRequests.RoomAmountText(room));
                if (slot.hotMark != null) slot.hotMark.enabled = room.valueC > 1;
                if (slot.flagMark != null) slot.flagMark.enabled = room.byteC == 0;
            }
        }
        Refresh();
    }

    public static void Clear()
    {
        if (rooms != null) rooms.Clear();
        rooms = null;
    }

    static void SetLabel(TextLabelWidget label, string text)
    {
        if (label != null) label.SetText(text ?? "");
    }

    static void SetCollider(Collider c, bool on)
    {
        if (c != null) c.enabled = on;
    }

    static void SetStateBehaviours(SpriteSwapButton button, bool on)
    {
        if (button == null) return;
        PressScaleReaction scale = button.GetComponent<PressScaleReaction>();
        if (scale != null) scale.enabled = on;
        PressColorReaction tint = button.GetComponent<PressColorReaction>();
        if (tint != null) tint.enabled = on;
    }

    static void ShowSprite(SpriteSwapButton button, string sprite)
    {
        if (button != null && button.targetSprite != null && !string.IsNullOrEmpty(sprite))
            button.targetSprite.SetSource(sprite);
    }

    public static bool Refresh()
    {
        bool nothingEnterable = true;
        SetLabel(statusLabel, "");
        if (slots == null) return true;
        if (rooms == null)
        {
            foreach (RoomSlot slot in slots)
            {
                if (slot.button != null) slot.button.IsEnabled = false;
                SetCollider(slot.collider, false);
            }
            return true;
        }
        for (int i = 0; i < rooms.Count && i < SlotCount; i++)
        {
            RoomType room = rooms[i];
            RoomSlot slot = slots[i];
            slot.hint = player != null ? WebRequests.RoomDescriptionFor(player, room) : "";
            SpriteSwapButton button = slot.button;
            if (player == null || !WebRequests.CanEnterRoom(player, room))
            {
                SetStateBehaviours(button, false);
                ShowSprite(button, slotSprites[3]);
                if (button != null)
                    button.restSpriteName = button.overSpriteName = button.downSpriteName = button.disabledSprite = slotSprites[3];
                SetCollider(slot.collider, true);
            }
            else
            {
                SetStateBehaviours(button, true);
                ShowSprite(button, slotSprites[0]);
                if (button != null)
                {
                    button.restSpriteName = slotSprites[0];
                    button.overSpriteName = slotSprites[1];
                    button.downSpriteName = slotSprites[2];
                    button.disabledSprite = slotSprites[3];
                    button.IsEnabled = true;
                }
                SetCollider(slot.collider, true);
                nothingEnterable = false;
            }
        }
        UpdatePrompts(nothingEnterable);
        return nothingEnterable;
    }

    static void SetActive(GameObject go, bool on)
    {
        if (go != null) go.SetActiveRecursively(on);
    }

    static void SetExtra(SpriteSwapButton button, bool active, bool enabled)
    {
        if (button == null) return;
        button.gameObject.SetActiveRecursively(active);
        if (!active) return;
        button.IsEnabled = enabled;
        SetCollider(button.GetComponent<Collider>(), enabled);
    }

    public static void UpdatePrompts(bool nothingEnterable)
    {
        if (statusLabel != null) statusLabel.enabled = nothingEnterable;
        if (!nothingEnterable)
        {
            for (int i = 0; i < 4; i++) SetActive(promptObjects[i], false);
            bool featured = AnyFeatured();
            SetExtra(extraButtonA, true, featured);
            SetExtra(extraButtonB, true, featured);
            return;
        }
        bool flag = MessageLogic.FeatureFlagA;
        if (MessageLogic.IsLowDisplayId())
        {
            for (int i = 0; i < 4; i++) SetActive(promptObjects[i], i == 2);
            SetLabel(statusLabel, TextTable.Field(138));
        }
        else
        {
            bool combined = false;
            if (player != null && player.GetAmount(2) > 0 && rooms != null)
                foreach (RoomType room in rooms)
                    if (WebRequests.CanEnterRoomCombined(player, room, true)) combined = true;
            if (combined)
            {
                SetActive(promptObjects[3], true);
                SetActive(promptObjects[1], !flag);
                SetActive(promptObjects[0], false);
                SetActive(promptObjects[2], false);
                SetLabel(statusLabel, TextTable.Field(flag ? 146 : 139));
            }
            else
            {
                SetActive(promptObjects[0], true);
                SetActive(promptObjects[1], !flag);
                SetActive(promptObjects[2], false);
                SetActive(promptObjects[3], false);
                SetLabel(statusLabel, TextTable.Field(flag ? 147 : 140));
            }
        }
        if (statusLabel != null) statusLabel.enabled = true;
        if (slots != null)
            foreach (RoomSlot slot in slots) SetCollider(slot.collider, false);
        SetExtra(extraButtonA, false, false);
        SetExtra(extraButtonB, false, false);
    }

    public static bool AnyFeatured()
    {
        if (rooms != null)
            foreach (RoomType room in rooms)
                if (room.flag) return true;
        return false;
    }

    public static bool AnyRoomMeetsMinimums()
    {
        if (rooms != null && player != null)
            foreach (RoomType room in rooms)
                if (WebRequests.MeetsRoomMinimums(player, room)) return true;
        return false;
    }

    public override void ApplyVisibility(bool show, bool companion)
    {
        bool justShown = show && !isShown;
        base.ApplyVisibility(show, companion);
        HallController.SetCompanionVisible(companion);
        if (!justShown) return;
        Init();
        Refresh();
        if (fullScreenBox == null) return;
        if (!Player.IsMobileOrEditorPlatform())
            fullScreenBox.SetChecked(player != null && player.flagK);
        else
            fullScreenBox.gameObject.SetActiveRecursively(false);
    }

    static int SlotOf(GameObject go)
    {
        if (slots == null || go == null) return -1;
        for (int i = 0; i < slots.Length; i++)
            if (slots[i].button != null && slots[i].button.gameObject == go) return i;
        return -1;
    }

    public static void OnSlotClicked(GameObject go)
    {
        if (MessageLogic.InMatchTable)
        {
            SetLabel(statusLabel, TextTable.Field(145));
            return;
        }
        int i = SlotOf(go);
        if (i < 0 || rooms == null || i >= rooms.Count || player == null) return;
        RoomType room = rooms[i];
        if (!WebRequests.CanEnterRoom(player, room)) return;
        ShowSprite(slots[i].button, slotSprites[0]);
        EnterRoom(1, room.id, room.valueB);
    }

    /// Leaves the hall sends itself on its way back from a table, whose
    /// answers (op 2) open no screen.
    static int quietLeaves;

    /// Back in the hall after a hand the player leaves the table and the room
    /// (a room of a match keeps its player): the hall after a hand is the
    /// hall before it.
    public static void LeaveRoomAfterHand()
    {
        CurrRoomInfo room = WebRequests.currentRoom;
        if (room.roomId == -1 || room.matchId != 0) return;
        Init();
        if (initialised) quietLeaves++;
        Debug.Log("RoomListScreen: back from the table, room " + room.roomId + " is left");
        MessageLogic.RequestMsg2x11Default(2, room.roomId, 0, 0, 0, 0);
    }

    public static void EnterRoom(byte ignored, int roomId, int entryArg)
    {
        Debug.Log("RoomListScreen: entering room " + roomId);
        MessageLogic.RequestMsg2x11Default(1, roomId, entryArg, 0, 0, 0);
        MessageLogic.AwaitRoomAnswer();
        if (Player.IsMobileOrEditorPlatform() || fullScreenBox == null) return;
        bool ticked = fullScreenBox.IsChecked();
        if (!Screen.fullScreen && ticked) SystemBar.SetFullScreen(true);
        if (player != null && ticked != player.flagK)
        {
            MessageLogic.RequestMsg2x3(1, ticked ? 0 : 1);
            player.flagK = ticked;
        }
    }

    public static void OnSlotHoverOrPress(GameObject go, bool state)
    {
        int i = SlotOf(go);
        if (i < 0) return;
        if (state)
        {
            SetLabel(statusLabel, slots[i].hint);
            if (statusLabel != null) statusLabel.enabled = true;
        }
        else if (statusLabel != null)
        {
            statusLabel.enabled = false;
        }
    }

    static void ShowScreen(string name)
    {
        ScreenBase screen = Find(name);
        if (screen != null) screen.ApplyVisibility(true, true);
    }

    public static void OnBackClicked(GameObject ignored)
    {
        ScreenBase screen = Find(HallController.RoomListName);
        if (screen != null) screen.ApplyVisibility(false, false);
    }

    public static void OnPromptClicked0(GameObject ignored)
    {
        if (player != null && player.GetAmount(5) > 0) MessageLogic.RequestMsg2x30();
        else SetLabel(statusLabel, TextTable.Field(144));
    }

    public static void OnPromptClicked1(GameObject ignored) { ShowScreen(ShopScreenName); }

    public static void OnPromptClicked2(GameObject ignored)
    {
        ShowScreen(SignInScreenName);
        MessageLogic.Logout();
    }

    public static void OnPromptClicked3(GameObject ignored) { ShowScreen(SafeBoxScreenName); }

    public static void OnShopLinkClicked(GameObject ignored) { ShowScreen(ShopScreenName); }

    public static void OnExtraClickedA(GameObject ignored) { ShowScreen(ExtraScreenAName); }

    public static void OnExtraClickedB(GameObject ignored) { ShowScreen(ExtraScreenBName); }

    public static void OnRoomAnswer(int status, int op, CurrRoomInfo room, string message)
    {
        if (status == 1 && op == 1)
        {
            Debug.Log("RoomListScreen: the room was entered");
            HallController.HideLobbyScreens();
        }
        else if (op == 2 && quietLeaves > 0)
        {
            quietLeaves--;
        }
        else if (op == 2)
        {
            if (AnyRoomMeetsMinimums() || MessageLogic.FeatureFlagA) ShowScreen(HallController.RoomListName);
            else ShowScreen(ShopScreenName);
        }
        if (status == 2) PanelSwitcher.ShowNotice(message, null);
    }

    public static void OnPlayerChanged(Player changed, int code)
    {
        ScreenBase screen = Find(HallController.RoomListName);
        if (code == 0 && changed != null && changed.Status == 0 && screen != null && screen.isShown) Refresh();
    }

    /// Answer 2/12: a room's detail byte, description and two hints. An
    /// answer shorter than its body is logged and ignored.
    public static void OnRoomDetails(MessageDate m)
    {
        if (m == null || m.command != 2 || m.subCommand != 12) return;
        int length = m.body == null ? 0 : System.Math.Min(m.GetBodyLength(), m.body.Length);
        if (length < DetailsBodyBytes)
        {
            Debug.LogWarning("RoomListScreen: a room details answer of " + length + " bytes (" + DetailsBodyBytes +
                             " expected) is ignored");
            return;
        }
        m.readPosition = 0;
        int id = m.ReadInt32();
        byte detail = m.ReadByte();
        m.ReadInt64();
        string description = Cut(m.ReadText(DetailTextBytes));
        string enterHint = Cut(m.ReadText(DetailTextBytes));
        string blockedHint = Cut(m.ReadText(DetailTextBytes));
        int index = WebRequests.IndexOfRoomType(id);
        if (index < 0) return;
        RoomType room = WebRequests.roomTypes[index];
        room.textD = description;
        room.textB = enterHint;
        room.textC = blockedHint;
        room.byteB = detail;
        if (slots != null && index < SlotCount && player != null)
            slots[index].hint = WebRequests.RoomDescriptionFor(player, room);
    }

    static string Cut(string text)
    {
        int zero = text.IndexOf('\0');
        return zero < 0 ? text : text.Substring(0, zero);
    }
}
