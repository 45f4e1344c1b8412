using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

/// The lobby's room list and the player's current room, with the entry
/// checks and the amount texts built on them. The hub's answers fill the
/// list and the room; the lobby screens read them. Main thread only.
public static partial class WebRequests
{
    /// The account service's first answer key, also the text of a zero amount.
    public const string AnswerKey0 = "0";
    /// Between an amount and its currency name; the account checks refuse
    /// names that contain it.
    public const string SeparatorText = " ";
    /// Between the lower and the upper limit of an entry condition.
    public const string RangeSeparatorText = "-";

    public static List<RoomType> roomTypes = new List<RoomType>();
    public static CurrRoomInfo currentRoom = new CurrRoomInfo();

    public static void ResetRooms()
    {
        roomTypes.Clear();
        currentRoom = new CurrRoomInfo();
    }

    public static RoomType FindRoomType(int id)
    {
        foreach (RoomType r in roomTypes)
            if (r.id == id) return r;
        return null;
    }

    public static int IndexOfRoomType(int id)
    {
        for (int i = 0; i < roomTypes.Count; i++)
            if (roomTypes[i].id == id) return i;
        return -1;
    }

    public static RoomType GetCurrentRoomType()
    {
        return FindRoomType(currentRoom.roomId);
    }

    public static bool CanEnterRoom(Player p, RoomType r)
    {
        return CanEnterRoomCombined(p, r, false);
    }

    /// The level and every limit's minimum and maximum; with combineKinds
    /// amount kind 2 counts towards kind 0.
    public static bool CanEnterRoomCombined(Player p, RoomType r, bool combineKinds)
    {
        if (p.privilegeLevel < r.valueD) return false;
        foreach (RoomEntryLimit limit in r.entryLimits)
        {
            if (limit.lower == 0 && limit.upper == 0) continue;
            long have = p.GetAmount(limit.index);
            if (combineKinds && limit.index == 0) have = SaturatingSum(have, p.GetAmount(2));
            if (limit.lower > 0 && have < limit.lower) return false;
            if (limit.upper > 0 && have > limit.upper) return false;
        }
        return true;
    }

    // Amounts come from the server as any 64-bit values: a wrapped sum of
    // two large ones turned a rich player away as a poor one.
    static long SaturatingSum(long a, long b)
    {
        if (b > 0 && a > long.MaxValue - b) return long.MaxValue;
        if (b < 0 && a < long.MinValue - b) return long.MinValue;
        return a + b;
    }

    /// The level and the minimums only: whether the player may stay.
    public static bool MeetsRoomMinimums(Player p, RoomType r)
    {
        if (p.privilegeLevel < r.valueD) return false;
        foreach (RoomEntryLimit limit in r.entryLimits)
        {
            if (limit.lower == 0 && limit.upper == 0) continue;
            if (limit.lower > 0 && p.GetAmount(limit.index) < limit.lower) return false;
        }
        return true;
    }

    public static string RoomDescriptionFor(Player p, RoomType r)
    {
        return CanEnterRoom(p, r) ? r.textB : r.textC;
    }

    /// An amount with the large-number units (hundred-millions, ten-thousands,
    /// thousands); the zero amount text for 0 and "" for a negative amount.
    public static string FormatAmount(long v)
    {
        if (v == 0) return AnswerKey0;
        if (v < 0) return "";
        StringBuilder text = new StringBuilder();
        long rest = v;
        rest = AppendUnit(text, rest, 100000000, 8);
        rest = AppendUnit(text, rest, 10000, 4);
        rest = AppendUnit(text, rest, 1000, 3);
        if (rest > 0) text.Append(Decimal(rest));
        return text.ToString();
    }

    static long AppendUnit(StringBuilder text, long rest, long unit, int power)
    {
        if (rest < unit) return rest;
        long q = rest / unit;
        text.Append(Decimal(q)).Append(TextTable.Lookup(TextTable.NumberUnits, power));
        return rest - q * unit;
    }

    public static string EntryConditionText(RoomType r)
    {
        StringBuilder text = new StringBuilder();
        if (r.valueD > 0)
            text.Append(Decimal(r.valueD)).Append(TextTable.Texts.requiredLevelText1)
                .Append(TextTable.Texts.requiredLevelText2);
        foreach (RoomEntryLimit limit in r.entryLimits)
        {
            if (limit.lower == 0 && limit.upper == 0) continue;
            text.Append(FormatAmount(limit.lower));
            if (limit.upper > 0) text.Append(RangeSeparatorText).Append(FormatAmount(limit.upper));
            text.Append(TextTable.CurrencyName(limit.index));
        }
        return text.ToString();
    }

    public static string RoomAmountText(RoomType r)
    {
        string name = r.valueA == 0 ? TextTable.Texts.amountKindName : TextTable.CurrencyName(r.valueA);
        return FormatAmount(r.bigValue) + SeparatorText + name;
    }

    static string Decimal(long value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }
}
