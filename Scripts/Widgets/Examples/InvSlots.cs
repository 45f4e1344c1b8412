using System.Collections.Generic;
using System.Text;
using TavroEngine;
using Object = TavroEngine.Object;

/// A widget group (icon, background, label) that shows the item it observes,
/// lets the user pick it up by click or drag and drops the carried item into
/// itself on click or drop, swapping with what it held. One item is carried
/// at a time, shared by every slot.
public abstract class InvSlotBase : MonoBehaviour
{
    public SpriteWidget icon;
    public UIWidget background;
    public TextLabelWidget label;
    public AudioClip pickUpClip;
    public AudioClip dropClip;
    public AudioClip refuseClip;
    InvItem shownItem;
    string labelText = "";

    /// The item on the cursor, in no slot while it is carried.
    public static InvItem draggedItem;

    public abstract InvItem Replace(InvItem item);

    public abstract InvItem ObservedItem();

    public InvItem ShownItem { get { return shownItem; } }

    /// The sound this slot played last (grab, place or refusal).
    public AudioClip LastSound { get { return lastSound; } }

    AudioClip lastSound;

    void PlaySound(AudioClip clip)
    {
        lastSound = clip;
        KitTools.PlayClip(clip);
    }

    void NotifyTooltip(bool show) { InvItemTooltip.ShowItem(show ? shownItem : null); }

    void NotifyClick()
    {
        if (draggedItem != null)
        {
            NotifyDrop(null);
        }
        else if (shownItem != null)
        {
            draggedItem = Replace(null);
            if (draggedItem != null)
                PlaySound(pickUpClip);
            UpdateCursor();
        }
    }

    void NotifyDrag(Vector2 delta)
    {
        if (draggedItem == null && shownItem != null)
        {
            draggedItem = Replace(null);
            PlaySound(pickUpClip);
            UpdateCursor();
        }
    }

    void NotifyDrop(GameObject go)
    {
        InvItem carried = draggedItem;
        InvItem result = Replace(carried);
        if (result == carried)
            PlaySound(refuseClip);
        else if (result != null)
            PlaySound(pickUpClip);
        else
            PlaySound(dropClip);
        draggedItem = result;
        UpdateCursor();
    }

    public void UpdateCursor()
    {
        InvItemTemplate t = draggedItem != null ? draggedItem.Template() : null;
        if (t != null)
            InvDragCursor.Set(t.pictureAtlas, t.pictureName);
        else
            InvDragCursor.Clear();
    }

    void Update()
    {
        InvItem i = ObservedItem();
        if (i == shownItem)
            return;
        shownItem = i;
        InvItemTemplate template = i != null ? i.Template() : null;
        if (label != null)
        {
            if (string.IsNullOrEmpty(labelText))
                labelText = label.Text;
            string name = i != null ? i.Name() : null;
            label.SetText(name != null ? name : labelText);
        }
        if (icon != null)
        {
            if (template == null || template.pictureAtlas == null)
            {
                icon.enabled = false;
            }
            else
            {
                icon.SetAtlas(template.pictureAtlas);
                icon.SetSource(template.pictureName);
                icon.enabled = true;
                icon.SnapToPixels();
            }
        }
        if (background != null)
            background.SetColor(i != null ? i.Color() : Color.white);
    }
}

/// A slot that shows and changes one slot of a character's equipment rack.
public class InvWornSlot : InvSlotBase
{
    public InvEquipmentRack equipment;
    public InvSlotKind slot;

    public override InvItem ObservedItem() { return equipment != null ? equipment.GetItem(slot) : null; }

    public override InvItem Replace(InvItem item) { return equipment != null ? equipment.Replace(slot, item) : item; }
}

/// A slot that shows and changes one cell of a storage grid.
public class InvGridSlot : InvSlotBase
{
    public InvStorageGrid storage;
    public int slot;

    public override InvItem ObservedItem() { return storage != null ? storage.GetItem(slot) : null; }

    public override InvItem Replace(InvItem item) { return storage != null ? storage.Replace(slot, item) : item; }
}

/// A bag of item cells laid out at start as a grid of slot copies.
public class InvStorageGrid : MonoBehaviour
{
    public GameObject slotPrefab;
    public UIWidget background;
    List<InvItem> items = new List<InvItem>();
    public int slotLimit = 8;
    public int rowLimit = 4;
    public int columnLimit = 4;
    public int spacing = 128;
    public int padding = 10;

    public List<InvItem> Items()
    {
        while (items.Count < slotLimit)
            items.Add(null);
        return items;
    }

    /// The item in a cell; none for a cell outside the grid.
    public InvItem GetItem(int k)
    {
        List<InvItem> list = Items();
        return k >= 0 && k < list.Count ? list[k] : null;
    }

    /// Puts the item into the cell and returns what was there; a cell
    /// outside the grid hands the item back.
    public InvItem Replace(int k, InvItem item)
    {
        if (k >= 0 && k < slotLimit)
        {
            List<InvItem> list = Items();
            InvItem previous = list[k];
            list[k] = item;
            return previous;
        }
        return item;
    }

