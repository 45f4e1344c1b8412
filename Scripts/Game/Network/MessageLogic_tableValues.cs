/// Hub values read by the table scene.
public partial class MessageLogic
{
    /// The session's state as the table reads it: 3 while the player is
    /// signed in at the game server, the one state in which the table's
    /// status buttons act. It is the login phase itself, so it is never left
    /// behind at a value of its own.
    public static int RoomMode
    {
        get { return Phase; }
        set { Phase = value; }
    }

    /// The table kind of the last 3/1 answer.
    public static int CurrentTableKind { get { return GameState.tableValueB; } }
}
