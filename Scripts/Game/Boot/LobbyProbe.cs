using System.Collections.Generic;
using TavroEngine;

namespace Tavro.Game.Boot
{
    // Drives the lobby for the player's headless runs: at a frame it shows a
    // screen of the lobby group and a notice in the message panel, and the
    // frame after it clicks the notice's button through its relay. It logs
    // which screens are shown each time, so a run's log shows the switch.
    public class LobbyProbe : MonoBehaviour
    {
        public int switchAtFrame = 3;
        public string screenName = "";
        public string noticeText = "";
        public GameObject noticeButton;
        public string noticeButtonName = "";
        int frames;

        // The level's own references (its button) are set before anything
        // awakes.
        void Awake()
        {
            Debug.Log("LobbyProbe: the notice button is " + (noticeButton != null ? noticeButton.name : "missing"));
        }

        void Update()
        {
            frames++;
            if (frames == switchAtFrame)
            {
                Debug.Log("LobbyProbe: frame " + frames + " before: " + ShownScreens());
                ScreenBase.SetScreenVisible(screenName, true);
                PanelSwitcher.ShowNotice(noticeText, () => Debug.Log("LobbyProbe: the notice was confirmed"));
                Debug.Log("LobbyProbe: frame " + frames + " after: " + ShownScreens() +
                          (PanelSwitcher.IsShown ? "; message panel shown" : ""));
            }
            else if (frames == switchAtFrame + 1 && (noticeButton != null || noticeButtonName != ""))
            {
                if (noticeButton == null) noticeButton = SceneLookup.Find(noticeButtonName);
                noticeButton.SendMessage(UICamera.NotifyClick, SendMessageOptions.DontRequireReceiver);
                Debug.Log("LobbyProbe: frame " + frames + " clicked " + noticeButton.name +
                          (PanelSwitcher.IsShown ? "; message panel shown" : "; message panel hidden"));
            }
        }

        static string ShownScreens()
        {
            List<string> shown = new List<string>();
            foreach (KeyValuePair<string, ScreenBase> entry in ScreenBase.Screens)
                if (entry.Value != null && entry.Value.isShown)
                    shown.Add(entry.Key + (entry.Value.group != null ? " (" + entry.Value.group.name + ")" : ""));
            shown.Sort(System.StringComparer.Ordinal);
            return string.Join(", ", shown.ToArray());
        }
    }
}
