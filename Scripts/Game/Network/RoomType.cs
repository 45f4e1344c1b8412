using System.Collections.Generic;

/// One limit of a room on one kind of amount: a minimum to enter and a
/// maximum to stay, 0 meaning none.
public sealed class RoomEntryLimit
{
    /// The amount kind 0..7 the limit applies to.
    public byte index;
    public int lower;
    public int upper;
}

/// One room of the lobby's room list (answer 2/10).
public sealed class RoomType
{
    public string name;
    /// Shown when the player may enter.
    public string textB = "";
    /// Shown when the player may not enter.
    public string textC = "";
    public string textD = "";
    public List<RoomEntryLimit> entryLimits = new List<RoomEntryLimit>();
    public int id;
    /// Sent with the room's id when the hub leaves the room.
    public int roomValue;
    public byte byteA;
    /// The kind of bigValue: 0 an amount with its own name, 1..7 a currency.
    public int valueA;
    public long bigValue;
    public int valueB;
    public int valueC;
    public bool flag;
    public byte byteB;
    public byte byteC;
    /// The privilege level a player needs; 0 or less is none.
    public int valueD;
    public int valueE = 1;
}
