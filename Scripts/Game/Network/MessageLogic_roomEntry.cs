using System.Collections;
using TavroEngine;

/// The wait for the answer to the player's own room entry: the spinner turns
/// until answer 2/11 comes, and a server that does not answer in time is
/// given up with the reason. A very slow server used to leave the player
/// waiting with no sign and no end.
public partial class MessageLogic
{
    bool awaitingRoomAnswer;
    // Counts the waits; an older wait's time-out sees the change and ends.
    int roomAnswerWait;

    public static bool AwaitingRoomAnswer { get { return Instance != null && Instance.awaitingRoomAnswer; } }

    /// Called once the room entry went out.
    public static void AwaitRoomAnswer()
    {
        MessageLogic hub = Instance;
        if (hub == null) return;
        hub.awaitingRoomAnswer = true;
        int wait = ++hub.roomAnswerWait;
        BusySpinner.Show();
        hub.StartCoroutine(hub.RoomAnswerTimeout(wait, Time.time + ConnectionSettings.RoomAnswerTimeoutSeconds));
    }

    IEnumerator RoomAnswerTimeout(int wait, float deadline)
    {
        while (Time.time < deadline)
        {
            yield return null;
            if (wait != roomAnswerWait || !awaitingRoomAnswer) yield break;
        }
        awaitingRoomAnswer = false;
        BusySpinner.Hide();
        Debug.LogWarning("MessageLogic: no answer 2/11 to the room entry within " + ConnectionSettings.RoomAnswerTimeoutSeconds +
                         " s: the entry is given up");
        PanelSwitcher.ShowNotice(TextTable.Texts.roomEntryNoAnswer, null);
    }

    // Any answer 2/11, and the end of the connection's state, end the wait.
    static void EndRoomAnswerWait()
    {
        MessageLogic hub = Instance;
        if (hub == null || !hub.awaitingRoomAnswer) return;
        hub.awaitingRoomAnswer = false;
        hub.roomAnswerWait++;
        BusySpinner.Hide();
    }
}
