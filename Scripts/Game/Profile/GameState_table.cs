/// Values of the table the hub does not fill from any answer yet; the
/// table's panels compare them.
public static partial class GameState
{
    /// The id of the table's owner, compared with the local display id.
    public static int OwnerId;
    /// 0 an open table, 1 a table kept by its owner.
    public static int RoomRole;
    /// Set while the player waits for a seat to free (the second notice).
    public static int WaitingFlag;

    /// The local seat is placed at a table.
    public static bool IsLocalSeatMarked() { return IsLocalPlayerPlaced(); }

    /// The local seat of a server seat; 255 when none.
    public static byte FindSeat(byte chair) { return SeatOfPosition(chair); }
}
