using System;
using System.Globalization;
using System.Text;
using TavroEngine;

/// The request builders: one per command and sub-command, each writing its
/// body as the server reads it. Builders that answer an int answer 0 when
/// the request went to the connection manager (sent or not), a negative
/// code when they refused to build it.
public partial class MessageLogic
{
    const int TextField = 32;
    /// Passwords of exactly this length are digests already and go out as they are.
    public const int DigestLength = 32;

    public static void InitMessage(out MessageDate message, ushort command, ushort subCommand)
    {
        message = ConnectionManager.CreateMessage(command, subCommand);
    }

    public static int Send(MessageDate message)
    {
        return ConnectionManager.SendMessage(message);
    }

    static MessageDate New(ushort command, ushort subCommand)
    {
        return ConnectionManager.CreateMessage(command, subCommand);
    }

    static int SendByte(ushort command, ushort subCommand, byte value)
    {
        MessageDate m = New(command, subCommand);
        m.WriteByte(value);
        return Send(m);
    }

    static string Lower(string account)
    {
        return (account ?? "").ToLower(CultureInfo.CurrentCulture);
    }

    /// The password field: a 32-character text is taken as a digest already
    /// (the saved login keeps digests), anything else is digested.
    public static string PasswordField(string password)
    {
        password = password ?? "";
        return password.Length == DigestLength ? password : MessageDate.SaltedMd5(password);
    }

    static byte PlatformByte()
    {
        return (byte)(int)Application.platform;
    }

    // ---- Command 1 ----

    /// -1 for an account, -2 for a password longer than 32 characters.
    public static int RequestMsg1x1(string account, string password, string extraText, int kind, int valueA, int valueB,
                                    byte platform)
    {
        if ((account ?? "").Length > TextField) return -1;
        if ((password ?? "").Length > TextField) return -2;
        MessageDate m = New(1, 1);
        m.WriteText(Lower(account), TextField);
        m.WriteText(PasswordField(password), TextField);
        m.WriteInt16((short)kind);
        // At most 31 bytes: the field keeps a closing zero byte.
        m.WriteText(extraText, TextField, TextField - 1);
        m.WriteByte(platform);
        m.WriteInt32(valueA);
        m.WriteInt32(valueB);
        m.WriteByte(1);
        m.WriteByte(0);
        m.WriteByte(0);
        m.WriteByte(0);
        m.WriteInt32(0);
        Send(m);
        return 0;
    }

    public static int RequestMsg1x1Configured(string account, string password, int kind)
    {
        ConfigRecord config = GameConfigTable.Config;
        return RequestMsg1x1(account, password, "", kind, config.profileKey, config.configNumber, PlatformByte());
    }

    public static int RequestMsg1x2()
    {
        SendByte(1, 2, 1);
        return 0;
    }

    // ---- Command 2 ----

    /// x1 and x2 are not sent. -1 and -2 as for 1/1; -3 unless the login
    /// server has accepted the login (phase 2).
    public static int RequestMsg2x1(int x1, int x2, int valueA, int valueB, string account, string password)
    {
        if ((account ?? "").Length > TextField) return -1;
        if ((password ?? "").Length > TextField) return -2;
        if (Phase != 2) return -3;
        MessageDate m = New(2, 1);
        m.WriteInt32(valueA);
        m.WriteInt32(valueB);
        m.WriteText(Lower(account), TextField);
        m.WriteText(PasswordField(password), TextField);
        m.WriteInt32(0);
        m.WriteByte(PlatformByte());
        Send(m);
        return 0;
    }

    public static int RequestMsg2x3(byte a, int b)
    {
        MessageDate m = New(2, 3);
        m.WriteByte(a);
        m.WriteInt32(b);
        Send(m);
        return 0;
    }

    public static int RequestMsg2x10()
    {
        SendByte(2, 10, 1);
        return 0;
    }

    /// Entering a room (mode 1) first leaves the table and the current room;
    /// leaving (mode 2) first leaves the table.
    public static int RequestMsg2x11(byte mode, int a, int b, byte c, byte d, int e, byte f, int g)
    {
        if (mode == 1)
        {
            if (GameState.IsLocalPlayerPlaced()) RequestMsg3x1Default(2, GameState.tableNumber, 0);
            if (WebRequests.currentRoom.roomId != -1) RequestMsg2x11Default(2, WebRequests.currentRoom.roomId, 0, 0, 0, 0);
        }
        else if (mode == 2)
        {
            if (GameState.IsLocalPlayerPlaced()) RequestMsg3x1Default(2, GameState.tableNumber, 0);
        }
        Send2x11(mode, a, b, c, d, e, f, g);
        return 0;
    }

    /// The 2/11 message alone, without the room change's first steps.
    static void Send2x11(byte mode, int a, int b, byte c, byte d, int e, byte f, int g)
    {
        MessageDate m = New(2, 11);
        m.WriteByte(mode);
        m.WriteInt32(a);
        m.WriteInt32(b);
        m.WriteByte(c);
        m.WriteByte(d);
        m.WriteInt32(e);
        m.WriteByte(f);
        m.WriteInt32(g);
        Send(m);
    }

