using TavroEngine;

/// The catalogue's tab buttons, a radio group of toggles: the tab of the
/// list the screen shows looks chosen. The screen sends the reset message
/// as it opens; a click on a tab moves the choice by itself.
public class CatalogTabGroup : MonoBehaviour
{
    public void ResetTabs()
    {
        for (int i = 0; i < CatalogScreen.TabCount; i++)
        {
            Transform tab = transform.Find(CatalogScreen.TabPrefix + (i + 1));
            CheckMarkToggle toggle = tab != null ? tab.GetComponent<CheckMarkToggle>() : null;
            if (toggle != null && CatalogScreen.TabList(i) == CatalogScreen.CurrentTab) toggle.SetChecked(true);
        }
    }
}
