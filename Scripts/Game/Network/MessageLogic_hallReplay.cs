using System;
using System.Collections.Generic;
using TavroEngine;

/// The hall's popups (table reward, award notices, play reward) live in the
/// hall level, which is not loaded while the player sits at a table. What the
/// hub raises for them there (the reward answers 2/50, the game count and
/// the table being left) is kept and raised again, in order, once the hall
/// level is back.
public partial class MessageLogic
{
    static bool holdingForHall;
    static readonly List<Action> heldForHall = new List<Action>();

    /// True from the table level's start until the hall level starts again.
    public static bool HoldingForHall { get { return holdingForHall; } }

    /// The table level has started: from now on the hall's events are kept.
    public static void TableLevelStarted()
    {
        holdingForHall = true;
        heldForHall.Clear();
    }

    /// The hall level has started: the kept events reach its screens.
    public static void HallLevelStarted()
    {
        holdingForHall = false;
        if (heldForHall.Count == 0) return;
        Action[] held = heldForHall.ToArray();
        heldForHall.Clear();
        Debug.Log("MessageLogic: " + held.Length + " events of the table raised again in the hall");
        foreach (Action raise in held) raise();
    }

    /// Raises the event now and, while the table level stands, keeps it for
    /// the hall: once the hall is back it reaches the subscribers that did
    /// not hear it now. Raised again to every subscriber, it reached one that
    /// lives through both levels twice.
    static void RaiseForHall<T>(Func<T> handlers, Action<T> call) where T : class
    {
        T heard = handlers();
        Raise(heard, call);
        if (!holdingForHall) return;
        Delegate list = heard as Delegate;
        Delegate[] already = list != null ? list.GetInvocationList() : new Delegate[0];
        heldForHall.Add(() =>
        {
            Delegate now = handlers() as Delegate;
            if (now == null) return;
            foreach (Delegate one in now.GetInvocationList())
                if (Array.IndexOf(already, one) < 0) Raise((T)(object)one, call);
        });
    }

    static void RaiseTableLeft()
    {
        RaiseForHall(() => OnTableRelayB, h => h(3));
    }
}
