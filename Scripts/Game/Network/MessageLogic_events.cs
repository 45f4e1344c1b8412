using System;
using System.Collections.Generic;
using TavroEngine;

/// The hub's 33 events, in the order screens and the table know them, the
/// failed login's after them, and their raising. Every subscriber is called on its own: one that throws is
/// logged as a script exception and the later ones still see the event (a
/// failing screen once hid every packet from the table controller).
public partial class MessageLogic
{
    public static event Action OnHubStarted;
    public static event Action OnFrameTick;
    public static event Action OnLoggedOut;
    /// Mode (0 malformed web credentials, 1 web credentials, 2 saved slot),
    /// account, secret, extra text, login kind.
    public static event Action<int, string, string, string, int> OnLoginPrompt;
    public static event Action<int, Player, string> OnLoginResult;
    public static event Action OnLoginStarted;
    public static event Action<int, Player> OnMsg2x1;
    public static event Action OnMsg2x2;
    /// Connected, stage (1 login server, 2 game server).
    public static event Action<bool, int> OnConnectResult;
    /// 1, or 2 when the connection closed in the game-server phase.
    public static event Action<int> OnConnectionLost;
    public static event Action<MessageDate> OnMessageReceived;
    public static event Action<Player, int> OnGameStateEventA;
    public static event Action<int, string> OnGameStateEventB;
    public static event Action<int, int, int, int, string> OnMsg3Seat;
    public static event Action<int, int, int, int, int, string> OnMsg3x10;
    public static event Action OnMsg3x5;
    public static event Action<List<InputInfo>> OnMsg1x1A;
    public static event Action<byte, int, byte, int> OnMsg1x1B;
    public static event Action<byte, byte, long> OnMsg2x30;
    public static event Action<List<RoomType>> OnMsg2x10;
    public static event Action<int, int, CurrRoomInfo, string> OnMsg2x11;
    public static event Action OnMsg2x20;
    public static event Action<int, int, long, long> OnMsg2x31;
    public static event Action<GameMatchInfo, byte, string> OnMsg2x23;
    public static event Action<int, List<MatchCoin>> OnMsg2x50;
    public static event Action<List<achieve>> OnMsg2x60;
    public static event Action<GameMatchInfo> OnRelayA;
    public static event Action<bool> OnRelayB;
    public static event Action<int, bool, float> OnRelayC;
    public static event Action<byte, int> OnRelayD;
    /// Code 2 and the hands played in the series.
    public static event Action<int, int> OnTableRelayA;
    /// 1 hand started, 2 hand finished, 3 table left.
    public static event Action<int> OnTableRelayB;
    public static event Action<int, int, int> OnMsg2x26;
    /// A login that failed after its connection was made (the connection
    /// ended, or no answer came in time): the stage (1 login server, 2 game
    /// server) and the interface text that says why.
    public static event Action<int, string> OnLoginFailed;

    /// Calls each subscriber of handlers with call, each in its own guard.
    static void Raise<T>(T handlers, Action<T> call) where T : class
    {
        Delegate list = handlers as Delegate;
        if (list == null) return;
        foreach (Delegate one in list.GetInvocationList())
        {
            try
            {
                call((T)(object)one);
            }
            catch (Exception e)
            {
                Debug.LogException(e);
            }
        }
    }

    static void Raise(Action handlers)
    {
        Raise(handlers, h => h());
    }
}
