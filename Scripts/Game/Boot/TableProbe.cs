using System.Collections.Generic;
using TavroEngine;

namespace Tavro.Game.Boot
{
    // Drives the table scene for the player's headless runs: the clock steps
    // a fixed time per frame and the slots' jitter is drawn from a fixed
    // seed, so every run draws the same frames. At a frame it deals the four
    // hands (the own one face up), fills the pools with six discards a seat,
    // shows a pung in front of the player and marks the turn on the compass.
    public class TableProbe : MonoBehaviour
    {
        public int dealAtFrame = 2;
        public int framesPerSecond = 30;
        public int seed = 67;
        public TableHandArea hand;
        public TableDiscardArea pools;
        public TableMeldArea melds;
        public TableCompass compass;
        int frames;

        // Before the areas' Start, which draws their slots.
        void Awake()
        {
            Time.captureFramerate = framesPerSecond;
            Random.seed = seed;
        }

        void Update()
        {
            frames++;
            if (frames != dealAtFrame) return;
            if (hand == null || pools == null || melds == null)
            {
                Debug.LogError("TableProbe: the hand, pool and meld areas are needed");
                return;
            }
            byte[] own = { 10, 11, 12, 14, 14, 21, 22, 23, 33, 34, 35, 1, 5 };
            for (int p = 0; p < 3; p++)
                for (int s = 0; s < 4; s++) hand.ShowDealtTiles(s, (byte)(4 * p + 1), 4);
            hand.SetOwnHandCodes(0, new List<byte>(own));
            for (int s = 0; s < 4; s++) hand.ShowDealtTiles(s, 13, 1);
            int discards = 0;
            for (int turn = 0; turn < 24; turn++)
            {
                int seat = turn % 4;
                pools.SettleDiscard();
                pools.PlaceDiscard(seat, (byte)(turn % 3 == 0 ? 1 + turn % 7 : 10 + (turn * 7) % 31));
                discards++;
            }
            pools.SettleDiscard();
            melds.ShowMeld(0, 7, 36);
            if (compass != null)
            {
                compass.ShowDealer(0);
                compass.SetTurn(1);
                compass.ShowCount(83);
            }
            Debug.Log("TableProbe: dealt 4 hands, " + discards + " discards and a pung");
            Debug.Log("TableProbe: " + Resources());
        }

        // What the scene finds in the data: faces, clips, the sound
        // manager's sources, the table's layers and the own-tile tag.
        static string Resources()
        {
            int faces = 0;
            foreach (byte code in TableResourceLoader.TileCodeList)
            {
                if (TableResourceLoader.GetTileTexture(code, false) != null) faces++;
                if (TableResourceLoader.GetTileTexture(code, true) != null) faces++;
            }
            string[] clips =
            {
                TableDiscardArea.TilePlaceSound, TableHandArea.DealSound, TableHandArea.LayDownSound,
                TableHandArea.WinOnDiscardSound, TableHandArea.WinSelfDrawnSound, TableMeldArea.MeldCallSound,
                TableMeldArea.MeldPlaceSound, TableSetAsideArea.SetAsideSound, SoundManager.MusicClipName,
            };
            int found = 0;
            SoundManager sound = SoundManager.Instance;
            foreach (string clip in clips)
                if (sound != null && sound.LoadClip(clip) != null) found++;
            int sources = 0;
            if (sound != null && sound.sources != null)
                foreach (AudioSource source in sound.sources)
                    if (source != null) sources++;
            int owned = 0;
            foreach (Majiang tile in FindObjectsOfType(typeof(Majiang)))
                if (tile.CompareTag(TableTouchController.OwnTileTag)) owned++;
            return faces + " faces, " + found + " of " + clips.Length + " clips, " + sources + " sound sources, layers " +
                   LayerMask.NameToLayer(TableSceneUtil.HandLayerName) + " and " +
                   LayerMask.NameToLayer(TableSceneUtil.TableLayerName) + ", " + owned + " own tiles tagged";
        }
    }
}
