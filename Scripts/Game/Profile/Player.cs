using System;
using System.Collections.Generic;

/// A change of one of a player's notified properties: the record, the
/// property's index (0..14), the new value twice and, for the name, its raw text.
public delegate void PlayerChangedHandler(Player player, int index, long valueA, long valueB, string text);

/// An empty companion of each player record.
public sealed class PlayerExtra
{
}

/// One participant at the table: the local player in seat 0, the others in
/// seats 1 to 3 of the game state. The hub fills it from server messages;
/// fifteen notified properties announce every change through PropertyChanged.
/// The profile operations shared by the hub and the screens (saved login
/// slots, platform checks, level and time texts) live in Player_profile.cs.
///
/// Main thread only: setters raise their event synchronously.
public partial class Player
{
    public const int AmountKinds = 8;
    public const int ExperienceKind = 6;

    public const int StatusIndex = 8;
    public const int TablePositionIndex = 9;
    public const int NameIndex = 10;
    public const int ExtraValue11Index = 11;
    public const int ExtraValue12Index = 12;
    public const int AppearanceIndex = 13;
    public const int ExtraInt14Index = 14;

    public List<achieve> ownedEntries;
    public PlayerExtra extra;
    /// The name as shown: rawName cut before its first NUL character.
    public string displayName = "";
    /// The name exactly as last set; server texts arrive padded with NULs.
    public string rawName = "";
    public long[] amounts;
    public int infoA;
    /// Non-zero while the player is placed at a table.
    public int tableId;
    /// The unscrambled session value of the login answers.
    public int infoB;
    /// The login kind the login server returned.
    public int infoC;
    public int infoD;
    public int status;
    public int infoE;
    public int infoF;
    public int infoG;
    public int userId;
    public int privilegeLevel;
    public int infoH;
    public long bigA;
    public long bigB;
    public long bigC;
    public int infoI;
    public bool atTable;
    public bool inMatch;
    public int pendingValue;
    public bool flagK;
    public byte seatIndex;
    public int portraitNumber;
    public byte appearance;
    public long extraValue11;
    public long extraValue12;
    public byte tablePosition;
    public int extraInt14;

    public static event PlayerChangedHandler PropertyChanged;

    public Player()
    {
        pendingValue = -1;
        ownedEntries = new List<achieve>();
        seatIndex = 255;
        extra = new PlayerExtra();
        amounts = new long[AmountKinds];
    }

    void Announce(int index, long value, string text)
    {
        PlayerChangedHandler handlers = PropertyChanged;
        if (handlers != null) handlers(this, index, value, value, text);
    }

    /// Clears the server-provided values; the notified setters run in index
    /// order, so subscribers see every change (status excepted: it is zeroed
    /// first, directly). infoI, flagK, the seat, the portrait and the
    /// achievements are kept.
    public void Reset()
    {
        infoA = tableId = infoB = infoC = infoD = status = 0;
        infoE = infoF = infoG = userId = privilegeLevel = infoH = 0;
        bigA = bigB = bigC = 0;
        atTable = false;
        inMatch = false;
        pendingValue = -1;
        for (int kind = 0; kind < AmountKinds; kind++) SetAmount(kind, 0);
        Status = 0;
        TablePosition = 0;
        Name = "";
        ExtraValue11 = 0;
        ExtraValue12 = 0;
        Appearance = 0;
        ExtraInt14 = 0;
    }

    /// The amount of a kind 0..7; 0 for any other kind. A negative kind once
    /// failed with an index error in the room and match checks.
    public long GetAmount(int kind)
    {
        return kind >= 0 && kind < AmountKinds ? amounts[kind] : 0;
    }

    /// Amount 0 is stored and announced also when it does not change (the
    /// screens refresh the main currency on every zero); the others only
    /// when they change.
    public void SetAmount(int kind, long value)
    {
        if (kind < 0 || kind >= AmountKinds) return;
        if (kind == 0 ? value != 0 && value == amounts[0] : value == amounts[kind]) return;
        amounts[kind] = value;
        Announce(kind, value, "");
    }

