using System.Collections.Generic;
using TavroEngine;

/// The base of the table areas: the seat anchors and the tile prefab they
/// clone, the tile spacing, the table's current tile and the marking of
/// special tiles.
public class TableSceneData : MonoBehaviour
{
    public static Vector3 TileStepX = new Vector3(0.3f, 0f, 0f);
    public static Vector3 TileStepY = new Vector3(0f, 0.22f, 0f);
    public static Vector3 TileStepZ = new Vector3(0f, 0f, 0.4f);

    static Majiang currentTile;

    /// The hand's wild and bar tiles, the lists the table controller gives
    /// the rule engine; null until the special tiles are known.
    public static List<byte> WildTiles;
    public static List<byte> BarTiles;

    public Transform[] seatAnchors;
    public GameObject tilePrefab;

    public static Majiang CurrentTile
    {
        get { return currentTile; }
        set { currentTile = value; }
    }

    public static void SetSpecialTiles(List<byte> wild, List<byte> bar)
    {
        WildTiles = wild;
        BarTiles = bar;
    }

    /// Wild tiles (searched first) get sort group 3 and the marker, bar tiles
    /// sort group 2. Lists not yet known count as empty.
    public static void ApplyHint(Majiang tile)
    {
        if (tile == null) return;
        if (WildTiles != null)
        {
            foreach (byte c in WildTiles)
            {
                if (c == tile.code)
                {
                    tile.sortGroup = 3;
                    tile.SetMarkerShown(true);
                    return;
                }
            }
        }
        if (BarTiles != null)
        {
            foreach (byte c in BarTiles)
            {
                if (c == tile.code)
                {
                    tile.sortGroup = 2;
                    return;
                }
            }
        }
    }

    /// Refuses a seat outside 0..3 with one engine error, naming the caller.
    protected static bool CheckSeat(string what, int seat)
    {
        if (seat >= 0 && seat < 4) return true;
        Debug.LogError(what + ": seat " + seat + " is not a table seat");
        return false;
    }

    /// A clone of the tile prefab under the seat anchor at the local
    /// position, its home recorded there, hidden.
    protected Majiang MakeTile(int seat, Vector3 local)
    {
        GameObject go = tilePrefab != null ? Object.Instantiate(tilePrefab) as GameObject : null;
        if (go == null)
        {
            Debug.LogError(GetType().Name + ": the tile prefab is missing or not a game object");
            return null;
        }
        Majiang tile = go.GetComponent<Majiang>();
        if (tile == null)
        {
            Debug.LogError(GetType().Name + ": the tile prefab has no tile script");
            Object.Destroy(go);
            return null;
        }
        go.transform.parent = seatAnchors[seat];
        go.transform.localRotation = Quaternion.identity;
        // Parenting keeps the clone's size in the world; a tile takes its
        // anchor's scale instead, as it does again whenever it is reset, so a
        // scaled seat's tiles keep the size of their slots' steps.
        go.transform.localScale = Vector3.one;
        go.transform.localPosition = local;
        tile.SetHomePosition(go.transform.localPosition);
        tile.SetShown(false);
        return tile;
    }

    /// The four seat anchors must be set before tiles are made.
    protected bool CheckAnchors()
    {
        if (seatAnchors != null && seatAnchors.Length >= 4)
        {
            bool all = true;
            for (int i = 0; i < 4; i++) all &= seatAnchors[i] != null;
            if (all) return true;
        }
        Debug.LogError(GetType().Name + ": four seat anchors are needed");
        return false;
    }
}