    void Start()
    {
        if (slotPrefab == null)
            return;
        int count = 0;
        Bounds bounds = new Bounds(Vector3.zero, Vector3.zero);
        Transform own = transform;
        bool full = false;
        for (int y = 0; y < rowLimit && !full; y++)
        {
            for (int x = 0; x < columnLimit; x++)
            {
                GameObject copy = Object.CloneChecked(slotPrefab) as GameObject;
                if (copy != null)
                {
                    Transform t = copy.transform;
                    t.parent = own;
                    t.localPosition = new Vector3(padding + (x + 0.5f) * spacing, -padding - (y + 0.5f) * spacing, 0f);
                    t.localRotation = Quaternion.identity;
                    t.localScale = Vector3.one;
                    InvGridSlot cell = copy.GetComponent<InvGridSlot>();
                    if (cell != null)
                    {
                        cell.storage = this;
                        cell.slot = count;
                    }
                }
                // In floats: the scene's spacing and padding multiplied in ints
                // wrapped round for a large grid and shrank the background.
                bounds.GrowToInclude(new Vector3(padding * 2f + (x + 1f) * spacing, -padding * 2f - (y + 1f) * spacing, 0f));
                if (++count >= slotLimit)
                {
                    full = true;
                    break;
                }
            }
        }
        if (background != null)
            background.transform.localScale = bounds.size;
    }
}

/// The sprite that follows the pointer, showing the carried item's icon.
public class InvDragCursor : MonoBehaviour
{
    public const int kCursorDepth = 100;

    public Camera interfaceCamera;
    Transform ownTransform;
    SpriteWidget sprite;
    SpriteAtlas defaultAtlas;
    string defaultSpriteName;

    public static InvDragCursor instance;

    public SpriteWidget Sprite { get { return sprite; } }

    void Awake() { instance = this; }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        ownTransform = transform;
        sprite = GetComponent<SpriteWidget>();
        if (sprite == null)
        {
            SpriteWidget[] below = GetComponentsInTree<SpriteWidget>();
            sprite = below.Length > 0 ? below[0] : null;
        }
        if (sprite != null)
        {
            defaultAtlas = sprite.Atlas;
            defaultSpriteName = sprite.SpriteName;
            sprite.SetDepth(kCursorDepth);
        }
        if (interfaceCamera == null)
            interfaceCamera = KitTools.CameraForLayer(gameObject.layer);
    }

    void Update()
    {
        if (sprite == null || sprite.Atlas == null)
            return;
        if (ownTransform == null)
            ownTransform = transform;
        Vector3 p = Input.mousePosition;
        if (interfaceCamera != null)
        {
            p.x = Mathf.ClampToUnit(p.x / Screen.width);
            p.y = Mathf.ClampToUnit(p.y / Screen.height);
            // The cursor stays at its own depth before the camera: on the
            // camera's own plane it would lie outside the view and pull its
            // panel's draw call in front of everything else.
            p.z = interfaceCamera.WorldToViewportPoint(ownTransform.position).z;
            ownTransform.position = interfaceCamera.ViewportToWorldPoint(p);
            if (interfaceCamera.orthographic)
                ownTransform.localPosition = KitUtil.HalfPixelShift(ownTransform.localPosition, ownTransform.localScale);
        }
        else
        {
            p.x -= Screen.width * 0.5f;
            p.y -= Screen.height * 0.5f;
            ownTransform.localPosition = KitUtil.HalfPixelShift(p, ownTransform.localScale);
        }
    }

    public static void Set(SpriteAtlas atlas, string spriteName)
    {
        InvDragCursor c = instance;
        if (c == null || c.sprite == null)
            return;
        c.sprite.SetAtlas(atlas);
        c.sprite.SetSource(spriteName);
        c.sprite.SnapToPixels();
        c.Update();
    }

    public static void Clear()
    {
        InvDragCursor c = instance;
        if (c != null)
            Set(c.defaultAtlas, c.defaultSpriteName);
    }
}

/// The box that fades in beside the pointer with an item's name, level, slot
/// and stats, pushed back on screen at the right and bottom edges.
public class InvItemTooltip : MonoBehaviour
{
    // The name line in the item's quality colour, then the level and slot,
    // one line per stat and the description in grey.
    const string kNameOpen = "[";
    const string kNameColorEnd = "]";
    const string kNameClose = "[-]\n";
    const string kLevelOpen = "Level ";
    const string kNegative = "\n[FF0000]";
    const string kPositive = "\n[00FF00]";
    const string kPercent = "%";
    const string kStatClose = "[-]";
    const string kDescription = "\n[FF9900]";

    public Camera interfaceCamera;
    public TextLabelWidget text;
    public UIWidget background;
    Transform ownTransform;
    UIWidget[] widgets;
    public float fadeInRate = 10f;
    public bool scaleOnShow = true;
    float targetAlpha;
    float currentAlpha;
    Vector3 restPosition;
    Vector3 boxSize;

    public static InvItemTooltip instance;

    public float TargetAlpha { get { return targetAlpha; } }
    public float CurrentAlpha { get { return currentAlpha; } }
    public Vector3 RestPosition { get { return restPosition; } }
    public Vector3 BoxSize { get { return boxSize; } }

