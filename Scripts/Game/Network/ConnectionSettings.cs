using System;
using System.Net;
using System.Net.Sockets;

/// The client's own connection settings. A deployment (or a test) changes
/// them before the hub starts a login.
public static class ConnectionSettings
{
    public const int DefaultLoginPort = 4002;

    /// The login servers' TCP port.
    public static int LoginPort = DefaultLoginPort;

    /// How long one connect attempt to one host may take, name resolution included.
    public static int ConnectTimeoutMs = 5000;

    /// How long a login waits for the login server's answer 1/1 and then for
    /// the game server's answer 2/1 before the attempt counts as failed.
    public static float AnswerTimeoutSeconds = 25f;

    /// A connection silent for longer than this (after its first packet) is
    /// closed by the hub's second timer.
    public static float IdleCloseSeconds = 25f;

    /// How long the player's room entry waits for answer 2/11.
    public static float RoomAnswerTimeoutSeconds = 20f;

    /// The game-server addresses the login answer may name; null or empty
    /// allows every unicast IPv4 address.
    public static string[] AllowedGameServerHosts;

    public static void RestoreDefaults()
    {
        LoginPort = DefaultLoginPort;
        ConnectTimeoutMs = 5000;
        AnswerTimeoutSeconds = 25f;
        IdleCloseSeconds = 25f;
        RoomAnswerTimeoutSeconds = 20f;
        AllowedGameServerHosts = null;
    }

    /// Whether the credentials may be sent to this game server. The login
    /// answer names the address; one that is no unicast IPv4 address, or not
    /// on the allowed list, or a port outside 1..65535, is refused with the
    /// reason, so that the game-server login is never sent to the whole
    /// network or to a host the deployment does not know.
    public static bool IsAllowedGameServer(string host, int port, out string reason)
    {
        reason = null;
        if (port <= 0 || port > 65535)
        {
            reason = "port " + port + " is no TCP port";
            return false;
        }
        IPAddress address;
        if (host == null || !IPAddress.TryParse(host, out address) || address.AddressFamily != AddressFamily.InterNetwork)
        {
            reason = "'" + host + "' is no IPv4 address";
            return false;
        }
        byte[] b = address.GetAddressBytes();
        if (b[0] == 0)
        {
            reason = host + " is no host address";
            return false;
        }
        if (b[0] >= 224)
        {
            reason = host + " is a multicast or broadcast address";
            return false;
        }
        string[] allowed = AllowedGameServerHosts;
        if (allowed != null && allowed.Length > 0 && Array.IndexOf(allowed, host) < 0)
        {
            reason = host + " is not one of the allowed game servers";
            return false;
        }
        return true;
    }
}
