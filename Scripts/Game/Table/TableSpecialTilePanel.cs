using System.Collections;
using TavroEngine;

/// Shows the hand's special tile, the room's name and the table counter.
public class TableSpecialTilePanel : MonoBehaviour
{
    public const string CountName = "Count";
    public const string TileName = "Tile";
    public const string FlashName = "Flash";
    public const string TitleName = "Title";
    public const string CountPrefix = "x";
    public const string OfferClip = "offer";

    public TextLabelWidget countLabel;
    public Majiang tile;
    public Transform flashObject;
    public TextLabelWidget titleLabel;

    static TableSpecialTilePanel instance;
    public static TableSpecialTilePanel Instance { get { return instance; } }

    void Start()
    {
        if (instance == null) instance = this;
        Transform t;
        if (countLabel == null && (t = transform.Find(CountName)) != null) countLabel = t.GetComponent<TextLabelWidget>();
        if (tile == null && (t = transform.Find(TileName)) != null) tile = t.GetComponent<Majiang>();
        if (flashObject == null) flashObject = transform.Find(FlashName);
        if (titleLabel == null && (t = transform.Find(TitleName)) != null) titleLabel = t.GetComponent<TextLabelWidget>();
        gameObject.SetActive(false);
    }

    void OnDestroy()
    {
        if (instance == this) instance = null;
    }

    /// The table's counter comes to rest inside the panel, so it goes with
    /// it: left behind, it stood alone at the empty table's corner from the
    /// hand's end until the next hand's special tile.
    public void Hide()
    {
        gameObject.SetActive(false);
        if (TableCounterLabel.Instance != null) TableCounterLabel.Instance.Hide();
    }

    public void SetTileCode(byte code)
    {
        if (tile != null) tile.SetCode(code);
    }

    static string RoomName()
    {
        RoomType room = WebRequests.GetCurrentRoomType();
        return room != null ? room.name : null;
    }

    public void SetCount(int n)
    {
        string name = RoomName();
        if (titleLabel != null) titleLabel.SetText(string.IsNullOrEmpty(name) ? TableTextSet.Entry(28) : name);
        if (countLabel != null) countLabel.SetText(CountPrefix + n);
    }

    public void ShowRoomTitle()
    {
        string name = RoomName();
        if (name != null && titleLabel != null) titleLabel.SetText(name);
    }

    void ShowTile()
    {
        if (tile == null) return;
        tile.gameObject.SetActive(false);
        tile.gameObject.SetActive(true);
    }

    public void Show()
    {
        gameObject.SetActive(true);
        ShowRoomTitle();
        if (countLabel != null) countLabel.gameObject.SetActive(false);
        if (flashObject != null) flashObject.gameObject.SetActive(false);
        ShowTile();
    }

    public void ShowWithoutCount()
    {
        gameObject.SetActive(true);
        if (flashObject != null) flashObject.gameObject.SetActive(false);
        ShowTile();
    }

    public void Flash() { StartCoroutine(FlashRoutine()); }

    IEnumerator FlashRoutine()
    {
        SoundManager.PlayEffectIfPresent(OfferClip, SoundChannel.Alert);
        if (flashObject != null) flashObject.gameObject.SetActive(true);
        if (countLabel != null) countLabel.gameObject.SetActive(true);
        yield return new WaitForSeconds(0.5f);
        if (flashObject != null) flashObject.gameObject.SetActive(false);
        if (TableCounterLabel.Instance != null) TableCounterLabel.Instance.Hide();
    }
}
