using System.Collections.Generic;
using TavroEngine;

public enum PopupPosition
{
    Auto = 0,
    Above = 1,
    Below = 2,
}

/// A drop-down list of strings, built from an atlas and a font when its
/// collider is clicked: a background, a highlight bar and a label per item.
/// Hover moves the highlight, a press or the arrow keys select, Escape or
/// losing the selection closes it. The selection is shown on a label and
/// sent by name to a receiver.
public class PopupList : MonoBehaviour
{
    public const string kDefaultMessage = "OnPopupChanged";
    const string kListName = "Popup List";
    const float kAnimationSeconds = 0.15f;

    public SpriteAtlas atlas;
    public BitmapFont font;
    public TextLabelWidget selectionLabel;
    public string backgroundSpriteName;
    public string highlightSpriteName;
    public List<string> items = new List<string>();
    public GameObject messageTarget;
    public string messageName = kDefaultMessage;
    public string selection;
    WidgetPanel ownerPanel;
    GameObject listRoot;
    SpriteWidget listBackground;
    SpriteWidget listHighlight;
    TextLabelWidget highlightedLabel;
    readonly List<TextLabelWidget> itemLabels = new List<TextLabelWidget>();
    public PopupPosition position = PopupPosition.Auto;
    public Vector2 itemSpacing = new Vector2(4f, 4f);
    public float labelScale = 1f;
    public Color backgroundColor = Color.white;
    public Color highlightColor = new Color(152f / 255f, 1f, 0.2f, 1f);
    public bool animated = true;
    public bool localized;
    float backgroundTopBorder;

    public bool IsOpen { get { return listRoot != null; } }

    public GameObject ListRoot { get { return listRoot; } }
    public SpriteWidget ListHighlight { get { return listHighlight; } }
    public SpriteWidget ListBackground { get { return listBackground; } }
    public TextLabelWidget HighlightedLabel { get { return highlightedLabel; } }
    public List<TextLabelWidget> ItemLabels { get { return itemLabels; } }

    public string Selection
    {
        get { return selection; }
        set
        {
            selection = value;
            if (selectionLabel != null)
                selectionLabel.SetText(Shown(value));
            if (messageTarget != null && !string.IsNullOrEmpty(messageName) && Application.isPlaying)
                messageTarget.SendMessage(messageName, selection, SendMessageOptions.DontRequireReceiver);
        }
    }

    string Shown(string s)
    {
        if (localized && s != null)
        {
            StringLookup lookup = StringLookup.Instance;
            if (lookup != null)
                return lookup.Translate(s);
        }
        return s;
    }

    bool CanNavigateByKeys
    {
        get
        {
            KeyNavigation nav = GetComponent<KeyNavigation>();
            return nav == null || !nav.enabled;
        }
    }

    void SetKeyNavigationBlocked(bool blocked)
    {
        KeyNavigation nav = GetComponent<KeyNavigation>();
        if (nav != null)
            nav.enabled = !blocked;
    }

    void Start()
    {
        if (string.IsNullOrEmpty(selection))
        {
            if (items.Count > 0)
                Selection = items[0];
        }
        else
        {
            string s = selection;
            selection = null;
            Selection = s;
        }
    }

    void NotifyLanguageChanged(StringLookup lookup)
    {
        if (localized && selectionLabel != null && lookup != null)
            selectionLabel.SetText(lookup.Translate(selection));
    }

    void NotifyClick() { OpenList(); }

    void NotifySelect(bool selected) { CloseList(selected); }

    void NotifyKey(KeyCode key)
    {
        if (!enabled || !gameObject.activeInHierarchy || !CanNavigateByKeys)
            return;
        int i = itemLabels.IndexOf(highlightedLabel);
        if (key == KeyCode.UpArrow)
        {
            if (i > 0)
                SelectItem(itemLabels[i - 1], false);
        }
        else if (key == KeyCode.DownArrow)
        {
            if (i + 1 < itemLabels.Count)
                SelectItem(itemLabels[i + 1], false);
        }
        else if (key == KeyCode.Escape)
        {
            CloseList(false);
        }
    }

