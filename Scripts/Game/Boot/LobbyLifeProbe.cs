using System;
using TavroEngine;

namespace Tavro.Game.Boot
{
    // Drives a headless lobby run against a loopback game server: when the
    // environment names the login server's port, it loads the lobby level
    // (and outlives the boot level), signs in, types a chat line once the
    // lobby is entered (loading the hall again when the hub's own move has
    // left it), and when the server has reported a
    // table reward and an award it closes the table and confirms both
    // popups, then quits. Without the variable it does nothing.
    public class LobbyLifeProbe : MonoBehaviour
    {
        public const string PortVariable = "TAVRO_LOBBY_LOGIN_PORT";
        public const string LobbyLevel = "Hall";
        public string account = "lobbyrun";
        public string chatLine = "大家好";
        public float giveUpSeconds = 30f;
        int state;
        int waitFrames;
        float startedAt;

        void Awake()
        {
            string port = Environment.GetEnvironmentVariable(PortVariable);
            int value;
            if (string.IsNullOrEmpty(port) || !int.TryParse(port, out value) || value <= 0 || value > 65535)
            {
                enabled = false;
                return;
            }
            DontDestroyOnLoad(gameObject);
            ConnectionSettings.LoginPort = value;
            GameConfigTable.LoginHosts = new[] { "127.0.0.1" };
            GameConfigTable.FallbackLoginHosts = new string[0];
        }

        void Update()
        {
            if (startedAt == 0f) startedAt = Time.realtimeSinceStartup;
            if (Time.realtimeSinceStartup - startedAt > giveUpSeconds)
            {
                Debug.LogError("LobbyLifeProbe: gave up in step " + state);
                Finish();
                return;
            }
            if (waitFrames > 0)
            {
                waitFrames--;
                return;
            }
            switch (state)
            {
            case 0:
                Application.LoadLevel(LobbyLevel);
                waitFrames = 3;
                state = 1;
                break;
            case 1:
                if (MessageLogic.Instance == null) return;
                // The hub reads its tables in its first frames.
                Debug.Log("LobbyLifeProbe: signing in on port " + ConnectionSettings.LoginPort);
                // A fresh account's password; it leaves only as the hub's digest.
                MessageLogic.Login(account, Guid.NewGuid().ToString("N").Substring(0, 12));
                state = 2;
                break;
            case 2:
                if (MessageLogic.Phase != ChatScreen.LobbyPhase) return;
                Debug.Log("LobbyLifeProbe: in the lobby");
                // The hub has moved to the first lobby level of the build; the
                // lobby's screens live in the hall level, which takes over the
                // connection with its own hub.
                if (ChatScreen.instance == null)
                {
                    if (MessageLogic.Instance != null) Destroy(MessageLogic.Instance.gameObject);
                    Application.LoadLevel(LobbyLevel);
                }
                waitFrames = 20;
                state = 3;
                break;
            case 3:
                if (ChatScreen.instance == null || MessageLogic.Instance == null) return;
                ScreenBase.SetScreenVisible("Chat Log", true);
                ChatScreen chat = ChatScreen.instance;
                chat.ApplyVisibility(true, false);
                ChatInputKeys keys = chat.input != null ? chat.input.GetComponent<ChatInputKeys>() : null;
                if (keys == null)
                {
                    Debug.LogError("LobbyLifeProbe: the chat input has no keys");
                    Finish();
                    return;
                }
                chat.input.SetText(chatLine);
                keys.Submit();
                state = 4;
                break;
            case 4:
                TableRewardPopup table = ScreenBase.Find("Table Reward") as TableRewardPopup;
                if (table == null || !table.rewardPending || AwardNoticePopup.queue.Count == 0) return;
                MessageLogic.OnTableClosed();
                Click(table, TableRewardPopup.OkButtonName);
                state = 5;
                waitFrames = 2;
                break;
            case 5:
                ScreenBase awards = ScreenBase.Find("Award Notice");
                if (awards != null) Click(awards, AwardNoticePopup.CloseButtonName);
                waitFrames = 2;
                state = 6;
                break;
            default:
                Debug.Log("LobbyLifeProbe: done");
                Finish();
                break;
            }
        }

        static void Click(Component screen, string button)
        {
            GameObject go = SceneLookup.Child(screen, button);
            if (go != null) go.SendMessage(UICamera.NotifyClick, SendMessageOptions.DontRequireReceiver);
        }

        void Finish()
        {
            enabled = false;
            MessageLogic.CloseConnection();
            Application.Quit();
        }
    }
}
