using System;
using TavroEngine;

/// The slide in and out of the lobby's reward popups: the first tween on the
/// popup's object brings it in, the second takes it out, and each tells the
/// popup by message when it has finished. A popup without its tweens (a bare
/// scene) finishes at once.
public static class PopupMotion
{
    public const string ShownMessage = "OnShowFinished";
    public const string HiddenMessage = "OnHideFinished";
    /// Replaced by the first number of a popup's text.
    public const string CommonPlaceholder = "{n}";
    /// Replaced by an amount with its unit name.
    public const string AmountPlaceholder = "{reward}";

    public static TweenBase[] Collect(GameObject popup)
    {
        TweenBase[] tweens = popup.GetComponents<TweenBase>();
        if (tweens.Length > 0) tweens[0].finishedMessage = ShownMessage;
        if (tweens.Length > 1) tweens[1].finishedMessage = HiddenMessage;
        // They rest until a show or a hide plays one of them: both playing
        // from the scene's start would pull the popup two ways at once.
        foreach (TweenBase tween in tweens) tween.enabled = false;
        return tweens;
    }

    public static void Animate(bool comeIn, GameObject popup, Behaviour popupBehaviour, TweenBase[] tweens,
                               Action shown, Action hidden)
    {
        if (comeIn)
        {
            if (popupBehaviour != null) popupBehaviour.enabled = true;
            popup.SetActiveRecursively(true);
        }
        int index = comeIn ? 0 : 1;
        TweenBase tween = tweens != null && tweens.Length > index ? tweens[index] : null;
        if (tween == null)
        {
            (comeIn ? shown : hidden)();
            return;
        }
        // The tween goes on from where it stands: a popup whose tween has
        // played before comes in (or goes) at once.
        tween.RefreshDirection();
        tween.Play(true);
    }

    /// Redraws the popup once it is in.
    public static void Refresh(Behaviour popupBehaviour)
    {
        if (popupBehaviour == null) return;
        popupBehaviour.enabled = false;
        popupBehaviour.enabled = true;
    }

    public static string Amount(long amount, int kind)
    {
        return amount.ToString(System.Globalization.CultureInfo.InvariantCulture) + TextTable.UnitName(kind);
    }

    public static TextLabelWidget Label(Component root, string name)
    {
        GameObject child = SceneLookup.Child(root, name);
        return child != null ? child.GetComponent<TextLabelWidget>() : null;
    }
}
