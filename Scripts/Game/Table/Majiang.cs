using System;
using System.Collections;
using TavroEngine;

public delegate void TileHandler(Majiang tile);

/// The script on every tile of the table: its code and face, whether it is
/// shown, laid down or raised, its smooth moves, and the pointer entry points
/// that raise the six static tile events.
public class Majiang : MonoBehaviour, IRuleTile
{
    public static readonly Vector3 LaidDownAngles = new Vector3(0f, 0f, -90f);
    public static readonly Vector3 StandingAngles = new Vector3(0f, -180f, 90f);
    public static readonly Vector3 RaisedOffset = new Vector3(0f, 0f, -0.06f);

    public Renderer faceRenderer;
    public GameObject marker;
    public Collider tileCollider;
    public byte code;
    public byte ownerSeat;
    public int sortGroup;
    public bool selectable;
    public bool isChoiceTile;
    /// A value the areas and panels keep on the tile; a choice tile of the
    /// hand panel holds the index of the offer it shows.
    public int stateValue;
    public bool shown;
    public bool homeSaved;
    public Vector3 homePosition;

    static TileHandler discardRequested;
    static TileHandler choiceClicked;
    static TileHandler tileRaised;
    static TileHandler choiceEntered;
    static TileHandler tileLowered;
    static TileHandler choiceExited;

    // The casts reject a combined delegate of another type, as the platform does.
    public static event TileHandler DiscardRequested
    {
        add { discardRequested = (TileHandler)Delegate.Combine(discardRequested, value); }
        remove { discardRequested = (TileHandler)Delegate.Remove(discardRequested, value); }
    }

    public static event TileHandler ChoiceClicked
    {
        add { choiceClicked = (TileHandler)Delegate.Combine(choiceClicked, value); }
        remove { choiceClicked = (TileHandler)Delegate.Remove(choiceClicked, value); }
    }

    public static event TileHandler TileRaised
    {
        add { tileRaised = (TileHandler)Delegate.Combine(tileRaised, value); }
        remove { tileRaised = (TileHandler)Delegate.Remove(tileRaised, value); }
    }

    public static event TileHandler ChoiceEntered
    {
        add { choiceEntered = (TileHandler)Delegate.Combine(choiceEntered, value); }
        remove { choiceEntered = (TileHandler)Delegate.Remove(choiceEntered, value); }
    }

    public static event TileHandler TileLowered
    {
        add { tileLowered = (TileHandler)Delegate.Combine(tileLowered, value); }
        remove { tileLowered = (TileHandler)Delegate.Remove(tileLowered, value); }
    }

    public static event TileHandler ChoiceExited
    {
        add { choiceExited = (TileHandler)Delegate.Combine(choiceExited, value); }
        remove { choiceExited = (TileHandler)Delegate.Remove(choiceExited, value); }
    }

    public byte GetCode() { return code; }
    public byte GetOwnerSeat() { return ownerSeat; }
    public void SetOwnerSeat(byte seat) { ownerSeat = seat; }
    public bool IsSelectable() { return selectable; }
    public bool IsShown() { return shown; }
    public Vector3 GetHomePosition() { return homePosition; }

    public static int SortGroupOf(byte code)
    {
        if (code < 8) return 7;
        if (code < 19) return 6;
        if (code < 30) return 5;
        if (code < 41) return 4;
        return 1;
    }

    public void UpdateSortGroup() { sortGroup = SortGroupOf(code); }

    public void SetSelectable(bool s)
    {
        selectable = s;
        if (tileCollider != null) tileCollider.enabled = s;
    }

    public void SetCode(byte c)
    {
        code = c;
        UpdateSortGroup();
        if (faceRenderer != null)
            faceRenderer.material.mainTexture = TableResourceLoader.GetTileTexture(c, false);
    }

    public void SetStateValue(int v)
    {
        if (stateValue != v) stateValue = v;
    }

    public void SetLaidDown(bool down)
    {
        if (faceRenderer != null)
            faceRenderer.transform.localEulerAngles = down ? LaidDownAngles : StandingAngles;
    }

    public void SetRaised(bool raised)
    {
        if (faceRenderer != null)
            faceRenderer.transform.localPosition = raised ? RaisedOffset : Vector3.zero;
    }

    public void SetShown(bool v)
    {
        shown = v;
        if (gameObject.activeSelf == v) return;
        if (v)
        {
            gameObject.SetActive(true);
            if (faceRenderer != null) faceRenderer.gameObject.SetActive(true);
        }
        else
        {
            SetRaised(false);
            gameObject.SetActiveRecursively(false);
        }
    }

    public void ShowOnHandLayer(bool b)
    {
        if (!b) return;
        SetShown(true);
        TableSceneUtil.SetLayerRecursively(transform, true);
    }

    public void ShowOnTableLayer(bool b)
    {
        if (!b) return;
        SetShown(true);
        TableSceneUtil.SetLayerRecursively(transform, false);
    }

    public void SetHomePosition(Vector3 p)
    {
        if (homeSaved) return;
        homePosition = p;
        homeSaved = true;
    }

