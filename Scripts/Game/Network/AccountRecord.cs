using System;

/// The hub's record of the current login: the credentials kept for retries
/// and the game-server login, and what the servers told about the player.
/// The secret lives here in memory only; it is stored nowhere but in the
/// protected store of the login slot.
public sealed class AccountRecord
{
    public string account;
    public string secret;
    /// The extra login text of the attempt; the player's raw name once the
    /// login server accepted.
    public string extraText;
    public string otherText;
    /// The decimal text of answer 2/32's unsigned value.
    public string numberText;
    public int unusedA;
    /// The player's unscrambled session value from answer 1/1.
    public int sessionValue;
    public int displayUserId;
    /// The login kind of the attempt, then the one the login server returned.
    public int loginKind;
    public int unusedB;
    public int unusedC;
    /// Set once the login server accepted; purchases require it.
    public bool loggedIn;
    public bool flag2x32;

    public AccountRecord()
    {
        numberText = "";
    }

    public void Clear()
    {
        account = secret = extraText = otherText = numberText = "";
        unusedA = sessionValue = displayUserId = loginKind = unusedB = unusedC = 0;
        loggedIn = false;
        flag2x32 = false;
    }
}
