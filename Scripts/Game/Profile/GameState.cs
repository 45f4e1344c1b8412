using System;

public delegate void SeatChangedHandler(Player player, int code);
public delegate void TableNoticeHandler(int code, string text);

/// An empty companion of the game state.
public sealed class TableExtra
{
}

/// The table as the local player sees it: four seats (seat 0 is the local
/// player), the table the player sits at and a few values of the table
/// messages. The hub initialises it at start, feeds it from the answers of
/// commands 3 and 4 and resets it at logout. Main thread only.
public static partial class GameState
{
    public const int SeatCount = 4;
    /// Seat and position answers for "none".
    public const byte NoSeat = 255;
    public const int JoinedCode = 20;
    public const int LeftCode = 21;
    public const int TableFullNotice = 2;
    public const int PlayerLeftNotice = 3;

    /// Also the display offset of Player.DisplayUserId.
    public static int tableNumber;
    public static int tableValueC;
    public static int tableValueD;
    public static int tableValueE;
    public static int tableActive;
    public static int tableValueB;
    public static TableExtra extra = new TableExtra();
    public static Player[] seats = new Player[SeatCount];

    /// Every notified change of any player (code = property index), and
    /// joining (20) and leaving (21) of a seat.
    public static event SeatChangedHandler SeatChanged;
    /// 2: the table just became full; 3: at least one player left.
    public static event TableNoticeHandler TableNotice;

    static bool subscribed;

    /// Fills the seats and starts relaying the players' changes. The seats
    /// are made once: a second call (a second hub) keeps the records that
    /// screens may hold and does not relay every change twice.
    public static void Init()
    {
        for (int i = 0; i < SeatCount; i++)
        {
            if (seats[i] != null) continue;
            seats[i] = new Player();
            seats[i].seatIndex = (byte)i;
        }
        if (subscribed) return;
        Player.PropertyChanged += OnPlayerChanged;
        subscribed = true;
    }

    public static void OnPlayerChanged(Player p, int index, long a, long b, string text)
    {
        SeatChangedHandler handlers = SeatChanged;
        if (handlers != null) handlers(p, index);
    }

    static void RaiseSeat(Player p, int code)
    {
        SeatChangedHandler handlers = SeatChanged;
        if (handlers != null) handlers(p, code);
    }

    static void RaiseNotice(int code)
    {
        TableNoticeHandler handlers = TableNotice;
        if (handlers != null) handlers(code, "");
    }

    /// One flag per seat: joins are announced after atTable is set, leaves
    /// before it is cleared; then the full-table and left notices.
    public static void UpdatePresence(byte[] present)
    {
        int before = CountPresent();
        bool someoneLeft = false;
        for (int i = 0; i < present.Length; i++)
        {
            Player seat = seats[i];
            if (present[i] != 0 && !seat.atTable)
            {
                seat.atTable = true;
                RaiseSeat(seat, JoinedCode);
            }
            if (present[i] == 0 && seat.atTable)
            {
                someoneLeft = true;
                RaiseSeat(seat, LeftCode);
                seat.atTable = false;
            }
        }
        int after = CountPresent();
        if (after == SeatCount && before < SeatCount) RaiseNotice(TableFullNotice);
        if (someoneLeft) RaiseNotice(PlayerLeftNotice);
    }

    public static byte CountPresent()
    {
        if (seats == null) return 0;
        byte count = 0;
        foreach (Player p in seats)
            if (p != null && p.atTable) count++;
        return count;
    }

    /// The local player is found by position also when not marked present.
    public static Player FindPlayerAtPosition(byte pos)
    {
        if (seats == null) return null;
        for (int i = 0; i < SeatCount; i++)
        {
            Player p = seats[i];
            if (p != null && (p.atTable || i == 0) && p.tablePosition == pos) return p;
        }
        return null;
    }

    public static byte SeatOfPosition(byte pos)
    {
        if (seats == null) return NoSeat;
        for (int i = 0; i < SeatCount; i++)
        {
            Player p = seats[i];
            if (p != null && p.atTable && p.tablePosition == pos) return (byte)i;
        }
        return NoSeat;
    }

    public static byte SeatOfPositionAgain(byte pos)
    {
        return SeatOfPosition(pos);
    }

    /// Steps from the local player's position forward to pos, positions
    /// counted modulo 4; 255 when pos is no table position.
    public static byte RelativeSeat(byte pos)
    {
        if (seats == null || seats[0] == null) return NoSeat;
        int p = seats[0].tablePosition;
        for (int steps = 0; steps < SeatCount; steps++)
        {
            if (pos == p) return (byte)steps;
            p = (p + 1) % SeatCount;
        }
        return NoSeat;
    }

    public static byte LocalPosition()
    {
        return seats[0].tablePosition;
    }

    public static byte NextPosition(byte pos)
    {
        return (byte)((pos + 1) % SeatCount);
    }

    public static byte PositionIdentity(byte pos)
    {
        return pos;
    }

    public static bool IsLocalPlayerPlaced()
    {
        return seats[0].tableId != 0 || seats[0].tablePosition != 0;
    }

    /// Clears the table values and every seat; the records, their seats, the
    /// activity flag and the subscriptions stay.
    public static void Reset()
    {
        tableNumber = tableValueC = tableValueD = tableValueE = 0;
        foreach (Player p in seats)
            if (p != null) p.Reset();
    }
}
