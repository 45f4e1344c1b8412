using TavroEngine;

/// One cell of the catalogue screen: the item's picture (its name while the
/// picture is missing) and its price; a click opens the item.
public class CatalogCell : MonoBehaviour
{
    public UIWidget picture;
    public TextLabelWidget priceLabel;
    public TextLabelWidget nameLabel;
    public Material defaultMaterial;
    public CatalogItem item;
    bool subscribed;
    /// The picture's own copy of the default material, the only material
    /// the cell draws into: a picture that draws from a shared atlas has
    /// none, and the atlas is never written.
    Material ownMaterial;

    void Awake()
    {
        if (picture == null) picture = ScreenParts.Part<UIWidget>(transform, "Picture");
        if (priceLabel == null) priceLabel = ScreenParts.Label(transform, "Price");
        if (nameLabel == null) nameLabel = ScreenParts.Label(transform, "Name");
        if (defaultMaterial == null && picture != null && picture.OwnsMaterial()) defaultMaterial = picture.GetMaterial();
        ScreenParts.Relay(gameObject).clickHandler = go => OnClicked();
    }

    void OnDestroy()
    {
        if (subscribed) DownloadHelper.IconLoaded -= OnIconLoaded;
    }

    public void SetItem(CatalogItem shown)
    {
        if (shown != null && shown == item) return;
        item = shown;
        if (shown != null) DownloadHelper.RequestIcon(shown);
        Redraw();
    }

    void Redraw()
    {
        if (!subscribed)
        {
            DownloadHelper.IconLoaded += OnIconLoaded;
            if (picture != null && defaultMaterial != null && picture.OwnsMaterial())
            {
                ownMaterial = new Material(defaultMaterial);
                picture.SetMaterial(ownMaterial);
            }
            subscribed = true;
        }
        if (item == null)
        {
            gameObject.SetActiveRecursively(false);
            return;
        }
        gameObject.SetActiveRecursively(true);
        ScreenParts.SetText(priceLabel, DownloadHelper.PriceText(item));
        if (item.icon != null)
        {
            ScreenParts.SetText(nameLabel, "");
            Draw(item.icon);
        }
        else
        {
            ScreenParts.SetText(nameLabel, item.name);
            Draw(defaultMaterial != null ? defaultMaterial.mainTexture : null);
        }
    }

    void Draw(Texture texture)
    {
        if (ownMaterial == null || picture == null) return;
        ownMaterial.mainTexture = texture;
        picture.FlagChanged();
    }

    void OnIconLoaded(CatalogItem loaded)
    {
        if (loaded != item || item == null) return;
        ScreenParts.SetText(nameLabel, "");
        Draw(item.icon);
    }

    public void OnClicked()
    {
        if (item == null) return;
        if (item.paymentKind == 4) ServerItemScreen.ShowItem(item);
        else ItemDetailScreen.ShowItem(item);
    }
}
