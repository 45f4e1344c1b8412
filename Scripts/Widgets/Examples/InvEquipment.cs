using TavroEngine;
using Object = TavroEngine.Object;

/// The items a character wears, one per slot kind; each change swaps the
/// model attached to the character's mount points of that slot.
public class InvEquipmentRack : MonoBehaviour
{
    public const int kSlotCount = 8;
    const string kSlotRefused = "Can't equip \"";
    const string kSlotRefusedEnd = "\" because it doesn't specify a slot that can be worn";
    const string kUnknownItem = "Can't resolve the item with the identifier ";

    InvItem[] worn;
    InvMountPoint[] mountPoints;

    static bool IsWearable(InvSlotKind slot)
    {
        int k = (int)slot;
        return k >= 1 && k <= kSlotCount;
    }

    /// Puts the item into the slot and returns what was there; an item that
    /// does not fit the slot is handed back unchanged.
    public InvItem Replace(InvSlotKind slot, InvItem item)
    {
        InvItemTemplate template = item != null ? item.Template() : null;
        // Slot kinds come from scene data: anything but 1..8 is no wearable slot.
        if (!IsWearable(slot))
        {
            if (item != null)
                Debug.LogWarning(kSlotRefused + item.Name() + kSlotRefusedEnd);
            return item;
        }
        if (template != null && template.slot != slot)
            return item;
        if (worn == null)
            worn = new InvItem[kSlotCount];
        InvItem previous = worn[(int)slot - 1];
        worn[(int)slot - 1] = item;
        if (mountPoints == null)
            mountPoints = GetComponentsInTree<InvMountPoint>();
        foreach (InvMountPoint mount in mountPoints)
        {
            if (mount == null || mount.slot != slot)
                continue;
            GameObject copy = mount.Attach(template != null ? template.attachment : null);
            if (template != null && copy != null)
            {
                Renderer r = copy.renderer;
                if (r != null)
                {
                    Material m = r.material;
                    if (m != null)
                        m.SetPrimaryColor(template.color);
                }
            }
        }
        return previous;
    }

    public InvItem Equip(InvItem item)
    {
        if (item == null)
            return null;
        InvItemTemplate template = item.Template();
        if (template != null)
            return Replace(template.slot, item);
        Debug.LogWarning(kUnknownItem + item.Id());
        return item;
    }

    public InvItem Unequip(InvItem item)
    {
        if (item != null && item.Template() != null)
            return Replace(item.Template().slot, null);
        return item;
    }

    public InvItem UnequipSlot(InvSlotKind slot) { return Replace(slot, null); }

    public bool IsWearing(InvItem item)
    {
        if (worn == null)
            return false;
        foreach (InvItem i in worn)
        {
            if (i != null && ReferenceEquals(i, item))
                return true;
        }
        return false;
    }

    public bool IsWearingSlot(InvSlotKind slot)
    {
        if (worn == null)
            return false;
        foreach (InvItem i in worn)
        {
            if (i == null)
                continue;
            InvItemTemplate t = i.Template();
            if (t != null && t.slot == slot)
                return true;
        }
        return false;
    }

    public InvItem GetItem(InvSlotKind slot)
    {
        int k = (int)slot;
        if (k >= 1 && worn != null && k - 1 < worn.Length)
            return worn[k - 1];
        return null;
    }

    internal static void WarnUnknown(int id) { Debug.LogWarning(kUnknownItem + id); }
}

/// A place on a character where a worn item's model is attached, such as a
/// hand or the head.
public class InvMountPoint : MonoBehaviour
{
    GameObject currentPrefab;
    GameObject attachedInstance;
    public InvSlotKind slot;

    public GameObject AttachedInstance { get { return attachedInstance; } }

    /// Replaces the attached copy with one of the prefab (none removes it).
    public GameObject Attach(GameObject prefab)
    {
        if (ReferenceEquals(prefab, currentPrefab))
            return attachedInstance;
        currentPrefab = prefab;
        if (attachedInstance != null)
            Object.Destroy(attachedInstance);
        attachedInstance = null;
        if (prefab != null)
        {
            Transform t = transform;
            attachedInstance = Object.CloneChecked(prefab, t.position, t.rotation) as GameObject;
            if (attachedInstance != null)
            {
                Transform c = attachedInstance.transform;
                c.parent = t;
                c.localPosition = Vector3.zero;
                c.localRotation = Quaternion.identity;
                c.localScale = Vector3.one;
            }
        }
        return attachedInstance;
    }
}

/// Equips a fixed list of items at start, each with a random quality and
/// level, then removes itself.
public class InvEquipListed : MonoBehaviour
{
    public int[] itemIds;

    void Start()
    {
        if (itemIds != null && itemIds.Length > 0)
        {
            InvEquipmentRack rack = GetComponent<InvEquipmentRack>();
            if (rack == null)
                rack = gameObject.AddComponent<InvEquipmentRack>();
            foreach (int id in itemIds)
            {
                InvItemTemplate template = InvItemCatalog.FindItem(id);
                if (template != null)
                {
                    InvItem item = new InvItem(id, template);
                    item.quality = (InvQuality)Random.Range(0, 12);
                    item.itemRank = KitTools.RandomInclusive(template.lowestLevel, template.highestLevel);
                    rack.Equip(item);
                }
                else
                {
                    InvEquipmentRack.WarnUnknown(id);
                }
            }
        }
        Object.Destroy(this);
    }
}

/// Equips one random item of the first catalogue, when clicked.
public class InvEquipRandom : MonoBehaviour
{
    public InvEquipmentRack equipment;

    public void EquipRandom()
    {
        if (equipment == null)
            return;
        InvItemCatalog[] catalogs = InvItemCatalog.All();
        if (catalogs.Length == 0 || catalogs[0] == null)
            return;
        InvItemCatalog first = catalogs[0];
        if (first.items == null || first.items.Count == 0)
            return;
        int index = Random.Range(0, first.items.Count);
        InvItemTemplate template = first.items[index];
        InvItem item = new InvItem(index, template);
        item.quality = (InvQuality)Random.Range(0, 12);
        if (template != null)
            item.itemRank = KitTools.RandomInclusive(template.lowestLevel, template.highestLevel);
        equipment.Equip(item);
    }

    void NotifyClick() { EquipRandom(); }
}
