using System;
using System.Collections;
using System.Collections.Generic;
using TavroEngine;
using Object = TavroEngine.Object;

public delegate void UpdateCallback(float step);

/// Three ordered callback lists run once per frame (update, late update, and
/// a real-time step that keeps running while the time scale is 0) and a list
/// of objects destroyed after a real-time delay. A singleton that creates
/// itself on first use, survives scene loads and removes itself once all
/// four lists are empty.
public class UpdateManager : MonoBehaviour
{
    const string kObjectName = "_UpdateManager";

    public class UpdateEntry
    {
        public UpdateCallback callback;
        public MonoBehaviour owner;
        public int order;
        public bool hasOwner;
    }

    public class DestroyEntry
    {
        public Object target;
        public float destroyTime;
    }

    static UpdateManager instance;

    readonly List<UpdateEntry> updateList = new List<UpdateEntry>();
    readonly List<UpdateEntry> lateList = new List<UpdateEntry>();
    readonly List<UpdateEntry> realtimeList = new List<UpdateEntry>();
    readonly List<DestroyEntry> destroyList = new List<DestroyEntry>();
    float lastStepTime;
    // Registrations made while a list is being walked wait here until the
    // walk is over: sorting under the walk would run entries twice or skip them.
    readonly List<UpdateEntry> pendingEntries = new List<UpdateEntry>();
    readonly List<List<UpdateEntry>> pendingLists = new List<List<UpdateEntry>>();
    int walking;
    bool retiring;

    public static void EnsureInstance()
    {
        if (instance == null || instance.retiring)
        {
            instance = Object.FindFirstObjectOfType(typeof(UpdateManager)) as UpdateManager;
            if (instance != null && instance.retiring)
                instance = null;
            if (instance == null && Application.isPlaying)
            {
                GameObject go = new GameObject(kObjectName);
                Object.DontDestroyOnLoad(go);
                instance = go.AddComponent<UpdateManager>();
            }
        }
    }

    public static void RegisterUpdate(MonoBehaviour owner, int order, UpdateCallback callback)
    {
        EnsureInstance();
        if (instance != null)
            instance.Add(owner, order, callback, instance.updateList);
    }

    public static void RegisterLateUpdate(MonoBehaviour owner, int order, UpdateCallback callback)
    {
        EnsureInstance();
        if (instance != null)
            instance.Add(owner, order, callback, instance.lateList);
    }

    public static void RegisterRealtimeUpdate(MonoBehaviour owner, int order, UpdateCallback callback)
    {
        EnsureInstance();
        if (instance != null)
            instance.Add(owner, order, callback, instance.realtimeList);
    }

    public static void ScheduleDestroy(Object target, float delay)
    {
        if (target == null)
            return;
        if (!Application.isPlaying)
        {
            Object.DestroyImmediate(target);
            return;
        }
        if (delay > 0f)
        {
            EnsureInstance();
            instance.destroyList.Add(new DestroyEntry { target = target, destroyTime = Time.realtimeSinceStartup + delay });
            return;
        }
        Object.Destroy(target);
    }

    static int CompareByOrder(UpdateEntry a, UpdateEntry b)
    {
        // Highest first: the walk from the end runs the lowest orders first.
        return b.order.CompareTo(a.order);
    }

    static bool Contains(List<UpdateEntry> list, UpdateCallback callback)
    {
        for (int i = 0; i < list.Count; i++)
        {
            if (list[i].callback == callback)
                return true;
        }
        return false;
    }

    void Add(MonoBehaviour owner, int order, UpdateCallback callback, List<UpdateEntry> list)
    {
        if (callback == null || Contains(list, callback))
            return;
        UpdateEntry entry = new UpdateEntry { callback = callback, owner = owner, order = order, hasOwner = owner != null };
        if (walking > 0)
        {
            for (int i = 0; i < pendingEntries.Count; i++)
            {
                if (pendingLists[i] == list && pendingEntries[i].callback == callback)
                    return;
            }
            pendingEntries.Add(entry);
            pendingLists.Add(list);
            return;
        }
        Insert(entry, list);
    }

    static void Insert(UpdateEntry entry, List<UpdateEntry> list)
    {
        list.Add(entry);
        // Order 0 is appended unsorted and so sits at the end: it runs first.
        if (entry.order != 0)
            list.Sort(CompareByOrder);
    }

    void ApplyPending()
    {
        for (int i = 0; i < pendingEntries.Count; i++)
        {
            if (!Contains(pendingLists[i], pendingEntries[i].callback))
                Insert(pendingEntries[i], pendingLists[i]);
        }
        pendingEntries.Clear();
        pendingLists.Clear();
    }

    void RunList(List<UpdateEntry> list, float step)
    {
        walking++;
        try
        {
            for (int i = list.Count - 1; i >= 0; --i)
            {
                if (i >= list.Count)
                    continue;
                UpdateEntry entry = list[i];
                if (entry.hasOwner)
                {
                    if (entry.owner == null)
                    {
                        list.RemoveAt(i);
                        continue;
                    }
                    if (!entry.owner.enabled || !entry.owner.gameObject.activeInHierarchy)
                        continue;
                }
                entry.callback(step);
            }
        }
        finally
        {
            if (--walking == 0)
                ApplyPending();
        }
    }

    void Start()
    {
        if (!Application.isPlaying)
            return;
        lastStepTime = Time.realtimeSinceStartup;
        StartCoroutine(StepLoop());
    }

    void Update()
    {
        if (instance != this)
        {
            // A second manager in a scene removes itself.
            retiring = true;
            KitTools.DestroyObject(gameObject);
            return;
        }
        RunList(updateList, Time.deltaTime);
    }

    void LateUpdate()
    {
        RunList(lateList, Time.deltaTime);
        if (!Application.isPlaying)
            RealtimeStep();
    }

    /// The real-time pass: callbacks of the third list and due destructions.
    /// False once everything is empty and the manager has removed itself.
    bool RealtimeStep()
    {
        float now = Time.realtimeSinceStartup;
        float dt = now - lastStepTime;
        if (dt < 0.001f)
            return true;
        lastStepTime = now;
        RunList(realtimeList, dt);
        bool playing = Application.isPlaying;
        for (int i = destroyList.Count - 1; i >= 0; --i)
        {
            DestroyEntry entry = destroyList[i];
            if (playing && entry.destroyTime >= lastStepTime)
                continue;
            if (entry.target != null)
                KitTools.DestroyObject(entry.target);
            destroyList.RemoveAt(i);
        }
        if (updateList.Count == 0 && lateList.Count == 0 && realtimeList.Count == 0 && destroyList.Count == 0)
        {
            retiring = true;
            KitTools.DestroyObject(gameObject);
            return false;
        }
        return true;
    }

    IEnumerator StepLoop()
    {
        while (Application.isPlaying && RealtimeStep())
            yield return null;
    }

    /// The manager does not outlive the application's last frame.
    void OnApplicationQuit() { Object.DestroyImmediate(gameObject); }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }
}