    public long Amount0 { get { return amounts[0]; } set { SetAmount(0, value); } }
    public long Amount1 { get { return amounts[1]; } set { SetAmount(1, value); } }
    public long Amount2 { get { return amounts[2]; } set { SetAmount(2, value); } }
    public long Amount3 { get { return amounts[3]; } set { SetAmount(3, value); } }
    public long Amount4 { get { return amounts[4]; } set { SetAmount(4, value); } }
    public long Amount5 { get { return amounts[5]; } set { SetAmount(5, value); } }
    public long Amount6 { get { return amounts[6]; } set { SetAmount(6, value); } }
    public long Amount7 { get { return amounts[7]; } set { SetAmount(7, value); } }

    public int Status
    {
        get { return status; }
        set
        {
            if (value == status) return;
            status = value;
            Announce(StatusIndex, value, "");
        }
    }

    public byte TablePosition
    {
        get { return tablePosition; }
        set
        {
            if (value == tablePosition) return;
            tablePosition = value;
            Announce(TablePositionIndex, value, "");
        }
    }

    /// Reads the display name; setting keeps the raw text and shows it up to
    /// its first NUL.
    public string Name
    {
        get { return displayName; }
        set
        {
            string text = value ?? "";
            if (text == rawName) return;
            int nul = text.IndexOf('\0');
            displayName = nul < 0 ? text : text.Substring(0, nul);
            rawName = text;
            PlayerChangedHandler handlers = PropertyChanged;
            if (handlers != null) handlers(this, NameIndex, 0, 0, rawName);
        }
    }

    public long ExtraValue11
    {
        get { return extraValue11; }
        set
        {
            if (value == extraValue11) return;
            extraValue11 = value;
            Announce(ExtraValue11Index, value, "");
        }
    }

    public long ExtraValue12
    {
        get { return extraValue12; }
        set
        {
            if (value == extraValue12) return;
            extraValue12 = value;
            Announce(ExtraValue12Index, value, "");
        }
    }

    /// Always stored and announced: the look is redrawn on every assignment.
    public byte Appearance
    {
        get { return appearance; }
        set
        {
            appearance = value;
            Announce(AppearanceIndex, value, "");
        }
    }

    public int ExtraInt14
    {
        get { return extraInt14; }
        set
        {
            if (value == extraInt14) return;
            extraInt14 = value;
            Announce(ExtraInt14Index, value, "");
        }
    }

    public int PortraitNumber
    {
        get { return portraitNumber; }
        set { portraitNumber = value; }
    }

    public achieve FindOwnedEntry(int id)
    {
        foreach (achieve entry in ownedEntries)
            if (entry.id == id) return entry;
        return null;
    }

    /// Large user ids are shown shortened and offset by the table number.
    public int DisplayUserId()
    {
        if (userId <= 2000000000) return userId;
        return unchecked(userId - 1988890000 + GameState.tableNumber);
    }

    /// A picture of the configuration's portrait table: the row by look set,
    /// the column by user id for the local player, else by table position.
    public string PortraitName()
    {
        int row = appearance < 2 ? 0 : 1;
        int column = seatIndex == 0 ? ((userId % 4) + 4) % 4 : tablePosition % 4;
        return GameConfigTable.PortraitNames[row, column];
    }

    /// The voice set of the player's table and chat voices: the
    /// configuration's value table, the row by look set, the column by user
    /// id for the local player and by table position for the others.
    public int GetVoiceSet()
    {
        int row = appearance < 2 ? 0 : 1;
        int column = seatIndex == 0 ? ((userId % 4) + 4) % 4 : tablePosition % 4;
        return GameConfigTable.Value(row, column);
    }

    public string PortraitLabel()
    {
        return (appearance < 2 ? PortraitLabelPrefixA : PortraitLabelPrefixB) + portraitNumber;
    }

    const string PortraitLabelPrefixA = "head_";
    const string PortraitLabelPrefixB = "headB_";
}
