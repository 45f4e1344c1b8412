using System.Collections.Generic;
using TavroEngine;
using Object = TavroEngine.Object;

/// The base of every screen and dialog outside the table: registered by its
/// object's name, shown and hidden as one of its group, with an optional
/// transition and a view (the panel that draws it) switched with it.
public class ScreenBase : MonoBehaviour
{
    public const string DuplicateScreenPrefix = "ScreenBase: a second screen named \"";
    public const string DuplicateScreenSuffix = "\" is not registered";
    public const string DuplicateElementPrefix = "ScreenBase: a second element named \"";
    public const string DuplicateElementSuffix = "\" is skipped";

    /// Screens by the names of their objects. It only grows: a destroyed
    /// screen stays and reads as null.
    public static readonly Dictionary<string, ScreenBase> Screens = new Dictionary<string, ScreenBase>();

    public Dictionary<string, ScreenElement> elements = new Dictionary<string, ScreenElement>();
    /// Screens whose group is the same object show one at a time.
    public GameObject group;
    /// Names the group's object when group is left empty.
    public string groupName = "";
    public ScreenTransition transition;
    public WidgetPanel view;
    public bool isShown;

    protected virtual void Awake()
    {
        string name = gameObject.name;
        ScreenBase registered;
        // A level loaded again brings its screens back: the entry of a
        // destroyed one is taken over, or they could never be shown by name.
        if (Screens.TryGetValue(name, out registered) && registered != null)
            Debug.LogError(DuplicateScreenPrefix + name + DuplicateScreenSuffix);
        else
            Screens[name] = this;
        if (group == null && groupName != "")
            group = SceneLookup.Find(groupName);
        transition = GetComponent<ScreenTransition>();
        view = GetComponent<WidgetPanel>();
        // Active descendants only, in the engine's component order.
        foreach (ScreenElement element in gameObject.GetComponentsInTree<ScreenElement>(false))
        {
            string elementName = element.gameObject.name;
            if (elements.ContainsKey(elementName))
            {
                Debug.LogError(DuplicateElementPrefix + elementName + DuplicateElementSuffix);
                continue;
            }
            element.owner = this;
            elements.Add(elementName, element);
        }
        ScreenParts.FitControlColliders(gameObject);
        OnScreenInit();
    }

    /// The screen registered under the name, or null when none is or it was destroyed.
    public static ScreenBase Find(string name)
    {
        ScreenBase screen;
        return Screens.TryGetValue(name, out screen) && screen != null ? screen : null;
    }

    public static void SetScreenVisible(string name, bool show)
    {
        ScreenBase screen = Find(name);
        if (screen != null)
            screen.ApplyVisibility(show, show);
    }

    public virtual void ApplyVisibility(bool show, bool companion)
    {
        if (show && group != null)
        {
            // A copy: an override may show or register other screens.
            foreach (ScreenBase other in new List<ScreenBase>(Screens.Values))
            {
                if (other != null && other != this && other.group != null && other.group == group)
                    other.ApplyVisibility(false, companion);
            }
        }
        GameObject go = gameObject;
        if (isShown == show && go.active == show)
            return;
        isShown = show;
        if (transition == null)
        {
            go.SetActiveRecursively(isShown);
            if (view != null && view.enabled != show)
                view.enabled = show;
        }
        else if (show)
        {
            go.SetActiveRecursively(true);
            if (view != null) view.enabled = true;
            transition.Play(true);
        }
        else
        {
            // The transition deactivates the object when its backward play ends.
            transition.Play(false);
        }
    }

    protected virtual void OnScreenInit() { }

    /// The object's child at the path under this screen, or null.
    protected GameObject FindChild(string path)
    {
        Transform child = transform.Find(path);
        return child != null ? child.gameObject : null;
    }

    /// Finds the button under this screen and makes its clicks call the handler.
    protected GameObject WireButton(string path, RelayHandler onClick)
    {
        GameObject button = FindChild(path);
        if (button != null)
            ScreenParts.Relay(button).clickHandler = onClick;
        else
            Debug.LogError("ScreenBase: " + gameObject.name + " has no button \"" + path + "\"");
        return button;
    }
}
