using System;
using System.Collections.Generic;
using TavroEngine;

/// The match records the hub receives, one list per match category (2, 3
/// and 4), found by identifier or room; it also notices matches whose end
/// has passed and asks the server for a fresh list. Main thread only.
public static class NetDataCache
{
    public static List<GameMatchInfo> matchesKind2 = new List<GameMatchInfo>();
    public static List<GameMatchInfo> matchesKind3 = new List<GameMatchInfo>();
    public static List<GameMatchInfo> matchesKind4 = new List<GameMatchInfo>();
    /// Set by the match-list answer, read by the lobby.
    public static bool listsLoaded;

    const string NoListPrefix = "NetDataCache: there is no match list of category ";

    /// The list of a category, or null for a category without one.
    public static List<GameMatchInfo> ListOf(int category)
    {
        switch (category)
        {
        case 2: return matchesKind2;
        case 3: return matchesKind3;
        case 4: return matchesKind4;
        default: return null;
        }
    }

    public static GameMatchInfo FindMatch(byte category, int matchId)
    {
        List<GameMatchInfo> list = ListOf(category);
        if (list == null)
        {
            Debug.LogError(NoListPrefix + category);
            return null;
        }
        foreach (GameMatchInfo m in list)
            if (m.id == matchId) return m;
        return null;
    }

    public static GameMatchInfo FindMatchByRoom(byte category, int roomId)
    {
        List<GameMatchInfo> list = ListOf(category);
        if (list == null)
        {
            Debug.LogError(NoListPrefix + category);
            return null;
        }
        foreach (GameMatchInfo m in list)
            if (m.values[GameMatchInfo.RoomValue] == roomId) return m;
        return null;
    }

    /// Every match of a room: category 2 first, then 3, then 4.
    public static List<GameMatchInfo> MatchesOfRoom(int roomId)
    {
        List<GameMatchInfo> found = new List<GameMatchInfo>();
        for (int category = 2; category <= 4; category++)
            foreach (GameMatchInfo m in ListOf(category))
                if (m.values[GameMatchInfo.RoomValue] == roomId) found.Add(m);
        return found;
    }

    /// The open match of the current room: the room's own match first, then
    /// any open match of the room.
    public static GameMatchInfo FindCurrentMatch()
    {
        CurrRoomInfo room = WebRequests.currentRoom;
        if (room.roomId <= -1) return null;
        int now = MessageLogic.ServerClock;
        if (room.matchId >= 2)
        {
            GameMatchInfo m = FindMatch(room.category, room.matchId);
            if (m != null && m.IsOpenAt(now)) return m;
        }
        foreach (GameMatchInfo m in MatchesOfRoom(room.roomId))
            if (m.IsOpenAt(now)) return m;
        return null;
    }

    public static void MarkCurrentMatchSignedUp()
    {
        Player local = GameState.seats[0];
        CurrRoomInfo room = WebRequests.currentRoom;
        if (local == null || !local.inMatch || room.category < 2) return;
        GameMatchInfo m = FindMatch(room.category, room.matchId);
        if (m != null) m.signup = 1;
    }

    /// Marks the matches whose end passed; when one did, or when every match
    /// of the list has ended (an empty list too), asks for a fresh list.
    public static void CheckExpired(byte category)
    {
        List<GameMatchInfo> list = ListOf(category);
        if (list == null) return;
        int now = MessageLogic.ServerClock;
        bool changed = false;
        foreach (GameMatchInfo m in list)
        {
            if (m.ended || m.values[GameMatchInfo.EndTime] >= now) continue;
            m.ended = true;
            changed = true;
        }
        if (!changed)
        {
            changed = true;
            foreach (GameMatchInfo m in list)
                if (!m.ended) changed = false;
        }
        if (changed) MessageLogic.RequestMsg2x20(category);
    }

    public static void CheckAllExpired()
    {
        CheckExpired(2);
        CheckExpired(3);
        CheckExpired(4);
    }

    public static void ClearAll()
    {
        matchesKind2.Clear();
        matchesKind3.Clear();
        matchesKind4.Clear();
        listsLoaded = false;
    }
}
