/// The room the local player is in (answers 2/11 and 2/99).
public sealed class CurrRoomInfo
{
    /// -1: no room.
    public int roomId = -1;
    /// 2, 3 and 4 are match rooms.
    public byte category;
    public int matchId;
    public int valueA;
    public byte byteB;
    public int valueB;
    public byte byteC;
}