    void Awake() { instance = this; }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        ownTransform = transform;
        widgets = GetComponentsInTree<UIWidget>();
        restPosition = ownTransform.localPosition;
        boxSize = ownTransform.localScale;
        if (interfaceCamera == null)
            interfaceCamera = KitTools.CameraForLayer(gameObject.layer);
        SetAlpha(0f);
    }

    public void SetAlpha(float a)
    {
        if (widgets == null)
            return;
        foreach (UIWidget w in widgets)
        {
            if (w == null)
                continue;
            Color c = w.GetColor();
            c.a = a;
            w.SetColor(c);
        }
    }

    void Update()
    {
        if (currentAlpha == targetAlpha)
            return;
        currentAlpha = Mathf.Lerp(currentAlpha, targetAlpha, Time.deltaTime * fadeInRate);
        if (Mathf.Abs(currentAlpha - targetAlpha) < 0.001f)
            currentAlpha = targetAlpha;
        SetAlpha(currentAlpha * currentAlpha);
        if (scaleOnShow && ownTransform != null)
        {
            Vector3 offset = boxSize * 0.25f;
            offset.y = -offset.y;
            ownTransform.localScale = Vector3.one * (1.5f - currentAlpha * 0.5f);
            ownTransform.localPosition = KitUtil.HalfPixelShift(
                Vector3.InterpolateClamped(restPosition - offset, restPosition, currentAlpha));
        }
    }

    public void ShowTooltipText(string t)
    {
        if (string.IsNullOrEmpty(t))
        {
            targetAlpha = 0f;
            return;
        }
        if (ownTransform == null)
            ownTransform = transform;
        targetAlpha = 1f;
        if (text != null)
            text.SetText(t);
        restPosition = Input.mousePosition;
        if (background != null && text != null && text.Font != null)
        {
            Transform lt = text.CachedTransform();
            Vector3 o = lt.localPosition;
            Vector3 s = lt.localScale;
            Vector2 size = text.Font.MeasureText(t, true);
            boxSize = new Vector3(size.x * s.x + 2f * o.x, size.y * s.y - 2f * o.y, 1f);
            background.transform.localScale = boxSize;
        }
        float width = Screen.width;
        float height = Screen.height;
        if (interfaceCamera != null)
        {
            restPosition.x = Mathf.ClampToUnit(restPosition.x / width);
            restPosition.y = Mathf.ClampToUnit(restPosition.y / height);
            Transform parent = ownTransform.parent;
            float parentScale = parent != null ? parent.lossyScale.y : 1f;
            float activeSize = parentScale != 0f ? interfaceCamera.orthographicSize / parentScale : 0f;
            // A camera of no size keeps the pointer's place instead of pushing it to infinity.
            float ratio = activeSize > 0f ? height * 0.5f / activeSize : 0f;
            float maxX = ratio * boxSize.x / width;
            float maxY = ratio * boxSize.y / height;
            restPosition.x = Mathf.Min(restPosition.x, 1f - maxX);
            restPosition.y = Mathf.Max(restPosition.y, maxY);
            // At its own depth before the camera, as the drag cursor.
            restPosition.z = interfaceCamera.WorldToViewportPoint(ownTransform.position).z;
            ownTransform.position = interfaceCamera.ViewportToWorldPoint(restPosition);
            restPosition = ownTransform.localPosition;
        }
        else
        {
            if (restPosition.x + boxSize.x > width)
                restPosition.x = width - boxSize.x;
            if (restPosition.y - boxSize.y < 0f)
                restPosition.y = boxSize.y;
            restPosition.x -= width * 0.5f;
            restPosition.y -= height * 0.5f;
        }
        ownTransform.localPosition = KitUtil.HalfPixelShift(restPosition);
    }

    public static void ShowText(string t)
    {
        if (instance != null)
            instance.ShowTooltipText(t);
    }

    /// The tooltip's text of an item, or null without an item or template.
    public static string DescribeItem(InvItem item)
    {
        InvItemTemplate t = item != null ? item.Template() : null;
        if (t == null)
            return null;
        StringBuilder b = new StringBuilder();
        b.Append(kNameOpen).Append(KitTools.FormatColorCode(item.Color())).Append(kNameColorEnd)
         .Append(item.Name()).Append(kNameClose);
        b.Append(kLevelOpen).Append(item.itemRank).Append(InvItem.kSeparator).Append(t.slot.ToString());
        foreach (InvStat s in item.SumStats())
        {
            if (s.amount == 0)
                continue;
            b.Append(s.amount < 0 ? kNegative : kPositive).Append(s.amount);
            if (s.modifier == InvStatModifier.Percent)
                b.Append(kPercent);
            b.Append(InvItem.kSeparator).Append(InvStat.KindName(s.kind)).Append(kStatClose);
        }
        if (!string.IsNullOrEmpty(t.description))
            b.Append(kDescription).Append(t.description);
        return b.ToString();
    }

    public static void ShowItem(InvItem item)
    {
        string described = DescribeItem(item);
        if (described != null)
            ShowText(described);
        else if (instance != null)
            instance.targetAlpha = 0f;
    }
}