    public void OpenList()
    {
        // A font without glyph data has no line height: the rows' colliders
        // would be sized by dividing by it.
        if (listRoot != null || atlas == null || font == null || font.Size <= 0 || items.Count <= 1)
        {
            CloseList(false);
            return;
        }
        itemLabels.Clear();
        SetKeyNavigationBlocked(true);
        Transform own = transform;
        if (ownerPanel == null)
            ownerPanel = WidgetPanel.FindFor(own, true);
        Bounds b = KitTools.GetRelativeWidgetBounds(own.parent, own);

        listRoot = new GameObject(kListName);
        listRoot.layer = gameObject.layer;
        Transform rootTransform = listRoot.transform;
        rootTransform.parent = own.parent;
        rootTransform.localPosition = b.min;
        rootTransform.localRotation = Quaternion.identity;
        rootTransform.localScale = Vector3.one;

        listBackground = KitTools.CreateSprite(listRoot, atlas, backgroundSpriteName);
        listBackground.SetPivot(WidgetPivot.TopLeft);
        listBackground.SetDepth(KitTools.NextDepth(ownerPanel.gameObject));
        listBackground.SetColor(backgroundColor);
        Vector4 bb = listBackground.BorderSize();
        backgroundTopBorder = bb.y;
        listBackground.CachedTransform().localPosition = new Vector3(0f, bb.y, 0.1f);

        listHighlight = KitTools.CreateSprite(listRoot, atlas, highlightSpriteName);
        listHighlight.SetPivot(WidgetPivot.TopLeft);
        listHighlight.SetColor(highlightColor);
        AtlasSprite hs = listHighlight.Sprite;
        float ht = hs != null ? hs.innerRect.y - hs.frameRect.y : 0f;
        float hl = hs != null ? hs.innerRect.x - hs.frameRect.x : 0f;

        float fh = font.Size * labelScale;
        float w = 0f;
        float y = -itemSpacing.y;
        List<TextLabelWidget> made = new List<TextLabelWidget>();
        for (int i = 0; i < items.Count; i++)
        {
            string s = items[i];
            TextLabelWidget label = KitTools.CreateWidget<TextLabelWidget>(listRoot);
            label.SetPivot(WidgetPivot.TopLeft);
            label.Font = font;
            label.SetText(Shown(s));
            if (selectionLabel != null)
            {
                label.SetFirstColor(selectionLabel.FirstColor);
                label.SetSecondColor(selectionLabel.SecondColor);
            }
            Transform t = label.CachedTransform();
            t.localPosition = new Vector3(bb.x, y, 0f);
            label.SnapToPixels();
            if (labelScale != 1f)
                t.localScale = t.localScale * labelScale;
            made.Add(label);
            y -= fh;
            y -= itemSpacing.y;
            w = Mathf.Max(w, label.UnitSize().x * fh);
            WidgetEventRelay relay = WidgetEventRelay.ForObject(label.gameObject);
            relay.hoverHandler = OnItemHover;
            relay.pressHandler = OnItemPress;
            relay.parameter = s;
            if (s == selection)
                HighlightItem(label, true);
            itemLabels.Add(label);
        }
        for (int i = 0; i < made.Count; i++)
        {
            BoxCollider box = KitTools.FitBoxCollider(made[i].gameObject);
            Vector3 c = box.center;
            box.center = new Vector3(w * 0.5f / fh, -0.5f, c.z);
            box.size = new Vector3(w / fh, (fh + itemSpacing.y) / fh, 1f);
        }
        w += bb.x;
        y -= bb.y;
        listBackground.CachedTransform().localScale = new Vector3(w, -y + bb.y, 1f);
        listHighlight.CachedTransform().localScale = new Vector3(w - 2f * bb.x + 2f * hl, fh + 2f * ht, 1f);

        bool above = position == PopupPosition.Above;
        if (position == PopupPosition.Auto)
        {
            UICamera cam = UICamera.EventCameraForLayer(gameObject.layer);
            if (cam != null && cam.OwnCamera() != null)
                above = cam.OwnCamera().WorldToViewportPoint(own.position).y < 0.5f;
        }
        if (animated)
        {
            float bottom = y + fh;
            AnimateItem(listHighlight, above, bottom);
            for (int i = 0; i < made.Count; i++)
                AnimateItem(made[i], above, bottom);
            FadeIn(listBackground);
            GrowIn(listBackground, above, bottom);
        }
        if (above)
            rootTransform.localPosition = new Vector3(b.min.x, b.max.y - y - bb.y, b.min.z);
    }