    public static int RequestMsg2x11Default(byte mode, int a, int b, byte c, byte d, int e)
    {
        return RequestMsg2x11(mode, a, b, c, d, e, 0, 0);
    }

    public static int RequestMsg2x12(int a)
    {
        MessageDate m = New(2, 12);
        m.WriteInt32(a);
        Send(m);
        return 0;
    }

    public static void RequestMsg2x20(byte a) { SendByte(2, 20, a); }

    public static void RequestMsg2x21(byte a, int b, int c)
    {
        MessageDate m = New(2, 21);
        m.WriteByte(a);
        m.WriteInt32(b);
        m.WriteInt32(c);
        Send(m);
    }

    public static void RequestMsg2x22(byte a, int b)
    {
        MessageDate m = New(2, 22);
        m.WriteByte(a);
        m.WriteInt32(b);
        Send(m);
    }

    public static void RequestMsg2x23(byte a, byte b, int c, int d)
    {
        MessageDate m = New(2, 23);
        m.WriteByte(a);
        m.WriteByte(b);
        m.WriteInt32(c);
        m.WriteInt32(d);
        Send(m);
    }

    public static void RequestMsg2x24() { SendByte(2, 24, 1); }

    public static void RequestMsg2x25(byte a, int b, byte c, int d, int e)
    {
        MessageDate m = New(2, 25);
        m.WriteByte(a);
        m.WriteInt32(b);
        m.WriteByte(c);
        m.WriteInt32(d);
        m.WriteInt32(e);
        Send(m);
    }

    public static void RequestMsg2x30()
    {
        MessageDate m = New(2, 30);
        m.WriteByte(1);
        m.WriteInt64(0);
        Send(m);
    }

    public static void RequestMsg2x31(byte a, string t1, string t2, long v)
    {
        MessageDate m = New(2, 31);
        m.WriteByte(a);
        m.WriteText(t1, TextField);
        m.WriteText(t2, TextField);
        m.WriteInt64(v);
        Send(m);
    }

    public static void RequestMsg2x32(byte a) { SendByte(2, 32, a); }
    public static void RequestMsg2x33(byte a) { SendByte(2, 33, a); }
    public static void RequestMsg2x50(byte a) { SendByte(2, 50, a); }

    public static void RequestMsg2x60(byte a, int b, byte c)
    {
        MessageDate m = New(2, 60);
        m.WriteByte(a);
        m.WriteInt32(b);
        m.WriteByte(c);
        Send(m);
    }

    // ---- Command 3 ----

    /// Taking a seat (modes 1, 3 and 4) in a room whose limits the player no
    /// longer meets becomes leaving the table and the room.
    public static int RequestMsg3x1(byte mode, int a, int b, byte c)
    {
        RoomType room = WebRequests.GetCurrentRoomType();
        if (room != null && (mode == 1 || mode == 3 || mode == 4) && !WebRequests.CanEnterRoom(GameState.seats[0], room))
        {
            if (GameState.IsLocalPlayerPlaced()) RequestMsg3x1Default(2, GameState.tableNumber, 0);
            RequestMsg2x11Default(2, room.id, 0, 0, 0, 0);
            return 0;
        }
        MessageDate m = New(3, 1);
        m.WriteByte(mode);
        m.WriteInt32(a);
        m.WriteInt32(b);
        m.WriteByte(c);
        Send(m);
        return 0;
    }

    public static int RequestMsg3x1Default(byte mode, int a, int b)
    {
        return RequestMsg3x1(mode, a, b, 0);
    }

    public static int RequestMsg3x3(int a)
    {
        MessageDate m = New(3, 3);
        m.WriteInt32(a);
        Send(m);
        return 0;
    }

    public static int RequestMsg3x5(int a)
    {
        MessageDate m = New(3, 5);
        m.WriteInt32(a);
        Send(m);
        return 0;
    }

    /// A text message: the header bytes, the text's length in characters
    /// plus one, the local player's position and the UTF-8 text.
    public static int RequestMsg3x10(byte a, byte b, byte c, int d, string text)
    {
        text = text ?? "";
        byte[] bytes = Encoding.UTF8.GetBytes(text);
        MessageDate m = New(3, 10);
        m.WriteByte(a);
        m.WriteByte(b);
        m.WriteByte(c);
        m.WriteByte((byte)d);
        m.WriteBytes(new byte[15], 0, 15);
        m.WriteUInt16((ushort)(text.Length + 1));
        m.WriteUInt16(0);
        m.WriteByte(GameState.seats[0].tablePosition);
        m.AppendBytes(bytes);
        Send(m);
        return 0;
    }

    public static int RequestMsg3x10Default(byte a, byte b, byte c, string text)
    {
        return RequestMsg3x10(a, b, c, 0, text);
    }

    // ---- Commands 4 and 100 ----

    public static void RequestMsg4x1(byte a) { SendByte(4, 1, a); }

    /// The keep-alive: the counter, then two zero bytes; the counter goes up
    /// by one after each, wrapping at 65535.
    public void RequestMsg100x1()
    {
        MessageDate m = New(100, 1);
        m.WriteUInt16(keepAliveCounter);
        m.WriteUInt16(0);
        Send(m);
        keepAliveCounter = unchecked((ushort)(keepAliveCounter + 1));
    }
}
