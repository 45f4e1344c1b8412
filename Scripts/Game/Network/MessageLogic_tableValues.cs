/// Hub values read by the table scene.
public partial class MessageLogic
{
    /// The room's mode; the table's status buttons act only in mode 3.
    public static int RoomMode;

    /// The table kind of the last 3/1 answer.
    public static int CurrentTableKind { get { return GameState.tableValueB; } }
}