    public void HighlightItem(TextLabelWidget label, bool instant)
    {
        if (listHighlight == null || label == null)
            return;
        PositionTween moving = label.GetComponent<PositionTween>();
        if (moving != null && moving.enabled)
            return;
        highlightedLabel = label;
        AtlasSprite hs = listHighlight.Sprite;
        float hl = hs != null ? hs.innerRect.x - hs.frameRect.x : 0f;
        float ht = hs != null ? hs.innerRect.y - hs.frameRect.y : 0f;
        Vector3 target = label.CachedTransform().localPosition + new Vector3(-hl, ht, 0f);
        if (instant || !animated)
            listHighlight.CachedTransform().localPosition = target;
        else
            PositionTween.StartOn(listHighlight.gameObject, 0.1f, target).easing = TweenEasing.EaseOut;
    }

    public void OnItemHover(GameObject go, bool over)
    {
        if (over)
            HighlightItem(go.GetComponent<TextLabelWidget>(), false);
    }

    public void OnItemPress(GameObject go, bool pressed)
    {
        if (pressed)
            SelectItem(go.GetComponent<TextLabelWidget>(), true);
    }

    public void SelectItem(TextLabelWidget label, bool instant)
    {
        if (label == null)
            return;
        HighlightItem(label, instant);
        WidgetEventRelay relay = label.GetComponent<WidgetEventRelay>();
        Selection = relay != null ? relay.parameter as string : null;
        EventSoundTrigger[] sounds = GetComponents<EventSoundTrigger>();
        for (int i = 0; i < sounds.Length; i++)
        {
            if (sounds[i].trigger == SoundTrigger.OnClick)
                KitTools.PlayClip(sounds[i].clip, sounds[i].volume);
        }
    }

    public void CloseList(bool selected)
    {
        if (selected || listRoot == null)
            return;
        itemLabels.Clear();
        SetKeyNavigationBlocked(false);
        if (animated)
        {
            UIWidget[] widgets = listRoot.GetComponentsInTree<UIWidget>();
            for (int i = 0; i < widgets.Length; i++)
            {
                Color c = widgets[i].color;
                c.a = 0f;
                ColourTween.StartOn(widgets[i].gameObject, kAnimationSeconds, c).easing = TweenEasing.EaseOut;
            }
            Collider[] colliders = listRoot.GetComponentsInTree<Collider>();
            for (int i = 0; i < colliders.Length; i++)
                colliders[i].enabled = false;
            UpdateManager.ScheduleDestroy(listRoot, kAnimationSeconds);
        }
        else
        {
            KitTools.DestroyObject(listRoot);
        }
        listBackground = null;
        listHighlight = null;
        listRoot = null;
    }

    public void FadeIn(UIWidget w)
    {
        Color c = w.color;
        w.SetColor(new Color(c.r, c.g, c.b, 0f));
        ColourTween.StartOn(w.gameObject, kAnimationSeconds, c).easing = TweenEasing.EaseOut;
    }

    public void SlideIn(UIWidget w, bool above, float bottom)
    {
        Transform t = w.CachedTransform();
        Vector3 p = t.localPosition;
        t.localPosition = new Vector3(p.x, above ? bottom : 0f, p.z);
        PositionTween.StartOn(w.gameObject, kAnimationSeconds, p).easing = TweenEasing.EaseOut;
    }

    public void GrowIn(UIWidget w, bool above, float bottom)
    {
        float m = font.Size * labelScale + 2f * backgroundTopBorder;
        Transform t = w.CachedTransform();
        Vector3 s = t.localScale;
        t.localScale = new Vector3(s.x, m, s.z);
        ScaleTween.StartOn(w.gameObject, kAnimationSeconds, s).easing = TweenEasing.EaseOut;
        if (above)
        {
            Vector3 p = t.localPosition;
            t.localPosition = new Vector3(p.x, p.y - s.y + m, p.z);
            PositionTween.StartOn(w.gameObject, kAnimationSeconds, p).easing = TweenEasing.EaseOut;
        }
    }

    public void AnimateItem(UIWidget w, bool above, float bottom)
    {
        FadeIn(w);
        SlideIn(w, above, bottom);
    }
}