    public void SetMarkerShown(bool b)
    {
        if (marker != null && marker.activeSelf != b) marker.SetActiveRecursively(b);
    }

    public void ResetTile()
    {
        transform.localPosition = homePosition;
        transform.localScale = Vector3.one;
        Transform parent = transform.parent;
        transform.rotation = parent != null ? parent.rotation : Quaternion.identity;
        Animation anim = GetComponent<Animation>();
        if (anim != null) anim.Stop();
        SetLaidDown(false);
        SetRaised(false);
        SetSelectable(false);
        code = 0;
        SetShown(false);
        sortGroup = 0;
    }

    /// Copies a clip of the shared library into this tile's animation. A
    /// library without the clip, or a tile without an animation, adds nothing
    /// and says so once.
    public void AddAnimationClip(string name)
    {
        Animation anim = GetComponent<Animation>();
        if (anim == null)
        {
            Debug.LogError("Majiang: " + gameObject.name + " has no animation for the clip " + name);
            return;
        }
        if (anim[name] != null) return;
        TableClipLibrary library = TableClipLibrary.Instance;
        AnimationClip clip = library != null ? library.GetClip(name) : null;
        if (clip == null)
        {
            Debug.LogError("Majiang: the tile clip library has no clip " + name);
            return;
        }
        anim.AddClip(clip, name);
    }

    /// Plays a clip of the tile's animation at the given speed; false when the
    /// tile has no such clip.
    public bool PlayClip(string name, float speed)
    {
        Animation anim = GetComponent<Animation>();
        if (anim == null) return false;
        AnimationState state = anim[name];
        if (state == null) return false;
        state.speed = speed;
        anim.Play(name);
        return true;
    }

    public void OnTileClick()
    {
        if (selectable && discardRequested != null) discardRequested(this);
        if (isChoiceTile && choiceClicked != null) choiceClicked(this);
    }

    public void OnTileEnter()
    {
        if (selectable && tileRaised != null) tileRaised(this);
        if (isChoiceTile && choiceEntered != null) choiceEntered(this);
    }

    public void OnTileExit()
    {
        if (selectable && tileLowered != null) tileLowered(this);
        if (isChoiceTile && choiceExited != null) choiceExited(this);
    }

    // The widget toolkit's notifications reach the same entry points.
    void NotifyHover(bool on)
    {
        if (on) OnTileEnter(); else OnTileExit();
    }

    void NotifyPress(bool on)
    {
        if (on) OnTileEnter(); else OnTileExit();
    }

    void NotifyClick() { OnTileClick(); }

    static bool Smooth(float s, GameObject go)
    {
        // A NaN fails the comparison and jumps as well.
        return s > 0f && go.activeInHierarchy;
    }

    public void MoveTo(Vector3 p, float s)
    {
        if (Smooth(s, gameObject)) StartCoroutine(MoveRoutine(p, s));
        else transform.localPosition = p;
    }

    public void MoveAndScaleTo(Vector3 p, Vector3 k, float s)
    {
        if (Smooth(s, gameObject)) StartCoroutine(MoveScaleRoutine(p, k, s));
        else
        {
            transform.localPosition = p;
            transform.localScale = k;
        }
    }

    public void MatchTransform(Transform from, Transform to, float s)
    {
        if (Smooth(s, gameObject)) StartCoroutine(MatchTransformRoutine(from, to, s));
        else
        {
            transform.position = to.position;
            transform.rotation = to.rotation;
            transform.localScale = to.localScale;
        }
    }

    IEnumerator MoveRoutine(Vector3 p, float s)
    {
        float elapsed = 0f;
        float startTime = Time.time;
        Vector3 start = transform.localPosition;
        while (elapsed < s)
        {
            elapsed = Time.time - startTime;
            transform.localPosition = TableSceneUtil.Lerp(start, p, elapsed / s);
            yield return null;
        }
    }

    IEnumerator MoveScaleRoutine(Vector3 p, Vector3 k, float s)
    {
        float elapsed = 0f;
        float startTime = Time.time;
        while (elapsed < s)
        {
            elapsed = Time.time - startTime;
            float t = elapsed / s;
            transform.localPosition = TableSceneUtil.Lerp(transform.localPosition, p, t);
            transform.localScale = TableSceneUtil.Lerp(transform.localScale, k, t);
            yield return null;
        }
    }

    IEnumerator MatchTransformRoutine(Transform from, Transform to, float s)
    {
        float elapsed = 0f;
        float startTime = Time.time;
        Vector3 fromPosition = from.position, toPosition = to.position;
        Vector3 fromScale = from.localScale, toScale = to.localScale;
        Quaternion fromRotation = from.rotation, toRotation = to.rotation;
        while (elapsed < s)
        {
            elapsed = Time.time - startTime;
            float t = elapsed / s;
            transform.position = TableSceneUtil.Lerp(fromPosition, toPosition, t);
            transform.rotation = Quaternion.Slerp(fromRotation, toRotation, t);
            transform.localScale = TableSceneUtil.Lerp(fromScale, toScale, t);
            yield return null;
        }
    }
}
